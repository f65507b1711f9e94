/*
 * Checks how a program's body is run: its own return value passes through, while an exception
 * escaping it becomes a non-zero code and a message on standard error, plus an error box if there
 * is a display. A ScriptedInteraction catches the boxes, so their number and text can be checked.
 */
#include "platform/programrun.h"
#include "tests/support/scriptedinteraction.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct EscapingFailure {
    const char *name;
    // The lambdas stored here spell out their int result, because a body that only throws would be
    // deduced as void and not convert.
    std::function<int()> body;
    const char *reason;
};

} // namespace

TEST(ProgramRun, AnEscapingFailureIsReportedAndEndsWithAFailureCode)
{
    const EscapingFailure cases[] = {
        {"standard exception", []() -> int { throw std::runtime_error("disk on fire"); }, "disk on fire"},
        {"allocation failure", []() -> int { throw std::bad_alloc(); }, "bad_alloc"},
        {"anything else", []() -> int { throw 42; }, "unknown kind"},
    };
    // The thrown 42 has no what() to quote, so only a general wording can be expected for it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool display : {false, true}) {
            ScriptedInteraction ui;
            // Each capture must be ended by GetCapturedStderr before the next pass starts another.
            testing::internal::CaptureStderr();
            const int code = RunProgramBody("Tabrix", display, c.body);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_NE(code, 0);
            EXPECT_NE(err.find("Tabrix"), std::string::npos) << err;
            EXPECT_NE(err.find(c.reason), std::string::npos) << err;
            if (display) {
                // This has to be an ASSERT, since the lines after it index the first entry.
                ASSERT_EQ(ui.Texts("error").size(), 1u);
                EXPECT_EQ(ui.Log()[0].caption, "Tabrix");
                EXPECT_NE(ui.Texts("error")[0].find(c.reason), std::string::npos);
            } else {
                EXPECT_TRUE(ui.Log().empty());
            }
        }
    }
}

TEST(ProgramRun, ACleanRunKeepsItsOwnResultAndSaysNothing)
{
    ScriptedInteraction ui;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunProgramBody("Mosvane", true, [] { return 0; }), 0);
    // A result of 3 shows that non-zero codes are not flattened to one failure code.
    EXPECT_EQ(RunProgramBody("Mosvane", true, [] { return 3; }), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(ui.Log().empty());
}

TEST(ProgramRun, TestsRunWithoutADisplay)
{
    EXPECT_FALSE(ProgramHasDisplay());
}
