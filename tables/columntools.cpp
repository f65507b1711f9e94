#include "tables/columntools.h"

#include "core/constants.h"
#include "core/coords.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "tables/filegrid.h"
#include "tables/textcase.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

bool Usable(const FileGrid &grid, int col)
{
    return grid.IsValidColumn(col) && grid.HeaderRow >= 0;
}

// The rows of a lookup table whose station is a number; text rows (a header) match nothing.
struct Station {
    double station;
    int row;
};

std::vector<Station> NumericStations(const FileGrid &lookup)
{
    std::vector<Station> stations;
    for (int row = 0; row < lookup.RowCount; ++row) {
        const double s = lookup.GetCellDouble(0, row);
        if (s != static_cast<double>(NullValue))
            stations.push_back({s, row});
    }
    return stations;
}

// The neighbouring pair of lookup stations that holds s: both the same row for a station listed, or
// the two rows it lies between. False beyond the lookup's range.
bool FindPair(const std::vector<Station> &stations, bool sorted, double s, size_t &k0, size_t &k1)
{
    if (sorted) {
        const auto at = std::lower_bound(stations.begin(), stations.end(), s,
                                         [](const Station &a, double v) { return a.station < v; });
        const size_t j = static_cast<size_t>(at - stations.begin());
        if (j < stations.size() && stations[j].station == s) {
            k0 = k1 = j;
            return true;
        }
        if (j == 0 || j == stations.size())
            return false;
        k0 = j - 1;
        k1 = j;
        return true;
    }
    // Out of order: walk the neighbouring pairs from the first, as the lookup was always read.
    for (size_t k = 0; k + 1 < stations.size(); ++k) {
        const double s0 = stations[k].station, s1 = stations[k + 1].station;
        if (s == s0 || s == s1) {
            k0 = k1 = s == s0 ? k : k + 1;
            return true;
        }
        if (s0 < s && s < s1) {
            k0 = k;
            k1 = k + 1;
            return true;
        }
    }
    if (stations.size() == 1 && stations[0].station == s) {
        k0 = k1 = 0;
        return true;
    }
    return false;
}

// The point at distance d from (x0, y0) towards (x1, y1), computed along the exact direction so that a
// line running due east or north gives no stray -0.0.
void PointTowards(double x0, double y0, double x1, double y1, double d, double &x, double &y)
{
    const double length = std::hypot(x1 - x0, y1 - y0);
    x = x0;
    y = y0;
    if (length > 0) {
        x += (x1 - x0) / length * d;
        y += (y1 - y0) / length * d;
    }
}

} // namespace

void MergeStationCoords(FileGrid &grid, int stationColumn, const std::string &lookupFileName)
{
    if (!Usable(grid, stationColumn) || !AnsiFileExists(lookupFileName))
        return;
    const int first = grid.ColCount;
    grid.SetCellOrAppend(first, grid.HeaderRow, "East");
    grid.SetCellOrAppend(first + 1, grid.HeaderRow, "North");
    grid.SetCellOrAppend(first + 2, grid.HeaderRow, "Elev");
    grid.StatsReady = false;

    const FileGrid lookup(lookupFileName);
    const std::vector<Station> stations = NumericStations(lookup);
    const bool sorted =
        std::is_sorted(stations.begin(), stations.end(),
                       [](const Station &a, const Station &b) { return a.station < b.station; });
    for (int row = grid.HeaderRow + 1; row < grid.RowCount; ++row) {
        const double s = grid.GetCellDouble(stationColumn, row);
        size_t k0 = 0, k1 = 0;
        if (s == static_cast<double>(NullValue) || !FindPair(stations, sorted, s, k0, k1))
            continue;
        const int r0 = stations[k0].row, r1 = stations[k1].row;
        if (k0 == k1) {
            for (int c = 0; c < 3; ++c)
                grid.SetCellOrAppend(first + c, row, lookup.GetCell(c + 1, r0));
            continue;
        }
        const double d = s - stations[k0].station;
        const double e0 = lookup.GetCellDouble(1, r0), n0 = lookup.GetCellDouble(2, r0);
        const double e1 = lookup.GetCellDouble(1, r1), n1 = lookup.GetCellDouble(2, r1);
        const double z0 = lookup.GetCellDouble(3, r0), z1 = lookup.GetCellDouble(3, r1);
        double east = 0, north = 0, elevation = z0;
        PointTowards(e0, n0, e1, n1, d, east, north);
        if (z0 != z1) {
            // Along the profile of elevation over the coordinate that changes between the two stations.
            const bool alongNorth = e0 == e1;
            double h = 0;
            PointTowards(alongNorth ? n0 : e0, z0, alongNorth ? n1 : e1, z1, d, h, elevation);
        }
        grid.SetCellOrAppend(first, row, FloatToStrWidth(east, 0, 1));
        grid.SetCellOrAppend(first + 1, row, FloatToStrWidth(north, 0, 1));
        grid.SetCellOrAppend(first + 2, row, FloatToStrWidth(elevation, 0, 2));
    }
}

void MergeSampleTable(FileGrid &grid, int keyColumn, const std::string &sampleFileName)
{
    if (!Usable(grid, keyColumn) || !AnsiFileExists(sampleFileName))
        return;
    const std::string keyName = grid.GetCell(keyColumn, grid.HeaderRow);
    const FileGrid sample(sampleFileName);
    const std::vector<std::string> header = sample.RowCells(0);
    if (std::none_of(header.begin(), header.end(),
                     [&](const std::string &c) { return SameText(c, keyName); }))
        return;
    const int first = grid.ColCount;
    for (size_t i = 0; i < header.size(); ++i)
        grid.SetCellOrAppend(first + static_cast<int>(i), grid.HeaderRow, header[i]);
    grid.StatsReady = false;

    // The first sample row of each key; rows whose key is no number match nothing.
    std::unordered_map<double, int> rowOfKey;
    for (int row = 1; row < sample.RowCount; ++row) {
        const double key = sample.GetCellDouble(0, row);
        if (key != static_cast<double>(NullValue))
            rowOfKey.emplace(key, row);
    }
    for (int row = grid.HeaderRow + 1; row < grid.RowCount; ++row) {
        const double key = grid.GetCellDouble(keyColumn, row);
        const auto match = key == static_cast<double>(NullValue) ? rowOfKey.end() : rowOfKey.find(key);
        if (match == rowOfKey.end())
            continue;
        const std::vector<std::string> cells = sample.RowCells(match->second);
        for (size_t i = 0; i < cells.size(); ++i)
            grid.SetCellOrAppend(first + static_cast<int>(i), row, cells[i]);
    }
}

void AddLatLong(FileGrid &grid, int zone, int eastColumn, int northColumn)
{
    if (!Usable(grid, eastColumn) || !Usable(grid, northColumn))
        return;
    Grs80Constants grs80;
    InitGrs80Constants(grs80);
    const int first = grid.ColCount;
    grid.SetCellOrAppend(first, grid.HeaderRow, "Long");
    grid.SetCellOrAppend(first + 1, grid.HeaderRow, "Lat");
    for (int row = grid.HeaderRow + 1; row < grid.RowCount; ++row) {
        const double east = grid.GetCellDouble(eastColumn, row), north = grid.GetCellDouble(northColumn, row);
        // A row without coordinates gets no position rather than one computed from null marks.
        double longitude = 0, latitude = 0;
        if (east == static_cast<double>(NullValue) || north == static_cast<double>(NullValue) ||
            !UtmToLatLong(grs80, east, north, zone, longitude, latitude))
            continue;
        grid.SetCellOrAppend(first, row, FloatToStrWidth(longitude, 0, 12));
        grid.SetCellOrAppend(first + 1, row, FloatToStrWidth(latitude, 0, 12));
    }
    grid.StatsReady = false;
    grid.ParseTable();
}
