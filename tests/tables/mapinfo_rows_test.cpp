// A map layer's rows (a line of text per vertex or part) are made when first used: drawing never makes
// them, and what a table view then finds is what reading them at once would have given.

#include "tables/mapinfotab.h"

#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Texts a row must quote to keep them one cell each, a feature without a shape, and every class.
const char *const AwkwardMif = R"(Version 300
Charset "Neutral"
Delimiter ","
CoordSys Earth Projection 1, 104
Columns 3
  Name Char(20)
  Note Char(20)
  Code Integer
Data

Point 1 2
Pline 3
0 0
1 1
2 0
Region 1
  4
0 0
4 0
4 4
0 0
none
Pline Multiple 2
  2
5 5
6 6
  3
7 7
8 8
9 9
)";

const char *const AwkwardMid = "\"a b\",\"x,y\",1\n"
                               "\"\",\"say \"\"hi\"\"\",2\n"
                               "\" lead\",\"\",3\n"
                               "gone,\"\",4\n"
                               "plain,\"tab\there\",5\n";

struct Counts {
    int rows = 0, cols = 0;
};

} // namespace

TEST(MapInfoLayerRows, CountsStandBeforeTheRowsAreMade)
{
    ScriptedInteraction interaction;
    TableFolder folder;
    folder.Write("awkward.mid", AwkwardMid);
    const std::string awkward = folder.Write("awkward.mif", AwkwardMif);
    const std::string parts = std::string(KORVEL_FIXTURES) + "/mapinfo/parts.mif";
    struct Case {
        std::string path;
        bool perVertex;
        Counts expected;
    };
    // Rows: the header and one per vertex (1 + 3 + 4 + 0 + 5) or one per part (1 + 1 + 1 + 0 + 2);
    // columns: three texts and eight numbers, or the eight alone.
    const std::vector<Case> cases = {
        {awkward, true, {1 + 13, 11}},
        {awkward, false, {1 + 5, 11}},
        {parts, true, {1 + 20, 8}},
        {parts, false, {1 + 4, 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path + (c.perVertex ? " per vertex" : " per part"));
        TabGrid layer(c.path, c.perVertex, false, false, false, false, false);
        ASSERT_TRUE(layer.Loaded && layer.Vector);
        EXPECT_TRUE(layer.Lines.Waiting()) << "reading makes no rows";
        EXPECT_EQ(layer.RowCount, c.expected.rows);
        EXPECT_EQ(layer.ColCount, c.expected.cols);
        int widest = 0;
        for (int row = 0; row < layer.RowCount; ++row)
            widest = std::max(widest, layer.CellCount(row));
        EXPECT_FALSE(layer.Lines.Waiting());
        EXPECT_EQ(layer.RowCount, c.expected.rows) << "the rows made agree with the counts given before";
        EXPECT_EQ(layer.ColCount, c.expected.cols);
        EXPECT_EQ(static_cast<int>(layer.Lines.Count()), c.expected.rows);
        EXPECT_EQ(widest, c.expected.cols);
    }
    // A row per part: the fourth feature has no shape and so no row.
    TabGrid layer(awkward, false, false, false, false, false, false);
    const std::vector<std::vector<std::string>> texts = {
        {"a b", "x,y", "1"}, {"", "say \"hi\"", "2"}, {" lead", "", "3"}, {"plain", "tab\there", "5"}};
    for (size_t row = 0; row < texts.size(); ++row) {
        const std::vector<std::string> cells = layer.RowCells(static_cast<int>(row) + 1);
        ASSERT_EQ(cells.size(), 11u) << "row " << row + 1;
        EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + 3), texts[row])
            << "row " << row + 1;
    }
    TabGrid perVertex(awkward, true, false, false, false, false, false);
    EXPECT_EQ(perVertex.GetCell(4, 13), "9") << "the last vertex's x";
    EXPECT_TRUE(interaction.Texts("error").empty());
}

TEST(MapInfoLayerRows, DrawingMakesNoRowsAndClearingKeepsTheLinesAsRead)
{
    ScriptedInteraction interaction;
    const std::string parts = std::string(KORVEL_FIXTURES) + "/mapinfo/parts.mif";
    TabGrid layer(parts, true, false, false, false, false, false);
    QImage image(120, 80, QImage::Format_RGB32);
    ASSERT_TRUE(layer.DrawTab(&image));
    layer.LabelMenu[0].Checked = true;
    ASSERT_TRUE(layer.Redraw());
    EXPECT_TRUE(layer.Lines.Waiting()) << "a drawing and a label toggle need only the features";

    // The lines are those of the features as read, even when the features go first.
    layer.ClearPolygons();
    EXPECT_EQ(layer.RowCount, 0);
    ASSERT_EQ(layer.Lines.Count(), 21u);
    EXPECT_EQ(layer.Lines.Get(20), "2,4,4,1,4,1,0,2") << "the hole's closing vertex";

    // Loading again drops rows not yet made; the new ones are the new table's.
    layer.LoadTab(parts, false);
    EXPECT_TRUE(layer.Lines.Waiting());
    layer.OneRowPerVertex = false;
    EXPECT_EQ(layer.Lines.Count(), 21u) << "the rows follow the option the table was read with";
    EXPECT_TRUE(interaction.Texts("error").empty());
}

TEST(MapInfoLayerRows, ALayerLoadedAfterAWellLogReadsItsRowsAsCommaText)
{
    ScriptedInteraction interaction;
    const std::string parts = std::string(KORVEL_FIXTURES) + "/mapinfo/parts.mif";
    TabGrid fresh(parts, false, false, false, false, false, false);
    TabGrid layer;
    layer.OneRowPerVertex = false;
    layer.LoadTab(Fixture("curves.las"), true);
    ASSERT_TRUE(layer.IsLas);
    layer.LoadTab(parts, false);
    // Parsed again, as the table view does when its delimiter changes.
    layer.ParseTable();
    fresh.ParseTable();
    ASSERT_EQ(layer.RowCount, fresh.RowCount);
    EXPECT_EQ(layer.ColCount, fresh.ColCount);
    EXPECT_EQ(layer.FirstDataRow, fresh.FirstDataRow) << "no row of units";
    EXPECT_EQ(layer.Null, fresh.Null) << "no null value from the log's header";
    for (int row = 0; row < fresh.RowCount; ++row)
        EXPECT_EQ(layer.RowCells(row), fresh.RowCells(row)) << "row " << row;
}

TEST(MapInfoLayerRows, ListsMadeLaterAreMadeOnceAndTravelWhenCopied)
{
    int made = 0;
    LineList lines;
    const auto maker = [&made, &lines] {
        ++made;
        lines.AssignText(std::string("a\r\nb\r\n"));
    };
    lines.MakeLater(maker);
    EXPECT_EQ(made, 0);
    const LineList copy = lines;
    EXPECT_EQ(made, 1) << "a copy takes the lines, made first";
    EXPECT_EQ(copy.Count(), 2u);
    EXPECT_EQ(lines.Get(1), "b");
    EXPECT_EQ(made, 1);

    lines.MakeLater(maker);
    lines.Clear();
    EXPECT_EQ(lines.Count(), 0u);
    lines.MakeLater(maker);
    lines.AssignText(std::string("c"));
    EXPECT_EQ(lines.Get(0), "c");
    EXPECT_EQ(made, 1) << "clearing or replacing the lines drops the maker unrun";
}
