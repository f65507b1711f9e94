#pragma once
// Row numbers in a message about a file.

#include <string>
#include <vector>

// "2, 5, 9" of the first ten row numbers, then how many more there are.
inline std::string RowNumbers(const std::vector<size_t> &rows)
{
    constexpr size_t Shown = 10;
    std::string text;
    for (size_t k = 0; k < rows.size() && k < Shown; ++k)
        text += (k ? ", " : "") + std::to_string(rows[k]);
    if (rows.size() > Shown)
        text += " and " + std::to_string(rows.size() - Shown) + " more";
    return text;
}
