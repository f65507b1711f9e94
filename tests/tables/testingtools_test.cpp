// The northing fix, the bit table and the Julian day summary of two dates.

#include "tables/stringgrid.h"
#include "tables/testingtools.h"

#include "core/myutils_convert.h"

#include <gtest/gtest.h>

using namespace std::chrono;

TEST(NorthingFix, AddsTheOffsetInDoubleToNorthingColumnsOnly)
{
    StringGrid grid;
    grid.SetColCount(7);
    grid.SetRowCount(4);
    grid.SetRow(0, {"Survey", "", "", "", "", "", ""});
    grid.SetRow(1, {"C1Y", "East", "p1y", "X", "PltPt", "Other", "C2Y"});
    grid.SetRow(2, {"12345.67", "500", "-0.04", "1", "abc", "1", "12345.678"});
    grid.SetRow(3, {"", "600", "1e3", "2", "7", "2", "0.006"});
    EXPECT_EQ(FixNorthings(grid, 1), 8u);
    // In single precision 6712345.67 would come out as 6712345.5.
    EXPECT_EQ(grid.Row(2), (std::vector<std::string>{"6712345.7", "500", "6700000.0", "1", "6700000.0", "1",
                                                     "6712345.68"}));
    EXPECT_EQ(grid.Row(3), (std::vector<std::string>{"6700000.0", "600", "6701000.0", "2", "6700007.0", "2",
                                                     "6700000.01"}));
    EXPECT_EQ(grid.Row(0).front(), "Survey");
    EXPECT_EQ(grid.Row(1).front(), "C1Y");
    // A header row outside the grid changes nothing.
    EXPECT_EQ(FixNorthings(grid, 9), 0u);
}

TEST(BitTable, LettersBitsAndTheValuesBits)
{
    const std::vector<std::string> expected = {
        "1 ",
        "0 ",
        "0 ",
        "0 ",
        "0 ",
        "1 ",
        "1 ",
        "0 ",
        "34: 1 0 0 0 1 ",
        "2: 1 0 0 0 0 ",
        "36: 0 1 0 0 1 ",
        "4: 0 1 0 0 0 ",
        "40: 0 0 1 0 1 ",
        "8: 0 0 1 0 0 ",
        "48: 0 0 0 1 1 ",
        "16: 0 0 0 1 0 ",
    };
    EXPECT_EQ(BitTableLines(), expected);
}

TEST(JulianDates, SummariesAndTheReverse)
{
    struct Case {
        year_month_day first, second;
        int j1, j2, days, dayOfYear;
    };
    const Case cases[] = {
        {2000y / 1 / 1, 2000y / 1 / 1, 2451545, 2451545, 1, 1},
        // The Julian calendar ends on 4 October 1582; the next day is 15 October.
        {1582y / 10 / 4, 1582y / 10 / 15, 2299160, 2299161, 2, 277},
        {2000y / 12 / 31, 2000y / 1 / 1, 2451910, 2451545, 366, 366},
    };
    for (const Case &c : cases) {
        const JulianSummary s = SummariseDates(c.first, c.second);
        EXPECT_EQ(s.first, c.j1);
        EXPECT_EQ(s.second, c.j2);
        EXPECT_EQ(s.days, c.days);
        EXPECT_EQ(s.dayOfYear, c.dayOfYear);
    }
    // Back from a number the calendar is always the Gregorian one.
    EXPECT_EQ(JulianDayToDate(2299161), 1582y / 10 / 15);
    EXPECT_EQ(JulianDayToDate(2299160), 1582y / 10 / 14);
    EXPECT_EQ(JulianDayToDate(JulianDayFromText(" 2451545 ")), 2000y / 1 / 1);
    EXPECT_EQ(JulianDayFromText("day"), 1);
}
