/*
 * Turns the chosen log columns of a table into curves ready to plot, each with title, colour,
 * values and ascending depths, plus the depth range they share. All needed columns are read in one
 * pass into arrays where NaN marks an absent cell. Each curve is then thinned to its usable rows,
 * or averaged over a moving window when the width is above 1, and put in depth order. The plan
 * comes back without curves when the depth column is not valid or no log column is left.
 */
#include "model/lasplotplan.h"

#include "core/myutils_convert.h"
#include "core/workers.h"
#include "grids/colourlut.h"
#include "tables/filegrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double Missing = std::numeric_limits<double>::quiet_NaN();

// The columns' cells of every row as numbers, NaN for a cell that is not one or holds a null mark;
// each row is split once, slices of rows on the cores.
std::vector<std::vector<double>> ReadColumns(const FileGrid &table, const std::vector<int> &columns)
{
    // Maps a table column to its place in columns, -1 for one not wanted. The entries of columns
    // index it unchecked, so they must be valid table columns.
    std::vector<int> slot(static_cast<size_t>(std::max(table.ColCount, 0)), -1);
    for (size_t i = 0; i < columns.size(); ++i)
        slot[static_cast<size_t>(columns[i])] = static_cast<int>(i);
    const int rows = std::max(table.RowCount, 0);
    std::vector<std::vector<double>> values(columns.size(),
                                            std::vector<double>(static_cast<size_t>(rows), Missing));
    const float null = table.Null;
    // Each row writes only its own element of each array, so the slices need no lock.
    RunOnRowSlices(rows, [&](int begin, int end) {
        for (int row = begin; row < end; ++row)
            table.ForEachCellOfRow(row, [&](int col, std::string_view text) {
                if (col < 0 || static_cast<size_t>(col) >= slot.size() || slot[static_cast<size_t>(col)] < 0)
                    return;
                double v = 0;
                // The null mark is a float, so the cell is narrowed before comparing: a mark such
                // as -9999.99 has no exact binary form and would not match the double parsed from
                // the same text. The value -99999 counts as absent whatever the table's mark.
                if (!TryParseDouble(text, v) || static_cast<float>(v) == null || v == -99999.0)
                    return;
                values[static_cast<size_t>(slot[static_cast<size_t>(col)])][static_cast<size_t>(row)] = v;
            });
    });
    return values;
}

// A running sum that keeps what rounding drops (Neumaier's compensation): after a spike has entered
// and left the window, the sum is that of the values still in it, not what the spike's rounding left.
class WindowSum {
public:
    void Add(double x)
    {
        const double t = sum_ + x;
        // Recovers the low part that rounding dropped, taking the larger operand first. Adding
        // 1e16, 1 and -1e16 leaves sum_ at 0 but lost_ at 1, so Total gives 1. Compiler options
        // that let floating-point sums be reordered would cancel this term.
        lost_ += std::fabs(sum_) >= std::fabs(x) ? (sum_ - t) + x : (x - t) + sum_;
        sum_ = t;
    }
    double Total() const { return sum_ + lost_; }

private:
    double sum_ = 0;
    double lost_ = 0;
};

} // namespace

LasPlotPlan PlanLasPlots(const FileGrid &table, const std::vector<std::string> &names,
                         const LasPlotRequest &request)
{
    LasPlotPlan plan;
    if (!table.IsValidColumn(request.depthCol))
        return plan;
    std::vector<int> logs;
    for (int col : request.logs)
        if (col > 0 && table.IsValidColumn(col))
            logs.push_back(col);
    if (logs.empty())
        return plan;
    COLOURS colours;
    if (request.rainbow)
        colours.LoadRainbow();
    else
        colours.LoadPseudo();
    colours.SetRange(1.0f, static_cast<float>(logs.size()));

    std::vector<int> columns = logs;
    // Depth goes last, so values[c] belongs to logs[c] and values.back() is the depth.
    columns.push_back(request.depthCol);
    const std::vector<std::vector<double>> values = ReadColumns(table, columns);
    const std::vector<double> &depth = values.back();
    const int w = request.width;
    const int h = w / 2;
    const int rows = table.RowCount;
    // Rows within half a window of either end get no point. With w = 5, data from row 1 and 101
    // rows, points run from row 3 to row 98. An even width reaches one row further back than
    // forward: w = 4 covers r - 2 to r + 1.
    const int first = std::max(table.FirstDataRow, 0) + h;
    const int end = rows - h;

    for (size_t c = 0; c < logs.size(); ++c) {
        LasCurvePlan curve;
        curve.column = logs[c];
        curve.title =
            static_cast<size_t>(logs[c]) < names.size() ? names[static_cast<size_t>(logs[c])] : std::string();
        curve.colour = colours.ColourForValue(static_cast<float>(c + 1), false);
        const std::vector<double> &v = values[c];
        const auto present = [&](int row) {
            return row >= 0 && row < rows && !std::isnan(v[static_cast<size_t>(row)]) &&
                   !std::isnan(depth[static_cast<size_t>(row)]);
        };
        const auto add = [&](double value, double d) {
            // Returning before the depth range is updated keeps a value that a log axis cannot
            // show from widening it.
            if (request.log10 && !(value > 0)) {
                ++curve.notPositive;
                return;
            }
            curve.value.push_back(value);
            curve.depth.push_back(d);
            plan.depthMin = std::min(plan.depthMin, d);
            plan.depthMax = std::max(plan.depthMax, d);
        };
        if (first < end) {
            curve.value.reserve(static_cast<size_t>(end - first));
            curve.depth.reserve(static_cast<size_t>(end - first));
        }
        if (w > 1) {
            // The window's sum is carried from row to row: one row enters, one leaves. Absent rows add
            // nothing but still count in w.
            WindowSum sum;
            // Loads all but the last row of the first window; the loop adds that one. With w = 5
            // and first = 3, rows 1 to 4 go in here, then row 5 enters and row 1 leaves after the
            // point is made.
            for (int row = first - h; row < first - h + w - 1; ++row)
                if (present(row))
                    sum.Add(v[static_cast<size_t>(row)]);
            for (int r = first; r < end; ++r) {
                const int enter = r - h + w - 1;
                if (present(enter))
                    sum.Add(v[static_cast<size_t>(enter)]);
                // Only the row's own depth is needed for a point, so a row without a value still
                // gets the average around it. With w = 5, four values of 10 and one absent give 8.
                const double d = depth[static_cast<size_t>(r)];
                if (!std::isnan(d))
                    add(sum.Total() / w, d);
                const int leave = r - h;
                // The same test as on entry, so a row is taken out only if it was put in.
                if (present(leave))
                    sum.Add(-v[static_cast<size_t>(leave)]);
            }
        } else {
            for (int r = first; r < end; ++r)
                if (present(r))
                    add(v[static_cast<size_t>(r)], depth[static_cast<size_t>(r)]);
        }
        // Ascending depth, whichever way the log runs: the charts find a depth range by halving.
        if (!std::is_sorted(curve.depth.begin(), curve.depth.end())) {
            // A log recorded upwards only needs reversing, which spares the sort.
            if (std::is_sorted(curve.depth.rbegin(), curve.depth.rend())) {
                std::reverse(curve.depth.begin(), curve.depth.end());
                std::reverse(curve.value.begin(), curve.value.end());
            } else {
                std::vector<size_t> order(curve.depth.size());
                for (size_t i = 0; i < order.size(); ++i)
                    order[i] = i;
                // Sorting row indexes lets depths and values be rearranged alike: depths 3, 1, 2
                // give the order 1, 2, 0. Being stable, it leaves points of equal depth in table
                // order.
                std::stable_sort(order.begin(), order.end(),
                                 [&](size_t a, size_t b) { return curve.depth[a] < curve.depth[b]; });
                std::vector<double> depths(order.size()), sortedValues(order.size());
                for (size_t i = 0; i < order.size(); ++i) {
                    depths[i] = curve.depth[order[i]];
                    sortedValues[i] = curve.value[order[i]];
                }
                curve.depth.swap(depths);
                curve.value.swap(sortedValues);
            }
        }
        // A curve is added even when it has no points, so the plan holds one curve per accepted
        // log, in the order requested.
        plan.curves.push_back(std::move(curve));
    }
    return plan;
}
