// The wanted cells of rows read one after another by the same reader: nothing of an earlier row shows
// through in a later, shorter one, and the words for values no float holds are counted per row.

#include "model/sectionreading.h"
#include "tables/commatext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

TEST(WantedCells, EachRowShowsOnlyItsOwnCells)
{
    // Columns 1 and 3, column 3 twice, and one the table lacks (-1).
    WantedCells cells({1, 3, -1, 3});
    struct Row {
        std::string line;
        bool whole;
        int count;
        std::vector<std::string> texts; // of the wanted columns, in the order wanted
        int notFinite;                  // a column wanted twice counts once
    } rows[] = {
        {"a,b,c,d,e", true, 4, {"b", "d", "", "d"}, 0},
        {"1,2", false, 2, {"2", "", "", ""}, 0},
        {"1,NaN,3,-inf\r\nnext,line", true, 4, {"NaN", "-inf", "", "-inf"}, 2},
        {"1,2,3,4", true, 4, {"2", "4", "", "4"}, 0},
        {"", false, 0, {"", "", "", ""}, 0},
        {"x,\"q \"\"t\"\"\",y", false, 3, {"q \"t\"", "", "", ""}, 0},
        {"1, 7 ,3,\"8\"", true, 4, {"7", "8", "", "8"}, 0},
        {"9", false, 1, {"", "", "", ""}, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.line);
        EXPECT_EQ(cells.ReadLine(r.line), r.whole);
        EXPECT_EQ(cells.Count(), r.count);
        std::vector<std::string> texts;
        for (size_t i = 0; i < 4; ++i)
            texts.emplace_back(cells.Text(i));
        EXPECT_EQ(texts, r.texts);
        EXPECT_EQ(cells.NotFiniteCells(), r.notFinite);
    }
}

// A row splits the same when a blank, tab or quote stops the quick separator scan anywhere in it: the
// cells before the stop, those after it and the words among them are the general splitter's.
TEST(WantedCells, ARowStoppedAnywhereSplitsAsTheGeneralSplitter)
{
    const std::vector<int> wanted = {0, 2, 5, 9, 11, 14, -1, 5};
    const std::string row = "nan,12.5,abc,1e5,-3,x,7777777,88,9,10.25,ii,inf,12";
    const auto notFinite = [](std::string_view text) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        if (!text.empty() && (text[0] == '-' || text[0] == '+'))
            text.remove_prefix(1);
        return text == "nan" || text == "inf" || text == "infinity";
    };
    WantedCells cells(wanted);
    for (const char stop : {' ', '\t', '"'})
        for (size_t at = 0; at <= row.size(); ++at)
            for (const char *after : {"", "\r\n2,3", "\n"}) {
                const std::string line = row.substr(0, at) + stop + row.substr(at) + after;
                SCOPED_TRACE(line);
                std::vector<std::string> all;
                ForEachCell<true>(line, CommaText, [&all](std::string_view cell) { all.emplace_back(cell); });
                const int count = std::min<int>(static_cast<int>(all.size()), 15);
                EXPECT_EQ(cells.ReadLine(line), count == 15);
                EXPECT_EQ(cells.Count(), count);
                int words = 0;
                for (size_t i = 0; i < wanted.size(); ++i) {
                    const int c = wanted[i];
                    const std::string want =
                        c >= 0 && c < count ? all[static_cast<size_t>(c)] : std::string();
                    EXPECT_EQ(cells.Text(i), want) << "column " << c;
                    words += i + 1 < wanted.size() && notFinite(want); // the last repeats column 5
                }
                EXPECT_EQ(cells.NotFiniteCells(), words);
            }
}
