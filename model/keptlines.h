#pragma once
// Thin polylines drawn again and again in the same place (a drill hole's log trace on every redraw of
// its section): the pixels the canvas's pen covered the first time are kept as runs along the rows,
// and the same points on a picture of the same size write those runs instead of stroking every
// segment again.

#include "core/constants.h"

#include <QPolygon>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

class Canvas;

// Columns [First, Last] of one row.
struct PixelRun {
    int32_t Row;
    int32_t First;
    int32_t Last;
};

class KeptLines {
public:
    // Draws the polyline in colour with a solid one-pixel pen, as Canvas::Polyline does, and leaves
    // the canvas's pen at that.
    void Draw(Canvas &canvas, const QPolygon &points, TColor colour);
    void Clear();
    // The pixels of a picture of that size a one-pixel solid pen covers along the points; none when
    // there is no memory to draw them.
    static std::optional<std::vector<PixelRun>> Rasterise(const QPolygon &points, QSize picture);

private:
    struct Shape {
        QPolygon points;
        QSize picture;
        std::vector<PixelRun> runs;
    };
    std::vector<Shape> shapes_;
    size_t next_ = 0; // the shape replaced when a new one is kept
};
