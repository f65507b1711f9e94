#pragma once
// Paints a section picture's background and the boxes of its station columns. A picture is stored row
// by row, so a box one or two pixels wide and hundreds high touches a different cache line (and often
// a different page) for every pixel. The painter therefore keeps its own copy of the columns it paints,
// each column's pixels next to each other, and writes them to the picture row by row, background
// included. It holds a few bands of columns at a time: the stations are drawn from left to right, so
// when a box reaches a band beyond those held, the leftmost bands are done and go to the picture, and
// their room takes the next ones. The columns painted stay in the cache that way, however wide the
// picture. A box left of the bands held (stations that run from right to left) is painted straight
// into the picture, which then holds those columns' final pixels below it.
// A column holds only the rows written to it so far, from the top of its highest box to the bottom of its
// lowest, with the background between boxes that leave a gap: the rest of the background is put in when
// the column goes to the picture, rather than under every box. The result is the same as painting the
// background and then every box straight into the picture, which it still does when each station must
// show as soon as it is drawn.

#include "core/largepages.h"
#include "core/myutils_colour.h"
#include "model/canvas.h"

#include <QImage>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

    // The rows [top, bottom) of a column that hold what is painted there, background between boxes
    // included; none while bottom <= top.
    struct Span {
        int top = 0;
        int bottom = 0;
    };

    // A column taken out of the painter to have boxes painted down it one after another, as Fill would
    // paint them, without finding the column again for each; Put gives it back. A column outside the
    // picture or already written to it comes out not held, and its boxes go through Fill instead.
    class Column {
    public:
        bool Held() const { return pixels_ != nullptr; }
        // Rows [y1, y2) in pixel, clipped to the picture.
        void Fill(int y1, int y2, QRgb pixel);

    private:
        friend class ColumnPainter;
        QRgb *pixels_ = nullptr;
        const QRgb *background_ = nullptr;
        int height_ = 0;
        int x_ = 0;
        Span span_;
    };

    // A box of one colour, (x1, y1) inclusive and (x2, y2) exclusive, clipped to the picture.
    void Fill(int x1, int y1, int x2, int y2, TColor colour);
    Column Take(int x);
    void Put(const Column &column);
    int Width() const { return width_; }
    // Writes the picture (the destructor does it otherwise).
    void Finish();

    // Columns per band, and the bands held at a time.
    static constexpr int BandColumns = 64;
    static constexpr int HeldBands = 4;

private:
    void FillDirect(int x1, int y1, int x2, int y2, TColor colour);
    // Sends the bands held below band `first` to the picture, so that the bands from it on can be held.
    void MoveTo(int first);
    // Holds column x, sending the bands that make room for it to the picture.
    void Hold(int x)
    {
        if (x >= (firstBand_ + HeldBands) * BandColumns)
            MoveTo(x / BandColumns - HeldBands + 1);
    }
    // Writes the columns [x1, x2) to the picture and empties them.
    void Send(int x1, int x2);
    // Paints the rows [y1, y2), inside the picture, of a column holding span, with the background
    // between them and what it held.
    static void Paint(QRgb *column, Span &span, const QRgb *background, int y1, int y2, QRgb pixel);
    // Puts the background into the rows [from, to) of column.
    static void PutBackground(QRgb *column, const QRgb *background, int from, int to)
    {
        std::copy(background + from, background + to, column + from);
    }
    QRgb *HeldColumn(int x) const
    {
        return columns_ + static_cast<size_t>(x % (HeldBands * BandColumns)) * static_cast<size_t>(height_);
    }

    Canvas &canvas_;
    bool direct_;
    bool finished_ = false;
    int width_ = 0, height_ = 0;
    Buffer own_;                   // the columns of a picture too tall to keep its buffer
    QRgb *columns_ = nullptr;      // the bands held, column x from columns_ + (x % held columns) * height
    int firstBand_ = 0;            // the first band held; the columns left of it are in the picture
    std::vector<QRgb> background_; // one column of the background
    std::vector<Span> spans_;      // per column
};

// n pixels from p on, in stores of four that overlap at the end: a box is some twenty pixels high, so
// a loop that lines the stores up first and finishes one pixel at a time spends more on its ends.
[[gnu::always_inline]] inline void FillRun(QRgb *p, int n, QRgb pixel)
{
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
        QRgb *const last = p + n - 4;
        for (; p < last; p += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(p), four);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(last), four);
        return;
    }
#endif
    for (int k = 0; k < n; ++k)
        p[k] = pixel;
}

[[gnu::always_inline]] inline void ColumnPainter::Paint(QRgb *column, Span &span, const QRgb *background,
                                                        int y1, int y2, QRgb pixel)
{
    if (span.bottom <= span.top) {
        span = {y1, y2};
    } else {
        // A box apart from what the column holds: the background shows between them.
        if (y1 > span.bottom)
            PutBackground(column, background, span.bottom, y1);
        if (y2 < span.top)
            PutBackground(column, background, y2, span.top);
        span.top = std::min(span.top, y1);
        span.bottom = std::max(span.bottom, y2);
    }
    FillRun(column + y1, y2 - y1, pixel);
}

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
    Hold(x2 - 1);
    const QRgb pixel = SolidPixel(colour);
    if (const int sent = firstBand_ * BandColumns; x1 < sent) {
        // Columns already in the picture: painted there.
        FillDirect(x1, y1, std::min(x2, sent), y2, colour);
        x1 = sent;
    }
    for (int x = x1; x < x2; ++x)
        Paint(HeldColumn(x), spans_[static_cast<size_t>(x)], background_.data(), y1, y2, pixel);
}

[[gnu::always_inline]] inline void ColumnPainter::Column::Fill(int y1, int y2, QRgb pixel)
{
    y1 = std::max(y1, 0);
    y2 = std::min(y2, height_);
    if (y2 > y1)
        Paint(pixels_, span_, background_, y1, y2, pixel);
}

inline ColumnPainter::Column ColumnPainter::Take(int x)
{
    Column column;
    if (direct_ || x < firstBand_ * BandColumns || x >= width_)
        return column;
    Hold(x);
    column.pixels_ = HeldColumn(x);
    column.background_ = background_.data();
    column.height_ = height_;
    column.x_ = x;
    column.span_ = spans_[static_cast<size_t>(x)];
    return column;
}

inline void ColumnPainter::Put(const Column &column)
{
    if (column.Held())
        spans_[static_cast<size_t>(column.x_)] = column.span_;
}
