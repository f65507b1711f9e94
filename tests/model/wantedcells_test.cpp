// The wanted cells of rows read one after another by the same reader: nothing of an earlier row shows
// through in a later, shorter one, and the words for values no float holds are counted per row.

#include "model/sectionreading.h"

#include <gtest/gtest.h>

#include <string>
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
