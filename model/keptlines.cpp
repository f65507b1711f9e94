/*
 * Draws a polyline by filling stored runs of pixels, and works those runs out only when the shape
 * is new. Draw looks for a kept shape with the same points and picture size; on a miss Rasterise
 * strokes the line in white on a scratch image and reads back what was covered. The runs record
 * coverage alone, so one shape serves any colour. Where the canvas gives no pixel access or the
 * scratch image cannot be made, the line is stroked directly.
 */
#include "model/keptlines.h"

#include "model/canvas.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Shapes kept per owner: a hole lies beside one, two or three lines.
constexpr size_t KeptShapes = 3;

} // namespace

std::optional<std::vector<PixelRun>> KeptLines::Rasterise(const QPolygon &points, QSize picture)
{
    // Drawn on a picture of the same size, so that the pen is clipped at the same edges; only the
    // part about the points is cleared and read.
    thread_local QImage scratch;
    if (scratch.size() != picture) {
        scratch = QImage(picture, QImage::Format_RGB32);
        if (scratch.isNull())
            return std::nullopt;
        scratch.fill(0);
    }
    std::vector<PixelRun> runs;
    // The points' box widened by the pen, clamped in wide numbers: a point at the end of the int range
    // must not overflow the box.
    const QRect box = points.boundingRect();
    // Limits of -1 and the picture's size lie one step outside it, so a box wholly off the picture
    // stays outside and the intersection is empty. In a picture 800 wide, points from x = -50 to
    // 20 give -1 to 22, cut to 0 to 22.
    const auto clamped = [](int64_t v, int limit) {
        return static_cast<int>(std::clamp<int64_t>(v, -1, limit));
    };
    const QRect area = QRect(QPoint(clamped(int64_t{box.left()} - 2, picture.width()),
                                    clamped(int64_t{box.top()} - 2, picture.height())),
                             QPoint(clamped(int64_t{box.right()} + 2, picture.width()),
                                    clamped(int64_t{box.bottom()} + 2, picture.height()))) &
                       scratch.rect();
    if (points.size() < 2 || area.isEmpty())
        return runs;
    {
        // The inner block ends the canvas's life before the rows are read directly.
        Canvas canvas(scratch);
        canvas.Pen = CanvasPen{0xFFFFFF, 1, PenStyle::Solid, PenMode::Copy};
        canvas.Polyline(points);
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(scratch.scanLine(y));
        for (int x = area.left(); x <= area.right();) {
            // The mask leaves out the top byte, which carries no colour in this format.
            if ((row[x] & 0xFFFFFFu) == 0) {
                ++x;
                continue;
            }
            const int first = x;
            while (x <= area.right() && (row[x] & 0xFFFFFFu) != 0)
                ++x;
            // Last is inclusive: covered columns 4, 5 and 6 give a run of 4 to 6.
            runs.push_back({y, first, x - 1});
        }
        // The scratch image must be all zero between calls on a thread; pixels left here would
        // turn up in the next shape's runs.
        std::fill(row + area.left(), row + area.right() + 1, QRgb(0));
    }
    return runs;
}

void KeptLines::Clear()
{
    shapes_.clear();
    next_ = 0;
}

void KeptLines::Draw(Canvas &canvas, const QPolygon &points, TColor colour)
{
    canvas.Pen = CanvasPen{colour, 1, PenStyle::Solid, PenMode::Copy};
    qsizetype stride = 0;
    auto *bits = reinterpret_cast<uchar *>(canvas.Pixels(stride));
    if (points.size() < 2 || !bits) {
        canvas.Polyline(points);
        return;
    }
    const QSize picture(canvas.Width(), canvas.Height());
    auto shape = std::find_if(shapes_.begin(), shapes_.end(), [&](const Shape &kept) {
        // The point counts are compared first, so memcmp reads no further than either array.
        return kept.picture == picture && kept.points.size() == points.size() &&
               std::memcmp(kept.points.constData(), points.constData(), points.size() * sizeof(QPoint)) == 0;
    });
    if (shape == shapes_.end()) {
        std::optional<std::vector<PixelRun>> runs = Rasterise(points, picture);
        if (!runs) {
            canvas.Polyline(points);
            return;
        }
        Shape made{points, picture, std::move(*runs)};
        if (shapes_.size() < KeptShapes) {
            shapes_.push_back(std::move(made));
            shape = shapes_.end() - 1;
        } else {
            shape = shapes_.begin() + static_cast<std::ptrdiff_t>(next_);
            *shape = std::move(made);
            // Moves only once the list is full: the fourth shape replaces the first, the fifth the
            // second, and after the third slot it starts over.
            next_ = (next_ + 1) % KeptShapes;
        }
    }
    const QRgb pixel = SolidPixel(colour);
    for (const PixelRun &run : shape->runs) {
        // No bounds are checked here: the runs came from a picture of this same size, which is why
        // the size is part of the match. The stride counts bytes.
        auto *row = reinterpret_cast<QRgb *>(bits + run.Row * stride);
        std::fill(row + run.First, row + run.Last + 1, pixel);
    }
    // Filling runs does not move the canvas's position, so it is put at the last point here.
    canvas.MoveTo(points.back().x(), points.back().y());
}
