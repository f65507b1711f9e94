// The grid tool's outputs: the selected grids as georeferenced pictures, raster tables, XYZ text and
// grid files, the difference of two grids, the ternary picture of three, and the copies with the
// origin moved or the edge columns blanked. Every output is written beside its grid.

#include "gridtool/mosvaneform.h"

#include "core/myutils_convert.h"
#include "core/ui/hourglass.h"
#include "grids/gridpainting.h"
#include "gridtool/griddetailspage.h"
#include "gridtool/gridpanel.h"
#include "gridtool/gridtooloutputs.h"
#include "gridtool/mosvaneoptionspage.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/ui/projectionchooser.h"
#include "ui_mosvaneform.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>

#include <climits>

namespace {

// Serves as list text, file name and last part of the panel's path. MenuTernaryClick finds the
// previous picture by it, so all three uses must stay the same.
constexpr const char *TernaryItemText = "[TERNARY]";

// The overwrite question of the grid tools; true when the file is absent or the user agrees.
bool MayWriteOutput(const std::string &what, const std::string &path)
{
    // An absent file needs no question. Any answer other than Ok counts as a refusal, and Cancel
    // is the default.
    if (!QFileInfo::exists(ToUi(path)))
        return true;
    return UserInteraction().Ask(what + "\r\n" + path + "\r\nDo you want to overwrite?",
                                 "Confirm overwrite file", Buttons::OkCancel, Answer::Cancel) == Answer::Ok;
}

} // namespace

// Meant to run once, after the controls exist: a second call would make a second details page and
// connect each item twice, so that one click ran its tool twice.
void TMosvaneForm::ConnectGridTools()
{
    // Made before the menu items are connected, because the handlers for the details view use it
    // without a test. Panel1 is its parent and deletes it.
    details_ = new GridDetailsPage(Panel1());
    details_->setObjectName(QStringLiteral("DetailsPage"));
    details_->hide();
    details_->OnDoubleClick = [this](int which) {
        if (which == 0)
            DetailsMemoDblClick();
        else if (which == 1)
            Memo1DblClick();
        else if (which == 2)
            Memo2DblClick();
        else
            Memo3DblClick();
    };
    // Takes member functions and lambdas alike. Having the window as context ends the connections
    // when the window goes.
    const auto on = [this](QAction *item, auto handler) {
        connect(item, &QAction::triggered, this, handler);
    };
    on(ui_->Save1, &TMosvaneForm::Save1Click);
    on(ui_->SaveMapInfoTAB1, &TMosvaneForm::SaveMapInfoTAB1Click);
    on(ui_->SaveGridsasXYZ1, &TMosvaneForm::SaveGridsasXYZ1Click);
    on(ui_->MenuSaveGrid, &TMosvaneForm::MenuSaveGridClick);
    on(ui_->MenuDifference, &TMosvaneForm::MenuDifferenceClick);
    on(ui_->MenuTernary, &TMosvaneForm::MenuTernaryClick);
    on(ui_->ShiftGridOrigin1, &TMosvaneForm::ShiftGridOrigin1Click);
    on(ui_->MenuTrimLeftRightCells1, &TMosvaneForm::MenuTrimLeftRightCells1Click);
    // These two share one handler, which needs a tag that the triggered signal cannot give; hence
    // the lambdas.
    on(ui_->Clip1, [this] { Clip1Click(0); });
    on(ui_->ClipInside1, [this] { Clip1Click(1); });
    on(ui_->GridByPolyattribute1, &TMosvaneForm::GridByPolyattribute1Click);
    on(ui_->SplitGridbyPolyAtrhibuteindex1, &TMosvaneForm::SplitGridbyPolyAtrhibuteindex1Click);
    on(ui_->SeparateGridByGridValues1, &TMosvaneForm::SeparateGridByGridValues1Click);
    on(ui_->MakeStationFiles1, &TMosvaneForm::MakeStationFiles1Click);
    // The item ticks itself; the status says which names the next clip writes.
    on(ui_->MenuUseAutoClipNames, [this] {
        SetStatus(4, ui_->MenuUseAutoClipNames->isChecked() ? "Clip names: from the folder"
                                                            : "Clip names: _CLIP");
    });
    on(ui_->ViewDetails1, &TMosvaneForm::ViewDetails1Click);
    on(ui_->ViewCoords1, &TMosvaneForm::ViewCoords1Click);
    // The tools for one, two and three grids wait for a selection.
    FileListBox1Change();
}

// The order is that of SelectedRows, and it matters: the difference takes the first two and the
// ternary picture the first three. Rows without a panel or a grid are passed over, and so is a
// Fixed panel, which holds the ternary picture and has no cells to work on. The result can
// therefore be shorter than the selection.
std::vector<GridPanel *> TMosvaneForm::SelectedPanels() const
{
    std::vector<GridPanel *> panels;
    for (int row : SelectedRows())
        if (GridPanel *panel = PanelOfItem(row); panel && panel->Grid() && !panel->Fixed)
            panels.push_back(panel);
    return panels;
}

// The pointers are borrowed from the panels and hold only as long as those do; DropPanel ends them
// for its grid.
std::vector<GridDataDB *> TMosvaneForm::SelectedGrids() const
{
    std::vector<GridDataDB *> grids;
    for (GridPanel *panel : SelectedPanels())
        grids.push_back(panel->Grid());
    return grids;
}

// Signals are blocked while the items change, so the list's handler runs once at the end with the
// full selection and not once per item. Names are matched whole but without regard to case. A name
// that is not in the list selects nothing, which lets MenuDifferenceClick pass an empty one when
// no file was saved.
void TMosvaneForm::SelectFiles(const std::vector<std::string> &names)
{
    listTag_ = true;
    {
        const QSignalBlocker block(FileListBox1());
        FileListBox1()->clearSelection();
        for (const std::string &name : names)
            for (QListWidgetItem *item : FileListBox1()->findItems(ToUi(name), Qt::MatchFixedString))
                item->setSelected(true);
    }
    listTag_ = false;
    FileListBox1Change();
}

void TMosvaneForm::DropPanel(GridDataDB *grid)
{
    for (auto it = panels_.begin(); it != panels_.end(); ++it)
        if (it->second->Grid() == grid) {
            // The panel was handed its grid by unique_ptr, so the caller's pointer must not be
            // used after this. Erasing makes the iterator invalid, hence the return straight after
            // it.
            delete it->second;
            panels_.erase(it);
            return;
        }
}

void TMosvaneForm::Save1Click()
{
    // Asked once and used for the whole selection; cancelling ends the tool before any grid is
    // touched.
    const std::optional<std::string> coordSys = ChooseOutputCoordSys();
    if (!coordSys)
        return;
    HourGlass busy;
    for (GridPanel *panel : SelectedPanels()) {
        GridDataDB *grid = panel->Grid();
        grid->CoordSys = *coordSys;
        const std::string name = SavedImageName(grid->FileParts, grid->GreyScale != 0,
                                                grid->Histogram.UseOwnRange != 0, grid->InvertColours != 0);
        // The picture on screen is at most the screen's size; the file gets the grid's own, each cell
        // drawn zoom x zoom pixels, with the overlays drawn on it again.
        const QSize shown = grid->DisplayLimit;
        // INT_MAX in both directions lifts the screen limit. A grid of 300 cells by 200 lines at
        // zoom 2 gives 600 x 400 pixels.
        const QSize full =
            PictureSize(grid->cellsPerLine, grid->NoLines, grid->Zoom, QSize(INT_MAX, INT_MAX));
        // The picture on screen already has the full size and its overlays, so it is saved without
        // rendering.
        if (grid->RenderSize() == full) {
            grid->SaveGeoImage(name);
            continue;
        }
        // The limit has to be raised before RenderImage, which goes by it. Rendering makes a bare
        // picture, so the overlays are drawn again before saving; their layer is rebuilt too, as
        // its key holds the picture size.
        grid->DisplayLimit = full;
        grid->RenderImage(grid->InvertColours != 0);
        // A size other than the one asked for is how a failed rendering shows.
        if (grid->Image.size() == full) {
            DrawGridOverlays(*panel);
            grid->SaveGeoImage(name);
        } else {
            ShowError(name + ": not written: a picture of " + std::to_string(full.width()) + " x " +
                          std::to_string(full.height()) + " pixels is too large for the memory available.",
                      "File Error");
        }
        // Done after success and failure alike, or the panel would be left with the full-size
        // picture or none.
        grid->DisplayLimit = shown;
        grid->RenderImage(grid->InvertColours != 0);
        DrawGridOverlays(*panel);
        panel->update();
    }
}

void TMosvaneForm::SaveMapInfoTAB1Click()
{
    const std::optional<std::string> coordSys = ChooseOutputCoordSys();
    if (!coordSys)
        return;
    for (GridDataDB *grid : SelectedGrids()) {
        grid->CoordSys = *coordSys;
        // The name comes from the grid's own file with the ending changed, so the question is put
        // for each grid, and declining one leaves the others to be written.
        const std::string name = grid->FileParts.SiblingPath(".tab");
        if (MayWriteOutput("Output TAB file Exists!", name))
            grid->SaveRasterTab(name);
    }
}

void TMosvaneForm::SaveGridsasXYZ1Click()
{
    HourGlass busy;
    for (GridDataDB *grid : SelectedGrids())
        grid->WriteXyz("");
}

void TMosvaneForm::MenuSaveGridClick()
{
    GridDataDB *grid = FirstSelectedGrid();
    if (!grid)
        return;
    const std::optional<std::string> name = UserInteraction().SaveFile(SaveGridDialog(Folder));
    if (!name)
        return;
    // The dialog asked before replacing; the grid's own file is refused all the same.
    if (AFile(*name, "").fullPath == AFile(grid->FileName, "").fullPath) {
        ShowError("Can't overwrite original grid file!", "File Error");
        return;
    }
    HourGlass busy;
    grid->WriteGrd(*name, false, true);
    ApplyMask(Mask);
}

// The result replaces the cells of the first grid, while the second is only read. From there on
// the steps run to the end even when saving is cancelled or refused, because the first grid no
// longer matches its file.
void TMosvaneForm::MenuDifferenceClick()
{
    const std::vector<GridDataDB *> grids = SelectedGrids();
    if (grids.size() < 2)
        return;
    GridDataDB *g1 = grids[0], *g2 = grids[1];
    HourGlass busy;
    if (!g1->Difference(*g2))
        return;
    RebuildImages = true;
    // Copied now, since DropPanel deletes the first grid together with its names before they are
    // used for the selection.
    const std::string first = g1->FileParts.fileName, second = g2->FileParts.fileName;
    std::string saved;
    if (const std::optional<std::string> name = UserInteraction().SaveFile(SaveGridDialog(Folder))) {
        if (AFile(*name, "").fullPath == AFile(g1->FileName, "").fullPath)
            ShowError("Can't overwrite original grid file!", "File Error");
        else if (g1->WriteGrd(*name, false, true))
            saved = AFile(*name, "").fileName;
    }
    // The first grid holds the difference now: it is read again from its file when next shown.
    DropPanel(g1);
    // Comes before SelectFiles so that a newly saved difference is in the list when it is to be
    // selected.
    ApplyMask(Mask);
    SelectFiles({first, second, saved});
    RedrawGrids(false);
}

void TMosvaneForm::MenuTernaryClick()
{
    const std::vector<GridDataDB *> grids = SelectedGrids();
    if (grids.size() < 3)
        return;
    HourGlass busy;
    const QImage picture = grids[0]->TernaryImage(*grids[1], *grids[2]);
    // Without a picture nothing has been changed yet, so an earlier ternary picture stays.
    if (picture.isNull())
        return;
    // A picture without cells: the first grid's place on the ground, so positions still read out.
    auto ternary = std::make_unique<GridDataDB>();
    ternary->CopyHeader(*grids[0]);
    const GridDataDB &g = *grids[0];
    ternary->CopyExtents(g.GridMinEast, g.GridMaxEast, g.GridMinNorth, g.GridMaxNorth, g.ImageMinEast,
                         g.ImageMaxEast, g.ImageMinNorth, g.ImageMaxNorth);
    ternary->SetFileName(TernaryItemText, "");
    ternary->Image = picture;
    // DrawGridOverlays begins by bringing back the picture as rendered. This grid has no cells to
    // render from, so the kept copy is set as well; QImage shares the pixels between the two.
    ternary->SavedImage = picture;
    const std::string path = Folder + "/" + TernaryItemText;
    // The panel of an earlier run goes first, so the path stands for one panel only. The loop
    // stops after the erase, which made its iterator invalid.
    for (auto it = panels_.begin(); it != panels_.end(); ++it)
        if (it->first == path) {
            delete it->second;
            panels_.erase(it);
            break;
        }
    auto *panel = new GridPanel(Panel1());
    panel->Path = path;
    // Keeps the picture out of SelectedPanels, and so out of the grid tools, and makes the
    // trimming skip it.
    panel->Fixed = true;
    panel->setToolTip(QStringLiteral("RGB TERNARY IMAGE"));
    panel->SetGrid(std::move(ternary));
    ConnectPanelMouse(panel);
    panel->hide();
    panels_.emplace_back(path, panel);
    // Deleting a QListWidgetItem also takes it out of the list. That would change the selection in
    // the middle of the tool, so signals stay blocked until the new item is in.
    const QSignalBlocker block(FileListBox1());
    for (QListWidgetItem *old : FileListBox1()->findItems(QLatin1String(TernaryItemText), Qt::MatchExactly))
        delete old;
    FileListBox1()->addItem(QLatin1String(TernaryItemText));
}

void TMosvaneForm::ShiftGridOrigin1Click()
{
    const std::string text = FromUi(Options()->EditShiftOrigin()->text());
    // Text that is not a number gives an offset of 25. One offset serves all the selected grids.
    const double offset = StrToDoubleDefault(text, 25.0);
    HourGlass busy;
    std::vector<std::string> notWritten, kept;
    int written = 0;
    for (GridDataDB *grid : SelectedGrids()) {
        const std::string name = ShiftedGridName(grid->FileParts);
        if (!MayWriteOutput("Output file Exists!", name))
            kept.push_back(name);
        else if (WriteShiftedCopy(*grid, offset, name))
            ++written;
        else
            notWritten.push_back(name);
    }
    if (Options()->CheckBoxAutoLoadIP()->isChecked())
        Timer1.start();
    RedrawGrids(false);
    ReportOutputs("Output Completed", notWritten, kept, written);
}

void TMosvaneForm::MenuTrimLeftRightCells1Click()
{
    // An empty, unreadable, zero or negative margin ends the tool without a message.
    const int margin = WholeNumberOrZero(FromUi(Options()->EditTrimMargin()->text()));
    if (margin <= 0)
        return;
    HourGlass busy;
    std::vector<std::string> notWritten, kept;
    int written = 0;
    for (int row : SelectedRows()) {
        const GridPanel *panel = PanelOfItem(row);
        // Only a Fixed panel is skipped. A row with no panel goes on, because the trimming works
        // from the file's path and needs no loaded grid.
        if (panel && panel->Fixed)
            continue;
        const std::string source = ItemPath(row);
        const std::string name = TrimmedGridName(AFile(source, ""), margin);
        if (!MayWriteOutput("Output file Exists!", name))
            kept.push_back(name);
        else if (WriteTrimmedCopy(source, margin, name))
            ++written;
        else
            notWritten.push_back(name);
    }
    RedrawGrids(false);
    ReportOutputs("Output Completed", notWritten, kept, written);
}

// Failures come before everything else: with five files written and one failed, the text names the
// failed one. Declined files are named only when nothing at all was written, so two written and
// one kept still shows the done text.
void TMosvaneForm::ReportOutputs(const std::string &done, const std::vector<std::string> &notWritten,
                                 const std::vector<std::string> &kept, int written)
{
    const auto names = [](const std::vector<std::string> &paths) {
        std::string text;
        for (size_t i = 0; i < paths.size(); ++i)
            text += (i > 0 ? ", " : "") + AFile(paths[i], "").fileName;
        return text;
    };
    // Each failure was told with its file and reason as it happened; the status must not call the
    // tool complete then, nor when every overwrite was declined.
    std::string text;
    if (!notWritten.empty())
        text = "Not written: " + names(notWritten);
    else if (written == 0 && !kept.empty())
        text = "Cancelled: nothing written; kept: " + names(kept);
    if (text.empty()) {
        SetStatus(4, done);
        return;
    }
    // Anything but plain success is also passed to UserInteraction, while the done text goes to
    // the status field alone.
    SetStatus(4, text);
    UserInteraction().Status(text);
}
