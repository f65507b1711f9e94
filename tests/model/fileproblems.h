#pragma once
// What a reader said about a file it could not take whole.

#include "tests/support/scriptedinteraction.h"

#include <gtest/gtest.h>

#include <string>

// Nothing shown when said is empty; otherwise one message that names the file and holds said.
inline void ExpectSaidOnce(const ScriptedInteraction &ui, const std::string &file, const std::string &said)
{
    if (said.empty()) {
        EXPECT_TRUE(ui.Log().empty());
        return;
    }
    ASSERT_EQ(ui.Log().size(), 1u);
    EXPECT_TRUE(ui.Saw(file)) << ui.Log()[0].text;
    EXPECT_TRUE(ui.Saw(said)) << ui.Log()[0].text;
}
