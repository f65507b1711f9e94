// The grid tool on its own asks every question over its own window, wholly on the screen, also while
// its profile window (which stays on top) shows: its own dialogs ("Line Label?", the range of the
// histogram, the about box) and each kind of question, on the screen of a small laptop, with the window
// maximised as it opens and made smaller to the right.

#include "gridtool/mosvaneform.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/ui/everyquestion.h"

#include <QAction>
#include <QApplication>

#include <vector>

#include <gtest/gtest.h>

TEST(GridToolQuestions, EveryQuestionOpensOverTheGridToolOnItsOwn)
{
    ScriptedInteraction scripted;
    TMosvaneForm tool(nullptr, true);
    tool.show();
    QAction *profile = tool.findChild<QAction *>(QStringLiteral("MenuDrawProfile"));
    ASSERT_NE(profile, nullptr);
    profile->setChecked(true);
    tool.MenuDrawProfileClick();
    ASSERT_TRUE(tool.ProfileShowing());
    RealQuestions real;
    const std::vector<OwnDialog> own = {
        {"Line Label?", [&] { tool.MenuSaveProfilesClick(); }},
        {"the histogram's range", [&] { tool.Chart1ClickTitle(); }},
        {"About", [&] { tool.MenuAboutClick(); }},
    };
    for (const bool maximised : {true, false}) {
        if (!maximised) {
            tool.setWindowState(Qt::WindowNoState);
            tool.setGeometry(600, 300, 740, 450);
        }
        // The window system's new size reaches the window one pass of the event loop later.
        for (int pass = 0; pass < 8; ++pass)
            QApplication::processEvents();
        ASSERT_EQ(tool.isMaximized(), maximised);
        SCOPED_TRACE(maximised ? "maximised" : "made smaller");
        ExpectEveryQuestionOver(tool, own);
    }
}
