// The grid tool's polygon tools over the overlay table: clipping the selected grids, a grid of a
// polygon attribute, splits by attribute and by cell value, station files; and the details view with
// the raw records of the open grid file.

#include "gridtool/mosvaneform.h"

#include "core/myutils_files.h"
#include "core/typednumbers.h"
#include "core/ui/hourglass.h"
#include "grids/polygoncells.h"
#include "gridtool/griddetailspage.h"
#include "gridtool/gridtooloutputs.h"
#include "gridtool/mosvaneoptionspage.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/mapinfotab.h"
#include "ui_mosvaneform.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStatusBar>

#include <limits>
#include <optional>

namespace {

// The attribute index asked for; 0 when cancelled or not a number. A whole number no index can be is
// refused with a message, and nothing is made.
std::optional<int> AskAttributeIndex()
{
    std::string answer;
    if (!UserInteraction().InputText("Attribute Index", "Enter Polygon Attribute Index (starts at zero)",
                                     answer))
        return 0;
    return TypedWholeNumber(
        answer, {"Attribute Index", 0, std::numeric_limits<int>::max(), 0, "Attribute Index", ""});
}

} // namespace

// Two failures are told apart: no table chosen gives the caller's own message, whose ERR tag shows
// which tool asked, while a chosen path that is no longer a plain file gives an error. Callers
// leave on false before asking anything else or touching a grid. Only the file's presence is
// tested, not that its content can be read.
bool TMosvaneForm::CheckOverlay(const std::string &missingMessage)
{
    if (OverlayFileName.empty()) {
        ShowMessage(missingMessage, "Mosvane", MessageKind::Warning);
        return false;
    }
    if (!QFileInfo(ToUi(OverlayFileName)).isFile()) {
        ShowError("Overlay MapInfo TAB file name is invalid!", "Mosvane");
        return false;
    }
    return true;
}

// ConnectGridTools passes 0 for the plain clip and 1 for ClipInside1, so tag 1 is the one case
// where the cells inside the polygons are not the ones kept. Each selected grid ends in one of
// three ways: written, kept because the overwrite was declined, or not written.
void TMosvaneForm::Clip1Click(int tag)
{
    if (!CheckOverlay("Select a MapInfo TAB file first! - ERR 01"))
        return;
    const bool keepInside = tag != 1;
    const bool autoLoad = Options()->CheckBoxAutoLoadIP()->isChecked();
    const bool autoNames = ui_->MenuUseAutoClipNames->isChecked();
    HourGlass busy;
    std::vector<std::string> notWritten, kept;
    int written = 0;
    for (GridDataDB *grid : SelectedGrids()) {
        const std::string name = ClipGridName(grid->FileParts, autoNames);
        // Both names go through AFile so that full paths are compared. The test comes before
        // ClipToPolygons, so a refused grid keeps its cells, and the loop goes on with the next
        // one.
        if (AFile(name, "").fullPath == AFile(grid->FileName, "").fullPath) {
            ShowError("Can't overwrite original grid file!", "File Error");
            notWritten.push_back(name);
            continue;
        }
        // With automatic loading ticked an existing clip file is replaced without a question.
        // Otherwise declining skips this grid before its cells are clipped.
        if (!autoLoad && QFileInfo::exists(ToUi(name)) &&
            UserInteraction().Ask("Output Clipped file Exists!\r\n" + name + "\r\nDo you want to overwrite?",
                                  "Confirm overwrite file", Buttons::OkCancel,
                                  Answer::Cancel) != Answer::Ok) {
            kept.push_back(name);
            continue;
        }
        // The shown grid keeps the clipped cells; its file is left as it was.
        if (grid->ClipToPolygons(OverlayFileName, keepInside) && grid->WriteGrd(name, false, true))
            ++written;
        else
            notWritten.push_back(name);
    }
    if (autoLoad)
        Timer1.start();
    // The clipped grids join the file list; the shown ones are drawn again from their clipped cells.
    ApplyMask(Mask);
    // Raised before RedrawGrids, since the cells in memory have changed and the pictures made from
    // them are out of date.
    RebuildImages = true;
    RedrawGrids(false);
    ReportOutputs("Clip Completed", notWritten, kept, written);
}

// Works on the first selected grid alone. Cancelling the index question goes on with attribute 0;
// the file dialog that follows is the place to back out.
void TMosvaneForm::GridByPolyattribute1Click()
{
    if (!CheckOverlay("Select a MapInfo TAB file first! ERR 03"))
        return;
    const std::optional<int> index = AskAttributeIndex();
    GridDataDB *grid = FirstSelectedGrid();
    // Tests whether the optional holds a value, not the number in it: index 0 passes, a refused
    // answer does not.
    if (!index || !grid)
        return;
    const std::optional<std::string> name = UserInteraction().SaveFile(SaveGridDialog(Folder));
    if (!name)
        return;
    HourGlass busy;
    grid->GridFromPolygonAttribute(OverlayFileName, *index, *name);
    ApplyMask(Mask);
    RecolourGrids();
}

// No file name is asked for here, unlike in the tool above; the grid gets only the table and the
// index.
void TMosvaneForm::SplitGridbyPolyAtrhibuteindex1Click()
{
    if (!CheckOverlay("Select a MapInfo TAB file first! ERR 04"))
        return;
    const std::optional<int> index = AskAttributeIndex();
    GridDataDB *grid = FirstSelectedGrid();
    if (!index || !grid)
        return;
    HourGlass busy;
    grid->SplitByPolygonAttribute(OverlayFileName, *index);
    ApplyMask(Mask);
    RecolourGrids();
}

// Needs no overlay table: the dividing values come from a second grid file, chosen once and
// applied to each selected grid in turn.
void TMosvaneForm::SeparateGridByGridValues1Click()
{
    const std::optional<std::string> values = UserInteraction().OpenFile(OpenGridDialog(Folder));
    if (!values)
        return;
    HourGlass busy;
    for (GridDataDB *grid : SelectedGrids())
        grid->SeparateByValues(*values);
    ApplyMask(Mask);
    RecolourGrids();
}

void TMosvaneForm::MakeStationFiles1Click()
{
    if (!CheckOverlay("Select a MapInfo TAB file first! ERR 02"))
        return;
    // Each question keeps its default when cancelled; an answer is checked.
    std::string answers[4] = {"NS", "200", "50", "529000"};
    // Paired by position with the defaults above, so question k fills answers[k], and
    // CheckStationAnswers takes them in this same order.
    const std::pair<const char *, const char *> questions[4] = {
        {"Direction (NS or EW)?", "Enter NS or EW line direction"},
        {"Line Spacing?", "Enter line spacing"},
        {"Stn Spacing?", "Enter station spacing"},
        {"Start Line?", "Enter start line"}};
    StationLines lines;
    for (int k = 0; k < 4; ++k) {
        // The input box edits a copy, so whatever it leaves there on cancel cannot replace the
        // default.
        std::string answer = answers[k];
        if (UserInteraction().InputText(questions[k].first, questions[k].second, answer))
            answers[k] = answer;
        // Checked as soon as answered, so a wrong direction ends the tool before the next question.
        StationLines probe;
        // Questions still to come are stood in for by "1", so only the answers given so far can
        // fail. In round 1 the check sees the direction, the line spacing, "1" and "1"; in round 3
        // it sees all four real answers.
        const std::string problem =
            CheckStationAnswers(answers[0], k >= 1 ? answers[1] : "1", k >= 2 ? answers[2] : "1",
                                k >= 3 ? answers[3] : "1", probe);
        if (!problem.empty()) {
            ShowError(problem, "Mosvane");
            return;
        }
        // Overwritten in each round; the value left after the last one is built from all four
        // answers and is what the files are made from.
        lines = probe;
    }
    HourGlass busy;
    std::string problem;
    // Opened once and shared by all the selected grids; when it is null, the reason is in problem.
    const std::unique_ptr<TabGrid> table = OpenPolygonTable(OverlayFileName, problem);
    if (!table) {
        ShowError(problem, "Mosvane");
        return;
    }
    int64_t files = 0;
    for (GridDataDB *grid : SelectedGrids()) {
        const std::vector<StationFile> set = StationFilesOf(*grid, *table, lines);
        // A failure ends the loop. Files of the grids before it stay and are counted, while those
        // of the failing grid are left out of the count.
        if (!WriteStationFiles(set, problem)) {
            ShowError(grid->FileParts.fileName + ": " + problem, "File Error");
            break;
        }
        files += static_cast<int64_t>(set.size());
    }
    UserInteraction().Status(std::to_string(files) + " station files written.");
    RecolourGrids();
}

// ---------------------------------------------------------------------------------------------------
// Details view and raw records

void TMosvaneForm::ViewDetails1Click()
{
    // The lines are built only when the page is about to open, so hiding it costs nothing and
    // reopening it reads the current selection.
    if (!details_->isVisible()) {
        HourGlass busy;
        details_->SetLines(0, GridDetailsLines(SelectedGrids(), OverlayFileName));
        WorldPositions.clear();
        details_->Memo(0)->moveCursor(QTextCursor::Start);
    }
    ToggleDetails();
}

void TMosvaneForm::ToggleDetails()
{
    // The page is fitted to the panel at each toggle, so it covers the panel even after the window
    // was resized.
    details_->setGeometry(Panel1()->rect());
    details_->setVisible(!details_->isVisible());
    if (details_->isVisible())
        details_->raise();
    // Read back from the widget, not from the value asked for: Qt reports a child as not visible
    // while its window is hidden.
    ui_->ViewDetails1->setText(details_->isVisible() ? QStringLiteral("Hide Details")
                                                     : QStringLiteral("&View Details"));
}

void TMosvaneForm::DetailsMemoDblClick()
{
    ToggleDetails();
}

// Qt changes the tick before it sends triggered, so isChecked is already the new state and the
// text names what the next click will do.
void TMosvaneForm::ViewCoords1Click()
{
    QAction *item = ui_->ViewCoords1;
    item->setText(item->isChecked() ? QStringLiteral("Hide Coords") : QStringLiteral("View Coords"));
    statusBar()->setVisible(item->isChecked());
}

// An empty result means there is no file to dump, and the three memo handlers then leave their
// pages as they are.
std::string TMosvaneForm::DumpedFile() const
{
    // The grid last opened, else the first one shown.
    if (!GridFileName.empty() && AnsiFileExists(GridFileName))
        return GridFileName;
    const std::vector<GridDataDB *> grids = SelectedGrids();
    return grids.empty() || !AnsiFileExists(grids.front()->FileName) ? std::string()
                                                                     : grids.front()->FileName;
}

// Lines go in one at a time through AddLine, where the other two memos hand over their whole set
// with SetLines. A dump that fails changes nothing on the page.
void TMosvaneForm::Memo1DblClick()
{
    std::vector<std::string> lines;
    const std::string file = DumpedFile();
    if (!file.empty() && RecordDumpLines(file, RecordDump::Floats, lines))
        for (const std::string &line : lines)
            details_->AddLine(1, line);
}

void TMosvaneForm::Memo2DblClick()
{
    std::vector<std::string> lines;
    const std::string file = DumpedFile();
    if (!file.empty() && RecordDumpLines(file, RecordDump::FloatOffsets, lines))
        details_->SetLines(2, lines);
}

void TMosvaneForm::Memo3DblClick()
{
    std::vector<std::string> lines;
    const std::string file = DumpedFile();
    if (!file.empty() && RecordDumpLines(file, RecordDump::Integers, lines))
        details_->SetLines(3, lines);
}
