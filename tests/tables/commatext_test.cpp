#include "tables/commatext.h"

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
