/*
 * Turns a typed text into a number within its field's range, the field's fallback or nothing, and
 * words the message that refuses a number out of range. TypedWholeNumber parses first and asks
 * LooksWhole only about a text that did not parse.
 */
#include "core/typednumbers.h"

#include "core/myutils_convert.h"
#include "platform/interaction.h"

#include <cctype>

namespace {

// Decimal digits after an optional sign, blanks around them: a whole number, whatever its size.
bool LooksWhole(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    size_t i = text[first] == '-' || text[first] == '+' ? first + 1 : first;
    // A sign alone, such as "-", has no digits and is no number.
    if (i > last)
        return false;
    for (; i <= last; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

} // namespace

std::string OutOfRangeText(const std::string &field, const std::string &range, const std::string &typed)
{
    return field + " must be " + range + ", not " + typed + ".";
}

std::string WholeRangeText(int bottom, int top, const std::string &unit)
{
    return "a whole number" + (unit.empty() ? std::string() : " of " + unit) + " from " +
           std::to_string(bottom) + " to " + std::to_string(top);
}

std::optional<int> TypedWholeNumber(const std::string &typed, const WholeNumberField &field)
{
    int value = 0;
    const bool whole = TryParseInt(typed, value);
    // Digits that did not parse, such as 99999999999, which no int holds, go on to the message
    // instead of quietly becoming the fallback.
    if (!whole && !LooksWhole(typed))
        return field.fallback;
    if (whole && value >= field.bottom && value <= field.top)
        return value;
    ShowError(OutOfRangeText(field.name, WholeRangeText(field.bottom, field.top, field.unit), typed),
              field.caption);
    return std::nullopt;
}
