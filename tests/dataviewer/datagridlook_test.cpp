// How the data grid paints its cells, without painting: role colours of the label row, data bars,
// colour-by rows, link cells by what their path names, green rows above the data.

#include "core/constants.h"
#include "core/myutils_colour.h"
#include "dataviewer/datagridlook.h"
#include "tables/distinctcolours.h"
#include "tables/filegrid.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

TEST(DataGridLook, LabelRowTakesTheColourOfTheLastMatchingRole)
{
    DataGridLook look;
    look.x = 0;
    look.y = 1;
    look.command = 2;
    look.colour = 2;
    EXPECT_EQ(LabelColour(look, 0), HighlightColours[0]);
    EXPECT_EQ(LabelColour(look, 1), HighlightColours[1]);
    EXPECT_EQ(LabelColour(look, 2), HighlightColours[5]) << "colour is tested last and wins";
    EXPECT_EQ(LabelColour(look, 3), ColourWithLuminance(0xC0C0C0, 190));
    const CellStyle label = StyleCell(look, 1, 0, "North");
    EXPECT_TRUE(label.bold);
    EXPECT_EQ(label.background, HighlightColours[1]);
}

TEST(DataGridLook, BarsRowsAndLinks)
{
    TableFolder folder;
    folder.Write("near.txt", "x");
    folder.Write("region.tab", "x");
    const std::string far = folder.Write("far.csv", "x");
    FileGrid table(folder.Write("t.csv", "units,,\nv,link,k\n2,near.txt,a\n6," + far + ",b\n10,region,a\n"));
    table.HeaderRow = 1;
    table.FirstDataRow = 2;
    table.ComputeColumnStats(0);
    DataGridLook look;
    look.table = &table;
    look.labelRow = 1;
    look.firstDataRow = 2;
    look.fixedRows = 2;
    look.link = 1;

    EXPECT_EQ(StyleCell(look, 0, 0, "units").text, 0x008000u) << "above the data, not the label row";
    EXPECT_EQ(StyleCell(look, 0, 2, "2").bar, 0.0);
    EXPECT_EQ(StyleCell(look, 0, 3, "6").bar, 0.5);
    EXPECT_EQ(StyleCell(look, 0, 4, "10").bar, 1.0);
    EXPECT_EQ(StyleCell(look, 2, 4, "a").bar, std::nullopt) << "no statistics, no bars";
    EXPECT_FALSE(StyleCell(look, 0, 3, "6").background) << "odd rows plain";
    EXPECT_EQ(StyleCell(look, 0, 4, "10").background, 0xE5E5E5u) << "even rows banded";

    const CellStyle beside = StyleCell(look, 1, 2, "near.txt");
    EXPECT_TRUE(beside.underline);
    EXPECT_EQ(beside.text, 0x00FF00u);
    EXPECT_EQ(StyleCell(look, 1, 3, far).text, 0xFF0000u);
    EXPECT_EQ(StyleCell(look, 1, 4, "region").text, 0xFF00FFu);
    EXPECT_FALSE(StyleCell(look, 1, 4, "nothing").underline);

    // Colour by the text column: rows get a colour, the bars take it too.
    look.colour = 2;
    look.distinct = true;
    const CellStyle a = StyleCell(look, 0, 2, "2");
    const CellStyle b = StyleCell(look, 0, 3, "6");
    ASSERT_TRUE(a.background && b.background);
    EXPECT_NE(*a.background, *b.background);
    EXPECT_EQ(*StyleCell(look, 0, 4, "10").background, *a.background) << "the same text, the same colour";
    // The list the rows were coloured from, as the look left it.
    const DistinctColourList &list = DistinctColoursOf(look);
    EXPECT_EQ(list.Column(), 2);
    EXPECT_EQ(list.IndexOf("a"), 0);
    EXPECT_EQ(list.IndexOf("b"), 1);
    EXPECT_EQ(list.IndexOf("c"), -1);
}
