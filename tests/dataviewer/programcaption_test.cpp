// Messages that name no caption carry the name of the program in front: the table viewer's its own, also
// when the main program's process opened it, and the main program's still "Korvel DB".

#include "dataviewer/rangespage.h"
#include "dataviewer/tabrixmainform.h"
#include "platform/interaction.h"
#include "tests/platform/ui/mainprogramhost.h"
#include "tests/support/scriptedinteraction.h"

#include <QApplication>
#include <QDialog>

#include <string>

#include <gtest/gtest.h>

TEST(ProgramCaption, TheViewerOpenedByTheMainProgramCaptionsItsMessagesTabrix)
{
    ScriptedInteraction ui;
    // The main program's window, and the viewer it opens in its process.
    MainProgramHost host;
    TCSVMainForm viewer(host.Window(), false);
    viewer.show();

    QApplication::setActiveWindow(&viewer);
    EXPECT_FALSE(viewer.Ranges()->Button18Click()) << "no table loaded";
    ASSERT_EQ(ui.Log().size(), 1u);
    EXPECT_EQ(ui.Log().back().text, "Error!");
    EXPECT_EQ(ui.Log().back().caption, "Tabrix");

    // A dialog in front belongs to the program that opened it.
    QDialog dialog(host.Window());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ShowMessage("Still the viewer's");
    EXPECT_EQ(ui.Log().back().caption, "Tabrix");
    dialog.hide();

    QApplication::setActiveWindow(host.Window());
    ShowMessage("Loaded");
    EXPECT_EQ(ui.Log().back().caption, "Korvel DB");
    // A caption the message names stays.
    ShowMessage("Written", "Ranges");
    EXPECT_EQ(ui.Log().back().caption, "Ranges");
}
