#pragma once
// Colours on the 0-240 hue, luminance and saturation scale, text drawn with a font made for the
// purpose, and images written as JPEG, PNG or BMP files.

#include "core/constants.h"

#include <cstdint>
#include <string>
#include <vector>

class QColor;
class QImage;
class QPainter;

// ---- Colour scale ----
// Integer model with 240 as the top of hue, luminance and saturation and 255 as the top of a
// channel; every division truncates toward zero. Computed in 64 bits so that no argument overflows.

constexpr int HueToRGB(int p, int q, int hue)
{
    long long h = hue;
    if (h < 0)
        h = h % 240 + 240;
    if (h > 240)
        h %= 240;
    const long long lp = p;
    const long long lq = q;
    if (h < 40)
        return static_cast<int>(lp + ((lq - lp) * h + 20) / 40);
    if (h < 120)
        return q;
    if (h < 160)
        return static_cast<int>(lp + ((lq - lp) * (160 - h) + 20) / 40);
    return p;
}

// Hue, saturation and luminance of a colour; a grey has saturation 0 and hue 160.
constexpr void RGBToHLS(TColor colour, int *hue, int *saturation, int *luminance)
{
    const int r = static_cast<int>(colour & 0xFF);
    const int g = static_cast<int>((colour >> 8) & 0xFF);
    const int b = static_cast<int>((colour >> 16) & 0xFF);
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const int l = ((mx + mn) * 240 + 255) / 510;
    int s = 0;
    int h = 160;
    if (mx != mn) {
        const int range = mx - mn;
        if (l <= 120)
            s = (range * 240 + (mx + mn) / 2) / (mx + mn);
        else
            s = (range * 240 + (510 - mx - mn) / 2) / (510 - mx - mn);
        const int rd = ((mx - r) * 40 + range / 2) / range;
        const int gd = ((mx - g) * 40 + range / 2) / range;
        const int bd = ((mx - b) * 40 + range / 2) / range;
        if (r == mx)
            h = bd - gd;
        else if (g == mx)
            h = 80 + rd - bd;
        else
            h = 160 + gd - rd;
        if (h < 0)
            h += 240;
        if (h > 240)
            h -= 240;
    }
    if (hue)
        *hue = h;
    if (saturation)
        *saturation = s;
    if (luminance)
        *luminance = l;
}

// The colour of a hue, luminance and saturation (note the order, unlike RGBToHLS).
constexpr TColor HLSToRGB(int hue, int luminance, int saturation)
{
    const long long l = luminance;
    const long long s = saturation;
    long long r = 0;
    long long g = 0;
    long long b = 0;
    if (s == 0) {
        r = g = b = l * 255 / 240;
    } else {
        const long long m2 = l <= 120 ? (l * (240 + s) + 120) / 240 : l + s - (l * s + 120) / 240;
        const long long m1 = 2 * l - m2;
        const int p = static_cast<int>(m1);
        const int q = static_cast<int>(m2);
        r = (static_cast<long long>(HueToRGB(p, q, hue + 80)) * 255 + 120) / 240;
        g = (static_cast<long long>(HueToRGB(p, q, hue)) * 255 + 120) / 240;
        b = (static_cast<long long>(HueToRGB(p, q, hue - 80)) * 255 + 120) / 240;
    }
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// The colour with its own hue and saturation at another luminance (0-240).
constexpr TColor ColourWithLuminance(TColor colour, int luminance)
{
    int hue = 0;
    int saturation = 0;
    int ownLuminance = 0;
    RGBToHLS(colour, &hue, &saturation, &ownLuminance);
    return HLSToRGB(hue, luminance, saturation);
}

// Between the 0x00BBGGRR colour and Qt's colour.
QColor ToQColor(TColor colour);
// A palette of such colours as Qt's.
std::vector<QColor> ToQColors(const std::vector<TColor> &palette);
TColor FromQColor(const QColor &colour);

// ---- Canvas text ----

// Draws text with its top-left at (x, y), turned angle degrees counter-clockwise, in a font made for
// the call: size is the character height in pixels (-1 for the default of 11), bold or normal weight.
// Transparent leaves the background unpainted, and the painter keeps that afterwards; otherwise the
// painter's own background mode applies. The painter's font is left as it was. Null draws nothing.
void DrawFontText(const AnsiString &text, int x, int y, int angle, QPainter *canvas, int size, bool bold,
                  const AnsiString &face, bool transparent);

// Sets the painter's font (face, size in points, bold or not) and draws text with its top at y, left
// aligned at x (align 0), centred on x (1) or ending at x (2); other aligns draw left aligned. An
// empty text draws nothing. Returns the line step of the font, the width of "." plus the height of
// "X", also for an empty text; 0 for a null painter.
int DrawAlignedText(QPainter *canvas, const AnsiString &text, int x, int y, bool bold, int size, int align,
                    const AnsiString &face);

// ---- Image files ----
// Each returns true when the whole file was written. The file is written beside its final name and
// renamed over it, so a failed write leaves an existing file as it was. A failure gives the system's
// reason ("Permission denied", "No space left on device"), or the image writer's for a format it
// cannot write, in reason when one is asked for.

// JPEG of the given quality (1-100).
bool SaveImageAsJPEG(const QImage &image, const AnsiString &fileName, int quality,
                     std::string *reason = nullptr);
bool SaveBitmapAsCompressedJPEG(const QImage &bitmap, const AnsiString &fileName, int quality,
                                std::string *reason = nullptr);
// PNG with the given zlib compression level (0-9).
bool SaveBitmapAsPNG(const QImage &bitmap, const AnsiString &fileName, int level,
                     std::string *reason = nullptr);
// Any format Qt writes ("BMP", "JPEG", "PNG"); quality -1 is the format's default.
bool SaveImageFile(const QImage &image, const AnsiString &fileName, const char *format, int quality,
                   std::string &reason);
