// Interpretation files repaired in bulk: coordinates taken afresh from the stations over all lines,
// and the Station or RL column emptied so that the next read places the nodes again.

#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/interprepairs.h"
#include "model/modelsection.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string Header =
    "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,Conductance\r\n";

// The section a line's data file reads as, for the positions the repair must give.
std::unique_ptr<AEMDataSet> ReadLine(const std::string &path)
{
    auto set = std::make_unique<AEMDataSet>(false);
    set->FilePath = path;
    set->Section()->FilePath = path;
    EXPECT_TRUE(set->Load(set->Section(), false, false, ReadOptionsFrom(Globals))) << path;
    return set;
}

// A straight east-west line: stations first to first + 10 x (count - 1), East from east0 every 10 m,
// ground at RL 180.
void MakeLine(ModelSection &section, int32_t first, float east0, int count)
{
    section.LineName = "L1";
    for (int i = 0; i < count; ++i) {
        section.AddStation(first + 10 * i, east0 + 10.0f * float(i), 7000000.0f, 180, 0);
        section.AddLayer(180.0f, 80.0f, 10.0f, uint16_t{1});
        section.AddLayer(100.0f, -999.9f, 1000.0f, uint16_t{2});
    }
    section.ComputeExtents();
}

} // namespace

TEST(InterpRepairs, CoordinatesComeFromTheStationsOfTheChosenSurfaceOnly)
{
    ResetDisplaySettings();
    ScriptedInteraction ui;
    TempFolder project;
    const std::string demo = std::string(KORVEL_SOURCE_DIR) + "/examples/demo";
    for (const char *name : {"L1000.cdi", "L1010.cdi"})
        fs::copy_file(fs::path(demo) / name, project / name);
    // L1000's surface C: a node at a station of the line with stale coordinates and one far past its
    // end; surface A of the same line is not touched. L1010 has no surface C file.
    const auto line = ReadLine(project / "L1000.cdi");
    const int32_t station = line->Section()->Stations.at(100).Station;
    const std::string stale = Header + "1000," + std::to_string(station) +
                              ",300.00,1.0,2.0,0,1,0,10.000,20.00,1,0.00\r\n"
                              "1000,999999,300.00,1.0,2.0,0,1,0,10.000,20.00,1,0.00\r\n";
    WriteBytes(project / "L1000.cdi-interp3.csv", stale);
    WriteBytes(project / "L1000.cdi-interp1.csv", stale);

    AllLinesOptions options;
    options.Read = ReadOptionsFrom(Globals);
    options.EveryStation = true;
    const AllLinesReport report =
        RunAllLines(project.Path(), {"L1000.cdi", "L1010.cdi"}, options,
                    [](const LineJob &job) { return CorrectLineCoordinates(job, InterpFileSuffixes[2]); });

    EXPECT_EQ(report.LinesDone, 1);
    EXPECT_EQ(report.Rows, 2);
    EXPECT_EQ(report.FilesWritten, (std::vector<std::string>{project / "L1000.cdi-interp3.csv"}));
    ASSERT_EQ(report.Skipped.size(), 1u);
    EXPECT_NE(report.Skipped[0].second.find("no interpretation file L1010.cdi-interp3.csv"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(project / "L1010.cdi-interp3.csv"));
    EXPECT_EQ(ReadBytes(project / "L1000.cdi-interp1.csv"), stale);

    InterpLine repaired;
    ASSERT_TRUE(repaired.LoadCSV(project / "L1000.cdi-interp3.csv", nullptr, false));
    double east = 0, north = 0;
    line->Section()->StationPosition(station, east, north);
    ASSERT_NE(east, NullValue);
    EXPECT_FLOAT_EQ(repaired.Nodes.at(station).East, east);
    EXPECT_FLOAT_EQ(repaired.Nodes.at(station).North, north);
    EXPECT_EQ(repaired.Nodes.at(999999).East, NullValue);
    EXPECT_EQ(repaired.Nodes.at(999999).North, NullValue);
    EXPECT_EQ(repaired.Nodes.at(station).RL, 300.0f);
    ResetDisplaySettings();
}

TEST(InterpRepairs, AFileThatDoesNotReadIsLeftAsItIs)
{
    ResetDisplaySettings();
    ScriptedInteraction ui;
    TempFolder project;
    fs::copy_file(std::string(KORVEL_SOURCE_DIR) + "/examples/demo/L1000.cdi", project / "L1000.cdi");
    const std::string junk = std::string("\x01\x02\0junk", 7);
    WriteBytes(project / "L1000.cdi-interp2.csv", junk);
    const AllLinesReport report = RunAllLines(project.Path(), {"L1000.cdi"}, {}, [](const LineJob &job) {
        return CorrectLineCoordinates(job, InterpFileSuffixes[1]);
    });
    EXPECT_EQ(report.LinesDone, 0);
    ASSERT_EQ(report.Skipped.size(), 1u);
    EXPECT_NE(report.Skipped[0].second.find("L1000.cdi-interp2.csv"), std::string::npos);
    EXPECT_EQ(ReadBytes(project / "L1000.cdi-interp2.csv"), junk);
    EXPECT_TRUE(ui.Saw("L1000.cdi-interp2.csv"));
}

TEST(InterpRepairs, EmptyingAColumnKeepsEveryOtherByte)
{
    TempFolder folder;
    struct Case {
        const char *name;
        int column;
        std::string before, after;
        int64_t rows;
    };
    const std::vector<Case> cases = {
        {"station", InterpStationColumn,
         Header + "\"Line 7, east\",1100,300.00,1.0,2.0,0,1,0,10.000,20.00,1,0.00\r\n"
                  "L7,1110,299.5,5e2,2.0\n"
                  "L7,,301.00,1.0,2.0,0,1,0,10.000,20.00,1,0.00",
         Header + "\"Line 7, east\",,300.00,1.0,2.0,0,1,0,10.000,20.00,1,0.00\r\n"
                  "L7,,299.5,5e2,2.0\n"
                  "L7,,301.00,1.0,2.0,0,1,0,10.000,20.00,1,0.00",
         2},
        {"rl", InterpRLColumn, "L7,1100,300.00,1.0\r\nL7,1110\r\n\"a\"\"b\",1120, 7 ,x\r\n",
         "L7,1100,,1.0\r\nL7,1110\r\n\"a\"\"b\",1120,,x\r\n", 2},
    };
    for (const Case &c : cases) {
        const std::string path = folder / (std::string(c.name) + ".csv");
        WriteBytes(path, c.before);
        const ColumnClearing result = ClearCsvColumn(path, c.column);
        EXPECT_TRUE(result.Written) << c.name << " " << result.Problem;
        EXPECT_EQ(result.Rows, c.rows) << c.name;
        EXPECT_EQ(ReadBytes(path), c.after) << c.name;
        // Once emptied there is nothing left to change: the file is not written again.
        const auto stamp = fs::last_write_time(path);
        const ColumnClearing again = ClearCsvColumn(path, c.column);
        EXPECT_FALSE(again.Written) << c.name;
        EXPECT_EQ(again.Rows, 0) << c.name;
        EXPECT_EQ(again.Problem, "") << c.name;
        EXPECT_EQ(fs::last_write_time(path), stamp) << c.name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2);
}

TEST(InterpRepairs, FilesThatCannotBeEmptiedAreNamedWithTheReason)
{
    TempFolder folder;
    const std::string binary = std::string("Line,Station\r\nL1,1\0\x7f", 19);
    WriteBytes(folder / "binary.csv", binary);
    WriteBytes(folder / "empty.csv", "");
    WriteBytes(folder / "blank.csv", "\r\n\r\n");
    struct Case {
        std::string file, reason;
    } cases[] = {{"binary.csv", "not text"},
                 {"empty.csv", "empty"},
                 {"blank.csv", "empty"},
                 {"missing.csv", "does not exist"}};
    for (const Case &c : cases) {
        const ColumnClearing result = ClearCsvColumn(folder / c.file, InterpStationColumn);
        EXPECT_FALSE(result.Written) << c.file;
        EXPECT_EQ(result.Problem.rfind(folder / c.file, 0), 0u) << result.Problem;
        EXPECT_NE(result.Problem.find(c.reason), std::string::npos) << result.Problem;
    }
    EXPECT_EQ(ReadBytes(folder / "binary.csv"), binary);
    EXPECT_FALSE(fs::exists(folder / "missing.csv"));

    // A file its owner may not write is left as it is (looked at as an ordinary user: the superuser
    // writes anything).
    const std::string text = Header + "L1,1100,300.00,1.0,2.0\r\n";
    WriteBytes(folder / "locked.csv", text);
    fs::permissions(folder.Path(), fs::perms::all);
    fs::permissions(folder / "locked.csv",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                std::_Exit(2);
            const ColumnClearing result = ClearCsvColumn(folder / "locked.csv", InterpStationColumn);
            std::_Exit(!result.Written && result.Problem.find("locked.csv") != std::string::npos ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(folder / "locked.csv"), text);
}

TEST(InterpRepairs, EmptiedColumnsArePlacedAgainAtTheNextRead)
{
    ResetDisplaySettings();
    ScriptedInteraction ui;
    TempFolder folder;
    // Nodes saved on a line numbered from 1000 with East 500000 + 10 per station...
    ModelSection old;
    MakeLine(old, 1000, 500000.0f, 101);
    InterpLine surface;
    surface.LineName = "L1";
    for (const auto &[station, depth] : {std::pair{1000, 10.0f}, {1500, 30.0f}, {2000, 45.5f}}) {
        double east = 0, north = 0;
        old.StationPosition(station, east, north);
        surface.AddNode("L1", station, 180.0f - depth, east, north, 0, 0, 1, 0, NullValue, depth, 1, 0);
    }
    const std::string path = folder / "L1.cdi-interp1.csv";
    ASSERT_TRUE(surface.SaveCSV(path, false));
    const std::string saved = ReadBytes(path);

    // ... are re-attached by East and North to the stations of the renumbered line.
    ASSERT_TRUE(ClearCsvColumn(path, InterpStationColumn).Written);
    ModelSection renumbered;
    MakeLine(renumbered, 1, 500000.0f, 101);
    InterpLine placed;
    placed.LineName = "L1";
    ASSERT_TRUE(placed.LoadCSV(path, &renumbered, false));
    std::vector<int32_t> stations;
    for (const auto &[station, node] : placed.Nodes)
        stations.push_back(station);
    EXPECT_EQ(stations, (std::vector<int32_t>{1, 501, 1001}));
    EXPECT_FLOAT_EQ(placed.Nodes.at(501).RL, 150.0f);

    // An emptied RL is the surface RL less the node's depth, every other byte of the file unchanged.
    WriteBytes(path, saved);
    ASSERT_TRUE(ClearCsvColumn(path, InterpRLColumn).Written);
    const std::string emptied = ReadBytes(path);
    std::string expected = saved;
    for (const std::string rl : {",170.00,", ",150.00,", ",134.50,"})
        expected.replace(expected.find(rl), rl.size(), ",,");
    EXPECT_EQ(emptied, expected);
    InterpLine again;
    again.LineName = "L1";
    ASSERT_TRUE(again.LoadCSV(path, &old, false));
    EXPECT_FLOAT_EQ(again.Nodes.at(1000).RL, 170.0f);
    EXPECT_FLOAT_EQ(again.Nodes.at(1500).RL, 150.0f);
    EXPECT_FLOAT_EQ(again.Nodes.at(2000).RL, 134.5f);
    EXPECT_FALSE(ui.Saw("Error"));
    ResetDisplaySettings();
}
