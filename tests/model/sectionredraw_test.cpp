// Every line of the demo project redrawn in each colouring mode, with the fades, cut at a depth, at
// a scale where several stations share a column, zoomed in and out, must give the very pictures kept
// in the fixtures. Those were drawn by the layout that held each station's layers apart and worked
// out every colour of every layer; the pictures may not change with how the layers are stored or
// which of them the layout can leave out.
//
// KORVEL_WRITE_REDRAW_REFERENCE=1 writes the pictures into the fixtures instead of comparing.

#include "core/myutils_colour.h"
#include "model/aeminterpdata.h"
#include "model/canvas.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "model/sectiondrawing.h"
#include "tests/support/democopy.h"
#include "tests/support/keptfiles.h"
#include "tests/support/scriptedinteraction.h"

#include <QDir>
#include <QPainter>

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const QString ReferenceFolder = QStringLiteral(KORVEL_FIXTURES "/sectionredraw/");

struct RedrawCase {
    const char *name;
    int width, height;
    bool log, equalise, thematic, byLayer, invert;
    bool rmsFade;     // poorly fitted stations faded by luminance, the bottom layers too
    bool fixedFade;   // poorly fitted stations in silver
    int16_t maxDepth; // 0: whole columns
    bool showLayers;  // gaps between the layers, over a two-colour background
    int zoom;         // 1: zoomed into the middle; -1: the line short of both sides
};

// Rows of the title and end labels: text is left out of the comparison, as fonts may differ between
// machines while the columns may not.
int LabelRows()
{
    QImage scratch(10, 10, QImage::Format_RGB32);
    Canvas metrics(scratch);
    metrics.Font.Size = 12;
    return 2 * metrics.TextHeight("X") + 2;
}

class DemoRedraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDisplaySettings();
        data_.ProjectFolder = demo_.Path();
        for (int line = 1000; line <= 1060; line += 10)
            data_.AddDataSet("L" + std::to_string(line) + ".cdi");
        for (int i = 0; i < data_.LineCount(); ++i)
            ASSERT_TRUE(data_.LoadDataSet(i, data_.ItemText(i), ReadOptionsFrom(Globals)));
    }
    void TearDown() override { ResetDisplaySettings(); }

    // Every line drawn in the case's mode, one under the other, the label rows blacked out.
    QImage Redraw(const RedrawCase &c)
    {
        ResetDisplaySettings();
        Globals.ShowLayers = c.showLayers;
        Globals.SectionBGTwoColours = c.showLayers;
        Globals.SectionBG1 = 0x808080;
        Globals.SectionBG2 = 0x102030;
        Globals.RMSThresholdOn = c.rmsFade || c.fixedFade;
        Globals.RMSThreshold = 5.0f;
        Globals.RMSColourFade = c.rmsFade;
        Globals.RMSFadeLuminance = 150;
        Globals.RMSColour = 1;
        Globals.FadeLast = c.rmsFade;
        Globals.FadeLastLum = 120;
        const int count = data_.LineCount();
        QImage all(c.width, c.height * count, QImage::Format_RGB32);
        all.fill(Qt::black);
        QPainter painter(&all);
        const int labels = LabelRows();
        for (int i = 0; i < count; ++i) {
            ModelSection &s = *data_.GetDataSet(i)->Section();
            s.ComputeExtents();
            s.ResetFlags();
            s.SetInvertColour(c.invert);
            s.SetMaxSectionDepth(c.maxDepth);
            s.Thematic = c.thematic;
            s.ColourByLayer = c.byLayer;
            if (c.equalise) {
                s.LogColouring = c.log;
                EXPECT_TRUE(c.log ? s.EqualiseLogHistogram(0.95f) : s.EqualiseHistogram(0.95f));
                s.Equalise = true;
            }
            s.StationViewSet = s.RLViewSet = true;
            const int32_t first = s.Stations.front().Station, last = s.Stations.back().Station;
            s.ViewMinStation = first;
            s.ViewMaxStation = last;
            s.ViewMinRL = s.MinRL;
            s.ViewMaxRL = s.MaxRL;
            if (c.zoom > 0) {
                s.ViewMinStation = (first + last) / 2 - (last - first) / 7;
                s.ViewMaxStation = (first + last) / 2 + (last - first) / 7;
                s.ViewMinRL = s.MinRL + 20;
                s.ViewMaxRL = s.MaxRL - 20;
            } else if (c.zoom < 0) {
                s.ViewMinStation = first - (last - first) / 3;
                s.ViewMaxStation = last + (last - first) / 3;
                s.ViewMinRL = s.MinRL - 50;
                s.ViewMaxRL = s.MaxRL + 50;
            }
            // Every other station fitted poorly, a few in a run.
            s.EMProfile = std::make_unique<eMProfile>();
            for (size_t k = 0; k < s.Stations.size(); ++k) {
                EMDecay decay(s.Stations[k].Station, {});
                decay.Values = {0.0f, (k % 7) < 3 ? 9.0f : 1.0f};
                s.EMProfile->AddDecay(decay);
            }
            QImage image(c.width, c.height, QImage::Format_RGB32), cache;
            image.fill(Qt::black);
            s.NeedsRedraw = true;
            PaintSection(s, image, cache, c.log, SectionStyleFrom(Globals));
            painter.drawImage(0, i * c.height, image.copy(0, labels, c.width, c.height - labels), 0, 0);
        }
        return all;
    }

    ScriptedInteraction ui_;
    const DemoCopy demo_;
    AEMData data_;
};

} // namespace

TEST_F(DemoRedraw, EveryModeGivesTheReferencePicture)
{
    // name, width, height, log, equalise, thematic, by layer, invert, RMS fade, fixed fade, max depth,
    // layer gaps, zoom
    const RedrawCase cases[] = {
        {"linear", 640, 240, false, false, false, false, false, false, false, 0, false, 0},
        {"log-inverted", 640, 240, true, false, false, false, true, false, false, 0, false, 0},
        {"equalised-log", 640, 240, true, true, false, false, false, false, false, 0, false, 0},
        {"equalised-linear", 640, 240, false, true, false, false, true, false, false, 0, false, 0},
        {"thematic", 640, 240, true, false, true, false, false, false, false, 0, false, 0},
        {"by-layer", 640, 240, false, false, false, true, false, false, false, 0, false, 0},
        {"rms-fade", 640, 240, true, false, false, false, false, true, false, 0, false, 0},
        {"silver-fade-max-depth", 640, 240, false, false, false, false, false, false, true, 60, true, 0},
        // Two and more stations to a column: most columns are painted over by the next station.
        {"shared-columns", 130, 240, true, false, false, false, false, true, false, 0, false, 0},
        {"shared-columns-gaps", 97, 240, false, true, false, false, false, false, false, 45, true, -1},
        {"zoomed-in", 640, 240, false, false, false, false, false, true, false, 0, true, 1},
        {"zoomed-out", 640, 240, true, true, false, false, false, false, true, 0, false, -1},
    };
    const bool write = std::getenv("KORVEL_WRITE_REDRAW_REFERENCE") != nullptr;
    if (write)
        QDir().mkpath(ReferenceFolder);
    for (const RedrawCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = Redraw(c);
        const QString file = ReferenceFolder + QString::fromLatin1(c.name) + QStringLiteral(".png");
        if (write) {
            ASSERT_TRUE(picture.save(file));
            continue;
        }
        picture.save(QString::fromStdString(KeptPath("sectionredraw", std::string(c.name) + ".png")));
        const QImage reference = QImage(file).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(reference.isNull()) << file.toStdString();
        ASSERT_EQ(reference.size(), picture.size());
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != reference.pixel(x, y) && differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;
    }
}
