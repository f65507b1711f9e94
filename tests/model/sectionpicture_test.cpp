// A section's picture and its copy without overlays across redraws: overlays never reach the copy,
// a redraw or a restore shows what a fresh drawing shows, and a picture the window still holds keeps
// what it showed.

#include "model/modelsection.h"
#include "model/sectiondrawing.h"
#include "model/sectionstyle.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Three stations of three layers, drawn small.
void MakeSmallSection(ModelSection &section)
{
    for (int32_t station : {10, 20, 30}) {
        section.AddStation(station, static_cast<float>(station), 0.0f, 100.0f, 0);
        section.AddLayer(100.0f, 10.0f, 10.0f, uint16_t(1));
        section.AddLayer(90.0f, 20.0f, 50.0f, uint16_t(2));
        section.AddLayer(70.0f, 30.0f, 200.0f, uint16_t(3));
    }
    section.ComputeExtents();
}

// A drill hole's worth of overlay: a box over the middle of the picture.
void DrawOverlay(QImage &image)
{
    QPainter painter(&image);
    painter.fillRect(image.width() / 3, 5, 20, image.height() - 10, QColor(255, 0, 255));
}

TEST(SectionPicture, OverlaysNeverReachTheCopyAndRedrawsShowAFreshDrawing)
{
    SectionStyle style;
    style.ShowCoords = style.ShowLineDir = false;
    ModelSection section;
    MakeSmallSection(section);
    QImage fresh(160, 90, QImage::Format_RGB32), freshCopy;
    section.NeedsRedraw = true;
    ASSERT_GT(PaintSection(section, fresh, freshCopy, false, style), 0);
    QImage overlaid = fresh;
    DrawOverlay(overlaid);
    ASSERT_NE(overlaid, fresh);

    struct Case {
        const char *name;
        bool overlays;    // overlays were drawn on the last picture
        bool windowHolds; // the window still holds the last picture
        bool redraw;      // drawn afresh, or restored from the copy
        bool keepsPixels; // the picture keeps its own pixels: nothing is copied into new memory
    };
    const Case cases[] = {
        {"redrawn after overlays", true, false, true, true},
        {"redrawn after overlays, shown in the window", true, true, true, false},
        {"redrawn without overlays, shown in the window", false, true, true, false},
        {"redrawn without overlays", false, false, true, true},
        {"restored after overlays", true, false, false, true},
        {"restored after overlays, shown in the window", true, true, false, false},
        {"restored without overlays", false, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(160, 90, QImage::Format_RGB32), copy;
        image.fill(Qt::black);
        section.NeedsRedraw = true;
        PaintSection(section, image, copy, false, style);
        if (c.overlays)
            DrawOverlay(image);
        QImage window;
        if (c.windowHolds)
            window = image;
        const QImage shown = window.copy();
        const uchar *pixels = image.constBits();

        section.NeedsRedraw = c.redraw;
        EXPECT_EQ(PaintSection(section, image, copy, false, style) > 0, c.redraw);
        EXPECT_EQ(image, fresh);
        EXPECT_EQ(copy, fresh);
        if (c.keepsPixels) {
            EXPECT_EQ(image.constBits(), pixels);
        }
        EXPECT_EQ(window, shown);

        // The next overlay reaches the picture alone; the copy restores the section without it. Where
        // overlays were drawn before, the picture was made ready for them: they draw in place.
        const uchar *drawnInto = image.constBits();
        DrawOverlay(image);
        EXPECT_EQ(image, overlaid);
        EXPECT_EQ(image.constBits() == drawnInto, c.overlays && !c.windowHolds);
        EXPECT_EQ(copy, fresh);
        section.NeedsRedraw = false;
        EXPECT_EQ(PaintSection(section, image, copy, false, style), 0);
        EXPECT_EQ(image, fresh);
    }
}

} // namespace
