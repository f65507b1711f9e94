#pragma once
// One line as read from an inversion database or a ".tem" data file, in plain rows: stations with
// their layers, channels and decay values. A model section is filled from these by one loop over
// Stations (each StationRow becomes a station, each LayerRow a layer, the channels its decay).

#include "model/inversionrecords.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One channel of a station's decay: the 32-byte Channels record of the database.
struct ChannelRow {
    float Time = NullValue;
    float Width = NullValue;
    float Use = NullValue; // non-zero: the inversion used the channel
    float Weight = NullValue;
    float Observed = NullValue;
    float Model = NullValue;
    float PercentDiff = NullValue;
    float WeightedPercentDiff = NullValue;
};

struct LayerRow {
    float TopRL = 0;
    float Thickness = 0; // -999.9 for the bottom half-space
    float Resistivity = 0;
    std::uint16_t Number = 0; // 1 for the top layer
    bool HasRecord = false;   // Record holds the database record the layer came from
    LayDef Record;
};

struct StationRow {
    std::int32_t Station = 0;
    double East = 0, North = 0;
    float DTM = 0; // surface RL
    float HeliZ = 0;
    float TotalTime = 0;
    // The database row's ID (what a station-model update needs back), or the table row of a
    // ".tem" file.
    std::int32_t RowID = 0;
    std::string Component = "Default";
    std::vector<LayerRow> Layers;
    std::vector<ChannelRow> Channels;
    // Decay values: the mean misfit of each third of the channels, then the absolute mean percent
    // difference (the RMS error); -99999 where the source gives none.
    std::vector<float> DecayValues;

    // The system-RL line of a database line runs through RL = DTM + HeliZ, at depth -HeliZ.
    float SystemRL() const { return DTM + HeliZ; }
    float SystemDepth() const { return -HeliZ; }
};

struct ChannelTime {
    float Time = 0;
    float Width = 0;
};

struct LineRows {
    std::string LineName = "NOLINE";
    std::vector<StationRow> Stations;
    int MaxLayers = 0;
    // The line's channel times (of its first station with channels). When stations differ in
    // their channel count MixedChannelCounts is set; each station keeps its own times.
    std::vector<ChannelTime> ChannelTimes;
    bool MixedChannelCounts = false;
    bool HasSystemRL = false;   // database lines: a system-RL node per station
    bool Reversed = false;      // ".tem" rows read from the last to the first
    bool HasComponents = false; // ".tem" with a component column
    std::map<std::string, int> ComponentCounts;
};
