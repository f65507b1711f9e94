// The measured decays of a section from the ".tem" file beside it: components, current, direction,
// and channel times that belong to the line.

#include "model/aeminterpdata.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "tests/model/sectionfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <gtest/gtest.h>

namespace {

const std::string Fixtures = std::string(KORVEL_FIXTURES) + "/sections";

// Keeps the order of the samples, so index 0 is the first channel. The tests compare the result
// with exact float equality, which works because their inputs and quotients are small numbers that
// a float holds exactly.
std::vector<float> Observed(const EMDecay &decay)
{
    std::vector<float> out;
    for (const EMDecayPoint &p : decay.Samples)
        out.push_back(p.observed);
    return out;
}

class TemDecays : public SectionFiles {
protected:
    // Style 0 is set after the base fixture has done its own set-up. The one-station section that
    // Line() writes, with its titled columns, is read under this style.
    void SetUp() override
    {
        SectionFiles::SetUp();
        Settings().Style = 0;
    }
    // A one-station section file and, beside it, a ".tem" and a ".chn".
    ModelSection &Line(const std::string &base, const std::vector<std::string> &tem,
                       const std::vector<std::string> &chn)
    {
        // Both companions must be on disk before LoadCDI runs, because that one call reads the
        // section and then leaves the decays in its EMProfile.
        Write(base + ".chn", chn);
        Write(base + ".tem", tem);
        section.FilePath = Write(base + ".cdi", {"Line,Stn,East,North,RL,Res", "1,100,1,2,300,10"});
        // A fatal ASSERT_TRUE can't stand here: it returns without a value, and this method
        // returns a reference. After a failed load the test therefore goes on to its own checks.
        EXPECT_TRUE(section.LoadCDI(section.FilePath, Globals.CDISettings));
        return section;
    }
    // The section that Line() loads into and returns by reference. The tests ignore the returned
    // reference and read this member, so a second call in one test would load over the first.
    ModelSection section;
};

} // namespace

TEST_F(TemDecays, ComponentsAndCurrent)
{
    // The fixture's companion is named "L1010.TEM": found whatever its letter case.
    section.FilePath = Fixtures + "/L1010.cdi";
    ASSERT_TRUE(section.LoadCDI(section.FilePath, Globals.CDISettings));
    const eMProfile &profile = *section.EMProfile;
    // Three stations with three components each give nine decays: a decay stands for one component
    // at one station, not for a whole station.
    ASSERT_EQ(profile.Decays.size(), 9u);
    EXPECT_EQ(profile.ChannelCount, 3);
    // The counts are stations per component. HasComponents stays false after this load even though
    // three components are counted, so it can't be used here to tell whether the decays have
    // components.
    EXPECT_EQ(section.ComponentCounts, (ComponentStationCounts{{"X", 3}, {"Y", 3}, {"Z", 3}}));
    EXPECT_FALSE(section.HasComponents);
    EXPECT_FALSE(section.Reversed);
    ASSERT_EQ(profile.Times.size(), 3u);
    EXPECT_FLOAT_EQ(profile.Times[2].time, 2.0f);
    EXPECT_FLOAT_EQ(profile.Times[2].width, 0.4f);

    struct Expected {
        const char *component;
        std::vector<float> observed;
    } expected[] = {
        {"X", {5, 4, 3}},    // divided by the current of 2
        {"Y", {20, 16, 12}}, // a current of 0 leaves the values as they are
        {"Z", {30, 24, 18}}, // so does a missing current
    };
    // Decays are ordered by station, then by component. For i = 7, 7 / 3 = 2 gives station 120 and
    // East 500120, and 7 % 3 = 1 gives component Y with 20, 16, 12.
    for (size_t i = 0; i < profile.Decays.size(); ++i) {
        const EMDecay &d = profile.Decays[i];
        EXPECT_EQ(d.Station, 100 + 10 * int32_t(i / 3)) << i;
        EXPECT_EQ(d.Component, expected[i % 3].component) << i;
        EXPECT_EQ(Observed(d), expected[i % 3].observed) << i;
        EXPECT_EQ(d.East, 500100 + 10 * float(i / 3)) << i;
        EXPECT_FALSE(d.HasModel);
        // Without a model the decay still carries four values, each NullValue, beside its three
        // channel samples.
        EXPECT_EQ(d.Values, (std::vector<float>{NullValue, NullValue, NullValue, NullValue}));
        const EMDecayPoint &p = d.Samples[0];
        EXPECT_TRUE(p.use);
        EXPECT_EQ(p.weight, 1.0f);
        EXPECT_EQ(p.model, 0.0f);
        EXPECT_EQ(p.percentDifference, 0.5f);
        EXPECT_EQ(p.weightedPercentDifference, 1.0f);
    }
}

TEST_F(TemDecays, RowsListedDownwardsAreReadBackwards)
{
    // The channel values number the rows as written, so 4, 4 on the first decay shows that the
    // values moved together with station 100. The section file has a single station, so the
    // reversed direction can come only from the ".tem".
    Line("R",
         {"LINE,STATION,EAST,NORTH,DTM,CH1,CH2", "1,130,0,0,0,1,1", "1,120,0,0,0,2,2", "1,110,0,0,0,3,3",
          "1,100,0,0,0,4,4"},
         {"0.1,0.01", "0.2,0.02"});
    EXPECT_TRUE(section.Reversed);
    std::vector<int32_t> stations;
    for (const EMDecay &d : section.EMProfile->Decays)
        stations.push_back(d.Station);
    EXPECT_EQ(stations, (std::vector<int32_t>{100, 110, 120, 130}));
    EXPECT_EQ(Observed(section.EMProfile->Decays[0]), (std::vector<float>{4, 4}));
}

TEST_F(TemDecays, StationsOutOfOrderStillGiveAnAscendingProfile)
{
    // The rows run neither up nor down: 100, 130, 110, 120, 115. Reading them from the other end
    // would not put them in order, so the stations have to be sorted.
    Line("U",
         {"LINE,STATION,EAST,NORTH,DTM,CH1", "1,100,0,0,0,1", "1,130,0,0,0,2", "1,110,0,0,0,3",
          "1,120,0,0,0,4", "1,115,0,0,0,5"},
         {"0.1,0.01"});
    std::vector<int32_t> stations;
    for (const EMDecay &d : section.EMProfile->Decays)
        stations.push_back(d.Station);
    EXPECT_EQ(stations, (std::vector<int32_t>{100, 110, 115, 120, 130}));
}

TEST_F(TemDecays, MoreChannelsThanTimesAreReportedAndLeftOut)
{
    ScriptedInteraction ui;
    // CH04 has no time, as the channel file lists three. The decay keeps its first three values
    // and the load still succeeds, with a single warning that names both files.
    Line("M", {"LINE,STATION,EAST,NORTH,DTM,CH01,CH02,CH03,CH04", "1,100,0,0,0,9,8,7,6"},
         {"0.1,0.01", "0.2,0.02", "0.4,0.04"});
    ASSERT_EQ(section.EMProfile->Decays.size(), 1u);
    EXPECT_EQ(Observed(section.EMProfile->Decays[0]), (std::vector<float>{9, 8, 7}));
    EXPECT_EQ(section.EMProfile->Times.size(), 3u);
    ASSERT_EQ(ui.Texts("warning").size(), 1u);
    EXPECT_TRUE(ui.Saw("more channel columns than its channel file \"M.chn\" has times for"));
    EXPECT_TRUE(ui.Saw(Path("M.tem")));
    EXPECT_TRUE(section.Loaded);
}

TEST_F(TemDecays, FewerChannelsThanTimesGiveNoDecays)
{
    ScriptedInteraction ui;
    // The opposite mismatch is treated more strictly: with two columns for three times no decay is
    // kept at all. The section itself still loads with its station.
    Line("F", {"LINE,STATION,EAST,NORTH,DTM,CH1,CH2", "1,100,0,0,0,9,8"},
         {"0.1,0.01", "0.2,0.02", "0.4,0.04"});
    EXPECT_TRUE(section.EMProfile->Decays.empty());
    EXPECT_TRUE(ui.Saw("Time count is different"));
    EXPECT_TRUE(section.Loaded);
    EXPECT_EQ(section.Stations.size(), 1u);
}

TEST_F(TemDecays, EachLineKeepsItsOwnChannelTimes)
{
    // Two sections of the test's own, since both must be loaded at the same time to show that
    // their times are separate.
    ModelSection first, second;
    Write("A.chn", {"0.1,0.01", "0.2,0.02"});
    Write("A.tem", {"LINE,STATION,EAST,NORTH,DTM,CH1,CH2", "1,100,0,0,0,9,8"});
    first.FilePath = Write("A.cdi", {"Line,Stn,East,North,RL,Res", "1,100,1,2,300,10"});
    ASSERT_TRUE(first.LoadCDI(first.FilePath, Globals.CDISettings));
    // The second line's folder holds its own channel file with more channels.
    QTemporaryDir other;
    const std::string folder = other.path().toStdString();
    // These streams are temporaries, closed at the end of their statements, so the files are
    // complete before LoadCDI opens them.
    std::ofstream(folder + "/B.chn") << "1,0.1\r\n2,0.2\r\n3,0.3\r\n4,0.4\r\n";
    std::ofstream(folder + "/B.tem")
        << "LINE,STATION,EAST,NORTH,DTM,CH1,CH2,CH3,CH4\r\n1,100,0,0,0,1,2,3,4\r\n";
    std::ofstream(folder + "/B.cdi") << "Line,Stn,East,North,RL,Res\r\n1,100,1,2,300,10\r\n";
    second.FilePath = folder + "/B.cdi";
    ASSERT_TRUE(second.LoadCDI(second.FilePath, Globals.CDISettings));

    // Loading the second line leaves the first line's times as they were.
    ASSERT_EQ(first.EMProfile->Times.size(), 2u);
    // ChannelTime counts from 0: index 1 is the second time, 0.2, and index 2 is past the end and
    // gives NullValue. If the lines shared their times, index 2 would now give 3.
    EXPECT_FLOAT_EQ(first.EMProfile->ChannelTime(1), 0.2f);
    EXPECT_EQ(first.EMProfile->ChannelTime(2), NullValue);
    ASSERT_EQ(second.EMProfile->Times.size(), 4u);
    EXPECT_FLOAT_EQ(second.EMProfile->ChannelTime(3), 4.0f);
}

TEST_F(TemDecays, NoCompanionLeavesTheProfileEmpty)
{
    // Station 200 comes before 100, so the section file alone sets Reversed, and finding no ".tem"
    // must not reset it.
    section.FilePath = Write("N.cdi", {"Line,Stn,East,North,RL,Res", "1,200,1,2,300,10", "1,100,1,2,300,10"});
    ASSERT_TRUE(section.LoadCDI(section.FilePath, Globals.CDISettings));
    EXPECT_TRUE(section.EMProfile->Decays.empty());
    EXPECT_TRUE(section.Reversed); // the section file's own direction stays
}

TEST_F(TemDecays, ATruncatedFileKeepsItsWholeRowsAndSaysSo)
{
    ScriptedInteraction ui;
    // Station 120 has one of its three channel values. The row is dropped whole rather than filled
    // up, and the warning counts it.
    Line("T",
         {"LINE,STATION,EAST,NORTH,DTM,CH1,CH2,CH3", "1,100,0,0,0,9,8,7", "1,110,0,0,0,6,5,4",
          "1,120,0,0,0,3"},
         {"0.1,0.01", "0.2,0.02", "0.4,0.04"});
    ASSERT_EQ(section.EMProfile->Decays.size(), 2u);
    EXPECT_EQ(section.EMProfile->Decays[1].Station, 110);
    EXPECT_EQ(Observed(section.EMProfile->Decays[1]), (std::vector<float>{6, 5, 4}));
    ASSERT_EQ(ui.Texts("warning").size(), 1u);
    // rfind with position 0 tests for a prefix: the warning has to begin with the path of the
    // file.
    EXPECT_EQ(ui.Texts("warning")[0].rfind(Path("T.tem"), 0), 0u) << ui.Texts("warning")[0];
    EXPECT_TRUE(ui.Saw("1 row ended before the columns"));
    EXPECT_TRUE(section.Loaded);
}

TEST_F(TemDecays, AReadOfTheModelAloneLeavesTheTemFileUnread)
{
    // Each layout beside a ".tem" whose extra channel is warned about whenever the file is read.
    const std::vector<std::string> tem = {"LINE,STATION,EAST,NORTH,DTM,CH01,CH02", "1,100,0,0,0,9,8"};
    // Each layout describes station 100 with two layers, so the checks below serve them all. In
    // the flat one K1 and K2 are columns 11 and 12 counted from 0, and LastIDX 13 is one past K2.
    struct Case {
        const char *name;
        int style;
        bool depth;
        std::vector<std::string> rows;
    } cases[] = {
        {"top", 0, false, {"Line,Stn,East,North,RL,Res", "1,100,1,2,300,10", "1,100,1,2,280,20"}},
        {"depth",
         0,
         true,
         {"Line,Stn,East,North,RL,Depth,Res", "1,100,1,2,280,20,10", "1,100,1,2,260,40,20"}},
        {"flat",
         1,
         false,
         {"Line,C1,C2,C3,C4,C5,Stn,North,C8,Height,DTM,K1,K2", "L1,0,0,0,0,0,100,7000,0,30,300,0.1,0.05"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Write(std::string(c.name) + ".chn", {"0.1,0.01"});
        Write(std::string(c.name) + ".tem", tem);
        const std::string path = Write(std::string(c.name) + ".cdi", c.rows);
        SectionReadOptions options;
        options.Files.Style = c.style;
        options.Files.RLBottomOfLayer = c.depth;
        options.Files.FirstIDX = 11;
        options.Files.LastIDX = 13;
        // Indexed by the bool below: slot 1 holds the read with decays, slot 0 the read without.
        std::vector<float> resistivities[2];
        for (const bool decays : {true, false}) {
            // A new recorder for each read, so that a warning from the read with decays can't be
            // taken for one from the read without.
            ScriptedInteraction ui;
            options.Decays = decays;
            AEMDataSet set(false);
            set.FilePath = path;
            ModelSection &read = *set.Section();
            read.FilePath = path;
            ASSERT_TRUE(set.Load(&read, false, false, options));
            ASSERT_EQ(StationNumbers(read), (std::vector<int32_t>{100}));
            resistivities[decays] = LayerValues(read, read.Stations[0], &layerDef::Resistivity);
            EXPECT_EQ(read.EMProfile->Decays.size(), decays ? 1u : 0u);
            // The warning serves as the sign that the ".tem" was opened: it must appear with
            // decays and be absent without.
            EXPECT_EQ(ui.Saw("more channel columns than its channel file"), decays);
        }
        EXPECT_EQ(resistivities[0], resistivities[1]);
        // Two empty lists would also be equal, so the count makes sure that the layers were really
        // read.
        EXPECT_EQ(resistivities[0].size(), 2u);
    }
}
