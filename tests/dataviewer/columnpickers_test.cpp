// The table viewer's column pickers follow the grid's columns: after a column is deleted, after a
// reload with other columns and after the grid is turned round, each picker still names the column it
// named, and the pages act on that column.

#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
#include "core/ui/chartlib.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/datagridlook.h"
#include "dataviewer/histogrampage.h"
#include "dataviewer/rangespage.h"
#include "dataviewer/rolegridpainter.h"
#include "dataviewer/statspage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/updatepage.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "platform/uitext.h"
#include "tables/commatext.h"
#include "tables/ui/stringgridview.h"
#include "tables/viewerrules.h"
#include "tests/dataviewer/tabrixtesting.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyleOptionViewItem>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// BGS_JOB stands left of RAD_ALT, GPS_HT right of it: with BGS_JOB gone, a picker that kept its index
// would name GPS_HT.
const std::string PickedSurvey = "Line,BGS_JOB,RAD_ALT,GPS_HT\r\n"
                                 "L1,0954,30,100\r\n"
                                 "L1,0954,40,101\r\n"
                                 "L2,0954,50,102\r\n";

// The heading cell of row 0 is the first element, so index and grid row agree. Expected lists
// therefore start with the column's name, such as {"RAD_ALT", "0", "0", "50"}, and a caller that
// wants data alone must drop the first element.
std::vector<std::string> ColumnCells(const StringGrid &grid, int col)
{
    std::vector<std::string> cells;
    for (int row = 0; row < grid.RowCount(); ++row)
        cells.push_back(grid.Cell(col, row));
    return cells;
}

// The grid's column headed by the name; -1 when there is none.
int ColumnNamed(const StringGrid &grid, const std::string &name)
{
    // Where two columns have the same name the leftmost is answered. The -1 lets callers assert
    // that a deleted column is gone.
    const std::vector<std::string> names = grid.Row(0);
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

// "Delete Column(s)" from the data grid's pop-up, which acts on the grid of the page in front.
void DeleteColumnOf(TCSVMainForm &form, int col)
{
    // DeleteClick works on the page in front and on the view's current cell, so the data grid is
    // brought forward and the cell made current before the call. The model index is built as row 0
    // and column col, which is the grid's column only while the grid is not turned round.
    form.Pages()->setCurrentWidget(form.CsvData());
    StringGridView *view = form.StringGrid();
    view->setCurrentIndex(view->Model()->index(0, col));
    form.DeleteClick(1);
}

// Ranges on the column of the picker, 0 to 60 by 10: answers the result grid's "Val" column.
std::vector<std::string> RangeClassValues(RangesPage *page)
{
    // The caller must have chosen the picker's column first. The limits also tell the survey's
    // columns apart: RAD_ALT's 30, 40 and 50 lie between 0 and 60, while GPS_HT's 100 to 102 do
    // not, so a picker that slipped to its neighbour cannot give the expected classes.
    page->LERangeMin()->setText(QStringLiteral("0"));
    page->LERangeMax()->setText(QStringLiteral("60"));
    page->LERangeInc()->setText(QStringLiteral("10"));
    EXPECT_TRUE(page->Button18Click());
    // The result columns are counted from the right end, so the index holds whether the survey has
    // four columns or, after a delete, three. It is read after the click because the click fills
    // the grid.
    const int val = page->Grid.ColCount() - 4;
    std::vector<std::string> values = ColumnCells(page->Grid, val);
    // The heading goes, which leaves one class value for each data row. The grid must have at
    // least its heading row here.
    values.erase(values.begin());
    return values;
}

// "Set <field> = 0 where Line = L1".
void SetZeroWhereLineIsL1(UpdatePage *page, const char *field)
{
    // The field and the condition are chosen by name, not by index, so the helper works after
    // columns have moved. Operation 0 puts the value in as it stands. Clicking Button11 runs the
    // update, so everything else must be set before it.
    page->ComboBoxUPDField()->setCurrentText(QLatin1String(field));
    page->SetOperation(0);
    page->EditUPDValue()->setText(QStringLiteral("0"));
    page->ComboBoxUPDWhere1()->setCurrentText(QStringLiteral("Line"));
    page->ComboBoxUPDOperator1()->setCurrentText(QStringLiteral("="));
    page->EditUPDVal1()->setText(QStringLiteral("L1"));
    page->Button11()->click();
}

// The background the view's painter gives its cell, below and right of any text.
TColor PaintedBackground(StringGridView *view, int col, int row)
{
    // The cell is drawn by the view's own delegate into an image that the cell fills completely.
    // The white ground shows up as white if the delegate paints no background, and that differs
    // from the silver expected of a plain heading.
    QImage image(400, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = QStyle::State_Enabled;
    // The column and row are positions in the view's model, not in the grid. For a grid that is
    // turned round the caller must swap them itself.
    view->itemDelegate()->paint(&painter, option, view->model()->index(row, col));
    // The painter is ended before the image is read, so that the drawing is finished. The pixel
    // read is (398, 28), near the bottom right corner, where a short left-aligned text does not
    // reach.
    painter.end();
    return FromQColor(image.pixelColor(image.width() - 2, image.height() - 2));
}

// A viewer on the survey.
struct PickerViewer {
    // Members are destroyed in reverse order, so the form goes first, while the scripted answers
    // and the folder with its file still exist. The folder is also kept so that a test can
    // overwrite survey.csv and reload it.
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form{nullptr, false};
    // EXPECT is used because GoogleTest's ASSERT macros return from the function, which a
    // constructor does not allow. A failed open is therefore reported and the test goes on.
    PickerViewer() { EXPECT_TRUE(form.OpenFile(dir.Write("survey.csv", PickedSurvey), false)); }
};

} // namespace

// The function needs no form, so the rule is checked on bare name lists: look up the old name,
// find which of its equals it was, and take the same one in the new list.
TEST(ColumnPickers, FollowColumnNameKeepsTheNameAndItsPlaceAmongEqualNames)
{
    // X stands at 1 and 3, so an index says which X was meant. Picking 4 means Y, which is at 3
    // once "Line" is gone. Picking 3 means the second X: with two left it is again the second, at
    // 3, and with one left it falls back to that one, at 2. Index -1 stays -1.
    const std::vector<std::string> old{"Line", "X", "Depth", "X", "Y"};
    struct Case {
        std::vector<std::string> now;
        int picked, expected;
    } cases[] = {
        {{"X", "Depth", "X", "Y"}, 4, 3},         // a column left of it deleted
        {{"Line", "X", "Depth", "X", "Y"}, 2, 2}, // nothing changed
        {{"Y", "X", "Line", "X"}, 3, 3},          // the second X stays the second X
        {{"Line", "Depth", "X", "Y"}, 3, 2},      // one X gone: the one left
        {{"Line", "Depth", "Y"}, 1, -1},          // no X any more
        {{"Line", "Depth"}, -1, -1},              // nothing was picked
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picked);
        EXPECT_EQ(FollowColumnName(old, c.now, c.picked), c.expected);
    }
}

TEST(ColumnPickers, AfterAColumnLeftOfThePickedOneIsDeletedRangesAndUpdateActOnThePickedColumn)
{
    PickerViewer v;
    TCSVMainForm &form = v.form;
    RangesPage *ranges = form.Ranges();
    UpdatePage *update = form.Update();
    ranges->ComboBoxRangeField()->setCurrentText(QStringLiteral("RAD_ALT"));
    // The role commands read the column from PopupCell, given as column and row, so it must be set
    // before each of them. The argument picks the role: 1 is X and 2 is Y.
    form.PopupCell = QPoint(2, 1);
    form.SetRoleClick(1); // RAD_ALT is the X column
    form.PopupCell = QPoint(3, 1);
    form.SetRoleClick(2); // GPS_HT is the Y column
    // PopupCell still points at column 3, so the colour column is GPS_HT, the same column as Y.
    form.SetColourColumn1Click(0);

    DeleteColumnOf(form, 1);
    ASSERT_EQ(form.Document.Grid.Row(0), (std::vector<std::string>{"Line", "RAD_ALT", "GPS_HT"}));
    EXPECT_EQ(form.PickerNames, form.Document.Grid.Row(0));
    EXPECT_EQ(ranges->ComboBoxRangeField()->count(), 3);
    EXPECT_EQ(ranges->ComboBoxRangeField()->currentIndex(), 1);
    EXPECT_EQ(form.XYPlot()->Combo("ComboBoxX")->currentText(), QStringLiteral("RAD_ALT"));
    EXPECT_EQ(form.XYPlot()->Combo("ComboBoxY")->currentIndex(), 2);
    EXPECT_EQ(form.RoleColumn(ColumnRole::Y), 2) << "the Y role stays on GPS_HT";
    EXPECT_EQ(form.Look.colour, 2) << "and so does the colour column";

    // The commands on the column under the mouse and the data bars read the table's column it shows.
    form.Pages()->setCurrentWidget(form.CsvData());
    // Grid column 1 now shows RAD_ALT, though BGS_JOB stood at that index before. Reading by the
    // old index would list the single value 0954, so finding both "RAD_ALT" and "40" in the memo
    // proves that the right column was read.
    form.PopupCell = QPoint(1, 1);
    form.ListDistictValues1Click();
    const std::string distinct = FromUi(form.Distinct()->MemoDistinct()->toPlainText());
    EXPECT_NE(distinct.find("RAD_ALT"), std::string::npos) << distinct;
    EXPECT_NE(distinct.find("40"), std::string::npos) << distinct;
    // The statistics are calculated before the cell is styled, as the bar needs the column's
    // range. RAD_ALT runs from 30 to 50, so the cell "50" is at the top of the range and its bar
    // is full: (50 - 30) / (50 - 30) = 1.
    form.MenuCalculateStatsClick();
    const std::optional<double> bar = StyleCell(form.Look, 1, 3, "50").bar;
    ASSERT_TRUE(bar) << "RAD_ALT has a range";
    EXPECT_EQ(*bar, 1.0);

    // Button17Click fills the limits from the picked column, here 30 and 50. They are checked
    // before RangeClassValues overwrites them with 0 and 60.
    ranges->Button17Click();
    EXPECT_EQ(ranges->LERangeMin()->text().toDouble(), 30);
    EXPECT_EQ(ranges->LERangeMax()->text().toDouble(), 50);
    // Earlier messages are dropped so that the Saw check below speaks of this run alone.
    v.ui.Clear();
    EXPECT_EQ(RangeClassValues(ranges), (std::vector<std::string>{"30", "40", "50"}));
    EXPECT_FALSE(v.ui.Saw("falls into a class"));
    // The fifth column from the right stands just left of the "Val" column that RangeClassValues
    // reads, and its heading is the name of the picked column.
    EXPECT_EQ(ranges->Grid.Cell(ranges->Grid.ColCount() - 5, 0), "RAD_ALT") << "ValStr is named after it";

    // Cleared again, because the next check compares the whole list of messages and expects
    // exactly one.
    v.ui.Clear();
    // Two rows have line L1, so 30 and 40 become 0 and the total is 2. The 50 belongs to L2 and
    // stays. An update that went to the neighbour would show up in GPS_HT's 100 and 101.
    SetZeroWhereLineIsL1(update, "RAD_ALT");
    EXPECT_EQ(v.ui.Texts("message"), std::vector<std::string>{"Changed Total: 2 item(s)"});
    EXPECT_EQ(ColumnCells(form.Document.Grid, 1), (std::vector<std::string>{"RAD_ALT", "0", "0", "50"}));
    EXPECT_EQ(ColumnCells(form.Document.Grid, 2), (std::vector<std::string>{"GPS_HT", "100", "101", "102"}))
        << "the neighbour is unchanged";
}

// Each picker keeps its choice by name when the file is loaded again with its columns in another order
// and one of them gone; a column that is gone is chosen by none.
TEST(ColumnPickers, AReloadWithOtherColumnsKeepsEachChoiceByName)
{
    PickerViewer v;
    TCSVMainForm &form = v.form;
    // The three choices cover a page's picker, a second condition's picker and a role. RAD_ALT is
    // at index 2 now and at 1 in the new file, where index 2 is Line, so a kept index would be
    // noticed.
    form.Ranges()->ComboBoxRangeField()->setCurrentText(QStringLiteral("RAD_ALT"));
    form.Update()->ComboBoxUPDWhere2()->setCurrentText(QStringLiteral("BGS_JOB"));
    form.PopupCell = QPoint(2, 1);
    form.SetRoleClick(1); // RAD_ALT is the X column

    // The file is written under the same name in the same folder, which is what makes ReloadClick
    // read the new columns.
    v.dir.Write("survey.csv", "GPS_HT,RAD_ALT,Line\r\n100,30,L1\r\n101,40,L1\r\n102,50,L2\r\n");
    form.ReloadClick();
    ASSERT_EQ(form.PickerNames, (std::vector<std::string>{"GPS_HT", "RAD_ALT", "Line"}));
    EXPECT_EQ(form.Ranges()->ComboBoxRangeField()->currentIndex(), 1);
    // A name that is no longer there must leave the picker empty. Keeping its old index 1 would
    // quietly make the condition test RAD_ALT.
    EXPECT_EQ(form.Update()->ComboBoxUPDWhere2()->currentIndex(), -1) << "BGS_JOB is gone";
    EXPECT_EQ(form.RoleColumn(ColumnRole::X), 1);
    EXPECT_EQ(form.XYPlot()->Combo("ComboBoxX")->currentText(), QStringLiteral("RAD_ALT"));
    EXPECT_EQ(RangeClassValues(form.Ranges()), (std::vector<std::string>{"30", "40", "50"}));
    // The condition's column, Line, has moved from first to last as well, so this checks that both
    // the field and the condition are taken from the new order.
    SetZeroWhereLineIsL1(form.Update(), "RAD_ALT");
    EXPECT_EQ(ColumnCells(form.Document.Grid, 1), (std::vector<std::string>{"RAD_ALT", "0", "0", "50"}));
    EXPECT_EQ(ColumnCells(form.Document.Grid, 0), (std::vector<std::string>{"GPS_HT", "100", "101", "102"}));
}

// Turning the grid round shows it the other way; its columns stay, and so do the pickers' choices.
TEST(ColumnPickers, TurningTheGridRoundLeavesThePickersOnTheirColumns)
{
    PickerViewer v;
    TCSVMainForm &form = v.form;
    form.Ranges()->ComboBoxRangeField()->setCurrentText(QStringLiteral("RAD_ALT"));
    // PivotTable1Click turns the grid of the page in front, so the data grid's page is chosen
    // first.
    form.Pages()->setCurrentIndex(0);
    form.PivotTable1Click();
    // The turn is a state of the view's model. Document.Grid keeps its columns, which is why the
    // ranges still give 30, 40 and 50.
    ASSERT_TRUE(form.StringGrid()->Model()->Transposed());
    EXPECT_EQ(form.Ranges()->ComboBoxRangeField()->currentText(), QStringLiteral("RAD_ALT"));
    EXPECT_EQ(RangeClassValues(form.Ranges()), (std::vector<std::string>{"30", "40", "50"}));
}

// The histogram's list follows the columns too: the chosen column's statistics and counts, not those of
// the column that took its place.
TEST(ColumnPickers, HistogramOfThePickedColumnAfterADelete)
{
    PickerViewer v;
    TCSVMainForm &form = v.form;
    HistogramPage *page = form.Histogram();
    // Row 2 of the list is RAD_ALT before the delete. Afterwards the choice must have moved to row
    // 1 with the name, and be the sole one.
    ChooseListRow(page->ListBoxHistogram(), 2, true);
    DeleteColumnOf(form, 1);
    ASSERT_EQ(ChosenRows(page->ListBoxHistogram()), std::vector<int>{1});
    EXPECT_EQ(ListText(page->ListBoxHistogram(), 1), QStringLiteral("RAD_ALT"));
    form.Pages()->setCurrentWidget(page);
    // The click fills both the statistics grid and the series, so they are read after it. Column 0
    // of the grid is not a survey column; the one chosen column is at 1, with its name in row 0.
    page->ButtonHistGoClick();
    EXPECT_EQ(page->Grid.Cell(1, 0), "RAD_ALT");
    // The heights of all classes are added up, so the check does not depend on how many classes
    // there are or how wide they are. Limits taken from GPS_HT, 100 to 102, would leave all three
    // values outside.
    double counted = 0;
    for (auto it = page->Series5()->data()->constBegin(); it != page->Series5()->data()->constEnd(); ++it)
        counted += it->value;
    EXPECT_EQ(counted, 3) << "30, 40 and 50 lie between the column's own limits";
}

// A real survey: BGS_JOB deleted, then ranges and the update on RAD_ALT.
TEST(ColumnPickers, RealSurveyRangesAndUpdateOnRadarAltitudeAfterDeletingTheJobColumn)
{
    // The real data is not part of every checkout, so a missing file skips the test and does not
    // fail it.
    const std::string source = std::string(KORVEL_REALDATA) + "/aseg_gdf/Example_AeroMag_MuppetTown_2009.dat";
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "no real-data file " << source;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(source, false));
    const StringGrid &grid = form.Document.Grid;
    // The names are read at each call, so the same lambda answers the new positions after the
    // delete. A name that is not found gives the number of columns, not -1, which is what the
    // ASSERT_LT on radAlt checks.
    const auto find = [&](const char *name) {
        const std::vector<std::string> names = grid.Row(0);
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    ASSERT_EQ(find("BGS_JOB"), 0);
    const int radAlt = find("RAD_ALT");
    ASSERT_LT(radAlt, grid.ColCount());
    // Both copies are taken before the delete and the update and include the heading, so element n
    // belongs to grid row n.
    const std::vector<std::string> radarBefore = ColumnCells(grid, radAlt);
    const std::vector<std::string> gpsBefore = ColumnCells(grid, find("GPS_HT"));
    // The update will be limited to the line of the first data row. Its rows are counted here from
    // the grid itself, which gives the total the message must name without knowing the file's
    // contents.
    const std::string line = grid.Cell(find("LINE"), 1);
    int lineRows = 0;
    for (int row = 1; row < grid.RowCount(); ++row)
        lineRows += grid.Cell(find("LINE"), row) == line ? 1 : 0;
    // The choice must be made before the delete, since the test is about a choice that is carried
    // over.
    form.Ranges()->ComboBoxRangeField()->setCurrentText(QStringLiteral("RAD_ALT"));

    DeleteColumnOf(form, 0);
    ASSERT_EQ(find("RAD_ALT"), radAlt - 1);
    RangesPage *ranges = form.Ranges();
    ranges->LERangeMin()->setText(QStringLiteral("0"));
    ranges->LERangeMax()->setText(QStringLiteral("300"));
    ranges->LERangeInc()->setText(QStringLiteral("50"));
    ui.Clear();
    ASSERT_TRUE(ranges->Button18Click());
    EXPECT_FALSE(ui.Saw("falls into a class"));
    // This column repeats the source column, heading included, so it can be compared whole with
    // the copy taken before the delete.
    std::vector<std::string> valStr = ColumnCells(ranges->Grid, ranges->Grid.ColCount() - 5);
    EXPECT_EQ(valStr, radarBefore);

    UpdatePage *update = form.Update();
    update->ComboBoxUPDField()->setCurrentText(QStringLiteral("RAD_ALT"));
    update->SetOperation(0);
    update->EditUPDValue()->setText(QStringLiteral("0"));
    update->ComboBoxUPDWhere1()->setCurrentText(QStringLiteral("LINE"));
    update->ComboBoxUPDOperator1()->setCurrentText(QStringLiteral("="));
    // The line is passed on exactly as the cell holds it, converted to the interface's text type.
    update->EditUPDVal1()->setText(ToUi(line));
    ui.Clear();
    update->Button11()->click();
    EXPECT_EQ(ui.Texts("message"),
              std::vector<std::string>{"Changed Total: " + std::to_string(lineRows) + " item(s)"});
    EXPECT_EQ(ColumnCells(grid, find("GPS_HT")), gpsBefore) << "GPS_HT is unchanged";
    // Rows of the chosen line must read 0 and the others their old value. RAD_ALT is one column
    // further left than when radarBefore was taken, hence radAlt - 1, while the row numbers are
    // the same. ASSERT stops at the first bad row and so avoids thousands of messages.
    for (int row = 1; row < grid.RowCount(); ++row)
        ASSERT_EQ(grid.Cell(radAlt - 1, row),
                  grid.Cell(find("LINE"), row) == line ? "0" : radarBefore[static_cast<size_t>(row)])
            << "row " << row;
}

// The roles name the grid's columns, the Stats, Distinct Values and histogram pages show the table's: after
// columns left of X and Y are deleted, every page still colours the columns the grid colours as X and Y.
TEST(ColumnPickers, RealSurveyEveryPageColoursTheGridsRoleColumnsAfterDeletes)
{
    const std::string source = std::string(KORVEL_REALDATA) + "/aseg_gdf/Example_AeroMag_MuppetTown_2009.dat";
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "no real-data file " << source;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(source, false));
    const StringGrid &grid = form.Document.Grid;
    const auto find = [&](const std::string &name) { return ColumnNamed(grid, name); };
    // The colour the grid gives the column of that name; silver when it shows no such column.
    const auto gridColour = [&](const std::string &name) {
        // Silver is what the pages paint behind the heading of a column without a role. A deleted
        // column is not found in the grid, so the pages, which still show it, must paint it
        // silver.
        return RoleColour(form.Look, find(name)).value_or(0xC0C0C0);
    };
    // No role has been set by a command here: opening the file already found X and Y. The deletes
    // below must leave them on these names.
    ASSERT_EQ(gridColour("EAST_MGA"), HighlightColours[0]);
    ASSERT_EQ(gridColour("NORTH_MGA"), HighlightColours[1]);
    const TabGrid &table = *form.Document.LoadedTable;
    // The table's names come from its own heading row, separately from the grid's. Positions in
    // the two differ once a column is deleted, so the test goes from one to the other by name
    // alone.
    const auto tableName = [&](int col) { return table.GetCell(col, table.HeaderRow); };
    const auto tableColumn = [&](const std::string &name) {
        for (int col = 0; col < table.ColCount; ++col)
            if (tableName(col) == name)
                return col;
        return -1;
    };

    // The deletes add up: the second round runs with both columns gone, so the distance between
    // grid and table positions can be larger than one.
    for (const char *deleted : {"BGS_JOB", "DATE"}) {
        SCOPED_TRACE(std::string(deleted) + " deleted");
        DeleteColumnOf(form, find(deleted));
        ASSERT_EQ(find(deleted), -1);
        ASSERT_EQ(gridColour("EAST_MGA"), HighlightColours[0]) << "the grid's X follows its column";
        ASSERT_EQ(gridColour("NORTH_MGA"), HighlightColours[1]);

        form.Pages()->setCurrentWidget(form.Stats());
        StringGridView *stats = form.Stats()->StringGridStats();
        ASSERT_EQ(form.Stats()->Grid.ColCount(), table.ColCount + 1);
        // Column 0 of the Stats grid holds the names of the statistics, so table column n is at n
        // + 1. The loop runs over the table's columns, including those deleted from the data grid.
        for (int col = 0; col < table.ColCount; ++col)
            EXPECT_EQ(PaintedBackground(stats, col + 1, 0), gridColour(tableName(col)))
                << "Stats: " << tableName(col);
        // A block on the Stats page measures the segment when its columns are X and Y.
        const auto statsRow = [&](const char *name) {
            // The rows are found by the statistic's name in column 0, so the test does not depend
            // on their order.
            for (int row = 0; row < form.Stats()->Grid.RowCount(); ++row)
                if (form.Stats()->Grid.Cell(0, row) == name)
                    return row;
            return -1;
        };
        const auto measured = [&](const char *left) {
            // The block is two columns wide, from the named one to its right neighbour, and
            // reaches from the "min" row to the "max" row. A length is reported when the pair is X
            // and Y: EAST_MGA with the column after it qualifies, FIDUCIAL with its neighbour does
            // not.
            const int col = tableColumn(left) + 1;
            stats->selectionModel()->select(QItemSelection(stats->Model()->index(statsRow("min"), col),
                                                           stats->Model()->index(statsRow("max"), col + 1)),
                                            QItemSelectionModel::ClearAndSelect);
            form.SelectionStats();
            return form.StatusText().find("LENGTH") != std::string::npos;
        };
        EXPECT_TRUE(measured("EAST_MGA")) << form.StatusText();
        EXPECT_FALSE(measured("FIDUCIAL")) << form.StatusText();

        // The memo is emptied while another page is in front, so that bringing this page forward
        // fills it afresh with the present columns.
        form.Distinct()->MemoDistinct()->clear();
        form.Pages()->setCurrentWidget(form.Distinct());
        StringGridView *distinct = form.Distinct()->StringGridDistinct();
        ASSERT_EQ(form.Distinct()->Grid.ColCount(), table.ColCount);
        // Unlike the Stats grid, this one has no column of labels, so table and page positions are
        // equal.
        for (int col = 0; col < table.ColCount; ++col)
            EXPECT_EQ(PaintedBackground(distinct, col, 0), gridColour(tableName(col)))
                << "Distinct Values: " << tableName(col);

        HistogramPage *histogram = form.Histogram();
        form.Pages()->setCurrentWidget(histogram);
        for (const char *name : {"FIDUCIAL", "EAST_MGA", "NORTH_MGA"}) {
            // Earlier choices are taken back first, so that one column is chosen and its
            // statistics are sure to be in column 1.
            for (int row : ChosenRows(histogram->ListBoxHistogram()))
                ChooseListRow(histogram->ListBoxHistogram(), row, false);
            // The list follows the data grid's columns, so the row is the grid's position of the
            // name and not the table's.
            ChooseListRow(histogram->ListBoxHistogram(), find(name), true);
            histogram->ButtonHistGoClick();
            ASSERT_EQ(histogram->Grid.Cell(1, 0), name);
            EXPECT_EQ(PaintedBackground(histogram->StringGridHistogramStats(), 1, 0), gridColour(name))
                << "histogram statistics of " << name;
        }
    }

    // Turned round, the Distinct Values headers run down the first column, in the same colours.
    form.Pages()->setCurrentWidget(form.Distinct());
    // The command turns the grid of the page in front, here Distinct Values. In the turned view
    // the heading of column n is drawn at view column 0 and row n, hence the swapped arguments to
    // PaintedBackground.
    form.PivotTable1Click();
    StringGridView *distinct = form.Distinct()->StringGridDistinct();
    ASSERT_TRUE(distinct->Model()->Transposed());
    for (int col = 0; col < table.ColCount; ++col)
        EXPECT_EQ(PaintedBackground(distinct, 0, col), gridColour(tableName(col)))
            << "Distinct Values turned: " << tableName(col);
}

namespace {

// Selects the grid's cell (col, row) in the view, whichever way it is turned, as a right click on it does,
// and makes it the cell under the pop-up.
void PickGridCell(TCSVMainForm &form, StringGridView *view, int col, int row)
{
    // In a turned view the grid's columns run down and its rows run across, so the two coordinates
    // change places. ModelRow is applied to whichever runs down the view.
    const StringGridModel *model = view->Model();
    const QModelIndex index = model->Transposed() ? model->index(model->ModelRow(col), row)
                                                  : model->index(model->ModelRow(row), col);
    // Translating the index back proves the mapping before anything is selected. A failure leaves
    // this helper alone, and the caller carries on with the earlier selection and PopupCell.
    ASSERT_EQ(model->GridCell(index), QPoint(col, row));
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // PopupCell is in the grid's coordinates, so it is the same whichever way the view is turned.
    form.PopupCell = QPoint(col, row);
}

std::vector<int> ColumnWidths(const StringGrid &grid)
{
    // Taken as a snapshot, so that a resize on another page can be shown to leave the data grid's
    // widths alone.
    std::vector<int> widths;
    for (int col = 0; col < grid.ColCount(); ++col)
        widths.push_back(grid.ColWidth(col));
    return widths;
}

std::vector<std::string> FileLines(const std::string &path)
{
    // The file is read in binary mode so that line ends look the same on every platform, and one
    // trailing carriage return is cut off. "a\r\nb\r\n" gives {"a", "b"}: the last line end adds
    // no empty line. A file that cannot be opened gives an empty list.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
    return lines;
}

std::string Joined(const std::vector<std::string> &texts, const std::string &separator)
{
    // Blanks around each text are trimmed and the separator stands between texts, not after the
    // last: {" 1", "2 "} joined by a tab gives "1\t2". This is the form expected of the copy
    // commands' clipboard text.
    std::string text;
    for (size_t i = 0; i < texts.size(); ++i)
        text += (i ? separator : std::string()) + std::string(commatext::TrimBlanks(texts[i]));
    return text;
}

} // namespace

// The pop-up of the Stats and Distinct Values grids, also turned round: the role and colour commands take
// the data grid's column that shows the table column of the page's column; sort, filter, delete, clear,
// copy, resize, null value and save act on the page's own grid. After every command the data grid shows
// what it showed, two columns deleted.
TEST(ColumnPickers, RealSurveyPopupOfTheStatsAndDistinctPagesActsOnThePage)
{
    const std::string source = std::string(KORVEL_REALDATA) + "/aseg_gdf/Example_AeroMag_MuppetTown_2009.dat";
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "no real-data file " << source;
    ScriptedInteraction ui;
    RecordingShell shell;
    TableFolder folder;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(source, false));
    const StringGrid &grid = form.Document.Grid;
    const auto find = [&](const std::string &name) { return ColumnNamed(grid, name); };
    // With these two gone, the data grid's column numbers differ from the table's, which the Stats
    // and Distinct Values pages show. A command that passed the page's number straight on would
    // hit the wrong column.
    for (const char *deleted : {"BGS_JOB", "DATE"})
        DeleteColumnOf(form, find(deleted));
    ASSERT_EQ(find("BGS_JOB"), -1);
    ASSERT_EQ(find("DATE"), -1);
    // These are copies, while grid is a reference to the live data grid. After every command the
    // two are compared.
    const std::vector<std::string> names = grid.Row(0);
    const int rows = grid.RowCount();
    const std::vector<std::string> fiducials = ColumnCells(grid, find("FIDUCIAL"));
    const std::vector<std::string> magnetics = ColumnCells(grid, find("MAGUNCMP"));
    const std::vector<int> widths = ColumnWidths(grid);
    const TabGrid &table = *form.Document.LoadedTable;
    const auto tableColumn = [&](const std::string &name) {
        for (int col = 0; col < table.ColCount; ++col)
            if (table.GetCell(col, table.HeaderRow) == name)
                return col;
        return -1;
    };

    struct Page {
        const char *name;
        bool stats;
        bool turned;
    };
    const Page pages[] = {{"Stats", true, false},
                          {"Stats turned round", true, true},
                          {"Distinct Values", false, false},
                          {"Distinct Values turned round", false, true}};
    // What a command left: the page's grid before and after it, the page's column and row picked.
    struct Outcome {
        // Before is a copy of the rows as [row][column], and page is the live grid after the
        // command. Both are references, so a check must not keep them beyond its call. The column
        // is counted in the page's grid, with the label column of Stats included.
        const std::vector<std::vector<std::string>> &before;
        const StringGrid &page;
        int col;
        int row;
    };
    const std::string saved = folder.Path() + "page.csv";
    struct Case {
        const char *action;
        const char *column;
        int row;
        std::function<void(const Outcome &)> check;
    };
    // The expected column is looked up by name in the data grid when the check runs. No role means
    // the command column, which the form keeps in a field of its own.
    const auto role = [&](const char *column, std::optional<ColumnRole> picked) {
        return [&form, picked, &find, column](const Outcome &) {
            EXPECT_EQ(picked ? form.RoleColumn(*picked) : form.CommandColumn, find(column));
        };
    };
    // The distinct and inverted flags are checked along with the column, because each colour
    // command sets both and the previous case may have left them the other way.
    const auto colour = [&](const char *column, bool distinct, bool inverted) {
        return [&form, &find, column, distinct, inverted](const Outcome &) {
            EXPECT_EQ(form.Look.colour, find(column));
            EXPECT_EQ(form.Look.distinct, distinct);
            EXPECT_EQ(form.Look.invertColour, inverted);
        };
    };
    // Text that is not a number reads as -1e32, lower than any value expected in the survey, so it
    // cannot become the largest in the sort check.
    const auto number = [](const std::string &text) { return StrToFloatDefault(text, -1e32f); };
    // The first text is the object name of the menu action, the second the table column clicked
    // and the number the row of the page's grid, where 0 is the heading. The checks are worded
    // against the grid before the command, so one list serves both pages and both directions.
    const Case cases[] = {
        {"SetXcolumn1", "GDA94LAT", 1, role("GDA94LAT", ColumnRole::X)},
        {"SetYcolumn1", "GDA94LON", 1, role("GDA94LON", ColumnRole::Y)},
        {"SetLinecolumn1", "FLIGHT", 1, role("FLIGHT", ColumnRole::Line)},
        {"SetLinkcolumn1", "DIURNAL", 1, role("DIURNAL", ColumnRole::Link)},
        {"SetCommandColumn1", "FIDUCIAL", 1, role("FIDUCIAL", std::nullopt)},
        {"SetColourColumn1", "MAGUNCMP", 1, colour("MAGUNCMP", false, false)},
        {"SetColourInverted1", "EAST_MGA", 1, colour("EAST_MGA", false, true)},
        {"SetColourDistinct1", "NORTH_MGA", 1, colour("NORTH_MGA", true, false)},
        {"SetColourDistinctInverted1", "LINE", 1, colour("LINE", true, true)},
        {"SortDescending1", "FIDUCIAL", 1,
         [&](const Outcome &o) {
             EXPECT_EQ(o.page.Row(0), o.before[0]) << "the names stay on top";
             // The largest value is worked out from the sorted rows and must stand in row 1. The
             // order further down is not looked at.
             float largest = -1e32f;
             for (int row = 1; row < o.page.RowCount(); ++row)
                 largest = std::max(largest, number(o.page.Cell(o.col, row)));
             EXPECT_EQ(number(o.page.Cell(o.col, 1)), largest);
         }},
        {"SortAZ1", "MAGUNCMP", 1,
         [&](const Outcome &o) {
             EXPECT_EQ(o.page.Row(0), o.before[0]) << "the names stay on top";
             // Cells are compared as text, so "10" sorts before "9". The loop starts at row 2
             // because row 1 has only the heading above it.
             for (int row = 2; row < o.page.RowCount(); ++row)
                 ASSERT_LE(o.page.Cell(o.col, row - 1), o.page.Cell(o.col, row)) << "row " << row;
         }},
        {"FilterbySelection1", "FIDUCIAL", 2,
         [&](const Outcome &o) {
             // The key is read from the copy, since row 2 may hold something else, or be gone,
             // once the filter has run. At least the picked row must remain below the heading.
             const std::string key = o.before[2][static_cast<size_t>(o.col)];
             ASSERT_GE(o.page.RowCount(), 2);
             EXPECT_EQ(o.page.Row(0), o.before[0]);
             for (int row = 1; row < o.page.RowCount(); ++row)
                 EXPECT_EQ(o.page.Cell(o.col, row), key);
         }},
        {"FilterbySelectionInverted1", "FIDUCIAL", 2,
         [&](const Outcome &o) {
             const std::string key = o.before[2][static_cast<size_t>(o.col)];
             // Counting starts after the heading. With 9 rows including the heading and 2 of them
             // holding the key, 7 must be left.
             const auto keyed = std::count_if(o.before.begin() + 1, o.before.end(), [&](const auto &cells) {
                 return cells[static_cast<size_t>(o.col)] == key;
             });
             EXPECT_EQ(o.page.RowCount(), static_cast<int>(o.before.size() - static_cast<size_t>(keyed)));
             EXPECT_EQ(o.page.Row(0), o.before[0]);
             for (int row = 1; row < o.page.RowCount(); ++row)
                 EXPECT_NE(o.page.Cell(o.col, row), key);
         }},
        {"DeleteColumns1", "GDA94LON", 1,
         [&](const Outcome &o) {
             // One column fewer, and the right-hand neighbour now stands at the picked position.
             EXPECT_EQ(o.page.ColCount(), static_cast<int>(o.before[0].size()) - 1);
             EXPECT_EQ(o.page.Cell(o.col, 0), o.before[0][static_cast<size_t>(o.col + 1)]);
         }},
        {"DeleteRows1", "GDA94LON", 2,
         [&](const Outcome &o) {
             // Row 2 was picked, so what was row 3 must have moved up into it.
             EXPECT_EQ(o.page.RowCount(), static_cast<int>(o.before.size()) - 1);
             EXPECT_EQ(o.page.Row(2), o.before[3]);
         }},
        {"ClearSelection1", "GDA94LON", 1,
         [&](const Outcome &o) {
             // The cell below is checked too, to show that the clearing stopped at the selection.
             EXPECT_EQ(o.page.Cell(o.col, 1), "");
             EXPECT_EQ(o.page.Cell(o.col, 2), o.before[2][static_cast<size_t>(o.col)]);
         }},
        {"CopySelection1", "EAST_MGA", 1,
         [&](const Outcome &o) {
             // The shell keeps the texts of all cases so far, so the last one belongs to this
             // command. The check for an empty list guards the call to back().
             ASSERT_FALSE(shell.clipboard.empty());
             EXPECT_EQ(shell.clipboard.back(),
                       commatext::TrimBlanks(o.before[1][static_cast<size_t>(o.col)]));
         }},
        {"CopyColumns1", "EAST_MGA", 1,
         [&](const Outcome &o) {
             ASSERT_FALSE(shell.clipboard.empty());
             EXPECT_EQ(shell.clipboard.back(), Joined(ColumnCells(o.page, o.col), "\r\n"));
         }},
        {"CopyRows1", "EAST_MGA", 1,
         [&](const Outcome &o) {
             ASSERT_FALSE(shell.clipboard.empty());
             EXPECT_EQ(shell.clipboard.back(), Joined(o.before[1], "\t"));
         }},
        {"CopyAll1", "EAST_MGA", 1,
         [&](const Outcome &o) {
             // Only the first line is compared, up to its carriage return: the headings, trimmed
             // and parted by tabs.
             ASSERT_FALSE(shell.clipboard.empty());
             EXPECT_EQ(shell.clipboard.back().substr(0, shell.clipboard.back().find('\r')),
                       Joined(o.before[0], "\t"));
         }},
        {"SetasNullValue1", "FIDUCIAL", 2,
         [&](const Outcome &o) {
             EXPECT_EQ(form.Document.LoadedTable->Null, number(o.before[2][static_cast<size_t>(o.col)]));
             // All cases share one form and table, so the null value is set to -99999 again.
             // Otherwise this fiducial would count as missing in the statistics of later cases.
             form.Document.LoadedTable->Null = -99999.0f;
         }},
        {"SavetoFilePopup1", "FIDUCIAL", 1,
         [&](const Outcome &o) {
             // One line for each row, heading included.
             const std::vector<std::string> lines = FileLines(saved);
             ASSERT_EQ(lines.size(), o.before.size());
             EXPECT_EQ(SplitCells(lines[0], CommaText), o.before[0]);
         }},
        {"ResizeAllSame1", "GDA94LAT", 1,
         [&](const Outcome &o) {
             // Every column must have taken the width of the picked one.
             EXPECT_EQ(ColumnWidths(o.page),
                       std::vector<int>(static_cast<size_t>(o.page.ColCount()), o.page.ColWidth(o.col)));
         }},
        {"ResizeAllColumns1", "GDA94LAT", 1,
         [&](const Outcome &o) {
             // The widths were set to 1 before the command, so anything above 10 must come from
             // the fitting.
             for (int col = 0; col < o.page.ColCount(); ++col)
                 EXPECT_GT(o.page.ColWidth(col), 10) << "column " << col << " fitted";
         }},
        {"StriptoNumericonly1", "FIDUCIAL", 0,
         [&](const Outcome &o) {
             // The heading itself is picked, as FIDUCIAL has no digits and must therefore change.
             EXPECT_NE(o.page.Cell(o.col, 0), o.before[0][static_cast<size_t>(o.col)]);
         }},
        {"ExecProgram11", "EAST_MGA", 1,
         [&](const Outcome &o) {
             // The picked cell, trimmed, is the single argument handed to the program. The
             // recording shell notes the start.
             ASSERT_FALSE(shell.started.empty());
             EXPECT_EQ(shell.started.back().arguments,
                       std::vector<std::string>{
                           std::string(commatext::TrimBlanks(o.before[1][static_cast<size_t>(o.col)]))});
         }},
        {"SplitFiletoDrivePathNameExt1", "FIDUCIAL", 1,
         [&](const Outcome &o) {
             ASSERT_FALSE(shell.clipboard.empty());
             EXPECT_TRUE(
                 shell.clipboard.back().starts_with("Link,Drive,Path,File,FileNoExt,Ext,Date,Size\r\n"));
             EXPECT_NE(
                 shell.clipboard.back().find(commatext::TrimBlanks(o.before[1][static_cast<size_t>(o.col)])),
                 std::string::npos);
         }},
        {"ListDistictValues1", "FLIGHT", 1,
         [&](const Outcome &) {
             const QString memo = form.Distinct()->MemoDistinct()->toPlainText();
             EXPECT_TRUE(memo.startsWith(QStringLiteral("FLIGHT ("))) << FromUi(memo.left(40));
         }},
    };

    // The program's path is set once for all cases and points to a file that exists. Its contents
    // do not matter.
    form.Options()->SetText("LabeledEditExecProgram1", folder.Write("program", "not run"));
    for (const Page &page : pages) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(page.name) + ": " + c.action + " on " + c.column);
            // The page filled afresh, as when it is brought to the front.
            form.Pages()->setCurrentWidget(form.CsvData());
            // The data grid is brought forward first so that choosing the page below is a real
            // change of page. With the memo emptied, the page is filled again and nothing of the
            // previous case is left in it.
            form.Distinct()->MemoDistinct()->clear();
            form.Pages()->setCurrentWidget(page.stats ? static_cast<QWidget *>(form.Stats())
                                                      : form.Distinct());
            StringGridView *view =
                page.stats ? form.Stats()->StringGridStats() : form.Distinct()->StringGridDistinct();
            // The command toggles, and the direction carries over from the case before, so it is
            // triggered only when the two differ.
            if (view->Model()->Transposed() != page.turned)
                form.PivotTable1Click();
            const StringGrid &pageGrid = *view->Grid();
            // A name missing from the table gives 0 on Stats and -1 on Distinct Values, and the
            // assertion stops the test in both cases.
            const int col = tableColumn(c.column) + (page.stats ? 1 : 0);
            ASSERT_GT(col, 0);
            PickGridCell(form, view, col, c.row);
            // Copied after the page has been filled and turned but before the command runs.
            const std::vector<std::vector<std::string>> before = GridRows(pageGrid);
            // The answer to the save dialog must be in place before the action is triggered.
            if (std::string(c.action) == "SavetoFilePopup1")
                ui.ExpectDialog("save", saved);
            if (std::string(c.action) == "ResizeAllColumns1")
                view->Grid()->SetColWidths(std::vector<int>(static_cast<size_t>(pageGrid.ColCount()), 1));
            auto *action = form.findChild<QAction *>(QLatin1String(c.action));
            ASSERT_NE(action, nullptr);
            action->trigger();
            c.check(Outcome{before, pageGrid, col, c.row});

            // Run after every case, so the first command that reaches through to the data grid is
            // named by the trace.
            EXPECT_EQ(grid.Row(0), names) << "the data grid's columns";
            EXPECT_EQ(grid.RowCount(), rows);
            EXPECT_EQ(ColumnCells(grid, find("FIDUCIAL")), fiducials) << "the data grid's rows in order";
            EXPECT_EQ(ColumnCells(grid, find("MAGUNCMP")), magnetics);
            EXPECT_EQ(ColumnWidths(grid), widths);
        }
    }

    // The viewers that "Split File to Drive Path Name Ext" opened.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != &form && qobject_cast<TCSVMainForm *>(window))
            window->close();
    // Windows that delete themselves later do so through a posted event. No event loop runs here,
    // so these events are sent by hand, for all objects, before the test goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A column deleted from the Distinct Values page: the one right of it takes its place, and the roles
    // picked there are of the column it shows.
    form.Pages()->setCurrentWidget(form.CsvData());
    form.Distinct()->MemoDistinct()->clear();
    form.Pages()->setCurrentWidget(form.Distinct());
    StringGridView *distinct = form.Distinct()->StringGridDistinct();
    if (distinct->Model()->Transposed())
        form.PivotTable1Click();
    // The page's column has the table's number until the delete. Afterwards position lat shows
    // table column lat + 1, so a role picked there must land on the data grid's column of that
    // name.
    const int lat = tableColumn("GDA94LAT");
    PickGridCell(form, distinct, lat, 1);
    form.DeleteClick(1);
    // The cell is picked again after the delete, so that the selection and PopupCell both stand on
    // the column that moved in.
    PickGridCell(form, distinct, lat, 1);
    form.SetRoleClick(1);
    EXPECT_EQ(form.RoleColumn(ColumnRole::X), find(table.GetCell(lat + 1, table.HeaderRow)));
    EXPECT_EQ(PaintedBackground(distinct, lat, 0),
              RoleColour(form.Look, form.RoleColumn(ColumnRole::X)).value_or(0))
        << "and the page colours it as the data grid colours that column";

    // "Remove Sequential Duplicates" on the Stats page keys on the table column shown there (no line column).
    std::vector<std::string> diurnal;
    // The values come from the table and not from a page, so the expected number does not depend
    // on what is being tested.
    for (int row = table.FirstDataRow; row < table.RowCount; ++row)
        diurnal.push_back(table.GetCell(tableColumn("DIURNAL"), row));
    // Counts the runs of equal neighbours: one for the first value and one more at each change.
    // {a, a, b, a} gives 1 + 0 + 1 + 1 = 3, as a value that comes back starts a new run. There
    // must be at least one data row.
    const auto changes = static_cast<int>(
        1 + std::inner_product(diurnal.begin() + 1, diurnal.end(), diurnal.begin(), 0, std::plus<>(),
                               [](const std::string &a, const std::string &b) { return a != b ? 1 : 0; }));
    // With a line column set, a new line could also start a run, and the count above looks at
    // DIURNAL alone.
    form.SetRoleColumn(ColumnRole::Line, -1);
    form.Pages()->setCurrentWidget(form.Stats());
    PickGridCell(form, form.Stats()->StringGridStats(), tableColumn("DIURNAL") + 1, 1);
    form.RemoveSequentialDuplicates1Click();
    // One row is left for each run. The table is reached through the document again, so the count
    // holds even if the command put another table there.
    EXPECT_EQ(form.Document.LoadedTable->RowCount - form.Document.LoadedTable->FirstDataRow, changes);
}
