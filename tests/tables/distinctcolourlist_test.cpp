// The list of distinct texts a colour column is coloured by follows the grid's cells as they are typed,
// pasted or given a row, from the texts they held and hold, without being made from the whole column
// again; it is made again only when more changed than a cell at a time.

#include "tables/distinctcolours.h"
#include "tables/filegrid.h"
#include "tables/stringgrid.h"
#include "tests/tables/tablefiles.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// Named: the unity build puts this file beside others with helpers of the same names.
namespace distinctcolourlist {
namespace {

// The list's texts in their order, read back through IndexOf over the texts that may be in it.
std::vector<std::string> Listed(const DistinctColourList &list, const std::vector<std::string> &candidates)
{
    std::vector<std::string> texts(list.Count());
    for (const std::string &text : candidates) {
        const int at = list.IndexOf(text);
        if (at >= 0 && static_cast<size_t>(at) < texts.size())
            texts[static_cast<size_t>(at)] = text;
    }
    return texts;
}

} // namespace

TEST(DistinctColourList, FollowsEachCellTypedIntoTheGridAndIsMadeAgainOnlyForMore)
{
    TableFolder folder;
    FileGrid table(folder.Write("t.csv", "ID,V\r\na,1\r\nb,2\r\nc,3\r\nb,4\r\n"));
    ASSERT_EQ(table.RowCount, 5);
    StringGrid grid;
    table.ToStringGrid(grid);
    DistinctColourList list;
    ASSERT_EQ(list.Follow(table, 0, &grid, 0, 1), 3u);
    ASSERT_EQ(list.TimesMade(), 1u);

    struct Step {
        const char *name;
        std::function<void()> change;
        std::vector<std::string> texts; // the list after it, in order
        bool madeAgain;
    };
    const Step steps[] = {
        {"a cell typed outside the colour column", [&] { grid.SetCell(1, 2, "99"); }, {"a", "b", "c"}, false},
        {"a new text typed over a text the table holds elsewhere",
         [&] { grid.SetCell(0, 1, "d"); },
         {"a", "b", "c", "d"},
         false},
        {"the new text typed over the table's only c",
         [&] { grid.SetCell(0, 3, "d"); },
         {"a", "b", "c", "d"},
         false},
        {"one of the two cells of the typed text typed back",
         [&] { grid.SetCell(0, 1, "a"); },
         {"a", "b", "c", "d"},
         false},
        {"the last cell of the typed text emptied", [&] { grid.SetCell(0, 3, ""); }, {"a", "b", "c"}, false},
        {"a typed text before every other", [&] { grid.SetCell(0, 2, "0"); }, {"0", "a", "b", "c"}, false},
        {"the name row above the first data row",
         [&] { grid.SetCell(0, 0, "zz"); },
         {"0", "a", "b", "c"},
         false},
        {"a row given its texts",
         [&] {
             grid.SetRow(4, {"e", "5"});
         },
         {"0", "a", "b", "c", "e"},
         false},
        {"two cells pasted at once",
         [&] {
             grid.SetColumnCells(0, {{1, "f"}, {2, "g"}});
         },
         {"a", "b", "c", "e", "f", "g"},
         false},
        {"the rows sorted, then the top row typed over",
         [&] {
             ASSERT_TRUE(SortStringGridRowsByColumn(&grid, 0, 1, true, false));
             ASSERT_EQ(grid.Cell(0, 1), "g");
             grid.SetCell(0, 1, "h");
         },
         {"a", "b", "c", "e", "f", "h"},
         false},
        {"three hundred cells typed before the list was asked again",
         [&] {
             for (int k = 0; k < 300; ++k)
                 grid.SetCell(1, 1 + k % 4, std::to_string(k));
         },
         {"a", "b", "c", "e", "f", "h"},
         true},
        {"the table shown anew", [&] { table.ToStringGrid(grid); }, {"a", "b", "c"}, true},
    };
    const std::vector<std::string> candidates = {"ID", "zz", "0", "a", "b", "c",
                                                 "d",  "e",  "f", "g", "h", "99"};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const uint64_t made = list.TimesMade();
        step.change();
        EXPECT_EQ(list.Follow(table, 0, &grid, 0, 1), step.texts.size());
        EXPECT_EQ(Listed(list, candidates), step.texts);
        EXPECT_EQ(list.TimesMade(), made + (step.madeAgain ? 1 : 0));
        // A list made now from the whole column holds the same texts in the same places.
        DistinctColourList fresh;
        fresh.Follow(table, 0, &grid, 0, 1);
        EXPECT_EQ(Listed(fresh, candidates), step.texts);
    }
}

} // namespace distinctcolourlist
