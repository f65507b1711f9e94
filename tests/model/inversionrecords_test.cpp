/*
 * Checks how layer rows of grid text become flat database records, and how a Model gets its layers
 * from a bare count or from a station. Layers are compared whole through ToRecord, so a value in
 * the wrong place fails too.
 */
#include "model/inversionrecords.h"
#include "model/linerows.h"

#include <gtest/gtest.h>

TEST(InversionRecords, LayerGridRowsBecomeDatabaseRecords)
{
    struct Case {
        std::vector<std::string>
            row;              // layer, Resistivity, Vary, Res_Min, Res_Max, Thickness, Vary, Depth_to_top
        FloatRecord expected; // Depth_to_top, Thickness, Resistivity, 1, Res_Min, Res_Max, vary, vary
    };
    // Only yes, in upper or lower case, sets a vary flag; Y gives 0. In the third row abc, x and
    // the empty Res_Min become -99999, and its flags 1, 0 show that resistivity's comes before
    // thickness's.
    const Case cases[] = {
        {{"1", "100", "YES", "1", "1000", "10", "yes", "0"}, {0, 10, 100, 1, 1, 1000, 1, 1}},
        {{"2", "5.5", "Y", "0.1", "50", "20", "No", "10"}, {10, 20, 5.5f, 1, 0.1f, 50, 0, 0}},
        {{"3", "abc", "yes", "", "1e3", "x", "", " 30 "}, {30, -99999, -99999, 1, -99999, 1000, 1, 0}},
        {{"1", "100", "yes"}, NullRecord()}, // not a whole row
    };
    for (const Case &c : cases)
        EXPECT_EQ(LayDef(c.row).ToRecord(), c.expected) << c.row[0] << " " << c.row[1];
}

TEST(InversionRecords, ModelsRunsAndTheirLabels)
{
    const Model empty(4, "Seed", 3);
    // Stops the test on a wrong size, because the next check indexes the third layer.
    ASSERT_EQ(empty.Layers.size(), 3u);
    EXPECT_EQ(empty.Layers[2].ToRecord(), NullRecord());

    StationRow station;
    LayerRow fromDatabase;
    fromDatabase.HasRecord = true;
    fromDatabase.Record = LayDef::FromRecord({0, 10, 100, 1, 1, 1000, 1, 0});
    station.Layers = {fromDatabase, LayerRow{}};
    const Model copied(7, "Edited", station);
    // The count includes the layer that has no record.
    EXPECT_EQ(copied.NumLayers, 2);
    EXPECT_EQ(copied.Layers[0].ToRecord(), fromDatabase.Record.ToRecord());
    EXPECT_EQ(copied.Layers[1].ToRecord(), NullRecord()); // a layer without a record

    EXPECT_EQ(ModelRun(1, 2, "Smooth", "Halfspace").Label, "Smooth; Halfspace");
    ModelControl control;
    control.Runs.emplace_back(1, 2, "a", "b");
    control.Models.push_back(empty);
    control.Clear();
    EXPECT_TRUE(control.Runs.empty() && control.Models.empty() && control.Controls.empty());
    EXPECT_EQ(control.ControlID, 1); // the chosen run stays
}
