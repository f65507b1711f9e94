// A line of the example project drawn into an image: each colouring mode puts the table colour of a
// layer's resistivity into the middle of that layer's rectangle, and the columns start at the surface.

#include "core/myutils_colour.h"
#include "grids/barchart.h"
#include "model/aeminterpdata.h"
#include "model/canvas.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "model/sectiondrawing.h"
#include "tests/support/democopy.h"
#include "tests/support/keptfiles.h"
#include "tests/support/scriptedinteraction.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {
constexpr TColor SectionBackground = 0x808080;

class DemoSection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDisplaySettings();
        Globals.SectionBGTwoColours = false;
        Globals.SectionBG1 = SectionBackground;
        data_.ProjectFolder = demo_.Path();
        data_.AddDataSet("L1000.cdi");
        ASSERT_TRUE(data_.LoadDataSet(0, data_.ItemText(0), ReadOptionsFrom(Globals)));
        section_ = data_.GetDataSet(0)->Section();
        image_ = QImage(900, 500, QImage::Format_RGB32);
    }
    void TearDown() override { ResetDisplaySettings(); }

    TColor At(int x, int y) const { return FromQColor(QColor(image_.pixel(x, y))); }
    // Expects row y of every station's column wide enough to probe in the colour of valueOf(station
    // index) from a table over [lo, hi]; returns the stations probed.
    int ExpectBarColours(int y, float lo, float hi, const std::function<float(size_t)> &valueOf)
    {
        COLOURS colours(0, false);
        colours.SetRange(lo, hi);
        int probed = 0;
        for (size_t i = 0; i < section_->Stations.size(); ++i) {
            const modelStation &s = section_->Stations[i];
            if (s.PixelWidth >= 3 && s.PixelX >= 0 && s.PixelX + s.PixelWidth < image_.width()) {
                EXPECT_EQ(At(s.PixelX + s.PixelWidth / 2, y), colours.ColourForValue(valueOf(i), false))
                    << s.Station;
                ++probed;
            }
        }
        return probed;
    }
    // The height of a text row of the title font.
    static int TextHeight12()
    {
        QImage scratch(10, 10, QImage::Format_RGB32);
        Canvas metrics(scratch);
        metrics.Font.Size = 12;
        return metrics.TextHeight("X");
    }
    void Render(bool log, const std::string &png)
    {
        section_->NeedsRedraw = true;
        PaintSection(*section_, image_, cache_, log, SectionStyleFrom(Globals));
        image_.save(QString::fromStdString(KeptPath("sectiondraw", png)));
    }
    // Probes the middle of every laid-out layer tall and wide enough to hold its own colour; expected
    // gives the colour each should have from the layer and its layout.
    template <typename Expected> int ProbeLayers(Expected expected)
    {
        int probed = 0;
        for (const modelStation &s : section_->Stations) {
            if (s.PixelWidth < 3 || s.PixelX < 0 || s.PixelX + s.PixelWidth > image_.width())
                continue;
            const auto layers = section_->LayersOf(s);
            const auto places = section_->PlacesOf(s);
            for (size_t k = 0; k < layers.size(); ++k) {
                const layerDef &l = layers[k];
                const LayerPlace &p = places[k];
                const int y = p.Top + p.Height / 2;
                if (!p.Shown() || p.Height < 6 || y < 40 || y >= image_.height())
                    continue;
                EXPECT_EQ(At(s.PixelX + s.PixelWidth / 2, y), expected(l, p))
                    << "station " << s.Station << " layer " << l.LayerNumber;
                ++probed;
            }
        }
        return probed;
    }

    ScriptedInteraction ui_;
    const DemoCopy demo_;
    AEMData data_;
    ModelSection *section_ = nullptr;
    QImage image_;
    QImage cache_;
};
} // namespace

TEST_F(DemoSection, LinearAndLogColoursFollowTheColourTable)
{
    Render(false, "linear.png");
    // The ranges as the drawing found them (the first drawing computes the extents).
    COLOURS linear = section_->Colours, log = section_->Colours;
    linear.SetRange(section_->ClipMinRes, section_->ClipMaxRes);
    log.SetRange(section_->ClipMinLogRes, section_->ClipMaxLogRes);
    EXPECT_GT(ProbeLayers([&](const layerDef &l, const LayerPlace &) {
                  return linear.ColourForValue(l.Resistivity, false);
              }),
              500);
    Render(true, "log.png");
    EXPECT_GT(ProbeLayers([&](const layerDef &l, const LayerPlace &) {
                  return log.ColourForValue(l.LogResistivity, false);
              }),
              500);

    // Inverted, index i becomes 255 - i: the clip minimum takes the last colour and the clip maximum
    // the first.
    section_->SetInvertColour(true);
    Render(true, "log-inverted.png");
    EXPECT_GT(ProbeLayers([&](const layerDef &l, const LayerPlace &) {
                  return log.GetColour(255 - std::clamp(log.IndexForValue(l.LogResistivity), 0, 255));
              }),
              500);
    EXPECT_EQ(log.GetColour(256), log.Entries.back());
}

TEST_F(DemoSection, ThematicColoursComeFromTheirStops)
{
    section_->Thematic = true;
    Render(true, "thematic.png");
    EXPECT_GT(ProbeLayers([](const layerDef &l, const LayerPlace &) {
                  return Globals.ThematicColours.ColourOf(l.LogResistivity);
              }),
              500);
}

TEST_F(DemoSection, EqualisedColoursSpreadTheValuesEvenlyOverTheTable)
{
    ASSERT_TRUE(section_->EqualiseLogHistogram(0.95f));
    section_->Equalise = true;
    Render(true, "equalised.png");
    // Equalised, a layer's place in the table is its rank among the values: the median layer sits
    // near the middle, a quarter of the way up near the first quarter.
    std::vector<float> values;
    for (const layerDef &l : section_->Layers)
        values.push_back(l.LogResistivity);
    std::sort(values.begin(), values.end());
    const auto &entries = section_->Colours.Entries;
    auto indexOf = [&](TColor c) {
        return static_cast<int>(std::find(entries.begin(), entries.end(), c) - entries.begin());
    };
    for (const double quantile : {0.25, 0.5, 0.75}) {
        const float v = values[static_cast<size_t>(quantile * (values.size() - 1))];
        const layerDef *nearest = nullptr;
        for (const layerDef &l : section_->Layers)
            if (!nearest || std::abs(l.LogResistivity - v) < std::abs(nearest->LogResistivity - v))
                nearest = &l;
        ASSERT_NE(nearest, nullptr);
        const size_t at = static_cast<size_t>(nearest - section_->Layers.data());
        EXPECT_NEAR(indexOf(section_->Places[at].Colour), quantile * 256, 30) << quantile;
    }
    EXPECT_GT(ProbeLayers([](const layerDef &, const LayerPlace &p) { return p.Colour; }), 500);

    // The table is kept while its range stands, and rebuilt when the histogram is invalidated.
    section_->LogHistogram.Values[100] = -7;
    EXPECT_TRUE(section_->EqualiseLogHistogram(0.95f));
    EXPECT_EQ(section_->LogHistogram.Values[100], -7);
    section_->HistogramValid = false;
    EXPECT_TRUE(section_->EqualiseLogHistogram(0.95f));
    EXPECT_NE(section_->LogHistogram.Values[100], -7);
}

TEST_F(DemoSection, ColumnsStartAtTheSurface)
{
    // The ground lies below the titles, where it can be probed: the view starts well above it.
    section_->ComputeExtents();
    section_->RLViewSet = true;
    section_->ViewMaxRL = section_->MaxRL + 60;
    section_->ViewMinRL = section_->MaxRL - 240;
    Render(false, "surface.png");
    int probed = 0;
    for (const modelStation &s : section_->Stations) {
        const int x = s.PixelX + s.PixelWidth / 2;
        const int y = static_cast<int>(section_->RLToY(s.SurfaceRL));
        // The last station's column lies past the right edge.
        if (s.PixelWidth < 3 || x >= image_.width() || y < 45 || y + 2 >= image_.height())
            continue;
        EXPECT_EQ(At(x, y - 1), SectionBackground) << s.Station;
        EXPECT_NE(At(x, y + 1), SectionBackground) << s.Station;
        ++probed;
    }
    EXPECT_GT(probed, 50);
}

TEST_F(DemoSection, AnUnchangedSectionIsCopiedFromItsCache)
{
    Render(false, "cached.png");
    QImage shown(image_.size(), QImage::Format_RGB32);
    shown.fill(Qt::black);
    EXPECT_EQ(PaintSection(*section_, shown, cache_, false, SectionStyleFrom(Globals)), 0);
    EXPECT_EQ(shown, image_);
    // A cache of another size is not shown in place of a drawing.
    QImage larger(1000, 500, QImage::Format_RGB32);
    larger.fill(Qt::black);
    EXPECT_GT(PaintSection(*section_, larger, cache_, false, SectionStyleFrom(Globals)), 0);
    EXPECT_EQ(cache_.size(), larger.size());
}

TEST_F(DemoSection, MaxDepthCutsTheColumns)
{
    section_->SetMaxSectionDepth(50);
    Render(false, "maxdepth.png");
    for (const modelStation &s : section_->Stations) {
        const auto layers = section_->LayersOf(s);
        for (size_t k = 0; k < layers.size(); ++k)
            if (s.SurfaceRL - layers[k].TopRL > 50) {
                EXPECT_FALSE(section_->PlacesOf(s)[k].Shown());
            }
    }
    const modelStation &s = section_->Stations[150];
    const int below = static_cast<int>(section_->RLToY(s.SurfaceRL - 50)) + 4;
    EXPECT_EQ(At(s.PixelX + s.PixelWidth / 2, below), SectionBackground);
}

TEST_F(DemoSection, ConductanceBarColoursEachStation)
{
    Globals.ColourBars[0] = {true, 0.0f, 20.0f};
    Render(false, "bars.png");
    PaintValueBars(*section_, image_, SectionStyleFrom(Globals));
    image_.save(QString::fromStdString(KeptPath("sectiondraw", "bars.png")));
    Canvas metrics(cache_);
    metrics.Font.Size = 12;
    const int h = metrics.TextHeight("X");
    COLOURS colours(0, false);
    colours.SetRange(0, 20);
    for (const modelStation &s : section_->Stations)
        if (s.PixelWidth >= 3 && s.PixelX >= 0 && s.PixelX + s.PixelWidth < image_.width()) {
            EXPECT_EQ(At(s.PixelX + s.PixelWidth / 2, 2 * h + 3),
                      colours.ColourForValue(s.Conductance, false));
        }
}

namespace {

// Replaces the line's decays by one per station: odd stations get rms and tau of odd, even ones of
// even.
void SetStationValues(ModelSection &section, float evenRms, float oddRms, float evenTau, float oddTau)
{
    section.EMProfile = std::make_unique<eMProfile>();
    for (size_t i = 0; i < section.Stations.size(); ++i) {
        EMDecay decay(section.Stations[i].Station, {});
        decay.Values = {0.0f, i % 2 ? oddRms : evenRms};
        decay.TauAlt = i % 2 ? oddTau : evenTau;
        section.EMProfile->AddDecay(decay);
    }
}

} // namespace

TEST_F(DemoSection, PoorlyFittedStationsAndTheBottomLayerAreFaded)
{
    struct Case {
        const char *name;
        bool colourFade;
        uint8_t fadeIndex;
        bool fadeLast;
        // The colour of a layer of a faded station, of a bottom layer, from the layer's own colour.
        std::function<TColor(TColor)> faded;
        std::function<TColor(TColor)> bottom;
    };
    const auto same = [](TColor c) { return c; };
    const auto fixed = [](TColor fade) { return [fade](TColor) { return fade; }; };
    const std::vector<Case> cases = {
        {"luminance", true, 0, false, [](TColor c) { return ColourWithLuminance(c, 150); }, same},
        {"background", false, 0, false, fixed(SectionBackground), same},
        {"silver", false, 1, false, fixed(0xC0C0C0), same},
        {"white", false, 2, false, fixed(0xFFFFFF), same},
        {"black", false, 3, false, fixed(0x000000), same},
        {"bottom layer", true, 0, true, [](TColor c) { return ColourWithLuminance(c, 150); },
         [](TColor c) { return ColourWithLuminance(c, 120); }},
    };
    SetStationValues(*section_, 1.0f, 9.0f, 0, 0);
    for (const Case &c : cases) {
        ResetDisplaySettings();
        Globals.SectionBGTwoColours = false;
        Globals.SectionBG1 = SectionBackground;
        Globals.RMSThresholdOn = true;
        Globals.RMSThreshold = 5.0f;
        Globals.RMSColourFade = c.colourFade;
        Globals.RMSFadeLuminance = 150;
        Globals.RMSColour = c.fadeIndex;
        Globals.FadeLast = c.fadeLast;
        Globals.FadeLastLum = 120;
        Render(false, std::string("fade-") + c.name + ".png");
        int faded = 0, plain = 0;
        for (size_t i = 0; i < section_->Stations.size(); ++i) {
            const modelStation &s = section_->Stations[i];
            if (s.PixelWidth < 3 || s.PixelX < 0 || s.PixelX + s.PixelWidth > image_.width())
                continue;
            const auto places = section_->PlacesOf(s);
            for (size_t k = 0; k < places.size(); ++k) {
                const LayerPlace &l = places[k];
                const int y = l.Top + l.Height / 2;
                if (!l.Shown() || l.Height < 6 || y < 40 || y >= image_.height())
                    continue;
                TColor expected = l.Colour;
                if (k + 1 == places.size())
                    expected = c.bottom(expected);
                if (i % 2)
                    expected = c.faded(expected);
                EXPECT_EQ(At(s.PixelX + s.PixelWidth / 2, y), expected)
                    << c.name << " station " << s.Station << " layer " << k;
                ++(i % 2 ? faded : plain);
            }
        }
        EXPECT_GT(faded, 100) << c.name;
        EXPECT_GT(plain, 100) << c.name;
    }
}

// Drawings keep the profile's RMS error table: a decay added after one drawing must still fade its
// station in the next.
TEST_F(DemoSection, ADecayAddedBetweenDrawingsFadesItsStation)
{
    SetStationValues(*section_, 1.0f, 1.0f, 0, 0);
    ResetDisplaySettings();
    Globals.SectionBGTwoColours = false;
    Globals.SectionBG1 = SectionBackground;
    Globals.RMSThresholdOn = true;
    Globals.RMSThreshold = 5.0f;
    Globals.RMSColourFade = false; // faded stations take the background
    Render(false, "refit-before.png");
    const auto wide =
        std::find_if(section_->Stations.begin() + 10, section_->Stations.end(), [&](const modelStation &s) {
            return s.PixelWidth >= 3 && s.PixelX >= 0 && s.PixelX + s.PixelWidth <= image_.width();
        });
    ASSERT_NE(wide, section_->Stations.end());
    const modelStation &s = *wide;
    const auto places = section_->PlacesOf(s);
    const auto layer = std::find_if(places.begin(), places.end(), [&](const LayerPlace &l) {
        return l.Shown() && l.Height >= 6 && l.Top + l.Height / 2 >= 40 &&
               l.Top + l.Height / 2 < image_.height() && l.Colour != SectionBackground;
    });
    ASSERT_NE(layer, places.end());
    const int x = s.PixelX + s.PixelWidth / 2, y = layer->Top + layer->Height / 2;
    EXPECT_EQ(At(x, y), layer->Colour);

    EMDecay refit(s.Station, {});
    refit.Values = {0.0f, 9.0f};
    section_->EMProfile->AddDecay(refit); // the station's last decay now fits poorly
    Render(false, "refit-after.png");
    EXPECT_EQ(At(x, y), SectionBackground) << s.Station;
}

TEST_F(DemoSection, ColourByLayerSpreadsEachLayerOverTheWholeTable)
{
    for (const bool invert : {false, true}) {
        section_->ColourByLayer = true;
        section_->SetInvertColour(invert);
        Render(false, invert ? "bylayer-inverted.png" : "bylayer.png");
        std::map<const layerDef *, int32_t> layerIndex;
        for (const modelStation &s : section_->Stations)
            for (size_t k = 0; k < s.LayerCount(); ++k)
                layerIndex[&section_->LayersOf(s)[k]] = static_cast<int32_t>(k);
        EXPECT_GT(ProbeLayers([&](const layerDef &l, const LayerPlace &) {
                      COLOURS table(0, invert);
                      const MinMax &range = section_->LayerResRanges[layerIndex[&l]];
                      table.SetRange(range.min, range.max);
                      return table.ColourForValue(l.Resistivity, false);
                  }),
                  500)
            << invert;
        // The least and most resistive value of a layer take the two ends of the table.
        const auto places = section_->PlacesOf(section_->Stations[0]);
        EXPECT_NE(places[0].Colour, places[1].Colour);
    }
}

TEST_F(DemoSection, TitleAndEndLabelsFollowTheirSwitches)
{
    const int th = TextHeight12();
    // Counts the pixels of a band that differ from the same band of another picture.
    auto changed = [this](const QImage &other, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, image_.width()); ++x)
                n += image_.pixel(x, y) != other.pixel(x, y);
        return n;
    };
    Globals.ShowCoords = false;
    Globals.ShowLineDir = false;
    Globals.ShowFileName = false;
    Render(false, "labels-none.png");
    const QImage none = image_.copy();
    const int W = image_.width();
    // The title, written white on black, sits in the middle of the first text row.
    int white = 0;
    for (int x = W / 2 - 30; x < W / 2 + 30; ++x)
        for (int y = 1; y < th; ++y)
            white += At(x, y) == 0xFFFFFF;
    EXPECT_GT(white, 20);

    struct Case {
        bool coords, direction;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        Globals.ShowCoords = c.coords;
        Globals.ShowLineDir = c.direction;
        Render(false, "labels.png");
        const int left = section_->Stations.front().PixelX;
        EXPECT_EQ(changed(none, left, left + 120, 1, th) > 50, c.coords) << c.coords << c.direction;
        EXPECT_EQ(changed(none, W - 120, W - 2, 1, th) > 50, c.coords) << c.coords << c.direction;
        EXPECT_EQ(changed(none, left, left + 40, th + 1, 2 * th) > 20, c.direction)
            << c.coords << c.direction;
        // Nothing else of the picture changes.
        EXPECT_EQ(changed(none, 0, W, 2 * th + 2, image_.height()), 0);
    }
    // The file name goes after the title.
    Globals.ShowCoords = false;
    Globals.ShowLineDir = false;
    Globals.ShowFileName = true;
    Render(false, "labels-file.png");
    EXPECT_EQ(changed(none, 0, W / 2 - 60, 1, th), 0);
    EXPECT_GT(changed(none, W / 2 + 40, W, 1, th), 100);
}

TEST_F(DemoSection, TheArrowPointsByTheBearing)
{
    Globals.ShowCoords = false;
    Globals.ShowLineDir = true;
    auto labelWidth = [this](float bearing) {
        section_->Bearing = bearing;
        section_->LeftDirectionLabel = "W";
        Render(false, "arrow.png");
        const int th = TextHeight12();
        const int left = section_->Stations.front().PixelX;
        QImage band = image_.copy(left, th + 2, 200, th - 4);
        return band;
    };
    // A bearing of exactly 180 still points right; past it the arrow turns.
    EXPECT_EQ(labelWidth(180.0f), labelWidth(90.0f));
    EXPECT_NE(labelWidth(181.0f), labelWidth(180.0f));
    EXPECT_EQ(labelWidth(-10.0f), labelWidth(181.0f));
}

TEST_F(DemoSection, TimeConstantBarColoursEachStationBelowTheOtherBars)
{
    SetStationValues(*section_, 0, 0, 2.0f, 8.0f);
    const int h = TextHeight12();
    for (const bool withConductance : {false, true}) {
        ResetDisplaySettings();
        Globals.SectionBGTwoColours = false;
        Globals.SectionBG1 = SectionBackground;
        Globals.ColourBars[0] = {withConductance, 0.0f, 20.0f};
        Globals.ColourBars[2] = {true, 0.0f, 10.0f};
        Render(false, "taubar.png");
        PaintValueBars(*section_, image_, SectionStyleFrom(Globals));
        const int offset = withConductance ? 2 * h + 4 : 0;
        EXPECT_GT(ExpectBarColours(2 * h + offset + 3, 0, 10, [](size_t i) { return i % 2 ? 8.0f : 2.0f; }),
                  100);
    }
    // A station without a decay has no time constant.
    EXPECT_EQ(section_->EMProfile->GetStationTau(section_->Stations.front().Station - 1), 0.0f);
    EXPECT_EQ(section_->EMProfile->GetStationTau(section_->Stations[1].Station), 8.0f);
}

TEST_F(DemoSection, RMSBarColoursEachStationByItsLastDecay)
{
    // Decays added from the far end back, every station's second decay the one that counts: the bar
    // must find each station's own value however the decays were added.
    section_->EMProfile = std::make_unique<eMProfile>();
    for (size_t i = section_->Stations.size(); i-- > 0;) {
        for (const float rms : {9.0f, i % 3 == 0 ? 1.0f : 4.0f}) {
            EMDecay decay(section_->Stations[i].Station, {});
            decay.Values = {0.0f, rms};
            section_->EMProfile->AddDecay(decay);
        }
    }
    ResetDisplaySettings();
    Globals.SectionBGTwoColours = false;
    Globals.SectionBG1 = SectionBackground;
    Globals.RMSThreshold = 5.0f;
    Globals.ColourBars[1] = {true, 0.0f, 0.0f};
    Render(false, "rmsbar.png");
    PaintValueBars(*section_, image_, SectionStyleFrom(Globals));
    EXPECT_GT(
        ExpectBarColours(2 * TextHeight12() + 3, 0, 5, [](size_t i) { return i % 3 == 0 ? 1.0f : 4.0f; }),
        100);
}

TEST_F(DemoSection, HistogramCountsEveryValueOfTheRangeOnce)
{
    Render(false, "histogram.png");
    for (const bool log : {false, true}) {
        BarChart chart;
        section_->PlotHistogram(chart, 35, log);
        ASSERT_EQ(chart.bars.size(), 35u);
        const float lo = log ? section_->ClipMinLogRes : section_->ClipMinRes;
        const float hi = log ? section_->ClipMaxLogRes : section_->ClipMaxRes;
        size_t inRange = 0;
        for (const layerDef &l : section_->Layers) {
            const float v = log ? l.LogResistivity : l.Resistivity;
            inRange += v >= lo && v <= hi;
        }
        double total = 0;
        for (const ChartBar &bar : chart.bars)
            total += bar.y;
        EXPECT_EQ(total, static_cast<double>(inRange)) << log;
        EXPECT_EQ(chart.title, section_->LineName);
        EXPECT_FLOAT_EQ(static_cast<float>(chart.bottom.min), lo);
        EXPECT_FLOAT_EQ(static_cast<float>(chart.bottom.max), hi);
        EXPECT_FALSE(chart.bottom.automatic);
        EXPECT_NEAR(chart.bars[0].x, lo + (hi - lo) / 70, (hi - lo) * 1e-5);
        COLOURS table = section_->Colours;
        table.SetRange(lo, hi);
        EXPECT_EQ(chart.bars.front().colour, table.ColourForValue(chart.bars.front().x, false));
        EXPECT_EQ(chart.bars.back().colour, table.ColourForValue(chart.bars.back().x, false));
        EXPECT_NE(chart.bars.front().colour, chart.bars.back().colour);
    }
    BarChart none;
    none.bars.push_back({1, 1, 0});
    section_->PlotHistogram(none, 0, false);
    EXPECT_TRUE(none.bars.empty());
}

TEST(SectionHistogram, AValueOnAnInnerEdgeCountsInOneClassAndTheTopEndInTheLast)
{
    ModelSection section;
    section.LineName = "edges";
    for (int i = 0; i < 5; ++i) {
        section.AddStation(i, 0, 0, 100, i);
        section.AddLayer(100, -1, static_cast<float>(i) * 2.5f, 1); // 0, 2.5, 5, 7.5, 10
    }
    section.ClipMinRes = 0;
    section.ClipMaxRes = 10;
    BarChart chart;
    section.PlotHistogram(chart, 4, false);
    std::vector<float> counts;
    for (const ChartBar &bar : chart.bars)
        counts.push_back(bar.y);
    EXPECT_EQ(counts, (std::vector<float>{1, 1, 1, 2}));
}

TEST_F(DemoSection, SlowDrawingShowsThePictureAfterEachStation)
{
    int calls = 0;
    section_->StationDrawn = [&calls](const QImage &) { ++calls; };
    Render(false, "slow.png");
    EXPECT_EQ(calls, 0);
    Globals.SlowDrawing = true;
    Render(false, "slow.png");
    int drawn = 0;
    for (const modelStation &s : section_->Stations)
        drawn += s.PixelX + s.PixelWidth >= 0 && s.PixelX <= image_.width();
    EXPECT_GE(calls, drawn - 1);
    EXPECT_GT(calls, 100);
}

TEST_F(DemoSection, RowsPaintedOverByTheNextStationAreSkippedWithoutChangingThePicture)
{
    // The usual drawing paints the columns aside and copies them into the picture at the end; drawn
    // station by station for a watching window, every box goes straight into the picture instead and
    // nothing is skipped. Both must give the same picture.
    struct Case {
        const char *name;
        bool showLayers;
        int16_t maxDepth;
        bool log;
        bool gradient; // background: a vertical gradient rather than one colour
        int zoom;      // 1: stations and layers cut off at every side; -1: the line short of both sides
        int width, height;
    };
    const Case cases[] = {{"plain", false, 0, false, false, 0, 900, 500},
                          {"layer gaps", true, 0, false, false, 0, 900, 500},
                          {"max depth", false, 60, true, false, 0, 900, 500},
                          {"gradient", true, 0, false, true, 0, 900, 500},
                          {"zoomed in", false, 0, true, true, 1, 900, 500},
                          {"zoomed out", false, 0, false, true, -1, 900, 500},
                          {"odd size", true, 0, false, true, 1, 427, 229},
                          {"print size", false, 0, false, true, 0, 2100, 2000}};
    for (const Case &c : cases) {
        Globals.ShowLayers = c.showLayers;
        Globals.SectionBGTwoColours = c.gradient;
        Globals.SectionBG2 = 0x102030;
        section_->SetMaxSectionDepth(c.maxDepth);
        section_->StationViewSet = section_->RLViewSet = c.zoom != 0;
        const int32_t first = section_->Stations.front().Station, last = section_->Stations.back().Station;
        if (c.zoom > 0) {
            section_->ViewMinStation = (first + last) / 2 - 300;
            section_->ViewMaxStation = (first + last) / 2 + 300;
            section_->ViewMinRL = section_->MinRL + 30;
            section_->ViewMaxRL = section_->MaxRL - 30;
        } else if (c.zoom < 0) {
            section_->ViewMinStation = first - 2000;
            section_->ViewMaxStation = last + 2000;
            section_->ViewMinRL = section_->MinRL - 100;
            section_->ViewMaxRL = section_->MaxRL + 100;
        }
        image_ = QImage(c.width, c.height, QImage::Format_RGB32);
        Globals.SlowDrawing = true;
        section_->StationDrawn = [](const QImage &) {};
        Render(c.log, "every-row.png");
        const QImage everyRow = image_.copy();
        Globals.SlowDrawing = false;
        Render(c.log, "skipped-rows.png");
        EXPECT_EQ(image_, everyRow) << c.name;
    }
}
