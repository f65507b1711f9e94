#pragma once
// How the table viewer turns the texts of its colour column into colours: the colour table, the range
// and the colour value of each text. The data grid, the XY plot and every output that includes the
// colouring take it from here, so that a record has one colour wherever it is shown or written.

#include "core/constants.h"
#include "grids/colourlut.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

class DistinctColourList;
class FileGrid;
class StatsCalculator;
class StringGrid;

// The window's choice of colouring, apart from the column.
struct ColourRule {
    bool distinct = false; // one colour per distinct text ("Use Distinct")
    bool inverted = false;
    bool rainbow = false; // the rainbow table, else the pseudo-colour one
    // The range typed into the colour edits; unset, the range comes from the data. Texts that are no
    // number give the column's minimum and maximum. Colouring by distinct texts has a range of its own.
    std::optional<std::pair<std::string, std::string>> typedRange;
};

class RowColours {
public:
    // None: every text black.
    RowColours() = default;
    // By value: the column's statistics give the range (unless typed) and the range edits' texts.
    // tableNull is the table's null value, which, as the null mark, colours nothing.
    RowColours(const ColourRule &rule, StatsCalculator &stats, float tableNull);
    // By distinct text: a text's place in the list (followed just before) over the range 0 to the number
    // of texts, whatever range was typed, so that no two texts share a colour the table could tell apart.
    RowColours(const ColourRule &rule, const DistinctColourList &list);

    bool Distinct() const { return list_ != nullptr; }
    // The colour table with its range set.
    const COLOURS &Colours() const { return colours_; }
    // What the range edits show: the range's two ends; nothing while a typed range holds.
    const std::optional<std::pair<std::string, std::string>> &RangeTexts() const { return rangeTexts_; }

    // The colour value of a text of the column: its place in the distinct list (-1 for a text it lacks),
    // or the text as a number, a text that is no number giving its key.
    float Value(std::string_view text) const;
    // The entry of Colours() a value is drawn in; -1 for black (a null, or a range of no width).
    int EntryOfValue(float value) const;
    int Entry(std::string_view text) const { return EntryOfValue(Value(text)); }
    TColor Colour(std::string_view text) const;

    static constexpr float NotANumber = -1e32f;

private:
    void SelectTable(const ColourRule &rule, float lo, float hi);

    COLOURS colours_;
    const DistinctColourList *list_ = nullptr;
    float tableNull_ = NullValue;
    std::optional<std::pair<std::string, std::string>> rangeTexts_;
};

// The colours of the grid's colour column gridCol, which shows the table's column tableCol, by the rule:
// by distinct texts when the rule says so and the table holds the column, the list followed first (the
// table's texts alone without a grid); else by value, over the table's statistics of its column, or
// without them over the grid's cells of the rows first to end - 1.
RowColours ColoursOfColumn(const ColourRule &rule, const StringGrid *grid, FileGrid *table, int gridCol,
                           int tableCol, int firstRow, DistinctColourList &list, int first, int end);
