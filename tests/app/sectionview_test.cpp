// The displayed lines and the shared view, without a window: which lines sit where on the screen,
// paging through the line list, and the view window's arithmetic.

#include "app/sectionview.h"
#include "model/aeminterpdata.h"

#include <gtest/gtest.h>
#include <vector>

TEST(SectionView, TheDisplayedLinesSurroundTheCentralLine)
{
    // Count goes in as asked for and comes out of Build as used, so a row checks three things: the
    // lines from the top of the screen down, the slot of the central one, and the corrected count.
    struct Case {
        int central, count;
        bool reversed;
        std::vector<int> lines;
        int centralPosition;
    };
    const Case cases[] = {
        {2, 3, false, {3, 2, 1}, 1},
        {2, 3, true, {1, 2, 3}, 1},
        {0, 3, false, {1, 0, -1}, 1}, // past the first line: positions without a line
        {2, 2, false, {2, 1}, 1},     // even count: the middle is the line before
        {3, 11, false, {8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2}, 5},
        {6, 4, true, {4, 5, 6, 7}, 2},
        {1, 0, false, {1}, 0}, // no count is one section
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.central << " " << c.count << " " << c.reversed);
        SectionView view;
        view.Count = c.count;
        view.Reversed = c.reversed;
        view.Build(c.central);
        EXPECT_EQ(view.Lines(), c.lines);
        EXPECT_EQ(view.CentralPosition(), c.centralPosition);
        EXPECT_EQ(view.Count, static_cast<int>(c.lines.size()));
    }
    // Built from 2 with a count of 2 the view holds {2, 1}. A position before the first or past
    // the last slot, and an empty view, answer -1 instead of failing.
    SectionView view;
    view.Count = 2;
    view.Build(2);
    EXPECT_EQ(view.CentralLine(), 1);
    EXPECT_EQ(view.LineAt(-1), -1);
    EXPECT_EQ(view.LineAt(2), -1);
    EXPECT_TRUE(view.IsDisplayed(2));
    EXPECT_FALSE(view.IsDisplayed(3));
    view.SetLines({}, 0);
    EXPECT_EQ(view.CentralLine(), -1);
}

TEST(SectionView, PagingStaysWithinTheLineList)
{
    SectionView view;
    view.Count = 3;
    // With seven lines the last index is 6, so 5 + 3 = 8 is cut to 6; going back, 2 - 3 = -1 is
    // cut to 0.
    EXPECT_EQ(view.NextPage(5, 7), 6);
    EXPECT_EQ(view.NextPage(6, 7), 6);
    EXPECT_EQ(view.NextPage(0, 7), 3);
    EXPECT_EQ(view.PreviousPage(6), 3);
    EXPECT_EQ(view.PreviousPage(2), 0);
    EXPECT_EQ(view.PreviousPage(0), 0);
}

TEST(SectionView, ExaggerationBelowOrAtZeroIsOne)
{
    // NaN compares false with everything, so a plain test for v <= 0 would let it through.
    for (float v : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_FLOAT_EQ(SectionView::ValidExaggeration(v), 1.0f) << v;
    EXPECT_FLOAT_EQ(SectionView::ValidExaggeration(0.5f), 0.5f);
}

TEST(SectionView, TheLowestRLFollowsWidthHeightAndExaggeration)
{
    // 10 stations per pixel over 50 rows make 500 below the top at exaggeration 1, and 250 at 2.
    struct Case {
        const char *name;
        bool windowSet;
        int width, height;
        float exaggeration;
        float minRL;
    };
    // Stations 1000.7 to 2000.2 count whole: 1000 stations over 100 pixels, 10 per pixel.
    const Case cases[] = {
        {"no exaggeration", true, 100, 50, 1.0f, 100.0f - 500.0f},
        {"twice", true, 100, 50, 2.0f, 100.0f - 250.0f},
        {"zero counts as one", true, 100, 50, 0.0f, 100.0f - 500.0f},
        {"window not set yet", false, 100, 50, 1.0f, -7.0f},
        {"picture without height", true, 100, 1, 1.0f, -7.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AEMData data;
        data.ViewWindowSet = c.windowSet;
        // Unrounded, the span would be 999.5 and the depth 499.75, which the comparison would
        // reject.
        data.ViewMinStation = 1000.7f;
        data.ViewMaxStation = 2000.2f;
        data.ViewMaxRL = 100.0f;
        data.ViewMinRL = -7.0f;
        SectionView view;
        view.VerticalExaggeration = c.exaggeration;
        view.Refresh(data, c.width, c.height);
        EXPECT_FLOAT_EQ(data.ViewMinRL, c.minRL);
        EXPECT_FLOAT_EQ(data.ViewMaxRL, 100.0f);
    }
}

TEST(SectionView, ZoomAndPanMoveTheSharedWindow)
{
    AEMData data;
    data.ViewMinRL = -200.0f;
    SectionView::Zoom(data, 1200, 1500, 80.0f);
    EXPECT_FLOAT_EQ(data.ViewMinStation, 1200.0f);
    EXPECT_FLOAT_EQ(data.ViewMaxStation, 1500.0f);
    EXPECT_FLOAT_EQ(data.ViewMaxRL, 80.0f);
    EXPECT_FLOAT_EQ(data.ViewMinRL, -200.0f); // follows at the next refresh
    // The station shift is added and the RL shift subtracted: 1200 - 50 = 1150, 80 - 10 = 70. Both
    // RL ends move together, so the height stays.
    SectionView::Pan(data, -50.0f, 10.0f);
    EXPECT_FLOAT_EQ(data.ViewMinStation, 1150.0f);
    EXPECT_FLOAT_EQ(data.ViewMaxStation, 1450.0f);
    EXPECT_FLOAT_EQ(data.ViewMaxRL, 70.0f);
    EXPECT_FLOAT_EQ(data.ViewMinRL, -210.0f);
}
