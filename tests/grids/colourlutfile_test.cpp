// Colour tables read from ".lut" files, chosen by a built-in table's name, or refused.

#include "grids/colourlut.h"
#include "tests/support/scriptedinteraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

const std::string Fixture = std::string(KORVEL_FIXTURES) + "/colours/";
const std::string RealLuts = std::string(KORVEL_REALDATA) + "/lut/";

} // namespace

TEST(ColourTableFile, RowsOfSixteenBitColours)
{
    COLOURS t(2, false);
    t.SetRange(-1, 1);
    t.Name = "kept";
    t.SelectedIndex = 2;
    ASSERT_TRUE(t.LoadTable(Fixture + "four.lut", false));
    // Header lines, a row starting with a word and a row without three colours are skipped; the others
    // are taken in file order, each colour divided by 256.
    const std::vector<TColor> expected = {MakeRGB(0, 0, 255), MakeRGB(255, 128, 0), MakeRGB(0, 0, 0),
                                          MakeRGB(255, 255, 255), MakeRGB(1, 2, 4)};
    EXPECT_EQ(t.Entries, expected);
    // A file leaves the range, the name and the attribute index as they were.
    EXPECT_EQ(t.Valid, 1);
    EXPECT_FLOAT_EQ(t.GetMax(), 1);
    EXPECT_EQ(t.Name, "kept");
    EXPECT_EQ(t.SelectedIndex, 2);
    // A short table gives its last entry for every index past its end.
    EXPECT_EQ(t.GetColour(200), MakeRGB(1, 2, 4));
    EXPECT_EQ(t.ColourForValue(1, false), MakeRGB(1, 2, 4));

    ASSERT_TRUE(t.LoadTable(Fixture + "four.lut", true));
    std::vector<TColor> reversed = expected;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(t.Entries, reversed);
}

TEST(ColourTableFile, BuiltInNamesWhenNoFileHasTheName)
{
    COLOURS t(0, false);
    t.SetRange(0, 10);
    ASSERT_TRUE(t.LoadTable("LUGREY", true));
    EXPECT_EQ(t.Entries.front(), MakeRGB(255, 255, 254));
    EXPECT_EQ(t.Entries.back(), MakeRGB(0, 0, 0));
    EXPECT_EQ(t.Valid, 0); // a built-in table resets the range

    t.SetRange(0, 10);
    const std::vector<TColor> before = t.Entries;
    EXPECT_FALSE(t.LoadTable("luNothing", false));
    EXPECT_FALSE(t.LoadTable("", false));
    EXPECT_EQ(t.Entries, before);
    EXPECT_EQ(t.Valid, 1);
}

TEST(ColourTableFile, RealTablesLoadOrAreRefusedClearly)
{
    if (!std::filesystem::exists(RealLuts))
        GTEST_SKIP() << "real data folder not present: " << RealLuts;
    // The folder holds image-program tables: two text tables of 8-bit colours, and one binary table.
    // None is a 16-bit colour table; each is refused with its reason, and the table in use stays.
    struct Case {
        const char *file, *reason;
    } cases[] = {
        {"BOP blue.lut", "8-bit"},
        {"OPF fresh.lut", "8-bit"},
        {"3color-RMB.lut", "no rows"},
    };
    for (const Case &c : cases) {
        ScriptedInteraction ui;
        COLOURS t(2, false);
        const std::vector<TColor> before = t.Entries;
        EXPECT_FALSE(t.LoadTable(RealLuts + c.file, false)) << c.file;
        EXPECT_EQ(t.Entries, before) << c.file;
        ASSERT_EQ(ui.Texts("error").size(), 1u) << c.file;
        EXPECT_NE(ui.Texts("error")[0].find(c.reason), std::string::npos) << ui.Texts("error")[0];
        EXPECT_NE(ui.Texts("error")[0].find(c.file), std::string::npos) << ui.Texts("error")[0];
    }
}
