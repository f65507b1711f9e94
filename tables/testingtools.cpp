/*
 * Works on what the caller passes in and keeps no state between calls. The northing fix rewrites
 * matching columns of a StringGrid in place, the bit table comes from fixed numbers, and the date
 * helpers give Julian day numbers. Header and number texts are trimmed of blanks first, so padded
 * cells read like unpadded ones.
 */
#include "tables/testingtools.h"

#include "core/myutils_convert.h"
#include "tables/commatext.h"
#include "tables/stringgrid.h"
#include "tables/textcase.h"

#include <cstdio>
#include <cstdlib>

// Not repeatable without effect: a second call on the same grid adds the offset again.
size_t FixNorthings(StringGrid &grid, int headerRow)
{
    if (headerRow < 0 || headerRow >= grid.RowCount())
        return 0;
    static const char *const northings[] = {"C1Y", "C2Y", "P1Y", "P2Y", "PltPt"};
    size_t changed = 0;
    for (int col = 0; col < grid.ColCount(); ++col) {
        const std::string header = grid.Cell(col, headerRow);
        bool match = false;
        for (const char *name : northings)
            match = match || SameText(commatext::TrimBlanks(header), name);
        if (!match)
            continue;
        // Northings of some 7,000,000 m keep their decimetres only in double.
        std::vector<std::pair<int, std::string>> cells;
        // New texts are gathered first and written after the walk, so the column does not change
        // while it is being visited.
        grid.ForEachCellOfColumn(col, headerRow + 1, grid.RowCount(), [&](int row, std::string_view text) {
            const double value = StrToDoubleDefault(commatext::TrimBlanks(text), 0) + NorthingOffset;
            cells.emplace_back(row, FloatToStrWidth(value, 9, col < 5 ? 1 : 2));
        });
        changed += cells.size();
        grid.SetColumnCells(col, cells);
    }
    return changed;
}

std::vector<std::string> BitTableLines()
{
    std::vector<std::string> lines;
    const unsigned letter = 'a';
    for (int bit = 0; bit < 8; ++bit)
        lines.push_back(std::string(1, (letter >> bit) & 1 ? '1' : '0') + " ");
    // Lowest bit first: 34 is 100010 in binary, so bits 1 and 5 are set and its line reads "34: 1
    // 0 0 0 1 ".
    for (const unsigned value : {34u, 2u, 36u, 4u, 40u, 8u, 48u, 16u}) {
        std::string line = std::to_string(value) + ":";
        for (int bit = 1; bit <= 5; ++bit)
            line += std::string(" ") + ((value >> bit) & 1 ? '1' : '0');
        lines.push_back(line + " ");
    }
    return lines;
}

JulianSummary SummariseDates(const std::chrono::year_month_day &first,
                             const std::chrono::year_month_day &second)
{
    JulianSummary s;
    s.first = DateToJulianDay(first);
    s.second = DateToJulianDay(second);
    // The same date twice gives 1, and the order of the dates does not matter here, though
    // dayOfYear follows the first.
    s.days = std::abs(s.second - s.first) + 1;
    s.dayOfYear = DayOfYearNumber(first);
    return s;
}

int JulianDayFromText(const std::string &text)
{
    return StrToIntDefault(commatext::TrimBlanks(text), 1);
}
