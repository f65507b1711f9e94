#include "model/lineplotplan.h"

#include "core/workers.h"
#include "grids/colourlut.h"
#include "tables/stringgrid.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <map>
#include <utility>

namespace {

using RowOrder = std::vector<int>;

// The rows from to to - 1 in order of their X, rows of equal X (0 and -0 among them) in row order: a
// stable sort by the bits of X, one pass for each 11-bit digit in which the rows differ. X as it is
// read is never NaN.
RowOrder RowsByX(const std::vector<double> &xs, int from, int to)
{
    const auto n = static_cast<size_t>(std::max(to - from, 0));
    constexpr int Bits = 11, Digits = (64 + Bits - 1) / Bits;
    constexpr uint64_t Mask = (uint64_t(1) << Bits) - 1;
    std::vector<uint64_t> keys(n);
    RowOrder rows(n);
    uint64_t differing = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = xs[static_cast<size_t>(from) + i];
        const auto bits = std::bit_cast<uint64_t>(x == 0 ? 0.0 : x);
        // Negative numbers' bits run backwards: flipped, every key orders as its number does.
        keys[i] = bits >> 63 ? ~bits : bits | uint64_t(1) << 63;
        rows[i] = from + static_cast<int>(i);
        differing |= keys[i] ^ keys[0];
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

// Points handed to the sink a chunk at a time, for lines made a point at a time.
class PointBuffers {
public:
    PointBuffers(LinePointSink &sink, size_t lines) : sink_(sink), x_(lines), y_(lines) {}
    ~PointBuffers()
    {
        for (size_t line = 0; line < x_.size(); ++line)
            Flush(line);
    }
    void Push(size_t line, double x, double y)
    {
        x_[line].push_back(x);
        y_[line].push_back(y);
        if (x_[line].size() == Chunk)
            Flush(line);
    }

private:
    static constexpr size_t Chunk = 4096;
    void Flush(size_t line)
    {
        if (!x_[line].empty())
            sink_.Add(line, x_[line], y_[line]);
        x_[line].clear();
        y_[line].clear();
    }
    LinePointSink &sink_;
    std::vector<std::vector<double>> x_, y_;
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
        void Add(size_t series, std::span<const double> xs, std::span<const double> ys) override
        {
            x[series].insert(x[series].end(), xs.begin(), xs.end());
            y[series].insert(y[series].end(), ys.begin(), ys.end());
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
    std::map<std::pair<int, int>, RowOrder> orders;
    const auto inOrder = [&](int from, int to) -> const RowOrder & {
        to = std::max(from, to);
        auto [it, added] = orders.try_emplace({from, to});
        RowOrder &rows = it->second;
        if (!added)
            return rows;
        if (!xs || std::is_sorted(xs->begin() + from, xs->begin() + to)) {
            rows.resize(static_cast<size_t>(to - from));
            for (size_t i = 0; i < rows.size(); ++i)
                rows[i] = from + static_cast<int>(i);
        } else {
            rows = RowsByX(*xs, from, to);
        }
        return rows;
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
        const RowOrder &rows = inOrder(first, end);
        const size_t lines = sumsFrom + 2;
        for (size_t i = originals ? 0 : sumsFrom; i < lines; ++i)
            sink.Reserve(i, rows.size());
        PointBuffers points(sink, lines);
        for (int row : rows) {
            const double x = xOf(row), va = av[static_cast<size_t>(row)], vb = bv[static_cast<size_t>(row)];
            if ((xs && missing(x)) || missing(va) || missing(vb))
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

    // The lines over one range of rows, a chunk of rows at a time: the chunk's X is found once for the
    // lines of a group, and each line passes its points on as they are. The groups run on the cores.
    const auto addLines = [&](const std::vector<size_t> &lines, int from, int to) {
        const RowOrder &rows = inOrder(from, to);
        std::vector<const double *> values;
        for (size_t line : lines) {
            sink.Reserve(line, rows.size());
            values.push_back(column(data[line]).data());
        }
        const size_t groups = std::min(WorkerThreads(), lines.size());
        std::atomic<size_t> nextGroup = 0;
        RunOnThreads(groups, [&](size_t) {
            constexpr size_t Chunk = 4096;
            std::vector<double> chunkX(Chunk), x(Chunk), y(Chunk);
            std::vector<unsigned char> xKept(Chunk);
            for (size_t group = nextGroup++; group < groups; group = nextGroup++) {
                const size_t firstLine = lines.size() * group / groups;
                const size_t endLine = lines.size() * (group + 1) / groups;
                for (size_t start = 0; start < rows.size(); start += Chunk) {
                    const size_t count = std::min(Chunk, rows.size() - start);
                    const int *row = rows.data() + start;
                    for (size_t i = 0; i < count; ++i) {
                        chunkX[i] = xOf(row[i]);
                        xKept[i] = !xs || !missing(chunkX[i]);
                    }
                    for (size_t l = firstLine; l < endLine; ++l) {
                        const double *v = values[l];
                        size_t kept = 0;
                        for (size_t i = 0; i < count; ++i) {
                            x[kept] = chunkX[i];
                            y[kept] = v[row[i]];
                            kept += xKept[i] && !missing(y[kept]);
                        }
                        if (kept > 0)
                            sink.Add(lines[l], std::span(x.data(), kept), std::span(y.data(), kept));
                    }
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
                     std::min(request.texts[t].last + 1, grid.RowCount()));
        }
    } else {
        std::vector<size_t> lines(data.size());
        for (size_t i = 0; i < lines.size(); ++i)
            lines[i] = i;
        addLines(lines, first, end);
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
