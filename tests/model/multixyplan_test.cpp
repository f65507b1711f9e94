// The multi-XY plan: the colour ranges fixed by column name, the colours of cells that are missing,
// empty or text, the rows of a panel, the choice by text, and the floating window's position file.

#include "core/constants.h"
#include "model/multixyplan.h"
#include "tables/filegrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

struct PanelTable {
    TableFolder folder;
    ScriptedInteraction ui;
    FileGrid grid;
    explicit PanelTable(const std::string &csv) : grid(folder.Write("line1.csv", csv)) {}
};

// The program's key width comes back when a test that changes it ends.
struct KeyLengthScope {
    int saved = TextKeyLength;
    ~KeyLengthScope() { TextKeyLength = saved; }
};

COLOURS Colours(float min, float max)
{
    COLOURS c(0, false);
    c.SetRange(min, max);
    return c;
}

std::vector<std::string> PosFileLines(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(MultiXYPlan, ColourRangesByColumnName)
{
    struct Case {
        const char *name;
        bool defaults, absolute;
        float min, max;
        bool inverted;
    };
    // The column's own range is -30 to 10.
    const Case cases[] = {
        {"rho(%diff)", true, true, 0, 20, false},
        {"rho(%diff)", true, false, -20, 20, false},
        {"phz(%dif)", true, false, -20, 20, false},
        {"phz(Z)", true, true, 0, 4, false},
        {"rho(Z score)", true, false, -4, 4, false},
        {"rhoa", true, false, -30, 10, true},
        {"rhoa", true, true, 0, 30, true},
        {"rhoa", false, false, -30, 10, false},
        {"rho(%diff)", false, false, -30, 10, false},
        {"Rho(%diff)", true, false, -30, 10, false},
    };
    for (const Case &c : cases) {
        const PanelRange r = PanelColourRange(c.name, c.defaults, c.absolute, -30, 10);
        EXPECT_FLOAT_EQ(r.min, c.min) << c.name << c.defaults << c.absolute;
        EXPECT_FLOAT_EQ(r.max, c.max) << c.name << c.defaults << c.absolute;
        EXPECT_EQ(r.invertedPseudo, c.inverted) << c.name << c.defaults << c.absolute;
    }
}

TEST(MultiXYPlan, CellColours)
{
    const KeyLengthScope keys;
    // Rows: -30, the table's null, empty, "abc", 7, X missing.
    const PanelTable t("X,Y,rho(%diff),Seven\n1,1,-30,7\n2,1,-99999.99,7\n3,1,,7\n4,1,abc,7\n5,1,294,7\n"
                       ",1,5,7\n");
    MultiXYRequest r;
    r.xColumn = 0;
    r.yColumn = 1;
    r.columns = {2, 3};
    r.firstRow = 1;
    r.endRow = t.grid.RowCount;
    r.absolute = true;
    const COLOURS abs = Colours(0, 20);
    auto panels = PlanMultiXY(t.grid, r, {abs, Colours(7, 7)});
    ASSERT_EQ(panels.size(), 2u);
    const PanelPoints &p = panels[0];
    // The row without X adds no point to any panel.
    ASSERT_EQ(p.x.size(), 5u);
    EXPECT_EQ(p.row, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(p.colour[0], 255);         // |-30| beyond the top
    EXPECT_EQ(p.colour[1], kPanelWhite); // the null
    EXPECT_EQ(p.colour[2], 0);           // empty reads as 0
    EXPECT_EQ(p.colour[3], p.colour[4]); // abc as 97 + 98 + 99
    EXPECT_FLOAT_EQ(p.value[3], 294);
    // A column of one value has no range: every point black.
    for (uint16_t c : panels[1].colour)
        EXPECT_EQ(c, kPanelBlack);
    // Without absolute colouring -30 takes the bottom colour.
    r.absolute = false;
    panels = PlanMultiXY(t.grid, r, {Colours(-20, 20), Colours(7, 7)});
    EXPECT_EQ(panels[0].colour[0], 0);
    // The key is as wide as the program's setting: two characters make "abc" 98 + 99.
    TextKeyLength = 2;
    panels = PlanMultiXY(t.grid, r, {Colours(-20, 20), Colours(7, 7)});
    EXPECT_FLOAT_EQ(panels[0].value[3], 197);
    // The palette: the table, then white and black.
    const std::vector<TColor> palette = PanelPalette(abs);
    ASSERT_EQ(palette.size(), 258u);
    EXPECT_EQ(palette[kPanelWhite], 0xFFFFFFu);
    EXPECT_EQ(palette[kPanelBlack], 0u);
}

TEST(MultiXYPlan, FilteredRowsOnly)
{
    std::string csv = "X,Y,V,Line\n";
    for (int row = 1; row <= 30; ++row)
        csv += std::to_string(row) + ",1,5," + (row >= 10 && row <= 20 ? "L100" : "L200") + "\n";
    const PanelTable t(csv);
    MultiXYRequest r;
    r.xColumn = 0;
    r.yColumn = 1;
    r.columns = {2};
    r.firstRow = 10;
    r.endRow = 21;
    const auto panels = PlanMultiXY(t.grid, r, {Colours(0, 10)});
    EXPECT_EQ(panels[0].x.front(), 10);
    EXPECT_EQ(panels[0].x.back(), 20);
    EXPECT_EQ(panels[0].x.size(), 11u);
    // Columns beyond the table or no colours for the panels: nothing planned, no crash.
    r.xColumn = 9;
    EXPECT_TRUE(PlanMultiXY(t.grid, r, {Colours(0, 10)})[0].x.empty());
    r.xColumn = 0;
    EXPECT_TRUE(PlanMultiXY(t.grid, r, {}).front().x.empty());
}

TEST(MultiXYPlan, AutoSelectByText)
{
    const std::vector<std::string> names = {"X", "rho(%dif)", "Rho", "phz", "arhoa"};
    EXPECT_EQ(AutoSelectItems(names, "rho"), (std::vector<bool>{false, true, true, false, true}));
    EXPECT_EQ(AutoSelectItems(names, "PHZ"), (std::vector<bool>{false, false, false, true, false}));
}

TEST(MultiXYPlan, PositionFileStaysBesideTheTable)
{
    EXPECT_EQ(XYWindowPosFile("/data/line1.csv", ""), "/data/line1_XY_window.pos.ini");
    EXPECT_EQ(XYWindowPosFile("/data/line1.csv", "L100"), "/data/line1L100_XY_window.pos.ini");
    const std::vector<std::string> values = {"../x", "a/b",        "a\\b", std::string("a\x01\nb\x7f", 5),
                                             "..",   "/etc/passwd"};
    for (const std::string &value : values) {
        const std::string path = XYWindowPosFile("/data/line1.csv", value);
        EXPECT_EQ(std::filesystem::path(path).parent_path(), "/data") << path;
        const std::string name = std::filesystem::path(path).filename().string();
        EXPECT_EQ(name.find_first_of("/\\\x01\n\x7f"), std::string::npos) << path;
        EXPECT_EQ(name.rfind("line1", 0), 0u) << path;
    }
}

TEST(MultiXYPlan, PositionFileRoundTrip)
{
    TableFolder dir;
    const std::string file = dir.Path() + "line1_XY_window.pos.ini";
    std::string reason;
    ASSERT_TRUE(WriteWindowPos(file, WindowPos{10, 20, 300, 400}, reason)) << reason;
    EXPECT_EQ(PosFileLines(file),
              (std::vector<std::string>{"Top=10\r", "Left=20\r", "Width=300\r", "Height=400\r"}));
    WindowPos pos{1, 2, 3, 4};
    ASSERT_TRUE(ReadWindowPos(file, pos));
    EXPECT_EQ(pos.top, 10);
    EXPECT_EQ(pos.height, 400);
    // A value that is no number keeps its side; unknown names are ignored.
    dir.Write("odd.ini", "Top=abc\nleft = 7\nWidth=\nHeight=12x\nOther=5\n");
    pos = WindowPos{1, 2, 3, 4};
    ASSERT_TRUE(ReadWindowPos(dir.Path() + "odd.ini", pos));
    EXPECT_EQ(pos.top, 1);
    EXPECT_EQ(pos.left, 7);
    EXPECT_EQ(pos.width, 3);
    EXPECT_EQ(pos.height, 4);
    EXPECT_FALSE(ReadWindowPos(dir.Path() + "none.ini", pos));
}

TEST(MultiXYPlan, PositionStepsFromTags)
{
    struct Case {
        const char *button;
        int tag;
        WindowPos expected;
    };
    const Case cases[] = {
        {"L", 4, {100, 49, 300, 200}},  {"R", 36, {100, 51, 300, 200}},  {"U", 2, {99, 50, 300, 200}},
        {"D", 34, {101, 50, 300, 200}}, {"+H", 48, {100, 50, 300, 201}}, {"-H", 16, {100, 50, 300, 199}},
        {"-W", 8, {100, 50, 299, 200}}, {"+W", 40, {100, 50, 301, 200}}, {"none", 0, {100, 50, 300, 200}},
    };
    for (const Case &c : cases) {
        WindowPos pos{100, 50, 300, 200};
        ApplyPositionStep(pos, c.tag);
        EXPECT_EQ(pos.top, c.expected.top) << c.button;
        EXPECT_EQ(pos.left, c.expected.left) << c.button;
        EXPECT_EQ(pos.width, c.expected.width) << c.button;
        EXPECT_EQ(pos.height, c.expected.height) << c.button;
    }
}
