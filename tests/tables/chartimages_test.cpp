// The registrations written beside chart pictures, the colour bar's file names, and the data-point
// panel's update and undo of a grid row.

#include "tables/chartimages.h"
#include "tables/datapointedit.h"
#include "tables/mapinfotab.h"
#include "tables/stringgrid.h"
#include "tests/support/tempfolder.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

} // namespace

// Checks the whole table text for one chart, then again with its edges given the other way round.
TEST(ChartRegistration, RasterTabOfAnXYChart)
{
    // Northings of a real survey: a float would move them by half a metre.
    ChartRegistration r;
    r.xMin = 401234.56;
    r.xMax = 412345.67;
    r.yMin = 6712345.67;
    r.yMax = 6723456.78;
    // Pixel edges are cut to whole pixels, not rounded: 61.9 gives 61 and 30.7 gives 30. The
    // coordinates are rounded to one decimal instead, so 401234.56 gives 401234.6.
    r.left = 61.9;
    r.right = 811.2;
    r.top = 30.7;
    r.bottom = 540.0;
    const std::vector<std::string> expected = {
        "!table",
        "!version 300",
        "!charset WindowsLatin1",
        "",
        "Definition Table",
        "  File \"plot.png\"",
        "  Type \"RASTER\"",
        "  (401234.6,6723456.8) (61,30) Label \"Pt 1\",",
        "  (412345.7,6723456.8) (811,30) Label \"Pt 2\",",
        "  (412345.7,6712345.7) (811,540) Label \"Pt 3\",",
        "  (401234.6,6712345.7) (61,540) Label \"Pt 4\"",
        "  CoordSys Earth Projection 8, 33, \"m\", 117, 0, 0.9996, 500000, 10000000",
        "  Units \"m\"",
        "  RasterStyle 4 1",
        "  RasterStyle 7 16777215",
    };
    // Element 11 is the CoordSys line, handed in by the caller and expected back unchanged; a line
    // added above it in the list shifts this index.
    EXPECT_EQ(ChartRasterTabLines("plot.png", r, expected[11]), expected);
    // Inverted axes give the same corners: each pair is taken smaller first.
    std::swap(r.left, r.right);
    std::swap(r.top, r.bottom);
    std::swap(r.xMin, r.xMax);
    EXPECT_EQ(ChartRasterTabLines("plot.png", r, expected[11]), expected);
}

TEST(ChartRegistration, ColourBarNamesAndLines)
{
    struct Case {
        const char *table, *column, *image, *tab;
    };
    // Each unsafe character of the column name becomes one underscore, so "rho(%diff)" gives
    // "rho__diff_". Only the table's last extension is dropped: "x.y.csv" keeps "x.y".
    const Case cases[] = {
        {"/data/line1.csv", "rho(%diff)", "/data/line1_CBar_rho__diff_.bmp",
         "/data/line1_CBar_rho__diff_.tab"},
        // The folder's own characters stay: only the name is made safe.
        {"/my data/a:b/x.y.csv", "C", "/my data/a:b/x.y_CBar_C.bmp", "/my data/a:b/x.y_CBar_C.tab"},
        {"line2.csv", "a/b", "line2_CBar_a_b.bmp", "line2_CBar_a_b.tab"},
    };
    for (const Case &c : cases) {
        const ColourBarFiles files = ColourBarFileNames(c.table, c.column);
        EXPECT_EQ(files.image, c.image);
        EXPECT_EQ(files.tab, c.tab);
    }
    // Three corners tie the picture to a unit square. Pixel rows count downwards and y upwards, so
    // pixel (0,0) sits at (0,1) and pixel (0,1) at (0,0).
    const std::vector<std::string> lines = {"!table",
                                            "!version 300",
                                            "!charset WindowsLatin1",
                                            "",
                                            "Definition Table",
                                            "  File \"line1_CBar_rho__diff_.bmp\"",
                                            "  Type \"RASTER\"",
                                            "  (0,1) (0,0) Label \"Pt 1\",",
                                            "  (1,1) (1,0) Label \"Pt 2\",",
                                            "  (0,0) (0,1) Label \"Pt 3\"",
                                            "  CoordSys NonEarth Units \"m\"",
                                            "  Units \"m\""};
    EXPECT_EQ(ColourBarTabLines("line1_CBar_rho__diff_.bmp"), lines);

    TableFolder folder;
    std::string error;
    ASSERT_TRUE(WriteLinesFile(folder.Path() + "a.tab", {"x", "y"}, error));
    // Every line ends in CR LF, the last one too.
    EXPECT_EQ(ReadBytes(folder.Path() + "a.tab"), "x\r\ny\r\n");
    // A folder that does not exist makes the write fail with a message; it is not created on the
    // way.
    EXPECT_FALSE(WriteLinesFile(folder.Path() + "missing/a.tab", {"x"}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "missing"));
}

// Show ties the panel to one grid row through the list of rows behind the points, Update writes
// the panel's values into that row, and Undo fetches the row again from the loaded table.
TEST(DataPointEdit, ShowsUpdatesAndRestoresTheRowBehindThePoint)
{
    TableFolder folder;
    TabGrid table;
    table.LoadFile(folder.Write("t.csv", "L,X,Y\r\nA,0,0\r\nA,1,1\r\nB,2,2\r\nB,3,3\r\nC,4,4\r\nC,5,5\r\n"));
    // Six data rows and the header, which is row 0.
    ASSERT_EQ(table.RowCount, 7);
    StringGrid grid;
    table.ToStringGrid(grid);
    // Skip 2 from the first data row: points 0, 1, 2 are grid rows 1, 3, 5.
    const std::vector<int> rows = {1, 3, 5};
    DataPointEdit edit;
    // Three points have the indices 0 to 2, so 3 is refused. The panel then holds no row, and
    // Update has nothing to write to.
    EXPECT_FALSE(edit.Show(3, rows, grid));
    EXPECT_FALSE(edit.Update(grid));
    ASSERT_TRUE(edit.Show(2, rows, grid));
    // Point 2 leads to rows[2], grid row 5, which is the first of the two C records.
    EXPECT_EQ(edit.GridRow(), 5);
    EXPECT_EQ(edit.Values(), (std::vector<std::string>{"C", "4", "4"}));
    edit.SetValue(1, "40");
    edit.SetValue(2, "41");
    ASSERT_TRUE(edit.Update(grid));
    EXPECT_EQ(grid.Row(5), (std::vector<std::string>{"C", "40", "41"}));
    // The neighbouring row shows that the update touched no more than its own.
    EXPECT_EQ(grid.Row(4), (std::vector<std::string>{"B", "3", "3"}));
    // The file's values, not the ones before the last update.
    edit.SetValue(1, "99");
    ASSERT_TRUE(edit.Update(grid));
    // X has gone from 4 to 40 to 99. The undo brings back 4, because the updates changed the grid
    // and left the table as loaded.
    ASSERT_TRUE(edit.Undo(grid, table));
    EXPECT_EQ(grid.Row(5), (std::vector<std::string>{"C", "4", "4"}));
    // Undo refreshes the panel as well as the grid, so a following Update would not write 99
    // again.
    EXPECT_EQ(edit.Values(), grid.Row(5));
    // Clearing drops the row, after which Undo reports false.
    edit.Clear();
    EXPECT_FALSE(edit.Undo(grid, table));
    // The suffix goes after the full name, with the old extension kept inside it.
    EXPECT_EQ(DataPointEdit::BackupName("/d/t.csv"), "/d/t.csv_EDITING_BACKUP.csv");
}

TEST(DataPointEdit, UndoAfterASortAndADeletedColumnRestoresTheSameRecord)
{
    TableFolder folder;
    TabGrid table;
    table.LoadFile(folder.Write("t.csv", "L,X,Y\r\nA,0,10\r\nB,1,11\r\nC,2,12\r\n"));
    StringGrid grid;
    table.ToStringGrid(grid);
    // The list gives the old row numbers in their new order, starting at grid row 1: old row 3
    // moves to row 1.
    grid.ReorderRows(1, {3, 2, 1}); // sorted descending: C, B, A
    // Without L, X becomes column 0 and Y column 1, so the value set below is Y.
    grid.DeleteColumn(0);
    ASSERT_EQ(grid.Row(1), (std::vector<std::string>{"2", "12"}));
    DataPointEdit edit;
    ASSERT_TRUE(edit.Show(0, {1}, grid));
    edit.SetValue(1, "500");
    ASSERT_TRUE(edit.Update(grid));
    // Both the row and the column have to be traced back to the table: grid row 1, column 1 is
    // table row 3, column 2, which holds 12. Taking the grid's own indices would fetch 0 from
    // record A.
    ASSERT_TRUE(edit.Undo(grid, table));
    // Grid row 1 shows the table's row 3 now: its X and Y come back, not those of the table's row 1.
    EXPECT_EQ(grid.Row(1), (std::vector<std::string>{"2", "12"}));
}

// Dots, slashes, blanks and brackets in column names and filter values each become one underscore,
// so "../../etc" turns into six underscores and "etc" and cannot lead out of the folder.
TEST(ChartRegistration, LineChartNamesStayInTheTablesFolder)
{
    const std::string x = "Dist", column = "Line", up = "../../etc", slash = "a/b";
    struct Case {
        // Null means that the chart has no X column, and the name then says "Series"; a null
        // filterText leaves out the "_Filt_" part.
        const std::string *x;
        std::vector<std::string> y;
        const std::string *filterText;
        const char *png;
    };
    const Case cases[] = {
        // The X name runs straight into the first Y name; only the Y names are joined by "_".
        {&x, {"Depth (m)", "Gamma"}, nullptr, "/data/line1_CHART_DistDepth__m__Gamma.png"},
        {nullptr, {"Mag"}, nullptr, "/data/line1_CHART_SeriesMag.png"},
        {&x, {"Mag"}, &slash, "/data/line1_CHART_DistMag_Filt_Line_onVal_a_b.png"},
        {&x, {"../Mag"}, &up, "/data/line1_CHART_Dist___Mag_Filt_Line_onVal_______etc.png"},
    };
    for (const Case &c : cases) {
        const LineChartFiles files =
            LineChartFileNames("/data/line1.csv", c.x, c.y, c.filterText ? &column : nullptr, c.filterText);
        EXPECT_EQ(files.png, c.png);
        // A slash surviving in the name would show up here as a deeper or different parent folder.
        EXPECT_EQ(std::filesystem::path(files.png).parent_path(), "/data");
        // Both extensions are four characters long, so cutting four leaves the stem that the two
        // pictures must share.
        EXPECT_EQ(files.bmp.substr(0, files.bmp.size() - 4), files.png.substr(0, files.png.size() - 4));
        EXPECT_EQ(files.jpg.substr(files.jpg.size() - 4), ".jpg");
    }
}
