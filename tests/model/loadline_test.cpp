// Loading a line into its section: the reader chosen by the file's extension and the reading options,
// inversion databases and ".tem" data files through their rows, and a line of the project loaded
// through its data set.

#include "model/aeminterpdata.h"
#include "model/aeminterpdb.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/inversionrecords.h"
#include "model/modelsection.h"
#include "tests/model/invdbfixture.h"
#include "tests/model/sectionfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <gtest/gtest.h>

namespace {

// Writes small column files into the fixture's folder and reads them back through a fresh AEMDB.
// Which layout the reader expects is not detected from the file: it comes from the global CDI
// settings, so a test has to set those before it calls Load. The direct tests fill a bare
// ModelSection, while the project tests reach the same files through AEMData.
class LoadLine : public SectionFiles {
protected:
    // The same two stations in each layout: tops 100, 90, 70 with 10, 20 and 30 ohm-metres.
    void WriteLayouts()
    {
        Write("top.cdi", {"Line,Stn,East,North,RL,Res", "L5,10,1,2,100,10", "L5,10,1,2,90,20",
                          "L5,10,1,2,70,30", "L5,20,3,4,100,10", "L5,20,3,4,90,20", "L5,20,3,4,70,30"});
        // Here RL is the bottom of each layer, and RL plus Depth gives the surface on each row: 90
        // + 10, 70 + 30 and 0 + 100 are all 100. The upper-case extension also checks that the
        // reader is chosen without regard to case.
        Write("bottom.CDI",
              {"Line,Stn,East,North,RL,Depth,Res", "L5,10,1,2,90,10,10", "L5,10,1,2,70,30,20",
               "L5,10,1,2,0,100,30", "L5,20,3,4,90,10,10", "L5,20,3,4,70,30,20", "L5,20,3,4,0,100,30"});
        // One row holds a whole station. There is no station column, so the expected numbers 10
        // and 20 come from E, at index 6 counted from zero.
        std::string titles = "L,C1,C2,C3,C4,C5,E,N,C8,H,DTM", row10 = "L5,0,0,0,0,0,10,2,0,30,100",
                    row20 = "L5,0,0,0,0,0,20,4,0,30,100";
        // Pads indexes 11 to 19 so that K1 to K3 land on 20 to 22, just below the LastIDX of 23
        // set by the test. Titles and both rows must grow together, or the columns shift.
        for (int c = 11; c < 20; ++c) {
            titles += ",C" + std::to_string(c);
            row10 += ",0";
            row20 += ",0";
        }
        titles += ",K1,K2,K3";
        // These are conductivities, the reciprocals of the resistivities in the other layouts: 1 /
        // 0.1 = 10, 1 / 0.05 = 20 and 1 / 0.0333333333 is about 30.
        row10 += ",0.1,0.05,0.0333333333";
        row20 += ",0.1,0.05,0.0333333333";
        Write("flat.cdi", {titles, row10, row20});
    }
    bool Load(const std::string &name, ModelSection &section)
    {
        // The reader is gone when this returns, so whatever a test checks afterwards has to be
        // held by the section itself.
        AEMDB reader(Path(name));
        const bool result = reader.LoadLine(&section, Globals.CDISettings);
        if (result) {
            EXPECT_EQ(reader.GetLineName(), section.LineName);
        }
        return result;
    }
};

} // namespace

TEST_F(LoadLine, CdiReaderFollowsTheSettings)
{
    WriteLayouts();
    struct Case {
        const char *file;
        int style;
        bool bottom;
        std::vector<float> thicknesses; // of station 10
    } cases[] = {
        {"top.cdi", 0, false, {10, 20, -999.9f}},
        {"bottom.CDI", 0, true, {10, 20, -999.9f}},
        {"flat.cdi", 1, false, {5, 5, -999.9f}},
    };
    // Every case sets all four settings, so none inherits a value from the case before.
    // CondThickness shows only in the flat file, whose layers come out 5 thick; the other two take
    // 10 and 20 from their RL values. The deepest layer has no thickness and reads -999.9 in each
    // layout.
    for (const Case &c : cases) {
        Settings().Style = c.style;
        Settings().RLBottomOfLayer = c.bottom;
        Settings().LastIDX = 23;
        Settings().CondThickness = 5;
        ModelSection section;
        ASSERT_TRUE(Load(c.file, section)) << c.file;
        EXPECT_TRUE(section.Loaded) << c.file;
        EXPECT_EQ(section.FilePath, Path(c.file));
        EXPECT_EQ(section.LineName, "L5") << c.file;
        EXPECT_EQ(StationNumbers(section), (std::vector<int32_t>{10, 20})) << c.file;
        EXPECT_EQ(Thicknesses(section, section.Stations[0]), c.thicknesses) << c.file;
        EXPECT_NEAR(Resistivities(section, section.Stations[1])[1], 20, 1e-4) << c.file;
        EXPECT_EQ(Tops(section, section.Stations[0])[0], 100) << c.file;
    }
    // The wrong layout for the file: the title search names what is missing, and nothing loads.
    ScriptedInteraction ui;
    // The loop ends with Style 1, which suits flat.cdi; going back to 0 makes the reader look for
    // titles that file lacks.
    Settings().Style = 0;
    Settings().RLBottomOfLayer = false;
    ModelSection section;
    EXPECT_FALSE(Load("flat.cdi", section));
    EXPECT_FALSE(section.Loaded);
    EXPECT_TRUE(ui.Saw("Field NOT found!"));
}

TEST_F(LoadLine, UnknownExtensionsAndMissingFilesLoadNothing)
{
    ScriptedInteraction ui;
    // The content would suit the column reader, so the refusal can only come from the extension.
    Write("notes.txt", {"Line,Stn,East,North,RL,Res", "L5,10,1,2,100,10"});
    ModelSection section;
    EXPECT_FALSE(Load("notes.txt", section));
    EXPECT_FALSE(Load("gone.cdi", section));
    EXPECT_TRUE(ui.Saw("TEM File does not exist")); // said once, by the reader's constructor
    // With the file missing, LoadLine returns false without needing a section, hence the null
    // pointer.
    EXPECT_FALSE(AEMDB(Path("gone.cdi")).LoadLine(nullptr, Globals.CDISettings));
}

TEST_F(LoadLine, TemDataFileShowsChannelsAsBands)
{
    Write("T.chn", {"0.1,0.01", "0.2,0.02"});
    // Station 100 is written last but must come first after loading. Station 110 has a row for
    // each component and stays two stations, X before Z.
    Write("T.tem", {"LINE,STATION,EAST,NORTH,DTM,COMP,CH1,CH2", "1020,110,5,6,300,X,4,2",
                    "1020,110,5,6,300,Z,8,3", "1020,100,1,2,300,X,5,1"});
    ModelSection section;
    ASSERT_TRUE(Load("T.tem", section));
    EXPECT_EQ(section.LineName, "1020");
    EXPECT_EQ(section.FileExtension, ".tem");
    EXPECT_EQ(StationNumbers(section), (std::vector<int32_t>{100, 110, 110}));
    // The bands start at the DTM of 300, the second 20 lower, and the channel values 5 and 1 stand
    // in the place of resistivities.
    EXPECT_EQ(Tops(section, section.Stations[0]), (std::vector<float>{300, 280}));
    EXPECT_EQ(Resistivities(section, section.Stations[0]), (std::vector<float>{5, 1}));
    EXPECT_EQ(section.Stations[2].Component, "Z");
    EXPECT_TRUE(section.HasComponents);
    EXPECT_EQ(section.ComponentCounts, (ComponentStationCounts{{"X", 2}, {"Z", 1}}));
    ASSERT_EQ(section.EMProfile->Decays.size(), 3u);
    EXPECT_EQ(section.EMProfile->Decays[0].Station, 100);
    EXPECT_FALSE(section.EMProfile->Decays[0].HasModel);
    EXPECT_EQ(section.EMProfile->Times.size(), 2u);
}

TEST(LoadLineDatabase, StationsLayersDecaysAndTheSystemLine)
{
    ResetDisplaySettings();
    InversionFixture db;
    db.Create();
    StationRecord a;
    a.ID = 70001; // above 16 bits: the identifier keeps it whole
    // Station numbers are whole in the section: 200.7 is cut to 200, not rounded to 201.
    a.Station = 200.7;
    a.East = 500200;
    a.DTM = 100;
    a.HeliZ = 30;
    a.Layers = {LayerRecord(0, 10, 50), LayerRecord(10, 20, 5)};
    a.Channels = {ChannelRecord(0.1f, 3), ChannelRecord(0.2f, 4), ChannelRecord(0.4f, 5)};
    StationRecord b = a;
    b.ID = 2;
    b.Station = 100;
    b.East = 500100;
    // Added in descending station order, so the ascending order expected below is the loader's
    // work.
    db.AddStation(a);
    db.AddStation(b);
    db.Close();
    // A ".tem" beside the database adds its decays to the same profile.
    const std::string folder = db.Folder();
    // Both names share the database's stem. Each temporary stream closes at the end of its
    // statement, so the files are complete before the reader opens. Station 150 falls between the
    // two database stations, which puts its decay at index 1, yet it adds no station to the
    // section.
    std::ofstream(folder + "/L1010.chn") << "0.1,0.01\r\n";
    std::ofstream(folder + "/L1010.tem") << "LINE,STATION,EAST,NORTH,DTM,CH1\r\n1,150,0,0,0,7\r\n";

    AEMDB reader(db.Path());
    ModelSection section;
    section.FilePath = db.Path();
    ASSERT_TRUE(reader.LoadLine(&section, Globals.CDISettings));
    EXPECT_EQ(section.LineName, "L1010");
    EXPECT_EQ(StationNumbers(section), (std::vector<int32_t>{100, 200}));
    const modelStation &s = section.Stations[1];
    EXPECT_EQ(s.Identifier, 70001);
    // Tops are the DTM less the depth at which the layer starts: 100 - 0 and 100 - 10.
    EXPECT_EQ(Tops(section, s), (std::vector<float>{100, 90}));
    EXPECT_EQ(Thicknesses(section, s), (std::vector<float>{10, -999.9f}));
    EXPECT_EQ(Resistivities(section, s), (std::vector<float>{50, 5}));
    ASSERT_EQ(s.LayerRecords.size(), 2u);
    EXPECT_EQ(s.LayerRecords[1].ToRecord(), LayerRecord(10, 20, 5));
    EXPECT_EQ(section.LayerCount, 2);

    const eMProfile &profile = *section.EMProfile;
    ASSERT_EQ(profile.Decays.size(), 3u); // two stations and the ".tem" row, in station order
    EXPECT_EQ(profile.Decays[1].Station, 150);
    const EMDecay &d = profile.Decays[2];
    EXPECT_EQ(d.Station, 200);
    EXPECT_TRUE(d.HasModel);
    ASSERT_EQ(d.Samples.size(), 3u);
    EXPECT_EQ(d.Samples[0].observed, 2.0f);
    EXPECT_EQ(d.Samples[0].model, 2.1f);
    EXPECT_EQ(d.Values.size(), 4u);
    EXPECT_EQ(profile.ChannelCount, 3);

    const auto &nodes = section.FlightHeightLine->Nodes;
    ASSERT_EQ(nodes.size(), 2u);
    // Nodes are keyed by station number. The height is DTM plus HeliZ, 100 + 30, and the depth is
    // negative because the node lies above ground.
    EXPECT_EQ(nodes.at(200).RL, 130);
    EXPECT_EQ(nodes.at(200).Depth, -30);
    EXPECT_EQ(nodes.at(200).Line, "L1010");
}

TEST(LoadLineDatabase, ChannelTimesOfTheLastLineDoNotReplaceAnother)
{
    ResetDisplaySettings();
    InversionFixture first, second;
    // The first element spells out the pair type, which lets the second be a plain braced list.
    // Pointers let the loop work on the two fixtures themselves.
    for (auto [db, time] : {std::pair<InversionFixture *, float>{&first, 0.1f}, {&second, 9.0f}}) {
        db->Create();
        StationRecord s;
        s.Layers = {LayerRecord(0, 10, 50)};
        s.Channels = {ChannelRecord(time, 1)};
        db->AddStation(s);
        db->Close();
    }
    ModelSection a, b;
    AEMDB(first.Path()).LoadLine(&a, Globals.CDISettings);
    AEMDB(second.Path()).LoadLine(&b, Globals.CDISettings);
    // Checked only after both loads: if the sections shared their channel times, the first would
    // now read 9.0.
    EXPECT_FLOAT_EQ(a.EMProfile->ChannelTime(0), 0.1f);
    EXPECT_FLOAT_EQ(b.EMProfile->ChannelTime(0), 9.0f);
}

TEST_F(LoadLine, ProjectLineLoadsThroughItsDataSet)
{
    Settings().Style = 0;
    WriteLayouts();
    AEMData data;
    // The data set is added by bare file name, so the folder has to be known before the load.
    data.ProjectFolder = Folder();
    data.AddDataSet("top.cdi");
    ASSERT_TRUE(data.LoadDataSet(0, "top.cdi", ReadOptionsFrom(Globals)));
    AEMDataSet &line = *data.GetDataSet(0);
    EXPECT_TRUE(line.Loaded);
    EXPECT_EQ(line.LineName, "L5");
    const ModelSection &section = *line.Section();
    EXPECT_TRUE(section.Loaded);
    EXPECT_TRUE(section.ExtentsComputed);
    EXPECT_EQ(section.MinStation, 10);
    EXPECT_EQ(section.MaxStation, 20);
    EXPECT_EQ(line.Reader, nullptr);

    // Loaded once: a second load returns at once with the same section.
    EXPECT_TRUE(line.Load(line.Section(), false, false, ReadOptionsFrom(Globals)));
    // Unload, then load again, keeping the reader for the writers.
    EXPECT_FALSE(line.Unload());
    // The section has a Loaded flag of its own beside the data set's; it is cleared so that the
    // next Load cannot take the section as already filled.
    line.Section()->Loaded = false;
    // The third argument keeps the reader open, where the loads above leave it null; the Unload
    // that follows releases it.
    EXPECT_TRUE(line.Load(line.Section(), false, true, ReadOptionsFrom(Globals)));
    EXPECT_NE(line.Reader, nullptr);
    EXPECT_FALSE(line.Unload());
    EXPECT_EQ(line.Reader, nullptr);
}

TEST_F(LoadLine, ProjectLineWithAMissingColumnStaysUnloaded)
{
    ScriptedInteraction ui;
    Settings().Style = 0;
    Write("bad.cdi", {"Line,Stn,East,RL,Res", "L5,10,1,100,10"});
    AEMData data;
    data.ProjectFolder = Folder();
    data.AddDataSet("bad.cdi");
    EXPECT_FALSE(data.LoadDataSet(0, "bad.cdi", ReadOptionsFrom(Globals)));
    EXPECT_FALSE(data.GetDataSet(0)->Loaded);
    // Exactly one error, and the assertion also guards the index used next. The text starts with
    // the full path, so the user can tell which line failed.
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_EQ(ui.Texts("error")[0],
              Path("bad.cdi") + ":\n\tNorth Field NOT found! - must have field titled \"North\"");
}

TEST(LoadLineDatabase, ProjectLineLoadsFromItsDatabase)
{
    ResetDisplaySettings();
    InversionFixture db;
    db.Create();
    for (int i = 1; i <= 3; ++i) {
        StationRecord s;
        s.ID = i;
        s.Station = 100 * i;
        // The stations differ in number as well as ID, which the node count below relies on, since
        // nodes are keyed by station.
        s.Layers = {LayerRecord(0, 10, 50), LayerRecord(10, 20, float(i))};
        db.AddStation(s);
    }
    db.Close();
    AEMData data;
    data.ProjectFolder = db.Folder();
    data.AddDataSet("L1010.mdb");
    ASSERT_TRUE(data.LoadDataSet(0, "L1010.mdb", ReadOptionsFrom(Globals)));
    const AEMDataSet &line = *data.GetDataSet(0);
    EXPECT_EQ(line.LineName, "L1010");
    EXPECT_EQ(StationNumbers(*line.Section()), (std::vector<int32_t>{100, 200, 300}));
    EXPECT_EQ(line.Section()->MaxStation, 300);
    EXPECT_EQ(line.Section()->FlightHeightLine->Nodes.size(), 3u);
}
