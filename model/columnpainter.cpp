#include "model/columnpainter.h"

#include "core/largepages.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace {
// The columns of the last drawing, kept for the next one: a redraw of eleven sections reuses one
// buffer instead of touching fresh memory for each.
std::vector<QRgb, LargePageAllocator<QRgb>> &Scratch()
{
    thread_local std::vector<QRgb, LargePageAllocator<QRgb>> scratch;
    return scratch;
}

// Square tiles of the copy from columns into rows: both sides of a tile stay in the cache.
constexpr int Tile = 16;
} // namespace

ColumnPainter::ColumnPainter(Canvas &canvas, bool direct) : canvas_(canvas), direct_(direct)
{
    qsizetype stride = 0;
    QRgb *pixels = canvas.Pixels(stride);
    width_ = canvas.Width();
    height_ = canvas.Height();
    if (!pixels || width_ <= 0 || height_ <= 0)
        direct_ = true;
    if (direct_)
        return;
    auto &scratch = Scratch();
    const size_t size = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    if (scratch.size() < size)
        scratch.resize(size);
    columns_ = scratch.data();
    background_.resize(static_cast<size_t>(height_));
    const auto *bits = reinterpret_cast<const uchar *>(pixels);
    for (int y = 0; y < height_; ++y)
        background_[static_cast<size_t>(y)] = *reinterpret_cast<const QRgb *>(bits + y * stride);
    started_.assign(static_cast<size_t>(width_), 0);
    left_ = width_;
    top_ = height_;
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
    if (direct_ || right_ < left_)
        return;
    // Columns inside the painted span that no box reached hold the background, like the picture.
    for (int x = left_; x <= right_; ++x)
        if (!started_[static_cast<size_t>(x)])
            StartColumn(x);
    qsizetype stride = 0;
    auto *bits = reinterpret_cast<uchar *>(canvas_.Pixels(stride));
    const size_t h = static_cast<size_t>(height_);
    const auto rowOf = [&](int y) { return reinterpret_cast<QRgb *>(bits + y * stride); };
    for (int y0 = top_; y0 < bottom_; y0 += Tile) {
        const int y1 = std::min(y0 + Tile, bottom_);
        for (int x0 = left_; x0 <= right_; x0 += Tile) {
            const int x1 = std::min(x0 + Tile, right_ + 1);
            int y = y0;
#if defined(__SSE2__)
            // Four rows by four columns at a time: four loads down the columns, a transpose in the
            // registers and four stores along the rows.
            for (; y + 4 <= y1; y += 4) {
                int x = x0;
                for (; x + 4 <= x1; x += 4) {
                    const QRgb *from = columns_ + static_cast<size_t>(x) * h + static_cast<size_t>(y);
                    __m128 c0 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from)));
                    __m128 c1 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from + h)));
                    __m128 c2 =
                        _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from + 2 * h)));
                    __m128 c3 =
                        _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from + 3 * h)));
                    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(rowOf(y) + x), _mm_castps_si128(c0));
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(rowOf(y + 1) + x), _mm_castps_si128(c1));
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(rowOf(y + 2) + x), _mm_castps_si128(c2));
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(rowOf(y + 3) + x), _mm_castps_si128(c3));
                }
                for (int yy = y; yy < y + 4; ++yy)
                    for (int xx = x; xx < x1; ++xx)
                        rowOf(yy)[xx] = columns_[static_cast<size_t>(xx) * h + static_cast<size_t>(yy)];
            }
#endif
            for (; y < y1; ++y) {
                QRgb *row = rowOf(y);
                const QRgb *from = columns_ + static_cast<size_t>(y);
                for (int x = x0; x < x1; ++x)
                    row[x] = from[static_cast<size_t>(x) * h];
            }
        }
    }
    right_ = -1; // copied once
}
