// A line's EM decays: the two time-constant fits, the fit of a whole line with its progress, the
// station queries, the review charts read from their chart data, the listing and the two tables.

#include "core/constants.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const float QuietNaN = std::numeric_limits<float>::quiet_NaN();

// Channel times 1, 2, 3, ... ms.
eMTimes Times(size_t n)
{
    eMTimes t;
    for (size_t i = 0; i < n; ++i)
        t.emplace_back(static_cast<float>(i + 1), 0.1f);
    return t;
}

EMDecay Decay(int32_t station, const std::vector<float> &observed, const std::string &component = "Default")
{
    std::vector<EMDecayPoint> samples;
    for (size_t i = 0; i < observed.size(); ++i)
        samples.emplace_back(true, 1.0f, observed[i], observed[i] * 0.9f, 2.0f * float(i), float(i));
    EMDecay d(station, samples);
    d.Component = component;
    d.Values = {1.5f, 2.5f, 3.5f, 4.5f};
    return d;
}

// A profile of decays at the stations, all with the same falling decay of n channels.
eMProfile LineOf(const std::vector<int32_t> &stations, size_t n, const std::string &component = "Default")
{
    eMProfile p;
    p.Times = Times(n);
    for (int32_t s : stations) {
        std::vector<float> obs;
        for (size_t i = 0; i < n; ++i)
            obs.push_back(1000.0f / float(i + 1));
        p.AddDecay(Decay(s, obs, component));
    }
    p.SortByStation();
    return p;
}

class EMProfileTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDisplaySettings(); }
    void TearDown() override { ResetDisplaySettings(); }
};

} // namespace

TEST_F(EMProfileTest, ComputeTauFits)
{
    const float t5 = 5, t1 = 1;
    struct Case {
        const char *name;
        std::vector<float> observed;
        unsigned from, to;
        bool result;
        float tau, tauAlt;
        int chFrom, chTo, chToAlt;
    } cases[] = {
        // The end channel must lie below the sample count: nothing is fitted, the indices stay 0-based.
        {"range past the end", {9, 8, 7, 6, 5, 4, 3, 2, 1}, 2, 9, false, 0, 0, 2, 9, 9},
        {"empty range", {9, 8, 7}, 1, 1, false, 0, 0, 1, 1, 1},
        // Smooth fall from 100 to 30: the first fit runs to the end channel, the second stops at the
        // first channel at or below 0.63 of the start (60 at channel index 4; 1/e would reach 30).
        {"smooth decay",
         {100, 90, 80, 70, 60, 50, 40, 30},
         0,
         7,
         true,
         float((8 - 1) / std::log(100.0 / 30)),
         float((t5 - t1) / std::log(100.0 / 60)),
         1,
         8,
         5},
        // Rises between the first two channels: neither fit, indices 0-based as given.
        {"rising at once", {100, 120, 80, 60, 40}, 0, 4, true, 0, 0, 0, 4, 4},
        // A negative end channel stops the first fit only; the second fit still succeeds.
        {"negative end", {100, 50, 30, 20, -1}, 0, 4, true, 0, float(1 / std::log(2.0)), 1, 4, 2},
        // The first fit ends before a rise.
        {"rise later",
         {100, 50, 60, 40, 30},
         0,
         4,
         true,
         float(1 / std::log(2.0)),
         float(1 / std::log(2.0)),
         1,
         2,
         2},
        {"zero start", {0, 50, 30, 20, 10}, 0, 4, true, 0, 0, 0, 4, 4},
        {"not a number", {QuietNaN, 50, 30, 20, 10}, 0, 4, true, 0, 0, 0, 4, 4},
        {"equal values", {10, 10, 10, 10, 10}, 0, 4, true, 0, 0, 0, 4, 4},
    };
    for (const Case &c : cases) {
        EMDecay d = Decay(100, c.observed);
        d.Tau = d.TauAlt = 99; // a previous fit is always replaced
        EXPECT_EQ(d.ComputeTau(c.from, c.to, Times(c.observed.size())), c.result) << c.name;
        EXPECT_NEAR(d.Tau, c.tau, 1e-4) << c.name;
        EXPECT_NEAR(d.TauAlt, c.tauAlt, 1e-4) << c.name;
        EXPECT_EQ(d.ChFrom, c.chFrom) << c.name;
        EXPECT_EQ(d.ChTo, c.chTo) << c.name;
        EXPECT_EQ(d.ChToAlt, c.chToAlt) << c.name;
    }
    // Channels without a time give no time constant rather than a made-up one.
    EMDecay d = Decay(100, {100, 90, 80, 70, 60});
    EXPECT_TRUE(d.ComputeTau(0, 4, Times(2)));
    EXPECT_EQ(d.Tau, 0);
    EXPECT_EQ(d.TauAlt, 0);
}

TEST_F(EMProfileTest, TimeConstantsOfALine)
{
    std::vector<int32_t> stations;
    for (int i = 0; i < 1000; ++i)
        stations.push_back(i);
    eMProfile p = LineOf(stations, 12);
    std::vector<int> steps;
    p.ComputeTimeConstants(2, 9, Globals, [&](int percent) { steps.push_back(percent); });
    EXPECT_EQ(p.Name, "TimeConstant_ch03_ch10");
    ASSERT_EQ(steps.size(), 99u);
    EXPECT_EQ(steps.front(), 1);
    EXPECT_EQ(steps.back(), 99);
    EXPECT_GT(p.Decays[500].TauAlt, 0);
    EXPECT_EQ(p.GetStationTau(500), p.Decays[500].TauAlt);

    // Unusable ranges do nothing at all: the name and the fits stay.
    for (auto [from, to] : {std::pair{-1, 5}, {5, 5}, {6, 5}, {2, 12}}) {
        steps.clear();
        p.Decays[0].Tau = -7;
        p.ComputeTimeConstants(from, to, Globals, [&](int percent) { steps.push_back(percent); });
        EXPECT_EQ(p.Name, "TimeConstant_ch03_ch10") << from << " " << to;
        EXPECT_TRUE(steps.empty());
        EXPECT_EQ(p.Decays[0].Tau, -7);
    }

    // The component filter leaves the other components' fits alone.
    eMProfile mixed = LineOf({1, 2}, 6, "X");
    mixed.AddDecay(Decay(3, {100, 80, 60, 40, 20, 10}, "Z"));
    mixed.Decays[2].TauAlt = -5;
    Globals.Component = "x";
    mixed.ComputeTimeConstants(0, 5, Globals, [](int) {});
    EXPECT_GT(mixed.Decays[0].TauAlt, 0);
    EXPECT_EQ(mixed.Decays[2].TauAlt, -5);
}

TEST_F(EMProfileTest, StationQueriesFromTheIndex)
{
    eMProfile p;
    p.Times = Times(3);
    EMDecay tem = Decay(300, {3, 2, 1});
    tem.Values = {NullValue, NullValue, NullValue}; // as read from a ".tem" file
    p.AddDecay(tem);
    EMDecay x = Decay(100, {3, 2, 1}, "X");
    x.TauAlt = 1;
    p.AddDecay(x);
    EMDecay z = Decay(100, {3, 2, 1}, "Z");
    z.TauAlt = 2;
    z.Values = {7, 8};
    p.AddDecay(z);
    p.SortByStation();
    Globals.Component = "X"; // the queries see every component
    EXPECT_EQ(p.GetStationRMSError(300), NullValue);
    EXPECT_EQ(p.GetStationRMSError(100), 8); // the last decay of the station wins
    EXPECT_EQ(p.GetStationTau(100), 2);
    EXPECT_EQ(p.GetStationRMSError(200), 0);
    EXPECT_EQ(p.GetStationTau(200), 0);
    EMDecay bare = Decay(400, {1});
    bare.Values.clear();
    p.AddDecay(bare);
    EXPECT_EQ(p.GetStationRMSError(400), 0);

    // The table for walking a line in order: one entry per station, as the look-ups give it, also
    // when decays were added out of order and a station's last decay comes after another station's.
    EMDecay early = Decay(50, {1});
    early.Values = {3};
    p.AddDecay(early);
    EMDecay again = Decay(100, {1});
    again.Values = {9};
    p.AddDecay(again);
    const std::vector<std::pair<int32_t, float>> expected = {{50, 3}, {100, 9}, {300, NullValue}, {400, 0}};
    EXPECT_EQ(p.StationRMSErrors(), expected);
    for (const auto &[station, rms] : expected)
        EXPECT_EQ(p.GetStationRMSError(station), rms) << station;
    // The table is kept between readings, and a decay added later still shows in the next one.
    EMDecay later = Decay(50, {1});
    later.Values = {4};
    p.AddDecay(later);
    EXPECT_EQ(p.StationRMSErrors().front(), std::make_pair(50, 4.0f));
}

TEST_F(EMProfileTest, DecayChart)
{
    eMProfile p;
    p.Times = Times(4);
    std::vector<EMDecayPoint> samples = {
        {true, 1, 10, 9, 5, 4},
        {true, 1, -5, -4, -3, -2},
        {false, 1, 2, 1, 30, 20},
        {true, 1, 1, 0.5f, 1, 1},
    };
    p.AddDecay(EMDecay(100, samples));
    EMDecay zero(200, samples);
    for (EMDecayPoint &s : zero.Samples)
        s.model = 0;
    p.AddDecay(zero);
    EMDecay flat = Decay(300, {5, 4}, "Z");
    for (EMDecayPoint &s : flat.Samples)
        s.percentDifference = 1;
    p.AddDecay(flat);

    ChartData decay, difference;
    ASSERT_NE(p.PlotDecay(100, decay, difference, ""), nullptr);
    const ChartSeries &obs = decay.Series[0], &mod = decay.Series[1];
    EXPECT_EQ(obs.X, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(obs.Y, (std::vector<double>{10, 5, 2, 1}));
    EXPECT_EQ(obs.PointColours, (std::vector<TColor>{0x0000FF, 0xFF0000, 0x808080, 0x0000FF}));
    EXPECT_EQ(mod.PointColours, (std::vector<TColor>{0x008000, 0x800080, 0x808080, 0x008000}));
    EXPECT_EQ(difference.Series[0].Y, (std::vector<double>{5, -3, 30, 1}));
    EXPECT_EQ(difference.Series[1].PointColours,
              (std::vector<TColor>{0x008000, 0x008000, 0x808080, 0x008000}));
    EXPECT_TRUE(mod.Active);
    EXPECT_TRUE(difference.Visible);
    EXPECT_EQ(decay.Title, "100");
    EXPECT_EQ(difference.Title, "100");

    // Skipped channels are left out while the observed series' Tag is 1.
    decay.Series[0].Tag = 1;
    p.PlotDecay(100, decay, difference, "");
    EXPECT_EQ(decay.Series[0].X, (std::vector<double>{1, 2, 4}));

    // No model: the model series is inactive.
    p.PlotDecay(200, decay, difference, "");
    EXPECT_FALSE(decay.Series[1].Active);
    EXPECT_EQ(decay.Title, "200");

    // No decay at the station (or none of the chosen component): empty series, titles kept.
    for (auto [station, filter] : {std::pair<int32_t, const char *>{250, ""}, {300, "X"}}) {
        difference.Visible = false;
        EXPECT_EQ(p.PlotDecay(station, decay, difference, filter), nullptr);
        for (const ChartData *c : {&decay, &difference})
            for (const ChartSeries &s : c->Series)
                EXPECT_EQ(s.Count(), 0u) << station;
        EXPECT_EQ(decay.Title, "200");
        EXPECT_FALSE(difference.Visible);
    }
    EXPECT_NE(p.PlotDecay(300, decay, difference, "z"), nullptr);
    // A difference chart whose values do not vary is hidden.
    EXPECT_FALSE(difference.Visible);
}

TEST_F(EMProfileTest, DecayListing)
{
    eMProfile p;
    p.Times = Times(2);
    p.AddDecay(EMDecay(100, {{true, 1, 12.5f, 11, 3.25f, 1.5f}, {false, 1, 2, 1, -4, -2}}));
    p.Decays[0].Values = {1, 2, 3, 0.75f};
    std::vector<std::string> lines = {"old"};
    p.ListDecay(&p.Decays[0], 100, lines, false);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "STATION: 100",
                         "CH#,    TIME,       OBS,     MODEL,  %Diff, Wt%Diff, UseFlag",
                         "  1,   1.000,    12.500,    11.000,   3.25,    1.50, USE",
                         "  2,   2.000,     2.000,     1.000,  -4.00,   -2.00, Skip",
                         "PC Diff averages",
                         "Decay part: 1:   1.00",
                         "Decay part: 2:   2.00",
                         "Decay part: 3:   3.00",
                         "Decay part: 4:   0.75",
                     }));
    // Another station, or none: the header alone, appended.
    p.ListDecay(nullptr, 7, lines, true);
    EXPECT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[9], "STATION: 7");
}

TEST_F(EMProfileTest, ProfilePanels)
{
    std::vector<int32_t> stations;
    for (int i = 0; i < 20; ++i)
        stations.push_back(1000 + 10 * i);
    eMProfile p = LineOf(stations, 30);
    // A short decay: it has no value for the later channels.
    p.AddDecay(Decay(1300, {5, 4, 3}));
    std::array<ChartData, 4> charts;
    charts[2].Visible = charts[3].Visible = false;
    Profile &panel = Globals.Profiles[0];
    panel.FirstChannel = 1;
    panel.LastChannel = 10;
    panel.HighlightInterval = 5;
    panel.LinkStationRange = true;
    panel.ShowModel = true;
    Globals.Profiles[1].Tau = true;
    Globals.Profiles[1].FirstChannel = 3;
    Globals.Profiles[1].LastChannel = 8;

    p.PlotProfiles(charts.data(), 4, NullValue, NullValue, Globals);
    const ChartData &c = charts[0];
    EXPECT_EQ(c.Title, "OBSERVED DATA: Component:   - Log/Linear");
    // Two series per channel, channels 1 to 10: the model (silver, not in the legend), then the observed.
    ASSERT_EQ(c.Series.size(), 20u);
    for (int k = 0; k < 10; ++k) {
        const ChartSeries &model = c.Series[2 * k], &obs = c.Series[2 * k + 1];
        EXPECT_EQ(obs.Tag, k);
        EXPECT_EQ(model.Colour, 0xC0C0C0u);
        EXPECT_FALSE(model.InLegend);
        // All stations: no range although the panel links it; the short decay only for channels 1-3.
        EXPECT_EQ(obs.Count(), k < 3 ? 21u : 20u) << k;
        EXPECT_EQ(model.Count(), obs.Count());
        // Highlighted channels 1, 6 (indices 0, 5) are black.
        if (k % 5 == 0)
            EXPECT_EQ(obs.Colour, 0u) << k;
        else
            EXPECT_NE(obs.Colour, 0u) << k;
    }
    EXPECT_EQ(c.Series[1].Title, " 1.00");
    EXPECT_EQ(c.Colour, 0u);
    EXPECT_FALSE(c.LeftAxis.Linear);

    // The tau panel refits the decays with its channels.
    const ChartData &tau = charts[1];
    ASSERT_EQ(tau.Series.size(), 3u);
    EXPECT_EQ(tau.Series[0].Title, "TauAlt LastCh");
    EXPECT_EQ(tau.Series[1].Axis, ChartAxisSide::Right);
    EXPECT_EQ(tau.Series[2].Count(), 21u);
    EXPECT_EQ(p.Decays[0].ChFrom, 3);
    EXPECT_GT(tau.Series[2].Y[0], 0);
    EXPECT_TRUE(charts[2].Series.empty());

    // A station range takes part when linked, and greys the chart.
    p.PlotProfiles(charts.data(), 4, 1050, 1090, Globals);
    EXPECT_EQ(charts[0].Series[1].X, (std::vector<double>{1050, 1060, 1070, 1080, 1090}));
    EXPECT_EQ(charts[0].Colour, 0xE8E8E8u);
    // The component filter compares each panel's component.
    Globals.Component = "Z";
    p.PlotProfiles(charts.data(), 4, NullValue, NullValue, Globals);
    EXPECT_EQ(charts[0].Series[1].Count(), 0u);

    // No decays: the charts are emptied.
    eMProfile empty;
    empty.PlotProfiles(charts.data(), 4, NullValue, NullValue, Globals);
    EXPECT_TRUE(charts[0].Series.empty());
}

TEST_F(EMProfileTest, DecaysAroundAStation)
{
    eMProfile p = LineOf({10, 20, 30, 40, 50}, 4, "X");
    p.AddDecay(Decay(30, {8, 4, 2, 1}, "Z"));
    p.SortByStation();
    std::array<ChartData, 4> charts;
    charts[2].Visible = charts[3].Visible = false;
    Globals.Profiles[0].MultiStationWidth = 10;
    Globals.Profiles[0].Components = "X";
    Globals.Profiles[1].Components = "Y";
    Globals.Component = "X";
    const EMDecay *central = p.PlotMultiDecays(30, charts.data(), 4, Globals);
    ASSERT_NE(central, nullptr);
    EXPECT_EQ(central->Component, "X");
    // Neighbours 20 (olive) and 40 (teal), then the station's observed and model decay.
    const ChartData &c = charts[0];
    ASSERT_EQ(c.Series.size(), 4u);
    EXPECT_EQ(c.Series[0].Colour, 0x008080u);
    EXPECT_EQ(c.Series[1].Colour, 0x808000u);
    EXPECT_TRUE(c.Series[2].AutoColour);
    EXPECT_EQ(c.Series[2].Count(), 4u);
    EXPECT_EQ(c.Title, "30");
    // A panel of another component has no decay there: it draws none, not another panel's.
    EXPECT_TRUE(charts[1].Series.empty());
    EXPECT_EQ(charts[1].Title, "");
}

TEST_F(EMProfileTest, PercentDifferenceTable)
{
    ScriptedInteraction ui;
    TempFolder folder;
    eMProfile p;
    EMDecay d = Decay(100, {3, 2});
    d.East = 500100.5f;
    d.North = 7000000.5f;
    d.Values = {NullValue, NullValue, NullValue};
    p.AddDecay(d);
    Globals.Component = "none"; // the table takes every decay

    const std::string file = folder / "pcdiff.csv";
    ASSERT_TRUE(p.SavePCDiffCSV("L100", file, false));
    // A decay that lacks a value still fills every column of the header.
    EXPECT_EQ(ReadBytes(file),
              "Line, Station, East, North, pc1, pc2, pc3, RMS_Error\r\n"
              "L100,100,500100.50,7000000.50,-99999.000,-99999.000,-99999.000,-99999.000\r\n");
    ASSERT_TRUE(p.SavePCDiffCSV("L200", file, true));
    EXPECT_EQ(ReadBytes(file).substr(ReadBytes(file).rfind("L200")),
              "L200,100,500100.50,7000000.50,-99999.000,-99999.000,-99999.000,-99999.000\r\n");
    EXPECT_NE(ReadBytes(file).find("RMS_Error\r\nL100"), std::string::npos);

    const std::string missing = folder / "new.csv";
    ASSERT_TRUE(p.SavePCDiffCSV("L100", missing, true));
    EXPECT_EQ(ReadBytes(missing).rfind("L100,", 0), 0u);

    EXPECT_FALSE(p.SavePCDiffCSV("L100", folder / "no/such/folder.csv", false));
    EXPECT_TRUE(ui.Saw("Error saving file: " + folder / "no/such/folder.csv" + "\n" + std::strerror(ENOENT)))
        << "told with the system's reason";
}

TEST_F(EMProfileTest, TimeConstantRows)
{
    eMProfile p = LineOf({100}, 6, "X");
    p.AddDecay(Decay(200, {5, 4, 3, 2, 1, 1}, "Z"));
    p.Decays[0].East = 1.5f;
    p.Decays[0].North = 2.25f;
    p.Decays[0].ComputeTau(0, 5, p.Times);
    std::vector<std::string> rows;
    p.AppendTauRows("L1", nullptr, false, ""); // no list: nothing
    p.AppendTauRows("L1", &rows, false, "x");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Line, Station, East, North, Tau, Ch_from, Ch_to, TauAlt, Ch_toAlt");
    char expected[200];
    std::snprintf(expected, sizeof expected, "L1, 100,     1.50,      2.25, %7.3f, 1, 6, %7.3f, 2",
                  double(p.Decays[0].Tau), double(p.Decays[0].TauAlt));
    EXPECT_EQ(rows[1], expected);
    p.AppendTauRows("L1", &rows, true, "");
    EXPECT_EQ(rows.size(), 4u);
    // Never fitted: the indices as last given, 0-based.
    EXPECT_EQ(rows[3], "L1, 200,     0.00,      0.00,   0.000, 0, 0,   0.000, 0");
}
