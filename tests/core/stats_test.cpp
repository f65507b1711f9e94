/*
 * Checks the statistics of a column of numbers or texts, the correlation of two paired columns,
 * and the description of a table field. Table tests fill a fresh calculator for a case and compare
 * its figures with expected ones, naming the case when one differs. Values arrive one by one, as
 * texts, written in place, through a moving window or absorbed from another calculator, and the
 * figures must agree with the values however they came in. Expected figures are worked by hand or
 * found here by plainer means, such as a full sort for the median. Bit patterns are compared where
 * the sign of a zero or a NaN matters.
 */
#include "core/mystats.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Copies the values out as a vector, so that a test can compare them with ==, print them on
// failure, or keep them from before a later call.
std::vector<double> ValuesOf(const StatsCalculator &stats)
{
    const auto v = stats.Values();
    return {v.begin(), v.end()};
}

std::vector<float> Repeat(float value, int count)
{
    return std::vector<float>(static_cast<size_t>(count), value);
}

// Takes the first list by value and appends to that copy, so calls can be nested to build one
// column from several runs.
std::vector<float> Join(std::vector<float> a, const std::vector<float> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(StatsCalculator, MeanDeviationAndClipping)
{
    struct Case {
        const char *what;
        std::vector<float> values;
        // How many standard deviations from the mean a value may lie before it is clipped; -1
        // switches clipping off. One far value among n lies (n - 1) / sqrt(n) deviations out, at
        // most. Eleven values give 3.015, just past factor 3, while ten would give only 2.846, so
        // shortening the runs of ten tens would change the result.
        float factor;
        // The deviation divides by n - 1, and is 0 for a single value. The cv is the deviation in
        // percent of the mean, 100 * 1.29099 / 2.5 = 51.64 for 1 to 4, and is 0 when the mean is
        // 0.
        float mean, sd, cv, median;
        int outliers;
    } cases[] = {
        {"one value", {5}, 3, 5, 0, 0, 5, 0},
        {"1 to 4", {1, 2, 3, 4}, 3, 2.5f, 1.29099f, 51.64f, 2.5f, 0},
        {"a far value, factor 3", Join(Repeat(10, 10), {1000}), 3, 10, 0, 0, 10, 1},
        {"a far value, factor 12", Join(Repeat(10, 10), {1000}), 12, 100, 298.496f, 298.496f, 10, 0},
        {"a far value, no clipping", Join(Repeat(10, 10), {1000}), -1, 100, 298.496f, 298.496f, 10, 0},
        {"two passes", {1, 2, 3, 4, 5, 6, 7, 8, 9, 100}, 2, 5, 2.7386f, 54.772f, 5.5f, 1},
        {"mean 0, nothing far", {-1, 1, -1, 1}, 3, 0, 1.1547f, 0, 0, 0},
        // Data centred on 0 are clipped like any other.
        {"mean 0 with far values", Join(Join(Repeat(1, 10), Repeat(-1, 10)), {100, -100}), 3, 0, 1.02598f, 0,
         0, 2},
        {"no values", {}, 3, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        StatsCalculator stats(c.factor);
        for (float v : c.values)
            stats.AddValue(v, true);
        EXPECT_NEAR(stats.GetMean(), c.mean, 1e-4) << c.what;
        EXPECT_NEAR(stats.GetStdDev(), c.sd, 1e-3) << c.what;
        EXPECT_NEAR(stats.GetCV(), c.cv, 1e-2) << c.what;
        EXPECT_EQ(stats.GetOutliers(), c.outliers) << c.what;
        // The median covers the clipped values too: the two-pass case expects 5.5, the middle of
        // all ten values, not the 5 of the nine that remain.
        EXPECT_FLOAT_EQ(stats.GetMedian(), c.median) << c.what;
        // Clipped values stay in the count; only GetOutliers tells how many were left out of the
        // mean and deviation.
        EXPECT_EQ(stats.Count(), static_cast<int64_t>(c.values.size())) << c.what;
    }
}

// The 1000 is far enough out to be clipped at factor 3, yet it must show in these figures: 10 * 10
// + 1000 = 1100, and 10 * 100 + 1000000 = 1001000 for the squares.
TEST(StatsCalculator, SumsDescribeAllValuesEvenWhenClipped)
{
    StatsCalculator stats(3);
    for (float v : Join(Repeat(10, 10), {1000}))
        stats.AddValue(v, false);
    EXPECT_DOUBLE_EQ(stats.GetSum(), 1100);
    EXPECT_DOUBLE_EQ(stats.GetSumOfSquares(), 1001000);
    EXPECT_FLOAT_EQ(stats.GetMin(), 10);
    EXPECT_FLOAT_EQ(stats.GetMax(), 1000);
    EXPECT_FLOAT_EQ(stats.GetRange(), 990);
}

// Northings: large values with a small spread, where the textbook formula loses every digit.
TEST(StatsCalculator, DeviationOfLargeValuesStaysExact)
{
    // The squares add up to about 4.9e19, far beyond the 9e15 up to which a double holds whole
    // numbers exactly. Subtracting two such sums to find a variance below 1 would leave only
    // rounding error, possibly a negative number whose root is NaN.
    StatsCalculator stats(3);
    const int n = 1000000;
    for (int i = 0; i < n; ++i)
        stats.AddValue(7000000.0f + static_cast<float>(i % 3), true);
    // The offsets 0, 1 and 2 occur almost equally often, so their population variance is 2/3; the
    // factor n / (n - 1) turns it into the sample variance. The steps of 1 survive as floats,
    // whose spacing at 7000000 is 0.5.
    const double expected = std::sqrt(2.0 / 3.0 * n / (n - 1));
    EXPECT_FALSE(std::isnan(stats.GetStdDev()));
    EXPECT_NEAR(stats.GetStdDev(), expected, 1e-4);
    EXPECT_NEAR(stats.GetMean(), 7000001.0f, 0.5f);
    EXPECT_EQ(stats.GetOutliers(), 0);
}

// A float holds a northing only to half a metre: the mean and deviation shown must keep their decimals,
// clipped or not.
TEST(StatsCalculator, MeanOfNorthingsKeepsItsDecimals)
{
    struct Case {
        const char *what;
        float factor;
        // Texts added after the sixteen northings. The 0.00 lies 16 / sqrt(17) = 3.88 deviations
        // from the mean of all seventeen, so factor 3 clips it and the remaining figures must
        // equal those of the unclipped case.
        std::vector<const char *> extra;
        int outliers;
    } cases[] = {
        {"no clipping", -1, {}, 0},
        {"a far value clipped", 3, {"0.00"}, 1},
    };
    for (const Case &c : cases) {
        StatsCalculator stats(c.factor);
        // Ten at .00 and six at .50: mean .1875, deviation 0.25.
        for (int i = 0; i < 16; ++i)
            stats.AddText(i % 8 < 3 ? "6203195.50" : "6203195.00");
        for (const char *text : c.extra)
            stats.AddText(text);
        // Sixteenths and halves are exact in binary, so the mean can be compared closely. The
        // squared deviations are 6 * 0.3125^2 + 10 * 0.1875^2 = 0.9375, and 0.9375 / 15 = 0.0625,
        // whose root is 0.25.
        EXPECT_DOUBLE_EQ(stats.GetMean(), 6203195.1875) << c.what;
        EXPECT_DOUBLE_EQ(stats.GetStdDev(), 0.25) << c.what;
        EXPECT_EQ(stats.GetOutliers(), c.outliers) << c.what;
        // Texts take the column's own two decimals, so .1875 is shown as .19, and are padded on
        // the left to one character more than the longest text.
        EXPECT_EQ(stats.GetStatText(3), " 6203195.19") << c.what;
        EXPECT_EQ(stats.GetStatText(1), "       0.25") << c.what;
    }
}

// Every figure of a northing column keeps the file's centimetres, not the half metres of a float: sum,
// median, minimum, maximum and range as well as the mean.
TEST(StatsCalculator, NorthingsKeepTheirDecimalsInEveryFigure)
{
    StatsCalculator stats(-1);
    for (const char *text : {"6386400.37", "6386356.58", "6386399.99", "6386357.21"})
        stats.AddText(text);
    const struct {
        // Number of the statistic asked for: 0 is the sum, 3 the mean, 4 the median, 5 the
        // minimum, 6 the maximum and 7 the range.
        uint8_t k;
        const char *text;
    } figures[] = {{0, "25545514.15"}, {3, " 6386378.54"}, {4, " 6386378.60"},
                   {5, " 6386356.58"}, {6, " 6386400.37"}, {7, "      43.79"}};
    for (const auto &f : figures)
        EXPECT_EQ(stats.GetStatText(f.k), f.text) << static_cast<int>(f.k);
    EXPECT_DOUBLE_EQ(stats.GetMin(), 6386356.58);
    // With an even count the median is the mean of the two middle values, 6386357.21 and
    // 6386399.99, which gives 6386378.60.
    EXPECT_DOUBLE_EQ(stats.GetMedian(), (6386357.21 + 6386399.99) / 2);

    // The same through values a table reader writes in place, and a selection's null marks of the table.
    StatsCalculator placed(3);
    placed.SetNullValue(-99999.99f);
    double x = 0;
    // Classifying a text gathers its counts here and not in the calculator, so they must be handed
    // over with AddTally at the end.
    StatsCalculator::Tally tally;
    size_t count = 0;
    // Room for three values is enough for four texts, because the null mark is refused by
    // ClassifyText and takes no slot. The pointer is used before anything else is added to the
    // calculator.
    double *out = placed.ExtendValues(3);
    for (const char *text : {"7000000.13", "-99999.99", "7000000.38", "7000000.01"})
        if (placed.ClassifyText(text, tally, x))
            out[count++] = x;
    // Tells the calculator how many of the slots were really filled. A reader that asks for more
    // room than it uses must cut the list here, or the unfilled slots would count as values.
    placed.KeepValues(count);
    placed.AddTally(tally);
    EXPECT_EQ(placed.GetNulls(), 1);
    EXPECT_EQ(placed.GetStatText(5), " 7000000.01");
    EXPECT_EQ(placed.GetStatText(6), " 7000000.38");
    EXPECT_EQ(placed.GetStatText(4), " 7000000.13");
    // The null mark adds nothing to the sum: .13 + .38 + .01 = .52 on top of three times 7000000.
    EXPECT_EQ(placed.GetStatText(0), "21000000.52");
}

// Stored statistics were summed in four interleaved lanes, each in row order, the lanes added last; the
// sums must keep that rounding whatever the column's length, and the range its signed zeros.
TEST(StatsCalculator, SumsKeepTheirLanesRounding)
{
    // Large and small values mixed, so that any other order of adding rounds differently.
    const auto column = [](size_t rows) {
        // Every fifth row is near 3e9, with a square near 9e18, where neighbouring doubles lie
        // 1024 or more apart. The small squares are therefore rounded when added, and a different
        // grouping gives different last digits.
        std::vector<float> values(rows);
        for (size_t i = 0; i < rows; ++i)
            values[i] = i % 5 == 0   ? 3e9f + static_cast<float>(i)
                        : i % 7 == 0 ? (i % 2 ? -0.0f : 0.0f)
                                     : 0.1f * static_cast<float>(i % 13) - 0.6f;
        return values;
    };
    // The lengths include columns shorter than one round of the four lanes, whole multiples of
    // four, and columns that leave a remainder, so a tail must go to the same lanes as in the
    // plain loop below.
    for (size_t rows : {1u, 3u, 4u, 7u, 2047u, 2048u, 2053u, 100003u}) {
        const std::vector<float> values = column(rows);
        double sum[4] = {}, sumSq[4] = {};
        // The starting ends lie outside the accepted range of values, so a lane that receives no
        // row, as with one or three rows, cannot win when the lanes are joined.
        float lo[4] = {1e32f, 1e32f, 1e32f, 1e32f}, hi[4] = {-1e32f, -1e32f, -1e32f, -1e32f};
        for (size_t i = 0; i < rows; ++i) {
            const double d = values[i];
            sum[i % 4] += d;
            sumSq[i % 4] += d * d;
            // On a tie std::min and std::max return their first argument, so a lane keeps the zero
            // it met first. The order of the arguments matters here and in the joining below.
            lo[i % 4] = std::min(lo[i % 4], values[i]);
            hi[i % 4] = std::max(hi[i % 4], values[i]);
        }
        StatsCalculator stats(-1);
        // The slots are all filled, so no KeepValues call is needed; std::copy widens the floats
        // to doubles on the way.
        std::copy(values.begin(), values.end(), stats.ExtendValues(rows));
        // Compared with EXPECT_EQ, not a tolerance, since the rounding itself is under test; the
        // brackets fix the order in which the lanes are joined.
        EXPECT_EQ(stats.GetSum(), ((sum[0] + sum[1]) + sum[2]) + sum[3]) << rows;
        EXPECT_EQ(stats.GetSumOfSquares(), ((sumSq[0] + sumSq[1]) + sumSq[2]) + sumSq[3]) << rows;
        const double min = std::min(std::min(std::min(lo[0], lo[1]), lo[2]), lo[3]);
        const double max = std::max(std::max(std::max(hi[0], hi[1]), hi[2]), hi[3]);
        // Ordinary comparison takes -0.0 and 0.0 as equal; the bit patterns tell them apart.
        EXPECT_EQ(std::bit_cast<uint64_t>(stats.GetMin()), std::bit_cast<uint64_t>(min)) << rows;
        EXPECT_EQ(std::bit_cast<uint64_t>(stats.GetMax()), std::bit_cast<uint64_t>(max)) << rows;
    }
}

TEST(StatsCalculator, AcceptsValuesWithinLimitsAndWithoutNullMarks)
{
    struct Case {
        float value;
        // Asks for the null marks to be refused, both the built-in -99999 and the one given to
        // SetNullValue. Without it the marks are plain values, but the range limit still holds:
        // 9.9e29 is taken, while 1e30, infinity and NaN are refused.
        bool nullTest;
        bool added;
    } cases[] = {
        {1.5f, true, true},
        {-99999.0f, true, false},
        {-99999.0f, false, true},
        {-9999.0f, true, false}, // the holder's own null marker
        {-9999.0f, false, true},
        {1e30f, false, false},
        {-1e30f, false, false},
        {9.9e29f, false, true},
        {std::numeric_limits<float>::quiet_NaN(), false, false},
        {std::numeric_limits<float>::infinity(), false, false},
    };
    for (const Case &c : cases) {
        StatsCalculator stats(3);
        stats.SetNullValue(-9999.0f);
        EXPECT_EQ(stats.AddValue(c.value, c.nullTest), c.added) << c.value;
        EXPECT_EQ(stats.Count(), c.added ? 1 : 0) << c.value;
        // A refused value is counted as a null, so a caller can pass a whole column and still
        // account for its rows.
        EXPECT_EQ(stats.GetNulls(), c.added ? 0 : 1) << c.value;
    }
}

TEST(StatsCalculator, ClassifiesTexts)
{
    struct Case {
        std::vector<std::string> texts;
        // The width is the longest text after trimming blanks, or the length in fixed form if that
        // is longer: -2.5E+7 has seven characters, but -25000000 needs nine. A null mark widens
        // the column without adding decimals: -99999.000 makes the width 10 while the precision
        // stays 2.
        int ints, floats, strings, nulls, width, precision;
        // The formats are one character wider than the longest text, so width 2 gives I3. The null
        // pattern fills that format with a minus sign and nines, such as -9.99 for F5.2. One text
        // cell makes the whole column a STRING, which has no null pattern.
        const char *type, *fortran, *cFormat, *nullPattern;
        // An ordinary text adds a number made from its characters, so abc gives 97 + 98 + 99 =
        // 294; an empty cell adds no value.
        std::vector<double> values;
    } cases[] = {
        {{"12", "7", "-3"}, 3, 0, 0, 0, 2, 1, "INTEGER", "I3", "%3d", "-99", {12, 7, -3}},
        {{"1.25", "10.5"}, 0, 2, 0, 0, 4, 2, "FLOAT", "F5.2", "%5.2f", "-9.99", {1.25f, 10.5f}},
        {{"abc", "", "2"}, 1, 0, 2, 2, 3, 1, "STRING", "A5", " %-4s", "", {294, 2}},
        {{"1.5E3"}, 0, 1, 0, 0, 5, 1, "FLOAT", "F6.1", "%6.1f", "-999.9", {1500}},
        // Exponent forms: fixed-form width and decimals come from the value.
        {{"1.234E-03", "2.5e-1"},
         0,
         2,
         0,
         0,
         9,
         6,
         "FLOAT",
         "F10.6",
         "%10.6f",
         "-99.999999",
         {0.001234, 0.25}},
        {{"1E-3"}, 0, 1, 0, 0, 5, 3, "FLOAT", "F6.3", "%6.3f", "-9.999", {0.001}},
        {{"-2.5E+7"}, 0, 1, 0, 0, 9, 1, "FLOAT", "F10.1", "%10.1f", "-9999999.9", {-2.5e7}},
        {{" 42 "}, 1, 0, 0, 0, 2, 1, "INTEGER", "I3", "%3d", "-99", {42}},
        // A cell holding the null marker is a missing number: the column stays numeric.
        {{"3", "-99999", "4"}, 2, 0, 0, 1, 6, 1, "INTEGER", "I7", "%7d", "-999999", {3, 4}},
        {{"2.5", "-99999.000", "1.25"},
         0,
         2,
         0,
         1,
         10,
         2,
         "FLOAT",
         "F11.2",
         "%11.2f",
         "-9999999.99",
         {2.5f, 1.25f}},
        {{"5", "-9999"}, 1, 0, 0, 1, 5, 1, "INTEGER", "I6", "%6d", "-99999", {5}},
    };
    for (const Case &c : cases) {
        StatsCalculator stats(3);
        // Set before the texts are added, since a cell is judged as it comes in; here -9999 is
        // then a null and not an integer.
        stats.SetNullValue(-9999.0f);
        for (const std::string &t : c.texts)
            stats.AddText(t);
        const std::string what = c.texts.front();
        EXPECT_EQ(stats.Ints(), c.ints) << what;
        EXPECT_EQ(stats.Floats(), c.floats) << what;
        EXPECT_EQ(stats.Strings(), c.strings) << what;
        EXPECT_EQ(stats.GetNulls(), c.nulls) << what;
        EXPECT_EQ(stats.Width(), c.width) << what;
        EXPECT_EQ(stats.Precision(), c.precision) << what;
        EXPECT_EQ(stats.FortranFormat(), c.fortran) << what;
        EXPECT_EQ(stats.CFormat(), c.cFormat) << what;
        EXPECT_EQ(stats.NullPattern(), c.nullPattern) << what;
        EXPECT_EQ(stats.GetStatText(17), c.type) << what;
        EXPECT_EQ(ValuesOf(stats), c.values) << what;
    }
}

TEST(StatsCalculator, AddStringsReplacesValuesButKeepsCounting)
{
    StatsCalculator stats(3);
    const std::vector<std::string> column = {"Easting", "10", "20", "30", "40"};
    // The end row is not included: rows 1 and 2 are taken, which skips the heading.
    stats.AddStrings(column, 1, 3);
    EXPECT_EQ(ValuesOf(stats), (std::vector<double>{10, 20}));
    EXPECT_FLOAT_EQ(stats.GetMean(), 15);
    stats.AddStrings(column, 3);
    EXPECT_EQ(ValuesOf(stats), (std::vector<double>{30, 40}));
    EXPECT_FLOAT_EQ(stats.GetMean(), 35);
    // The second call replaced the values but not the counts, so the two integers of each call add
    // up to 4.
    EXPECT_EQ(stats.Ints(), 4);
    stats.AddStrings(column, -5, 99); // out of range ends are taken as the list's ends
    // All five cells give a value, the heading included, as a text adds its key.
    EXPECT_EQ(stats.Count(), 5);
    EXPECT_EQ(stats.Strings(), 1);
}

// Every kind of cell a table holds, one cell per calculator: how it is counted, its width and
// precision, and the value it adds (a text adds its key). The commonest cells take a quicker road
// than the rest; both must count them the same.
TEST(StatsCalculator, EachKindOfCellIsCounted)
{
    // The key in these rows is the sum of the codes of the last five characters: 1.5e40 gives 46 +
    // 53 + 101 + 52 + 48 = 300, without the leading 1. Blanks count in the key though not in the
    // width, so the padded ok gives 282. Codes are signed, so \xE9 counts as -23 and the accented
    // text gives 70.
    struct Case {
        const char *text;
        // The counts overlap. A text is also a null, and so is a number outside the limits: 1e31
        // is a float and a null and adds no value. An integer beyond 32 bits counts as a text but
        // may still add its number, as 2147483648 does, while -2147483648 just fits and is an
        // integer.
        int64_t ints, floats, strings, nulls;
        int width, precision;
        // Written as a double where a float would lose digits, as with 16777217, the first whole
        // number a float cannot hold.
        std::vector<double> values;
    } cases[] = {
        {" 12 ", 1, 0, 0, 0, 2, 1, {12.0f}},
        {"+3", 1, 0, 0, 0, 2, 1, {3.0f}},
        {"1e3", 0, 1, 0, 0, 4, 1, {1000.0f}},
        {"1E-3", 0, 1, 0, 0, 5, 3, {1e-3}},
        {".5", 0, 1, 0, 0, 2, 1, {0.5f}},
        {"5.", 0, 1, 0, 0, 2, 1, {5.0f}},
        {"-0", 1, 0, 0, 0, 2, 1, {-0.0f}},
        {"-0.0", 0, 1, 0, 0, 4, 1, {-0.0f}},
        {"1,5", 0, 0, 1, 1, 3, 1, {146.0f}},
        {"inf", 0, 0, 1, 1, 3, 1, {317.0f}},
        {"nan", 0, 0, 1, 1, 3, 1, {317.0f}},
        {"0x10", 0, 0, 1, 1, 4, 1, {265.0f}},
        {"", 0, 0, 1, 1, 0, 0, {}},
        {"   ", 0, 0, 1, 1, 0, 0, {}},
        {"-99999", 0, 0, 0, 1, 6, 0, {}},
        {"-99999.0", 0, 0, 0, 1, 8, 0, {}},
        {"-99999.99", 0, 0, 0, 1, 9, 0, {}},
        {"-9999", 1, 0, 0, 0, 5, 1, {-9999.0f}},
        {"12345678901234567890123", 0, 0, 1, 1, 23, 1, {12345678901234567890123.0}},
        {"10000000000000000000000000000000000000000", 0, 0, 1, 1, 41, 1, {240.0f}},
        {"1e31", 0, 1, 0, 1, 32, 1, {}},
        {"0.1234567890123456789", 0, 1, 0, 0, 21, 19, {0.1234567890123456789}},
        {"999999999", 1, 0, 0, 0, 9, 1, {999999999.0}},
        {"1000000000", 1, 0, 0, 0, 10, 1, {1e+09f}},
        {"2147483648", 0, 0, 1, 1, 10, 1, {2147483648.0}},
        {"0000000012", 1, 0, 0, 0, 10, 1, {12.0f}},
        {"-0000000012", 1, 0, 0, 0, 11, 1, {-12.0f}},
        {"\t7", 1, 0, 0, 0, 2, 1, {7.0f}},
        {"7\t", 1, 0, 0, 0, 2, 1, {7.0f}},
        {"$1F", 1, 0, 0, 0, 3, 1, {155.0f}},
        {"abc", 0, 0, 1, 1, 3, 1, {294.0f}},
        {"L1000", 0, 0, 1, 1, 5, 1, {269.0f}},
        {"X", 0, 0, 1, 1, 1, 1, {88.0f}},
        {" ok ", 0, 0, 1, 1, 2, 1, {282.0f}},
        {"-", 0, 0, 1, 1, 1, 1, {45.0f}},
        {".", 0, 0, 1, 1, 1, 1, {46.0f}},
        {"-.5", 0, 1, 0, 0, 3, 1, {-0.5f}},
        {"16777216", 1, 0, 0, 0, 8, 1, {16777216.0f}},
        {"16777217", 1, 0, 0, 0, 8, 1, {16777217.0}},
        {"16777216.5", 0, 1, 0, 0, 10, 1, {16777216.5}},
        {"0.00000000000000000000000000000000000000000000001", 0, 1, 0, 0, 49, 47, {1e-47}},
        {"1.5e40", 0, 0, 1, 1, 6, 1, {300.0f}},
        {"500012.50", 0, 1, 0, 0, 9, 2, {500012.5f}},
        {"7000012.34", 0, 1, 0, 0, 10, 2, {7000012.34}},
        {"-.", 0, 0, 1, 1, 2, 1, {91.0f}},
        {"1.2.3", 0, 0, 1, 1, 5, 1, {242.0f}},
        {"1e", 0, 0, 1, 1, 2, 1, {150.0f}},
        {"+-1", 0, 0, 1, 1, 3, 1, {137.0f}},
        {"12m", 0, 0, 1, 1, 3, 1, {208.0f}},
        {"1 2", 0, 0, 1, 1, 3, 1, {131.0f}},
        {"\xE9t\xE9", 0, 0, 1, 1, 3, 1, {70.0f}},
        {"0.3", 0, 1, 0, 0, 3, 1, {0.3}},
        {"123456.789", 0, 1, 0, 0, 10, 3, {123456.789}},
        {"-2147483648", 1, 0, 0, 0, 11, 1, {-2147483648.0}},
        {"99999999.9999", 0, 1, 0, 0, 13, 4, {99999999.9999}},
        {"999999999999999999999999999999.5", 0, 1, 0, 1, 32, 1, {}},
        {"-1000000000000000000000000000000.25", 0, 1, 0, 1, 35, 2, {}},
        {"999999900000000000000000000000.0", 0, 1, 0, 0, 32, 1, {999999900000000000000000000000.0}},
    };
    for (const Case &c : cases) {
        StatsCalculator stats(-1);
        stats.SetNullValue(-99999.99f);
        stats.AddText(c.text);
        const std::string what = std::string("\"") + c.text + '"';
        EXPECT_EQ(stats.Ints(), c.ints) << what;
        EXPECT_EQ(stats.Floats(), c.floats) << what;
        EXPECT_EQ(stats.Strings(), c.strings) << what;
        EXPECT_EQ(stats.GetNulls(), c.nulls) << what;
        EXPECT_EQ(stats.Width(), c.width) << what;
        EXPECT_EQ(stats.Precision(), c.precision) << what;
        const std::vector<double> values = ValuesOf(stats);
        // Stops the test on a wrong size, since the loop below indexes both lists.
        ASSERT_EQ(values.size(), c.values.size()) << what;
        // Compared by bits so that the cell -0 must keep its sign.
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(std::bit_cast<uint64_t>(values[i]), std::bit_cast<uint64_t>(c.values[i])) << what;
    }
}

// Calculators filled part by part and absorbed in order end as one that took every text itself.
TEST(StatsCalculator, AbsorbedPartsCountAsTheirTexts)
{
    const std::vector<std::string> texts = {"12", "abc", "", "1.250", "-99999", "1E-3", "7", "x y", "3.5"};
    // One part is filled again and again, which works only because Absorb leaves it empty, ready
    // for the next stretch of texts.
    StatsCalculator whole(-1), joined(-1), part(-1);
    for (const std::string &t : texts)
        whole.AddText(t);
    // Neighbouring cuts bound a part: texts 0 to 1, 2 to 4 and 5 to 8. The parts must be absorbed
    // in this order for the values to line up with those of the whole.
    const size_t cuts[] = {0, 2, 5, texts.size()};
    for (size_t p = 0; p + 1 < std::size(cuts); ++p) {
        for (size_t i = cuts[p]; i < cuts[p + 1]; ++i)
            part.AddText(texts[i]);
        joined.Absorb(part);
        // Counts are not negative, so a sum of 0 shows that each of them is 0.
        EXPECT_EQ(part.Count() + part.GetNulls() + part.Ints() + part.Floats() + part.Strings(), 0);
        EXPECT_EQ(part.Width(), 0);
    }
    // Numbers 0 to 17 are all the statistics there are; 18 and above give the text unknown!.
    for (uint8_t k = 0; k < 18; ++k)
        EXPECT_EQ(joined.GetStatText(k), whole.GetStatText(k)) << int(k);
    EXPECT_EQ(ValuesOf(joined), ValuesOf(whole));
}

TEST(StatsCalculator, ResultsFollowLaterChanges)
{
    // Figures are asked for, then more values are added, then the figures are asked for again: a
    // result worked out earlier must not be returned once the list has changed. After -4 the sum
    // is 0, so the mean goes from 2 to 0.
    StatsCalculator stats(3);
    stats.AddValue(1, true);
    stats.AddValue(3, true);
    EXPECT_FLOAT_EQ(stats.GetMin(), 1);
    EXPECT_FLOAT_EQ(stats.GetMean(), 2);
    stats.AddValue(-4, true);
    EXPECT_FLOAT_EQ(stats.GetMin(), -4);
    EXPECT_FLOAT_EQ(stats.GetMean(), 0);
    stats.Clear();
    EXPECT_EQ(stats.Count(), 0);
    EXPECT_FLOAT_EQ(stats.GetMean(), 0);
    EXPECT_EQ(stats.GetNulls(), 0);
}

TEST(StatsCalculator, MedianLeavesTheOrderOfValues)
{
    StatsCalculator stats(3);
    for (float v : {4.0f, 1.0f, 3.0f, 2.0f})
        stats.AddValue(v, true);
    EXPECT_FLOAT_EQ(stats.GetMedian(), 2.5f);
    EXPECT_EQ(ValuesOf(stats), (std::vector<double>{4, 1, 3, 2}));

    // A moving window after a median still drops its oldest value.
    StatsCalculator window(3);
    for (float v : {5.0f, 1.0f, 3.0f})
        window.AddValue(v, true);
    EXPECT_FLOAT_EQ(window.GetMedian(), 3);
    // Drops the first value and appends the new one. Had the median sorted the list in place, the
    // 1 would leave the window and not the 5, and the values would be 3, 5, 10.
    window.ShiftValue(10);
    EXPECT_EQ(ValuesOf(window), (std::vector<double>{1, 3, 10}));
    EXPECT_FLOAT_EQ(window.GetMedian(), 3);
    EXPECT_FLOAT_EQ(window.GetMean(), 14.0f / 3);
}

// The median selects without sorting: it must agree with the middle of a sorted copy.
TEST(StatsCalculator, MedianAgreesWithSorting)
{
    // A fixed seed gives the same columns on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::normal_distribution<float> normal(0, 1000);
    std::uniform_int_distribution<int> small(-3, 3);
    struct Case {
        const char *what;
        std::vector<float> values;
    } cases[] = {
        {"normal, odd", {}},
        {"normal, even", {}},
        {"few distinct", {}},
        {"one bin", {}},
        {"two bins apart", {1, 1000}},
        {"straddling bins", {-1, 1, -2, 2, 1e-30f, -1e-30f}},
        {"signed zeros", {-0.0f, 0.0f, 0.0f, -0.0f, 1}},
        {"all equal", std::vector<float>(1001, 3.25f)},
        {"far ends", {-9.9e29f, 9.9e29f, 0, 1e-38f}},
    };
    // The first four cases are filled here by their index, so a new case belongs after them in the
    // table. The second is the first less one value, which turns an odd count into an even one.
    for (int i = 0; i < 10001; ++i)
        cases[0].values.push_back(normal(random));
    cases[1].values = cases[0].values;
    cases[1].values.pop_back();
    for (int i = 0; i < 5000; ++i)
        cases[2].values.push_back(static_cast<float>(small(random)));
    for (int i = 0; i < 5000; ++i)
        cases[3].values.push_back(1.0f + static_cast<float>(i % 97) * 1e-7f);
    for (const Case &c : cases) {
        StatsCalculator stats(3);
        for (float v : c.values)
            stats.AddValue(v, false);
        std::vector<float> sorted = c.values;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        // The two middle values are widened before they are added, as a float sum would round.
        const double expected =
            n % 2 == 1 ? sorted[n / 2] : (static_cast<double>(sorted[n / 2 - 1]) + sorted[n / 2]) * 0.5;
        EXPECT_EQ(stats.GetMedian(), expected) << c.what;
    }

    // A NaN that came in through a moving window is passed over.
    StatsCalculator window(3);
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f})
        window.AddValue(v, false);
    // ShiftValue lets a NaN in, where AddValue would refuse it. The window is then 2, 3, 4, NaN
    // and the median that of the three numbers; counting the NaN as a value would give 3.5.
    window.ShiftValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(window.GetMedian(), 3);
}

// Long columns of the shapes survey tables hold, NaNs written in place as a table reader does: the median
// must be the middle of a sorted copy bit for bit (-0.0 sorts before 0.0), and the values keep their order.
TEST(StatsCalculator, MedianOfLongColumnsAgreesWithSorting)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The random cases draw from this one generator in turn, so a case added or resized in the
    // table changes the data of the random cases behind it.
    std::mt19937 random(11);
    std::normal_distribution<float> normal(0, 1);
    std::lognormal_distribution<float> lognormal(0, 2);
    std::uniform_real_distribution<float> uniform(-1, 1);
    // Each column is made value by value from its row number.
    struct Case {
        const char *what;
        size_t rows;
        // Called once for each row, in rising order. A random column cannot be made a second time
        // by calling it again, which is why the test copies the values it has written.
        std::function<float(size_t)> value;
    } cases[] = {
        {"normal, odd", 100001, [&](size_t) { return normal(random); }},
        {"lognormal, even", 100000, [&](size_t) { return lognormal(random); }},
        {"line numbers in runs", 100000, [](size_t i) { return static_cast<float>(1000 + i / 1000); }},
        {"fiducials rising", 100001, [](size_t i) { return static_cast<float>(i) * 0.1f; }},
        {"falling", 100000, [](size_t i) { return 5000.0f - static_cast<float>(i) * 0.01f; }},
        {"near-constant", 100001, [](size_t i) { return i % 97 == 0 ? 261.01f : 261.0f; }},
        {"all equal", 100000, [](size_t) { return -7.5f; }},
        {"all NaN", 100000, [&](size_t) { return nan; }},
        {"one number among NaNs", 100000, [&](size_t i) { return i == 70000 ? 3.0f : nan; }},
        {"two numbers among NaNs", 100001,
         [&](size_t i) { return i == 5       ? 2.0f
                                : i == 99999 ? -4.0f
                                             : nan; }},
        {"mostly NaN", 100000, [&](size_t i) { return i % 10 == 3 ? normal(random) : nan; }},
        {"NaNs of both signs", 100001,
         [&](size_t i) { return i % 7 == 0 ? (i % 2 ? nan : -nan) : normal(random); }},
        {"signs mixed", 100000, [&](size_t) { return uniform(random); }},
        {"zeros of both signs, even", 100000, [](size_t i) { return i % 2 ? 0.0f : -0.0f; }},
        {"more negative zeros", 100000, [](size_t i) { return i % 100000 < 50001 ? -0.0f : 0.0f; }},
        {"zeros of both signs among values", 100001,
         [&](size_t i) { return i % 3 == 0   ? uniform(random)
                                : i % 3 == 1 ? 0.0f
                                             : -0.0f; }},
        {"mostly one value", 100000, [&](size_t i) { return i % 5 < 3 ? 0.0f : normal(random); }},
        {"two values", 100001, [](size_t i) { return i % 2 ? 1.0f : 2.0f; }},
        {"clustered eastings", 100000,
         [&](size_t i) { return 500000.0f + static_cast<float>(i % 1000) * 2.5f + normal(random); }},
        {"far ends", 100001, [&](size_t i) { return i % 2 ? 9.9e29f : -9.9e29f + static_cast<float>(i); }},
        // Periodic columns: every 32nd value far from the others, around or away from them.
        {"every 32nd value spread wide", 131072,
         [&](size_t i) { return i % 32 == 0 ? static_cast<float>(i / 32) - 2048.0f : uniform(random); }},
        {"every 32nd value apart", 131072,
         [&](size_t i) { return i % 32 == 0 ? 100.0f + static_cast<float>(i) : -uniform(random) - 2.0f; }},
    };
    const auto bits = [](double x) { return std::bit_cast<uint64_t>(x); };
    for (const Case &c : cases) {
        StatsCalculator stats(3);
        // Written in place, since AddValue would refuse the NaNs that several of these columns
        // need.
        double *values = stats.ExtendValues(c.rows);
        for (size_t i = 0; i < c.rows; ++i)
            values[i] = c.value(i);
        // Taken before the median is asked for, so that the check at the end can show that the
        // list was not reordered.
        const std::vector<double> before = ValuesOf(stats);
        std::vector<double> sorted;
        std::copy_if(before.begin(), before.end(), std::back_inserter(sorted),
                     [](double x) { return !std::isnan(x); });
        // Plain < treats the two zeros as equal and would leave their order open. Putting -0.0
        // first decides the sign of the result: with 50001 negative zeros among 100000 both middle
        // values are -0.0 and so is the median, while with 50000 of each sign they are -0.0 and
        // 0.0, which give 0.0.
        std::sort(sorted.begin(), sorted.end(), [](double a, double b) {
            return a < b || (a == b && std::signbit(a) && !std::signbit(b));
        });
        const size_t n = sorted.size();
        // A column without a single number has the median 0, not NaN.
        const double expected = n == 0       ? 0.0
                                : n % 2 == 1 ? sorted[n / 2]
                                             : (sorted[n / 2 - 1] + sorted[n / 2]) * 0.5;
        EXPECT_EQ(bits(stats.GetMedian()), bits(expected))
            << c.what << ": " << stats.GetMedian() << " for " << expected;
        // Compared by bits because a NaN never equals itself, so the plain form would fail on
        // unchanged columns.
        EXPECT_TRUE(std::equal(before.begin(), before.end(), stats.Values().begin(), stats.Values().end(),
                               [&](double a, double b) { return bits(a) == bits(b); }))
            << c.what;
    }
}

TEST(StatsCalculator, LongMovingWindow)
{
    // After 9900 shifts the window holds only 9900 to 9999, so the median is (9949 + 9950) / 2.
    // The shifts outnumber the window's size 99 to 1, so dropped values must not linger in any
    // figure.
    StatsCalculator window(-1);
    for (int i = 0; i < 100; ++i)
        window.AddValue(static_cast<float>(i), false);
    for (int i = 100; i < 10000; ++i)
        window.ShiftValue(static_cast<float>(i));
    EXPECT_EQ(window.Count(), 100);
    EXPECT_FLOAT_EQ(window.GetMin(), 9900);
    EXPECT_FLOAT_EQ(window.GetMax(), 9999);
    EXPECT_FLOAT_EQ(window.GetMedian(), 9949.5f);
}

// Pages this thread has made (minor faults) so far.
long PagesMade()
{
    // RUSAGE_THREAD is a Linux extension that counts the calling thread alone, so page faults of
    // other threads do not disturb the measurement.
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Millions of values gathered one at a time, or written in place a block at a time, make about the pages
// they fill and no more: a list regrown by copies made each page two or three times over (on a virtual
// machine a fresh page costs more than the values in it), and held the old list beside the new.
TEST(StatsCalculator, GatheringManyValuesMakesTheirPagesOnce)
{
    constexpr size_t Count = 3'000'000; // 24 MB of values
    constexpr size_t Block = 4096;
    // Whole numbers plus a quarter are exact in binary, so the check can ask for equality.
    const auto value = [](size_t i) { return static_cast<double>(i % 1000) + 0.25; };
    struct Case {
        const char *what;
        std::function<void(StatsCalculator &)> gather;
    };
    const Case cases[] = {
        {"added one at a time",
         [&](StatsCalculator &stats) {
             for (size_t i = 0; i < Count; ++i)
                 stats.AddValue(value(i), false);
         }},
        {"written in place a block at a time",
         [&](StatsCalculator &stats) {
             // The last block reaches past the end: 733 blocks of 4096 make 3002368 slots, and
             // KeepValues cuts the 2368 extra ones.
             for (size_t i = 0; i < Count; i += Block) {
                 double *at = stats.ExtendValues(Block);
                 for (size_t k = 0; k < Block; ++k)
                     at[k] = value(i + k);
             }
             stats.KeepValues(Count);
         }},
        {"half written in place, then added one at a time",
         [&](StatsCalculator &stats) {
             // Half of the list is claimed at once and filled completely; the values added after
             // it must continue the same list without the first half being copied to new pages.
             double *at = stats.ExtendValues(Count / 2);
             for (size_t i = 0; i < Count / 2; ++i)
                 at[i] = value(i);
             for (size_t i = Count / 2; i < Count; ++i)
                 stats.AddValue(value(i), false);
         }},
    };
    // With pages of 4096 bytes this is 24000000 / 4096 = 5859. The limit below allows a quarter
    // more, 7323, for bookkeeping and growth, while a list copied even once in full would exceed
    // it.
    const long pages = static_cast<long>(Count * sizeof(double) / static_cast<size_t>(sysconf(_SC_PAGESIZE)));
    for (const Case &c : cases) {
        StatsCalculator stats(-1);
        // Read after the calculator is built and again right after gathering, so that neither its
        // construction nor the checks below count.
        const long before = PagesMade();
        c.gather(stats);
        const long made = PagesMade() - before;
        EXPECT_LT(made, pages + pages / 4) << c.what << ": " << made << " pages made for " << pages;
        ASSERT_EQ(stats.Count(), static_cast<int64_t>(Count)) << c.what;
        const auto values = stats.Values();
        // Differences are counted and tested once, which avoids three million separate checks and
        // as many messages on failure.
        size_t wrong = 0;
        for (size_t i = 0; i < Count; ++i)
            wrong += values[i] != value(i);
        EXPECT_EQ(wrong, 0u) << c.what;
    }
}

// This function numbers its elements from 1, so it is given the start of the array and a count
// that leaves out a[0]. Unlike the calculator's median it does sort the caller's data.
TEST(Median, SortsElementsOneToNInPlace)
{
    const float sentinel = -123;
    struct Case {
        std::vector<float> a; // a[0] is the untouched sentinel
        float median;
        std::vector<float> after;
    } cases[] = {
        {{sentinel, 4, 1, 3, 2}, 2.5f, {sentinel, 1, 2, 3, 4}},
        {{sentinel, 9, -1, 5}, 5, {sentinel, -1, 5, 9}},
        {{sentinel, 7}, 7, {sentinel, 7}},
        {{sentinel}, 0, {sentinel}},
    };
    // The case is taken by non-const reference because the call reorders its list, which is then
    // compared with the expected order.
    for (Case &c : cases) {
        EXPECT_FLOAT_EQ(Median(c.a.data(), static_cast<int>(c.a.size()) - 1), c.median);
        EXPECT_EQ(c.a, c.after);
    }
    std::vector<float> withNan = {sentinel, 2, std::numeric_limits<float>::quiet_NaN(), 1, 3};
    // The NaN counts as one of the four elements, so the middle pair is 2 and 3. The calculator's
    // median would pass over it and give 2.
    EXPECT_FLOAT_EQ(Median(withNan.data(), 4), 2.5f); // NaN sorts last
    EXPECT_TRUE(std::isnan(withNan[4]));
    // A null pointer gives 0 whatever the count says.
    EXPECT_EQ(Median(nullptr, 3), 0);
}

TEST(StatsCalculator, StatisticTexts)
{
    StatsCalculator ints(3);
    for (const char *t : {"12", "7", "-3"})
        ints.AddText(t);
    StatsCalculator floats(3);
    for (const char *t : {"1.25", "10.5"})
        floats.AddText(t);
    StatsCalculator empty(3);
    struct Case {
        // A reference, so several rows can ask the same calculator for different figures; reading
        // one must not affect the next.
        StatsCalculator &stats;
        uint8_t k;
        // Figures in the column's own unit are padded to its format width, but the mean and
        // deviation of an integer column get three decimals: 16 / 3 is shown as 5.333. An empty
        // column has no minimum, maximum or range to show, so these are empty texts, while its
        // median is 0.
        const char *text;
    } cases[] = {
        {ints, 0, " 16"},     {ints, 1, "7.638"},      {ints, 3, "5.333"},       {ints, 4, "  7"},
        {ints, 5, " -3"},     {ints, 6, " 12"},        {ints, 7, " 15"},         {ints, 9, "3"},
        {ints, 11, "3"},      {ints, 17, "INTEGER"},   {floats, 0, "11.75"},     {floats, 1, " 6.54"},
        {floats, 3, " 5.88"}, {floats, 4, " 5.88"},    {floats, 12, "4"},        {floats, 13, "2"},
        {floats, 14, "2"},    {empty, 5, ""},          {empty, 6, ""},           {empty, 7, ""},
        {empty, 4, "0"},      {empty, 18, "unknown!"}, {empty, 255, "unknown!"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.stats.GetStatText(c.k), c.text) << int(c.k);
}

TEST(StatsCalculator, ReportLines)
{
    StatsCalculator stats(3);
    for (const char *t : {"12", "7", "-3"})
        stats.AddText(t);
    const std::vector<std::string> some = stats.ReportLines(false);
    // Stops here on a wrong size, as front and back need a list that is not empty.
    ASSERT_EQ(some.size(), 11u);
    EXPECT_EQ(some.front(), "sum      :           16");
    EXPECT_EQ(some.back(), "nulls    :            0");
    const std::vector<std::string> all = stats.ReportLines(true);
    // The full report has one line for each of the 18 statistics. A line is the label padded to
    // nine characters, a colon, and the value aligned to the right.
    ASSERT_EQ(all.size(), 18u);
    EXPECT_EQ(all.back(), "type     :      INTEGER");
}

TEST(StatsCalculator, DefinitionLines)
{
    StatsCalculator easting(3);
    easting.AddText("1234567.89");
    // The ten characters of the number give F11.2 and a null pattern of the same eleven
    // characters. An empty extra part leaves no stray comma.
    EXPECT_EQ(easting.DefnLine(3, "Easting", ""),
              "DEFN 3 ST=RECD,RT=;Easting:F11.2:-9999999.99,NAME=Easting");
    StatsCalculator name(3);
    name.AddText("abc");
    // Punctuation in the name becomes an underscore but the blank stays, and the extra text goes
    // before NAME. A text column has no null pattern, so the format is followed directly by the
    // comma.
    EXPECT_EQ(name.DefnLine(1, "Hole-ID (2)", "UNITS=none"),
              "DEFN 1 ST=RECD,RT=;Hole_ID _2_:A5,UNITS=none,NAME=Hole_ID _2_");
}

TEST(StatsCalculator, FieldTypes)
{
    struct Case {
        std::vector<std::string> texts;
        // Code 1 is a text, 2 an integer and 4 a number with decimals. A single decimal number
        // makes the column 4, a single text makes it 1. The width is at least 1 even when nothing
        // was counted.
        int code, width, precision;
    } cases[] = {
        {{"abc", "1"}, 1, 3, 1},
        {{"1.25", "3"}, 4, 4, 2},
        {{"12", "-3"}, 2, 2, 1},
        {{}, 1, 1, 0}, // nothing counted: a text field
    };
    for (const Case &c : cases) {
        StatsCalculator stats(-1);
        stats.SetName("Depth (m)");
        for (const std::string &t : c.texts)
            stats.AddText(t);
        const FieldType field = stats.GetFieldType();
        EXPECT_EQ(field.TypeCode, c.code);
        EXPECT_EQ(field.Width, c.width);
        EXPECT_EQ(field.Precision, c.precision);
        EXPECT_EQ(field.Name, "Depth__m_");
    }
}

TEST(StatsProcessor, Correlation)
{
    struct Case {
        const char *what;
        std::vector<float> x, y;
        // A constant column would mean dividing by a zero deviation; it gives 1.0000, and so does
        // a list without pairs. In the partial case the products of the deviations add up to 8 and
        // each sum of squares is 10, so the result is 8 / 10.
        const char *text;
    } cases[] = {
        {"proportional", {1, 2, 3, 4}, {2, 4, 6, 8}, "1.0000"},
        {"opposed", {1, 2, 3, 4}, {8, 6, 4, 2}, "-1.0000"},
        {"constant column", {1, 2, 3, 4}, {5, 5, 5, 5}, "1.0000"},
        {"no pairs", {}, {}, "1.0000"},
        {"partial", {1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}, "0.8000"},
    };
    for (const Case &c : cases) {
        StatsProcessor p;
        for (size_t i = 0; i < c.x.size(); ++i)
            p.AddPair(c.x[i], c.y[i]);
        EXPECT_EQ(p.CorrelationText(), c.text) << c.what;
    }
    StatsProcessor p;
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f})
        p.AddPair(x, 2 * x);
    // The products of the deviations add up to 10 and are divided by n - 1 = 3.
    EXPECT_NEAR(p.Covariance(), 10.0 / 3.0, 1e-9);
}

TEST(StatsProcessor, SkipsPairsWithNulls)
{
    // A pair is dropped whole when either side is unusable, so X and Y keep equal counts and their
    // rows stay matched. A text that is no number is skipped here, where AddText would add its
    // key.
    StatsProcessor p;
    p.SetNullValue(-1);
    p.AddTextPair("1", "2");
    p.AddTextPair("2", "4");
    p.AddTextPair("-99999", "6"); // null marker
    p.AddTextPair("3", "abc");    // no number
    p.AddTextPair("-1", "8");     // the holder's null
    p.AddTextPair("4", "1e31");   // out of range
    p.AddTextPair("3", "6");
    // Four of the seven pairs are dropped; those left are (1, 2), (2, 4) and (3, 6), exactly
    // proportional.
    EXPECT_EQ(p.X.Count(), 3);
    EXPECT_EQ(p.Y.Count(), 3);
    EXPECT_EQ(p.CorrelationText(), "1.0000");
}

// A far pair is part of the correlation like any other; the result never leaves [-1, 1].
TEST(StatsProcessor, FarPairsKeepCorrelationInRange)
{
    StatsProcessor p;
    for (int i = 1; i <= 200; ++i)
        p.AddPair(static_cast<float>(i), static_cast<float>(i + (i % 7)));
    // The first 200 pairs rise together, so their correlation is near 1. This one outweighs them
    // and pulls it close to -1, where rounding could carry the quotient just past the limit.
    p.AddPair(1e6f, -1e6f);
    const double r = p.Correlation();
    EXPECT_GE(r, -1.0);
    EXPECT_LE(r, 1.0);
    EXPECT_LT(r, -0.99);
}

TEST(FieldType, NamesAreSafeForMapInfo)
{
    struct Case {
        // Letters and digits are kept, other characters, blanks included, become underscores one
        // for one, and the result is cut to 31 characters.
        std::string name, stored;
    } cases[] = {
        {"Depth (m)", "Depth__m_"},
        {"Depth (m).1", "Depth__m__1"},
        {"a/b:c", "a_b_c"},
        {std::string(40, 'x'), std::string(31, 'x')},
        {"Station (m) and more text beyond the limit", "Station__m__and_more_text_beyon"},
        {"", ""},
    };
    for (const Case &c : cases) {
        FieldType field;
        field.SetName(c.name);
        EXPECT_EQ(field.Name, c.stored) << c.name;
        EXPECT_EQ(field.GetName(), c.stored) << c.name;
    }
    FieldType raw;
    // The field is public and can be set without SetName, so GetName has to clean the name as
    // well.
    raw.Name = "E (m)";
    EXPECT_EQ(raw.GetName(), "E__m_");
}

TEST(FieldType, FormatsGiveWidthAndDecimals)
{
    struct Case {
        const char *format;
        int width, precision;
    } cases[] = {
        {"F10.3", 10, 3}, {"I10", 10, 0}, {"A4", 4, 0}, {"E12.4", 12, 4}, {"", -1, 0},
    };
    for (const Case &c : cases) {
        FieldType field;
        // A code that differs from a new column's usual 1, 2 or 4, so that a change made by
        // SetFormat would show.
        field.TypeCode = 5;
        field.SetFormat(c.format);
        EXPECT_EQ(field.Text, c.format);
        // A format without digits has the width -1, which sets it apart from any real width; a
        // format without a point has 0 decimals.
        EXPECT_EQ(field.Width, c.width) << c.format;
        EXPECT_EQ(field.Precision, c.precision) << c.format;
        EXPECT_EQ(field.TypeCode, 5) << c.format; // the type code is left alone
    }
}
