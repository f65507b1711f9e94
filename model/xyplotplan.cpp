#include "model/xyplotplan.h"

#include "core/geomutils.h"
#include "core/mystats.h"
#include "core/myutils_convert.h"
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

const std::vector<UniqueValue> &XYPlotCache::DistinctColourValues(const TabGrid &table, int col)
{
    if (distinctColumn_ != col) {
        distinct_ = table.UniqueValues(col, table.FirstDataRow);
        distinctColumn_ = col;
    }
    return distinct_;
}

namespace {

// A cell as a number: NotANumber for a text that is none or lies beyond a float's range, as for every
// other cell the program reads.
double CellNumber(std::string_view text)
{
    double v = 0;
    if (!TryParseDouble(text, v) || !(std::fabs(v) <= std::numeric_limits<float>::max()))
        return XYPlotCache::NotANumber;
    return v;
}

void CollectTexts(const StringGrid &grid, int col, XYPlotCache::Texts &out)
{
    out.ids.assign(static_cast<size_t>(grid.RowCount()), -1);
    std::unordered_map<std::string, int32_t> index;
    std::string key;
    grid.ForEachCellOfColumn(col, 0, grid.RowCount(), [&](int row, std::string_view text) {
        if (text.empty())
            return;
        key.assign(text);
        const auto [it, added] = index.try_emplace(key, static_cast<int32_t>(out.texts.size()));
        if (added)
            out.texts.push_back(key);
        out.ids[static_cast<size_t>(row)] = it->second;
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
    grid.ForEachCellOfColumn(col, 0, grid.RowCount(), [&](int row, std::string_view text) {
        values[static_cast<size_t>(row)] = CellNumber(text);
    });
    return values;
}

const XYPlotCache::Texts &XYPlotCache::ColumnTexts(const StringGrid &grid, int col)
{
    auto [it, added] = texts_.try_emplace(col);
    if (added || it->second.ids.size() != static_cast<size_t>(grid.RowCount()))
        CollectTexts(grid, col, it->second = {});
    return it->second;
}

const XYPlotCache::ColourTexts &XYPlotCache::ColourColumn(const StringGrid &grid, int col)
{
    auto [it, added] = colours_.try_emplace(col);
    ColourTexts &c = it->second;
    if (!added && c.texts.ids.size() == static_cast<size_t>(grid.RowCount()))
        return c;
    c = {};
    CollectTexts(grid, col, c.texts);
    // An empty cell is no number, and its key is that of the empty text.
    c.numbers.reserve(c.texts.texts.size() + 1);
    c.keys.reserve(c.texts.texts.size() + 1);
    for (const std::string &text : c.texts.texts) {
        c.numbers.push_back(CellNumber(text));
        c.keys.push_back(TextToFloatOrKey(text, static_cast<float>(NotANumber), true));
    }
    return c;
}

std::vector<XYFilterItem> FilterItems(const StringGrid &grid, int col, int firstRow, XYPlotCache &cache)
{
    std::vector<XYFilterItem> items;
    if (col < 0 || col >= grid.ColCount())
        return items;
    const XYPlotCache::Texts &t = cache.ColumnTexts(grid, col);
    std::vector<int> first(t.texts.size(), -1), last(t.texts.size(), -1);
    for (size_t row = static_cast<size_t>(std::max(firstRow, 0)); row < t.ids.size(); ++row) {
        const int32_t id = t.ids[row];
        if (id < 0)
            continue;
        if (first[static_cast<size_t>(id)] < 0)
            first[static_cast<size_t>(id)] = static_cast<int>(row);
        last[static_cast<size_t>(id)] = static_cast<int>(row);
    }
    for (size_t id = 0; id < t.texts.size(); ++id)
        if (first[id] >= 0)
            items.push_back({t.texts[id], first[id], last[id]});
    std::sort(items.begin(), items.end(),
              [](const XYFilterItem &a, const XYFilterItem &b) { return a.text < b.text; });
    return items;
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
    bool match = false;
    std::string matchText;
    if (request.filter && request.item) {
        first = std::max(request.item->first, 0);
        end = std::min(request.item->last + 1, rowCount);
    }
    if (request.filter && request.unsorted && request.item && request.lineCol >= 0) {
        match = true;
        matchText = request.item->text;
        first = std::max(request.firstRow, 0);
        end = rowCount;
    }
    if (request.highlight && request.filter) {
        match = true;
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
            std::vector<char> same(lines.texts.size());
            for (size_t id = 0; id < same.size(); ++id)
                same[id] = SameIgnoringCase(lines.texts[id], matchText) ? 1 : 0;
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
            // The range: the column's statistics, or the number of distinct texts.
            float lo = 0, hi = 0;
            std::string loText, hiText;
            StatsCalculator own(3.0f);
            StatsCalculator *stats = table ? table->GetColumnStats(cc) : nullptr;
            if (!stats) {
                grid.ForEachCellOfColumn(cc, first, end,
                                         [&own](int, std::string_view text) { own.AddText(text); });
                stats = &own;
            }
            lo = stats->GetMin();
            hi = stats->GetMax();
            loText = stats->GetStatText(5);
            hiText = stats->GetStatText(6);
            const bool distinct = request.distinct && table;
            const std::vector<UniqueValue> *values = nullptr;
            if (distinct) {
                values = &cache.DistinctColourValues(*table, cc);
                lo = 0;
                hi = static_cast<float>(values->size());
            }
            if (request.rangeState == 2) {
                lo = StrToFloatDefault(request.typedMin, stats->GetMin());
                hi = StrToFloatDefault(request.typedMax, stats->GetMax());
            } else {
                out.rangeTexts = std::make_pair(loText, hiText);
            }
            out.colours.SelectTable(request.rainbow ? 2 : 0, request.invertColours);
            out.colours.SetRange(lo, hi);
            out.palette = out.colours.Entries;
            const auto black = static_cast<uint16_t>(out.palette.size());
            out.palette.push_back(Black);
            const auto entry = [&](float v) -> uint16_t {
                if (out.colours.Valid != 1)
                    return black;
                const int i = std::min<int>(out.colours.EntryForValue(v), static_cast<int>(black) - 1);
                return static_cast<uint16_t>(std::max(i, 0));
            };

            // The colour of each visited row's text.
            const XYPlotCache::ColourTexts &colour = cache.ColourColumn(grid, cc);
            const float emptyKey = TextToFloatOrKey("", static_cast<float>(XYPlotCache::NotANumber), true);
            std::vector<uint16_t> rowColour(visited.size(), black);
            if (distinct) {
                // The index of each distinct text in the list, found once per text.
                std::vector<uint16_t> textEntry(colour.texts.texts.size());
                const auto indexOf = [values](std::string_view text) {
                    const auto it = std::lower_bound(values->begin(), values->end(), text,
                                                     [](const UniqueValue &u, std::string_view t) {
                                                         return std::string_view(u.text) < t;
                                                     });
                    return it != values->end() && it->text == text ? static_cast<int>(it - values->begin())
                                                                   : -1;
                };
                for (size_t id = 0; id < textEntry.size(); ++id)
                    textEntry[id] = entry(static_cast<float>(indexOf(colour.texts.texts[id])));
                const uint16_t emptyEntry = entry(-1);
                for (size_t k = 0; k < visited.size(); ++k) {
                    const int32_t id = colour.texts.ids[static_cast<size_t>(visited[k])];
                    rowColour[k] = id < 0 ? emptyEntry : textEntry[static_cast<size_t>(id)];
                }
            } else {
                for (size_t k = 0; k < visited.size(); ++k) {
                    const int32_t id = colour.texts.ids[static_cast<size_t>(visited[k])];
                    const float v = id < 0 ? emptyKey : colour.keys[static_cast<size_t>(id)];
                    if (v != static_cast<float>(XYPlotCache::NotANumber) && v != NullValue && v != tableNull)
                        rowColour[k] = entry(v);
                }
            }
            for (size_t k = 0; k < visited.size(); ++k) {
                const int row = visited[k];
                const double x = xs[static_cast<size_t>(row)], y = ys[static_cast<size_t>(row)];
                if (!valid(x) || !valid(y) || (match && !matches[k]))
                    continue;
                add(x, y, row, rowColour[k]);
            }

            // The legend: each plotted text once with its colour, by number descending, texts that are
            // no number last, equal numbers in text order. Texts are counted by their index.
            const int32_t emptyId = static_cast<int32_t>(colour.texts.texts.size());
            std::vector<char> seen(colour.texts.texts.size() + 1, 0);
            std::vector<std::pair<uint64_t, int32_t>> order;
            std::vector<uint16_t> textColour(colour.texts.texts.size() + 1, 0);
            for (size_t i = 0; i < out.rows.size(); ++i) {
                int32_t id = colour.texts.ids[static_cast<size_t>(out.rows[i])];
                if (id < 0)
                    id = emptyId;
                textColour[static_cast<size_t>(id)] = out.colour[i];
                if (seen[static_cast<size_t>(id)])
                    continue;
                seen[static_cast<size_t>(id)] = 1;
                const double n =
                    id == emptyId ? XYPlotCache::NotANumber : colour.numbers[static_cast<size_t>(id)];
                order.emplace_back(DescendingKey(n), id);
            }
            const auto text = [&](int32_t id) -> const std::string & {
                static const std::string empty;
                return id == emptyId ? empty : colour.texts.texts[static_cast<size_t>(id)];
            };
            std::sort(order.begin(), order.end(), [&](const auto &a, const auto &b) {
                return a.first != b.first ? a.first < b.first : text(a.second) < text(b.second);
            });
            out.legend.reserve(order.size());
            for (const auto &[key, id] : order)
                out.legend.push_back({text(id), out.palette[textColour[static_cast<size_t>(id)]]});
        }
    }

    if (!out.x.empty()) {
        const auto [xMin, xMax] = std::minmax_element(out.x.begin(), out.x.end());
        const auto [yMin, yMax] = std::minmax_element(out.y.begin(), out.y.end());
        out.graphRange = GraphRangeText(*xMin, *xMax, *yMin, *yMax);
    }
    return out;
}
