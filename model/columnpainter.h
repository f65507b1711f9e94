#pragma once
// Paints a section picture's background and the boxes of its station columns. A picture is stored row
// by row, so a box one or two pixels wide and hundreds high touches a different cache line (and often
// a different page) for every pixel. The painter therefore keeps its own copy of the columns it paints,
// each column's pixels next to each other, and writes the whole picture, background included, row by
// row once the stations are done. A column holds only the rows written to it so far, from the top of
// its highest box to the bottom of its lowest, with the background between boxes that leave a gap: the
// rest of the background is put in when the picture is written, rather than under every box. The result is
// the same as painting the background and then every box straight into the picture, which it still does when
// each station must show as soon as it is drawn.

#include "core/largepages.h"
#include "core/myutils_colour.h"
#include "model/canvas.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

// A picture's background: one colour, or a vertical gradient from the first colour at the top to the
// second at the bottom.
struct Background {
    bool gradient = false;
    TColor top = 0;
    TColor bottom = 0;
};

class ColumnPainter {
public:
    using Buffer = std::vector<QRgb, LargePageAllocator<QRgb>>;

    ColumnPainter(Canvas &canvas, bool direct, const Background &background);
    ColumnPainter(const ColumnPainter &) = delete;
    ColumnPainter &operator=(const ColumnPainter &) = delete;
    ~ColumnPainter();

    // A box of one colour, (x1, y1) inclusive and (x2, y2) exclusive, clipped to the picture.
    void Fill(int x1, int y1, int x2, int y2, TColor colour);
    // Writes the picture (the destructor does it otherwise).
    void Finish();

private:
    void FillDirect(int x1, int y1, int x2, int y2, TColor colour);
    // The rows [top, bottom) of a column that hold what is painted there, background between boxes
    // included; none while bottom <= top.
    struct Span {
        int top = 0;
        int bottom = 0;
    };
    // Puts the background into the rows [from, to) of column x.
    void PutBackground(QRgb *column, int from, int to) const;

    Canvas &canvas_;
    bool direct_;
    bool finished_ = false;
    int width_ = 0, height_ = 0;
    Buffer own_;                   // the columns of a picture too big to keep its buffer
    QRgb *columns_ = nullptr;      // width x height, column x from columns_ + x * height
    std::vector<QRgb> background_; // one column of the background
    std::vector<Span> spans_;      // per column
};

// Inline, always: a redraw of eleven sections paints some 400,000 boxes, and the drawing loop is big
// enough that the compiler would otherwise call it.
[[gnu::always_inline]] inline void ColumnPainter::Fill(int x1, int y1, int x2, int y2, TColor colour)
{
    if (direct_) {
        FillDirect(x1, y1, x2, y2, colour);
        return;
    }
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_);
    y2 = std::min(y2, height_);
    if (x2 <= x1 || y2 <= y1)
        return;
    const QRgb pixel = SolidPixel(colour);
    for (int x = x1; x < x2; ++x) {
        QRgb *column = columns_ + static_cast<size_t>(x) * static_cast<size_t>(height_);
        Span &span = spans_[static_cast<size_t>(x)];
        if (span.bottom <= span.top) {
            span = {y1, y2};
        } else {
            // A box apart from what the column holds: the background shows between them.
            if (y1 > span.bottom)
                PutBackground(column, span.bottom, y1);
            if (y2 < span.top)
                PutBackground(column, y2, span.top);
            span.top = std::min(span.top, y1);
            span.bottom = std::max(span.bottom, y2);
        }
        std::fill(column + y1, column + y2, pixel);
    }
}
