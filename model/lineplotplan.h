#pragma once
// The table viewer's line plot without its window: which columns of the data grid become lines against
// an X column (or the row number), on which value axis, in which colour, over which rows, and the
// titles around the chart. Also used by the profile pages beside it. The window shows what this answers.

#include "core/constants.h"
#include "model/xyplotplan.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

enum class LineGrouping { None = 0, Filter = 1, Individual = 2 };
enum class SumLines { None = 0, AddSub = 1, AddSubWithOriginals = 2 };

struct LinePlotRequest {
    int xCol = -1;          // outside the grid: the row number is X
    std::vector<int> left;  // columns on the left axis, in list order
    std::vector<int> right; // columns on the right axis, in list order
    LineGrouping grouping = LineGrouping::None;
    int filterCol = -1;
    std::vector<XYFilterItem> texts; // the chosen filter texts in list order, with their rows
    int firstRow = 0;                // the first data row, 0-based
    SumLines sumLines = SumLines::None;
    bool dateX = false; // X cells are dates and times
    bool rainbow = false;
    bool dashRight = true;
    float nullValue = -99999.0f; // the loaded table's null value
};

struct LineSeriesPlan {
    std::string title;
    int column = -1;
    bool rightAxis = false;
    bool bothAxes = false; // scales the left and the right axis alike
    bool dashed = false;
    bool inLegend = true;
    bool sumSeries = false; // a sum or difference line
    TColor colour = 0;
    std::vector<double> x, y;
};

struct LinePlotPlan {
    // False when no column is chosen: the chart is emptied and keeps its title.
    bool plotted = false;
    std::string title;
    std::string xTitle = "Sample";
    std::string leftTitle, rightTitle;
    bool dateX = false;
    std::vector<LineSeriesPlan> series;
};

// A point of a line: X and the value side by side, as a chart stores its points.
struct LinePoint {
    double x = 0, y = 0;
};

// Takes the lines' points as they are made, a few thousand at a time in each line's order, so that a
// chart can store them without a copy of every line in between. series is the line's index in the
// plan's series; Reserve comes before a line's first points with the most it can get, on the calling
// thread. Add may be called for different lines at once, from other threads, never for one line at once.
class LinePointSink {
public:
    virtual ~LinePointSink() = default;
    virtual void Reserve(size_t series, size_t most) = 0;
    virtual void Add(size_t series, std::span<const LinePoint> points) = 0;
};

// The plot of the request over the grid; names are the column names of the pickers, fileName the
// loaded table's name with its extension.
LinePlotPlan PlanLinePlot(const StringGrid &grid, const std::vector<std::string> &names,
                          const std::string &fileName, const LinePlotRequest &request, XYPlotCache &cache);
// The same plot with the lines' points handed to sink: the plan's series keep no points.
LinePlotPlan PlanLinePlot(const StringGrid &grid, const std::vector<std::string> &names,
                          const std::string &fileName, const LinePlotRequest &request, XYPlotCache &cache,
                          LinePointSink &sink);

// The distinct non-empty texts of the column from the first row on, in order of first appearance, each
// with the first and last grid row that holds it.
std::vector<XYFilterItem> LineFilterItems(const StringGrid &grid, int col, int firstRow, XYPlotCache &cache);
