// A line chosen from a page's filter list is plotted from the rows that hold it when the plot is drawn:
// the list is made once, and the grid's rows move (a sort) or the table is read anew (a logging tick)
// after it. Rows of other lines between the line's first and last row are not the line's. The lists of
// lines (and a TEM table's components) follow the file whenever it is read again, the lines chosen
// kept; a new table starts them anew.

#include "core/ui/colouredpoints.h"
#include "core/ui/radiogroup.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/lasplotspage.h"
#include "dataviewer/lineplotpage.h"
#include "dataviewer/multixypage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/temprofilepage.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "tests/dataviewer/tabrixtesting.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QStringList>
#include <QTabWidget>

#include <qcustomplot.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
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

// The XY plot's filter ticked and the line chosen from its list.
void ChooseXYFilterLine(TCSVMainForm &form, const char *line)
{
    XYPlotPage *page = form.XYPlot();
    form.Pages()->setCurrentWidget(page);
    page->Check("CheckBoxFilter")->setChecked(true);
    Q_EMIT page->Check("CheckBoxFilter")->clicked(true);
    QComboBox *list = page->Combo("ComboBoxFilter");
    list->setCurrentIndex(FilterEntry(list, line));
}

// Multi XY: the panel of the third column (Y), the filter ticked and the line chosen from its list.
void ChooseMultiXYFilterLine(TCSVMainForm &form, const char *line)
{
    MultiXYPage *page = form.MultiXY();
    form.Pages()->setCurrentWidget(page);
    ChooseListRow(page->ListBoxMultiXY(), 2, true);
    page->Check("CheckBoxFilterMultiXY")->setChecked(true);
    page->CheckBoxFilterMultiXYClick();
    QComboBox *list = page->ComboBoxFilterMultiXY();
    list->setCurrentIndex(FilterEntry(list, line));
}

// The X of every point of the XY plot, ascending.
std::vector<double> XYPlotted(TCSVMainForm &form)
{
    form.Pages()->setCurrentWidget(form.XYPlot());
    form.XYPlot()->ButtonGoClick();
    std::vector<double> x;
    for (int i = 0; i < form.XYPlot()->Series1()->dataCount(); ++i)
        x.push_back(form.XYPlot()->Series1()->dataMainKey(i));
    std::sort(x.begin(), x.end());
    return x;
}

// The X of every point of the Multi XY panel of the third column (Y), ascending.
std::vector<double> MultiXYPlotted(TCSVMainForm &form)
{
    form.Pages()->setCurrentWidget(form.MultiXY());
    form.MultiXY()->ButtonGoMultiXYClick();
    const std::vector<XYChart> &records = form.MultiXY()->MultiXYCharts;
    std::vector<double> x = records.size() > 2 ? records[2].points.x : std::vector<double>();
    std::sort(x.begin(), x.end());
    return x;
}

// A logger's survey: lines L1 and L2; then L2 grows and L3 begins; then it is written again without L2.
const std::string Logged = "LINE,X,Y,FID\r\nL1,1,10,1\r\nL1,2,20,2\r\nL2,3,30,3\r\nL2,4,40,4\r\n";
const std::string LoggedGrown = Logged + "L2,5,50,5\r\nL3,6,60,6\r\n";
const std::string LoggedWithoutL2 = "LINE,X,Y,FID\r\nL1,1,10,1\r\nL1,2,20,2\r\nL3,6,60,6\r\n";

// A TEM table of components X and Z, channels CH1 to CH3; then station 102 and a component Y come;
// then it is written again without Z.
std::string TemTable(const std::vector<std::string> &rows)
{
    std::string text =
        "/ test line\r\nChannelFile:three.chn\r\nOperator: someone\r\nDate: 2024-05-01\r\n"
        "Loop: 100x100\r\nSystem: ground\r\nStn,Line,Easting,Northing,RL,C,Current,CH1,CH2,CH3\r\n";
    for (const std::string &row : rows)
        text += row + "\r\n";
    return text;
}
const std::string Tem =
    TemTable({"100,1000,500000,7000000,250,X,2.5,100,10,1", "100,1000,500000,7000000,250,Z,2.5,200,20,2",
              "101,1000,500010,7000000,250,X,2.5,110,11,1", "101,1000,500010,7000000,250,Z,2.5,210,21,2"});
const std::string TemGrown =
    TemTable({"100,1000,500000,7000000,250,X,2.5,100,10,1", "100,1000,500000,7000000,250,Z,2.5,200,20,2",
              "101,1000,500010,7000000,250,X,2.5,110,11,1", "101,1000,500010,7000000,250,Z,2.5,210,21,2",
              "102,1000,500020,7000000,250,X,2.5,120,12,1", "102,1000,500020,7000000,250,Z,2.5,220,22,2",
              "102,1000,500020,7000000,250,Y,2.5,320,32,3"});
const std::string TemWithoutZ =
    TemTable({"100,1000,500000,7000000,250,X,2.5,100,10,1", "101,1000,500010,7000000,250,X,2.5,110,11,1",
              "102,1000,500020,7000000,250,X,2.5,120,12,1", "102,1000,500020,7000000,250,Y,2.5,320,32,3"});

// A well log whose depths grow; then it is written again without RES.
const std::string LasHead =
    "~Version\r\n VERS. 2.0 :\r\n WRAP. NO :\r\n~Well\r\n NULL. -999.25 :\r\n~Curve\r\n";
const std::string Las =
    LasHead + " DEPT.M :\r\n GR.API :\r\n RES.OHMM :\r\n SP.MV :\r\n~A\r\n100 10 1 -5\r\n101 20 2 0\r\n";
const std::string LasGrown = Las + "102 30 3 5\r\n103 40 4 10\r\n";
const std::string LasWithoutRes =
    LasHead +
    " DEPT.M :\r\n GR.API :\r\n SP.MV :\r\n~A\r\n100 10 -5\r\n101 20 0\r\n102 30 5\r\n103 40 10\r\n";

// What a page shows of a list it chooses from: the entries, those chosen, what it says in place of a
// chosen entry the file no longer holds, and the points it plots (X, station or depth), ascending.
struct Shown {
    std::vector<std::string> listed, chosen;
    std::string missing;
    std::vector<double> plotted;
};

void ShowCombo(const QComboBox *box, Shown &shown)
{
    for (int i = 0; i < box->count(); ++i)
        shown.listed.push_back(box->itemText(i).toStdString());
    if (box->currentIndex() >= 0)
        shown.chosen.push_back(box->currentText().toStdString());
    else
        shown.missing = box->placeholderText().toStdString();
}

void ShowList(const QListView *list, Shown &shown, bool listed = true)
{
    for (int row = 0; row < ListCount(list); ++row) {
        if (listed)
            shown.listed.push_back(ListText(list, row).toStdString());
        if (ListRowChosen(list, row))
            shown.chosen.push_back(ListText(list, row).toStdString());
    }
}

void ChooseText(QListView *list, const char *text)
{
    for (int row = 0; row < ListCount(list); ++row)
        if (ListText(list, row) == QLatin1String(text))
            ChooseListRow(list, row, true);
}

// The page in front, the entry of that text the list's only choice.
void ChooseOnly(TCSVMainForm &form, QWidget *page, QListView *list, const char *text)
{
    form.Pages()->setCurrentWidget(page);
    list->clearSelection();
    ChooseText(list, text);
}

// The keys of the chart's first graph, ascending.
std::vector<double> Keys(QCustomPlot *chart)
{
    std::vector<double> keys;
    if (chart && chart->graphCount() > 0)
        for (const QCPGraphData &point : *chart->graph(0)->data())
            keys.push_back(point.key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A page that chooses from a list made from the table: its file as first read, as it grows, and as
// written again without what was chosen; what the page shows then, and after a new table of the grown
// file.
struct ListPage {
    const char *name;
    const char *file;
    std::string text, grown, lacking;
    std::function<void(TCSVMainForm &)> choose;
    std::function<Shown(TCSVMainForm &)> shown;
    Shown afterGrowing, afterLosing, opened;
    bool readDirect = true; // "Load file direct" reads the file's kind as its table
};

// A page choosing lines of the logger's survey.
ListPage SurveyPage(const char *name, std::function<void(TCSVMainForm &)> choose,
                    std::function<Shown(TCSVMainForm &)> shown, Shown afterGrowing, Shown afterLosing,
                    Shown opened)
{
    return {name,
            "survey.csv",
            Logged,
            LoggedGrown,
            LoggedWithoutL2,
            std::move(choose),
            std::move(shown),
            std::move(afterGrowing),
            std::move(afterLosing),
            std::move(opened)};
}

// A page's filter box and the points it plots.
std::function<Shown(TCSVMainForm &)> FilterShown(std::function<QComboBox *(TCSVMainForm &)> box,
                                                 std::function<std::vector<double>(TCSVMainForm &)> plotted)
{
    return [box, plotted](TCSVMainForm &form) {
        Shown shown;
        ShowCombo(box(form), shown);
        shown.plotted = plotted(form);
        return shown;
    };
}

std::vector<ListPage> ListPages()
{
    const auto linePlot = [](TCSVMainForm &form) {
        Shown shown;
        ShowList(form.LinePlot()->ListBoxIndividual(), shown);
        shown.plotted = LinePlotted(form);
        return shown;
    };
    const std::vector<std::string> lines{"L1", "L2", "L3"}, linesLeft{"L1", "L3"}, l2{"L2"};
    const std::vector<double> l2Rows{3, 4, 5}, allRows{1, 2, 3, 4, 5, 6};
    const Shown l2Chosen{lines, l2, "", l2Rows}, l2Gone{linesLeft, {}, "L2 (not in the file)", {}},
        noneChosen{lines, {}, "", allRows};
    return {
        SurveyPage(
            "XY PLOT: the filter's line", [](TCSVMainForm &form) { ChooseXYFilterLine(form, "L2"); },
            FilterShown([](TCSVMainForm &form) { return form.XYPlot()->Combo("ComboBoxFilter"); }, XYPlotted),
            l2Chosen, l2Gone, noneChosen),
        SurveyPage(
            "Multi XY: the filter's line", [](TCSVMainForm &form) { ChooseMultiXYFilterLine(form, "L2"); },
            FilterShown([](TCSVMainForm &form) { return form.MultiXY()->ComboBoxFilterMultiXY(); },
                        MultiXYPlotted),
            l2Chosen, l2Gone, noneChosen),
        SurveyPage(
            "Line Plot: one line", [](TCSVMainForm &form) { ChooseLinePlotLine(form, 1, "L2"); }, linePlot,
            l2Chosen, {linesLeft, {}, "", {}}, noneChosen),
        SurveyPage("Line Plot: lines one by one",
                   [](TCSVMainForm &form) {
                       ChooseLinePlotLine(form, 2, "L1");
                       ChooseText(form.LinePlot()->ListBoxIndividual(), "L2");
                   },
                   linePlot, {lines, {"L1", "L2"}, "", {1, 2, 3, 4, 5}}, {linesLeft, {"L1"}, "", {1, 2}},
                   {lines, {}, "", {}}),
        {"TEM Profile: the component and the channel",
         "L100.tem",
         Tem,
         TemGrown,
         TemWithoutZ,
         [](TCSVMainForm &form) {
             form.TemProfile()->ComboBoxComp()->setCurrentText(QStringLiteral("Z"));
             ChooseOnly(form, form.TemProfile(), form.TemProfile()->ListBoxTEM(), "CH2");
         },
         [](TCSVMainForm &form) {
             TemProfilePage *page = form.TemProfile();
             Shown shown;
             ShowCombo(page->ComboBoxComp(), shown);
             ShowList(page->ListBoxTEM(), shown, false);
             form.Pages()->setCurrentWidget(page);
             page->ButtonGOTEMClick();
             shown.plotted = Keys(page->ChartTEM());
             return shown;
         },
         {{"X", "Y", "Z"}, {"Z", "CH2"}, "", {100, 101, 102}},
         {{"X", "Y"}, {"CH2"}, "Z (not in the file)", {}},
         {{"X", "Y", "Z"}, {"X", "CH1", "CH2", "CH3"}, "", {100, 101, 102}},
         false},
        {"LAS Plots: the log",
         "well.las",
         Las,
         LasGrown,
         LasWithoutRes,
         [](TCSVMainForm &form) {
             ChooseOnly(form, form.LasPlots(), form.LasPlots()->ListBoxLASLogs(), "RES");
         },
         [](TCSVMainForm &form) {
             LasPlotsPage *page = form.LasPlots();
             Shown shown;
             ShowList(page->ListBoxLASLogs(), shown);
             form.Pages()->setCurrentWidget(page);
             page->ButtonGO_LASPlotsClick();
             shown.plotted = Keys(page->Charts().empty() ? nullptr : page->Charts().front());
             return shown;
         },
         {{"DEPT", "GR", "RES", "SP"}, {"RES"}, "", {100, 101, 102, 103}},
         {{"DEPT", "GR", "SP"}, {}, "", {}},
         {{"DEPT", "GR", "RES", "SP"}, {"GR", "RES", "SP"}, "", {100, 101, 102, 103}},
         false},
    };
}

// A window on the page's file in a folder of its own, beside the channel file a TEM table names.
struct ListPageWindow {
    explicit ListPageWindow(const ListPage &page)
    {
        dir.Write("three.chn", "Centre Width\r\n0.1 0.05\r\n0.2 0.05\r\n0.4 0.1\r\n");
        file = dir.Write(page.file, page.text);
        form.resize(1200, 800);
        form.show();
        opened = form.OpenFile(file, false);
    }
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form{nullptr, false};
    std::string file;
    bool opened = false;
};

void ExpectShown(const Shown &shown, const Shown &expected, const char *when)
{
    EXPECT_EQ(shown.listed, expected.listed) << when << ": the list";
    EXPECT_EQ(shown.chosen, expected.chosen) << when << ": chosen";
    EXPECT_EQ(shown.missing, expected.missing) << when << ": said of a chosen entry gone";
    EXPECT_EQ(shown.plotted, expected.plotted) << when << ": plotted";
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
    const Page xy{"XY PLOT", ChooseXYFilterLine, XYPlotted};
    const Page linePlot{"Line Plot, one line",
                        [](TCSVMainForm &form, const char *line) { ChooseLinePlotLine(form, 1, line); },
                        LinePlotted};
    const Page linePlotIndividual{
        "Line Plot, lines one by one",
        [](TCSVMainForm &form, const char *line) { ChooseLinePlotLine(form, 2, line); }, LinePlotted};
    const Page multiXY{"Multi XY", ChooseMultiXYFilterLine, MultiXYPlotted};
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

// The user chose from a page's list; the file is read again as it grows (a new line, a new component,
// deeper readings), then written again without what was chosen, then grown again. Each reading lists
// what the file holds now and keeps the choice by its text: an entry gone is said to be gone and
// nothing of another is plotted in its place; it is chosen again when it is back.
TEST(FilterLists, EveryListFollowsTheFileReadAgainAndKeepsWhatWasChosen)
{
    struct Way {
        const char *name;
        std::function<void(TCSVMainForm &)> read;
        bool direct = false;
    };
    const Way ways[] = {
        {"a logging tick", [](TCSVMainForm &form) { form.Timer1Timer(); }},
        {"F5", [](TCSVMainForm &form) { TriggerAction(form, "MenuReload"); }},
        {"Load file direct", [](TCSVMainForm &form) { TriggerAction(form, "MenuLoadfiledirecttogrid"); },
         true},
    };
    for (const ListPage &page : ListPages())
        for (const Way &way : ways) {
            if (way.direct && !page.readDirect)
                continue;
            SCOPED_TRACE(std::string(page.name) + ", " + way.name);
            ListPageWindow w(page);
            ASSERT_TRUE(w.opened);
            page.choose(w.form);
            const auto readAgain = [&](const std::string &text) {
                RewriteFile(w.file, text);
                way.read(w.form);
            };
            readAgain(page.grown);
            ExpectShown(page.shown(w.form), page.afterGrowing, "grown");
            readAgain(page.lacking);
            ExpectShown(page.shown(w.form), page.afterLosing, "written again without the choice");
            readAgain(page.grown);
            ExpectShown(page.shown(w.form), page.afterGrowing, "grown again");
        }
}

// Another file holding the same lines, opened in the same window, is a new table: the pages list its
// entries and choose as for any new table, nothing of what was chosen on the last one.
TEST(FilterLists, ANewTableStartsEveryListAnew)
{
    for (const ListPage &page : ListPages()) {
        SCOPED_TRACE(page.name);
        ListPageWindow w(page);
        ASSERT_TRUE(w.opened);
        page.choose(w.form);
        ASSERT_TRUE(w.form.OpenFile(w.dir.Write(std::string("other_") + page.file, page.grown), false));
        ExpectShown(page.shown(w.form), page.opened, "opened");
    }
}

} // namespace filterlists
