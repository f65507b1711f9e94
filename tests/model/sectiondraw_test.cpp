// A line of the example project drawn into an image: each colouring mode puts the table colour of a
// layer's resistivity into the middle of that layer's rectangle, and the columns start at the surface.

#include "model/aeminterpdata.h"
#include "model/canvas.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "tests/support/scriptedinteraction.h"

#include <QDir>

#include <algorithm>
#include <gtest/gtest.h>

namespace {
constexpr TColor Background = 0x808080;

class DemoSection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDisplaySettings();
        Globals.SectionBGTwoColours = false;
        Globals.SectionBG1 = Background;
        data_.ProjectFolder = std::string(KORVEL_SOURCE_DIR) + "/examples/demo";
        data_.AddDataSet("L1000.cdi");
        ASSERT_TRUE(data_.LoadDataSet(0, data_.ItemText(0)));
        section_ = data_.GetDataSet(0)->Section();
        image_ = QImage(900, 500, QImage::Format_RGB32);
    }
    void TearDown() override { ResetDisplaySettings(); }

    TColor At(int x, int y) const { return FromQColor(QColor(image_.pixel(x, y))); }
    void Render(bool log, const std::string &png)
    {
        section_->NeedsRedraw = true;
        section_->Draw(image_, cache_, log);
        QDir().mkpath(QStringLiteral("sectiondraw"));
        image_.save(QStringLiteral("sectiondraw/") + QString::fromStdString(png));
    }
    // Probes the middle of every laid-out layer tall and wide enough to hold its own colour; expected
    // gives the colour each should have.
    template <typename Expected> int ProbeLayers(Expected expected)
    {
        int probed = 0;
        for (const modelStation &s : section_->Stations) {
            if (s.PixelWidth < 3 || s.PixelX < 0 || s.PixelX + s.PixelWidth > image_.width())
                continue;
            for (const layerDef &l : s.Layers) {
                const int y = l.PixelTop + l.PixelHeight / 2;
                if (!l.Visible || l.PixelHeight < 6 || y < 40 || y >= image_.height())
                    continue;
                EXPECT_EQ(At(s.PixelX + s.PixelWidth / 2, y), expected(l))
                    << "station " << s.Station << " layer " << l.LayerNumber;
                ++probed;
            }
        }
        return probed;
    }

    ScriptedInteraction ui_;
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
    EXPECT_GT(ProbeLayers([&](const layerDef &l) { return linear.ColourForValue(l.Resistivity, false); }),
              500);
    Render(true, "log.png");
    EXPECT_GT(ProbeLayers([&](const layerDef &l) { return log.ColourForValue(l.LogResistivity, false); }),
              500);

    // Inverted, index i becomes 255 - i: the clip minimum takes the last colour and the clip maximum
    // the first.
    section_->SetInvertColour(true);
    Render(true, "log-inverted.png");
    EXPECT_GT(ProbeLayers([&](const layerDef &l) {
                  return log.GetColour(255 - std::clamp(log.IndexForValue(l.LogResistivity), 0, 255));
              }),
              500);
    EXPECT_EQ(log.GetColour(256), log.Entries.back());
}

TEST_F(DemoSection, ThematicColoursComeFromTheirStops)
{
    section_->Thematic = true;
    Render(true, "thematic.png");
    EXPECT_GT(
        ProbeLayers([](const layerDef &l) { return Globals.ThematicColours.ColourOf(l.LogResistivity); }),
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
    for (const modelStation &s : section_->Stations)
        for (const layerDef &l : s.Layers)
            values.push_back(l.LogResistivity);
    std::sort(values.begin(), values.end());
    const auto &entries = section_->Colours.Entries;
    auto indexOf = [&](TColor c) {
        return static_cast<int>(std::find(entries.begin(), entries.end(), c) - entries.begin());
    };
    for (const double quantile : {0.25, 0.5, 0.75}) {
        const float v = values[static_cast<size_t>(quantile * (values.size() - 1))];
        const layerDef *nearest = nullptr;
        for (const modelStation &s : section_->Stations)
            for (const layerDef &l : s.Layers)
                if (!nearest || std::abs(l.LogResistivity - v) < std::abs(nearest->LogResistivity - v))
                    nearest = &l;
        ASSERT_NE(nearest, nullptr);
        EXPECT_NEAR(indexOf(nearest->LogColour), quantile * 256, 30) << quantile;
    }
    EXPECT_GT(ProbeLayers([](const layerDef &l) { return l.LogColour; }), 500);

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
    Render(false, "surface.png");
    int probed = 0;
    for (const modelStation &s : section_->Stations) {
        const int x = s.PixelX + s.PixelWidth / 2;
        const int y = static_cast<int>(section_->RLToY(s.SurfaceRL));
        if (s.PixelWidth < 3 || y < 45 || y + 2 >= image_.height())
            continue;
        EXPECT_EQ(At(x, y - 1), Background) << s.Station;
        EXPECT_NE(At(x, y + 1), Background) << s.Station;
        ++probed;
    }
    EXPECT_GT(probed, 50);
}

TEST_F(DemoSection, AnUnchangedSectionIsCopiedFromItsCache)
{
    Render(false, "cached.png");
    QImage shown(image_.size(), QImage::Format_RGB32);
    shown.fill(Qt::black);
    EXPECT_EQ(section_->Draw(shown, cache_, false), 0);
    EXPECT_EQ(shown, image_);
    // A cache of another size is not shown in place of a drawing.
    QImage larger(1000, 500, QImage::Format_RGB32);
    larger.fill(Qt::black);
    EXPECT_GT(section_->Draw(larger, cache_, false), 0);
    EXPECT_EQ(cache_.size(), larger.size());
}

TEST_F(DemoSection, MaxDepthCutsTheColumns)
{
    section_->SetMaxSectionDepth(50);
    Render(false, "maxdepth.png");
    for (const modelStation &s : section_->Stations)
        for (const layerDef &l : s.Layers)
            if (s.SurfaceRL - l.TopRL > 50) {
                EXPECT_FALSE(l.Visible);
            }
    const modelStation &s = section_->Stations[150];
    const int below = static_cast<int>(section_->RLToY(s.SurfaceRL - 50)) + 4;
    EXPECT_EQ(At(s.PixelX + s.PixelWidth / 2, below), Background);
}

TEST_F(DemoSection, ConductanceBarColoursEachStation)
{
    Globals.ColourBars[0] = {true, 0.0f, 20.0f};
    Render(false, "bars.png");
    section_->DrawValueBars(image_);
    image_.save(QStringLiteral("sectiondraw/bars.png"));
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
