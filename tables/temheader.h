#pragma once
// Where a TEM table keeps its columns, and the time windows of its channels (read from the ".chn"
// channel file beside it).

#include "tables/uniquevalue.h"

#include <cstdint>
#include <string>
#include <vector>

struct TEMHeader {
    // Table columns, -1 when not found.
    int LineColumn = -1;
    int StationColumn = -1;
    int EastColumn = -1;
    int NorthColumn = -1;
    int ElevationColumn = -1;
    int ComponentColumn = -1;
    int CurrentColumn = -1;
    int FirstChannelColumn = -1;
    int LastChannelColumn = -1;
    // The distinct component texts with the rows where each occurs.
    std::vector<UniqueValue> Components;
    std::string ChannelFileName;
    // Time windows read from the channel file; -1 before it was read.
    int ChannelCount = -1;
    bool HasComponent = false;
    bool HasCurrent = false;
    std::vector<int> ChannelColumns; // the column of channel 1, 2, ...
    std::vector<float> WindowCentres;
    std::vector<float> WindowWidths;

    // How many rows a station has: one per component, or 1 without a component column.
    int Count() const { return Components.empty() ? 1 : static_cast<int>(Components.size()); }
};
