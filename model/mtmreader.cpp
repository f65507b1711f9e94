/*
 * Reads a table of layer tops into a section, building stations from runs of neighbouring rows
 * that share a station number. A TableLayout says which titles to look for and where; FindColumns
 * turns it into column numbers, and ReadModelTable walks the data rows with them. A row gives only
 * the top of its layer, so a thickness is known once the station's next row arrives, and the last
 * layer is left open. The rows of a station must therefore stand together, from the top down.
 */
#include "core/inlines.h"
#include "model/modelsection.h"
#include "model/sectionreading.h"
#include "platform/interaction.h"
#include "tables/filegrid.h"

#include <algorithm>
#include <optional>

namespace {

constexpr const char *DefaultMtmLineName = "NOLIONE";

// Where a layout keeps its titles and data, and the titles it looks for with the words of its
// message when one is missing.
struct Title {
    const char *key;
    const char *fallback; // tried when key is not found; may be null
    const char *field;
    const char *title;
};
struct TableLayout {
    int titleRow;
    int firstDataRow;
    Title line, east, north, value, rl;
    bool lineFromEast; // the East title's column also holds the line name
};

const TableLayout Mtm{28,
                      30,
                      {"line", nullptr, "Line", "Line"},
                      {"grideast", nullptr, "GridEast", "GridEast"},
                      {"gridnorth", nullptr, "GridNorth", "GridNorth"},
                      {"resinv", "res", "ResInv", "ResInv"},
                      {"elevation", nullptr, "Elevation", "Elevation"},
                      false};
const TableLayout Ipm{0,
                      5,
                      {nullptr, nullptr, "", ""},
                      {"gride", nullptr, "GridE", "GridE"},
                      {"gridn", nullptr, "GridN", "GridN"},
                      {"invres", "res", "InvRes", "InvRes"},
                      {"elev", nullptr, "Elevation", "Elev"},
                      true};

// Gives the column, or -1 when the title is not found. A null key also gives -1, so a Title
// without a fallback needs no check of its own.
int FindTitle(const FileGrid &grid, int row, const char *key)
{
    if (!key || row >= grid.RowCount)
        return -1;
    std::string text;
    int column = -1, found = -1;
    return grid.SearchCells(key, text, column, found, false, -1, row, -1, 0, 0, false) ? column : -1;
}

struct TableColumns {
    int Line = -1, East = -1, North = -1, Value = -1, RL = -1, Station = -1;
};

// The columns, or none (with the message shown) when one the section cannot do without is missing.
std::optional<TableColumns> FindColumns(const FileGrid &grid, const TableLayout &layout,
                                        const std::string &path, const std::string &damage)
{
    const auto missing = [&](const char *field, const char *title) {
        ShowError(MissingColumnMessage(true, path, field, title) +
                  (damage.empty() ? "" : "\nNo section can be read: " + damage + "."));
    };
    const auto find = [&](const Title &t, int &column) {
        column = FindTitle(grid, layout.titleRow, t.key);
        if (column < 0)
            column = FindTitle(grid, layout.titleRow, t.fallback);
        if (column < 0)
            missing(t.field, t.title);
        return column >= 0;
    };
    TableColumns c;
    if (!layout.lineFromEast && !find(layout.line, c.Line))
        return std::nullopt;
    if (!find(layout.east, c.East) || !find(layout.north, c.North) || !find(layout.value, c.Value) ||
        !find(layout.rl, c.RL))
        return std::nullopt;
    if (layout.lineFromEast)
        c.Line = c.East;
    // Tried in this order, and the first hit stays because later keys are skipped once Station is
    // set.
    for (const char *key : {"stn", "station", "east"})
        if (c.Station < 0)
            c.Station = FindTitle(grid, layout.titleRow, key);
    // Without station numbers no row can become a station: an empty line is no line.
    if (c.Station < 0) {
        missing("Stn", "Stn");
        return std::nullopt;
    }
    return c;
}

// The order must match the column list given to WantedCells in ReadModelTable, as these values
// pick cells by position.
enum MtmCell : size_t { MtmStation, MtmValue, MtmLine, MtmEast, MtmNorth, MtmRL };

bool ReadModelTable(ModelSection &section, const std::string &path, const TableLayout &layout)
{
    FileDamage damaged = FileDamage::None;
    if (!StartReading(section, path, false, damaged))
        return false;
    section.ConductivityData = false;
    const std::string damage = DamageReason(damaged);
    const FileGrid grid(path);
    const auto columns = FindColumns(grid, layout, path, damage);
    if (!columns)
        return false;

    WantedCells cells(
        {columns->Station, columns->Value, columns->Line, columns->East, columns->North, columns->RL});
    bool pending = false; // the section's last station takes the rows of its number
    ShortRows shortRows;
    int notNumbered = 0;
    std::string lineName = DefaultMtmLineName;
    int32_t ordinal = 0;
    // Layers.back() is the pending station's own layer, because the pass that adds a station also
    // adds its first layer.
    const auto finish = [&] {
        if (pending) {
            section.Layers.back().Thickness = OpenBottom;
            pending = false;
        }
    };
    StationTexts stationTexts;
    for (int row = layout.firstDataRow; row < grid.RowCount; ++row) {
        if (!ReadNumberedRow(cells, grid, row, MtmStation, shortRows, notNumbered))
            continue;
        const float stationValue = cells.Number(MtmStation);
        const int32_t number = TruncSaturated<int32_t>(stationValue);
        const float rl = cells.Number(MtmRL);
        // A number that comes back after another station starts a new station. Testing pending
        // first keeps back() off an empty Stations.
        if (!pending || number != section.Stations.back().Station) {
            finish();
            // Noted before AddStation, while the size is still the index the new station will get.
            stationTexts.Note(section.Stations.size(), stationValue, cells.Text(MtmStation));
            section.AddStation(number, cells.Coordinate(MtmEast), cells.Coordinate(MtmNorth), rl, ordinal++);
            pending = true;
        }
        const modelStation &s = section.Stations.back();
        // The layer above ends where this one starts: tops of 100, 95 and 87 give thicknesses 5
        // and 8, and the third stays OpenBottom. On a station's first row back() would be the
        // previous station's bottom layer, hence the test.
        if (s.NumLayers > 0)
            section.Layers.back().Thickness = section.Layers.back().TopRL - rl;
        // Numbered from 1 and held at 65535, where the 16-bit value would otherwise wrap to 0.
        const auto layer = static_cast<uint16_t>(std::min<size_t>(s.NumLayers + 1, UINT16_MAX));
        section.AddReadLayer(rl, OpenBottom, cells.Number(MtmValue), layer);
        lineName = cells.Text(MtmLine);
    }
    finish();
    FinishReading(section, path, lineName, shortRows, notNumbered, damage, 0, &stationTexts);
    // True means the columns were found; a table without a usable data row gets here too.
    return true;
}

} // namespace

bool ModelSection::LoadMTM(const std::string &path)
{
    return ReadModelTable(*this, path, Mtm);
}

bool ModelSection::LoadIPM(const std::string &path)
{
    return ReadModelTable(*this, path, Ipm);
}
