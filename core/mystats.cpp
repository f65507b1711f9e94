#include "core/mystats.h"

#include "core/inlines.h"

#include "core/constants.h"
#include "core/myutils_convert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string_view>

namespace {

constexpr double ValueLimit = 1e30;

// Characters that ASEG-GDF definition readers cannot take in a field name.
constexpr std::string_view DefnBadChars = "//:*?<>|.!@#$%^&*()-+";

std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(size > 0 ? size : 0, '\0');
    if (size > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A minus sign and nines, with a point before the last decimals when there are any.
std::string Nines(int digits, int decimals = -1)
{
    std::string text = "-";
    text.append(static_cast<size_t>(std::max(digits, 0)), '9');
    if (decimals >= 0) {
        text += '.';
        text.append(static_cast<size_t>(decimals), '9');
    }
    return text;
}

bool WithinLimits(float x)
{
    return x > -ValueLimit && x < ValueLimit;
}

// Sums of a run of values, taken about a pivot near their mean so that the variance keeps its
// precision for data far from zero (eastings, northings).
struct Sums {
    double count = 0;
    double shifted = 0;   // sum of (x - pivot)
    double shiftedSq = 0; // sum of (x - pivot)^2
    double Mean(double pivot) const { return pivot + shifted / count; }
    // Sample variance; never below 0, whatever the rounding.
    double Variance() const
    {
        return count > 1 ? std::max(0.0, (shiftedSq - shifted * shifted / count) / (count - 1)) : 0.0;
    }
};

// One pass over all values: range, plain sums and the sums about the first value.
struct FirstPass {
    float min = 1e32f;
    float max = -1e32f;
    double sum = 0;
    double sumSq = 0;
    Sums about;
};

// The loops below keep Lanes independent sums, so the compiler can run them side by side without
// reordering any one sum.
constexpr size_t Lanes = 4;

FirstPass ScanAll(std::span<const float> v, double pivot)
{
    double sum[Lanes] = {}, sumSq[Lanes] = {}, sh[Lanes] = {}, shSq[Lanes] = {};
    float lo[Lanes], hi[Lanes];
    std::fill(lo, lo + Lanes, 1e32f);
    std::fill(hi, hi + Lanes, -1e32f);
    const size_t n = v.size();
    for (size_t i = 0; i < n; i += Lanes) {
        for (size_t j = 0; j < Lanes && i + j < n; ++j) {
            const float x = v[i + j];
            const double d = x;
            const double s = d - pivot;
            sum[j] += d;
            sumSq[j] += d * d;
            sh[j] += s;
            shSq[j] += s * s;
            lo[j] = std::min(lo[j], x);
            hi[j] = std::max(hi[j], x);
        }
    }
    FirstPass r;
    r.about.count = static_cast<double>(n);
    for (size_t j = 0; j < Lanes; ++j) {
        r.min = std::min(r.min, lo[j]);
        r.max = std::max(r.max, hi[j]);
        r.sum += sum[j];
        r.sumSq += sumSq[j];
        r.about.shifted += sh[j];
        r.about.shiftedSq += shSq[j];
    }
    return r;
}

// The values within [low, high], summed about the pivot; the rest are outliers.
Sums ScanKept(std::span<const float> v, float low, float high, double pivot)
{
    double kept[Lanes] = {}, sh[Lanes] = {}, shSq[Lanes] = {};
    const size_t n = v.size();
    for (size_t i = 0; i < n; i += Lanes) {
        for (size_t j = 0; j < Lanes && i + j < n; ++j) {
            const float x = v[i + j];
            const bool in = x >= low && x <= high;
            const double s = in ? static_cast<double>(x) - pivot : 0.0;
            kept[j] += in;
            sh[j] += s;
            shSq[j] += s * s;
        }
    }
    Sums r;
    for (size_t j = 0; j < Lanes; ++j) {
        r.count += kept[j];
        r.shifted += sh[j];
        r.shiftedSq += shSq[j];
    }
    return r;
}

// Floats as unsigned keys in the same order, for a radix selection.
uint32_t OrderedKey(float x)
{
    const auto u = std::bit_cast<uint32_t>(x);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

float FromOrderedKey(uint32_t key)
{
    return std::bit_cast<float>((key & 0x80000000u) ? (key & 0x7fffffffu) : ~key);
}

// The bin that holds the value of the given rank, and how many values lie in the bins before it.
template <class Count>
std::pair<uint32_t, uint64_t> BinOfRank(const std::vector<Count> &counts, uint64_t rank)
{
    uint64_t before = 0;
    for (uint32_t bin = 0; bin < counts.size(); ++bin) {
        if (before + counts[bin] > rank)
            return {bin, before};
        before += counts[bin];
    }
    return {static_cast<uint32_t>(counts.size() - 1), before};
}

// The median of the values that are numbers, without copying or reordering them: the high 16 bits of
// the middle values' keys come from one counting pass, the low 16 bits from a second over that bin.
// Counts of 32 bits serve any list that holds fewer values than they count to, at half the memory.
template <class Count> float SelectMedian(std::span<const float> v)
{
    constexpr uint32_t Bins = 1u << 16;
    thread_local std::vector<Count> counts(Bins);
    std::fill(counts.begin(), counts.end(), 0);
    uint64_t n = 0;
    for (float x : v) {
        if (!std::isnan(x)) {
            ++counts[OrderedKey(x) >> 16];
            ++n;
        }
    }
    if (n == 0)
        return 0;
    const uint64_t upperRank = n / 2;
    const uint64_t lowerRank = n % 2 == 1 ? upperRank : upperRank - 1;
    const auto [lowerBin, beforeLower] = BinOfRank(counts, lowerRank);
    const auto [upperBin, beforeUpper] = BinOfRank(counts, upperRank);
    uint32_t lowerKey = 0, upperKey = 0;
    if (lowerBin == upperBin) {
        std::fill(counts.begin(), counts.end(), 0);
        for (float x : v) {
            const uint32_t key = OrderedKey(x);
            if ((key >> 16) == lowerBin && !std::isnan(x))
                ++counts[key & 0xffffu];
        }
        lowerKey = (lowerBin << 16) | BinOfRank(counts, lowerRank - beforeLower).first;
        upperKey = (upperBin << 16) | BinOfRank(counts, upperRank - beforeLower).first;
    } else {
        // The middle ranks straddle two bins: the largest of the one and the smallest of the other.
        lowerKey = lowerBin << 16;
        upperKey = (upperBin << 16) | 0xffffu;
        for (float x : v) {
            const uint32_t key = OrderedKey(x);
            if (std::isnan(x))
                continue;
            if ((key >> 16) == lowerBin)
                lowerKey = std::max(lowerKey, key);
            else if ((key >> 16) == upperBin)
                upperKey = std::min(upperKey, key);
        }
    }
    const float upper = FromOrderedKey(upperKey);
    return n % 2 == 1 ? upper : (FromOrderedKey(lowerKey) + upper) * 0.5f;
}

} // namespace

float Median(float *a, int n)
{
    if (a == nullptr || n <= 0)
        return 0;
    // NaN last keeps the ordering strict, so the sort stays within the array.
    std::sort(a + 1, a + n + 1, [](float x, float y) { return x < y || (std::isnan(y) && !std::isnan(x)); });
    if (n % 2 == 1)
        return a[(n + 1) / 2];
    return (a[n / 2] + a[n / 2 + 1]) * 0.5f;
}

StatsCalculator::StatsCalculator(float outlierFactor) : factor_(outlierFactor) {}

void StatsCalculator::Invalidate()
{
    valid_ = false;
    minMaxValid_ = false;
    medianValid_ = false;
}

bool StatsCalculator::AddValue(float x, bool nullTest)
{
    Invalidate();
    if (!WithinLimits(x) || (nullTest && IsNullMarker(x))) {
        ++tally_.nulls;
        return false;
    }
    values_.push_back(x);
    ++tally_.floats;
    return true;
}

void StatsCalculator::AddText(std::string_view text)
{
    Invalidate();
    float x = 0;
    if (ClassifyText(text, tally_, x))
        values_.push_back(x);
}

bool StatsCalculator::ClassifyText(std::string_view text, Tally &tally, float &x) const
{
    const std::string_view t = Trim(text);
    tally.width = std::max(tally.width, static_cast<int>(t.size()));
    // The commonest cells first: plain decimals, and texts that start like no number (no sign, digit,
    // point, '$' or tab in front), which count as strings with their keys for values.
    float number = 0;
    int decimals = 0, digits = 0;
    if (TryParsePlainDecimal(t, number, decimals, digits)) {
        const int plain = ClassifyPlain(number, decimals, digits, tally, x);
        if (plain >= 0)
            return plain > 0;
    } else if (!t.empty()) {
        const char c = t.front();
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '$' || c == '\t'))
            return ClassifyWord(static_cast<int>(t.size()), TextKey(text), tally, x);
    }

    // The text is read as a number once.
    const bool isNumber = TryParseFloat(t, number);
    // A cell holding the null marker is a missing number, not a text: it must not turn a numeric
    // column into a string column.
    if (isNumber && IsNullMarker(number)) {
        ++tally.nulls;
        return false;
    }

    const float value = isNumber ? number : TextToFloatOrKey(text, NullValue, true);
    const size_t point = t.find('.');
    const size_t exponent = t.find_first_of("eE");
    if (isNumber && exponent != std::string_view::npos) {
        // '1.25E-03' needs 5 decimals and '1.5E+20' 21 digits when written in fixed form, so the
        // width and precision of an exported column come from the value, not from the text.
        ++tally.floats;
        int power = 0;
        const std::string_view powerDigits = t.substr(exponent + 1);
        std::from_chars(powerDigits.data() + (powerDigits.starts_with('+') ? 1 : 0),
                        powerDigits.data() + powerDigits.size(), power);
        const int mantissaDecimals =
            point != std::string_view::npos && point < exponent ? static_cast<int>(exponent - point - 1) : 0;
        const int fixedDecimals = std::clamp(mantissaDecimals - power, 0, 15);
        tally.precision = std::max(tally.precision, fixedDecimals);
        const double magnitude = std::fabs(static_cast<double>(number));
        const int wholeDigits = magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
        tally.width = std::max(tally.width, (number < 0 ? 1 : 0) + wholeDigits +
                                                (fixedDecimals > 0 ? fixedDecimals + 1 : 0));
    } else if (isNumber && point != std::string_view::npos) {
        ++tally.floats;
        tally.precision = std::max(tally.precision, static_cast<int>(t.size() - point - 1));
    } else if (IsIntegerText(t)) {
        ++tally.ints;
    } else {
        ++tally.nulls;
        ++tally.strings;
        if (t.empty())
            return false;
    }
    return Classified(value, tally, x);
}

void StatsCalculator::AddStrings(const std::vector<std::string> &list, int first, int end)
{
    values_.clear();
    head_ = 0;
    const int size = static_cast<int>(list.size());
    const int stop = (end < 0 || end > size) ? size : end;
    for (int i = std::max(first, 0); i < stop; ++i)
        AddText(list[i]);
    outliers_ = 0;
    sd_ = mean_ = median_ = cv_ = 0;
    Invalidate();
}

void StatsCalculator::Absorb(StatsCalculator &part)
{
    Invalidate();
    const auto v = part.Values();
    values_.insert(values_.end(), v.begin(), v.end());
    tally_.Add(part.tally_);
    part.Clear();
    part.tally_ = {};
}

float *StatsCalculator::ExtendValues(size_t n)
{
    Invalidate();
    const size_t size = values_.size();
    values_.resize(size + n);
    return values_.data() + size;
}

void StatsCalculator::KeepValues(size_t count)
{
    Invalidate();
    values_.resize(std::min(values_.size(), head_ + count));
}

void StatsCalculator::ShiftValue(float x)
{
    if (head_ < values_.size())
        ++head_;
    values_.push_back(x);
    // Drop the values that left the window once they are the larger part of the list.
    if (head_ > 1024 && head_ * 2 > values_.size()) {
        values_.erase(values_.begin(), values_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    Invalidate();
}

void StatsCalculator::Clear()
{
    values_.clear();
    head_ = 0;
    Invalidate();
}

void StatsCalculator::ComputeMinMax()
{
    const auto v = Values();
    float lo = 1e32f, hi = -1e32f;
    for (float x : v) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    min_ = lo;
    max_ = hi;
    minMaxValid_ = true;
}

void StatsCalculator::ComputeStats()
{
    const auto v = Values();
    const int64_t n = Count();
    float sd = 0, mean = 0;
    outliers_ = 0;
    sum_ = sumOfSquares_ = 0;
    min_ = 1e32f;
    max_ = -1e32f;
    if (n > 0) {
        const double pivot = v[0];
        const FirstPass all = ScanAll(v, pivot);
        min_ = all.min;
        max_ = all.max;
        sum_ = all.sum;
        sumOfSquares_ = all.sumSq;
        if (n > 1) {
            mean = static_cast<float>(all.about.Mean(pivot));
            if (std::fabs(min_ - max_) > 0.0001f)
                sd = static_cast<float>(std::sqrt(all.about.Variance()));
        } else {
            mean = static_cast<float>(sum_);
        }
        // Clip until a pass leaves the mean unchanged. The previous mean starts as "none", so data
        // whose mean is exactly 0 are clipped like any other.
        const bool clipping = factor_ != -1.0f;
        const float allMean = mean, allSd = sd;
        float previous = std::numeric_limits<float>::quiet_NaN();
        while (sd != 0 && mean != previous) {
            previous = mean;
            const float low = mean - sd * factor_;
            const float high = mean + sd * factor_;
            if (!clipping || (min_ >= low && max_ <= high)) {
                // Every value is kept: the statistics of all values, without another pass.
                outliers_ = 0;
                mean = allMean;
                sd = allSd;
                continue;
            }
            const Sums kept = ScanKept(v, low, high, previous);
            outliers_ = n - static_cast<int64_t>(kept.count);
            if (kept.count > 0)
                mean = static_cast<float>(kept.Mean(previous));
            const double variance = kept.Variance();
            sd = variance > 0 ? static_cast<float>(std::sqrt(variance)) : 0.0f;
        }
    }
    mean_ = mean;
    sd_ = sd;
    cv_ = mean_ > 0 ? sd_ / mean_ * 100.0f : 0.0f;
    minMaxValid_ = true;
    FortranFormat();
    valid_ = true;
}

void StatsCalculator::EnsureComputed()
{
    if (!valid_)
        ComputeStats();
}

double StatsCalculator::GetSum()
{
    EnsureComputed();
    return sum_;
}

double StatsCalculator::GetSumOfSquares()
{
    EnsureComputed();
    return sumOfSquares_;
}

float StatsCalculator::GetStdDev()
{
    EnsureComputed();
    return sd_;
}

float StatsCalculator::GetMean()
{
    EnsureComputed();
    return mean_;
}

float StatsCalculator::GetCV()
{
    EnsureComputed();
    return cv_;
}

int64_t StatsCalculator::GetOutliers()
{
    EnsureComputed();
    return outliers_;
}

float StatsCalculator::GetMin()
{
    if (!minMaxValid_)
        ComputeMinMax();
    return min_;
}

float StatsCalculator::GetMax()
{
    if (!minMaxValid_)
        ComputeMinMax();
    return max_;
}

float StatsCalculator::GetRange()
{
    return GetMax() - GetMin();
}

int64_t StatsCalculator::GetMinMax(float &min, float &max)
{
    min = GetMin();
    max = GetMax();
    return Count();
}

float StatsCalculator::GetMedian()
{
    // Selected in place of sorting, so the order of the values (moving windows, paired columns) survives.
    if (!medianValid_) {
        const auto v = Values();
        median_ = v.size() < UINT32_MAX ? SelectMedian<uint32_t>(v) : SelectMedian<uint64_t>(v);
        medianValid_ = true;
    }
    return median_;
}

std::string StatsCalculator::FortranFormat()
{
    if (tally_.strings > 0) {
        type_ = StringType;
        return Format("A%d", tally_.width + 2);
    }
    if (tally_.floats > 0) {
        type_ = FloatType;
        return Format("F%d.%d", tally_.width + 1, tally_.precision);
    }
    if (tally_.ints > 0) {
        type_ = IntegerType;
        return Format("I%d", tally_.width + 1);
    }
    return {};
}

std::string StatsCalculator::CFormat()
{
    FortranFormat();
    switch (type_) {
    case IntegerType: return Format("%s%d%s", "%", tally_.width + 1, "d");
    case FloatType: return Format("%s%d.%df", "%", tally_.width + 1, tally_.precision);
    case StringType: return Format(" %s%d%s", "%-", tally_.width + 1, "s");
    default: return "%s";
    }
}

std::string StatsCalculator::NullPattern()
{
    if (tally_.strings > 0) {
        type_ = StringType;
        return {};
    }
    if (tally_.floats > 0) {
        type_ = FloatType;
        return Nines(tally_.width - tally_.precision - 1, std::max(tally_.precision, 0));
    }
    if (tally_.ints > 0) {
        type_ = IntegerType;
        return Nines(tally_.width);
    }
    return {};
}

std::string StatsCalculator::DefnLine(int record, const std::string &name, const std::string &extra)
{
    std::string clean = name;
    std::replace_if(
        clean.begin(), clean.end(), [](char c) { return DefnBadChars.find(c) != std::string_view::npos; },
        '_');
    std::string line = "DEFN " + std::to_string(record) + " ST=RECD,RT=;" + clean + ":" + FortranFormat();
    const std::string pattern = NullPattern();
    if (!pattern.empty())
        line += ":" + pattern;
    if (!extra.empty())
        line += "," + extra;
    return line + ",NAME=" + clean;
}

FieldType StatsCalculator::GetFieldType()
{
    FieldType field;
    // A column without any counted text is taken as Char: a text field holds whatever comes later.
    field.TypeCode = tally_.strings > 0 ? 1 : tally_.floats > 0 ? 4 : tally_.ints > 0 ? 2 : 1;
    field.Width = field.TypeCode == 1 ? std::max(tally_.width, 1) : tally_.width;
    field.Precision = tally_.precision;
    field.SetName(name_);
    return field;
}

std::string StatsCalculator::FormatByType(double value)
{
    switch (type_) {
    case FloatType: return Format(CFormat().c_str(), value);
    case IntegerType: return Format("%*lld", tally_.width + 1, TruncSaturated<long long>(value));
    default: return Format("%.3f", value);
    }
}

std::string StatsCalculator::GetStatText(uint8_t k)
{
    const std::string cFormat = CFormat();
    const auto spread = [&](double value) {
        return type_ == FloatType ? Format(cFormat.c_str(), value) : Format("%.3f", value);
    };
    const bool empty = Count() == 0;
    switch (k) {
    case 0: return FormatByType(GetSum());
    case 1: return spread(GetStdDev());
    case 2: return spread(GetCV());
    case 3: return spread(GetMean());
    case 4: return FormatByType(GetMedian());
    case 5: return empty ? std::string() : FormatByType(GetMin());
    case 6: return empty ? std::string() : FormatByType(GetMax());
    case 7: return empty ? std::string() : FormatByType(GetRange());
    case 8: return Format("%lld", static_cast<long long>(GetOutliers()));
    case 9: return Format("%lld", static_cast<long long>(Count()));
    case 10: return Format("%lld", static_cast<long long>(tally_.nulls));
    case 11: return Format("%lld", static_cast<long long>(tally_.nulls + Count()));
    case 12: return Format("%d", tally_.width);
    case 13: return Format("%d", tally_.precision);
    case 14: return Format("%lld", static_cast<long long>(tally_.floats));
    case 15: return Format("%lld", static_cast<long long>(tally_.ints));
    case 16: return Format("%lld", static_cast<long long>(tally_.strings));
    case 17: {
        std::string name(ValueTypeNames[type_ < ValueTypeNames.size() ? type_ : FloatType]);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        return name;
    }
    default: return "unknown!";
    }
}

std::vector<std::string> StatsCalculator::ReportLines(bool all)
{
    std::vector<std::string> lines;
    const size_t last = all ? StatisticNames.size() : 11;
    for (size_t k = 0; k < last; ++k) {
        const std::string keyword(StatisticNames[k]);
        lines.push_back(Format("%-9s: %12s", keyword.c_str(), GetStatText(static_cast<uint8_t>(k)).c_str()));
    }
    return lines;
}

StatsProcessor::StatsProcessor() : X(12.0f), Y(12.0f) {}

void StatsProcessor::SetNullValue(float value)
{
    X.SetNullValue(value);
    Y.SetNullValue(value);
}

void StatsProcessor::AddPair(float x, float y)
{
    const auto usable = [](float v, float null) { return v != null && v != NullValue && WithinLimits(v); };
    if (usable(x, X.GetNullValue()) && usable(y, Y.GetNullValue())) {
        X.AddValue(x, false);
        Y.AddValue(y, false);
    }
}

void StatsProcessor::AddTextPair(const std::string &xText, const std::string &yText)
{
    AddPair(TextToFloatOrKey(xText, NullValue, false), TextToFloatOrKey(yText, NullValue, false));
}

namespace {

// Means, then the centred sums of products, over all pairs: the same n - 1 for the covariance and
// both deviations, so that proportional columns correlate at exactly 1.
struct PairSums {
    double n = 0, xx = 0, yy = 0, xy = 0;
};

PairSums CentredSums(std::span<const float> x, std::span<const float> y)
{
    PairSums s;
    const size_t n = std::min(x.size(), y.size());
    if (n == 0)
        return s;
    double mx = 0, my = 0;
    for (size_t i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    for (size_t i = 0; i < n; ++i) {
        const double dx = x[i] - mx, dy = y[i] - my;
        s.xx += dx * dx;
        s.yy += dy * dy;
        s.xy += dx * dy;
    }
    s.n = static_cast<double>(n);
    return s;
}

} // namespace

double StatsProcessor::Covariance() const
{
    const PairSums s = CentredSums(X.Values(), Y.Values());
    return s.n > 1 ? s.xy / (s.n - 1) : 0.0;
}

double StatsProcessor::Correlation() const
{
    const PairSums s = CentredSums(X.Values(), Y.Values());
    if (s.n < 2)
        return 1.0;
    const double product = std::sqrt(s.xx / (s.n - 1)) * std::sqrt(s.yy / (s.n - 1));
    return product == 0 ? 1.0 : (s.xy / (s.n - 1)) / product;
}

std::string StatsProcessor::CorrelationText() const
{
    return FloatToStrWidth(Correlation(), 6, 4);
}
