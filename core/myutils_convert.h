#pragma once
// Conversions between numbers and text that never fail outward: a text that is not a number gives
// the caller's fallback. Numbers are always read and written with '.', whatever the user's locale,
// because the files they go to and come from are shared between machines.

#include "core/constants.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// ---- Reading numbers ----
// A number is an optional sign, digits with an optional '.', and an optional exponent; blanks and
// tabs around it are allowed. Anything else (the empty text, ',' as decimal separator, "inf",
// "nan", hexadecimal) is not a number.

// True and the value when the text is a number; a float out of the float range is no number, one too
// small for a float reads as 0.
bool TryParseFloat(std::string_view text, float &value);
bool TryParseDouble(std::string_view text, double &value);

// The value rounded to a 32-bit float, or the default.
float StrToFloatDefault(std::string_view text, float defaultValue);
double StrToDoubleDefault(std::string_view text, double defaultValue);
float TextToFloatOrZero(std::string_view text);
// A coordinate: the texts StrToFloatDefault takes as numbers, read to a double's precision (a float
// holds a survey northing only to half a metre); the default for any other text.
double StrToCoordinateDefault(std::string_view text, double defaultValue);
// The same as a test: true and the value for such a text.
bool TryParseCoordinate(std::string_view text, double &value);
// When the text is not a number: the default, or with useKey the text's key value (the sum of the
// signed 8-bit codes of its last TextKeyLength characters), so text columns can be coloured and
// counted like numbers.
float TextToFloatOrKey(std::string_view text, float defaultValue, bool useKey);

// The key value of a text as TextToFloatOrKey gives it.
float TextKey(std::string_view text);

// The commonest cell of a table, read fast: an optional '-', digits and an optional '.' with more
// digits, nothing else (no blanks, '+' or exponent). True and the value, as TryParseFloat gives it,
// the number of digits after the '.' (-1 without one) and the number of digits in all, for such a
// text; false for any other text, which the general readers then take.
bool TryParsePlainDecimal(std::string_view text, float &value, int &decimals, int &digits);
// The same read to a double's precision, for statistics that show a northing's decimals; a value out of
// the float's range is still no plain decimal.
bool TryParsePlainDecimal(std::string_view text, double &value, int &decimals, int &digits);
// The value of such a text from its digits read as one whole number (mantissa, exact when there are at
// most 19 digits), rounded once, correctly, as from_chars rounds it; false when it is out of the
// float's range. Readers that take the digits apart as they find a cell's end use it directly.
bool PlainDecimalValue(std::string_view text, bool negative, uint64_t mantissa, int digits, int decimals,
                       double &value);

// Whole numbers: decimal digits with an optional sign, or hexadecimal after '$' ("$1F", up to eight
// digits, "$FFFFFFFF" being -1), within the 32-bit range; blanks and tabs around it are allowed.
bool TryParseInt(std::string_view text, int &value);
int StrToIntDefault(std::string_view text, int defaultValue);
// True when the text is a whole number other than -99999 (the null mark).
bool IsIntegerText(std::string_view text);
// True when the text is a number other than NullValue.
bool IsFloatText(std::string_view text);

// ---- Writing numbers ----

// Fixed-point with the given decimals, right-aligned in at least width characters (left-aligned for
// a negative width); width 0 adds no padding. Takes a double so that coordinates keep their digits.
AnsiString FloatToStrWidth(double value, int width, int decimals);
// The characters std::to_chars writes for the value in fixed notation, the same bytes, made faster for
// the values exports write by the million; blanks in front up to width. Returns the end, or first when
// the room is too small.
char *ToFixedChars(char *first, char *last, double value, int precision, int width = 0);
// The general form with up to 15 significant digits and no trailing zeros: "1.5", "2000", "1E20",
// "1.5E-7"; fixed notation while the value has at most 15 integer digits and is at least 0.00001.
AnsiString FloatToStr(double value);

// ---- Cleaning number texts ----

// A text that is a number is kept as it is (trimmed when trim is set): reprinting it through a
// 32-bit float would change it ('0.1' would become '0.100000001490116'). Otherwise only digits, '.'
// and '-' are kept, every other character becoming a blank (or dropped when trim is set); a
// hexadecimal whole number gives the empty text; a trailing '.' is removed.
AnsiString NumericCharsOnly(std::string_view text, bool trim);
// Width and decimals of a field format such as "F10.3" (10, 3), "I5" (5, 0) or "A8" (8, 0); width
// -1 when there is none.
void ParseWidthDecimals(std::string_view text, int &width, int &decimals);

// ---- Text utilities ----

// Every occurrence of each pair's first text, ignoring ASCII case, becomes its second text; the
// pairs apply in order, each to the result of the ones before.
using ReplacementPair = std::pair<AnsiString, AnsiString>;
AnsiString ApplyReplacements(std::string_view text, const std::vector<ReplacementPair> &pairs);
// Case-insensitive (ASCII) replacement of every occurrence; an empty pattern changes nothing.
AnsiString ReplaceAllIgnoreCase(std::string_view text, std::string_view from, std::string_view to);

// Splits delimited text by the classic string-list rules: items may be in double quotes (a doubled
// quote inside stands for one), and outside quotes blanks and control characters separate items as
// well as the delimiter (the first character of delimiter; ',' when it is empty). An empty item
// between two delimiters is kept, and a trailing delimiter adds one empty item.
std::vector<AnsiString> DelimitedToList(std::string_view text, std::string_view delimiter);

// The items of a text split as comma text: items may be quoted with '"' (a doubled quote inside
// stands for one), and blanks and control characters outside quotes also end an item. The items are
// views of the split text, which must outlive them (or be kept with Keep); only a quoted item with
// doubled quotes is decoded into a buffer of the splitter's own, reused from line to line.
class DelimitedFields {
public:
    DelimitedFields() = default;
    DelimitedFields(DelimitedFields &&) noexcept = default;
    DelimitedFields &operator=(DelimitedFields &&) noexcept = default;

    void Split(std::string_view text, char delimiter);
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::string_view operator[](size_t i) const { return items_[i]; }
    void clear()
    {
        count_ = 0;
        text_ = {};
    }
    std::vector<std::string> Strings() const;
    // The text last split.
    std::string_view Text() const { return text_; }
    // Copies the text last split into the splitter's own memory, so that the items outlive it.
    void Keep();

private:
    void SplitFrom(const char *p, char delimiter);
    void Push(const char *data, size_t size) { items_[count_++] = std::string_view(data, size); }

    std::string_view text_;
    std::unique_ptr<std::string_view[]> items_;
    size_t count_ = 0;
    size_t itemRoom_ = 0;
    std::unique_ptr<char[]> decoded_;
    size_t decodedRoom_ = 0;
    std::unique_ptr<char[]> kept_;
    size_t keptRoom_ = 0;
};

// Wide copy of the 8-bit text for wide-character interfaces (UTF-8 when valid, else Windows-1252).
std::wstring ToWideBuffer(const AnsiString &text);
// The text's own terminated characters; valid while the text lives.
inline const char *ToCharBuffer(const AnsiString &text)
{
    return text.c_str();
}

// A byte count as kilobytes with ',' thousands separators: 1048576 gives "1,024 K".
AnsiString FormatMemoryK(int64_t bytes);

// ---- Calendar ----

// Julian day number of the date's year, month and day; dates before 15 October 1582 count in the
// Julian calendar, later ones in the Gregorian. 1 January 2000 gives 2451545.
int DateToJulianDay(const std::chrono::year_month_day &date);
// Day of the year, 1 for 1 January.
int DayOfYearNumber(const std::chrono::year_month_day &date);
// The Gregorian date of a Julian day number.
std::chrono::year_month_day JulianDayToDate(int julianDay);
