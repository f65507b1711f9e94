#include "tables/commatext.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

using Cells = std::vector<std::string>;

struct SplitCase {
    std::string line;
    SplitRule rule;
    Cells cells;
};

const SplitRule Tab{'\t', true};
const SplitRule StrictComma{',', true};
const SplitRule Semicolon{';', true};
const SplitRule AllRules[] = {CommaText, StrictComma, Semicolon, Tab, SplitRule{';', false}};

// A line of length bytes: a share of them (below out of 2^(32 - shift)) from plain, the rest quotes,
// blanks, line ends, NULs and the like.
std::string RandomLine(uint32_t &seed, size_t length, std::string_view plain, int shift, uint32_t below)
{
    const char alphabet[] = {'a', '7', ',', ',', ';', ' ', '"', '\r', '\n', '\t', '\0', '\xE9'};
    std::string line;
    for (size_t k = 0; k < length; ++k) {
        seed = seed * 1664525u + 1013904223u;
        line += (seed >> shift) < below ? plain[(seed >> 8) % plain.size()]
                                        : alphabet[(seed >> 12) % sizeof alphabet];
    }
    return line;
}

TEST(Splitting, FollowsTheDelimitedTextRules)
{
    const SplitCase cases[] = {SplitCase{"a, b  c", CommaText, {"a", "b", "c"}},
                               SplitCase{",x", CommaText, {"", "x"}},
                               SplitCase{"a,", CommaText, {"a", ""}},
                               SplitCase{"a, ", CommaText, {"a"}},
                               SplitCase{"a b\t\tc", Tab, {"a b", "", "c"}},
                               SplitCase{"\"x, y\",z", CommaText, {"x, y", "z"}},
                               SplitCase{"\"x, y\",z", StrictComma, {"x, y", "z"}},
                               SplitCase{"1, 2,,3", CommaText, {"1", "2", "", "3"}},
                               SplitCase{"1, 2,,3", StrictComma, {"1", " 2", "", "3"}},
                               SplitCase{"a;b c", Semicolon, {"a", "b c"}},
                               SplitCase{"\"say \"\"hi\"\"\",2", CommaText, {"say \"hi\"", "2"}},
                               SplitCase{"\"open, to the end", CommaText, {"open, to the end"}},
                               SplitCase{"\"ab\"cd,e", CommaText, {"ab", "cd", "e"}},
                               SplitCase{"  lead\ttab\r\n", CommaText, {"lead", "tab"}},
                               SplitCase{"", CommaText, {}},
                               SplitCase{"   ", CommaText, {}},
                               SplitCase{std::string("x,y\0z,w", 7), CommaText, {"x", "y"}},
                               SplitCase{"\xE9t\xE9,\xC3\xA9", CommaText, {"\xE9t\xE9", "\xC3\xA9"}}};
    for (const SplitCase &c : cases) {
        EXPECT_EQ(SplitCells(c.line, c.rule), c.cells) << "line: [" << c.line << "]";
        EXPECT_EQ(CountCells(c.line, c.rule), c.cells.size()) << "line: [" << c.line << "]";
    }
}

// Counting takes a shortcut for lines without quotes or blanks; on every line, inside a file's text
// or alone, it must count what splitting finds.
TEST(Splitting, CountingAgreesWithSplitting)
{
    const auto split = [](std::string_view line, SplitRule rule, bool atLineEnd) {
        size_t cells = 0;
        if (atLineEnd)
            ForEachCell<true>(line, rule, [&cells](std::string_view) { ++cells; });
        else
            ForEachCell<false>(line, rule, [&cells](std::string_view) { ++cells; });
        return cells;
    };
    uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Mostly plain cells, so the shortcut is taken as often as not.
        const std::string line = RandomLine(seed, static_cast<size_t>(i % 9), "a,7", 28, 12);
        for (const SplitRule &rule : AllRules) {
            EXPECT_EQ(CountCells<true>(line, rule), split(line, rule, true)) << "[" << line << "]";
            EXPECT_EQ(CountCells<false>(line, rule), split(line, rule, false)) << "[" << line << "]";
        }
    }
    const std::string_view text = "1,2,3\r\n4,5\n\r\n,,\r\n";
    EXPECT_EQ(CountCells<true>(text, CommaText), 3u);
    EXPECT_EQ(CountCells<true>(text.substr(7), CommaText), 2u);
    EXPECT_EQ(CountCells<true>(text.substr(11), CommaText), 0u);
    EXPECT_EQ(CountCells<true>(text.substr(13), CommaText), 3u);
}

// Splitting takes a shortcut for lines, or their starts, without quotes or blanks; on every line,
// inside a file's text or alone, it must give the cells of the byte-by-byte split, views of the same
// bytes, and stop where that stops.
TEST(Splitting, ShortcutGivesTheCellsOfTheByteByByteSplit)
{
    const auto collect = [](std::string_view line, SplitRule rule, bool atLineEnd, bool byByte, size_t most) {
        std::vector<std::string> cells;
        const auto add = [&cells, most](std::string_view cell) {
            cells.emplace_back(cell);
            return cells.size() < most;
        };
        if (atLineEnd && byByte)
            commatext::ForEachCellByByte<true>(line, rule, add);
        else if (atLineEnd)
            ForEachCell<true>(line, rule, add);
        else if (byByte)
            commatext::ForEachCellByByte<false>(line, rule, add);
        else
            ForEachCell<false>(line, rule, add);
        return cells;
    };
    uint32_t seed = 54321;
    for (int i = 0; i < 20000; ++i) {
        // Past one and two blocks of 16 bytes, with the odd byte anywhere in them.
        const std::string line = RandomLine(seed, static_cast<size_t>(i % 41), "a,7,", 27, 29);
        const size_t most = i % 3 == 0 ? 1 + static_cast<size_t>(i % 5) : SIZE_MAX;
        for (const SplitRule &rule : AllRules) {
            for (const bool atLineEnd : {true, false})
                ASSERT_EQ(collect(line, rule, atLineEnd, false, most),
                          collect(line, rule, atLineEnd, true, most))
                    << "[" << line << "] " << atLineEnd;
            // Counting, 16 bytes at a time on these longer lines, counts what splitting finds.
            ASSERT_EQ(CountCells<true>(line, rule), collect(line, rule, true, true, SIZE_MAX).size()) << line;
            ASSERT_EQ(CountCells<false>(line, rule), collect(line, rule, false, true, SIZE_MAX).size())
                << line;
        }
    }
    // The cells are views of the line's own bytes.
    const std::string_view text = "12.5,-3,,x\r\nnext";
    std::vector<std::string_view> views;
    ForEachCell<true>(text, CommaText, [&views](std::string_view cell) { views.push_back(cell); });
    ASSERT_EQ(views.size(), 4u);
    EXPECT_EQ(views[0].data(), text.data());
    EXPECT_EQ(views[3], "x");
    EXPECT_EQ(views[3].data(), text.data() + 9);
}

TEST(Splitting, StopsWhenTheCallerHasWhatItNeeds)
{
    std::vector<std::string> seen;
    ForEachCell("a,b,c,d", CommaText, [&seen](std::string_view cell) {
        seen.emplace_back(cell);
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (Cells{"a", "b"}));
}

TEST(CommaTextWriting, QuotesWhatTheReaderWouldOtherwiseSplitAndReadsBack)
{
    const Cells cells{"plain", "New York", "3,5", "say \"hi\"", "\"lead", "", "tab\there", "x"};
    const std::string line = JoinCommaText(cells);
    EXPECT_EQ(line, "plain,\"New York\",\"3,5\",\"say \"\"hi\"\"\",\"\"\"lead\",,\"tab\there\",x");
    EXPECT_EQ(SplitCells(line, CommaText), cells);
    // One empty cell alone is written so that it reads back as one cell.
    EXPECT_EQ(JoinCommaText({""}), "\"\"");
    EXPECT_EQ(SplitCells(JoinCommaText({""}), CommaText), Cells{""});
}

} // namespace
