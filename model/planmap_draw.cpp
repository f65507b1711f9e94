// Drawing the plan: background and base points, the coloured nodes, and the colour bar.
#include "model/planmap.h"

#include "core/inlines.h"
#include "core/myutils_colour.h"
#include "grids/colourlut.h"
#include "model/canvas.h"
#include "model/xypoints.h"
#include "platform/progress.h"
#include "platform/uitext.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// The colour table of the style's value over a range that is never empty (a single value would make
// the table invalid and every node black).
COLOURS PlanColours(const PlanStyle &style, float min, float max)
{
    COLOURS colours(0);
    if (style.Value == PlanValue::Resistivity || style.Value == PlanValue::LogResistivity)
        colours.LoadPseudoInverted();
    if (!(max != min))
        max = std::nextafter(min, 1e38f);
    colours.SetRange(min, max);
    return colours;
}

// Writes a box [x1, x2) x [y1, y2) straight into 32-bit pixels, clipped to the picture.
void PlanFillBox(uchar *bits, qsizetype stride, int width, int height, int x1, int y1, int x2, int y2,
                 QRgb pixel)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width);
    y2 = std::min(y2, height);
    for (int y = y1; y < y2; ++y) {
        auto *row = reinterpret_cast<QRgb *>(bits + y * stride);
        std::fill(row + x1, row + x2, pixel);
    }
}

bool PlanDirectPixels(const QImage &picture)
{
    return picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32 ||
           picture.format() == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

void PlanMap::DrawBackground(QImage &picture, const PlanStyle &style, const XYPoints *basePoints) const
{
    if (picture.isNull())
        return;
    picture.fill(ToQColor(style.Background));
    PlanFrame frame;
    if (!basePoints || basePoints->points.empty() || !Frame(picture.width(), picture.height(), frame))
        return;
    const QRgb grey = SolidPixel(0x808080);
    for (const XY &p : basePoints->points) {
        const int x = frame.Column(p.East), y = frame.Row(p.North);
        if (x >= 0 && y >= 0 && x < picture.width() && y < picture.height())
            picture.setPixel(x, y, grey);
    }
}

void PlanMap::DrawNodes(QImage &picture, const PlanStyle &style, int line, Progress *progress,
                        const std::function<void()> &afterLine) const
{
    PlanFrame frame;
    if (!PointsCollected || picture.isNull() || !Frame(picture.width(), picture.height(), frame))
        return;
    float min = 0, max = 100;
    ColourRange(style, min, max);
    const COLOURS colours = PlanColours(style, min, max);
    const bool clip = style.Mode == PlanColourMode::Clip,
               hide = style.Mode == PlanColourMode::TransparentClip;
    const TColor low = colours.EndColour(false, false), high = colours.EndColour(true, false);
    const int sx = std::max(style.SizeX, 0), sy = std::max(style.SizeY, 0);

    // The rotated symbol is a thick line; its angle is in degrees, as the rotation control shows it.
    const double a =
        (style.Rotation < 0 ? style.Rotation - 45.0 : style.Rotation + 45.0) * std::numbers::pi / 180.0;
    const int dx = TruncSaturated(sx * std::cos(a)), dy = TruncSaturated(sy / 2.0 * std::sin(a));
    const bool rotated = style.Rotation != 0;

    const bool direct = !rotated && PlanDirectPixels(picture);
    uchar *bits = direct ? picture.bits() : nullptr;
    const qsizetype stride = picture.bytesPerLine();
    std::optional<Canvas> canvas;
    if (!direct)
        canvas.emplace(picture);
    const int width = picture.width(), height = picture.height();

    // Each node's colour, or none when the colour mode hides it.
    const auto colourOf = [&](const PlanNode &node, TColor &colour) {
        const float v = NodeValue(node, style.Value);
        if ((clip || hide) && v > style.TrackMax)
            colour = high;
        else if ((clip || hide) && v < style.TrackMin)
            colour = low;
        else {
            colour = colours.ColourForValue(v, false);
            return true;
        }
        return !hide;
    };
    // Calls symbol(x, y, colour) for each node of a line that is drawn, in order.
    const auto eachSymbol = [&](const std::vector<PlanNode> &nodes, auto &&symbol) {
        int lastX = INT32_MIN, lastY = INT32_MIN;
        TColor lastColour = 0;
        for (const PlanNode &node : nodes) {
            TColor colour = 0;
            if (!colourOf(node, colour))
                continue;
            const int px = frame.Column(node.East), py = frame.Row(node.North);
            // Stations closer than a pixel draw the same symbol again: once is enough.
            if (px == lastX && py == lastY && colour == lastColour)
                continue;
            lastX = px;
            lastY = py;
            lastColour = colour;
            symbol(px, py, colour);
        }
    };
    const SymbolKey key{frame.MinEast, frame.MinNorth, frame.Scale,    frame.Height,   width, height, sx, sy,
                        style.Value,   style.Mode,     style.TrackMin, style.TrackMax, min,   max};
    std::list<std::vector<SymbolBox>> unkept; // lines without a cache of their own (none expected)
    // The line's symbols as boxes, made again only when what they were made for changed.
    const auto symbolsOf = [&](int index,
                               const std::vector<PlanNode> &nodes) -> const std::vector<SymbolBox> & {
        const auto cached = lines_.find(index);
        SymbolKey lineKey = key;
        lineKey.Nodes = nodes.data();
        lineKey.Count = nodes.size();
        if (cached != lines_.end() && cached->second.SymbolsKept && cached->second.SymbolsFor == lineKey)
            return cached->second.Symbols;
        std::vector<SymbolBox> &boxes =
            cached != lines_.end() ? cached->second.Symbols : unkept.emplace_back();
        boxes.clear();
        eachSymbol(nodes, [&](int px, int py, TColor colour) {
            if (px <= -sx || py <= -sy || px >= width + sx || py >= height + sy)
                return;
            const SymbolBox box{px - sx, py - sy, px + sx, py + sy, SolidPixel(colour)};
            // A symbol touching the one before it on the same row in the same colour paints the
            // same pixels as one wider box: nothing is drawn between the two.
            if (!boxes.empty()) {
                SymbolBox &last = boxes.back();
                if (last.pixel == box.pixel && last.y1 == box.y1 && last.y2 == box.y2 && box.x1 <= last.x2 &&
                    box.x2 >= last.x1) {
                    last.x1 = std::min(last.x1, box.x1);
                    last.x2 = std::max(last.x2, box.x2);
                    return;
                }
            }
            boxes.push_back(box);
        });
        if (cached != lines_.end()) {
            cached->second.SymbolsFor = lineKey;
            cached->second.SymbolsKept = true;
        }
        return boxes;
    };

    // The kept symbols are few enough to paint on this thread: worker threads cost more in waking up
    // on a busy machine than they save.
    int step = 0;
    for (const auto &[index, nodes] : Points) {
        if (progress)
            progress->Set(++step);
        if (line != -1 && index != line)
            continue;
        if (direct) {
            for (const SymbolBox &b : symbolsOf(index, nodes))
                PlanFillBox(bits, stride, width, height, b.x1, b.y1, b.x2, b.y2, b.pixel);
        } else {
            eachSymbol(nodes, [&](int px, int py, TColor colour) {
                if (!rotated) {
                    canvas->FillSolid(px - sx, py - sy, px + sx, py + sy, colour);
                } else {
                    canvas->Pen = CanvasPen{colour, std::max(1, 2 * sx), PenStyle::Solid, PenMode::Copy};
                    canvas->MoveTo(px - dx, py - dy);
                    canvas->LineTo(px + dx, py + dy);
                }
            });
        }
        if (afterLine)
            afterLine();
    }
}

void PlanMap::DrawColourBar(QImage &bar, const PlanStyle &style, TColor face) const
{
    if (bar.isNull())
        return;
    bar.fill(ToQColor(face));
    const PlanBarRange range = BarRange(style);
    const COLOURS colours = PlanColours(style, 0, 255);
    QPainter painter(&bar);
    for (int i = 0; i < 256; ++i)
        painter.fillRect(QRect(4 + 2 * i, 1, 2, 8), ToQColor(colours.GetColour(i)));
    const bool stretch = style.Mode == PlanColourMode::Stretch;
    char low[64], high[64];
    std::snprintf(low, sizeof low, "%.0f%s", stretch ? style.TrackMin : range.Min, range.Unit.c_str());
    std::snprintf(high, sizeof high, "%.0f%s", stretch ? style.TrackMax : range.Max, range.Unit.c_str());
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    const int top = 10, baseline = top + metrics.ascent();
    const QString highText = ToUi(high), name = ToUi(range.Name);
    painter.drawText(0, baseline, ToUi(low));
    painter.drawText(bar.width() - metrics.horizontalAdvance(highText) - 2, baseline, highText);
    painter.drawText(bar.width() / 2 - metrics.horizontalAdvance(name) / 2, baseline, name);
}
