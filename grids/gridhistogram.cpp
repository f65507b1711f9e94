/*
 * Holds a 4096-bin histogram that is either read from a ".hst" file or filled by its owner, and
 * turns it into equalisation levels and bar charts. For equalisation the owner counts into Values,
 * may ask TailBins where the tails end, and calls EqualisationMap last, because that replaces the
 * counts in Values by levels. Bin 0 takes no part in either step. Plotting only reads the arrays.
 */
#include "grids/gridhistogram.h"

#include <QFile>

#include <algorithm>
#include <cstring>

#include "core/inlines.h"
#include "core/myutils_files.h"
#include "platform/uitext.h"

namespace {

constexpr int kPlottedBins = GridHistogram::Bins - 1;

// The name of an existing file, its letter case resolved as it stands on disk; empty when there is none.
std::string ExistingFile(const std::string &name)
{
    const std::optional<std::string> found = name.empty() ? std::nullopt : ResolvePathCase(LocalPath(name));
    return found && AnsiFileExists(*found) ? *found : std::string();
}

std::string Lower(std::string s)
{
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which bytes above 127 would otherwise give.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

std::string HistogramNameForGrid(const std::string &gridFileName)
{
    // Lowering changes no lengths, so a position found here also fits the original name. The first
    // match counts: "Mag.GRD.old" gives "Mag.hst".
    const std::string lower = Lower(gridFileName);
    size_t p = lower.find(".grd");
    if (p == std::string::npos)
        p = lower.find(".ers");
    if (p == std::string::npos)
        return {};
    return gridFileName.substr(0, p) + ".hst";
}

GridHistogram::GridHistogram()
{
    Clear();
}

// Members the assignment leaves out start from their defaults here, so a copy has FromFile 0 and
// no colour table name.
GridHistogram::GridHistogram(const GridHistogram &other)
{
    *this = other;
}

GridHistogram &GridHistogram::operator=(const GridHistogram &other)
{
    if (this == &other)
        return *this;
    FileName = other.FileName;
    Loaded = other.Loaded;
    UseOwnRange = other.UseOwnRange;
    Min = other.Min;
    Max = other.Max;
    Values = other.Values;
    Counts = other.Counts;
    Cumulative = other.Cumulative;
    return *this;
}

void GridHistogram::Clear()
{
    Values.fill(0);
    Counts.fill(0);
    Cumulative.fill(0);
    FromFile = 0;
}

void GridHistogram::ClearCounts()
{
    Counts.fill(0);
}

bool GridHistogram::LoadFile(const std::string &hstName, const std::string &gridFileName)
{
    if (Loaded)
        return true;
    std::string name = ExistingFile(hstName);
    // The name derived from the grid is tried only if the grid file itself exists.
    if (name.empty() && !ExistingFile(gridFileName).empty())
        name = ExistingFile(HistogramNameForGrid(gridFileName));
    if (name.empty()) {
        Loaded = 0;
        return false;
    }
    FileName = name;
    QFile file(ToUi(name));
    // The first two bytes are not part of the histogram. A file too short for the whole histogram is a
    // read error: what was read stays, but the histogram does not count as loaded.
    Loaded = 0;
    if (!file.open(QIODevice::ReadOnly) || !file.seek(2))
        return false;
    char range[8];
    const qint64 got = file.read(range, sizeof range);
    if (got >= 4)
        std::memcpy(&Min, range, 4);
    if (got >= 8)
        std::memcpy(&Max, range + 4, 4);
    if (got != 8)
        return false;
    const QByteArray values = file.read(Bins * 4);
    // Rounded down to whole values: a read of 10 bytes copies 8.
    std::memcpy(Values.data(), values.constData(), static_cast<size_t>(values.size() / 4 * 4));
    if (values.size() != Bins * 4)
        return false;
    FromFile = 1;
    Loaded = 1;
    return true;
}

bool GridHistogram::TailBins(int64_t n, float percent, int &low, int &high) const
{
    // The integer division comes first, so fewer than 100 values give a cut of 0; 12345 values at
    // 2 percent give 123 * 2 = 246.
    const int64_t cut = TruncSaturated<int64_t>(static_cast<double>(n / 100) * percent);
    if (cut <= 0)
        return false;
    int64_t sum = int64_t{Values[1]} + Values[2];
    low = 2;
    while (sum < cut && low < Bins - 1)
        sum += Values[static_cast<size_t>(++low)];
    sum = int64_t{Values[Bins - 2]} + Values[Bins - 1];
    high = Bins - 2;
    while (sum < cut && high > 1)
        sum += Values[static_cast<size_t>(--high)];
    // Each pass adds up to two bins to the span: 2000 to 2100 becomes 1538 to 2562. At a limit
    // only the other end moves, and since 3 to 4095 is wide enough the loop ends.
    while (high - low < 1024) {
        low = std::max(low - 1, 3);
        high = std::min(high + 1, Bins - 1);
    }
    return high - low < 2000;
}

void GridHistogram::EqualisationMap(int64_t n)
{
    if (n <= 0)
        return;
    const double scale = n > 32000 ? 32000.0 / static_cast<double>(n) : 1.0;
    Cumulative[1] = TruncSaturated<int32_t>(Values[1] * scale);
    // Truncated at every bin, so a bin adding less than one after scaling leaves the sum as it
    // was.
    for (size_t i = 2; i < Bins; ++i)
        Cumulative[i] = TruncSaturated<int32_t>(Values[i] * scale + Cumulative[i - 1]);
    const int64_t total = Cumulative[Bins - 1];
    if (total <= 0)
        return;
    for (size_t i = 1; i < Bins; ++i) {
        // Dividing by the sum reached, not by n, puts the last bin at exactly 4096. With a total
        // of 32000, a sum of 16000 gives 2047 + 1 = 2048.
        Cumulative[i] = static_cast<int32_t>(int64_t{Cumulative[i]} * 4095 / total + 1);
        Values[i] = Cumulative[i];
    }
}

void GridHistogram::PlotArray(BarChart &chart, const Array &heights, COLOURS *colours) const
{
    float lo = Min;
    float hi = Max;
    chart.horizontal = false;
    chart.seriesColour = colours == nullptr;
    chart.bars.clear();
    chart.bars.reserve(kPlottedBins);
    if (chart.keepBottomAxis) {
        lo = static_cast<float>(chart.bottom.min);
        hi = static_cast<float>(chart.bottom.max);
    }
    if (colours)
        colours->SetRange(lo, hi);
    // A bar stands at its bin's lower edge: over a range of 0 to 4096, bar 10 is at 10.
    const float width = (hi - lo) * (1.0f / 4096.0f);
    int32_t largest = 0;
    for (int i = 0; i < kPlottedBins; ++i) {
        const float x = static_cast<float>(i) * width + lo;
        const int32_t h = heights[static_cast<size_t>(i)];
        chart.bars.push_back({x, static_cast<float>(h), colours ? colours->ColourForValue(x, false) : 0});
        largest = std::max(largest, h);
    }
    chart.left = {0, static_cast<double>(largest), false};
    if (!chart.keepBottomAxis)
        chart.bottom = {lo, hi, false};
}

void GridHistogram::Plot(BarChart &chart) const
{
    PlotArray(chart, Values, nullptr);
}

// Draws Counts, which EqualisationMap leaves alone. The colours come by value because PlotArray
// sets their range.
void GridHistogram::PlotColoured(BarChart &chart, COLOURS colours) const
{
    PlotArray(chart, Counts, &colours);
}

void GridHistogram::PlotInColourRange(BarChart &chart, const COLOURS &colours) const
{
    FillColourBar(chart, colours);
}
