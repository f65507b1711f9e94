// A whole number answered to a question for a setting of a fixed size: taken as typed, its default for a
// text that is no number, or refused with a message naming the field and its range.

#include "core/typednumbers.h"
#include "tests/support/scriptedinteraction.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>

TEST(TypedWholeNumber, ANumberTheFieldCannotHoldIsRefusedNamingTheFieldAndItsRange)
{
    const WholeNumberField offset{"Text Offset", INT16_MIN, INT16_MAX, 50, "Enter Text Offset", ""};
    const WholeNumberField depth{"Maximum Section Depth", 0, INT16_MAX, std::nullopt, "Depth", "metres"};
    struct Case {
        const WholeNumberField *field;
        const char *typed;
        std::optional<int> taken;
        const char *message; // the refusal, empty when none
    };
    const Case cases[] = {
        {&offset, "120", 120, ""},
        {&offset, " -32768 ", -32768, ""},
        {&offset, "32767", 32767, ""},
        {&offset, "40000", std::nullopt,
         "Text Offset must be a whole number from -32768 to 32767, not 40000."},
        {&offset, "-32769", std::nullopt,
         "Text Offset must be a whole number from -32768 to 32767, not -32769."},
        {&offset, "99999999999", std::nullopt,
         "Text Offset must be a whole number from -32768 to 32767, not 99999999999."},
        {&offset, "abc", 50, ""}, // no number: the field's default
        {&offset, "", 50, ""},
        {&offset, "12.5", 50, ""},
        {&depth, "abc", std::nullopt, ""}, // no default: nothing
        {&depth, "-1", std::nullopt,
         "Maximum Section Depth must be a whole number of metres from 0 to 32767, not -1."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedInteraction ui;
        EXPECT_EQ(TypedWholeNumber(c.typed, *c.field), c.taken);
        const std::vector<std::string> errors = ui.Texts("error");
        if (*c.message == '\0') {
            EXPECT_TRUE(errors.empty());
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], c.message);
            EXPECT_EQ(ui.Log()[0].caption, c.field->caption);
        }
    }
}
