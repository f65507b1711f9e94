// Grid operations: polygon cells against gdal_rasterize and the point test, clipping, statistics,
// attribute grids, splits by attribute and by value grid, differences, profiles, the operation log, and
// bad input that must leave everything as it was.

#include "grids/griddatadb.h"
#include "grids/polygoncells.h"
#include "tests/grids/polygontables.h"
#include "tests/support/scriptedinteraction.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace gridtest;

namespace {

// 20 x 16 cells of 1 m; the outer cell edges run from (100, 200) to (120, 216), centres lie on .5.
constexpr int Columns = 20, Rows = 16;
// The tests compare cells with this value by ==, so every grid written here must carry exactly
// this float and not a rounded neighbour.
constexpr float NoValue = -1e32f;

// The value names its cell: with fewer than 100 columns no two cells share one, so a shifted or
// mirrored cell shows up as a wrong number. Cell (5, 2) holds 205. The largest value, 1519, is
// exact in a float, which allows comparison without a tolerance.
float Cell(int c, int r)
{
    // One hole inside square A, so that each operation also meets a cell that is inside a polygon
    // but has no value.
    return c == 3 && r == 3 ? NoValue : static_cast<float>(r * 100 + c);
}

// A, B: overlapping squares (16 and 25 cells, 4 shared); C: a triangle of sloping edges; D: a frame with
// a hole. A and D share their name, so they go into one split grid.
std::vector<Region> Tenements()
{
    // The box edges lie on whole metres and the cell centres on .5, so no centre falls on a box
    // edge and membership is never a matter of rounding. A covers columns and rows 2 to 5, B
    // columns and rows 4 to 8, which leaves (4, 4) to (5, 5) shared. The names carry both kinds of
    // slash and a parent folder step for the split test.
    return {
        {{Box(102, 202, 106, 206)}, "North/1", 7},
        {{Box(104, 204, 109, 209)}, "../x", 9},
        {{Ring{{{112.3, 201.2}, {119.1, 203.7}, {114.6, 213.4}}}}, "a\\b", 11},
        {{Box(101, 210, 111, 215), Box(103, 211, 105, 214)}, "North/1", 13},
    };
}

// Paths are relative to the folder and include subfolders, so a listing of the temporary directory
// also reveals a file that landed outside the grids' folder. The set makes the order of the
// directory walk irrelevant.
std::set<std::string> Listing(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

// Binary mode keeps line ends as they are, so equal strings mean equal files. A file that can't be
// opened gives an empty string.
std::string Bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GridOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder must exist before the grid is written into it. The table goes one level up,
        // so a listing of the folder shows grids and logs only.
        fs::create_directory(folder);
        WriteGrid(gridPath, Columns, Rows, 100.5, 200.5, Cell);
        WriteMif(tablePath, Tenements());
    }
    // Plain joining, which relies on the slash that ends the folder; "../x" therefore names a file
    // beside the table.
    std::string Path(const std::string &name) const { return folder + name; }
    std::unique_ptr<GridDataDB> Grid() const
    {
        // Each call reads the file anew, so a test may change the cells of one grid and still get
        // the original from the next call. The load check is an EXPECT because an ASSERT can't be
        // used in a function that returns a value.
        auto g = std::make_unique<GridDataDB>(gridPath, true);
        EXPECT_TRUE(g->Loaded);
        return g;
    }
    // The mask of cells inside any of the polygons by the point test of each polygon, read from the table.
    std::vector<uint8_t> PointTestMask(const std::vector<Region> &regions) const
    {
        std::vector<uint8_t> mask(Columns * Rows, 0);
        for (const Region &region : regions) {
            // All rings of a region go into one polygon, so the hole of D is judged together with
            // its outer ring and not as an area of its own.
            POLYGON polygon;
            for (const Ring &ring : region.rings) {
                for (const auto &[x, y] : ring.points)
                    polygon.AddPoint(x, y);
                // Repeating the ring's first point supplies its last edge before the points of the
                // next ring follow.
                polygon.AddPoint(ring.points[0].first, ring.points[0].second);
            }
            // The test is made at the cell centre: cell (0, 0) at (100.5, 200.5). Cells are only
            // ever set to 1, so one that lies in two polygons is still marked once.
            for (int r = 0; r < Rows; ++r)
                for (int c = 0; c < Columns; ++c)
                    if (polygon.ContainsPoint(100.5 + c, 200.5 + r))
                        mask[static_cast<size_t>(r * Columns + c)] = 1;
        }
        return mask;
    }

    // Must stay the first member: the paths below are built from it in order of declaration. Its
    // destructor removes the directory with all that a test wrote.
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/grids/";
    const std::string gridPath = folder + "Mag.grd";
    const std::string tablePath = dir.path().toStdString() + "/tenements.mif";
    // Holds the answers a test has prepared for questions, and the texts shown, which the tests
    // fetch by kind such as "error".
    ScriptedInteraction ui;
};

// gdal_rasterize's picture of the table on the grid's cells, rows from the south; empty without the program.
std::vector<double> Rasterize(const std::string &table, const std::string &out, const QStringList &burn)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gdal_rasterize"));
    if (program.isEmpty())
        return {};
    QStringList args = burn;
    // The extent is that of the outer cell edges, not of the centres: 120 - 100 and 216 - 200 at 1
    // m give 20 x 16 pixels whose centres are the grid's. By default the program burns a pixel
    // when its centre is inside the polygon, the same rule the grid is held to.
    args << QStringLiteral("-q") << QStringLiteral("-ot") << QStringLiteral("Float32")
         << QStringLiteral("-te") << QStringLiteral("100") << QStringLiteral("200") << QStringLiteral("120")
         << QStringLiteral("216") << QStringLiteral("-tr") << QStringLiteral("1") << QStringLiteral("1")
         << QString::fromStdString(table) << QString::fromStdString(out);
    QProcess process;
    process.start(program, args);
    // A program that fails to start, runs longer than a minute or ends with an error gives no
    // picture.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    const GdalRaster raster = ReadWithGdal(out);
    // The size is checked before the loop below indexes the cells by the grid's own dimensions.
    if (!raster.ok || raster.width != Columns || raster.height != Rows)
        return {};
    std::vector<double> cells(raster.cells.size());
    // The raster's first row is the northern one and the grid's row 0 the southern: row 0 is taken
    // from raster row 15, row 15 from raster row 0.
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            cells[static_cast<size_t>(r * Columns + c)] =
                raster.cells[static_cast<size_t>((Rows - 1 - r) * Columns + c)];
    return cells;
}

} // namespace

TEST_F(GridOperations, ClipAndAttributeGridsAgreeWithGdalRasterizeCellForCell)
{
    const std::string maskPath = dir.path().toStdString() + "/mask.tif";
    const std::vector<double> mask = Rasterize(
        tablePath, maskPath,
        {QStringLiteral("-burn"), QStringLiteral("1"), QStringLiteral("-init"), QStringLiteral("0")});
    // Pixels outside all polygons start at the grid's no-value number, so the burnt picture can be
    // compared with the attribute grid directly, without a mask.
    const std::vector<double> values = Rasterize(
        tablePath, dir.path().toStdString() + "/values.tif",
        {QStringLiteral("-a"), QStringLiteral("Val"), QStringLiteral("-init"), QStringLiteral("-1e32")});
    if (mask.empty() || values.empty())
        GTEST_SKIP() << "gdal_rasterize is not installed or cannot read the table";

    for (const bool keepInside : {true, false}) {
        SCOPED_TRACE(keepInside ? "keep inside any polygon" : "keep outside all polygons");
        // Clipping overwrites the cells, so each direction starts from a freshly read grid.
        auto g = Grid();
        ASSERT_TRUE(g->ClipToPolygons(tablePath, keepInside));
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c) {
                // Equality turns the mask round when the outside is kept: an outside cell gives
                // false == false and stays, an inside one true == false and goes.
                const bool kept = (mask[static_cast<size_t>(r * Columns + c)] == 1) == keepInside;
                ASSERT_EQ(g->GetCellFast(c, r), kept ? Cell(c, r) : NoValue) << "cell " << c << ", " << r;
            }
    }

    auto g = Grid();
    const std::string out = Path("Val.grd");
    // Fields count from 0: field 0 is the text the splits use, field 1 the number that the program
    // above burnt as Val.
    ASSERT_TRUE(g->GridFromPolygonAttribute(tablePath, 1, out));
    GridDataDB written(out, true);
    ASSERT_TRUE(written.Loaded);
    // The grid's own gap doesn't carry over: (3, 3) must get A's 7. Features are burnt in table
    // order, so the four cells shared by A and B hold B's 9, and the attribute grid has to settle
    // the overlap the same way.
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            ASSERT_EQ(written.GetCellFast(c, r),
                      static_cast<float>(values[static_cast<size_t>(r * Columns + c)]))
                << "cell " << c << ", " << r;
    // The header's range is the attributes', so the grid shows in their colours when read back.
    EXPECT_EQ(written.ReadMinVal, 7);
    EXPECT_EQ(written.ReadMaxVal, 13);
}

TEST_F(GridOperations, CellsInsidePolygonsMatchThePointTestAndCountOnce)
{
    // The scan-line cells agree with the point test of every polygon, rings and sloping edges included.
    const std::vector<Region> all = Tenements();
    const std::vector<uint8_t> expected = PointTestMask(all);
    std::vector<uint8_t> found(expected.size(), 0);
    auto g = Grid();
    std::vector<CellRun> runs;
    for (const Region &region : all) {
        POLYGON polygon;
        for (const Ring &ring : region.rings) {
            for (const auto &[x, y] : ring.points)
                polygon.AddPoint(x, y);
            polygon.AddPoint(ring.points[0].first, ring.points[0].second);
        }
        PolygonCellRuns(polygon, CentresOf(*g), runs);
        // A run covers the columns from first up to but not including end, in one row.
        for (const CellRun &run : runs)
            for (int c = run.first; c < run.end; ++c)
                found[static_cast<size_t>(run.row * Columns + c)] = 1;
    }
    EXPECT_EQ(found, expected);

    // Overlapping squares: 16 + 25 cells share 4, and (3, 3) holds no value: 36 values, 1 null.
    const std::string squares = Path("../squares.mif");
    WriteMif(squares, {all[0], all[1]});
    // The shared cells must count once: 16 + 25 - 4 = 37 cells, of which one has no value. Adding
    // up the polygons separately would give 40 values.
    const std::unique_ptr<StatsCalculator> inside = g->InsidePolygonStats(squares, true);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->Count(), 36);
    EXPECT_EQ(inside->GetNulls(), 1);
    const std::unique_ptr<StatsCalculator> outside = g->InsidePolygonStats(squares, false);
    ASSERT_TRUE(outside);
    // The gap lies inside, so each of the 320 - 37 = 283 outside cells has a value. The report is
    // that of the latest call, here the outside one.
    EXPECT_EQ(outside->Count(), Columns * Rows - 37);
    EXPECT_NE(g->OperationReport.find("283 cells"), std::string::npos) << g->OperationReport;

    // Two disjoint polygons kept inside keep both.
    const std::string apart = Path("../apart.mif");
    WriteMif(apart, {all[0], all[2]});
    const std::vector<uint8_t> either = PointTestMask({all[0], all[2]});
    // A cell stays if it is in either polygon. Clipping to one polygon after the other would empty
    // the grid, as no cell is in both. The comparison with Cell below also shows that the two
    // statistics calls left the cells alone.
    ASSERT_TRUE(g->ClipToPolygons(apart, true));
    int64_t kept = 0;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            const bool in = either[static_cast<size_t>(r * Columns + c)] == 1;
            EXPECT_EQ(g->GetCellFast(c, r), in ? Cell(c, r) : NoValue) << c << ", " << r;
            // Counts values, not cells: (3, 3) is inside but has nothing to keep, and the report
            // has to leave it out too.
            kept += in && Cell(c, r) != NoValue;
        }
    // A alone supplies 15 values, so more than 15 proves that cells of the triangle were kept as
    // well.
    EXPECT_GT(kept, 15);
    EXPECT_NE(g->OperationReport.find(std::to_string(kept) + " cells with a value kept"), std::string::npos)
        << g->OperationReport;
}

TEST_F(GridOperations, SplitNamesFromAttributeTextsStayInTheGridsFolder)
{
    auto g = Grid();
    ASSERT_TRUE(g->SplitByPolygonAttribute(tablePath, 0));
    // The listing starts at the temporary directory, above the grids' folder, so a name such as
    // "../x" used as a path would show as a file next to the table. Slashes of both kinds become
    // underscores while the dots stay. The exact set also means that a split writes no log.
    EXPECT_EQ(Listing(dir.path().toStdString()),
              (std::set<std::string>{"grids", "grids/Mag.grd", "grids/Mag_.._x.grd", "grids/Mag_North_1.grd",
                                     "grids/Mag_a_b.grd", "tenements.mif", "tenements.mid"}));
    // Each holds the valid cells of its own polygons (A and D share a name) and no value elsewhere.
    const std::vector<Region> all = Tenements();
    const struct {
        const char *file;
        std::vector<Region> regions;
    } cases[] = {
        {"Mag_North_1.grd", {all[0], all[3]}}, {"Mag_.._x.grd", {all[1]}}, {"Mag_a_b.grd", {all[2]}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        GridDataDB part(Path(c.file), true);
        ASSERT_TRUE(part.Loaded);
        const std::vector<uint8_t> mask = PointTestMask(c.regions);
        for (int r = 0; r < Rows; ++r)
            for (int col = 0; col < Columns; ++col)
                ASSERT_EQ(part.GetCellFast(col, r),
                          mask[static_cast<size_t>(r * Columns + col)] ? Cell(col, r) : NoValue)
                    << col << ", " << r;
    }

    // A second split asks once before replacing them; declined, nothing changes.
    const std::string before = Bytes(Path("Mag_a_b.grd"));
    ui.ExpectQuestion("3 of the 3 grids", Answer::No);
    EXPECT_FALSE(g->SplitByPolygonAttribute(tablePath, 0));
    // Passes only if the question was really put; otherwise a split that failed for another reason
    // would look like a declined one.
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_NE(g->OperationReport.find("Nothing Done"), std::string::npos);
    EXPECT_EQ(Bytes(Path("Mag_a_b.grd")), before);
    ui.ExpectQuestion("3 of the 3 grids", Answer::Yes);
    EXPECT_TRUE(g->SplitByPolygonAttribute(tablePath, 0));
    EXPECT_TRUE(ui.AllUsed());
}

TEST_F(GridOperations, SeparateByValuesWritesOneGridPerWholeNumber)
{
    // Columns 0-9 hold 3.7, 10-18 -2.2, 19 no value: two grids, and the last column goes into none.
    const std::string valuePath = Path("Classes.grd");
    // The fractions tell truncation from other rounding: 3.7 goes to 3, where rounding gives 4,
    // and -2.2 goes to -2, where rounding down gives -3. The number in the file name is five
    // characters wide with its sign, hence 00003 and -0002.
    WriteGrid(valuePath, Columns, Rows, 100.5, 200.5, [](int c, int) {
        return c < 10 ? 3.7f : c < 19 ? -2.2f : NoValue;
    });
    auto g = Grid();
    ASSERT_TRUE(g->SeparateByValues(valuePath));
    EXPECT_EQ(Listing(folder),
              (std::set<std::string>{"Mag.grd", "Classes.grd", "Mag_00003.grd", "Mag_-0002.grd"}));
    // One column of 16 rows has no class value.
    EXPECT_NE(g->OperationReport.find("16 cells without a whole-number value"), std::string::npos)
        << g->OperationReport;
    GridDataDB three(Path("Mag_00003.grd"), true), minus(Path("Mag_-0002.grd"), true);
    ASSERT_TRUE(three.Loaded && minus.Loaded);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            // The new grids hold the values of the split grid, not the class numbers, and so
            // inherit its gap at (3, 3), which lies in the first class.
            ASSERT_EQ(three.GetCellFast(c, r), c < 10 ? Cell(c, r) : NoValue);
            ASSERT_EQ(minus.GetCellFast(c, r), c >= 10 && c < 19 ? Cell(c, r) : NoValue);
        }
}

TEST_F(GridOperations, BadInputIsNamedAndNothingIsWrittenOrChanged)
{
    const std::string small = Path("Small.grd");
    WriteGrid(small, 5, 4, 100.5, 200.5, [](int, int) { return 1.0f; });
    const std::string raster = Path("../scan.tab");
    QImage scan(20, 16, QImage::Format_RGB32);
    scan.fill(Qt::red);
    ASSERT_TRUE(scan.save(QString::fromStdString(Path("../scan.png"))));
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // an operation opens it.
    std::ofstream(raster)
        << "!table\n!version 300\n\nDefinition Table\n  File \"scan.png\"\n  Type \"RASTER\"\n"
           "  (100,200) (0,0) Label \"Pt 1\",\n  (120,200) (20,0) Label \"Pt 2\",\n"
           "  (100,216) (0,16) Label \"Pt 3\"\n";
    const std::string twoVertices = Path("../two.mif");
    // The faulty feature comes second, after a good polygon, so an operation that acts on features
    // as it reads them would already have changed cells or written a grid when it meets the bad
    // one. The message counts features from 1.
    WriteMif(twoVertices, {Tenements()[0], {{Ring{{{101, 201}, {110, 210}}}}, "line", 1}});
    const std::string missing = Path("../none.tab");

    using Operation = std::function<bool(GridDataDB &)>;
    const auto clip = [](const std::string &t) {
        // The path is captured by copy because the returned function runs after the builder's
        // argument is gone.
        return Operation([t](GridDataDB &g) { return g.ClipToPolygons(t, true); });
    };
    const auto split = [](const std::string &t) {
        return Operation([t](GridDataDB &g) { return g.SplitByPolygonAttribute(t, 0); });
    };
    const auto attribute = [this](const std::string &t) {
        return Operation(
            [t, this](GridDataDB &g) { return g.GridFromPolygonAttribute(t, 1, Path("Out.grd")); });
    };
    const auto stats = [](const std::string &t) {
        // Statistics report failure by a null pointer, which is turned into false here so that all
        // cases share one signature.
        return Operation([t](GridDataDB &g) { return g.InsidePolygonStats(t, true) != nullptr; });
    };
    const struct {
        const char *what;
        Operation run;
        const char *message; // in the text shown
    } cases[] = {
        {"value grid of another size", [&](GridDataDB &g) { return g.SeparateByValues(small); },
         "5 x 4 cells"},
        {"value grid missing", [&](GridDataDB &g) { return g.SeparateByValues(Path("None.grd")); },
         "does not exist"},
        {"raster table clipped", clip(raster), "not a vector table"},
        {"raster table split", split(raster), "not a vector table"},
        {"raster table statistics", stats(raster), "not a vector table"},
        {"raster table as attribute grid", attribute(raster), "not a vector table"},
        {"two-vertex polygon clipped", clip(twoVertices), "Feature 2 of the table"},
        {"two-vertex polygon split", split(twoVertices), "has 2 vertices"},
        {"missing table", clip(missing), "does not exist"},
        {"attribute beyond the fields",
         [&](GridDataDB &g) { return g.GridFromPolygonAttribute(tablePath, 2, Path("Out.grd")); },
         "no field number 3"},
        {"attribute grid over its own grid",
         [&](GridDataDB &g) { return g.GridFromPolygonAttribute(tablePath, 1, gridPath); },
         "Can't overwrite"},
    };
    // Taken after all input files are written and before the first operation, so any difference
    // later is the work of an operation.
    const std::set<std::string> files = Listing(dir.path().toStdString());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Messages of the previous case would otherwise count towards the single one expected
        // below.
        ui.Clear();
        auto g = Grid();
        EXPECT_FALSE(c.run(*g));
        // Either kind of message will do for a case, but the two together must come to exactly one
        // text, and the report must repeat it word for word.
        const std::vector<std::string> shown = [&] {
            std::vector<std::string> all = ui.Texts("error"), warnings = ui.Texts("warning");
            all.insert(all.end(), warnings.begin(), warnings.end());
            return all;
        }();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(c.message), std::string::npos) << shown[0];
        EXPECT_EQ(g->OperationReport, shown[0]);
        EXPECT_EQ(Listing(dir.path().toStdString()), files) << "nothing written, no log";
        for (int r = 0; r < Rows; ++r)
            for (int col = 0; col < Columns; ++col)
                ASSERT_EQ(g->GetCellFast(col, r), Cell(col, r));
    }
}

TEST_F(GridOperations, DifferenceUsesEachGridsOwnNoValue)
{
    auto g = Grid();
    auto same = Grid();
    // Valid cells become 0, but the gap must stay a gap: subtracting the two markers as numbers
    // would make (3, 3) a valid 0.
    ASSERT_TRUE(g->Difference(*same));
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            ASSERT_EQ(g->GetCellFast(c, r), Cell(c, r) == NoValue ? NoValue : 0.0f);

    // The other grid marks no value with -99999: its marked cell gives no value, its -1e32 none either.
    auto a = Grid();
    auto other = Grid();
    // Only the marker changes, not the cells: (3, 3) of this grid still holds -1e32, which its own
    // marker no longer covers, while (5, 5) now holds the new marker.
    other->NoDataValue = -99999;
    other->Cells[static_cast<size_t>(5 * Columns + 5)] = -99999;
    ASSERT_TRUE(a->Difference(*other));
    EXPECT_EQ(a->GetCellFast(5, 5), NoValue);
    EXPECT_EQ(a->GetCellFast(3, 3), NoValue);
    EXPECT_EQ(a->GetCellFast(6, 5), 0.0f);
    // Were the marker taken for a value, cell (5, 5) would give 505 + 99999 = 100504 and raise the
    // maximum.
    EXPECT_EQ(a->CalcMaxVal, 0.0f);

    // Created without loading, since the file is only written on the next line; ReadGrid then
    // loads it.
    GridDataDB small(Path("Small.grd"), false);
    WriteGrid(Path("Small.grd"), 5, 4, 100.5, 200.5, [](int, int) { return 1.0f; });
    ASSERT_TRUE(small.ReadGrid(Path("Small.grd")));
    auto b = Grid();
    EXPECT_FALSE(b->Difference(small));
    EXPECT_EQ(ui.Texts("error"), std::vector<std::string>{"Grids are NOT equal dimension!"});
    // A refused difference leaves the cells as they were.
    EXPECT_EQ(b->GetCellFast(1, 1), Cell(1, 1));
}

// Two grids take part together when their cells lie at the same places: same columns, rows, origin and
// cell size, however each file stores its cells; grids elsewhere on the ground are refused.
TEST_F(GridOperations, DifferenceAndTernaryCompareWhereTheCellsLieNotHowTheyAreStored)
{
    // Three columns and two rows of 10 m; the southern row holds 5, 6, 7 and the northern one 8,
    // 9, 10. Each variant below is this header with a few fields changed.
    Geosoft base;
    base.ne = 3;
    base.nv = 2;
    base.de = base.dv = 10;
    base.x0 = 1000;
    base.y0 = 2000;
    WriteBytes(Path("a.grd"), GeosoftFile(base, Raw(std::vector<float>{5, 6, 7, 8, 9, 10})));
    struct Other {
        const char *name;
        std::function<void(Geosoft &)> change;
        bool same;
        // Southern row first. A variant with its rows from the north lists them the other way
        // round, so that the same values lie at the same places.
        std::vector<float> cells = {1, 2, 3, 4, 5, 6};
    };
    // The last case has 6 x 1 cells, as many as 3 x 2, so comparing the cell counts alone would
    // let it through.
    const Other others[] = {
        {"compressed short cells", [](Geosoft &g) { g.es = 2, g.sf = 1, g.compressed = true; }, true},
        {"rows from the north", [](Geosoft &g) { g.dv = -10, g.y0 = 2010; }, true, {4, 5, 6, 1, 2, 3}},
        {"origin a millionth of a cell off", [](Geosoft &g) { g.x0 += 1e-6; }, true},
        {"origin one cell east", [](Geosoft &g) { g.x0 += 10; }, false},
        {"origin half a cell north", [](Geosoft &g) { g.y0 += 5; }, false},
        {"larger cells", [](Geosoft &g) { g.de = 20; }, false},
        {"more columns", [](Geosoft &g) { g.ne = 6, g.nv = 1; }, false},
    };
    for (const Other &o : others) {
        SCOPED_TRACE(o.name);
        ui.Clear();
        // A copy for each case, so that changes don't add up.
        Geosoft g = base;
        o.change(g);
        WriteBytes(Path("b.grd"),
                   GeosoftFile(g, g.es == 2 ? Raw(std::vector<int16_t>{1, 2, 3, 4, 5, 6}) : Raw(o.cells)));
        GridDataDB a(Path("a.grd"), true), b(Path("b.grd"), true);
        ASSERT_TRUE(a.Loaded && b.Loaded);
        // The picture comes before the difference, because the difference overwrites the cells of
        // a. A refused picture is a null image.
        EXPECT_EQ(a.TernaryImage(b, a).isNull(), !o.same);
        EXPECT_EQ(a.Difference(b), o.same);
        // The southwest cell is 5 - 1 = 4 for each accepted grid. Subtracting in storage order
        // would give 5 - 4 = 1 for the grid stored from the north. Refused, it keeps its 5.
        EXPECT_EQ(a.GetCellFast(0, 0), o.same ? 4.0f : 5.0f);
        // Both operations refuse by themselves, each with its own message.
        ASSERT_EQ(ui.Texts("error").size(), o.same ? 0u : 2u);
        if (!o.same) {
            EXPECT_EQ(ui.Texts("error")[0], "Grids are NOT equal dimension!");
        }
    }
}

// A real ER Mapper grid holds its rows from the north, its Geosoft copy from the south: the same cells
// on the ground, so the two take part together and differ by nothing.
TEST_F(GridOperations, AnErMapperGridAndItsGeosoftCopyDifferByNothing)
{
    const std::string ers = std::string(KORVEL_REALDATA) + "/ers/elevation.ers";
    if (!fs::exists(ers))
        GTEST_SKIP() << "no real-data grid " << ers;
    const std::string grd = Path("elevation.grd");
    {
        // The block ends the source grid's life before both files are opened again for the
        // comparison.
        GridDataDB source(ers, true);
        ASSERT_TRUE(source.Loaded);
        ASSERT_TRUE(source.WriteGrd(grd, false, true));
    }
    GridDataDB original(ers, true), copy(grd, true);
    ASSERT_TRUE(original.Loaded && copy.Loaded);
    // If both were stored alike, the rest of the test would prove nothing about mixed storage.
    ASSERT_NE(original.StorageType, copy.StorageType);
    const QImage own = original.TernaryImage(original, original);
    const QImage mixed = original.TernaryImage(copy, original);
    ASSERT_FALSE(mixed.isNull());
    EXPECT_TRUE(mixed == own);

    for (const bool ersFirst : {true, false}) {
        SCOPED_TRACE(ersFirst ? "ers - grd" : "grd - ers");
        // Loaded again in each direction, as the difference replaces the cells of a; the original
        // stays untouched as the reference.
        GridDataDB a(ersFirst ? ers : grd, true), b(ersFirst ? grd : ers, true);
        ASSERT_TRUE(a.Difference(b));
        int64_t zero = 0, none = 0;
        for (int r = 0; r < a.NoLines; ++r)
            for (int c = 0; c < a.cellsPerLine; ++c) {
                const float v = a.GetCellFast(c, r);
                // Cells are addressed in each grid's own row order. With the copy as a, its row 0
                // is the southern one and matches the last row of the original, NoLines - 1.
                const float was = original.GetCellFast(c, ersFirst ? r : a.NoLines - 1 - r);
                // Each value is judged by its own grid, because the two files needn't mark a
                // missing value with the same number.
                ASSERT_EQ(a.IsValid(v), original.IsValid(was)) << c << "," << r;
                if (a.IsValid(v)) {
                    ASSERT_EQ(v, 0.0f) << c << "," << r;
                    ++zero;
                } else {
                    ++none;
                }
            }
        // Guards against a grid of gaps only, for which the zero check above would never run.
        EXPECT_GT(zero, 1000);
        EXPECT_EQ(zero + none, a.CellCount());
    }
    EXPECT_TRUE(ui.Texts("error").empty());
}

TEST_F(GridOperations, ClippingAppendsFourTimeStampedLinesToTheLog)
{
    auto g = Grid();
    // Two clips on one grid, so the second must add its four lines after the first four instead of
    // starting the log again.
    ASSERT_TRUE(g->ClipToPolygons(tablePath, true));
    ASSERT_TRUE(g->ClipToPolygons(tablePath, false));
    std::ifstream log(Path("GridOpperation.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 8u);
    // getline removes only the line feed. The optional carriage return has to be spelled out,
    // since the dot doesn't match it.
    const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,.*\r?$)");
    for (const std::string &line : lines)
        EXPECT_TRUE(std::regex_match(line, stamp)) << line;
    EXPECT_NE(lines[0].find("\"---- Grid Opperation LOG Opened ----\""), std::string::npos);
    EXPECT_NE(lines[1].find(",   v"), std::string::npos);
    EXPECT_NE(lines[2].find("\"Grid File:\"," + gridPath), std::string::npos);
    EXPECT_NE(lines[3].find("\"Cliped with overlay:\"," + tablePath), std::string::npos);
}

TEST_F(GridOperations, ProfilesSampleEveryCellWidthOnTheGridOnly)
{
    // One grid serves all cases, so each sampling must replace the profile of the one before.
    auto g = Grid();
    const struct {
        const char *what;
        VECTOR line;
        size_t samples;
    } cases[] = {
        {"shorter than a cell: one sample at its start",
         [] {
             VECTOR v;
             v.Set(105.5, 207.5, 105.9, 207.5);
             return v;
         }(),
         1},
        {"along row 7 from column 2 to 12",
         [] {
             VECTOR v;
             v.Set(102.5, 207.5, 112.5, 207.5);
             return v;
         }(),
         10},
        {"running off the grid to the east",
         [] {
             VECTOR v;
             v.Set(115.5, 207.5, 130.5, 207.5);
             return v;
         }(),
         5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        g->SampleAlongVector(c.line);
        ASSERT_TRUE(g->Profile);
        EXPECT_EQ(g->Profile->name, gridPath);
        ASSERT_EQ(g->Profile->points.size(), c.samples);
        for (size_t k = 0; k < c.samples; ++k) {
            const ProfilePoint &p = g->Profile->points[k];
            EXPECT_FLOAT_EQ(p.distance, static_cast<float>(k));
            // The column is the whole part of the distance from the western edge: 102.5 - 100 =
            // 2.5 gives column 2. The row is 7 because every line runs at 207.5.
            EXPECT_EQ(p.value, Cell(static_cast<int>(p.east - 100), 7));
        }
    }
    // A default-made vector must also drop the profile left by the last case, not just fail to
    // make a new one.
    g->SampleAlongVector(VECTOR());
    EXPECT_FALSE(g->Profile);
}
