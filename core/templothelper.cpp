/*
 * Snaps a threshold to a power of ten and derives from it the offset of a scale that is linear
 * near zero and logarithmic beyond. LogAxisTicks labels the axis from the threshold and text that
 * SetScale stored last.
 */
#include "core/templothelper.h"

#include "core/myutils_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kSmallest = 0.0001f;
// Decades beyond this many units from zero lie outside any double; an axis wider than that is bogus.
constexpr int kFurthestDecade = 400;
constexpr double kMinorSteps[] = {0.301, 0.477, 0.602, 0.699, 0.778, 0.845, 0.903, 0.954};

} // namespace

double FloatPower(float base, int exponent)
{
    return std::pow(static_cast<double>(base), exponent);
}

TEM_PlotHelper::TEM_PlotHelper(bool linearScale, const std::string &thresholdText)
{
    SetScale(linearScale, thresholdText);
}

void TEM_PlotHelper::SetScale(bool linearScale, const std::string &thresholdText)
{
    linear = linearScale;
    const float t = StrToFloatDefault(thresholdText, NullValue);
    if (t == NullValue || t == 0) {
        this->linear = true;
        return;
    }
    threshold = std::max(std::abs(t), kSmallest);
    // Step the decade up in float arithmetic, as stored thresholds were made: a little below the exact
    // power of ten.
    float a = 1e-5f, b = 1e-4f;
    // For 0.05 the bounds climb until a is about 0.01 and b about 0.1, and a becomes the
    // threshold. The finite check ends the search once b overflows.
    while (!(a <= threshold && threshold < b) && std::isfinite(b)) {
        a *= 10;
        b *= 10;
    }
    threshold = a;
    // Makes both branches of Transform meet at 1: for a threshold of 0.01 the offset is about 3,
    // so 0.01 lands at -2 + 3 = 1.
    offset = static_cast<float>(1 - std::log10(static_cast<double>(threshold)));
    char text[64];
    std::snprintf(text, sizeof text, a < 0.2f ? "%.4f" : "%.0f", static_cast<double>(threshold));
    thresholdText_ = text;
    if (thresholdText_.find('.') != std::string::npos)
        while (!thresholdText_.empty() && thresholdText_.back() == '0')
            thresholdText_.pop_back();
}

int TEM_PlotHelper::DecadeExponent() const
{
    // Rounded, since a threshold just under 100 has a logarithm just under 2, which truncation
    // would turn into 1.
    return static_cast<int>(std::lround(std::log10(static_cast<double>(threshold))));
}

std::vector<AxisTick> TEM_PlotHelper::LogAxisTicks(double lo, double hi) const
{
    std::vector<AxisTick> ticks;
    ticks.push_back({1.0, thresholdText_});
    for (int i = 9; i >= 1; --i)
        ticks.push_back({i / 10.0, " "});
    ticks.push_back({0.0, "0"});
    for (int i = 1; i <= 9; ++i)
        ticks.push_back({-i / 10.0, " "});
    ticks.push_back({-1.0, "-" + thresholdText_});

    if (!std::isfinite(lo) || !std::isfinite(hi))
        return ticks;
    const int e = DecadeExponent();
    const double from = std::max(std::trunc(lo - 1), -static_cast<double>(kFurthestDecade));
    const double to = std::min(hi + 1, static_cast<double>(kFurthestDecade));
    for (double kd = from; kd < to; kd += 1) {
        const int k = static_cast<int>(kd);
        // Skips the units whose label would be below 1. With a threshold of 0.01, e is -2, so
        // labels start at k = 3, which stands for 10^(3 - 2 - 1) = 1.
        if (std::abs(k) < 1 - e)
            continue;
        if (k == 0) {
            ticks.push_back({0.0, "0"});
            continue;
        }
        const double power = std::pow(10.0, std::abs(k) + e - 1);
        if (!std::isfinite(power))
            continue;
        const std::string value = FloatToStr(power);
        ticks.push_back({kd, k < 0 ? "-" + value : value});
        for (double step : kMinorSteps)
            ticks.push_back({k > 0 ? kd + step : kd - step, " "});
    }
    return ticks;
}
