// A station's outline lets the drawing tell, without reading the station's layers, that the next
// station paints over it. The outline may claim only what the layers give: a section of every kind of
// awkward station, drawn at scales where many stations share a column, must give the same picture
// whether the cover test trusts the outlines, places every layer, or nothing is skipped at all.

#include "model/modelsection.h"
#include "model/sectiondrawing.h"
#include "model/sectionstyle.h"

#include <QImage>

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

struct OutlineLayer {
    float top, thickness, resistivity;
};

TEST(LayerOutline, SlackIsTheWidestStepBetweenLayersAndNaNWhereTheRowsCannotBeTold)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct OutlineCase {
        const char *name;
        std::vector<OutlineLayer> layers;
        float slack; // NaN: the outline tells nothing
    };
    const OutlineCase cases[] = {
        {"no layers", {}, nan},
        {"one open layer", {{100, -1, 10}}, 0},
        {"layers that meet", {{100, 10, 10}, {90, 20, 20}, {70, -1, 30}}, 0},
        {"a gap between two", {{100, 10, 10}, {89.5f, 20, 20}, {69.5f, 5, 30}}, 0.5f},
        {"an overlap", {{100, 10, 10}, {90.75f, 20, 20}, {70.75f, 5, 30}}, 0.75f},
        {"the last layer closed and thin", {{100, 10, 10}, {90, 0.01f, 20}}, 0},
        {"a layer of no thickness", {{100, 0, 10}, {100, 10, 20}}, 0},
        {"a top above the one before", {{100, 10, 10}, {101, 10, 20}}, nan},
        {"an open layer above the last", {{100, -1, 10}, {90, 10, 20}}, nan},
        {"no value in a layer", {{100, 10, 10}, {90, 10, nan}, {80, 10, 30}}, nan},
        {"an infinite value in the last layer", {{100, 10, 10}, {90, 10, inf}}, nan},
        {"no top RL", {{100, 10, 10}, {nan, 10, 20}}, nan},
        {"no thickness", {{100, nan, 10}, {90, 10, 20}}, nan},
    };
    for (const OutlineCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<layerDef> layers;
        for (const OutlineLayer &l : c.layers)
            layers.emplace_back(l.top, l.thickness, l.resistivity, uint16_t(1));
        const LayerOutline outline = OutlineOf(layers);
        if (std::isnan(c.slack)) {
            EXPECT_TRUE(std::isnan(outline.slack));
            continue;
        }
        EXPECT_FLOAT_EQ(outline.slack, c.slack);
        EXPECT_EQ(outline.firstTopRL, c.layers.front().top);
        EXPECT_EQ(outline.lastTopRL, c.layers.back().top);
        EXPECT_EQ(outline.lastThickness, c.layers.back().thickness);
    }
}

// The kinds of station of the awkward section, one after another in a scrambled order.
enum class Kind {
    Regular,
    Gap,
    WideGap,
    Overlap,
    OverlapAboveLast, // the box above the last may end a row below it (with no bottom thickness)
    NoValue,
    Rising,
    ThinLast,
    FlatMiddle,
    Single,
    Count
};

// A line of 3,000 stations over a rolling surface, their layers of every kind; each station's surface
// jitters by a fraction of a metre, so that the rows of neighbours differ by a pixel here and there.
void MakeAwkwardSection(ModelSection &section)
{
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int32_t i = 0; i < 3000; ++i) {
        const float surface = 300 + 12 * std::sin(i / 300.0f) + float(next() % 1000) / 1000.0f;
        section.AddStation(1000 + 2 * i, float(1000 + 2 * i), 0.0f, surface, i);
        const Kind kind = next() % 2 == 0 ? Kind(next() % int(Kind::Count)) : Kind::Regular;
        const int count = kind == Kind::Single ? 1 : 12;
        float top = surface;
        for (int k = 0; k < count; ++k) {
            float thickness = 4.0f + float(k) * 1.5f;
            float value = 10.0f + float((next() % 200) * (k + 1));
            const bool middle = k == count / 2;
            if (middle && kind == Kind::NoValue)
                value = nan;
            if (middle && kind == Kind::FlatMiddle)
                thickness = 0;
            if (k + 1 == count)
                thickness = kind == Kind::ThinLast ? 0.05f : -1.0f;
            section.AddLayer(top, thickness, value, uint16_t(k + 1));
            float step = thickness;
            if (middle && kind == Kind::Gap)
                step += 0.3f;
            if (middle && kind == Kind::WideGap)
                step += 6;
            if (middle && kind == Kind::Overlap)
                step -= 1.2f;
            if (middle && kind == Kind::Rising)
                step = -2;
            if (k + 2 == count && kind == Kind::OverlapAboveLast)
                step -= 0.3f + 0.1f * float(next() % 7);
            top -= step;
        }
    }
    section.SetBottomLayerThickness(30);
    section.ComputeExtents();
}

struct View {
    const char *name;
    int width, height;
    bool showLayers;
    int16_t bottomThickness;
    // The view window as fractions of the line and of its RL range; all 0 for the whole section.
    double stationFrom, stationTo, rlFrom, rlTo;
};

QImage Drawn(ModelSection &section, const View &v, bool trustOutlines, bool slow, int &notColoured)
{
    SectionStyle style;
    style.ShowCoords = style.ShowLineDir = false;
    style.ShowLayers = v.showLayers;
    style.SlowDrawing = slow;
    section.SetBottomLayerThickness(v.bottomThickness);
    section.StationDrawn = [](const QImage &) {};
    section.ExtentsComputed = false;
    section.StationViewSet = section.RLViewSet = false;
    section.ComputeExtents();
    if (v.stationTo > v.stationFrom) {
        const double stations = section.MaxStation - section.MinStation, rls = section.MaxRL - section.MinRL;
        section.ViewMinStation = section.MinStation + int32_t(v.stationFrom * stations);
        section.ViewMaxStation = section.MinStation + int32_t(v.stationTo * stations);
        section.ViewMinRL = float(section.MinRL + v.rlFrom * rls);
        section.ViewMaxRL = float(section.MinRL + v.rlTo * rls);
    }
    if (!trustOutlines)
        section.Outlines.clear();
    QImage image(v.width, v.height, QImage::Format_RGB32), second;
    section.NeedsRedraw = true;
    PaintSection(section, image, second, false, style);
    notColoured = 0;
    for (const modelStation &s : section.Stations)
        notColoured += !s.Coloured;
    return image;
}

TEST(LayerOutline, PicturesAreTheSameWhetherTheCoverTestTrustsTheOutlinesOrNot)
{
    ModelSection section;
    MakeAwkwardSection(section);
    const View views[] = {
        {"the whole line, ten stations to a column", 300, 200, false, 30, 0, 0, 0, 0},
        {"the layers shown", 300, 200, true, 30, 0, 0, 0, 0},
        {"no bottom thickness", 300, 200, false, 0, 0, 0, 0, 0},
        {"tall: a pixel under a tenth of a metre", 160, 1500, false, 30, 0.2, 0.8, 0.55, 0.95},
        {"zoomed into the layers, the surface above the picture", 240, 300, false, 30, 0.3, 0.5, 0.3, 0.6},
        {"zoomed so far that the rows leave 16 bits", 200, 300, false, 30, 0.4, 0.6, 0.5, 0.5005},
        {"a short window, two stations to a column", 400, 200, false, 30, 0.1, 0.3, 0, 1},
        {"two stations to a column, no bottom thickness", 400, 200, false, 0, 0.1, 0.3, 0, 1},
        {"three stations to a column, no bottom thickness", 300, 200, false, 0, 0.1, 0.4, 0, 1},
    };
    for (const View &v : views) {
        SCOPED_TRACE(v.name);
        int outlinedLeftOut = 0, placedLeftOut = 0, slowLeftOut = 0;
        const QImage outlined = Drawn(section, v, true, false, outlinedLeftOut);
        const QImage placed = Drawn(section, v, false, false, placedLeftOut);
        const QImage everyBox = Drawn(section, v, true, true, slowLeftOut);
        EXPECT_EQ(outlined, placed);
        EXPECT_EQ(outlined, everyBox);
        // The outlines may leave out fewer stations than the placed layers, but where the boxes make one
        // run down to a bottom layer of some thickness, they leave most of them out.
        EXPECT_LE(outlinedLeftOut, placedLeftOut);
        if (!v.showLayers && v.bottomThickness > 0 && v.width < 350) {
            EXPECT_GT(outlinedLeftOut, 1000);
        }
    }
}

} // namespace
