#include "model/columnpainter.h"

#include "core/cpustate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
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

// The pixel (x, y) of the columns is from[x][y].
using Columns = const QRgb *const *;

QRgb *RowOf(uchar *bits, qsizetype stride, int y)
{
    return reinterpret_cast<QRgb *>(bits + y * stride);
}

// The rows [y0, y1) of the columns [x0, x1) one pixel at a time: what is left beside the steps of four
// or eight.
void CopyPixels(Columns from, int x0, int x1, int y0, int y1, uchar *bits, qsizetype stride)
{
    for (int y = y0; y < y1; ++y) {
        QRgb *row = RowOf(bits, stride, y);
        for (int x = x0; x < x1; ++x)
            row[x] = from[x][y];
    }
}

#if defined(__SSE2__)
// Four pixels down column x from row y.
__m128 LoadColumn(Columns from, int x, int y)
{
    return _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from[x] + y)));
}
void StoreRow(QRgb *to, __m128 pixels)
{
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to), _mm_castps_si128(pixels));
}
#endif

// Copies the columns into the rows of the picture a strip of columns at a time, from the top down:
// the few columns of a strip are read in order, which the processor fetches ahead, while each row is
// written in whole lines.
void CopyStrips(Columns from, int width, int height, uchar *bits, qsizetype stride)
{
    for (int x0 = 0; x0 < width; x0 += Tile) {
        const int x1 = std::min(x0 + Tile, width);
        for (int y0 = 0; y0 < height; y0 += Tile) {
            const int y1 = std::min(y0 + Tile, height);
            int y = y0;
#if defined(__SSE2__)
            // Four rows by four columns at a time: four loads down the columns, a transpose in the
            // registers and four stores along the rows.
            for (; y + 4 <= y1; y += 4) {
                int x = x0;
                for (; x + 4 <= x1; x += 4) {
                    __m128 c0 = LoadColumn(from, x, y), c1 = LoadColumn(from, x + 1, y),
                           c2 = LoadColumn(from, x + 2, y), c3 = LoadColumn(from, x + 3, y);
                    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
                    StoreRow(RowOf(bits, stride, y) + x, c0);
                    StoreRow(RowOf(bits, stride, y + 1) + x, c1);
                    StoreRow(RowOf(bits, stride, y + 2) + x, c2);
                    StoreRow(RowOf(bits, stride, y + 3) + x, c3);
                }
                CopyPixels(from, x, x1, y, y + 4, bits, stride);
            }
#endif
            CopyPixels(from, x0, x1, y, y1, bits, stride);
        }
    }
}

#if defined(__SSE2__)
// Copies the columns into the rows of a picture whose rows start on 16 bytes, four whole rows at a
// time, with stores that go past the cache: the rows are written from left to right, so each line
// of the picture is written whole and need not be read from memory first. A section picture is bigger
// than the cache, and the columns it is copied from fill it already.
void StreamRows(Columns from, int width, int height, uchar *bits, qsizetype stride)
{
    const auto stream = [](QRgb *to, __m128 pixels) {
        _mm_stream_si128(reinterpret_cast<__m128i *>(to), _mm_castps_si128(pixels));
    };
    int y = 0;
    for (; y + 4 <= height; y += 4) {
        QRgb *r0 = RowOf(bits, stride, y), *r1 = RowOf(bits, stride, y + 1), *r2 = RowOf(bits, stride, y + 2),
             *r3 = RowOf(bits, stride, y + 3);
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            __m128 c0 = LoadColumn(from, x, y), c1 = LoadColumn(from, x + 1, y),
                   c2 = LoadColumn(from, x + 2, y), c3 = LoadColumn(from, x + 3, y);
            _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
            stream(r0 + x, c0);
            stream(r1 + x, c1);
            stream(r2 + x, c2);
            stream(r3 + x, c3);
        }
        CopyPixels(from, x, width, y, y + 4, bits, stride);
    }
    CopyPixels(from, 0, width, y, height, bits, stride);
    // What is drawn over the picture next must find these pixels there.
    _mm_sfence();
}
#endif
#if defined(__x86_64__)
// Eight pixels down column x from row y.
__attribute__((target("avx2"))) inline __m256 LoadColumnWide(Columns from, int x, int y)
{
    return _mm256_loadu_ps(reinterpret_cast<const float *>(from[x] + y));
}

// StreamRows eight rows by eight columns at a time in AVX2 registers, for rows that start on 32 bytes.
__attribute__((target("avx2"))) void StreamRowsWide(Columns from, int width, int height, uchar *bits,
                                                    qsizetype stride)
{
    int y = 0;
    for (; y + 8 <= height; y += 8) {
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            const __m256 c0 = LoadColumnWide(from, x, y), c1 = LoadColumnWide(from, x + 1, y),
                         c2 = LoadColumnWide(from, x + 2, y), c3 = LoadColumnWide(from, x + 3, y),
                         c4 = LoadColumnWide(from, x + 4, y), c5 = LoadColumnWide(from, x + 5, y),
                         c6 = LoadColumnWide(from, x + 6, y), c7 = LoadColumnWide(from, x + 7, y);
            const __m256 t0 = _mm256_unpacklo_ps(c0, c1), t1 = _mm256_unpackhi_ps(c0, c1),
                         t2 = _mm256_unpacklo_ps(c2, c3), t3 = _mm256_unpackhi_ps(c2, c3),
                         t4 = _mm256_unpacklo_ps(c4, c5), t5 = _mm256_unpackhi_ps(c4, c5),
                         t6 = _mm256_unpacklo_ps(c6, c7), t7 = _mm256_unpackhi_ps(c6, c7);
            const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE),
                         u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE),
                         u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE),
                         u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
            const __m256 rows[8] = {
                _mm256_permute2f128_ps(u0, u4, 0x20), _mm256_permute2f128_ps(u1, u5, 0x20),
                _mm256_permute2f128_ps(u2, u6, 0x20), _mm256_permute2f128_ps(u3, u7, 0x20),
                _mm256_permute2f128_ps(u0, u4, 0x31), _mm256_permute2f128_ps(u1, u5, 0x31),
                _mm256_permute2f128_ps(u2, u6, 0x31), _mm256_permute2f128_ps(u3, u7, 0x31)};
            for (int j = 0; j < 8; ++j)
                _mm256_stream_ps(reinterpret_cast<float *>(RowOf(bits, stride, y + j) + x), rows[j]);
        }
        CopyPixels(from, x, width, y, y + 8, bits, stride);
    }
    CopyPixels(from, 0, width, y, height, bits, stride);
    _mm_sfence();
}
#endif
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
    const size_t held = std::min<size_t>(static_cast<size_t>(width_), size_t(HeldBands) * BandColumns);
    const size_t size = held * static_cast<size_t>(height_);
    Buffer &buffer = size <= KeptPixels ? Scratch() : own_;
    if (buffer.size() < size)
        buffer.resize(size);
    columns_ = buffer.data();
    background_.resize(static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y)
        background_[static_cast<size_t>(y)] =
            background.gradient ? GradientPixel(y, 0, height_ + 1, background.top, background.bottom)
                                : SolidPixel(background.top);
    spans_.assign(static_cast<size_t>(width_), Span{});
}

ColumnPainter::~ColumnPainter()
{
    Finish();
}

void ColumnPainter::FillDirect(int x1, int y1, int x2, int y2, TColor colour)
{
    canvas_.FillSolid(x1, y1, x2, y2, colour);
}

void ColumnPainter::MoveTo(int first)
{
    Send(firstBand_ * BandColumns, std::min(first * BandColumns, width_));
    firstBand_ = first;
}

void ColumnPainter::Send(int x1, int x2)
{
    // Every column is written: those never painted on from the background column, the others with the
    // background put in above and below what they hold. Only the bands held hold anything, so a run
    // wider than them is background beyond its first part.
    constexpr int Held = HeldBands * BandColumns;
    std::array<const QRgb *, Held> from;
    qsizetype stride = 0;
    auto *const bits = reinterpret_cast<uchar *>(canvas_.Pixels(stride));
    for (int start = x1; start < x2; start += Held) {
        const int end = std::min(start + Held, x2);
        for (int x = start; x < end; ++x) {
            Span &span = spans_[static_cast<size_t>(x)];
            const QRgb *&source = from[static_cast<size_t>(x - start)];
            if (span.bottom <= span.top) {
                source = background_.data();
                continue;
            }
            QRgb *column = HeldColumn(x);
            PutBackground(column, background_.data(), 0, span.top);
            PutBackground(column, background_.data(), span.bottom, height_);
            source = column;
            span = {};
        }
        uchar *to = bits + static_cast<size_t>(start) * sizeof(QRgb);
#if defined(__x86_64__)
        if (reinterpret_cast<uintptr_t>(to) % 32 == 0 && stride % 32 == 0 && HasAVX2()) {
            StreamRowsWide(from.data(), end - start, height_, to, stride);
            continue;
        }
#endif
#if defined(__SSE2__)
        if (reinterpret_cast<uintptr_t>(to) % 16 == 0 && stride % 16 == 0) {
            StreamRows(from.data(), end - start, height_, to, stride);
            continue;
        }
#endif
        CopyStrips(from.data(), end - start, height_, to, stride);
    }
}

void ColumnPainter::Finish()
{
    if (direct_ || finished_)
        return;
    finished_ = true;
    Send(firstBand_ * BandColumns, width_);
}
