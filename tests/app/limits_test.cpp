// Values at the ends of the 32-bit range reach arithmetic that adds margins and steps to them: a point
// far off the plan, stations at the limits, a layer number typed as the lowest integer. Each must be
// handled without signed overflow (the sanitiser stops the test on one).

#include "app/aeminterp.h"
#include "app/aemreviewdecay.h"
#include "app/appforms.h"
#include "app/interpolationcontroller.h"
#include "app/reviewcontroller.h"
#include "model/aeminterpdata.h"
#include "model/canvas.h"
#include "model/chartdata.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "model/xypoints.h"
#include "tests/app/windowfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// One step beyond either limit does not fit: Highest + 1, Lowest - 1 and even -Lowest all overflow
// a signed 32-bit integer, so a margin has to be checked or widened before it is added.
constexpr int32_t Lowest = std::numeric_limits<int32_t>::min();
constexpr int32_t Highest = std::numeric_limits<int32_t>::max();

class IntegerLimits : public WindowTest {};

TEST_F(IntegerLimits, ValuesAtTheEndsOfTheRangeNeitherOverflowNorStopTheCommand)
{
    StartHeadless(CopyDemo());
    // A fatal assertion inside StartHeadless returns only from that helper, so the test has to
    // stop itself here before it uses MainForm.
    ASSERT_FALSE(HasFatalFailure());
    const int line = MainForm->View.CentralLine();
    ModelSection &section = *MainForm->Data->GetDataSet(line)->Section();
    ASSERT_NE(section.EMProfile, nullptr);

    struct Case {
        const char *name;
        std::function<void()> run;
    };
    // The cases share one window and run in this order. The station case leaves its changed last
    // station and MaxStation in the section, and the two layer boxes then run on that state.
    const std::vector<Case> cases = {
        {"a point far off the plan",
         [] {
             QImage image(100, 80, QImage::Format_RGB32);
             image.fill(Qt::white);
             Canvas canvas(image);
             // 1e30 is far outside int32_t, and converting such a float to an integer is undefined
             // in C++. The centre pixel staying white shows that neither point was pulled into the
             // middle of the plan.
             DrawPoints({{1e30f, 1e30f, 1}, {-1e30f, -1e30f, 1}}, &canvas, 1000, 2000, 5000, 5800, 100, 80);
             EXPECT_EQ(canvas.Pixel(50, 40), 0xFFFFFFu);
         }},
        {"decays about the highest and the lowest station",
         [&section] {
             std::array<ChartData, 4> charts;
             Globals.Profiles[0].MultiStationWidth = 10;
             EXPECT_EQ(section.EMProfile->PlotMultiDecays(Highest, charts.data(), 4, Globals), nullptr);
             EXPECT_EQ(section.EMProfile->PlotMultiDecays(Lowest, charts.data(), 4, Globals), nullptr);
         }},
        {"a review step past the last station of the range",
         [&section, line] {
             MainForm->ReviewCommands->EMDecayShowClick();
             // Last station, MaxStation and cursor all move to Highest together, so the step
             // starts at the very end of the range. No larger station can exist, and the cursor
             // must stay where it is.
             section.Stations.back().Station = Highest;
             section.MaxStation = Highest;
             MainForm->ReviewCommands->CursorStation = Highest;
             MainForm->ReviewCommands->ReviewStationAtX(Highest, line, true);
             EXPECT_EQ(MainForm->ReviewCommands->CursorStation, Highest);
         }},
        {"the lowest layer number in the layer box",
         [] {
             ScriptedInteraction ui;
             // The answer is queued before the click because the command asks for its number while
             // it runs. AllUsed then proves that the box really was shown and took -2147483648.
             ui.ExpectDialog("input", std::to_string(Lowest));
             MainForm->InterpolationCommands->opofLayer1Click();
             EXPECT_TRUE(ui.AllUsed());
         }},
        {"the lowest layer number in the all-lines box",
         [] {
             ScriptedInteraction ui;
             ui.ExpectDialog("input", std::to_string(Lowest));
             MainForm->InterpolationCommands->AutoSurfaceAllLines1Click();
             EXPECT_TRUE(ui.AllUsed());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

} // namespace
