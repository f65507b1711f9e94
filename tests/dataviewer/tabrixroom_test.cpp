// The table viewer shows its texts, tick labels and points whole at the sizes it really opens at: on its
// own (maximised on a 1366 x 768 screen with a window manager: 1366 x 749), as korvel's Programs > Tabrix
// opens it (1100 x 650), and at its least width: the XY plot's rows of controls, the Multi XY Plot's
// columns of names, the XY plot's points after every change that replots them, and every page and tab
// with real tables loaded from a folder whose name is long.

#include "core/ui/chartlib.h"
#include "core/ui/colouredpoints.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/multixypage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/xyplotpage.h"
#include "platform/uitext.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/ui/textroom.h"
#include "tests/tables/tablefiles.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QStyleOptionViewItem>
#include <QTabWidget>

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct WindowSize {
    const char *how;
    QSize size;
};
const WindowSize Sizes[] = {{"on its own, maximised", QSize(1366, 749)},
                            {"as korvel opens it", QSize(1100, 650)}};

// The opening sizes and the window's least width, at korvel's height.
std::vector<WindowSize> SweptSizes()
{
    std::vector<WindowSize> sizes(std::begin(Sizes), std::end(Sizes));
    TCSVMainForm form(nullptr, false);
    sizes.push_back({"at its least width", QSize(form.minimumSizeHint().width(), 650)});
    return sizes;
}

// The names of the real survey's columns.
const char *const SurveyHeader =
    "BGS_JOB,LINE,FLIGHT,DATE,FIDUCIAL,EASTING,NORTHING,GDA94LAT,GDA94LON,MAGCOR,"
    "MAGRAW,DIURNAL,IGRF,MAGRES,RAD_ALT,GPS_HT,DTM";

// A viewer at a size, on a table, the XY plot's X and Y chosen by name and plotted.
struct Viewer {
    TableFolder folder;
    ScriptedInteraction ui;
    TCSVMainForm form{nullptr, false};
    XYPlotPage *page = form.XYPlot();

    Viewer(QSize size, const std::string &file)
    {
        form.resize(size);
        form.show();
        QApplication::processEvents();
        EXPECT_TRUE(form.OpenFile(file, false));
        form.Pages()->setCurrentWidget(page);
        QApplication::processEvents();
    }
    void Plot(const char *x, const char *y)
    {
        page->Combo("ComboBoxLine")->setCurrentIndex(0);
        for (const auto &[picker, name] : {std::pair{"ComboBoxX", x}, std::pair{"ComboBoxY", y}}) {
            const int index = page->Combo(picker)->findText(QLatin1String(name));
            EXPECT_GE(index, 0) << "the table has no column " << name;
            page->Combo(picker)->setCurrentIndex(index);
        }
        page->ButtonGoClick();
        QApplication::processEvents();
    }
    void Tick(const char *box, bool on)
    {
        page->Check(box)->setChecked(on);
        Q_EMIT page->Check(box)->clicked(on);
    }
};

std::string Realdata(const char *path)
{
    return std::string(KORVEL_REALDATA) + "/" + path;
}

} // namespace

// The XY plot's rows of controls lie inside the window, the graph range of a plot 6100.5942 across
// whole among them, at both sizes; the window keeps the size it was given.
TEST(TabrixRoom, XYPlotRowsShowWholeAtTheOpeningSizes)
{
    for (const WindowSize &s : Sizes) {
        SCOPED_TRACE(s.how);
        TableFolder folder;
        Viewer v(s.size,
                 folder.Write("range.csv",
                              std::string(SurveyHeader) + "\r\n" +
                                  "954,10010,1,20091202,1,0,0,-34.3,147.4,1,1,1,1,1,1,1,1\r\n"
                                  "954,10010,1,20091202,2,6100.5942,0,-34.3,147.4,1,1,1,1,1,1,1,1\r\n"));
        v.Plot("EASTING", "NORTHING");
        EXPECT_EQ(v.form.size(), s.size);
        EXPECT_EQ(FromUi(v.page->findChild<QLabel *>(QStringLiteral("LabelGraphRange"))->text()),
                  "Graph Range:  6100.5942");
        EXPECT_EQ(Lines(CutTextsShown(*v.page)), "");
    }
}

// The Multi XY Plot's list shows the survey's columns in 4 columns of a quarter of the list each, every
// name whole: GDA94LAT, GDA94LON and GPS_HT can be told apart.
TEST(TabrixRoom, MultiXYListShowsEveryNameWholeInFourColumns)
{
    TableFolder folder;
    Viewer v(QSize(1366, 768),
             folder.Write("survey.csv", std::string(SurveyHeader) + "\r\n" +
                                            "954,10010,1,20091202,1,5,6,-34.3,147.4,1,1,1,1,1,1,1,1\r\n"));
    v.form.Pages()->setCurrentWidget(v.form.MultiXY());
    QApplication::processEvents();
    const PickerList *list = v.form.MultiXY()->ListBoxMultiXY();
    ASSERT_EQ(ListCount(list), 17);
    QStyleOptionViewItem option;
    option.initFrom(list);
    for (int row = 0; row < ListCount(list); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        const QRect rect = list->visualRect(index);
        EXPECT_GE(rect.width(), list->viewport()->width() / 4 - 1) << ListText(list, row).toStdString();
        option.rect = rect;
        EXPECT_GE(rect.width(), list->itemDelegateForIndex(index)->sizeHint(option, index).width())
            << ListText(list, row).toStdString() << " cut";
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), ListText(list, row));
    }
}

// After Plot, each change that replots the points (their size, their shape, their labels, a logarithmic
// or inverted axis) keeps every symbol whole inside the plot area, as Plot and a resize do; the Multi XY
// Plot's panels do so when their symbols grow.
TEST(TabrixRoom, EveryChangeThatReplotsKeepsThePointsWhole)
{
    struct Change {
        const char *what;
        std::function<void(Viewer &)> make;
    };
    const std::vector<Change> changes = {
        {"size 100", [](Viewer &v) { v.page->Slider("TrackBarX")->setValue(100); }},
        {"size 30, circles",
         [](Viewer &v) {
             v.page->Slider("TrackBarX")->setValue(30);
             v.page->Combo("ComboBoxSymbolStyle")->setCurrentIndex(ColouredPoints::Circle);
         }},
        {"size 40, labels shown",
         [](Viewer &v) {
             v.page->Slider("TrackBarX")->setValue(40);
             v.Tick("CheckBoxShowLabels", true);
         }},
        {"size 50, stars, logarithmic X and inverted Y",
         [](Viewer &v) {
             v.page->Slider("TrackBarX")->setValue(50);
             v.page->Combo("ComboBoxSymbolStyle")->setCurrentIndex(ColouredPoints::Star);
             v.Tick("CheckBoxXLog", true);
             v.Tick("CheckBoxInvertY", true);
         }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        TableFolder folder;
        Viewer v(QSize(1158, 666),
                 folder.Write("points.csv", "Name,X,Y\r\na,1,10\r\nb,1000,50\r\nc,30,20\r\nd,200,90\r\n"));
        v.Tick("CheckBoxLockXYSize", true);
        v.page->Slider("TrackBarX")->setValue(4);
        v.Plot("X", "Y");
        ASSERT_EQ(Lines(PointsOutside(*v.page->Series1())), "") << "plotted";
        c.make(v);
        QApplication::processEvents();
        EXPECT_EQ(Lines(PointsOutside(*v.page->Series1())), "");
    }

    TableFolder folder;
    Viewer v(QSize(1366, 768),
             folder.Write("panels.csv", "Stn,Depth,A,B\r\n10,0,1,5\r\n20,25,2,6\r\n30,50,3,7\r\n"));
    v.page->Combo("ComboBoxX")->setCurrentIndex(0);
    v.page->Combo("ComboBoxY")->setCurrentIndex(1);
    MultiXYPage *multi = v.form.MultiXY();
    v.form.Pages()->setCurrentWidget(multi);
    QApplication::processEvents();
    ChooseListRow(multi->ListBoxMultiXY(), 2, true);
    ChooseListRow(multi->ListBoxMultiXY(), 3, true);
    multi->ButtonGoMultiXYClick();
    multi->TrackBarMultiXYSize()->setValue(50);
    QApplication::processEvents();
    for (int tag : {2, 3})
        EXPECT_EQ(Lines(PointsOutside(*multi->MultiXYCharts[static_cast<size_t>(tag)].data)), "") << tag;
}

// Four Multi XY panels as korvel opens the viewer (1100 x 650: panels 58 px high) and on its own: the
// tick labels of each panel's axes stand apart and inside the chart, fewer where the room is short.
TEST(TabrixRoom, MultiXYTickLabelsStandApartInLowPanels)
{
    for (const WindowSize &s : Sizes) {
        SCOPED_TRACE(s.how);
        TableFolder folder;
        std::string rows = "FID,DEPTH,MAGCOMP,DIURNAL,IGRF,RAD_ALT\r\n";
        for (int i = 0; i < 50; ++i)
            rows += std::to_string(8085 + i) + "," + std::to_string(i * 12.5) + "," +
                    std::to_string(58267.879 - i * 3.1) + "," + std::to_string(57929.934 + i) + "," +
                    std::to_string(57944.402 - i * 0.02) + "," + std::to_string(37.27 + (i % 7) * 11.3) +
                    "\r\n";
        Viewer v(s.size, folder.Write("panels.csv", rows));
        v.page->Combo("ComboBoxX")->setCurrentIndex(0);
        v.page->Combo("ComboBoxY")->setCurrentIndex(1);
        MultiXYPage *multi = v.form.MultiXY();
        v.form.Pages()->setCurrentWidget(multi);
        QApplication::processEvents();
        for (int row = 2; row < 6; ++row)
            ChooseListRow(multi->ListBoxMultiXY(), row, true);
        multi->ButtonGoMultiXYClick();
        QApplication::processEvents();
        size_t panels = 0;
        for (const XYChart &panel : multi->MultiXYCharts)
            panels += panel.data != nullptr;
        ASSERT_EQ(panels, 4u);
        EXPECT_EQ(Lines(TickLabelsCut(*multi)), "");
    }
}

// A copy of a real table and its companion files in a folder whose name is 150 characters long.
std::string InLongFolder(const TableFolder &folder, const std::string &file)
{
    namespace fs = std::filesystem;
    const fs::path into = fs::path(folder.Path()) / std::string(150, 'f');
    fs::create_directories(into);
    const fs::path source(file);
    for (const auto &entry : fs::directory_iterator(source.parent_path()))
        if (entry.path().stem() == source.stem())
            fs::copy_file(entry.path(), into / entry.path().filename());
    return (into / source.filename()).string();
}

// Every page and tab of the viewer at the sizes it opens at and at its least width, on the real survey
// and on a MapInfo table from a long-named folder, the widest columns plotted: no text or tick label
// cut; on the XY plot after Plot, with labels, coloured by a column and with its side panel, and on the
// Multi XY Plot's panels of four columns after each symbol size, every point whole. Each state must
// have points and panels to check.
TEST(TabrixSweep, EveryPageShowsItsTextsAndPointsWholeOnRealTables)
{
    const std::string survey = Realdata("aseg_gdf/Example_AeroMag_MuppetTown_2009.dat");
    const std::string polygons = Realdata("mapinfo/polygon_without_index.tab");
    for (const std::string &file : {survey, polygons})
        if (!std::filesystem::exists(file))
            GTEST_SKIP() << "no real-data file " << file;
    struct Table {
        std::string file;
        const char *x, *y, *colour;
        std::vector<const char *> panels;
    };
    const Table tables[] = {
        {survey, "EAST_MGA", "NORTH_MGA", "MAGCOMP", {"MAGUNCMP", "MAGCOMP", "DIURNAL", "IGRF"}},
        {polygons, "MI_X", "MI_Y", "MI_X", {"MI_X", "MI_Y"}},
    };
    for (const Table &t : tables)
        for (const WindowSize &s : SweptSizes()) {
            SCOPED_TRACE(t.file + " " + s.how);
            TableFolder copies;
            Viewer v(s.size, InLongFolder(copies, t.file));
            v.Plot(t.x, t.y);
            EXPECT_EQ(v.form.size(), s.size);
            const auto whole = [&](const char *state) {
                EXPECT_EQ(Lines(PointsOutside(*v.page->Series1())), "") << state;
                EXPECT_EQ(Lines(CutTexts(v.form)), "") << state;
                EXPECT_EQ(Lines(TickLabelsCut(v.form)), "") << state;
            };
            whole("plotted");
            v.Tick("CheckBoxLockXYSize", true);
            v.page->Slider("TrackBarX")->setValue(100);
            EXPECT_EQ(Lines(PointsOutside(*v.page->Series1())), "") << "size 100";
            v.page->Combo("ComboBoxSymbolStyle")->setCurrentIndex(ColouredPoints::Circle);
            EXPECT_EQ(Lines(PointsOutside(*v.page->Series1())), "") << "circles";
            v.page->Slider("TrackBarX")->setValue(8);
            v.Tick("CheckBoxShowLabels", true);
            whole("labels shown");
            v.Tick("CheckBoxShowLabels", false);
            QComboBox *colourBy = v.page->Combo("ComboBoxColourBy");
            const int colour = colourBy->findText(QLatin1String(t.colour));
            ASSERT_GE(colour, 0) << t.colour;
            colourBy->setCurrentIndex(colour);
            v.page->ButtonGoClick();
            QApplication::processEvents();
            whole("coloured");
            v.page->LabelXYColourLabelDblClick();
            QApplication::processEvents();
            whole("side panel switched");
            v.page->LabelXYColourLabelDblClick();

            // The Multi XY Plot's panels of four columns, plotted, then with large symbols.
            MultiXYPage *multi = v.form.MultiXY();
            v.form.Pages()->setCurrentWidget(multi);
            QApplication::processEvents();
            for (const char *name : t.panels) {
                int row = 0;
                while (row < ListCount(multi->ListBoxMultiXY()) &&
                       ListText(multi->ListBoxMultiXY(), row) != QLatin1String(name))
                    ++row;
                ASSERT_LT(row, ListCount(multi->ListBoxMultiXY())) << name;
                ChooseListRow(multi->ListBoxMultiXY(), row, true);
            }
            multi->ButtonGoMultiXYClick();
            for (const int size : {6, 50}) {
                multi->TrackBarMultiXYSize()->setValue(size);
                QApplication::processEvents();
                size_t panels = 0;
                for (const XYChart &panel : multi->MultiXYCharts)
                    if (panel.data) {
                        ++panels;
                        EXPECT_EQ(Lines(PointsOutside(*panel.data)), "") << panel.name << " at size " << size;
                    }
                EXPECT_EQ(panels, t.panels.size()) << "size " << size;
            }
            EXPECT_EQ(Lines(CutTextsShown(*multi)), "");
            EXPECT_EQ(Lines(TickLabelsCut(*multi)), "");
        }
}
