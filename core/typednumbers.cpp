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
    if (i > last)
        return false;
    for (; i <= last; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

} // namespace

std::optional<int> TypedWholeNumber(const std::string &typed, const WholeNumberField &field)
{
    int value = 0;
    const bool whole = TryParseInt(typed, value);
    if (!whole && !LooksWhole(typed))
        return field.fallback;
    if (whole && value >= field.bottom && value <= field.top)
        return value;
    ShowError(field.name + " must be a whole number" + (field.unit.empty() ? "" : " of " + field.unit) +
                  " from " + std::to_string(field.bottom) + " to " + std::to_string(field.top) + ", not " +
                  typed + ".",
              field.caption);
    return std::nullopt;
}
