#include "model/modelsection.h"

#include "core/inlines.h"
#include "core/shortdecimal.h"
#include "model/globalobject.h"
#include "model/sectionreading.h"
#include "model/temreader.h"
#include "platform/interaction.h"
#include "tables/filegrid.h"
#include "tables/linereader.h"
#include "tables/textcase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// The columns of a layout found by title.
struct TitleColumns {
    int Line = -1, East = -1, North = -1, Data = -1, RL = -1, Depth = -1, Station = -1;
    bool DataByCon = false;
};

int FindTitle(const FileGrid &grid, const char *key, bool exact)
{
    std::string text;
    int column = -1, row = -1;
    return grid.SearchCells(key, text, column, row, exact, -1, 0, -1, 0, 0, false) ? column : -1;
}

// The columns in the order they are looked for; the first missing one is reported and ends the
// search.
std::optional<TitleColumns> FindColumns(const FileGrid &grid, const CDI &cdi, bool depthLayout,
                                        const std::string &fileName, const std::string &damage)
{
    TitleColumns c;
    // A damaged file, or a column number that the title row does not have, says why the title is
    // missing.
    std::string why = damage.empty() ? std::string() : "\nNo section can be read: " + damage + ".";
    const auto missing = [&](std::string_view field, std::string_view title) {
        ShowError(MissingColumnMessage(depthLayout, fileName, field, title) + why);
        return std::nullopt;
    };
    if ((c.Line = FindTitle(grid, "line", false)) < 0)
        return missing("Line", "Line");
    if ((c.East = FindTitle(grid, "east", false)) < 0)
        return missing("East", "East");
    if ((c.North = FindTitle(grid, "north", false)) < 0)
        return missing("North", "North");
    if (cdi.DataLabelIDX != -1) {
        // A column chosen by number must lie in the title row.
        if (cdi.DataLabelIDX >= 0 && cdi.DataLabelIDX < grid.CellCount(0))
            c.Data = cdi.DataLabelIDX;
        else if (why.empty())
            why = "\nThe setting \"CDI.DataLabelIDX\" is " + std::to_string(cdi.DataLabelIDX) +
                  ", but the title row has " + std::to_string(grid.CellCount(0)) +
                  " columns (numbered from 0); -1 finds the column by its title.";
    } else if ((c.Data = FindTitle(grid, "res", true)) < 0) {
        c.Data = FindTitle(grid, "con", false);
        c.DataByCon = c.Data >= 0;
    }
    if (c.Data < 0)
        return missing("Con / Res", "Cond or Res");
    if ((c.RL = FindTitle(grid, "rl", false)) < 0)
        return missing("RL", "RL");
    if (depthLayout && (c.Depth = FindTitle(grid, "depth", false)) < 0)
        return missing("Depth", "Depth");
    c.Station = FindTitle(grid, "stn", false);
    if (c.Station < 0)
        c.Station = FindTitle(grid, "station", false);
    if (c.Station < 0)
        c.Station = FindTitle(grid, "east", false); // the East column then numbers the stations
    if (c.Station < 0)
        return missing("Station", "Stn or Station or East");
    return c;
}

using shortdecimal::LoadBytes;

// Texts of equal size, byte for byte: a cell is short, and two loads that may overlap cover it.
[[gnu::always_inline]] inline bool SameBytes(std::string_view a, std::string_view b)
{
    const size_t n = a.size();
    const char *x = a.data(), *y = b.data();
    if (n >= 8 && n <= 16)
        return LoadBytes<uint64_t>(x) == LoadBytes<uint64_t>(y) &&
               LoadBytes<uint64_t>(x + n - 8) == LoadBytes<uint64_t>(y + n - 8);
    if (n >= 4 && n < 8)
        return LoadBytes<uint32_t>(x) == LoadBytes<uint32_t>(y) &&
               LoadBytes<uint32_t>(x + n - 4) == LoadBytes<uint32_t>(y + n - 4);
    return a == b;
}

// Texts byte for byte, short ones without a call.
[[gnu::always_inline]] inline bool SameBytesOfAnySize(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && SameBytes(a, b);
}

// Cell texts compare with case ignored; most that are equal are equal byte for byte. Inline: rows
// compare two cells each.
[[gnu::always_inline]] inline bool SameCellText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && (SameBytes(a, b) || SameText(a, b));
}

// A cell's text kept for the next row. Most are short: they are kept in the object by two moves of
// fixed size, which cost less than a string's assignment on every row.
class KeptCell {
public:
    void Assign(std::string_view text)
    {
        size_ = text.size();
        const char *p = text.data();
        if (size_ > sizeof bytes_)
            long_.assign(text);
        else if (size_ >= 8) {
            std::memcpy(bytes_, p, 8);
            std::memcpy(bytes_ + size_ - 8, p + size_ - 8, 8);
        } else if (size_ >= 4) {
            std::memcpy(bytes_, p, 4);
            std::memcpy(bytes_ + size_ - 4, p + size_ - 4, 4);
        } else {
            for (size_t i = 0; i < size_; ++i)
                bytes_[i] = p[i];
        }
    }
    std::string_view View() const
    {
        return size_ > sizeof bytes_ ? std::string_view(long_) : std::string_view(bytes_, size_);
    }

private:
    char bytes_[16] = {};
    size_t size_ = 0;
    std::string long_;
};

// Wanted-cell positions of the row reader.
enum Cell : size_t { CStation, CData, CLine, CEast, CNorth, CRL, CDepth };

// The station being read: its rows become layers once the next row (or the end) gives the depth.
struct PendingStation {
    modelStation *station = nullptr; // the section's last station while its rows are read
    KeptCell stationText;            // of the row just before, for the duplicate test
    KeptCell dataText;
    bool textData = false; // the row's data cell holds text that is no number
    float lastRL = 0;
    float lastDepth = 0;
    bool skipped = false; // not read: the station increment passes over it
    bool tooDeep = false; // the rest of its rows lie below the maximum depth
};

// A data value of the depth layout as a resistivity.
float DepthLayoutResistivity(float v, bool conductivity, int dataType)
{
    if (v == NullValue)
        return v;
    if (conductivity) {
        if (v == 0)
            return v;
        return dataType == 1 || dataType == 3 ? static_cast<float>(1.0 / std::pow(10.0, v))
                                              : static_cast<float>(1.0 / v);
    }
    return dataType == 3 ? static_cast<float>(std::pow(10.0, v)) : v;
}

// The rows read before the store is sized from them.
constexpr int SampleRows = 64;

// One row per layer: the store is sized from the bytes of the rows read so far and of those left.
void ReserveForRows(ModelSection &section, int rows, const LineReader &lines, uint64_t titleBytes)
{
    const uint64_t read = lines.Consumed() - titleBytes;
    if (read == 0)
        return;
    const uint64_t left = lines.FileSize() > lines.Consumed() ? lines.FileSize() - lines.Consumed() : 0;
    // A sixteenth more, for rows shorter than those read.
    const uint64_t more = left * static_cast<uint64_t>(rows) / read;
    const auto expected = static_cast<size_t>(rows + more + more / 16);
    section.Stations.reserve(expected / 16);
    section.Layers.reserve(expected);
    section.Places.reserve(expected);
}

// Shared by both layouts: opens the file, finds the columns and walks the rows; addRow adds the row's
// layer to the pending station (or starts one). Returns false (with the message shown) when the file
// is missing or a column is not found.
template <class StartFn, class RowFn>
bool ReadLayerRows(ModelSection &section, const std::string &path, const CDI &cdi, bool depthLayout,
                   bool withDecays, StartFn &&startStation, RowFn &&addRow)
{
    // An empty file is left to the title search, which names the first title missing.
    FileDamage damaged = FileDamage::None;
    if (!StartReading(section, path, false, damaged))
        return false;
    const std::string damage = DamageReason(damaged);
    // The rows are read once, in order, a block of the file at a time: only the title row becomes a
    // table, for the title search.
    LineReader lines;
    std::string_view line;
    FileGrid titles;
    if (lines.Open(path) && lines.Next(line)) {
        titles.Lines.AssignText(std::string(line));
        titles.ParseTable();
    }
    if (!lines.Error().empty())
        ReportReadProblem(lines.Error(), path);
    section.ConductivityData = cdi.DataType == 0 || cdi.DataType == 1;
    const auto columns = FindColumns(titles, cdi, depthLayout, path, damage);
    if (!columns)
        return false;
    section.ConductivityData = section.ConductivityData || columns->DataByCon;

    WantedCells cells({columns->Station, columns->Data, columns->Line, columns->East, columns->North,
                       columns->RL, depthLayout ? columns->Depth : -1});
    PendingStation pending;
    ShortRows shortRows;
    TextRows textRows;
    StationTexts stationTexts;
    std::string lineName(NoLineName);
    int32_t ordinal = 0;
    // The number of pending.stationText, which starts empty.
    int32_t number = TruncSaturated<int32_t>(NullValue);
    float numberValue = NullValue;
    const auto finish = [&] {
        if (pending.station && pending.skipped)
            section.DropLastStation();
        else if (pending.station && pending.station->NumLayers > 0)
            section.Layers.back().Thickness = OpenBottom;
        pending.station = nullptr;
    };
    // A row repeating the row before it (station and value) is left out, in the top layout only.
    const bool dropDuplicates = !depthLayout && !cdi.IncludeDuplicates;
    const uint64_t titleBytes = lines.Consumed();
    size_t notFinite = 0;
    for (int row = 1; lines.Next(line); ++row) {
        if (row == SampleRows) {
            ReserveForRows(section, row, lines, titleBytes);
            if (pending.station) // the last station, perhaps moved
                pending.station = &section.Stations.back();
        }
        if (!cells.ReadLine(lines.FromLine())) {
            if (cells.Count() > 0)
                shortRows.Add(row);
            continue;
        }
        // A station's rows repeat its number: the text is read as a number only when it changes.
        const bool sameStation = SameCellText(cells.Text(CStation), pending.stationText.View());
        if (!sameStation) {
            numberValue = cells.Number(CStation);
            number = TruncSaturated<int32_t>(numberValue);
            pending.stationText.Assign(cells.Text(CStation));
        }
        if (dropDuplicates) {
            const bool duplicate =
                row > 1 && sameStation && SameCellText(cells.Text(CData), pending.dataText.View());
            pending.dataText.Assign(cells.Text(CData));
            if (duplicate)
                continue;
        }
        notFinite += static_cast<size_t>(cells.NotFiniteCells());
        if (!pending.station || number != pending.station->Station) {
            finish();
            pending.skipped = pending.tooDeep = false;
            startStation(number, cells, ordinal++, pending);
            stationTexts.Note(section.Stations.size() - 1, numberValue, cells.Text(CStation));
        }
        if (pending.skipped || pending.tooDeep)
            continue;
        pending.textData = false;
        if (addRow(cells, pending) && !SameBytesOfAnySize(cells.Text(CLine), lineName))
            lineName = cells.Text(CLine);
        if (pending.textData)
            textRows.Add(static_cast<size_t>(row) + 1, cells.Text(CData));
    }
    if (!lines.Error().empty())
        ReportReadProblem(lines.Error(), path);
    finish();
    textRows.Report(path, section.ConductivityData ? "conductivity cells" : "resistivity cells");
    FinishReading(section, path, lineName, shortRows, 0, damage, notFinite, &stationTexts);
    if (withDecays)
        ReadTEMDecays(section, path);
    return true;
}

} // namespace

bool ModelSection::LoadCDI(const std::string &path, const CDI &cdi, bool withDecays)
{
    const int skip = std::max(cdi.StnSkip, 1);
    // Station n of the file (from 0) is read when n is a multiple of the station increment.
    const auto start = [&](int32_t number, const WantedCells &cells, int32_t ordinal, PendingStation &p) {
        p.station = &AddStation(number, cells.Coordinate(CEast), cells.Coordinate(CNorth), cells.Number(CRL),
                                ordinal);
        // Until the next station starts, the rows of a skipped station are passed over.
        p.skipped = ordinal % skip != 0;
    };
    const auto add = [&](const WantedCells &cells, PendingStation &p) {
        modelStation &s = *p.station;
        const float rl = cells.Number(CRL);
        if (cdi.MaxDepth != 0 && s.SurfaceRL - rl > static_cast<float>(cdi.MaxDepth)) {
            p.tooDeep = true;
            return false;
        }
        if (s.NumLayers > 0)
            Layers.back().Thickness = Layers.back().TopRL - rl;
        const auto number = static_cast<uint16_t>(std::min<size_t>(s.NumLayers + 1, UINT16_MAX));
        const float value = cells.Number(CData);
        p.textData = value == NullValue && cells.IsText(CData);
        AddReadLayer(rl, OpenBottom, value, number);
        return true;
    };
    return ReadLayerRows(*this, path, cdi, false, withDecays, start, add);
}

bool ModelSection::LoadCDIDepth(const std::string &path, const CDI &cdi, bool withDecays)
{
    const auto start = [&](int32_t number, const WantedCells &cells, int32_t ordinal, PendingStation &p) {
        const float rl = cells.Number(CRL);
        const float depth = cells.Number(CDepth);
        p.station =
            &AddStation(number, cells.Coordinate(CEast), cells.Coordinate(CNorth), rl + depth, ordinal);
        p.lastRL = rl + depth; // the first layer starts at the surface
        p.lastDepth = 0;
    };
    const auto add = [&](const WantedCells &cells, PendingStation &p) {
        modelStation &s = *p.station;
        const float rl = cells.Number(CRL);
        const float depth = cells.Number(CDepth);
        const auto number = static_cast<uint16_t>(std::min<size_t>(s.NumLayers + 1, UINT16_MAX));
        const float value = cells.Number(CData);
        p.textData = value == NullValue && cells.IsText(CData);
        AddReadLayer(p.lastRL, depth - p.lastDepth,
                     DepthLayoutResistivity(value, ConductivityData, cdi.DataType), number);
        p.lastRL = rl;
        p.lastDepth = depth;
        return true;
    };
    return ReadLayerRows(*this, path, cdi, true, withDecays, start, add);
}
