#include "model/lineplotplan.h"

#include "core/workers.h"
#include "grids/colourlut.h"
#include "tables/stringgrid.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

namespace {

using RowOrder = std::vector<int>;

// The rows in order of their X, rows of equal X (0 and -0 among them) in the order given: a stable sort
// by the bits of X, one pass for each digit of at most 11 bits in which the rows differ. No X is NaN.
RowOrder RowsByX(const std::vector<double> &xs, RowOrder rows)
{
    const size_t n = rows.size();
    constexpr int Bits = 11, Digits = (64 + Bits - 1) / Bits;
    constexpr uint64_t Mask = (uint64_t(1) << Bits) - 1;
    std::vector<uint64_t> keys(n);
    uint64_t differing = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = xs[static_cast<size_t>(rows[i])];
        const auto bits = std::bit_cast<uint64_t>(x == 0 ? 0.0 : x);
        // Negative numbers' bits run backwards: flipped, every key orders as its number does.
        keys[i] = bits >> 63 ? ~bits : bits | uint64_t(1) << 63;
        differing |= keys[i] ^ keys[0];
    }
    if (differing == 0)
        return rows;
    // Most X columns differ in a few bits only (a survey's coordinates or distances): those bits and the
    // row's place, side by side in one number, are sorted in fewer and narrower passes.
    const int low = std::countr_zero(differing);
    const int span = static_cast<int>(std::bit_width(differing)) - low;
    const int placeBits = static_cast<int>(std::bit_width(n - 1));
    if (span + placeBits <= 64) {
        const int passes = (span + Bits - 1) / Bits;
        const int width = (span + passes - 1) / passes;
        const uint64_t digit = (uint64_t(1) << width) - 1, place = (uint64_t(1) << placeBits) - 1;
        const uint64_t spanMask = ~uint64_t(0) >> (64 - span);
        std::vector<uint64_t> &items = keys, itemsOut(n);
        std::vector<std::array<size_t, Mask + 1>> at(static_cast<size_t>(passes));
        for (size_t i = 0; i < n; ++i) {
            items[i] = (items[i] >> low & spanMask) << placeBits | i;
            ++at[0][items[i] >> placeBits & digit];
        }
        // Each pass counts the next pass's digits as it moves the numbers.
        for (int d = 0; d < passes; ++d) {
            std::array<size_t, Mask + 1> &next = at[static_cast<size_t>(d)];
            size_t sum = 0;
            for (size_t &count : next)
                sum += std::exchange(count, sum);
            const int shift = placeBits + d * width;
            if (d + 1 < passes) {
                std::array<size_t, Mask + 1> &after = at[static_cast<size_t>(d + 1)];
                for (const uint64_t item : items) {
                    itemsOut[next[(item >> shift) & digit]++] = item;
                    ++after[(item >> (shift + width)) & digit];
                }
            } else {
                for (const uint64_t item : items)
                    itemsOut[next[(item >> shift) & digit]++] = item;
            }
            items.swap(itemsOut);
        }
        // Rows without a gap (the common case) are their first and the place: no reading of rows out
        // of order.
        if (static_cast<size_t>(rows.back() - rows.front()) + 1 == n) {
            const int first = rows.front();
            for (size_t i = 0; i < n; ++i)
                rows[i] = first + static_cast<int>(items[i] & place);
            return rows;
        }
        RowOrder sorted(n);
        for (size_t i = 0; i < n; ++i)
            sorted[i] = rows[items[i] & place];
        return sorted;
    }
    std::vector<uint64_t> keysOut;
    RowOrder rowsOut;
    std::array<size_t, Mask + 1> at{};
    for (int d = 0; d < Digits; ++d) {
        const int shift = d * Bits;
        if (((differing >> shift) & Mask) == 0)
            continue;
        keysOut.resize(n);
        rowsOut.resize(n);
        at.fill(0);
        for (const uint64_t key : keys)
            ++at[(key >> shift) & Mask];
        size_t sum = 0;
        for (size_t &count : at)
            sum += std::exchange(count, sum);
        for (size_t i = 0; i < n; ++i) {
            const size_t place = at[(keys[i] >> shift) & Mask]++;
            keysOut[place] = keys[i];
            rowsOut[place] = rows[i];
        }
        keys.swap(keysOut);
        rows.swap(rowsOut);
    }
    return rows;
}

// The rows of a range that have an X, in order of X, with their X side by side: the lines over the
// range then read X in order and only their own values out of order.
struct OrderedRows {
    RowOrder rows;
    std::vector<double> x;
};

// Points handed to the sink a chunk at a time, for lines made a point at a time.
class PointBuffers {
public:
    PointBuffers(LinePointSink &sink, size_t lines) : sink_(sink), points_(lines) {}
    ~PointBuffers()
    {
        for (size_t line = 0; line < points_.size(); ++line)
            Flush(line);
    }
    void Push(size_t line, double x, double y)
    {
        points_[line].push_back({x, y});
        if (points_[line].size() == Chunk)
            Flush(line);
    }

private:
    static constexpr size_t Chunk = 4096;
    void Flush(size_t line)
    {
        if (!points_[line].empty())
            sink_.Add(line, points_[line]);
        points_[line].clear();
    }
    LinePointSink &sink_;
    std::vector<std::vector<LinePoint>> points_;
};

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
    // The series are planned first and take their points after.
    struct Deferred : LinePointSink {
        std::vector<std::vector<double>> x, y;
        void Reserve(size_t series, size_t most) override
        {
            if (series >= x.size()) {
                x.resize(series + 1);
                y.resize(series + 1);
            }
            x[series].reserve(most);
            y[series].reserve(most);
        }
        void Add(size_t series, std::span<const LinePoint> points) override
        {
            for (const LinePoint &p : points) {
                x[series].push_back(p.x);
                y[series].push_back(p.y);
            }
        }
    } points;
    LinePlotPlan plan = PlanLinePlot(grid, names, fileName, request, cache, points);
    for (size_t i = 0; i < points.x.size() && i < plan.series.size(); ++i) {
        plan.series[i].x = std::move(points.x[i]);
        plan.series[i].y = std::move(points.y[i]);
    }
    return plan;
}

LinePlotPlan PlanLinePlot(const StringGrid &grid, const std::vector<std::string> &names,
                          const std::string &fileName, const LinePlotRequest &request, XYPlotCache &cache,
                          LinePointSink &sink)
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
    // A text's rows: those between its first and last row that hold it, since rows of other texts lie
    // between them once the grid is sorted by another column. -1: every row of the range.
    const bool byText = request.filterCol >= 0 && request.filterCol < cols && (filter || individual);
    const XYPlotCache::Texts *filterTexts = byText ? &cache.ColumnTexts(grid, request.filterCol) : nullptr;
    const auto textId = [&](const std::string &text) {
        if (!filterTexts)
            return int32_t{-1};
        for (size_t i = 0; i < filterTexts->Count(); ++i)
            if (filterTexts->Text(i) == text)
                return static_cast<int32_t>(i);
        return std::numeric_limits<int32_t>::max(); // held by no row
    };
    const int32_t filterId = filter && !request.texts.empty() ? textId(request.texts.front().text) : -1;
    const auto holds = [&](int row, int32_t id) {
        return id < 0 || filterTexts->ids[static_cast<size_t>(row)] == id;
    };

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

    // Without branches: it runs for every point of every line.
    const auto missing = [null = request.nullValue](double v) {
        return (v == XYPlotCache::NotANumber) | (static_cast<float>(v) == null);
    };
    std::vector<int> numeric = left;
    numeric.insert(numeric.end(), right.begin(), right.end());
    if (hasX && !request.dateX)
        numeric.push_back(request.xCol);
    cache.ReadNumbers(grid, numeric);
    const std::vector<double> *xs = hasX ? &cache.Numbers(grid, request.xCol) : nullptr;
    const auto xOf = [&](int row) { return xs ? (*xs)[static_cast<size_t>(row)] : static_cast<double>(row); };
    const auto column = [&](const LineSeriesPlan &s) -> const std::vector<double> & {
        return cache.Numbers(grid, s.column);
    };
    // Lines run along X ascending, as the chart keeps them: the rows of a range are put in X order once
    // for every series over it (and left as they are when they are in order already).
    std::map<std::tuple<int, int, int32_t>, OrderedRows> orders;
    const auto inOrder = [&](int from, int to, int32_t id) -> const OrderedRows & {
        to = std::max(from, to);
        auto [it, added] = orders.try_emplace({from, to, id});
        OrderedRows &ordered = it->second;
        if (!added)
            return ordered;
        RowOrder &rows = ordered.rows;
        rows.resize(static_cast<size_t>(to - from));
        size_t kept = 0;
        for (int row = from; row < to; ++row) {
            rows[kept] = row;
            kept += (!xs || !missing((*xs)[static_cast<size_t>(row)])) && holds(row, id);
        }
        rows.resize(kept);
        const auto byX = [&](int a, int b) {
            return (*xs)[static_cast<size_t>(a)] < (*xs)[static_cast<size_t>(b)];
        };
        if (xs && !std::is_sorted(rows.begin(), rows.end(), byX))
            rows = RowsByX(*xs, std::move(rows));
        ordered.x.resize(rows.size());
        constexpr size_t Ahead = 32;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (xs && i + Ahead < rows.size())
                __builtin_prefetch(xs->data() + rows[i + Ahead]);
            ordered.x[i] = xOf(rows[i]);
        }
        return ordered;
    };
    // Sum lines are numbered after all data lines.
    const size_t sumsFrom = data.size();

    if (request.dateX) {
        plan.dateX = true;
        if (hasX) {
            std::vector<const std::vector<double> *> ys;
            for (size_t i = 0; i < data.size(); ++i) {
                ys.push_back(&column(data[i]));
                sink.Reserve(i, static_cast<size_t>(std::max(end - first, 0)));
            }
            PointBuffers points(sink, data.size());
            for (int row = first; row < end; ++row) {
                if (!holds(row, filterId))
                    continue;
                const auto x = DateTimeSeconds(grid.Cell(request.xCol, row));
                if (!x)
                    continue;
                for (size_t i = 0; i < data.size(); ++i) {
                    const double y = (*ys[i])[static_cast<size_t>(row)];
                    if (!missing(y))
                        points.Push(i, *x, y);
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
        const OrderedRows &ordered = inOrder(first, end, filterId);
        const size_t lines = sumsFrom + 2;
        for (size_t i = originals ? 0 : sumsFrom; i < lines; ++i)
            sink.Reserve(i, ordered.rows.size());
        PointBuffers points(sink, lines);
        for (size_t i = 0; i < ordered.rows.size(); ++i) {
            const auto row = static_cast<size_t>(ordered.rows[i]);
            const double x = ordered.x[i], va = av[row], vb = bv[row];
            if (missing(va) || missing(vb))
                continue;
            points.Push(sumsFrom, x, va + vb);
            points.Push(sumsFrom + 1, x, va - vb);
            if (originals) {
                points.Push(0, x, va);
                points.Push(1, x, vb);
            }
        }
        finish();
        return plan;
    }

    // The lines over one range of rows, a chunk of rows at a time, each line passing its points on as
    // they are. A line is made whole before the next, so that its reads out of order stay within the
    // few pages of memory where its runs of X are. The lines run on the cores.
    const auto addLines = [&](const std::vector<size_t> &lines, int from, int to, int32_t id) {
        const OrderedRows &ordered = inOrder(from, to, id);
        std::vector<const double *> values;
        for (size_t line : lines) {
            sink.Reserve(line, ordered.rows.size());
            values.push_back(column(data[line]).data());
        }
        std::atomic<size_t> nextLine = 0;
        RunOnThreads(std::min(WorkerThreads(), lines.size()), [&](size_t) {
            constexpr size_t Chunk = 4096, Ahead = 32;
            std::vector<LinePoint> points(Chunk);
            for (size_t l = nextLine++; l < lines.size(); l = nextLine++) {
                const double *v = values[l];
                const size_t total = ordered.rows.size();
                for (size_t start = 0; start < total; start += Chunk) {
                    const size_t count = std::min(Chunk, total - start);
                    const int *row = ordered.rows.data() + start;
                    const double *x = ordered.x.data() + start;
                    // Rows by X jump between the runs of a survey's lines: each value's memory is asked for
                    // well before it is read, or the walk waits for memory at almost every run.
                    const size_t ahead = total - start > Ahead ? std::min(count, total - start - Ahead) : 0;
                    size_t kept = 0;
                    for (size_t i = 0; i < count; ++i) {
                        if (i < ahead)
                            __builtin_prefetch(v + row[i + Ahead]);
                        const double y = v[row[i]];
                        points[kept] = {x[i], y};
                        kept += !missing(y);
                    }
                    if (kept > 0)
                        sink.Add(lines[l], std::span(points.data(), kept));
                }
            }
        });
    };
    if (individual) {
        // Line i of column c shows text i: the lines of one text share its rows.
        for (size_t t = 0; t < request.texts.size(); ++t) {
            std::vector<size_t> lines;
            for (size_t line = t; line < data.size(); line += static_cast<size_t>(nF)) {
                data[line].title += " (" + request.texts[t].text + ")";
                lines.push_back(line);
            }
            addLines(lines, std::max(request.texts[t].first, 0),
                     std::min(request.texts[t].last + 1, grid.RowCount()), textId(request.texts[t].text));
        }
    } else {
        std::vector<size_t> lines(data.size());
        for (size_t i = 0; i < lines.size(); ++i)
            lines[i] = i;
        addLines(lines, first, end, filterId);
    }
    finish();
    return plan;
}
