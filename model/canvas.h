#pragma once
// Drawing surface for sections and overlays: a QImage with the pen, brush and font state the
// drawing code sets before each primitive, so it renders headless (tests, batch export) and the
// window only shows the finished image. Coordinates are whole pixels and antialiasing is off, so
// every primitive lands on exact pixels.

#include "core/constants.h"
#include "core/myutils_colour.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygon>

// The sixteen raster modes of a pen, in their customary order.
enum class PenMode {
    Black,
    White,
    Nop,
    Not,
    Copy,
    NotCopy,
    MergePenNot,
    MaskPenNot,
    MergeNotPen,
    MaskNotPen,
    Merge,
    NotMerge,
    Mask,
    NotMask,
    Xor,
    NotXor
};

enum class PenStyle { Solid, Clear };
enum class BrushStyle { Solid, Clear };

struct CanvasPen {
    TColor Color = 0;
    int Width = 1;
    PenStyle Style = PenStyle::Solid;
    PenMode Mode = PenMode::Copy;
};

struct CanvasBrush {
    TColor Color = 0xFFFFFF;
    BrushStyle Style = BrushStyle::Solid;
};

struct CanvasFont {
    AnsiString Name; // empty: the default sans face
    int Size = 8;    // points at 96 dpi, used when Height is 0
    int Height = 0;  // pixels when above 0
    bool Bold = false;
    TColor Color = 0;
};

QPainter::CompositionMode CompositionFor(PenMode mode);

// Row y of a vertical gradient over rows [y1, y2) from top to bottom, as an opaque 32-bit pixel: each
// channel runs straight between the two colours, taken at the middle of the row.
QRgb GradientPixel(int y, int y1, int y2, TColor top, TColor bottom);

// A colour as an opaque 32-bit pixel.
inline QRgb SolidPixel(TColor colour)
{
    // Red, green and blue from 0x??BBGGRR turned round to 0xRRGGBB??, shifted down and made opaque.
    return 0xFF000000u | (__builtin_bswap32(colour) >> 8);
}

class Canvas {
public:
    // Draws into image, which must outlive the canvas and stay the same size while it lives.
    explicit Canvas(QImage &image);
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    CanvasPen Pen;
    CanvasBrush Brush;
    CanvasFont Font;

    int Width() const;
    int Height() const;
    QImage &Image() { return image_; }

    // Box primitives take (x1, y1) inclusive and (x2, y2) exclusive, the way rectangles are given
    // to the drawing code throughout.
    void FillRect(int x1, int y1, int x2, int y2); // brush only, pen ignored
    // The same box in one colour written straight into the pixels: the fast path for the many boxes of
    // a section. Pen, brush and pen mode are left alone.
    void FillSolid(int x1, int y1, int x2, int y2, TColor colour);
    // The picture's pixels and the bytes from one row to the next, for the direct writes of FillSolid;
    // null when the picture does not hold 32-bit pixels.
    QRgb *Pixels(qsizetype &stride);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
    void InvertRect(int x1, int y1, int x2, int y2);
    void GradientFillVertical(int x1, int y1, int x2, int y2, TColor top, TColor bottom);

    // A line from the current position to (x, y), end pixel excluded; (x, y) becomes current.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // Lines through the points in turn, as MoveTo the first and LineTo each other one.
    void Polyline(const QPolygon &points);

    // Text with the top-left of its cell at (x, y). Opaque fills the cell with the brush first.
    void TextOut(int x, int y, const AnsiString &text, bool opaque = false);
    // Text turned angle degrees counter-clockwise about (x, y), background untouched.
    void RotatedText(int x, int y, int angle, const AnsiString &text);
    int TextWidth(const AnsiString &text) const;
    int TextHeight(const AnsiString &text) const;

    void SetPixel(int x, int y, TColor colour);
    TColor Pixel(int x, int y) const;

private:
    QFont MakeFont() const;
    void Prepare(bool withPen, bool withBrush);

    QImage &image_;
    QPainter painter_;
    int penX_ = 0;
    int penY_ = 0;
};
