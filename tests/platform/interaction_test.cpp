/*
 * Checks the scripted interaction that takes the user's place in tests. Expectations are queued
 * first; the code under test then asks through AskYesNo or UserInteraction(), and each answer
 * comes from the queue. Notices need no script and are logged with the questions. An unexpected
 * question or dialog is a test failure, and the interaction in force before is put back when the
 * scripted one goes out of scope.
 */
#include "platform/interaction.h"
#include "tests/support/scriptedinteraction.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(ScriptedInteraction, AnswersScriptedQuestionsInOrderAndRecords)
{
    ScriptedInteraction ui;
    ui.ExpectQuestion("overwrite", Answer::No);
    ui.ExpectQuestion("Delete", Answer::Yes);
    ShowMessage("Loaded", "Korvel DB");
    // The script matches on part of the question's text. The last argument is the opposite of the
    // scripted answer in both calls, so merely handing it back would fail.
    EXPECT_FALSE(AskYesNo("File exists - overwrite?", "Confirm overwrite file", true));
    EXPECT_TRUE(AskYesNo("Delete all nodes?", "Confirm", false));
    ShowError("Can't open", "File Error");
    EXPECT_TRUE(ui.AllUsed());
    ASSERT_EQ(ui.Log().size(), 4u);
    EXPECT_EQ(ui.Log()[1].caption, "Confirm overwrite file");
    EXPECT_EQ(ui.Texts("error"), std::vector<std::string>{"Can't open"});
    EXPECT_TRUE(ui.Saw("Loaded"));
}

TEST(ScriptedInteraction, FailsOnAQuestionItWasNotToldToExpect)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedInteraction ui;
            AskYesNo("Really quit?", "Confirm", true);
        },
        "unexpected question");
    // A queued answer does not serve a question whose text lacks "overwrite". The macro accepts
    // exactly one failure from the whole block, the destruction of ui included.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedInteraction ui;
            ui.ExpectQuestion("overwrite", Answer::Yes);
            AskYesNo("Delete everything?", "Confirm", false);
        },
        "unexpected question");
}

TEST(ScriptedInteraction, DialogsReturnScriptedValuesOrCancel)
{
    ScriptedInteraction ui;
    ui.ExpectDialog("folder", std::string("/data/project"));
    // An empty optional scripts a cancelled dialog.
    ui.ExpectDialog("save", std::nullopt);
    ui.ExpectDialog("colour", std::string("0x0000FF"));
    EXPECT_EQ(UserInteraction().ChooseFolder("Select Project Directory", ""), "/data/project");
    EXPECT_FALSE(UserInteraction().SaveFile({}).has_value());
    EXPECT_EQ(UserInteraction().ChooseColour(0), 0x0000FFu);
    EXPECT_NONFATAL_FAILURE(UserInteraction().OpenFile({}), "unexpected open dialog");
}

TEST(ScriptedInteraction, RestoresThePreviousInteraction)
{
    Interaction *outer = &UserInteraction();
    {
        // The inner scope makes the destructor run before the last check.
        ScriptedInteraction inner;
        EXPECT_EQ(&UserInteraction(), &inner);
    }
    EXPECT_EQ(&UserInteraction(), outer);
}
