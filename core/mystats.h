#pragma once
// Statistics of one column, grid or section: sums, mean and deviation with iterative outlier clipping,
// median, and for columns read as text the value type, width and precision with the formats that
// follow from them. Results are computed when first asked for after a change.

#include "core/constants.h"
#include "core/fieldtype.h"
#include "core/largepages.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The median of a[1] to a[n]; a[0] is not touched. Sorts a[1..n] ascending in place, as callers of
// this function expect: pass a copy when the order of the data matters. NaNs sort to the end.
float Median(float *a, int n);

class StatsCalculator {
public:
    // Value type codes, named by ValueTypeNames.
    static constexpr uint8_t IntegerType = 0;
    static constexpr uint8_t FloatType = 1;
    static constexpr uint8_t StringType = 2;

    // Values further than factor x sd from the mean are clipped, pass after pass; -1 turns clipping off.
    explicit StatsCalculator(float outlierFactor);

    // Adds x when it lies strictly within (-1e30, 1e30) and, with nullTest, is no null marker.
    // Returns false (and counts a null) when refused.
    bool AddValue(float x, bool nullTest);
    // Classifies the text (integer, decimal or other), updates width and precision, adds its value.
    void AddText(std::string_view text);
    // Replaces the values by those of items [first, end) of the list (end -1: to the list's end).
    void AddStrings(const std::vector<std::string> &list, int first, int end = -1);
    // Appends part's values and adds its counts, width and precision as though its texts had been
    // added here, then empties part (its name, null value and outlier factor stay).
    void Absorb(StatsCalculator &part);
    // Room for n more values, so that a holder that knows how many are coming avoids regrowing the list.
    void Reserve(size_t n) { values_.reserve(values_.size() + n); }
    // Moving window: drops the oldest value and appends x, without tests or counting.
    void ShiftValue(float x);
    void Clear();
    void CountNull() { ++nulls_; }

    void ComputeStats();
    void ComputeMinMax();
    void EnsureComputed();

    double GetSum();
    double GetSumOfSquares();
    float GetStdDev();
    float GetMean();
    float GetCV();
    int64_t GetOutliers();
    float GetMin();
    float GetMax();
    float GetRange();
    // Returns the number of values.
    int64_t GetMinMax(float &min, float &max);
    // Leaves the order of the values as it is.
    float GetMedian();
    int64_t Count() const { return static_cast<int64_t>(values_.size() - head_); }
    int64_t GetNulls() const { return nulls_; }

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

    // The values in the order added.
    std::span<const float> Values() const { return {values_.data() + head_, values_.size() - head_}; }

    void SetName(const std::string &name) { name_ = name; }
    const std::string &GetName() const { return name_; }
    // The holder's null marker; values equal to it are refused when a null test is asked for.
    void SetNullValue(float value) { nullValue_ = value; }
    float GetNullValue() const { return nullValue_; }
    float OutlierFactor() const { return factor_; }

    int Width() const { return width_; }
    int Precision() const { return precision_; }
    int64_t Floats() const { return floats_; }
    int64_t Ints() const { return ints_; }
    int64_t Strings() const { return strings_; }
    uint8_t Type() const { return type_; }

private:
    bool IsNullMarker(float x) const { return x == nullValue_ || x == NullValue; }
    // AddText for the commonest cells (plain decimals, texts that start with a letter); false, with
    // nothing changed, for the rest. t is the text without its blanks.
    bool AddPlainText(std::string_view text, std::string_view t);
    // Counts a classified cell's value, or a null when it is the null mark or out of range.
    void AddClassified(float x);
    void Invalidate();
    std::string FormatByType(double value);

    std::vector<float, LargePageAllocator<float>> values_;
    size_t head_ = 0; // values_[0, head_) have left the moving window
    float sd_ = 0;
    float mean_ = 0;
    float median_ = 0;
    float cv_ = 0;
    float min_ = 1e32f;
    float max_ = -1e32f;
    double sum_ = 0;
    double sumOfSquares_ = 0;
    int64_t outliers_ = 0;
    int64_t nulls_ = 0;
    float factor_;
    bool valid_ = false;
    bool minMaxValid_ = false;
    bool medianValid_ = false;
    float nullValue_ = -1e32f;
    int width_ = 0;
    int precision_ = 0;
    int64_t floats_ = 0;
    int64_t ints_ = 0;
    int64_t strings_ = 0;
    uint8_t type_ = FloatType;
    std::string name_;
};

// Correlation of two columns read pair by pair.
class StatsProcessor {
public:
    StatsProcessor();

    void SetNullValue(float value);
    // Adds both values, or neither when one of them is a null or out of range.
    void AddPair(float x, float y);
    void AddTextPair(const std::string &xText, const std::string &yText);
    double Covariance() const;
    // 1.0 when either column is constant.
    double Correlation() const;
    // Such as '0.8123'.
    std::string CorrelationText() const;

    StatsCalculator X;
    StatsCalculator Y;
};
