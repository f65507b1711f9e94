/*
 * Checks the steps of setting up an inversion: edits generate a layer grid, the grid becomes a
 * Model, and ShowModel turns the Model back into edits and a grid. Further tests cover IDs, Yes/No
 * cells, control settings and the run script. Bad input is expected to come back as an empty
 * result or -1, which the checks look for beside the good values.
 */
#include "model/inversionsetup.h"

#include <gtest/gtest.h>

namespace {

// Collects one column's cells from top to bottom, starting at row 1 because row 0 is the header.
// Each row must be long enough to hold the column, as the index is not checked.
std::vector<std::string> Column(const LayerGridRows &grid, std::size_t column)
{
    std::vector<std::string> cells;
    for (std::size_t r = 1; r < grid.size(); ++r)
        cells.push_back(grid[r][column]);
    return cells;
}

} // namespace

TEST(InversionSetup, AGeneratedModelIsSavedAndShownAgainAsItsNumbersSay)
{
    // The edits are, in order, the number of layers, the top thickness, the thickness multiplier,
    // how many layers keep the top thickness, and the resistivity.
    const LayerGridRows grid = GenerateLayerGrid({"5", "10", "1.5", "2", "100"});
    ASSERT_EQ(grid.size(), 6u);
    EXPECT_EQ(grid[0], LayerGridHeader());
    EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // Two layers keep 10, then each is 1.5 times the one above: 15 and 22.5. The last has no
    // thickness, so it shows a star.
    EXPECT_EQ(Column(grid, 5), (std::vector<std::string>{"10", "10", "15", "22.5", "*"}));
    // Each depth is the sum of the thicknesses above it: 10 + 10 + 15 + 22.5 = 57.5 for the last
    // layer.
    EXPECT_EQ(Column(grid, 7), (std::vector<std::string>{"0", "10", "20", "35", "57.5"}));
    EXPECT_EQ(grid[1], (std::vector<std::string>{"1", "100", "Yes", "0", "0", "10", "Yes", "0"}));

    const std::optional<Model> model = ModelFromGrid(3, "Seed", "5", grid);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->ID, 3);
    EXPECT_EQ(model->NumLayers, 5);
    EXPECT_EQ(model->Layers[3].Thickness, 22.5f);
    EXPECT_EQ(model->Layers[3].Depth_to_top, 35.0f);
    // The star is not a number, so it is stored as the null value, while the depth beside it is
    // still read.
    EXPECT_EQ(model->Layers[4].Thickness, -99999.0f); // "*"
    EXPECT_EQ(model->Layers[4].Depth_to_top, 57.5f);
    EXPECT_EQ(model->Layers[0].FourthValue, 1.0f);
    EXPECT_EQ(model->Layers[0].ResistivityVary, 1.0f);

    // The model was built without the multiplier or the constant count, so ShowModel has to work
    // them out from the layers: two equal thicknesses give 2, and 15 / 10 gives 1.5.
    const ModelShown shown = ShowModel(*model);
    EXPECT_EQ(shown.Setup.NumLayers, "5");
    EXPECT_EQ(shown.Setup.NumbConst, "2");
    EXPECT_EQ(shown.Setup.ThickMult, "1.5");
    EXPECT_EQ(shown.Setup.TopLayer, "10");
    EXPECT_EQ(shown.Setup.Res, "100");
    // The last layer's null thickness is shown as 45, twice the 22.5 above it, and its depth of
    // 57.5 as 57. Showing a model therefore does not reproduce the generated grid exactly.
    EXPECT_EQ(Column(shown.Grid, 5), (std::vector<std::string>{"10", "10", "15", "22.5", "45"}));
    EXPECT_EQ(Column(shown.Grid, 7), (std::vector<std::string>{"0", "10", "20", "35", "57"}));
    EXPECT_EQ(Column(shown.Grid, 2), (std::vector<std::string>{"Yes", "Yes", "Yes", "Yes", "Yes"}));
}

TEST(InversionSetup, ModelsFromTheGridAndItsEdits)
{
    LayerGridRows grid = GenerateLayerGrid({"2", "5", "2", "1", "10"});
    // Mixed spellings in the two vary columns: YES and yes must give 1, Y and no must give 0.
    grid[1][2] = "YES";
    grid[1][6] = "Y";
    grid[2][2] = "yes";
    grid[2][6] = "no";
    // Four layers asked for, two rows in the grid: the rest stay null.
    std::optional<Model> model = ModelFromGrid(0, "Short", "4", grid);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->Layers.size(), 4u);
    EXPECT_EQ(model->Layers[0].ResistivityVary, 1.0f);
    EXPECT_EQ(model->Layers[0].ThicknessVary, 0.0f);
    EXPECT_EQ(model->Layers[1].ResistivityVary, 1.0f);
    EXPECT_EQ(model->Layers[1].ThicknessVary, 0.0f);
    for (std::size_t i : {2u, 3u})
        EXPECT_EQ(model->Layers[i].ToRecord(), LayDef().ToRecord()) << i;
    // A row of another length is not read.
    grid[2].pop_back();
    // With its last cell gone, row 2 has seven cells instead of eight, so the second layer keeps
    // its defaults.
    model = ModelFromGrid(0, "Short", "2", grid);
    EXPECT_EQ(model->Layers[1].ToRecord(), LayDef().ToRecord());

    // Nothing to write: no ID, no layers, or more layers than any model has.
    for (auto [id, layers] : {std::pair{-1, "3"}, {2, ""}, {2, "0"}, {2, "-3"}, {2, "x"}, {2, "5000"}})
        EXPECT_FALSE(ModelFromGrid(id, "m", layers, grid)) << id << " " << layers;
    // Too large a layer count gives a grid without even the header row.
    EXPECT_TRUE(GenerateLayerGrid({"100000000", "", "", "", ""}).empty());
    // Unset edits take their defaults: 3 layers 10 thick of 10 ohm-m.
    EXPECT_EQ(Column(GenerateLayerGrid({}), 5), (std::vector<std::string>{"10", "10", "*"}));
}

TEST(InversionSetup, IDsTogglesAndControls)
{
    // 70000 does not fit in 16 bits, so this fails if an ID is ever narrowed.
    EXPECT_EQ(ChosenID("70000"), 70000);
    EXPECT_EQ(ChosenID(""), -1);
    EXPECT_EQ(NextID(std::string("70000")), 70001);
    // No previous ID, or one that is not a number, gives -1, an ID that ModelFromGrid and
    // ControlFromPage both refuse.
    EXPECT_EQ(NextID(std::nullopt), -1);
    EXPECT_EQ(NextID(std::string("junk")), -1);

    struct Case {
        std::string before, after;
        bool toggled;
    };
    // Yes and no are matched in any case and replaced by No and Yes. Any other text stays as it is
    // and returns false.
    for (const Case &c : std::vector<Case>{{"Yes", "No", true},
                                           {"no", "Yes", true},
                                           {"YES", "No", true},
                                           {"Y", "Y", false},
                                           {"", "", false}}) {
        std::string cell = c.before;
        EXPECT_EQ(ToggleYesNo(cell), c.toggled) << c.before;
        EXPECT_EQ(cell, c.after);
    }

    const auto control = ControlFromPage(4, "Smooth", "12", "0.25", 70000);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->ModelID, 70000);
    EXPECT_EQ(control->Iterations, 12);
    EXPECT_EQ(control->Smoothness, 0.25f);
    struct Bad {
        std::int32_t id;
        std::string iterations, smoothness;
        std::int32_t model;
    };
    // Each row spoils one value of an otherwise good control, so a failure points at the check
    // that is missing.
    for (const Bad &b : std::vector<Bad>{{-1, "12", "0.25", 1},
                                         {4, "0", "0.25", 1},
                                         {4, "", "0.25", 1},
                                         {4, "12", "-1", 1},
                                         {4, "12", "x", 1},
                                         {4, "12", "0.25", -2}})
        EXPECT_FALSE(ControlFromPage(b.id, "n", b.iterations, b.smoothness, b.model))
            << b.id << " " << b.iterations << " " << b.smoothness << " " << b.model;
}

TEST(InversionSetup, TheRunScriptQuotesBothNamesOrRefusesThem)
{
    std::string error;
    EXPECT_EQ(CompleteRunScript("/opt/inv prog/run", "/p/L 1;$(touch x).mdb.sqlite", error),
              "\"/opt/inv prog/run\" EMProcess=\"/p/L 1;$(touch x).mdb.sqlite\"\r\n");
    // A double quote would end the quoted name early and a line break would split the command, so
    // such names are refused.
    for (const std::string &bad :
         std::vector<std::string>{"/p/a\"b.mdb", "/p/100%.mdb", "/p/a\nb.mdb", "/p/a\rb.mdb"}) {
        // Cleared so that the message searched below can only come from this call.
        error.clear();
        EXPECT_FALSE(CompleteRunScript("/opt/run", bad, error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos);
        EXPECT_FALSE(CompleteRunScript(bad, "/p/L1.mdb", error)) << bad;
    }
}
