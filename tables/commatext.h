#pragma once
// The class library's delimited-text rules, which every table of the program is split by: cells
// separated by one character, double quotes around a cell that holds the separator, and, unless the
// rule is strict, blanks (codes 1 to 32) separating cells as well.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct SplitRule {
    char separator = ',';
    bool strict = false;
};

// The comma text that the survey formats read and the CSV writers write.
inline constexpr SplitRule CommaText{',', false};

namespace commatext {

inline bool IsBlank(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

// The text without blanks at either end.
inline std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The text of a quoted cell starting at p (on the opening quote). Doubled quotes stand for one; without
// a closing quote the cell runs to the end. Returns the position after the cell; the text is a view of
// the input unless it held doubled quotes, then it is decoded into scratch.
const char *ReadQuoted(const char *p, const char *end, std::string_view &text, std::string &scratch);

// Passes a cell on; a callback that answers bool stops the split with false.
template <class CellFn> bool Emit(CellFn &cell, std::string_view text)
{
    if constexpr (std::is_same_v<std::invoke_result_t<CellFn &, std::string_view>, bool>)
        return cell(text);
    else {
        cell(text);
        return true;
    }
}

} // namespace commatext

// Calls cell(std::string_view) for every cell of the line in order (until it answers false, when it
// answers bool). The line ends at its first NUL character, as the class library's rules end a text
// there.
template <class CellFn> void ForEachCell(std::string_view line, SplitRule rule, CellFn &&cell)
{
    using commatext::IsBlank;
    const char *p = line.data();
    const char *end = p + line.size();
    if (const void *nul = std::memchr(p, 0, line.size()))
        end = static_cast<const char *>(nul);
    const char sep = rule.separator;
    const bool loose = !rule.strict;
    std::string scratch;
    if (loose)
        while (p != end && IsBlank(*p))
            ++p;
    while (p != end) {
        if (*p == '"') {
            std::string_view text;
            p = commatext::ReadQuoted(p, end, text, scratch);
            if (!commatext::Emit(cell, text))
                return;
        } else {
            const char *start = p;
            if (loose)
                while (p != end && static_cast<unsigned char>(*p) > 32 && *p != sep)
                    ++p;
            else
                while (p != end && *p != sep)
                    ++p;
            if (!commatext::Emit(cell, std::string_view(start, static_cast<size_t>(p - start))))
                return;
        }
        if (loose)
            while (p != end && IsBlank(*p))
                ++p;
        if (p != end && *p == sep) {
            if (p + 1 == end && !commatext::Emit(cell, std::string_view()))
                return;
            ++p;
            if (loose)
                while (p != end && IsBlank(*p))
                    ++p;
        }
    }
}

size_t CountCells(std::string_view line, SplitRule rule);
std::vector<std::string> SplitCells(std::string_view line, SplitRule rule);

// One cell as comma text: enclosed in double quotes, with its own quotes doubled, when it holds a blank,
// a control character, a comma or a double quote.
std::string QuoteCommaText(std::string_view cell);
// Cells joined as comma text; a row whose only cell is empty is written as two double quotes, so that
// it reads back as one cell.
std::string JoinCommaText(const std::vector<std::string> &cells);
