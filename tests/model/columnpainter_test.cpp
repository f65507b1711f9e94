// The column painter keeps its own columns and writes them to the picture at the end: the picture must
// be the one that painting the background and every box straight into it gives.

#include "core/largepages.h"
#include "model/canvas.h"
#include "model/columnpainter.h"

#include <QImage>

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Box {
    int x1, y1, x2, y2;
    TColor colour;
};

// Boxes from left to right as a section's stations paint them: columns that overlap the next one,
// boxes reaching past the picture's edges, a box of no width, and a column painted twice.
std::vector<Box> BoxesLeftToRight(int width, int height)
{
    std::vector<Box> boxes;
    for (int x = -3, k = 0; x < width + 4; x += 1 + k % 5, ++k) {
        const int top = (k * 7) % height - 2;
        boxes.push_back({x, top, x + 2 + k % 4, top + 3 + k % 9, static_cast<TColor>(0x102030 * (k + 1))});
        if (k % 6 == 0)
            boxes.push_back({x, 0, x, height, 0xFFFFFF}); // no width: paints nothing
    }
    return boxes;
}

// Boxes from right to left, as a line whose stations run the other way paints them: most land left of
// the bands the painter holds.
std::vector<Box> BoxesRightToLeft(int width, int height)
{
    std::vector<Box> boxes = BoxesLeftToRight(width, height);
    std::reverse(boxes.begin(), boxes.end());
    return boxes;
}

// Boxes wider than the bands held at once, from a line zoomed in on a few stations, between narrow ones
// that go back into bands already written.
std::vector<Box> WideBoxes(int width, int height)
{
    std::vector<Box> boxes;
    for (int x = 0, k = 0; x < width; x += 97 + 131 * (k % 3), ++k) {
        const int wide = 300 + 200 * (k % 2);
        boxes.push_back({x, k % 5, x + wide, height - k % 7, static_cast<TColor>(0x0A1B2C * (k + 1))});
        boxes.push_back({x - 70, height / 3, x - 60, height / 2, static_cast<TColor>(0x302010 * (k + 2))});
    }
    return boxes;
}

using Boxes = std::vector<Box> (*)(int, int);

// sectionPicture: a picture as the sections are drawn into, in large pages with padded rows once it
// is big enough.
// byColumn: each box is painted a column at a time through a column taken out of the painter, as a
// station's boxes are.
QImage Paint(int width, int height, bool gradient, bool direct, bool sectionPicture,
             Boxes boxes = BoxesLeftToRight, bool byColumn = false)
{
    QImage image =
        sectionPicture ? LargePagePicture(QSize(width, height)) : QImage(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    Canvas canvas(image);
    ColumnPainter painter(canvas, direct, {gradient, 0x406080, 0x201008});
    for (const Box &b : boxes(width, height)) {
        if (!byColumn) {
            painter.Fill(b.x1, b.y1, b.x2, b.y2, b.colour);
            continue;
        }
        for (int x = b.x1; x < b.x2; ++x) {
            ColumnPainter::Column column = painter.Take(x);
            if (column.Held())
                column.Fill(b.y1, b.y2, SolidPixel(b.colour));
            else
                painter.Fill(x, b.y1, x + 1, b.y2, b.colour);
            painter.Put(column);
        }
    }
    painter.Finish();
    return image;
}

TEST(ColumnPainter, ColumnsKeptApartGiveThePicturePaintedStraight)
{
    // Rows that start on 16 bytes are written whole from left to right, others a strip at a time; rows
    // and columns beyond the last four are copied one pixel at a time.
    const struct {
        int width, height;
        bool gradient;
        bool sectionPicture;
    } sizes[] = {{1, 5, false, false},     {15, 7, true, false},     {16, 16, false, false},
                 {37, 23, true, false},    {64, 20, false, false},   {131, 9, true, false},
                 {1203, 501, true, true},  {1200, 500, false, true}, {1022, 513, true, true},
                 {1203, 501, false, false}};
    for (const auto &size : sizes)
        EXPECT_EQ(Paint(size.width, size.height, size.gradient, false, size.sectionPicture),
                  Paint(size.width, size.height, size.gradient, true, false))
            << size.width << " x " << size.height << (size.sectionPicture ? ", section picture" : "");
}

TEST(ColumnPainter, BoxesInAnyOrderAndColumnByColumnGiveThePicturePaintedStraight)
{
    const struct {
        const char *name;
        Boxes boxes;
    } orders[] = {
        {"left to right", BoxesLeftToRight}, {"right to left", BoxesRightToLeft}, {"wide", WideBoxes}};
    for (const auto &order : orders)
        for (const bool sectionPicture : {true, false})
            for (const bool byColumn : {false, true})
                EXPECT_EQ(Paint(1203, 501, true, false, sectionPicture, order.boxes, byColumn),
                          Paint(1203, 501, true, true, false, order.boxes))
                    << order.name << (sectionPicture ? ", section picture" : "")
                    << (byColumn ? ", column by column" : "");
}

} // namespace
