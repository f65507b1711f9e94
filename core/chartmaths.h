#pragma once
// The arithmetic behind the x-y charts' equal-scale axes and least-squares trend lines, free of any chart.

#include <cstddef>
#include <optional>
#include <string>

// Least squares of y on x, gathered point by point with running centred sums, so that coordinates such
// as eastings and northings keep their digits. Points that are not finite, or lie beyond +-1e30 (null
// marks), are left out of the sums and the count alike.
class TrendAccumulator {
public:
    void Add(double x, double y);
    size_t Count() const { return n_; }
    // 0 when all x are equal (the line is then level at the mean of y).
    double Slope() const;
    double Intercept() const;
    // Correlation coefficient; 0 when x or y do not vary.
    double R() const;

private:
    size_t n_ = 0;
    double meanX_ = 0, meanY_ = 0;
    double sxx_ = 0, syy_ = 0, sxy_ = 0;
};

// "y = 2.0000x + 1.0000 ; R² = 1.0000" (UTF-8).
std::string TrendEquationText(double slope, double intercept, double r);

struct AxisRanges {
    double xMin, xMax, yMin, yMax;
};

// Axis ranges that give one unit the same length in pixels on both axes and hold the data (already
// widened by the margin), both starting at the data minima. Nothing when the data or the plot have no
// extent.
std::optional<AxisRanges> EqualScaleRanges(double xMin, double xMax, double yMin, double yMax,
                                           double pixelWidth, double pixelHeight);
