#pragma once
// A ".tem" data file shown as a line: each data row becomes a station whose channels are drawn as
// 20 m bands below it (the first channel at the top), coloured by the channel's amplitude, and whose
// decay is the row's channel values.

#include "model/linerows.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The TEM table as the table reader lays it out: its cells and the columns it found.
struct TemTable {
    std::size_t RowCount = 0; // every row of the table, header rows included
    std::function<std::string_view(std::size_t row, int column)> Cell;
    std::size_t HeaderRow = 0; // the data rows follow it
    int LineColumn = -1, StationColumn = -1, EastColumn = -1, NorthColumn = -1, ElevationColumn = -1;
    int ComponentColumn = -1, CurrentColumn = -1; // -1 when the table has none
    std::vector<int> ChannelColumns;
    std::vector<ChannelTime> Channels; // centre time and width of each channel, from the channel file
    std::vector<std::string> ComponentNames;
};

// Fills line from the table; false when the table has no data rows.
bool ReadTemLineRows(const TemTable &table, LineRows &line);
