// The viewer's XY PLOT page, headless: plotting the grid, the filters and the legend, the data-point
// panel's edits, the chart tools, the chart and colour-bar pictures with their registrations, bad cells
// and a real survey table with a line highlighted.

#include "core/ui/chartutils.h"
#include "core/ui/colouredpoints.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "grids/ui/colourbarview.h"
#include "platform/uitext.h"
#include "tests/support/keptfiles.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/support/ui/textroom.h"
#include "tests/tables/tablefiles.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <sstream>

namespace {

int Count(const std::vector<std::string> &lines, const std::string &start)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string &l) { return l.rfind(start, 0) == 0; }));
}

// A viewer on a table of the given CSV text, the XY PLOT page in front with X and Y chosen.
struct XYWindow {
    TableFolder folder;
    ScriptedInteraction ui;
    TCSVMainForm form{nullptr, false};
    XYPlotPage *page = form.XYPlot();
    std::string file;

    XYWindow(const std::string &name, const std::string &text, int x = 1, int y = 2)
    {
        file = folder.Write(name, text);
        form.resize(1200, 800);
        form.show();
        EXPECT_TRUE(form.OpenFile(file, false));
        form.Pages()->setCurrentWidget(page);
        Select("ComboBoxLine", 0);
        Select("ComboBoxX", x);
        Select("ComboBoxY", y);
        page->ButtonGoClick();
    }
    void Select(const char *combo, int index) { page->Combo(combo)->setCurrentIndex(index); }
    void Tick(const char *box, bool on)
    {
        page->Check(box)->setChecked(on);
        Q_EMIT page->Check(box)->clicked(on);
    }
    std::string PanelValue(int row) const
    {
        return FromUi(page->StringGridItem()->model()->index(row, 1).data().toString());
    }
    void EditPanel(int row, const std::string &text)
    {
        QAbstractItemModel *panel = page->StringGridItem()->model();
        panel->setData(panel->index(row, 1), ToUi(text));
    }
    void ClickAt(const QPoint &pixel)
    {
        QCustomPlot *chart = page->Chart1();
        QMouseEvent press(QEvent::MouseButtonPress, pixel, chart->mapToGlobal(pixel), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, pixel, chart->mapToGlobal(pixel), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &press);
        QApplication::sendEvent(chart, &release);
    }
    QPoint PixelOf(double x, double y) const
    {
        return QPointF(page->Chart1()->xAxis->coordToPixel(x), page->Chart1()->yAxis->coordToPixel(y))
            .toPoint();
    }
};

// "L,X,Y,C" with lines A, B, C and X = Y = the data row's index.
std::string LinesTable()
{
    std::string text = "Line,X,Y,C\r\n";
    for (int i = 0; i < 12; ++i)
        text += std::string(1, static_cast<char>('A' + i / 4)) + "," + std::to_string(i) + "," +
                std::to_string(i) + "," + std::to_string(i * 10) + "\r\n";
    return text;
}

} // namespace

TEST(XYPlotWindow, PlotsTheGridWithSkipFilterHighlightAndSwap)
{
    XYWindow w("lines.csv", LinesTable());
    ASSERT_EQ(w.form.Pages()->currentWidget(), w.page);
    EXPECT_EQ(w.page->XYPlotRows().size(), 12u);
    EXPECT_EQ(w.page->Series1()->dataCount(), 12);
    EXPECT_EQ(ChartTitle(w.page->Chart1(), false)->text(), QStringLiteral("X . Y"));
    EXPECT_EQ(w.page->TimingLines.back(), "Ended,FormShow,,,,*****");
    EXPECT_NE(w.page->TimingLines[w.page->TimingLines.size() - 2].find("COLOURING: Single"),
              std::string::npos);

    w.page->Slider("TrackBarSkip")->setValue(5);
    EXPECT_EQ(w.page->XYPlotRows(), (std::vector<int>{1, 6, 11}));
    w.page->Slider("TrackBarSkip")->setValue(1);

    // The filter list holds the lines; highlight plots all rows, B in red.
    w.Tick("CheckBoxFilter", true);
    EXPECT_EQ(w.page->Combo("ComboBoxFilter")->count(), 3);
    w.Tick("CheckBoxHighlight", true);
    w.Select("ComboBoxFilter", 1);
    ASSERT_EQ(w.page->XYPlotRows().size(), 12u);
    EXPECT_EQ(w.page->Series1()->PointColour(4), QColor(Qt::red));
    EXPECT_EQ(w.page->Series1()->PointColour(3), QColor(Qt::black));
    w.Tick("CheckBoxHighlight", false);
    w.page->ButtonGoClick();
    EXPECT_EQ(w.page->XYPlotRows(), (std::vector<int>{5, 6, 7, 8}));
    w.Tick("CheckBoxFilter", false);
    EXPECT_EQ(w.page->XYPlotRows().size(), 12u);

    // Swapping X and Y plots once.
    const int plots = Count(w.page->TimingLines, "Starting,Plot XY");
    w.page->LabelSwapXYMouseDown();
    EXPECT_EQ(Count(w.page->TimingLines, "Starting,Plot XY"), plots + 1);
    EXPECT_EQ(w.page->Combo("ComboBoxX")->currentIndex(), 2);

    // The window's typed call for a line: every row, the line's rows red.
    w.form.ShowLineOnXYPlot("C");
    EXPECT_EQ(w.page->XYPlotRows().size(), 12u);
    EXPECT_EQ(w.page->Series1()->PointColour(9), QColor(Qt::red));
    EXPECT_EQ(w.page->Series1()->PointColour(0), QColor(Qt::black));
}

TEST(XYPlotWindow, ColourLegendRangeStatesAndColourBar)
{
    XYWindow w("dist.csv", "L,X,Y,C\r\nA,1,1,B\r\nA,2,2,A\r\nA,3,3,B\r\n");
    w.Tick("CheckBoxColByDistinct", true);
    w.Select("ComboBoxColourBy", 3);
    EXPECT_EQ(w.page->LegendHeader(), "Values: (2)");
    EXPECT_TRUE(w.page->Panel("PanelXYPlotRight")->isVisible());
    EXPECT_NE(w.page->TimingLines[w.page->TimingLines.size() - 2].find("COLOURING: MULTI"),
              std::string::npos);
    EXPECT_EQ(w.page->StringGridXYPlotLegend()->model()->rowCount(), 3);

    XYWindow v("values.csv", LinesTable());
    v.Select("ComboBoxColourBy", 3);
    EXPECT_EQ(v.page->RangeState, 0);
    EXPECT_EQ(FromUi(v.page->Edit("EditColMinVal")->text().trimmed()), "0");
    EXPECT_EQ(FromUi(v.page->Edit("EditColMaxVal")->text().trimmed()), "110");
    EXPECT_EQ(v.page->LegendHeader(), "Values: (12)");
    // Typing a range uses it; "Reset" goes back to the data's.
    v.page->Edit("EditColMinVal")->setText(QStringLiteral("100"));
    EXPECT_EQ(v.page->RangeState, 2);
    EXPECT_FLOAT_EQ(v.page->LastPlot().colours.GetMin(), 100);
    EXPECT_EQ(v.page->Series1()->PointColour(0), v.page->Series1()->PointColour(5));
    v.page->Button24Click();
    EXPECT_EQ(v.page->RangeState, 0);
    EXPECT_FLOAT_EQ(v.page->LastPlot().colours.GetMin(), 0);
    EXPECT_NE(v.page->Series1()->PointColour(0), v.page->Series1()->PointColour(5));
    v.page->Edit("EditColMaxVal")->setText(QStringLiteral("50"));
    EXPECT_EQ(v.page->RangeState, 2);
    v.Select("ComboBoxColourBy", 2);
    EXPECT_EQ(v.page->RangeState, 0);
    const QImage bar = v.page->ChartColourBar()->Image();
    EXPECT_FALSE(bar.isNull());
    // "Clear": one colour again.
    v.page->Button25Click();
    EXPECT_FALSE(v.page->LastPlot().coloured);
}

TEST(XYPlotWindow, DataPointPanelShowsEditsAndRestoresTheGridRow)
{
    XYWindow w("edit.csv", LinesTable());
    w.page->Slider("TrackBarSkip")->setValue(2);
    // Point 2 is grid row first + 4 (the first data row is grid row 1).
    w.page->Series1ClickPointer(2);
    w.page->Chart1Click();
    ASSERT_TRUE(w.page->DataPoint().Shown());
    EXPECT_EQ(w.page->DataPoint().GridRow(), 5);
    EXPECT_TRUE(w.page->Panel("PanelXYPloLLeft")->isVisible());
    EXPECT_EQ(w.PanelValue(1), "4");
    EXPECT_EQ(w.PanelValue(4), "2"); // the index row
    w.EditPanel(1, "400");
    w.page->ButtonUpdateCSVDataPointClick();
    EXPECT_EQ(w.form.Document.Grid.Cell(1, 5), "400");
    EXPECT_EQ(w.form.Document.Grid.Cell(1, 3), "2");
    EXPECT_TRUE(w.form.Document.HasUnsavedEdits());
    const std::string backup = ReadBytes(w.file + "_EDITING_BACKUP.csv");
    EXPECT_NE(backup.find("B,400,4,40"), std::string::npos);
    // The panel still shows the same row after the plot that followed.
    EXPECT_EQ(w.page->DataPoint().GridRow(), 5);
    EXPECT_EQ(w.PanelValue(1), "400");
    w.EditPanel(2, "500");
    w.page->ButtonUpdateCSVDataPointClick();
    // Undo: the file's values, not those before the last update.
    w.page->Button10Click();
    EXPECT_EQ(w.form.Document.Grid.Row(5), (std::vector<std::string>{"B", "4", "4", "40"}));
    EXPECT_EQ(w.PanelValue(1), "4");

    // "Goto Index" shows the data grid with the panel's grid row on top: row 5, not the point's
    // number 2, which the skip makes another row.
    w.form.show();
    w.form.StringGrid()->setFixedHeight(110); // a few rows in view, so that there is room to scroll
    QApplication::processEvents();
    w.page->GotoIndex1Click();
    QApplication::processEvents();
    EXPECT_EQ(w.form.Pages()->currentWidget(), w.form.CsvData());
    EXPECT_EQ(w.form.StringGrid()->rowAt(1), w.form.StringGrid()->Model()->ModelRow(5));
    w.form.Pages()->setCurrentWidget(w.page);

    // A click beside the points clears the panel: "Update" then changes nothing.
    w.page->Chart1Click();
    EXPECT_FALSE(w.page->DataPoint().Shown());
    EXPECT_EQ(w.PanelValue(1), "");
    w.page->ButtonUpdateCSVDataPointClick();
    EXPECT_EQ(w.form.Document.Grid.Row(5), (std::vector<std::string>{"B", "4", "4", "40"}));

    // A plot after a point was shown numbers the points anew: the panel is cleared, not redirected.
    w.page->Series1ClickPointer(0);
    w.EditPanel(1, "77");
    w.page->Slider("TrackBarSkip")->setValue(1);
    w.page->ButtonUpdateCSVDataPointClick();
    for (int row = 1; row < w.form.Document.Grid.RowCount(); ++row)
        EXPECT_NE(w.form.Document.Grid.Cell(1, row), "77");

    // A backup that cannot be written is named with its reason; the grid keeps the edit.
    std::filesystem::remove_all(w.folder.Path());
    w.page->Series1ClickPointer(1);
    w.EditPanel(1, "88");
    w.page->ButtonUpdateCSVDataPointClick();
    EXPECT_EQ(w.form.Document.Grid.Cell(1, 2), "88");
    EXPECT_TRUE(w.ui.Saw("edit.csv_EDITING_BACKUP.csv"));
}

TEST(XYPlotWindow, AClickOnThePictureFindsThePointAndEnterApplies)
{
    XYWindow w("click.csv", LinesTable());
    QCustomPlot *chart = w.page->Chart1();
    chart->replot();
    w.ClickAt(w.PixelOf(7, 7));
    ASSERT_TRUE(w.page->DataPoint().Shown());
    EXPECT_EQ(w.page->DataPoint().GridRow(), 8);
    // A click on the background clears it.
    w.ClickAt(w.PixelOf(7, 3));
    EXPECT_FALSE(w.page->DataPoint().Shown());

    // Enter in the panel applies the edit.
    w.ClickAt(w.PixelOf(3, 3));
    ASSERT_EQ(w.page->DataPoint().GridRow(), 4);
    w.EditPanel(3, "999");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w.page->StringGridItem(), &enter);
    EXPECT_EQ(w.form.Document.Grid.Cell(3, 4), "999");
}

TEST(XYPlotWindow, EnterInTheCellEditorAppliesTheTypedValue)
{
    XYWindow w("typed.csv", LinesTable());
    QApplication::setActiveWindow(&w.form);
    w.page->Series1ClickPointer(3);
    ASSERT_EQ(w.page->DataPoint().GridRow(), 4);
    QTableView *table = w.page->StringGridItem();
    table->setFocus();
    const QModelIndex cell = table->model()->index(3, 1);
    table->setCurrentIndex(cell);
    table->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("99.99"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w.form.Document.Grid.Row(4), (std::vector<std::string>{"A", "3", "3", "99.99"}));
    EXPECT_NE(ReadBytes(w.file + "_EDITING_BACKUP.csv").find("A,3,3,99.99"), std::string::npos);
    EXPECT_EQ(w.PanelValue(3), "99.99");
}

TEST(XYPlotWindow, PointOptionsAndToggles)
{
    XYWindow w("opts.csv", LinesTable());
    XYPlotPage *p = w.page;
    w.Tick("CheckBoxLockXYSize", true);
    p->Slider("TrackBarX")->setValue(9);
    EXPECT_EQ(p->Slider("TrackBarY")->value(), 9);
    EXPECT_FALSE(p->Slider("TrackBarY")->isEnabled());
    EXPECT_EQ(p->Series1()->PointHeight(), 9);
    EXPECT_FALSE(p->Slider("TrackBarTrans")->isEnabled());
    w.Tick("CheckBoxTrans", true);
    p->Slider("TrackBarTrans")->setValue(40);
    EXPECT_EQ(p->Series1()->Transparency(), 40);
    w.Tick("CheckBoxTrans", false);
    EXPECT_EQ(p->Series1()->Transparency(), 0);
    w.Tick("CheckBoxShowLabels", true);
    EXPECT_TRUE(p->Series1()->LabelsVisible());
    p->Combo("ComboBoxSymbolStyle")->setCurrentIndex(12);
    EXPECT_EQ(p->Series1()->Shape(), ColouredPoints::Hexagon);

    // "Toggle Titles etc." hides the title and axes, then shows them again.
    p->ButtonClearChart1Click();
    EXPECT_FALSE(ChartTitle(p->Chart1(), false)->visible());
    EXPECT_FALSE(p->Chart1()->xAxis->visible());
    p->ButtonClearChart1Click();
    EXPECT_TRUE(ChartTitle(p->Chart1(), false)->visible());
    EXPECT_TRUE(p->Chart1()->yAxis->visible());

    w.Tick("CheckBoxInvertY", true);
    EXPECT_TRUE(p->Chart1()->yAxis->rangeReversed());
    // The trend line's equation follows the present plot's title, not the first one's.
    w.Tick("CheckBoxTrendLine", true);
    EXPECT_TRUE(ChartTitle(p->Chart1(), false)->text().startsWith(QStringLiteral("X . Y  (")));
    w.Select("ComboBoxY", 3);
    EXPECT_TRUE(ChartTitle(p->Chart1(), false)->text().startsWith(QStringLiteral("X . C  (")));
    EXPECT_NE(FindTrendLine(p->Chart1()), nullptr);
}

TEST(XYPlotWindow, ChartPictureRegistrationLocatesThePoints)
{
    // Coordinates in metres, as a map's are: the registration keeps one decimal of them, and the automatic
    // axes' ends (widened for the symbols) fall between decimals.
    std::string metres = "Line,X,Y\r\n";
    for (int i = 0; i < 12; ++i)
        metres += "A," + std::to_string(i * 1000) + "," + std::to_string(i * 1000) + "\r\n";
    XYWindow w("reg.csv", metres);
    w.page->ChooseCoordSys = [] { return std::optional<std::string>("  CoordSys NonEarth Units \"m\""); };
    const std::string png = w.folder.Path() + "plot.png";
    ASSERT_TRUE(w.page->SaveChartImage(png));
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_FALSE(std::filesystem::exists(w.folder.Path() + "plot.bmp"));
    const std::string tab = ReadBytes(w.folder.Path() + "plot.tab");
    // Pt 1 (smallest X, largest Y) and Pt 3 (largest X, smallest Y) give the picture's scale.
    double x1 = 0, y1 = 0, x3 = 0, y3 = 0;
    int c1 = 0, r1 = 0, c3 = 0, r3 = 0;
    ASSERT_EQ(std::sscanf(tab.c_str() + tab.find("  (", tab.find("RASTER")), "  (%lf,%lf) (%d,%d)", &x1, &y1,
                          &c1, &r1),
              4);
    ASSERT_EQ(std::sscanf(tab.c_str() + tab.find("Pt 2") + 7, "  (%lf,%lf) (%d,%d)", &x3, &y3, &c3, &r3), 4);
    EXPECT_EQ(std::count(tab.begin(), tab.end(), '\n'), 15);
    // Where the registration puts the point (7000, 7000), the picture has it and a click finds it.
    const double column = c1 + (7000 - x1) / (x3 - x1) * (c3 - c1);
    const double row = r1 + (7000 - y1) / (y3 - y1) * (r3 - r1);
    const QImage picture(ToUi(png));
    EXPECT_EQ(picture.pixelColor(static_cast<int>(column), static_cast<int>(row)), QColor(Qt::red));
    EXPECT_EQ(w.page->Series1()->PointAt(QPointF(column, row)), 7);

    // A folder that is not there: the failure is named and nothing is written.
    const std::string missing = w.folder.Path() + "gone/plot.png";
    EXPECT_FALSE(w.page->SaveChartImage(missing));
    EXPECT_TRUE(w.ui.Saw("gone/plot.png"));
    EXPECT_FALSE(std::filesystem::exists(w.folder.Path() + "gone"));
    // A cancelled projection: the picture without a registration.
    w.page->ChooseCoordSys = [] { return std::optional<std::string>(); };
    ASSERT_TRUE(w.page->SaveChartImage(w.folder.Path() + "second.png"));
    EXPECT_FALSE(std::filesystem::exists(w.folder.Path() + "second.tab"));
    // A registration that cannot be put in place (a folder stands there): the old picture stays, not a
    // new one beside the old registration, and the failure is named.
    w.page->ChooseCoordSys = [] { return std::optional<std::string>("  CoordSys NonEarth Units \"m\""); };
    WriteBytes(w.folder.Path() + "third.png", "old picture");
    std::filesystem::create_directories(w.folder.Path() + "third.tab/inside");
    EXPECT_FALSE(w.page->SaveChartImage(w.folder.Path() + "third.png"));
    EXPECT_TRUE(w.ui.Saw("third.tab"));
    EXPECT_TRUE(ReadBytes(w.folder.Path() + "third.png") == "old picture");
    // Without a projection, a folder in the picture's place: the user is told what is in the way, and
    // the old registration stays in sight.
    w.page->ChooseCoordSys = [] { return std::optional<std::string>(); };
    std::filesystem::create_directories(w.folder.Path() + "fourth.png/inside");
    WriteBytes(w.folder.Path() + "fourth.tab", "old registration");
    EXPECT_FALSE(w.page->SaveChartImage(w.folder.Path() + "fourth.png"));
    EXPECT_TRUE(w.ui.Saw("cannot replace " + w.folder.Path() + "fourth.png"));
    EXPECT_EQ(ReadBytes(w.folder.Path() + "fourth.tab"), "old registration");
}

// Saved with a projection and then without under one name (the registration's name in either letter
// case): the earlier chart's registration goes with its picture, and places no new picture.
TEST(XYPlotWindow, AChartSavedWithoutAProjectionLeavesNoEarlierRegistration)
{
    for (const char *registration : {"plot.tab", "plot.TAB"}) {
        SCOPED_TRACE(registration);
        XYWindow w("reg.csv", LinesTable());
        const std::string png = w.folder.Path() + "plot.png";
        w.page->ChooseCoordSys = [] { return std::optional<std::string>("  CoordSys NonEarth Units \"m\""); };
        ASSERT_TRUE(w.page->SaveChartImage(png));
        std::filesystem::rename(w.folder.Path() + "plot.tab", w.folder.Path() + registration);
        const QSize first = QImage(ToUi(png)).size();

        w.form.resize(900, 600);
        QApplication::processEvents();
        w.page->ChooseCoordSys = [] { return std::optional<std::string>(); };
        ASSERT_TRUE(w.page->SaveChartImage(png));
        EXPECT_NE(QImage(ToUi(png)).size(), first) << "the second picture is not the first";
        EXPECT_EQ(FolderNames(w.folder.Path()), (std::vector<std::string>{"plot.png", "reg.csv"}));
    }
}

TEST(XYPlotWindow, SaveColourBarWritesThePictureAndItsRegistration)
{
    XYWindow w("line1.csv", "L,X,Y,rho(%diff)\r\nA,1,1,5\r\nA,2,2,7\r\nA,3,3,9\r\n");
    w.page->ButtonSaveColourBarClick(); // no colour column: nothing
    EXPECT_FALSE(std::filesystem::exists(w.folder.Path() + "line1_CBar_rho__diff_.bmp"));
    w.Select("ComboBoxColourBy", 3);
    w.page->ButtonSaveColourBarClick();
    const std::string bmp = w.folder.Path() + "line1_CBar_rho__diff_.bmp";
    EXPECT_FALSE(QImage(ToUi(bmp)).isNull());
    const std::string tab = ReadBytes(w.folder.Path() + "line1_CBar_rho__diff_.tab");
    EXPECT_EQ(tab, "!table\r\n!version 300\r\n!charset WindowsLatin1\r\n\r\nDefinition Table\r\n"
                   "  File \"line1_CBar_rho__diff_.bmp\"\r\n  Type \"RASTER\"\r\n"
                   "  (0,1) (0,0) Label \"Pt 1\",\r\n  (1,1) (1,0) Label \"Pt 2\",\r\n"
                   "  (0,0) (0,1) Label \"Pt 3\"\r\n  CoordSys NonEarth Units \"m\"\r\n  Units \"m\"\r\n");
    // A registration that cannot be put in place: the old picture stays and the failure is named.
    std::filesystem::remove(w.folder.Path() + "line1_CBar_rho__diff_.tab");
    std::filesystem::create_directories(w.folder.Path() + "line1_CBar_rho__diff_.tab/inside");
    WriteBytes(bmp, "old bar");
    w.page->ButtonSaveColourBarClick();
    EXPECT_TRUE(ReadBytes(bmp) == "old bar");
    EXPECT_TRUE(w.ui.Saw("its registration cannot be written"));
    std::filesystem::remove_all(w.folder.Path() + "line1_CBar_rho__diff_.tab");
    // The table's folder gone: the failure is named and no registration is written.
    std::filesystem::remove_all(w.folder.Path());
    w.page->ButtonSaveColourBarClick();
    EXPECT_TRUE(w.ui.Saw("line1_CBar_rho__diff_.bmp"));
    EXPECT_FALSE(std::filesystem::exists(w.folder.Path() + "line1_CBar_rho__diff_.tab"));
}

TEST(XYPlotWindow, BadCellsAndOnePointPlotWithoutFailing)
{
    XYWindow w("bad.csv", "L,X,Y,C\r\nA,abc,1,1\r\nA,nan,2,x\r\nA,1e308,3,nan\r\nA,-99999,4,1e308\r\n"
                          "A,5,-99999,-99999\r\nA,6,NaN,\r\nA,7,7,text\r\n");
    EXPECT_EQ(w.page->XYPlotRows(), (std::vector<int>{7}));
    EXPECT_EQ(w.page->GraphRangeLabel(), "Graph Range:     0.0001");
    w.Select("ComboBoxColourBy", 3);
    EXPECT_EQ(w.page->XYPlotRows(), (std::vector<int>{7}));
    w.Tick("CheckBoxColByDistinct", true);
    EXPECT_EQ(w.page->LegendHeader(), "Values: (1)");
    w.Tick("CheckBoxXLog", true);
    w.Tick("CheckBoxYLog", true);
    w.page->Chart1()->replot();
    w.page->Series1ClickPointer(0);
    EXPECT_EQ(w.PanelValue(1), "7");
}

TEST(XYPlotWindow, RealSurveyLineHighlightedByMagnetics)
{
    const std::string dat = std::string(KORVEL_REALDATA) + "/aseg_gdf/Tempest-AusAEM-2020.dat";
    if (!std::filesystem::exists(dat))
        GTEST_SKIP() << "no real-data file " << dat;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    form.resize(1366, 768);
    form.show();
    ASSERT_TRUE(form.OpenFile(dat, false));
    XYPlotPage *page = form.XYPlot();
    form.Pages()->setCurrentWidget(page);
    const auto pick = [page](const char *combo, const char *name) {
        const int index = page->Combo(combo)->findText(QLatin1String(name));
        ASSERT_GE(index, 0) << name;
        page->Combo(combo)->setCurrentIndex(index);
    };
    pick("ComboBoxLine", "Line");
    pick("ComboBoxX", "Easting");
    pick("ComboBoxY", "Northing");
    pick("ComboBoxColourBy", "Mag");
    const size_t all = page->XYPlotRows().size();
    ASSERT_GT(all, 100u);
    EXPECT_GT(page->LastPlot().legend.size(), 100u);
    const std::string line = form.Document.Grid.Cell(page->Combo("ComboBoxLine")->currentIndex(), 1);
    form.ShowLineOnXYPlot(line);
    EXPECT_EQ(page->Combo("ComboBoxFilter")->currentText(), ToUi(line));
    // Coloured by Mag, the line's rows are plotted (the file holds one line).
    EXPECT_EQ(page->XYPlotRows().size(), all);
    page->Chart1()->replot();
    const QImage shot = form.grab().toImage();
    EXPECT_TRUE(shot.save(ToUi(KeptPath("XYPlotWindow", "tempest_mag.png"))));
}

TEST(XYPlotWindow, AConductivityTableIsPlottedColouredByItsConductivity)
{
    TableFolder folder;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    const std::string cdi = folder.Write("L100.cdi", "station,rl,depth,con\r\n1,100,0,10\r\n1,90,10,20\r\n"
                                                     "2,100,0,30\r\n2,90,10,40\r\n");
    ASSERT_TRUE(form.OpenFile(cdi, false));
    XYPlotPage *page = form.XYPlot();
    EXPECT_EQ(form.Pages()->currentWidget(), page);
    EXPECT_EQ(page->Combo("ComboBoxX")->currentText(), QStringLiteral("station"));
    EXPECT_EQ(page->Combo("ComboBoxY")->currentText(), QStringLiteral("rl"));
    EXPECT_EQ(page->Combo("ComboBoxColourBy")->currentText(), QStringLiteral("con"));
    EXPECT_EQ(page->XYPlotRows().size(), 4u);
    EXPECT_TRUE(page->LastPlot().coloured);
}

TEST(XYPlotWindow, DatesAlongXAndEqualScales)
{
    XYWindow w("dates.csv", "L,When,Y\r\nA,2020-01-01,1\r\nA,\"03/01/2020 12:00\",5\r\nA,not a date,7\r\n");
    QAction *dates = w.form.findChild<QAction *>(QStringLiteral("XAxisDateFormat"));
    ASSERT_NE(dates, nullptr);
    dates->setChecked(true);
    Q_EMIT dates->triggered(true);
    EXPECT_EQ(w.page->XYPlotRows(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(qSharedPointerDynamicCast<QCPAxisTickerDateTime>(w.page->Chart1()->xAxis->ticker()));
    EXPECT_DOUBLE_EQ(w.page->Series1()->dataMainKey(1) - w.page->Series1()->dataMainKey(0), 2.5 * 86400);
    dates->setChecked(false);
    Q_EMIT dates->triggered(false);
    EXPECT_FALSE(qSharedPointerDynamicCast<QCPAxisTickerDateTime>(w.page->Chart1()->xAxis->ticker()));

    // 1:1: a unit takes as many pixels across as down.
    XYWindow s("square.csv", LinesTable());
    s.Tick("CheckBoxSquareMap", true);
    const QCustomPlot *chart = s.page->Chart1();
    const double across = chart->xAxis->coordToPixel(1) - chart->xAxis->coordToPixel(0);
    const double down = chart->yAxis->coordToPixel(0) - chart->yAxis->coordToPixel(1);
    EXPECT_NEAR(across, down, 0.01 * across);
}

// With automatic axes the points at the data's edges are drawn whole, whatever their symbol's size, on
// linear, logarithmic and inverted axes; the 1:1 map keeps its ranges at the data's extent, and a range
// the user fixed stays as it is.
TEST(XYPlotWindow, AutomaticAxesShowEveryPointWhole)
{
    const std::string polygons = std::string(KORVEL_REALDATA) + "/mapinfo/polygon_without_index.tab";
    struct Case {
        const char *name;
        std::string file; // a real-data table opened after the CSV text, or empty
        const char *text;
        const char *x, *y;
        int size;
        int shape;
        bool logX, invertY;
    };
    const Case cases[] = {
        {"MapInfo polygons' centres", polygons, "A,B\r\n1,1\r\n", "MI_X", "MI_Y", 4, ColouredPoints::Square,
         false, false},
        {"MapInfo polygons' centres, large circles", polygons, "A,B\r\n1,1\r\n", "MI_X", "MI_Y", 30,
         ColouredPoints::Circle, false, false},
        {"three points", "", "X,Y\r\n0,0\r\n10,5\r\n3,7\r\n", "X", "Y", 15, ColouredPoints::Square, false,
         false},
        {"three points, Y inverted", "", "X,Y\r\n0,0\r\n10,5\r\n3,7\r\n", "X", "Y", 21, ColouredPoints::Star,
         false, true},
        {"logarithmic X", "", "X,Y\r\n1,0\r\n1000,5\r\n30,7\r\n", "X", "Y", 12, ColouredPoints::Diamond, true,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.file.empty() && !std::filesystem::exists(c.file)) {
            std::cout << "no real-data file " << c.file << ", case skipped\n";
            continue;
        }
        XYWindow w("points.csv", c.text);
        if (!c.file.empty()) {
            ASSERT_TRUE(w.form.OpenFile(c.file, false));
        }
        w.form.Pages()->setCurrentWidget(w.page);
        XYPlotPage *p = w.page;
        p->Combo("ComboBoxSymbolStyle")->setCurrentIndex(c.shape);
        w.Tick("CheckBoxLockXYSize", true);
        p->Slider("TrackBarX")->setValue(c.size);
        w.Tick("CheckBoxXLog", c.logX);
        w.Tick("CheckBoxInvertY", c.invertY);
        w.Select("ComboBoxX", p->Combo("ComboBoxX")->findText(QLatin1String(c.x)));
        w.Select("ComboBoxY", p->Combo("ComboBoxY")->findText(QLatin1String(c.y)));
        p->ButtonGoClick();
        ASSERT_EQ(p->Series1()->PointWidth(), c.size);
        EXPECT_EQ(Lines(PointsOutside(*p->Series1())), "") << "plotted";

        // A Ctrl+click on an axis label makes it automatic again, with the same room.
        p->Chart1()->xAxis->setRange(p->Chart1()->xAxis->range().lower,
                                     p->Chart1()->xAxis->range().upper * 5);
        p->LabelXMouseDown(Qt::ControlModifier);
        p->Chart1()->yAxis->setRange(p->Chart1()->yAxis->range() * 3);
        p->LabelYMouseDown(Qt::ControlModifier);
        EXPECT_EQ(Lines(PointsOutside(*p->Series1())), "") << "axes reset by Ctrl+click";

        if (c.logX)
            continue;
        // The 1:1 map starts both axes at the data's minima.
        w.Tick("CheckBoxSquareMap", true);
        double xMin = std::numeric_limits<double>::infinity(), yMin = xMin;
        for (int i = 0; i < p->Series1()->dataCount(); ++i) {
            xMin = std::min(xMin, p->Series1()->dataMainKey(i));
            yMin = std::min(yMin, p->Series1()->dataMainValue(i));
        }
        EXPECT_DOUBLE_EQ(p->Chart1()->xAxis->range().lower, xMin);
        EXPECT_DOUBLE_EQ(p->Chart1()->yAxis->range().lower, yMin);
        w.Tick("CheckBoxSquareMap", false);
        EXPECT_EQ(Lines(PointsOutside(*p->Series1())), "") << "1:1 map turned off";

        // Fixed axes keep the range they were given.
        w.Tick("CheckBoxXYPlotFixAxis", true);
        p->Chart1()->xAxis->setRange(-1, 2);
        p->ButtonGoClick();
        EXPECT_EQ(p->Chart1()->xAxis->range(), QCPRange(-1, 2));
    }

    // Plotted before the window is shown, as when the program opens a table: the room follows the size.
    if (!std::filesystem::exists(polygons))
        return;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(polygons, false));
    XYPlotPage *p = form.XYPlot();
    form.Pages()->setCurrentWidget(p);
    p->Combo("ComboBoxX")->setCurrentIndex(p->Combo("ComboBoxX")->findText(QStringLiteral("MI_X")));
    p->Combo("ComboBoxY")->setCurrentIndex(p->Combo("ComboBoxY")->findText(QStringLiteral("MI_Y")));
    p->ButtonGoClick();
    for (const QSize size : {QSize(1366, 768), QSize(700, 500)}) {
        form.resize(size);
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(Lines(PointsOutside(*p->Series1())), "")
            << "plotted before the window was shown, then " << size.width() << " pixels wide";
    }
}
