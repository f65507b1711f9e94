// The table viewer window's analysis pages, headless: Stats and its painter in both orientations, the
// selection statistics in the status bar, distinct values, correlation, ranges, the conditional update,
// the MAP page with its marker, and "Save - OVERWRITE File...".

#include "core/myutils_convert.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/histogrampage.h"
#include "dataviewer/mappage.h"
#include "dataviewer/rangespage.h"
#include "dataviewer/rolegridpainter.h"
#include "dataviewer/statspage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/updatepage.h"
#include "dataviewer/viewerpages.h"
#include "platform/uitext.h"
#include "tables/commatext.h"
#include "tables/mapinfotab.h"
#include "tables/ui/stringgridview.h"
#include "tests/support/keptfiles.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/tables/mapinfopoints.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Finds an action by object name; null when there is none. Triggering the action instead of
// calling its handler also tests that the two are connected.
QAction *Item(TCSVMainForm &form, const char *name)
{
    return form.findChild<QAction *>(QLatin1String(name));
}

// Replaces the view's selection with one rectangle, given as top, left, bottom, right in the
// view's own indexes. Upright, the labels are no view row, so view row 0 is grid row 1. On a
// turned view the first two numbers are grid columns and the others grid rows, counted from the
// label row as 0.
void Select(StringGridView *view, int top, int left, int bottom, int right)
{
    StringGridModel *m = view->Model();
    view->selectionModel()->select(QItemSelection(m->index(top, left), m->index(bottom, right)),
                                   QItemSelectionModel::ClearAndSelect);
}

// Made so that results can be worked out by hand. East and North grow by 3 and 4 per row, so
// neighbours lie 5 apart. Res holds two numbers with mean 2.0, a text and -99999, and the
// selection statistics count the last two as nulls. East is recognised as X, which makes this a
// table with coordinates.
const std::string Survey = "Line,East,North,Res\r\n"
                           "10,500000,7000000,1.5\r\n"
                           "10,500003,7000004,2.5\r\n"
                           "10,500006,7000008,x\r\n"
                           "20,500009,7000012,-99999\r\n";

} // namespace

TEST(TabrixStats, StatsPageFillsAndPaintsMeanGreenEitherWayRound)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir.Write("survey.csv", Survey), false));
    ASSERT_EQ(form.RoleColumn(ColumnRole::X), 1);
    // Bringing the page to the front is what fills its grid, so the cells can be read from here
    // on.
    form.Pages()->setCurrentWidget(form.Stats());
    const StringGrid &stats = form.Stats()->Grid;
    // One column for the names of the statistics and one for each of the four table columns. Table
    // column 1, East, is therefore statistics column 2, a shift that holds wherever this grid is
    // read.
    ASSERT_EQ(stats.ColCount(), 5);
    EXPECT_EQ(stats.Cell(0, 4), "mean");
    EXPECT_EQ(stats.Cell(2, 0), "East");
    StringGridView *view = form.Stats()->StringGridStats();
    const StringGridModel &model = *view->Model();
    // Asks the painter for the background of one cell without drawing anything. Column and row are
    // those of the view as it stands, so the same lambda serves after the turn, with the two
    // numbers swapped.
    const auto style = [&](int col, int row) {
        return StyleRoleCell(RoleGridKind::Stats, model, form.Look, col, row).background;
    };
    EXPECT_EQ(style(2, 4), CellShadeColours[3]) << "mean";
    EXPECT_EQ(style(2, 6), CellShadeColours[1]) << "min";
    EXPECT_EQ(style(2, 7), CellShadeColours[2]) << "max";
    EXPECT_EQ(style(2, 0), HighlightColours[0]) << "the X column's header";
    EXPECT_EQ(style(4, 0), 0xC0C0C0u) << "a header without a role";
    EXPECT_EQ(style(2, 2), CellShadeColours[0]) << "the band";
    EXPECT_EQ(style(2, 3), 0xFFFFFFu);

    // Pivot Table turns the view round: the statistics run along the columns, the grid stays.
    form.PivotTable1Click();
    ASSERT_TRUE(model.Transposed());
    // The mean was at column 0, row 4 and is now shown at column 4, row 0. The grid behind the
    // view is not rewritten; the model swaps the indexes.
    EXPECT_EQ(model.ShownCell(4, 0), "mean");
    EXPECT_EQ(style(4, 2), CellShadeColours[3]) << "mean, turned round";
    EXPECT_EQ(style(0, 2), HighlightColours[0]);
    // The five grid columns have become rows. Turned back, the same five are counted as columns
    // again.
    EXPECT_EQ(view->model()->rowCount(), 5);
    form.PivotTable1Click();
    EXPECT_FALSE(model.Transposed());
    EXPECT_EQ(model.ShownCell(0, 4), "mean");
    EXPECT_EQ(view->model()->columnCount(), 5);

    // The page as a person sees it.
    form.resize(1366, 768);
    QImage shot(form.size(), QImage::Format_ARGB32);
    // Renders the window into an image without needing a screen. The check is only that the
    // picture can be saved; its content is for a person to look at.
    form.render(&shot);
    EXPECT_TRUE(shot.save(ToUi(KeptPath("TabrixStats", "stats_page.png"))));
}

// The grid is filled by hand, so there is no file and no table behind it. The command has to build
// one from the grid, taking row 0 as labels: column A then has the two values 1 and 3, which gives
// a count of 2 and a maximum of 3.
TEST(TabrixStats, CalculateStatsMakesATableOfTheGridWhenNoneIsLoaded)
{
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_FALSE(form.Document.LoadedTable);
    StringGrid &grid = form.Document.Grid;
    grid.SetColCount(2);
    grid.SetRowCount(3);
    grid.SetRow(0, {"A", "B"});
    grid.SetRow(1, {"1", "x"});
    grid.SetRow(2, {"3", "y"});
    Item(form, "MenuCalculateStats")->trigger();
    ASSERT_TRUE(form.Document.LoadedTable);
    StatsCalculator *a = form.Document.LoadedTable->GetColumnStats(0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Count(), 2);
    EXPECT_EQ(a->GetMax(), 3.0f);
}

TEST(TabrixStats, DataGridTurnedRoundKeepsTheGridAndItsSelection)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir.Write("survey.csv", Survey), false));
    form.Pages()->setCurrentWidget(form.CsvData()); // a table with coordinates opens on its plot
    StringGridView *view = form.StringGrid();
    // Noted before the turn, because turning must swap exactly these two and turning back must
    // restore them.
    const int rows = view->model()->rowCount();
    const int cols = view->model()->columnCount();
    form.PivotTable1Click();
    EXPECT_EQ(view->model()->rowCount(), cols);
    EXPECT_EQ(view->model()->columnCount(), 5) << "every grid row is a column: no heading row when turned";
    // Turned, view row 1 is grid column 1, East, and view column 2 is grid row 2, the second data
    // row, hence 500003.
    EXPECT_EQ(view->model()->data(view->model()->index(1, 2), Qt::DisplayRole).toString(),
              QStringLiteral("500003"));
    // A block selected on the turned view is the grid's block.
    Select(view, 1, 1, 2, 2);
    // ViewSelection gives the block in grid terms whichever way the view is turned. The view
    // columns 1 and 2 are already the grid rows 1 and 2, since the labels have a column of their
    // own here and nothing is added for them.
    const GridBlock b = ViewSelection(*view);
    EXPECT_EQ(b.left, 1);
    EXPECT_EQ(b.right, 2);
    EXPECT_EQ(b.top, 1);
    EXPECT_EQ(b.bottom, 2);
    form.PivotTable1Click();
    EXPECT_EQ(view->model()->rowCount(), rows);
    EXPECT_EQ(form.Document.Grid.Cell(1, 2), "500003");
}

TEST(TabrixStats, SelectionStatisticsInTheStatusBarOnceTheMouseRests)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir.Write("survey.csv", Survey), false));
    form.Pages()->setCurrentWidget(form.CsvData()); // a table with coordinates opens on its plot
    StringGridView *view = form.StringGrid();
    // Taken as a starting value because opening the table may already have computed something; the
    // checks below count from here.
    const int computed = form.SelectionCache.Computed();
    // A drag: many selections in a row, one computation when they stop.
    for (int bottom = 0; bottom < 4; ++bottom)
        Select(view, 0, 3, bottom, 3);
    // Runs the event loop until the counter rises, so the delay can elapse. The 60 seconds are an
    // upper limit for a slow machine and not a fixed wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.SelectionCache.Computed() > computed; }, 60000));
    // Lets events that are still queued run, so a second computation waiting there would be
    // counted by the next check.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.SelectionCache.Computed(), computed + 1);
    const std::string status = form.StatusText();
    // The mean is (1.5 + 2.5) / 2 = 2.0, with "x" and -99999 left out and counted as nulls. Column
    // and rows are numbered from 1 for the user and the label row is row 1, so the four selected
    // cells are column 4, rows 2 to 5.
    EXPECT_EQ(status.rfind("Mean:  2.0,", 0), 0u) << status;
    EXPECT_NE(status.find("Count: 2,    Nulls: 2,"), std::string::npos) << status;
    EXPECT_NE(status.find("Col: 4,    Rows: 2, to: 5,   Selected Cells: 4"), std::string::npos) << status;
    // The same rectangle again reads no cell.
    form.SelectionStats();
    EXPECT_EQ(form.SelectionCache.Computed(), computed + 1);

    // East and North over two rows: the segment's length and direction.
    Select(view, 0, 1, 1, 2);
    form.SelectionStats();
    EXPECT_NE(form.StatusText().find("    -  LENGTH:    5.00000  NE"), std::string::npos)
        << form.StatusText();
}

TEST(TabrixStats, DistinctValuesOfOneColumnAndOfAll)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir.Write("t.csv", "Name,Code\r\nB,1\r\n,2\r\nA,3\r\nB,4\r\n"), false));
    // The command takes its column from PopupCell, here column 0. Which row is named makes no
    // difference to the list, although this one is the row with the empty name.
    form.PopupCell = QPoint(0, 2);
    Item(form, "ListDistictValues1")->trigger();
    EXPECT_EQ(form.Pages()->currentWidget(), form.Distinct());
    // Four rows hold B, an empty cell, A and B. The empty cell is not counted and the repeated B
    // counts once, which leaves two values, listed in sorted order.
    EXPECT_EQ(form.Distinct()->MemoDistinct()->toPlainText(), QStringLiteral("Name (2)\nA\nB\n"));

    form.Distinct()->MemoDistinct()->clear();
    // The Distinct page is already in front, and choosing the current page again changes nothing
    // in a tab widget. Going to Stats and back makes it a real change of page, which lists all
    // columns.
    form.Pages()->setCurrentWidget(form.Stats());
    form.Pages()->setCurrentWidget(form.Distinct());
    EXPECT_EQ(form.Distinct()->MemoDistinct()->toPlainText(),
              QStringLiteral("Name (2)\nCode (4)\n\nORIGINAL 3\n"));
    EXPECT_EQ(form.Distinct()->Grid.Cell(1, 0), "Code (4)");
    // The values stand below the heading in sorted order: A in row 1 and B in row 2.
    EXPECT_EQ(form.Distinct()->Grid.Cell(0, 2), "B");
    const StringGridModel &model = *form.Distinct()->StringGridDistinct()->Model();
    EXPECT_EQ(StyleRoleCell(RoleGridKind::Distinct, model, form.Look, 0, 0).background, 0xC0C0C0u);
    EXPECT_EQ(StyleRoleCell(RoleGridKind::Distinct, model, form.Look, 0, 1).background, 0xFFFFFFu);
}

TEST(TabrixStats, StripToNumericAndCorrelationOnTheSelection)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(
        form.OpenFile(dir.Write("t.csv", "A,B,C\r\n\"1 m\",2,9\r\n\"2 m\",4,9\r\n\"3 m\",6,9\r\n"), false));
    StringGridView *view = form.StringGrid();
    // The menu items are enabled or disabled when the popup menu is about to open, so its handler
    // has to run before the state is read.
    const auto enabled = [&] {
        form.PopupMenu1Popup();
        return Item(form, "MenuCorrelation")->isEnabled();
    };
    struct Case {
        int left, right;
        bool enabled;
    };
    // Correlation needs exactly two selected columns: one or three turn it off. Columns 1 and 2
    // are enough although C is the same 9 in all rows, because the number of columns decides and
    // not their values.
    for (const Case c : {Case{0, 1, true}, Case{0, 0, false}, Case{0, 2, false}, Case{1, 2, true}}) {
        Select(view, 0, c.left, 2, c.right);
        EXPECT_EQ(enabled(), c.enabled) << c.left << "-" << c.right;
    }
    Select(view, 0, 0, 2, 0);
    // Turns "3 m" into "3" in the selected column A. It has to come before the correlation, which
    // needs column A as plain numbers.
    Item(form, "StriptoNumericonlytrim1")->trigger();
    EXPECT_EQ(form.Document.Grid.Cell(0, 3), "3");
    EXPECT_EQ(form.Document.Grid.Cell(1, 3), "6") << "outside the selection";
    Select(view, 0, 0, 2, 1);
    Item(form, "MenuCorrelation")->trigger();
    // A is now 1, 2, 3 and B is 2, 4, 6, twice as much in each row, so the correlation is exactly
    // 1.
    EXPECT_EQ(ui.Texts("message").back(), "Correlation : 1.0000");
}

TEST(TabrixRanges, GenerateCopyAndOpenSortedInANewViewer)
{
    TableFolder dir;
    ScriptedInteraction ui;
    RecordingShell shell;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir.Write("t.csv", "Hole,Depth\r\nA,25\r\nB,10\r\nC,-1\r\nD,\r\n"), false));
    RangesPage *page = form.Ranges();
    ASSERT_EQ(page->ComboBoxRangeField()->count(), 2);
    page->ComboBoxRangeField()->setCurrentIndex(1);
    // Fills Min and Max from the chosen column. The empty depth of D is passed over: the limits
    // are -1 and 25, with no zero or error from the empty cell.
    page->Button17Click();
    EXPECT_EQ(page->LERangeMin()->text().toDouble(), -1);
    EXPECT_EQ(page->LERangeMax()->text().toDouble(), 25);
    page->LERangeMin()->setText(QStringLiteral("0"));
    page->LERangeMax()->setText(QStringLiteral("20"));
    // An increment of zero or below would never reach the upper limit, and 0.5 is refused as well.
    // The log is cleared in each round so that the first message found belongs to this increment.
    for (const char *inc : {"0", "0.5", "-10"}) {
        page->LERangeInc()->setText(QLatin1String(inc));
        ui.Clear();
        EXPECT_FALSE(page->Button18Click()) << inc;
        EXPECT_EQ(ui.Texts("message").at(0).rfind("Inc Error!", 0), 0u) << inc;
    }
    page->LERangeInc()->setText(QStringLiteral("10"));
    // With a valid increment of 10 in place, Min 30 above Max 20 is the one thing left to refuse.
    // Min is set back to 0 before the run that has to succeed.
    page->LERangeMin()->setText(QStringLiteral("30"));
    ui.Clear();
    EXPECT_FALSE(page->Button18Click());
    EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{"Min > Max Error!"});
    page->LERangeMin()->setText(QStringLiteral("0"));
    ASSERT_TRUE(page->Button18Click());
    // The row starts with the table's own two columns, then the row number, the depth, its value
    // and the limits of its class. 25 lies in the class from 20 to 30: the classes run on past the
    // Max of 20, since that one begins at it.
    EXPECT_EQ(page->Grid.Row(1), (std::vector<std::string>{"A", "25", "1", "25", "25", "20", "30", "25"}));
    // -1 is below the Min of 0. Its row stays in the result with an empty class column, so the
    // result keeps as many rows as the table.
    EXPECT_EQ(page->Grid.Cell(7, 3), "") << "-1 in no class";

    page->Button19()->click();
    ASSERT_EQ(shell.clipboard.size(), 1u);
    const std::string &copied = shell.clipboard.back();
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 4) << "five rows, no line end after the last";
    EXPECT_EQ(copied.substr(0, 36), "Hole\tDepth\tRow\tDepth\tVal\tMin\tMax\tRan");

    // Counted before the button is pressed; a larger number afterwards shows that a new window was
    // really made.
    const auto before = QApplication::topLevelWidgets().size();
    page->Button20()->click();
    TCSVMainForm *viewer = nullptr;
    // The new viewer is not returned by the button, so it is looked for among the visible
    // top-level windows. The test's own form has to be ruled out because it is of the same type.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<TCSVMainForm *>(w); v && v != &form && v->isVisible())
            viewer = v;
    ASSERT_GT(QApplication::topLevelWidgets().size(), before);
    ASSERT_TRUE(viewer);
    std::vector<std::string> holes;
    for (int row = 0; row < viewer->Document.Grid.RowCount(); ++row)
        holes.push_back(viewer->Document.Grid.Cell(0, row));
    // C is below the range and D has no value, so both have an empty class and come first; B with
    // 10 and A with 25 follow in the order of their classes.
    EXPECT_EQ(holes, (std::vector<std::string>{"Hole", "C", "D", "B", "A"})) << "by RangeIDX, empty first";
    ASSERT_TRUE(viewer->Document.LoadedTable);
    EXPECT_EQ(viewer->Document.LoadedTable->ColCount, 8);
    EXPECT_EQ(page->Grid.Cell(0, 4), "A") << "the sort stays on the result grid";
    // Closed here because this window is not owned by the test's scope and would otherwise stay
    // open for the tests that follow.
    viewer->close();
    form.resize(1366, 768);
    form.Pages()->setCurrentWidget(page);
    QImage shot(form.size(), QImage::Format_ARGB32);
    form.render(&shot);
    EXPECT_TRUE(shot.save(ToUi(KeptPath("TabrixRanges", "ranges_page.png"))));
}

// The classes are made after the grid was sorted by another column, filtered and had a row deleted:
// each row's class is that of the value it shows.
TEST(TabrixRanges, ClassesOfTheValuesTheSortedAndFilteredGridShows)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir.Write("mag.csv", "Line,MAGCOMP,RAD_ALT\r\n"
                                                   "10,58267.879,33.27\r\n20,58265.738,37.42\r\n"
                                                   "10,58263.5,36.9\r\n20,58270.1,12\r\n10,58262,41.5\r\n"
                                                   "30,58250,25.01\r\n"),
                              false));
    form.PopupCell = QPoint(1, 1);
    form.SortClick(false, true);
    form.StringGrid()->setCurrentIndex(form.StringGrid()->model()->index(0, 0)); // Line 30
    form.FilterbySelection1Click(true);
    form.StringGrid()->setCurrentIndex(form.StringGrid()->model()->index(1, 0));
    form.DeleteClick(2);
    // One more row is gone, so four data rows and the labels remain. The page has to take its
    // values from this grid and not from the table as loaded.
    ASSERT_EQ(form.Document.Grid.RowCount(), 5);

    RangesPage *page = form.Ranges();
    page->ComboBoxRangeField()->setCurrentIndex(2);
    page->LERangeMin()->setText(QStringLiteral("0"));
    page->LERangeMax()->setText(QStringLiteral("50"));
    page->LERangeInc()->setText(QStringLiteral("2"));
    ASSERT_TRUE(page->Button18Click());
    // The same number of rows on both sides is what allows the loop to compare them by row number.
    ASSERT_EQ(page->Grid.RowCount(), form.Document.Grid.RowCount());
    for (int row = 1; row < page->Grid.RowCount(); ++row) {
        const std::string shown = form.Document.Grid.Cell(2, row);
        SCOPED_TRACE("row " + std::to_string(row) + " shows " + shown);
        EXPECT_EQ(page->Grid.Cell(2, row), shown);
        // The table's three columns come first, so the added ones start at column 3 and the value,
        // Min and Max are columns 5, 6 and 7. With a table of two columns they would be one
        // further to the left.
        EXPECT_EQ(page->Grid.Cell(5, row), shown) << "Val";
        // Counting from 0 in steps of 2, a height of 41.5 belongs between 40 and 42. Both
        // comparisons allow equality, so it does not matter here to which class a value on a
        // border is given.
        EXPECT_LE(std::stod(page->Grid.Cell(6, row)), std::stod(shown)) << "Min";
        EXPECT_GE(std::stod(page->Grid.Cell(7, row)), std::stod(shown)) << "Max";
    }
}

TEST(TabrixRanges, NoDataRowsOrTextOnlyColumnsGiveAMessage)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir.Write("t.csv", "Hole,Depth\r\nA,x\r\nB,y\r\n"), false));
    RangesPage *page = form.Ranges();
    page->ComboBoxRangeField()->setCurrentIndex(1);
    page->Button17Click();
    // Depth holds only texts, so there is no minimum to offer. The message tells so and the edit
    // stays empty, instead of showing a number that is not in the data.
    EXPECT_TRUE(ui.Saw("holds no numbers"));
    EXPECT_TRUE(page->LERangeMin()->text().isEmpty());
    page->LERangeMin()->setText(QStringLiteral("0"));
    page->LERangeMax()->setText(QStringLiteral("10"));
    page->LERangeInc()->setText(QStringLiteral("5"));
    ui.Clear();
    // True although no value has a class: the result grid is made all the same, and the message
    // warns about it. A table without data rows is different and gives false, as shown below.
    EXPECT_TRUE(page->Button18Click());
    EXPECT_TRUE(ui.Saw("falls into a class")) << "t.csv";

    ASSERT_TRUE(form.OpenFile(dir.Write("empty.csv", "Hole,Depth\r\n"), false));
    // The field is chosen again because another table has been opened since it was last set.
    page->ComboBoxRangeField()->setCurrentIndex(1);
    ui.Clear();
    EXPECT_FALSE(page->Button18Click());
    EXPECT_TRUE(ui.Saw("has no data rows")) << ui.Log().size();
}

TEST(TabrixUpdate, ApplyUpdateChangesTheGridAndCountsRealChanges)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    const std::string file = dir.Write(
        "g.csv", "Hole,Unit,Grade\r\nDH01,ppm,1200\r\nDH02,PPM,800\r\nDH03,%,1.5\r\nDH04,Ppm,n/a\r\n");
    ASSERT_TRUE(form.OpenFile(file, false));
    UpdatePage *page = form.Update();
    page->ComboBoxUPDField()->setCurrentIndex(2);
    // In this test operation 2 multiplies by the value given: 1200 becomes 1.2 and 800 becomes
    // 0.8.
    page->SetOperation(2);
    page->EditUPDValue()->setText(QStringLiteral("0.001"));
    page->ComboBoxUPDWhere1()->setCurrentIndex(1);
    // The lists hold the operators in their own order; the text chosen is what counts.
    page->ComboBoxUPDOperator1()->setCurrentText(QStringLiteral("="));
    page->EditUPDVal1()->setText(QStringLiteral("ppm"));
    page->Button11()->click();
    // The condition ignores case, so ppm, PPM and Ppm all match, which makes three rows. The grade
    // of the third is "n/a", cannot be multiplied and stays as it is, so the message counts the
    // two cells that changed and not the three that matched.
    EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{"Changed Total: 2 item(s)"});
    EXPECT_EQ(form.Document.Grid.Cell(2, 1), "1.2");
    EXPECT_EQ(form.Document.Grid.Cell(2, 2), "0.8");
    EXPECT_EQ(form.Document.Grid.Cell(2, 4), "n/a");
    EXPECT_EQ(ReadBytes(file).find("0.8"), std::string::npos) << "only the grid changes";
    EXPECT_TRUE(form.Document.HasUnsavedEdits());
    form.resize(1366, 768);
    form.Pages()->setCurrentWidget(page);
    QImage shot(form.size(), QImage::Format_ARGB32);
    form.render(&shot);
    EXPECT_TRUE(shot.save(ToUi(KeptPath("TabrixUpdate", "update_page.png"))));
    // Nothing matching: no message.
    page->EditUPDVal1()->setText(QStringLiteral("g/t"));
    ui.Clear();
    page->Button11()->click();
    EXPECT_TRUE(ui.Log().empty());
}

namespace {

// A point table of three points, written in code.
std::string PointTable(const TableFolder &dir)
{
    // The three points lie on a straight line at equal steps of 1000 and 500, which puts B exactly
    // in the middle of the map. The marker test relies on this: the position 501000, 7000500 has
    // to fall on the centre of the picture.
    const std::string path = dir.Path() + "points.tab";
    WritePointTable(path,
                    {{500000.0, 7000000.0, "A"}, {501000.0, 7000500.0, "B"}, {502000.0, 7001000.0, "C"}});
    return path;
}

} // namespace

TEST(TabrixMap, MarkerFollowsTheDraggedMapAndFitKeepsTheAspect)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    form.resize(1000, 700);
    // Without a table "Redraw Map" does nothing and no marker is shown.
    Item(form, "redrawMap1")->trigger();
    EXPECT_FALSE(form.Map()->PanelMap()->PictureShown());
    EXPECT_FALSE(form.MarkMapPosition(500000, 7000000));

    // A plain table has no MapInfo features: the marker stays hidden.
    ASSERT_TRUE(form.OpenFile(dir.Write("plain.csv", Survey), false));
    Item(form, "redrawMap1")->trigger();
    EXPECT_FALSE(form.MarkMapPosition(500000, 7000000));
    EXPECT_FALSE(form.Map()->PanelMap()->MarkerShown());

    ASSERT_TRUE(form.OpenFile(PointTable(dir), false));
    form.show();
    // F5 reloads the file, but redraws the map while the MAP page is in front: never both at once.
    EXPECT_EQ(Item(form, "MenuReload")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(Item(form, "redrawMap1")->shortcut().isEmpty());
    // The change of page moves F5 from one action to the other and also draws the map, which is
    // why the picture is expected right after it without a redraw.
    form.Pages()->setCurrentWidget(form.Map());
    EXPECT_EQ(Item(form, "redrawMap1")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(Item(form, "MenuReload")->shortcut().isEmpty());
    MapPanel *panel = form.Map()->PanelMap();
    ASSERT_TRUE(panel->PictureShown()) << "drawn when the page is shown";
    EXPECT_EQ(panel->Picture().size(), panel->size());
    // This is point B. Its rectangle is kept as the reference that the dragged position is
    // measured against.
    ASSERT_TRUE(form.MarkMapPosition(501000, 7000500));
    ASSERT_TRUE(panel->MarkerShown());
    const QRect first = panel->MarkerRect();
    EXPECT_EQ(first.size(), QSize(21, 21));

    // Press, move and release in that order make up the drag: 50 pixels to the right, so the
    // picture's corner goes from 0, 0 to 50, 0.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(panel, QPoint(150, 100));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(panel->ImageRect().topLeft(), QPoint(50, 0));
    EXPECT_EQ(panel->MarkerRect(), first) << "the marker waits for the next position";
    ASSERT_TRUE(form.MarkMapPosition(501000, 7000500));
    // The same world position now lies 50 pixels further right, because it is worked out from
    // where the picture is at the time of the call.
    EXPECT_EQ(panel->MarkerRect().topLeft(), first.topLeft() + QPoint(50, 0));

    // The picture is the panel's size; in a narrower panel it fits the panel's width.
    const QSize picture = panel->Picture().size();
    panel->resize(picture.width() / 2, picture.height());
    form.ImageMapDblClick();
    // The double click also undoes the drag, so the corner is back at 0, 0. The width is halved
    // and the height follows from the ratio: 800 by 600 would become 400 by 300. The cast cuts off
    // the fraction, and the expected height has to be cut in the same way to be equal.
    EXPECT_EQ(panel->ImageRect(),
              QRect(0, 0, picture.width() / 2,
                    static_cast<int>(picture.width() / 2 /
                                     (static_cast<double>(picture.width()) / picture.height()))));
    // Zoomed, the marker still lands on its point of the picture.
    form.MarkMapPosition(501000, 7000500);
    const QPoint centre = panel->MarkerRect().center();
    // B is the middle of the map, so the marker has to be half-way across the scaled picture. Two
    // pixels are allowed for rounding the position and the marker's own size.
    EXPECT_NEAR(centre.x(), panel->ImageRect().left() + panel->ImageRect().width() / 2, 2);

    // The marker: light grey under magenta.
    const QImage marker = MapPanel::MarkerImage();
    // 10, 10 is the centre of the 21 by 21 image. The corner is fully transparent, so the map
    // shows through around the marker.
    EXPECT_EQ(marker.pixelColor(10, 10), QColor(255, 0, 255));
    EXPECT_EQ(marker.pixelColor(10, 9 - 8), QColor(255, 0, 255));
    EXPECT_EQ(marker.pixelColor(11, 4), QColor(242, 242, 242));
    EXPECT_EQ(marker.pixelColor(0, 0).alpha(), 0);
}

// With "Label Map" ticked, a right click on the map offers the table's label fields; a choice draws the
// labels again at once: the point names, the feature numbers, or none (the map drawn without labels).
TEST(TabrixMap, RightClickChoosesTheFieldsLabelled)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    form.resize(1000, 700);
    ASSERT_TRUE(form.OpenFile(PointTable(dir), false));
    form.show();
    form.Pages()->setCurrentWidget(form.Map());
    MapPanel *panel = form.Map()->PanelMap();
    ASSERT_TRUE(panel->PictureShown());
    // The copy keeps its pixels when the panel draws a new picture, because a QImage is detached
    // before it is written to. It is the standard for a map without labels.
    const QImage plain = panel->Picture();
    auto *menu = form.findChild<QMenu *>(QStringLiteral("LabelMenu"));
    ASSERT_TRUE(menu) << "the map has no label menu";
    // Sends the context menu event straight to the panel. It carries both the position in the
    // panel and the one on the screen, which is needed to place a menu.
    const auto rightClick = [panel] {
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, panel->mapToGlobal(at));
        QCoreApplication::sendEvent(panel, &event);
    };
    rightClick();
    EXPECT_FALSE(menu->isVisible()) << "a map drawn without labels offers no fields";

    Item(form, "LabelMap1")->trigger();
    const QImage names = panel->Picture();
    // The picture has changed without a redraw being asked for, so ticking the action draws the
    // labels by itself.
    EXPECT_NE(names, plain);
    rightClick();
    ASSERT_TRUE(menu->isVisible());
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Name"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("MI_ItemIndex"));
    // The first field is ticked from the start, which is why the names appeared as soon as labels
    // were switched on.
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
    menu->hide();

    // The choices are independent ticks and not one of several: the numbers are added first, then
    // the names are taken away, which leaves the numbers alone.
    items[1]->trigger();
    items[0]->trigger();
    // Read from the loaded table itself, in the same order as the menu items, to show that the
    // choice is kept there and not merely in the menu.
    const std::vector<LabelItem> &chosen = form.Document.LoadedTable->LabelMenu;
    EXPECT_FALSE(chosen[0].Checked);
    EXPECT_TRUE(chosen[1].Checked);
    const QImage numbers = panel->Picture();
    EXPECT_NE(numbers, names);
    EXPECT_NE(numbers, plain);
    items[1]->trigger();
    // Compared pixel by pixel with the first picture: removing the last label must leave no trace,
    // and the map itself has to be drawn the same way each time.
    EXPECT_EQ(panel->Picture(), plain) << "no field chosen: no label";
}

TEST(TabrixMap, RealMapInfoTableWithItsMarker)
{
    const std::string file = std::string(KORVEL_REALDATA) + "/mapinfo/all_geoms.tab";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "no real-data file " << file;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    form.resize(1366, 768);
    ASSERT_TRUE(form.OpenFile(file, false));
    form.show();
    form.Pages()->setCurrentWidget(form.Map());
    const TabGrid &table = *form.Document.LoadedTable;
    ASSERT_TRUE(form.Map()->PanelMap()->PictureShown());
    // The middle of the table's extents, entry 0 for x and entry 1 for y. It is a point that the
    // map must contain, whatever the file holds.
    const float x = (table.WorldExtents.at(0).min + table.WorldExtents.at(0).max) / 2;
    const float y = (table.WorldExtents.at(1).min + table.WorldExtents.at(1).max) / 2;
    ASSERT_TRUE(form.MarkMapPosition(x, y));
    QImage shot(form.size(), QImage::Format_ARGB32);
    form.render(&shot);
    EXPECT_TRUE(shot.save(ToUi(KeptPath("TabrixMap", "map_page.png"))));
    // The marker's magenta is on screen.
    const QPoint centre = form.Map()->PanelMap()->mapTo(&form, form.Map()->PanelMap()->MarkerRect().center());
    EXPECT_EQ(shot.pixelColor(centre), QColor(255, 0, 255));
}

TEST(TabrixOverwrite, OtherFormatsAreRefusedNamingThemAndStayUnchanged)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    // Copies are used because the command under test writes to the file it has open; the fixtures
    // themselves stay out of its reach.
    std::filesystem::copy_file(Fixture("curves.las"), dir.Path() + "curves.las");
    std::filesystem::copy_file(Fixture("survey.dfn"), dir.Path() + "survey.dfn");
    struct Case {
        std::string path;
        const char *format;
    };
    const Case cases[] = {
        {dir.Path() + "curves.las", "a LAS well log"},
        {PointTable(dir), "a MapInfo table"},
        {dir.Path() + "survey.dfn", "an ASEG-GDF file"},
        {dir.Write("maps.wor", "!Workspace\r\n!Version 600\r\nOpen Table \"a.tab\" As a\r\n"),
         "a MapInfo workspace"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // The workspace opens as well, although the table a.tab that it names was not written to
        // the folder.
        ASSERT_TRUE(form.OpenFile(c.path, false));
        const std::string before = ReadBytes(c.path);
        ui.Clear();
        // No answer is prepared for a confirmation: the refusal is the one thing expected, and
        // comparing the bytes afterwards shows that nothing was written before it.
        Item(form, "SaveOVERWRITEFile1")->trigger();
        ASSERT_EQ(ui.Texts("error").size(), 1u);
        EXPECT_NE(ui.Texts("error")[0].find(c.format), std::string::npos) << ui.Texts("error")[0];
        EXPECT_NE(ui.Texts("error")[0].find(c.path), std::string::npos);
        EXPECT_EQ(ReadBytes(c.path), before);
    }
}

TEST(TabrixOverwrite, ConfirmedWritesTheShownFileEvenAfterACancelledLoad)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    const std::string small = dir.Write("small.csv", "x,y\r\n1,2\r\n");
    std::string head = "a,b\n";
    while (head.size() < 70000)
        head += "1,2\n";
    const std::string big = dir.Write("big.csv", head);
    // Extends the file with zero bytes to a size at which the window asks before loading, without
    // this test having to write them all. The text at the front still makes it look like a table.
    std::filesystem::resize_file(big, 50000001);

    // Parsed text has no file.
    ui.Clear();
    // Text parsed from memory leaves no file name set, so there is nothing to overwrite. The
    // command ends with a message before any question.
    form.Document.ParseText("p,q\r\n1,2\r\n", true, nullptr, "");
    form.SaveOVERWRITEFile1Click();
    EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{"No current File set! - Nothing saved"});

    ASSERT_TRUE(form.OpenFile(small, false));
    form.Document.Grid.SetCell(1, 1, "7");
    ui.ExpectQuestion("Do you want to load Large File?", Answer::Cancel);
    // The cancelled load must leave the document as it was. If the name of the big file stayed
    // behind, the overwrite below would put the small table into it.
    EXPECT_FALSE(form.OpenFile(big, false));
    ASSERT_EQ(form.Document.CurrentFileName, small);

    // First the answer Cancel: the edit stays in the grid and the file keeps its old bytes. The
    // question names the file, so a wrong target would not match the expected text.
    ui.ExpectQuestion("Confirm Overwrite of file: " + small, Answer::Cancel);
    form.SaveOVERWRITEFile1Click();
    EXPECT_EQ(ui.Texts("message").back(), "Nothing saved!");
    EXPECT_EQ(ReadBytes(small), "x,y\r\n1,2\r\n");

    ui.ExpectQuestion("Confirm Overwrite of file: " + small, Answer::Ok);
    form.SaveOVERWRITEFile1Click();
    EXPECT_EQ(ui.Log().back().caption, "CONFIRM OVERWRITE FILE");
    // The 2 has become the 7 from the grid, and the labels are written as well, with the CR LF
    // line ends of the original kept.
    EXPECT_EQ(ReadBytes(small), "x,y\r\n1,7\r\n");
    // Size and first bytes of the big file are unchanged, which shows that the write went to the
    // small one alone.
    EXPECT_EQ(std::filesystem::file_size(big), 50000001u);
    EXPECT_EQ(ReadBytes(big).substr(0, 4), "a,b\n");
    EXPECT_EQ(form.Document.Grid.Cell(1, 1), "7") << "the file is opened again";
    // After the write the document counts as saved, so closing the window has nothing to ask
    // about.
    EXPECT_FALSE(form.Document.HasUnsavedEdits());
    EXPECT_TRUE(ui.AllUsed());
}

namespace {

// pandas' figures of every column of an ASEG-GDF file, the definition file's NULL values read as NaN:
// count, minimum, maximum, median, the number of distinct texts (nunique of the file's texts), mean,
// sample standard deviation, sum and the letter of the field's format.
const char *const PandasColumnFigures = R"py(
import re, sys
import numpy as np, pandas as pd
dat, dfn = sys.argv[1], sys.argv[2]
nulls, kinds = [], []
for line in open(dfn, encoding="latin-1"):
    m = re.search(r"RT=;([^;]*)", line)
    if not m or m.group(1).upper().startswith("END"):
        continue
    fields = m.group(1).split(":")
    k = re.match(r"(\d*)([A-Za-z])", fields[1] if len(fields) > 1 else "")
    n = int(k.group(1)) if k and k.group(1) else 1
    null = re.search(r"NULL=([^,;:]+)", line)
    nulls += [float(null.group(1)) if null else None] * n
    kinds += [k.group(2).upper() if k else "?"] * n
texts = pd.read_csv(dat, sep=r"\s+", header=None, dtype=str)
for i in texts.columns:
    values = pd.to_numeric(texts[i], errors="coerce")
    if i < len(nulls) and nulls[i] is not None:
        values = values.mask(values == nulls[i])
    values = values.mask(values == -99999)
    print(int(values.count()), repr(values.min()), repr(values.max()), repr(values.median()), texts[i].nunique(),
          repr(values.mean()), repr(values.std()), repr(values.sum()), kinds[i] if i < len(kinds) else "?")
)py";

// pandas' figures of one column of a CSV file: count, minimum, maximum, median, mean, sample standard
// deviation and sum.
const char *const PandasCsvColumn = R"py(
import sys
import pandas as pd
v = pd.read_csv(sys.argv[1])[sys.argv[2]]
print(int(v.count()), repr(v.min()), repr(v.max()), repr(v.median()), repr(v.mean()), repr(v.std()),
      repr(v.sum()))
)py";

// The words python3 prints for a script and its arguments, one vector per line; empty when python3 or
// pandas is missing.
std::vector<std::vector<std::string>> PandasLines(const char *script, const QStringList &arguments)
{
    // Runs the script through "-c", so the arguments reach it as sys.argv[1] onwards. If the
    // process is still running when this function returns, its destructor ends it.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"), QLatin1String(script)} + arguments);
    std::vector<std::vector<std::string>> lines;
    // False when python3 cannot be started or takes longer than two minutes; a script that fails,
    // as on an import it cannot find, gives an exit code other than 0. All of these end in an
    // empty result, which the callers turn into a skipped test.
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return lines;
    std::istringstream text(python.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(text, line);) {
        // The extraction skips any run of blanks, so each word is one figure and its place in the
        // vector is its place in the print statement.
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        lines.push_back(words);
    }
    return lines;
}

// Decimals of a figure as shown.
double DecimalsOf(const std::string &text)
{
    // "2.50" has 2 decimals and "7" has 0. The number is a double because it goes into a power of
    // ten.
    const size_t point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<double>(text.size() - point - 1);
}

// A figure read from the file's values (minimum, maximum, median, range) agrees with pandas' to its
// decimals as shown, and to 0.005 when it shows two or more, whatever its size up to 1e8: our values
// are doubles.
bool NearValue(const std::string &ours, double theirs)
{
    // The main allowance is half a unit of the last decimal shown: "12.34" stands for anything
    // from 12.335 to 12.345. The two small terms cover the rounding of the doubles themselves. A
    // text that starts with no number makes stod throw, which fails the test.
    const double a = std::stod(ours);
    return std::fabs(a - theirs) <=
           0.5 * std::pow(10.0, -DecimalsOf(ours)) + 1e-15 * std::fabs(theirs) + 1e-12;
}

// A figure summed over the values (sum, mean, deviation): as NearValue, with room for the rounding of
// count additions of values up to largest.
bool NearSum(const std::string &ours, double theirs, double count, double largest)
{
    // The extra term grows with the number of values and their size: 5,000 values near 7,000,000
    // add about 0.000014, far below the decimals usually shown.
    const double a = std::stod(ours);
    return std::fabs(a - theirs) <= 0.5 * std::pow(10.0, -DecimalsOf(ours)) + 4e-16 * count * largest +
                                        1e-15 * std::fabs(theirs) + 1e-12;
}

} // namespace

// Every column of real ASEG-GDF surveys, with northings and gravity readings near 1e7, shown on the Stats
// and Distinct pages as pandas figures them.
TEST(TabrixStats, RealSurveyAgreesWithPandas)
{
    const char *const names[] = {"Tempest-AusAEM-2020", "Example_AeroMag_MuppetTown_2009",
                                 "Example_Gravity_NeverNeverLand_1904"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const std::string dat = std::string(KORVEL_REALDATA) + "/aseg_gdf/" + name + ".dat";
        const std::string dfn = std::string(KORVEL_REALDATA) + "/aseg_gdf/" + name + ".dfn";
        // A skip ends the whole test and not just this round of the loop, so surveys later in the
        // list are then not compared either.
        if (!std::filesystem::exists(dat))
            GTEST_SKIP() << "no real-data file " << dat;
        const std::vector<std::vector<std::string>> expected =
            PandasLines(PandasColumnFigures, {ToUi(dat), ToUi(dfn)});
        if (expected.empty())
            GTEST_SKIP() << "no python3 with pandas";

        ScriptedInteraction ui;
        TCSVMainForm form(nullptr, false);
        form.resize(1366, 768);
        ASSERT_TRUE(form.OpenFile(dat, false));
        form.Pages()->setCurrentWidget(form.Stats());
        const StringGrid &stats = form.Stats()->Grid;
        // The Stats grid has a column of names in front and the Distinct grid has none. That is
        // why the loop reads column col + 1 in the one and col in the other.
        ASSERT_EQ(static_cast<size_t>(stats.ColCount() - 1), expected.size());
        // Each page is filled when it comes to the front. The Stats grid keeps its content after
        // the change, so both can be read side by side in the loop.
        form.Pages()->setCurrentWidget(form.Distinct());
        const StringGrid &distinct = form.Distinct()->Grid;
        ASSERT_EQ(static_cast<size_t>(distinct.ColCount()), expected.size());

        int compared = 0, northings = 0;
        for (size_t col = 0; col < expected.size(); ++col) {
            SCOPED_TRACE("column " + std::to_string(col) + " " + stats.Cell(static_cast<int>(col) + 1, 0));
            // Reads one statistic of the current column with the blanks around it removed. The
            // rows used are 1 for the sum, 2 for the deviation, 4 for the mean, 5 to 8 for median,
            // minimum, maximum and range, and 10 for the count.
            const auto cell = [&](int row) {
                const std::string text = stats.Cell(static_cast<int>(col) + 1, row);
                return std::string(commatext::TrimBlanks(text));
            };
            const std::vector<std::string> &e = expected[col];
            // The script prints nine words per column. This is checked before any is used by its
            // index, as a line with fewer would lead past the end.
            ASSERT_EQ(e.size(), 9u);
            // A text field's texts count here with their keys for values; pandas finds no numbers in them.
            if (e[8] == "A" && e[0] == "0")
                continue;
            EXPECT_EQ(cell(10), e[0]) << "count";
            const std::string header = distinct.Cell(static_cast<int>(col), 0);
            // The heading is the name with the number of distinct values, as in "Name (2)".
            // Searching from the end finds the right bracket even if the name has one of its own.
            EXPECT_EQ(header.substr(header.rfind('(') + 1), e[4] + ")") << header;
            // Without values pandas prints nan for the other figures and there is nothing to
            // compare. Count and distinct values have been checked by now.
            if (e[0] == "0")
                continue;
            const double min = std::stod(e[1]), max = std::stod(e[2]), count = std::stod(e[0]);
            EXPECT_TRUE(NearValue(cell(6), min)) << "min " << cell(6) << " pandas " << e[1];
            EXPECT_TRUE(NearValue(cell(7), max)) << "max " << cell(7) << " pandas " << e[2];
            EXPECT_TRUE(NearValue(cell(8), max - min)) << "range " << cell(8) << " pandas " << max - min;
            EXPECT_TRUE(NearValue(cell(5), std::stod(e[3]))) << "median " << cell(5) << " pandas " << e[3];
            // The largest magnitude in the column, whichever sign it has, sets the room for
            // rounding in the sums below.
            const double largest = std::max(std::fabs(min), std::fabs(max));
            EXPECT_TRUE(NearSum(cell(4), std::stod(e[5]), count, largest))
                << "mean " << cell(4) << " pandas " << e[5];
            EXPECT_TRUE(NearSum(cell(1), std::stod(e[7]), count, largest))
                << "sum " << cell(1) << " pandas " << e[7];
            // The sample deviation of a single value is not defined and pandas gives nan, which no
            // comparison could ever match.
            if (e[6] != "nan") {
                EXPECT_TRUE(NearSum(cell(2), std::stod(e[6]), count, largest))
                    << "sd " << cell(2) << " pandas " << e[6];
            }
            if (stats.Cell(static_cast<int>(col) + 1, 0) == "Northing")
                ++northings;
            ++compared;
        }
        // Columns can be passed over above, so a floor makes sure that enough of them were really
        // compared.
        EXPECT_GE(compared, 10);
        if (std::string(name) == "Tempest-AusAEM-2020") {
            EXPECT_GE(compared, 100);
            EXPECT_EQ(northings, 1);
            // The Distinct page is in front after the loop's reads, so Stats is brought back for
            // the picture.
            form.Pages()->setCurrentWidget(form.Stats());
            QImage shot(form.size(), QImage::Format_ARGB32);
            form.render(&shot);
            EXPECT_TRUE(shot.save(ToUi(KeptPath("TabrixStats", "stats_tempest.png"))));
        }
    }
}

// A made-up northing column near 7,000,000 with two decimals, where a float holds only half metres: the
// Stats page, the selection's status text, the histogram's limits and the Ranges page's minimum and
// maximum show pandas' figures to the centimetre.
TEST(TabrixStats, NorthingsNearSevenMillionAgreeWithPandas)
{
    TableFolder dir;
    std::string text = "Fid,North\r\n";
    const int rows = 4999;
    for (int i = 0; i < rows; ++i) {
        char line[64];
        // Cents that no float step of 0.5 reaches, spread over 1,000 m.
        std::snprintf(line, sizeof line, "%d,%.2f\r\n", i,
                      7000000.0 + static_cast<double>((i * 7919L) % 100000) / 100 + 0.13);
        text += line;
    }
    const std::string path = dir.Write("north.csv", text);
    const std::vector<std::vector<std::string>> lines =
        PandasLines(PandasCsvColumn, {ToUi(path), QStringLiteral("North")});
    if (lines.empty())
        GTEST_SKIP() << "no python3 with pandas";
    ASSERT_EQ(lines[0].size(), 7u);
    const std::vector<std::string> &e = lines[0];
    const double min = std::stod(e[1]), max = std::stod(e[2]), median = std::stod(e[3]);
    const double mean = std::stod(e[4]), sd = std::stod(e[5]), sum = std::stod(e[6]);
    // Half a centimetre is allowed, whatever the number of decimals shown. A text that is no
    // number, such as "no figure", gives false and so a failed check with its message, not an
    // exception.
    const auto near = [](const std::string &ours, double theirs) {
        double value = 0;
        return TryParseDouble(commatext::TrimBlanks(ours), value) && std::fabs(value - theirs) <= 0.005;
    };

    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(path, false));
    form.Pages()->setCurrentWidget(form.Stats());
    const StringGrid &stats = form.Stats()->Grid;
    ASSERT_EQ(stats.Cell(2, 0), "North");
    EXPECT_EQ(std::string(commatext::TrimBlanks(stats.Cell(2, 10))), e[0]);
    // Pairs the row of the Stats page with the figure from pandas. The range is not printed by the
    // script and is taken from its maximum and minimum.
    const struct {
        int row;
        double pandas;
    } figures[] = {{1, sum}, {2, sd}, {4, mean}, {5, median}, {6, min}, {7, max}, {8, max - min}};
    for (const auto &f : figures)
        EXPECT_TRUE(near(stats.Cell(2, f.row), f.pandas))
            << stats.Cell(0, f.row) << " " << stats.Cell(2, f.row) << " pandas " << f.pandas;

    // The selection's figures in the status bar.
    form.Pages()->setCurrentWidget(form.CsvData());
    Select(form.StringGrid(), 0, 1, rows - 1, 1); // the view's rows are the data rows
    form.SelectionStats();
    const std::string status = form.StatusText();
    // Cuts one figure out of the status text: from behind the name and its colon up to the next
    // comma. For "Mean:  2.0," that is " 2.0", and the blank left over is trimmed in the
    // comparison.
    const auto figure = [&](const std::string &name) {
        const size_t at = status.find(name + ": ");
        return at == std::string::npos
                   ? std::string("no figure")
                   : status.substr(at + name.size() + 2, status.find(',', at) - at - name.size() - 2);
    };
    for (const auto &[name, pandas] :
         {std::pair{"Mean", mean}, {"Median", median}, {"Min", min}, {"Max", max}, {"Sum", sum}})
        EXPECT_TRUE(near(figure(name), pandas)) << name << " " << figure(name) << " pandas " << pandas << "\n"
                                                << status;

    // The histogram's automatic limits.
    HistogramPage *histogram = form.Histogram();
    form.Pages()->setCurrentWidget(histogram);
    // Row 1 of the list is the North column. The limits are read after the histogram has been
    // made, as that is what fills the two edits.
    ChooseListRow(histogram->ListBoxHistogram(), 1, true);
    histogram->ButtonHistGoClick();
    EXPECT_TRUE(near(FromUi(histogram->LabeledEditHistMin()->text()), min))
        << FromUi(histogram->LabeledEditHistMin()->text());
    EXPECT_TRUE(near(FromUi(histogram->LabeledEditHistMax()->text()), max))
        << FromUi(histogram->LabeledEditHistMax()->text());

    // The Ranges page's minimum and maximum.
    RangesPage *ranges = form.Ranges();
    ranges->ComboBoxRangeField()->setCurrentIndex(1);
    // Fills both limits from the column. They pass through the edits as text, so this also checks
    // that enough digits are written there.
    ranges->Button17Click();
    EXPECT_TRUE(near(FromUi(ranges->LERangeMin()->text()), min)) << FromUi(ranges->LERangeMin()->text());
    EXPECT_TRUE(near(FromUi(ranges->LERangeMax()->text()), max)) << FromUi(ranges->LERangeMax()->text());
}
