/*
 * Carries out the MapInfo and Tools menu commands and the save on the Output Tools page. A typical
 * command checks the chosen columns, asks for a file name and perhaps a coordinate system, hands
 * the work to a writer and reports the outcome. Column numbers come in two kinds, those of the
 * grid shown and those of the loaded table, and a command must use the kind that its source of
 * records needs. Some commands first have the table's file read again; that can replace the loaded
 * table, so they fetch its pointer afterwards.
 */
#include "dataviewer/gisoutputscontroller.h"

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/ui/hourglass.h"
#include "dataviewer/outputtoolspage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "grids/colourlut.h"
#include "grids/griddatadb.h"
#include "grids/gridsampling.h"
#include "grids/maketab.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/columntools.h"
#include "tables/gisoutputs.h"
#include "tables/tablewriters.h"
#include "tables/ui/projectionchooser.h"
#include "tables/ui/stringgridview.h"
#include "tables/viewerdocument.h"
#include "tables/vieweroptions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <charconv>

namespace {

const char *const Done = "Completed OK";
const char *const NoXY = "Error! make sure the X and Y are selected correclty!";
const char *const NoFile = "The table has no file to read the records from: save it first.";

// Gives the shortest text that reads back as the same float, so 0.1f becomes "0.1" and not
// "0.100000001". to_chars ignores the locale and writes no terminating zero, hence the string is
// built up to the returned end.
std::string FloatText(float v)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

} // namespace

GisOutputsController::GisOutputsController(TCSVMainForm &form, QMenu *mapInfoMenu, QMenu *toolsMenu,
                                           OutputToolsPage *page)
    : QObject(&form), form_(form), page_(page)
{
    setObjectName(QStringLiteral("GisOutputsController"));
    // The choice is held in a callable member, which SaveSequence calls. The leading :: is needed
    // because the plain name would find the member itself instead of the global function.
    ChooseCoordSys = [this] { return ::ChooseCoordSys(&form_); };
    // The form is the context of the connections and the parent of the actions, and this
    // controller is its child too, so their lifetimes all hang on the form.
    const auto on = [this](QAction *action, auto handler) {
        connect(action, &QAction::triggered, &form_, handler);
    };
    on(AddAction(mapInfoMenu, "MenuSaveMITabpoints", "Save MI Tab Points..."),
       [this] { MenuSaveMITabpointsClick(); });
    on(AddAction(mapInfoMenu, "SaveMITabALLPoints1", "Save MI Tab Points (All Columns)..."),
       [this] { SaveMITabALLPoints1Click(); });
    on(AddAction(mapInfoMenu, "saveMIcopy1", "Save Copy - Re-Colour"), [this] { saveMIcopy1Click(); });
    on(AddAction(mapInfoMenu, "MenuSaveMapInfoTabHeader", "Save MapInfo Tab Header"),
       [this] { MenuSaveMapInfoTabHeaderClick(); });
    mapInfoMenu->addSeparator();
    // The two line and point commands share a handler: 0 uses the line column, 1 leaves it out and
    // writes all fields.
    on(AddAction(mapInfoMenu, "SaveMapInfoLinesPoints1", "Save MapInfo Lines / Points - Includes Colouring"),
       [this] { SaveMapInfoLinesPoints1Click(0); });
    on(AddAction(mapInfoMenu, "SaveMapInfoLinesPoints2",
                 "Save MapInfo  Points ALL Columns - Includes Colouring"),
       [this] { SaveMapInfoLinesPoints1Click(1); });
    on(AddAction(mapInfoMenu, "MenuSaveFlightPath",
                 "Save Flight Path From ASCII - Includes Length and Direction ..."),
       [this] { MenuSaveFlightPathClick(); });
    on(AddAction(mapInfoMenu, "SaveFlightPathFromTableGrid1",
                 "Save Flight Path From Table Grid - Includes Length and Direction..."),
       [this] { SaveFlightPathFromTableGrid1Click(); });
    mapInfoMenu->addSeparator();
    on(AddAction(mapInfoMenu, "MIImageSaveKML1", "MI Image - Save KML"), [this] { MIImageSaveKML1Click(); });

    toolsMenu->addSeparator();
    on(AddAction(toolsMenu, "MenuSaveInsidePolygon", "Save Inside Polygon.."),
       [this] { MenuSaveInsidePolygonClick(); });
    on(AddAction(toolsMenu, "SaveInsidepolygonfromASCII1", "Save inside polygon from ASCII"),
       [this] { SaveInsidepolygonfromASCII1Click(); });
    on(AddAction(toolsMenu, "AddCoordinatesMenu", "Add Coordinates"), [this] { AddCoordinatesMenuClick(); });
    on(AddAction(toolsMenu, "AddLatLong1", "Add Lat/Long..."), [this] { AddLatLong1Click(); });
    on(AddAction(toolsMenu, "MenuSamplegridvalues", "Sample grid values..."),
       [this] { MenuSamplegridvaluesClick(); });
    on(AddAction(toolsMenu, "ExtractHoleIDs1", "Extract Hole ID's"), [this] { ExtractHoleIDs1Click(); });

    connect(page_, &OutputToolsPage::SaveClicked, &form_, [this] { Button7Click(); });
    // Every change of the picker names is told by PickersFilled, a load's included.
    connect(&form_, &TCSVMainForm::PickersFilled, page_, [this] { page_->FillPickers(form_.PickerNames); });
}

// The menu does not take ownership of an action added this way; the form owns it. That is also why
// Action can find it by its object name among the form's children.
QAction *GisOutputsController::AddAction(QMenu *menu, const char *name, const char *caption)
{
    auto *action = new QAction(QString::fromLatin1(caption), &form_);
    action->setObjectName(QString::fromLatin1(name));
    menu->addAction(action);
    return action;
}

QAction *GisOutputsController::Action(const char *name) const
{
    return form_.findChild<QAction *>(QLatin1String(name));
}

// The grid column chosen in a picker of the plot page, or -1 when the box does not exist or has no
// selection. The index is used directly as a column number, so the picker's items have to follow
// the grid's column order.
int GisOutputsController::Column(const char *comboName) const
{
    const QComboBox *box = form_.XYPlot()->Combo(comboName);
    return box ? box->currentIndex() : -1;
}

// The same choice as a column of the loaded table, for code that reads the table's records or its
// file. The two numbers must not be mixed, since the grid's columns need not match the table's.
int GisOutputsController::TableColumn(const char *comboName) const
{
    return form_.Document.TableColumn(Column(comboName));
}

// The page counts rows from 1 and the code from 0, so 2 gives row 1. Values below 1 give row 0.
int GisOutputsController::FirstDataRow() const
{
    return std::max(form_.CsvData()->CSpinEditFirstData()->value() - 1, 0);
}

// Shows one message at most: a failure marked as shown has already been told to the user and is
// not repeated.
void GisOutputsController::Tell(const GisOutcome &outcome, const std::string &done)
{
    if (outcome.ok)
        ShowMessage(done, "Tabrix");
    else if (!outcome.shown)
        ShowError(outcome.message, "File Error");
}

// A cancelled dialog and an empty name both come back as no value, so callers need a single test.
// A table named "Holes" with the suffix "_POINTS.tab" is offered as "Holes_POINTS.tab"; without a
// table the suffix alone is offered.
std::optional<std::string> GisOutputsController::AskTabName(const std::string &suffix)
{
    const TabGrid *table = form_.Document.LoadedTable.get();
    FileDialogOptions o;
    o.caption = "Save MapInfo Table";
    o.folder = table ? table->Folder : std::string();
    o.fileName = (table ? table->Name : std::string()) + suffix;
    o.filter = "MapInfo Table (*.tab)";
    o.defaultExtension = "tab";
    auto name = UserInteraction().SaveFile(o);
    if (name && name->empty())
        name.reset();
    return name;
}

// Asks for the file first and the projection second; cancelling either one gives no target, and
// the command must then stop without writing. When no projection is to be chosen, the default one
// is used.
std::optional<GisOutputsController::Target> GisOutputsController::SaveSequence(const std::string &suffix,
                                                                               bool chooseProjection)
{
    const auto name = AskTabName(suffix);
    if (!name)
        return std::nullopt;
    Target target{*name, DefaultCoordSys};
    if (chooseProjection) {
        const auto coordSys = ChooseCoordSys();
        if (!coordSys)
            return std::nullopt;
        target.coordSys = *coordSys;
    }
    return target;
}

// Returns the name of the table's file, after the form has had the chance to load it again. A
// TabGrid pointer taken before this call may no longer be valid after it, so callers fetch
// LoadedTable anew. With no value returned the caller just stops; the case of a table without a
// file is told here.
std::optional<std::string> GisOutputsController::FileToReadAgain()
{
    if (form_.Document.TableFile().empty()) {
        ShowError(NoFile, "File Error");
        return std::nullopt;
    }
    const std::string file = form_.TableFileReadAgain();
    if (file.empty())
        return std::nullopt;
    return file;
}

// The colouring is fetched once, when this is called, and kept inside the returned function. Call
// it after any reload of the table, or the colours are those of the earlier state.
GisOutputsController::ColourOfText GisOutputsController::RecordColours()
{
    // Every record in the colour the plot draws its text in: the window's one colouring, over the table
    // and the grid as they are now.
    return [colours = form_.ColoursNow()](std::string_view text) { return colours.Colour(text); };
}

TabGrid *GisOutputsController::TableFromGrid()
{
    ViewerDocument &doc = form_.Document;
    // The form's look keeps its own pointer to the table, so it is set to the one EnsureTable
    // returns. As that is a reference, callers use the result without a null test.
    form_.Look.table = &doc.EnsureTable();
    return doc.LoadedTable.get();
}

void GisOutputsController::ShowTableInGrid()
{
    // The new columns are listed; the user's choices stay on their columns.
    form_.ShowTableAgain();
}

std::optional<int> GisOutputsController::AskZone()
{
    std::string text = "53";
    // A cancelled box stops the command; it never goes on with the offered zone.
    if (!UserInteraction().InputText("Zone", "Enter MGA Zone:", text))
        return std::nullopt;
    // UTM zones run from 1 to 60, so 0, 61 and text that is not a whole number are refused with a
    // message. Callers treat a refusal like a cancel.
    int zone = 0;
    if (!TryParseInt(text, zone) || zone < 1 || zone > 60) {
        ShowError("\"" + text + "\" is not an MGA zone (a whole number from 1 to 60).", "Zone");
        return std::nullopt;
    }
    return zone;
}

// ---- MapInfo menu ----

TabGrid *GisOutputsController::PointTableChoices(PointTableChoice &choice)
{
    // Fills in the columns and the first row that both point commands need. The columns are
    // checked against the table, not the grid, because the writer reads the table. A null result
    // means that the error has been shown.
    TabGrid *table = form_.Document.LoadedTable.get();
    choice.xColumn = TableColumn("ComboBoxX");
    choice.yColumn = TableColumn("ComboBoxY");
    choice.firstDataRow = FirstDataRow();
    if (!table || !table->IsValidColumn(choice.xColumn) || !table->IsValidColumn(choice.yColumn)) {
        ShowError(NoXY);
        return nullptr;
    }
    return table;
}

void GisOutputsController::MenuSaveMITabpointsClick()
{
    PointTableChoice choice;
    TabGrid *table = PointTableChoices(choice);
    if (!table)
        return;
    const auto target = SaveSequence("_POINTS.tab");
    if (!target)
        return;
    HourGlass busy;
    // The link column is optional: unlike X and Y it is passed on without a check.
    choice.linkColumn = TableColumn("ComboBoxLinkCol");
    choice.linkName = FromUi(form_.XYPlot()->Combo("ComboBoxLinkCol")->currentText());
    Tell(WritePointTable(*table, choice, target->coordSys, target->fileName), Done);
}

void GisOutputsController::SaveMITabALLPoints1Click()
{
    PointTableChoice choice;
    TabGrid *table = PointTableChoices(choice);
    if (!table)
        return;
    // This option drops both the question about statistics and, for a table with a folder, the
    // file and projection dialogs.
    const bool noPrompts = form_.Options()->Checked("CheckBoxNoPromptsMIPoints");
    // The question is asked only when no statistics are ready. They are computed below in either
    // case, so ready ones are refreshed as well.
    if (!noPrompts && !table->StatsReady &&
        UserInteraction().Ask("Calculate stats and continue?", "CONFIRM SAVE", Buttons::YesNo, Answer::No) !=
            Answer::Yes)
        return;
    {
        // The inner block ends this hourglass before SaveSequence may open its dialogs.
        HourGlass busy;
        table->ComputeColumnStats(-1);
    }
    std::optional<Target> target;
    if (noPrompts && !table->Folder.empty()) {
        // The proposed name in the table's folder: the writer replaces a table there only once the
        // new one is whole. A table without a file (parsed text) has no folder, so it asks.
        target = Target{table->Folder + table->Name + "_POINTS_ALL.tab", DefaultCoordSys};
    } else {
        target = SaveSequence("_POINTS_ALL.tab");
    }
    if (!target)
        return;
    HourGlass busy;
    choice.allColumns = true;
    const GisOutcome outcome = WritePointTable(*table, choice, target->coordSys, target->fileName);
    // Without prompts a success goes to the status bar, so no box interrupts the user. Failures
    // still go through Tell.
    if (!outcome.ok || !noPrompts || table->Folder.empty())
        Tell(outcome, Done);
    else
        form_.SetStatusText("Saved " + target->fileName);
}

void GisOutputsController::saveMIcopy1Click()
{
    if (!form_.Document.LoadedTable)
        return;
    XYPlotPage *plot = form_.XYPlot();
    // The plot is brought up and drawn before the name is asked for, so the user sees the colours
    // about to be saved.
    if (form_.Pages()->currentWidget() != plot) {
        form_.Pages()->setCurrentWidget(plot);
        plot->ButtonGoClick();
    }
    const auto name = AskTabName("_Coloured.tab");
    if (!name) {
        UserInteraction().TimedNotice("Nothing Done!", "Save Cancelled", 4000, MessageKind::Information);
        return;
    }
    // The copy reads the layer's own file: one changed since it was loaded is loaded again first, so that
    // the colour field is the one chosen by name.
    if (!FileToReadAgain())
        return;
    // Fetched only now, because the call above may have put a new table in place of the old one.
    // The plot is then drawn again from that table.
    TabGrid *table = form_.Document.LoadedTable.get();
    form_.Pages()->setCurrentWidget(plot);
    plot->ButtonGoClick();
    // The copy takes the colours the plot shows.
    table->Colours.SelectedIndex = form_.Document.TableColumn(form_.Colouring().column);
    table->Colours.ColourOfText = RecordColours();
    bool saved = false;
    {
        // The block ends the hourglass before the notice appears.
        HourGlass busy;
        saved = table->SaveCopy(*name);
    }
    if (saved)
        UserInteraction().TimedNotice("Saved to File: " + *name, "Saved OK", 2000, MessageKind::Information);
    else
        UserInteraction().TimedNotice("Nothing Done!", "Save Failed", 4000, MessageKind::Warning);
}

void GisOutputsController::MenuSaveMapInfoTabHeaderClick()
{
    const TabGrid *table = form_.Document.LoadedTable.get();
    if (!table)
        return;
    // The header describes the table's columns, so without definitions there is nothing to write
    // and the user is told how to load them.
    if (!table->HasDefinitions) {
        ShowMessage("No MapInfo header written: " + table->FileName +
                        " has no column definitions (load them with \"Try DFN Load\").",
                    "Tabrix", MessageKind::Warning);
        return;
    }
    WriteTabHeader(*table);
    form_.SetStatusText("Saved " + table->FileName + "_.tab");
}

void GisOutputsController::SaveMapInfoLinesPoints1Click(int tag)
{
    if (!form_.Document.LoadedTable)
        return;
    // The dialogs come before the file is read again, so a cancel does not cost a reload.
    const auto target = SaveSequence("_FlightPath.tab");
    if (!target)
        return;
    const auto input = FileToReadAgain();
    if (!input)
        return;
    // Taken after the reload, as are the picker columns below, so table and column numbers belong
    // together.
    TabGrid *table = form_.Document.LoadedTable.get();
    HourGlass busy;
    MakeTab maker;
    maker.InputFile = *input;
    maker.OutputFile = target->fileName;
    // The maker reads the table's file, which is the table shown (loaded again above when it had changed):
    // its fields are the table's columns.
    maker.LineField = tag == 0 ? TableColumn("ComboBoxLine") : -1;
    maker.XField = TableColumn("ComboBoxX");
    maker.YField = TableColumn("ComboBoxY");
    maker.LinkField = TableColumn("ComboBoxLinkCol");
    // The colouring names a grid column, whereas the maker reads the file, so the number is
    // converted.
    maker.ColourField = form_.Document.TableColumn(form_.Colouring().column);
    // Label row 1 on the page becomes row 0. Unlike the first data row this is not held at 0: a
    // value of 0 gives -1.
    maker.HeaderRow = form_.CsvData()->CSpinEditLabels()->value() - 1;
    maker.FirstDataRow = FirstDataRow();
    maker.LineWidth = static_cast<float>(form_.XYPlot()->Slider("TrackBarX")->value());
    maker.AllFields = tag == 1;
    // Without a valid colour column the maker is left with no colour function.
    if (table->IsValidColumn(maker.ColourField))
        maker.ColourOfText = RecordColours();
    maker.CoordSys = target->coordSys;
    const bool ok = maker.Run();
    // The maker's log is shown in both cases; only the kind of message tells success from failure.
    ShowMessage(maker.LogText(), "Tabrix", ok ? MessageKind::Information : MessageKind::Warning);
}

void GisOutputsController::MenuSaveFlightPathClick()
{
    FlightPath(false);
}

void GisOutputsController::SaveFlightPathFromTableGrid1Click()
{
    FlightPath(true);
}

void GisOutputsController::FlightPath(bool fromGrid)
{
    TabGrid *table = form_.Document.LoadedTable.get();
    // The pickers' grid columns, or the table columns they show when the table's records are written.
    const auto column = [&](const char *name) { return fromGrid ? Column(name) : TableColumn(name); };
    // Checks a column against the source it will index. It dereferences the table, so the null
    // test below has to come first in its condition.
    const auto valid = [&](int col) {
        return fromGrid ? col >= 0 && col < form_.Document.Grid.ColCount() : table->IsValidColumn(col);
    };
    FlightColumns c;
    c.line = column("ComboBoxLine");
    c.x = column("ComboBoxX");
    c.y = column("ComboBoxY");
    if (!table || !valid(c.line) || !valid(c.x) || !valid(c.y)) {
        ShowError("Error! make sure the Line, X and Y are selected correclty!");
        return;
    }
    c.link = column("ComboBoxLinkCol");
    const ColourChoice colouring = form_.Colouring();
    // The builder's records need the colour column in the numbering of their source: the grid's
    // own number, or the one converted for the table.
    c.colour = fromGrid ? colouring.column : form_.Document.TableColumn(colouring.column);
    // Whatever the source, the colouring is used only if its column exists in the table; otherwise
    // the builder gets an empty colour function.
    const int colourColumn = form_.Document.TableColumn(colouring.column);
    const auto target = SaveSequence("_FlightPath.tab");
    if (!target)
        return;
    HourGlass busy;
    MITAB out;
    out.CoordSys = target->coordSys;
    FlightPathBuilder builder(out, valid(c.link),
                              table->IsValidColumn(colourColumn) ? RecordColours() : ColourOfText());
    // Both branches feed the same builder, so grid and table records become features in the same
    // way.
    if (fromGrid)
        AddGridFlightRecords(form_.Document.Grid, c, FirstDataRow(), builder);
    else
        AddTableFlightRecords(*table, c, FirstDataRow(), builder);
    // Finish has to follow the last record and precede the test of the features, which decides
    // whether a file is written at all.
    builder.Finish();
    // With no usable record the command stops before writing, so a file already under that name is
    // left as it was.
    if (out.Features.empty()) {
        ShowError("No record has a line and numbers in X and Y: the flight path " + target->fileName +
                      " was not written.",
                  "File Error");
        return;
    }
    if (out.WriteMapInfoTab(target->fileName))
        ShowMessage(Done, "Tabrix");
}

void GisOutputsController::MIImageSaveKML1Click()
{
    TabGrid *table = form_.Document.LoadedTable.get();
    if (!table)
        return;
    const auto zone = AskZone();
    if (!zone)
        return;
    HourGlass busy;
    if (table->WriteKmlGroundOverlay(*zone))
        form_.SetStatusText("Saved " + table->Folder + table->Name + ".kml");
}

// ---- Output Tools page ----

void GisOutputsController::Button7Click()
{
    // All four pickers must have a selection. Their indexes are passed on as they stand, not
    // converted to table columns, and the writer receives the grid together with the table.
    TabGrid *table = form_.Document.LoadedTable.get();
    VectorTableChoice choice;
    choice.x1 = page_->ComboBoxPX1()->currentIndex();
    choice.y1 = page_->ComboBoxPY1()->currentIndex();
    choice.x2 = page_->ComboBoxPX2()->currentIndex();
    choice.y2 = page_->ComboBoxPY2()->currentIndex();
    if (!table || choice.x1 < 0 || choice.y1 < 0 || choice.x2 < 0 || choice.y2 < 0) {
        ShowError(NoXY);
        return;
    }
    const auto target = SaveSequence("_MapInfo.tab");
    if (!target)
        return;
    HourGlass busy;
    page_->AddMemoLine("Save File: " + target->fileName);
    page_->AddMemoLine("Porjection : " + target->coordSys);
    choice.allFields = page_->CheckBoxSaveAllFields()->isChecked();
    choice.firstDataRow = FirstDataRow();
    // The statistics are computed only when all fields are saved, and before the writer runs.
    if (choice.allFields) {
        page_->AddMemoLine("Adding all filed data");
        page_->AddMemoLine("Calculating statistics");
        table->ComputeColumnStats(-1);
        page_->AddMemoLine("Calculating statistics - completed");
    }
    page_->AddMemoLine("Storing vector data");
    page_->AddMemoLine("Saving MI table");
    const GisOutcome outcome =
        WriteVectorTable(*table, form_.Document.Grid, choice, target->coordSys, target->fileName);
    if (!outcome.ok) {
        page_->AddMemoLine("Saving MI table - failed: " + outcome.message);
        // The outcome is a failure here, so the text for success is not used and can be empty.
        Tell(outcome, "");
        return;
    }
    page_->AddMemoLine("Saving MI table - Completed OK");
    page_->AddMemoLine("");
    page_->AddMemoLine("");
    ShowMessage("Saving MI table - Completed OK", "Tabrix");
}

// ---- Tools menu ----

std::optional<GisOutputsController::PolygonJob> GisOutputsController::AskPolygonJob(const std::string &folder)
{
    // These are grid columns, for the command that reads the grid; the one that reads the file
    // looks up its own. A bad column or a cancelled dialog ends the job silently, while an
    // unusable polygon layer is reported with its reason.
    const int x = Column("ComboBoxX"), y = Column("ComboBoxY");
    const StringGrid &grid = form_.Document.Grid;
    if (x < 0 || x >= grid.ColCount() || y < 0 || y >= grid.ColCount())
        return std::nullopt;
    FileDialogOptions open;
    open.caption = "Open Tab file";
    open.filter = "MapInfo Table (*.tab)";
    open.folder = folder;
    const auto polygonFile = UserInteraction().OpenFile(open);
    if (!polygonFile)
        return std::nullopt;
    FileDialogOptions save;
    save.caption = "Save To...";
    save.folder = folder;
    const auto output = UserInteraction().SaveFile(save);
    if (!output || output->empty())
        return std::nullopt;
    HourGlass busy;
    PolygonJob job;
    job.x = x;
    job.y = y;
    job.output = *output;
    // The layer is stored in the job beside the polygons taken from it, so it lives as long as
    // they do.
    job.layer = std::make_unique<TabGrid>(*polygonFile, false, false, false, false, false, false);
    std::string reason;
    auto polygons = UsablePolygons(*job.layer, reason);
    if (!polygons) {
        ShowError(reason, "File Error");
        return std::nullopt;
    }
    job.polygons = std::move(*polygons);
    return job;
}

void GisOutputsController::MenuSaveInsidePolygonClick()
{
    // Makes sure that there is a table even if the grid has none yet, since both the folder and
    // the writer need it.
    TabGrid *table = TableFromGrid();
    const auto job = AskPolygonJob(table->Folder);
    if (!job)
        return;
    HourGlass busy;
    Tell(WriteInsideFromGrid(*table, form_.Document.Grid, job->x, job->y, FirstDataRow(), job->polygons,
                             job->output),
         Done);
}

void GisOutputsController::SaveInsidepolygonfromASCII1Click()
{
    // FileToReadAgain makes the same test, but only after the polygon and output dialogs. Testing
    // here spares the user those dialogs for a table that has no file.
    if (form_.Document.TableFile().empty()) {
        ShowError(NoFile, "File Error");
        return;
    }
    // The records come from the file, read again below: the table in memory may be replaced by then.
    const auto job = AskPolygonJob(form_.Document.LoadedTable->Folder);
    if (!job)
        return;
    const auto input = FileToReadAgain();
    if (!input)
        return;
    HourGlass busy;
    // The records are read from the file: the X and Y pickers stand for the file's columns they show,
    // chosen again by name when the file was loaded again.
    const int x = TableColumn("ComboBoxX"), y = TableColumn("ComboBoxY");
    // Tested after the reload, because a column chosen before may be missing from the file as it
    // is now.
    if (x < 0 || y < 0) {
        ShowError(NoXY);
        return;
    }
    // The file's records are split by the same rule as the grid's rows. The job's own x and y are
    // not used, since they number grid columns.
    Tell(WriteInsideFromFile(*input, form_.Document.Grid.SplitRuleOfRows(), x, y, FirstDataRow(),
                             job->polygons, job->output),
         Done);
}

void GisOutputsController::AddCoordinatesMenuClick()
{
    TabGrid *table = form_.Document.LoadedTable.get();
    const int link = TableColumn("ComboBoxLinkCol");
    if (!table || !table->IsValidColumn(link))
        return;
    FileDialogOptions open;
    open.caption = "Open";
    open.folder = table->Folder;
    open.defaultExtension = "csv";
    open.filter = "Station File (*.stn);;Comma Separated Values (*.csv);;All Files (*)";
    // Cancelling this dialog skips only the merge; the save dialog still follows, with the table
    // as it is.
    if (const auto stations = UserInteraction().OpenFile(open)) {
        HourGlass busy;
        // The order matters: the merge extends the rows, parsing turns the new cells into columns,
        // and only then can the grid show them.
        MergeStationCoords(*table, link, *stations);
        table->ParseTable(); // the rows' new cells become columns of the table
        // The grid shows the added columns, so that saving the grid keeps them.
        ShowTableInGrid();
    }
    FileDialogOptions save;
    save.caption = "Save As";
    save.folder = table->Folder;
    save.fileName = table->Name + "_COORDS.csv";
    save.defaultExtension = "csv";
    save.filter = "Comma Separated Values (*.csv)";
    const auto output = UserInteraction().SaveFile(save);
    if (!output || output->empty())
        return;
    // The result may not replace the file it was loaded from. The check compares files, so
    // choosing the loaded file in the dialog is caught before anything is written.
    if (SameFile(table->FileName, *output)) {
        ShowError("The coordinates file was not saved: " + *output + " is the loaded file.", "File Error");
        return;
    }
    HourGlass busy;
    // The writer tells a failed save itself, with its reason.
    SaveCSV(*table, *output, "", false);
}

void GisOutputsController::AddLatLong1Click()
{
    // The table has to exist before the pickers are converted, because their numbers are looked up
    // in it. An invalid X or Y ends the command without a message.
    TabGrid *table = TableFromGrid();
    const int x = TableColumn("ComboBoxX"), y = TableColumn("ComboBoxY");
    if (!table->IsValidColumn(x) || !table->IsValidColumn(y))
        return;
    const auto zone = AskZone();
    if (!zone)
        return;
    HourGlass busy;
    // The table gains the columns first; the grid is refreshed from it afterwards.
    AddLatLong(*table, *zone, x, y);
    ShowTableInGrid();
}

void GisOutputsController::MenuSamplegridvaluesClick()
{
    TabGrid *table = form_.Document.LoadedTable.get();
    // This command reports through the status bar alone, for its refusals as well as its success.
    if (!table) {
        form_.SetStatusText("No Loaded file - Nothing done");
        return;
    }
    // The samples are taken at the grid's coordinates.
    const int x = Column("ComboBoxX"), y = Column("ComboBoxY");
    const int columns = form_.Document.Grid.ColCount();
    if (x < 0 || x >= columns || y < 0 || y >= columns) {
        form_.SetStatusText("Incorrect X and Y Index set!");
        return;
    }
    FileDialogOptions open;
    open.caption = "Open";
    open.folder = table->Folder;
    open.defaultExtension = "grd";
    open.filter = "Geosoft Grid file (*.grd)";
    const auto gridFile = UserInteraction().OpenFile(open);
    if (!gridFile) {
        form_.SetStatusText("No grid selected - Nothing done!");
        return;
    }
    HourGlass busy;
    // Loaded after all the checks and the dialog, so a wrong column or a cancel costs no reading
    // of the grid file.
    const GridDataDB grid(*gridFile, true);
    if (!grid.Loaded) {
        form_.SetStatusText("Problem with grid file - Nothing done!");
        return;
    }
    const int decimals = GridSampleDecimals(form_.Options()->Text("LabeledEditGridSampleNoDecPlaces"));
    StringGrid &rows = form_.Document.Grid;
    // Where the grid has no value the cell takes the table's null, never the grid's own marker.
    std::vector<std::pair<int, std::string>> cells =
        SampleGridCells(grid, rows, x, y, FirstDataRow(), decimals, FloatText(table->Null));
    // The grid file's base name becomes the heading of the new column.
    std::string folder, fileName, base, ext;
    SplitPath(*gridFile, folder, fileName, base, ext);
    // The old count is the index of the column about to be added: with 5 columns the samples go to
    // index 5 and the count becomes 6. It must be read before the count is raised.
    const int column = rows.ColCount();
    rows.SetColCount(column + 1);
    // Row 0 takes the heading, written together with the samples in one call.
    cells.emplace_back(0, base);
    rows.SetColumnCells(column, cells);
    // The cells were set directly in the grid, so the document has to be told. The table's file is
    // not written here, which is why the status text asks the user to save.
    form_.Document.GridCellsChanged();
    form_.SetStatusText("Completed grid sample - save file to keep changes");
}

void GisOutputsController::ExtractHoleIDs1Click()
{
    const TabGrid *table = form_.Document.LoadedTable.get();
    if (!table)
        return;
    // Only a name is asked for, not a projection, because the writer of this table takes no
    // coordinate system.
    const auto name = AskTabName("_HoleIDs.tab");
    if (!name)
        return;
    HourGlass busy;
    // The writer takes plain strings, so the lines are copied out of the table one by one. They
    // come from the loaded table and not from the cells of the grid.
    std::vector<std::string> lines;
    lines.reserve(table->Lines.Count());
    for (size_t i = 0; i < table->Lines.Count(); ++i)
        lines.push_back(table->Lines.Get(i));
    Tell(WriteHoleIdTable(lines, *name), Done);
}
