// Kept polylines: drawn the first time and again from their kept runs, every pixel equals what the
// canvas's own one-pixel pen draws, also where the line leaves the picture.

#include "model/canvas.h"
#include "model/keptlines.h"

#include <gtest/gtest.h>

#include <random>

namespace {

QImage Drawn(QImage::Format format, QSize size, const std::function<void(Canvas &)> &draw)
{
    QImage image(size, format);
    image.fill(QColor(0x80, 0x80, 0x80));
    Canvas canvas(image);
    draw(canvas);
    return image;
}

// A zigzag of many short steps down the picture, like a log trace, starting at (x, y).
QPolygon Zigzag(std::mt19937 &random, int x, int y, int count)
{
    std::uniform_int_distribution<int> across(-30, 30), down(0, 2);
    QPolygon points;
    for (int i = 0; i < count; ++i)
        points << QPoint(x + across(random), y + i / 2 + down(random));
    return points;
}

} // namespace

TEST(KeptLines, EveryDrawingEqualsTheCanvasPen)
{
    std::mt19937 random(11);
    struct Case {
        const char *what;
        QPolygon points;
    };
    const std::vector<Case> cases = {
        {"inside", Zigzag(random, 60, 10, 120)},
        {"across the left edge", Zigzag(random, 5, 10, 120)},
        {"across the right and bottom edges", Zigzag(random, 115, 40, 160)},
        {"wholly outside", Zigzag(random, -200, 10, 50)},
        {"repeated points", QPolygon({QPoint(10, 10), QPoint(10, 10), QPoint(40, 12), QPoint(40, 12)})},
        {"one point", QPolygon({QPoint(20, 20)})},
        {"long steep and flat lines",
         QPolygon({QPoint(0, 0), QPoint(119, 79), QPoint(3, 77), QPoint(90, 1)})},
        {"a point at the end of the int range",
         QPolygon({QPoint(60, 40), QPoint(2147483647, 40), QPoint(60, 2147483647)})},
    };
    const TColor colour = 0x2040F0;
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        KeptLines kept;
        for (const Case &c : cases) {
            const QImage wanted = Drawn(format, {120, 80}, [&](Canvas &canvas) {
                canvas.Pen = CanvasPen{colour, 1, PenStyle::Solid, PenMode::Copy};
                canvas.Polyline(c.points);
            });
            for (const char *time : {"first", "again"})
                EXPECT_EQ(
                    Drawn(format, {120, 80}, [&](Canvas &canvas) { kept.Draw(canvas, c.points, colour); }),
                    wanted)
                    << c.what << ", drawn " << time;
        }
        // Points kept for one picture size are drawn afresh on a picture of another.
        const QPolygon &edge = cases[2].points;
        const QImage smaller = Drawn(format, {100, 70}, [&](Canvas &canvas) {
            canvas.Pen = CanvasPen{colour, 1, PenStyle::Solid, PenMode::Copy};
            canvas.Polyline(edge);
        });
        EXPECT_EQ(Drawn(format, {100, 70}, [&](Canvas &canvas) { kept.Draw(canvas, edge, colour); }),
                  smaller);
    }
}

TEST(KeptLines, APictureWithoutDirectPixelsIsStroked)
{
    const QPolygon points({QPoint(2, 2), QPoint(30, 9), QPoint(5, 20)});
    const QImage wanted = Drawn(QImage::Format_RGB16, {40, 30}, [&](Canvas &canvas) {
        canvas.Pen = CanvasPen{0xFF, 1, PenStyle::Solid, PenMode::Copy};
        canvas.Polyline(points);
    });
    KeptLines kept;
    EXPECT_EQ(Drawn(QImage::Format_RGB16, {40, 30}, [&](Canvas &canvas) { kept.Draw(canvas, points, 0xFF); }),
              wanted);
}
