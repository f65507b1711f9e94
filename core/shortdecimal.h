#pragma once
// The commonest number texts of a file (at most eight characters: an optional '-', digits and at most
// one '.') read inline, eight bytes at once: a reader of many cells takes them without a call, and the
// general reader (TryParseFloat) takes the rest, with the same results.

#include "core/myutils_convert.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <type_traits>

namespace shortdecimal {

// The parts of a decimal number's text: an optional '-', digits with an optional '.', and, when
// exponents are allowed, an optional exponent of up to four digits; nothing around them.
struct DecimalText {
    bool negative = false;
    uint64_t mantissa = 0; // wraps past 19 digits, when it is not used
    int digits = 0;
    int decimals = -1; // the digits after the point; -1 without a point
    int exponent = 0;
};

template <class T> T LoadBytes(const char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// The texts of at most eight characters after an optional '-', digits with at most one '.' among them
// (most cells of a file), read eight bytes at once; false for any other text, which the general
// reader then takes the long way. The bytes are the characters in file order, the first in the lowest byte.
[[gnu::always_inline]] inline bool ScanShortDecimal(std::string_view text, DecimalText &d)
{
    static_assert(std::endian::native == std::endian::little);
    const char *p = text.data();
    size_t n = text.size();
    const bool negative = n != 0 && *p == '-';
    p += negative;
    n -= negative;
    if (n == 0 || n > 8)
        return false;
    uint64_t word = 0;
    if (n >= 4) // two loads that may overlap cover the text
        word = LoadBytes<uint32_t>(p) | (uint64_t(LoadBytes<uint32_t>(p + n - 4)) << (8 * (n - 4)));
    else
        for (size_t i = 0; i < n; ++i)
            word |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    constexpr uint64_t Ones = 0x0101010101010101;
    const uint64_t used = n == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * n)) - 1;
    // The first '.', taken out: the bytes after it move down by one.
    const uint64_t notPoint = (word ^ (Ones * '.')) | ~used;
    const uint64_t points = (notPoint - Ones) & ~notPoint & (Ones * 0x80);
    int decimals = -1;
    if (points != 0) {
        const int at = std::countr_zero(points) / 8;
        const uint64_t below = (uint64_t(1) << (8 * at)) - 1;
        word = (word & below) | ((word >> 8) & ~below);
        decimals = static_cast<int>(n) - 1 - at;
        --n;
        if (n == 0)
            return false;
    }
    // The digits moved to the top, with '0's in front: eight digits, read at once.
    const unsigned pad = 8 * (8 - static_cast<unsigned>(n));
    word = pad == 0 ? word : (word << pad) | ((Ones * '0') >> (64 - pad));
    const uint64_t high = Ones * 0xF0;
    if (((word & high) | (((word + Ones * 0x06) & high) >> 4)) != Ones * 0x33)
        return false;
    word -= Ones * '0';
    word = word * 10 + (word >> 8);
    constexpr uint64_t Pairs = 0x000000FF000000FF;
    word = (((word & Pairs) * 0x000F424000000064) + (((word >> 16) & Pairs) * 0x0000271000000001)) >> 32;
    d.negative = negative;
    d.mantissa = static_cast<uint32_t>(word);
    d.digits = static_cast<int>(n);
    d.decimals = decimals;
    d.exponent = 0;
    return true;
}

inline constexpr float FloatPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
inline constexpr double DoublePowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// mantissa x 10^exponent with a mantissa that the type's significand holds (24 bits for a float, 53
// for a double) and a power of ten that it holds exactly: one operation, rounded once, correctly.
// False for any other.
template <class T> inline bool ExactScaled(bool negative, uint64_t mantissa, int exponent, T &value)
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
    const T *powers = nullptr;
    int largest = 0;
    if constexpr (std::is_same_v<T, float>) {
        powers = FloatPowers;
        largest = static_cast<int>(std::size(FloatPowers)) - 1;
    } else {
        powers = DoublePowers;
        largest = static_cast<int>(std::size(DoublePowers)) - 1;
    }
    if (mantissa > (uint64_t(1) << std::numeric_limits<T>::digits) || exponent < -largest ||
        exponent > largest)
        return false;
    const auto m = static_cast<T>(mantissa);
    const T magnitude = exponent < 0 ? m / powers[-exponent] : m * powers[exponent];
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace shortdecimal

// TryParseDouble, with the short cells read in line.
inline bool TryParseDoubleInline(std::string_view text, double &value)
{
    shortdecimal::DecimalText d;
    if (shortdecimal::ScanShortDecimal(text, d) &&
        shortdecimal::ExactScaled(d.negative, d.mantissa, -std::max(d.decimals, 0), value))
        return true;
    return TryParseDouble(text, value);
}

// PlainDecimalValue in line for its commonest case: a mantissa and a power of ten that a double holds
// exactly, one division.
[[gnu::always_inline]] inline bool PlainDecimalValueInline(std::string_view text, bool negative,
                                                           uint64_t mantissa, int digits, int decimals,
                                                           double &value)
{
    // Past 19 digits the mantissa has wrapped.
    return (digits <= 19 && shortdecimal::ExactScaled(negative, mantissa, -std::max(decimals, 0), value)) ||
           PlainDecimalValue(text, negative, mantissa, digits, decimals, value);
}

// TryParseFloat's value of a short number text, inline; false for any other text, which TryParseFloat
// then reads.
[[gnu::always_inline]] inline bool TryParseShortFloat(std::string_view text, float &value)
{
    shortdecimal::DecimalText d;
    return shortdecimal::ScanShortDecimal(text, d) &&
           shortdecimal::ExactScaled(d.negative, d.mantissa, d.decimals > 0 ? -d.decimals : 0, value);
}

// TryParseFloat's value of a short number with an exponent ("1.3561e+06", as decays are written): a
// short number text, 'e' or 'E', an optional sign and one to four digits. Inline; false for any other
// text and for a value one float operation cannot give, which TryParseFloat then reads.
[[gnu::always_inline]] inline bool TryParseShortExponentFloat(std::string_view text, float &value)
{
    const char *p = text.data();
    size_t k = text.size();
    if (k < 3 || k > 15)
        return false;
    int exponent = 0;
    int scale = 1;
    const size_t last = k;
    for (; k > 0 && last - k < 4 && static_cast<unsigned char>(p[k - 1] - '0') < 10; --k, scale *= 10)
        exponent += (p[k - 1] - '0') * scale;
    if (k == last || k < 2)
        return false;
    if (p[k - 1] == '-' || p[k - 1] == '+') {
        exponent = p[k - 1] == '-' ? -exponent : exponent;
        --k;
    }
    if (k < 2 || (p[k - 1] | 0x20) != 'e')
        return false;
    shortdecimal::DecimalText d;
    return shortdecimal::ScanShortDecimal(text.substr(0, k - 1), d) &&
           shortdecimal::ExactScaled(d.negative, d.mantissa, exponent - (d.decimals > 0 ? d.decimals : 0),
                                     value);
}
