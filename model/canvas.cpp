/*
 * Draws shapes and text into a QImage through one QPainter that lives as long as the canvas.
 * Callers set the Pen, Brush and Font fields, and the drawing methods turn them into painter state
 * just before drawing, so a changed field takes effect at the next call. Outlined shapes and lines
 * go through Prepare and obey Pen.Mode, while plain fills, text and single pixels choose their own
 * composition mode. FillSolid and GradientFillVertical write straight into the image memory when
 * Pixels accepts the format and use the painter otherwise. The pen position carries over from one
 * line call to the next.
 */
#include "model/canvas.h"

#include "platform/uitext.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

QPainter::CompositionMode CompositionFor(PenMode mode)
{
    // Indexed by the numeric value of PenMode, so the entries must stay in the order of its
    // enumerators. A value past the table makes at() throw.
    static constexpr std::array<QPainter::CompositionMode, 16> modes = {
        QPainter::RasterOp_ClearDestination,       QPainter::RasterOp_SetDestination,
        QPainter::CompositionMode_Destination,     QPainter::RasterOp_NotDestination,
        QPainter::CompositionMode_Source,          QPainter::RasterOp_NotSource,
        QPainter::RasterOp_SourceOrNotDestination, QPainter::RasterOp_SourceAndNotDestination,
        QPainter::RasterOp_NotSourceOrDestination, QPainter::RasterOp_NotSourceAndDestination,
        QPainter::RasterOp_SourceOrDestination,    QPainter::RasterOp_NotSourceAndNotDestination,
        QPainter::RasterOp_SourceAndDestination,   QPainter::RasterOp_NotSourceOrNotDestination,
        QPainter::RasterOp_SourceXorDestination,   QPainter::RasterOp_NotSourceXorDestination,
    };
    return modes.at(static_cast<size_t>(mode));
}

// The painter keeps a pointer to the image, so the image must outlive the canvas.
Canvas::Canvas(QImage &image) : image_(image), painter_(&image)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
}

int Canvas::Width() const
{
    return image_.width();
}
int Canvas::Height() const
{
    return image_.height();
}

// A positive Font.Height is taken as the pixel size. Otherwise Font.Size is converted at 96 pixels
// to 72 points, the added 36 rounding to nearest: size 8 gives 804 / 72 = 11. The result is held
// at 1 or more because Qt rejects a pixel size of zero.
QFont Canvas::MakeFont() const
{
    QFont font(Font.Name.empty() ? QStringLiteral("Sans Serif") : ToUi(Font.Name));
    // Pixel sizes keep text the same whatever resolution the image claims.
    font.setPixelSize(Font.Height > 0 ? Font.Height : std::max(1, (Font.Size * 96 + 36) / 72));
    font.setBold(Font.Bold);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Sets the mode, pen and brush together, so nothing left by an earlier call, such as the text
// colour in the painter's pen, leaks into the next shape. A part that is not asked for, or whose
// style is not solid, is switched off.
void Canvas::Prepare(bool withPen, bool withBrush)
{
    painter_.setCompositionMode(CompositionFor(Pen.Mode));
    if (withPen && Pen.Style == PenStyle::Solid) {
        QPen pen(ToQColor(Pen.Color));
        pen.setWidth(std::max(1, Pen.Width));
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter_.setPen(pen);
    } else {
        painter_.setPen(Qt::NoPen);
    }
    if (withBrush && Brush.Style == BrushStyle::Solid)
        painter_.setBrush(ToQColor(Brush.Color));
    else
        painter_.setBrush(Qt::NoBrush);
}

void Canvas::FillRect(int x1, int y1, int x2, int y2)
{
    if (Brush.Style == BrushStyle::Clear || x2 <= x1 || y2 <= y1)
        return;
    // Source mode replaces the pixels whatever Pen.Mode says. x2 and y2 are exclusive.
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ToQColor(Brush.Color));
}

// Gives direct access to the pixels, or null for a format whose pixels are not handled as QRgb;
// stride is then left unset. The stride is in bytes, so callers step from row to row on a uchar
// pointer and cast afterwards.
QRgb *Canvas::Pixels(qsizetype &stride)
{
    const QImage::Format format = image_.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    stride = image_.bytesPerLine();
    // The buffer the painter draws into; asking for writable bits could hand out a copy instead.
    return reinterpret_cast<QRgb *>(const_cast<uchar *>(image_.constBits()));
}

void Canvas::FillSolid(int x1, int y1, int x2, int y2, TColor colour)
{
    qsizetype stride = 0;
    uchar *bits = reinterpret_cast<uchar *>(Pixels(stride));
    if (!bits) {
        painter_.setCompositionMode(QPainter::CompositionMode_Source);
        painter_.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ToQColor(colour));
        return;
    }
    // Direct writes are not clipped by the painter, so the box is cut to the image first: x1 = -5
    // and x2 = 10 fill columns 0 to 9.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, image_.width());
    y2 = std::min(y2, image_.height());
    if (x2 <= x1 || y2 <= y1)
        return;
    const QRgb pixel = SolidPixel(colour);
    for (int y = y1; y < y2; ++y) {
        auto *row = reinterpret_cast<QRgb *>(bits + y * stride);
        std::fill(row + x1, row + x2, pixel);
    }
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    // The fill covers the whole box and comes first, so the outline ends up on top of it.
    if (Brush.Style == BrushStyle::Solid) {
        Prepare(false, true);
        painter_.drawRect(QRect(x1, y1, x2 - x1, y2 - y1));
    }
    if (Pen.Style == PenStyle::Solid) {
        // Only the composition mode is kept from this call; the outline is painted as filled bands
        // without a pen.
        Prepare(true, false);
        // The outline lies inside the box, its last column and row at x2 - 1 and y2 - 1.
        const int w = std::max(1, Pen.Width);
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(ToQColor(Pen.Color));
        // The four bands never overlap, so an inverting mode touches each outline pixel once. A
        // box 10 wide and 6 high with pen width 2 gets rows 0 to 1, rows 4 to 5, and between them
        // columns 0 to 1 and 8 to 9. The minimums shrink bands in small boxes: at height 3 the
        // bottom band is a single row.
        const int iw = x2 - x1, ih = y2 - y1;
        painter_.drawRect(QRect(x1, y1, iw, std::min(w, ih)));
        if (ih > w)
            painter_.drawRect(QRect(x1, y2 - std::min(w, ih - w), iw, std::min(w, ih - w)));
        if (ih > 2 * w) {
            painter_.drawRect(QRect(x1, y1 + w, std::min(w, iw), ih - 2 * w));
            if (iw > w)
                painter_.drawRect(QRect(x2 - std::min(w, iw - w), y1 + w, std::min(w, iw - w), ih - 2 * w));
        }
    }
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    Prepare(true, true);
    // Qt's one-pixel outline reaches one pixel past the rectangle's size, so 1 is taken off to
    // keep it inside the exclusive x2 and y2.
    painter_.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void Canvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    Prepare(true, true);
    // The corner sizes are full widths and heights while Qt wants radii, so 7 becomes 3.5.
    painter_.drawRoundedRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1), cornerWidth / 2.0, cornerHeight / 2.0);
}

void Canvas::InvertRect(int x1, int y1, int x2, int y2)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    // This mode ignores the source, so the black below has no effect. Inverting the same box twice
    // brings its colours back.
    painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter_.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), Qt::black);
}

// Colour of row y in a gradient that spans y1 to y2, taken at the middle of the row. Over 4 rows t
// is 0.125, 0.375, 0.625 and 0.875, so a channel going from 0 to 200 gets 25, 75, 125 and 175. y2
// must differ from y1, or the division fails.
QRgb GradientPixel(int y, int y1, int y2, TColor top, TColor bottom)
{
    const double t = (y - y1 + 0.5) / (y2 - y1);
    // Mixes one 8-bit channel and puts it back at the same bits, so the three results can be
    // joined with OR.
    const auto channel = [t](TColor a, TColor b, int shift) {
        const double from = (a >> shift) & 0xFF, to = (b >> shift) & 0xFF;
        return static_cast<TColor>(std::lround(from + (to - from) * t)) << shift;
    };
    return SolidPixel(channel(top, bottom, 0) | channel(top, bottom, 8) | channel(top, bottom, 16));
}

void Canvas::GradientFillVertical(int x1, int y1, int x2, int y2, TColor top, TColor bottom)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    qsizetype stride = 0;
    auto *bits = reinterpret_cast<uchar *>(Pixels(stride));
    if (!bits) {
        QLinearGradient gradient(0, y1, 0, y2);
        gradient.setColorAt(0, ToQColor(top));
        gradient.setColorAt(1, ToQColor(bottom));
        painter_.setCompositionMode(QPainter::CompositionMode_Source);
        painter_.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), gradient);
        return;
    }
    // Only the drawn range is clipped; GradientPixel still gets the full y1 and y2, so the colours
    // do not shift when part of the box is off the image. For a box from -50 to 50, row 0 has t =
    // 0.505.
    const int left = std::max(x1, 0), right = std::min(x2, image_.width());
    for (int y = std::max(y1, 0); y < std::min(y2, image_.height()) && left < right; ++y) {
        auto *row = reinterpret_cast<QRgb *>(bits + y * stride);
        std::fill(row + left, row + right, GradientPixel(y, y1, y2, top, bottom));
    }
}

void Canvas::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void Canvas::LineTo(int x, int y)
{
    if (Pen.Style == PenStyle::Solid && (x != penX_ || y != penY_)) {
        Prepare(true, false);
        // Qt leaves out the end pixel of a thin line, so joined lines never draw their shared pixel
        // twice (which would undo an inverting mode).
        painter_.drawLine(penX_, penY_, x, y);
    }
    // The position moves even when nothing was drawn, so the next line starts in the right place.
    MoveTo(x, y);
}

void Canvas::Polyline(const QPolygon &points)
{
    if (points.isEmpty())
        return;
    if (Pen.Style == PenStyle::Solid && points.size() > 1) {
        Prepare(true, false);
        painter_.drawPolyline(points);
    }
    // The points do not start from the current position, but a following LineTo goes on from the
    // last one.
    MoveTo(points.last().x(), points.last().y());
}

void Canvas::TextOut(int x, int y, const AnsiString &text, bool opaque)
{
    if (text.empty())
        return;
    const QFont font = MakeFont();
    const QFontMetrics metrics(font);
    const QString s = ToUi(text);
    if (opaque && Brush.Style == BrushStyle::Solid) {
        painter_.setCompositionMode(QPainter::CompositionMode_Source);
        painter_.fillRect(QRect(x, y, metrics.horizontalAdvance(s), metrics.height()), ToQColor(Brush.Color));
    }
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.setFont(font);
    painter_.setPen(ToQColor(Font.Color));
    // y is the top of the text cell while Qt places text by its baseline, hence the added ascent.
    painter_.drawText(x, y + metrics.ascent(), s);
}

namespace {

// A rotated text drawn once onto a transparent image; placed at the anchor plus offset. Text is drawn
// without antialiasing, so the stamped image gives the very pixels the text itself would.
struct StampedText {
    QImage image;
    QPoint offset;
};

// Rotated glyphs are slow to draw; sections draw the same hole names and depths at every redraw.
constexpr qsizetype StampBudgetBytes = 32 << 20;

// key names the text, the font and the colour: the font is made only for a text not stamped yet.
template <typename MakeFont>
const StampedText &TextStamp(const std::string &key, const MakeFont &makeFont, const QColor &colour,
                             int angle, const AnsiString &ansiText)
{
    // One cache per thread, shared by the canvases used on it, so no lock is needed. A returned
    // reference holds until a later call clears the map; adding entries does not move existing
    // ones.
    thread_local std::unordered_map<std::string, StampedText> stamps;
    thread_local qsizetype stampBytes = 0;
    if (const auto it = stamps.find(key); it != stamps.end())
        return it->second;
    const QFont font = makeFont();
    const QString text = ToUi(ansiText);
    const QFontMetrics metrics(font);
    QTransform rotation;
    // Qt turns clockwise for positive angles, so the minus makes a positive angle turn the text
    // counter-clockwise.
    rotation.rotate(-angle);
    // The glyphs' ink and their cell, with a margin for overhangs the metrics leave out.
    const QRect local = metrics.boundingRect(text)
                            .translated(0, metrics.ascent())
                            .united(QRect(0, 0, metrics.horizontalAdvance(text), metrics.height()));
    // The text turns about the anchor at (0, 0), so bounds may start at negative coordinates, and
    // its top left becomes the offset. A 40 by 10 cell at angle 90, with its ink inside the cell,
    // covers x 0 to 10 and y -40 to 0; with the margin that is a 14 by 44 image at offset (-2,
    // -42).
    const QRect bounds = rotation.mapRect(QRectF(local)).toAlignedRect().adjusted(-2, -2, 2, 2);
    StampedText stamp{QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied), bounds.topLeft()};
    stamp.image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is moved into the map.
        QPainter p(&stamp.image);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.translate(-bounds.left(), -bounds.top());
        p.rotate(-angle);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(0, metrics.ascent(), text);
    }
    // Tested before the new stamp is added, so the stamp about to be returned survives the
    // clearing. The total can pass the budget by the last stamp added.
    if (stampBytes > StampBudgetBytes) {
        stamps.clear();
        stampBytes = 0;
    }
    stampBytes += stamp.image.sizeInBytes();
    return stamps.emplace(key, std::move(stamp)).first->second;
}

} // namespace

void Canvas::RotatedText(int x, int y, int angle, const AnsiString &text)
{
    if (text.empty())
        return;
    std::string key = text;
    // The zero byte separates text and font name, so "ab" with "c" and "a" with "bc" give
    // different keys.
    key += '\0';
    key += Font.Name;
    // Whatever changes the look of the text must be part of the key, or a stamp made with other
    // settings would be reused. Equal-sized integers leave no padding, so equal settings give
    // equal bytes.
    const int32_t numbers[] = {Font.Size, Font.Height, Font.Bold ? 1 : 0, angle,
                               static_cast<int32_t>(Font.Color)};
    key.append(reinterpret_cast<const char *>(numbers), sizeof numbers);
    const StampedText &stamp = TextStamp(
        key, [this] { return MakeFont(); }, ToQColor(Font.Color), angle, text);
    // Blending lets the picture show through the transparent parts of the stamp.
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.drawImage(x + stamp.offset.x(), y + stamp.offset.y(), stamp.image);
}

int Canvas::TextWidth(const AnsiString &text) const
{
    // Uses the same font and advance as TextOut, so it matches the width of the opaque background
    // there.
    return QFontMetrics(MakeFont()).horizontalAdvance(ToUi(text));
}

int Canvas::TextHeight(const AnsiString & /*text*/) const
{
    // The height of the text cell, whatever its characters.
    return QFontMetrics(MakeFont()).height();
}

void Canvas::SetPixel(int x, int y, TColor colour)
{
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(QRect(x, y, 1, 1), ToQColor(colour));
}

TColor Canvas::Pixel(int x, int y) const
{
    // Outside the image the result is 0, and QImage is not asked for a pixel it does not have.
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return 0;
    return FromQColor(QColor(image_.pixel(x, y)));
}
