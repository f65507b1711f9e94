// Rewriting a survey file record by record: splitting by line value and by point separation, keeping the
// first records of a line, and the gravity export's degree texts.

#include "tables/filegrid.h"
#include "tables/recordtools.h"
#include "tests/support/processes.h"
#include "tests/support/tempfolder.h"
#include "tests/tables/tablefiles.h"

#include <QDir>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Reads in binary and drops one CR from the end of each line, so expected lines can be written
// without line ends. A break at the end of the file adds no empty line. It knows nothing of quotes
// and would cut a quoted line break in two, so the tests with such cells compare ReadBytes
// instead.
std::vector<std::string> FileLines(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// "Line,Fid,X" and rows of the given line values in order, fid counting from 1.
std::string LineTable(const std::vector<std::pair<std::string, int>> &runs)
{
    // The fid runs on from one run to the next: {"A", 2}, {"B", 1} gives A,1 then A,2 then B,3. It
    // thus tells where in the input a written record came from.
    std::string text = "Line,Fid,X\r\n";
    int fid = 0;
    for (const auto &[value, count] : runs)
        for (int i = 0; i < count; ++i)
            text += value + "," + std::to_string(++fid) + ",5\r\n";
    return text;
}

// The split by line field 0 as a tool of the record-tool tables.
std::function<RecordToolOutcome(const std::string &)> SplitByFirstField(bool drop, bool append)
{
    // Both flags are captured by value, as the returned function is called after this one has
    // ended.
    return [drop, append](const std::string &input) {
        SplitByLineOptions o;
        o.lineField = 0;
        o.dropLineField = drop;
        o.append = append;
        return SplitFileByLine(input, o);
    };
}

} // namespace

TEST(SplitByLine, SortedLinesWithTheLimitWriteExactlyTheLimitEach)
{
    TableFolder dir;
    const std::string input = dir.Write("s.csv", LineTable({{"100", 250}, {"200", 250}, {"300", 250}}));
    SplitByLineOptions o;
    o.lineField = 0;
    // Each line has 250 records and the limit is 100, so each file ends up with 101 lines, the
    // header included.
    o.maxRecords = 100;
    const RecordToolOutcome r = SplitFileByLine(input, o);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.files.size(), 3u);
    for (const char *value : {"100", "200", "300"}) {
        const auto lines = FileLines(dir.Path() + value + "_s.csv");
        ASSERT_EQ(lines.size(), 101u) << value;
        EXPECT_EQ(lines[0], "Line,Fid,X");
        EXPECT_EQ(lines[1].substr(0, 4), std::string(value) + ",");
    }
    EXPECT_EQ(FileLines(dir.Path() + "200_s.csv")[100], "200,350,5");
}

TEST(SplitByLine, AppendGathersALineWhereverItStandsWithOneHeader)
{
    TableFolder dir;
    // A and a count as the same line and share a file named after the spelling met first, while
    // each record keeps its own spelling.
    const std::string input = dir.Write("u.csv", LineTable({{"A", 2}, {"B", 1}, {"a", 2}, {"B", 1}}));
    SplitByLineOptions o;
    o.lineField = 0;
    o.append = true;
    ASSERT_TRUE(SplitFileByLine(input, o).ok);
    EXPECT_EQ(FileLines(dir.Path() + "A_u.csv"),
              (std::vector<std::string>{"Line,Fid,X", "A,1,5", "A,2,5", "a,4,5", "a,5,5"}));
    EXPECT_EQ(FileLines(dir.Path() + "B_u.csv"), (std::vector<std::string>{"Line,Fid,X", "B,3,5", "B,6,5"}));
    // A second run appends to the files it finds, without a second header.
    ASSERT_TRUE(SplitFileByLine(input, o).ok);
    // The records are written twice now, but the header is not: it goes only into a file that does
    // not exist yet.
    EXPECT_EQ(FileLines(dir.Path() + "B_u.csv"),
              (std::vector<std::string>{"Line,Fid,X", "B,3,5", "B,6,5", "B,3,5", "B,6,5"}));
}

TEST(SplitByLine, WithoutAppendATakenNameIsNumberedBesideTheInput)
{
    TableFolder dir;
    const std::string input = dir.Write("n.csv", LineTable({{"A", 1}, {"B", 1}, {"A", 2}}));
    // A file with the name the split would give line B. It has to survive, so the new file must
    // take another name.
    dir.Write("B_n.csv", "old\r\n");
    SplitByLineOptions o;
    o.lineField = 0;
    o.dropLineField = true;
    const RecordToolOutcome r = SplitFileByLine(input, o);
    ASSERT_TRUE(r.ok) << r.message;
    // Without append each run of a line value gets its own file. B finds its name taken and
    // becomes B_1; the second run of A becomes A_2 and not A_1, so the number does not start again
    // for each name.
    EXPECT_EQ(FolderNames(dir.Path()),
              (std::vector<std::string>{"A_2_n.csv", "A_n.csv", "B_1_n.csv", "B_n.csv", "n.csv"}));
    // Dropping the line field takes its cell out of the header as well as out of the records, so
    // the columns still match.
    EXPECT_EQ(FileLines(dir.Path() + "A_n.csv"), (std::vector<std::string>{"Fid,X", "1,5"}));
    EXPECT_EQ(FileLines(dir.Path() + "B_1_n.csv"), (std::vector<std::string>{"Fid,X", "2,5"}));
    EXPECT_EQ(FileLines(dir.Path() + "A_2_n.csv"), (std::vector<std::string>{"Fid,X", "3,5", "4,5"}));
    EXPECT_EQ(FileLines(dir.Path() + "B_n.csv"), (std::vector<std::string>{"old"}));
}

TEST(SplitByLine, ValuesThatLookLikePathsStayInTheInputFolder)
{
    TableFolder dir;
    std::string text = "Line,Fid\r\n,0\r\n";
    // The length is given for the value with a NUL in it, as the text would otherwise end at the
    // n. Together with the empty value in the first data row, this makes eight records.
    const std::vector<std::string> values = {"../x", "/tmp/x", "a\\b", "", ".", std::string("n\0ul", 4),
                                             ".."};
    int fid = 0;
    for (const std::string &v : values)
        text += v + "," + std::to_string(++fid) + "\r\n";
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append);
        // Each way of writing gets its own folder, so the files of the first pass cannot be found
        // or appended to in the second.
        const std::string sub = dir.Path() + (append ? "in1/" : "in0/");
        QDir().mkpath(QString::fromStdString(sub));
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the split reads it.
        std::ofstream(sub + "p.csv", std::ios::binary) << text;
        SplitByLineOptions o;
        o.lineField = 0;
        o.append = append;
        const RecordToolOutcome r = SplitFileByLine(sub + "p.csv", o);
        ASSERT_TRUE(r.ok) << r.message;
        size_t records = 0;
        for (const std::string &f : r.files) {
            // The folder text ends in a slash, so its parent_path is the folder itself without the
            // slash, which is what a file directly inside it gives.
            EXPECT_EQ(std::filesystem::path(f).parent_path(), std::filesystem::path(sub).parent_path()) << f;
            // Each file starts with a header, which is taken off so that the sum counts records
            // only.
            records += FileLines(f).size() - 1;
        }
        EXPECT_EQ(records, values.size() + 1) << "every record lands in a file, the leading empty value too";
    }
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"in0", "in1"}))
        << "nothing beside the input's folder";
    // Where the value /tmp/x would have led, had it been used as a path.
    EXPECT_FALSE(std::filesystem::exists("/tmp/x_p.csv"));
}

TEST(SplitByLine, ALongRecordIsWrittenWhole)
{
    TableFolder dir;
    // Long enough to show a record that is cut or broken up by a fixed-size line buffer.
    const std::string wide(5000, 'w');
    const std::string input = dir.Write("w.csv", "Line,V\r\n7," + wide + "\r\n7,b\r\n");
    SplitByLineOptions o;
    o.lineField = 0;
    ASSERT_TRUE(SplitFileByLine(input, o).ok);
    EXPECT_EQ(FileLines(dir.Path() + "7_w.csv"), (std::vector<std::string>{"Line,V", "7," + wide, "7,b"}));
}

TEST(SplitByLine, AnUnreadableInputIsReportedByName)
{
    // The second option is the first data row and the last one the record limit, where 0 sets
    // none. The message has to give the reason and the path.
    const RecordToolOutcome r =
        SplitFileByLine("/nonexistent/q.csv", SplitByLineOptions{0, 2, false, false, 0});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("Unable to read input file!"), std::string::npos);
    EXPECT_NE(r.message.find("/nonexistent/q.csv"), std::string::npos);
}

// A quoted cell holding a line break (CR LF in one, LF in the other, with doubled quotes) is part of its
// record, as the table viewer reads it: every tool writes whole records, the cell quoted as it was.
TEST(RecordTools, AQuotedLineBreakStaysInsideItsRecord)
{
    const std::string first = "\"first\r\nsecond\"";
    const std::string other = "\"a \"\"quoted\"\" word\nand more\"";
    const std::string text = "Line,X,Y,Note\r\n"
                             "1000,500000,7000000," +
                             first +
                             "\r\n"
                             "1000,500010,7000000,plain\r\n"
                             "2000,600000,7000000," +
                             other +
                             "\r\n"
                             "2000,600010,7000000,x\r\n";
    // One tool and the exact bytes it has to write. Whole files are compared so that a changed
    // line end or a lost quote shows.
    struct Case {
        const char *what;
        std::function<RecordToolOutcome(const std::string &input)> run;
        std::map<std::string, std::string> files; // name: bytes
    };
    // The tools' number arguments are fields counted from 0 and the first data row counted from 1,
    // so 2 skips the header. SaveRecordsPerLine keeps 1 record per line here, yet the file name
    // still says 100. For the point separation the second point is 10 from the first and the third
    // 99990 from the second, far over 50, so the file number goes from 10000 to 10010.
    const std::vector<Case> cases = {
        {"split by line",
         SplitByFirstField(false, false),
         {{"1000_in.csv",
           "Line,X,Y,Note\r\n1000,500000,7000000," + first + "\r\n1000,500010,7000000,plain\r\n"},
          {"2000_in.csv",
           "Line,X,Y,Note\r\n2000,600000,7000000," + other + "\r\n2000,600010,7000000,x\r\n"}}},
        {"split without the line field",
         SplitByFirstField(true, false),
         {{"1000_in.csv", "X,Y,Note\r\n500000,7000000," + first + "\r\n500010,7000000,plain\r\n"},
          {"2000_in.csv", "X,Y,Note\r\n600000,7000000," + other + "\r\n600010,7000000,x\r\n"}}},
        {"records per line",
         [](const std::string &input) { return SaveRecordsPerLine(input, 0, 2, 1); },
         {{"in_100recPerLine.csv",
           "Line,X,Y,Note\r\n1000,500000,7000000," + first + "\r\n2000,600000,7000000," + other + "\r\n"}}},
        {"point separation",
         [](const std::string &input) { return SplitByPointSeparation(input, 1, 2, 2, 50); },
         {{"in.csv_Line_10000.csv", "Line Line,X,Y,Note\r\n10000 1000,500000,7000000," + first +
                                        "\r\n10000 1000,500010,7000000,plain\r\n"},
          {"in.csv_Line_10010.csv", "Line Line,X,Y,Note\r\n10010 2000,600000,7000000," + other +
                                        "\r\n10010 2000,600010,7000000,x\r\n"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each tool, so the listing below shows the files of this run alone, next
        // to its input.
        TableFolder dir;
        const std::string input = dir.Write("in.csv", text);
        const RecordToolOutcome r = c.run(input);
        ASSERT_TRUE(r.ok) << r.message;
        std::vector<std::string> names = {"in.csv"};
        for (const auto &[name, bytes] : c.files) {
            names.push_back(name);
            EXPECT_EQ(ReadBytes(dir.Path() + name), bytes) << name;
        }
        // The names are gathered in the order of the cases and have to be sorted before they are
        // compared with the folder listing.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(FolderNames(dir.Path()), names);
    }
    // The written cells read back as the viewer read them from the input.
    TableFolder dir;
    SplitByFirstField(true, false)(dir.Write("in.csv", text));
    const FileGrid in(dir.Path() + "in.csv"), out(dir.Path() + "2000_in.csv");
    ASSERT_EQ(out.RowCount, 3);
    EXPECT_EQ(out.GetCell(2, 1), in.GetCell(3, 3));
    EXPECT_EQ(out.GetCell(2, 1), "a \"quoted\" word\nand more");
}

// A quote that never closes leaves no way to tell where its record ends: the file is refused by name
// and nothing is written, not even appended to a file of an earlier run.
TEST(RecordTools, AQuoteThatNeverClosesIsRefusedNamingTheFile)
{
    const std::string text = "Line,X,Y,Note\r\n"
                             "1000,500000,7000000,ok\r\n"
                             "1000,500010,7000000,\"never closed\r\n"
                             "2000,600000,7000000,x\r\n";
    const struct {
        const char *what;
        std::function<RecordToolOutcome(const std::string &input)> run;
    } cases[] = {
        {"split by line", SplitByFirstField(false, false)},
        {"split appending", SplitByFirstField(false, true)},
        {"records per line", [](const std::string &input) { return SaveRecordsPerLine(input, 0, 2, 100); }},
        {"point separation",
         [](const std::string &input) { return SplitByPointSeparation(input, 1, 2, 2, 50); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TableFolder dir;
        const std::string input = dir.Write("open.csv", text);
        const std::string earlier = dir.Write("1000_open.csv", "Line,X,Y,Note\r\n1000,1,1,old\r\n");
        const RecordToolOutcome r = c.run(input);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find(input), std::string::npos) << r.message;
        // The line named is the one where the quote opens, not the end of the file, where the
        // fault comes to light.
        EXPECT_NE(r.message.find("line 3"), std::string::npos) << r.message;
        EXPECT_TRUE(r.files.empty());
        EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"1000_open.csv", "open.csv"}));
        EXPECT_EQ(ReadBytes(earlier), "Line,X,Y,Note\r\n1000,1,1,old\r\n");
    }
}

TEST(RecordsPerLine, KeepsTheFirstRecordsOfEachRunBesideTheInput)
{
    TableFolder dir;
    const std::string input = dir.Write("r.csv", LineTable({{"1", 150}, {"2", 3}, {"1", 101}}));
    const RecordToolOutcome r = SaveRecordsPerLine(input, 0, 2, 100);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.files, std::vector<std::string>{dir.Path() + "r_100recPerLine.csv"});
    const auto lines = FileLines(r.files[0]);
    ASSERT_EQ(lines.size(), 1u + 100 + 3 + 100);
    EXPECT_EQ(lines[100], "1,100,5");
    EXPECT_EQ(lines[101], "2,151,5");
    EXPECT_EQ(lines[104], "1,154,5");
}

// Tools that rewrite a file of an earlier run, killed when their file passes 100 kB: the earlier file
// stays whole and nothing is left beside it.
TEST(RecordsPerLine, AToolKilledPartWayLeavesTheEarlierFileWhole)
{
    // One tool and the file name it writes, which is the same on both runs, so the second run has
    // to replace the file of the first.
    struct Case {
        const char *what;
        std::string output;
        std::function<RecordToolOutcome(const std::string &input)> run;
    };
    const std::vector<Case> cases = {
        {"records per line", "big_100recPerLine.csv",
         [](const std::string &input) { return SaveRecordsPerLine(input, 0, 2, 100000); }},
        {"point separation", "big.csv_Line_10000.csv",
         [](const std::string &input) { return SplitByPointSeparation(input, 1, 2, 2, 1000); }},
    };
    for (const Case &c : cases) {
        TableFolder dir;
        // A row takes 9 to 13 bytes, so 20000 rows make about 249 kB, well past the limit set
        // below. In the point separation the points are 1 apart, far under 1000, so they stay in
        // one file.
        const std::string input = dir.Write("big.csv", LineTable({{"100", 20000}}));
        ASSERT_TRUE(c.run(input).ok) << c.what;
        // The first run finishes normally and its bytes are kept; the second one is killed and
        // must leave them as they are.
        const std::string complete = ReadBytes(dir.Path() + c.output);
        ASSERT_GT(complete.size(), 200000u) << c.what;
        // The statement runs in a child process, so the signal handler and the size limit do not
        // reach the test itself. A write past the limit raises SIGXFSZ, and the handler answers
        // with SIGKILL, after which no destructor or clean-up code can run. Only the soft limit is
        // lowered. The _Exit line is reached only if the tool finishes, and then the expected kill
        // is missing and the test fails.
        EXPECT_EXIT(
            {
                std::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
                rlimit small{};
                ::getrlimit(RLIMIT_FSIZE, &small);
                small.rlim_cur = 100000;
                ::setrlimit(RLIMIT_FSIZE, &small);
                c.run(input);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "")
            << c.what;
        // Compared whole, without listing hundreds of kilobytes when they differ.
        const std::string after = ReadBytes(dir.Path() + c.output);
        EXPECT_EQ(after.size(), complete.size()) << c.what;
        EXPECT_TRUE(after == complete) << c.what;
        // No code of the tool ran after the kill, so an unfinished file could not have been
        // removed by it. The way of writing itself must leave none behind.
        EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"big.csv", c.output})) << c.what;
    }
}

// What a run killed in the folder left is gone once the next run writes there, in either way of
// writing; what a run still going writes is kept.
TEST(PointSeparation, ARunClearsWhatAKilledRunLeftInItsFolder)
{
    // The process id in a temporary's name tells whether its writer is still at work. One id
    // belongs to a process that has ended, the other to one kept running until the test is over.
    const pid_t ended = EndedProcess();
    const RunningProcess running;
    // Names a temporary for an output that neither run below writes. The clearing therefore has to
    // go through the folder and not just look for leftovers of its own file.
    const auto temporary = [](pid_t pid, int n) { return TemporaryName("big.cdi_Line_10020.cdi", pid, n); };
    struct Case {
        const char *what;
        std::function<RecordToolOutcome(const std::string &input)> run;
        const char *output;
    };
    const std::vector<Case> cases = {
        {"point separation",
         [](const std::string &input) { return SplitByPointSeparation(input, 1, 2, 2, 50); },
         "big.cdi_Line_10000.cdi"},
        {"split by line, appended to",
         [](const std::string &input) {
             SplitByLineOptions options;
             options.lineField = 0;
             options.firstDataRow = 2;
             // The output does not exist yet, so this covers the appending way of writing when it
             // starts a new file.
             options.append = true;
             return SplitFileByLine(input, options);
         },
         "L7_big.cdi"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TableFolder dir;
        const std::string input = dir.Write("big.cdi", "Line,X,Y\r\nL7,500000,7000000\r\n");
        // Left by the ended process, so it has to be gone after the run; the next one belongs to
        // the running process and has to stay.
        dir.Write(temporary(ended, 3), "half a file");
        dir.Write(temporary(running.Pid(), 4), "being written");
        const RecordToolOutcome r = c.run(input);
        ASSERT_TRUE(r.ok) << r.message;
        std::vector<std::string> expected = {temporary(running.Pid(), 4), "big.cdi", c.output};
        // The temporary's name holds a process id that changes from run to run, so the expected
        // names are sorted here and not written in a fixed order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderNames(dir.Path()), expected);
    }
}

// A run that writes a hundred files into one folder reads that folder for stale temporaries once,
// not once per file: thousands of files would otherwise take seconds of folder listings.
TEST(RecordTools, AManyFileRunReadsItsFolderOnce)
{
    constexpr int Lines = 100;
    // Two inputs that both lead to 100 files: byValue has a new line value in each record, byGap
    // keeps one value but puts the points 100 apart, over the distance of 50.
    std::string byValue = "Line,X,Y\r\n", byGap = byValue;
    for (int line = 0; line < Lines; ++line) {
        byValue += "L" + std::to_string(line) + ",500000,7000000\r\n";
        byGap += "L,500000," + std::to_string(7000000 + 100 * line) + "\r\n";
    }
    struct Case {
        const char *what;
        // Refers to one of the two texts above instead of copying it, so they must outlive the
        // cases.
        const std::string &input;
        std::function<RecordToolOutcome(const std::string &input)> run;
    };
    const std::vector<Case> cases = {
        {"split by line", byValue, SplitByFirstField(false, false)},
        {"point separation", byGap,
         [](const std::string &input) { return SplitByPointSeparation(input, 1, 2, 2, 50); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TableFolder dir;
        const std::string input = dir.Write("big.csv", c.input);
        RecordToolOutcome r;
        // Counts how often the folder is opened while the function runs. The input is written
        // before, so that does not count.
        const int openings = FolderOpeningsWhile(dir.Path(), [&] { r = c.run(input); });
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.files.size(), size_t{Lines});
        // At least one opening shows that the counter sees the folder at all; without this a
        // counter that saw nothing would pass. One opening per file would give about 100, far over
        // the upper bound.
        EXPECT_GE(openings, 1);
        EXPECT_LE(openings, 2);
    }
}

TEST(PointSeparation, AGapWiderThanTheDistanceStartsTheNextNumber)
{
    TableFolder dir;
    // Northings near 7,000,000: a float would not tell 50 m from 50.25 m there.
    const std::string input = dir.Write("a.csv", "X,Y\r\n500000,7000000\r\n500030,7000040\r\n"
                                                 "500060,7000080.25\r\n500090,7000120.25\r\n0,7000500\r\n");
    // The steps are 30 and 40, exactly 50, which stays in the file, then 30 and 40.25, about 50.2,
    // which starts number 10010, then exactly 50 again. In the last row x is 0, which is taken as
    // missing, so no distance is worked out and the row stays in the current file.
    const RecordToolOutcome r = SplitByPointSeparation(input, 0, 1, 2, 50);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.files, (std::vector<std::string>{dir.Path() + "a.csv_Line_10000.csv",
                                                 dir.Path() + "a.csv_Line_10010.csv"}));
    // The line number is put in front of the record with a blank and not a comma, so the header
    // and the records keep their number of comma-separated cells.
    EXPECT_EQ(FileLines(r.files[0]),
              (std::vector<std::string>{"Line X,Y", "10000 500000,7000000", "10000 500030,7000040"}));
    EXPECT_EQ(FileLines(r.files[1]), (std::vector<std::string>{"Line X,Y", "10010 500060,7000080.25",
                                                               "10010 500090,7000120.25", "10010 0,7000500"}))
        << "a gap of exactly 50 m and a missing coordinate start nothing";
}

TEST(DmsText, ConvertsBothWays)
{
    // The sign stands in front of the degrees and covers the whole angle. Minutes and seconds have
    // two digits, but degrees are not padded, so 0.25 gives 0:15:00.00. With no decimals the point
    // is left out too.
    const struct {
        double value;
        int decimals;
        const char *text;
    } out[] = {
        {-34.5, 5, "-34:30:00.00000"},
        {34.5, 0, "34:30:00"},
        {10.0 + 59.0 / 60 + 59.99999 / 3600, 4,
         "11:00:00.0000"}, // seconds round to 60: minutes and degrees carry
        {139.0 + 7.0 / 60 + 59.99996 / 3600, 5, "139:08:00.00000"},
        {0.25, 2, "0:15:00.00"},
        // No angle: no degrees to write.
        {9.3e18, 5, ""},
        {-1e30, 5, ""},
        {std::numeric_limits<double>::infinity(), 5, ""},
        {std::numeric_limits<double>::quiet_NaN(), 5, ""},
    };
    for (const auto &c : out)
        EXPECT_EQ(DecimalToDmsText(c.value, c.decimals), c.text) << c.value;

    // Blanks, colons and the letters d and m all separate the parts. An S or a W makes the value
    // negative, as a minus sign does: 138:15:36W is -(138 + 15/60 + 36/3600) = -138.26. The sign
    // covers the minutes as well, so -12 06 is -12.1 and not -11.9. Empty text reads as 0.
    const struct {
        const char *text;
        double value;
    } in[] = {{"34 30 00.0S", -34.5},
              {"138:15:36W", -138.26},
              {"-12 06", -12.1},
              {"12d30m", 12.5},
              {"", 0},
              {"45", 45}};
    for (const auto &c : in)
        EXPECT_NEAR(DmsTextToDecimal(c.text), c.value, 1e-9) << c.text;
}

TEST(GravityFix, AddsDecimalAndDmsColumnsAndKeepsShortCells)
{
    TableFolder dir;
    std::string row1 = "1,10,100,2020-01-01,1,10:00,-34 30 00.00,138 15 36.00";
    std::string row2 = "2,10,101,2020-01-01,1,10:05,-34 3,138 15 36.50";
    // Cells 8 to 23 hold their own column number, so a cell that was lost or moved shows at once.
    // Each row has 24 cells, and the input has no header.
    for (int i = 8; i < 24; ++i) {
        row1 += "," + std::to_string(i);
        row2 += "," + std::to_string(i);
    }
    const std::string input = dir.Write("g.csv", row1 + "\r\n" + row2 + "\r\n");
    const RecordToolOutcome r = FixGravityCsv(input);
    ASSERT_TRUE(r.ok);
    // The latitude -34 3 of the second row has five characters, which is what the message is
    // about; the run still succeeds.
    EXPECT_NE(r.message.find("shorter than 8"), std::string::npos) << r.message;
    FileGrid out(input + "_DecimalLatLong.csv");
    // The tool adds a header row, so data row 1 of the input is row 1 of the output.
    ASSERT_EQ(out.RowCount, 3);
    EXPECT_EQ(out.GetCell(16, 0), "  Drift");
    EXPECT_EQ(out.GetCell(27, 0), "StrLongDMS");
    // Cells 6 and 7 are rewritten with colons in place. Columns 24 to 27 are added behind the 24
    // read: decimal latitude and longitude, then both as degree texts with five decimals. The
    // longitude is 138 + 15/60 + 36/3600 = 138.26.
    EXPECT_EQ(out.GetCell(6, 1), "-34:30:00.00");
    EXPECT_EQ(out.GetCell(7, 1), "138:15:36.00");
    EXPECT_EQ(out.GetCell(24, 1), "-34.5000000");
    EXPECT_EQ(out.GetCell(25, 1), "138.2600000");
    EXPECT_EQ(out.GetCell(26, 1), "-34:30:00.00000");
    EXPECT_EQ(out.GetCell(27, 1), "138:15:36.00000");
    EXPECT_EQ(out.GetCell(23, 2), "23") << "nothing lost";
    EXPECT_EQ(out.GetCell(6, 2), "-34 3") << "a short cell is kept as read";
    // The short latitude does not hold back the longitude of the same row, which is converted.
    EXPECT_EQ(out.GetCell(7, 2), "138:15:36.50");
}

// A latitude or longitude that is no angle (past the poles or a turn, beyond a double, no number) is named
// by its data row and kept as read, with no converted values; the rest of its row is converted.
TEST(GravityFix, CellsThatAreNoAngleAreNamedAndKeptAsRead)
{
    TableFolder dir;
    // Kept in a variable of its own because the table below stores only a pointer to its
    // characters.
    const std::string tooLarge = "1" + std::string(400, '0'); // beyond a double
    // Each row pairs a latitude and a longitude with whether each is an angle. A latitude of -95
    // is past the pole and a longitude of -361 past a full turn, but a longitude of 200 is
    // accepted. The bad cells alternate between the columns, so the two are checked independently.
    const struct {
        const char *lat, *lon;
        bool latAngle, lonAngle;
    } rows[] = {
        {"-34 30 00.00", "138 15 36.00", true, true},  {"9300000000000000000", "138 15 36.00", false, true},
        {"-34 30 00.00", "inf inf inf", true, false},  {tooLarge.c_str(), "nan", false, false},
        {"-95 00 00.00", "200 00 00.00", false, true}, {"-34 30 00.00", "-361 00 00.00", true, false},
    };
    std::string text;
    for (const auto &r : rows) {
        text += std::string("1,10,100,2020-01-01,1,10:00,") + r.lat + "," + r.lon;
        for (int i = 8; i < 24; ++i)
            text += "," + std::to_string(i);
        text += "\r\n";
    }
    const std::string input = dir.Write("g.csv", text);
    const RecordToolOutcome r = FixGravityCsv(input);
    ASSERT_TRUE(r.ok);
    // Data rows count from 1 and the first is good, so the list starts at 2. A row with two bad
    // cells, such as row 4, is named once.
    EXPECT_NE(r.message.find("Data rows 2, 3, 4, 5, 6 hold a latitude or longitude that is no angle"),
              std::string::npos)
        << r.message;
    FileGrid out(input + "_DecimalLatLong.csv");
    ASSERT_EQ(out.RowCount, 7);
    for (int row = 1; row <= 6; ++row) {
        const auto &c = rows[row - 1];
        SCOPED_TRACE(row);
        for (int k = 0; k < 2; ++k) {
            // k is 0 for the latitude and 1 for the longitude, which stand side by side: 6 + k is
            // the cell as read, 24 + k its decimal value and 26 + k its degree text.
            const bool angle = k == 0 ? c.latAngle : c.lonAngle;
            const std::string read = k == 0 ? c.lat : c.lon;
            if (angle) {
                // The good angles in the table are written with blanks, and the conversion puts
                // colons there, so a blank left over means the cell was not converted.
                EXPECT_EQ(out.GetCell(6 + k, row).find(' '), std::string::npos) << "converted";
                EXPECT_NE(out.GetCell(24 + k, row), "");
                EXPECT_NE(out.GetCell(26 + k, row), "");
            } else {
                // The cell must be the text as read, even for the 401 digits, and both added cells
                // stay empty so that no made-up position gets into the file.
                EXPECT_EQ(out.GetCell(6 + k, row), read);
                EXPECT_EQ(out.GetCell(24 + k, row), "");
                EXPECT_EQ(out.GetCell(26 + k, row), "");
            }
        }
        EXPECT_EQ(out.GetCell(23, row), "23");
    }
    // Row 5 has the latitude of -95 next to the longitude of 200, so the first text is empty and
    // the second is written in full. Row 6 is the other way round.
    EXPECT_EQ(out.GetCell(26, 5), "");
    EXPECT_EQ(out.GetCell(27, 5), "200:00:00.00000");
    EXPECT_EQ(out.GetCell(26, 6), "-34:30:00.00000");
}
