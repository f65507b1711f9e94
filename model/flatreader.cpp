/*
 * Turns a table with one row per station into the section's stations and layers. LoadCDIFlat first
 * converts the column settings into an ordered list of cells to fetch, then walks the rows, adding
 * for each a flight height node, a station and its layers from the ground down. Conductivities are
 * inverted to resistivities, with a substitute for empty and near-zero cells. Short rows and text
 * in conductivity cells are gathered during the loop and reported after it, before the stations
 * are put in order.
 */
#include "model/modelsection.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/sectionreading.h"
#include "model/temreader.h"
#include "platform/interaction.h"
#include "tables/filegrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Values within 1e-9 of zero count as none, because callers divide by the result.
bool IsValue(float v)
{
    return v != NullValue && (v < -1e-9f || v > 1e-9f);
}

// The resistivity given to empty and zero conductivity cells.
float NullResistivity(const std::string &nullConductivity)
{
    // A setting of 0.0001 gives 1 / 0.0001 = 10000, the same resistivity used when the setting is
    // zero or null.
    const float n = StrToFloatDefault(nullConductivity, 0.0001f);
    return IsValue(n) ? 1.0f / n : 10000.0f;
}

// Positions in the list of wanted cells, not column numbers in the file. The order must match the
// first six entries of that list in LoadCDIFlat; FlatFirstValue is where the layer cells begin.
enum FlatCell : size_t { FlatLine, FlatStation, FlatEast, FlatNorth, FlatDTM, FlatSensor, FlatFirstValue };

std::string NoColumnMessage(const std::string &fileName, const CDI &cdi, int columns)
{
    return fileName + ":\nno conductivity column to read: \"CDI.FirstIDX\" (" + std::to_string(cdi.FirstIDX) +
           ") must be below \"CDI.LastIDX\" (" + std::to_string(cdi.LastIDX) +
           ") and below the number of columns of the file (" + std::to_string(columns) + ").";
}

} // namespace

// Returns false when reading cannot start, when the column settings do not fit, or when no layer
// column exists. A file that yields no station is only warned about and still counts as loaded.
bool ModelSection::LoadCDIFlat(const std::string &path, const CDI &cdi, bool withDecays)
{
    FileDamage damaged = FileDamage::None;
    if (!StartReading(*this, path, true, damaged))
        return false;
    const std::string damage = DamageReason(damaged);
    const FileGrid grid(path);
    // Column numbers past every row would make each row look cut short: the settings are named instead.
    const std::string wrongSettings = ColumnSettingsMessage(path,
                                                            {{"CDI.LineIDX", cdi.LineIDX},
                                                             {"CDI.StnIDX", cdi.StnIDX},
                                                             {"CDI.EastIDX", cdi.EastIDX},
                                                             {"CDI.NorthIDX", cdi.NorthIDX},
                                                             {"CDI.DtmIDX", cdi.DtmIDX},
                                                             {"CDI.SensorHeightIDX", cdi.SensorHeightIDX}},
                                                            grid.ColCount);
    // A file with nothing below its title row skips this test, so that the message about missing
    // rows is shown instead.
    if (grid.RowCount > 1 && !wrongSettings.empty()) {
        ShowError(wrongSettings);
        return false;
    }

    const float nullResistivity = NullResistivity(cdi.NullCond);
    // Each layer read stands for the columns skipped after it too: a thickness of 5 with an
    // increment of 2 gives 10.
    const float baseThickness =
        static_cast<float>(cdi.CondThickness) * static_cast<float>(cdi.LayerIncrement);
    // Steps of at least 1, since a zero or negative setting would keep the loops from ending.
    const int rowStep = std::max(cdi.StnSkip, 1);
    const int columnStep = std::max(cdi.LayerIncrement, 1);
    const int lastColumn = std::min<int>(cdi.LastIDX, grid.ColCount); // not read itself
    const bool columnThickness = cdi.ThicknessStyle == 1 && cdi.ThicknessColOffset > 0;

    std::vector<int> wanted{cdi.LineIDX,  cdi.StnIDX, cdi.EastIDX,
                            cdi.NorthIDX, cdi.DtmIDX, cdi.SensorHeightIDX};
    // With FirstIDX 6, LastIDX 12 and a step of 2 the value columns are 6, 8 and 10. A thickness
    // offset of 20 makes the list continue 6, 26, 8, 28, 10, 30, which is (12 - 6) / 2 = 3 layers.
    for (int c = cdi.FirstIDX; c < lastColumn; c += columnStep) {
        wanted.push_back(c);
        if (columnThickness)
            wanted.push_back(c + cdi.ThicknessColOffset);
    }
    const size_t perLayer = columnThickness ? 2 : 1;
    const size_t layerColumns = (wanted.size() - FlatFirstValue) / perLayer;
    // Thickness columns past the row's end read as empty: only the value columns must be present.
    WantedCells cells(std::vector<int>(wanted.begin(), wanted.end()));
    std::vector<int> required;
    for (size_t i = 0; i < wanted.size(); ++i)
        if (i < FlatFirstValue || (i - FlatFirstValue) % perLayer == 0)
            required.push_back(wanted[i]);
    // Columns count from 0, so a highest required column of 10 needs rows of 11 cells.
    const int requiredCells = required.empty() ? 0 : *std::max_element(required.begin(), required.end()) + 1;

    const size_t rows = static_cast<size_t>(std::max(grid.RowCount, 1) / rowStep + 1);
    Stations.reserve(rows);
    Layers.reserve(rows * layerColumns);
    Places.reserve(rows * layerColumns);
    ShortRows shortRows;
    TextRows textRows;
    StationTexts stationTexts;
    size_t notFinite = 0;
    FlightHeightLine->LineName = LineName;
    for (int row = 1; row < grid.RowCount; row += rowStep) {
        cells.Read(grid, row);
        if (cells.Count() < requiredCells) {
            // Blank rows are passed over silently; only rows that hold something but end too early
            // are reported.
            if (cells.Count() > 0)
                shortRows.Add(row);
            continue;
        }
        notFinite += static_cast<size_t>(cells.NotFiniteCells());
        if (layerColumns == 0) {
            // No layer can be read from any row: the column settings do not fit the file.
            ShowError(NoColumnMessage(path, cdi, grid.ColCount));
            return false;
        }
        LineName = cells.Text(FlatLine);
        FlightHeightLine->LineName = LineName;
        const float stationValue = cells.Number(FlatStation);
        const int32_t station = TruncSaturated<int32_t>(stationValue);
        const double east = cells.Coordinate(FlatEast), north = cells.Coordinate(FlatNorth);
        const float dtm = cells.Number(FlatDTM);
        const float sensorRL = dtm + cells.Number(FlatSensor);
        FlightHeightLine->AddNode(LineName, station, sensorRL, east, north, 0, 0, 1, 0, NullValue, -sensorRL,
                                  0, 0);

        // Noted before the station is added, so the current size is the index it is about to get.
        stationTexts.Note(Stations.size(), stationValue, cells.Text(FlatStation));
        const modelStation &s = AddStation(station, east, north, dtm, 0);
        float top = dtm;
        float thickness = baseThickness;
        for (size_t k = 0; k < layerColumns; ++k) {
            const size_t cell = FlatFirstValue + k * perLayer;
            float v = cells.Number(cell);
            if (v == NullValue && cells.IsText(cell))
                textRows.Add(static_cast<size_t>(row) + 1, cells.Text(cell));
            float resistivity = nullResistivity;
            if (IsValue(v)) {
                // The cell then holds a base-10 logarithm: -2 becomes a conductivity of 0.01 and
                // so a resistivity of 100.
                if (cdi.LogCond)
                    v = static_cast<float>(std::pow(10.0, v));
                resistivity = 1.0f / v;
            }
            if (columnThickness) {
                const float t = cells.Number(FlatFirstValue + k * perLayer + 1);
                // An empty thickness cell keeps the thickness of the layer above, or the base
                // thickness in the first layer.
                if (t != NullValue)
                    thickness = t;
            }
            AddLayer(top, thickness, resistivity, static_cast<uint16_t>(std::min<size_t>(k + 1, UINT16_MAX)));
            top -= thickness;
            // The thickness grows for the next layer only: a base of 5 and a multiplier of 2 give
            // 5, 10, 20.
            if (cdi.ThicknessStyle == 2)
                thickness *= cdi.ThicknessMultiplier;
            // A limit of 0 means none. The test follows the adding, so the layer that crosses the
            // limit is kept: with layers of 30 and a limit of 100, the fourth one, ending at 120,
            // is the last.
            if (cdi.MaxDepth != 0 && cdi.MaxDepth < TruncSaturated<int32_t>(dtm - top))
                break;
        }
        Layers.back().Thickness = OpenBottom;
        LayerCount =
            std::max<int16_t>(LayerCount, static_cast<int16_t>(std::min<size_t>(s.NumLayers, INT16_MAX)));
    }
    shortRows.Report(path);
    textRows.Report(path, "conductivity cells");
    if (Stations.empty() && !shortRows.Any())
        ShowMessage(
            NoStationMessage(path, damage.empty() ? "the file has no rows below its title row" : damage),
            "Section file", MessageKind::Warning);
    // The station texts were noted by reading position, so this check comes before the stations
    // are ordered.
    CheckStationsRead(*this, path, notFinite, &stationTexts);
    OrderStations(*this);
    if (withDecays)
        ReadTEMDecays(*this, path);
    Loaded = true;
    return true;
}
