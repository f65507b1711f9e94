// The TEM profile's plan: the scale of the plotted values, the component choice, the moving window and
// its missing cells, the decay at a station and the answers to the Y limit boxes.

#include "tables/filegrid.h"
#include "tables/temprofile.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

namespace {

struct ProfileTable {
    TableFolder folder;
    ScriptedInteraction ui;
    FileGrid grid;
    explicit ProfileTable(const std::string &csv) : grid(folder.Write("line.csv", csv)) {}
};

TemProfileRequest Request(std::vector<int> channels, const std::string &cutoff = "1")
{
    TemProfileRequest r;
    r.stationColumn = 0;
    r.channelColumns = std::move(channels);
    r.cutoffText = cutoff;
    return r;
}

} // namespace

TEST(TemProfilePlan, ValuesLieOnTheScaleOfTheCutoff)
{
    const ProfileTable t("Stn,Ch1\n1,100\n2,0.5\n3,-100\n4,1\n");
    struct Case {
        const char *cutoff;
        bool linear;
        std::vector<double> plotted;
    };
    const Case cases[] = {
        {"1", false, {3, 0.5, -3, 1}},
        // 0 or no number: linear, whatever the plot type.
        {"0", false, {100, 0.5, -100, 1}},
        {"abc", false, {100, 0.5, -100, 1}},
        // Rounded down to a power of ten: 0.01.
        {"0.03", false, {3 + 2, 1 + 1.69897, -(3 + 2), 3}},
        {"1", true, {100, 0.5, -100, 1}},
    };
    for (const Case &c : cases) {
        TemProfileRequest r = Request({1}, c.cutoff);
        r.linear = c.linear;
        const TemProfile p = PlanTemProfile(t.grid, r);
        ASSERT_EQ(p.series.size(), 1u);
        ASSERT_EQ(p.series[0].y.size(), c.plotted.size()) << c.cutoff;
        for (size_t i = 0; i < c.plotted.size(); ++i)
            EXPECT_NEAR(p.series[0].y[i], c.plotted[i], 1e-4) << c.cutoff << " point " << i;
        // The range holds the raw values.
        EXPECT_FLOAT_EQ(p.range.min, -100);
        EXPECT_FLOAT_EQ(p.range.max, 100);
    }
}

TEST(TemProfilePlan, OnlyRowsOfTheChosenComponentInAnyCase)
{
    const ProfileTable t("Stn,Comp,Ch1\n1,X,10\n1,Y,20\n1,Z,30\n2,x,11\n2,y,21\n2,z,31\n3,Z,32\n");
    TemProfileRequest r = Request({2});
    r.componentColumn = 1;
    r.component = "Z";
    r.byComponent = true;
    r.componentCount = 3;
    r.linear = true;
    const TemProfile p = PlanTemProfile(t.grid, r);
    EXPECT_EQ(p.series[0].x, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(p.series[0].y, (std::vector<double>{30, 31, 32}));
}

TEST(TemProfilePlan, MovingWindowOnOneComponentSkipsMissingCells)
{
    // Rows 1-6; the third value is missing (the table's own null mark and -99999 alike).
    const ProfileTable t("Stn,Ch1,Ch2\n10,1,4\n20,2,-99999\n30,-99999.99,6\n40,4,8\n50,5,10\n60,6,12\n");
    TemProfileRequest r = Request({1, 2});
    r.filterWidth = 3;
    r.linear = true;
    const TemProfile p = PlanTemProfile(t.grid, r);
    // The first point at the second row's station, the mean of the first three rows.
    EXPECT_EQ(p.series[0].x, (std::vector<double>{20, 30, 40, 50}));
    EXPECT_DOUBLE_EQ(p.series[0].y[0], 1.5); // 1, 2 (missing left out)
    EXPECT_DOUBLE_EQ(p.series[0].y[1], 3.0); // 2, 4
    EXPECT_DOUBLE_EQ(p.series[0].y[2], 4.5); // 4, 5: the window still spans three rows
    EXPECT_DOUBLE_EQ(p.series[0].y[3], 5.0); // 4, 5, 6
    EXPECT_EQ(p.series[1].y, (std::vector<double>{5, 7, 8, 10}));
    // A window of missing cells only adds no point.
    const ProfileTable gaps("Stn,Ch1\n1,-99999\n2,-99999\n3,-99999\n4,7\n");
    const TemProfile g = PlanTemProfile(gaps.grid, r);
    EXPECT_EQ(g.series[0].x, (std::vector<double>{3}));
}

TEST(TemProfilePlan, WindowMeanLeavesOutValuesBeyondThreeDeviations)
{
    // Ten ones and a hundred: 100 lies 90 from the mean of 10, beyond 3 x 29.8; the mean becomes 1.
    std::string csv = "Stn,Ch1\n";
    for (int row = 1; row <= 11; ++row)
        csv += std::to_string(row) + (row == 6 ? ",100\n" : ",1\n");
    const ProfileTable t(csv);
    TemProfileRequest r = Request({1});
    r.filterWidth = 11;
    r.linear = true;
    const TemProfile p = PlanTemProfile(t.grid, r);
    ASSERT_EQ(p.series[0].x, (std::vector<double>{6}));
    EXPECT_DOUBLE_EQ(p.series[0].y[0], 1);
    // Nine values cannot hold one so far out: the plain mean.
    r.filterWidth = 9;
    const ProfileTable nine("Stn,Ch1\n1,1\n2,1\n3,1\n4,1\n5,91\n6,1\n7,1\n8,1\n9,1\n");
    EXPECT_DOUBLE_EQ(PlanTemProfile(nine.grid, r).series[0].y[0], 11);
}

TEST(TemProfilePlan, EvenWindowWidthSpansConsecutiveRows)
{
    // w = 4: the window of row r is rows r - 2 to r + 1; each step takes the next row, none skipped.
    const ProfileTable t("Stn,Ch1\n1,1\n2,2\n3,3\n4,4\n5,5\n6,6\n");
    TemProfileRequest r = Request({1});
    r.filterWidth = 4;
    r.linear = true;
    const TemProfile p = PlanTemProfile(t.grid, r);
    EXPECT_EQ(p.series[0].x, (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(p.series[0].y, (std::vector<double>{2.5, 3.5, 4.5}));
}

TEST(TemProfilePlan, NoWindowWithTwoComponentsOrWidthOne)
{
    const ProfileTable t("Stn,Comp,Ch1\n1,X,1\n1,Z,2\n2,X,3\n2,Z,4\n3,X,5\n3,Z,6\n");
    TemProfileRequest r = Request({2});
    r.linear = true;
    r.filterWidth = 3;
    r.componentColumn = 1;
    r.componentCount = 2;
    r.byComponent = true;
    r.component = "z";
    EXPECT_EQ(PlanTemProfile(t.grid, r).series[0].y, (std::vector<double>{2, 4, 6}));
    r.componentCount = 1;
    r.byComponent = false;
    r.filterWidth = 1;
    EXPECT_EQ(PlanTemProfile(t.grid, r).series[0].y.size(), 6u);
}

TEST(TemProfilePlan, MissingStationsAndValuesAddNoPoint)
{
    const ProfileTable t("Stn,Ch1\n1,5\n-99999,6\n3,-99999\nabc,7\n5,8\n");
    const TemProfile p = PlanTemProfile(t.grid, Request({1}, "0"));
    EXPECT_EQ(p.series[0].x, (std::vector<double>{1, 5}));
    EXPECT_FLOAT_EQ(p.range.max, 8);
    // Without a station column nothing is planned.
    TemProfileRequest none = Request({1});
    none.stationColumn = 7;
    EXPECT_TRUE(PlanTemProfile(t.grid, none).series.empty());
}

TEST(TemProfilePlan, DecayAtAStationTakesTheChannelTimes)
{
    const ProfileTable t("Stn,C1,C2,C3\n100.126,30,20,10\n200.5,3,2,1\n");
    const TemProfile p = PlanTemProfile(t.grid, Request({1, 2, 3}, "0"));
    const TemDecay d = DecayAt(p, 1, {0.1f, 0.2f, 0.4f});
    EXPECT_EQ(d.title, "Station: 200.50");
    ASSERT_EQ(d.time.size(), 3u);
    EXPECT_FLOAT_EQ(static_cast<float>(d.time[2]), 0.4f);
    EXPECT_EQ(d.value, (std::vector<double>{3, 2, 1}));
    // Fewer channel times than channels: the rest at time 0.
    const TemDecay few = DecayAt(p, 0, {0.1f});
    EXPECT_EQ(few.title, "Station: 100.13");
    EXPECT_EQ(few.time, (std::vector<double>{static_cast<double>(0.1f), 0, 0}));
    EXPECT_TRUE(DecayAt(p, 5, {}).time.empty());
    EXPECT_TRUE(DecayAt(p, -1, {}).title.empty());
}

TEST(TemProfilePlan, PointUnderAStripIsFoundByStation)
{
    const ProfileTable t("Stn,C1\n30,3\n10,1\n20,2\n40,4\n");
    const TemProfile p = PlanTemProfile(t.grid, Request({1}, "0"));
    const TemSeries &s = p.series[0];
    EXPECT_EQ(FindPointInStrip(s, 19.5, 20.5, 0, 10), 2);
    EXPECT_EQ(FindPointInStrip(s, 29, 31, 0, 10), 0);
    EXPECT_EQ(FindPointInStrip(s, 21, 29, 0, 10), -1);
    // A point outside the plot's value range is not under the mouse.
    EXPECT_EQ(FindPointInStrip(s, 39, 41, 0, 3.5), -1);
}

TEST(TemProfilePlan, YLimitAnswers)
{
    struct Case {
        const char *answer;
        double current;
        AxisLimit expected;
        double value;
    };
    const Case cases[] = {
        {"-1", 0.5, AxisLimit::Automatic, -1},
        {"2", 0.5, AxisLimit::Fixed, 2},
        {"0.5", 0.5, AxisLimit::Unchanged, 0.5},
        {"abc", 1, AxisLimit::Fixed, 0},
    };
    for (const Case &c : cases) {
        double value = 99;
        EXPECT_EQ(AxisLimitAnswer(c.answer, c.current, value), c.expected) << c.answer;
        EXPECT_DOUBLE_EQ(value, c.value) << c.answer;
    }
}
