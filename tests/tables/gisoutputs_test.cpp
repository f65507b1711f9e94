// The viewer's GIS outputs without the window: point, vector, flight-path and hole-ID tables read
// back by ogrinfo, and the records kept inside polygons.

#include "tables/gisoutputs.h"

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "tables/commatext.h"
#include "tables/mapinfotab.h"
#include "tables/stringgrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/ogrinfo.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each feature's attribute values as ogrinfo prints them ("Name (Type) = value").
std::vector<std::map<std::string, std::string>> OgrValues(const OgrInfo &info)
{
    std::vector<std::map<std::string, std::string>> features;
    std::istringstream in(info.text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("OGRFeature(", 0) == 0) {
            features.emplace_back();
            continue;
        }
        const size_t eq = line.find(") = ");
        const size_t open = line.find(" (");
        if (features.empty() || eq == std::string::npos || open == std::string::npos || open > eq)
            continue;
        const size_t start = line.find_first_not_of(' ');
        features.back()[line.substr(start, open - start)] = line.substr(eq + 4);
    }
    return features;
}

double Number(const std::map<std::string, std::string> &feature, const std::string &name)
{
    const auto it = feature.find(name);
    return it == feature.end() ? -1e300 : std::strtod(it->second.c_str(), nullptr);
}

const char *const Mga53 = "CoordSys Earth Projection 8, 33, \"m\", 135, 0, 0.9996, 500000, 10000000";

class GisOutputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveOgrinfo())
            GTEST_SKIP() << "ogrinfo is not installed";
    }
    std::string Out(const std::string &name) const { return folder.Path() + name; }
    OgrInfo Read(const std::string &name) const
    {
        OgrInfo info = RunOgrinfo(Out(name));
        EXPECT_TRUE(info.ran) << name;
        return info;
    }
    TableFolder folder;
    ScriptedInteraction ui;
};

} // namespace

TEST_F(GisOutputs, PointTablesTakeTheTableAsParsed)
{
    // Tab-delimited with blanks inside cells: split again by comma and blank, X and Y would shift.
    FileGrid table(folder.Write("pts.txt", "Site name\tEast\tNorth\tNote\r\n"
                                           "Mt Isa camp\t500000.5\t7000000.25\tfirst hole\r\n"
                                           "B\tnone\t7000010\tno east\r\n"
                                           "Creek crossing 12\t500020\t7000020\tlast\r\n"));
    table.TabDelimited = true;
    table.ParseTable();
    ASSERT_EQ(table.ColCount, 4);

    struct Case {
        const char *name;
        int firstDataRow;
        int link;
        bool stats;
        bool all;
        int features;
        std::vector<std::string> fieldLines;
    };
    const Case cases[] = {
        // First Data 1: the header's X and Y are no numbers, so it is dropped as a record.
        {"first1.tab",
         0,
         0,
         false,
         false,
         2,
         {"East: Real (0.0)", "North: Real (0.0)", "Site: String (254.0)"}},
        // The link field is exactly as wide as the widest link text once statistics are computed.
        {"widest.tab",
         1,
         0,
         true,
         false,
         2,
         {"East: Real (0.0)", "North: Real (0.0)", "Site: String (17.0)"}},
        // All columns: East, North, then the n columns named by the header row.
        {"all.tab",
         1,
         -1,
         true,
         true,
         2,
         {"East: Real (0.0)", "North: Real (0.0)", "Site_name: String (17.0)", "East_1: String (8.0)",
          "North_1: Real (10.2)", "Note: String (10.0)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stats)
            table.ComputeColumnStats(-1);
        else
            table.StatsReady = false;
        PointTableChoice choice;
        choice.xColumn = 1;
        choice.yColumn = 2;
        choice.linkColumn = c.link;
        choice.linkName = "Site";
        choice.firstDataRow = c.firstDataRow;
        choice.allColumns = c.all;
        const GisOutcome outcome = WritePointTable(table, choice, Mga53, Out(c.name));
        ASSERT_TRUE(outcome.ok) << outcome.message;
        EXPECT_EQ(outcome.features, c.features);
        const OgrInfo info = Read(c.name);
        EXPECT_EQ(info.features, c.features);
        ASSERT_EQ(info.fieldLines.size(), c.fieldLines.size());
        for (size_t k = 0; k < c.fieldLines.size(); ++k)
            EXPECT_NE(info.fieldLines[k].find(c.fieldLines[k]), std::string::npos) << info.fieldLines[k];
        const auto values = OgrValues(info);
        ASSERT_EQ(values.size(), 2u);
        EXPECT_DOUBLE_EQ(Number(values[0], "East"), 500000.5);
        EXPECT_DOUBLE_EQ(Number(values[0], "North"), 7000000.25);
        EXPECT_EQ(values[1].at(c.all ? "Site_name" : "Site"), "Creek crossing 12");
        if (c.all) { // n + 2 values: X and Y once more among the columns
            EXPECT_EQ(values[0].size(), 6u);
        }
    }
}

TEST_F(GisOutputs, PointTableWithoutARecordIsRefusedAndWritesNothing)
{
    FileGrid table(folder.Write("none.csv", "E,N\r\na,b\r\n,\r\n"));
    PointTableChoice choice;
    choice.xColumn = 0;
    choice.yColumn = 1;
    const GisOutcome outcome = WritePointTable(table, choice, Mga53, Out("none.tab"));
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.message.find("none.csv"), std::string::npos) << outcome.message;
    EXPECT_FALSE(fs::exists(Out("none.tab")));
}

TEST_F(GisOutputs, VectorsWithLengthsAndEqualEnds)
{
    FileGrid table(folder.Write("vec.csv", "Id,X1,Y1,X2,Y2\r\n"
                                           "a,0,0,30,40\r\n"
                                           "b,10,10,10,10\r\n"
                                           "c,1,x,2,2\r\n"));
    StringGrid grid;
    table.ToStringGrid(grid);
    VectorTableChoice choice{1, 2, 3, 4, 1, true};
    const GisOutcome outcome = WriteVectorTable(table, grid, choice, Mga53, Out("vec.tab"));
    ASSERT_TRUE(outcome.ok) << outcome.message;
    const OgrInfo info = Read("vec.tab");
    EXPECT_EQ(info.features, 2);
    EXPECT_EQ(info.vertices, 3); // a line of two and a point of one
    const auto values = OgrValues(info);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].at("Id"), "a");
    EXPECT_DOUBLE_EQ(Number(values[0], "Length_m"), 50);
    EXPECT_DOUBLE_EQ(Number(values[1], "Length_m"), 0);
    EXPECT_NE(info.text.find("POINT (10 10)"), std::string::npos);
}

TEST_F(GisOutputs, FlightPathRunsBearingsAndSpacings)
{
    struct Row {
        const char *line;
        double x, y;
        const char *link;
    };
    struct Case {
        const char *name;
        std::vector<Row> rows;
        std::vector<std::string> lines;
        std::vector<double> bearings;
        std::vector<double> lengthsKm;
        std::vector<std::pair<double, double>> spacings;
    };
    const Case cases[] = {
        // Line names that differ only in case form one run; the link is the first record's.
        {"case",
         {{"L100", 0, 0, "first"}, {"l100", 1000, 0, "second"}, {"L100", 3000, 0, "third"}},
         {"L100"},
         {90},
         {3},
         {{1000, 2000}}},
        // Due south, due west and due north (never 0).
        {"compass",
         {{"S", 0, 0, ""},
          {"S", 0, -10, ""},
          {"W", 0, 0, ""},
          {"W", -10, 0, ""},
          {"N", 0, 0, ""},
          {"N", 0, 10, ""}},
         {"S", "W", "N"},
         {180, 270, 360},
         {0.01, 0.01, 0.01},
         {{10, 10}, {10, 10}, {10, 10}}},
        // A line that comes back is a second polyline; a one-record run has no spacing, and like a run
        // that ends where it started, the direction of a zero-length segment (270).
        {"return",
         {{"A", 0, 0, ""},
          {"A", 0, 100, ""},
          {"B", 5, 5, ""},
          {"A", 0, 200, ""},
          {"A", 0, 500, ""},
          {"C", 0, 0, ""},
          {"C", 0, 10, ""},
          {"C", 0, 0, ""}},
         {"A", "B", "A", "C"},
         {360, 270, 360, 270},
         {0.1, 0, 0.3, 0.02},
         {{100, 100}, {0, 0}, {300, 300}, {10, 10}}},
        // The names the old reader started from are ordinary line names.
        {"sentinel",
         {{"OLD_LINE", 0, 0, ""}, {"OLD_LINE", 10, 0, ""}, {"NULL_OLDLINE", 0, 0, ""}},
         {"OLD_LINE", "NULL_OLDLINE"},
         {90, 270},
         {0.01, 0},
         {{10, 10}, {0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MITAB out;
        out.CoordSys = Mga53;
        FlightPathBuilder builder(out, true, {});
        for (const Row &r : c.rows)
            builder.Add({r.line, r.link, "", r.x, r.y});
        builder.Finish();
        const std::string file = std::string(c.name) + ".tab";
        ASSERT_TRUE(out.WriteMapInfoTab(Out(file)));
        const OgrInfo info = Read(file);
        const auto values = OgrValues(info);
        ASSERT_EQ(values.size(), c.lines.size());
        for (size_t k = 0; k < values.size(); ++k) {
            EXPECT_EQ(values[k].at("Line"), c.lines[k]);
            EXPECT_DOUBLE_EQ(Number(values[k], "Direction_deg"), c.bearings[k]) << k;
            EXPECT_DOUBLE_EQ(Number(values[k], "Length_km"), c.lengthsKm[k]) << k;
            EXPECT_DOUBLE_EQ(Number(values[k], "MinSpacing"), c.spacings[k].first) << k;
            EXPECT_DOUBLE_EQ(Number(values[k], "MaxSpacing"), c.spacings[k].second) << k;
        }
        if (std::string(c.name) == "case") {
            EXPECT_EQ(values[0].at("Link"), "first");
            // The link is as wide as the longest written, not the format's widest.
            EXPECT_NE(std::find(info.fieldLines.begin(), info.fieldLines.end(), "Link: String (5.0)"),
                      info.fieldLines.end())
                << info.text;
        }
    }
}

TEST_F(GisOutputs, FlightPathColourOfTheFirstRecordAndGridRowsWithoutALine)
{
    StringGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(6);
    const std::vector<std::vector<std::string>> rows = {{"Line", "X", "Y", "Cond"}, {"10", "0", "0", "1"},
                                                        {"10", "10", "0", "9"},     {"", "20", "0", "5"},
                                                        {"20", "0", "5", "abc"},    {"20", "0", "15", "1"}};
    for (int r = 0; r < 6; ++r)
        grid.SetRow(r, rows[static_cast<size_t>(r)]);
    MITAB out;
    out.CoordSys = Mga53;
    std::vector<std::string> asked;
    FlightPathBuilder builder(out, false, [&asked](std::string_view text) {
        asked.emplace_back(text);
        return TColor(0x0000FF);
    });
    AddGridFlightRecords(grid, FlightColumns{0, 1, 2, -1, 3}, 1, builder);
    builder.Finish();
    ASSERT_EQ(out.Features.size(), 2u);
    EXPECT_EQ(out.Features[0]->points.size(), 2u); // the row without a line text is skipped
    // One colour a run, from its first record's text.
    EXPECT_EQ(asked, (std::vector<std::string>{"1", "abc"}));
    EXPECT_EQ(out.Features[1]->penColour, 0x0000FF);
    EXPECT_EQ(out.Fields.size(), 5u); // no Link without a link column
}

namespace {

// A polygon table: a square 0..10 and an overlapping square 5..15, a polyline of three vertices
// (a triangle when closed), a point and a two-vertex line.
std::string WritePolygons(const std::string &path)
{
    MITAB tab;
    tab.CoordSys = Mga53;
    FieldType f;
    f.SetName("Name");
    f.TypeCode = 1;
    f.Width = 10;
    tab.Fields = {f};
    const auto add = [&tab](std::initializer_list<std::pair<double, double>> v) {
        auto p = std::make_unique<POLYGON>();
        for (const auto &[x, y] : v)
            p->AddPoint(x, y);
        p->texts = {"p"};
        tab.Features.push_back(std::move(p));
    };
    add({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    add({{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}});
    add({{100, 0}, {120, 0}, {110, 20}});
    add({{50, 50}});
    add({{60, 60}, {70, 70}});
    EXPECT_TRUE(tab.WriteMapInfoTab(path));
    return path;
}

} // namespace

TEST_F(GisOutputs, RecordsInsidePolygonsOnceEachFromTheGridAndTheFile)
{
    const std::string polygonFile = WritePolygons(Out("polys.tab"));
    const TabGrid layer(polygonFile, false, false, false, false, false, false);
    std::string reason;
    const auto polygons = UsablePolygons(layer, reason);
    ASSERT_TRUE(polygons) << reason;
    EXPECT_EQ(polygons->polygons.size(), 3u); // the point and the two-vertex line hold nothing

    // Inside one, inside both overlapping, outside, inside the closed polyline, on the point, no X.
    const std::string text = "Id,X,Y\r\n"
                             "in,2,2\r\n"
                             "both,7,7\r\n"
                             "out,30,30\r\n"
                             "tri,110,5\r\n"
                             "point,50,50\r\n"
                             "nox,,5\r\n";
    const std::string input = folder.Write("recs.csv", text);
    const std::vector<std::string> expected = {"Id,X,Y", "in,2,2", "both,7,7", "tri,110,5"};
    const auto lines = [](const std::string &path) {
        std::vector<std::string> out;
        std::istringstream in(ReadBytes(path));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            out.push_back(line);
        }
        return out;
    };

    FileGrid table(input);
    StringGrid grid;
    table.ToStringGrid(grid);
    GisOutcome outcome = WriteInsideFromGrid(table, grid, 1, 2, 1, *polygons, Out("grid.csv"));
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(lines(Out("grid.csv")), expected);

    outcome = WriteInsideFromFile(input, CommaText, 1, 2, 1, *polygons, Out("file.csv"));
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(lines(Out("file.csv")), expected);

    // First Data 1: no header line; the header's X is no number, so it is no record either.
    outcome = WriteInsideFromFile(input, CommaText, 1, 2, 0, *polygons, Out("nohead.csv"));
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(lines(Out("nohead.csv")), std::vector<std::string>(expected.begin() + 1, expected.end()));

    // The output may not be the file being read: it stays whole.
    for (const GisOutcome &same : {WriteInsideFromFile(input, CommaText, 1, 2, 1, *polygons, input),
                                   WriteInsideFromGrid(table, grid, 1, 2, 1, *polygons, input)}) {
        EXPECT_FALSE(same.ok);
        EXPECT_NE(same.message.find("recs.csv"), std::string::npos) << same.message;
    }
    EXPECT_EQ(ReadBytes(input), text);

    // An unwritable folder: told, nothing left behind.
    outcome = WriteInsideFromFile(input, CommaText, 1, 2, 1, *polygons, Out("missing/out.csv"));
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.message.find("missing/out.csv"), std::string::npos) << outcome.message;
}

// Read from the file, a record whose quoted cell holds a line break is kept or left whole, as the viewer
// reads it; a quote that never closes is refused and nothing is written.
TEST_F(GisOutputs, RecordsInsidePolygonsFromTheFileKeepAQuotedLineBreak)
{
    const TabGrid layer(WritePolygons(Out("polys.tab")), false, false, false, false, false, false);
    std::string reason;
    const auto polygons = UsablePolygons(layer, reason);
    ASSERT_TRUE(polygons) << reason;
    const std::string input = folder.Write("q.csv", "Id,X,Y,Note\r\nin,2,2,\"two\r\nlines\"\r\n"
                                                    "out,30,30,\"x\ny\"\r\nboth,7,7,z\r\n");
    GisOutcome outcome = WriteInsideFromFile(input, CommaText, 1, 2, 1, *polygons, Out("q_in.csv"));
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(ReadBytes(Out("q_in.csv")), "Id,X,Y,Note\r\nin,2,2,\"two\r\nlines\"\r\nboth,7,7,z\r\n");

    const std::string open = folder.Write("u.csv", "Id,X,Y,Note\r\nin,2,2,\"open\r\nboth,7,7,z\r\n");
    outcome = WriteInsideFromFile(open, CommaText, 1, 2, 1, *polygons, Out("u_in.csv"));
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.message.find(open), std::string::npos) << outcome.message;
    EXPECT_FALSE(fs::exists(Out("u_in.csv")));
}

TEST_F(GisOutputs, InsidePolygonsFollowTheGridsRowsAfterASort)
{
    const TabGrid layer(WritePolygons(Out("polys.tab")), false, false, false, false, false, false);
    std::string reason;
    const auto polygons = UsablePolygons(layer, reason);
    ASSERT_TRUE(polygons);
    FileGrid table(folder.Write("recs.csv", "Id,X,Y\r\nout,30,30\r\nin,2,2\r\nfar,90,90\r\n"));
    StringGrid grid;
    table.ToStringGrid(grid);
    // Sorted so that grid row 1 shows the table's row 2; edited cells move "far" inside, and the raw
    // line as loaded is written.
    grid.ReorderRows(1, {2, 1, 3});
    grid.SetCell(1, 3, "3");
    grid.SetCell(2, 3, "3");
    ASSERT_EQ(grid.Cell(0, 1), "in");
    ASSERT_TRUE(WriteInsideFromGrid(table, grid, 1, 2, 1, *polygons, Out("sorted.csv")).ok);
    EXPECT_EQ(ReadBytes(Out("sorted.csv")), "Id,X,Y\r\nin,2,2\r\nfar,90,90\r\n");
}

TEST_F(GisOutputs, InsidePolygonsCopyTheDefinitionCompanions)
{
    const TabGrid layer(WritePolygons(Out("polys.tab")), false, false, false, false, false, false);
    std::string reason;
    const auto polygons = UsablePolygons(layer, reason);
    ASSERT_TRUE(polygons);
    folder.Write("survey.dfn", "DEFN 1 ST=RECD,RT=;Id:A4\r\nDEFN 2 ST=RECD,RT=;X:F6.1\r\n"
                               "DEFN 3 ST=RECD,RT=;Y:F6.1\r\n");
    folder.Write("survey.des", "description");
    const std::string input = folder.Write("survey.dat", "ina     2.0   2.0\r\nout    30.0  30.0\r\n");
    FileGrid table(input);
    ASSERT_TRUE(table.HasDefinitions);
    StringGrid grid;
    table.ToStringGrid(grid);
    fs::create_directory(Out("sub"));
    ASSERT_TRUE(WriteInsideFromGrid(table, grid, 1, 2, 0, *polygons, Out("sub/kept.dat")).ok);
    // No header lines for a table described by its definitions; .dfn and .des beside, no .ddf.
    EXPECT_EQ(ReadBytes(Out("sub/kept.dat")), "ina     2.0   2.0\r\n");
    EXPECT_EQ(ReadBytes(Out("sub/kept.dfn")), ReadBytes(Out("survey.dfn")));
    EXPECT_EQ(ReadBytes(Out("sub/kept.des")), "description");
    EXPECT_FALSE(fs::exists(Out("sub/kept.ddf")));

    // A companion that cannot be put in place (a folder stands there): the earlier table and its
    // definitions stay as they were, and the failure names the companion.
    for (const char *blocked : {"sub/kept.dfn", "sub/kept.des"}) {
        SCOPED_TRACE(blocked);
        fs::remove_all(Out("sub"));
        fs::create_directories(Out(blocked) + "/inside");
        folder.Write("sub/kept.dat", "earlier rows\r\n");
        const GisOutcome out = WriteInsideFromGrid(table, grid, 1, 2, 0, *polygons, Out("sub/kept.dat"));
        EXPECT_FALSE(out.ok);
        EXPECT_NE(out.message.find(Out(blocked)), std::string::npos) << out.message;
        EXPECT_EQ(ReadBytes(Out("sub/kept.dat")), "earlier rows\r\n");
        EXPECT_EQ(fs::is_directory(Out(blocked)), true);
    }
}

TEST_F(GisOutputs, PolygonTablesWithoutPolygonsAreRefused)
{
    MITAB points;
    points.CoordSys = Mga53;
    auto p = std::make_unique<POLYGON>();
    p->AddPoint(1, 1);
    points.Features.push_back(std::move(p));
    ASSERT_TRUE(points.WriteMapInfoTab(Out("points.tab")));
    for (const std::string &name : {Out("points.tab"), Out("absent.tab")}) {
        const TabGrid layer(name, false, false, false, false, false, false);
        std::string reason;
        EXPECT_FALSE(UsablePolygons(layer, reason));
        EXPECT_NE(reason.find(name), std::string::npos) << reason;
    }
}

TEST(HoleIds, FromFileAndFolderNames)
{
    struct Case {
        const char *line, *file, *dir;
    };
    const Case cases[] = {
        {"/data/holes/DH001_log.las", "DH001", "holes"},
        {"/data/holes/DH001.las", "DH001", "holes"},
        {"/data/holes/DH001", "", "holes"},
        {"/a/b/DH1.las", "DH1", "b"},
        {"C:\\a\\b\\DH1.las", "DH1", "b"},
        {"a.b.las", "a", ""},
        {"\"C:\\logs\\Hole 7\\H7_gamma.las\"", "H7", "Hole 7"},
        {"/x/holes/../DH2.las", "DH2", "x"},
        {"../DH3.las", "DH3", ""},
    };
    for (const Case &c : cases) {
        const HoleId id = HoleIdOfPath(c.line);
        EXPECT_EQ(id.file, c.file) << c.line;
        EXPECT_EQ(id.dir, c.dir) << c.line;
    }
}

TEST_F(GisOutputs, HoleIdTableKeepsLongIds)
{
    const std::vector<std::string> lines = {"/a/b/DH001_log.las",
                                            "/a/survey2020_extension/VERYLONGHOLE123_x.las"};
    const GisOutcome outcome = WriteHoleIdTable(lines, Out("ids.tab"));
    ASSERT_TRUE(outcome.ok) << outcome.message;
    const OgrInfo info = Read("ids.tab");
    EXPECT_EQ(info.features, 2);
    EXPECT_EQ(info.vertices, 4);
    EXPECT_NE(info.text.find("LINESTRING (3 3,4 4)"), std::string::npos);
    const auto values = OgrValues(info);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1].at("Hole_ID_file"), "VERYLONGHOLE123");
    EXPECT_EQ(values[1].at("Hole_ID_dir"), "survey2020_extension");
    EXPECT_EQ(values[0].at("Path"), "/a/b/DH001_log.las");
}
