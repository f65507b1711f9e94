#include "tables/filegrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::string>;

Cells AllCells(const FileGrid &t, int row)
{
    return t.RowCells(row);
}

TEST(FileGridLoading, LinesEndAtCrLfOrCrLfAndATrailingEmptyLineGivesNoRow)
{
    TableFolder dir;
    const FileGrid t(dir.Write("mixed.csv", "a,b\r\nc\rd,e,f\n\nlast\r\n\r\n"));
    EXPECT_EQ(t.Lines.Count(), 6u);
    ASSERT_EQ(t.RowCount, 5);
    EXPECT_EQ(AllCells(t, 0), (Cells{"a", "b"}));
    EXPECT_EQ(AllCells(t, 1), (Cells{"c"}));
    EXPECT_EQ(AllCells(t, 2), (Cells{"d", "e", "f"}));
    // An empty line in the middle is a row without cells.
    EXPECT_EQ(t.CellCount(3), 0);
    EXPECT_EQ(AllCells(t, 4), (Cells{"last"}));
    EXPECT_EQ(t.ColCount, 3);
    EXPECT_EQ(t.GetLine(2), "d,e,f");
    EXPECT_EQ(t.HeaderRow, 0);
    EXPECT_EQ(t.FirstDataRow, 1);
    EXPECT_FLOAT_EQ(t.Null, -99999.99f);
}

// A quoted cell keeps the line breaks inside its quotes: its record is one row, the cells around it
// in place. A stray quote that never closes keeps the lines as they were.
TEST(FileGridLoading, AQuotedCellKeepsItsLineBreaks)
{
    struct Case {
        const char *name;
        std::string text;
        std::vector<Cells> rows;
    };
    const Case cases[] = {
        {"CR LF inside quotes",
         "Hole,Note,Depth\r\nDD1,\"core lost\r\nat 12 m\",40\r\nDD2,plain,55\r\n",
         {{"Hole", "Note", "Depth"}, {"DD1", "core lost\r\nat 12 m", "40"}, {"DD2", "plain", "55"}}},
        {"two breaks and doubled quotes",
         "a,b\n1,\"x\n\"\"y\"\"\nz\"\n2,w\n",
         {{"a", "b"}, {"1", "x\n\"y\"\nz"}, {"2", "w"}}},
        {"a break in the last cell", "a,b\r\n1,\"p\r\nq\"", {{"a", "b"}, {"1", "p\r\nq"}}},
        {"a stray quote", "a,b\r\n1,\"open\r\n2,3\r\n", {{"a", "b"}, {"1", "open"}, {"2", "3"}}},
    };
    TableFolder dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FileGrid t(dir.Write("quoted.csv", c.text));
        ASSERT_EQ(t.RowCount, static_cast<int>(c.rows.size()));
        EXPECT_EQ(t.Lines.Count(), c.rows.size());
        for (size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(AllCells(t, static_cast<int>(r)), c.rows[r]) << r;
    }
    // The record reads the same once saved and read again.
    const FileGrid first(dir.Write("kept.csv", cases[0].text));
    const std::string again = dir.Path() + "again.csv";
    ASSERT_TRUE(first.SaveLines(again));
    const FileGrid second(again);
    ASSERT_EQ(second.RowCount, 3);
    EXPECT_EQ(AllCells(second, 1), cases[0].rows[1]);
}

// The lines are found 16 bytes at a time: on texts of every length, with CR, LF, CR LF and LF CR in
// any place (a block's last byte among them), each line ends at its first CR or LF, a CR LF pair ends
// one line, and the text's last line end starts no line.
TEST(FileGridLoading, LinesAreFoundWhereverTheirEndsFall)
{
    const auto expected = [](std::string_view text) {
        Cells lines;
        for (size_t p = 0; p < text.size();) {
            const size_t end = std::min(text.find_first_of("\r\n", p), text.size());
            lines.emplace_back(text.substr(p, end - p));
            p = end +
                (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n'
                     ? 2
                     : 1);
        }
        return lines;
    };
    const char alphabet[] = {'a', '7', ',', '\r', '\n'};
    uint32_t seed = 777;
    for (int i = 0; i < 5000; ++i) {
        std::string text;
        for (int k = i % 70; k > 0; --k) {
            seed = seed * 1664525u + 1013904223u;
            text += alphabet[(seed >> 16) % sizeof alphabet];
        }
        LineList lines;
        lines.AssignText(text);
        Cells got;
        for (size_t k = 0; k < lines.Count(); ++k)
            got.emplace_back(lines.View(k));
        ASSERT_EQ(got, expected(text)) << i;
    }
}

TEST(FileGridLoading, ByteOrderMarksSelectTheEncoding)
{
    TableFolder dir;
    // "é" is C3 A9 in UTF-8, 00E9 in UTF-16.
    const struct {
        const char *name;
        std::string bytes;
    } files[] = {
        {"utf8.csv", std::string("\xEF\xBB\xBFx,\xC3\xA9\r\n")},
        {"utf16le.csv", std::string("\xFF\xFEx\0,\0\xE9\0\r\0\n\0", 12)},
        {"utf16be.csv", std::string("\xFE\xFF\0x\0,\0\xE9\0\r\0\n", 12)},
    };
    for (const auto &f : files) {
        const FileGrid t(dir.Write(f.name, f.bytes));
        EXPECT_EQ(AllCells(t, 0), (Cells{"x", "\xC3\xA9"})) << f.name;
    }
    // Without a mark the bytes stay as they are (a Windows-1252 "é").
    const FileGrid plain(dir.Write("ansi.csv", "x,\xE9\r\n"));
    EXPECT_EQ(plain.GetCell(1, 0), "\xE9");
}

TEST(FileGridLoading, DelimiterOptionsApplyWhenParsedAgain)
{
    TableFolder dir;
    FileGrid t(dir.Write("opts.txt", "1, 2,,3\na;b c\nx\ty z\t\n"));
    EXPECT_EQ(AllCells(t, 0), (Cells{"1", "2", "", "3"}));
    t.CommaDelimited = true;
    t.ParseTable();
    EXPECT_EQ(AllCells(t, 0), (Cells{"1", " 2", "", "3"}));
    t.CommaDelimited = false;
    t.CustomDelimited = true;
    t.Delimiter = ";";
    t.ParseTable();
    EXPECT_EQ(AllCells(t, 1), (Cells{"a", "b c"}));
    t.TabDelimited = true;
    t.ParseTable();
    EXPECT_EQ(AllCells(t, 2), (Cells{"x", "y z", ""}));
    // Loading again clears the tab and comma options but keeps the custom one.
    t.LoadFile(t.FileName);
    EXPECT_FALSE(t.TabDelimited);
    EXPECT_TRUE(t.CustomDelimited);
    EXPECT_EQ(AllCells(t, 1), (Cells{"a", "b c"}));
}

TEST(FileGridLoading, BadInputGivesAnEmptyTableOrAClearNotice)
{
    TableFolder dir;
    {
        ScriptedInteraction ui;
        const FileGrid missing(dir.Path() + "nothing.csv");
        const FileGrid folder(dir.Path());
        const FileGrid empty(dir.Write("empty.csv", ""));
        for (const FileGrid *t : {&missing, &folder, &empty}) {
            EXPECT_EQ(t->RowCount, 0);
            EXPECT_EQ(t->ColCount, 0);
            EXPECT_EQ(t->GetCell(0, 0), "");
        }
        EXPECT_TRUE(ui.Log().empty());
    }
    {
        ScriptedInteraction ui;
        const FileGrid binary(dir.Write("image.csv", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
        EXPECT_EQ(binary.RowCount, 0);
        ASSERT_EQ(ui.Log().size(), 1u);
        EXPECT_EQ(ui.Log()[0].kind, "notice");
        EXPECT_EQ(ui.Log()[0].caption, "Problem Reading File");
        EXPECT_EQ(ui.Log()[0].text, "Exception: not a text file\r\n" + binary.FileName);
    }
}

TEST(FileGridLoading, AMillionCharacterLineIsOneRow)
{
    TableFolder dir;
    std::string line;
    for (int i = 0; i < 100000; ++i)
        line += "123456789,";
    line += "end";
    const FileGrid t(dir.Write("wide.csv", "h\n" + line + "\nlast\n"));
    ASSERT_EQ(t.RowCount, 3);
    EXPECT_EQ(t.ColCount, 100001);
    EXPECT_EQ(t.GetCell(100000, 1), "end");
    EXPECT_EQ(t.GetCell(99999, 1), "123456789");
    EXPECT_EQ(t.GetCell(0, 2), "last");
}

TEST(FileGridLoading, FirstLinesOnlyReadsTheHeadOfTheFile)
{
    TableFolder dir;
    std::string text;
    for (int i = 0; i < 25; ++i)
        text += "r" + std::to_string(i) + ", \"a b\"\r\n";
    FileGrid t;
    t.FirstLinesOnly = true;
    t.LoadFile(dir.Write("head.csv", text));
    EXPECT_EQ(t.RowCount, 10);
    EXPECT_EQ(t.GetLine(9), "r9\r\na b\r\n");
    EXPECT_EQ(AllCells(t, 9), (Cells{"r9", "a", "b"}));
}

// A line longer than the table's limit keeps the file from loading, whether only the head of the file
// is read or all of it, and whatever ends its lines; a line of exactly the limit loads.
TEST(FileGridLoading, ALineLongerThanTheLimitIsRefusedNamingTheFileAndTheLimit)
{
    constexpr size_t limit = 1000;
    struct Case {
        const char *name;
        bool firstLinesOnly;
        const char *lineEnd;
        size_t secondLine;
        bool loads;
    };
    const Case cases[] = {
        {"head, at the limit", true, "\r\n", limit, true},
        {"head, one over", true, "\r\n", limit + 1, false},
        {"head, far over, no line end", true, "", 50 * limit, false},
        {"whole, at the limit", false, "\r\n", limit, true},
        {"whole, one over", false, "\n", limit + 1, false},
        {"whole, one over, CR line ends", false, "\r", limit + 1, false},
        {"whole, CR lines each within the limit", false, "\r", limit / 2, true},
    };
    TableFolder dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text =
            std::string("h1,h2") + (*c.lineEnd ? c.lineEnd : "\n") + std::string(c.secondLine, 'x');
        if (*c.lineEnd)
            text += c.lineEnd + std::string(limit / 2, 'y') + c.lineEnd + "z" + c.lineEnd;
        const std::string path = dir.Write("long.csv", text);
        ScriptedInteraction ui;
        FileGrid t;
        t.MaxLineBytes = limit;
        t.FirstLinesOnly = c.firstLinesOnly;
        t.LoadFile(path);
        if (c.loads) {
            EXPECT_EQ(t.RowCount, 4);
            EXPECT_EQ(t.GetCell(0, 1).size(), c.secondLine);
            EXPECT_TRUE(ui.Log().empty());
        } else {
            EXPECT_EQ(t.RowCount, 0);
            ASSERT_EQ(ui.Log().size(), 1u);
            EXPECT_NE(ui.Log()[0].text.find(path), std::string::npos) << ui.Log()[0].text;
            EXPECT_NE(ui.Log()[0].text.find("line 2 is longer than 1000 bytes"), std::string::npos)
                << ui.Log()[0].text;
        }
    }
}

TEST(FileGridLoading, TheLineLimitLeavesRoomForTheWidestSurveyRecords)
{
    // A hundred thousand columns of a dozen characters fit; a line of a gigabyte does not.
    EXPECT_GE(FileGrid().MaxLineBytes, size_t(100000) * 12);
    EXPECT_LE(FileGrid().MaxLineBytes, size_t(64) << 20);
}

TEST(FileGridFileNames, AreTakenApart)
{
    TableFolder dir;
    const FileGrid t(dir.Write("line 5.rev.csv", "a\n"));
    EXPECT_EQ(t.Folder, dir.Path());
    EXPECT_EQ(t.NameExt, "line 5.rev.csv");
    EXPECT_EQ(t.Name, "line 5.rev");
    EXPECT_EQ(t.Ext, ".csv");
    EXPECT_EQ(t.File.fileName, "line 5.rev.csv");
    EXPECT_TRUE(t.File.exists);
}

TEST(FileSizes, AreFormattedInTheirUnit)
{
    TableFolder dir;
    const struct {
        size_t bytes;
        const char *text;
    } cases[] = {{0, "0.00 bytes"},
                 {1023, "1023.00 bytes"},
                 {1024, "1.00 KB"},
                 {1536, "1.50 KB"},
                 {1048576, "1.00 MB"}};
    for (const auto &c : cases) {
        const std::string path = dir.Write("size.bin", std::string(c.bytes, 'x'));
        EXPECT_EQ(GetFileSizeBytes(path), static_cast<int64_t>(c.bytes));
        EXPECT_EQ(FormatByteSize(path), c.text);
    }
    EXPECT_EQ(GetFileSizeBytes(dir.Path() + "missing"), 0);
    EXPECT_EQ(FormatByteSize(dir.Path() + "missing"), "0.00 bytes");
}

TEST(SplitDelimited, KeepsEveryPieceAndTheRest)
{
    EXPECT_EQ(SplitDelimited("a,,b,", ","), (Cells{"a", "", "b", ""}));
    EXPECT_EQ(SplitDelimited("a b", ","), (Cells{"a b"}));
    EXPECT_EQ(SplitDelimited("", ","), (Cells{""}));
    EXPECT_EQ(SplitDelimited("x|y", "|;"), (Cells{"x", "y"}));
}

} // namespace
