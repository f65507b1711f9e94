// The symmetric logarithmic scale: thresholds, the transform, the axis labels, and a decay chart drawn
// on it.

#include "core/templothelper.h"
#include "core/ui/chartlib.h"
#include "core/ui/templotaxis.h"
#include "tests/support/keptfiles.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Positions are rounded to three decimals so that tests can look them up by short literals: with
// an offset of 3 the tick for 2 sits at log10(2) + 3 = 3.30103 and is found under 3.301. A
// multimap keeps two ticks that share a position, where a map would hide the second.
std::multimap<double, std::string> TickMap(const std::vector<AxisTick> &ticks)
{
    std::multimap<double, std::string> out;
    for (const AxisTick &t : ticks)
        out.emplace(std::round(t.position * 1000) / 1000, t.text);
    return out;
}

// An empty result means no tick at all, while a single " " is a tick drawn without a number. The
// key must match exactly, so pass at most three decimals.
std::vector<std::string> LabelsAt(const std::multimap<double, std::string> &ticks, double at)
{
    std::vector<std::string> out;
    const auto [from, to] = ticks.equal_range(at);
    for (auto it = from; it != to; ++it)
        out.push_back(it->second);
    return out;
}

using Labels = std::vector<std::string>;

} // namespace

// The sign of the text is dropped, and anything below 0.0001 is raised to it. Zero, text that is
// no number, infinity and values beyond float's range, such as 1e39, select the linear scale
// instead.
TEST(TemScale, ThresholdsSnapDownToAPowerOfTen)
{
    struct Case {
        const char *text;
        bool linear;
        float threshold;
        const char *label;
    } cases[] = {
        {"0.05", false, 0.01f, "0.01"},
        {"3", false, 1.0f, "1"},
        {"0.0001", false, 0.0001f, "0.0001"},
        {"0.00001", false, 0.0001f, "0.0001"},
        {"250", false, 100.0f, "100"},
        {"-0.05", false, 0.01f, "0.01"},
        {"0.1", false, 0.1f, "0.1"},
        {" 10 ", false, 10.0f, "10"},
        {"abc", true, 0, ""},
        {"0", true, 0, ""},
        {"", true, 0, ""},
        {"inf", true, 0, ""},
        {"1e39", true, 0, ""},
    };
    for (const Case &c : cases) {
        TEM_PlotHelper helper(false, c.text);
        EXPECT_EQ(helper.linear, c.linear) << c.text;
        if (c.linear) {
            // A linear helper hands values back unchanged, negative ones too; its threshold is not
            // checked.
            EXPECT_DOUBLE_EQ(helper.Transform(-123.5), -123.5) << c.text;
            continue;
        }
        EXPECT_NEAR(helper.threshold, c.threshold, c.threshold * 1e-6) << c.text;
        EXPECT_LE(helper.threshold, c.threshold) << c.text; // never above the exact power
        EXPECT_NEAR(helper.offset, 1 - std::log10(c.threshold), 1e-5) << c.text;
        EXPECT_EQ(helper.ThresholdText(), c.label) << c.text;
    }
    // This is the largest float below 1. The label still reads "1", so it cannot be a plain
    // full-precision print of the stored threshold.
    EXPECT_FLOAT_EQ(TEM_PlotHelper(false, "3").threshold, 0.99999994f);
}

// The text 0.05 snaps to a threshold of 0.01, which makes the offset 1 - (-2) = 3. Inside the band
// a value is divided by the threshold, so 0.0025 gives 0.25; outside it the result is the signed
// log10 plus the offset, so -100 gives -(2 + 3) = -5.
TEST(TemScale, TransformIsOddContinuousAndOneUnitPerDecade)
{
    TEM_PlotHelper helper(false, "0.05");
    struct Case {
        double v, expected;
    } cases[] = {
        {0.01, 1}, {-0.005, -0.5}, {1, 3}, {-100, -5}, {0, 0}, {0.0025, 0.25}, {1e6, 9}, {-0.01, -1},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(helper.Transform(c.v), c.expected, 1e-5) << c.v;
    // Just past the threshold the decades continue from the band.
    EXPECT_NEAR(helper.Transform(0.0100001), 1, 1e-4);

    TEM_PlotHelper linear;
    EXPECT_TRUE(linear.linear);
    EXPECT_DOUBLE_EQ(linear.Transform(-4.25), -4.25);
    // The flag wins over a threshold text that would be valid by itself.
    TEM_PlotHelper forcedLinear(true, "0.05");
    EXPECT_DOUBLE_EQ(forcedLinear.Transform(100), 100);
}

// With an offset of 3, position p from 1 up stands for 10^(p - 3), mirrored for negatives. So
// 3.301 is the minor tick of 2, -4.954 that of -90, and the unlabelled position 2 would be 0.1.
TEST(TemScale, LabelsOfThresholdHundredthOnMinusFiveToFive)
{
    TEM_PlotHelper helper(false, "0.05");
    const auto ticks = TickMap(helper.LogAxisTicks(-5, 5));
    EXPECT_EQ(LabelsAt(ticks, 1), Labels{"0.01"});
    EXPECT_EQ(LabelsAt(ticks, -1), Labels{"-0.01"});
    EXPECT_EQ(LabelsAt(ticks, 0), Labels{"0"});
    EXPECT_EQ(LabelsAt(ticks, 0.5), Labels{" "});
    EXPECT_EQ(LabelsAt(ticks, -0.9), Labels{" "});
    EXPECT_TRUE(LabelsAt(ticks, 2).empty());
    EXPECT_TRUE(LabelsAt(ticks, -2).empty());
    EXPECT_TRUE(LabelsAt(ticks, 2.301).empty()); // no minor ticks between the band and 1
    EXPECT_EQ(LabelsAt(ticks, 3), Labels{"1"});
    EXPECT_EQ(LabelsAt(ticks, -3), Labels{"-1"});
    EXPECT_EQ(LabelsAt(ticks, 4), Labels{"10"});
    EXPECT_EQ(LabelsAt(ticks, -4), Labels{"-10"});
    EXPECT_EQ(LabelsAt(ticks, 5), Labels{"100"});
    EXPECT_EQ(LabelsAt(ticks, -5), Labels{"-100"});
    EXPECT_EQ(LabelsAt(ticks, 3.301), Labels{" "});
    EXPECT_EQ(LabelsAt(ticks, -4.954), Labels{" "});
    // The loop runs from lo - 1 up to below hi + 1.
    EXPECT_EQ(LabelsAt(ticks, -6), Labels{"-1000"});
    EXPECT_TRUE(LabelsAt(ticks, 6).empty());
}

// At a threshold of 1 the decade of 1 lands on position 1, which is also the band's edge, so both
// add a label there. At 10 the offset is 0 and the origin is labelled twice as well.
TEST(TemScale, ThresholdsFromOneUpLabelTheBandTwice)
{
    const auto one = TickMap(TEM_PlotHelper(false, "1").LogAxisTicks(-2, 2));
    EXPECT_EQ(LabelsAt(one, 1), (Labels{"1", "1"}));
    EXPECT_EQ(LabelsAt(one, -1), (Labels{"-1", "-1"}));
    EXPECT_EQ(LabelsAt(one, 2), Labels{"10"});
    EXPECT_EQ(LabelsAt(one, 0), Labels{"0"});
    const auto ten = TickMap(TEM_PlotHelper(false, "10").LogAxisTicks(-2, 2));
    EXPECT_EQ(LabelsAt(ten, 0), (Labels{"0", "0"}));
    EXPECT_EQ(LabelsAt(ten, 1), (Labels{"10", "10"}));
    EXPECT_EQ(LabelsAt(ten, 2), Labels{"100"});
    // Large decades are written as the general float format writes them.
    const auto big = TickMap(TEM_PlotHelper(false, "1").LogAxisTicks(0, 16));
    EXPECT_EQ(LabelsAt(big, 15), Labels{"100000000000000"});
    EXPECT_EQ(LabelsAt(big, 16), Labels{"1E15"});
}

TEST(TemScale, RescalingReplacesTheBandLabel)
{
    TEM_PlotHelper helper(false, "10");
    helper.SetScale(false, "0.1");
    const auto ticks = TickMap(helper.LogAxisTicks(-3, 3));
    EXPECT_EQ(LabelsAt(ticks, 1), Labels{"0.1"});
    EXPECT_EQ(LabelsAt(ticks, -1), Labels{"-0.1"});
    // A threshold text that is no number keeps the earlier scale's threshold but plots linearly.
    helper.SetScale(false, "none");
    EXPECT_TRUE(helper.linear);
    EXPECT_EQ(helper.ThresholdText(), "0.1");
}

// Near 1e300 adding 1 to a double leaves it unchanged, so a loop stepping by one over the raw
// range would not end. The band alone gives 21 ticks, from -1 to 1 in tenths.
TEST(TemScale, UnreasonableAxisRangesStayBounded)
{
    TEM_PlotHelper helper(false, "0.01");
    EXPECT_LT(helper.LogAxisTicks(-1e300, 1e300).size(), 10000u);
    EXPECT_EQ(helper.LogAxisTicks(std::nan(""), 5).size(), 21u); // the band only
}

TEST(TemScale, FloatPower)
{
    EXPECT_DOUBLE_EQ(FloatPower(10, 3), 1000);
    EXPECT_DOUBLE_EQ(FloatPower(2, -2), 0.25);
}

TEST(TemScaleChart, AxisRangesAndLabelsOnAChart)
{
    QCustomPlot chart;
    TEM_PlotHelper helper(false, "0.05");
    // The limits are given in data units and transformed: -1 becomes -3 and 10000 becomes 4 + 3 =
    // 7.
    TemPlotAxis(helper).SetAxis(chart.yAxis, false, -1, 10000);
    EXPECT_NEAR(chart.yAxis->range().lower, -3, 1e-5);
    EXPECT_NEAR(chart.yAxis->range().upper, 7, 1e-5);
    auto text = chart.yAxis->ticker().dynamicCast<QCPAxisTickerText>();
    ASSERT_FALSE(text.isNull());
    EXPECT_EQ(text->ticks().value(4), QStringLiteral("10"));
    EXPECT_EQ(text->ticks().value(-1), QStringLiteral("-0.01"));
    EXPECT_FALSE(text->ticks().contains(2));

    // Automatic range: the axis takes the data's range and still gets the labels.
    QCPGraph *graph = chart.addGraph();
    // The axis only labels positions, so the data must be passed through Transform before it is
    // added to the graph.
    graph->addData(0, helper.Transform(0.02));
    graph->addData(1, helper.Transform(500));
    TemPlotAxis(helper).SetAxis(chart.yAxis, true, 0, 0);
    EXPECT_NEAR(chart.yAxis->range().upper, helper.Transform(500), 1e-9);
    EXPECT_FALSE(chart.yAxis->ticker().dynamicCast<QCPAxisTickerText>().isNull());

    TEM_PlotHelper linear;
    // The axis still carries the text ticker from the calls above, so the linear scale has to
    // replace it, or decade labels would stay on plain values.
    TemPlotAxis(linear).SetAxis(chart.yAxis, false, -2, 8);
    EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, -2);
    EXPECT_TRUE(chart.yAxis->ticker().dynamicCast<QCPAxisTickerText>().isNull());
    TemPlotAxis(linear).SetAxis(nullptr, false, 0, 1); // a missing axis does nothing
}

TEST(TemScaleChart, DecayPictureShowsDecadeTicks)
{
    // A decay that changes sign late, as a measured EM channel can, on a threshold of 0.01.
    QCustomPlot chart;
    chart.resize(480, 400);
    TEM_PlotHelper helper(false, "0.05");
    QCPGraph *decay = chart.addGraph();
    decay->setPen(QPen(Qt::blue, 2));
    // The value crosses zero near t = 8.5, so the last three points, from t = 9, are negative and
    // fall below the band, at about -3.06 and lower.
    for (int ch = 1; ch <= 20; ++ch) {
        const double t = ch * 0.5;
        decay->addData(t, helper.Transform(5000 * std::pow(t, -3.0) - 8));
    }
    // Starting at -1 keeps the curve, which begins at t = 0.5, away from the left edge where the
    // ticks are sampled.
    chart.xAxis->setRange(-1, 11);
    TemPlotAxis(helper).SetAxis(chart.yAxis, false, -10, 10000);
    const QString path = QString::fromStdString(KeptPath("TemPlotAxis", "decay_symlog.png"));
    // The saved size equals the chart's own, so pixels from coordToPixel can index the image
    // directly.
    ASSERT_TRUE(chart.savePng(path, 480, 400));
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());

    // Ticks point into the plot from the left axis: dark at a decade (10 at 4) and at the band's edge,
    // nothing where the scale leaves a gap (2, between the band and the decade of 1).
    const int x = chart.yAxis->axisRect()->left() + 2;
    // All three channels must be low, so the pure blue of the curve does not count as a tick.
    auto dark = [&](double at) {
        const QRgb p = image.pixel(x, static_cast<int>(std::lround(chart.yAxis->coordToPixel(at))));
        return qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128;
    };
    EXPECT_TRUE(dark(4));
    EXPECT_TRUE(dark(1));
    EXPECT_TRUE(dark(-4)); // -10
    EXPECT_FALSE(dark(2));
    EXPECT_FALSE(dark(4.15));
    // The decay itself is drawn in blue somewhere on the chart.
    bool blue = false;
    for (int px = 0; px < image.width() && !blue; ++px)
        for (int py = 0; py < image.height() && !blue; ++py)
            blue = image.pixel(px, py) == qRgb(0, 0, 255);
    EXPECT_TRUE(blue);
}
