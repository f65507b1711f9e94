#pragma once
// Statistics of one column, grid or section: sums, mean and deviation with iterative outlier clipping,
// median, and for columns read as text the value type, width and precision with the formats that
// follow from them. Results are computed when first asked for after a change.

#include "core/constants.h"
#include "core/fieldtype.h"
#include "core/growingarray.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The median of a[1] to a[n]; a[0] is not touched. Sorts a[1..n] ascending in place, as callers of
// this function expect: pass a copy when the order of the data matters. NaNs sort to the end.
float Median(float *a, int n);

// The median of the values that are numbers (NaNs passed over), the mean of the two middle ones for an
// even count, 0 when there are none. The values keep their order; -0.0 counts as below 0.0.
double MedianOfNumbers(std::span<const double> values);
// The same of values in StatsCalculator's slots of the given form.
double MedianOfSlots(std::span<const int32_t> slots, int form);

class StatsCalculator {
public:
    // What cells add to a column's counts, apart from its values: parts of a column can be counted on
    // their own and added up in order.
    struct Tally {
        int64_t ints = 0;
        int64_t floats = 0;
        int64_t strings = 0;
        int64_t nulls = 0;
        int width = 0;
        int precision = 0;
        void Add(const Tally &other)
        {
            ints += other.ints;
            floats += other.floats;
            strings += other.strings;
            nulls += other.nulls;
            width = std::max(width, other.width);
            precision = std::max(precision, other.precision);
        }
    };

    // Value type codes, named by ValueTypeNames.
    static constexpr uint8_t IntegerType = 0;
    static constexpr uint8_t FloatType = 1;
    static constexpr uint8_t StringType = 2;

    // Values further than factor x sd from the mean are clipped, pass after pass; -1 turns clipping off.
    explicit StatsCalculator(float outlierFactor);

    // Adds x when it lies strictly within (-1e30, 1e30) and, with nullTest, is no null marker.
    // Returns false (and counts a null) when refused.
    bool AddValue(double x, bool nullTest);
    // Classifies the text (integer, decimal or other), updates width and precision, adds its value.
    void AddText(std::string_view text);
    // Replaces the values by those of items [first, end) of the list (end -1: to the list's end).
    void AddStrings(const std::vector<std::string> &list, int first, int end = -1);
    // AddText's counting of one cell into tally, the calculator left as it is: true, with the value the
    // cell adds in x, when it adds one.
    bool ClassifyText(std::string_view text, Tally &tally, double &x) const;
    // The same for a plain decimal already read (TryParsePlainDecimal's value, decimals and digits)
    // whose width the caller has counted: 1 when it adds x, 0 when it adds none, -1 when the cell needs
    // ClassifyText.
    int ClassifyPlain(double value, int decimals, int digits, Tally &tally, double &x) const
    {
        if (IsNullMarker(value)) {
            ++tally.nulls;
            return 0;
        }
        // As Classified counts it, with the null test above done once: a counted cell has at least
        // 1 decimal for the formats.
        if (decimals >= 0) {
            ++tally.floats;
            tally.precision = std::max(tally.precision, std::max(decimals, 1));
        } else if (digits <= 9) {
            ++tally.ints; // within the 32-bit range, and not the null mark: it was refused above
            tally.precision = std::max(tally.precision, 1);
        } else {
            return -1; // a whole number that may not fit 32 bits
        }
        if (!(std::fabs(value) < 1e30)) {
            ++tally.nulls;
            return 0;
        }
        x = value;
        return 1;
    }
    // The same for a text that starts with a letter, and so is no number: width is its width without
    // blanks around it, key its key value (TextKey of the text as it stands). Always a string.
    bool ClassifyWord(int width, float key, Tally &tally, double &x) const
    {
        tally.width = std::max(tally.width, width);
        ++tally.nulls;
        ++tally.strings;
        return Classified(key, tally, x);
    }
    // Adds what ClassifyText counted.
    void AddTally(const Tally &tally)
    {
        Invalidate();
        tally_.Add(tally);
    }
    // n more values at the end of the list, not yet set, for a holder that writes them in place; then
    // KeepValues(count) leaves the first count values of the list.
    double *ExtendValues(size_t n);
    void KeepValues(size_t count);
    // How a 4-byte slot holds a value: 0 to MaxSlotDecimals, the value times 10 to that power, a whole
    // number; FloatSlot, a float's bits. Either gives back the very double that was read.
    static constexpr int MaxSlotDecimals = 9;
    static constexpr int FloatSlot = -2;
    static constexpr uint64_t SlotScales[MaxSlotDecimals + 1] = {
        1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    static double SlotValue(int32_t slot, int form);
    static void UnpackSlots(const int32_t *slots, size_t n, int form, double *out);
    // Multiplies the n slots by 10^by, or leaves them all as they are and returns false when one would
    // leave the 32 bits.
    static bool RescaleSlots(int32_t *slots, size_t n, int by);
    // Room for n more values in slots, not yet set, for a holder that writes them in place from several
    // threads; then CommitSlots in the order of the values, and KeepValues as above. A list kept in
    // slots takes half the memory of doubles.
    int32_t *ExtendSlots(size_t n);
    // Appends the count values at slots (in the room ExtendSlots gave, at or after the values held) in
    // the given form, or the count doubles at wide when it is set. The first values that fit no common
    // form with those held turn the list into doubles; the room stays for the slots still to come.
    void CommitSlots(int32_t *slots, size_t count, int form, const double *wide);
    // Appends part's values and adds its counts, width and precision as though its texts had been
    // added here, then empties part (its name, null value and outlier factor stay).
    void Absorb(StatsCalculator &part);
    // Room for n more values, so that a holder that knows how many are coming avoids regrowing the list.
    void Reserve(size_t n) { values_.reserve(values_.size() + n); }
    // Moving window: drops the oldest value and appends x, without tests or counting.
    void ShiftValue(double x);
    void Clear();
    void CountNull() { ++tally_.nulls; }

    void ComputeStats();
    void ComputeMinMax();
    void EnsureComputed();

    double GetSum();
    double GetSumOfSquares();
    double GetStdDev();
    double GetMean();
    double GetCV();
    int64_t GetOutliers();
    double GetMin();
    double GetMax();
    double GetRange();
    // Returns the number of values.
    int64_t GetMinMax(double &min, double &max);
    // Leaves the order of the values as it is.
    double GetMedian();
    int64_t Count() const { return static_cast<int64_t>(packed_ ? slotCount_ : values_.size() - head_); }
    int64_t GetNulls() const { return tally_.nulls; }

    // Statistic k by the order of StatisticNames; "unknown!" beyond it.
    std::string GetStatText(uint8_t k);
    // "keyword: text" lines, sum to nulls, or all of them.
    std::vector<std::string> ReportLines(bool all);
    // 'A8', 'F11.2', 'I3' or the empty text; refreshes the type.
    std::string FortranFormat();
    // '%6d', '%9.2f' or ' %-9s'.
    std::string CFormat();
    // The column's null text, such as '-9999999.99'; empty for strings.
    std::string NullPattern();
    // An ASEG-GDF definition line of the column.
    std::string DefnLine(int record, const std::string &name, const std::string &extra);
    FieldType GetFieldType();

    // The values in the order added; a list in slots turns into doubles first.
    std::span<const double> Values() const
    {
        Widen(false);
        return {values_.data() + head_, values_.size() - head_};
    }

    void SetName(const std::string &name) { name_ = name; }
    const std::string &GetName() const { return name_; }
    // The holder's null marker; values equal to it are refused when a null test is asked for.
    void SetNullValue(float value) { nullValue_ = value; }
    float GetNullValue() const { return nullValue_; }
    float OutlierFactor() const { return factor_; }

    int Width() const { return tally_.width; }
    int Precision() const { return tally_.precision; }
    int64_t Floats() const { return tally_.floats; }
    int64_t Ints() const { return tally_.ints; }
    int64_t Strings() const { return tally_.strings; }
    uint8_t Type() const { return type_; }

private:
    // Compared as floats, as the marks are kept: "-9999999.99" is the mark that it rounds to. A value
    // beyond the floats is no mark.
    bool IsNullMarker(double x) const
    {
        if (!(std::fabs(x) <= std::numeric_limits<float>::max()))
            return false;
        const auto f = static_cast<float>(x);
        return f == nullValue_ || f == NullValue;
    }
    // A classified cell's value: true with it in x, or false counting a null when it is the null mark or
    // out of range. A counted cell has at least 1 decimal for the formats.
    bool Classified(double value, Tally &tally, double &x) const
    {
        if (tally.precision < 2)
            tally.precision = 1;
        if (!IsNullMarker(value) && value > -1e30 && value < 1e30) {
            x = value;
            return true;
        }
        ++tally.nulls;
        return false;
    }
    void Invalidate();
    std::string FormatByType(double value);
    // Turns a list in slots into doubles; keepRoom leaves the slots' room to the holder still filling it.
    void Widen(bool keepRoom) const;
    // fn(span) for the values as doubles: the list's own at once, or the slots unpacked a block at a
    // time, each block but the last a whole number of 4 values.
    template <class Fn> void ForEachBlock(Fn &&fn) const
    {
        if (!packed_) {
            fn(std::span<const double>(values_.data() + head_, values_.size() - head_));
            return;
        }
        double block[2048];
        for (size_t from = 0; from < slotCount_; from += std::size(block)) {
            const size_t count = std::min(std::size(block), slotCount_ - from);
            UnpackSlots(slots_.data() + from, count, form_, block);
            fn(std::span<const double>(block, count));
        }
    }

    // Double: a northing kept in a float loses its decimetres, and so would its minimum, median and sum.
    // Widened from the slots when they are read as a list.
    mutable GrowingArray<double> values_;
    mutable GrowingArray<int32_t> slots_;
    mutable size_t slotCount_ = 0; // the values, slots_[0, slotCount_), when packed_
    mutable bool packed_ = false;
    mutable int form_ = -1; // of the slots held; -1 while there are none
    size_t head_ = 0;       // values_[0, head_) have left the moving window
    double sd_ = 0;
    double mean_ = 0;
    double median_ = 0;
    double cv_ = 0;
    double min_ = 1e32;
    double max_ = -1e32;
    double sum_ = 0;
    double sumOfSquares_ = 0;
    int64_t outliers_ = 0;
    float factor_;
    bool valid_ = false;
    bool minMaxValid_ = false;
    bool medianValid_ = false;
    float nullValue_ = -1e32f;
    Tally tally_;
    uint8_t type_ = FloatType;
    std::string name_;
};

// Correlation of two columns read pair by pair.
class StatsProcessor {
public:
    StatsProcessor();

    void SetNullValue(float value);
    // Adds both values, or neither when one of them is a null or out of range.
    void AddPair(double x, double y);
    void AddTextPair(const std::string &xText, const std::string &yText);
    double Covariance() const;
    // 1.0 when either column is constant.
    double Correlation() const;
    // Such as '0.8123'.
    std::string CorrelationText() const;

    StatsCalculator X;
    StatsCalculator Y;
};
