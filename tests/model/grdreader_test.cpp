// Section grids with their station and profile files, written by the tests.

#include "model/modelsection.h"
#include "sectionfixture.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/scriptedinteraction.h"

#include <filesystem>

namespace {

class GrdReader : public SectionFiles {
protected:
    // Two stations at distances 100 and 110, surface RL 99; the grid's rows are 10 m from RL 50 to
    // 100 (centres 55 .. 95), its columns 10 m from distance 95; every cell 2 but the one at distance
    // 100 and RL 85, which is null.
    std::string WriteSection(const std::string &gridName, const std::string &sctName, const std::string &type,
                             const std::string &profileLine = "L100_profile.dat")
    {
        // The first cell's centre is at distance 100 and RL 55 and rows count upwards, so column
        // 0, row 3 is the null cell at RL 55 + 3 * 10 = 85.
        const std::string grid = Path(gridName);
        EXPECT_TRUE(WriteGeosoftGrid(grid, 3, 5, 100, 55, 10,
                                     [](int c, int r) { return c == 0 && r == 3 ? -1e32f : 2.0f; }));
        Write(sctName, {"Section stations", "", "Values," + type, profileLine});
        // The distances are out of order and 100.5 falls on whole station 100 again, so the reader
        // has to sort the rows and drop the repeat.
        Write("L100_profile.dat", {"Line,Distance,East,North,RL", "L100,110,5010,6000,99",
                                   "L100,100,5000,6000,99", "L100,100.5,5000,6000,99"});
        return grid;
    }
};

} // namespace

TEST_F(GrdReader, SamplesTheGridDownFromTheSurfaceLeavingGapsAtNullCells)
{
    ScriptedInteraction ui;
    const std::string grid = WriteSection("L100.grd", "L100.sct", "log,resistivity");
    ModelSection section;
    ASSERT_TRUE(section.LoadGRD(grid));
    EXPECT_TRUE(ui.Log().empty());
    // The file lists 110 before 100: ascending, reversed; 100.5 repeats 100.
    EXPECT_EQ(StationNumbers(section), (std::vector<int32_t>{100, 110}));
    EXPECT_TRUE(section.Reversed);
    EXPECT_EQ(section.LineName, "L100");
    // Layers step down by 10 m from the surface at 99. At station 100 the step from 89 to 79 meets
    // the null cell of RL 80 to 90 and is left out, while the layer above keeps its 10 m, so a
    // real gap remains. A further top at 49 would lie below the grid, and the last layer carries
    // the thickness -999.9.
    EXPECT_EQ(Tops(section, section.Stations[0]), (std::vector<float>{99, 79, 69, 59}));
    EXPECT_EQ(Thicknesses(section, section.Stations[0]), (std::vector<float>{10, 10, 10, -999.9f}));
    EXPECT_EQ(Tops(section, section.Stations[1]), (std::vector<float>{99, 89, 79, 69, 59}));
    // The cell holds the base-10 logarithm 2, so the resistivity is 10 to the power 2 = 100.
    EXPECT_FLOAT_EQ(section.LayersOf(section.Stations[1])[0].Resistivity, 100);
    EXPECT_FLOAT_EQ(section.Stations[1].East, 5010);
    // This is the larger of the two stations' counts, 4 and 5, not their sum.
    EXPECT_EQ(section.LayerCount, 5);
}

TEST_F(GrdReader, ValueTypesAndTheSharedStationFile)
{
    struct Case {
        std::string type;
        float resistivity;
    };
    // The sampled cell holds 2. A log type raises 10 to it, whatever the case of the word, and a
    // type that does not name resistivity is inverted: 10^2 = 100, 1 / 100 = 0.01, plain 2, and 1
    // / 2 = 0.5.
    const Case cases[] = {
        {"log,resistivity", 100}, {"LOG,other", 0.01f}, {"resistivity,", 2}, {"linear,", 0.5f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // L100_nn.grd without L100_nn.sct takes L100.sct.
        const std::string grid = WriteSection("L100_nn.grd", "L100.sct", c.type);
        ModelSection section;
        ASSERT_TRUE(section.LoadGRD(grid));
        ASSERT_FALSE(section.Stations.empty());
        EXPECT_FLOAT_EQ(section.LayersOf(section.Stations[0])[0].Resistivity, c.resistivity);
    }
}

TEST_F(GrdReader, MissingOrUnsafeCompanionsFailAndLeaveTheSection)
{
    std::filesystem::create_directory(Path("dir_profile.dat"));
    struct Case {
        const char *name;
        std::string profileLine;
        bool removeGrid;
        std::string said; // empty: no message
    };
    // Companions that are merely absent fail without a message; a profile path that leaves the
    // grid's folder, or that names a folder, is reported.
    const Case cases[] = {
        {"no profile line", "nothing here", false, ""},
        {"missing profile", "other_profile.dat", false, ""},
        {"missing grid", "L100_profile.dat", true, ""},
        {"outside the folder", "..\\elsewhere\\L100_profile.dat", false, "outside"},
        {"absolute", "/etc/L100_profile.dat", false, "outside"},
        {"a folder", "dir_profile.dat", false, "not a file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction ui;
        // The files are written anew on each pass, so a grid removed by one case is back for the
        // next.
        const std::string grid = WriteSection("L100.grd", "L100.sct", "log,resistivity", c.profileLine);
        if (c.removeGrid)
            std::filesystem::remove(grid);
        ModelSection section;
        // Station 7 marks the old contents: a failed load must leave it as the section's one
        // station.
        section.Stations.emplace_back(7, 0.0f, 0.0f, 0.0f, 0, "Default");
        EXPECT_FALSE(section.LoadGRD(grid));
        EXPECT_FALSE(section.Loaded);
        EXPECT_EQ(StationNumbers(section), std::vector<int32_t>{7});
        if (c.said.empty()) {
            EXPECT_TRUE(ui.Log().empty());
            continue;
        }
        ASSERT_EQ(ui.Log().size(), 1u);
        EXPECT_NE(ui.Log()[0].text.find(c.said), std::string::npos) << ui.Log()[0].text;
    }
    // No station file at all.
    ModelSection section;
    EXPECT_FALSE(section.LoadGRD(Path("L200.grd")));

    // A grid cut short is reported; the section keeps what it held.
    ScriptedInteraction ui;
    // The companions are whole here, so the failure comes from the grid's own data. Unlike a
    // missing grid, it is reported as an error.
    const std::string grid = WriteSection("L100.grd", "L100.sct", "log,resistivity");
    std::filesystem::resize_file(grid, std::filesystem::file_size(grid) - 7);
    section.Stations.emplace_back(7, 0.0f, 0.0f, 0.0f, 0, "Default");
    EXPECT_FALSE(section.LoadGRD(grid));
    EXPECT_EQ(StationNumbers(section), std::vector<int32_t>{7});
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find("the grid cannot be read"), std::string::npos);
}
