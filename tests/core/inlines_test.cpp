/*
 * Feeds the small helpers of core/inlines.h fixed inputs and compares their results with expected
 * values written out beside them. Most tests walk a table of cases and stream the inputs after the
 * check, so a failure shows which row broke. The tests share nothing but the NaN constant and can
 * run in any order. Two of them need more than values: the notice test reads back what a scripted
 * interaction logged, and the label test counts pixels in a painted image.
 */
#include "core/inlines.h"

#include "tests/support/scriptedinteraction.h"

#include <QImage>
#include <QPainter>

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
// A NaN compares false with everything, so the two range tables put it in each argument's place in
// turn and expect false.
const float notANumber = std::numeric_limits<float>::quiet_NaN();
}

TEST(RangeTests, WithinTolerance)
{
    // Both ends belong to the range: 5 and -5 lie within 5 of 0, while 5.1 and -5.1 do not.
    struct Case {
        float x, centre, tolerance;
        bool expected;
    } cases[] = {
        {2.5f, 2.5f, 0.0f, true},
        {5.0f, 0.0f, 5.0f, true},
        {-5.0f, 0.0f, 5.0f, true},
        {5.1f, 0.0f, 5.0f, false},
        {-5.1f, 0.0f, 5.0f, false},
        {0.0f, 0.0f, -1.0f, false}, // a negative tolerance holds nothing
        {2.5f, 2.5f, -0.001f, false},
        // The bounds are summed in double: in float 0.1f + 0.2f would round up to 0.3f.
        {0.3f, 0.1f, 0.2f, false},
        {notANumber, 0.0f, 5.0f, false},
        {0.0f, notANumber, 5.0f, false},
        {0.0f, 0.0f, notANumber, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsWithinTolerance(c.x, c.centre, c.tolerance), c.expected)
            << c.x << " " << c.centre << " " << c.tolerance;
}

TEST(RangeTests, Between)
{
    // The two bounds may come in either order, both are inside, and equal bounds hold just that
    // one value.
    struct Case {
        float x, a, b;
        bool expected;
    } cases[] = {
        {2, 3, 1, true},           {2, 1, 3, true},           {1, 1, 3, true},
        {3, 1, 3, true},           {0.999f, 1, 3, false},     {3.001f, 3, 1, false},
        {4, 4, 4, true},           {4.001f, 4, 4, false},     {notANumber, 1, 3, false},
        {2, notANumber, 3, false}, {2, 1, notANumber, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsBetween(c.x, c.a, c.b), c.expected) << c.x << " " << c.a << " " << c.b;
}

TEST(NameCleaning, FileNamesFromAPosition)
{
    // Each replaced character becomes one underscore, so the length stays. Quotes and backslashes
    // are kept, and a start of 3 spares the drive colon.
    struct Case {
        const char *text;
        int start;
        const char *expected;
    } cases[] = {
        {"C:\\data\\a:b?.grd", 3, "C:\\data\\a_b_.grd"},
        {"C:\\data\\a:b?.grd", 1, "C_\\data\\a_b_.grd"}, // from 1 the drive colon goes too
        {"a*b", 10, "a*b"},                              // a start beyond the end changes nothing
        {"", 3, ""},
        {"x|y<z>\"q\"", 1, "x_y_z_\"q\""},
        {"a/b", 1, "a_b"}, // a bare name loses its slash
        // A full path keeps its folders: '/' separates them here.
        {"/home/survey/L100_CHART_a:b.png", 3, "/home/survey/L100_CHART_a_b.png"},
        {"/data/x:y/", 3, "/data/x:y/"},
        {"ab", 0, "ab"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SanitiseFileNameFrom(c.text, c.start), c.expected) << c.text << " from " << c.start;
    // The cleaned name comes back as a new string and the argument keeps its colon.
    const AnsiString original = "a:b";
    EXPECT_EQ(SanitiseFileNameFrom(original, 1), "a_b");
    EXPECT_EQ(original, "a:b");
}

TEST(NameCleaning, FieldNames)
{
    // Replacement is one for one: the twelve symbols give twelve underscores. The backslash and
    // the byte 0xFC stay.
    struct Case {
        const char *text;
        const char *expected;
    } cases[] = {
        {"Depth (m).1", "Depth__m__1"},   {"a/b", "a_b"},
        {"Res\\Ohm_m", "Res\\Ohm_m"},     {"Z\xFCrich", "Z\xFCrich"},
        {"!@#$%^&*()-+", "____________"}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SanitiseName(c.text), c.expected) << c.text;
}

TEST(LogLines, TimeStamped)
{
    // std::tm counts years from 1900 and months from 0, so month 4 prints as 05.
    std::tm when{};
    when.tm_year = 2013 - 1900;
    when.tm_mon = 4;
    when.tm_mday = 7;
    when.tm_hour = 14;
    when.tm_min = 3;
    when.tm_sec = 9;
    EXPECT_EQ(TimeStampedLine("started", when), "2013-05-07 14:03:09,   started\n");
    EXPECT_EQ(TimeStampedLine("", when), "2013-05-07 14:03:09,   \n");

    // The current time can't be predicted, so only the shape is checked: 19 characters of stamp,
    // then a comma, three spaces, the x and the newline.
    const AnsiString now = TimeStampedLine("x");
    ASSERT_EQ(now.size(), 19u + 6u);
    EXPECT_EQ(now.substr(19), ",   x\n");
    EXPECT_EQ(now[4], '-');
    EXPECT_EQ(now[13], ':');
}

TEST(SafeLogarithm, NonPositiveGivesMinusFour)
{
    // The -4 is no lower limit: 1e-5 still gives -5.
    struct Case {
        double x, expected;
    } cases[] = {{1000, 3}, {1, 0}, {0.01, -2}, {0, -4}, {-1, -4}, {std::nan(""), -4}, {1e-5, -5}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(SafeLog10(c.x), c.expected) << c.x;
}

TEST(ColourTricks, ContrastAndSwap)
{
    // Each colour byte is judged alone: 0x00FFFF turns into 0xFF0000. A set top byte does not
    // reach the result.
    struct Case {
        TColor colour, contrast;
    } contrast[] = {
        {0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000},   {0x808080, 0xFFFFFF},
        {0x00FFFF, 0xFF0000}, {0xDCDCDC, 0x000000}, // 220 is the first light value
        {0xDBDBDB, 0xFFFFFF}, {0xFFDBDBDB, 0xFFFFFF}, {0xFF000000, 0xFFFFFF},
    };
    for (const auto &c : contrast)
        EXPECT_EQ(ContrastColour(c.colour), c.contrast) << std::hex << c.colour;

    EXPECT_EQ(SwapRedBlue(0x123456), 0x563412u);
    EXPECT_EQ(SwapRedBlue(0xFF123456), 0x563412u);
    EXPECT_EQ(SwapRedBlue(SwapRedBlue(0xABCDEF)), 0xABCDEFu);
}

TEST(TimedNotice, GoesThroughTheInteraction)
{
    // The object is not passed to the calls, yet both notices land in its log. A null text is
    // logged as empty.
    ScriptedInteraction ui;
    EXPECT_EQ(ShowTimedMessage("Saved to a.csv", "Annotation Export", 1000), 1);
    EXPECT_EQ(TimedMessageBox(nullptr, "Korvel", 0, 5000), 1);
    ASSERT_EQ(ui.Log().size(), 2u);
    EXPECT_EQ(ui.Log()[0].kind, "notice");
    EXPECT_EQ(ui.Log()[0].caption, "Annotation Export");
    EXPECT_EQ(ui.Log()[0].text, "Saved to a.csv");
    EXPECT_EQ(ui.Log()[1].text, "");
    EXPECT_EQ(ui.Log()[1].caption, "Korvel");
}

TEST(TahomaText, DrawsRotatedLabels)
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawTahomaText(&painter, "Label", 60, 100, 90);
    painter.end();
    int inkAbove = 0;
    int inkElsewhere = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++((x >= 60 && x < 75 && y < 100) ? inkAbove : inkElsewhere);
    // Turned by 90 degrees, the label runs upwards from (60, 100), so ink anywhere else means a
    // wrong angle or origin.
    EXPECT_GT(inkAbove, 20);
    EXPECT_EQ(inkElsewhere, 0);
    DrawTahomaText(nullptr, "x", 0, 0, 0);
}

TEST(TruncSaturated, NeverOverflows)
{
    // Converting a double outside the integer's range is undefined in C++, so such values must end
    // at the nearest limit, and NaN at 0.
    struct Case {
        double value;
        long long asInt;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {std::nan(""), 0},
        {-1e32, INT_MIN},
        {1e32, INT_MAX},
        {std::numeric_limits<double>::infinity(), INT_MAX},
        {-std::numeric_limits<double>::infinity(), INT_MIN},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TruncSaturated(c.value), c.asInt) << c.value;
    // The limits follow the result type: 5e12 is far beyond int but passes unchanged as long long.
    EXPECT_EQ(TruncSaturated<long long>(-1e32), std::numeric_limits<long long>::min());
    EXPECT_EQ(TruncSaturated<long long>(5e12), 5000000000000LL);
}
