#pragma once
// A symmetric logarithmic chart scale for electromagnetic data that run over many decades and change
// sign: magnitudes up to a threshold lie on a linear band from -1 to +1, and beyond it each decade takes
// one unit of the axis on both sides of zero. It can also be switched to plain linear plotting. Charts
// put it on an axis through TemPlotAxis (core/ui/templotaxis.h).

#include <cmath>
#include <string>
#include <vector>

struct AxisTick {
    double position;
    std::string text; // " " marks a tick without text
};

class TEM_PlotHelper {
public:
    explicit TEM_PlotHelper(bool linear = false, const std::string &thresholdText = "0");

    // A threshold text that is no number, or 0, makes the scale linear and changes nothing else.
    void SetScale(bool linear, const std::string &thresholdText);
    // Called for every point of every profile, so kept inline.
    double Transform(double v)
    {
        if (linear)
            return v;
        magnitude = static_cast<float>(std::abs(v));
        sign = v < 0 ? -1.0f : 1.0f;
        // log2 scaled to decades: the same value as log10 to the last bits, in half the time.
        const double r = magnitude > threshold
                             ? std::log2(static_cast<double>(magnitude)) * kDecadesPerOctave + offset
                             : static_cast<double>(magnitude) / threshold;
        return sign * r;
    }

    // The labels of an axis running from lo to hi, in the order they are made: the band, then the
    // decades with their minor ticks. Positions ±1 (and 0 from a threshold of 10 up) get a second label
    // of the same text from the decades.
    std::vector<AxisTick> LogAxisTicks(double lo, double hi) const;
    // The threshold as written at ±1: "0.01", "0.1", "1", "100".
    const std::string &ThresholdText() const { return thresholdText_; }
    // n where the threshold stands for 10^n.
    int DecadeExponent() const;

    float sign = 1;
    float offset = 0;
    bool linear = true;
    float threshold = 1;
    float magnitude = 0;

private:
    static constexpr double kDecadesPerOctave = 0.30102999566398119521; // log10(2)
    std::string thresholdText_;
};

double FloatPower(float base, int exponent);
