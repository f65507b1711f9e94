#include "tables/temprofile.h"

#include "core/mystats.h"
#include "core/myutils_convert.h"
#include "tables/filegrid.h"
#include "tables/textcase.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kMissing = -99999.0f;

bool Missing(float v, float null)
{
    return v == kMissing || v == null;
}

void SortByStation(TemSeries &series)
{
    series.byStation.resize(series.x.size());
    for (size_t i = 0; i < series.x.size(); ++i)
        series.byStation[i] = static_cast<int>(i);
    std::stable_sort(series.byStation.begin(), series.byStation.end(), [&](int a, int b) {
        return series.x[static_cast<size_t>(a)] < series.x[static_cast<size_t>(b)];
    });
}

// The mean of the window's values, outliers beyond 3 standard deviations left out; the window's slots
// of missing cells are skipped, so it always spans the same rows.
class MovingWindow {
public:
    explicit MovingWindow(int width) : slots_(static_cast<size_t>(width)), stats_(3.0f) {}

    void Put(size_t slot, float value, bool missing)
    {
        slots_[slot % slots_.size()] = missing ? std::nullopt : std::optional<float>(value);
    }
    // False when every slot is missing.
    bool Mean(float &mean)
    {
        stats_.Clear();
        for (const auto &v : slots_)
            if (v)
                stats_.AddValue(*v, false);
        if (stats_.Count() == 0)
            return false;
        mean = stats_.GetMean();
        return true;
    }

private:
    std::vector<std::optional<float>> slots_;
    StatsCalculator stats_;
};

} // namespace

TemProfile PlanTemProfile(const FileGrid &table, const TemProfileRequest &request)
{
    TemProfile profile;
    profile.scale.SetScale(request.linear, request.cutoffText);
    if (!table.IsValidColumn(request.stationColumn))
        return profile;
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
    if (w > 1 && request.componentCount == 1) {
        // The window spans rows [r - h, r - h + w - 1] around the point's row r.
        const int h = w / 2;
        for (TemSeries &s : profile.series) {
            if (!table.IsValidColumn(s.column))
                continue;
            MovingWindow window(w);
            for (int row = first; row < std::min(first + w, rows); ++row) {
                const float v = table.GetCellFloat(s.column, row);
                window.Put(static_cast<size_t>(row - first), v, Missing(v, null));
            }
            for (int r = first + h; r - h + w - 1 < rows; ++r) {
                if (r > first + h) {
                    const int added = r - h + w - 1;
                    const float v = table.GetCellFloat(s.column, added);
                    window.Put(static_cast<size_t>(added - first), v, Missing(v, null));
                }
                const float x = station(r);
                float mean = 0;
                if (Missing(x, null) || !window.Mean(mean) || Missing(mean, null))
                    continue;
                s.x.push_back(x);
                s.y.push_back(profile.scale.Transform(mean));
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
                const float v = table.GetCellFloat(s.column, row);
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

int FindPointInStrip(const TemSeries &series, double lo, double hi, double yLo, double yHi)
{
    const auto &order = series.byStation;
    auto it = std::lower_bound(order.begin(), order.end(), lo,
                               [&](int i, double key) { return series.x[static_cast<size_t>(i)] < key; });
    for (; it != order.end() && series.x[static_cast<size_t>(*it)] < hi; ++it) {
        const double y = series.y[static_cast<size_t>(*it)];
        if (y >= yLo && y <= yHi)
            return *it;
    }
    return -1;
}

TemDecay DecayAt(const TemProfile &profile, int index, const std::vector<float> &channelTimes)
{
    TemDecay decay;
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
        decay.time.push_back(k < channelTimes.size() ? channelTimes[k] : 0.0);
        decay.value.push_back(s.y[at]);
    }
    return decay;
}

AxisLimit AxisLimitAnswer(const std::string &answer, double current, double &value)
{
    value = TextToFloatOrZero(answer);
    if (value == current)
        return AxisLimit::Unchanged;
    if (value < 0)
        return AxisLimit::Automatic;
    return AxisLimit::Fixed;
}
