// The CSV exports of a section read back as tables, and the station listing.

#include "model/interpline.h"
#include "model/modelsection.h"
#include "sectionfixture.h"
#include "tables/filegrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Stations 100, 101, ... at surface RL 50; each entry lists a station's layer thicknesses and
// resistivities, the last layer open.
void Fill(ModelSection &section, const std::vector<std::vector<std::pair<float, float>>> &stations)
{
    section.LineName = "L7";
    section.LayerCount = 0;
    for (size_t i = 0; i < stations.size(); ++i) {
        const modelStation &s = section.AddStation(
            static_cast<int32_t>(100 + i), 1000.0f + 10.0f * static_cast<float>(i), 2000.0f, 50.0f, 0);
        float top = s.SurfaceRL;
        for (size_t j = 0; j < stations[i].size(); ++j) {
            const bool bottom = j + 1 == stations[i].size();
            section.AddLayer(top, bottom ? -999.9f : stations[i][j].first, stations[i][j].second,
                             static_cast<uint16_t>(j + 1));
            top -= stations[i][j].first;
        }
        section.LayerCount = std::max<int16_t>(section.LayerCount, static_cast<int16_t>(s.LayerCount()));
    }
}

void AddNode(InterpLine &surface, int32_t station, float depth, int16_t layer)
{
    surface.AddNode("L7", station, 50 - depth, 1000, 2000, 0, 0, 1, 0, 10, depth, layer, 0);
}

class SectionExport : public SectionFiles {};

} // namespace

TEST_F(SectionExport, WideHeaderNumbersLayersWithOneOrTwoDigits)
{
    struct Case {
        int layers;
        bool fileName;
        std::string contains, lacks, ends;
    };
    const Case cases[] = {
        {9, false, ",Res_1,LogRes_1,Depth_1,TopRL_1,Thickness_1,", "_01", ",TopRL_9,Thickness_9"},
        {12, false, ",Res_01,LogRes_01,Depth_01,TopRL_01,Thickness_01,", "Res_1,", ",TopRL_12,Thickness_12"},
        {12, true, "Res_10,", "Res_1,", ",Thickness_12,filename"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layers);
        ModelSection section;
        section.LayerCount = static_cast<int16_t>(c.layers);
        section.FileNameColumn = c.fileName;
        const std::string header = section.WideHeader();
        EXPECT_EQ(header.rfind("Line,Station,East,North,SystemRL,SystemHeight,SURFACE_RL,Res_", 0), 0u);
        EXPECT_NE(header.find(c.contains), std::string::npos) << header;
        EXPECT_EQ(header.find(c.lacks), std::string::npos) << header;
        EXPECT_EQ(header.substr(header.size() - c.ends.size()), c.ends);
    }
}

TEST_F(SectionExport, WideRowsReadBackWithTheSectionsValuesAndPadShortStations)
{
    ModelSection section;
    // The second station lost its third layer (a depth cut when it was read).
    Fill(section, {{{10, 100}, {20, 10}, {0, 1000}}, {{12, 50}, {0, 5}}});
    section.FileNameColumn = true;
    section.FilePath = "/data/L7.cdi";
    section.FlightHeightLine = std::make_unique<InterpLine>();
    AddNode(*section.FlightHeightLine, 101, -30, 1); // RL 80
    const std::string path = Path("wide.csv");
    ASSERT_TRUE(section.ExportWide(path, false));

    const FileGrid grid(path);
    ASSERT_EQ(grid.RowCount, 3);
    const int width = 7 + 3 * 5 + 1;
    EXPECT_EQ(grid.CellCount(0), width);
    // Station 100: no system node, so a system RL of 0.
    EXPECT_EQ(grid.GetCell(0, 1), "L7");
    EXPECT_EQ(grid.GetCellInt(1, 1, 0), 100);
    EXPECT_FLOAT_EQ(grid.GetCellFloat(2, 1), 1000);
    EXPECT_FLOAT_EQ(grid.GetCellFloat(4, 1), 0);
    EXPECT_FLOAT_EQ(grid.GetCellFloat(5, 1), -50);
    EXPECT_FLOAT_EQ(grid.GetCellFloat(6, 1), 50);
    // Layer 2: resistivity, log, depth, top, thickness.
    EXPECT_FLOAT_EQ(grid.GetCellFloat(12, 1), 10);
    EXPECT_FLOAT_EQ(grid.GetCellFloat(13, 1), 1);
    EXPECT_FLOAT_EQ(grid.GetCellFloat(14, 1), 10);
    EXPECT_FLOAT_EQ(grid.GetCellFloat(15, 1), 40);
    EXPECT_FLOAT_EQ(grid.GetCellFloat(16, 1), 20);
    // The open bottom layer keeps its negative thickness.
    EXPECT_FLOAT_EQ(grid.GetCellFloat(21, 1), -999.9f);
    EXPECT_EQ(grid.GetCell(22, 1), "/data/L7.cdi");
    // Station 101: the system line's node, and the file name still in its column.
    EXPECT_FLOAT_EQ(grid.GetCellFloat(4, 2), 80);
    EXPECT_FLOAT_EQ(grid.GetCellFloat(5, 2), 30);
    EXPECT_FLOAT_EQ(grid.GetCellFloat(16, 2), -999.9f);
    EXPECT_EQ(grid.GetCell(17, 2), "");
    EXPECT_EQ(grid.CellCount(2), width);
    EXPECT_EQ(grid.GetCell(22, 2), "/data/L7.cdi");
    // The row format as written.
    const std::string text = ReadBytes(path);
    EXPECT_NE(
        text.find(
            "\r\nL7,100,   1000.0,    2000.0,    0.00,  -50.00,   50.00,100.00000,2.00000,    0.00,   50.00,"
            "   10.00,"),
        std::string::npos)
        << text;
}

// Numbers are written without printf for speed: the digits must be printf's, rounding ties of the
// binary value, tiny negatives ("-0.00"), tiny and huge values and numbers wider than their field.
TEST_F(SectionExport, WideRowsHavePrintfsDigits)
{
    ModelSection section;
    Fill(section, {{{2.675f, 0.125f}, {0.005f, 1e-6f}, {1234567.8f, 987654321.0f}, {0, 2.5f}}});
    section.Stations[0].East = -0.004f;
    section.Stations[0].North = 99999999.95f;
    section.FlightHeightLine = std::make_unique<InterpLine>();
    AddNode(*section.FlightHeightLine, 100, -0.015f, 1);
    const std::string path = Path("digits.csv");
    ASSERT_TRUE(section.ExportWide(path, false));

    const modelStation &st = section.Stations[0];
    const double system = section.FlightHeightLine->Nodes.at(100).RL;
    const double surface = section.LayersOf(st).front().TopRL;
    char buf[512];
    std::snprintf(buf, sizeof buf, "L7,%d,%9.1f,%10.1f,%8.2f,%8.2f,%8.2f", st.Station, double(st.East),
                  double(st.North), system, system - surface, surface);
    std::string expected = buf;
    for (const layerDef &l : section.LayersOf(st)) {
        std::snprintf(buf, sizeof buf, ",%.5f,%.5f,%8.2f,%8.2f,%8.2f", double(l.Resistivity),
                      double(l.LogResistivity), surface - double(l.TopRL), double(l.TopRL),
                      double(l.Thickness));
        expected += buf;
    }
    const std::string text = ReadBytes(path);
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), expected + "\r\n");
}

TEST_F(SectionExport, LongRowsGiveTheBottomLayer10000)
{
    ModelSection section;
    Fill(section, {{{10, 100}, {0, 1000}}, {{10, 100}, {0, 1000}}});
    const std::string path = Path("long.csv");
    ASSERT_TRUE(section.ExportLong(path, false));
    const FileGrid grid(path);
    ASSERT_EQ(grid.RowCount, 5);
    EXPECT_EQ(grid.GetLine(0), "Line,Station,East,North,Rl,Depth,Thickness,Res,LogRes");
    EXPECT_EQ(grid.GetLine(1), "L7,100,   1000.0,    2000.0,   50.00,    0.00,   10.00,  100.00,   2.0000");
    EXPECT_EQ(grid.GetLine(2), "L7,100,   1000.0,    2000.0,   40.00,   10.00,10000.00, 1000.00,   3.0000");
    EXPECT_EQ(grid.GetCellInt(1, 4, 0), 101);
}

TEST_F(SectionExport, LimitedRowsLieBetweenTheSurfaces)
{
    // Layers of 10 m to the open bottom: bottoms at depths 10, 20, 30, 40.
    ModelSection section;
    Fill(section,
         {{{10, 1}, {10, 2}, {10, 3}, {10, 4}, {0, 5}}, {{10, 1}, {10, 2}, {10, 3}, {10, 4}, {0, 5}}});
    InterpLine upper, lower;
    AddNode(upper, 100, 25, 2);
    AddNode(lower, 100, 45, 3);
    AddNode(upper, 101, 25, 2); // no lower node at 101: no limits there
    struct Case {
        const char *name;
        const InterpLine *lower;
        std::vector<float> resistivities; // of the rows written
    };
    const Case cases[] = {
        // Down to upper alone: layers 0..2 with bottoms strictly above 25 m, at both stations.
        {"upper", nullptr, {1, 2, 1, 2}},
        // Between: layers from upper's + 1 to lower's, bottoms strictly between 25 and 45 m; only at
        // the station where both surfaces have a node.
        {"both", &lower, {4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.name) + ".csv");
        ASSERT_TRUE(section.ExportLimited(path, &upper, c.lower, false));
        const FileGrid grid(path);
        std::vector<float> got;
        for (int row = 1; row < grid.RowCount; ++row)
            got.push_back(grid.GetCellFloat(7, row));
        EXPECT_EQ(got, c.resistivities);
    }
    EXPECT_EQ(lower.Nodes.count(101), 0u); // the look-up added no node
    EXPECT_FALSE(section.ExportLimited(Path("none.csv"), nullptr, &lower, false));
}

TEST_F(SectionExport, AppendAddsRowsWithoutAHeaderAfterTheExistingLines)
{
    ModelSection section;
    Fill(section, {{{10, 100}, {0, 1000}}});
    const std::string path = Path("append.csv");
    ASSERT_TRUE(section.ExportLong(path, false));
    section.LineName = "L8";
    ASSERT_TRUE(section.ExportLong(path, true));
    const FileGrid grid(path);
    ASSERT_EQ(grid.RowCount, 5);
    EXPECT_EQ(grid.GetCell(0, 2), "L7");
    EXPECT_EQ(grid.GetCell(0, 3), "L8");
    // An existing last line without its line end is not run into.
    const std::string cut = WriteRaw("cut.csv", "Line,Station\r\nL1,5");
    ASSERT_TRUE(section.ExportWide(cut, true));
    const std::string text = ReadBytes(cut);
    EXPECT_EQ(text.rfind("Line,Station\r\nL1,5\r\nL8,100,", 0), 0u) << text;
}

// An append cut short (the process killed as its write passes a size limit) leaves the file as it
// was, never a torn last row, and nothing beside it.
TEST_F(SectionExport, AnAppendKilledPartWayLeavesTheFileAsItWas)
{
    ModelSection section;
    Fill(section, {{{10, 100}, {0, 1000}}});
    const std::string path = Path("append.csv");
    ASSERT_TRUE(section.ExportLong(path, false));
    const std::string before = ReadBytes(path);
    const std::vector<std::string> names = FolderNames(Folder());
    section.LineName = "L8";
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = before.size() + 8;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            section.ExportLong(path, true);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(FolderNames(Folder()), names);
}

TEST_F(SectionExport, AFileThatCannotBeWrittenFailsAndSaysSo)
{
    ModelSection section;
    Fill(section, {{{10, 100}, {0, 1000}}});
    InterpLine upper;
    AddNode(upper, 100, 25, 2);
    const std::string path = Path("no/such/folder/out.csv");
    for (bool append : {false, true}) {
        ScriptedInteraction ui;
        EXPECT_FALSE(section.ExportWide(path, append));
        EXPECT_FALSE(section.ExportLong(path, append));
        EXPECT_FALSE(section.ExportLimited(path, &upper, nullptr, append));
        ASSERT_EQ(ui.Texts("error").size(), 3u);
        EXPECT_NE(ui.Texts("error")[0].find(path), std::string::npos);
    }
}

TEST_F(SectionExport, StationListingGivesDepthsBelowTheSurface)
{
    ModelSection section;
    Fill(section, {{{10, 100}, {20.5f, 10}, {0, 1000}}});
    std::vector<std::string> lines{"kept"};
    section.StationInfoText(100, lines, true);
    const std::vector<std::string> expected{"kept",
                                            "Station: 100, East:   1000, North:    2000, RL:  50.00",
                                            "Layer,   Depth,   Thick,   Res",
                                            "    1,    0.00,   10.00,  100.00",
                                            "    2,   10.00,   20.50,   10.00",
                                            "    3,   30.50, -999.90, 1000.00"};
    EXPECT_EQ(lines, expected);
    section.StationInfoText(555, lines, false);
    EXPECT_TRUE(lines.empty());
}
