#pragma once
// Small survey tools of the table viewer, without windows: the northing fix of induced-polarisation
// data files, the bit table and the Julian day summary of two dates.

#include <chrono>
#include <string>
#include <vector>

class StringGrid;

// The offset the northing fix adds.
inline constexpr double NorthingOffset = 6700000;
// Adds the offset to every cell below the header row in the columns headed C1Y, C2Y, P1Y, P2Y or PltPt
// (case ignored); a cell that is not a number counts as 0. Written in double with width 9, 1 decimal
// in columns 0 to 4 and 2 from column 5 on. The number of cells changed.
size_t FixNorthings(StringGrid &grid, int headerRow);

// The bits 0 to 7 of the letter a, then the values 34, 2, 36, 4, 40, 8, 48 and 16 with their bits 1 to 5.
std::vector<std::string> BitTableLines();

// The Julian day numbers of two dates, the days from one to the other with both ends counted, and the
// day of the year of the first.
struct JulianSummary {
    int first = 0;
    int second = 0;
    int days = 0;
    int dayOfYear = 0;
};
JulianSummary SummariseDates(const std::chrono::year_month_day &first,
                             const std::chrono::year_month_day &second);
// A Julian day number typed as text: 1 when the text is no whole number.
int JulianDayFromText(const std::string &text);
