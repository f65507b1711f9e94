/*
 * Pins down shared tables and numbers that other code reads by position, by an end marker or by
 * exact text. Tables ending in an empty entry are walked as a reader would walk them, and
 * delimited strings are split and parsed before comparison. An edit to a constant that breaks one
 * of these forms fails here.
 */
#include "core/constants.h"
#include "core/myutils_convert.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

TEST(SharedConstants, ReplacementTablesEndWithAnEmptyEntry)
{
    // Read the way the data viewer reads them: up to the first empty From.
    int folderRows = 0;
    // From and To alternate in one flat list, hence the step of 2 and the check that i + 1 still
    // exists.
    for (size_t i = 0; i + 1 < FolderAbbreviations.size() && !FolderAbbreviations[i].empty(); i += 2)
        ++folderRows;
    EXPECT_EQ(folderRows, 0); // no site's server paths ship
    EXPECT_EQ(FolderAbbreviations.size() % 2, 0u);
    EXPECT_TRUE(FolderAbbreviations[FolderAbbreviations.size() - 2].empty());

    std::vector<std::vector<AnsiString>> blockRows;
    for (const auto entry : DataHeaderKeys) {
        if (entry.empty())
            break;
        // Here one entry holds both halves, separated by a comma.
        blockRows.push_back(DelimitedToList(entry, ","));
    }
    const std::vector<std::vector<AnsiString>> expected = {
        {"MEM:", "Read"}, {"LINE TX:", "TxLine"}, {"LINE RX:", "RxLine"}, {"Tx1:", "Tx1"}, {"Tx2:", "Tx2"}};
    EXPECT_EQ(blockRows, expected);
    EXPECT_TRUE(DataHeaderKeys.back().empty());
}

TEST(SharedConstants, NameTablesKeepTheirExactTexts)
{
    EXPECT_EQ(FieldTypeNames[0], "dummy");
    EXPECT_EQ(FieldTypeNames[1], "Char "); // the blank goes into the field's header line
    EXPECT_EQ(FieldTypeNames[4], "Decimal ");
    EXPECT_EQ(StatisticNames[4], "median");
    EXPECT_EQ(StatisticNames[17], "type");
    EXPECT_EQ(BadNameChars.size(), 22u);
    // A set keeps each character once: 22 entries with 20 distinct ones means that two are
    // repeats.
    EXPECT_EQ(std::set<char>(BadNameChars.begin(), BadNameChars.end()).size(), 20u);
    EXPECT_EQ(std::set<char>(BadFileNameChars.begin(), BadFileNameChars.end()).count('\\'), 0u);
    EXPECT_EQ(SurfaceColours.size(), SurfaceNames.size());
    EXPECT_EQ(NullValue, -99999.0f);
}

TEST(SharedConstants, ThematicStopsAndZoneMeridians)
{
    const auto stops = DelimitedToList(DefaultThematicColours, ",");
    ASSERT_EQ(stops.size(), 5u);
    const TColor colours[] = {0x0000FF, 0x0080FF, 0x008000, 0xFFFF00, 0xFF0000};
    for (size_t i = 0; i < stops.size(); ++i) {
        const auto equals = stops[i].find('=');
        ASSERT_NE(equals, AnsiString::npos) << stops[i];
        // Text that does not parse becomes -1, which matches none of the colours.
        EXPECT_EQ(static_cast<TColor>(StrToIntDefault(stops[i].substr(equals + 1), -1)), colours[i])
            << stops[i];
    }
    // The first three characters are the stop's value; the last two stops share 2.0.
    EXPECT_EQ(StrToFloatDefault(stops[3].substr(0, 3), 0), 2.0f);
    EXPECT_EQ(StrToFloatDefault(stops[4].substr(0, 3), 0), 2.0f);

    // Zone 1 gives 6 - 183 = -177 and zone 60 gives 177.
    for (int zone = 1; zone <= 60; ++zone)
        EXPECT_EQ(FirstZoneMeridian + (zone - 1) * ZoneWidth, 6.0 * zone - 183) << zone;
    // A tolerance of 0 demands exactly this 15-digit value, which is slightly below M_PI, so
    // replacing PI by M_PI would fail.
    EXPECT_NEAR(PI, 3.14159265358979, 0);
    EXPECT_LT(PI, M_PI);
}
