// The colour legend and the scale bars: box geometry, texts and the map scale, and the pixels they
// leave in an image.

#include "grids/colourlegend.h"

#include "core/myutils_colour.h"
#include "grids/colourlut.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Gives the pixel as a TColor, so it compares directly with a box's Colour and with the decimal
// colours in the stops.
TColor LegendPixel(const QImage &image, int x, int y)
{
    return FromQColor(image.pixelColor(x, y));
}

// Each stop is "limit=colour". The limit 2.0 stands twice because the last stop is labelled ">="
// and the ones before it "<": the fourth covers values below 2.0, the fifth those from 2.0 up.
const std::vector<std::string> legendFiveStops = {"0.5=255", "1.0=33023", "1.5=32768", "2.0=16776960",
                                                  "2.0=16711680"};

} // namespace

TEST(ColourLegend, ATableOf256EntriesGivesBoxesTwoPixelsWideFromX4)
{
    const COLOURS colours(0, false);
    ASSERT_EQ(colours.Entries.size(), 256u);
    struct Case {
        bool inverted;
        int firstEntry, lastEntry;
    };
    for (const Case &t : {Case{false, 0, 255}, Case{true, 255, 0}}) {
        SCOPED_TRACE(t.inverted);
        const auto boxes = TableLegendBoxes(colours, t.inverted);
        // Fatal on a wrong count, since front() and back() of an empty vector are undefined.
        ASSERT_EQ(boxes.size(), 256u);
        EXPECT_EQ(boxes.front().Left, 4);
        EXPECT_EQ(boxes.front().Right, 6);
        // 256 boxes of 2 pixels from x 4 end at 516. Right is exclusive: the last coloured pixel
        // is 515.
        EXPECT_EQ(boxes.back().Right, 4 + 512);
        EXPECT_EQ(boxes.front().Colour, colours.GetColour(t.firstEntry));
        EXPECT_EQ(boxes.back().Colour, colours.GetColour(t.lastEntry));
    }
}

TEST(ColourLegend, ThematicStopsShareTheWidthWithTheirLabels)
{
    struct Case {
        std::vector<std::string> stops;
        // The step is both a box's width and the distance between the left edges of neighbours, so
        // the boxes touch without a gap.
        int width, step;
        std::vector<std::string> labels;
        std::vector<TColor> colours;
    };
    // The steps fit (width - 10) / number of stops: (700 - 10) / 5 = 138 and (110 - 10) / 1 = 100.
    // Without stops there are no boxes, and the step of 0 is not compared.
    const Case cases[] = {
        {legendFiveStops,
         700,
         138,
         {"< 0.5", "< 1.0", "< 1.5", "< 2.0", ">= 2.0"},
         {255, 33023, 32768, 16776960, 16711680}},
        // A colour that is no number is drawn black; a single stop takes the whole width.
        {{"1=red"}, 110, 100, {">= 1"}, {0}},
        {{}, 700, 0, {}, {}},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.stops.size());
        const auto boxes = ThematicLegendBoxes(t.stops, t.width);
        ASSERT_EQ(boxes.size(), t.labels.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].Left, 4 + static_cast<int>(i) * t.step);
            EXPECT_EQ(boxes[i].Right - boxes[i].Left, t.step);
            EXPECT_EQ(boxes[i].Label, t.labels[i]);
            EXPECT_EQ(boxes[i].Colour, t.colours[i]);
        }
    }
}

TEST(ColourLegend, PaintedBoxesAndTheFaceShowInThePixels)
{
    QImage image(700, 24, QImage::Format_RGB32);
    // White differs from the face colour, so the face pixels checked below show that PaintLegend
    // fills the background itself.
    image.fill(Qt::white);
    const COLOURS colours(0, false);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        PaintLegend(painter, image.width(), image.height(), 0xC0C0C0, TableLegendBoxes(colours, true),
                    RangeLegendTexts("0.10000", "3.00000", true));
    }
    // Inverted, box i covers x 4 + 2i and 5 + 2i and shows entry 255 - i: x 6 is box 1 with entry
    // 254, x 515 is box 255 with entry 0. Rows 1 and 7 are coloured, while 0 and 8 are already
    // face.
    EXPECT_EQ(LegendPixel(image, 4, 1), colours.GetColour(255));
    EXPECT_EQ(LegendPixel(image, 5, 7), colours.GetColour(255));
    EXPECT_EQ(LegendPixel(image, 6, 4), colours.GetColour(254));
    EXPECT_EQ(LegendPixel(image, 515, 4), colours.GetColour(0));
    // Left of the boxes, above and below them and past the last one: the face.
    for (auto [x, y] : {std::pair{2, 4}, {100, 0}, {100, 8}, {517, 4}, {690, 20}})
        EXPECT_EQ(LegendPixel(image, x, y), 0xC0C0C0u) << x << "," << y;
}

TEST(ColourLegend, ThematicPixelsFollowTheStops)
{
    QImage image(700, 24, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintLegend(painter, 700, 24, 0xC0C0C0, ThematicLegendBoxes(legendFiveStops, 700), {});
    painter.end();
    EXPECT_EQ(LegendPixel(image, 4, 4), 255u);
    // Box 0 covers x 4 to 141 and box 1 starts at 4 + 138 = 142, so these two pixels pin the
    // border between them.
    EXPECT_EQ(LegendPixel(image, 141, 4), 255u);
    EXPECT_EQ(LegendPixel(image, 142, 4), 33023u);
    EXPECT_EQ(LegendPixel(image, 4 + 4 * 138 + 137, 4), 16711680u);
    // The fifth box ends at x 693; 694 is the first face pixel after it.
    EXPECT_EQ(LegendPixel(image, 4 + 5 * 138, 4), 0xC0C0C0u);
}

TEST(ScaleBar, SpanTextAndMapScale)
{
    struct Case {
        double span;
        int width;
        double ppi;
        const char *text;
        int32_t denominator;
    };
    // 1000 pixels over 5000 m at 96 pixels per inch: 0.2646 m on the screen, so 1:18900 (one inch is
    // 0.0254 m).
    const Case cases[] = {
        {5000, 1000, 96, "5000 m  1:18900", 18900}, {1000, 1000, 96, "1000 m  1:3800", 3800},
        {7.5234, 1000, 96, "7.52 m  1:50", 50},     {10.9, 1000, 96, "10 m  1:50", 50},
        {-1000, 1000, 96, "1000 m  1:3800", 3800},  {1000, 0, 96, "1000 m  1:0", 0},
    };
    // The expected scales are multiples of 50: 1000 m over 0.2646 m is about 3780, given as 3800,
    // and 7.5234 m gives about 28, shown as 50. A negative span counts by its size, a width of 0
    // gives 0 instead of a division by zero, and 10.9 m is written as 10, not 11.
    for (const Case &t : cases) {
        SCOPED_TRACE(t.text);
        const int32_t n = MapScaleDenominator(t.span, t.width, t.ppi);
        EXPECT_EQ(n, t.denominator);
        EXPECT_EQ(ScaleBarText(t.span, n), t.text);
    }
    // A 210-pixel scale image on that section measures (210 - 10) / 1000 of 5000 m.
    EXPECT_EQ(ScaleBarText(1000, MapScaleDenominator(5000, 1000, 96)), "1000 m  1:18900");
}

TEST(ScaleBar, BarsArePaintedBlackOnGrey)
{
    // Neither image is filled first, so the grey checked below has to come from the paint
    // functions.
    QImage h(210, 30, QImage::Format_RGB32);
    QImage v(30, 210, QImage::Format_RGB32);
    {
        QPainter ph(&h);
        PaintHorizontalScaleBar(ph, 210, 30, "1000 m  1:18900");
        QPainter pv(&v);
        PaintVerticalScaleBar(pv, 30, 210, "1000 m  1:18900");
    }
    const TColor grey = 0x808080, black = 0;
    // The horizontal bar: 5 rows about row 5 from x 5 to 204.
    for (auto [x, y] : {std::pair{5, 5}, {104, 4}, {204, 6}})
        EXPECT_EQ(LegendPixel(h, x, y), black) << x << "," << y;
    for (auto [x, y] : {std::pair{2, 5}, {207, 5}, {104, 1}, {104, 9}, {2, 28}})
        EXPECT_EQ(LegendPixel(h, x, y), grey) << x << "," << y;
    // The vertical bar: 5 columns about column 5 from y 5 down to 204; its text right of the bar.
    for (auto [x, y] : {std::pair{5, 5}, {4, 104}, {6, 204}})
        EXPECT_EQ(LegendPixel(v, x, y), black) << x << "," << y;
    for (auto [x, y] : {std::pair{5, 2}, {5, 207}, {1, 104}, {28, 2}})
        EXPECT_EQ(LegendPixel(v, x, y), grey) << x << "," << y;
    // Glyph shapes depend on the fonts installed, so the text is checked only by counting pixels
    // that are not grey, in an area right of the bar's columns 3 to 7.
    int dark = 0;
    for (int y = 20; y < 190; ++y)
        for (int x = 9; x < 30; ++x)
            dark += LegendPixel(v, x, y) != grey;
    EXPECT_GT(dark, 30) << "the upright text";
}
