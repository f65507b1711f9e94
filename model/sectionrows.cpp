/*
 * Turns one line's plain rows into a filled model section. Stations and layers go into the
 * section, channel samples become decays of its EM profile, and system elevations become nodes of
 * its flight-height line. The rows are used up on the way, since the decay values are moved out of
 * them. Sorting waits until the loop has added every station and decay.
 */
#include "model/sectionrows.h"

#include "model/emprofile.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "model/sectionreading.h"

#include <algorithm>
#include <climits>

void FillSectionFromRows(ModelSection &section, LineRows &&line, bool measured)
{
    section.ClearStations();
    section.LineName = line.LineName;
    // The count is stored in 16 bits, so it is limited before the cast: 40000 becomes 32767 and -1
    // becomes 0.
    section.LayerCount = static_cast<int16_t>(std::clamp(line.MaxLayers, 0, int(INT16_MAX)));
    eMProfile &profile = *section.EMProfile;
    profile.Times.clear();
    for (const ChannelTime &t : line.ChannelTimes)
        profile.Times.emplace_back(t.Time, t.Width);
    InterpLine &systemRL = *section.FlightHeightLine;
    systemRL.LineName = line.LineName;

    // Counted first so that the section-wide vectors are reserved once for all stations.
    size_t layers = 0;
    for (const StationRow &row : line.Stations)
        layers += row.Layers.size();
    section.Stations.reserve(line.Stations.size());
    section.Layers.reserve(layers);
    section.Places.reserve(layers);
    profile.Decays.reserve(profile.Decays.size() + line.Stations.size());
    for (StationRow &row : line.Stations) {
        modelStation &s =
            section.AddStation(row.Station, row.East, row.North, row.DTM, row.RowID, row.Component);
        // Records are kept for all layers of a station or for none, so that an entry's position is
        // its layer's: one record among three layers still gives three entries.
        bool records = false;
        for (const LayerRow &layer : row.Layers) {
            section.AddLayer(layer.TopRL, layer.Thickness, layer.Resistivity, layer.Number);
            records = records || layer.HasRecord;
        }
        if (records)
            for (const LayerRow &layer : row.Layers)
                s.LayerRecords.push_back(layer.Record);

        std::vector<EMDecayPoint> samples;
        samples.reserve(row.Channels.size());
        for (const ChannelRow &c : row.Channels)
            samples.emplace_back(c.Use != 0, c.Weight, c.Observed, c.Model, c.PercentDiff,
                                 c.WeightedPercentDiff);
        EMDecay decay(row.Station, std::move(samples));
        decay.East = row.East;
        decay.North = row.North;
        decay.Values = std::move(row.DecayValues);
        decay.Component = row.Component;
        decay.HasModel = !measured;
        profile.AddDecay(std::move(decay));

        if (line.HasSystemRL)
            systemRL.AddNode(line.LineName, row.Station, row.SystemRL(), row.East, row.North, 0, 0, 1, 0,
                             NullValue, row.SystemDepth(), 0, 0);
    }
    const bool reversed = line.Reversed;
    OrderStations(section);
    // Rows read from the last to the first are already ascending; the file's direction is what counts.
    section.Reversed = reversed;
    profile.SortByStation();
    section.HasComponents = line.HasComponents;
    for (const auto &[name, count] : line.ComponentCounts)
        section.ComponentCounts[name] += count;
}
