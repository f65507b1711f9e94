// The viewer's chart pages, headless: the LAS Plots page (charts side by side on one depth scale), the
// LINE PLOT page (lines, grouping, saved images, sketches and axis labels) and the Histogram page.

#include "core/ui/chartlib.h"
#include "core/ui/chartsketch.h"
#include "core/ui/chartutils.h"
#include "core/ui/listcolumns.h"
#include "core/ui/radiogroup.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/histogrampage.h"
#include "dataviewer/lasplotspage.h"
#include "dataviewer/lineplotpage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "tests/support/keptfiles.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <bit>
#include <cstdint>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

// Five rows at depths 100 to 104 with three curves beside the depth. RES has its null at 102, and
// SP starts at -5 and 0, the two values that a logarithmic axis has to drop. The long-log check
// reuses this header by cutting four characters from "~A" on, so that line has to stay exactly
// "~A\r\n".
const std::string Las = "~Version\r\n VERS. 2.0 :\r\n WRAP. NO :\r\n~Well\r\n NULL. -999.25 :\r\n"
                        "~Curve\r\n DEPT.M :\r\n GR.API :\r\n RES.OHMM :\r\n SP.MV :\r\n"
                        "~A\r\n"
                        "100 10 1 -5\r\n"
                        "101 20 2 0\r\n"
                        "102 30 -999.25 5\r\n"
                        "103 40 4 10\r\n"
                        "104 50 5 15\r\n";

} // namespace

// One form is driven through a chain of steps, each building on the state left by the step before:
// three charts, a shared zoom, a resize, one chart and back, the logarithmic axis, then a second
// file. A step moved or dropped changes what the later ones see.
TEST(TabrixLasPlots, LasTableOpensWithEveryLogSideBySideOnOneDepthScale)
{
    // The folder and the interaction are declared before the form, so they are destroyed after it
    // and outlive anything the form does while closing.
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    form.resize(1200, 800);
    form.show();
    ASSERT_TRUE(form.OpenFile(dir.Write("well.las", Las), false));
    LasPlotsPage *page = form.LasPlots();
    ASSERT_EQ(form.Pages()->currentWidget(), page);
    ASSERT_EQ(ListCount(page->ListBoxLASLogs()), 4);
    // The depth stands in row 0 of the list but is not chosen as a log. It is the pick of the Y
    // box instead, which is why four list rows give three charts.
    EXPECT_FALSE(ListRowChosen(page->ListBoxLASLogs(), 0));
    EXPECT_EQ(page->ComboBoxLASY()->currentIndex(), 0);
    ASSERT_EQ(page->Charts().size(), 3u);
    // Pending layout events have to run first; the widths read below would otherwise be those from
    // before the charts were laid out.
    QApplication::processEvents();
    const int width = page->Charts()[0]->width();
    for (QCustomPlot *chart : page->Charts()) {
        // The panel's width need not divide by three, so a chart may differ by a pixel. The sum
        // further down allows three pixels for the same reason.
        EXPECT_NEAR(chart->width(), width, 1);
        EXPECT_EQ(chart->yAxis->range().lower, 100);
        EXPECT_EQ(chart->yAxis->range().upper, 104);
        EXPECT_TRUE(chart->yAxis->rangeReversed());
        EXPECT_FALSE(chart->legend->visible());
    }
    EXPECT_NEAR(width * 3, page->PanelLASPlots()->width(), 3);
    // Charts stand in the order of the curves, so index 0 is GR, 1 is RES and 2 is SP. The indexes
    // used below rely on that.
    EXPECT_EQ(ChartTitle(page->Charts()[1], false)->text(), QStringLiteral("RES"));

    // Zooming one chart moves the depth scale of the others.
    page->Charts()[1]->yAxis->setRange(101, 102.5);
    // The loop includes the chart that was zoomed, so it also shows that passing the range round
    // does not change it on its way back.
    for (QCustomPlot *chart : page->Charts()) {
        EXPECT_EQ(chart->yAxis->range().lower, 101);
        EXPECT_EQ(chart->yAxis->range().upper, 102.5);
    }

    // A resize keeps the charts and lays them out again.
    const std::vector<QCustomPlot *> before = page->Charts();
    form.resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(page->Charts(), before);
    EXPECT_NEAR(page->Charts()[0]->width() * 3, page->PanelLASPlots()->width(), 3);

    // One chart: three curves, a legend, the first log's title.
    page->CheckBoxOneLASChart()->click();
    // The click alone plots again, without the GO button. The charts have to be fetched anew here,
    // because the pointers taken before the click belong to the three-chart layout.
    ASSERT_EQ(page->Charts().size(), 1u);
    QCustomPlot *one = page->Charts()[0];
    EXPECT_EQ(one->graphCount(), 3);
    EXPECT_TRUE(one->legend->visible());
    EXPECT_EQ(ChartTitle(one, false)->text(), QStringLiteral("GR"));
    // The second click brings the three charts back; the SP check below needs index 2 to exist.
    page->CheckBoxOneLASChart()->click();

    // Log axis: SP's values at or below 0 are left out and the chart says so.
    page->CheckBoxLAS_Log10()->click();
    // SP holds -5, 0, 5, 10 and 15. The first two have no logarithm, so three points are left and
    // the title counts two. Values run along the X axis on this page and depth along Y, so only
    // the X axis changes its scale type.
    QCustomPlot *sp = page->Charts()[2];
    EXPECT_EQ(sp->xAxis->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_EQ(sp->graph(0)->dataCount(), 3);
    EXPECT_TRUE(ChartTitle(sp, false)->text().contains(QStringLiteral("2 values at or below 0")));
    EXPECT_EQ(page->Charts()[0]->yAxis->scaleType(), QCPAxis::stLinear);

    // A long log: each chart is handed a few points per depth step of its range, not every row, and
    // a zoom hands it the rows of the new range.
    std::string longLas = Las.substr(0, Las.find("~A") + 4);
    // Depths run from 1000 to 50999, one row per unit. RES cycles through 1 to 5 and never reaches
    // 0, so a logarithmic axis has nothing to drop from it and the point counts below depend on
    // the thinning alone.
    for (int i = 0; i < 50000; ++i)
        longLas += std::to_string(1000 + i) + " " + std::to_string(i % 7) + " " + std::to_string(1 + i % 5) +
                   " " + std::to_string(i % 3) + "\r\n";
    ASSERT_TRUE(form.OpenFile(dir.Write("long.las", longLas), false));
    QCustomPlot *res = page->Charts()[1];
    // The two bounds bracket the thinning: far fewer points than the 50000 rows, yet more than
    // 1000, so that a curve cut down too coarsely fails as well.
    EXPECT_LE(res->graph(0)->dataCount(), 4100);
    EXPECT_GT(res->graph(0)->dataCount(), 1000);
    // The range is set on the GR chart but the points are counted on the RES chart, so the new
    // rows have to arrive through the shared depth scale.
    page->Charts()[0]->yAxis->setRange(1000, 1100);
    // Rows 1000 to 1100 and the one beyond.
    EXPECT_EQ(res->graph(0)->dataCount(), 102);
    EXPECT_EQ(res->yAxis->range().upper, 1100);

    // Only the depth chosen: no chart.
    for (int i = 1; i < 4; ++i)
        ChooseListRow(page->ListBoxLASLogs(), i, false);
    page->ButtonGO_LASPlots()->click();
    // An empty choice has to remove the charts of the previous plot, not leave them standing.
    EXPECT_TRUE(page->Charts().empty());
}

// Checks a real file against known figures and saves a picture of the whole window to look at. It
// is skipped, not failed, where the file is absent.
TEST(TabrixLasPlots, RealLasFileKeepsAPicture)
{
    const std::string file = std::string(KORVEL_REALDATA) + "/las/sample_2.0.las";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "no real LAS file at " << file;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    form.resize(1366, 768);
    form.show();
    ASSERT_TRUE(form.OpenFile(file, false));
    LasPlotsPage *page = form.LasPlots();
    ASSERT_FALSE(page->Charts().empty());
    QApplication::processEvents();
    // The file gives seven curves, and the first holds three values. The size check is an ASSERT
    // because the next line takes the first curve, which an empty plan would not have.
    ASSERT_EQ(page->LastPlan().curves.size(), 7u);
    EXPECT_EQ(page->LastPlan().curves.front().value.size(), 3u);
    EXPECT_EQ(page->Charts().front()->yAxis->range().lower, 1669.75);
    EXPECT_TRUE(form.grab().save(QString::fromStdString(KeptPath("dataviewer", "las_plots_sample_2.0.png"))));
}

namespace {

const std::string Profile = "Line,Dist,Depth_m,Gamma,Mag\r\n"
                            "L1,0,1,10,100\r\n"
                            "L1,10,2,20,110\r\n"
                            "L1,20,3,x,120\r\n"
                            "L2,30,4,40,130\r\n"
                            "L2,40,5,50,-99999.99\r\n";

// Makes the choice exactly the given rows: the old selection is cleared first, since choosing a
// row only adds to it in a list that takes several.
void Choose(QListView *list, std::initializer_list<int> items)
{
    list->clearSelection();
    for (int i : items)
        ChooseListRow(list, i, true);
}

// A viewer on the profile table with its LINE PLOT page in front.
struct LineFixture {
    // Members are built in this order and destroyed in reverse, so the form is made after the
    // folder and the interaction and goes before them. The page pointer is borrowed from the form
    // and is valid only as long as the fixture.
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form{nullptr, false};
    LinePlotPage *page = nullptr;

    explicit LineFixture(const std::string &name = "profile.csv", const std::string &text = Profile)
    {
        form.resize(1366, 768);
        form.show();
        // A constructor cannot use ASSERT, which returns from the function it stands in. A failed
        // load is therefore only recorded, and the test goes on with whatever the form holds.
        EXPECT_TRUE(form.OpenFile(dir.Write(name, text), false));
        page = form.LinePlot();
        // The page has to be in front before a test plots: its GO handler does nothing while
        // another page is showing.
        form.Pages()->setCurrentWidget(page);
        QApplication::processEvents();
    }
    QCustomPlot *Chart() const { return page->Chart2(); }
};

// Delivers one mouse event straight to the widget and returns once it has been handled, so no
// event loop has to run between the steps of a drag.
void SendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
               QPoint pos)
{
    // Follows Qt's convention: the button set tells what is still held after the event, so it is
    // empty at a release, while a move names no button of its own and reports the held one only in
    // the set.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// One exact match among the nine pixels is enough, so blended pixels at the edge of a stroke do
// not matter. The point has to lie at least one pixel inside the image, or the probe reaches past
// its border.
bool Fuchsia(const QImage &image, QPoint at)
{
    // A probe a pixel either side: the pen is 2 pixels wide.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixelColor(at + QPoint(dx, dy)) == QColor(255, 0, 255))
                return true;
    return false;
}

} // namespace

// Plots once with the GO handler, then changes legend, direction and columns one at a time. From
// the Delete key on, the page plots again by itself, and the graph count falls from 3 to 2 to 0.
TEST(TabrixLinePlot, LinesAxesLegendAndEmptyChoice)
{
    LineFixture f;
    LinePlotPage *page = f.page;
    // Index -1 means that no X column is picked; the row numbers then serve as X, as the Delete
    // key shows further down.
    ASSERT_EQ(page->ComboBoxX2()->currentIndex(), -1);
    page->ComboBoxX2()->setCurrentIndex(1);
    Choose(page->ListBoxY(), {2, 3});
    Choose(page->ListBoxYSecondAxis(), {4});
    page->ButtonGoLineClick();
    QCustomPlot *chart = f.Chart();
    // Graphs are made from the left list first and then from the right one: 0 is Depth_m, 1 is
    // Gamma and 2 is Mag.
    ASSERT_EQ(chart->graphCount(), 3);
    EXPECT_EQ(ChartTitle(chart, false)->text(), QStringLiteral("profile.csv"));
    EXPECT_EQ(chart->xAxis->label(), QStringLiteral("Dist"));
    // Depth_m and Gamma share the left axis, and its label is the later of the two.
    EXPECT_EQ(chart->yAxis->label(), QStringLiteral("Gamma"));
    EXPECT_EQ(chart->yAxis2->label(), QStringLiteral("Mag"));
    EXPECT_EQ(chart->graph(2)->valueAxis(), chart->yAxis2);
    EXPECT_EQ(chart->graph(2)->pen().style(), Qt::DashLine);
    EXPECT_EQ(chart->graph(0)->pen().width(), 3);
    // The text cell and the null leave gaps.
    EXPECT_EQ(chart->graph(1)->dataCount(), 4);
    EXPECT_EQ(chart->graph(2)->dataCount(), 4);

    // Legend: "None" hides it, "Top" shows it at the top.
    RadioGroup *legend = page->Radio("RadioGroupLinePlotLegend");
    // The legend group acts on the standing chart at once; GO is not pressed again between these
    // checks.
    legend->setItemIndex(4);
    EXPECT_FALSE(chart->legend->visible());
    legend->setItemIndex(2);
    EXPECT_TRUE(chart->legend->visible());
    EXPECT_EQ(chart->axisRect()->insetLayout()->insetAlignment(0), Qt::AlignTop | Qt::AlignHCenter);

    // Invert Y turns both value axes over without plotting again.
    page->CheckBoxInvertMultiXY_Y()->click();
    EXPECT_TRUE(chart->yAxis->rangeReversed());
    EXPECT_TRUE(chart->yAxis2->rangeReversed());
    EXPECT_EQ(chart->graphCount(), 3);

    // Delete in the X picker: the row number; Delete in a list: nothing chosen there.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent does not take ownership, so the one event on the stack can be sent again to the
    // list below.
    QApplication::sendEvent(page->ComboBoxX2(), &del);
    EXPECT_EQ(page->ComboBoxX2()->currentIndex(), -1);
    EXPECT_EQ(chart->xAxis->label(), QStringLiteral("Series"));
    EXPECT_EQ(chart->graph(0)->data()->begin()->key, 1); // the first data row's index
    QApplication::sendEvent(page->ListBoxYSecondAxis(), &del);
    EXPECT_TRUE(ChosenRows(page->ListBoxYSecondAxis()).empty());
    // Emptying the right-hand list drops the Mag graph and leaves the two on the left axis.
    EXPECT_EQ(chart->graphCount(), 2);

    // A double click clears its list; no column left: an empty chart titled "Sample", title kept.
    page->ListBoxYDblClick(page->ListBoxY());
    // With the last Y column gone the X label becomes "Sample", which differs from the "Series"
    // shown when there are columns but no X.
    EXPECT_EQ(chart->graphCount(), 0);
    EXPECT_EQ(chart->xAxis->label(), QStringLiteral("Sample"));
    EXPECT_EQ(ChartTitle(chart, false)->text(), QStringLiteral("profile.csv"));

    // Another page in front: the plot does nothing.
    Choose(page->ListBoxY(), {2});
    // A column is chosen again just before, so a plot carried out here would raise the graph count
    // to 1. The 0 below shows that the call was ignored.
    f.form.Pages()->setCurrentWidget(f.form.CsvData());
    page->ButtonGoLineClick();
    EXPECT_EQ(chart->graphCount(), 0);
}

TEST(TabrixLinePlot, ColumnsReadForTheXYPlotFollowTheGridsEdits)
{
    // The line plot reads the columns the XY plot has parsed: an edit of the grid is plotted, whichever
    // page plots first.
    LineFixture f;
    f.page->ComboBoxX2()->setCurrentIndex(1);
    Choose(f.page->ListBoxY(), {3});
    f.page->ButtonGoLineClick();
    QCustomPlot *chart = f.Chart();
    ASSERT_EQ(chart->graphCount(), 1);
    EXPECT_EQ(chart->graph(0)->data()->begin()->key, 0);
    // SetCell takes the column first and then the row, with the headings in row 0. This turns the
    // first Dist from 0 into 5, and the next call turns the second Gamma from 20 into 25.
    f.form.Document.Grid.SetCell(1, 1, "5");
    f.form.Document.Grid.SetCell(3, 2, "25");
    f.form.Pages()->setCurrentWidget(f.form.XYPlot());
    // The XY plot goes first and reads the edited grid. The line plot must then show 5 and 25;
    // numbers kept from its own first plot would still give 0 and 20.
    f.form.XYPlot()->ButtonGoClick();
    f.form.Pages()->setCurrentWidget(f.page);
    f.page->ButtonGoLineClick();
    ASSERT_EQ(chart->graphCount(), 1);
    EXPECT_EQ(chart->graph(0)->data()->begin()->key, 5);
    EXPECT_EQ((chart->graph(0)->data()->begin() + 1)->value, 25);
}

TEST(TabrixLinePlot, ColumnsReadTogetherEqualColumnsReadOneByOne)
{
    // The line plot reads its columns in one walk over the rows of the loaded text, each row split only up
    // to the last column wanted; every column must hold what reading it alone gives: quoted cells, blanks,
    // short rows, texts, empty cells and rows edited since the load.
    const std::string text = "A,B,C,D,E\r\n"
                             "1,2,3,4,5\r\n"
                             "\"1,5\",7.25, 8 ,x,\r\n"
                             "10,20\r\n"
                             "-3.5,\"6\",1e3,-0,2\r\n"
                             "\"a \"\"q\"\"\",500012.50,,7000012.25,-99999\r\n"
                             "4,5,6,7,8\r\n";
    LineFixture f("cells.csv", text);
    StringGrid &grid = f.form.Document.Grid;
    // Edits column C of the last row, after the load, so one row no longer agrees with the loaded
    // text. Both ways of reading have to see 9.5 there and not 6.
    grid.SetCell(2, 6, "9.5");
    // The sets cover a last wanted column at the end of the row and one before it, gaps between
    // columns, a single column and all of them. {4} is the one column with index 4, not four
    // columns.
    for (const std::vector<int> &cols : {std::vector<int>{1, 2, 4}, {0, 3}, {4}, {0, 1, 2, 3, 4}}) {
        XYPlotCache together;
        together.ReadNumbers(grid, cols);
        for (int col : cols) {
            // A new cache for each column makes sure that nothing read for an earlier one is
            // reused in the value to compare with.
            XYPlotCache alone;
            const std::vector<double> &want = alone.Numbers(grid, col);
            const std::vector<double> &got = together.Numbers(grid, col);
            ASSERT_EQ(got.size(), want.size()) << col;
            // Bit patterns are compared because == would get two cases wrong: a NaN never equals
            // itself, and the -0 in column D would pass for 0.
            for (size_t row = 0; row < want.size(); ++row)
                EXPECT_EQ(std::bit_cast<uint64_t>(got[row]), std::bit_cast<uint64_t>(want[row]))
                    << "column " << col << " row " << row;
        }
    }
}

TEST(TabrixLinePlot, ChartHoldsThePlannedPointsOfLongLines)
{
    // A table longer than the lines are handed over at once, X out of order and repeated, cells that are
    // no numbers: each graph holds its plan's points in the same order, and the axes span them.
    std::string text = "Dist,A,B\r\n";
    // 37 and 1000 share no factor, so each 1000 rows visit every Dist from -500 to 499 once, out
    // of order, and the 5000 rows visit each five times. A is "n/a" in 385 rows, which leaves 4615
    // numbers from 0 to 96. B rises by halves to 4999 * 0.5 = 2499.5.
    for (int i = 0; i < 5000; ++i)
        text += std::to_string((i * 37) % 1000 - 500) + "," + (i % 13 == 0 ? "n/a" : std::to_string(i % 97)) +
                "," + std::to_string(i * 0.5) + "\r\n";
    LineFixture f("long.csv", text);
    f.page->ComboBoxX2()->setCurrentIndex(0);
    Choose(f.page->ListBoxY(), {1});
    Choose(f.page->ListBoxYSecondAxis(), {2});
    f.page->ButtonGoLineClick();
    // Repeats the choices made on the page, so that the plan worked out here, with a cache of its
    // own, can be held against what the chart was given. Data starts in row 1, below the headings.
    LinePlotRequest r;
    r.xCol = 0;
    r.left = {1};
    r.right = {2};
    r.firstRow = 1;
    XYPlotCache cache;
    const LinePlotPlan plan = PlanLinePlot(f.form.Document.Grid, {"Dist", "A", "B"}, "long.csv", r, cache);
    QCustomPlot *chart = f.Chart();
    ASSERT_EQ(chart->graphCount(), 2);
    for (int g = 0; g < 2; ++g) {
        const LineSeriesPlan &s = plan.series[static_cast<size_t>(g)];
        ASSERT_EQ(chart->graph(g)->dataCount(), static_cast<int>(s.x.size()));
        // Guards against a comparison of two short lines: A has 4615 points and B has 5000, so
        // both pass only if nothing was thinned out or lost.
        EXPECT_GT(s.x.size(), 4500u);
        std::vector<double> keys, values;
        for (const QCPGraphData &point : *chart->graph(g)->data()) {
            keys.push_back(point.key);
            values.push_back(point.value);
        }
        // Compared element by element. As each Dist comes five times, points with equal X have to
        // keep their order too, or the Y values below would not match.
        EXPECT_EQ(keys, s.x);
        EXPECT_EQ(values, s.y);
    }
    // The axes end exactly at the data's extremes; no margin is added.
    EXPECT_EQ(chart->xAxis->range(), QCPRange(-500, 499));
    EXPECT_EQ(chart->yAxis->range(), QCPRange(0, 96));
    EXPECT_EQ(chart->yAxis2->range(), QCPRange(0, 2499.5));
}

TEST(TabrixLinePlot, ListColumnsFollowTheMenuTags)
{
    LineFixture f;
    // The number in an action's name is not always its column count, as N5Column1 gives 0. The
    // cases run 3, 0, 1, 0, so each has to change what the one before left, and an action that did
    // nothing would show.
    const struct {
        const char *action;
        int columns;
    } cases[] = {{"N3Column1", 3}, {"N5Column1", 0}, {"N1Column1", 1}, {"N0Column1", 0}};
    for (const auto &c : cases) {
        f.page->findChild<QAction *>(QLatin1String(c.action))->trigger();
        EXPECT_EQ(ListColumns(f.page->ListBoxY()), c.columns) << c.action;
        EXPECT_EQ(ListColumns(f.page->ListBoxYSecondAxis()), c.columns) << c.action;
    }
}

TEST(TabrixLinePlot, GroupingByTheFilterColumn)
{
    LineFixture f;
    LinePlotPage *page = f.page;
    EXPECT_EQ(page->ComboBoxFilterLinePlot()->currentIndex(), 0);
    page->ComboBoxX2()->setCurrentIndex(1);
    Choose(page->ListBoxY(), {3});
    // Item 2 draws one graph for each chosen text of the filter column, here column 0, Line.
    // Switching to it fills the list with the two distinct texts and lets several be chosen.
    page->Radio("RadioGroupMultiLine")->setItemIndex(2);
    ASSERT_EQ(page->ListBoxIndividual()->count(), 2);
    EXPECT_EQ(page->ListBoxIndividual()->selectionMode(), QAbstractItemView::MultiSelection);
    Choose(page->ListBoxIndividual(), {0, 1});
    page->ButtonGoLineClick();
    QCustomPlot *chart = f.Chart();
    ASSERT_EQ(chart->graphCount(), 2);
    EXPECT_EQ(chart->graph(0)->name(), QStringLiteral("Gamma (L1)"));
    EXPECT_EQ(chart->graph(1)->name(), QStringLiteral("Gamma (L2)"));
    // L2 has the Gamma values 40 and 50. L1 would also give two points, as its third cell is a
    // text.
    EXPECT_EQ(chart->graph(1)->dataCount(), 2);

    page->Radio("RadioGroupMultiLine")->setItemIndex(1);
    EXPECT_EQ(page->ListBoxIndividual()->selectionMode(), QAbstractItemView::SingleSelection);
    // Item 1 takes a single text, so the choice is made anew after the switch. The filter then
    // shows in the chart's title and no longer in the graph's name.
    Choose(page->ListBoxIndividual(), {1});
    page->ButtonGoLineClick();
    ASSERT_EQ(chart->graphCount(), 1);
    EXPECT_EQ(chart->graph(0)->dataCount(), 2);
    EXPECT_EQ(ChartTitle(chart, false)->text(), QStringLiteral("profile.csv  (Filter on Line = L2)"));
}

TEST(TabrixLinePlot, PicturesAreNamedFromTheChoicesAndStayInTheFolder)
{
    LineFixture f;
    LinePlotPage *page = f.page;
    page->ComboBoxX2()->setCurrentIndex(1);
    Choose(page->ListBoxY(), {2, 3});
    page->ButtonGoLineClick();
    const std::string png = page->ButtonSaveChartImageClick();
    // The name is built from the table's name, "_CHART_", the X column and then the Y columns
    // joined by "_": Dist, then Depth_m, then _Gamma.
    EXPECT_EQ(png, f.dir.Path() + "profile_CHART_DistDepth_m_Gamma.png");
    ASSERT_TRUE(std::filesystem::exists(png));
    EXPECT_EQ(f.form.StatusText(), png);
    const QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.size(), f.Chart()->size());
    // Another program reads the picture at the chart's size.
    if (QProcess::execute(QStringLiteral("gdalinfo"), {QStringLiteral("--version")}) == 0) {
        QProcess info;
        info.start(QStringLiteral("gdalinfo"), {QString::fromStdString(png)});
        ASSERT_TRUE(info.waitForFinished(30000));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QStringLiteral("Size is %1, %2").arg(image.width()).arg(image.height())))
            << text.toStdString();
    }
    const struct {
        int format;
        const char *ext, *gdalFormat;
    } formats[] = {{0, ".bmp", "BMP"}, {1, ".jpg", "JPEG"}};
    // The format group changes only the ending: 0 writes .bmp, 1 .jpg and 2 .png. The rest of the
    // name and the picture's size stay the same.
    for (const auto &c : formats) {
        page->Radio("RadioGroupImageFormat")->setItemIndex(c.format);
        const std::string name = page->ButtonSaveChartImageClick();
        EXPECT_EQ(name, f.dir.Path() + "profile_CHART_DistDepth_m_Gamma" + c.ext);
        EXPECT_EQ(QImage(QString::fromStdString(name)).size(), f.Chart()->size()) << c.ext;
    }
    page->Radio("RadioGroupImageFormat")->setItemIndex(2);

    // No Y item chosen: nothing is written.
    page->ListBoxY()->clearSelection();
    // The returned path is empty when no picture was written, so a caller can tell the two
    // outcomes apart.
    EXPECT_EQ(page->ButtonSaveChartImageClick(), "");
}

TEST(TabrixLinePlot, BatchPicturesForTheRestOfTheFilterTextsStayInTheFolder)
{
    // Texts holding "/" and "..": the pictures are still written beside the table.
    const std::string text = "Line,Dist,Mag\r\n../up,0,1\r\n../up,1,2\r\na/b,2,3\r\na/b,3,4\r\n";
    LineFixture f("walk.csv", text);
    LinePlotPage *page = f.page;
    page->ComboBoxX2()->setCurrentIndex(1);
    Choose(page->ListBoxY(), {2});
    page->Radio("RadioGroupMultiLine")->setItemIndex(1);
    ASSERT_EQ(page->ListBoxIndividual()->count(), 2);
    // The batch starts at the current item, so row 0 makes it cover both texts.
    page->ListBoxIndividual()->setCurrentRow(0);
    page->Button("Button16")->click();
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(f.dir.Path()))
        files.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before the comparison.
    std::sort(files.begin(), files.end());
    // The dots and the slash each become "_": "../up" turns into "___up", which after "onVal_"
    // gives four underscores in a row. Comparing the whole listing also shows that no other file
    // was left in the folder.
    EXPECT_EQ(files, (std::vector<std::string>{"walk.csv", "walk_CHART_DistMag_Filt_Line_onVal____up.png",
                                               "walk_CHART_DistMag_Filt_Line_onVal_a_b.png"}));

    // The rest of the right-axis items: one picture each, from the current item on.
    page->Radio("RadioGroupMultiLine")->setItemIndex(0);
    page->ListBoxY()->clearSelection();
    Choose(page->ListBoxY(), {2});
    // The right-hand list holds Line, Dist and Mag. With Dist current, the batch covers Dist and
    // Mag, and the missing Line picture below shows that items before the current one are passed
    // over.
    page->ListBoxYSecondAxis()->setCurrentIndex(page->ListBoxYSecondAxis()->model()->index(1, 0));
    page->Button("Button13")->click();
    EXPECT_TRUE(std::filesystem::exists(f.dir.Path() + "walk_CHART_DistMag_Dist.png"));
    EXPECT_TRUE(std::filesystem::exists(f.dir.Path() + "walk_CHART_DistMag_Mag.png"));
    EXPECT_FALSE(std::filesystem::exists(f.dir.Path() + "walk_CHART_DistMag_Line.png"));
}

TEST(TabrixLinePlot, SketchesAreDrawnInPixelsAfterEveryReplot)
{
    LineFixture f;
    f.page->ComboBoxX2()->setCurrentIndex(1);
    Choose(f.page->ListBoxY(), {3});
    f.page->ButtonGoLineClick();
    QCustomPlot *chart = f.Chart();
    ChartSketch *sketch = f.page->Sketch();
    // Press, a move to the midpoint, a move to the end, release. The midpoint matters for the
    // freehand path, which is recorded from the moves.
    const auto drag = [&](QPoint from, QPoint to, Qt::KeyboardModifiers keys, Qt::MouseButton button) {
        SendMouse(chart, QEvent::MouseButtonPress, button, keys, from);
        SendMouse(chart, QEvent::MouseMove, button, keys, (from + to) / 2);
        SendMouse(chart, QEvent::MouseMove, button, keys, to);
        SendMouse(chart, QEvent::MouseButtonRelease, button, keys, to);
    };
    // Renders the chart afresh on each call at its own size, so image pixels match the mouse
    // positions, and a sketch shows only if it is drawn as part of the chart.
    const auto picture = [&] { return chart->toPixmap().toImage(); };

    // A plain drag: a straight line; a second one replaces it.
    drag({100, 50}, {300, 50}, Qt::NoModifier, Qt::MiddleButton);
    EXPECT_TRUE(Fuchsia(picture(), {200, 50}));
    drag({100, 80}, {300, 80}, Qt::NoModifier, Qt::MiddleButton);
    QImage image = picture();
    // Only one straight line is kept at a time, so the first has to be gone, not just covered.
    EXPECT_FALSE(Fuchsia(image, {200, 50}));
    EXPECT_TRUE(Fuchsia(image, {200, 80}));

    // Ctrl: an ellipse's outline inside the box, the chart showing through it.
    drag({10, 100}, {60, 130}, Qt::ControlModifier, Qt::MiddleButton);
    image = picture();
    // The drag spans 10 to 60 across and 100 to 130 down. The outline touches the middle of the
    // top edge at (35, 100), and the centre at (35, 115) has to stay unpainted.
    EXPECT_TRUE(Fuchsia(image, {35, 100}));
    EXPECT_FALSE(Fuchsia(image, {35, 115}));

    // Shift: the mouse's path, kept through a new plot; the sketch stays where it was drawn.
    drag({400, 200}, {500, 300}, Qt::ShiftModifier, Qt::MiddleButton);
    f.page->ButtonGoLineClick();
    image = picture();
    // The path runs from (400, 200) through (450, 250) to (500, 300). The probes sit halfway along
    // its two pieces, so they find the joining strokes and not just the recorded points.
    EXPECT_TRUE(Fuchsia(image, {425, 225}));
    EXPECT_TRUE(Fuchsia(image, {475, 275}));
    ASSERT_FALSE(sketch->SketchPolylines.empty());

    // A right-button press starts no sketch.
    SendMouse(chart, QEvent::MouseButtonPress, Qt::RightButton, Qt::NoModifier, {600, 100});
    EXPECT_FALSE(sketch->SketchActive);
    SendMouse(chart, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoModifier, {600, 100});

    // Shift+Ctrl at the release clears everything.
    drag({10, 10}, {20, 20}, Qt::ShiftModifier | Qt::ControlModifier, Qt::MiddleButton);
    // The release drops all three kinds of sketch together, and the picture taken after it shows
    // that they are gone from the drawing as well as from the stored state.
    EXPECT_FALSE(sketch->SketchLine.has_value());
    EXPECT_FALSE(sketch->SketchEllipse.has_value());
    EXPECT_TRUE(sketch->SketchPolylines.empty());
    image = picture();
    EXPECT_FALSE(Fuchsia(image, {200, 80}));
    EXPECT_FALSE(Fuchsia(image, {425, 225}));
}

TEST(TabrixLinePlot, AxisRangeLabels)
{
    LineFixture f;
    QCustomPlot *chart = f.Chart();
    struct Case {
        double lo, hi;
        Qt::KeyboardModifiers keys;
        double wantLo, wantHi;
    };
    // A click moves each end by 5 % of the extent: 0 to 100 becomes -5 to 105, and with Shift the
    // ends move inwards to 5 and 95. In the third case the extent is 10, so the step is 0.5.
    const Case cases[] = {
        {0, 100, Qt::NoModifier, -5, 105},
        {0, 100, Qt::ShiftModifier, 5, 95},
        // Large coordinates keep their decimals.
        {7000000.25, 7000010.25, Qt::NoModifier, 7000000.25 - 0.5, 7000010.25 + 0.5},
    };
    for (const Case &c : cases) {
        chart->xAxis->setRange(c.lo, c.hi);
        chart->yAxis->setRange(c.lo, c.hi);
        // The right axis gets twice the extent, so a step borrowed from the left axis would give a
        // wrong result here.
        chart->yAxis2->setRange(c.lo * 2, c.hi * 2);
        f.page->LabelLineXMouseDown(c.keys);
        EXPECT_DOUBLE_EQ(chart->xAxis->range().lower, c.wantLo) << c.lo << " " << c.hi;
        EXPECT_DOUBLE_EQ(chart->xAxis->range().upper, c.wantHi) << c.lo << " " << c.hi;
        // "Y:" changes both value axes, each by its own extent.
        f.page->LabelLineYMouseDown(c.keys);
        EXPECT_DOUBLE_EQ(chart->yAxis->range().lower, c.wantLo);
        const double factor = c.keys & Qt::ShiftModifier ? -0.05 : 0.05;
        // For 0 to 100 the right axis spans 0 to 200, so its upper end goes to 200 + 10 = 210, or
        // to 190 with Shift.
        EXPECT_DOUBLE_EQ(chart->yAxis2->range().upper, 2 * c.hi + 2 * (c.hi - c.lo) * factor);
    }
    // An axis whose ends are equal (a chart cannot hold one, a range given by hand can) takes 0.0001.
    const QCPRange equal = AxisLabelRange(3, 3, 0.05);
    // With no extent to take 5 % of, each end still moves by 0.000005, so the range opens up
    // instead of staying stuck at one value.
    EXPECT_DOUBLE_EQ(equal.lower, 3 - 0.0001 * 0.05);
    EXPECT_DOUBLE_EQ(equal.upper, 3 + 0.0001 * 0.05);
    // Ends given in reverse order still come back with the smaller one as the lower: 0 to 100
    // drawn in by 5 at each end starts at 5.
    EXPECT_DOUBLE_EQ(AxisLabelRange(100, 0, -0.05).lower, 5);

    // Ctrl: back to the data's range.
    Choose(f.page->ListBoxY(), {1});
    // Without an X column the keys are the row numbers 1 to 5, which is the range that the reset
    // below has to find again.
    f.page->ComboBoxX2()->setCurrentIndex(-1);
    f.page->ButtonGoLineClick();
    chart->xAxis->setRange(-1000, 1000);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::ControlModifier);
    // The event goes to the label itself this time, so the link from the label to its handler is
    // covered as well, not only the handler.
    QApplication::sendEvent(f.page->Label("LabelLineX"), &click);
    EXPECT_EQ(chart->xAxis->range().lower, 1);
    EXPECT_EQ(chart->xAxis->range().upper, 5);
}

namespace {

// A viewer on a one-column table with its Histogram page in front and the column chosen.
struct HistogramFixture {
    // Same order as in the line plot's fixture, for the same reason: the form has to go before the
    // folder and the interaction.
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form{nullptr, false};
    HistogramPage *page = nullptr;

    explicit HistogramFixture(const std::string &text)
    {
        EXPECT_TRUE(form.OpenFile(dir.Write("values.csv", text), false));
        page = form.Histogram();
        form.Pages()->setCurrentWidget(page);
        ChooseListRow(page->ListBoxHistogram(), 0, true);
    }
    // Bar heights in bin order, one entry per bin with the empty bins included, so the index in
    // the result is the bin's number.
    std::vector<double> Counts() const
    {
        std::vector<double> counts;
        for (auto it = page->Series5()->data()->constBegin(); it != page->Series5()->data()->constEnd(); ++it)
            counts.push_back(it->value);
        return counts;
    }
};

} // namespace

TEST(TabrixHistogram, ManualLimitsCountOutliersInColouredBars)
{
    // Five cells, of which three are numbers: 5, -1 and 12. The text and the blank line must not
    // be counted anywhere.
    HistogramFixture f("V\r\n5\r\n-1\r\n12\r\nabc\r\n\r\n");
    HistogramPage *page = f.page;
    // Automatic limits: the edits are off and show the column's minimum and maximum; no outlier bar.
    page->ButtonHistGoClick();
    EXPECT_FALSE(page->LabeledEditHistMin()->isEnabled());
    EXPECT_EQ(page->LabeledEditHistMin()->text(), QStringLiteral("-1"));
    EXPECT_EQ(page->LabeledEditHistMax()->text(), QStringLiteral("12"));
    EXPECT_TRUE(page->BelowBar()->data()->isEmpty());
    EXPECT_EQ(ChartTitle(page->Chart4(), false)->text(),
              QStringLiteral("HISTOGRAM: values.csv: V (bins 100)"));
    // The maximum counts in the last bin.
    EXPECT_EQ(f.Counts().back(), 1);
    // The last point of Series6 is the number of values counted within the limits: all three here,
    // but only one further down, where the limits shut out -1 and 12.
    EXPECT_EQ((page->Series6()->data()->constEnd() - 1)->value, 3);
    EXPECT_EQ(page->Grid.Cell(1, 0), "V");

    page->CheckBoxHistAutoLimits()->click();
    EXPECT_TRUE(page->LabeledEditHistMin()->isEnabled());
    page->LabeledEditHistMin()->setText(QStringLiteral("0"));
    page->LabeledEditHistMax()->setText(QStringLiteral("10"));
    // Changing the bin count plots by itself, so this one step also takes up the two limits typed
    // above.
    page->SpinEditHistBins()->setValue(10);
    std::vector<double> expected(10, 0);
    // From 0 to 10 in ten bins each bin is 1 wide, so the value 5 falls on the lower edge of bin
    // 5, counted from 0, and belongs to that bin.
    expected[5] = 1;
    EXPECT_EQ(f.Counts(), expected);
    EXPECT_EQ((page->Series6()->data()->constEnd() - 1)->value, 1);
    ASSERT_EQ(page->BelowBar()->data()->size(), 1);
    EXPECT_EQ(page->BelowBar()->data()->constBegin()->key, -1);
    EXPECT_EQ(page->BelowBar()->data()->constBegin()->value, 1);
    EXPECT_EQ(page->BelowBar()->brush().color(), QColor(153, 243, 251));
    // The bar stands at 11, just past the upper limit of 10, and not at the outlier's own value of
    // 12. The one below stands at -1 in the same way, just under 0.
    EXPECT_EQ(page->AboveBar()->data()->constBegin()->key, 11);
    EXPECT_EQ(page->AboveBar()->data()->constBegin()->value, 1);
    EXPECT_EQ(page->AboveBar()->brush().color(), QColor(255, 159, 159));

    // Enter in a limit edit draws and selects its text; equal limits draw no bars.
    page->LabeledEditHistMax()->setText(QStringLiteral("0"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page->LabeledEditHistMax(), &enter);
    EXPECT_TRUE(page->LabeledEditHistMax()->hasSelectedText());
    EXPECT_TRUE(page->Series5()->data()->isEmpty());

    // 4096 bins are taken; no column chosen draws nothing.
    page->CheckBoxHistAutoLimits()->click();
    page->SpinEditHistBins()->setValue(4096);
    // There is one bar per bin even though only three values exist, so empty bins are handed over
    // too.
    EXPECT_EQ(page->Series5()->data()->size(), 4096);
    page->ListBoxHistogram()->clearSelection();
    page->SpinEditHistBins()->setValue(50);
    // Still 4096 bars after asking for 50: without a column the previous chart is left standing,
    // not cleared.
    EXPECT_EQ(page->Series5()->data()->size(), 4096);

    // The bin-width link opens its page through the shell.
    RecordingShell shell;
    // The shell has to exist before this call. It is passed to nobody, yet it is what receives the
    // address.
    page->Label2DblClick();
    ASSERT_EQ(shell.urls.size(), 1u);
    EXPECT_EQ(shell.urls[0], HistogramPage::BinWidthPage);
}

// Uses numpy as an independent reference for the bin counts. The test is skipped where Python or
// numpy cannot be run.
TEST(TabrixHistogram, CountsEqualNumpyWithTheSameEdges)
{
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QStringLiteral("import numpy")}) != 0)
        GTEST_SKIP() << "numpy is not installed for /usr/bin/python3";
    // Values on and beside the bin edges of 0.1-wide bins, the extremes included.
    std::string text = "V\r\n";
    std::string list;
    // 301 values from -7.3 to 22.7 in steps of 0.1. Spread over 30 bins each bin is 1 wide, so
    // every tenth value lies on an edge, where rounding decides the bin. Both sides get the same
    // printed decimals and so start from equal numbers.
    for (int i = 0; i <= 300; ++i) {
        const std::string v = std::to_string(i * 0.1 - 7.3);
        text += v + "\r\n";
        list += v + ",";
    }
    HistogramFixture f(text);
    f.page->SpinEditHistBins()->setValue(30);
    const HistogramPlan &plan = f.page->LastPlan();
    ASSERT_TRUE(plan.drawn);
    QProcess numpy;
    // The range is passed to numpy as the values' minimum and maximum, matching the page's
    // automatic limits. numpy closes its last bin at the upper end, so the maximum is counted
    // there on both sides.
    numpy.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import numpy,sys; v=numpy.array([%1]); "
                        "c,e=numpy.histogram(v,bins=30,range=(v.min(),v.max())); print(' '.join(map(str,c)))")
             .arg(QString::fromStdString(list))});
    ASSERT_TRUE(numpy.waitForFinished(60000));
    const QStringList counts =
        QString::fromUtf8(numpy.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    // Also catches a script that failed, since its output would not split into 30 parts; the loop
    // below can then index without a further check.
    ASSERT_EQ(counts.size(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(plan.counts[static_cast<size_t>(i)], counts[i].toLongLong()) << i;
}

TEST(TabrixHistogram, HistogramFileOpensOnThePage)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    // The file is two bytes, two floats for the range and 4096 four-byte counts: 2 + 8 + 16384 =
    // 16394 bytes, in the machine's own byte order. Count i has the value i, so a shift by one
    // position shows in the values.
    std::string bytes(2, '\0');
    const float range[2] = {0.0f, 4096.0f};
    bytes.append(reinterpret_cast<const char *>(range), sizeof range);
    for (int32_t i = 0; i < 4096; ++i)
        bytes.append(reinterpret_cast<const char *>(&i), sizeof i);
    form.OpenFile(dir.Write("grid.hst", bytes), false);
    ASSERT_EQ(form.Pages()->currentWidget(), form.Histogram());
    EXPECT_EQ(form.Histogram()->Series6()->data()->size(), 4095);
    // The last point carries 4094, the last count but one in the file, which agrees with the 4095
    // points checked above.
    EXPECT_EQ((form.Histogram()->Series6()->data()->constEnd() - 1)->value, 4094);

    // A file too short for a histogram: refused with its name and reason.
    form.OpenFile(dir.Write("grid2.hst", std::string(20, '\1')), false);
    // Exactly one message is expected, which also shows that opening the first file raised none.
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find("grid2.hst: it is not a histogram file"), std::string::npos);
}

TEST(TabrixXYPlot, RangeLabelsAndHiddenControls)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir.Write("xy.csv", "East,North\r\n0,0\r\n100,50\r\n"), false));
    XYPlotPage *page = form.XYPlot();
    QCustomPlot *chart = page->Chart1();
    // The ranges are set by hand, so the expected numbers do not depend on the table's values.
    chart->xAxis->setRange(0, 100);
    chart->yAxis->setRange(0, 100);
    auto *labelX = page->findChild<QLabel *>(QStringLiteral("LabelX"));
    auto *labelY = page->findChild<QLabel *>(QStringLiteral("LabelY"));
    ASSERT_TRUE(labelX && labelY);
    EXPECT_TRUE(labelX->font().underline());
    EXPECT_EQ(labelX->toolTip(),
              QStringLiteral("Click to squish X axis, shift+click to expand, ctrl+click to reset"));
    QMouseEvent plain(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(labelX, &plain);
    // "Squish" widens the range, 0 to 100 becoming -5 to 105, so the data takes up less of the
    // chart; Shift narrows it. The Y axis stays as it was, since each label acts on its own axis.
    EXPECT_DOUBLE_EQ(chart->xAxis->range().lower, -5);
    EXPECT_DOUBLE_EQ(chart->xAxis->range().upper, 105);
    EXPECT_DOUBLE_EQ(chart->yAxis->range().upper, 100);
    QMouseEvent shift(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton,
                      Qt::RightButton, Qt::ShiftModifier);
    // This press uses the right button and still works, so only the modifier keys decide what a
    // label does.
    QApplication::sendEvent(labelY, &shift);
    EXPECT_DOUBLE_EQ(chart->yAxis->range().lower, 5);
    EXPECT_DOUBLE_EQ(chart->yAxis->range().upper, 95);

    // The hidden "3D" box plots again; the hidden "Edit Chart" button is there to be reached.
    auto *box3D = page->findChild<QCheckBox *>(QStringLiteral("CheckBox3D"));
    ASSERT_TRUE(box3D);
    EXPECT_TRUE(box3D->isHidden());
    form.Pages()->setCurrentWidget(page);
    const size_t plots = page->TimingLines.size();
    // click works on a button that is hidden as long as it is enabled. The growing list of timing
    // lines is the sign that a plot was made.
    box3D->click();
    EXPECT_GT(page->TimingLines.size(), plots);
    auto *edit = page->findChild<QPushButton *>(QStringLiteral("ButtonEditChart1"));
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isHidden());
}

TEST(TabrixLinePlot, RealSurveyMagAgainstFiducialByLine)
{
    const std::string file = std::string(KORVEL_REALDATA) + "/aseg_gdf/Tempest-AusAEM-2020.dat";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "no real survey at " << file;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    form.resize(1366, 768);
    form.show();
    ASSERT_TRUE(form.OpenFile(file, false));
    LinePlotPage *page = form.LinePlot();
    form.Pages()->setCurrentWidget(page);
    // Looks a column up by its heading and gives -1 when it is absent. The row found in the Y list
    // is used below as the index in the X and filter boxes too, so all three have to list the
    // columns in the same order.
    const auto column = [&](const char *name) {
        for (int row = 0; row < ListCount(page->ListBoxY()); ++row)
            if (ListText(page->ListBoxY(), row) == QLatin1String(name))
                return row;
        return -1;
    };
    const int fiducial = column("Fiducial"), mag = column("Mag"), line = column("Line");
    ASSERT_GE(fiducial, 0);
    ASSERT_GE(mag, 0);
    ASSERT_GE(line, 0);
    page->ComboBoxX2()->setCurrentIndex(fiducial);
    page->ComboBoxFilterLinePlot()->setCurrentIndex(line);
    Choose(page->ListBoxY(), {mag});
    page->Radio("RadioGroupMultiLine")->setItemIndex(2);
    // The survey holds one line.
    ASSERT_GE(page->ListBoxIndividual()->count(), 1);
    // Selecting every text works because item 2 put the list in multiple selection; one graph per
    // text is then expected.
    page->ListBoxIndividual()->selectAll();
    page->ButtonGoLineClick();
    QCustomPlot *chart = page->Chart2();
    ASSERT_EQ(chart->graphCount(), page->ListBoxIndividual()->count());
    for (int i = 0; i < chart->graphCount(); ++i)
        EXPECT_GT(chart->graph(i)->dataCount(), 10) << i;
    EXPECT_TRUE(chart->graph(0)->name().startsWith(QStringLiteral("Mag (")));
    EXPECT_EQ(chart->xAxis->label(), QStringLiteral("Fiducial"));
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString::fromStdString(KeptPath("dataviewer", "line_plot_tempest.png"))));
}

// Pins the choices a new form starts with. Other tests rely on them, such as the one that expects
// a .png without having picked a format.
TEST(TabrixLinePlot, GroupsStartWithTheirChoices)
{
    LineFixture f;
    EXPECT_EQ(f.page->Radio("RadioGroupMultiLine")->itemIndex(), 0);
    EXPECT_EQ(f.page->Radio("RadioGroupSumLines")->itemIndex(), 0);
    EXPECT_EQ(f.page->Radio("RadioGroupLinePlotLegend")->itemIndex(), 1);
    EXPECT_EQ(f.page->Radio("RadioGroupImageFormat")->itemIndex(), 2);
    EXPECT_TRUE(f.Chart()->legend->visible());
    EXPECT_EQ(f.form.Histogram()->LegendGroup()->itemIndex(), 0);
    // The histogram page has a legend group with a choice set, but keeps it hidden.
    EXPECT_TRUE(f.form.Histogram()->LegendGroup()->isHidden());
}
