#pragma once
// The table viewer's value classes and correlation, without the window: every row of the grid put into
// a class of one column's values (whole-number bounds, one increment wide), and the correlation of two
// neighbouring selected columns.

#include "tables/stringgrid.h"
#include "tables/viewergrid.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// True when the text is what FloatToStr writes for its value ("12.5", not "12.50", "+1" or "1e3"), so that
// a number read from it need not be written again.
bool IsGeneralForm(std::string_view text);

// "Correlation" needs exactly two neighbouring columns.
bool CorrelationEnabled(const GridBlock &block);
// "Correlation : 0.8123" over the block's rows, cells trimmed; pairs with a null (the table's null value
// when given) or a text left out.
std::string CorrelationMessage(const StringGrid &grid, const GridBlock &block,
                               std::optional<float> tableNull);

// One class: a value v falls into it when lo <= v <= hi.
struct RangeClass {
    double lo = 0;
    double hi = 0;
};

// The classes from min truncated to a whole number up to max + increment, each hi = lo + increment
// truncated. Empty, with the check's message in error, when a text is no number ("Min Error!", "Max
// Error!", "Inc Error!"), the increment is below 1 (it would not advance the whole-number bounds),
// min is above max or the classes would be too many to list.
std::vector<RangeClass> RangeClasses(const std::string &minText, const std::string &maxText,
                                     const std::string &incText, std::string &error);
// The first class holding the value, or -1.
int ClassOfValue(const std::vector<RangeClass> &classes, double value);

// The result grid: the data grid with six columns appended ("Row", the field's texts, "Val", "Min",
// "Max", "RangeIDX") whose cells are filled for every grid row from the table's first data row on whose
// value, read from the grid's cell, falls into a class. The class's middle (lo + increment / 2) is its
// RangeIDX. Answers the number of rows placed.
int FillRangeGrid(const StringGrid &data, int firstDataRow, int field, const std::vector<RangeClass> &classes,
                  double increment, StringGrid &out);
