// A station's layers are coloured several at a time where the processor allows and one at a time for the
// rest: a value must take the same colour whichever way it went, odd values (NaN, infinities, values
// off either end of the scale) included, in every colouring on the scale.

#include "grids/colourlut.h"
#include "model/modelsection.h"
#include "model/sectiondrawing.h"
#include "model/sectionstyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// Eleven values around a scale of 10 to 1000: two groups of four, each with values inside the scale in
// both halves, and three left over.
const std::vector<float> OddValues = {NaN, 400, -Inf, 999.99f, 55, Inf, 10.0001f, -5, 10, 1000, 1e30f};

// The colours LayerColours gives the layers of a station holding values, the section coloured so.
std::vector<TColor> ColoursOf(const std::vector<float> &values, bool log, bool invert)
{
    ModelSection section;
    section.Colours = COLOURS(0, false);
    section.ClipMinRes = 10;
    section.ClipMaxRes = 1000;
    section.ClipMinLogRes = 1;
    section.ClipMaxLogRes = 3;
    section.LogColouring = log;
    section.InvertColour = invert;
    section.AddStation(100, 0, 0, 50, 0);
    float top = 50;
    for (size_t k = 0; k < values.size(); ++k, top -= 5)
        section.AddLayer(top, 5, values[k], static_cast<uint16_t>(k + 1));
    modelStation &station = section.Stations.back();
    station.Coloured = false; // worked out as a drawing would
    return LayerColours(section, station, SectionStyle{});
}

TEST(LayerColours, AValueTakesTheSameColourInAGroupAsAlone)
{
    for (const bool log : {false, true})
        for (const bool invert : {false, true}) {
            SCOPED_TRACE(std::string(log ? "log" : "linear") + (invert ? ", inverted" : ""));
            const std::vector<TColor> together = ColoursOf(OddValues, log, invert);

            ASSERT_EQ(together.size(), OddValues.size());
            for (size_t k = 0; k < OddValues.size(); ++k)
                EXPECT_EQ(together[k], ColoursOf({OddValues[k]}, log, invert).at(0))
                    << "value " << OddValues[k];
        }
}

} // namespace
