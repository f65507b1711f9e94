#pragma once
// The table viewer's statistics of what the user selects and its distinct-value lists, without the
// window: the status-bar text of a selected block (with the length and direction of an X-Y segment),
// the distinct texts of one or all columns of the loaded table and the reduction of cells to numbers.

#include "tables/filegrid.h"
#include "tables/stringgrid.h"
#include "tables/viewergrid.h"

#include <string>
#include <vector>

// What a block's statistics need besides its cells: the table's null value and the grid's columns that
// show the X and Y roles' table columns (-1: none).
struct SelectionContext {
    float tableNull = -99999.99f;
    int xColumn = -1;
    int yColumn = -1;
};

// The status-bar text of the block's cells: mean, median, count, nulls, minimum, maximum and sum of its
// numbers, its columns and rows, the number of cells and, when its left and right columns are the X and
// Y columns over two rows or more, the length and direction from its top row to its bottom row. A cell
// reading "-1E+32", the table's null value or -99999, or no number at all, counts as a null. Empty for a
// block outside the grid.
std::string SelectionStatsText(const StringGrid &grid, const GridBlock &block,
                               const SelectionContext &context);

// The last text kept with the block and context it was made for: a drag that ends where it was, or the
// status bar asking again, reads no cell. Invalidate when the grid's cells change.
class SelectionStatsCache {
public:
    const std::string &Text(const StringGrid &grid, const GridBlock &block, const SelectionContext &context);
    void Invalidate() { valid_ = false; }
    // How often the text was computed, not taken from the cache.
    int Computed() const { return computed_; }

private:
    const StringGrid *grid_ = nullptr;
    GridBlock block_;
    SelectionContext context_;
    std::string text_;
    bool valid_ = false;
    int computed_ = 0;
};

// The distinct non-empty texts of every column of the table from the first row on, each list in byte
// order. One pass over the rows, split among the cores.
std::vector<std::vector<std::string>> DistinctColumnTexts(const FileGrid &table, int firstRow);
// "name (n)" for a column of n distinct texts.
std::string DistinctHeader(const std::string &name, const std::vector<std::string> &texts);
// The lines "name (n)" followed by the n distinct texts of one column.
std::vector<std::string> DistinctListing(const std::string &name, const std::vector<std::string> &texts);

// The distinct values of all columns laid out for the Distinct Values page: one grid column per table
// column headed "name (n)", the header lines for the memo and the "ORIGINAL n" line after them.
struct DistinctPage {
    std::vector<std::string> memoLines;
    int rowCount = 2;
};
DistinctPage FillDistinctGrid(StringGrid &grid, const std::vector<std::string> &names,
                              const std::vector<std::vector<std::string>> &distinct, int originalRows);

// Every cell of the block reduced to a number's characters (NumericCharsOnly); answers the cells changed.
int StripBlockToNumeric(StringGrid &grid, const GridBlock &block, bool trim);
