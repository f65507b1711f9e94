// The grid tool's decisions without a window: command line, file masks, recent files, list stepping,
// the panel tiling, the zoom box, the histogram's range pick, drops, the sun compass, read-outs and
// the display options' no-data value.

#include "core/mystats.h"
#include "grids/griddatadb.h"
#include "gridtool/mosvanelogic.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>

TEST(GridToolArguments, FileFolderLastOrNothing)
{
    TempFolder folder;
    WriteBytes(folder / "a b.grd", "x");
    struct Case {
        std::string text;
        GridToolArgument expected;
    } cases[] = {
        {folder / "a b.grd", GridToolArgument::File},
        {folder.Path(), GridToolArgument::Folder},
        {"/LAST", GridToolArgument::Last},
        {"/last", GridToolArgument::Last},
        {folder / "a", GridToolArgument::Nothing},
        {"", GridToolArgument::Nothing},
        {"-psn", GridToolArgument::Nothing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClassifyGridToolArgument(c.text), c.expected) << c.text;
}

TEST(GridToolFileList, MasksMatchIgnoringCaseAndSkipEmptyOnes)
{
    TempFolder folder;
    for (const char *name : {"L1INV.GRD", "l2inv.grd", "L3err.grd", "Z_CLIP.grd", "b.ers", "b", "notes.txt"})
        WriteBytes(folder / name, "x");
    std::filesystem::create_directory(folder / "sub.grd");
    struct Case {
        const char *masks;
        std::vector<std::string> expected;
    } cases[] = {
        {"*.grd", {"L1INV.GRD", "l2inv.grd", "L3err.grd", "Z_CLIP.grd"}},
        {"*inv.grd;", {"L1INV.GRD", "l2inv.grd"}},
        {"*inv.grd;*err.grd", {"L1INV.GRD", "l2inv.grd", "L3err.grd"}},
        {"*_CLIP.grd;*C.grd", {"Z_CLIP.grd"}},
        {"*.grd;*.ers", {"b.ers", "L1INV.GRD", "l2inv.grd", "L3err.grd", "Z_CLIP.grd"}},
        {";;", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FilesMatchingMasks(folder.Path(), c.masks), c.expected) << c.masks;
    EXPECT_TRUE(FilesMatchingMasks(folder / "missing", "*.grd").empty());
}

TEST(GridToolRecentFiles, AtMostNineExistingWithTheCurrentFirstOnce)
{
    std::vector<std::string> stored;
    for (int i = 0; i < 12; ++i)
        stored.push_back("/data/g" + std::to_string(i) + ".grd");
    const std::set<std::string> missing = {"/data/g2.grd", "/data/g5.grd"};
    const auto exists = [&](const std::string &p) { return !missing.count(p); };
    const std::string current = "/data/G7.GRD";
    const std::vector<std::string> rebuilt = RebuildRecentFiles(stored, current, exists);
    ASSERT_LE(rebuilt.size(), 9u);
    EXPECT_EQ(rebuilt.front(), current);
    for (const std::string &p : rebuilt)
        EXPECT_TRUE(exists(p)) << p;
    EXPECT_EQ(std::count_if(rebuilt.begin(), rebuilt.end(),
                            [](const std::string &p) { return p == "/data/g7.grd" || p == "/data/G7.GRD"; }),
              1);
    // Nine kept, then the two missing dropped.
    EXPECT_EQ(rebuilt.size(), 7u);
    // Without a current grid only the cut and the missing ones change the list.
    EXPECT_EQ(RebuildRecentFiles({"/a.grd", "/b.grd"}, "", [](const std::string &) { return true; }),
              (std::vector<std::string>{"/a.grd", "/b.grd"}));
}

TEST(GridToolRecentFiles, CommaTextKeepsFoldersBlanksAndCommas)
{
    const std::vector<std::string> entries = {"/data/survey one/a.grd", "/x,y/b \"q\".grd", "/c.grd"};
    const std::string text = JoinRecentFiles(entries);
    EXPECT_EQ(SplitRecentFiles(text), entries);
    EXPECT_TRUE(SplitRecentFiles("").empty());
}

TEST(GridToolFileList, PreviousAndNextWrap)
{
    struct Case {
        int index, count;
        bool next;
        int expected;
    } cases[] = {
        {4, 5, true, 0},   {0, 5, false, 4}, {2, 5, true, 3},   {2, 5, false, 1}, {-1, 5, true, 0},
        {-1, 5, false, 4}, {0, 0, true, -1}, {0, 0, false, -1}, {0, 1, true, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StepListIndex(c.index, c.count, c.next), c.expected)
            << c.index << " of " << c.count << (c.next ? " next" : " previous");
}

TEST(GridToolPanels, LayoutTable)
{
    struct Case {
        int n;
        bool oneColumn, oneRow;
        int rows, columns;
    } cases[] = {
        {5, false, false, 2, 3}, {3, false, false, 2, 2}, {1, false, false, 1, 1},
        {0, false, false, 0, 0}, {9, false, false, 3, 3}, {10, false, false, 3, 4},
        {4, true, false, 4, 1},  {4, false, true, 1, 4},  {2, false, false, 1, 2},
    };
    for (const Case &c : cases) {
        const PanelLayout layout = LayoutForGrids(c.n, c.oneColumn, c.oneRow);
        EXPECT_EQ(layout.rows, c.rows) << c.n;
        EXPECT_EQ(layout.columns, c.columns) << c.n;
    }
}

TEST(GridToolPanels, ZoomBoxFactorCornerAndExtents)
{
    // A box 100 wide and 50 high on a panel 400 wide: a quarter, the box's corner to the panel's.
    ZoomBoxResult box = ZoomBoxOnRelease(40, 20, 140, 70, 400, 300);
    EXPECT_EQ(box.kind, ZoomBoxResult::Zoom);
    EXPECT_FLOAT_EQ(box.factor, 0.25f);
    EXPECT_EQ(box.left, -160);
    EXPECT_EQ(box.top, -80);
    EXPECT_EQ(ZoomedLength(400, box.factor), 1600);
    // Taller than wide: the height decides.
    box = ZoomBoxOnRelease(0, 0, 30, 150, 400, 300);
    EXPECT_FLOAT_EQ(box.factor, 0.5f);
    EXPECT_EQ(ZoomBoxOnRelease(40, 20, 40, 20, 400, 300).kind, ZoomBoxResult::Nothing);
    EXPECT_EQ(ZoomBoxOnRelease(40, 20, 10, 70, 400, 300).kind, ZoomBoxResult::Extents);
    EXPECT_EQ(ZoomBoxOnRelease(40, 20, 90, 5, 400, 300).kind, ZoomBoxResult::Extents);
    EXPECT_EQ(ZoomBoxOnRelease(0, 0, 10, 10, 0, 0).kind, ZoomBoxResult::Nothing);
    // In then out can differ by a pixel, since each step truncates.
    EXPECT_EQ(ZoomedLength(ZoomedLength(333, 0.8f), 1.25f), 332);
}

TEST(GridToolHistogram, RangePickOnRelease)
{
    struct Case {
        double press, release;
        bool panned;
        double min, max;
        bool reset;
    } cases[] = {
        {120, 340, false, 120, 340, false}, // a drag to the right
        {200, 200, false, 5, 9, true},      // a click
        {340, 120, false, 5, 9, true},      // a drag to the left
        {120, 340, true, 50, 60, false},    // the chart was panned: its axis range
    };
    for (const Case &c : cases) {
        const RangePick pick = HistogramRangeOnRelease(c.press, c.release, c.panned, 50, 60, 5, 9);
        EXPECT_DOUBLE_EQ(pick.min, c.min);
        EXPECT_DOUBLE_EQ(pick.max, c.max);
        EXPECT_EQ(pick.reset, c.reset);
    }
}

TEST(GridToolDrops, ExtensionDecidesIgnoringCase)
{
    const std::string longFolder = "/" + std::string(300, 'd');
    struct Case {
        std::string path;
        DropAction expected;
    } cases[] = {
        {"/a/b.GRD", DropAction::OpenGrid},       {"/a/b.ers", DropAction::OpenGrid},
        {"/a/poly.TAB", DropAction::LoadOverlay}, {"/a/b.csv", DropAction::Ignore},
        {"/a/grd", DropAction::Ignore},           {longFolder + "/deep.grd", DropAction::OpenGrid},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ActionForDroppedFile(c.path), c.expected) << c.path;
}

TEST(GridToolSunAngle, DirectionFromAPointOnTheCompass)
{
    struct Case {
        int x, y;
        int azimuth, inclination;
    } cases[] = {
        {75, 75, 90, 89},  // the centre: dx 0 becomes a hair east, so just short of overhead
        {75, 0, 0, 0},     // north rim
        {150, 75, 90, 0},  // east rim
        {75, 150, 179, 0}, // south rim, just east of the line
        {0, 75, 269, 0},   // west rim (a hair short of 270, truncated)
        {200, 75, 90, 0},  // outside the circle: still the horizon
        {75, 38, 0, 45},   // half way north
    };
    for (const Case &c : cases) {
        const SunDirection sun = SunAngleFromPoint(c.x, c.y, 150, 150);
        EXPECT_EQ(sun.azimuth, c.azimuth) << c.x << "," << c.y;
        EXPECT_EQ(sun.inclination, c.inclination) << c.x << "," << c.y;
    }
}

TEST(GridToolReadout, ValuesNullsAndLines)
{
    EXPECT_EQ(ValueReadout(12.5f, -1e32f), "Val:    12.500");
    EXPECT_EQ(ValueReadout(-1e32f, -1e32f), "Val: NULL");
    EXPECT_EQ(ValueReadout(99999.0f, 99999.0f), "Val: NULL");
    EXPECT_EQ(CoordinateReadout("East: ", 412345.678), "East: 412345.68");
    EXPECT_EQ(ValueReportLine("a.grd", 1.5, 2.25, -1e32f, -1e32f), "a.grd\t     1.50\t     2.25\tNULL");
    EXPECT_EQ(ValueReportLine("a.grd", 1.5, 2.25, 3.0f, -1e32f), "a.grd\t     1.50\t     2.25\t    3.000");
    EXPECT_EQ(WorldPositionLine(500000.0, 7000000.0, 3, 4, 10, 20, "a.grd"),
              "E:500000.00,N:7000000.00,C:003,R:004,X:010,Y:020,a.grd");
}

// The .dbf mode's no-data value holds while the option is ticked, and the file's comes back when it is
// unticked; the range and statistics made under one no-data value are made again under the other.
TEST(GridToolDisplayOptions, DbfModeNoDataComesAndGoesWithTheOption)
{
    const std::string real = std::string(KORVEL_REALDATA) + "/ers/elevation.ers";
    if (!std::filesystem::exists(real))
        GTEST_SKIP() << "no real-data grid " << real;
    GridDataDB grid(real, true);
    ASSERT_TRUE(grid.Loaded);
    // The grid holds 25,074 cells, 4,875 of them the file's no-data value -999999.
    struct Step {
        bool dbf;
        float noData;
        int64_t counted;
        bool nullsAsData;
    };
    const Step steps[] = {
        {false, -999999.0f, 20199, false}, {true, 99999.0f, 25074, true},     {true, 99999.0f, 25074, true},
        {false, -999999.0f, 20199, false}, {false, -999999.0f, 20199, false}, {true, 99999.0f, 25074, true},
        {false, -999999.0f, 20199, false},
    };
    GridDisplayOptions options;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        options.DbfMode = steps[i].dbf;
        ApplyDisplayOptions(grid, options);
        EXPECT_EQ(grid.NoDataValue, steps[i].noData);
        grid.ComputeMinMax();
        grid.ComputeStats();
        EXPECT_EQ(grid.Stats->Count(), steps[i].counted);
        EXPECT_EQ(grid.CalcMinVal == -999999.0f, steps[i].nullsAsData) << grid.CalcMinVal;
        EXPECT_FLOAT_EQ(grid.CalcMaxVal, 339.34518f);
    }
}
