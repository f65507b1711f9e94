// Slice files joined by position into one table: the order of the files, their column labels, the
// data values and their logarithms, and every way a combination fails without leaving a table.

#include "tables/slicecombine.h"
#include "tests/support/keptfiles.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// Names ascend by their number, and the four digits sit at positions 10 to 13 counted from 1. The
// order and label tests rely on both, and cases elsewhere pick files by index, so inserting a name
// shifts their expected results.
const Names Eleven = {"RL_Slice_0070.csv", "RL_Slice_0080.csv", "RL_Slice_0090.csv", "RL_Slice_0100.csv",
                      "RL_Slice_0110.csv", "RL_Slice_0120.csv", "RL_Slice_0130.csv", "RL_Slice_0140.csv",
                      "RL_Slice_0150.csv", "RL_Slice_0160.csv", "RL_Slice_0170.csv"};

// Field indexes count from 0 in this order: Line is 0, Station 1, East 3 and Resistivity 5, which
// the requests name as keys and data.
constexpr const char *SliceHeader = "Line,Station,RL,East,North,Resistivity,Depth";

// A slice file of the given records; resistivity of record r is resistivities[r % size].
void WriteSlice(const std::string &path, int records, const Names &resistivities, int badRecord = 0)
{
    // Records count from 1, so the default badRecord of 0 spoils none. A spoiled record gets
    // station 9999, a key that its neighbours in other files do not share. The list of
    // resistivities must not be empty, since its size is the divisor of the remainder.
    std::string text = std::string(SliceHeader) + "\r\n";
    for (int r = 1; r <= records; ++r) {
        const int station = r == badRecord ? 9999 : 1000 + r;
        // The record number is appended to the digits of East, not added: record 1 has 50001.0 and
        // record 12 has 500012.0.
        text += "1010," + std::to_string(station) + ",70.00,5000" + std::to_string(r) + ".0,7000000.0," +
                resistivities[static_cast<size_t>(r) % resistivities.size()] + ",12.50\r\n";
    }
    WriteBytes(path, text);
}

CombineRequest Request(const TempFolder &dir, const Names &entries)
{
    // The table goes into a subfolder of its own, created here, so that ExpectNoOutput can demand
    // an empty folder while the slices lie one level up. Tests override single fields of the
    // request afterwards.
    CombineRequest request;
    request.Folder = dir.Path();
    request.Entries = entries;
    request.KeyFields = {0, 1};
    request.KeyNames = {"Line", "Station"};
    request.DataField = 5;
    request.Output = dir / "out/combined.csv";
    fs::create_directories(dir / "out");
    return request;
}

// Nothing at the output and no temporary file beside it.
void ExpectNoOutput(const TempFolder &dir)
{
    // The streamed path is evaluated only when the expectation fails, that is when the folder has
    // an entry; on an empty folder the iterator would have nothing to dereference.
    EXPECT_TRUE(fs::is_empty(dir / "out")) << fs::directory_iterator(dir / "out")->path();
}

} // namespace

TEST(CombineSlices, OrderStartsAtTheClickedFileUpThenDown)
{
    // Index 5 comes first, then 4 down to 0, then 6 up to 10.
    const Names order = CombineOrder(Eleven, 5); // RL_Slice_0120.csv
    Names numbers;
    for (const std::string &name : order)
        numbers.push_back(name.substr(9, 4));
    EXPECT_EQ(numbers, (Names{"0120", "0110", "0100", "0090", "0080", "0070", "0130", "0140", "0150", "0160",
                              "0170"}));
    // With nothing below the first file the list keeps its order, and -1, no clicked file, does
    // the same. Starting at the last index leaves no upward part, so the order ends at the first
    // file.
    EXPECT_EQ(CombineOrder(Eleven, 0), Eleven);
    EXPECT_EQ(CombineOrder(Eleven, -1), Eleven);
    EXPECT_EQ(CombineOrder(Eleven, 10).front(), "RL_Slice_0170.csv");
    EXPECT_EQ(CombineOrder(Eleven, 10).back(), "RL_Slice_0070.csv");

    // Label positions count from 1, and length 0 takes the whole name. Start 15 with length 4 runs
    // past the 17 characters and yields just "csv"; start 40 lies beyond the name and leaves an
    // empty label after the number.
    struct Case {
        int start, length;
        bool log;
        std::string column;
    };
    for (const Case &c :
         {Case{10, 4, false, "01_0070"}, Case{10, 4, true, "01_Log_0070"},
          Case{1, 0, false, "01_RL_Slice_0070.csv"}, Case{15, 4, false, "01_csv"}, Case{40, 4, false, "01_"}})
        EXPECT_EQ(CombineColumnName(1, CombineLabel(Eleven[0], c.start, c.length), c.log), c.column);
}

TEST(CombineSlices, OneRowPerRecordWithTheKeysAndAColumnPerFile)
{
    TempFolder dir;
    for (const std::string &name : Eleven)
        WriteSlice(dir / name, 250, {"100", "-99999", "abc", "0.5"});
    // In the combine order this file would be third, so 0090 moves up to the prefix 03 and ten
    // files are counted rather than eleven.
    fs::remove(dir / "RL_Slice_0100.csv"); // listed, then deleted: it takes no number

    CombineRequest request = Request(dir, CombineOrder(Eleven, 5));
    request.Log = true;
    request.LabelStart = 10;
    request.LabelLength = 4;
    std::vector<std::int64_t> counts;
    int steps = 0;
    // The first callback counts steps, the second receives record counts. With 250 records it
    // reports 100 and 200, and the end itself brings no further report.
    const CombineResult result =
        CombineSliceFiles(request, {[&] { ++steps; }, [&](std::int64_t r) { counts.push_back(r); }});
    ASSERT_TRUE(result.Ok) << result.Message;
    EXPECT_EQ(result.Message, "Completed Successfully");
    EXPECT_EQ(result.Records, 250);
    EXPECT_EQ(result.Files, 10);
    EXPECT_EQ(steps, 12);
    EXPECT_EQ(counts, (std::vector<std::int64_t>{100, 200}));
    // Copied now because the second run below writes its table without logarithms to the same
    // output path.
    fs::copy_file(request.Output, KeptPath("CombineSlices", "combined_log.csv"),
                  fs::copy_options::overwrite_existing);

    const std::string text = ReadBytes(request.Output);
    const std::string header = "Line,Station,01_Log_0120,02_Log_0110,03_Log_0090,04_Log_0080,05_Log_0070,"
                               "06_Log_0130,07_Log_0140,08_Log_0150,09_Log_0160,10_Log_0170\r\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
    // The first data column and the nine after it are formatted differently: six decimals for the
    // first, three decimals padded to six characters for the others. Hence 100 becomes "2.000000"
    // and then " 2.000".
    const auto row = [](int station, const std::string &first, const std::string &further) {
        std::string r = "1010," + std::to_string(station) + "," + first;
        for (int i = 1; i < 10; ++i)
            r += "," + further;
        return r + "\r\n";
    };
    // Records 4, 1, 2 and 3 hold 100, -99999, "abc" and 0.5.
    const Names first = {"2.000000", "-99999.9", "-99999.9", "-0.301030"};
    // Values without a logarithm, here the negative -99999 and the text "abc", appear as -99999.9
    // in both formats.
    const Names further = {" 2.000", "-99999.9", "-99999.9", "-0.301"};
    std::string rows;
    for (int r = 1; r <= 250; ++r)
        rows += row(1000 + r, first[static_cast<size_t>(r % 4)], further[static_cast<size_t>(r % 4)]);
    EXPECT_EQ(text.substr(header.size()), rows);

    // The data texts unchanged without the logarithm; keys Station and East in list order.
    request.Log = false;
    // LabelStart is still 10 here, yet length 0 yields the full file name as label.
    request.LabelLength = 0;
    request.KeyFields = {1, 3};
    request.KeyNames = {"Station", "East"};
    ASSERT_TRUE(CombineSliceFiles(request).Ok);
    const std::string plain = ReadBytes(request.Output);
    EXPECT_EQ(plain.substr(0, plain.find(",02_")), "Station,East,01_RL_Slice_0120.csv");
    // Record 1 takes the resistivity at index 1, "-99999". The 41 characters cover both keys and
    // the first four data columns.
    EXPECT_EQ(plain.substr(plain.find("\r\n") + 2, 41), "1001,50001.0,-99999,-99999,-99999,-99999,");
}

TEST(CombineSlices, FailuresLeaveNoTable)
{
    TempFolder dir;
    // The third file has a wrong station at record 7, the others are consistent. The fifth file,
    // written next, ends after 12 of the 20 records.
    for (size_t i = 0; i < 4; ++i)
        WriteSlice(dir / Eleven[i], 20, {"10"}, i == 2 ? 7 : 0);
    WriteSlice(dir / Eleven[4], 12, {"10"});

    struct Case {
        const char *what;
        Names entries;
        std::vector<int> keys;
        int data;
        std::string message;
    };
    // Messages count files from 0 but records from 1: the third file is FileNo 2, and a second
    // file of 12 records fails at record 13, the first one it lacks.
    const std::vector<Case> cases = {
        {"no key", {Eleven[0]}, {}, 5, "No key fields selected - nothing done!"},
        {"no data", {Eleven[0]}, {0, 1}, -1, "No data field selected - nothing done!"},
        {"mismatch in the third file, record 7",
         {Eleven[0], Eleven[1], Eleven[2], Eleven[3]},
         {0, 1},
         5,
         "Error - non matching record for combination\r\n\tFileNo:  2, \r\n\tRecord: , 7\r\n\tFile: " +
             Eleven[2]},
        {"fewer records",
         {Eleven[0], Eleven[4]},
         {1},
         5,
         "Error - non matching record for combination\r\n\tFileNo:  1, \r\n\tRecord: , 13\r\n\tFile: " +
             Eleven[4]},
        {"none there",
         {"RL_Slice_9999.csv"},
         {0},
         5,
         "None of the listed files exists in " + dir.Path() + " - nothing done!"},
    };
    // The output folder is checked after each case, so a leftover is reported with the case that
    // made it.
    for (const Case &c : cases) {
        CombineRequest request = Request(dir, c.entries);
        request.KeyFields = c.keys;
        request.DataField = c.data;
        const CombineResult result = CombineSliceFiles(request);
        EXPECT_FALSE(result.Ok) << c.what;
        EXPECT_EQ(result.Message, c.message) << c.what;
        ExpectNoOutput(dir);
    }
    // An output already there stays as it was.
    WriteBytes(dir / "out/combined.csv", "old");
    // Records 1 to 6 match before record 7 fails, so the old table must survive a combination that
    // had already begun.
    EXPECT_FALSE(CombineSliceFiles(Request(dir, {Eleven[0], Eleven[2]})).Ok);
    EXPECT_EQ(ReadBytes(dir / "out/combined.csv"), "old");
}

TEST(CombineSlices, AnOutputThatIsOneOfTheInputsIsRefused)
{
    TempFolder dir;
    for (size_t i = 0; i < 3; ++i)
        WriteSlice(dir / Eleven[i], 5, {"10"});
    const std::string input = ReadBytes(dir / Eleven[1]);
    // The second spelling reaches the same file through "out/..", so comparing path texts would
    // not be enough. That folder exists by the time of the call because Request creates it. The
    // message repeats the output path as it was given.
    for (const std::string &output : {dir / Eleven[1], dir / ("out/../" + Eleven[1])}) {
        CombineRequest request = Request(dir, {Eleven[0], Eleven[1], Eleven[2]});
        request.Output = output;
        const CombineResult result = CombineSliceFiles(request);
        EXPECT_FALSE(result.Ok) << output;
        EXPECT_EQ(result.Message, "Not combined: " + output + " is one of the files to combine (" +
                                      Eleven[1] + "); choose another name for the combined table.");
        EXPECT_EQ(ReadBytes(dir / Eleven[1]), input);
    }
}

TEST(CombineSlices, MoreFilesThanMayStayOpenAreRefusedNamingTheLimit)
{
    TempFolder dir;
    for (const std::string &name : Eleven)
        WriteSlice(dir / name, 3, {"10"});
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    long open = 0;
    // The count includes the descriptor that the iterator itself holds on the folder while it
    // runs.
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator("/proc/self/fd"))
        ++open;
    rlimit low = saved;
    // Only the soft limit is lowered; the hard limit stays, which lets the process raise the soft
    // one back afterwards.
    low.rlim_cur = static_cast<rlim_t>(open + 12); // room for some of the files, not for eleven
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    const CombineResult result = CombineSliceFiles(Request(dir, Eleven));
    // Restored before any expectation runs, since the limit holds for the whole process and later
    // checks and tests open files too.
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_FALSE(result.Ok);
    // A result of 0 from rfind with start 0 means that the message begins with this text; the
    // limit itself is looked for separately below.
    EXPECT_EQ(result.Message.rfind("Too Many files to combine!\r\n11 files must stay open together", 0), 0u)
        << result.Message;
    EXPECT_NE(result.Message.find("at most " + std::to_string(open + 12) + " files"), std::string::npos);
    ExpectNoOutput(dir);
}
