#include "model/xyplotplan.h"

#include "core/geomutils.h"
#include "core/mystats.h"
#include "core/myutils_convert.h"
#include "core/shortdecimal.h"
#include "core/workers.h"
#include "tables/commatext.h"
#include "tables/mapinfotab.h"
#include "tables/stringgrid.h"
#include "tables/textcase.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace {

constexpr TColor Red = 255;
constexpr TColor Black = 0;

// A number's place in descending order, texts that are no number after every number.
uint64_t DescendingKey(double v)
{
    if (v == XYPlotCache::NotANumber)
        return UINT64_MAX;
    if (v == 0)
        v = 0;
    const auto bits = std::bit_cast<uint64_t>(v);
    constexpr uint64_t sign = uint64_t(1) << 63;
    const uint64_t ascending = (bits & sign) ? ~bits : bits | sign;
    return ~ascending;
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char p, char q) { return FoldCase(p) == FoldCase(q); });
}

std::string NameOf(const std::vector<std::string> &names, int col)
{
    return col >= 0 && static_cast<size_t>(col) < names.size() ? names[static_cast<size_t>(col)]
                                                               : std::string();
}

// Digits of a date or time field; false when the text there is not all digits.
bool Field(std::string_view text, size_t at, size_t length, int &value)
{
    if (at + length > text.size())
        return false;
    const char *begin = text.data() + at;
    const auto [end, ec] = std::from_chars(begin, begin + length, value);
    return ec == std::errc() && end == begin + length;
}

} // namespace

std::optional<double> DateTimeSeconds(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    int year = 0, month = 0, day = 0;
    size_t timeAt = 0;
    if (text.size() >= 10 && text[4] == '-' && text[7] == '-') {
        if (!Field(text, 0, 4, year) || !Field(text, 5, 2, month) || !Field(text, 8, 2, day))
            return std::nullopt;
        timeAt = 10;
    } else if (text.size() >= 10 && text[2] == '/' && text[5] == '/') {
        if (!Field(text, 0, 2, day) || !Field(text, 3, 2, month) || !Field(text, 6, 4, year))
            return std::nullopt;
        timeAt = 10;
    } else {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok())
        return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    if (timeAt < text.size()) {
        // A blank or ISO's 'T' between date and time; "hh:mm" or "hh:mm:ss".
        if (text[timeAt] != ' ' && text[timeAt] != 'T')
            return std::nullopt;
        const std::string_view time = text.substr(timeAt + 1);
        if (time.size() != 5 && time.size() != 8)
            return std::nullopt;
        if (!Field(time, 0, 2, hour) || time[2] != ':' || !Field(time, 3, 2, minute))
            return std::nullopt;
        if (time.size() == 8 && (time[5] != ':' || !Field(time, 6, 2, second)))
            return std::nullopt;
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
    }
    const auto days = std::chrono::sys_days(date).time_since_epoch().count();
    return static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
}

std::string GraphRangeText(double xMin, double xMax, double yMin, double yMax)
{
    const VEC diagonal(xMax, yMax, xMin, yMin);
    return "Graph Range: " + FloatToStrWidth(diagonal.length, 10, 4);
}

namespace {

// A cell as a number: NotANumber for a text that is none or lies beyond a float's range, as for every
// other cell the program reads.
double CellNumber(std::string_view text)
{
    double v = 0;
    if (!TryParseDoubleInline(text, v) || !(std::fabs(v) <= std::numeric_limits<float>::max()))
        return XYPlotCache::NotANumber;
    return v;
}

void CollectTexts(const StringGrid &grid, int col, XYPlotCache::Texts &out)
{
    out.ids.assign(static_cast<size_t>(grid.RowCount()), -1);
    // Open addressing over the ids, the table kept at most half full.
    std::vector<int32_t> table(1024, -1);
    std::vector<size_t> hashes;
    const std::hash<std::string_view> hasher;
    const auto grow = [&] {
        std::vector<int32_t> wider(table.size() * 2, -1);
        const size_t mask = wider.size() - 1;
        for (size_t id = 0; id < hashes.size(); ++id) {
            size_t at = hashes[id] & mask;
            while (wider[at] >= 0)
                at = (at + 1) & mask;
            wider[at] = static_cast<int32_t>(id);
        }
        table.swap(wider);
    };
    grid.ForEachCellOfColumn(col, 0, grid.RowCount(), [&](int row, std::string_view text) {
        if (text.empty())
            return;
        const size_t hash = hasher(text);
        const size_t mask = table.size() - 1;
        size_t at = hash & mask;
        while (table[at] >= 0) {
            const auto id = static_cast<size_t>(table[at]);
            if (hashes[id] == hash && out.Text(id) == text) {
                out.ids[static_cast<size_t>(row)] = table[at];
                return;
            }
            at = (at + 1) & mask;
        }
        const auto id = static_cast<int32_t>(hashes.size());
        table[at] = id;
        hashes.push_back(hash);
        out.buffer.append(text);
        out.starts.push_back(out.buffer.size());
        out.ids[static_cast<size_t>(row)] = id;
        if (hashes.size() * 2 > table.size())
            grow();
    });
}

} // namespace

const std::vector<double> &XYPlotCache::Numbers(const StringGrid &grid, int col)
{
    auto [it, added] = numbers_.try_emplace(col);
    std::vector<double> &values = it->second;
    if (!added && values.size() == static_cast<size_t>(grid.RowCount()))
        return values;
    values.assign(static_cast<size_t>(grid.RowCount()), NotANumber);
    // Slices of rows on the cores: each cell is read once and written to its own place.
    RunOnRowSlices(grid.RowCount(), [&](int begin, int end) {
        grid.ForEachCellOfColumn(col, begin, end, [&](int row, std::string_view text) {
            values[static_cast<size_t>(row)] = CellNumber(text);
        });
    });
    return values;
}

void XYPlotCache::ReadNumbers(const StringGrid &grid, const std::vector<int> &cols)
{
    const auto rows = static_cast<size_t>(grid.RowCount());
    std::vector<std::vector<double> *> wanted(static_cast<size_t>(grid.ColCount()), nullptr);
    bool any = false;
    for (int col : cols) {
        if (col < 0 || col >= grid.ColCount())
            continue;
        std::vector<double> &values = numbers_[col];
        if (values.size() == rows)
            continue;
        values.assign(rows, NotANumber);
        wanted[static_cast<size_t>(col)] = &values;
        any = true;
    }
    if (!any)
        return;
    // A row that is a line of the table's text is split up to the last wanted cell only, and each
    // wanted cell goes straight to its column's values; a row with cells of its own goes through the
    // grid's columns.
    const std::vector<int> columns = grid.ColumnsByStoreCell();
    std::vector<double *> into(columns.size(), nullptr);
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c] >= 0 && wanted[static_cast<size_t>(columns[c])])
            into[c] = wanted[static_cast<size_t>(columns[c])]->data();
    while (!into.empty() && !into.back())
        into.pop_back();
    if (into.empty())
        return;
    const SplitRule rule = grid.SplitRuleOfRows();
    RunOnRowSlices(grid.RowCount(), [&](int begin, int end) {
        for (int row = begin; row < end; ++row) {
            const auto at = static_cast<size_t>(row);
            std::string_view line;
            if (grid.RowLineText(row, line)) {
                size_t c = 0;
                ForEachCell<true>(line, rule, [&](std::string_view text) {
                    if (double *values = into[c])
                        values[at] = CellNumber(text);
                    return ++c < into.size();
                });
                continue;
            }
            grid.ForEachCellOfRow(row, columns, [&](int col, std::string_view text) {
                if (std::vector<double> *values = wanted[static_cast<size_t>(col)])
                    (*values)[at] = CellNumber(text);
            });
        }
    });
}

const XYPlotCache::Texts &XYPlotCache::ColumnTexts(const StringGrid &grid, int col)
{
    auto [it, added] = texts_.try_emplace(col);
    if (added || it->second.ids.size() != static_cast<size_t>(grid.RowCount()))
        CollectTexts(grid, col, it->second = {});
    return it->second;
}

std::vector<XYFilterItem> FilterItems(const StringGrid &grid, int col, int firstRow, XYPlotCache &cache)
{
    std::vector<XYFilterItem> items;
    if (col < 0 || col >= grid.ColCount())
        return items;
    const XYPlotCache::Texts &t = cache.ColumnTexts(grid, col);
    std::vector<int> first(t.Count(), -1), last(t.Count(), -1);
    for (size_t row = static_cast<size_t>(std::max(firstRow, 0)); row < t.ids.size(); ++row) {
        const int32_t id = t.ids[row];
        if (id < 0)
            continue;
        if (first[static_cast<size_t>(id)] < 0)
            first[static_cast<size_t>(id)] = static_cast<int>(row);
        last[static_cast<size_t>(id)] = static_cast<int>(row);
    }
    for (size_t id = 0; id < t.Count(); ++id)
        if (first[id] >= 0)
            items.push_back({std::string(t.Text(id)), first[id], last[id]});
    std::sort(items.begin(), items.end(),
              [](const XYFilterItem &a, const XYFilterItem &b) { return a.text < b.text; });
    return items;
}

XYFilterItem FilterItemNow(const std::vector<XYFilterItem> &now, const std::string &text)
{
    const auto it =
        std::find_if(now.begin(), now.end(), [&text](const XYFilterItem &item) { return item.text == text; });
    return it != now.end() ? *it : XYFilterItem{text, 0, -1};
}

XYPlotResult PlanXYPlot(const StringGrid &grid, TabGrid *table, const std::vector<std::string> &names,
                        const XYPlotRequest &request, XYPlotCache &cache)
{
    XYPlotResult out;
    const int cols = grid.ColCount();
    if (request.xCol < 0 || request.xCol >= cols || request.yCol < 0 || request.yCol >= cols)
        return out;
    out.plotted = true;
    const std::string xName = NameOf(names, request.xCol), yName = NameOf(names, request.yCol);
    out.title = xName + " . " + yName;
    out.xTitle = xName;
    out.yTitle = yName;
    const float tableNull = table ? table->Null : NullValue;
    const int rowCount = grid.RowCount();
    const int step = std::max(request.skip, 1);
    // The null mark is a null whatever the table's own null value is: plotted, it would stretch the axes.
    const auto valid = [tableNull](double v) {
        const auto f = static_cast<float>(v);
        return v != XYPlotCache::NotANumber && f != tableNull && f != NullValue;
    };

    // The rows visited and the match rule.
    int first = std::max(request.firstRow, 0);
    int end = rowCount;
    bool match = false, exact = false;
    std::string matchText;
    if (request.filter && request.item) {
        first = std::max(request.item->first, 0);
        end = std::min(request.item->last + 1, rowCount);
        // Other lines lie between the line's first and last row once the grid is sorted by another
        // column: of those rows, the line's own are plotted. The list holds each text as it stands.
        match = exact = request.lineCol >= 0 && request.lineCol < cols;
        matchText = request.item->text;
    }
    if (request.filter && request.unsorted && request.item && request.lineCol >= 0) {
        match = true;
        exact = false;
        matchText = request.item->text;
        first = std::max(request.firstRow, 0);
        end = rowCount;
    }
    if (request.highlight && request.filter) {
        match = true;
        exact = false;
        matchText = request.item ? request.item->text : std::string();
        first = std::max(request.firstRow, 0);
        end = rowCount;
    }
    std::vector<int> visited;
    for (int64_t row = first; row < end; row += step)
        visited.push_back(static_cast<int>(row));
    // Highlight without a line column: no row can match, so every row is plotted as not matching.
    std::vector<char> matches;
    if (match) {
        matches.assign(visited.size(), 0);
        if (request.lineCol >= 0 && request.lineCol < cols) {
            // Each distinct text is compared once; the rows then only look up their text's answer.
            const XYPlotCache::Texts &lines = cache.ColumnTexts(grid, request.lineCol);
            std::vector<char> same(lines.Count());
            for (size_t id = 0; id < same.size(); ++id)
                same[id] = (exact ? lines.Text(id) == matchText : SameIgnoringCase(lines.Text(id), matchText))
                               ? 1
                               : 0;
            const char emptyMatches = matchText.empty() ? 1 : 0;
            for (size_t k = 0; k < visited.size(); ++k) {
                const int32_t id = lines.ids[static_cast<size_t>(visited[k])];
                matches[k] = id < 0 ? emptyMatches : same[static_cast<size_t>(id)];
            }
        }
    }

    const std::vector<double> &ys = cache.Numbers(grid, request.yCol);
    const auto reserve = [&out](size_t n) {
        out.x.reserve(n);
        out.y.reserve(n);
        out.rows.reserve(n);
        out.colour.reserve(n);
    };
    const auto add = [&out](double x, double y, int row, uint16_t colour) {
        out.x.push_back(x);
        out.y.push_back(y);
        out.rows.push_back(row);
        out.colour.push_back(colour);
    };

    if (request.dateX) {
        // Dates: every row from the first data row, whatever the filter, in red.
        out.palette = {Red};
        std::vector<int> rows;
        for (int64_t row = std::max(request.firstRow, 0); row < rowCount; row += step)
            rows.push_back(static_cast<int>(row));
        reserve(rows.size());
        grid.ForEachCellOfRows(request.xCol, rows, [&](int row, std::string_view text) {
            const double y = ys[static_cast<size_t>(row)];
            if (const auto x = DateTimeSeconds(text); x && valid(y))
                add(*x, y, row, 0);
        });
    } else {
        const std::vector<double> &xs = cache.Numbers(grid, request.xCol);
        reserve(visited.size());
        if (request.colourCol < 0 || request.colourCol >= cols) {
            out.palette = {Red, Black};
            for (size_t k = 0; k < visited.size(); ++k) {
                const int row = visited[k];
                const double x = xs[static_cast<size_t>(row)], y = ys[static_cast<size_t>(row)];
                if (!valid(x) || !valid(y))
                    continue;
                if (match && !matches[k] && !request.highlight)
                    continue;
                add(x, y, row, match && !matches[k] ? 1 : 0);
            }
        } else {
            out.coloured = true;
            const int cc = request.colourCol;
            // The range and the colour of each text: the window's one rule, which its grid paints by too.
            const RowColours colouring =
                ColoursOfColumn(request.colouring, &grid, table, cc, request.colourTableCol.value_or(cc),
                                request.firstRow, cache.DistinctColours(), first, end);
            out.rangeTexts = colouring.RangeTexts();
            out.colours = colouring.Colours();
            out.palette = out.colours.Entries;
            const auto black = static_cast<uint16_t>(out.palette.size());
            out.palette.push_back(Black);
            const auto entry = [&](int e) { return e < 0 ? black : static_cast<uint16_t>(e); };

            // The colour of each visited row's text.
            std::vector<uint16_t> rowColour(visited.size(), black);
            if (colouring.Distinct()) {
                const XYPlotCache::Texts &colour = cache.ColumnTexts(grid, cc);
                // The entry of each distinct text, found once per text.
                std::vector<uint16_t> textEntry(colour.Count());
                for (size_t id = 0; id < textEntry.size(); ++id)
                    textEntry[id] = entry(colouring.Entry(colour.Text(id)));
                const uint16_t emptyEntry = entry(colouring.Entry({}));
                for (size_t k = 0; k < visited.size(); ++k) {
                    const int32_t id = colour.ids[static_cast<size_t>(visited[k])];
                    rowColour[k] = id < 0 ? emptyEntry : textEntry[static_cast<size_t>(id)];
                }
            } else {
                // A number is its own colour value; a text that is none gives its key.
                const std::vector<double> &numbers = cache.Numbers(grid, cc);
                std::vector<int> textRows;
                std::vector<size_t> textAt;
                for (size_t k = 0; k < visited.size(); ++k) {
                    const double n = numbers[static_cast<size_t>(visited[k])];
                    if (n == XYPlotCache::NotANumber) {
                        textRows.push_back(visited[k]);
                        textAt.push_back(k);
                    } else {
                        rowColour[k] = entry(colouring.EntryOfValue(static_cast<float>(n)));
                    }
                }
                size_t t = 0;
                grid.ForEachCellOfRows(cc, textRows, [&](int, std::string_view text) {
                    rowColour[textAt[t]] = entry(colouring.Entry(text));
                    ++t;
                });
            }
            for (size_t k = 0; k < visited.size(); ++k) {
                const int row = visited[k];
                const double x = xs[static_cast<size_t>(row)], y = ys[static_cast<size_t>(row)];
                if (!valid(x) || !valid(y) || (match && !matches[k]))
                    continue;
                add(x, y, row, rowColour[k]);
            }

            // The legend: each plotted text once with its colour, by number descending, texts that are
            // no number last, equal numbers in text order. The texts are read in the rows' order; the
            // order then sorts whole-number keys, comparing texts only where the keys are equal.
            const std::vector<double> &numbers = cache.Numbers(grid, cc);
            std::vector<std::string> texts;
            texts.reserve(out.rows.size());
            grid.ForEachCellOfRows(cc, out.rows,
                                   [&texts](int, std::string_view text) { texts.emplace_back(text); });
            std::vector<std::pair<uint64_t, uint32_t>> order(out.rows.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = {DescendingKey(numbers[static_cast<size_t>(out.rows[i])]),
                            static_cast<uint32_t>(i)};
            std::sort(order.begin(), order.end(), [&texts](const auto &a, const auto &b) {
                if (a.first != b.first)
                    return a.first < b.first;
                const int c = texts[a.second].compare(texts[b.second]);
                return c != 0 ? c < 0 : a.second > b.second; // the last point of a text first
            });
            out.legend.reserve(order.size());
            for (size_t k = 0; k < order.size(); ++k) {
                const uint32_t i = order[k].second;
                // The one before is in the legend already, or was left out as equal to its last entry.
                if (k > 0 && order[k - 1].first == order[k].first && out.legend.back().text == texts[i])
                    continue;
                out.legend.push_back({std::move(texts[i]), out.palette[out.colour[i]]});
            }
        }
    }

    if (!out.x.empty()) {
        const auto [xMin, xMax] = std::minmax_element(out.x.begin(), out.x.end());
        const auto [yMin, yMax] = std::minmax_element(out.y.begin(), out.y.end());
        out.graphRange = GraphRangeText(*xMin, *xMax, *yMin, *yMax);
    }
    return out;
}
