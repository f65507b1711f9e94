// A line chosen from a page's filter list is plotted from the rows that hold it when the plot is drawn:
// the list is made once, and the grid's rows move (a sort) or the table is read anew (a logging tick)
// after it. Rows of other lines between the line's first and last row are not the line's.

#include "core/ui/colouredpoints.h"
#include "core/ui/radiogroup.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/lineplotpage.h"
#include "dataviewer/multixypage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "tests/dataviewer/tabrixtesting.h"
#include "tests/support/scriptedinteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>

#include <qcustomplot.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Named: the unity build puts this file beside others with helpers of the same names.
namespace filterlists {
namespace {

// Lines L1 (X 1 and 2) and L2 (X 3 and 4), sorted by line as a survey is; their fiducials take turns.
const std::string Survey = "LINE,X,Y,FID\r\nL1,1,10,1\r\nL1,2,20,3\r\nL2,3,30,2\r\nL2,4,40,4\r\n";

// The data grid's rows sorted by a column from the grid's pop-up.
void SortGrid(TCSVMainForm &form, int column, const char *action)
{
    form.Pages()->setCurrentWidget(form.CsvData());
    form.PopupCell = QPoint(column, 1);
    TriggerAction(form, action);
}

void SortByXDescending(TCSVMainForm &form, const std::string &)
{
    SortGrid(form, 1, "SortDescending1");
}

// L1, L2, L1, L2: each line's rows have the other line's between them.
void SortByFiducial(TCSVMainForm &form, const std::string &)
{
    SortGrid(form, 3, "SortAscending1");
}

// The logger writes its file again with L2 first and L1 grown; a tick reads it.
void LoggerMovesTheLines(TCSVMainForm &form, const std::string &file)
{
    RewriteFile(file, "LINE,X,Y,FID\r\nL2,3,30,2\r\nL2,4,40,4\r\nL1,1,10,1\r\nL1,2,20,3\r\nL1,5,50,5\r\n");
    form.Timer1Timer();
}

// The logger writes the two lines' readings in turn, as they came; a tick reads it.
void LoggerAlternatesTheLines(TCSVMainForm &form, const std::string &file)
{
    RewriteFile(file, "LINE,X,Y,FID\r\nL2,3,30,2\r\nL1,1,10,1\r\nL2,4,40,4\r\nL1,2,20,3\r\n");
    form.Timer1Timer();
}

// The X of every point of the line chart, ascending.
std::vector<double> LinePlotted(TCSVMainForm &form)
{
    form.Pages()->setCurrentWidget(form.LinePlot());
    form.LinePlot()->ButtonGoLineClick();
    std::vector<double> x;
    QCustomPlot *chart = form.LinePlot()->Chart2();
    for (int g = 0; g < chart->graphCount(); ++g)
        for (const QCPGraphData &point : *chart->graph(g)->data())
            x.push_back(point.key);
    std::sort(x.begin(), x.end());
    return x;
}

// The Line Plot grouped by LINE (1 Filter, 2 Individual), Y against X, the line chosen from its list.
void ChooseLinePlotLine(TCSVMainForm &form, int grouping, const char *line)
{
    LinePlotPage *page = form.LinePlot();
    form.Pages()->setCurrentWidget(page);
    page->ComboBoxFilterLinePlot()->setCurrentIndex(0);
    page->ComboBoxX2()->setCurrentIndex(1);
    ChooseListRow(page->ListBoxY(), 2, true);
    page->Radio("RadioGroupMultiLine")->setItemIndex(grouping);
    QListWidget *lines = page->ListBoxIndividual();
    const auto found = lines->findItems(QLatin1String(line), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    lines->setCurrentItem(found.front());
    found.front()->setSelected(true);
}

int FilterEntry(const QComboBox *list, const char *line)
{
    return list->findText(QLatin1String(line));
}

} // namespace

TEST(FilterLists, AChosenLineIsPlottedFromTheRowsThatHoldItNow)
{
    struct Page {
        const char *name;
        // Ticks the page's filter and chooses the line from its list.
        std::function<void(TCSVMainForm &, const char *)> choose;
        // The X of every point the page plots now, ascending.
        std::function<std::vector<double>(TCSVMainForm &)> plotted;
    };
    const Page xy{"XY PLOT",
                  [](TCSVMainForm &form, const char *line) {
                      XYPlotPage *page = form.XYPlot();
                      form.Pages()->setCurrentWidget(page);
                      page->Check("CheckBoxFilter")->setChecked(true);
                      Q_EMIT page->Check("CheckBoxFilter")->clicked(true);
                      QComboBox *list = page->Combo("ComboBoxFilter");
                      list->setCurrentIndex(FilterEntry(list, line));
                  },
                  [](TCSVMainForm &form) {
                      form.Pages()->setCurrentWidget(form.XYPlot());
                      form.XYPlot()->ButtonGoClick();
                      std::vector<double> x;
                      for (int i = 0; i < form.XYPlot()->Series1()->dataCount(); ++i)
                          x.push_back(form.XYPlot()->Series1()->dataMainKey(i));
                      std::sort(x.begin(), x.end());
                      return x;
                  }};
    const Page linePlot{"Line Plot, one line",
                        [](TCSVMainForm &form, const char *line) { ChooseLinePlotLine(form, 1, line); },
                        LinePlotted};
    const Page linePlotIndividual{
        "Line Plot, lines one by one",
        [](TCSVMainForm &form, const char *line) { ChooseLinePlotLine(form, 2, line); }, LinePlotted};
    const Page multiXY{"Multi XY",
                       [](TCSVMainForm &form, const char *line) {
                           MultiXYPage *page = form.MultiXY();
                           form.Pages()->setCurrentWidget(page);
                           ChooseListRow(page->ListBoxMultiXY(), 2, true);
                           page->Check("CheckBoxFilterMultiXY")->setChecked(true);
                           page->CheckBoxFilterMultiXYClick();
                           QComboBox *list = page->ComboBoxFilterMultiXY();
                           list->setCurrentIndex(FilterEntry(list, line));
                       },
                       [](TCSVMainForm &form) {
                           form.Pages()->setCurrentWidget(form.MultiXY());
                           form.MultiXY()->ButtonGoMultiXYClick();
                           const std::vector<XYChart> &records = form.MultiXY()->MultiXYCharts;
                           std::vector<double> x =
                               records.size() > 2 ? records[2].points.x : std::vector<double>();
                           std::sort(x.begin(), x.end());
                           return x;
                       }};
    struct Case {
        const Page &page;
        const char *change;
        std::function<void(TCSVMainForm &, const std::string &)> run;
        const char *line;
        std::vector<double> before, after;
    };
    const Case cases[] = {
        {xy, "the grid sorted", SortByXDescending, "L1", {1, 2}, {1, 2}},
        {linePlot, "the grid sorted", SortByXDescending, "L1", {1, 2}, {1, 2}},
        {multiXY, "a logging tick", LoggerMovesTheLines, "L2", {3, 4}, {3, 4}},
        {xy, "the grid sorted by another column", SortByFiducial, "L1", {1, 2}, {1, 2}},
        {linePlot, "the grid sorted by another column", SortByFiducial, "L1", {1, 2}, {1, 2}},
        {linePlotIndividual, "the grid sorted by another column", SortByFiducial, "L2", {3, 4}, {3, 4}},
        {linePlot, "a tick reading the lines in turn", LoggerAlternatesTheLines, "L1", {1, 2}, {1, 2}},
        {multiXY, "a tick reading the lines in turn", LoggerAlternatesTheLines, "L1", {1, 2}, {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.page.name) + ", " + c.change);
        ViewerOnFile viewer("survey.csv", Survey);
        ASSERT_TRUE(viewer.opened);
        TCSVMainForm &form = viewer.form;
        form.resize(1200, 800);
        form.show();
        c.page.choose(form, c.line);
        ASSERT_EQ(c.page.plotted(form), c.before);

        c.run(form, viewer.file);
        EXPECT_EQ(c.page.plotted(form), c.after) << "the points of " << c.line;
    }
}

} // namespace filterlists
