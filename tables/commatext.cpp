/*
 * Turns comma text into cells and back: splitting copies the cells that ForEachCell finds, and
 * joining quotes each cell on its own before the commas go between them.
 */
#include "tables/commatext.h"

std::vector<std::string> SplitCells(std::string_view line, SplitRule rule)
{
    std::vector<std::string> cells;
    ForEachCell(line, rule, [&cells](std::string_view cell) { cells.emplace_back(cell); });
    return cells;
}

std::string QuoteCommaText(std::string_view cell)
{
    bool quote = false;
    for (char c : cell) {
        // The cast keeps bytes from 128 up out of this range; as a signed char they would be
        // negative and force quotes.
        if (static_cast<unsigned char>(c) <= 32 || c == ',' || c == '"') {
            quote = true;
            break;
        }
    }
    if (!quote)
        return std::string(cell);
    std::string out;
    out.reserve(cell.size() + 2);
    out.push_back('"');
    for (char c : cell) {
        out.push_back(c);
        if (c == '"')
            out.push_back('"');
    }
    out.push_back('"');
    return out;
}

std::string JoinCommaText(const std::vector<std::string> &cells)
{
    if (cells.size() == 1 && cells[0].empty())
        return "\"\"";
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i)
            out.push_back(',');
        out += QuoteCommaText(cells[i]);
    }
    return out;
}
