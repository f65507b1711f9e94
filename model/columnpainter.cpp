#include "model/columnpainter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace {
// The columns of the last drawing, kept for the next one: a redraw of eleven sections reuses one
// buffer instead of touching fresh memory for each. Pictures bigger than a screen's worth (an export
// at print size) get a buffer of their own that goes with the drawing.
constexpr size_t KeptPixels = size_t(4) << 20;
ColumnPainter::Buffer &Scratch()
{
    thread_local ColumnPainter::Buffer scratch;
    return scratch;
}

// Square tiles of the copy from columns into rows: both sides of a tile stay in the cache.
constexpr int Tile = 16;
} // namespace

ColumnPainter::ColumnPainter(Canvas &canvas, bool direct, const Background &background)
    : canvas_(canvas), direct_(direct)
{
    qsizetype stride = 0;
    width_ = canvas.Width();
    height_ = canvas.Height();
    if (!canvas.Pixels(stride) || width_ <= 0 || height_ <= 0)
        direct_ = true;
    if (direct_) {
        if (background.gradient)
            canvas.GradientFillVertical(0, 0, width_ + 1, height_ + 1, background.top, background.bottom);
        else
            canvas.FillSolid(0, 0, width_ + 1, height_ + 1, background.top);
        return;
    }
    const size_t size = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    Buffer &buffer = size <= KeptPixels ? Scratch() : own_;
    if (buffer.size() < size)
        buffer.resize(size);
    columns_ = buffer.data();
    background_.resize(static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y)
        background_[static_cast<size_t>(y)] =
            background.gradient ? GradientPixel(y, 0, height_ + 1, background.top, background.bottom)
                                : SolidPixel(background.top);
    started_.assign(static_cast<size_t>(width_), 0);
}

ColumnPainter::~ColumnPainter()
{
    Finish();
}

QRgb *ColumnPainter::StartColumn(int x)
{
    QRgb *column = columns_ + static_cast<size_t>(x) * static_cast<size_t>(height_);
    std::memcpy(column, background_.data(), background_.size() * sizeof(QRgb));
    started_[static_cast<size_t>(x)] = 1;
    return column;
}

void ColumnPainter::FillDirect(int x1, int y1, int x2, int y2, TColor colour)
{
    canvas_.FillSolid(x1, y1, x2, y2, colour);
}

void ColumnPainter::Finish()
{
    if (direct_ || finished_)
        return;
    finished_ = true;
    // Every column of the picture is written: those never painted on from the background column.
    std::vector<const QRgb *> from(static_cast<size_t>(width_));
    for (int x = 0; x < width_; ++x)
        from[static_cast<size_t>(x)] = started_[static_cast<size_t>(x)]
                                           ? columns_ + static_cast<size_t>(x) * static_cast<size_t>(height_)
                                           : background_.data();
    qsizetype stride = 0;
    auto *bits = reinterpret_cast<uchar *>(canvas_.Pixels(stride));
    const auto rowOf = [&](int y) { return reinterpret_cast<QRgb *>(bits + y * stride); };
#if defined(__SSE2__)
    // Plain stores: the picture is copied for its clean copy as soon as it is drawn, and a store past
    // the cache would send every line to memory only to read it back.
    const auto store = [](QRgb *to, __m128 pixels) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to), _mm_castps_si128(pixels));
    };
#endif
    // A strip of columns at a time, from the top down: the few columns of a strip are read in order,
    // which the processor fetches ahead, while each row is written in whole lines.
    for (int x0 = 0; x0 < width_; x0 += Tile) {
        const int x1 = std::min(x0 + Tile, width_);
        for (int y0 = 0; y0 < height_; y0 += Tile) {
            const int y1 = std::min(y0 + Tile, height_);
            int y = y0;
#if defined(__SSE2__)
            // Four rows by four columns at a time: four loads down the columns, a transpose in the
            // registers and four stores along the rows.
            for (; y + 4 <= y1; y += 4) {
                int x = x0;
                for (; x + 4 <= x1; x += 4) {
                    const auto load = [&](int column) {
                        return _mm_castsi128_ps(_mm_loadu_si128(
                            reinterpret_cast<const __m128i *>(from[static_cast<size_t>(column)] + y)));
                    };
                    __m128 c0 = load(x), c1 = load(x + 1), c2 = load(x + 2), c3 = load(x + 3);
                    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
                    store(rowOf(y) + x, c0);
                    store(rowOf(y + 1) + x, c1);
                    store(rowOf(y + 2) + x, c2);
                    store(rowOf(y + 3) + x, c3);
                }
                for (int yy = y; yy < y + 4; ++yy)
                    for (int xx = x; xx < x1; ++xx)
                        rowOf(yy)[xx] = from[static_cast<size_t>(xx)][yy];
            }
#endif
            for (; y < y1; ++y) {
                QRgb *row = rowOf(y);
                for (int x = x0; x < x1; ++x)
                    row[x] = from[static_cast<size_t>(x)][y];
            }
        }
    }
}
