#pragma once
// The table viewer's XY plot without its window: which rows of the data grid become points, where, in
// which colour, the colour legend and the texts around the chart. The window shows what this answers.
// Parsed columns are kept between plots, so a plot that changes only its filter reads no cell again.

#include "core/inlines.h"
#include "grids/colourlut.h"
#include "model/rowcolours.h"
#include "tables/distinctcolours.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class StringGrid;
class TabGrid;

// A line of the filter list: its text and the first and last grid row that hold it.
struct XYFilterItem {
    std::string text;
    int first = 0;
    int last = -1;
};

struct XYPlotRequest {
    int lineCol = -1;
    int xCol = -1;
    int yCol = -1;
    int colourCol = -1; // -1: one colour
    // The table's column that the grid's colour column shows, for its statistics and distinct texts
    // (-1: the table has none); unset, the same as colourCol.
    std::optional<int> colourTableCol;
    int firstRow = 0; // the first data row, 0-based
    int skip = 1;     // every skip-th row
    bool filter = false;
    bool unsorted = false;
    bool highlight = false;
    std::optional<XYFilterItem> item; // the chosen filter item
    bool dateX = false;               // X cells are dates and times
    ColourRule colouring;             // how the colour column's texts become colours
};

struct XYLegendEntry {
    std::string text;
    TColor colour = 0;
};

struct XYPlotResult {
    // False when the columns asked for are not in the grid: nothing is plotted.
    bool plotted = false;
    std::string title, xTitle, yTitle;
    // One entry per point: X, Y, the grid row it came from and its colour as an index into palette.
    std::vector<double> x, y;
    std::vector<int> rows;
    std::vector<uint16_t> colour;
    std::vector<TColor> palette;
    bool coloured = false; // a colour column was used
    // The colour legend, sorted by its texts as numbers, descending.
    std::vector<XYLegendEntry> legend;
    COLOURS colours;
    // Set when the range comes from the data: the texts the range edits show.
    std::optional<std::pair<std::string, std::string>> rangeTexts;
    // "Graph Range: ..." when there are points, else empty (the label keeps its text).
    std::string graphRange;
    // "EXEC_TIME" line's colouring word.
    const char *Colouring() const { return coloured ? "MULTI" : "Single"; }
};

// What the plot keeps between plots: parsed columns, and the distinct texts of the colour column.
class XYPlotCache {
public:
    XYPlotCache() = default;
    // The distinct list may be another's: a copy would share or lose it unseen.
    XYPlotCache(const XYPlotCache &) = delete;
    XYPlotCache &operator=(const XYPlotCache &) = delete;
    // A column's texts, each once, and for every grid row the index of its text (-1 for an empty cell).
    struct Texts {
        // The texts side by side in one buffer: a million distinct cells cost no million allocations.
        std::string buffer;
        std::vector<size_t> starts{0};
        std::vector<int32_t> ids;
        size_t Count() const { return starts.size() - 1; }
        std::string_view Text(size_t id) const
        {
            return std::string_view(buffer).substr(starts[id], starts[id + 1] - starts[id]);
        }
    };
    // The grid's texts or rows changed: every parsed column is read again.
    void Invalidate()
    {
        numbers_.clear();
        texts_.clear();
    }
    // The distinct texts the colour column is coloured by: the window's one list, which its grid paints
    // by too, when shared; else a list of the plot's own.
    void ShareDistinctColours(DistinctColourList *list) { distinct_ = list ? list : &ownDistinct_; }
    DistinctColourList &DistinctColours() { return *distinct_; }
    int DistinctColourColumn() const { return distinct_->Column(); }

    // The column's cells of every grid row as numbers; NotANumber for a cell that is not one.
    const std::vector<double> &Numbers(const StringGrid &grid, int col);
    // Reads the columns not read yet in one walk over the rows, each row split once: several columns of
    // a wide table cost little more than one.
    void ReadNumbers(const StringGrid &grid, const std::vector<int> &cols);
    const Texts &ColumnTexts(const StringGrid &grid, int col);

    static constexpr double NotANumber = -1e32;

private:
    std::map<int, std::vector<double>> numbers_;
    std::map<int, Texts> texts_;
    DistinctColourList ownDistinct_;
    DistinctColourList *distinct_ = &ownDistinct_;
};

// The line filter's list: the distinct non-empty texts of the column from the first row on, sorted,
// each with the first and last grid row that holds it.
std::vector<XYFilterItem> FilterItems(const StringGrid &grid, int col, int firstRow, XYPlotCache &cache);

// The item of the text in a filter list made now (FilterItems, LineFilterItems): the rows that hold it in
// the grid as it is, which sorts, edits and reloads move since the list was made; no rows when none
// holds it any more.
XYFilterItem FilterItemNow(const std::vector<XYFilterItem> &now, const std::string &text);

// The plot of the request over the grid. table is the loaded table (null when none): its column
// statistics, distinct values and null value are used. names are the column names shown in the
// pickers.
XYPlotResult PlanXYPlot(const StringGrid &grid, TabGrid *table, const std::vector<std::string> &names,
                        const XYPlotRequest &request, XYPlotCache &cache);

// A date and time typed as yyyy-mm-dd [hh:mm[:ss]] or dd/mm/yyyy [hh:mm[:ss]], in seconds since
// 1970-01-01 00:00 (the clock of the text, no time zone); nothing for any other text.
std::optional<double> DateTimeSeconds(std::string_view text);

// "Graph Range: " and the diagonal of the points' extent, width 10 with 4 decimals.
std::string GraphRangeText(double xMin, double xMax, double yMin, double yMax);
