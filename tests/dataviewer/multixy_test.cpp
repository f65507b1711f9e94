// The viewer's Multi XY Plot page and the floating XY plot window, headless: panels stacked by the
// chosen columns, a panel copied into the floating window with its colour bar, the marker on every
// panel, the line filter and the position file it names, the window's position and its item choice.

#include "core/myutils_registry.h"
#include "core/ui/chartlib.h"
#include "core/ui/colouredpoints.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/formxyplot.h"
#include "dataviewer/multixypage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/xyplotpage.h"
#include "grids/ui/colourbarview.h"
#include "platform/uitext.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/ui/textroom.h"
#include "tests/tables/tablefiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// An induced-polarisation pseudo-section: stations 1-10 on lines L100 (rows 1-5) and L200 (rows 6-10),
// four levels each.
std::string SectionText(int extraColumns = 0)
{
    // Tests name columns by their index in this header: 0 Stn, 1 Depth, 2 rho(%diff), 3 phz(Z), 4
    // rhoa, 5 Seven, 6 Line; extra columns start at 7.
    std::string text = "Stn,Depth,rho(%diff),phz(Z),rhoa,Seven,Line";
    for (int c = 0; c < extraColumns; ++c)
        text += ",Extra" + std::to_string(c);
    text += "\r\n";
    for (int row = 1; row <= 10; ++row) {
        // Row 4, for example, reads 40, 0, -10, 2, 400, 7, L100. Over the ten rows Depth cycles
        // through 0 to 75, rho runs from -25 to 20, phz from -2 to 2 and rhoa from 100 to 1000.
        // Several expectations below are these limits, so changing a formula here moves them.
        text += std::to_string(row * 10) + "," + std::to_string(row % 4 * 25) + "," +
                std::to_string(row * 5 - 30) + "," + std::to_string(row % 5 - 2) + "," +
                std::to_string(row * 100) + ",7," + (row <= 5 ? "L100" : "L200");
        for (int c = 0; c < extraColumns; ++c)
            text += "," + std::to_string(row * c);
        text += "\r\n";
    }
    return text;
}

// A shown main form with one table open on the Multi XY page. Members are built in the order they
// are declared, so the folder and the scripted interaction exist before the form and outlive it,
// and page can be taken from form only because it is declared after it.
struct MultiWindow {
    TableFolder folder;
    ScriptedInteraction ui;
    TCSVMainForm form{nullptr, false};
    MultiXYPage *page = form.MultiXY();
    std::string file;

    explicit MultiWindow(const std::string &text = SectionText())
    {
        file = folder.Write("line1.csv", text);
        form.resize(1200, 800);
        form.show();
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns from its function and
        // cannot be used in a constructor. A failed open is therefore reported, but the test
        // carries on.
        EXPECT_TRUE(form.OpenFile(file, false));
        form.XYPlot()->Combo("ComboBoxX")->setCurrentIndex(0);
        form.XYPlot()->Combo("ComboBoxY")->setCurrentIndex(1);
        // Fits the seven-column table of SectionText. A test with its own narrower table that
        // needs a line column has to choose it again afterwards.
        form.XYPlot()->Combo("ComboBoxLine")->setCurrentIndex(6);
        form.Pages()->setCurrentWidget(page);
        // Delivers the pending show, resize and page-change events, so that the chart has its real
        // size before a test reads panel rectangles or pixels.
        QApplication::processEvents();
    }
    ~MultiWindow()
    {
        // The destructor's body runs before the members are destroyed, so the floating window is
        // hidden while the form still exists. The pointer is null in tests that never opened that
        // window.
        if (page->FloatingXYPlot)
            page->FloatingXYPlot->hide();
    }
    // Replaces the selection with exactly these column indices and plots through the button's
    // handler. An empty vector still plots, with nothing selected.
    void Choose(std::vector<int> items)
    {
        PickerList *list = page->ListBoxMultiXY();
        // The tag is 1 only while the rows change one by one, and back to 0 before the one
        // explicit plot below.
        list->setProperty("tag", 1);
        list->clearSelection();
        for (int i : items)
            ChooseListRow(list, i, true);
        list->setProperty("tag", 0);
        page->ButtonGoMultiXYClick();
    }
    std::vector<int> Chosen() const { return ChosenRows(page->ListBoxMultiXY()); }
    // Indexed by column, not by the panel's place in the stack: with columns 2 and 5 chosen, the
    // second panel is Record(5). The index is not checked, so the tag must be a column that
    // already has a record.
    const XYChart &Record(int tag) const { return page->MultiXYCharts[static_cast<size_t>(tag)]; }
    void Click(QWidget *target, const QPoint &pixel)
    {
        // Only a press is sent, with no release, and pixel is in the target's own coordinates.
        // sendEvent handles it before returning and does not take ownership, so the event can live
        // on the stack and the result can be checked straight away.
        QMouseEvent press(QEvent::MouseButtonPress, pixel, target->mapToGlobal(pixel), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    // index counts the plotted points from 0, so it equals the table row minus one only when no
    // earlier row was left out.
    QPoint PointPixel(int tag, int index) const
    {
        const XYChart &r = Record(tag);
        return r.data->dataPixelPosition(index).toPoint();
    }
};

} // namespace

TEST(MultiXYPage, PanelsStackedEachAThirdHigh)
{
    MultiWindow w;
    w.Choose({2, 3, 4});
    EXPECT_EQ(w.page->ShownTags(), (std::vector<int>{2, 3, 4}));
    QCustomPlot *chart = w.page->Chart();
    ASSERT_EQ(chart->axisRectCount(), 3);
    const int third = chart->height() / 3;
    // Starts below zero so that a first panel whose top is at pixel 0 still passes the comparison.
    int top = -1;
    for (int i = 0; i < 3; ++i) {
        const QRect r = chart->axisRect(i)->outerRect();
        EXPECT_NEAR(r.height(), third, 1) << i;
        EXPECT_GT(r.top(), top);
        top = r.top();
    }
    // Each panel carries its own column's name on the top axis; the bottom and left axes carry the
    // shared X and Y columns.
    EXPECT_EQ(chart->axisRect(0)->axis(QCPAxis::atTop)->label(), QStringLiteral("rho(%diff)"));
    EXPECT_EQ(chart->axisRect(0)->axis(QCPAxis::atBottom)->label(), QStringLiteral("Stn"));
    EXPECT_EQ(chart->axisRect(0)->axis(QCPAxis::atLeft)->label(), QStringLiteral("Depth"));
    EXPECT_EQ(w.Record(2).data->dataCount(), 10);
    // The default ranges: rho(%diff) 0 to 20 with absolute colouring, phz(Z) 0 to 4, rhoa inverted.
    EXPECT_FLOAT_EQ(w.Record(2).colours.GetMin(), 0);
    EXPECT_FLOAT_EQ(w.Record(2).colours.GetMax(), 20);
    EXPECT_FLOAT_EQ(w.Record(3).colours.GetMax(), 4);
    COLOURS inverted;
    inverted.LoadPseudoInverted();
    EXPECT_EQ(w.Record(4).colours.Entries, inverted.Entries);
    // The largest rhoa in the table, row 10 times 100.
    EXPECT_FLOAT_EQ(w.Record(4).colours.GetMax(), 1000);
    // Unticking the defaults keeps the inverted table of rhoa.
    w.page->Check("CheckBoxMultiXYDefaultRanges")->setChecked(false);
    w.page->ButtonGoMultiXYClick();
    EXPECT_EQ(w.Record(4).colours.Entries, inverted.Entries);
    // With the default ranges off, the limit comes from the data. Colouring is by absolute value,
    // so the maximum is 25, from the -25 in row 1, and not the largest signed value, 20.
    EXPECT_FLOAT_EQ(w.Record(2).colours.GetMax(), 25);
    // Delete in the list clears the choice without plotting; then nothing chosen: no panel.
    const int plots = w.page->PlotCount;
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(w.page->ListBoxMultiXY(), &del);
    EXPECT_TRUE(w.Chosen().empty());
    EXPECT_EQ(w.page->PlotCount, plots);
    w.Choose({});
    EXPECT_EQ(chart->axisRectCount(), 0);
}

TEST(MultiXYPage, AutoSelectPlotsOnce)
{
    MultiWindow w;
    const int plots = w.page->PlotCount;
    w.page->AutoSelectMultiXYItems("rho");
    // The text picks out rho(%diff) and rhoa. Two rows become selected, yet the count below may
    // rise by only one.
    EXPECT_EQ(w.Chosen(), (std::vector<int>{2, 4}));
    EXPECT_EQ(w.page->PlotCount, plots + 1);
}

TEST(MultiXYPage, PanelClickOpensTheFloatingWindowWithItsColourBar)
{
    MultiWindow w;
    w.Choose({2, 5});
    // Panel 1 in the stack is column 5, which is why the checks below expect 5 and the name Seven.
    const QRect second = w.page->Chart()->axisRect(1)->rect();
    w.Click(w.page->Chart(), second.center() + QPoint(3, 3));
    TFormXYPlot *floating = w.page->FloatingXYPlot;
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->isVisible());
    EXPECT_TRUE(floating->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.page->FloatingChartIndex, 5);
    // One item for each column of the table, not just for the plotted ones.
    EXPECT_EQ(floating->ComboBoxItems()->count(), 7);
    EXPECT_EQ(floating->Series1()->dataCount(), 10);
    // The panel's ranges widened by 20 data units.
    const QCPRange panelX = w.Record(5).rect->axis(QCPAxis::atBottom)->range();
    EXPECT_DOUBLE_EQ(floating->Chart1()->xAxis->range().lower, panelX.lower - 20);
    EXPECT_DOUBLE_EQ(floating->Chart1()->xAxis->range().upper, panelX.upper + 20);
    EXPECT_TRUE(w.page->Chart3()->isVisible());
    EXPECT_EQ(w.page->Chart3()->Footer(), QStringLiteral("Seven"));
    // A column of sevens coloured from its own range has none: its points are black.
    w.page->Check("CheckBoxAbs")->setChecked(false);
    w.page->Check("CheckBoxMultiXYDefaultRanges")->setChecked(false);
    w.page->ButtonGoMultiXYClick();
    EXPECT_EQ(floating->Series1()->PointColour(0), QColor(Qt::black));
    // A re-plot shows the same panel again in the window.
    w.Choose({2, 3, 5});
    // Column 5 has moved from second to third in the stack. The window follows the column, so its
    // index stays the same.
    EXPECT_EQ(w.page->FloatingChartIndex, 5);
}

TEST(MultiXYPage, PointClickMarksEveryPanelAndShowsItsRow)
{
    MultiWindow w;
    w.Choose({2, 4});
    // Point 3 is table row 4: Stn 40 and rhoa 400. The click lands in the panel of column 4, but
    // the marker is expected at X 40 in both panels.
    w.Click(w.page->Chart(), w.PointPixel(4, 3));
    for (int tag : {2, 4}) {
        ASSERT_EQ(w.Record(tag).marker->dataCount(), 1) << tag;
        EXPECT_DOUBLE_EQ(w.Record(tag).marker->dataMainKey(0), 40);
    }
    EXPECT_EQ(w.page->MultiXYMarkedItem, 4);
    // The panel's colour bar marks the point's value.
    EXPECT_FLOAT_EQ(w.page->Chart3()->Marker(), 400);
    QTableWidget *grid = w.page->StringGridMultiXYItem();
    // The grid shows the marked table row turned on its side, with one grid row per column. The
    // arrow flags the column whose panel was clicked, numbers get two decimals, and text such as
    // L100 stays as it is.
    ASSERT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->item(4, 0)->text(), QStringLiteral("rhoa   ------>"));
    EXPECT_EQ(grid->item(4, 1)->text(), QStringLiteral("400.00"));
    EXPECT_EQ(grid->item(6, 1)->text(), QStringLiteral("L100"));
    EXPECT_TRUE(w.page->Panel("PanelMultiXYPlotLeft")->isVisible());
    // A click on a point of the floating window: marked in the viewer and in the window, its value shown.
    TFormXYPlot *floating = w.page->FloatingXYPlot;
    ASSERT_NE(floating, nullptr);
    // Point 1 is table row 2: Stn 20 and rhoa 200. The window shows column 4, yet the marker in
    // the panel of column 2 has to move as well.
    floating->Series1ClickPointer(1);
    EXPECT_DOUBLE_EQ(w.Record(2).marker->dataMainKey(0), 20);
    ASSERT_EQ(floating->Series3()->dataCount(), 1);
    EXPECT_DOUBLE_EQ(floating->Series3()->dataMainKey(0), 20);
    EXPECT_EQ(floating->StaticTextDataValue()->text(), QStringLiteral("rhoa:  200.00"));
    // Point size: data points at the position, the marker 2 more.
    w.page->TrackBarMultiXYSize()->setValue(9);
    EXPECT_EQ(w.Record(2).data->PointWidth(), 9);
    EXPECT_EQ(w.Record(2).marker->PointWidth(), 11);
    EXPECT_EQ(floating->Series3()->PointWidth(), 11);
}

// Each panel's automatic axes leave room for the symbols at their edges, whatever their size.
TEST(MultiXYPage, EveryPanelShowsItsPointsWhole)
{
    MultiWindow w;
    for (int size : {4, 25}) {
        // The size is set before the plot, so the automatic axes are worked out for symbols of
        // that size.
        w.page->TrackBarMultiXYSize()->setValue(size);
        w.Choose({2, 3, 4});
        for (int tag : {2, 3, 4})
            EXPECT_EQ(Lines(PointsOutside(*w.Record(tag).data)), "") << "panel " << tag << ", size " << size;
    }
}

TEST(MultiXYPage, ClickedPointShowsItsOwnRowPastRowsWithoutXY)
{
    // Rows 2 and 3 have no X: the third point is row 5, not the first row + 2.
    MultiWindow w("Stn,Depth,V\r\n10,1,100\r\n,1,200\r\nabc,1,300\r\n40,1,400\r\n50,1,500\r\n");
    w.Choose({2});
    // Table rows count from 1, and this list maps each plotted point back to its row.
    ASSERT_EQ(w.Record(2).points.row, (std::vector<int>{1, 4, 5}));
    // The first argument is the column, the second the point. Point 2 maps to row 5, giving V 500
    // and Stn 50; counting on from the first row would have shown row 3 with 300.
    w.page->Series1ClickPointer(2, 2);
    EXPECT_EQ(w.page->StringGridMultiXYItem()->item(2, 1)->text(), QStringLiteral("500.00"));
    EXPECT_EQ(w.page->StringGridMultiXYItem()->item(0, 1)->text(), QStringLiteral("50.00"));
}

TEST(MultiXYPage, FilterRowsAndThePositionFileBesideTheTable)
{
    MultiWindow w;
    w.Choose({2});
    EXPECT_EQ(w.page->XYWindowPosFile, w.folder.Path() + "line1_XY_window.pos.ini");
    w.page->Check("CheckBoxFilterMultiXY")->setChecked(true);
    // The tests set the box and then call its click handler themselves, as a user's click would do
    // both.
    w.page->CheckBoxFilterMultiXYClick();
    ASSERT_EQ(w.page->ComboBoxFilterMultiXY()->count(), 2);
    w.page->ComboBoxFilterMultiXY()->setCurrentIndex(1);
    // The chosen line's value goes between the table's base name and the suffix, so each line has
    // its own position file.
    EXPECT_EQ(w.page->XYWindowPosFile, w.folder.Path() + "line1L200_XY_window.pos.ini");
    EXPECT_EQ(w.Record(2).points.row, (std::vector<int>{6, 7, 8, 9, 10}));
    w.page->ComboBoxFilterMultiXY()->setCurrentIndex(0);
    EXPECT_EQ(w.Record(2).points.row, (std::vector<int>{1, 2, 3, 4, 5}));
    // Unticking plots every row again.
    w.page->Check("CheckBoxFilterMultiXY")->setChecked(false);
    w.page->CheckBoxFilterMultiXYClick();
    EXPECT_EQ(w.Record(2).points.row.size(), 10u);
}

TEST(MultiXYPage, LineValuesThatAreNoFileNameStayInTheFolder)
{
    std::string text = "Stn,Depth,V,Line\r\n";
    // The last value is split in two literals because a hex escape takes in as many hex digits as
    // follow, and the d would otherwise become part of it.
    const std::vector<std::string> values = {"../x", "a/b", "a\\b", "",
                                             "c\x01"
                                             "d"};
    for (size_t i = 0; i < values.size(); ++i)
        text += std::to_string(i) + ",1,2," + values[i] + "\r\n";
    MultiWindow w(text);
    // This table has only four columns, so the line column is chosen again here, before the filter
    // is turned on.
    w.form.XYPlot()->Combo("ComboBoxLine")->setCurrentIndex(3);
    w.Choose({2});
    w.page->Check("CheckBoxFilterMultiXY")->setChecked(true);
    w.page->CheckBoxFilterMultiXYClick();
    const QRect panel = w.page->Chart()->axisRect(0)->rect();
    // Opens the floating window, whose save button is needed in the loop below.
    w.Click(w.page->Chart(), panel.center());
    ASSERT_NE(w.page->FloatingXYPlot, nullptr);
    for (int i = 0; i < w.page->ComboBoxFilterMultiXY()->count(); ++i) {
        w.page->ComboBoxFilterMultiXY()->setCurrentIndex(i);
        const std::filesystem::path file(w.page->XYWindowPosFile);
        // parent_path drops the trailing slash, so it is added back to match the folder's path. A
        // value such as ../x used unchanged would give the parent line1.. instead of the folder
        // itself.
        EXPECT_EQ(file.parent_path().string() + "/", w.folder.Path()) << i;
        w.page->FloatingXYPlot->ButtonSavePositionClick();
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    // Only the table and the position files in the folder; nothing above it.
    for (const auto &entry : std::filesystem::directory_iterator(w.folder.Path()))
        EXPECT_TRUE(entry.path().filename() == "line1.csv" ||
                    entry.path().filename().string().find("_XY_window.pos.ini") != std::string::npos)
            << entry.path();
    EXPECT_FALSE(std::filesystem::exists(w.folder.Path() + "../x_XY_window.pos.ini"));
}

TEST(MultiXYPage, FloatingWindowPositionSettingsAndFile)
{
    MultiWindow w;
    w.Choose({2});
    w.page->ShowChartInXYPlotWindow(2);
    TFormXYPlot *floating = w.page->FloatingXYPlot;
    ASSERT_NE(floating, nullptr);
    // The arguments are left, top, width and height, so Top is 50 and Left is 40 in what gets
    // saved.
    floating->setGeometry(40, 50, 1000, 300);
    floating->ButtonSavePositionClick();
    EXPECT_EQ(RegReadString("XYPlotWindow.Top", "Tabrix"), "50");
    EXPECT_EQ(RegReadString("XYPlotWindow.Width", "Tabrix"), "1000");
    // Binary mode keeps the carriage returns, and getline removes only the line feed, which is why
    // each expected line ends in \r.
    std::ifstream in(w.page->XYWindowPosFile, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"Top=50\r", "Left=40\r", "Width=1000\r", "Height=300\r"}));
    // The file wins over the settings; a setting that is no number keeps its side.
    RegWriteString("XYPlotWindow.Top", "5", "Tabrix");
    RegWriteString("XYPlotWindow.Left", "abc", "Tabrix");
    // Replaces the saved file with one that has only Top and Width. The temporary stream closes at
    // the end of this statement, so the text is on disk before the restore reads it.
    std::ofstream(w.page->XYWindowPosFile, std::ios::binary) << "Top=70\r\nWidth=1040\r\n";
    // Every side now differs from what was saved, so each result below shows where it came from.
    floating->setGeometry(41, 51, 1001, 301);
    floating->ButtonRestorePositionClick();
    // Top 70 comes from the file, although the settings say 5. Left stays at the current 41,
    // because the file has none and the setting is abc. Width 1040 is from the file, and Height
    // 300 from the settings saved earlier, not the current 301.
    EXPECT_EQ(floating->geometry().top(), 70);
    EXPECT_EQ(floating->geometry().left(), 41);
    EXPECT_EQ(floating->geometry().width(), 1040);
    EXPECT_EQ(floating->geometry().height(), 300);
    // Without "Use ini" only the settings.
    floating->Check("CheckBoxUseINI")->setChecked(false);
    floating->ButtonRestorePositionClick();
    EXPECT_EQ(floating->geometry().top(), 5);
    // The step buttons move it by one pixel.
    const int top = floating->geometry().top();
    // The buttons share one handler, which tells them apart by the sender passed in: Button2 moves
    // up, Button1 down, and Button5 widens.
    floating->Button1Click(floating->Child("Button2"));
    EXPECT_EQ(floating->geometry().top(), top - 1);
    floating->Button1Click(floating->Child("Button1"));
    EXPECT_EQ(floating->geometry().top(), top);
    const int width = floating->geometry().width();
    floating->Button1Click(floating->Child("Button5"));
    EXPECT_EQ(floating->geometry().width(), width + 1);
    // Positioning mode: translucent, the data hidden; and back.
    floating->Check("CheckBox3")->setChecked(true);
    floating->CheckBox3Click();
    EXPECT_TRUE(floating->Child("PanelFineTuneBtns")->isVisibleTo(floating));
    // The tolerance is wider than one step of 1/255, so rounding of the opacity to such steps does
    // not matter.
    EXPECT_NEAR(floating->windowOpacity(), 100.0 / 255.0, 0.01);
    EXPECT_FALSE(floating->Series1()->visible());
    floating->Check("CheckBox3")->setChecked(false);
    floating->CheckBox3Click();
    EXPECT_DOUBLE_EQ(floating->windowOpacity(), 1.0);
    EXPECT_TRUE(floating->Series1()->visible());
}

TEST(MultiXYPage, ItemChoiceSelectsExactlyThatItemAndPlotsOnce)
{
    MultiWindow w;
    w.Choose({2, 3});
    w.page->ShowChartInXYPlotWindow(2);
    TFormXYPlot *floating = w.page->FloatingXYPlot;
    ASSERT_NE(floating, nullptr);
    const int plots = w.page->PlotCount;
    // Setting the index in code is not a user's choice, so the change handler is called
    // explicitly. Columns 2 and 3 must both drop out of the list's selection, and the whole change
    // may cost only one plot.
    floating->ComboBoxItems()->setCurrentIndex(4);
    floating->ComboBoxItemsChange(4);
    EXPECT_EQ(w.Chosen(), (std::vector<int>{4}));
    EXPECT_EQ(w.page->PlotCount, plots + 1);
    EXPECT_EQ(w.page->FloatingChartIndex, 4);
}

TEST(MultiXYPage, WiderTableAfterAPlotGetsRecordsForItsColumns)
{
    MultiWindow w;
    w.Choose({2});
    // The records so far were made for seven columns. The new table has ten, so columns 8 and 9
    // would lie past the end if the plot did not extend them.
    ASSERT_TRUE(w.form.OpenFile(w.folder.Write("wide.csv", SectionText(3)), false));
    w.form.XYPlot()->Combo("ComboBoxX")->setCurrentIndex(0);
    w.form.XYPlot()->Combo("ComboBoxY")->setCurrentIndex(1);
    w.form.Pages()->setCurrentWidget(w.page);
    ASSERT_EQ(ListCount(w.page->ListBoxMultiXY()), 10);
    w.Choose({8, 9});
    EXPECT_EQ(w.page->MultiXYCharts.size(), 10u);
    EXPECT_EQ(w.page->ShownTags(), (std::vector<int>{8, 9}));
    EXPECT_EQ(w.Record(9).data->dataCount(), 10);
    EXPECT_EQ(w.page->XYWindowPosFile, w.folder.Path() + "wide_XY_window.pos.ini");
}

TEST(MultiXYPage, OutTableOpensOnThePhasePanels)
{
    TableFolder folder;
    ScriptedInteraction ui;
    // Built without MultiWindow, whose constructor picks the columns and the page itself. Here
    // opening the file has to do that on its own.
    TCSVMainForm form{nullptr, false};
    form.resize(1200, 800);
    form.show();
    ASSERT_TRUE(form.OpenFile(folder.Write("survey.out", "pltpt,depth,phz,rho,pltpte\r\n1,10,5,100,A\r\n"
                                                         "2,20,6,110,A\r\n3,10,-99999,120,B\r\n"),
                              false));
    EXPECT_EQ(form.Pages()->currentWidget(), form.MultiXY());
    // Only phz, column 2, is chosen; rho is left out.
    EXPECT_EQ(form.MultiXY()->ShownTags(), (std::vector<int>{2}));
    EXPECT_EQ(form.XYPlot()->Combo("ComboBoxSymbolStyle")->currentIndex(), 12);
    EXPECT_TRUE(form.XYPlot()->Check("CheckBoxInvertY")->isChecked());
    // -99999 is the table's null: a white point.
    const XYChart &phz = form.MultiXY()->MultiXYCharts[2];
    // The null row keeps its point, so there are three colours for three rows and index 2 is the
    // null one.
    ASSERT_EQ(phz.points.colour.size(), 3u);
    EXPECT_EQ(phz.points.colour[2], kPanelWhite);
    EXPECT_TRUE(phz.rect->axis(QCPAxis::atLeft)->rangeReversed());
}
