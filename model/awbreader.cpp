/*
 * Fills a model section from a table with one station per row, data starting at row 1. The line
 * and topography columns are found by their titles, while coordinates, resistivities and depths
 * sit in fixed columns. LoadAWB gathers the column numbers into one list and AwbCell names the
 * positions in it, so both must keep the same order. Rows that can be read become stations with
 * five layers, depths being turned into thicknesses and elevations, and FinishReading ends the
 * load.
 */
#include "core/inlines.h"
#include "model/modelsection.h"
#include "model/sectionreading.h"
#include "platform/interaction.h"
#include "tables/filegrid.h"

#include <algorithm>

namespace {

constexpr int EastColumn = 1;
constexpr int NorthColumn = 2;
constexpr int FirstResistivityColumn = 17; // layers 1 to 5
constexpr int FirstTopDepthColumn = 33;    // depths of the tops of layers 2 to 5
constexpr int AwbLayers = 5;

int FindTitle(const FileGrid &grid, const char *key)
{
    if (grid.RowCount < 1)
        return -1;
    std::string text;
    int column = -1, row = -1;
    return grid.SearchCells(key, text, column, row, false, -1, 0, -1, 0, 0, false) ? column : -1;
}

// Stations run along East on lines that run more east-west, along North otherwise.
int StationColumn(const FileGrid &grid)
{
    double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
    for (int row = 0; row < grid.RowCount; ++row)
        for (int k = 0; k < 2; ++k) {
            const double v = grid.GetCellDouble(EastColumn + k, row);
            if (v == NullValue)
                continue;
            lo[k] = std::min(lo[k], v);
            hi[k] = std::max(hi[k], v);
        }
    const double extent[2] = {hi[0] - lo[0], hi[1] - lo[1]};
    // East 100 to 900 and North 50 to 250 give extents 800 and 200, so East is taken; a tie also
    // goes to East. A column without values keeps lo at 1e30 and hi at -1e30, so its negative
    // extent loses to a column that has values.
    return extent[0] >= extent[1] || hi[1] < lo[1] ? EastColumn : NorthColumn;
}

// Positions in the wanted list, not grid columns: resistivities take 5 to 9 and depths 10 to 13.
enum AwbCell : size_t {
    AwbLine,
    AwbEast,
    AwbNorth,
    AwbTopo,
    AwbStation,
    AwbRes,
    AwbDepth = AwbRes + AwbLayers
};

} // namespace

bool ModelSection::LoadAWB(const std::string &path)
{
    FileDamage damaged = FileDamage::None;
    if (!StartReading(*this, path, false, damaged))
        return false;
    ConductivityData = false;
    const std::string damage = DamageReason(damaged);
    const FileGrid grid(path);
    const int line = FindTitle(grid, "line");
    const int topo = line < 0 ? -1 : FindTitle(grid, "topo");
    if (line < 0 || topo < 0) {
        ShowError(MissingColumnMessage(true, path, line < 0 ? "Line" : "Elevation",
                                       line < 0 ? "Line" : "Elevation") +
                  (damage.empty() ? "" : "\nNo section can be read: " + damage + "."));
        return false;
    }
    std::vector<int> wanted{line, EastColumn, NorthColumn, topo, StationColumn(grid)};
    for (int k = 0; k < AwbLayers; ++k)
        wanted.push_back(FirstResistivityColumn + k);
    // One depth fewer than layers, since the first layer starts at the ground.
    for (int k = 0; k < AwbLayers - 1; ++k)
        wanted.push_back(FirstTopDepthColumn + k);
    WantedCells cells(wanted);

    ShortRows shortRows;
    StationTexts stationTexts;
    int notNumbered = 0;
    int32_t ordinal = 0;
    std::string lineName = "NOLIONE";
    for (int row = 1; row < grid.RowCount; ++row) {
        if (!ReadNumberedRow(cells, grid, row, AwbStation, shortRows, notNumbered))
            continue;
        const float stationValue = cells.Number(AwbStation);
        lineName = cells.Text(AwbLine);
        // The fraction is cut off before stations are compared, so 10.2 followed by 10.7 counts as
        // a repeat of station 10.
        const int32_t number = TruncSaturated<int32_t>(stationValue);
        // Counted before the repeat check, so stations 10, 10, 20 get identifiers 0 and 2.
        const int32_t identifier = ordinal++;
        // A row repeating the station of the row before adds nothing.
        if (!Stations.empty() && Stations.back().Station == number)
            continue;
        const float terrain = cells.Number(AwbTopo);
        // Must come before AddStation, while Stations.size() is still the index of the station
        // about to be added.
        stationTexts.Note(Stations.size(), stationValue, cells.Text(AwbStation));
        AddStation(number, cells.Coordinate(AwbEast), cells.Coordinate(AwbNorth), terrain, identifier);
        float topDepth = 0;
        float top = terrain;
        for (int k = 0; k < AwbLayers; ++k) {
            float thickness = OpenBottom;
            if (k + 1 < AwbLayers) {
                const float nextTop = cells.Number(AwbDepth + static_cast<size_t>(k));
                // With terrain 100 and depths 5 and 12, the first two thicknesses are 5 and 7, and
                // the tops of layers 1 to 3 lie at 100, 95 and 88.
                thickness = nextTop - topDepth;
                topDepth = nextTop;
            }
            AddReadLayer(top, thickness, cells.Number(AwbRes + static_cast<size_t>(k)),
                         static_cast<uint16_t>(k + 1));
            top -= thickness;
        }
    }
    FinishReading(*this, path, lineName, shortRows, notNumbered, damage, 0, &stationTexts);
    return true;
}
