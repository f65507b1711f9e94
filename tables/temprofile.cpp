/*
 * Turns table rows into station profiles with a point series for each requested channel, and
 * answers picks made on them. PlanTemProfile reads the rows, leaves out missing values, optionally
 * smooths them with a moving clipped mean, and stores scaled points in row order. Sorting adds
 * only an index, byStation, and an empty index means that the points already run by station.
 * FindPointInStrip depends on that convention and returns a point index, which DecayAt accepts to
 * collect values across the channels. AxisLimitAnswer stands apart and classifies a typed axis
 * limit.
 */
#include "tables/temprofile.h"

#include "core/constants.h"
#include "core/myutils_convert.h"
#include "tables/filegrid.h"
#include "tables/textcase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kMissing = -99999.0f;

bool Missing(float v, float null)
{
    return v == kMissing || v == null;
}

// Sorts indices rather than points, so x and y stay paired and a point's index stays the same
// whatever the station order.
void SortByStation(TemSeries &series)
{
    // Lines are mostly written in station order: then the points' own order serves.
    series.byStation.clear();
    if (std::is_sorted(series.x.begin(), series.x.end()))
        return;
    series.byStation.resize(series.x.size());
    for (size_t i = 0; i < series.x.size(); ++i)
        series.byStation[i] = static_cast<int>(i);
    // The stable sort keeps points with equal stations in row order.
    std::stable_sort(series.byStation.begin(), series.byStation.end(), [&](int a, int b) {
        return series.x[static_cast<size_t>(a)] < series.x[static_cast<size_t>(b)];
    });
}

// NaN marks a missing value, left out. False when every value is missing.
bool ClippedMean(const float *v, size_t n, double factor, float &result)
{
    double sum = 0, sumSq = 0;
    size_t count = 0;
    float min = HUGE_VALF, max = -HUGE_VALF;
    for (size_t i = 0; i < n; ++i) {
        if (std::isnan(v[i]))
            continue;
        sum += v[i];
        sumSq += static_cast<double>(v[i]) * v[i];
        min = std::min(min, v[i]);
        max = std::max(max, v[i]);
        ++count;
    }
    if (count == 0)
        return false;
    // Sample deviation from running sums: for 1 and 3, (10 - 4 * 4 / 2) / 1 gives variance 2.
    // Rounding can push the variance of nearly equal values just below zero, which counts as 0 so
    // that the root is never taken of a negative number.
    const auto deviation = [](double s, double sq, size_t k) {
        const double variance =
            k > 1 ? (sq - s * s / static_cast<double>(k)) / static_cast<double>(k - 1) : 0;
        return variance > 0 ? std::sqrt(variance) : 0.0;
    };
    double mean = sum / static_cast<double>(count);
    double sd = deviation(sum, sumSq, count);
    // Mostly every value lies within the limits, and the mean of them all stands.
    if (sd == 0 || (min >= mean - factor * sd && max <= mean + factor * sd)) {
        result = static_cast<float>(mean);
        return true;
    }
    // NaN differs from every mean, so the first clipping pass always runs. Example with factor 3:
    // ten zeros and one 100 have mean 9.09 and deviation 30.15, so the upper limit is about 99.5
    // and the 100 drops out; the next mean is 0 with deviation 0, which ends the loop.
    double previous = std::nan("");
    while (sd != 0 && mean != previous) {
        previous = mean;
        const double low = mean - factor * sd, high = mean + factor * sd;
        sum = sumSq = 0;
        count = 0;
        // Each pass tests all the values again, not just the survivors, so a value dropped earlier
        // can return when the limits move.
        for (size_t i = 0; i < n; ++i)
            if (v[i] >= low && v[i] <= high) { // false for NaN
                sum += v[i];
                sumSq += static_cast<double>(v[i]) * v[i];
                ++count;
            }
        if (count == 0)
            break;
        mean = sum / static_cast<double>(count);
        sd = deviation(sum, sumSq, count);
    }
    result = static_cast<float>(mean);
    return true;
}

// A cell as a number: the plain decimals most cells hold are read on a short path.
float CellFloat(const FileGrid &table, int col, int row)
{
    const std::string_view text = table.CellView(col, row);
    float value = 0;
    int decimals = 0, digits = 0;
    if (TryParsePlainDecimal(text, value, decimals, digits))
        return value;
    return StrToFloatDefault(text, NullValue);
}

// The rows of a window as slots by row, missing cells kept as NaN, so that it always spans the same rows.
class MovingWindow {
public:
    // Width must be at least 1, since Push writes a slot before it checks for the wrap.
    explicit MovingWindow(int width) : slots_(static_cast<size_t>(width), std::nanf("")) {}

    // The next row's value in place of the oldest.
    void Push(float value, bool missing)
    {
        slots_[next_] = missing ? std::nanf("") : value;
        if (++next_ == slots_.size())
            next_ = 0;
    }
    // False when every slot is missing.
    bool Mean(float &mean) const { return ClippedMean(slots_.data(), slots_.size(), 3.0, mean); }

private:
    std::vector<float> slots_;
    // The slot written next, which holds the oldest value once the window has filled. The mean
    // doesn't depend on slot order, so nothing is ever shifted.
    size_t next_ = 0;
};

} // namespace

TemProfile PlanTemProfile(const FileGrid &table, const TemProfileRequest &request)
{
    TemProfile profile;
    profile.scale.SetScale(request.linear, request.cutoffText);
    // Without a valid station column the profile has its scale set but no series at all.
    if (!table.IsValidColumn(request.stationColumn))
        return profile;
    // Every requested channel gets a series, even one that ends up empty, so series k stays
    // matched to channel k.
    for (int column : request.channelColumns) {
        TemSeries s;
        s.column = column;
        profile.series.push_back(std::move(s));
    }
    const float null = table.Null;
    const int first = std::max(request.firstRow, 0);
    const int rows = table.RowCount;
    const auto station = [&](int row) { return table.GetCellFloat(request.stationColumn, row); };
    const int w = request.filterWidth;
    // Smoothing needs one component, because the window runs over consecutive rows and would
    // otherwise mix components. In other cases the filter width is ignored.
    if (w > 1 && request.componentCount == 1) {
        const int h = w / 2;
        // Read row by row, as the table keeps its rows: each row is split once for all channels.
        const size_t n = profile.series.size();
        const size_t count = static_cast<size_t>(std::max(rows - first, 0));
        // Stored channel after channel, so that each window walks adjacent memory: with 100 rows,
        // row 5 of channel index 2 is at 205.
        std::vector<float> stations(count), values(count * n);
        for (size_t r = 0; r < count; ++r) {
            const int row = first + static_cast<int>(r);
            stations[r] = station(row);
            for (size_t k = 0; k < n; ++k)
                values[k * count + r] = CellFloat(table, profile.series[k].column, row);
        }
        for (size_t k = 0; k < n; ++k) {
            TemSeries &s = profile.series[k];
            if (!table.IsValidColumn(s.column))
                continue;
            const float *column = values.data() + k * count;
            MovingWindow window(w);
            for (size_t r = 0; r < std::min(static_cast<size_t>(w), count); ++r)
                window.Push(column[r], Missing(column[r], null));
            s.x.reserve(count);
            s.y.reserve(count);
            // The window spans rows [r - h, r - h + w - 1] around the point's row r.
            for (size_t r = static_cast<size_t>(h); r - h + w - 1 < count; ++r) {
                // The first point's window was filled above, so only later points add a row. With
                // w = 5 and h = 2, the point at r = 2 covers rows 0 to 4, and r = 3 adds row 5.
                // Rows too near either end for a full window give no point.
                if (r > static_cast<size_t>(h)) {
                    const size_t added = r - h + w - 1;
                    window.Push(column[added], Missing(column[added], null));
                }
                const float x = stations[r];
                float mean = 0;
                // The window has already moved on by here, so skipping a point doesn't disturb the
                // rows covered by the next ones.
                if (Missing(x, null) || !window.Mean(mean) || Missing(mean, null))
                    continue;
                s.x.push_back(x);
                s.y.push_back(profile.scale.Transform(mean));
                // The range collects unscaled values, while y holds transformed ones.
                profile.range.Add(mean);
            }
        }
    } else {
        const bool byComponent = request.byComponent && table.IsValidColumn(request.componentColumn);
        for (int row = first; row < rows; ++row) {
            if (byComponent && !SameText(table.CellView(request.componentColumn, row), request.component))
                continue;
            const float x = station(row);
            if (Missing(x, null))
                continue;
            for (TemSeries &s : profile.series) {
                const float v = CellFloat(table, s.column, row);
                if (Missing(v, null))
                    continue;
                s.x.push_back(x);
                s.y.push_back(profile.scale.Transform(v));
                profile.range.Add(v);
            }
        }
    }
    for (TemSeries &s : profile.series)
        SortByStation(s);
    return profile;
}

// Takes lo as inside the strip and hi as outside, with both y limits inside and in the transformed
// scale of series.y. The match with the lowest station wins, not the nearest one; -1 means none.
int FindPointInStrip(const TemSeries &series, double lo, double hi, double yLo, double yHi)
{
    const bool inOrder = series.byStation.empty();
    const size_t n = series.x.size();
    const auto at = [&](size_t k) { return inOrder ? k : static_cast<size_t>(series.byStation[k]); };
    // The first point, by station, at lo or beyond.
    size_t first = 0, count = n;
    // Halving search: for stations 10, 20, 30, 40 and lo = 25, it rejects the upper half from 30,
    // then steps past 20 and stops with first = 2.
    while (count > 0) {
        const size_t half = count / 2;
        if (series.x[at(first + half)] < lo) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    for (size_t k = first; k < n && series.x[at(k)] < hi; ++k) {
        const double y = series.y[at(k)];
        if (y >= yLo && y <= yHi)
            return static_cast<int>(at(k));
    }
    return -1;
}

TemDecay DecayAt(const TemProfile &profile, int index, const std::vector<float> &channelTimes)
{
    TemDecay decay;
    // A failed pick, -1, gives an empty decay.
    if (index < 0)
        return decay;
    const auto at = static_cast<size_t>(index);
    for (size_t k = 0; k < profile.series.size(); ++k) {
        const TemSeries &s = profile.series[k];
        if (at >= s.x.size())
            break;
        if (decay.time.empty()) {
            char text[64];
            std::snprintf(text, sizeof text, "Station: %.2f", s.x[at]);
            decay.title = text;
        }
        // Channels without a listed time get 0, which keeps time and value equally long.
        decay.time.push_back(k < channelTimes.size() ? channelTimes[k] : 0.0);
        decay.value.push_back(s.y[at]);
    }
    return decay;
}

AxisLimit AxisLimitAnswer(const std::string &answer, double current, double &value)
{
    value = TextToFloatOrZero(answer);
    // Compared before the sign test, so repeating a negative current limit is Unchanged, not
    // Automatic. Zero counts as a fixed limit, and value is set whatever the outcome.
    if (value == current)
        return AxisLimit::Unchanged;
    if (value < 0)
        return AxisLimit::Automatic;
    return AxisLimit::Fixed;
}
