// The committed example project (examples/demo, written by bench/make_project) loads with the
// program's default reading options: every line with its stations, layers and decays.

#include "model/aeminterpdata.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "tests/support/democopy.h"
#include "tests/support/scriptedinteraction.h"

#include <filesystem>
#include <gtest/gtest.h>

// Loads the seven lines L1000 to L1060 of the example project through one AEMData and checks the
// counts each section ends up with. The reading options come from the global settings, so those
// are reset first; the reset at the end leaves later tests a fresh set.
TEST(DemoProject, EveryLineLoadsWithTheDefaultOptions)
{
    ResetDisplaySettings();
    ScriptedInteraction ui;
    const DemoCopy demo;
    AEMData data;
    data.ProjectFolder = demo.Path();
    for (int line = 1000; line <= 1060; line += 10)
        data.AddDataSet("L" + std::to_string(line) + ".cdi");
    for (int i = 0; i < data.LineCount(); ++i) {
        SCOPED_TRACE(data.ItemText(i));
        ASSERT_TRUE(data.LoadDataSet(i, data.ItemText(i), ReadOptionsFrom(Globals)));
        const ModelSection &s = *data.GetDataSet(i)->Section();
        EXPECT_EQ(s.LineName, std::to_string(1000 + 10 * i));
        EXPECT_EQ(s.Stations.size(), 300u);
        EXPECT_EQ(s.LayerCount, 20);
        EXPECT_EQ(s.EMProfile->Decays.size(), 300u);
        EXPECT_EQ(s.EMProfile->ChannelCount, 30);
        EXPECT_EQ(s.EMProfile->Times.size(), 30u);
        EXPECT_EQ(s.Reversed, i % 2 == 1); // flown back and forth
        EXPECT_EQ(s.FlightHeightLine->Nodes.size(), 300u);
        EXPECT_GT(s.MaxRes, s.MinRes);
    }
    EXPECT_TRUE(ui.Texts("error").empty());
    EXPECT_TRUE(ui.Texts("warning").empty());
    ResetDisplaySettings();
}
