// A line far north keeps the decimetres of its northings from the files read to every file written: a
// float holds a northing near 7,000,000 only to half a metre (7000003.3 became 7000003.5).

#include "model/alllinesexports.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/interprepairs.h"
#include "model/modelsection.h"
#include "model/planmap.h"
#include "tests/model/sectionfixture.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::string SurfaceHeader =
    "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,Conductance";

// A north-south line of two stations 10 m apart, with its decays and a surface 100 m down at both
// stations (placed by the reader: the file gives no East and North).
class Northings : public SectionFiles {
protected:
    void SetUp() override
    {
        SectionFiles::SetUp();
        Settings().Style = 0;
        read.Files = Settings();
        line = Write("L1.cdi", {"Line,Stn,East,North,RL,Res", "1,100,612345.7,7000003.3,300,10",
                                "1,100,612345.7,7000003.3,250,100", "1,110,612345.7,6999993.3,300,10",
                                "1,110,612345.7,6999993.3,250,100"});
        Write("L1.chn", {"0.1,0.01", "0.2,0.02", "0.4,0.04"});
        Write("L1.tem", {"LINE,STATION,EAST,NORTH,DTM,CH1,CH2,CH3", "1,100,612345.7,7000003.3,300,9,4,1",
                         "1,110,612345.7,6999993.3,300,8,3,1"});
        Write("L1.cdi-interp1.csv",
              {SurfaceHeader, "1,100,200,,,0,1,0,0,0,0,0", "1,110,200,,,0,1,0,0,0,0,0"});
    }

    ModelSection &Loaded()
    {
        EXPECT_TRUE(section.LoadCDI(line, Settings()));
        return section;
    }

    SectionReadOptions read;
    std::string line;
    ModelSection section;
};

// Written as "%.1f" or "%.2f", both northings of the file; none of their float forms.
void ExpectNorthings(const std::string &text, const char *what)
{
    for (const char *north : {"7000003.3", "6999993.3"})
        EXPECT_NE(text.find(north), std::string::npos) << what << " lacks " << north << ":\n" << text;
    for (const char *rounded : {"7000003.5", "6999993.5"})
        EXPECT_EQ(text.find(rounded), std::string::npos) << what << " holds " << rounded << ":\n" << text;
}

} // namespace

TEST_F(Northings, EveryExportWritesThemAsRead)
{
    ScriptedInteraction ui;
    const std::vector<std::string> lines = {line};
    const auto written = [](const ExportResult &r, const std::string &path) {
        EXPECT_TRUE(r.Written()) << path;
        return ReadBytes(path);
    };
    const std::vector<std::pair<const char *, std::function<std::string()>>> exports = {
        {"long line models",
         [&] {
             LineModelOptions o;
             o.Read = read;
             return written(ExportLineModels(Folder(), lines, o, Path("long.csv")), Path("long.csv"));
         }},
        {"wide line models",
         [&] {
             LineModelOptions o;
             o.Read = read;
             o.Long = false;
             return written(ExportLineModels(Folder(), lines, o, Path("wide.csv")), Path("wide.csv"));
         }},
        {"conductance",
         [&] {
             ConductanceOptions o;
             o.Read = read;
             return written(ExportConductance(Folder(), lines, o, Path("sigma.csv")), Path("sigma.csv"));
         }},
        {"time constants",
         [&] {
             TauExportOptions o;
             o.FromChannel = 1;
             o.ToChannel = 3;
             o.Range = TauLineRange(0, 0, 1);
             o.Read = read;
             o.Settings = &Globals;
             return written(ExportTimeConstants(Folder(), lines, o, Path("tau.csv")), Path("tau.csv"));
         }},
        {"percent differences",
         [&] { return written(ExportPercentDiffs(Folder(), lines, read, Path("pc.csv")), Path("pc.csv")); }},
        {"RL slice",
         [&] {
             SliceOptions o;
             o.Read = read;
             o.Folder = Folder();
             SliceRange range;
             EXPECT_EQ(ReadSliceRange("280", "290", "10", true, range), "");
             const ExportResult r = ExportSlices(Folder(), lines, o, range);
             return written(r, Path("RL_Slice_0280.csv"));
         }},
        {"layers above the surface",
         [&] {
             InterpLine surface;
             EXPECT_TRUE(surface.LoadCSV(Path("L1.cdi-interp1.csv"), &Loaded(), false));
             EXPECT_TRUE(section.ExportLimited(Path("limited.csv"), &surface, nullptr, false));
             return ReadBytes(Path("limited.csv"));
         }},
    };
    for (const auto &[what, run] : exports)
        ExpectNorthings(run(), what);
}

// The surface file, read with the line and saved, then read alone into the plan's points file; and
// "Correct Coordinates", which places every node again from its station, one between the stations too.
TEST_F(Northings, SurfaceFilesAndTheirRepairKeepThem)
{
    ScriptedInteraction ui;
    InterpLine surface;
    surface.LineName = "1";
    ASSERT_TRUE(surface.LoadCSV(Path("L1.cdi-interp1.csv"), &Loaded(), false));
    ASSERT_TRUE(surface.SaveCSV(Path("saved.csv"), false));
    ExpectNorthings(ReadBytes(Path("saved.csv")), "the saved surface");

    PlanMap plan;
    ASSERT_EQ(plan.CollectLine(0, "L1.cdi", Path("saved.csv")), 2);
    ExpectNorthings(plan.PointsCSV(1), "the plan's points");

    Write("L1.cdi-interp2.csv", {SurfaceHeader, "1,100,280,0,0,0,1,0,0,0,0,0", "1,105,280,0,0,0,1,0,0,0,0,0",
                                 "1,110,280,0,0,0,1,0,0,0,0,0"});
    LineJob job;
    job.Path = line;
    job.LineName = "1";
    job.Section = &section;
    ASSERT_TRUE(CorrectLineCoordinates(job, "-interp2.csv").Done);
    const std::string corrected = ReadBytes(Path("L1.cdi-interp2.csv"));
    ExpectNorthings(corrected, "the corrected surface");
    // 5 m along the line from station 100.
    EXPECT_NE(corrected.find("1,105,280.00,612345.7,6999998.3,"), std::string::npos) << corrected;
}
