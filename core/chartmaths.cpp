#include "core/chartmaths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kLargest = 1e30;

bool Usable(double v)
{
    return std::isfinite(v) && std::abs(v) <= kLargest;
}

} // namespace

void TrendAccumulator::Add(double x, double y)
{
    if (!Usable(x) || !Usable(y))
        return;
    ++n_;
    const double dx = x - meanX_;
    const double dy = y - meanY_;
    meanX_ += dx / static_cast<double>(n_);
    meanY_ += dy / static_cast<double>(n_);
    sxx_ += dx * (x - meanX_);
    syy_ += dy * (y - meanY_);
    sxy_ += dx * (y - meanY_);
}

double TrendAccumulator::Slope() const
{
    return sxx_ > 0 ? sxy_ / sxx_ : 0.0;
}

double TrendAccumulator::Intercept() const
{
    return meanY_ - Slope() * meanX_;
}

double TrendAccumulator::R() const
{
    const double root = std::sqrt(sxx_ * syy_);
    return (sxx_ * syy_ > 0 && root != 0) ? sxy_ / root : 0.0;
}

std::string TrendEquationText(double slope, double intercept, double r)
{
    char text[160];
    std::snprintf(text, sizeof text, "y = %.4fx %1s %.4f ; R\xC2\xB2 = %.4f", slope,
                  intercept < 0 ? "-" : "+", std::abs(intercept), r * r);
    return text;
}

std::optional<AxisRanges> EqualScaleRanges(double xMin, double xMax, double yMin, double yMax,
                                           double pixelWidth, double pixelHeight)
{
    const double xExtent = xMax - xMin;
    const double yExtent = yMax - yMin;
    if (!(xExtent >= 0 && yExtent >= 0) || !(xExtent > 0 || yExtent > 0) || !std::isfinite(xExtent + yExtent))
        return std::nullopt;
    if (!(pixelWidth > 0 && pixelHeight > 0))
        return std::nullopt;
    const double p = pixelWidth / pixelHeight;
    const double e = std::max(xExtent, yExtent);
    // The data are relatively taller than the plot (p >= d): the left axis takes the larger extent and
    // the bottom axis as much more as the plot is wider. Otherwise the bottom axis takes the x extent and
    // the left axis as much as keeps the scale.
    if (yExtent > 0 && p >= xExtent / yExtent)
        return AxisRanges{xMin, xMin + e * p, yMin, yMin + e};
    return AxisRanges{xMin, xMin + xExtent, yMin, yMin + xExtent / p};
}
