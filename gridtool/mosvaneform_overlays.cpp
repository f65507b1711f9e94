// Overlays on the grids: the tenement table of the zone worked in, one overlay table of the user's
// choice with its ".con" and ".ipd" companions, and the polygon digitised on the grids, which becomes
// the overlay once its table has been written and read back.

#include "gridtool/mosvaneform.h"

#include "core/myutils_files.h"
#include "core/myutils_registry.h"
#include "core/ui/hourglass.h"
#include "gridtool/gridpanel.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/uitext.h"
#include "tables/ui/projectionchooser.h"
#include "ui_mosvaneform.h"

#include <QActionGroup>
#include <QPainter>

namespace {

constexpr const char *OverlayTableFilter =
    "MapInfo TAB (*.tab);;MapInfo MIF (*.mif);;Contours (*.con);;Points (*.ipd);;"
    "All Supported Files (*.tab *.mif *.con *.ipd);;All Files (*)";

} // namespace

// Meant to run once, as each call would connect the items again. It ends by reading the stored
// tenement files, so the zones have their tables before the first drawing.
void TMosvaneForm::ConnectOverlays()
{
    const auto on = [this](QAction *item, auto handler) {
        connect(item, &QAction::triggered, this, handler);
    };
    // A QActionGroup is exclusive by default, so ticking one zone clears the others and
    // TenementFileInUse can take the first it finds. Picking a zone needs only a redraw, which
    // asks for the file again.
    auto *zones = new QActionGroup(this);
    for (QAction *zone : {ui_->MenuZ52, ui_->MenuZ53, ui_->MenuZ54, ui_->MenuZ_X}) {
        zones->addAction(zone);
        on(zone, &TMosvaneForm::MenuTenementShowHideClick);
    }
    on(ui_->MenuTenementShowHide, &TMosvaneForm::MenuTenementShowHideClick);
    on(ui_->SelectFileTenement, &TMosvaneForm::SelectFileTenementClick);
    on(ui_->MenuOverlayLoad, &TMosvaneForm::MenuOverlayLoadClick);
    on(ui_->LoadRecent1, &TMosvaneForm::LoadRecent1Click);
    on(ui_->LoadinTabrixMenu, &TMosvaneForm::LoadinTabrixMenuClick);
    on(ui_->MenuOverlayClear, &TMosvaneForm::MenuOverlayClearClick);
    on(ui_->MenuOverlayconifexists, &TMosvaneForm::MenuOverlayconifexistsClick);
    on(ui_->MenuOverlayoutifexists, &TMosvaneForm::MenuOverlayoutifexistsClick);
    on(ui_->MenuStartDigitize, &TMosvaneForm::MenuStartDigitizeClick);
    on(ui_->MenuStopDigitize, &TMosvaneForm::MenuStopDigitizeClick);
    on(ui_->MenuSaveDigitize, [this] { MenuSaveDigitizeClick(); });
    on(ui_->MenuClearDigitize, &TMosvaneForm::MenuClearDigitizeClick);
    on(ui_->MenuUndoLastPoint, &TMosvaneForm::MenuUndoLastPointClick);
    on(ui_->MenuDrawProfile, &TMosvaneForm::MenuDrawProfileClick);
    on(ui_->MenuSaveProfiles, &TMosvaneForm::MenuSaveProfilesClick);
    connect(ui_->ButtonOverlayConToggle, &QPushButton::clicked, this,
            &TMosvaneForm::ButtonOverlayConToggleClick);
    connect(ui_->ButtonOvelayIpdToggle, &QPushButton::clicked, this,
            &TMosvaneForm::ButtonOvelayIpdToggleClick);
    // Save1Click and SaveMapInfoTAB1Click call this without testing it, so it must be set before
    // either can run.
    ChooseOutputCoordSys = [this] { return ChooseCoordSys(this); };
    ReadTenementSettings();
}

void TMosvaneForm::ReadTenementSettings()
{
    // The value names must match those SelectFileTenementClick puts together from its prefix and
    // zone, or a chosen table would be forgotten at the next start.
    TenementFile52 = RegReadString("Tenement.FileName.Zone52", "Mosvane");
    TenementFile53 = RegReadString("Tenement.FileName.Zone53", "Mosvane");
    TenementFile54 = RegReadString("Tenement.FileName.Zone54", "Mosvane");
    TenementFileAny = RegReadString("Tenement.FileName.Z_X", "Mosvane");
}

// ---------------------------------------------------------------------------------------------------
// Tenements

std::string TMosvaneForm::TenementFileInUse() const
{
    // An empty result stands for no tenements, whether the item is off, no zone is ticked or the
    // zone has no file yet.
    if (!ui_->MenuTenementShowHide->isChecked())
        return {};
    if (ui_->MenuZ52->isChecked())
        return TenementFile52;
    if (ui_->MenuZ53->isChecked())
        return TenementFile53;
    if (ui_->MenuZ54->isChecked())
        return TenementFile54;
    if (ui_->MenuZ_X->isChecked())
        return TenementFileAny;
    return {};
}

void TMosvaneForm::MenuTenementShowHideClick()
{
    // Nothing is loaded here: DrawGridOverlays asks TenementFileInUse during the redraw and takes
    // the table from there.
    RebuildImages = true;
    RedrawGrids(false);
}

void TMosvaneForm::SelectFileTenementClick()
{
    FileDialogOptions options;
    options.caption = "Open";
    options.folder = Folder;
    options.filter = OverlayTableFilter;
    const std::optional<std::string> chosen = UserInteraction().OpenFile(options);
    if (!chosen)
        return;
    std::string why;
    // The table is read before anything is stored, so a file that cannot be read leaves the zone
    // with its former table.
    if (!OverlayTables.Get(*chosen, &why)) {
        ShowError("The tenement table was not changed: " + why + ".", "Tenement");
        return;
    }
    RebuildImages = true;
    const std::pair<const char *, std::string *> zones[] = {{"Zone52", &TenementFile52},
                                                            {"Zone53", &TenementFile53},
                                                            {"Zone54", &TenementFile54},
                                                            {"Z_X", &TenementFileAny}};
    // Paired by index with the zones above; both lists must keep the same order, or a table would
    // be stored for the wrong zone.
    const QAction *items[] = {ui_->MenuZ52, ui_->MenuZ53, ui_->MenuZ54, ui_->MenuZ_X};
    for (size_t i = 0; i < 4; ++i)
        if (items[i]->isChecked()) {
            *zones[i].second = *chosen;
            // For the first zone this makes "Tenement.FileName.Zone52".
            RegWriteString(std::string("Tenement.FileName.") + zones[i].first, *chosen, "Mosvane");
            break;
        }
    RedrawGrids(false);
}

// ---------------------------------------------------------------------------------------------------
// The overlay table

std::shared_ptr<TabGrid> TMosvaneForm::ReadOverlayTable()
{
    // When the file has gone since it was loaded, the table already in memory goes on being drawn.
    if (OverlayFileName.empty() || !AnsiFileExists(OverlayFileName))
        return OverlayTable;
    // Fetched through the cache at each drawing. A failed read leaves OverlayTable null, and the
    // caller then draws without it.
    OverlayTable = OverlayTables.Get(OverlayFileName);
    return OverlayTable;
}

void TMosvaneForm::LoadOverlay(const std::string &fileName)
{
    // An empty or missing name is dropped without a message, which LoadRecent1Click relies on when
    // the stored name is empty or its file is gone.
    if (fileName.empty() || !AnsiFileExists(fileName))
        return;
    std::shared_ptr<TabGrid> table;
    std::string why;
    {
        // The inner block ends the hourglass before an error box can open.
        HourGlass busy;
        table = OverlayTables.Get(fileName, &why);
    }
    // A file that cannot be drawn leaves the overlay in use as it was.
    if (!table) {
        ShowError("The file cannot be the overlay: " + why + ".", "Overlay");
        return;
    }
    RebuildImages = true;
    // Name, table and stored setting change together, and only after a good read, so they keep
    // describing the same file.
    OverlayFileName = fileName;
    OverlayTable = std::move(table);
    RegWriteString("Overlay.FileName", fileName, "Mosvane");
    RecolourGrids();
    SetStatus(12, "TAB: " + AFile(fileName, "").fileName);
}

void TMosvaneForm::MenuOverlayLoadClick()
{
    FileDialogOptions options;
    options.caption = "Open";
    options.folder = Folder;
    options.filter = OverlayTableFilter;
    if (const std::optional<std::string> chosen = UserInteraction().OpenFile(options))
        LoadOverlay(*chosen);
}

void TMosvaneForm::LoadRecent1Click()
{
    LoadOverlay(RegReadString("Overlay.FileName", "Mosvane"));
}

void TMosvaneForm::LoadinTabrixMenuClick()
{
    if (OverlayFileName.empty()) {
        ShowMessage("Select a MapInfo TAB file first! ERR 05", "Mosvane");
        return;
    }
    if (!ProgramShell().OpenInTableViewer(OverlayFileName))
        ShowError("The table viewer could not be started for " + OverlayFileName + ".", "Overlay");
}

void TMosvaneForm::MenuOverlayClearClick()
{
    // The overlay goes at the next drawing.
    RebuildImages = true;
    OverlayFileName.clear();
    // The stored name stays in the registry, so LoadRecent1Click can bring the overlay back.
    OverlayTable.reset();
    ui_->LoadinTabrixMenu->setEnabled(false);
}

void TMosvaneForm::MenuOverlayconifexistsClick()
{
    RecolourGrids();
}

void TMosvaneForm::MenuOverlayoutifexistsClick()
{
    RecolourGrids();
}

void TMosvaneForm::ButtonOverlayConToggleClick()
{
    QAction *item = ui_->MenuOverlayconifexists;
    // setChecked does not send triggered, so the handler has to be called by hand or the grids
    // would keep their old look.
    item->setChecked(!item->isChecked());
    MenuOverlayconifexistsClick();
}

void TMosvaneForm::ButtonOvelayIpdToggleClick()
{
    // Works like the button above, for the ".ipd" points.
    QAction *item = ui_->MenuOverlayoutifexists;
    item->setChecked(!item->isChecked());
    MenuOverlayoutifexistsClick();
}

// The order of the table list is the drawing order: tenements at the bottom, then the overlay, the
// ".con" lines and the ".ipd" points, with the digitised polygon over them all. Tables that cannot
// be read are left out without a message, as this runs at each redraw. Save1Click also calls it,
// to put the overlays on a picture rendered at full size.
void TMosvaneForm::DrawGridOverlays(GridPanel &panel)
{
    GridDataDB *grid = panel.Grid();
    if (!grid)
        return;
    // The tables in use: tenements, the overlay, the grid's ".con" file and the folder's first ".ipd".
    std::vector<std::shared_ptr<TabGrid>> tables;
    // Kept apart from the list because the panel is told further down whether a tenement table was
    // really drawn.
    std::shared_ptr<TabGrid> tenements;
    if (const std::string tenement = TenementFileInUse(); !tenement.empty())
        if ((tenements = OverlayTables.Get(tenement)))
            tables.push_back(tenements);
    ui_->LoadinTabrixMenu->setEnabled(!OverlayFileName.empty());
    if (!OverlayFileName.empty())
        if (std::shared_ptr<TabGrid> table = ReadOverlayTable())
            tables.push_back(std::move(table));
    if (ui_->MenuOverlayconifexists->isChecked())
        if (const std::optional<std::string> con =
                ResolvePathCase(grid->FileParts.folder + grid->FileParts.baseName + ".con"))
            if (std::shared_ptr<TabGrid> table = OverlayTables.Get(*con))
                tables.push_back(std::move(table));
    if (ui_->MenuOverlayoutifexists->isChecked()) {
        const std::string &folder = grid->FileParts.folder;
        const std::vector<std::string> ipd = FilesMatchingMasks(folder, "*.ipd");
        // Only the first match is used, however many ".ipd" files the folder holds.
        if (!ipd.empty())
            if (std::shared_ptr<TabGrid> table = OverlayTables.Get(folder + ipd.front()))
                tables.push_back(std::move(table));
    }

    // Everything is drawn again on the picture as rendered, so a moved line or an undone vertex leaves
    // no trace.
    if (ProfileShowing() && grid->Profile)
        grid->DrawVectorOverlay();
    else
        grid->RestorePicture();
    // Without a picture there is no size to make a layer from and nothing to paint on.
    if (grid->Image.isNull())
        return;
    // The tables are drawn once per grid picture onto a clear layer, which later redraws lay over the
    // picture: a large tenement table costs its drawing once, not at every redraw.
    std::string key = std::to_string(grid->Image.width()) + "x" + std::to_string(grid->Image.height());
    // The edges belong in the key because two pictures of equal size can show different ground.
    for (const double edge :
         {grid->ImageMinEast, grid->ImageMaxEast, grid->ImageMinNorth, grid->ImageMaxNorth})
        key += "," + std::to_string(edge);
    // An address tells one loaded table from another, and the list holds the tables alive
    // meanwhile.
    for (const auto &table : tables)
        key += "," + std::to_string(reinterpret_cast<uintptr_t>(table.get()));
    // A new table may be given the address of one already freed; the read count makes the key
    // differ even then.
    key += "," + std::to_string(OverlayTables.Reads());
    if (key != panel.TableLayerKey) {
        QImage layer(grid->Image.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage starts with undefined pixels, so without this, rubbish would be laid over
        // the grid.
        layer.fill(Qt::transparent);
        // The grid draws a table over its world window on its own picture: it is given the layer for
        // the time of the drawing.
        std::swap(grid->Image, layer);
        for (const auto &table : tables)
            grid->DrawOverlay(table.get());
        // Swapped back before the move below. Otherwise the panel would keep the grid's picture as
        // its layer, and the grid would be left with the tables alone.
        std::swap(grid->Image, layer);
        panel.TableLayer = std::move(layer);
        panel.TableLayerKey = key;
    }
    // The painter lives only in this block, so it has let go of the picture before DrawPolygon
    // draws on it.
    if (!tables.empty()) {
        QPainter painter(&grid->Image);
        painter.drawImage(0, 0, panel.TableLayer);
    }
    panel.TenementOverlay = tenements != nullptr;
    // Drawn straight on the picture and kept out of the layer, since it changes with each vertex
    // while the tables do not.
    if (POLYGON *polygon = Digitiser.Polygon(); polygon && !polygon->points.empty())
        grid->DrawPolygon(polygon);
    panel.update();
}

// ---------------------------------------------------------------------------------------------------
// Digitising

void TMosvaneForm::UpdateDigitiseMenu(bool digitising, bool polygonTools)
{
    // MayCloseWhileDigitising reads this item to learn whether digitising is going on, so its
    // state is more than a matter of looks.
    ui_->MenuStopDigitize->setEnabled(digitising);
    ui_->MenuStartDigitize->setEnabled(!digitising);
    ui_->MenuClearDigitize->setEnabled(digitising);
    ui_->MenuUndoLastPoint->setEnabled(polygonTools);
}

void TMosvaneForm::MenuStartDigitizeClick()
{
    Digitiser.Start();
    UpdateDigitiseMenu(true, true);
    // Saving waits until MenuStopDigitizeClick enables it.
    ui_->MenuSaveDigitize->setEnabled(false);
}

void TMosvaneForm::MenuUndoLastPointClick()
{
    // With no point to take back the grids are not drawn again.
    if (Digitiser.UndoLastPoint())
        RedrawGrids(false);
}

void TMosvaneForm::MenuClearDigitizeClick()
{
    Digitiser.Clear();
    UpdateDigitiseMenu(false, false);
    ui_->MenuSaveDigitize->setEnabled(false);
    RedrawGrids(false);
}

void TMosvaneForm::MenuStopDigitizeClick()
{
    // Enabled before the save is tried, so when the user cancels it, the polygon can still be
    // saved from the menu later.
    ui_->MenuSaveDigitize->setEnabled(true);
    // The tool goes on digitising: the next release begins a new polygon. "Clear" stays at hand so
    // that digitising can end; a polygon that was not saved keeps its undo.
    const bool saved = MenuSaveDigitizeClick();
    // After a save there is no open polygon, so undo goes off; after a cancelled or failed one it
    // stays on.
    UpdateDigitiseMenu(Digitiser.Digitising(), !saved);
    RedrawGrids(false);
}

// True means the table was written and is now the overlay. False covers no points, a cancelled
// dialog, no coordinate system and a failed write, and in each of these the polygon stays.
bool TMosvaneForm::MenuSaveDigitizeClick()
{
    const POLYGON *polygon = Digitiser.Polygon();
    if (!polygon || polygon->points.empty())
        return false;
    FileDialogOptions options;
    options.caption = "Save MapInfo Table";
    options.folder = OpenedFile.folder.empty() ? Folder : OpenedFile.folder;
    options.fileName = "Poly_Clip.tab";
    options.filter = "MapInfo TAB (*.tab);;All Files (*)";
    options.defaultExtension = "tab";
    const std::optional<std::string> chosen = UserInteraction().SaveFile(options);
    if (!chosen)
        return false;
    // The overlay changes only to a table written and read back: a cancelled choice or a failed write
    // keeps the polygon on the grids and the overlay as it was.
    const std::optional<std::string> coordSys = ChooseOutputCoordSys ? ChooseOutputCoordSys() : std::nullopt;
    if (!coordSys) {
        SetStatus(3, "Nothing saved: no coordinate system chosen; the polygon is kept");
        return false;
    }
    std::string error;
    bool written = false;
    {
        HourGlass busy;
        written = WriteDigitisedPolygon(*polygon, *chosen, *coordSys, error);
    }
    if (!written) {
        ShowError(error + "\nThe polygon is kept; choose another file to save it.", "File Error");
        return false;
    }
    // Comes only after the write has succeeded, and after the last use of polygon, which points
    // into the digitiser.
    Digitiser.Saved();
    SetStatus(3, "Saved MapInfo Table OK");
    // The chosen file may replace a table read earlier, so the cached one is dropped and the
    // redraw below reads the new content.
    OverlayTables.Forget(*chosen);
    OverlayFileName = *chosen;
    // Without this, ReadOverlayTable could fall back on the former table if the new file went
    // missing.
    OverlayTable.reset();
    RegWriteString("Overlay.FileName", *chosen, "Mosvane");
    SetStatus(12, "TAB: " + AFile(*chosen, "").fileName);
    RebuildImages = true;
    RedrawGrids(false);
    return true;
}

bool TMosvaneForm::MayCloseWhileDigitising()
{
    // An enabled Stop item means digitising is on. The question defaults to No, so the window
    // closes only on a clear Yes.
    if (!ui_->MenuStopDigitize->isEnabled())
        return true;
    return UserInteraction().Ask("Still digitizing! - Do you really want to quit?", "Confirm Close",
                                 Buttons::YesNo, Answer::No) == Answer::Yes;
}

// True tells the caller that the mouse event has been used here, false leaves it for other work.
// Digitising goes before the profile line when both are on.
bool TMosvaneForm::OverlayMouse(GridPanel *panel, Qt::MouseButton button, int x, int y, bool release)
{
    GridDataDB *grid = panel ? panel->Grid() : nullptr;
    if (!grid || button != Qt::LeftButton)
        return false;
    if (Digitiser.Digitising()) {
        // The press is taken but does nothing, since a vertex is set on release.
        if (!release)
            return true;
        const double east = grid->PixelToX(x);
        // Each conversion sets Outside anew, so the result for x must be kept before PixelToY
        // runs. With x off the grid and y on it, Outside would be 0 at the end and the point would
        // pass.
        const bool insideX = grid->Outside == 0;
        const double north = grid->PixelToY(y);
        if (!insideX || grid->Outside != 0) {
            SetStatus(3, "No point added: the release lies outside the grid");
            return true;
        }
        if (Digitiser.Release(true, east, north)) {
            ui_->MenuUndoLastPoint->setEnabled(true);
            // The picture is restored and the polygon drawn on it with its new vertex.
            RedrawGrids(false);
        }
        return true;
    }
    if (!ui_->MenuDrawProfile->isChecked())
        return false;
    const double east = grid->PixelToX(x);
    const bool insideX = grid->Outside == 0;
    const double north = grid->PixelToY(y);
    // Joins the kept result for x with the one just set for y, for the same reason as in
    // digitising.
    const bool inside = insideX && grid->Outside == 0;
    if (!release) {
        // The first end is handed over even when it lies off the grid, together with that fact;
        // the release then refuses the line, so the user hears of it once.
        ProfileLine.Press(east, north, inside);
        return true;
    }
    if (!ProfileLine.Release(east, north, inside)) {
        SetStatus(3, "Profile not drawn: the line must start and end on the grid");
        return true;
    }
    DrawProfiles();
    return true;
}
