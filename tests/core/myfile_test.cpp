#include "core/myfile.h"
#include "core/myutils_convert.h"
#include "tests/support/tempfolder.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Split after a longer line, so that nothing of an earlier split may show through.
std::vector<std::string> FieldsOf(const std::string &text)
{
    DelimitedFields fields;
    fields.Split("left,over,from,\"a longer line\",before", ',');
    fields.Split(text, ',');
    return fields.Strings();
}

std::vector<std::string> ReadAllLines(const std::string &path)
{
    MyFile file(path);
    std::vector<std::string> lines;
    if (!file.OpenRead())
        return lines;
    while (file.ReadLine(false))
        lines.push_back(file.LineText());
    return lines;
}

} // namespace

TEST(DelimitedFields, CommaTextRules)
{
    using V = std::vector<std::string>;
    const struct {
        std::string text;
        V fields;
    } cases[] = {
        {"a,\"b c\",d", V{"a", "b c", "d"}},
        {"a b,c", V{"a", "b", "c"}}, // an unquoted blank ends an item
        {"a,,b", V{"a", "", "b"}},
        {",a", V{"", "a"}},
        {"a,b,", V{"a", "b", ""}},
        {"a,b, ", V{"a", "b"}},
        {"  a , b\t", V{"a", "b"}},
        {"\"x\"\"y\",\"\"", V{"x\"y", ""}},
        {"\"1,5\",2", V{"1,5", "2"}},
        {"\"ab\"cd,e", V{"ab", "cd", "e"}},
        {"\"unterminated,rest", V{"unterminated,rest"}},
        {"caf\xc3\xa9,\xe9t\xe9", V{"caf\xc3\xa9", "\xe9t\xe9"}}, // bytes above 127 belong to the item
        {"", V{}},
        {"   ", V{}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FieldsOf(c.text), c.fields) << c.text;
        EXPECT_EQ(DelimitedToList(c.text, ","), c.fields) << c.text; // the one-off splitter agrees
    }
}

// Lines past 16 bytes, so that quotes, blanks and delimiters fall in the later blocks of the quick
// scan as well as in its last few bytes.
TEST(DelimitedFields, RulesHoldAnywhereInLongLines)
{
    using V = std::vector<std::string>;
    const std::string a16 = "aaaaaaaaaaaaaaaa", b20 = "bbbbbbbbbbbbbbbbbbbb";
    const struct {
        std::string text;
        V fields;
    } cases[] = {
        {a16 + "," + b20 + ",c", V{a16, b20, "c"}},
        {a16 + "," + b20 + ",", V{a16, b20, ""}},                    // a delimiter at the end
        {a16 + ",,," + b20, V{a16, "", "", b20}},                    // empty fields
        {",,,,,,,,,,,,,,,,,,", V(19, "")},                           // nothing but delimiters
        {a16 + ",\"" + b20 + ", x\",y", V{a16, b20 + ", x", "y"}},   // a quote at a field's start
        {a16 + "," + b20 + "\"q\"r,s", V{a16, b20 + "\"q\"r", "s"}}, // quotes inside an unquoted field
        {a16 + ",\"say \"\"hi\"\" " + b20 + "\"," + a16, V{a16, "say \"hi\" " + b20, a16}}, // doubled quotes
        {a16 + ",\"\"\"\"\"\",z", V{a16, "\"\"", "z"}},
        {a16 + ",\"" + b20 + "\"\"", V{a16, b20 + "\""}},        // a doubled quote, then the end
        {a16 + ",\"" + b20, V{a16, b20}},                        // an unterminated quote runs to the end
        {a16 + "," + b20 + " tail,z", V{a16, b20, "tail", "z"}}, // a blank late in the line
        {a16 + "," + b20 + ",x\t", V{a16, b20, "x"}},
        {a16 + ", " + b20 + " , x ,", V{a16, b20, "x", ""}},
        {a16 + "," + b20 + ",\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9,z",
         V{a16, b20, std::string(16, '\xe9'), "z"}},     // bytes above 127 are no blanks
        {a16 + std::string("\0", 1) + b20, V{a16, b20}}, // a NUL byte counts as a blank
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FieldsOf(c.text), c.fields) << c.text;
        EXPECT_EQ(DelimitedToList(c.text, ","), c.fields) << c.text;
    }
    // Lines of every length around the 16-byte blocks, with delimiters in the bytes that the scan of
    // a line's last 16 bytes shares with the block before: each item once.
    for (size_t length = 14; length <= 50; ++length) {
        V fields;
        std::string text;
        for (int i = 0; text.size() < length; ++i) {
            fields.push_back(std::to_string(i % 10) + (i % 3 == 0 ? "x" : ""));
            text += (text.empty() ? "" : ",") + fields.back();
        }
        EXPECT_EQ(FieldsOf(text), fields) << text;
        fields.back() += "\"";
        EXPECT_EQ(FieldsOf(text + "\""), fields) << text << '"'; // a quote in the last byte
        fields.back().pop_back();
        fields.push_back("");
        EXPECT_EQ(FieldsOf(text + ","), fields) << text << ','; // a delimiter in the last byte
    }
    // Any delimiter, blanks and the quote included.
    EXPECT_EQ(DelimitedToList(a16 + ";" + b20 + ";;x", ";"), (V{a16, b20, "", "x"}));
    EXPECT_EQ(DelimitedToList(a16 + "\t" + b20 + "\t\tx", "\t"), (V{a16, b20, "x"}));
    EXPECT_EQ(DelimitedToList(a16 + " " + b20, " "), (V{a16, b20}));
}

// The fields are views of the read buffer: they, and the previous line's, must survive the buffer
// being refilled, moved or enlarged under them, and the end of the file.
TEST(MyFile, FieldsOutliveRefillsOfTheBuffer)
{
    TempFolder dir;
    std::string big; // past the read buffer's 1 MB
    for (int i = 0; big.size() < 2'500'000; ++i)
        big += "v" + std::to_string(i) + ',';
    big += "\"q \"\"end\"\"\"";
    std::string text;
    for (int i = 0; i < 40'000; ++i)
        text += std::to_string(i) + ",\"x " + std::to_string(i) + "\",\"d \"\"" + std::to_string(i) +
                "\"\"\"\r\n";
    text += big + "\r\nlast,line"; // the last line has no line end
    WriteBytes(dir / "refill.csv", text);

    MyFile file(dir / "refill.csv");
    ASSERT_TRUE(file.OpenRead());
    int n = 0, wrong = 0;
    while (n < 40'000 && file.ReadLine(true)) {
        const auto &f = file.Fields();
        const auto &p = file.PreviousFields();
        const std::string i = std::to_string(n), before = std::to_string(n - 1);
        wrong += f.size() != 3 || f[0] != i || f[1] != "x " + i || f[2] != "d \"" + i + "\"" ? 1 : 0;
        if (n > 0)
            wrong +=
                p.size() != 3 || p[0] != before || p[1] != "x " + before || p[2] != "d \"" + before + "\""
                    ? 1
                    : 0;
        ++n;
    }
    EXPECT_EQ(n, 40'000);
    EXPECT_EQ(wrong, 0);
    ASSERT_TRUE(file.ReadLine(true)); // the long line
    EXPECT_EQ(file.GetField(0), "v0");
    EXPECT_EQ(file.GetField(static_cast<int>(file.Fields().size()) - 1), "q \"end\"");
    EXPECT_EQ(file.PreviousFields()[2], "d \"39999\"");
    const size_t wide = file.Fields().size();
    ASSERT_TRUE(file.ReadLine(false)); // not split: the fields stay those of the long line
    EXPECT_EQ(file.LineText(), "last,line");
    EXPECT_EQ(file.Fields().size(), wide);
    EXPECT_EQ(file.Fields()[1], "v1");
    EXPECT_FALSE(file.ReadLine(true));
    EXPECT_EQ(file.Fields()[wide - 1], "q \"end\"");
    EXPECT_EQ(file.PreviousFields()[2], "d \"39999\"");
}

TEST(MyFile, ReadsCrLfAndLfAlikeWithOffsets)
{
    TempFolder dir;
    WriteBytes(dir / "crlf.csv", "x,y\r\n1,2\r\n\r\nlast,\"a b\"");
    WriteBytes(dir / "lf.csv", "x,y\n1,2\n\nlast,\"a b\"");
    for (const char *name : {"crlf.csv", "lf.csv"}) {
        MyFile file(dir / name);
        ASSERT_TRUE(file.OpenRead()) << name;
        std::vector<std::string> lines;
        while (file.ReadLine(true))
            lines.push_back(file.LineText());
        EXPECT_EQ(lines, (std::vector<std::string>{"x,y", "1,2", "", "last,\"a b\""})) << name;
        EXPECT_EQ(file.Fields().Strings(), (std::vector<std::string>{"last", "a b"}));
        EXPECT_EQ(file.LineWithNewline(), "last,\"a b\"\n"); // the last line had no line end
        EXPECT_EQ(file.LineNumber(), 5);                     // the failed read counts
        EXPECT_EQ(file.LinesRead(), 4);
        const int64_t eol = std::string(name) == "crlf.csv" ? 2 : 1;
        EXPECT_EQ(file.LineOffset(0), 0);
        EXPECT_EQ(file.LineOffset(1), 0);
        EXPECT_EQ(file.LineOffset(2), 3 + eol);
        EXPECT_EQ(file.LineOffset(4), 6 + 3 * eol);
        EXPECT_EQ(file.LineOffset(9), -1);
    }
}

TEST(MyFile, ReadsLongLinesWhole)
{
    TempFolder dir;
    std::string huge;
    for (int i = 0; huge.size() < 100'000; ++i)
        huge += std::to_string(i) + ',';
    huge.pop_back();
    const std::string mid(5000, 'm');
    WriteBytes(dir / "wide.csv", "head\r\n" + huge + "\r\n" + mid + "\nend\n");

    MyFile file(dir / "wide.csv");
    ASSERT_TRUE(file.OpenRead());
    ASSERT_TRUE(file.ReadLine(true));
    ASSERT_TRUE(file.ReadLine(true));
    EXPECT_EQ(file.LineText(), huge);
    EXPECT_EQ(file.GetField(0), "0");
    EXPECT_GT(file.Fields().size(), 15000u);
    ASSERT_TRUE(file.ReadLine(false));
    EXPECT_EQ(file.LineText(), mid);
    ASSERT_TRUE(file.ReadLine(false));
    EXPECT_EQ(file.LineText(), "end");
    EXPECT_FALSE(file.ReadLine(false));
    EXPECT_EQ(file.LineText(), "end"); // the end of the file leaves the last line in place
}

TEST(MyFile, ManyLinesAcrossBufferBoundaries)
{
    TempFolder dir;
    std::string text;
    for (int i = 0; i < 200'000; ++i)
        text += std::to_string(i) + ",abc,\"q " + std::to_string(i % 7) + "\"\r\n";
    WriteBytes(dir / "many.csv", text);
    MyFile file(dir / "many.csv");
    ASSERT_TRUE(file.OpenRead());
    int n = 0;
    bool allRight = true;
    while (file.ReadLine(true)) {
        allRight = allRight && file.GetField(0) == std::to_string(n) &&
                   file.GetField(2) == "q " + std::to_string(n % 7) && file.Fields().size() == 3;
        ++n;
    }
    EXPECT_EQ(n, 200'000);
    EXPECT_TRUE(allRight);
}

TEST(MyFile, FieldsNumbersAndDistances)
{
    TempFolder dir;
    WriteBytes(dir / "xy.csv", "0.5,0.5,a\n3.5,4.5,\"b c\"\n0,9,x\n1e3,abc,\n,,a,,b\n");
    MyFile file(dir / "xy.csv");
    ASSERT_TRUE(file.OpenRead());
    ASSERT_TRUE(file.ReadLine(true));
    EXPECT_EQ(file.DistanceFromPrevious(0, 1), 0.0f); // first line
    EXPECT_EQ(file.GetFloat(-1, 7), 7.0f);
    EXPECT_EQ(file.GetFloat(3, 7), 7.0f);
    EXPECT_EQ(file.GetField(-1), "0.5\r\n0.5\r\na\r\n");
    EXPECT_EQ(file.GetField(3), "");
    ASSERT_TRUE(file.ReadLine(true));
    EXPECT_FLOAT_EQ(file.DistanceFromPrevious(0, 1), 5.0f);
    EXPECT_EQ(file.GetPreviousFloat(1, 7), 0.5f);
    EXPECT_EQ(file.LineWithoutField(0), "4.5,b c");
    EXPECT_EQ(file.LineWithoutField(5), "3.5,4.5,\"b c\"");
    ASSERT_TRUE(file.ReadLine(true));
    EXPECT_EQ(file.DistanceFromPrevious(0, 1), 0.0f); // x of 0 marks a missing coordinate
    ASSERT_TRUE(file.ReadLine(true));
    EXPECT_EQ(file.GetFloat(0, 7), 1000.0f);
    EXPECT_EQ(file.GetFloat(1, 7), 7.0f);
    EXPECT_EQ(file.GetFloat(2, 7), 7.0f);
    ASSERT_TRUE(file.ReadLine(true));
    EXPECT_EQ(file.LineWithoutField(2), "b"); // leading empty fields add nothing
    EXPECT_EQ(file.LineWithoutField(0), "a,,b");
    file.Close();
    EXPECT_EQ(file.GetFloat(0, 7), 7.0f);
    EXPECT_EQ(file.LineText(), "");
}

TEST(MyFile, EmptyMissingAndFolderFiles)
{
    TempFolder dir;
    WriteBytes(dir / "empty.csv", "");
    MyFile empty(dir / "empty.csv");
    ASSERT_TRUE(empty.OpenRead());
    EXPECT_FALSE(empty.ReadLine(true));
    EXPECT_EQ(empty.LineNumber(), 1);

    for (const std::string &path : {dir / "missing.csv", dir.Path()}) {
        MyFile file(path);
        EXPECT_FALSE(file.OpenRead()) << path;
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.ReadLine(true));
        EXPECT_EQ(file.GetFloat(0, 3), 3.0f);
        EXPECT_EQ(file.LineWithNewline(), "");
        EXPECT_TRUE(file.Close());
    }
    MyFile nowhere(dir / "missing/out.csv");
    EXPECT_FALSE(nowhere.OpenWrite(false));
    EXPECT_FALSE(nowhere.WriteLine("x"));
}

TEST(MyFile, OpensCompanionsWrittenInAnotherLetterCase)
{
    TempFolder dir;
    WriteBytes(dir / "L100-INTERP1.CSV", "old\r\n");
    EXPECT_EQ(ReadAllLines(dir / "l100-interp1.csv"), std::vector<std::string>{"old"});

    MyFile out(dir / "L100-interp1.csv");
    ASSERT_TRUE(out.OpenWrite(false));
    out.WriteLine("new");
    EXPECT_TRUE(out.Close());
    // The existing file was replaced, not joined by a second one.
    EXPECT_EQ(ReadBytes(dir / "L100-INTERP1.CSV"), "new\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(MyFile, WritesCrLfLines)
{
    TempFolder dir;
    MyFile file(dir / "out.csv");
    ASSERT_TRUE(file.OpenWrite(false));
    EXPECT_FALSE(file.Write(""));
    EXPECT_TRUE(file.WriteLine(""));
    EXPECT_TRUE(file.Write("a\nb\r\n"));
    EXPECT_TRUE(file.Write("c\r"));
    EXPECT_TRUE(file.Write("\n"));
    EXPECT_TRUE(file.WriteLine("d"));
    EXPECT_TRUE(file.WriteTimeStamped("started"));
    EXPECT_FALSE(file.ReadLine(false));
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Close()); // closing twice is harmless
    EXPECT_FALSE(file.Write("late"));
    const std::string text = ReadBytes(dir / "out.csv");
    EXPECT_TRUE(text.starts_with("\r\na\r\nb\r\nc\r\nd\r\n")) << text;
    EXPECT_TRUE(
        std::regex_match(text.substr(14), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,   started\r\n)")))
        << text;
}

TEST(MyFile, AppendsAndReopensAfterClose)
{
    TempFolder dir;
    MyFile file(dir / "log.txt");
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(file.OpenWrite(round > 0));
        file.WriteLine("line " + std::to_string(round));
        EXPECT_TRUE(file.Close());
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadAllLines(dir / "log.txt"), (std::vector<std::string>{"line 0", "line 1", "line 2"}));
    ASSERT_TRUE(file.OpenRead());
    ASSERT_TRUE(file.ReadLine(true));
    EXPECT_EQ(file.LineNumber(), 1);
    EXPECT_EQ(file.LinesRead(), 1);
    EXPECT_EQ(file.File().fileName, "log.txt");
}

TEST(MyFile, AnInterruptedWriteLeavesTheOldFileIntact)
{
    TempFolder dir;
    const std::string path = dir / "L1-interp1.csv";
    WriteBytes(path, "old content\r\n");
    ::chmod(path.c_str(), 0640);
    {
        MyFile file(path);
        ASSERT_TRUE(file.OpenWrite(false));
        for (int i = 0; i < 20000; ++i)
            file.WriteLine("new row " + std::to_string(i));
        // A crash now would leave this on disk.
        EXPECT_EQ(ReadBytes(path), "old content\r\n");
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadAllLines(path).size(), 20000u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the file keeps its permissions
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(MyFile, AFailedWriteIsReportedAndChangesNothing)
{
    TempFolder dir;
    const std::string path = dir / "L1-annotation.csv";
    WriteBytes(path, "old content\r\n");

    // A full disk, as far as this process can tell.
    MyFile file(path);
    ASSERT_TRUE(file.OpenWrite(false));
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit previous {};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    struct rlimit small = previous;
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    for (int i = 0; i < 20000; ++i)
        file.WriteLine("new row " + std::to_string(i));
    const bool closed = file.Close();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(closed);
    EXPECT_EQ(ReadBytes(path), "old content\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

    // A target that cannot be replaced.
    fs::create_directory(dir / "folder.csv");
    MyFile onFolder(dir / "folder.csv");
    ASSERT_TRUE(onFolder.OpenWrite(false));
    onFolder.WriteLine("x");
    EXPECT_FALSE(onFolder.Close());
    EXPECT_TRUE(fs::is_directory(dir / "folder.csv"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

TEST(MyFile, LoadIntoGridMakesRowsAsWideAsTheWidestLine)
{
    TempFolder dir;
    WriteBytes(dir / "g.csv", "a,b\nc,d,e,f\n\ng\n");
    MyFile file(dir / "g.csv");
    std::vector<std::vector<std::string>> grid{{"stale"}};
    file.LoadIntoGrid(grid); // not open: untouched
    EXPECT_EQ(grid.size(), 1u);
    ASSERT_TRUE(file.OpenRead());
    file.LoadIntoGrid(grid);
    using R = std::vector<std::string>;
    EXPECT_EQ(grid, (std::vector<R>{R{"a", "b", "", ""}, R{"c", "d", "e", "f"}, R{"", "", "", ""},
                                    R{"g", "", "", ""}}));
}

TEST(MyFile, ReadsSurveyFilesFromOtherPrograms)
{
    const std::string realdata = KORVEL_REALDATA;
    if (!fs::is_directory(realdata))
        GTEST_SKIP() << "no sample files in " << realdata;
    const struct {
        std::string path;
        int lines;
        size_t fields;
    } cases[] = {
        {"aseg_gdf/Tempest-AusAEM-2020.dat", 1277, 114},
        {"aem/AusAEM_02_NT&WA_AEM_Tranche1_GA_vsum_inversion.dat", 100, 188},
        {"aem/Mugrave_WB_MGA52.dat", 38, 132},
    };
    for (const auto &c : cases) {
        const std::string path = realdata + "/" + c.path;
        MyFile file(path);
        ASSERT_TRUE(file.OpenRead()) << c.path;
        EXPECT_TRUE(file.File().Sibling(".DFN").exists) << c.path; // its definition file, by any case
        int wrongWidth = 0;
        std::string last;
        while (file.ReadLine(true)) {
            wrongWidth += file.Fields().size() != c.fields ? 1 : 0;
            last = file.LineText();
        }
        EXPECT_EQ(file.LinesRead(), c.lines) << c.path;
        EXPECT_EQ(wrongWidth, 0) << c.path;
        // The offsets lead to the end of the file: no byte was lost or counted twice.
        const auto size = static_cast<int64_t>(fs::file_size(path));
        const int64_t end = file.LineOffset(c.lines) + static_cast<int64_t>(last.size());
        EXPECT_TRUE(end == size || end + 1 == size || end + 2 == size) << c.path;
    }
}
