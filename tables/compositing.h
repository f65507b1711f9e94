#pragma once
// Drill-hole compositing: consecutive rows of a downhole table with the same text in one column (and the
// same hole) become one interval, shown as its first row with the depth it starts and ends at. Texts are
// compared, never values: "1" and "1.0" differ.

#include "tables/stringgrid.h"

#include <cstdint>

struct CompositingColumns {
    int hole = -1; // -1: the whole table is one hole
    int depth = -1;
    int value = -1;
    bool caseSensitive = false;
    // The column right of the depth holds each sample's to-depth, which ends its interval.
    bool depthFromTo = false;
};

// Fills result with the data grid's fixed rows, headed "Depth_from" and "Depth_to" in two more columns,
// then one row per interval from the grid row firstData on. False, result unchanged, when the columns do
// not fit the grid (the depth column may not be the last). A grid without data rows gives the headings
// only. intervals is the number of interval rows.
bool CompositeIntervals(const StringGrid &data, int firstData, const CompositingColumns &columns,
                        StringGrid &result, int64_t &intervals);
