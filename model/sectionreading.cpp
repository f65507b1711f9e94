#include "model/sectionreading.h"

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "model/rownumbers.h"
#include "platform/interaction.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"
#include "tables/textcase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>

WantedCells::WantedCells(const std::vector<int> &columns)
{
    int widest = -1;
    for (int c : columns)
        widest = std::max(widest, c);
    slotOfColumn_.assign(static_cast<size_t>(widest + 1), -1);
    for (int c : columns) {
        if (c < 0) {
            // A column the table does not have reads as an empty cell.
            slots_.push_back(texts_.size());
            texts_.emplace_back();
            decoded_.emplace_back();
            continue;
        }
        int &slot = slotOfColumn_[static_cast<size_t>(c)];
        if (slot < 0) {
            slot = static_cast<int>(texts_.size());
            texts_.emplace_back();
            decoded_.emplace_back();
        }
        slots_.push_back(static_cast<size_t>(slot));
    }
    needed_ = widest + 1;
}

[[gnu::always_inline]] inline void WantedCells::Keep(size_t slot, std::string_view cell, const char *begin,
                                                     const char *end)
{
    // Cells are views into the text that was split; only a cell decoded from quotes lives elsewhere,
    // for the split alone, and is copied.
    if (!cell.empty() && !(cell.data() >= begin && cell.data() + cell.size() <= end))
        cell = decoded_[slot].assign(cell);
    texts_[slot] = cell;
    wordy_ |= !cell.empty() && static_cast<unsigned char>(cell[0] - '0') >= 10;
}

bool WantedCells::Read(const FileGrid &grid, int row)
{
    std::fill(texts_.begin(), texts_.end(), std::string_view());
    count_ = 0;
    wordy_ = false;
    const auto *text = grid.Lines.SharedText().get();
    const char *begin = text ? text->data() : nullptr;
    const char *end = text ? begin + text->size() : nullptr;
    const int columns = static_cast<int>(slotOfColumn_.size());
    grid.ForEachCellOfRow(row, [&](int c, std::string_view cell) {
        count_ = c + 1;
        if (c >= columns || slotOfColumn_[static_cast<size_t>(c)] < 0)
            return;
        Keep(static_cast<size_t>(slotOfColumn_[static_cast<size_t>(c)]), cell, begin, end);
    });
    return count_ >= needed_;
}

bool WantedCells::ReadLine(std::string_view line)
{
    count_ = 0;
    wordy_ = false;
    const char *begin = line.data();
    const char *end = begin + line.size();
    const int columns = static_cast<int>(slotOfColumn_.size());
    if (columns == 0) {
        count_ = static_cast<int>(CountCells<true>(line, CommaText));
        return true;
    }
    // Most rows hold neither quotes nor blanks: their cells lie between the separators (found as
    // ForEachCell finds them), views of the line that need none of a decoded cell's care.
    static_assert(CommaText.separator > ' ' && CommaText.separator != '"');
    int count = 0;
    bool wordy = false;
    const char *start = begin;
    const auto plain = [&](const char *at) {
        const int c = count++;
        if (const int slot = slotOfColumn_[static_cast<size_t>(c)]; slot >= 0) {
            texts_[static_cast<size_t>(slot)] = std::string_view(start, static_cast<size_t>(at - start));
            wordy |= start != at && static_cast<unsigned char>(*start - '0') >= 10;
        }
        start = at + 1;
        return count < columns;
    };
    if (const char *stop = commatext::ScanPlainSeparators(begin, end, CommaText.separator, plain)) {
        if (commatext::Ends<true>(stop, end)) {
            if (stop != begin)
                plain(stop);
        } else {
            // The rest from the start of the cell the scan stopped in, byte by byte.
            count_ = count;
            commatext::ForEachCellByByte<true>(std::string_view(start, static_cast<size_t>(end - start)),
                                               CommaText, [&](std::string_view cell) {
                                                   const int c = count_++;
                                                   if (const int slot = slotOfColumn_[static_cast<size_t>(c)];
                                                       slot >= 0)
                                                       Keep(static_cast<size_t>(slot), cell, begin, end);
                                                   return count_ < columns;
                                               });
            count = count_;
        }
    }
    count_ = count;
    wordy_ = wordy_ || wordy;
    // Every slot is one column's: those of the row's cells were set, those after its end are emptied
    // (a slot of a column the table lacks is never set).
    for (int c = count_; c < columns; ++c)
        if (const int slot = slotOfColumn_[static_cast<size_t>(c)]; slot >= 0)
            texts_[static_cast<size_t>(slot)] = std::string_view();
    return count_ >= needed_;
}

int WantedCells::CountNotFinite() const
{
    int n = 0;
    for (std::string_view text : texts_) {
        // A cell starting with a digit is a number or a name, never one of these words.
        if (!text.empty() && static_cast<unsigned char>(text[0] - '0') < 10)
            continue;
        text = commatext::TrimBlanks(text);
        if (!text.empty() && (text[0] == '+' || text[0] == '-'))
            text.remove_prefix(1);
        // Cheap for the numbers and names that fill a file: only an n or an i can start these words.
        if (text.empty() || ((text[0] | 0x20) != 'n' && (text[0] | 0x20) != 'i'))
            continue;
        n += SameText(text, "nan") || SameText(text, "inf") || SameText(text, "infinity");
    }
    return n;
}

bool WantedCells::IsText(size_t i) const
{
    std::string_view text = commatext::TrimBlanks(Text(i));
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    // Numbers past a float's range, and the words for values no float holds, are numbers the file meant.
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return end != text.data() + text.size() ||
           (error != std::errc() && error != std::errc::result_out_of_range);
}

void TextRows::Add(size_t fileRow, std::string_view text)
{
    if (!rows_.empty() && rows_.back() == fileRow)
        return;
    if (rows_.empty())
        example_ = std::string(commatext::TrimBlanks(text).substr(0, 40));
    rows_.push_back(fileRow);
}

void TextRows::Report(const std::string &fileName, const std::string &cells) const
{
    if (rows_.empty())
        return;
    ShowMessage(fileName + ":\nthe " + cells + " of " + (rows_.size() == 1 ? "row " : "rows ") +
                    RowNumbers(rows_) + " hold text that is no number (such as \"" + example_ +
                    "\"); each such cell was read as an empty one.",
                "Section file", MessageKind::Warning);
}

void OrderStations(ModelSection &section)
{
    const ModelStations &read = section.Stations;
    section.Reversed = read.size() > 1 && read.back().Station < read.front().Station;
    section.SortStations();
}

void ShortRows::Report(const std::string &fileName) const
{
    if (count_ == 0)
        return;
    const std::string rows = count_ == 1 ? "1 row" : std::to_string(count_) + " rows";
    ShowMessage(fileName + ":\n" + rows + " ended before the columns the section needs (from row " +
                    std::to_string(first_ + 1) + " of the file) and " + (count_ == 1 ? "was" : "were") +
                    " not read. The file may be truncated.",
                "Section file", MessageKind::Warning);
}

std::string MissingColumnMessage(bool depthLayout, const std::string &fileName, std::string_view field,
                                 std::string_view title)
{
    const std::string what =
        std::string(field) + " Field NOT found! - must have field titled \"" + std::string(title) + "\"";
    return depthLayout ? fileName + "\n: " + what : fileName + ":\n\t" + what;
}

FileDamage SectionFileDamage(const std::string &path)
{
    // The table reader looks at the file's start the same way.
    constexpr size_t Probe = 65536;
    std::ifstream in(path, std::ios::binary);
    std::string head(Probe, '\0');
    in.read(head.data(), static_cast<std::streamsize>(Probe));
    head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    if (head.empty())
        return FileDamage::Empty;
    if (std::memchr(head.data(), 0, head.size()))
        return FileDamage::Binary;
    const bool whole = head.size() < Probe;
    if (whole && head.find_first_of("\r\n") == std::string::npos)
        return FileDamage::CutInTitleRow;
    return FileDamage::None;
}

std::string DamageReason(FileDamage damage)
{
    switch (damage) {
    case FileDamage::None: break;
    case FileDamage::Empty: return "the file is empty";
    case FileDamage::Binary: return "the file is not a text table (it holds binary data)";
    case FileDamage::CutInTitleRow: return "the file ends within its title row and may be cut short";
    }
    return std::string();
}

bool StartReading(ModelSection &section, const std::string &path, bool refuseEmpty, FileDamage &damage)
{
    section.FilePath = path;
    section.Loaded = false;
    section.ExtentsComputed = false;
    damage = FileDamage::None;
    // A missing file is a failed load: the stations of an earlier load must not pass for this file's.
    if (!AnsiFileExists(path))
        return false;
    section.ClearStations();
    section.LayerCount = -1;
    damage = SectionFileDamage(path);
    if (damage == FileDamage::Binary || (refuseEmpty && damage == FileDamage::Empty)) {
        ShowError(NoStationMessage(path, DamageReason(damage)));
        return false;
    }
    return true;
}

std::string NoStationMessage(const std::string &fileName, const std::string &reason)
{
    return fileName + ":\nno station could be read: " + reason + ".";
}

std::string ColumnSettingsMessage(const std::string &fileName,
                                  const std::vector<std::pair<std::string_view, int>> &settings, int columns)
{
    std::string wrong;
    for (const auto &[name, value] : settings)
        if (value < 0 || value >= columns)
            wrong += "\n\"" + std::string(name) + "\" is " + std::to_string(value);
    if (wrong.empty())
        return wrong;
    return fileName + ":\nthese column settings name no column of the file, whose rows have at most " +
           std::to_string(columns) + (columns == 1 ? " column" : " columns") + " (numbered from 0):" + wrong +
           "\nCheck the CDI options.";
}

namespace {

std::string Counted(size_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void SayAboutStations(const std::string &path, const std::string &what)
{
    ShowMessage(path + ":\n" + what, "Section file", MessageKind::Warning);
}

} // namespace

std::string StationTexts::Of(size_t index, int32_t number) const
{
    const auto at = std::lower_bound(texts_.begin(), texts_.end(), index,
                                     [](const auto &noted, size_t i) { return noted.first < i; });
    return at != texts_.end() && at->first == index ? at->second : std::to_string(number);
}

void CheckStationsRead(ModelSection &section, const std::string &path, size_t notFiniteCells,
                       const StationTexts *stationTexts)
{
    ModelStations &stations = section.Stations;
    if (notFiniteCells > 0)
        SayAboutStations(path, Counted(notFiniteCells, "value is", "values are") +
                                   " not a finite number (NaN or infinity) and cannot be shown.");

    // Tukey's fences, set far apart: a fiducial or a null mark in the station column lies well past
    // them, a gap in a real line does not. A line of few stations keeps them all.
    constexpr size_t fewest = 8;
    constexpr double reach = 10;
    if (stations.size() >= fewest) {
        std::vector<int32_t> numbers;
        numbers.reserve(stations.size());
        for (const modelStation &s : stations)
            numbers.push_back(s.Station);
        std::sort(numbers.begin(), numbers.end());
        const double q1 = numbers[numbers.size() / 4], q3 = numbers[numbers.size() * 3 / 4];
        const double spread = std::max(q3 - q1, 1.0);
        const double low = q1 - reach * spread, high = q3 + reach * spread;
        const auto absurd = [&](const modelStation &s) { return s.Station < low || s.Station > high; };
        const auto firstAbsurd = std::find_if(stations.begin(), stations.end(), absurd);
        if (firstAbsurd != stations.end()) {
            const size_t index = static_cast<size_t>(firstAbsurd - stations.begin());
            const std::string example = stationTexts ? stationTexts->Of(index, firstAbsurd->Station)
                                                     : std::to_string(firstAbsurd->Station);
            const size_t before = stations.size();
            std::erase_if(stations, absurd);
            // Their layers go too, so that nothing counted over the whole store (the histograms)
            // meets them.
            std::vector<layerDef> layers;
            layers.reserve(section.Layers.size());
            for (modelStation &s : stations) {
                const size_t first = layers.size();
                for (uint32_t i = s.FirstLayer; i < s.FirstLayer + s.NumLayers && i < section.Layers.size();
                     ++i)
                    layers.push_back(section.Layers[i]);
                s.FirstLayer = static_cast<uint32_t>(first);
            }
            section.Layers = std::move(layers);
            section.Places.resize(section.Layers.size());
            const auto [least, most] = std::minmax_element(
                stations.begin(), stations.end(),
                [](const modelStation &a, const modelStation &b) { return a.Station < b.Station; });
            SayAboutStations(path, Counted(before - stations.size(), "station was", "stations were") +
                                       " left out: numbered far outside the line's other stations (" +
                                       std::to_string(least->Station) + " to " +
                                       std::to_string(most->Station) + "), such as " + example + ".");
        }
    }

    // One number for every row: the rows of one station (files of one layer per row) or of every
    // station (one station per row). A station's layer tops only go down, so tops that rise again
    // are rows of other stations under the same number.
    if (stations.empty() || !std::all_of(stations.begin(), stations.end(), [&](const modelStation &s) {
            return s.Station == stations.front().Station;
        }))
        return;
    const modelStation &only = stations.front();
    bool topsRise = false;
    for (uint32_t i = only.FirstLayer + 1; i < only.FirstLayer + only.NumLayers && i < section.Layers.size();
         ++i)
        topsRise = topsRise || section.Layers[i].TopRL > section.Layers[i - 1].TopRL;
    if (stations.size() > 1 || topsRise)
        SayAboutStations(path, "every row read gives station " + std::to_string(only.Station) +
                                   ": a section needs stations of two numbers or more to be drawn. Does "
                                   "the station column hold the stations?");
}

void FinishReading(ModelSection &section, const std::string &path, const std::string &lineName,
                   const ShortRows &shortRows, int unnumbered, const std::string &damage,
                   size_t notFiniteCells, const StationTexts *stationTexts)
{
    section.SetLogResistivities();
    shortRows.Report(path);
    if (unnumbered > 0)
        ShowMessage(path + ":\n" + std::to_string(unnumbered) +
                        (unnumbered == 1 ? " row has" : " rows have") + " no station number and " +
                        (unnumbered == 1 ? "was" : "were") + " not read.",
                    "Section file", MessageKind::Warning);
    if (section.Stations.empty() && !shortRows.Any() && unnumbered == 0)
        ShowMessage(
            NoStationMessage(path, damage.empty() ? "the file has no rows below its title row" : damage),
            "Section file", MessageKind::Warning);
    CheckStationsRead(section, path, notFiniteCells, stationTexts);
    for (const modelStation &s : section.Stations)
        section.LayerCount = std::max<int16_t>(
            section.LayerCount, static_cast<int16_t>(std::min<size_t>(s.NumLayers, INT16_MAX)));
    OrderStations(section);
    section.LineName = lineName;
    section.Loaded = true;
}

bool ReadNumberedRow(WantedCells &cells, const FileGrid &grid, int row, size_t stationCell,
                     ShortRows &shortRows, int &notNumbered)
{
    if (!cells.Read(grid, row)) {
        if (cells.Count() > 0)
            shortRows.Add(row);
        return false;
    }
    // A row without a station number cannot be placed on the line.
    if (cells.Number(stationCell) == NullValue) {
        ++notNumbered;
        return false;
    }
    return true;
}
