/*
 * Turns a table into stations, one per data row: the reading direction is settled first, then each
 * row yields its position, one channel and one band per channel column, and a count for its
 * component. Numeric cells pass through the helpers, which give NullValue for a column the table
 * lacks. Stations are appended to what the line already holds, and false comes back before
 * anything in it is touched.
 */
#include "model/temlinerows.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "model/emprofile.h"

#include <algorithm>
#include <limits>

namespace {

constexpr float BandThickness = 20.0f;

float NumberAt(const TemTable &table, std::size_t row, int column)
{
    if (column < 0 || !table.Cell)
        return NullValue;
    return StrToFloatDefault(table.Cell(row, column), NullValue);
}

double CoordinateAt(const TemTable &table, std::size_t row, int column)
{
    if (column < 0 || !table.Cell)
        return NullValue;
    return StrToCoordinateDefault(table.Cell(row, column), NullValue);
}

std::int32_t Truncated(float value)
{
    return TruncSaturated<std::int32_t>(value);
}

} // namespace

bool ReadTemLineRows(const TemTable &table, LineRows &line)
{
    const std::size_t first = table.HeaderRow + 1;
    if (first >= table.RowCount)
        return false;
    const std::size_t dataRows = table.RowCount - first;

    // Stations must come in ascending order: when the same component's row three stations on is
    // smaller than the first, the table runs backwards and is read from its last row. Without a
    // component column the rows count as one component.
    const std::size_t components = std::max<std::size_t>(table.ComponentNames.size(), 1);
    line.Reversed = false;
    // With the header in row 0 and two components, row 6 is compared with row 1; a table of six
    // rows or fewer is too short to compare and is read forwards.
    if (table.HeaderRow + 3 * components < table.RowCount)
        line.Reversed = Truncated(NumberAt(table, table.HeaderRow + 3 * components, table.StationColumn)) <
                        Truncated(NumberAt(table, first, table.StationColumn));

    line.ChannelTimes = table.Channels;
    if (table.LineColumn >= 0 && table.Cell)
        line.LineName = std::string(table.Cell(first, table.LineColumn));

    const std::size_t channelCount = table.ChannelColumns.size();
    line.MaxLayers = std::max(line.MaxLayers, int(channelCount));
    line.HasComponents = true;
    for (std::size_t i = 0; i < dataRows; ++i) {
        // With 10 rows and the header in row 0, reversed reading takes rows 9 down to 1.
        const std::size_t row = line.Reversed ? table.RowCount - 1 - i : first + i;
        StationRow station;
        station.Component = table.ComponentColumn >= 0 && table.Cell
                                ? std::string(table.Cell(row, table.ComponentColumn))
                                : std::string("Default");
        station.Station = Truncated(NumberAt(table, row, table.StationColumn));
        station.East = CoordinateAt(table, row, table.EastColumn);
        station.North = CoordinateAt(table, row, table.NorthColumn);
        station.DTM = float(NumberAt(table, row, table.ElevationColumn));
        // The row's index in the table, so reversing the order does not change it.
        station.RowID = std::int32_t(std::min<std::size_t>(row, std::numeric_limits<std::int32_t>::max()));
        const double current =
            table.CurrentColumn >= 0 ? NumberAt(table, row, table.CurrentColumn) : NullValue;
        for (std::size_t c = 0; c < channelCount; ++c) {
            double value = NumberAt(table, row, table.ChannelColumns[c]);
            // A current of zero or below leaves the value as read, which also rules out division
            // by zero.
            if (table.CurrentColumn >= 0 && current > 0)
                value /= current;
            ChannelRow channel;
            // Columns beyond the known channel times keep the default Time and Width.
            if (c < table.Channels.size()) {
                channel.Time = table.Channels[c].Time;
                channel.Width = table.Channels[c].Width;
            }
            channel.Use = 1.0f;
            channel.Weight = 1.0f;
            channel.Observed = float(value);
            channel.Model = 0.0f;
            channel.PercentDiff = 0.5f;
            channel.WeightedPercentDiff = 1.0f;
            station.Channels.push_back(channel);

            LayerRow band;
            band.Number = std::uint16_t(std::min<std::size_t>(c + 1, 65535));
            // A DTM of 100 puts the band tops at 100, 80 and 60; with three channels the last
            // takes -999.9 as its thickness instead of 20.
            band.TopRL = station.DTM - BandThickness * float(c);
            band.Thickness = c + 1 == channelCount ? -999.9f : BandThickness;
            band.Resistivity = float(value);
            station.Layers.push_back(band);
        }
        station.DecayValues.assign(DecayValueCount, NullValue);
        // Counted before the move below, which may empty the component name.
        line.ComponentCounts[station.Component] += 1;
        line.Stations.push_back(std::move(station));
    }
    return true;
}
