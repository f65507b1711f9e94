/*
 * Writes a double as text under a display pattern such as "#,##0.00". The pattern is split into
 * literal text before the digits, the number part with an optional exponent, and literal text
 * after. The counts of '0' and '#' then say how far the digits printf rounded are trimmed or
 * padded. The sign is decided last, from the finished digits.
 */
#include "core/numberpattern.h"

#include "core/myutils_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

bool DigitChar(char c)
{
    return c == '0' || c == '#' || c == ',' || c == '.';
}

// The whole part's digits with a ',' between each group of three.
std::string Grouped(const std::string &digits)
{
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // Counted from the right: for "1234567" a comma goes in before index 1 and index 4, giving
        // "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace

std::string FormatByPattern(double value, std::string_view pattern)
{
    if (pattern.empty())
        return FloatToStr(value);
    // Handled before any digit work, since neither has digits to lay out; the pattern's literal
    // text is left off.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    // Literal text before and after the number part.
    size_t begin = 0;
    // A pattern without any digit character is all prefix, so the number follows it.
    while (begin < pattern.size() && !DigitChar(pattern[begin]))
        ++begin;
    size_t end = begin;
    while (end < pattern.size() && DigitChar(pattern[end]))
        ++end;
    std::string_view number = pattern.substr(begin, end - begin);
    std::string_view after = pattern.substr(end);
    // A power of ten: "E+00" or "E-00" straight after the digits.
    int exponentDigits = -1;
    bool exponentSign = false;
    if (after.size() >= 3 && (after[0] == 'E' || after[0] == 'e') && (after[1] == '+' || after[1] == '-')) {
        size_t k = 2;
        while (k < after.size() && after[k] == '0')
            ++k;
        // Without a zero after the sign, the 'E' stays literal text.
        if (k > 2) {
            exponentDigits = static_cast<int>(k - 2);
            exponentSign = after[1] == '+';
            after.remove_prefix(k);
        }
    }
    const size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    const bool group = whole.find(',') != std::string_view::npos;
    int minWhole = 0, minDecimals = 0, maxDecimals = 0;
    for (char c : whole)
        minWhole += c == '0';
    for (char c : fraction) {
        minDecimals += c == '0';
        maxDecimals += c == '0' || c == '#';
    }
    minWhole = std::min(minWhole, 40);
    maxDecimals = std::min(maxDecimals, 20);
    minDecimals = std::min(minDecimals, maxDecimals);

    int exponent = 0;
    double v = std::fabs(value);
    if (exponentDigits >= 0 && v != 0) {
        exponent = static_cast<int>(std::floor(std::log10(v)));
        // For 9.996 under "0.00E+00" the probe reads "10.00", so the value becomes 0.9996 with
        // exponent 1 and prints as "1.00E+01".
        v /= std::pow(10.0, exponent);
        // Rounding can carry the mantissa to 10.
        char probe[64];
        std::snprintf(probe, sizeof probe, "%.*f", maxDecimals, v);
        if (std::atof(probe) >= 10) {
            v /= 10;
            ++exponent;
        }
    }
    // Up to 308 whole digits: the text is sized to the number.
    std::string text(static_cast<size_t>(std::snprintf(nullptr, 0, "%.*f", maxDecimals, v)) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", maxDecimals, v);
    // Drops the terminator that snprintf needed room for.
    text.pop_back();
    std::string wholeDigits = text.substr(0, text.find('.'));
    std::string decimals =
        text.find('.') == std::string::npos ? std::string() : text.substr(text.find('.') + 1);
    // Under "0.00#", 1.5 is printed as "1.500" and trimmed to "1.50".
    while (static_cast<int>(decimals.size()) > minDecimals && !decimals.empty() && decimals.back() == '0')
        decimals.pop_back();
    // "#.##" writes 0.5 as ".5"; a zero left with no digits at all becomes "0" below.
    if (wholeDigits == "0" && minWhole == 0)
        wholeDigits.clear();
    while (static_cast<int>(wholeDigits.size()) < minWhole)
        wholeDigits.insert(0, 1, '0');
    std::string out = group ? Grouped(wholeDigits) : wholeDigits;
    if (!decimals.empty())
        out += "." + decimals;
    if (out.empty())
        out = "0";
    // A value rounded to nothing loses its minus: -0.004 under "0.00" gives "0.00".
    const bool negative = value < 0 && out.find_first_not_of("0.,") != std::string::npos;
    if (exponentDigits >= 0) {
        std::string e = std::to_string(std::abs(exponent));
        while (static_cast<int>(e.size()) < exponentDigits)
            e.insert(0, 1, '0');
        // "E-00" shows only a minus: 1500 gives "1.5E03" under "0.0E-00" and "1.5E+03" under
        // "0.0E+00".
        out += std::string("E") + (exponent < 0 ? "-" : exponentSign ? "+" : "") + e;
    }
    return std::string(pattern.substr(0, begin)) + (negative ? "-" : "") + out + std::string(after);
}
