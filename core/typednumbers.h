#pragma once
// A whole number answered to a question for a setting that holds it in a fixed size or range: the
// setting takes what was typed, its default for a text that is no number, or nothing, never another
// number than the one typed.

#include <optional>
#include <string>

struct WholeNumberField {
    // As the message names the field: "Text Offset".
    std::string name;
    int bottom = 0, top = 0;
    // The value a text that is no whole number stands for; without one such a text changes nothing.
    std::optional<int> fallback;
    // The caption of the message that refuses a number out of the range.
    std::string caption;
    // What the number counts, for the message: "metres".
    std::string unit;
};

// How a number out of its field's range is told, by a question and by an edit alike:
// "<field> must be <range>, not <typed>.", the range as WholeRangeText words it for whole numbers.
std::string OutOfRangeText(const std::string &field, const std::string &range, const std::string &typed);
// "a whole number[ of <unit>] from <bottom> to <top>"
std::string WholeRangeText(int bottom, int top, const std::string &unit = {});

// The number typed; the field's fallback for a text that is no whole number; nothing for a whole number
// out of the field's range, which is refused with a message naming the field and its range.
std::optional<int> TypedWholeNumber(const std::string &typed, const WholeNumberField &field);
