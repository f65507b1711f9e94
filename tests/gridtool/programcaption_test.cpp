// Messages that name no caption carry the name of the program in front: the grid tool's its own, also
// when the main program's process opened it, and the main program's still "Korvel DB".

#include "gridtool/mosvaneform.h"
#include "platform/interaction.h"
#include "tests/platform/ui/mainprogramhost.h"
#include "tests/support/scriptedinteraction.h"

#include <QApplication>

#include <gtest/gtest.h>

TEST(ProgramCaption, TheGridToolOpenedByTheMainProgramCaptionsItsMessagesMosvane)
{
    ScriptedInteraction ui;
    MainProgramHost host;
    TMosvaneForm tool(host.Window(), true);
    tool.show();

    QApplication::setActiveWindow(&tool);
    ShowMessage("Nothing Done!");
    ASSERT_FALSE(ui.Log().empty());
    EXPECT_EQ(ui.Log().back().caption, "Mosvane");

    QApplication::setActiveWindow(host.Window());
    ShowMessage("Loaded");
    EXPECT_EQ(ui.Log().back().caption, "Korvel DB");
}
