// One station's model as a step plot and grids sampled along the line, read from the chart-filling
// interface without a window.

#include "grids/griddatadb.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "model/sectionstyle.h"
#include "sectionfixture.h"
#include "tests/core/recordingchart.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/scriptedinteraction.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Point = RecordingChart::Point;

// Stations 100..109 every 10 m east from (1000, 2000), surface RL 50; the layers' thicknesses and
// resistivities (the last layer open), each layer's final colour 0x10 times its number.
void FillLayers(ModelSection &section, const std::vector<std::pair<float, float>> &layers)
{
    section.LineName = "L3";
    section.LayerCount = static_cast<int16_t>(layers.size());
    for (int i = 0; i < 10; ++i) {
        const modelStation &s =
            section.AddStation(100 + i, 1000.0f + 10.0f * static_cast<float>(i), 2000.0f, 50.0f, 0);
        float top = s.SurfaceRL;
        for (size_t j = 0; j < layers.size(); ++j) {
            const bool bottom = j + 1 == layers.size();
            section.AddLayer(top, bottom ? -999.9f : layers[j].first, layers[j].second,
                             static_cast<uint16_t>(j + 1));
            section.Places.back().Colour = static_cast<TColor>(0x10 * (j + 1));
            top -= layers[j].first;
        }
    }
}

class SectionCharts : public SectionFiles {};

} // namespace

TEST_F(SectionCharts, StationModelStepsDownTheLayersInTheirColours)
{
    ModelSection section;
    FillLayers(section, {{2.5f, 10}, {10, 100}, {4.6f, 30}, {0, 500}});
    struct Case {
        int32_t station;
        std::vector<Point> points;
    };
    const Case cases[] = {
        // Depths keep their fractions; the open bottom reaches the depth asked for.
        {103,
         {{10, 0, 0x10},
          {10, 2.5, 0x10},
          {100, 2.5, 0x20},
          {100, 12.5, 0x20},
          {30, 12.5, 0x30},
          {30, 17.1, 0x30},
          {500, 17.1, 0x40},
          {500, 80, 0x40}}},
        // A station that is not there leaves the series empty under its number.
        {999, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.station);
        RecordingChart chart;
        const int series = chart.AddLineSeries({});
        chart.AddPoint(series, 1, 1, 0); // from an earlier station
        section.PlotStationModel(c.station, chart, series, 80, SectionStyleFrom(Globals));
        EXPECT_EQ(chart.title, std::to_string(c.station));
        ASSERT_EQ(chart.series.size(), 1u);
        ASSERT_EQ(chart.series[0].points.size(), c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_FLOAT_EQ(chart.series[0].points[i].x, c.points[i].x) << i;
            EXPECT_NEAR(chart.series[0].points[i].y, c.points[i].y, 1e-5) << i;
            EXPECT_EQ(chart.series[0].points[i].colour, c.points[i].colour) << i;
        }
        EXPECT_EQ(chart.repaints, 1);
    }
}

TEST_F(SectionCharts, GridOverlaySamplesTheGridsThatReachTheLine)
{
    ScriptedInteraction ui;
    ModelSection section;
    FillLayers(section, {{10, 100}, {0, 10}});
    // Cells 10 m wide over the line, row 1 on it: station 100 + i reads i + 100, except a null cell.
    const std::string over = Path("over.grd"), far = Path("far.grd"), right = Path("right.grd");
    ASSERT_TRUE(WriteGeosoftGrid(over, 10, 3, 1000, 1990, 10, [](int c, int r) {
        return c == 3 && r == 1 ? -1e32f : float(c + 100 * r);
    }));
    ASSERT_TRUE(WriteGeosoftGrid(far, 10, 3, 50000, 1990, 10, [](int, int) { return 1.0f; }));
    ASSERT_TRUE(WriteGeosoftGrid(right, 10, 3, 1000, 1990, 10, [](int, int) { return 7.0f; }));
    const std::string broken = WriteRaw("broken.grd", "not a grid at all");

    std::array<GridProfile, 4> panels;
    panels[0].Visible = true;
    panels[0].Thick = true;
    panels[0].Grids = {GridDisplay{1, "Over", "", over, nullptr}, GridDisplay{1, "Far", "", far, nullptr},
                       GridDisplay{2, "Right", "", right, nullptr}};
    panels[1].Grids[0] = GridDisplay{1, "Hidden panel", "", over, nullptr};
    panels[2].Visible = true;
    panels[2].Grids = {GridDisplay{0, "Not drawn", "", over, nullptr},
                       GridDisplay{2, "Missing", "", Path("none.grd"), nullptr},
                       GridDisplay{2, "Alone", "", right, nullptr}};
    panels[3].Visible = true;
    panels[3].Grids = {GridDisplay{1, "Broken", "", broken, nullptr},
                       GridDisplay{1, "After", "", over, nullptr}, GridDisplay{}};
    std::array<RecordingChart, 4> charts;
    for (RecordingChart &chart : charts) {
        chart.AddLineSeries({"old"});
        chart.SetTitle("old");
    }
    std::array<ChartSink *, 4> sinks{&charts[0], &charts[1], &charts[2], &charts[3]};
    section.LoadGridOverlay(sinks, panels);

    std::vector<Point> overPoints;
    for (int i = 0; i < 10; ++i)
        if (i != 3)
            overPoints.push_back({100.0 + i, 100.0 + i, ChartSink::SeriesColour});
    const RecordingChart &c0 = charts[0];
    EXPECT_EQ(c0.title, "over | right");
    ASSERT_EQ(c0.series.size(), 3u);
    EXPECT_EQ(c0.series[0].style.title, "Over");
    EXPECT_EQ(c0.series[0].style.penWidth, 3);
    EXPECT_EQ(c0.series[0].style.axis, SeriesAxis::Left);
    EXPECT_EQ(c0.series[0].points, overPoints);
    EXPECT_TRUE(c0.series[1].points.empty()); // the far grid misses the line
    EXPECT_EQ(c0.series[2].style.axis, SeriesAxis::Right);
    EXPECT_EQ(c0.series[2].points.size(), 10u);
    // An invisible panel is emptied and left so.
    EXPECT_TRUE(charts[1].series.empty());
    EXPECT_EQ(charts[1].title, "");
    // Grids of one side only show on both; entries without an axis or a file are passed over.
    ASSERT_EQ(charts[2].series.size(), 1u);
    EXPECT_EQ(charts[2].series[0].style.axis, SeriesAxis::Both);
    EXPECT_EQ(charts[2].series[0].style.penWidth, 1);
    EXPECT_EQ(charts[2].title, "right");
    // A grid that cannot be read is reported, and the next one is still sampled.
    ASSERT_EQ(charts[3].series.size(), 2u);
    EXPECT_TRUE(charts[3].series[0].points.empty());
    EXPECT_EQ(charts[3].series[1].points, overPoints);
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_EQ(ui.Texts("error")[0].rfind("Error reading grid file: " + broken, 0), 0u);

    // The grids read stay with their entries until an entry names another file.
    const GridDataDB *kept = panels[0].Grids[0].grid.get();
    ASSERT_NE(kept, nullptr);
    panels[0].Grids[2].file = over;
    section.LoadGridOverlay(sinks, panels);
    EXPECT_EQ(panels[0].Grids[0].grid.get(), kept);
    ASSERT_NE(panels[0].Grids[2].grid, nullptr);
    EXPECT_EQ(panels[0].Grids[2].grid->FileName, over);
    EXPECT_EQ(charts[0].series[2].points, overPoints);
}
