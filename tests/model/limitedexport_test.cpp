// The model of every line limited by its surfaces, into the project's "Partial" folder with a copy of
// the project settings.

#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/limitedexport.h"
#include "model/modelsection.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A surface file for the line at a constant depth below its ground.
void WriteSurface(const std::string &line, const std::string &suffix, float depth)
{
    AEMDataSet set(false);
    ModelSection *section = set.Section();
    set.FilePath = line;
    section->FilePath = line;
    section->Loaded = false;
    ASSERT_TRUE(set.Load(section, false, false, ReadOptionsFrom(Globals)));
    std::string text = "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,"
                       "Conductance\r\n";
    for (const modelStation &s : section->Stations)
        text += "1000," + std::to_string(s.Station) + "," + std::to_string(s.SurfaceRL - depth) +
                ",0,0,0,1,0,0,0,0,0\r\n";
    WriteBytes(line + suffix, text);
}

// Depth column of every data row; the header separately.
std::vector<double> Depths(const std::string &file, std::string &header)
{
    std::istringstream in(ReadBytes(file));
    std::getline(in, header);
    std::vector<double> depths;
    for (std::string row; std::getline(in, row);) {
        std::istringstream cells(row);
        std::string cell;
        for (int i = 0; i <= 5; ++i)
            std::getline(cells, cell, ',');
        depths.push_back(std::stod(cell));
    }
    return depths;
}

} // namespace

TEST(LimitedExport, LinesLimitedByTheirSurfacesIntoThePartialFolder)
{
    ResetDisplaySettings();
    ScriptedInteraction ui;
    TempFolder project;
    const fs::path demo = fs::path(KORVEL_SOURCE_DIR) / "examples/demo";
    fs::copy(demo, project.Path(), fs::copy_options::recursive);
    WriteSurface(project / "L1000.cdi", "-interp1.csv", 40); // A
    WriteSurface(project / "L1000.cdi", "-interp2.csv", 90); // B
    // L1010 without its surface files is left out with its reason.
    fs::remove(project / "L1010.cdi-interp1.csv");
    fs::remove(project / "L1010.cdi-interp2.csv");

    LimitedExportOptions options;
    options.Read = ReadOptionsFrom(Globals);
    options.SettingsFile = project / "Korvel.ini";
    struct Case {
        int top, bottom;
        bool fileName;
        double minDepth, maxDepth;
        std::string header;
    };
    const std::string header = "Line,Station,East,North,Rl,Depth,Thickness,Res,LogRes";
    const std::vector<Case> cases = {
        {0, -1, false, 0, 40, header},             // no bottom surface: above A only
        {0, 1, true, 0, 90, header + ",filename"}, // between A and B
        {0, 4, false, 0, 40, header},              // a bottom surface without its file is left out
    };
    for (const Case &c : cases) {
        options.Top = c.top;
        options.Bottom = c.bottom;
        options.IncludeFileName = c.fileName;
        const LimitedExportRun run =
            ExportLimitedAllLines(project.Path(), {"L1000.cdi", "L1010.cdi"}, options);
        ASSERT_EQ(run.Error, "");
        EXPECT_EQ(run.Folder, project / "Partial");
        EXPECT_EQ(run.Report.LinesDone, 1);
        ASSERT_EQ(run.Report.Skipped.size(), 1u);
        EXPECT_EQ(run.Report.Skipped[0].second, "no file of surface A");
        EXPECT_EQ(run.Report.FilesWritten, std::vector<std::string>{project / "Partial/L1000"});
        std::string got;
        const std::vector<double> depths = Depths(project / "Partial/L1000", got);
        EXPECT_EQ(run.Report.Rows, static_cast<int64_t>(depths.size()));
        EXPECT_EQ(got, c.header + "\r");
        ASSERT_FALSE(depths.empty());
        for (const double d : depths) {
            EXPECT_GE(d, c.minDepth);
            EXPECT_LT(d, c.maxDepth);
        }
        EXPECT_FALSE(fs::exists(project / "Partial/L1010"));
    }
    // Between A and B there are rows below A: the layers under the top surface are kept too.
    std::string ignored;
    options.Top = 0;
    options.Bottom = 1;
    ExportLimitedAllLines(project.Path(), {"L1000.cdi"}, options);
    const std::vector<double> between = Depths(project / "Partial/L1000", ignored);
    EXPECT_TRUE(std::any_of(between.begin(), between.end(), [](double d) { return d > 40; }));

    // The settings copy is made once; a later run leaves it as it is.
    EXPECT_EQ(ReadBytes(project / "Partial/Korvel.ini"), ReadBytes(project / "Korvel.ini"));
    WriteBytes(project / "Partial/Korvel.ini", "edited");
    EXPECT_FALSE(ExportLimitedAllLines(project.Path(), {"L1000.cdi"}, options).SettingsCopied);
    EXPECT_EQ(ReadBytes(project / "Partial/Korvel.ini"), "edited");

    for (const int top : {-1, 5}) {
        options.Top = top;
        EXPECT_EQ(ExportLimitedAllLines(project.Path(), {"L1000.cdi"}, options).Error,
                  "Select a surface first!");
    }
}
