// The exports over all lines: time constants, slices, line models, conductance and percent
// differences. Each output starts afresh with its header on top, whatever the first line does and
// whatever the file held; a write that fails is reported and nothing is taken for written.

#include "model/alllinesexports.h"
#include "model/globalobject.h"
#include "tests/model/sectionfixture.h"
#include "tests/support/democopy.h"
#include "tests/support/processes.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QFile>

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// The file's lines without their line ends.
std::vector<std::string> ExportedRows(const std::string &path)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes(path));
    for (std::string line; std::getline(in, line);) {
        // The exports end their rows with a carriage return and a line feed, and getline takes off
        // just the line feed.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Splits a row at its commas. Quotes get no special treatment, so a quoted comma would count as a
// separator.
std::vector<std::string> Fields(const std::string &row)
{
    std::vector<std::string> fields;
    std::istringstream in(row);
    for (std::string field; std::getline(in, field, ',');)
        fields.push_back(field);
    // getline gives no field after a closing comma, so the empty last one is added by hand: "a,b,"
    // has three fields, not two. The width checks below would otherwise come out one short.
    if (!row.empty() && row.back() == ',')
        fields.emplace_back();
    return fields;
}

// Lines of three stations and three layers: tops at 0, 10 and 30 m below the ground, of 10, 100 and
// 1 ohm-m. The ground is at RL 100, except at station 30 of every line, where it is at RL 80.
class ExportLines : public SectionFiles {
protected:
    // Writes L1.cdi to L3.cdi with 27 layer rows in all. The row counts in the tests follow from
    // this: three lines of three stations make 9 station rows or 27 layer rows, plus a header.
    void SetUp() override
    {
        SectionFiles::SetUp();
        Settings().Style = 0;
        Settings().IncludeDuplicates = true;
        // Taken once the two settings above are in place, so that the lines are read by them.
        read.Files = Settings();
        for (int line = 1; line <= 3; ++line) {
            std::vector<std::string> rows = {"Line,Station,East,North,RL,Res"};
            for (int station : {10, 20, 30}) {
                // RL is that of a layer's top, so at station 30 the tops lie at 80, 70 and 50 and
                // the depths stay 0, 10 and 30 m as elsewhere.
                const int ground = station == 30 ? 80 : 100;
                const std::string place = std::to_string(line) + "," + std::to_string(station) + "," +
                                          std::to_string(1000 + station) + "," +
                                          std::to_string(5000 + line * 100);
                rows.push_back(place + "," + std::to_string(ground) + ",10");
                rows.push_back(place + "," + std::to_string(ground - 10) + ",100");
                rows.push_back(place + "," + std::to_string(ground - 30) + ",1");
            }
            lines.push_back(Write("L" + std::to_string(line) + ".cdi", rows));
        }
    }

    // A line of three stations with the ground at RL 100 and the given number of layers, 10 m each,
    // of 10, 20, 30 ... ohm-m.
    std::string LineOfLayers(int line, int layers)
    {
        // The file is not added to the fixture's lines; the caller passes the returned path on. A
        // line number above 3 leaves the files of SetUp as they are.
        std::vector<std::string> rows = {"Line,Station,East,North,RL,Res"};
        for (int station : {10, 20, 30})
            for (int k = 0; k < layers; ++k)
                rows.push_back(std::to_string(line) + "," + std::to_string(station) + "," +
                               std::to_string(1000 + station) + ",5000," + std::to_string(100 - 10 * k) +
                               "," + std::to_string(10 * (k + 1)));
        return Write("L" + std::to_string(line) + ".cdi", rows);
    }

    SectionReadOptions read;
    std::vector<std::string> lines;
};

TEST(SliceRanges, TheEditsGiveTheValuesOrTheMessage)
{
    // The same edits can be judged differently by the two ways of slicing, so inMemory is part of
    // the case and not a second loop.
    struct Case {
        std::string min, max, interval;
        bool inMemory;
        std::string error; // empty: accepted
        std::vector<int> values;
    };
    // Messages are compared whole, so a change of wording has to be made here as well. The maximum
    // is included just when a step lands on it: 0 to 25 by 10 ends at 20. Equal bounds are refused
    // in memory but give one slice on disk.
    const std::vector<Case> cases = {
        {"70", "170", "10", true, "", {70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170}},
        {"70", "170", "10", false, "", {70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170}},
        {"-50", "-20", "15", true, "", {-50, -35, -20}},
        {"0", "25", "10", false, "", {0, 10, 20}},
        {"100", "100", "10", true, "Error in setting minimun, maximum or interval!", {}},
        {"100", "100", "10", false, "", {100}},
        {"170", "70", "10", false, "Error in setting minimun > maximum!", {}},
        {"", "170", "10", false, "Error with minimun, maximum value!", {}},
        {"70", "170", "ten", false, "Error with interval value!", {}},
        {"70", "170", "ten", true, "Error in setting minimun, maximum or interval!", {}},
        // A step that never reaches the maximum is refused by both.
        {"70", "170", "0", true, "Error with interval value! The interval must be above 0.", {}},
        {"70", "170", "-10", false, "Error with interval value! The interval must be above 0.", {}},
        {"100", "100", "0", false, "Error with interval value! The interval must be above 0.", {}},
    };
    for (const Case &c : cases) {
        SliceRange range;
        EXPECT_EQ(ReadSliceRange(c.min, c.max, c.interval, c.inMemory, range), c.error)
            << c.min << " " << c.max << " " << c.interval << " " << c.inMemory;
        // A refused range has no values worth checking; its case lists none.
        if (c.error.empty()) {
            EXPECT_EQ(range.Values(), c.values) << c.min << " " << c.max << " " << c.interval;
        }
    }
    // The number is filled with zeros to four characters and a minus sign takes one of them: 70
    // becomes 0070 and -50 becomes -050.
    EXPECT_EQ(SliceFileName("RL", 70), "RL_Slice_0070.csv");
    EXPECT_EQ(SliceFileName("RL", -50), "RL_Slice_-050.csv");
    EXPECT_EQ(SliceFileName("Depth", 100), "Depth_Slice_0100.csv");
    EXPECT_EQ(SliceFileName("Depth", 1250), "Depth_Slice_1250.csv");
}

TEST(TauRanges, TheSpinBoxesChooseTheLinesAndTheName)
{
    // start and end are the spin box numbers, which count lines from 1; first and last are the
    // half-open range of indexes made from them.
    struct Case {
        int start, end, count, first, last;
        int from, to;
        std::string name;
    };
    // Start 3 and end 10 give indexes 2 up to but not including 10, which is eight lines. A zero
    // start means the first line and a zero end the last one. Start 9 of 7 lines gives 8 to 7, an
    // empty range and not an error.
    const std::vector<Case> cases = {
        {3, 10, 45, 2, 10, 3, 12, "TAU_CH_03_12_File003_to_010.csv"},
        {0, 0, 45, 0, 45, 3, 12, "TAU_CH_03_12_File001_to_045.csv"},
        {0, 0, 7, 0, 7, 1, 20, "TAU_CH_01_20_File001_to_007.csv"},
        // An end past the last line stops at it.
        {2, 100, 7, 1, 7, 1, 2, "TAU_CH_01_02_File002_to_007.csv"},
        {9, 0, 7, 8, 7, 1, 2, "TAU_CH_01_02_File009_to_007.csv"},
    };
    for (const Case &c : cases) {
        const LineRange r = TauLineRange(c.start, c.end, c.count);
        EXPECT_EQ(r.First, c.first) << c.start << " " << c.end;
        EXPECT_EQ(r.Last, c.last) << c.start << " " << c.end;
        EXPECT_EQ(r.Empty(), c.first >= c.last);
        // The name counts lines from 1 again, so First is raised by one and Last stands as it is.
        // An empty range still gets a name, here 009 to 007.
        EXPECT_EQ(TauFileName(c.from, c.to, r), c.name);
    }
}

TEST_F(ExportLines, BothSliceVariantsWriteTheSameRowsButForTheNullText)
{
    ScriptedInteraction ui;
    SliceOptions o;
    o.Read = read;
    // Both runs write files of the same names, so they need folders of their own to be compared
    // afterwards.
    o.Folder = Folder() + "/memory";
    std::filesystem::create_directory(o.Folder);
    SliceRange range;
    ASSERT_EQ(ReadSliceRange("85", "95", "10", true, range), "");
    const ExportResult memory = ExportSlices(Folder(), lines, o, range);
    o.InMemory = false;
    o.Folder = Folder() + "/disk";
    std::filesystem::create_directory(o.Folder);
    const ExportResult disk = ExportSlices(Folder(), lines, o, range);
    ASSERT_TRUE(memory.Written()) << memory.Errors.front();
    ASSERT_TRUE(disk.Written());
    EXPECT_EQ(memory.Lines.LinesDone, 3);
    // Three lines of three stations at two slice values make 18 rows, nine in each file.
    EXPECT_EQ(memory.Lines.Rows, 18);
    EXPECT_EQ(disk.Lines.Rows, 18);
    EXPECT_EQ(memory.Files, (std::vector<std::string>{Folder() + "/memory/RL_Slice_0085.csv",
                                                      Folder() + "/memory/RL_Slice_0095.csv"}));

    const std::vector<std::string> inMemory = ExportedRows(Folder() + "/memory/RL_Slice_0085.csv");
    ASSERT_EQ(inMemory.size(), 10u);
    EXPECT_EQ(inMemory[0],
              "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,"
              "Conductance");
    // RL 85: 15 m down in the second layer where the ground is at 100, but 5 m above it at station 30.
    EXPECT_EQ(inMemory[1], "1,10,85.00,1010.0,5100.0,1,1,0,100.000,15.00,2,0.00");
    // The EndPoint field is 1 at a line's first and last station and 0 at the one between them.
    EXPECT_EQ(inMemory[2], "1,20,85.00,1020.0,5100.0,0,0,0,100.000,15.00,2,0.00");
    EXPECT_EQ(inMemory[3], "1,30,85.00,1030.0,5100.0,1,1,0,-99999.000,-5.00,1,0.00");
    EXPECT_EQ(inMemory[9].substr(0, 5), "3,30,");
    std::string memoryText = ReadBytes(Folder() + "/memory/RL_Slice_0095.csv");
    std::string diskText = ReadBytes(Folder() + "/disk/RL_Slice_0095.csv");
    // At RL 95 station 30 is 15 m above its ground, so each line has one null value in this file
    // and the two texts have to differ.
    EXPECT_NE(memoryText, diskText);
    // Cuts the decimals off the nulls of the in-memory text. The loop ends because the shorter
    // text no longer matches what is searched for. After that the files must agree byte for byte.
    for (size_t at; (at = memoryText.find("-99999.000")) != std::string::npos;)
        memoryText.replace(at, 10, "-99999");
    EXPECT_EQ(memoryText, diskText);
    EXPECT_EQ(ExportedRows(Folder() + "/disk/RL_Slice_0085.csv")[3],
              "1,30,85.00,1030.0,5100.0,1,1,0,-99999,-5.00,1,0.00");
}

// A file per slice value: the slices' folder is cleared of a killed run's temporaries, and read for
// them once, not once per file.
TEST_F(ExportLines, ManySlicesReadTheirFolderOnceAndClearWhatAKilledRunLeft)
{
    ScriptedInteraction ui;
    // The id of a process that has already ended, so that the temporary named after it counts as
    // left by a dead run.
    const pid_t ended = EndedProcess();
    SliceRange range;
    // From 0 to 93 by 3 makes 93 / 3 + 1 = 32 slices, enough to tell one reading of the folder
    // from one per file. The value 84 is among them.
    ASSERT_EQ(ReadSliceRange("0", "93", "3", true, range), "");
    for (const bool inMemory : {true, false}) {
        SCOPED_TRACE(inMemory ? "in memory" : "on disk");
        SliceOptions o;
        o.Read = read;
        o.InMemory = inMemory;
        o.Folder = Folder() + (inMemory ? "/memory" : "/disk");
        std::filesystem::create_directory(o.Folder);
        // Named after one of the slices about to be written, with text that must not end up in the
        // result.
        const std::string left = TemporaryName("RL_Slice_0084.csv", ended, 7);
        WriteBytes(o.Folder + "/" + left, "half a slice");
        ExportResult result;
        const int openings =
            FolderOpeningsWhile(o.Folder, [&] { result = ExportSlices(Folder(), lines, o, range); });
        ASSERT_TRUE(result.Written()) << result.Errors.front();
        EXPECT_EQ(result.Files.size(), 32u);
        // As many names as slices: the old temporary is gone and the run left none of its own.
        EXPECT_EQ(FolderNames(o.Folder).size(), 32u);
        EXPECT_FALSE(std::filesystem::exists(o.Folder + "/" + left));
        // At least one opening shows that the counting works at all; at most two is far below the
        // 32 that a reading per file would cost.
        EXPECT_GE(openings, 1);
        EXPECT_LE(openings, 2);
    }
}

// A run stopped part way, killed or failing to write, leaves the earlier run's slice files whole and
// nothing beside them.
TEST_F(ExportLines, ARunStoppedPartWayLeavesTheEarlierSliceFiles)
{
    ScriptedInteraction ui;
    const std::string earlier = "Line,Station\r\nearlier,run\r\n";
    // The whole content of the folder. A temporary left behind by a stopped run would show up as
    // an extra name.
    const std::vector<std::string> names = {"L1.cdi", "L2.cdi", "L3.cdi", "RL_Slice_0085.csv",
                                            "RL_Slice_0095.csv"};
    for (bool inMemory : {true, false}) {
        for (const char *name : {"RL_Slice_0085.csv", "RL_Slice_0095.csv"})
            WriteRaw(name, earlier);
        SliceOptions o;
        o.Read = read;
        o.Folder = Folder();
        o.InMemory = inMemory;
        // The statement runs in a child process, so the kill ends the child alone and this process
        // can look at what it left on disk. Should the kill never come, the child exits with 0 and
        // the check for the signal fails.
        EXPECT_EXIT(
            {
                ExportSlices(Folder(), lines, o, SliceRange{85, 95, 10}, nullptr,
                             [](int done, int, const std::string &) {
                                 // Two of the three lines have been reached by now, so the run is
                                 // truly under way. SIGKILL cannot be caught, so no destructor or
                                 // handler gets to tidy up.
                                 if (done == 2)
                                     ::kill(::getpid(), SIGKILL);
                                 return true;
                             });
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "")
            << inMemory;
        EXPECT_EQ(ReadBytes(Path("RL_Slice_0085.csv")), earlier) << inMemory;
        EXPECT_EQ(ReadBytes(Path("RL_Slice_0095.csv")), earlier) << inMemory;
        EXPECT_EQ(FolderNames(Folder()), names) << inMemory;
    }

    // Written line by line, and no room past the header and the first line's rows: the failure is
    // reported.
    SliceOptions o;
    o.Read = read;
    o.Folder = Folder();
    o.InMemory = false;
    // By default this signal ends the process when a file grows past its limit. Ignored, it lets
    // the write fail with an error that the export can report.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    rlimit small = was;
    // Lowers the soft limit alone. The hard limit stays as it was, so the old value can be put
    // back without special rights.
    small.rlim_cur = 250;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const ExportResult failed = ExportSlices(Folder(), lines, o, SliceRange{85, 95, 10});
    ::setrlimit(RLIMIT_FSIZE, &was);
    // Limit and handler belong to the whole process, so both go back before anything else writes a
    // file.
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(failed.Written());
    // Two slice files were due, but one error is reported, for the first of them.
    ASSERT_EQ(failed.Errors.size(), 1u);
    // Searching backwards from position 0 matches at the very start or not at all, so this tests
    // the beginning of the message and leaves the system's reason after it open.
    EXPECT_EQ(failed.Errors[0].rfind("Error saving file: " + Path("RL_Slice_0085.csv"), 0), 0u)
        << failed.Errors[0];
    // The earlier content survives the failed write too, for the file named in the error and for
    // the other one.
    EXPECT_EQ(ReadBytes(Path("RL_Slice_0085.csv")), earlier);
    EXPECT_EQ(ReadBytes(Path("RL_Slice_0095.csv")), earlier);
    EXPECT_EQ(FolderNames(Folder()), names);
}

TEST_F(ExportLines, SlicesTellEachValueOfEachLineAndEachFileAsItIsSaved)
{
    ScriptedInteraction ui;
    for (bool inMemory : {true, false}) {
        SliceOptions o;
        o.Read = read;
        o.Folder = Folder();
        o.InMemory = inMemory;
        std::vector<std::string> told;
        SliceSteps steps;
        steps.ValueDone = [&](int value, const std::string &line) {
            told.push_back("done " + std::to_string(value) + " " + line);
        };
        steps.Saving = [&](int value) { told.push_back("saving " + std::to_string(value)); };
        ASSERT_TRUE(ExportSlices(Folder(), lines, o, SliceRange{85, 95, 10}, nullptr, {}, steps).Written());
        std::vector<std::string> expected = {"done 85 1", "done 95 1", "done 85 2",
                                             "done 95 2", "done 85 3", "done 95 3"};
        // In memory the files are saved after the last line, one step per value. Written line by
        // line there is no such closing round, and Saving is not called.
        if (inMemory)
            expected.insert(expected.end(), {"saving 85", "saving 95"});
        EXPECT_EQ(told, expected) << inMemory;
    }
}

TEST_F(ExportLines, ADepthSliceOfZeroLiesOnTheGround)
{
    ScriptedInteraction ui;
    SliceOptions o;
    o.Read = read;
    // The slice value is now a depth below the ground, so the slice follows the surface and its RL
    // changes from station to station.
    o.Depth = true;
    // The caption goes into the file name, which is why Depth_Slice_0000.csv is read below.
    o.TypeCaption = "Depth";
    o.Folder = Folder();
    SliceRange range;
    // Equal bounds pass because the range is read the on-disk way; the in-memory way would refuse
    // them.
    ASSERT_EQ(ReadSliceRange("0", "0", "5", false, range), "");
    ASSERT_TRUE(ExportSlices(Folder(), lines, o, range).Written());
    const std::vector<std::string> rows = ExportedRows(Folder() + "/Depth_Slice_0000.csv");
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[1], "1,10,100.00,1010.0,5100.0,1,1,0,10.000,0.00,1,0.00");
    EXPECT_EQ(rows[2], "1,20,100.00,1020.0,5100.0,0,0,0,10.000,0.00,1,0.00");
    // At depth 0 the RL is that of the ground, 80 here and 100 at the other stations, and the
    // value is that of the first layer, 10 ohm-m, not a null.
    EXPECT_EQ(rows[3], "1,30,80.00,1030.0,5100.0,1,1,0,10.000,0.00,1,0.00");
}

TEST_F(ExportLines, AFailedFirstLineLeavesNoOldRowsAndTheHeaderOnTop)
{
    // The first line does not read, and every output holds rows of an earlier run.
    WriteRaw("L0.cdi", "not a section\r\n");
    // The unreadable line has to come first: a header written on the first line's success, or old
    // rows cleared only then, would show up here.
    lines.insert(lines.begin(), Path("L0.cdi"));
    const std::string old = "old,row\r\nold,row\r\n";
    for (const char *name : {"RL_Slice_0090.csv", "models.csv", "conductance.csv"})
        WriteRaw(name, old);

    ScriptedInteraction ui;
    for (bool inMemory : {true, false}) {
        // Put back for each way of slicing, since the first pass replaces the old rows.
        WriteRaw("RL_Slice_0090.csv", old);
        SliceOptions o;
        o.Read = read;
        o.Folder = Folder();
        o.InMemory = inMemory;
        // Built directly, as ReadSliceRange would refuse equal bounds for the in-memory way.
        const ExportResult slices = ExportSlices(Folder(), lines, o, SliceRange{90, 90, 1});
        // A skipped line is not a failed export: the files count as written and the line is found
        // in Skipped.
        EXPECT_TRUE(slices.Written());
        EXPECT_EQ(slices.Lines.Skipped.size(), 1u);
        const std::vector<std::string> rows = ExportedRows(Path("RL_Slice_0090.csv"));
        // The header and nine rows of the three good lines. Old rows kept would make it twelve.
        ASSERT_EQ(rows.size(), 10u) << inMemory;
        EXPECT_EQ(rows[0].substr(0, 13), "Line,Station,");
        EXPECT_EQ(rows[1].substr(0, 5), "1,10,");
    }

    LineModelOptions m;
    m.Read = read;
    const ExportResult models = ExportLineModels(Folder(), lines, m, Path("models.csv"));
    EXPECT_TRUE(models.Written());
    const std::vector<std::string> modelRows = ExportedRows(Path("models.csv"));
    // The long form has a row per layer: 27 and the header. Form and file name column are left at
    // their defaults here.
    ASSERT_EQ(modelRows.size(), 28u);
    EXPECT_EQ(modelRows[0], "Line,Station,East,North,Rl,Depth,Thickness,Res,LogRes,filename");
    EXPECT_EQ(modelRows[1].substr(0, 5), "1,10,");
    EXPECT_EQ(modelRows[27].substr(0, 5), "3,30,");
    // The last column holds the full path of the section file, not its bare name.
    EXPECT_NE(modelRows[27].find(Path("L3.cdi")), std::string::npos);

    ConductanceOptions c;
    c.Read = read;
    const ExportResult conductance = ExportConductance(Folder(), lines, c, Path("conductance.csv"));
    EXPECT_TRUE(conductance.Written());
    const std::vector<std::string> conductanceRows = ExportedRows(Path("conductance.csv"));
    // Conductance has one row per station whatever the number of layers, so nine and the header.
    ASSERT_EQ(conductanceRows.size(), 10u);
    EXPECT_EQ(conductanceRows[0],
              "Line,Station,East,North,SurfaceRL,MaxLayer,MinDepth,MaxDepth,LastLayer,Thickness,Conductance");
}

TEST_F(ExportLines, WideModelsHaveOneRowPerStationAndTheHeaderOnce)
{
    ScriptedInteraction ui;
    LineModelOptions m;
    m.Read = read;
    // The wide form puts a station's layers side by side in one row, which turns 27 rows into 9.
    m.Long = false;
    m.IncludeFileName = false;
    const ExportResult models = ExportLineModels(Folder(), lines, m, Path("wide.csv"));
    ASSERT_TRUE(models.Written());
    EXPECT_EQ(models.Lines.Rows, 9);
    const std::vector<std::string> rows = ExportedRows(Path("wide.csv"));
    ASSERT_EQ(rows.size(), 10u);
    // The first 56 characters are the seven columns that come before the layers.
    EXPECT_EQ(rows[0].substr(0, 56), "Line,Station,East,North,SystemRL,SystemHeight,SURFACE_RL");
    EXPECT_EQ(rows[0].find("filename"), std::string::npos);
    // With three layers the last resistivity column is Res_3. The comma in front keeps LogRes_3
    // from matching.
    EXPECT_EQ(rows[0].find(",Res_3,"), rows[0].rfind(",Res_"));
}

TEST_F(ExportLines, WideModelsOfLinesOfDifferentLayerCountsHaveTheWidestLinesColumns)
{
    // The widest line is in the middle, so neither the first line's layer count nor the last one's
    // gives the right columns.
    const std::vector<std::string> uneven = {LineOfLayers(4, 3), LineOfLayers(5, 5), LineOfLayers(6, 2)};
    ScriptedInteraction ui;
    for (bool fileName : {true, false}) {
        LineModelOptions m;
        m.Read = read;
        m.Long = false;
        m.IncludeFileName = fileName;
        const std::string path = Path(fileName ? "named.csv" : "wide.csv");
        const ExportResult models = ExportLineModels(Folder(), uneven, m, path);
        ASSERT_TRUE(models.Written()) << models.Errors.front();
        const std::vector<std::string> rows = ExportedRows(path);
        ASSERT_EQ(rows.size(), 10u);
        // Seven leading columns and five for each of five layers make 32, or 33 with the file
        // name.
        const size_t width = 7 + 5 * 5 + (fileName ? 1 : 0);
        EXPECT_EQ(Fields(rows[0]).size(), width) << rows[0];
        EXPECT_NE(rows[0].find(",Res_5,LogRes_5,Depth_5,TopRL_5,Thickness_5"), std::string::npos);
        for (const std::string &row : rows)
            EXPECT_EQ(Fields(row).size(), width) << row;
        // Each line's own layers, then null layers up to the fifth; the file name stays last.
        for (const auto &[row, layers, line] :
             {std::tuple{1, 3, "L4.cdi"}, {4, 5, "L5.cdi"}, {7, 2, "L6.cdi"}}) {
            // Rows 1, 4 and 7 are the first stations of the three lines, as each line has three.
            const std::vector<std::string> f = Fields(rows[static_cast<size_t>(row)]);
            for (int k = 0; k < 5; ++k) {
                // Layer k starts at field 7 + 5k, with its resistivity first: the fifth layer's is
                // field 27.
                const std::string res = f[7 + 5 * static_cast<size_t>(k)];
                EXPECT_EQ(res, k < layers ? std::to_string(10 * (k + 1)) + ".00000" : "-99999") << line << k;
            }
            if (fileName) {
                // The padding goes in before the file name. Were it added at the end, the name
                // would slip out of its column on the narrower lines.
                EXPECT_EQ(f.back(), Path(line));
            }
        }
    }
}

TEST_F(ExportLines, ConductanceBetweenSurfacesIsIntegratedOverTheLayers)
{
    // Surface B of lines 1 and 3: 5 m down; surface C of line 1 only: 25 m down.
    const std::string header = "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,"
                               "Layer,Conductance";
    for (int line : {1, 3})
        Write("L" + std::to_string(line) + ".cdi-interp2.csv",
              {header, std::to_string(line) + ",10,95,1010,5100,0,1,0,0,0,0,0",
               std::to_string(line) + ",20,95,1020,5100,0,1,0,0,0,0,0",
               std::to_string(line) + ",30,75,1030,5100,0,1,0,0,0,0,0"});
    // The file's number is one above the surface's number in the options: Top = 1 is read from
    // interp2 and Bottom = 2 from interp3.
    Write("L1.cdi-interp3.csv", {header, "1,10,75,1010,5100,0,1,0,0,0,0,0", "1,20,75,1020,5100,0,1,0,0,0,0,0",
                                 "1,30,55,1030,5100,0,1,0,0,0,0,0"});

    ScriptedInteraction ui;
    ConductanceOptions one;
    one.Read = read;
    // No bottom surface is chosen, so the conductance is taken from the ground down to this one.
    one.Top = 1;
    const ExportResult above = ExportConductance(Folder(), lines, one, Path("one.csv"));
    ASSERT_TRUE(above.Written());
    const std::vector<std::string> rows = ExportedRows(Path("one.csv"));
    ASSERT_EQ(rows.size(), 10u);
    // 5 m of 10 ohm-m.
    EXPECT_EQ(rows[1], "1,        10,  1010.0,   5100.0,100.00,3,0.00,5.00,1,5.00,0.5000");
    // The second line has no surface B: its stations give zeros.
    EXPECT_EQ(rows[4], "2,        10,  1010.0,   5200.0,100.00,0,0.00,0.00,0,0.00,0.0000");

    ConductanceOptions two = one;
    two.Bottom = 2;
    const ExportResult between = ExportConductance(Folder(), lines, two, Path("two.csv"));
    ASSERT_TRUE(between.Written());
    const std::vector<std::string> rows2 = ExportedRows(Path("two.csv"));
    // Line 2 lacks the top surface and gives no rows; line 3 lacks the bottom one and integrates
    // from the ground to the top surface.
    ASSERT_EQ(rows2.size(), 7u);
    // From 5 m to 25 m: 5 m of 10 ohm-m and 15 m of 100 ohm-m.
    EXPECT_EQ(rows2[1], "1,        10,  1010.0,   5100.0,100.00,3,5.00,25.00,2,20.00,0.6500");
    EXPECT_EQ(rows2[4], rows[7]);
    EXPECT_EQ(between.Lines.Skipped.size(), 1u);
}

TEST_F(ExportLines, AFolderThatCannotBeWrittenIsReportedBeforeAnyLineIsRead)
{
    std::string locked = Folder() + "/locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The permissions do not bind root, so the test finds out by trying to create a file.
    if (QFile probe(QString::fromStdString(locked + "/probe")); probe.open(QIODevice::WriteOnly)) {
        // Running as root, where a read-only folder is written all the same: a file stands where
        // the folder should be.
        probe.remove();
        // From here on the target is a path below a plain file, which cannot be opened by root
        // either.
        locked = WriteRaw("plain", "a file\r\n");
    }

    ScriptedInteraction ui;
    int lineCount = 0;
    // Counts the lines the run gets to and lets it go on, so a run that started reading would be
    // seen.
    const LineCaption count = [&](int, int, const std::string &) { return ++lineCount, true; };
    SliceOptions s;
    s.Read = read;
    s.Folder = locked;
    for (bool inMemory : {true, false}) {
        s.InMemory = inMemory;
        const ExportResult r = ExportSlices(Folder(), lines, s, SliceRange{90, 100, 10}, nullptr, count);
        // Two slices are asked for, and the run gives up at the first file that cannot be opened.
        ASSERT_EQ(r.Errors.size(), 1u);
        EXPECT_EQ(r.Errors[0].rfind("Error saving file: " + locked + "/RL_Slice_0090.csv", 0), 0u);
        EXPECT_FALSE(r.Written());
    }
    LineModelOptions m;
    m.Read = read;
    const ExportResult models = ExportLineModels(Folder(), lines, m, locked + "/models.csv", nullptr, count);
    ASSERT_EQ(models.Errors.size(), 1u);
    EXPECT_EQ(models.Errors[0].rfind("Error saving file: " + locked + "/models.csv", 0), 0u);
    EXPECT_EQ(lineCount, 0);
    // The attempt must leave nothing in the folder. Where a plain file stands in its place there
    // is no folder to look into.
    EXPECT_TRUE(!std::filesystem::is_directory(locked) || std::filesystem::is_empty(locked));
    // The failure is handed back in the result and the user is not asked or told anything on the
    // way.
    EXPECT_TRUE(ui.Log().empty());
    // Spelled out because locked may by now name the plain file. The folder gets its rights back
    // so that it can be removed afterwards.
    std::filesystem::permissions(Folder() + "/locked", std::filesystem::perms::owner_all);
}

// A line read from its section file with the decays beside it, and one read from the decays alone.
TEST(DemoExports, PercentDifferenceRowsHaveTheHeadersColumnsForEveryLineFormat)
{
    ResetDisplaySettings();
    ScriptedInteraction ui;
    const DemoCopy project;
    TempFolder out;
    // Both formats write to the same pc.csv, so the second pass also replaces the rows of the
    // first.
    for (const char *line : {"L1000.cdi", "L1000.tem"}) {
        const ExportResult pc =
            ExportPercentDiffs(project.Path(), {line}, ReadOptionsFrom(Globals), out / "pc.csv");
        ASSERT_TRUE(pc.Written()) << line;
        const std::vector<std::string> rows = ExportedRows(out / "pc.csv");
        // Guards the loop below, which would pass on an empty file without checking a thing.
        ASSERT_GT(rows.size(), 100u) << line;
        // The header is checked along with the data: eight columns from Line to RMS_Error.
        for (const std::string &row : rows)
            ASSERT_EQ(Fields(row).size(), 8u) << line << ": " << row;
        // The last column is RMS_Error, and it holds the null value here for both formats. It must
        // still be written, or the row would be a field short.
        EXPECT_EQ(Fields(rows[1]).back(), "-99999.000") << line;
    }
    ResetDisplaySettings();
}

TEST(DemoExports, TimeConstantsAndPercentDifferencesOfTheChosenLines)
{
    ResetDisplaySettings();
    ScriptedInteraction ui;
    const DemoCopy project;
    TempFolder out;
    const std::vector<std::string> demo = {"L1000.cdi", "Missing.cdi", "L1020.cdi", "L1030.cdi"};
    // Rows of an earlier run, which the exact row count below would give away if they stayed.
    WriteBytes(out / "tau.csv", "stale\r\nstale\r\n");
    TauExportOptions t;
    t.FromChannel = 3;
    t.ToChannel = 12;
    t.Range = TauLineRange(2, 3, 4); // the missing line and L1020
    t.Read = ReadOptionsFrom(Globals);
    t.Settings = &Globals;
    const ExportResult tau = ExportTimeConstants(project.Path(), demo, t, out / "tau.csv");
    ASSERT_TRUE(tau.Written());
    // The range gives indexes 1 and 2, so the missing file is skipped and L1020 is done. L1000 and
    // L1030 are outside the range and count as neither.
    EXPECT_EQ(tau.Lines.LinesDone, 1);
    ASSERT_EQ(tau.Lines.Skipped.size(), 1u);
    const std::vector<std::string> tauRows = ExportedRows(out / "tau.csv");
    // The 300 stations of L1020 and the header.
    ASSERT_EQ(tauRows.size(), 301u);
    EXPECT_EQ(tauRows[0], "Line, Station, East, North, Tau, Ch_from, Ch_to, TauAlt, Ch_toAlt");
    EXPECT_EQ(tauRows[1].rfind("1020, ", 0), 0u);
    EXPECT_EQ(tau.Lines.Rows, 300);

    WriteBytes(out / "pc.csv", "stale\r\nstale\r\n");
    const ExportResult pc =
        ExportPercentDiffs(project.Path(), demo, ReadOptionsFrom(Globals), out / "pc.csv");
    ASSERT_TRUE(pc.Written());
    const std::vector<std::string> pcRows = ExportedRows(out / "pc.csv");
    // This export has no range, so the three files that exist give 3 x 300 rows and the header.
    ASSERT_EQ(pcRows.size(), 901u);
    EXPECT_EQ(pcRows[0], "Line, Station, East, North, pc1, pc2, pc3, RMS_Error");
    EXPECT_EQ(pcRows[1].rfind("1000,", 0), 0u);
    EXPECT_EQ(pcRows[301].rfind("1020,", 0), 0u);
    // The settings are shared by the whole program, so they are put back for the tests that
    // follow.
    ResetDisplaySettings();
}

} // namespace
