// The grid tool window, headless: real and damaged grid folders, the file list and its filter, recent
// files, drops, the command line, the panels' tiling, zoom, pan and read-out, the histogram's limits,
// the colour bar, the sun compass, the version check and the files the window writes.

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/myutils_registry.h"
#include "core/ui/setranges.h"
#include "gridtool/gridcharts.h"
#include "gridtool/gridpanel.h"
#include "gridtool/mosvaneform.h"
#include "gridtool/mosvaneform_controls.h"
#include "gridtool/mosvanelogic.h"
#include "gridtool/mosvaneoptionspage.h"
#include "gridtool/versioncheck.h"
#include "platform/uitext.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/support/ui/textroom.h"
#include "tests/support/windowcommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QChar>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPoint>
#include <QProgressBar>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A settings store and a folder of its own for each test.
class GridToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = qgetenv("KORVEL_SETTINGS_DIR");
        qputenv("KORVEL_SETTINGS_DIR", QByteArray::fromStdString(settings_.Path()));
    }
    void TearDown() override { qputenv("KORVEL_SETTINGS_DIR", previous_); }

    // A grid of columns x rows cells, 10 m apart, whose cell (c, r) holds c + 100 r (or a null).
    std::string Grid(const std::string &name, int columns = 40, int rows = 30, bool nullFirst = false)
    {
        const std::string path = folder / name;
        EXPECT_TRUE(WriteGeosoftGrid(path, columns, rows, 1000, 2000, 10, [&](int c, int r) {
            return nullFirst && c == 0 && r == 0 ? -1e32f : static_cast<float>(c + 100 * r);
        }));
        return path;
    }

    // A window of a known size, shown offscreen.
    static void Show(TMosvaneForm &form)
    {
        form.setWindowState(Qt::WindowNoState);
        form.resize(1170, 780);
        form.show();
        QCoreApplication::processEvents();
    }

    // The window shown on the test's folder with every grid selected.
    void ShowAllGrids(TMosvaneForm &form)
    {
        Show(form);
        form.SetFolder(folder.Path());
        form.FileListBox1()->selectAll();
    }

    static std::vector<std::string> ShownNames(const TMosvaneForm &form)
    {
        std::vector<std::string> names;
        for (GridPanel *panel : form.DisplayedPanels())
            names.push_back(panel->Grid()->FileParts.fileName);
        return names;
    }

    TempFolder settings_;
    TempFolder folder;
    QByteArray previous_;
};

class RecordingVersionCheck final : public VersionCheck {
public:
    void Start(std::function<void(bool)> done) override
    {
        ++starts;
        pending = std::move(done);
    }
    int starts = 0;
    std::function<void(bool)> pending;
};

} // namespace

TEST_F(GridToolTest, EveryCommandHasAHandlerAndShortcutsAreUnique)
{
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    EXPECT_GE(CheckWindowCommands(form, false), 18);
}

TEST_F(GridToolTest, RealGridsFromACopiedFolderShowAsTheGridModelReadsThem)
{
    const fs::path real(KORVEL_REALDATA);
    if (!fs::exists(real / "geosoft_grd"))
        GTEST_SKIP() << "no real-data folder at " << KORVEL_REALDATA;
    for (const char *sub : {"geosoft_grd", "ers"})
        for (const auto &entry : fs::directory_iterator(real / sub))
            if (entry.path().extension() != ".xml" && entry.path().extension() != ".gi")
                fs::copy_file(entry.path(), folder / entry.path().filename().string());
    // What the grid model itself reads, file by file.
    std::vector<std::string> readable, refused;
    for (const std::string &name : FilesMatchingMasks(folder.Path(), "*.grd;*.ers")) {
        GridDataDB grid(folder / name, false);
        grid.ReportErrors = false;
        grid.ReadGrid(folder / name);
        (grid.Loaded ? readable : refused).push_back(name);
    }
    ASSERT_GE(readable.size(), 6u);
    ASSERT_FALSE(refused.empty()) << "the rotated grid is refused";

    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, std::vector<std::string>{folder.Path()});
    Show(form);
    EXPECT_EQ(form.FileListBox1()->count(), static_cast<int>(readable.size() + refused.size()));
    form.FileListBox1()->selectAll();
    EXPECT_EQ(ShownNames(form), readable);
    for (const std::string &name : refused)
        EXPECT_NE(form.StatusText(11).find(name), std::string::npos) << form.StatusText(11);
    EXPECT_NE(form.StatusText(11).find("om_rotate.grd"), std::string::npos);
    // Each picture is that of its grid, fitted into its own cell.
    for (GridPanel *panel : form.DisplayedPanels()) {
        const GridDataDB &grid = *panel->Grid();
        EXPECT_FALSE(grid.GetImage().isNull());
        EXPECT_LE(grid.ImageWidth, panel->width());
        EXPECT_LE(grid.ImageHeight, panel->height());
        EXPECT_TRUE(grid.ImageWidth == panel->width() || grid.ImageHeight == panel->height());
    }
}

TEST_F(GridToolTest, DamagedGridsAreRefusedInTheStatusBarAndTheOthersShown)
{
    Grid("good1.grd");
    Grid("good2.grd");
    const std::string good = folder / "good1.grd";
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WriteBytes(folder / "truncated.grd", bytes.substr(0, 512 + 100));
    WriteBytes(folder / "empty.grd", "");
    std::string header = bytes;
    header[8] = '\xff';
    header[9] = '\xff';
    header[10] = '\xff';
    header[11] = '\x7f'; // two thousand million columns
    WriteBytes(folder / "header.grd", header);
    WriteBytes(folder / "text.ers", "DatasetHeader Begin\nnot a header\n");

    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowAllGrids(form);
    EXPECT_EQ(ShownNames(form), (std::vector<std::string>{"good1.grd", "good2.grd"}));
    const std::string status = form.StatusText(11);
    for (const char *name : {"truncated.grd", "empty.grd", "header.grd", "text.ers"})
        EXPECT_NE(status.find(name), std::string::npos) << name << " in " << status;
    EXPECT_EQ(form.RefusedGrids.size(), 4u);
    EXPECT_TRUE(ui.Texts("error").empty()) << "refusals go to the status bar, not to message boxes";
    EXPECT_FALSE(ui.Texts("status").empty());
}

// What a shown grid cannot use, and what a grid cut short in its header holds, go to the status bar with
// the file's name; no message box interrupts the drawing.
TEST_F(GridToolTest, WhatAGridCannotUseIsToldInTheStatusBar)
{
    Grid("good.grd");
    const std::string nanRange = Grid("nanrange.grd");
    std::string bytes = ReadBytes(nanRange);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(bytes.data() + 160, &nan, sizeof nan);
    WriteBytes(nanRange, bytes);
    const std::string noCells = Grid("nocells.grd", 2, 1);
    bytes = ReadBytes(noCells);
    for (size_t at = 512; at + 4 <= bytes.size(); at += 4)
        std::memcpy(bytes.data() + at, &nan, sizeof nan);
    WriteBytes(noCells, bytes);
    WriteBytes(folder / "cut.grd", ReadBytes(folder / "good.grd").substr(0, 100));

    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowAllGrids(form);
    EXPECT_EQ(ShownNames(form), (std::vector<std::string>{"good.grd", "nanrange.grd", "nocells.grd"}));
    const std::string status = form.StatusText(11);
    for (const char *part : {"cut.grd", "40 x 30 cells", "nanrange.grd: the value range in its header",
                             "nocells.grd: none of its 2 cells"})
        EXPECT_NE(status.find(part), std::string::npos) << part << " in " << status;
    EXPECT_EQ(form.GridNotes.size(), 2u);
    EXPECT_TRUE(ui.Texts("warning").empty());
    EXPECT_TRUE(ui.Texts("error").empty());
}

// The program's colour tables come with it: a fresh build offers them, and each colours the grids.
TEST_F(GridToolTest, ColourTablesComeWithTheProgramAndColourTheGrids)
{
    Grid("mag.grd");
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowAllGrids(form);
    QComboBox *tables = form.ComboBoxLUT();
    ASSERT_GE(tables->count(), 2);
    EXPECT_EQ(tables->currentIndex(), -1) << "the grid's own table until one is chosen";
    for (int i = 0; i < tables->count(); ++i) {
        SCOPED_TRACE(FromUi(tables->itemText(i)));
        tables->setCurrentIndex(i);
        ASSERT_EQ(form.DisplayedPanels().size(), 1u);
        const GridDataDB &grid = *form.DisplayedPanels()[0]->Grid();
        EXPECT_EQ(grid.Colours.Entries.size(), 256u);
        // The lowest cell (0, 0) lies at the bottom left, the highest at the top right.
        EXPECT_NE(grid.Image.pixel(0, grid.Image.height() - 1), grid.Image.pixel(grid.Image.width() - 1, 0));
    }
    tables->setCurrentIndex(tables->findText(QStringLiteral("Grey")));
    const GridDataDB &grid = *form.DisplayedPanels()[0]->Grid();
    EXPECT_EQ(grid.Image.pixel(0, grid.Image.height() - 1), qRgb(0, 0, 0));
    EXPECT_EQ(grid.Image.pixel(grid.Image.width() - 1, 0), qRgb(255, 255, 255));
    EXPECT_TRUE(ui.Texts("error").empty());
}

// "About" shows the program's about box, the one the main program shows.
TEST_F(GridToolTest, AboutShowsTheAboutBox)
{
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    QString shown;
    form.RunAboutBox = [&](QDialog &about) { shown = QString::fromLatin1(about.metaObject()->className()); };
    form.MenuAboutClick();
    EXPECT_EQ(shown, QStringLiteral("TFormAbout"));
    EXPECT_TRUE(ui.Log().empty());
}

TEST_F(GridToolTest, OpeningAGridKeepsTheCurrentFolderAndRecentFilesKeepTheirFolders)
{
    TempFolder other;
    const std::string a = Grid("a.grd");
    const std::string b = other / "b.grd";
    ASSERT_TRUE(WriteGeosoftGrid(b, 5, 5, 0, 0, 1, [](int c, int) { return static_cast<float>(c); }));
    const std::string before = CurrentDirectoryText();
    ScriptedInteraction ui;
    {
        TMosvaneForm form(nullptr, true);
        Show(form);
        form.OpenGridFile(a);
        EXPECT_EQ(form.Folder, folder.Path());
        EXPECT_EQ(CurrentDirectoryText(), before);
        form.BuildRecentFilesMenu();
        form.OpenGridFile(b);
        form.BuildRecentFilesMenu();
        EXPECT_EQ(CurrentDirectoryText(), before);
        EXPECT_EQ(form.Folder, other.Path());
        // The grid of the other folder stays in the list while the list shows this one.
        EXPECT_EQ(SplitRecentFiles(RegReadString("RecentFiles", "Mosvane")),
                  (std::vector<std::string>{b, a}));
        ASSERT_NE(form.MostRecentItem, nullptr);
        EXPECT_EQ(FromUi(form.MostRecentItem->toolTip()), b);
        // The caption names the grid opened (one grid: its path).
        EXPECT_NE(FromUi(form.windowTitle()).find(b), std::string::npos);
    }
    // "/last" opens the most recent grid with its folder.
    TMosvaneForm again(nullptr, std::vector<std::string>{"/last"});
    EXPECT_EQ(again.GridFileName, b);
    EXPECT_EQ(again.Folder, other.Path());
}

TEST_F(GridToolTest, CommandLineOpensAFileAFolderOrNothing)
{
    Grid("a.grd");
    const std::string b = Grid("b.grd");
    ScriptedInteraction ui;
    {
        TMosvaneForm form(nullptr, std::vector<std::string>{b});
        EXPECT_EQ(form.GridFileName, b);
        EXPECT_EQ(form.FileListBox1()->selectedItems().size(), 1);
        EXPECT_EQ(FromUi(form.FileListBox1()->selectedItems().front()->text()), "b.grd");
    }
    {
        // A path with blanks split by the shell is joined again.
        TempFolder spaced;
        fs::create_directory(spaced / "survey one");
        const std::string c = spaced / "survey one/c.grd";
        ASSERT_TRUE(WriteGeosoftGrid(c, 4, 4, 0, 0, 1, [](int, int) { return 1.0f; }));
        TMosvaneForm form(nullptr, std::vector<std::string>{spaced / "survey", "one/c.grd"});
        EXPECT_EQ(form.GridFileName, c);
    }
    {
        TMosvaneForm form(nullptr, std::vector<std::string>{folder.Path()});
        EXPECT_TRUE(form.GridFileName.empty());
        EXPECT_EQ(form.Folder, folder.Path());
        ASSERT_EQ(form.FileListBox1()->selectedItems().size(), 1);
        EXPECT_EQ(FromUi(form.FileListBox1()->selectedItems().front()->text()), "a.grd");
    }
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"/nonsense"}, std::vector<std::string>{folder / "L100.cdi"}}) {
        TMosvaneForm form(nullptr, args);
        EXPECT_TRUE(form.Folder.empty());
        EXPECT_EQ(form.FileListBox1()->count(), 0);
    }
}

TEST_F(GridToolTest, StartUpOptionsShowAllGridsOrTheInvertedOnesInOneColumn)
{
    Grid("L1inv.grd");
    Grid("L2INV.GRD");
    const std::string other = Grid("other.grd");
    ScriptedInteraction ui;
    RegWriteString("StartUp.ShowAllGrids", "True", "Mosvane");
    {
        TMosvaneForm form(nullptr, std::vector<std::string>{other});
        EXPECT_EQ(form.FileListBox1()->selectedItems().size(), 3);
    }
    RegWriteString("AutoLoad.IP", "TRUE", "Mosvane");
    TMosvaneForm form(nullptr, std::vector<std::string>{other});
    EXPECT_TRUE(form.Options()->CheckBoxAutoLoadIP()->isChecked());
    EXPECT_TRUE(form.Controls().CheckBoxOneColumn->isChecked());
    EXPECT_EQ(form.FileListBox1()->count(), 2);
    EXPECT_EQ(form.FileListBox1()->selectedItems().size(), 2);
}

TEST_F(GridToolTest, AStoredAutoClipValueNeverClipsOrClosesTheWindow)
{
    const std::string a = Grid("a.grd");
    ScriptedInteraction ui;
    RegWriteString("AutoLoad.IP", "True", "Mosvane");
    RegWriteString("AutoRunIPCLip.IP", "true", "Mosvane");
    const auto before = fs::last_write_time(a);
    TMosvaneForm form(nullptr, std::vector<std::string>{a});
    Show(form);
    form.resize(900, 600);
    form.FormResize();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.Timer1.isActive());
    EXPECT_EQ(fs::last_write_time(a), before);
    for (const std::string &name : FilesMatchingMasks(folder.Path(), "*"))
        EXPECT_EQ(name.find("_CLIP"), std::string::npos) << name;
}

TEST_F(GridToolTest, FilterNextPreviousAndTheWheel)
{
    for (const char *name : {"a.grd", "b.grd", "c.grd", "hidden.ers"})
        Grid(name);
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    Show(form);
    form.ComboBoxFilter()->setCurrentIndex(0); // "*.grd"
    form.Button1Click();
    // A file the filter hides: every item is selected, so all grids of the folder are drawn.
    form.OpenGridFile(folder / "hidden.ers");
    EXPECT_EQ(form.FileListBox1()->count(), 3);
    EXPECT_EQ(ShownNames(form), (std::vector<std::string>{"a.grd", "b.grd", "c.grd"}));

    form.OpenGridFile(folder / "c.grd");
    form.MenuNextClick();
    EXPECT_EQ(ShownNames(form), std::vector<std::string>{"a.grd"});
    form.MenuPriorClick();
    EXPECT_EQ(ShownNames(form), std::vector<std::string>{"c.grd"});
    form.FormMouseWheel(-120, Qt::NoModifier);
    EXPECT_EQ(ShownNames(form), std::vector<std::string>{"a.grd"});
    form.FormMouseWheel(120, Qt::NoModifier);
    EXPECT_EQ(ShownNames(form), std::vector<std::string>{"c.grd"});
    // Ctrl and the wheel zoom instead.
    const int width = form.DisplayedPanels().front()->Grid()->ImageWidth;
    form.FormMouseWheel(120, Qt::ControlModifier);
    EXPECT_EQ(form.DisplayedPanels().front()->Grid()->ImageWidth, static_cast<int>(width / 0.8f));

    form.Controls().IncludeERS1->setChecked(true);
    form.IncludeERS1Click();
    EXPECT_EQ(form.FileListBox1()->count(), 4);
    EXPECT_EQ(FromUi(form.Controls().IncludeERS1->text()), "Exclude ERS Files");

    // An empty folder: nothing to step to, nothing drawn.
    TempFolder empty;
    form.SetFolder(empty.Path());
    form.MenuNextClick();
    form.MenuPriorClick();
    EXPECT_TRUE(form.DisplayedPanels().empty());
}

TEST_F(GridToolTest, DroppedFilesOpenOnlyTheFirstWhateverItsLength)
{
    fs::path deep = folder.Path();
    while (deep.string().size() < 300)
        deep /= std::string(40, 'd');
    fs::create_directories(deep);
    const std::string far = (deep / "far.grd").string();
    ASSERT_TRUE(WriteGeosoftGrid(far, 6, 6, 0, 0, 1, [](int c, int) { return static_cast<float>(c); }));
    const std::string second = Grid("second.grd");
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    Show(form);
    form.DropFiles({folder / "notes.txt", second});
    EXPECT_TRUE(form.GridFileName.empty());
    form.DropFiles({far, second});
    EXPECT_EQ(form.GridFileName, far);
    EXPECT_EQ(ShownNames(form), std::vector<std::string>{"far.grd"});
}

TEST_F(GridToolTest, PanelsTileTheSelectedGrids)
{
    for (int i = 0; i < 5; ++i)
        Grid("g" + std::to_string(i) + ".grd");
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowAllGrids(form);
    const auto places = [&] {
        std::vector<std::pair<int, int>> xy;
        for (GridPanel *panel : form.DisplayedPanels())
            xy.emplace_back(panel->x(), panel->y());
        return xy;
    };
    const int w = form.Panel1()->width() / 3, h = form.Panel1()->height() / 2;
    EXPECT_EQ(places(), (std::vector<std::pair<int, int>>{{0, 0}, {w, 0}, {2 * w, 0}, {0, h}, {w, h}}));
    form.Controls().CheckBoxOneRow->setChecked(true);
    form.CheckBoxOneColumnClick(1);
    EXPECT_EQ(form.DisplayedPanels().size(), 5u);
    for (GridPanel *panel : form.DisplayedPanels())
        EXPECT_EQ(panel->y(), 0);
    form.Controls().CheckBoxOneColumn->setChecked(true);
    form.CheckBoxOneColumnClick(0);
    EXPECT_FALSE(form.Controls().CheckBoxOneRow->isChecked());
    for (GridPanel *panel : form.DisplayedPanels())
        EXPECT_EQ(panel->x(), 0);
    // Deselected grids keep their panel, hidden, and come back without being read again.
    GridDataDB *first = form.DisplayedPanels().front()->Grid();
    form.FileListBox1()->clearSelection();
    EXPECT_TRUE(form.DisplayedPanels().empty());
    form.FileListBox1()->item(0)->setSelected(true);
    EXPECT_EQ(form.DisplayedPanels().front()->Grid(), first);
}

TEST_F(GridToolTest, ZoomBoxPanAndExtentsMoveEveryPanelTogether)
{
    Grid("a.grd");
    Grid("b.grd");
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowAllGrids(form);
    const std::vector<GridPanel *> panels = form.DisplayedPanels();
    ASSERT_EQ(panels.size(), 2u);
    GridPanel *panel = panels[0];
    const int width0 = panel->Grid()->ImageWidth;
    // A box a quarter of the panel's width: every picture four times larger, the box's corner at the
    // panel's corner.
    const int boxWidth = panel->width() / 4;
    form.ImageMouseDown(panel, Qt::LeftButton, 20, 10);
    form.ImageMouseUp(panel, Qt::LeftButton, 20 + boxWidth, 10 + boxWidth / 4);
    const float factor = static_cast<float>(boxWidth) / panel->width();
    for (GridPanel *p : panels) {
        EXPECT_EQ(p->Grid()->ImageWidth, static_cast<int>(width0 / factor));
        EXPECT_EQ(p->Grid()->ImageLeft, static_cast<int>(-20 / factor));
        EXPECT_EQ(p->Grid()->ImageTop, static_cast<int>(-10 / factor));
    }
    // A release at the press point changes nothing; up or left of it zooms to the extents.
    form.ImageMouseDown(panel, Qt::LeftButton, 30, 30);
    form.ImageMouseUp(panel, Qt::LeftButton, 30, 30);
    EXPECT_EQ(panel->Grid()->ImageWidth, static_cast<int>(width0 / factor));
    // The right button pans all pictures by the same step.
    const int left = panels[1]->Grid()->ImageLeft;
    form.ImageMouseDown(panel, Qt::RightButton, 50, 50);
    form.ImageMouseMove(panel, 65, 40);
    form.ImageMouseUp(panel, Qt::RightButton, 65, 40);
    EXPECT_EQ(panels[1]->Grid()->ImageLeft, left + 15);
    form.ImageMouseDown(panel, Qt::LeftButton, 30, 30);
    form.ImageMouseUp(panel, Qt::LeftButton, 10, 40);
    for (GridPanel *p : panels) {
        EXPECT_EQ(p->Grid()->ImageLeft, 0);
        EXPECT_EQ(p->Grid()->ImageWidth, width0);
    }
    // Only the visible part of a zoomed picture is painted: its source rectangle shrinks with the zoom.
    const VisiblePart part =
        VisiblePartOf(QSize(400, 300), QRect(-1200, -900, 1600, 1200), QRect(0, 0, 400, 300));
    EXPECT_EQ(part.source, QRectF(300, 225, 100, 75));
    EXPECT_EQ(part.target, QRectF(0, 0, 400, 300));
    EXPECT_TRUE(
        VisiblePartOf(QSize(400, 300), QRect(500, 0, 100, 100), QRect(0, 0, 400, 300)).target.isEmpty());
    // A painted panel shows its grid's colours where the picture lies and the background beyond it.
    form.ZoomBy(2.0f, true, 0, 0);
    const QImage shot = panel->grab().toImage();
    EXPECT_NE(shot.pixel(2, 2), shot.pixel(panel->width() - 2, panel->height() - 2));
}

TEST_F(GridToolTest, ReadoutMarkersAndTheMiddleClickReport)
{
    const std::string a = Grid("a.grd", 40, 30, true);
    Grid("b.grd", 40, 30);
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowAllGrids(form);
    const std::vector<GridPanel *> panels = form.DisplayedPanels();
    ASSERT_EQ(panels.size(), 2u);
    GridDataDB &grid = *panels[0]->Grid();
    // The bottom-left pixel lies in cell (0, 0), which is null in the first grid only.
    const int bottom = grid.ImageHeight - 1;
    form.ImageMouseMove(panels[0], 0, bottom);
    EXPECT_EQ(form.StatusText(2), "Val: NULL");
    EXPECT_EQ(form.StatusText(11), "a.grd");
    EXPECT_EQ(form.StatusText(0), CoordinateReadout("East: ", grid.PixelToX(0)));
    EXPECT_FALSE(panels[0]->MarkerVisible(true));
    EXPECT_TRUE(panels[1]->MarkerVisible(true));
    // World, cells and pixels agree: a cell's centre in the world, its column and row, the middle of
    // its block of pixels, and the value and world position read back there.
    const auto middle = [&](int c, int r) {
        const int bw = grid.ImageWidth / 40, bh = grid.ImageHeight / 30;
        return std::pair{grid.ColumnToPixel(c) + bw / 2, grid.RowToPixel(r) - bh / 2};
    };
    for (const auto &[c, r] : {std::pair{1, 0}, std::pair{39, 29}, std::pair{17, 11}}) {
        const double east = 1000 + 10.0 * c, north = 2000 + 10.0 * r;
        EXPECT_EQ(grid.XToColumn(east), c);
        EXPECT_EQ(grid.YToRow(north), r);
        const auto [px, py] = middle(c, r);
        EXPECT_EQ(grid.GetCellAtPixel(px, py), static_cast<float>(c + 100 * r));
        EXPECT_NEAR(grid.PixelToX(px), east, 10.0);
        EXPECT_NEAR(grid.PixelToY(py), north, 10.0);
    }
    form.ImageMouseMove(panels[1], middle(17, 11).first, middle(17, 11).second);
    EXPECT_EQ(form.StatusText(2), "Val:  1117.000");

    form.ImageMouseDown(panels[0], Qt::MiddleButton, 0, bottom);
    const std::vector<std::string> shown = ui.Texts("message");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("a.grd\t"), std::string::npos);
    EXPECT_NE(shown[0].find("NULL\nb.grd\t"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("0.000"), std::string::npos) << shown[0];
    EXPECT_TRUE(panels[1]->MarkerVisible(false));
}

// With the mouse beside the image (the panel is larger than a zoomed-out grid) the read-out and the
// middle-click report give the world position the mouse is at, the image's scale carried on, and the
// value as NULL: never the null value of a cell as a coordinate.
TEST_F(GridToolTest, BesideTheImageTheReadoutShowsTheWorldPosition)
{
    Grid("a.grd", 40, 30);
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowAllGrids(form);
    ASSERT_EQ(form.DisplayedPanels().size(), 1u);
    GridPanel *panel = form.DisplayedPanels().front();
    GridDataDB &grid = *panel->Grid();
    const int w = grid.ImageWidth, h = grid.ImageHeight;
    ASSERT_GE(w, 2);
    ASSERT_GE(h, 2);
    const double east0 = grid.PixelToX(0), eastStep = (grid.PixelToX(w - 1) - east0) / (w - 1);
    const double north0 = grid.PixelToY(0), northStep = (grid.PixelToY(h - 1) - north0) / (h - 1);
    const auto number = [](const std::string &text, const std::string &label) {
        EXPECT_EQ(text.substr(0, label.size()), label);
        return text.size() > label.size() ? std::stod(text.substr(label.size())) : -1e32;
    };
    const struct {
        const char *where;
        int x, y;
        bool inside;
    } cases[] = {
        {"on the image", w / 2, h / 2, true}, {"right of it", w + 40, h / 2, false},
        {"left of it", -25, h / 2, false},    {"above it", w / 2, -30, false},
        {"below it", w / 2, h + 30, false},   {"past its corner", w + 10, h + 10, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        form.ImageMouseMove(panel, c.x, c.y);
        EXPECT_NEAR(number(form.StatusText(0), "East: "), east0 + c.x * eastStep, 0.01);
        EXPECT_NEAR(number(form.StatusText(1), "North: "), north0 + c.y * northStep, 0.01);
        EXPECT_EQ(form.StatusText(2) == "Val: NULL", !c.inside);
        form.ImageMouseDown(panel, Qt::MiddleButton, c.x, c.y);
        const std::vector<std::string> shown = ui.Texts("message");
        ASSERT_FALSE(shown.empty());
        // "a.grd<tab>east<tab>north<tab>value"
        const QStringList parts = ToUi(shown.back()).split(QLatin1Char('\t'));
        ASSERT_EQ(parts.size(), 4) << shown.back();
        EXPECT_EQ(parts[0], QStringLiteral("a.grd"));
        EXPECT_NEAR(parts[1].toDouble(), east0 + c.x * eastStep, 0.01);
        EXPECT_NEAR(parts[2].toDouble(), north0 + c.y * northStep, 0.01);
        EXPECT_EQ(parts[3] == QStringLiteral("NULL"), !c.inside);
    }
}

TEST_F(GridToolTest, WorldPositionsMarkOnlyGridsWithATenementOverlay)
{
    Grid("a.grd");
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    Show(form);
    form.OpenGridFile(folder / "a.grd");
    GridPanel *panel = form.DisplayedPanels().front();
    form.ShowWorldPosition(1105, 2055);
    EXPECT_FALSE(panel->MarkerVisible(true));
    EXPECT_TRUE(form.WorldPositions.empty());
    panel->TenementOverlay = true;
    form.ShowWorldPosition(1105, 2055);
    EXPECT_TRUE(panel->MarkerVisible(true));
    ASSERT_EQ(form.WorldPositions.size(), 1u);
    EXPECT_EQ(form.WorldPositions[0].substr(0, 37), "E:  1105.00,N:   2055.00,C:011,R:006,");
    EXPECT_EQ(form.StatusText(0), "East: 1105");
}

TEST_F(GridToolTest, HistogramPicksTheLimitsAndAClickResetsThem)
{
    Grid("a.grd");
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    Show(form);
    // Before any grid a reset gives 0 .. 0.
    EXPECT_EQ(form.LastHistogramMin, 0.0f);
    EXPECT_EQ(form.LastHistogramMax, 0.0f);
    form.Controls().CheckBoxHistogram->setChecked(true);
    form.OpenGridFile(folder / "a.grd");
    const float lastMin = form.LastHistogramMin, lastMax = form.LastHistogramMax;
    EXPECT_LT(lastMin, lastMax);

    // The first showing ticks "Set Limits" (which unticks "Histogram Equalised"); later ones only show.
    form.Controls().ViewHistogram1->setChecked(true);
    form.ViewHistogram1Click();
    EXPECT_TRUE(form.Chart1()->isVisible());
    EXPECT_TRUE(form.Controls().CheckBoxUseSetLimits->isChecked());
    EXPECT_FALSE(form.Controls().CheckBoxHistogram->isChecked());
    EXPECT_EQ(FromUi(form.Controls().ViewHistogram1->text()), "H&ide Histogram");
    form.Controls().CheckBoxUseSetLimits->setChecked(false);
    form.Controls().ViewHistogram1->setChecked(false);
    form.ViewHistogram1Click();
    form.Controls().ViewHistogram1->setChecked(true);
    form.ViewHistogram1Click();
    EXPECT_FALSE(form.Controls().CheckBoxUseSetLimits->isChecked());
    form.Controls().CheckBoxUseSetLimits->setChecked(true);
    form.CheckBoxUseSetLimitsClick();

    // A drag from 120 to 340 on the axis: exactly those limits, and the grid drawn with them.
    HistogramChart &chart = *form.Chart1();
    chart.SetAxisRange(0, 1000);
    const QRect plot = chart.PlotArea();
    const auto xOf = [&](double v) { return plot.left() + static_cast<int>(v / 1000 * plot.width()); };
    const double from = chart.ValueAtX(xOf(120)), to = chart.ValueAtX(xOf(340));
    form.Chart1MouseDown(Qt::LeftButton, Qt::NoModifier, xOf(120), plot.center().y());
    form.Chart1MouseUp(Qt::LeftButton, Qt::NoModifier, xOf(340), plot.center().y());
    EXPECT_DOUBLE_EQ(chart.AxisMin(), from);
    EXPECT_DOUBLE_EQ(chart.AxisMax(), to);
    GridDataDB &grid = *form.DisplayedPanels().front()->Grid();
    EXPECT_FLOAT_EQ(grid.DisplayMin, static_cast<float>(from));
    EXPECT_FLOAT_EQ(grid.Colours.GetMax(), static_cast<float>(to));
    chart.repaint();
    EXPECT_EQ(form.StatusText(8).rfind("Min: ", 0), 0u);

    // A click resets the range to the histogram of the last grid drawn without limits.
    form.Chart1MouseDown(Qt::LeftButton, Qt::NoModifier, xOf(500), plot.center().y());
    form.Chart1MouseUp(Qt::LeftButton, Qt::NoModifier, xOf(500), plot.center().y());
    EXPECT_DOUBLE_EQ(chart.AxisMin(), lastMin);
    EXPECT_DOUBLE_EQ(chart.AxisMax(), lastMax);

    // The title opens "Set Ranges"; Cancel changes nothing, OK sets the range.
    form.RunRangeDialog = [](TMinMaxForm &) { return false; };
    form.Chart1ClickTitle();
    EXPECT_DOUBLE_EQ(chart.AxisMin(), lastMin);
    form.RunRangeDialog = [](TMinMaxForm &dialog) {
        dialog.SetRange(5, 55);
        return true;
    };
    form.Chart1ClickTitle();
    EXPECT_DOUBLE_EQ(chart.AxisMin(), 5);
    EXPECT_DOUBLE_EQ(chart.AxisMax(), 55);
    EXPECT_FLOAT_EQ(form.DisplayedPanels().front()->Grid()->DisplayMax, 55.0f);

    // The colour bar shows the table over the grid's display range.
    form.Controls().ViewColourBar1->setChecked(true);
    form.ViewColourBar1Click();
    EXPECT_TRUE(form.Chart2()->isVisible());
    EXPECT_FALSE(form.Chart2()->Chart().bars.empty());
    EXPECT_EQ(FromUi(form.Controls().ViewColourBar1->text()), "Hide Colour &Bar");
}

TEST_F(GridToolTest, ColourTableTestFileGoesWhereTheUserSays)
{
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ui.ExpectDialog("save", std::nullopt);
    form.WriteColourTableTest();
    const std::string target = folder / "pseudo.csv";
    ui.ExpectDialog("save", target);
    form.FileListBox1MouseDown(Qt::MiddleButton);
    ASSERT_TRUE(ui.AllUsed());
    std::ifstream in(target, std::ios::binary);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 257u);
    EXPECT_EQ(lines[0], "Red,Green,Blue,TColour,TColour2,Hue,Sat,Lum\r");
    EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), ','), 7);
    EXPECT_TRUE(FilesMatchingMasks(folder.Path(), "*").size() == 1);

    // A folder that is not there: told with the system's reason, nothing written.
    const std::string gone = folder / "gone/pseudo.csv";
    ui.ExpectDialog("save", gone);
    form.WriteColourTableTest();
    EXPECT_EQ(ui.Texts("error"),
              std::vector<std::string>{"Unable to write file: " + gone + "\r\n" + std::strerror(ENOENT)});
    EXPECT_TRUE(FilesMatchingMasks(folder.Path(), "*").size() == 1);
}

TEST_F(GridToolTest, SunCompassMakesShadedCompanions)
{
    const std::string a = Grid("a.grd");
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    Show(form);
    form.OpenGridFile(a);
    form.Controls().SunAngleMenu1->setChecked(true);
    form.SunAngleMenu1Click();
    // East rim: the sun from the east, at the horizon.
    form.SetSunAngleFromPoint(SunCompass::Circle, SunCompass::Circle / 2);
    EXPECT_EQ(FromUi(form.Compass()->AzimuthText()), "Az: 090");
    EXPECT_EQ(FromUi(form.Compass()->InclinationText()), "Inc: 000");
    EXPECT_TRUE(AnsiFileExists(form.DisplayedPanels().front()->Grid()->SunAngleFileName()));
}

// View > Sun Angle and a click on the compass's eastern rim: the hill is drawn lit from the east (its
// eastern half lighter, its western darker), and plain again once the compass is put away. Shown again
// and clicked at the same sun, whose relief is made already, it is shaded again.
TEST_F(GridToolTest, TheSunCompassShadesThePictureUntilItIsPutAway)
{
    const std::string hill = folder / "hill.grd";
    ASSERT_TRUE(WriteGeosoftGrid(hill, 60, 40, 1000, 2000, 10, [](int c, int r) {
        const double dx = c - 30, dy = r - 20;
        return static_cast<float>(1000 * std::exp(-(dx * dx + dy * dy) / 80));
    }));
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    Show(form);
    form.OpenGridFile(hill);
    ASSERT_EQ(form.DisplayedPanels().size(), 1u);
    const auto picture = [&form] { return form.DisplayedPanels().front()->Grid()->Image.copy(); };
    // The summed grey of the picture's western and eastern halves.
    const auto halves = [](const QImage &image) {
        std::pair<long long, long long> sums{0, 0};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                (x < image.width() / 2 ? sums.first : sums.second) += qGray(image.pixel(x, y));
        return sums;
    };
    const QImage plain = picture();
    ASSERT_FALSE(plain.isNull());
    QAction *sunAngle = form.Controls().SunAngleMenu1;
    const auto clickEastRim = [&form] {
        QTest::mouseClick(form.Compass(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(SunCompass::Circle - 2, SunCompass::Circle / 2));
    };

    sunAngle->trigger();
    ASSERT_TRUE(form.Compass()->isVisible());
    EXPECT_EQ(picture(), plain) << "no sun chosen yet";
    clickEastRim();
    EXPECT_EQ(form.StatusText(11), "Shaded: " + form.DisplayedPanels().front()->Grid()->SunAngleFileName());
    const QImage shaded = picture();
    EXPECT_GT(halves(shaded).second, halves(plain).second) << "the flank facing the sun is lighter";
    EXPECT_LT(halves(shaded).first, halves(plain).first) << "the flank facing away is darker";

    sunAngle->trigger();
    ASSERT_FALSE(form.Compass()->isVisible());
    EXPECT_EQ(picture(), plain) << "the compass put away";
    EXPECT_EQ(form.StatusText(11), "") << "nothing shaded";

    sunAngle->trigger();
    EXPECT_EQ(picture(), plain) << "shown again, no sun chosen";
    clickEastRim();
    EXPECT_EQ(picture(), shaded) << "the same sun again";
}

TEST_F(GridToolTest, VersionCheckNeverHoldsTheWindow)
{
    ScriptedInteraction ui;
    {
        // No address: nothing is asked at all.
        TMosvaneForm form(nullptr, true);
        Show(form);
        EXPECT_EQ(FromUi(form.Controls().MenuAbout->text()), "About");
    }
    auto check = std::make_unique<RecordingVersionCheck>();
    RecordingVersionCheck *recorded = check.get();
    TMosvaneForm form(nullptr, true);
    form.SetVersionCheck(std::move(check));
    Show(form);
    EXPECT_EQ(recorded->starts, 1);
    EXPECT_EQ(FromUi(form.Controls().MenuAbout->text()), "About");
    recorded->pending(true);
    EXPECT_EQ(FromUi(form.Controls().MenuAbout->text()), "About --> New Version Available");
    EXPECT_TRUE(PublishedVersionIsNewer("99.0.0.1", "0.1.0"));
    EXPECT_FALSE(PublishedVersionIsNewer("0.0.9", "0.1.0"));
    EXPECT_FALSE(PublishedVersionIsNewer("0.1.0.0", "0.1.0"));
    EXPECT_FALSE(PublishedVersionIsNewer("<html>", "0.1.0"));
}

TEST_F(GridToolTest, OptionsAreSavedUnderTheToolsKeyAndClosingClearsTheGrids)
{
    Grid("a.grd");
    ScriptedInteraction ui;
    RecordingShell shell;
    TMosvaneForm form(nullptr, true);
    Show(form);
    form.OpenGridFile(folder / "a.grd");
    EXPECT_FALSE(form.Options()->CheckBoxAutoLoadIP()->isChecked()) << "nothing stored: nothing ticked";
    form.Options()->CheckBox1Column()->setChecked(true);
    form.Options()->EditTrimMargin()->setText(QStringLiteral("35"));
    form.ButtonSaveOptionsClick(0);
    form.Options()->SaveOptions();
    EXPECT_EQ(RegReadString("StartUp.OneColumn", "Mosvane"), "True");
    EXPECT_EQ(RegReadString("Trim.Margin", "Mosvane"), "35");
    form.ButtonCWD_toClipboardClick();
    EXPECT_EQ(shell.clipboard, std::vector<std::string>{folder.Path()});
    form.close();
    EXPECT_TRUE(form.Closing);
    EXPECT_TRUE(form.DisplayedPanels().empty());
    // Shown again by its owner with a grid: it draws that grid.
    form.OpenGridFile(folder / "a.grd");
    form.show();
    EXPECT_EQ(form.DisplayedPanels().size(), 1u);
}

// The grid tool on its own opens at its designed size, which must leave room for a title bar and a
// desktop panel on a 1366 x 768 screen.
TEST_F(GridToolTest, OpensInsideASmallScreen)
{
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    EXPECT_LE(form.width(), 1366);
    EXPECT_LE(form.height(), 768 - 60);
}

// The panels of the status bar that do not show their texts whole: a read-out or a label cut, or a
// message, path or name shortened without an ellipsis, without its whole text on hover or without its
// end (a file name, the last name of a list).
std::string CutStatusPanels(const TMosvaneForm &form)
{
    std::string names;
    for (int k = 0; k < TMosvaneForm::StatusPanels; ++k) {
        const QLabel &label = *form.StatusPanel(k);
        const std::string shown = FromUi(label.text()), whole = form.StatusText(k);
        const bool mayShorten = k == 3 || k == 4 || k == 11 || k == 12;
        const bool shortened = shown != whole && mayShorten && ShowsShortened(label, whole);
        if (!ShowsWhole(label) || (shown != whole && !shortened))
            names += " " + std::to_string(k) + " \"" + shown + "\" for \"" + whole + "\"";
    }
    return names;
}

// On a window as wide as the small screen (the window opens maximised) every panel's longest text shows
// whole beside the others, the read-outs of the mouse over a grid among them; a path of 150 characters
// and a list of three kept grids show shortened, their ends kept and whole on hover, and leave the
// read-outs, "TAB:" and the next load's progress bar their room. The window keeps its width.
TEST_F(GridToolTest, TheLongestStatusTextsShowWholeAtTheSmallScreenWidth)
{
    const std::filesystem::path deep = std::filesystem::path(folder.Path()) / std::string(120, 'd');
    std::filesystem::create_directories(deep);
    const std::string grid = Grid(std::string(120, 'd') + "/Mag_RTP_13000.grd");
    const std::string notGrid = (deep / "Mag_RTP_13000_notes.txt").string();
    std::ofstream(notGrid) << "not a grid\n";
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    Show(form);
    form.resize(1366, 700);
    QCoreApplication::processEvents();
    form.OpenGridFile(grid);
    ASSERT_EQ(form.DisplayedPanels().size(), 1u);
    GridPanel &panel = *form.DisplayedPanels().front();
    const std::string kept = (deep / "Mag_RTP_13000_TRIM.grd").string();
    const std::vector<std::pair<int, std::string>> cases = {
        {0, CoordinateReadout("East: ", 339239.29)},
        {0, "East: " + FloatToStr(337007.826171875)},
        {1, CoordinateReadout("North: ", 6161870.17)},
        {1, "North: " + FloatToStr(6543210.12345678)},
        {2, ValueReadout(-12345.678f, -1e32f)},
        {3, "Nothing saved: no coordinate system chosen; the polygon is kept"},
        {3, "Profile not drawn: the line must start and end on the grid"},
        {3, "Saved 300 profile file(s)"},
        {4, "Clip names: from the folder"},
        {8, "Min: " + FloatToStrWidth(-12345.678, 6, 3)},
        {9, "Max: " + FloatToStrWidth(12345.678, 6, 3)},
        {11, "Shaded: " + panel.Grid()->SunAngleFileName()},
        {12, "TAB: Tenements_2024_13000.TAB"},
    };
    ASSERT_EQ(CutStatusPanels(form), "");
    for (const bool readouts : {false, true}) {
        if (readouts) {
            // As the mouse over a grid leaves them, and at its longest.
            panel.OnMouse(&panel, GridPanel::MouseStep::Move, Qt::NoButton, Qt::NoModifier, panel.width() / 2,
                          panel.height() / 2);
            form.SetStatus(2, ValueReadout(-12345.678f, -1e32f));
            form.SetStatus(0, CoordinateReadout("East: ", 339239.29));
            form.SetStatus(1, CoordinateReadout("North: ", 6161870.17));
        }
        for (const auto &[k, text] : cases) {
            SCOPED_TRACE(std::string(readouts ? "with read-outs: " : "first texts: ") + text);
            form.SetStatus(k, text);
            EXPECT_EQ(CutStatusPanels(form), "");
        }
        // The window's own messages with long paths and lists, beside all of the above.
        ui.ExpectDialog("open", notGrid);
        form.Open1Click();
        ASSERT_EQ(form.StatusText(11), "Not a grid file: " + notGrid);
        EXPECT_EQ(CutStatusPanels(form), "");
        form.ReportOutputs("Output Completed", {}, {kept, kept, kept}, 0);
        ASSERT_EQ(form.StatusText(4).rfind("Cancelled: nothing written; kept: ", 0), 0u);
        EXPECT_EQ(CutStatusPanels(form), "");
        EXPECT_EQ(FromUi(form.StatusPanel(11)->toolTip()), "Not a grid file: " + notGrid);
        // The next load's progress bar keeps the room of its panel.
        form.ProgressBar()->show();
        QCoreApplication::processEvents();
        EXPECT_GE(form.ProgressBar()->width(), 300 / 3 - 15);
        form.ProgressBar()->hide();
        QCoreApplication::processEvents();
        EXPECT_EQ(form.width(), 1366);
        const QWidget *last = form.StatusPanel(TMosvaneForm::StatusPanels - 1);
        EXPECT_LE(last->mapTo(&form, QPoint(last->width(), 0)).x(), form.width());
    }
}

// The options read whole on the small screen, at the window's own width and at the screen's: every
// control of the page lies inside its tab and inside the window, and every text fits, or wraps.
TEST_F(GridToolTest, TheOptionsReadWholeOnTheSmallScreen)
{
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    Show(form);
    QTabWidget &tabs = *form.PageControl1();
    tabs.setCurrentIndex(tabs.count() - 1);
    ASSERT_EQ(tabs.tabText(tabs.currentIndex()), QStringLiteral("Options"));
    const QWidget *shown = form.Options()->parentWidget(); // the scrolled view
    for (const int width : {form.width(), 1366}) {
        form.resize(width, 700);
        QCoreApplication::processEvents();
        for (const QWidget *item : form.Options()->findChildren<QWidget *>()) {
            if (!item->isVisible())
                continue;
            SCOPED_TRACE(std::to_string(width) + " " + item->objectName().toStdString());
            const int right = item->width() - 1;
            EXPECT_LE(item->mapTo(shown, QPoint(right, 0)).x(), shown->width() - 1);
            EXPECT_LE(item->mapTo(&tabs, QPoint(right, 0)).x(), tabs.width() - 1);
            EXPECT_LE(item->mapTo(&form, QPoint(right, 0)).x(), form.width() - 1);
            if (const auto *label = qobject_cast<const QLabel *>(item)) {
                if (label->wordWrap())
                    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
                else
                    EXPECT_TRUE(ShowsWhole(*label)) << label->text().toStdString();
            } else if (const auto *button = qobject_cast<const QAbstractButton *>(item)) {
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            }
        }
        // The page is no wider than its tab.
        EXPECT_LE(form.Options()->width(), tabs.width());
    }
}

// The sun dial fits a 1366 x 768 screen with a title bar and a desktop panel, and a window it made taller
// takes its former size back without it.
TEST_F(GridToolTest, SunDialKeepsTheWindowOnASmallScreen)
{
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    Show(form);
    form.resize(100, 100);
    QCoreApplication::processEvents();
    const QSize smallest = form.size();
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        form.Controls().SunAngleMenu1->setChecked(on);
        form.SunAngleMenu1Click();
        // A changed minimum travels up the widgets one pass of the event loop at a time.
        for (int pass = 0; pass < 8; ++pass)
            QCoreApplication::processEvents();
        EXPECT_EQ(form.Compass()->isVisible(), on);
        EXPECT_LE(form.minimumSizeHint().expandedTo(form.minimumSize()).height(), 768 - 60);
        EXPECT_LE(form.height(), 768 - 60);
    }
    EXPECT_EQ(form.size(), smallest);
}
