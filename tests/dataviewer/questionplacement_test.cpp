// The table viewer on its own asks every question over its own window, wholly on the screen: its own
// dialogs (the about box, the chart editor, the projection chooser) and each kind of question, on the
// screen of a small laptop.

#include "core/ui/charttools.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/xyplotpage.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/ui/everyquestion.h"

#include <gtest/gtest.h>

TEST(TabrixQuestions, EveryQuestionOpensOverTheViewerOnItsOwn)
{
    ScriptedInteraction scripted;
    TCSVMainForm viewer(nullptr, false);
    viewer.show();
    viewer.setGeometry(300, 190, 1040, 560);
    ChartTools *chart = viewer.findChild<ChartTools *>();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(viewer.XYPlot()->ChooseCoordSys);
    RealQuestions real;
    ExpectEveryQuestionOver(viewer,
                            {
                                {"About", [&] { viewer.MenuAboutClick(); }},
                                {"the chart editor", [&] { chart->MenuEditChartClick(); }},
                                {"Choose Projection/Datum", [&] { viewer.XYPlot()->ChooseCoordSys(); }},
                            });
}
