#pragma once
// Small helpers every part of the program calls: range tests, name cleaning, the time-stamped log
// line, a logarithm that never fails, two colour tricks, the self-closing notice and Tahoma text.

#include "core/constants.h"
#include "platform/interaction.h"

#include <cmath>
#include <ctime>
#include <limits>

class QPainter;

// centre - tolerance <= x <= centre + tolerance, the sums formed in double so that float rounding
// does not widen the band. A NaN anywhere, or a negative tolerance, gives false.
inline bool IsWithinTolerance(const float &x, const float &centre, const float &tolerance)
{
    const double dx = x;
    if (!(dx >= static_cast<double>(centre) - tolerance))
        return false;
    return dx <= static_cast<double>(centre) + tolerance;
}

// x lies between a and b, both included, whichever is the larger. A NaN anywhere gives false.
inline bool IsBetween(const float &x, const float &a, const float &b)
{
    const float low = a < b ? a : b;
    const float high = a < b ? b : a;
    return x >= low && x <= high;
}

// Every character of BadFileNameChars from the 1-based position start on becomes '_'. A start
// above 1 means a full path: its folders are kept whole, because '/' separates them here.
AnsiString SanitiseFileNameFrom(const AnsiString &text, int start);
// Every character of BadNameChars becomes '_' (field and column names).
AnsiString SanitiseName(const AnsiString &text);

// "yyyy-mm-dd hh:nn:ss,   text" and a line feed, stamped with the current local time.
AnsiString TimeStampedLine(const AnsiString &text);
AnsiString TimeStampedLine(const AnsiString &text, const std::tm &localTime);

// log10(x) for x > 0; -4 otherwise (also for NaN), which the colour bars and log scales read as
// "no positive value".
inline double SafeLog10(double x)
{
    return x > 0 ? std::log10(x) : -4.0;
}

// A colour for text on the given background: each channel 255 where it is below 220, else 0.
inline TColor ContrastColour(TColor colour)
{
    TColor result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        if (((colour >> shift) & 0xFF) < 220)
            result |= TColor{0xFF} << shift;
    return result;
}

// Exchanges the red and blue bytes: MapInfo colours (0xRRGGBB) to TColor and back.
inline TColor SwapRedBlue(TColor colour)
{
    return ((colour >> 16) & 0xFF) | (colour & 0xFF00) | ((colour & 0xFF) << 16);
}

// Float to integer, truncating toward zero, that never overflows: NaN gives 0 and values past the
// integer's range (infinities, -1e32 markers) give its nearest end.
template <typename Int = int> constexpr Int TruncSaturated(double value)
{
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (value != value)
        return 0;
    if (value <= lo)
        return std::numeric_limits<Int>::min();
    if (value >= hi)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

// a + b held at the integer's ends instead of wrapping: steps and margins about values that may sit at
// a limit (stations, pixel columns, typed numbers).
template <typename Int> constexpr Int AddSaturated(Int a, Int b)
{
    Int sum{};
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b < 0 ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
}

// A notice on top of the windows that closes itself after the given time. The type keeps the icon bits
// of the system box it stands for (0x10 error, 0x30 warning, 0x40 information; 0 is information); the
// notice always has one OK button and the result is 1 (OK). Null texts count as empty.
MessageKind TimedNoticeKind(unsigned type);
int TimedMessageBox(const char *text, const char *caption, unsigned type, unsigned milliseconds);
int ShowTimedMessage(const AnsiString &text, const AnsiString &caption, unsigned milliseconds);

// Text in Tahoma at the default 11-pixel height, turned angle degrees counter-clockwise.
void DrawTahomaText(QPainter *canvas, const AnsiString &text, int x, int y, int angle);
