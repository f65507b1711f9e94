/*
 * Lays out and paints colour legends and scale bars at fixed pixel positions. The legend functions
 * first build plain lists of boxes and texts, which PaintLegend then draws, so the layout needs no
 * painter. For scale bars, ScaleBarText joins a length from ScaleSpanText with a map scale such as
 * MapScaleDenominator computes, and the two bar painters draw whatever text they are handed. Each
 * painter saves and restores the QPainter state.
 */
#include "grids/colourlegend.h"

#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
#include "grids/colourlut.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

QFont LegendFont()
{
    // A size in pixels, not points, keeps the text in step with the fixed pixel rows on a screen
    // of any resolution.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

} // namespace

std::vector<LegendBox> TableLegendBoxes(const COLOURS &colours, bool inverted)
{
    std::vector<LegendBox> boxes;
    const int n = static_cast<int>(colours.Entries.size());
    boxes.reserve(static_cast<size_t>(n));
    int x = 4;
    // Boxes are 2 pixels wide, so 256 entries reach from 4 to 516. Their labels stay empty,
    // leaving free the row at 10 that RangeLegendTexts uses.
    for (int i = 0; i < n; ++i, x += 2)
        boxes.push_back({x, x + 2, colours.GetColour(inverted ? 255 - i : i), {}});
    return boxes;
}

std::vector<LegendBox> ThematicLegendBoxes(const std::vector<std::string> &stops, int width)
{
    std::vector<LegendBox> boxes;
    const int n = static_cast<int>(stops.size());
    if (n == 0)
        return boxes;
    // Whole pixels per box: width 210 with 4 stops gives 50, so the boxes start at 4, 54, 104 and
    // 154. The empty list has returned already, which avoids a division by zero.
    const int step = (width - 10) / n;
    int x = 4;
    for (int i = 0; i < n; ++i, x += step) {
        const std::string &stop = stops[static_cast<size_t>(i)];
        const size_t eq = stop.find('=');
        const std::string key = stop.substr(0, eq);
        // A stop reads "key=colour"; without the equals sign the whole stop is the key, and a
        // missing or unreadable colour becomes 0.
        const int colour =
            eq == std::string::npos ? 0 : StrToIntDefault(std::string_view(stop).substr(eq + 1), 0);
        boxes.push_back({x, x + step, static_cast<TColor>(colour), (i + 1 == n ? ">= " : "< ") + key});
    }
    return boxes;
}

std::vector<LegendText> RangeLegendTexts(const std::string &minText, const std::string &maxText, bool log)
{
    return {{0, 10, minText}, {240, 10, log ? "log Res" : "Resistivity"}, {480, 10, maxText}};
}

void PaintLegend(QPainter &painter, int width, int height, TColor face, const std::vector<LegendBox> &boxes,
                 const std::vector<LegendText> &texts)
{
    painter.save();
    painter.fillRect(0, 0, width, height, ToQColor(face));
    painter.setFont(LegendFont());
    painter.setPen(Qt::black);
    // drawText places the baseline, so adding the ascent turns the given positions into the top of
    // the text.
    const int ascent = QFontMetrics(painter.font()).ascent();
    for (const LegendBox &box : boxes) {
        painter.fillRect(box.Left, 1, box.Right - box.Left, 7, ToQColor(box.Colour));
        if (!box.Label.empty())
            painter.drawText(box.Left, 10 + ascent, QString::fromStdString(box.Label));
    }
    for (const LegendText &text : texts)
        painter.drawText(text.X, text.Y + ascent, QString::fromStdString(text.Text));
    painter.restore();
}

std::string ScaleSpanText(double span)
{
    // A bar measures a length: a line surveyed against its station numbers still reads positive.
    span = std::fabs(span);
    if (!std::isfinite(span))
        return "0";
    char text[64];
    // Truncated first because %.0f would round: 1234.9 shows as 1234. Below 10, three significant
    // digits remain, so 9.876 shows as 9.88.
    if (span >= 10)
        std::snprintf(text, sizeof text, "%.0f", std::trunc(span));
    else
        std::snprintf(text, sizeof text, "%.3g", span);
    return text;
}

int32_t MapScaleDenominator(double span, int widthPixels, double pixelsPerInch)
{
    if (widthPixels <= 0 || !(pixelsPerInch > 0))
        return 0;
    // One inch is 0.0254 m.
    const double metres = widthPixels * 0.0254 / pixelsPerInch;
    // Rounds the scale up to a multiple of 50: 960 pixels at 96 per inch are 0.254 m, so a span of
    // 1000 m is 1:3937 and gives 3950.
    const double n = 50.0 * std::ceil(0.02 * std::fabs(span) / metres);
    // The limit keeps the value within int32_t; 0 means that no scale could be worked out.
    if (!std::isfinite(n) || n > 2e9)
        return 0;
    return static_cast<int32_t>(n);
}

std::string ScaleBarText(double span, int32_t denominator)
{
    return ScaleSpanText(span) + " m  1:" + std::to_string(denominator);
}

void PaintHorizontalScaleBar(QPainter &painter, int width, int height, const std::string &text)
{
    painter.save();
    painter.fillRect(0, 0, width + 2, height + 2, QColor(0x80, 0x80, 0x80));
    painter.setFont(LegendFont());
    const QFontMetrics metrics(painter.font());
    const QString shown = QString::fromStdString(text);
    painter.setPen(Qt::black);
    painter.drawText(width / 2 - metrics.horizontalAdvance(shown) / 2, 10 + metrics.ascent(), shown);
    // The flat cap ends the bar exactly at its end points; Qt's default square cap would lengthen
    // it by half the pen width each side.
    painter.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(5, 5, width - 5, 5);
    painter.restore();
}

void PaintVerticalScaleBar(QPainter &painter, int width, int height, const std::string &text)
{
    painter.save();
    painter.fillRect(0, 0, width + 2, height + 2, QColor(0x80, 0x80, 0x80));
    painter.setFont(LegendFont());
    const int textWidth = QFontMetrics(painter.font()).horizontalAdvance(QString::fromStdString(text));
    painter.setPen(Qt::black);
    // The text starts half its length below the middle, so running upwards it is centred. Size and
    // font name must match LegendFont, which measured it.
    DrawFontText(text, 5, height / 2 + textWidth / 2, 90, &painter, 11, false, "Tahoma", true);
    painter.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(5, 5, 5, height - 5);
    painter.restore();
}
