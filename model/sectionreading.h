#pragma once
// What the section-file readers share: the cells of the wanted columns of a row, the ordering of the
// stations read, and the notice about rows too short to read.

#include "core/myutils_convert.h"
#include "core/shortdecimal.h"
#include "model/modelsection.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FileGrid;

// The thickness that marks a station's bottom layer as open below.
constexpr float OpenBottom = -999.9f;

// The cells of a few wanted columns of one row. A column may be wanted more than once.
class WantedCells {
public:
    explicit WantedCells(const std::vector<int> &columns);
    // Reads the row; false when it has fewer cells than the widest wanted column needs.
    bool Read(const FileGrid &grid, int row);
    // Reads a line of a file split as comma text, the same way, from the text that starts with the
    // line and runs on at least to its end (the line ends at its first CR or LF); its cells are
    // counted no further than the widest wanted column.
    bool ReadLine(std::string_view fromLine);
    // The text of the i-th wanted column: a view into the table's text, or, for a cell decoded from
    // quotes, into the reader's own copy; valid until the next Read or until the table changes.
    std::string_view Text(size_t i) const { return texts_[slots_[i]]; }
    // NullValue for a cell that is no number. Inline: a line's reader reads most of its cells.
    [[gnu::always_inline]] float Number(size_t i) const
    {
        float value = 0;
        const std::string_view text = Text(i);
        return TryParseShortFloat(text, value) || TryParseShortExponentFloat(text, value) ||
                       TryParseFloat(text, value)
                   ? value
                   : NullValue;
    }
    // The cell to a double's precision (a float holds a northing only to half a metre); NullValue for
    // a cell that is no number or lies past a float's range, as Number reads it.
    [[gnu::always_inline]] double Coordinate(size_t i) const
    {
        double value = 0;
        return TryParseDoubleInline(Text(i), value) && std::fabs(value) <= std::numeric_limits<float>::max()
                   ? value
                   : NullValue;
    }
    // Cells in the row (0 for a blank line); after reading a line, at most the widest wanted column's.
    int Count() const { return count_; }
    // Wanted cells that spell a value no float holds ("NaN", "inf", "-Infinity"): Number reads them
    // as NullValue, like an empty cell, but they are values the file meant and cannot be shown.
    int NotFiniteCells() const { return wordy_ ? CountNotFinite() : 0; }
    // Whether the i-th wanted cell holds text that is no number, blanks aside ("n/a", "abc"): Number
    // reads it as NullValue too. Asked only of a cell Number read so.
    bool IsText(size_t i) const;

private:
    // Sets the slot's text to the cell, a view into [begin, end) or a copy of a decoded cell.
    void Keep(size_t slot, std::string_view cell, const char *begin, const char *end);
    int CountNotFinite() const;

    std::vector<int> slotOfColumn_; // -1 for columns nobody wants
    std::vector<size_t> slots_;     // wanted index -> text slot
    std::vector<std::string_view> texts_;
    std::vector<std::string> decoded_; // per slot: a cell that only lived during the split
    int needed_ = 0;
    int count_ = 0;
    // A wanted cell of the row starts with something other than a digit: it may be such a word.
    bool wordy_ = false;
};

// Puts the stations read (added to the section in file order) into ascending order, keeping stations
// of equal number in file order, and sets the reversed flag from the file's first and last station.
void OrderStations(ModelSection &section);

// Rows that end before a column the reader needs (a truncated file); reported once per file.
class ShortRows {
public:
    void Add(int row)
    {
        if (count_++ == 0)
            first_ = row;
    }
    // "<file>: n rows ... were not read" when any were seen.
    void Report(const std::string &fileName) const;
    bool Any() const { return count_ > 0; }

private:
    int count_ = 0;
    int first_ = -1;
};

// Rows whose value cells hold text (WantedCells::IsText): read as empty cells, and named once per file.
class TextRows {
public:
    // fileRow counts the file's lines from 1, its title row's included; a row is named once.
    void Add(size_t fileRow, std::string_view text);
    // "<file>: the <cells> of rows ... hold text that is no number" when any were seen.
    void Report(const std::string &fileName, const std::string &cells) const;

private:
    std::vector<size_t> rows_;
    std::string example_;
};

// Reads a row that is to become a station: false for a row cut short before a wanted column (counted
// in shortRows, blank lines aside) or one without a station number (counted in notNumbered).
bool ReadNumberedRow(WantedCells &cells, const FileGrid &grid, int row, size_t stationCell,
                     ShortRows &shortRows, int &notNumbered);

// Why a section file holds no table to read.
enum class FileDamage { None, Empty, Binary, CutInTitleRow };
FileDamage SectionFileDamage(const std::string &path);
// "the file is empty" and so on; empty for None.
std::string DamageReason(FileDamage damage);

// What every reader does first: the section takes the path, is marked not loaded and, when the file
// exists, emptied. False when the file is missing, or holds binary data (or nothing, with
// refuseEmpty): the message then says so. damage receives what was seen of the file.
bool StartReading(ModelSection &section, const std::string &path, bool refuseEmpty, FileDamage &damage);
// "<file>:\nno station could be read: <reason>."
std::string NoStationMessage(const std::string &fileName, const std::string &reason);
// The column-number settings that name no column of a table whose widest row has that many cells,
// as one message naming each setting and its value; empty when every one names a column.
std::string ColumnSettingsMessage(const std::string &fileName,
                                  const std::vector<std::pair<std::string_view, int>> &settings, int columns);

// The message shown when a ".cdi" title search fails, filled safely (the path is never a format).
std::string MissingColumnMessage(bool depthLayout, const std::string &fileName, std::string_view field,
                                 std::string_view title);

// The texts of station cells whose number does not stand for them (no number, or past the whole numbers
// a float holds exactly), by the index of the station each made, so that a message can quote the file.
class StationTexts {
public:
    // Station index became the section's last station, read from text as value. A station dropped
    // since (the index taken again) forgets its text.
    void Note(size_t index, float value, std::string_view text)
    {
        while (!texts_.empty() && texts_.back().first >= index)
            texts_.pop_back();
        if (value == NullValue || !(std::fabs(value) < 16777216.0f)) [[unlikely]]
            texts_.emplace_back(index, std::string(text.substr(0, 40)));
    }
    // The text noted for the station, else its number.
    std::string Of(size_t index, int32_t number) const;

private:
    std::vector<std::pair<size_t, std::string>> texts_;
};

// What a section read from a file cannot show as it stands, each said once naming the file: cells
// that are no finite numbers (counted by the reader), stations numbered far outside the line's others (left
// out, so that they cannot squeeze the line into a sliver of the picture), and a file whose stations all
// share one number. Called on the stations read, before they are put in order.
// The stations left out are quoted from stationTexts where it has their text.
void CheckStationsRead(ModelSection &section, const std::string &path, size_t notFiniteCells,
                       const StationTexts *stationTexts = nullptr);

// Ends a read that went well enough to show (the stations added to the section in file order):
// takes the layers' logarithms, reports the rows passed over (cut short, or without a station number)
// and a file that gave no station, takes the layer count from the stations, puts
// them in order, names the line and marks the section loaded.
void FinishReading(ModelSection &section, const std::string &path, const std::string &lineName,
                   const ShortRows &shortRows, int unnumbered, const std::string &damage,
                   size_t notFiniteCells = 0, const StationTexts *stationTexts = nullptr);
