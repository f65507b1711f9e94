/*
 * Gathers a column's values and turns them into statistics, column formats and null texts, and
 * correlates two columns pair by pair. Values are held either as doubles or as 4-byte slots
 * sharing one form; appending a single double or reading the list as a span turns slots into
 * doubles first. Cell texts also feed a tally of counts, width and precision, from which the
 * formats and the type are chosen. Changing the values clears the cached results, and the getters
 * fill them again on demand. The type code is refreshed by the format methods, so text output must
 * go through one of them first.
 */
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
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

namespace {

constexpr double ValueLimit = 1e30;

// Characters that ASEG-GDF definition readers cannot take in a field name.
constexpr std::string_view DefnBadChars = "//:*?<>|.!@#$%^&*()-+";

// The first vsnprintf only measures, the second writes. A va_list is used up by one pass, hence
// the copy taken beforehand. The extra byte in the second call is the string's own terminator. A
// formatting error or an empty result gives an empty string.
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

// Strips spaces only, so a tab stays part of the text and counts in its width.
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
    // Zero decimals still write the point, as in '-999.'; only a negative count leaves it out.
    if (decimals >= 0) {
        text += '.';
        text.append(static_cast<size_t>(decimals), '9');
    }
    return text;
}

// NaN fails both comparisons and infinities fail one, so neither gets through.
bool WithinLimits(double x)
{
    return x > -ValueLimit && x < ValueLimit;
}

} // namespace

// Form 2 turns slot 12345 into 12345 / 100 = 123.45. The form must be FloatSlot or an index into
// SlotScales.
void StatsCalculator::UnpackSlots(const int32_t *slots, size_t n, int form, double *out)
{
    // The form of an empty list is -1, which would index SlotScales out of bounds below.
    if (n == 0)
        return; // no form either
    if (form == StatsCalculator::FloatSlot) {
        for (size_t i = 0; i < n; ++i)
            out[i] = std::bit_cast<float>(slots[i]);
        return;
    }
    // Exact in a double, as is each slot: one division rounds the value once.
    const auto scale = static_cast<double>(SlotScales[static_cast<size_t>(form)]);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<double>(slots[i]) / scale;
}

// Counts from 1, so the array needs n + 1 elements. With n = 5 the result is a[3]; with n = 4 and
// sorted values 1, 2, 3, 10 it is (a[2] + a[3]) / 2 = 2.5.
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

// The three flags are separate because sums, extremes and median are computed independently:
// asking for a minimum does not start the clipping passes.
void StatsCalculator::Invalidate()
{
    valid_ = false;
    minMaxValid_ = false;
    medianValid_ = false;
}

double StatsCalculator::SlotValue(int32_t slot, int form)
{
    double x = 0;
    UnpackSlots(&slot, 1, form, &x);
    return x;
}

// All slots are tested before the first is changed, so a refusal leaves no half-scaled list. For
// by = 2 the limit is 2147483647 / 100 = 21474836. The product is formed in 64 bits and then fits
// the cast.
bool StatsCalculator::RescaleSlots(int32_t *slots, size_t n, int by)
{
    const auto factor = static_cast<int64_t>(SlotScales[static_cast<size_t>(by)]);
    const int64_t limit = std::numeric_limits<int32_t>::max() / factor;
    for (size_t i = 0; i < n; ++i)
        if (slots[i] > limit || slots[i] < -limit)
            return false;
    for (size_t i = 0; i < n; ++i)
        slots[i] = static_cast<int32_t>(slots[i] * factor);
    return true;
}

// An accepted value counts as a float even when it is whole, and leaves width and precision alone.
bool StatsCalculator::AddValue(double x, bool nullTest)
{
    Widen(false);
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
    // While the list is packed only the slots count, so the doubles must hold the list before
    // anything is appended to them.
    Widen(false);
    Invalidate();
    double x = 0;
    if (ClassifyText(text, tally_, x))
        values_.push_back(x);
}

// Tries the cheap cases first and falls through to the full parse. The calculator itself is only
// read, for its null marker; all counts go to the tally passed in.
bool StatsCalculator::ClassifyText(std::string_view text, Tally &tally, double &x) const
{
    const std::string_view t = Trim(text);
    tally.width = std::max(tally.width, static_cast<int>(t.size()));
    // The commonest cells first: plain decimals, and texts that start like no number (no sign, digit,
    // point, '$' or tab in front), which count as strings with their keys for values.
    double number = 0;
    int decimals = 0, digits = 0;
    if (TryParsePlainDecimal(t, number, decimals, digits)) {
        // A negative answer means a whole number of more than 9 digits, which goes on to the full
        // integer test below with nothing counted yet but the width.
        const int plain = ClassifyPlain(number, decimals, digits, tally, x);
        if (plain >= 0)
            return plain > 0;
    } else if (!t.empty()) {
        const char c = t.front();
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '$' || c == '\t'))
            return ClassifyWord(static_cast<int>(t.size()), TextKey(text), tally, x);
    }

    // The text is read as a number once (the blanks around it make no number of it either); a number
    // beyond the floats' range is none, as it always was.
    const bool isNumber = TryParseCoordinate(t, number);
    // A cell holding the null marker is a missing number, not a text: it must not turn a numeric
    // column into a string column.
    if (isNumber && IsNullMarker(number)) {
        ++tally.nulls;
        return false;
    }

    const double value = isNumber ? number : TextKey(text);
    const size_t point = t.find('.');
    const size_t exponent = t.find_first_of("eE");
    if (isNumber && exponent != std::string_view::npos) {
        // '1.25E-03' needs 5 decimals and '1.5E+20' 21 digits when written in fixed form, so the
        // width and precision of an exported column come from the value, not from the text.
        ++tally.floats;
        int power = 0;
        const std::string_view powerDigits = t.substr(exponent + 1);
        // from_chars takes a minus but no plus, so a plus is stepped over. If no power can be
        // read, it stays 0.
        std::from_chars(powerDigits.data() + (powerDigits.starts_with('+') ? 1 : 0),
                        powerDigits.data() + powerDigits.size(), power);
        const int mantissaDecimals =
            point != std::string_view::npos && point < exponent ? static_cast<int>(exponent - point - 1) : 0;
        // For '1.25E-03' this is 2 - (-3) = 5. For '1.5E+20' it is 1 - 20, clamped to 0. The upper
        // bound keeps tiny values from asking for more than 15 decimals.
        const int fixedDecimals = std::clamp(mantissaDecimals - power, 0, 15);
        tally.precision = std::max(tally.precision, fixedDecimals);
        const double magnitude = std::fabs(number);
        // Numbers below 1 need one digit before the point, and testing them first keeps zero away
        // from log10. For 1.5E+20 the logarithm is about 20.18, giving 21 digits.
        const int wholeDigits = magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
        tally.width = std::max(tally.width, (number < 0 ? 1 : 0) + wholeDigits +
                                                (fixedDecimals > 0 ? fixedDecimals + 1 : 0));
    } else if (isNumber && point != std::string_view::npos) {
        ++tally.floats;
        // '12.345' has 6 characters with the point at index 2, so 6 - 2 - 1 = 3 decimals.
        tally.precision = std::max(tally.precision, static_cast<int>(t.size() - point - 1));
    } else if (IsIntegerText(t)) {
        ++tally.ints;
    } else {
        // A text raises both the null and the string count. A blank cell stops here without a
        // value, while other texts go on with theirs, the key when they are no number.
        ++tally.nulls;
        ++tally.strings;
        if (t.empty())
            return false;
    }
    return Classified(value, tally, x);
}

// Clear drops the values but not the tally, so counts, width and precision carry on from earlier
// cells. A negative first starts at 0, and an end past the list stops at its last item.
void StatsCalculator::AddStrings(const std::vector<std::string> &list, int first, int end)
{
    Clear();
    const int size = static_cast<int>(list.size());
    const int stop = (end < 0 || end > size) ? size : end;
    for (int i = std::max(first, 0); i < stop; ++i)
        AddText(list[i]);
    outliers_ = 0;
    sd_ = mean_ = median_ = cv_ = 0;
    Invalidate();
}

// The span looks into part's own storage, so it must be appended before part is cleared. Clear
// leaves the tally, which is therefore reset separately or a reused part would be counted twice.
void StatsCalculator::Absorb(StatsCalculator &part)
{
    Widen(false);
    Invalidate();
    const auto v = part.Values();
    values_.Append(v.data(), v.size());
    tally_.Add(part.tally_);
    part.Clear();
    part.tally_ = {};
}

// Count includes the new values at once, before they are written, so a holder that fills fewer
// must trim with KeepValues.
double *StatsCalculator::ExtendValues(size_t n)
{
    Widen(false);
    Invalidate();
    return values_.Extend(n);
}

// Ends a filling round: unused room is cut off, and slots left over from a list that became
// doubles are released.
void StatsCalculator::KeepValues(size_t count)
{
    Invalidate();
    if (packed_) {
        slotCount_ = std::min(slotCount_, count);
        slots_.resize(slotCount_);
        return;
    }
    // The count is taken from the start of the moving window, so the values that have already left
    // it are added.
    values_.resize(std::min(values_.size(), head_ + count));
    slots_.Release();
}

// Only an empty list switches to slots. A list already holding doubles stays so, and the slots
// then serve merely as a place to write until CommitSlots converts them.
int32_t *StatsCalculator::ExtendSlots(size_t n)
{
    Invalidate();
    if (!packed_ && Count() == 0) {
        values_.clear();
        head_ = 0;
        packed_ = true;
        slotCount_ = 0;
        form_ = -1;
    }
    // A list of doubles takes the slots from the start of the room as they come.
    const size_t at = packed_ ? slotCount_ : 0;
    slots_.resize(at + n);
    return slots_.data() + at;
}

// Committed runs are packed one after another, so they must come in value order and lie at or
// beyond the values held; otherwise the move would overwrite slots not yet committed.
void StatsCalculator::CommitSlots(int32_t *slots, size_t count, int form, const double *wide)
{
    if (count == 0)
        return;
    Invalidate();
    if (packed_ && wide == nullptr) {
        if (slotCount_ == 0)
            form_ = form;
        // Decimals scaled alike: the slots with fewer decimals take the larger scale when they can.
        bool fits = form == form_;
        // Held slot 125 in form 1 is 12.5; when 1234 in form 2 (12.34) arrives, the held slot
        // becomes 1250 and both share form 2. In the opposite case the incoming slots are scaled
        // in place. Float bits have no decimal scale to adjust.
        if (!fits && form != FloatSlot && form_ != FloatSlot) {
            fits = form > form_ ? RescaleSlots(slots_.data(), slotCount_, form - form_)
                                : RescaleSlots(slots, count, form_ - form);
            if (fits)
                form_ = std::max(form, form_);
        }
        if (fits) {
            int32_t *to = slots_.data() + slotCount_;
            // A run that filled less than its room leaves a gap before the next one. Source and
            // target may overlap, hence memmove.
            if (to != slots)
                std::memmove(to, slots, count * sizeof(int32_t));
            slotCount_ += count;
            return;
        }
    }
    // The slots' room must survive, since the incoming run is still read from it below and later
    // runs may still be being written there.
    Widen(true);
    if (wide != nullptr)
        values_.Append(wide, count);
    else
        UnpackSlots(slots, count, form, values_.Extend(count));
}

// Although const, this changes the mutable storage, so two threads must not trigger it at once.
// Without keepRoom the slots are freed, which would pull the room from under a holder still
// writing to it. The window start needs no care, as it is 0 whenever the list is packed.
void StatsCalculator::Widen(bool keepRoom) const
{
    if (packed_) {
        values_.clear();
        // Room for the values still to come, which the slots' room holds.
        if (keepRoom)
            values_.reserve(slots_.size());
        values_.resize(slotCount_);
        UnpackSlots(slots_.data(), slotCount_, form_, values_.data());
        packed_ = false;
        slotCount_ = 0;
        form_ = -1;
    }
    if (!keepRoom && !slots_.empty())
        slots_.Release();
}

// The oldest value is dropped by moving the window start, which avoids shifting the list at each
// step.
void StatsCalculator::ShiftValue(double x)
{
    Widen(false);
    if (head_ < values_.size())
        ++head_;
    values_.push_back(x);
    // Drop the values that left the window once they are the larger part of the list.
    if (head_ > 1024 && head_ * 2 > values_.size()) {
        values_.ErasePrefix(head_);
        head_ = 0;
    }
    Invalidate();
}

// The tally, type, name and null value stay; only the values and cached results go.
void StatsCalculator::Clear()
{
    values_.clear();
    head_ = 0;
    slots_.Release();
    slotCount_ = 0;
    packed_ = false;
    form_ = -1;
    Invalidate();
}

// An empty list leaves the minimum at 1e32 and the maximum at -1e32, so callers must check the
// count. The running value comes first in min and max, which makes them pass over a NaN.
void StatsCalculator::ComputeMinMax()
{
    double lo = 1e32, hi = -1e32;
    ForEachBlock([&](std::span<const double> v) {
        for (double x : v) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    });
    min_ = lo;
    max_ = hi;
    minMaxValid_ = true;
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

double StatsCalculator::GetStdDev()
{
    EnsureComputed();
    return sd_;
}

double StatsCalculator::GetMean()
{
    EnsureComputed();
    return mean_;
}

double StatsCalculator::GetCV()
{
    EnsureComputed();
    return cv_;
}

int64_t StatsCalculator::GetOutliers()
{
    EnsureComputed();
    return outliers_;
}

double StatsCalculator::GetMin()
{
    if (!minMaxValid_)
        ComputeMinMax();
    return min_;
}

double StatsCalculator::GetMax()
{
    if (!minMaxValid_)
        ComputeMinMax();
    return max_;
}

double StatsCalculator::GetRange()
{
    return GetMax() - GetMin();
}

int64_t StatsCalculator::GetMinMax(double &min, double &max)
{
    min = GetMin();
    max = GetMax();
    return Count();
}

double StatsCalculator::GetMedian()
{
    // Selected in place of sorting, so the order of the values (moving windows, paired columns) survives.
    if (!medianValid_) {
        // Slots are handed over as they are, so asking for the median does not double the list's
        // memory.
        median_ = packed_ ? MedianOfSlots({slots_.data(), slotCount_}, form_)
                          : MedianOfNumbers({values_.data() + head_, values_.size() - head_});
        medianValid_ = true;
    }
    return median_;
}

// One text makes the column a string column, and one decimal makes it a float column. Width 10
// with precision 2 gives 'F11.2', one place wider than the widest cell. With nothing counted the
// type keeps its last setting.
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

// FortranFormat is called only for the type it sets. The percent sign is passed as an argument so
// that it lands in the result: width 5 gives '%6d'.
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
        // Width 10 and precision 2 leave 10 - 2 - 1 = 7 whole digits, so the pattern is
        // '-9999999.99', 11 characters as in the matching 'F11.2'.
        return Nines(tally_.width - tally_.precision - 1, std::max(tally_.precision, 0));
    }
    if (tally_.ints > 0) {
        type_ = IntegerType;
        return Nines(tally_.width);
    }
    return {};
}

// Record 1 with the name 'Au(ppm)' and format 'F11.2' gives 'DEFN 1
// ST=RECD,RT=;Au_ppm_:F11.2:-9999999.99,NAME=Au_ppm_'. Any extra text goes in before NAME.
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
    // A Char column of blank cells has width 0 and still gets one character.
    field.Width = field.TypeCode == 1 ? std::max(tally_.width, 1) : tally_.width;
    field.Precision = tally_.precision;
    field.SetName(name_);
    return field;
}

// Relies on the type having been refreshed. Integers use their own format, since the one from
// CFormat expects an int and the value is passed as a long long.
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
    // Must come first: it also refreshes the type that the formatting below depends on.
    const std::string cFormat = CFormat();
    const auto spread = [&](double value) {
        // Mean, deviation and CV of whole numbers are rarely whole, so a column that is not float
        // shows them with 3 decimals.
        return type_ == FloatType ? Format(cFormat.c_str(), value) : Format("%.3f", value);
    };
    // The extremes of an empty list are the starting values of the search, so they and the range
    // are shown as blank text.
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
    // The first 11 names, 0 to 10, run from the sum to the nulls; the numbering must match the
    // cases in GetStatText.
    const size_t last = all ? StatisticNames.size() : 11;
    for (size_t k = 0; k < last; ++k) {
        const std::string keyword(StatisticNames[k]);
        lines.push_back(Format("%-9s: %12s", keyword.c_str(), GetStatText(static_cast<uint8_t>(k)).c_str()));
    }
    return lines;
}

// The outlier factor does not touch covariance or correlation, which read the unclipped values.
StatsProcessor::StatsProcessor() : X(12.0f), Y(12.0f) {}

void StatsProcessor::SetNullValue(float value)
{
    X.SetNullValue(value);
    Y.SetNullValue(value);
}

void StatsProcessor::AddPair(double x, double y)
{
    // A null mark is compared as the float it is kept as.
    const auto usable = [](double v, float null) {
        // The range test comes first so that the casts to float cannot overflow.
        return WithinLimits(v) && static_cast<float>(v) != null && static_cast<float>(v) != NullValue;
    };
    if (usable(x, X.GetNullValue()) && usable(y, Y.GetNullValue())) {
        // Both values have passed the tests, so neither list refuses its half and equal positions
        // keep belonging to one pair.
        X.AddValue(x, false);
        Y.AddValue(y, false);
    }
}

void StatsProcessor::AddTextPair(const std::string &xText, const std::string &yText)
{
    // A text that yields the default NullValue is refused by AddPair, which drops the whole pair.
    AddPair(StrToCoordinateDefault(xText, NullValue), StrToCoordinateDefault(yText, NullValue));
}

namespace {

// Means, then the centred sums of products, over all pairs: the same n - 1 for the covariance and
// both deviations, so that proportional columns correlate at exactly 1.
struct PairSums {
    double n = 0, xx = 0, yy = 0, xy = 0;
};

// For x = 1, 2, 3 and y = 2, 4, 6 the means are 2 and 4, giving xx = 2, yy = 8 and xy = 4. The
// covariance is then 4 / 2 = 2 and the correlation 2 / (1 * 2) = 1. Surplus values of the longer
// list are ignored.
PairSums CentredSums(std::span<const double> x, std::span<const double> y)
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
    // A single pair would divide by zero, so it gives 0 like an empty list.
    return s.n > 1 ? s.xy / (s.n - 1) : 0.0;
}

double StatsProcessor::Correlation() const
{
    const PairSums s = CentredSums(X.Values(), Y.Values());
    if (s.n < 2)
        return 1.0;
    const double product = std::sqrt(s.xx / (s.n - 1)) * std::sqrt(s.yy / (s.n - 1));
    // A constant column has no deviation to divide by, and answers 1 just as fewer than two pairs
    // do.
    return product == 0 ? 1.0 : (s.xy / (s.n - 1)) / product;
}

std::string StatsProcessor::CorrelationText() const
{
    return FloatToStrWidth(Correlation(), 6, 4);
}
