// The drawing surface: exact pixels for boxes and lines (no antialiasing), each pen mode against
// its bitwise rule, inverted boxes, and text placed with the top of its cell at the given point.

#include "model/canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
// The fill goes through ToQColor because TColor keeps red in its low byte, unlike the pixels of
// the image.
QImage Blank(int w, int h, TColor fill)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(ToQColor(fill));
    return image;
}

// Bounding box of the pixels that differ from background.
QRect Drawn(const Canvas &c, TColor background)
{
    // A null rectangle united with a pixel gives that pixel, so the box grows from the first
    // difference and stays empty when nothing was drawn.
    QRect box;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (c.Pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}
} // namespace

TEST(Canvas, ColoursRoundTripInTheBgrOrder)
{
    // Red sits in the low byte and blue in the high one, so (1, 2, 3) packs to 0x030201.
    EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), 0x030201u);
}

TEST(Canvas, BoxesExcludeTheirRightAndBottomEdge)
{
    QImage image = Blank(20, 20, 0);
    Canvas c(image);
    // Without a pen only the brush paints, so the box covers x 2 to 6 and y 3 to 8.
    c.Pen.Style = PenStyle::Clear;
    c.Brush.Color = 0x00FF00;
    c.Rectangle(2, 3, 7, 9);
    EXPECT_EQ(Drawn(c, 0), QRect(2, 3, 5, 6));
    EXPECT_EQ(c.Pixel(6, 8), 0x00FF00u);
    EXPECT_EQ(c.Pixel(7, 8), 0u);

    QImage second = Blank(20, 20, 0);
    Canvas o(second);
    o.Brush.Style = BrushStyle::Clear;
    o.Pen.Color = 0xFFFFFF;
    // A pen of width 2 stays within the box: it covers columns 2 and 3 on the left and 10 and 11
    // on the right, which leaves 4 hollow.
    o.Pen.Width = 2;
    o.Rectangle(2, 2, 12, 12);
    EXPECT_EQ(Drawn(o, 0), QRect(2, 2, 10, 10));
    EXPECT_EQ(o.Pixel(3, 6), 0xFFFFFFu);
    EXPECT_EQ(o.Pixel(4, 6), 0u); // hollow inside
    EXPECT_EQ(o.Pixel(10, 6), 0xFFFFFFu);

    c.Brush.Color = 0x0000FF;
    c.FillRect(10, 10, 10, 15); // empty: nothing
    c.Ellipse(10, 10, 16, 16);
    // The intersection cuts off the green box painted earlier on the same image, so only the
    // ellipse is judged.
    EXPECT_TRUE(QRect(10, 10, 6, 6).contains(Drawn(c, 0) & QRect(10, 10, 10, 10)));
    EXPECT_EQ(c.Pixel(12, 12), 0x0000FFu);
}

TEST(Canvas, LinesStopShortOfTheirEnd)
{
    QImage image = Blank(20, 20, 0);
    Canvas c(image);
    c.Pen.Color = 0xFFFFFF;
    c.MoveTo(2, 5);
    c.LineTo(10, 5);
    // Eight pixels, x 2 to 9: the end point at 10 is left out.
    EXPECT_EQ(Drawn(c, 0), QRect(2, 5, 8, 1));
    // A polyline in an inverting mode leaves its corners drawn once.
    c.Pen.Mode = PenMode::Not;
    c.MoveTo(2, 10);
    c.LineTo(8, 10);
    c.LineTo(8, 16);
    // The first segment stops at x 7 and the second starts on the corner, which is thus inverted
    // once from black to white. Drawn by both, it would be black again.
    EXPECT_EQ(c.Pixel(8, 10), 0xFFFFFFu);
    EXPECT_EQ(c.Pixel(8, 16), 0u);
}

TEST(Canvas, EveryPenModeFollowsItsBitwiseRule)
{
    // Between them the two colours hold all four pairings of a pen bit with a picture bit, so no
    // two of the sixteen rules give the same result.
    const TColor pen = 0x0F33C3, dst = 0x5A5A5A;
    struct Case {
        PenMode mode;
        TColor expected;
    };
    // The mask M cuts the complement back to the 24 colour bits.
    const TColor P = pen, D = dst, M = 0xFFFFFF;
    const Case cases[] = {
        {PenMode::Black, 0},
        {PenMode::White, M},
        {PenMode::Nop, D},
        {PenMode::Not, ~D & M},
        {PenMode::Copy, P},
        {PenMode::NotCopy, ~P & M},
        {PenMode::MergePenNot, (P | ~D) & M},
        {PenMode::MaskPenNot, P & ~D & M},
        {PenMode::MergeNotPen, (~P | D) & M},
        {PenMode::MaskNotPen, ~P & D & M},
        {PenMode::Merge, P | D},
        {PenMode::NotMerge, ~(P | D) & M},
        {PenMode::Mask, P & D},
        {PenMode::NotMask, ~(P & D) & M},
        {PenMode::Xor, P ^ D},
        {PenMode::NotXor, ~(P ^ D) & M},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(static_cast<int>(k.mode));
        QImage image = Blank(8, 8, dst);
        Canvas c(image);
        c.Pen.Color = pen;
        c.Pen.Mode = k.mode;
        c.MoveTo(1, 3);
        c.LineTo(6, 3);
        EXPECT_EQ(c.Pixel(3, 3), k.expected);
        // The row below the line must keep its colour, whatever the mode.
        EXPECT_EQ(c.Pixel(3, 4), dst);
    }
}

TEST(Canvas, InvertingTwiceRestoresTheImage)
{
    QImage image = Blank(10, 10, 0x123456);
    Canvas c(image);
    c.InvertRect(2, 2, 6, 6);
    // Each bit flips: 0x123456 becomes 0xEDCBA9. The pixel at (6, 6) is on the excluded edge and
    // stays.
    EXPECT_EQ(c.Pixel(3, 3), 0xEDCBA9u);
    EXPECT_EQ(c.Pixel(6, 6), 0x123456u);
    c.InvertRect(2, 2, 6, 6);
    EXPECT_EQ(c.Pixel(3, 3), 0x123456u);
}

TEST(Canvas, GradientRunsFromTopToBottomColour)
{
    QImage image = Blank(4, 101, 0);
    Canvas c(image);
    // The bottom colour is pure blue in this byte order, so the shift by 16 isolates the changing
    // channel and the low 16 bits must stay zero. The ends may miss their colours by a few levels.
    c.GradientFillVertical(0, 0, 4, 101, 0x000000, 0xFF0000);
    EXPECT_LT(c.Pixel(1, 0) >> 16, 8u);
    EXPECT_GT(c.Pixel(1, 100) >> 16, 247u);
    EXPECT_EQ(c.Pixel(1, 50) & 0xFFFF, 0u);
}

TEST(Canvas, TextCellStartsAtItsTopLeft)
{
    QImage image = Blank(200, 60, 0);
    Canvas c(image);
    c.Font.Color = 0xFFFFFF;
    c.Font.Size = 12;
    const int w = c.TextWidth("WWW"), h = c.TextHeight("WWW");
    EXPECT_GT(w, 10);
    EXPECT_GE(h, 16); // 12 pt at 96 dpi is 16 pixels
    // The height belongs to the font and not to the letters, which lets h serve for the "i"
    // further down.
    EXPECT_EQ(c.TextHeight("."), h);
    c.TextOut(20, 10, "WWW");
    const QRect ink = Drawn(c, 0);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 20);
    EXPECT_LE(ink.right(), 20 + w);
    EXPECT_GE(ink.top(), 10);
    EXPECT_LE(ink.bottom(), 10 + h);

    // Opaque text paints its whole cell with the brush.
    c.Brush.Color = 0x0000FF;
    c.TextOut(20, 40, "i", true);
    EXPECT_EQ(c.Pixel(20, 40), 0x0000FFu);
    // The far corner of the cell is checked as well, so a brush that filled only behind the letter
    // would fail.
    EXPECT_EQ(c.Pixel(20 + c.TextWidth("i") - 1, 40 + h - 1), 0x0000FFu);
}

TEST(Canvas, RotatedTextRunsUpwardFromItsPoint)
{
    QImage image = Blank(60, 120, 0);
    Canvas c(image);
    c.Font.Color = 0xFFFFFF;
    c.Font.Height = 14;
    c.RotatedText(10, 110, 90, "HOLE");
    const QRect ink = Drawn(c, 0);
    ASSERT_FALSE(ink.isEmpty());
    // Counterclockwise by 90 degrees, the text climbs from y 110 and the top of its letters faces
    // left, so the ink stays at or right of x 10.
    EXPECT_GT(ink.height(), ink.width()); // runs vertically
    EXPECT_LE(ink.bottom(), 110);
    EXPECT_GE(ink.left(), 10);
}

// Rotated text is stamped from a drawn image kept between calls: the pixels must be those of the text
// drawn straight onto the picture, at every angle, on a busy background, and again from the kept image.
TEST(Canvas, RotatedTextGivesTheSamePixelsAsTextDrawnInPlace)
{
    struct Case {
        int angle;
        const char *text;
        bool bold;
    };
    const Case cases[] = {{90, "DH10042", true},
                          {0, "250.0m", false},
                          {45, "Wjg (offline 12m NE)", true},
                          {270, "AyQ", false},
                          {-30, "x", true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.angle);
        QImage expected = Blank(160, 160, 0);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x)
                expected.setPixel(x, y, qRgb(x, y, 128));
        QImage stamped = expected;
        Canvas c(stamped);
        c.Font = CanvasFont{"Arial", 14, 14, k.bold, 0x2040FF};
        {
            QFont font(QStringLiteral("Arial"));
            font.setPixelSize(14);
            font.setBold(k.bold);
            // Without antialiasing each text pixel has the full colour, which makes an exact
            // comparison possible.
            font.setStyleStrategy(QFont::NoAntialias);
            QPainter p(&expected);
            p.translate(80, 80);
            // QPainter turns clockwise for positive angles and RotatedText counterclockwise, hence
            // the minus sign.
            p.rotate(-k.angle);
            p.setFont(font);
            p.setPen(ToQColor(0x2040FF));
            // drawText places the baseline, so the ascent is added to bring the top of the text
            // cell to the point.
            p.drawText(0, QFontMetrics(font).ascent(), QString::fromLatin1(k.text));
        }
        c.RotatedText(80, 80, k.angle, k.text);
        EXPECT_EQ(stamped, expected);
        c.RotatedText(80, 80, k.angle, k.text); // from the kept image: the same opaque pixels again
        EXPECT_EQ(stamped, expected);
    }
}

TEST(Canvas, AFastSolidBoxIsTheSameAsABoxWithoutPen)
{
    struct Box {
        int x1, y1, x2, y2;
    };
    // Inside, across every edge, outside, empty and inverted boxes.
    const Box boxes[] = {{2, 3, 9, 7},   {-5, -5, 4, 4}, {15, 15, 30, 30}, {-3, 5, 25, 6},
                         {25, 0, 30, 5}, {4, 4, 4, 9},   {8, 8, 3, 3}};
    // Compares the two ways of painting instead of listing pixels, so clipping, empty boxes and
    // swapped corners need no expected values of their own.
    for (const Box &b : boxes) {
        QImage drawn = Blank(20, 20, 0x404040);
        QImage fast = Blank(20, 20, 0x404040);
        {
            Canvas c(drawn);
            c.Pen.Style = PenStyle::Clear;
            c.Brush.Color = 0x0080FF;
            c.Rectangle(b.x1, b.y1, b.x2, b.y2);
        }
        {
            Canvas c(fast);
            // Takes its colour as an argument, so unlike the box above it needs neither pen nor
            // brush set first.
            c.FillSolid(b.x1, b.y1, b.x2, b.y2, 0x0080FF);
        }
        EXPECT_EQ(fast, drawn) << b.x1 << "," << b.y1 << " " << b.x2 << "," << b.y2;
    }
}
