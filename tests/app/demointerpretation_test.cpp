// The example project as committed opens with something in every view: each line has its surfaces
// and annotations, the plan map collects every line, and the project's own resistive-base threshold
// lets the conductive-top pick find the conductive layer.

#include "app/aeminterp.h"
#include "app/aemplanmap.h"
#include "app/planmapcontroller.h"
#include "core/constants.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "model/planmap.h"
#include "tests/app/windowfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <QAction>

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// The window tests start from the demo without its interpretation; these take it as committed.
class DemoInterpretation : public DemoWindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (!HasFatalFailure())
            project = CopyInterpretedDemo();
    }
};

} // namespace

TEST_F(DemoInterpretation, EveryLineHasSurfacesAndAnnotationsAndThePlanShowsEveryLine)
{
    ScriptedInteraction ui;
    StartHeadless(project);
    AEMData &data = *MainForm->Data;
    ASSERT_EQ(data.LineCount(), 7);
    for (int line = 0; line < data.LineCount(); ++line) {
        SCOPED_TRACE(data.ItemText(line));
        const std::string path = data.FullPath(data.ItemText(line));
        for (size_t surface : {0u, 1u}) {
            InterpLine read;
            ASSERT_TRUE(read.LoadCSV(path + std::string(InterpFileSuffixes[surface]), nullptr, false));
            // Nodes along the whole line, the user's among them.
            EXPECT_GE(read.CountNodes(), 250);
            EXPECT_GE(read.OriginalNodes().size(), 10u);
            EXPECT_TRUE(read.UnreadFile.empty());
        }
        AnnotLine annotations;
        std::string problem;
        ASSERT_TRUE(annotations.ReadFile(path + std::string(AnnotationFileSuffix), nullptr, problem));
        EXPECT_EQ(problem, "");
        EXPECT_GE(annotations.Count(false), 1);
    }
    for (int line : MainForm->View.Lines()) {
        EXPECT_GE(data.GetDataSet(line)->Interp->CountNodes(), 250);
        EXPECT_GE(data.GetDataSet(line)->Annotations->Count(false), 1);
    }

    AEMPlanMapForm->resize(900, 700);
    MainForm->PlanMapCommands->PlanMapShowClick();
    const PlanMap &plan = *MainForm->PlanMapCommands->Plan;
    ASSERT_TRUE(plan.PointsCollected);
    EXPECT_EQ(plan.Points.size(), 7u);
    for (const auto &[line, nodes] : plan.Points)
        EXPECT_GE(nodes.size(), 250u) << line;
    EXPECT_TRUE(ui.Texts("error").empty());
    EXPECT_TRUE(ui.Texts("warning").empty());
}

TEST_F(DemoInterpretation, CondTopAtTheProjectsThresholdFindsAConductorAtEveryStation)
{
    ScriptedInteraction ui;
    TMainForm &form = Start();
    // The threshold is the project's, not the default that no layer of the demo is below.
    const float threshold = Globals.ResBaseThreshold;
    QAction *condTop = form.findChild<QAction *>(QStringLiteral("CondTop1"));
    ASSERT_NE(condTop, nullptr);
    condTop->trigger();
    for (int line : form.View.Lines()) {
        const AEMDataSet &set = *form.Data->GetDataSet(line);
        SCOPED_TRACE(set.LineName);
        const InterpLine &surface = *set.Interp;
        ASSERT_EQ(surface.CountNodes(), static_cast<int>(set.Section()->Stations.size()));
        int conductive = 0;
        for (const auto &[station, node] : surface.Nodes)
            conductive +=
                node.Deleted == 0 && node.Resistivity > 0 && std::log10(node.Resistivity) < threshold;
        EXPECT_EQ(conductive, surface.CountNodes()) << "threshold " << threshold;
    }
    EXPECT_TRUE(ui.Texts("error").empty());
}
