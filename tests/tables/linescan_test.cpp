#include "tables/filegrid.h"
#include "tables/linelist.h"
#include "tables/linescan.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using Starts = std::vector<uint64_t>;

// Where each line starts, found one line at a time: a line ends at its first CR or LF, a CR LF pair
// ends one line, and a line end at the very end starts no line.
Starts ReferenceStarts(std::string_view text, size_t origin)
{
    Starts starts;
    for (size_t p = origin; p < text.size();) {
        starts.push_back(p - origin);
        const size_t end = std::min(text.find_first_of("\r\n", p), text.size());
        p = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    }
    return starts;
}

// The most cells of a line, each line split on its own.
size_t ReferenceWidest(std::string_view text, size_t origin, SplitRule rule)
{
    size_t widest = 0;
    for (const uint64_t start : ReferenceStarts(text, origin))
        widest = std::max(widest, CountCells<true>(text.substr(origin + start), rule));
    return widest;
}

const SplitRule ScanRules[] = {CommaText, {',', true}, {';', true}, {'\t', true}, {';', false}};

// The one pass finds the lines and the widest line's cells of the line-by-line split, on texts of
// quotes around separators and line ends, blanks, tabs, NULs, empty and CR-only lines and lines of every
// length across the 64-byte blocks, whether the text is scanned whole or in pieces as it is read.
TEST(LineScanning, AgreesWithSplittingLineByLine)
{
    const char alphabet[] = {'a', '7', ',', ',', ',', ';', ' ', '\t', '"', '\r', '\n', '\0', '!'};
    uint32_t seed = 4242;
    const auto next = [&seed](uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        // Mostly plain cells, as in a real table, so that the plain lines take the separator count.
        const uint32_t plainShare = i % 3 == 0 ? 0 : 90;
        for (int k = static_cast<int>(next(300)); k > 0; --k)
            text += next(100) < plainShare ? "a7,"[next(3)] : alphabet[next(sizeof alphabet)];
        const size_t origin = i % 5 == 0 ? std::min<size_t>(3, text.size()) : 0;
        const Starts expected = ReferenceStarts(text, origin);
        for (const SplitRule &rule : ScanRules) {
            const size_t widest = ReferenceWidest(text, origin, rule);
            LineScan whole(rule);
            whole.Start(origin, text.size());
            whole.Finish(text.data(), text.size());
            ASSERT_EQ(whole.Widest(), widest) << i << " [" << text << "]";
            const Starts got = [&] {
                const auto starts = whole.TakeStarts();
                return Starts(starts.begin(), starts.end());
            }();
            ASSERT_EQ(got, expected) << i << " [" << text << "]";

            LineScan pieces(rule);
            pieces.Start(origin, i % 2 ? text.size() : 0);
            for (size_t read = origin; read < text.size(); read += 1 + next(150))
                pieces.Scan(text.data(), read);
            pieces.Finish(text.data(), text.size());
            ASSERT_EQ(pieces.Widest(), widest) << i << " [" << text << "]";
            const auto starts = pieces.TakeStarts();
            ASSERT_EQ(Starts(starts.begin(), starts.end()), expected) << i << " [" << text << "]";
        }
    }
}

// The widest row and the row count of tables whose lines defeat a plain separator count.
TEST(LineScanning, TablesCountTheirWidestRow)
{
    const std::string longPlain =
        "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28";
    const struct {
        std::string text;
        int rows;
        int cols;
    } cases[] = {
        {"a,b\r\n\"x,y,z\",w\r\n", 2, 2},
        {"\"open, quote\r\n1,2,3,4\r\n", 2, 4},
        {"a b c d e\n1,2\n", 2, 5},
        {"a\tb\tc\n1,2\n", 2, 3},
        {"1,2,\n", 1, 3},
        {"1, 2,3 ,\r\n", 1, 4},
        {"\r\r\r1,2\r", 4, 2},
        {"1\n\n\n", 2, 1},
        {"x\n" + longPlain, 2, 28},
        {longPlain + ",\"q,\"\"r\"\r\n" + longPlain + "\r\n", 2, 29},
        {"\n\n", 1, 0},
    };
    TableFolder dir;
    for (const auto &c : cases) {
        const FileGrid t(dir.Write("nasty.csv", c.text));
        EXPECT_EQ(t.RowCount, c.rows) << "[" << c.text << "]";
        EXPECT_EQ(t.ColCount, c.cols) << "[" << c.text << "]";
    }
    // Parsed again by another rule, the rows are counted by that rule.
    FileGrid t(dir.Write("loose.csv", "a b, c\n"));
    EXPECT_EQ(t.ColCount, 3);
    t.CommaDelimited = true;
    t.ParseTable();
    EXPECT_EQ(t.ColCount, 2);
}

// A file larger than a piece read at a time, with a CR LF across the pieces' edge and after a
// byte-order mark, gives the lines and widest row of the whole text.
TEST(LineScanning, FilesReadInPiecesGiveTheLinesOfTheWholeText)
{
    TableFolder dir;
    for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
        std::string text = mark;
        for (size_t row = 0; text.size() < (size_t(5) << 19); ++row)
            text += std::to_string(row) + ",7.5,-3" + std::string(row % 7, ',') + (row % 3 ? "\r\n" : "\n");
        // A CR LF pair at each edge of the first pieces.
        for (const size_t edge : {size_t(1) << 20, size_t(2) << 20}) {
            text[edge - 2] = 'x';
            text[edge - 1] = '\r';
            text[edge] = '\n';
            text[edge + 1] = 'y';
        }
        text += "\"last, \"\"quoted\"\"\",,,,,,,,,,,,,,,,,,,";
        const FileGrid t(dir.Write("big.csv", text));
        const size_t origin = mark.size();
        EXPECT_EQ(static_cast<size_t>(t.RowCount), ReferenceStarts(text, origin).size()) << mark.size();
        EXPECT_EQ(static_cast<size_t>(t.ColCount), ReferenceWidest(text, origin, CommaText)) << mark.size();
        EXPECT_EQ(t.ColCount, 20);
        EXPECT_EQ(t.GetLine(0).substr(0, 2), "0,");
    }
}

// The widest line counted with the lines holds only while they are as they were assigned.
TEST(LineScanning, TheWidestLineIsForgottenWhenTheLinesChange)
{
    LineList lines;
    lines.AssignText(std::make_shared<const TextBlock>(std::string("1,2,3\n4\n")), CommaText);
    size_t widest = 0;
    ASSERT_TRUE(lines.WidestLine(CommaText, widest));
    EXPECT_EQ(widest, 3u);
    EXPECT_FALSE(lines.WidestLine({';', true}, widest));
    LineList copy = lines;
    EXPECT_TRUE(copy.WidestLine(CommaText, widest));
    lines.Delete(0);
    EXPECT_FALSE(lines.WidestLine(CommaText, widest));
    copy.Add("5,6,7,8");
    EXPECT_FALSE(copy.WidestLine(CommaText, widest));
}

} // namespace
