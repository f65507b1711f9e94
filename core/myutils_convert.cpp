#include "core/myutils_convert.h"

#include "core/shortdecimal.h"

#include "platform/uitext.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using shortdecimal::DecimalText;
using shortdecimal::DoublePowers;
using shortdecimal::ScanShortDecimal;

bool IsBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view StripBlanks(std::string_view text)
{
    while (!text.empty() && IsBlankOrTab(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrTab(text.back()))
        text.remove_suffix(1);
    return text;
}

// Blanks and control characters at both ends go, as the classic Trim did.
std::string_view TrimControl(std::string_view text)
{
    auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The number part of a text without its blanks and '+', or false when it cannot be a number:
// from_chars alone would accept "inf" and "nan" and would refuse the '+'.
bool NumberBody(std::string_view text, std::string_view &body)
{
    text = StripBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return false;
    }
    const size_t first = (!text.empty() && text.front() == '-') ? 1 : 0;
    if (first >= text.size())
        return false;
    const char c = text[first];
    if (!(c >= '0' && c <= '9') && c != '.')
        return false;
    body = text;
    return true;
}

// Whether a number that does not fit its type is too small rather than too large.
bool IsTooSmall(std::string_view body)
{
    long double wide = 0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), wide);
    if (error == std::errc())
        return std::fabs(wide) < 1.0L;
    const auto exponent = body.find_first_of("eE");
    return exponent != std::string_view::npos && body.find('-', exponent) != std::string_view::npos;
}

// mantissa x 10^exponent rounded once, correctly, as from_chars rounds it, where that can be done with
// one exact operation; false when it cannot (the caller then takes from_chars).
bool ScaledDecimal(bool negative, uint64_t mantissa, int exponent, float &value)
{
    if (shortdecimal::ExactScaled(negative, mantissa, exponent, value))
        return true;
    // Up to 53 bits and an exact double power: the result is the exact value rounded once to a double.
    // Rounding that to a float gives the correctly rounded float unless the double lies exactly halfway
    // between two floats (its 29 bits below the float's last are 1000...0); only then may the first
    // rounding have decided the second. The values lie within 1e-22 and 1e38, the floats' normal range,
    // where those 29 bits are the ones a float drops.
    if (double exact = 0; shortdecimal::ExactScaled(false, mantissa, exponent, exact)) {
        const uint64_t dropped = std::bit_cast<uint64_t>(exact) & ((uint64_t(1) << 29) - 1);
        if (dropped != (uint64_t(1) << 28)) {
            const auto magnitude = static_cast<float>(exact);
            value = negative ? -magnitude : magnitude;
            return true;
        }
    }
    return false;
}

// A double only where one exact operation gives it.
bool ScaledDecimal(bool negative, uint64_t mantissa, int exponent, double &value)
{
    return shortdecimal::ExactScaled(negative, mantissa, exponent, value);
}

// An exponent after its 'e': an optional sign and one to four digits, p left after them; false
// without a digit.
bool ScanExponent(const char *&p, const char *end, int &exponent)
{
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
        ++p;
    const char *first = p;
    for (; p != end && static_cast<unsigned char>(*p - '0') < 10 && p - first < 4; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (p == first)
        return false;
    if (negative)
        exponent = -exponent;
    return true;
}

// A decimal of up to eight digits before and up to eight after its point, as coordinates and
// fiducials are written ("512345.67"): both parts read eight bytes at once. False for any other text.
bool ScanTwoPartDecimal(std::string_view text, DecimalText &d)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view body = text.substr(negative);
    const size_t point = body.find('.');
    if (point == std::string_view::npos || point == 0 || point > 8 || body.size() - point - 1 > 8)
        return false;
    DecimalText whole, fraction;
    const std::string_view after = body.substr(point + 1);
    if (after.empty() || after.front() == '-' || body.front() == '-' ||
        !ScanShortDecimal(body.substr(0, point), whole) || whole.decimals >= 0 ||
        !ScanShortDecimal(after, fraction) || fraction.decimals >= 0)
        return false;
    constexpr uint64_t Scales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    d.negative = negative;
    d.mantissa = whole.mantissa * Scales[fraction.digits] + fraction.mantissa;
    d.digits = whole.digits + fraction.digits;
    d.decimals = fraction.digits;
    d.exponent = 0;
    return true;
}

// ScanDecimal for a text that ScanShortDecimal and ScanTwoPartDecimal have refused.
bool ScanLongDecimal(std::string_view text, bool withExponent, DecimalText &d)
{
    const char *p = text.data();
    const char *end = p + text.size();
    if (withExponent) {
        // A short number before an exponent ("1.3561e+06"), as decays are written.
        const size_t last = std::min<size_t>(text.size(), 10);
        for (size_t k = 1; k < last; ++k)
            if ((text[k] | 0x20) == 'e') {
                if (!ScanShortDecimal(text.substr(0, k), d))
                    break;
                p += k + 1;
                return ScanExponent(p, end, d.exponent) && p == end;
            }
    }
    d.negative = p != end && *p == '-';
    if (d.negative)
        ++p;
    const auto digitAt = [&p, end] { return p != end && static_cast<unsigned char>(*p - '0') < 10; };
    const char *whole = p;
    for (; digitAt(); ++p)
        d.mantissa = d.mantissa * 10 + static_cast<uint64_t>(*p - '0');
    d.digits = static_cast<int>(p - whole);
    if (p != end && *p == '.') {
        const char *fraction = ++p;
        for (; digitAt(); ++p)
            d.mantissa = d.mantissa * 10 + static_cast<uint64_t>(*p - '0');
        d.decimals = static_cast<int>(p - fraction);
        d.digits += d.decimals;
    }
    if (withExponent && p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (!ScanExponent(p, end, d.exponent))
            return false;
    }
    return p == end && d.digits > 0;
}

bool ScanDecimal(std::string_view text, bool withExponent, DecimalText &d)
{
    return ScanShortDecimal(text, d) || (text.size() > 8 && ScanTwoPartDecimal(text, d)) ||
           ScanLongDecimal(text, withExponent, d);
}

// The commonest numbers of a file, read without from_chars: at most 19 digits, with an exponent or
// not. False for any other text and for a value that cannot be rounded exactly here; the general
// reader then decides.
template <typename T> bool ParseCommonNumber(std::string_view text, T &value)
{
    DecimalText d;
    // The short form first, without a call: it is most of a file's cells.
    if (ScanShortDecimal(text, d))
        return ScaledDecimal(d.negative, d.mantissa, -std::max(d.decimals, 0), value);
    return ((text.size() > 8 && ScanTwoPartDecimal(text, d)) || ScanLongDecimal(text, true, d)) &&
           d.digits <= 19 &&
           ScaledDecimal(d.negative, d.mantissa, d.exponent - std::max(d.decimals, 0), value);
}

template <typename T> bool ParseNumber(std::string_view text, T &value)
{
    if (ParseCommonNumber(text, value))
        return true;
    std::string_view body;
    if (!NumberBody(text, body))
        return false;
    T parsed = 0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), parsed);
    if (end != body.data() + body.size())
        return false;
    if (error == std::errc::result_out_of_range) {
        // Too large is no usable number; too small is as good as zero.
        if (!IsTooSmall(body))
            return false;
        value = body.front() == '-' ? -T(0) : T(0);
        return true;
    }
    if (error != std::errc())
        return false;
    value = parsed;
    return true;
}

} // namespace

bool TryParseDouble(std::string_view text, double &value)
{
    return ParseNumber(text, value);
}

bool TryParseFloat(std::string_view text, float &value)
{
    return ParseNumber(text, value);
}

float StrToFloatDefault(std::string_view text, float defaultValue)
{
    float value = 0;
    return TryParseFloat(text, value) ? value : defaultValue;
}

double StrToDoubleDefault(std::string_view text, double defaultValue)
{
    double value = 0;
    return TryParseDouble(text, value) ? value : defaultValue;
}

bool TryParseCoordinate(std::string_view text, double &value)
{
    return TryParseDouble(text, value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

double StrToCoordinateDefault(std::string_view text, double defaultValue)
{
    double value = 0;
    return TryParseCoordinate(text, value) ? value : defaultValue;
}

float TextToFloatOrZero(std::string_view text)
{
    return StrToFloatDefault(text, 0.0f);
}

float TextToFloatOrKey(std::string_view text, float defaultValue, bool useKey)
{
    float value = 0;
    if (TryParseFloat(text, value))
        return value;
    return useKey ? TextKey(text) : defaultValue;
}

float TextKey(std::string_view text)
{
    // Codes count as signed bytes, so texts with accents give the same keys as they always did.
    int sum = 0;
    const size_t count = std::min<size_t>(text.size(), static_cast<size_t>(std::max(TextKeyLength, 0)));
    for (size_t i = text.size() - count; i < text.size(); ++i)
        sum += static_cast<signed char>(text[i]);
    return static_cast<float>(sum);
}

namespace {

template <typename T>
bool PlainValue(std::string_view text, bool negative, uint64_t mantissa, int digits, int decimals, T &value)
{
    if (digits <= 19 && ScaledDecimal(negative, mantissa, -std::max(decimals, 0), value))
        return std::fabs(value) <= std::numeric_limits<float>::max();
    T parsed = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, parsed);
    // Out of the float's range: the general reader decides, whatever the type asked for.
    if (error != std::errc() || stop != end || !(std::fabs(parsed) <= std::numeric_limits<float>::max()))
        return false;
    value = parsed;
    return true;
}

template <typename T> bool PlainDecimal(std::string_view text, T &value, int &decimals, int &digits)
{
    DecimalText d;
    if (!ScanDecimal(text, false, d))
        return false;
    digits = d.digits;
    decimals = d.decimals;
    return PlainValue(text, d.negative, d.mantissa, digits, decimals, value);
}

} // namespace

bool TryParsePlainDecimal(std::string_view text, float &value, int &decimals, int &digits)
{
    return PlainDecimal(text, value, decimals, digits);
}

bool TryParsePlainDecimal(std::string_view text, double &value, int &decimals, int &digits)
{
    return PlainDecimal(text, value, decimals, digits);
}

bool PlainDecimalValue(std::string_view text, bool negative, uint64_t mantissa, int digits, int decimals,
                       double &value)
{
    return PlainValue(text, negative, mantissa, digits, decimals, value);
}

bool TryParseInt(std::string_view text, int &value)
{
    text = StripBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const bool hex = !text.empty() && text.front() == '$';
    if (hex)
        text.remove_prefix(1);
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return false;
    uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), magnitude, hex ? 16 : 10);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    if (hex) {
        if (magnitude > 0xFFFFFFFFu)
            return false;
        // Eight hex digits fill the 32 bits, so "$FFFFFFFF" is -1.
        const auto bits = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
        value = negative ? static_cast<int>(0u - static_cast<uint32_t>(bits)) : bits;
        return true;
    }
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    if (magnitude > limit)
        return false;
    value = negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

int StrToIntDefault(std::string_view text, int defaultValue)
{
    int value = 0;
    return TryParseInt(text, value) ? value : defaultValue;
}

bool IsIntegerText(std::string_view text)
{
    return StrToIntDefault(text, -99999) != -99999;
}

bool IsFloatText(std::string_view text)
{
    return StrToFloatDefault(text, NullValue) != NullValue;
}

AnsiString FloatToStrWidth(double value, int width, int decimals)
{
    char buffer[512];
    const int precision = std::clamp(decimals, 0, 100);
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    AnsiString text = error == std::errc() ? AnsiString(buffer, end) : AnsiString();
    const int64_t wide = width;
    const auto pad = static_cast<size_t>(std::llabs(wide));
    if (text.size() < pad) {
        if (wide > 0)
            text.insert(0, pad - text.size(), ' ');
        else
            text.append(pad - text.size(), ' ');
    }
    return text;
}

char *ToFixedChars(char *first, char *last, double value, int precision, int width)
{
    static constexpr uint64_t Scales[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};
    const auto room = static_cast<size_t>(last - first);
    if (precision >= 0 && precision <= 9) {
        const double scaled = std::fabs(value) * DoublePowers[precision];
        // Below 2^31 the product's rounding error is far under 1e-6, so only a fraction within that of
        // one half could round differently from the exact binary value: those take the exact path.
        if (scaled < 2147483648.0) {
            const double whole = std::floor(scaled);
            const double fraction = scaled - whole;
            if (std::fabs(fraction - 0.5) > 1e-6) {
                auto digits = static_cast<uint32_t>(whole) + (fraction > 0.5 ? 1u : 0u);
                // Digits of the scaled value, at least one before the point.
                int count = 1;
                while (count < 10 && digits >= Scales[count])
                    ++count;
                count = std::max(count, precision + 1);
                const size_t length =
                    static_cast<size_t>(count) + (std::signbit(value) ? 1 : 0) + (precision > 0 ? 1 : 0);
                const size_t pad = width > 0 && static_cast<size_t>(width) > length
                                       ? static_cast<size_t>(width) - length
                                       : 0;
                if (pad + length > room)
                    return first;
                std::memset(first, ' ', pad);
                char *end = first + pad + length;
                char *p = end;
                for (int i = 0; i < precision; ++i, digits /= 10)
                    *--p = static_cast<char>('0' + digits % 10);
                if (precision > 0)
                    *--p = '.';
                do {
                    *--p = static_cast<char>('0' + digits % 10);
                    digits /= 10;
                } while (digits != 0);
                if (std::signbit(value))
                    *--p = '-';
                return end;
            }
        }
    }
    const auto [end, error] = std::to_chars(first, last, value, std::chars_format::fixed, precision);
    if (error != std::errc())
        return first;
    const auto length = static_cast<size_t>(end - first);
    if (width <= 0 || static_cast<size_t>(width) <= length)
        return end;
    const size_t pad = static_cast<size_t>(width) - length;
    if (pad + length > room)
        return first;
    std::memmove(first + pad, first, length);
    std::memset(first, ' ', pad);
    return first + pad + length;
}

AnsiString FloatToStr(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (value == 0)
        return "0";
    // 15 significant digits as d.dddddddddddddde±x, then laid out by hand.
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    if (error != std::errc())
        return "0";
    const std::string_view text(buffer, end - buffer);
    const bool negative = text.front() == '-';
    const size_t e = text.find('e');
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.')
            digits += text[i];
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    if (!exponentText.empty() && exponentText.front() == '+')
        exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    AnsiString result = negative ? "-" : "";
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            const auto integerDigits = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= integerDigits) {
                result += digits;
                result.append(integerDigits - digits.size(), '0');
            } else {
                result += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
            }
        } else {
            result += "0.";
            result.append(static_cast<size_t>(-exponent - 1), '0');
            result += digits;
        }
        return result;
    }
    result += digits.substr(0, 1);
    if (digits.size() > 1)
        result += "." + digits.substr(1);
    return result + "E" + std::to_string(exponent);
}

AnsiString NumericCharsOnly(std::string_view text, bool trim)
{
    const std::string_view candidate = trim ? TrimControl(text) : text;
    AnsiString result;
    float value = 0;
    if (TryParseFloat(candidate, value) && value != NullValue) {
        result = AnsiString(candidate);
    } else if (!IsIntegerText(text)) {
        for (const char c : text) {
            if ((c >= '0' && c <= '9') || c == '.' || c == '-')
                result += c;
            else if (!trim)
                result += ' ';
        }
        if (trim)
            result = AnsiString(TrimControl(result));
    }
    if (!result.empty() && result.back() == '.') {
        result.pop_back();
        if (trim)
            result = AnsiString(TrimControl(result));
    }
    return result;
}

void ParseWidthDecimals(std::string_view text, int &width, int &decimals)
{
    const AnsiString s = NumericCharsOnly(text, true);
    const int whole = StrToIntDefault(s, -1);
    if (whole != -1) {
        width = whole;
        decimals = 0;
        return;
    }
    const std::string_view view(s);
    const size_t point = view.find('.');
    // Without a point everything counts as the decimals part, as it always did.
    const std::string_view before =
        point == std::string_view::npos ? std::string_view() : view.substr(0, point);
    const std::string_view after = point == std::string_view::npos ? view : view.substr(point + 1);
    width = StrToIntDefault(before, -1);
    decimals = StrToIntDefault(after, 0);
}

AnsiString ReplaceAllIgnoreCase(std::string_view text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return AnsiString(text);
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    AnsiString result;
    size_t i = 0;
    while (i < text.size()) {
        if (text.size() - i >= from.size() &&
            std::equal(from.begin(), from.end(), text.begin() + static_cast<std::ptrdiff_t>(i),
                       [&](char a, char b) { return lower(a) == lower(b); })) {
            result += to;
            i += from.size();
        } else {
            result += text[i++];
        }
    }
    return result;
}

AnsiString ApplyReplacements(std::string_view text, const std::vector<ReplacementPair> &pairs)
{
    AnsiString result(text);
    for (const auto &[from, to] : pairs)
        result = ReplaceAllIgnoreCase(result, from, to);
    return result;
}

std::vector<AnsiString> DelimitedToList(std::string_view text, std::string_view delimiter)
{
    DelimitedFields fields;
    fields.Split(text, delimiter.empty() ? ',' : delimiter.front());
    return fields.Strings();
}

std::wstring ToWideBuffer(const AnsiString &text)
{
    return ToUi(text).toStdWString();
}

AnsiString FormatMemoryK(int64_t bytes)
{
    // The factor is not exactly 1/1024; it is what the counters have always been shown with.
    const long long kilobytes = std::llround(static_cast<double>(bytes) * 0.000976562);
    const std::string digits = std::to_string(kilobytes < 0 ? -kilobytes : kilobytes);
    AnsiString result = kilobytes < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += ',';
        result += digits[i];
    }
    return result + " K";
}

int DateToJulianDay(const std::chrono::year_month_day &date)
{
    const int64_t year = static_cast<int>(date.year());
    const int64_t month = static_cast<unsigned>(date.month());
    const int64_t day = static_cast<unsigned>(date.day());
    const int64_t a = (14 - month) / 12;
    const int64_t y = year + 4800 - a;
    const int64_t m = month + 12 * a - 3;
    const bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
    if (gregorian)
        return static_cast<int>(day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045);
    return static_cast<int>(day + (153 * m + 2) / 5 + 365 * y + y / 4 - 32083);
}

int DayOfYearNumber(const std::chrono::year_month_day &date)
{
    const std::chrono::year_month_day first{date.year(), std::chrono::January, std::chrono::day{1}};
    return DateToJulianDay(date) + 1 - DateToJulianDay(first);
}

std::chrono::year_month_day JulianDayToDate(int julianDay)
{
    int64_t l = static_cast<int64_t>(julianDay) + 68569;
    const int64_t n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    const int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const int64_t k = 80 * l / 2447;
    const int64_t day = l - 2447 * k / 80;
    l = k / 11;
    const int64_t month = k + 2 - 12 * l;
    const int64_t year = 100 * (n - 49) + i + l;
    return std::chrono::year_month_day{std::chrono::year{static_cast<int>(year)},
                                       std::chrono::month{static_cast<unsigned>(month)},
                                       std::chrono::day{static_cast<unsigned>(day)}};
}
