#include "core/mystats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string_view>

namespace {

constexpr float NullValue = -99999.0f;
constexpr int TextKeyLength = 5;
constexpr std::array<std::string_view, 18> StatisticNames = {
    "sum",   "sd",    "cv",    "mean",  "median",    "min",    "max",  "range",   "outliers",
    "count", "nulls", "total", "width", "precision", "floats", "ints", "strings", "type"};
constexpr std::array<std::string_view, 3> ValueTypeNames = {"Integer", "Float", "String"};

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

// A decimal number with optional sign, point and exponent; blanks around it allowed.
bool ParseFloat(std::string_view text, double &value)
{
    text = Trim(text);
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    size_t digits = 0;
    for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'); ++i)
        digits += text[i] != '.';
    if (digits == 0)
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

float TextToFloatOrKey(std::string_view text, float fallback, bool key)
{
    double value = 0;
    if (ParseFloat(text, value))
        return static_cast<float>(value);
    if (!key)
        return fallback;
    float sum = 0;
    const size_t count = std::min(text.size(), static_cast<size_t>(TextKeyLength));
    for (size_t i = text.size() - count; i < text.size(); ++i)
        sum += static_cast<signed char>(text[i]);
    return sum;
}

// Decimal digits with an optional sign, or '$' and hexadecimal digits, that fit 32 bits and are not -99999.
bool IsIntegerText(std::string_view text)
{
    int value = 0;
    std::from_chars_result result{};
    if (!text.empty() && text[0] == '$') {
        text.remove_prefix(1);
        unsigned hex = 0;
        result = std::from_chars(text.data(), text.data() + text.size(), hex, 16);
        value = static_cast<int>(hex);
    } else {
        if (!text.empty() && text[0] == '+')
            text.remove_prefix(1);
        result = std::from_chars(text.data(), text.data() + text.size(), value);
    }
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size() &&
           value != -99999;
}

bool IsFloatText(std::string_view text)
{
    double value = 0;
    return ParseFloat(text, value) && static_cast<float>(value) != NullValue;
}

std::string FloatToStrWidth(float value, int width, int decimals)
{
    return width == 0 ? Format("%.*f", decimals, static_cast<double>(value))
                      : Format("%*.*f", width, decimals, static_cast<double>(value));
}

long long TruncToInt64(double value)
{
    constexpr double limit = 9.2e18;
    return std::isnan(value) ? 0 : static_cast<long long>(std::clamp(value, -limit, limit));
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

FirstPass ScanAll(std::span<const float> v, double pivot)
{
    FirstPass r;
    double sum = 0, sumSq = 0, sh = 0, shSq = 0;
    float lo = r.min, hi = r.max;
    for (float x : v) {
        const double d = x;
        const double s = d - pivot;
        sum += d;
        sumSq += d * d;
        sh += s;
        shSq += s * s;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    r.min = lo;
    r.max = hi;
    r.sum = sum;
    r.sumSq = sumSq;
    r.about = {static_cast<double>(v.size()), sh, shSq};
    return r;
}

// The values within [low, high], summed about the pivot; the rest are outliers.
Sums ScanKept(std::span<const float> v, float low, float high, double pivot)
{
    double kept = 0, sh = 0, shSq = 0;
    for (float x : v) {
        const bool in = x >= low && x <= high;
        const double s = in ? static_cast<double>(x) - pivot : 0.0;
        kept += in;
        sh += s;
        shSq += s * s;
    }
    return {kept, sh, shSq};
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

bool StatsCalculator::IsNullMarker(float x) const
{
    return x == nullValue_ || x == NullValue;
}

bool StatsCalculator::AddValue(float x, bool nullTest)
{
    Invalidate();
    if (!WithinLimits(x) || (nullTest && IsNullMarker(x))) {
        ++nulls_;
        return false;
    }
    values_.push_back(x);
    ++floats_;
    return true;
}

void StatsCalculator::AddText(const std::string &text)
{
    Invalidate();
    const std::string_view t = Trim(text);
    width_ = std::max(width_, static_cast<int>(t.size()));

    // A cell holding the null marker is a missing number, not a text: it must not turn a numeric
    // column into a string column.
    double number = 0;
    if (ParseFloat(t, number) && IsNullMarker(static_cast<float>(number))) {
        ++nulls_;
        return;
    }

    const float x = TextToFloatOrKey(text, NullValue, true);
    if (t.find('.') != std::string_view::npos && IsFloatText(t)) {
        ++floats_;
        if (t.find_first_of("eE") == std::string_view::npos)
            precision_ = std::max(precision_, static_cast<int>(t.size() - t.find('.') - 1));
    } else if (IsIntegerText(t)) {
        ++ints_;
    } else {
        ++nulls_;
        ++strings_;
        if (t.empty())
            return;
    }
    if (precision_ < 2)
        precision_ = 1;
    if (!IsNullMarker(x) && WithinLimits(x))
        values_.push_back(x);
    else
        ++nulls_;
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
    if (medianValid_)
        return median_;
    // Select on a copy, so that the order of the values (moving windows, paired columns) survives.
    std::vector<float> copy;
    copy.reserve(static_cast<size_t>(Count()));
    const auto v = Values();
    std::copy_if(v.begin(), v.end(), std::back_inserter(copy), [](float x) { return !std::isnan(x); });
    const size_t n = copy.size();
    if (n == 0) {
        median_ = 0;
    } else {
        const auto middle = copy.begin() + static_cast<std::ptrdiff_t>(n / 2);
        std::nth_element(copy.begin(), middle, copy.end());
        median_ = n % 2 == 1 ? *middle : (*std::max_element(copy.begin(), middle) + *middle) * 0.5f;
    }
    medianValid_ = true;
    return median_;
}

std::string StatsCalculator::FortranFormat()
{
    if (strings_ > 0) {
        type_ = StringType;
        return Format("A%d", width_ + 2);
    }
    if (floats_ > 0) {
        type_ = FloatType;
        return Format("F%d.%d", width_ + 1, precision_);
    }
    if (ints_ > 0) {
        type_ = IntegerType;
        return Format("I%d", width_ + 1);
    }
    return {};
}

std::string StatsCalculator::CFormat()
{
    FortranFormat();
    switch (type_) {
    case IntegerType: return Format("%s%d%s", "%", width_ + 1, "d");
    case FloatType: return Format("%s%d.%df", "%", width_ + 1, precision_);
    case StringType: return Format(" %s%d%s", "%-", width_ + 1, "s");
    default: return "%s";
    }
}

std::string StatsCalculator::NullPattern()
{
    if (strings_ > 0) {
        type_ = StringType;
        return {};
    }
    if (floats_ > 0) {
        type_ = FloatType;
        return "-" + std::string(std::max(width_ - precision_ - 1, 0), '9') + "." +
               std::string(std::max(precision_, 0), '9');
    }
    if (ints_ > 0) {
        type_ = IntegerType;
        return "-" + std::string(width_, '9');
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
    field.TypeCode = strings_ > 0 ? 1 : floats_ > 0 ? 4 : ints_ > 0 ? 2 : 1;
    field.Width = field.TypeCode == 1 ? std::max(width_, 1) : width_;
    field.Precision = precision_;
    field.SetName(name_);
    return field;
}

std::string StatsCalculator::FormatByType(double value)
{
    switch (type_) {
    case FloatType: return Format(CFormat().c_str(), value);
    case IntegerType: return Format("%*lld", width_ + 1, TruncToInt64(value));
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
    case 10: return Format("%lld", static_cast<long long>(nulls_));
    case 11: return Format("%lld", static_cast<long long>(nulls_ + Count()));
    case 12: return Format("%d", width_);
    case 13: return Format("%d", precision_);
    case 14: return Format("%lld", static_cast<long long>(floats_));
    case 15: return Format("%lld", static_cast<long long>(ints_));
    case 16: return Format("%lld", static_cast<long long>(strings_));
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
    return FloatToStrWidth(static_cast<float>(Correlation()), 6, 4);
}
