// The view arithmetic, tool modes, key choices and keyboard help as plain functions, without a window.

#include "app/aemhelp.h"
#include "app/sectionview.h"
#include "app/viewnavigation.h"
#include "model/aeminterpdata.h"
#include "model/modelsection.h"

#include <gtest/gtest.h>

namespace {

// The RL range defaults to 0 to 100, so a test that is only about stations can leave it out.
ViewLimits View(float first, float last, float low = 0, float high = 100)
{
    return {first, last, low, high};
}

// A section drawn through stations first to last across width pixels.
void ShowStations(ModelSection &s, int32_t first, int32_t last, int width, int height = 300)
{
    // Only the view and the image size are filled in. The section's own station and RL extents
    // keep their defaults, as the functions given this section take the extents separately or not
    // at all.
    s.StationViewSet = true;
    s.ViewMinStation = first;
    s.ViewMaxStation = last;
    s.ImageWidth = width;
    s.ImageHeight = height;
}

} // namespace

// The half width is scaled about the middle station. For 1000 to 2000 the middle is 1500 and the
// half width 500 x 0.6 = 300, giving 1200 to 1800. Zooming out from there gives 300 x 1.5 = 450,
// so 1050 to 1950: one step in and one step out do not cancel.
TEST(ViewNavigation, ZoomKeepsTheCentreAndTheRLs)
{
    struct Case {
        float first, last;
        int tag;
        float newFirst, newLast;
    } cases[] = {
        {1000, 2000, 1, 1200, 1800},  // in: 0.6 of the width
        {1200, 1800, -1, 1050, 1950}, // out: 1.5 of the width
        {1000, 2000, 0, 1200, 1800},  // a tag of 0 zooms in
        {-500, 500, -1, -750, 750},
    };
    for (const Case &c : cases) {
        const ViewLimits v = Zoomed(View(c.first, c.last, -50, 120), ZoomFactor(c.tag));
        EXPECT_FLOAT_EQ(v.FirstStation, c.newFirst) << c.first << " " << c.tag;
        EXPECT_FLOAT_EQ(v.LastStation, c.newLast) << c.first << " " << c.tag;
        // The RLs passed in differ from the defaults of View, so a zoom that reset or scaled them
        // would show here.
        EXPECT_FLOAT_EQ(v.LowRL, -50);
        EXPECT_FLOAT_EQ(v.HighRL, 120);
    }
}

TEST(ViewNavigation, PanHasADeadZoneAndFollowsTheMouse)
{
    // The zone reaches 5 pixels either way, 5 included, on both axes. One axis beyond it is enough
    // to start a pan: -6,2 moves although 2 alone would not.
    struct Dead {
        int dx, dy;
        bool dead;
    } dead[] = {{4, 5, true}, {5, -5, true}, {0, 0, true}, {6, 0, false}, {0, -6, false}, {-6, 2, false}};
    for (const Dead &d : dead)
        EXPECT_EQ(InPanDeadZone(d.dx, d.dy), d.dead) << d.dx << "," << d.dy;

    // A page left on an image 900 pixels wide showing 1000 stations: 800/900 of them to lower stations.
    const ViewLimits left = Panned(View(1000, 2000), PageStep(900, true), 0, 900, 300);
    // 800 / 900 x 1000 is 888.889 stations, so the view becomes 111.111 to 1111.111. The fraction
    // has no exact float, hence the tolerance.
    EXPECT_NEAR(left.FirstStation, 1000 - 800.0 / 900 * 1000, 1e-3);
    EXPECT_NEAR(left.LastStation, 2000 - 800.0 / 900 * 1000, 1e-3);
    const ViewLimits right = Panned(View(1000, 2000), PageStep(900, false), 0, 900, 300);
    EXPECT_NEAR(right.FirstStation, 1000 + 800.0 / 900 * 1000, 1e-3);
    // Dragging down by a tenth of the height shows a tenth of the RL span higher up.
    const ViewLimits down = Panned(View(0, 10, 0, 100), 0, 30, 900, 300);
    // 30 of 300 pixels is a tenth of the 100 RL span, so both limits rise by 10 and the span
    // stays. With no sideways movement the stations must not change.
    EXPECT_FLOAT_EQ(down.LowRL, 10);
    EXPECT_FLOAT_EQ(down.HighRL, 110);
    EXPECT_FLOAT_EQ(down.FirstStation, 0);
}

// The highest RL is the fixed end and the lowest is worked out from it. 1000 stations over 1000
// pixels is 1 per pixel, so 500 pixels of height cover 500 / exaggeration: 250 at 2, giving 100 -
// 250 = -150. An exaggeration of 0 cannot be divided by and is replaced by 1, in the view as well.
TEST(ViewNavigation, RefreshDerivesTheLowestRLFromTheExaggeration)
{
    struct Case {
        float ve;
        float expectedLow, expectedVE;
    } cases[] = {{2, 100 - 500 * 1.0f / 2, 2}, {1, -400, 1}, {0, -400, 1}, {10, 50, 10}};
    for (const Case &c : cases) {
        AEMData data;
        data.ViewWindowSet = true;
        // Cut to 1000 and 2000 the span is exactly 1000. Used as they stand, the limits would span
        // 999.5 and the lowest RL at an exaggeration of 1 would be -399.75, not -400.
        data.ViewMinStation = 1000.7f; // whole stations count
        data.ViewMaxStation = 2000.2f;
        data.ViewMaxRL = 100;
        SectionView view;
        view.VerticalExaggeration = c.ve;
        view.Refresh(data, 1000, 500);
        EXPECT_FLOAT_EQ(data.ViewMinRL, c.expectedLow) << c.ve;
        EXPECT_FLOAT_EQ(data.ViewMaxRL, 100);
        EXPECT_FLOAT_EQ(view.VerticalExaggeration, c.expectedVE) << c.ve;
    }
}

TEST(ViewNavigation, FitStartAndEndOfProfile)
{
    ProfileExtents extents;
    ModelSection a, b;
    // Each section supplies two of the joint limits: this one the first station and the lowest RL,
    // the other the last station and the highest RL. Extents taken from one section alone would
    // therefore fail.
    a.MinStation = 500, a.MaxStation = 4000, a.MinRL = -200, a.MaxRL = 90;
    b.MinStation = 700, b.MaxStation = 5200, b.MinRL = -150, b.MaxRL = 120;
    extents.Add(a);
    extents.Add(b);

    const ViewLimits fit = FitWidth(View(1000, 2000), extents);
    EXPECT_EQ(fit.FirstStation, 500);
    EXPECT_EQ(fit.LastStation, 5200);
    EXPECT_EQ(fit.LowRL, -200);
    EXPECT_EQ(fit.HighRL, 120);

    // The number of stations across the image stays.
    ModelSection central;
    ShowStations(central, 1000, 2000, 1000);
    const ViewLimits start = StartOfProfile(View(1000, 2000), extents, central);
    // The view starts 5 before the lowest station, 500 - 5 = 495, and keeps the 1000 stations the
    // central section shows, so it ends at 1495. The end of the profile mirrors this: 5200 + 5 =
    // 5205, less 1000 is 4205.
    EXPECT_EQ(start.FirstStation, 495);
    EXPECT_EQ(start.LastStation, 1495);
    const ViewLimits end = EndOfProfile(View(1000, 2000), extents, central);
    EXPECT_EQ(end.LastStation, 5205);
    EXPECT_EQ(end.FirstStation, 4205);

    // Without a displayed line nothing moves.
    const ViewLimits none = StartOfProfile(View(1000, 2000), ProfileExtents{}, central);
    // Extents to which no section was added must leave the view as it was.
    EXPECT_EQ(none.FirstStation, 1000);
}

TEST(ViewNavigation, MapScaleUsesAnInchOf0_0254Metres)
{
    // The last station is the first plus the ground length the image covers, with the fraction
    // dropped: 264.58 becomes 264 and 2116.67 becomes 2116, where rounding would give one more.
    struct Case {
        int denominator;
        double dpi;
        int32_t last;
    } cases[] = {
        {10000, 96, 1000 + 2645}, // 10000 x 1000 px x 0.0254 / 96 = 2645.8
        {1000, 96, 1000 + 264},
        {10000, 120, 1000 + 2116},
        {100000, 96, 1000 + 26458},
    };
    ModelSection central;
    ShowStations(central, 1000, 2000, 1000);
    for (const Case &c : cases)
        EXPECT_EQ(MapScaleLastStation(central, c.denominator, c.dpi), c.last)
            << c.denominator << " " << c.dpi;
}

TEST(ViewNavigation, TypedScalesAndExaggerationsAreCheckedBeforeUse)
{
    // Blanks around the number are accepted, but the whole text must be a positive integer.
    // Reading just the leading digits would turn 12.5 into 12 and 1e4 into 1.
    const std::pair<const char *, std::optional<int>> scales[] = {
        {"10000", 10000},      {" 2500 ", 2500},   {"0", std::nullopt},    {"-5000", std::nullopt},
        {"abc", std::nullopt}, {"", std::nullopt}, {"12.5", std::nullopt}, {"1e4", std::nullopt}};
    for (const auto &[text, expected] : scales)
        EXPECT_EQ(ParseScaleDenominator(text), expected) << text;
    // Number parsers commonly accept "nan" and "inf", and nan compares false with everything, so a
    // test for "zero or less" alone would let it through.
    const std::pair<const char *, std::optional<float>> ves[] = {
        {"2.5", 2.5f},         {"10", 10.0f},         {"0", std::nullopt},   {"-2", std::nullopt},
        {"abc", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"", std::nullopt}};
    for (const auto &[text, expected] : ves)
        EXPECT_EQ(ParseExaggeration(text), expected) << text;
}

TEST(ViewNavigation, ExactlyOneToolModeIsDownAfterEverySetter)
{
    // The mode passed to a setter is 0 to release, 1 to press and 2 to toggle. Releasing Point
    // falls back to Pan, releasing either of the others falls back to Point, so some tool is left
    // down.
    enum Setter { Point, Pan, Rub };
    struct Case {
        SectionTool from;
        Setter setter;
        int mode;
        SectionTool expected;
        int cursor;
    } cases[] = {
        {SectionTool::Point, Point, 0, SectionTool::Pan, 5}, // releasing Select pans
        {SectionTool::Pan, Pan, 0, SectionTool::Point, 22},  // releasing Pan selects
        {SectionTool::Point, Pan, 1, SectionTool::Pan, 5},
        {SectionTool::Pan, Pan, 2, SectionTool::Point, 22}, // toggled off
        {SectionTool::Point, Rub, 1, SectionTool::Erase, 23},
        {SectionTool::Erase, Rub, 2, SectionTool::Point, 22},
        {SectionTool::Erase, Pan, 1, SectionTool::Pan, 5},  // the rubber band is released
        {SectionTool::Pan, Rub, 1, SectionTool::Erase, 23}, // pan is released
        {SectionTool::Erase, Point, 1, SectionTool::Point, 22},
        {SectionTool::Point, Point, 2, SectionTool::Pan, 5},
    };
    for (const Case &c : cases) {
        ToolModes modes;
        modes.Show(c.from);
        if (c.setter == Point)
            modes.SetPointMode(c.mode);
        else if (c.setter == Pan)
            modes.SetPanMode(c.mode);
        else
            modes.SetRubberBandMode(c.mode);
        // The sum catches both faults at once: 0 when no tool is down, 2 or more when the previous
        // one was not released.
        EXPECT_EQ(modes.Point + modes.Pan + modes.Rub, 1);
        EXPECT_EQ(modes.Tool(), c.expected) << static_cast<int>(c.from) << " " << c.setter << " " << c.mode;
        EXPECT_EQ(modes.CursorNumber(), c.cursor);
    }
}

TEST(ViewNavigation, EscRunsTheTickedActionsInOrderUnlessThePlanMapIsShown)
{
    using A = EscAction;
    // The shown plan map takes precedence even with all five actions ticked.
    EXPECT_TRUE(EscActions(true, {true, true, true, true, true}).empty());
    EXPECT_TRUE(EscActions(false, {}).empty());
    // The flags are matched by position. This case and the next together cover all five, with
    // Navigation in both.
    EXPECT_EQ(EscActions(false, {true, true, true, false, false}),
              (std::vector<A>{A::MapWindow, A::ProfileView, A::Navigation}));
    EXPECT_EQ(EscActions(false, {false, false, true, true, true}),
              (std::vector<A>{A::Navigation, A::DecayPlot, A::GridProfileView}));
}

TEST(ViewNavigation, AlternateHotKeysSwapSurfacesAndLayers)
{
    // The index counts from 0 and the key from 1: surface 0 is F1, or Ctrl+1 when swapped.
    // Surfaces and layers must swap together, or both would claim the same key.
    for (int s = 0; s < 5; ++s) {
        const std::string f = "F" + std::to_string(s + 1);
        const std::string ctrl = "Ctrl+" + std::to_string(s + 1);
        EXPECT_EQ(SurfaceKeyText(s, false), f);
        EXPECT_EQ(LayerKeyText(s, false), ctrl);
        EXPECT_EQ(SurfaceKeyText(s, true), ctrl);
        EXPECT_EQ(LayerKeyText(s, true), f);
    }
    EXPECT_EQ(SurfaceRadioCaption(0, false), "Surface A - F1");
    EXPECT_EQ(SurfaceRadioCaption(4, true), "Surface E - Ctrl+5");
}

TEST(ViewNavigation, PrintedPagesFollowThePrintDialogsChoice)
{
    // The dialog counts pages from 1 and the result from 0, so pages 2 to 4 become 1 to 3. A range
    // past the end is held to the last page: 20 of 8 gives 7. The active page is an index already,
    // and a selection ignores the range typed.
    struct Case {
        PrintChoice choice;
        int from, to, active, count;
        int first, last;
    } cases[] = {
        {PrintChoice::All, 0, 0, 3, 8, 0, 7},
        {PrintChoice::Pages, 2, 4, 3, 8, 1, 3},
        {PrintChoice::Selection, 1, 8, 5, 8, 5, 5},
        {PrintChoice::Pages, 1, 20, 0, 8, 0, 7},
    };
    for (const Case &c : cases) {
        const PageIndexes p = PrintedPages(c.choice, c.from, c.to, c.active, c.count);
        EXPECT_EQ(p.first, c.first);
        EXPECT_EQ(p.last, c.last);
    }
}

TEST(KeyboardHelp, HeadingsFlushLeftShortcutsIndented)
{
    EXPECT_EQ(ShortcutHelpTable().size(), 133u);
    const std::vector<HelpRow> rows = ShortcutHelpRows();
    // The rows below are looked up by number, up to 65, so a shorter list has to stop the test
    // here before it is read past its end. A row added in the middle shifts the numbers after it.
    ASSERT_EQ(rows.size(), 66u);
    struct Row {
        size_t r;
        const char *shortcut, *function;
    } expected[] = {
        {0, "   KorvelDB", "ADDED BELOW"},
        {1, "   Shortcut", "Function"},
        {2, "GENERAL:", ""},
        {3, "   Alt+F4", "Exit"},
        {4, "SECTION DISPLAY:", ""},
        {10, "   Ctrl+F2", "Incease ribbon width"}, // as the ribbon width menu has it
        {11, "   Ctrl+F1", "decrease ribbon width"},
        {18, "INVERSION REVIEW:", ""},
        {26, "INTERP LAYERS:", ""},
        {51, "     Note:",
         "Settings for interpolation spacing and gaps are accessed via the 'Interpretation' menu"},
        {62, "COMMAND LINE:", ""},
        {65, "   KovrelDB", "Starts where previously working"},
    };
    for (const Row &e : expected) {
        EXPECT_EQ(rows[e.r].Shortcut, e.shortcut) << e.r;
        EXPECT_EQ(rows[e.r].Function, e.function) << e.r;
    }
    // Month, day, hour, minute and second are padded to two digits, so 9:05:01 on 7 March reads
    // 03-07 09:05:01.
    EXPECT_EQ(HelpBuildLine("1.2.3.4", QDateTime(QDate(2026, 3, 7), QTime(9, 5, 1))),
              "v1.2.3.4 2026-03-07 09:05:01");
}
