// The boxes of a station's layers are worked out eight, four or one layer at a time depending on how
// many there are, the last eight going over some placed before: every box must be the one the plain
// formula gives, whichever path it took, and a station's boxes count as one run exactly when they leave
// no gap.

#include "core/inlines.h"
#include "model/placeboxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int32_t BoxImageHeight = 500;
constexpr double BoxRLLow = -120.5, BoxRLPixels = 2.37;
constexpr float BoxOpenThickness = 40;

// What a layer of the made-up station has that the others don't.
enum class OddLayer { None, Gap, NoValue, Infinite, Flat, Huge };

struct BoxCase {
    const char *name;
    size_t layers;
    OddLayer odd;
    size_t at; // the odd layer
    int stripe;
};

// A station from 80 m down, each layer a little thicker than the one above, the last one open.
std::vector<layerDef> CaseLayers(const BoxCase &c)
{
    std::vector<layerDef> layers;
    float top = 80.3f;
    for (size_t k = 0; k < c.layers; ++k) {
        float thickness = 1.7f + 0.37f * static_cast<float>(k);
        float resistivity = 10.0f + static_cast<float>(k);
        if (k == c.at) {
            switch (c.odd) {
            case OddLayer::Gap: top -= 9; break;
            case OddLayer::NoValue: resistivity = std::numeric_limits<float>::quiet_NaN(); break;
            case OddLayer::Infinite: resistivity = std::numeric_limits<float>::infinity(); break;
            case OddLayer::Flat: thickness = 0; break;
            case OddLayer::Huge: top = 1e9f; break;
            case OddLayer::None: break;
            }
        }
        layers.emplace_back(top, k + 1 == c.layers ? -999.9f : thickness, resistivity,
                            static_cast<uint16_t>(k));
        top -= thickness;
    }
    return layers;
}

LayerPlace FormulaPlace(const layerDef &l)
{
    const float thickness = l.Thickness < 0 ? BoxOpenThickness : l.Thickness;
    LayerPlace p;
    p.Top = TruncSaturated<int16_t>(static_cast<float>(BoxImageHeight - (l.TopRL - BoxRLLow) * BoxRLPixels));
    p.Height = TruncSaturated<int16_t>(thickness * BoxRLPixels);
    return p;
}

TEST(PlaceBoxes, EveryBoxIsThePlainFormulasAndTheRunIsWholeOnlyWithoutAGap)
{
    const BoxCase cases[] = {
        {"one layer", 1, OddLayer::None, 0, 2},
        {"three layers", 3, OddLayer::None, 0, 2},
        {"four layers", 4, OddLayer::None, 0, 2},
        {"seven layers", 7, OddLayer::None, 0, 2},
        {"eight layers", 8, OddLayer::None, 0, 2},
        {"nine layers", 9, OddLayer::None, 0, 2},
        {"thirty layers", 30, OddLayer::None, 0, 2},
        {"thirty layers with gaps between the boxes", 30, OddLayer::None, 0, -2},
        {"gap in the first eight", 30, OddLayer::Gap, 5, 2},
        {"gap between two eights", 30, OddLayer::Gap, 8, 2},
        {"thirteen layers", 13, OddLayer::None, 0, 2},
        {"gap where the last eight begin", 30, OddLayer::Gap, 22, 2},
        {"gap between the eights and the rest", 30, OddLayer::Gap, 24, 2},
        {"no value where the last eight go over the eights", 30, OddLayer::NoValue, 23, 2},
        {"flat layer in the last eight", 13, OddLayer::Flat, 6, 2},
        {"gap in the last four", 30, OddLayer::Gap, 26, 2},
        {"gap in the last layers", 30, OddLayer::Gap, 29, 2},
        {"no value in an eight", 30, OddLayer::NoValue, 11, 2},
        {"no value after the eights", 30, OddLayer::NoValue, 28, 2},
        {"infinite value", 17, OddLayer::Infinite, 16, 2},
        {"flat layer in an eight", 16, OddLayer::Flat, 3, 2},
        {"flat layer in a four", 12, OddLayer::Flat, 9, 2},
        {"top far above the picture", 24, OddLayer::Huge, 7, 2},
    };
    for (const BoxCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<layerDef> layers = CaseLayers(c);
        // Filled with a mark, so that a place left unwritten shows.
        std::vector<LayerPlace> places(layers.size(), LayerPlace{-7, -7, 0xABCDEF});
        BoxRun run;
        PlaceBoxes(layers.data(), places.data(), layers.size(), BoxImageHeight, BoxRLLow, BoxRLPixels,
                   BoxOpenThickness, c.stripe, run);

        bool whole = true;
        int top = INT32_MAX, bottom = INT32_MIN, lastTop = INT32_MIN, lastBottom = INT32_MAX;
        for (size_t k = 0; k < layers.size(); ++k) {
            const LayerPlace want = FormulaPlace(layers[k]);
            EXPECT_EQ(places[k].Top, want.Top) << "layer " << k;
            EXPECT_EQ(places[k].Height, want.Height) << "layer " << k;
            const int boxTop = want.Top, boxBottom = want.Top + want.Height + c.stripe;
            whole = whole && std::isfinite(layers[k].Resistivity) && boxBottom > boxTop &&
                    boxTop <= lastBottom && boxBottom >= lastTop;
            lastTop = boxTop;
            lastBottom = boxBottom;
            top = std::min(top, boxTop);
            bottom = std::max(bottom, boxBottom);
        }
        EXPECT_EQ(run.whole, whole);
        if (run.whole && whole) {
            EXPECT_EQ(run.top, top);
            EXPECT_EQ(run.bottom, bottom);
        }
    }
}

TEST(PlaceBoxes, NoLayersMakeNoRun)
{
    BoxRun run{true, 1, 2}; // what a station before left
    PlaceBoxes(nullptr, nullptr, 0, BoxImageHeight, BoxRLLow, BoxRLPixels, BoxOpenThickness, 2, run);
    EXPECT_FALSE(run.whole);
}

} // namespace
