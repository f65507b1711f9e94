#pragma once
// Paints the boxes of a section's station columns. A picture is stored row by row, so a box one or two
// pixels wide and hundreds high touches a different cache line (and often a different page) for every
// pixel. The painter therefore keeps its own copy of the columns it paints, each column's pixels next to
// each other, and copies them into the picture's rows once the stations are done. The result is the
// same as painting every box straight into the picture, which it still does when each station must
// show as soon as it is drawn.

#include "core/myutils_colour.h"
#include "model/canvas.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>


class ColumnPainter {
public:
    // The picture's background must already be drawn and be the same along each row (plain or a
    // vertical gradient): columns are started from it.
    ColumnPainter(Canvas &canvas, bool direct);
    ColumnPainter(const ColumnPainter &) = delete;
    ColumnPainter &operator=(const ColumnPainter &) = delete;
    ~ColumnPainter();

    // A box of one colour, (x1, y1) inclusive and (x2, y2) exclusive, clipped to the picture.
    void Fill(int x1, int y1, int x2, int y2, TColor colour);
    // Copies what was painted into the picture (the destructor does it otherwise).
    void Finish();

private:
    void FillDirect(int x1, int y1, int x2, int y2, TColor colour);
    QRgb *StartColumn(int x);

    Canvas &canvas_;
    bool direct_;
    int width_ = 0, height_ = 0;
    QRgb *columns_ = nullptr;   // width x height, column x from columns_ + x * height
    std::vector<QRgb> background_; // one column of the background
    std::vector<uint8_t> started_; // per column: started from the background
    int left_ = 0, right_ = -1;    // columns painted
    int top_ = 0, bottom_ = 0;     // rows painted
};

// Inline: a redraw of eleven sections paints some 400,000 boxes.
inline void ColumnPainter::Fill(int x1, int y1, int x2, int y2, TColor colour)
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
        QRgb *column = started_[static_cast<size_t>(x)]
                           ? columns_ + static_cast<size_t>(x) * static_cast<size_t>(height_)
                           : StartColumn(x);
        std::fill(column + y1, column + y2, pixel);
    }
    left_ = std::min(left_, x1);
    right_ = std::max(right_, x2 - 1);
    top_ = std::min(top_, y1);
    bottom_ = std::max(bottom_, y2);
}
