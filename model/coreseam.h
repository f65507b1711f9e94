/*
 * Supplies shared constants and the conversions between table text and numbers. Both parsers trim
 * blanks through SeamTrim and accept a text when from_chars uses up all of it; otherwise the
 * caller's default comes back, so a bad cell raises no error.
 */
#pragma once
// Temporary stand-ins for shared constants and conversions until the shared core lands.

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

using AnsiString = std::string;
using TColor = uint32_t;

inline constexpr float NullValue = -99999.0f;
inline constexpr std::array<std::string_view, 5> InterpFileSuffixes = {
    "-interp1.csv", "-interp2.csv", "-interp3.csv", "-interp4.csv", "-interp5.csv"};
inline constexpr std::array<TColor, 6> SurfaceColours = {0xFFFFFF, 0xFF00FF, 0x00FFFF,
                                                         0x008080, 0x00FF00, 0x000000};
inline constexpr std::string_view AnnotationFileSuffix = "-annotation.csv";
inline constexpr std::string_view NoLineName = "NOLINE";
inline constexpr std::string_view DefaultThematicColours =
    "0.5=255,1.0=33023,1.5=32768,2.0=16776960,2.0=16711680";

// Strips spaces and tabs alone; a trailing carriage return stays and makes the parsers below
// return their default.
inline std::string_view SeamTrim(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}
// "12.5" gives 12.5, while "12.5m", "+3", an empty text and a value out of float range give the
// default.
inline float StrToFloatDefault(std::string_view text, float defaultValue)
{
    text = SeamTrim(text);
    float v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return (ec == std::errc() && p == text.data() + text.size() && !text.empty()) ? v : defaultValue;
}
inline int StrToIntDefault(std::string_view text, int defaultValue)
{
    text = SeamTrim(text);
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return (ec == std::errc() && p == text.data() + text.size() && !text.empty()) ? v : defaultValue;
}
// Pads on the left to width: 3.14159 with width 8 and 2 decimals gives four spaces and "3.14".
inline AnsiString FloatToStrWidth(double value, int width, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, value);
    return buf;
}
