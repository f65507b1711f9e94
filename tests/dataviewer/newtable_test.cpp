// However a table arrives (a file opened or reloaded, the clipboard, the Text page, the file records),
// the pages and the status bar describe it and no figure of the last table stays; a logging file that
// goes away for a while is told of once and followed again when it is back.

#include "core/ui/colouredpoints.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/histogrampage.h"
#include "dataviewer/lasplotspage.h"
#include "dataviewer/lineplotpage.h"
#include "dataviewer/multixypage.h"
#include "dataviewer/rangespage.h"
#include "dataviewer/statspage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/temprofilepage.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "tables/ui/stringgridview.h"
#include "tests/dataviewer/tabrixtesting.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QUrl>
#include <qcustomplot.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Both tables hold the same six column names, but Rewritten lists them in reverse order and has
// two data rows where Original has three. LINE moves from column 0 to column 5, so a column index
// or row count kept from the old table shows up as a wrong value.
const std::string Original = "LINE,X,Y,A,B,C\r\nL1,1,10,5,6,7\r\nL1,2,20,6,7,8\r\nL2,3,30,7,8,9\r\n";
const std::string Rewritten = "C,B,A,Y,X,LINE\r\n7,6,5,40,4,L9\r\n8,7,6,50,5,L9\r\n";

// The action is looked up by its object name, not its menu text. A failed ASSERT in here returns
// from this helper alone; the calling test records the failure and carries on.
void TriggerMenuItem(TCSVMainForm &form, const char *action)
{
    QAction *a = form.findChild<QAction *>(QLatin1String(action));
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
}

// Columns come before rows, as in Cell(col, row). Rows are grid rows and go through ModelRow to
// become model rows, while columns are passed on unchanged. ClearAndSelect drops any earlier
// selection, so the block given is the whole selection.
void SelectCells(StringGridView *view, int left, int top, int right, int bottom)
{
    const StringGridModel *model = view->Model();
    view->selectionModel()->select(QItemSelection(model->index(model->ModelRow(top), left),
                                                  model->index(model->ModelRow(bottom), right)),
                                   QItemSelectionModel::ClearAndSelect);
}

} // namespace

// With Distinct Values in front and the status bar telling of a selection, a new table comes in each
// way: the page lists the new table's columns, a role command on it takes the column it shows, and the
// status bar no longer tells of the last table.
TEST(NewTable, EveryWayATableArrivesShowsItOnThePageInFrontAndClearsTheStatusBar)
{
    // run gets the form, the test's folder and the path of the file already open. A way either
    // rewrites that file and has it read again, or brings its table from elsewhere and ignores the
    // path.
    struct Way {
        const char *name;
        std::function<void(TCSVMainForm &, TableFolder &, const std::string &)> run;
    };
    const Way ways[] = {
        {"Open",
         [](TCSVMainForm &form, TableFolder &dir, const std::string &) {
             ASSERT_TRUE(form.OpenFile(dir.Write("other.csv", Rewritten), false));
         }},
        {"F5",
         [](TCSVMainForm &form, TableFolder &, const std::string &file) {
             RewriteFile(file, Rewritten);
             form.ReloadClick();
         }},
        {"the logging reload",
         [](TCSVMainForm &form, TableFolder &, const std::string &file) {
             // The timer's handler is called directly, so the reload happens at once and the test
             // waits for no real tick.
             RewriteFile(file, Rewritten);
             form.Timer1Timer();
         }},
        {"a load mode",
         [](TCSVMainForm &form, TableFolder &, const std::string &file) {
             RewriteFile(file, Rewritten);
             TriggerMenuItem(form, "MenuLoadStrictComma");
         }},
        {"Ctrl+V of a table",
         [](TCSVMainForm &form, TableFolder &, const std::string &) {
             QApplication::clipboard()->setText(QString::fromStdString(Rewritten));
             TriggerMenuItem(form, "LoadClipboardMenu");
         }},
        {"Ctrl+V of copied files",
         [](TCSVMainForm &form, TableFolder &dir, const std::string &) {
             // The clipboard takes ownership of the mime data, so it is not deleted here. This way
             // does not load Rewritten, which is why the checks further down take the expected
             // names from the document and not from a constant.
             auto *files = new QMimeData;
             files->setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.Write("a.txt", "a"))),
                             QUrl::fromLocalFile(QString::fromStdString(dir.Write("b.txt", "bb")))});
             QApplication::clipboard()->setMimeData(files);
             TriggerMenuItem(form, "LoadClipboardMenu");
         }},
        {"the Text page's double click",
         [](TCSVMainForm &form, TableFolder &, const std::string &) {
             form.Text()->Memo()->setPlainText(QString::fromStdString(Rewritten));
             form.MemoDblClick();
         }},
        {"the Text page's comma parse",
         [](TCSVMainForm &form, TableFolder &, const std::string &) {
             form.Text()->Memo()->setPlainText(QString::fromStdString(Rewritten));
             form.ButtonMemoLoadClick(0);
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        // Each way gets its own folder, dialog script and form, so nothing carries over from the
        // way before. The form is declared last and so is destroyed first, while the folder and
        // script still exist.
        TableFolder dir;
        ScriptedInteraction ui;
        TCSVMainForm form(nullptr, false);
        const std::string file = dir.Write("roles.csv", Original);
        ASSERT_TRUE(form.OpenFile(file, false));
        form.Pages()->setCurrentWidget(form.CsvData());
        // Columns 3 to 4 and rows 1 to 3 are the A and B values 5, 6, 7 and 6, 7, 8: six numbers
        // for the status bar to summarise.
        SelectCells(form.StringGrid(), 3, 1, 4, 3);
        form.SelectionStats();
        // Without this the later check that "Mean" is gone would pass even if the status bar had
        // told of no selection.
        ASSERT_NE(form.StatusText().find("Mean"), std::string::npos);
        form.Pages()->setCurrentWidget(form.Distinct());
        ASSERT_TRUE(form.Distinct()->Grid.Cell(0, 0).starts_with("LINE"));

        way.run(form, dir, file);
        // Read before the page is chosen again, so that the arrival of the table, and not the page
        // switch below, must have cleared the text.
        EXPECT_EQ(form.StatusText().find("Mean"), std::string::npos) << form.StatusText();
        // A set-up that found X and Y shows the plot; the page shows the new table when chosen again.
        form.Pages()->setCurrentWidget(form.Distinct());
        const std::vector<std::string> names = form.Document.Grid.Row(0);
        const StringGrid &grid = form.Distinct()->Grid;
        EXPECT_EQ(grid.ColCount(), static_cast<int>(names.size()));
        // The loop stops at the shorter of the two counts, so a page with too few columns fails
        // the count check above without reading past its grid. A heading is expected to be the
        // name followed by a bracket: for Rewritten, column 0 must start with "C (".
        for (size_t col = 0; col < std::min(names.size(), static_cast<size_t>(grid.ColCount())); ++col)
            EXPECT_TRUE(grid.Cell(static_cast<int>(col), 0).starts_with(names[col] + " ("))
                << grid.Cell(static_cast<int>(col), 0) << " for " << names[col];
        // For Rewritten the last column is 5, LINE. The column named X was 1 in Original and is 4
        // here, so neither a kept role nor one found by name could pass for the one chosen by the
        // command.
        const int last = static_cast<int>(names.size()) - 1;
        // Setting PopupCell stands in for a right click on that cell; the command then takes its
        // column from there.
        form.PopupCell = QPoint(last, 1);
        TriggerMenuItem(form, "SetXcolumn1");
        EXPECT_EQ(form.RoleColumn(ColumnRole::X), last) << "X is the column the page shows";
    }
}

// Each page that draws or lists figures has drawn the 3 rows of a table; the file is rewritten with 2
// rows of other columns and F5 pressed with the page in front: it shows none of the 3 rows any more.
TEST(NewTable, AReloadLeavesNoFigureOfTheLastTableOnThePageInFront)
{
    // The most points of one series (or rows listed) that the page shows.
    const auto most = [](std::vector<QCustomPlot *> charts) {
        // The largest series counts, not the sum: two series of 3 points give 3, not 6, so the
        // same expected number serves pages with one series or several. Plottables without
        // one-dimensional data return null and are skipped, and no plottables at all gives 0.
        int n = 0;
        for (QCustomPlot *chart : charts)
            for (int i = 0; i < chart->plottableCount(); ++i)
                if (QCPPlottableInterface1D *data = chart->plottable(i)->interface1D())
                    n = std::max(n, data->dataCount());
        return n;
    };
    const auto choose = [](QListView *list, std::vector<int> rows) {
        for (int row : rows)
            ChooseListRow(list, row, true);
    };
    // go brings the page to the front, makes its choices and draws; it runs once, before the
    // reload. shown runs before and after, so it must only read what the page holds and never draw
    // again.
    struct Page {
        const char *name;
        std::function<QWidget *(TCSVMainForm &)> go;
        std::function<int(TCSVMainForm &)> shown;
    };
    const Page pages[] = {
        {"LINE PLOT",
         [&](TCSVMainForm &form) -> QWidget * {
             LinePlotPage *page = form.LinePlot();
             form.Pages()->setCurrentWidget(page);
             page->ComboBoxX2()->setCurrentIndex(1);
             choose(page->ListBoxY(), {3});
             page->ButtonGoLineClick();
             return page;
         },
         [&](TCSVMainForm &form) { return most({form.LinePlot()->Chart2()}); }},
        {"TEM Profile",
         [&](TCSVMainForm &form) -> QWidget * {
             TemProfilePage *page = form.TemProfile();
             form.Pages()->setCurrentWidget(page);
             choose(page->ListBoxTEM(), {3, 4});
             page->ButtonGOTEMClick();
             return page;
         },
         [&](TCSVMainForm &form) { return most({form.TemProfile()->ChartTEM()}); }},
        {"LAS Plots",
         [&](TCSVMainForm &form) -> QWidget * {
             LasPlotsPage *page = form.LasPlots();
             form.Pages()->setCurrentWidget(page);
             page->ComboBoxLASY()->setCurrentIndex(1);
             choose(page->ListBoxLASLogs(), {3});
             page->ButtonGO_LASPlotsClick();
             return page;
         },
         [&](TCSVMainForm &form) { return most(form.LasPlots()->Charts()); }},
        {"Multi XY",
         [&](TCSVMainForm &form) -> QWidget * {
             MultiXYPage *page = form.MultiXY();
             form.Pages()->setCurrentWidget(page);
             page->ListBoxMultiXY()->setProperty("tag", 1);
             choose(page->ListBoxMultiXY(), {3, 4});
             page->ListBoxMultiXY()->setProperty("tag", 0);
             page->ButtonGoMultiXYClick();
             return page;
         },
         [&](TCSVMainForm &form) {
             // Counted from the page's own chart records, taking the one with the most plotted
             // rows; no records gives 0.
             int n = 0;
             for (const XYChart &record : form.MultiXY()->MultiXYCharts)
                 n = std::max(n, static_cast<int>(record.points.row.size()));
             return n;
         }},
        {"Histogram",
         [&](TCSVMainForm &form) -> QWidget * {
             HistogramPage *page = form.Histogram();
             form.Pages()->setCurrentWidget(page);
             choose(page->ListBoxHistogram(), {3});
             page->ButtonHistGoClick();
             return page;
         },
         [&](TCSVMainForm &form) {
             // The figure is found by its label in column 0 and read from the cell beside it. A
             // grid without a "count" row gives 0, which fails the check before the reload but is
             // accepted after it as an empty page.
             const StringGrid &grid = form.Histogram()->Grid;
             for (int row = 0; row < grid.RowCount(); ++row)
                 if (grid.Cell(0, row) == "count")
                     return std::stoi(grid.Cell(1, row));
             return 0;
         }},
        {"Ranges",
         [&](TCSVMainForm &form) -> QWidget * {
             RangesPage *page = form.Ranges();
             form.Pages()->setCurrentWidget(page);
             page->ComboBoxRangeField()->setCurrentIndex(3);
             page->LERangeMin()->setText(QStringLiteral("0"));
             page->LERangeMax()->setText(QStringLiteral("60"));
             page->LERangeInc()->setText(QStringLiteral("10"));
             // EXPECT is used since this lambda returns a widget, and a fatal ASSERT works only in
             // functions returning void.
             EXPECT_TRUE(page->Button18Click());
             return page;
         },
         [&](TCSVMainForm &form) { return std::max(form.Ranges()->Grid.RowCount() - 1, 0); }},
    };
    for (const Page &page : pages) {
        SCOPED_TRACE(page.name);
        TableFolder dir;
        ScriptedInteraction ui;
        TCSVMainForm form(nullptr, false);
        const std::string file = dir.Write("figures.csv", Original);
        ASSERT_TRUE(form.OpenFile(file, false));
        QWidget *shown = page.go(form);
        // This is the baseline: if the page had not drawn 3 rows first, finding 2 or fewer
        // afterwards would prove nothing.
        ASSERT_EQ(page.shown(form), 3) << "the page drew the table's 3 rows";

        RewriteFile(file, Rewritten);
        form.ReloadClick();
        // The reload must leave the same page in front, as the figures are to be judged there
        // without choosing the page again.
        ASSERT_EQ(form.Pages()->currentWidget(), shown);
        // Rewritten has 2 data rows, so 3 can only be left over from Original. Anything from 0 to
        // 2 passes, because the columns have moved and a page may clear itself instead of drawing.
        EXPECT_LE(page.shown(form), 2) << "drawn from the new table, or empty";
    }
}

// A logging file removed is told of once, however often the timer looks; the table stays. Put back,
// it is loaded once.
TEST(NewTable, ALoggingFileThatGoesAwayIsToldOnceAndFollowedWhenItIsBack)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    const std::string file = dir.Write("mylog.csv", Original);
    ASSERT_TRUE(form.OpenFile(file, false));
    std::filesystem::remove(file);
    for (int tick = 0; tick < 5; ++tick)
        form.Timer1Timer();
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find("does not exist"), std::string::npos) << ui.Texts("error")[0];
    // Four rows are the heading and the 3 data rows of Original.
    EXPECT_EQ(form.Document.Grid.RowCount(), 4) << "the table stays";
    // The file name must survive the loss, since it is the path the timer goes on looking at.
    EXPECT_EQ(form.Document.CurrentFileName, file);

    RewriteFile(file, Rewritten);
    // A single tick has to be enough to load the file once it is back.
    form.Timer1Timer();
    EXPECT_EQ(form.Document.Grid.Row(0), (std::vector<std::string>{"C", "B", "A", "Y", "X", "LINE"}));
    EXPECT_EQ(form.Document.Grid.RowCount(), 3);
    // The texts add up over the whole test, so a total still at 1 means that neither the return
    // nor these further ticks raised another error.
    for (int tick = 0; tick < 3; ++tick)
        form.Timer1Timer();
    EXPECT_EQ(ui.Texts("error").size(), 1u);
}

// A folder put in the file's place is told of as a folder on Reload; the table stays.
TEST(NewTable, AFolderInTheFilesPlaceIsReportedAsAFolder)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    const std::string file = dir.Write("data.csv", Original);
    ASSERT_TRUE(form.OpenFile(file, false));
    // The file has to go first, as a directory cannot be created under a name that a file still
    // holds.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    form.ReloadClick();
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find("it is a folder"), std::string::npos) << ui.Texts("error")[0];
    EXPECT_EQ(form.Document.Grid.RowCount(), 4);
}

// The status bar tells of the selection of the grid in front: back on CSV DATA from Stats, the data
// grid's.
TEST(NewTable, TheStatusBarTellsOfTheSelectionOfTheGridInFront)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir.Write("data.csv", Original), false));
    form.Pages()->setCurrentWidget(form.CsvData());
    // Column 1, rows 1 to 3: the X values 1, 2 and 3.
    SelectCells(form.StringGrid(), 1, 1, 1, 3);
    form.SelectionStats();
    const std::string dataGrid = form.StatusText();
    ASSERT_NE(dataGrid.find("Mean"), std::string::npos);

    form.Pages()->setCurrentWidget(form.Stats());
    SelectCells(form.Stats()->StringGridStats(), 2, 1, 3, 2);
    form.SelectionStats();
    // Shows that the Stats selection really replaced the text; otherwise the final comparison
    // would hold with nothing having been restored.
    ASSERT_NE(form.StatusText(), dataGrid);

    form.Pages()->setCurrentWidget(form.CsvData());
    // SelectionStats is not called again here, so changing the page must itself bring back the
    // text, from a data grid selection that outlived the visit to Stats.
    EXPECT_EQ(form.StatusText(), dataGrid);
}
