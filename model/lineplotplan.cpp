#include "model/lineplotplan.h"

#include "grids/colourlut.h"
#include "tables/stringgrid.h"

#include <algorithm>

namespace {

std::string NameOf(const std::vector<std::string> &names, int col)
{
    return col >= 0 && static_cast<size_t>(col) < names.size() ? names[static_cast<size_t>(col)]
                                                               : std::string();
}

// Lime, as red | green << 8 | blue << 16.
constexpr TColor Lime = 0x00FF00;

} // namespace

std::vector<XYFilterItem> LineFilterItems(const StringGrid &grid, int col, int firstRow, XYPlotCache &cache)
{
    std::vector<XYFilterItem> items = FilterItems(grid, col, firstRow, cache);
    std::sort(items.begin(), items.end(),
              [](const XYFilterItem &a, const XYFilterItem &b) { return a.first < b.first; });
    return items;
}

LinePlotPlan PlanLinePlot(const StringGrid &grid, const std::vector<std::string> &names,
                          const std::string &fileName, const LinePlotRequest &request, XYPlotCache &cache)
{
    LinePlotPlan plan;
    const int cols = grid.ColCount();
    const bool hasX = request.xCol >= 0 && request.xCol < cols;
    const auto validColumns = [cols](const std::vector<int> &list) {
        std::vector<int> out;
        for (int c : list)
            if (c >= 0 && c < cols)
                out.push_back(c);
        return out;
    };
    const std::vector<int> left = validColumns(request.left), right = validColumns(request.right);
    const bool individual = request.grouping == LineGrouping::Individual;
    const bool filter = request.grouping == LineGrouping::Filter;
    const auto nF = static_cast<int>(request.texts.size());

    int first = std::max(request.firstRow, 0);
    int end = grid.RowCount();
    if (filter && !request.texts.empty()) {
        first = std::max(request.texts.front().first, 0);
        end = std::min(request.texts.front().last + 1, grid.RowCount());
    }
    const int n = static_cast<int>(left.size() + right.size());
    if (n == 0)
        return plan;
    plan.plotted = true;

    COLOURS colours;
    if (request.rainbow)
        colours.LoadRainbow();
    else
        colours.LoadPseudo();
    colours.SetRange(1.0f, static_cast<float>(individual ? n * nF : n));
    const bool addSubMode = left.size() == 1 && right.size() == 1 && request.sumLines != SumLines::None;

    plan.title = fileName;
    if (filter && request.filterCol >= 0 && !request.texts.empty())
        plan.title +=
            "  (Filter on " + NameOf(names, request.filterCol) + " = " + request.texts.front().text + ")";

    // Data series first, in the order they are numbered; the sum and difference lines after them.
    std::vector<LineSeriesPlan> data, sums;
    int c = 0;
    const int k = individual ? nF : 1;
    for (int side = 0; side < 2; ++side) {
        const bool rightSide = side == 1;
        for (int col : rightSide ? right : left) {
            const std::string name = NameOf(names, col);
            for (int i = 0; i < k; ++i) {
                ++c;
                LineSeriesPlan s;
                s.title = name;
                s.column = col;
                s.rightAxis = rightSide;
                s.dashed = rightSide && request.dashRight;
                s.colour = colours.ColourForValue(static_cast<float>(c), false);
                (rightSide ? plan.rightTitle : plan.leftTitle) = s.title;
                data.push_back(std::move(s));
            }
            if (addSubMode) {
                LineSeriesPlan s;
                s.title = name;
                s.column = col;
                s.rightAxis = rightSide;
                s.sumSeries = true;
                s.colour = rightSide ? Lime : 0;
                sums.push_back(std::move(s));
            }
        }
    }
    const auto finish = [&] {
        plan.series = std::move(data);
        for (LineSeriesPlan &s : sums)
            plan.series.push_back(std::move(s));
    };
    if (data.empty()) {
        finish();
        return plan;
    }
    plan.xTitle = hasX ? NameOf(names, request.xCol) : "Series";

    const auto missing = [&](double v) {
        return v == XYPlotCache::NotANumber || static_cast<float>(v) == request.nullValue;
    };
    const std::vector<double> *xs = hasX ? &cache.Numbers(grid, request.xCol) : nullptr;
    const auto xOf = [&](int row) { return xs ? (*xs)[static_cast<size_t>(row)] : static_cast<double>(row); };
    const auto column = [&](const LineSeriesPlan &s) -> const std::vector<double> & {
        return cache.Numbers(grid, s.column);
    };

    if (request.dateX) {
        plan.dateX = true;
        if (hasX) {
            std::vector<const std::vector<double> *> ys;
            for (const LineSeriesPlan &s : data)
                ys.push_back(&column(s));
            for (int row = first; row < end; ++row) {
                const auto x = DateTimeSeconds(grid.Cell(request.xCol, row));
                if (!x)
                    continue;
                for (size_t i = 0; i < data.size(); ++i) {
                    const double y = (*ys[i])[static_cast<size_t>(row)];
                    if (!missing(y)) {
                        data[i].x.push_back(*x);
                        data[i].y.push_back(y);
                    }
                }
            }
        }
        finish();
        return plan;
    }

    if (addSubMode && data.size() == 2) {
        LineSeriesPlan &a = data[0], &b = data[1];
        LineSeriesPlan &sum = sums[0], &difference = sums[1];
        const std::string sumTitle = sum.title + " + " + difference.title;
        const std::string differenceTitle = sum.title + " - " + difference.title;
        sum.title = sumTitle;
        difference.title = differenceTitle;
        const bool originals = request.sumLines == SumLines::AddSubWithOriginals;
        if (originals) {
            for (LineSeriesPlan *s : {&a, &b, &sum, &difference})
                s->bothAxes = true;
            plan.leftTitle.clear();
            plan.rightTitle.clear();
        } else {
            plan.leftTitle = sumTitle;
            plan.rightTitle = differenceTitle;
            a.inLegend = b.inLegend = false;
        }
        const std::vector<double> &av = column(a), &bv = column(b);
        for (int row = first; row < end; ++row) {
            const double x = xOf(row), va = av[static_cast<size_t>(row)], vb = bv[static_cast<size_t>(row)];
            if ((xs && missing(x)) || missing(va) || missing(vb))
                continue;
            sum.x.push_back(x);
            sum.y.push_back(va + vb);
            difference.x.push_back(x);
            difference.y.push_back(va - vb);
            if (originals) {
                a.x.push_back(x);
                a.y.push_back(va);
                b.x.push_back(x);
                b.y.push_back(vb);
            }
        }
        finish();
        return plan;
    }

    const auto addRows = [&](LineSeriesPlan &s, int from, int to) {
        const std::vector<double> &ys = column(s);
        s.x.reserve(static_cast<size_t>(std::max(to - from, 0)));
        s.y.reserve(static_cast<size_t>(std::max(to - from, 0)));
        for (int row = from; row < to; ++row) {
            const double x = xOf(row), y = ys[static_cast<size_t>(row)];
            if ((xs && missing(x)) || missing(y))
                continue;
            s.x.push_back(x);
            s.y.push_back(y);
        }
    };
    if (individual) {
        size_t s = 0;
        for (size_t i = 0; i < data.size() / static_cast<size_t>(nF); ++i)
            for (const XYFilterItem &text : request.texts) {
                LineSeriesPlan &series = data[s++];
                series.title += " (" + text.text + ")";
                addRows(series, std::max(text.first, 0), std::min(text.last + 1, grid.RowCount()));
            }
    } else {
        for (LineSeriesPlan &s : data)
            addRows(s, first, end);
    }
    if (filter && request.filterCol >= 0 && !request.texts.empty()) {
        const XYPlotCache::Texts &texts = cache.ColumnTexts(grid, request.filterCol);
        int32_t id = -1;
        for (size_t i = 0; i < texts.Count(); ++i)
            if (texts.Text(i) == request.texts.front().text)
                id = static_cast<int32_t>(i);
        for (int row = first; row < end; ++row)
            if (texts.ids[static_cast<size_t>(row)] != id)
                ++plan.otherRows;
    }
    finish();
    return plan;
}
