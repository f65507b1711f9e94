// Colour look-up tables: the built-in tables, value to colour, the range rules and the colour bar.

#include "grids/colourlut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct RgbTriple {
    int r, g, b;
};

// Expected channels are packed through MakeRGB, so the cases below rely on its byte order, which
// the first test checks against literal numbers.
TColor C(RgbTriple c)
{
    return MakeRGB(c.r, c.g, c.b);
}

// The range has to be set after the table is chosen, since choosing one clears it; without a range
// ColourForValue gives 0 whatever the table holds.
COLOURS Table(int8_t type, bool inverted, float lo = 0, float hi = 255)
{
    COLOURS c(type, inverted);
    c.SetRange(lo, hi);
    return c;
}

} // namespace

TEST(MakeRGB, PacksLowBytesRedFirst)
{
    EXPECT_EQ(MakeRGB(0x12, 0x34, 0x56), 0x00563412u);
    // Channels are cut to their low byte, not clamped: 0x112 leaves 0x12, -1 becomes 0xFF and
    // 0x256 leaves 0x56.
    EXPECT_EQ(MakeRGB(0x112, -1, 0x256), 0x0056FF12u);
}

TEST(BuiltInTables, AnchorEntries)
{
    // Besides the ends and bends, the cases pin uneven steps: in type 2 red runs 121, 126, 129
    // over entries 158 to 160, so a ramp of constant step would not match. The ends are exact too:
    // type 0 stops at {255, 1, 0}, not pure red, and type 4 at {255, 255, 254}, not pure white.
    struct Case {
        int type;
        bool inverted;
        int index;
        RgbTriple rgb;
    } cases[] = {
        {0, false, 0, {0, 0, 255}},       {0, false, 85, {0, 255, 255}},  {0, false, 86, {3, 255, 253}},
        {0, false, 169, {252, 255, 4}},   {0, false, 170, {255, 255, 0}}, {0, false, 171, {255, 253, 0}},
        {0, false, 254, {255, 4, 0}},     {0, false, 255, {255, 1, 0}},   {1, false, 0, {255, 1, 0}},
        {1, false, 255, {0, 0, 255}},     {2, false, 0, {0, 0, 255}},     {2, false, 1, {0, 3, 255}},
        {2, false, 63, {0, 251, 255}},    {2, false, 64, {0, 255, 251}},  {2, false, 126, {0, 255, 3}},
        {2, false, 127, {0, 255, 0}},     {2, false, 128, {3, 255, 0}},   {2, false, 133, {23, 255, 0}},
        {2, false, 134, {26, 255, 0}},    {2, false, 146, {74, 255, 0}},  {2, false, 147, {77, 255, 0}},
        {2, false, 158, {121, 255, 0}},   {2, false, 159, {126, 255, 0}}, {2, false, 160, {129, 255, 0}},
        {2, false, 173, {180, 255, 0}},   {2, false, 186, {231, 255, 0}}, {2, false, 191, {251, 255, 0}},
        {2, false, 192, {255, 255, 0}},   {2, false, 202, {255, 215, 0}}, {2, false, 203, {255, 210, 0}},
        {2, false, 223, {255, 130, 0}},   {2, false, 224, {255, 124, 0}}, {2, false, 244, {255, 44, 0}},
        {2, false, 245, {255, 39, 0}},    {2, false, 254, {255, 3, 0}},   {2, false, 255, {255, 0, 0}},
        {3, false, 0, {255, 0, 0}},       {4, false, 0, {0, 0, 0}},       {4, false, 254, {254, 254, 254}},
        {4, false, 255, {255, 255, 254}}, {4, true, 0, {255, 255, 254}},  {4, true, 1, {254, 254, 254}},
        {4, true, 255, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        // The case keeps the type as an int because an int8_t would be printed as a character in
        // the failure message.
        const COLOURS t(static_cast<int8_t>(c.type), c.inverted);
        EXPECT_EQ(t.GetColour(c.index), C(c.rgb))
            << "type " << c.type << " inverted " << c.inverted << " entry " << c.index;
    }
}

TEST(BuiltInTables, TypeCodesAndInversion)
{
    // Each table has 256 entries; the inverted form is the plain one read backwards; the _inv types stay
    // inverted whatever the flag says; codes outside 0-4 give the pseudo table.
    struct Case {
        int type;
        bool inverted;
        int sameAsType;
        bool reversedOf;
    } cases[] = {
        {0, true, 0, true},  {1, false, 0, true},   {1, true, 0, true}, {2, true, 2, true},
        {3, false, 2, true}, {3, true, 2, true},    {4, true, 4, true}, {7, false, 0, false},
        {7, true, 0, true},  {-3, false, 0, false},
    };
    for (const Case &c : cases) {
        const COLOURS t(static_cast<int8_t>(c.type), c.inverted);
        // Built with the flag off, so the expected order comes from the reversal below and not
        // from the inversion under test.
        COLOURS plain(static_cast<int8_t>(c.sameAsType), false);
        if (c.reversedOf)
            std::reverse(plain.Entries.begin(), plain.Entries.end());
        ASSERT_EQ(t.Entries.size(), 256u);
        EXPECT_EQ(t.Entries, plain.Entries) << "type " << c.type << " inverted " << c.inverted;
    }
}

TEST(BuiltInTables, SelectingResetsTheRange)
{
    COLOURS t(0, false);
    t.SetRange(0, 10);
    t.SelectedIndex = 3;
    t.SelectTable(2, false);
    // Selecting a table leaves the bounds crossed, Min far above Max, and drops the attribute
    // index to -1. The table has its entries, yet a value gets colour 0 until SetRange is called
    // again.
    EXPECT_EQ(t.Valid, 0);
    EXPECT_EQ(t.Min, 1e32f);
    EXPECT_EQ(t.Max, -1e32f);
    EXPECT_EQ(t.SelectedIndex, -1);
    EXPECT_EQ(t.ColourForValue(5, false), 0u);
}

TEST(ColourForValue, PseudoOverZeroTo255)
{
    const COLOURS t = Table(0, false);
    struct Case {
        float value;
        bool reversed;
        int entry;
    } cases[] = {
        {0, false, 0},
        {85.5f, false, 85},
        {254.5f, false, 254},
        {255, false, 255},
        {1000, false, 255},
        {-5, false, 0},
        {-1e32f, false, 0},
        {1e32f, false, 255},
        // Reversed colouring runs 255 - index, so both ends of the table are reached.
        {0, true, 255},
        {255, true, 0},
        {1000, true, 0},
        {85.5f, true, 170},
    };
    for (const Case &c : cases)
        EXPECT_EQ(t.ColourForValue(c.value, c.reversed), t.Entries[static_cast<size_t>(c.entry)])
            << c.value << (c.reversed ? " reversed" : "");
}

TEST(ColourForValue, NotANumberAndInfinities)
{
    const COLOURS t = Table(2, false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Not-a-number counts as index 0, so reversed colouring sends it to the other end, entry 255.
    EXPECT_EQ(t.ColourForValue(nan, false), t.Entries[0]);
    EXPECT_EQ(t.ColourForValue(nan, true), t.Entries[255]);
    EXPECT_EQ(t.ColourForValue(inf, false), t.Entries[255]);
    EXPECT_EQ(t.ColourForValue(-inf, false), t.Entries[0]);
    EXPECT_EQ(t.IndexForValue(nan), 0);
    // Beyond the integer range the index saturates: the low end for null marks.
    EXPECT_EQ(t.IndexForValue(inf), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(t.IndexForValue(-1e32f), std::numeric_limits<int32_t>::min());
}

TEST(SetRange, UnusableAndBackwardRanges)
{
    COLOURS fresh(0, false);
    EXPECT_EQ(fresh.ColourForValue(3, false), 0u);

    COLOURS t(0, false);
    // A range of zero width is refused, and with no usable range the colours and the index are all
    // 0.
    EXPECT_FALSE(t.SetRange(5, 5));
    EXPECT_EQ(t.ColourForValue(5, false), 0u);
    EXPECT_EQ(t.EndColour(true, false), 0u);
    EXPECT_EQ(t.IndexForValue(7), 0);

    // A backward range is accepted and keeps its sign. Value 0 gives (0 - 10) / -10 * 255 = 255,
    // while 20 gives -255, which is clamped to entry 0.
    EXPECT_TRUE(t.SetRange(10, 0));
    EXPECT_EQ(t.ColourForValue(10, false), t.Entries[0]);
    EXPECT_EQ(t.ColourForValue(0, false), t.Entries[255]);
    EXPECT_EQ(t.ColourForValue(20, false), t.Entries[0]);
    EXPECT_DOUBLE_EQ(t.Range, -10);
    // Step divides the range by 256, while the index scales by 255, so the two are not
    // interchangeable.
    EXPECT_DOUBLE_EQ(t.Step, -10.0 / 256);
}

TEST(IndexForValue, IsNotClamped)
{
    const COLOURS t = Table(0, false, 0, 100);
    // 50 of 100 is 127.5, cut to 127. The cut is towards zero, so -10 gives -25 from -25.5;
    // callers that index a table with the result must clamp it first.
    EXPECT_EQ(t.IndexForValue(50), 127);
    EXPECT_EQ(t.IndexForValue(200), 510);
    EXPECT_EQ(t.IndexForValue(-10), -25);
}

TEST(EndColour, EndsMatchTheColoursOfTheRangeEnds)
{
    const COLOURS t = Table(4, false, -3, 7);
    for (bool reversed : {false, true}) {
        // The first argument picks the end: false for Min, true for Max. Reversal swaps the
        // colours of the two ends.
        EXPECT_EQ(t.EndColour(false, reversed), t.ColourForValue(-3, reversed));
        EXPECT_EQ(t.EndColour(true, reversed), t.ColourForValue(7, reversed));
    }
    EXPECT_EQ(t.EndColour(true, false), MakeRGB(255, 255, 254));
    EXPECT_EQ(t.EndColour(true, true), MakeRGB(0, 0, 0));
}

TEST(GetColour, ShortAndEmptyTables)
{
    COLOURS t(0, false);
    t.Entries.resize(100);
    // Entry i holds i + 1, so no entry is 0 and a result of 0 can only mean that there was no
    // entry to give.
    for (int i = 0; i < 100; ++i)
        t.Entries[static_cast<size_t>(i)] = static_cast<TColor>(i + 1);
    EXPECT_EQ(t.GetColour(0), 1u);
    for (int i : {99, 100, 200, 255, 100000})
        EXPECT_EQ(t.GetColour(i), 100u) << i;
    EXPECT_EQ(t.GetColour(-1), 0u);
    t.Entries.clear();
    EXPECT_EQ(t.GetColour(0), 0u);
    // With a valid range set, the 0 below comes from the empty table and not from a missing range.
    t.SetRange(0, 1);
    EXPECT_EQ(t.ColourForValue(0.5f, false), 0u);
}

TEST(Assignment, CopiesRangeNameAndEntries)
{
    COLOURS a(2, false);
    a.SetRange(1, 2);
    a.Name = "rainbow";
    a.SelectedIndex = 4;
    // The target starts with another table and no range, so each match below must come from the
    // assignment.
    COLOURS b(4, true);
    b = a;
    EXPECT_EQ(b.Entries, a.Entries);
    EXPECT_EQ(b.Name, "rainbow");
    EXPECT_EQ(b.SelectedIndex, 4);
    EXPECT_EQ(b.Valid, 1);
    EXPECT_EQ(b.ColourForValue(1.5f, false), a.ColourForValue(1.5f, false));
}

TEST(ColourBar, FourThousandNinetyFiveBarsOverTheRange)
{
    // A range of 4096 puts the bars exactly 1 apart, so bar k stands at value k. The last is at
    // 4094, one step short of the last 4096th; its index is 4094 * 255 / 4096, cut to 254.
    COLOURS t = Table(0, false, 0, 4096);
    t.Name = "Resistivity";
    BarChart chart;
    // The value -99999 means that no marker is wanted, so a new chart stays without one.
    t.DrawColourBar(chart, -99999.0f);
    ASSERT_EQ(chart.bars.size(), 4095u);
    for (size_t k : {size_t{0}, size_t{1}, size_t{2000}, size_t{4094}}) {
        EXPECT_FLOAT_EQ(chart.bars[k].y, static_cast<float>(k));
        EXPECT_FLOAT_EQ(chart.bars[k].x, 100.0f);
        EXPECT_EQ(chart.bars[k].colour, t.ColourForValue(static_cast<float>(k), false));
    }
    EXPECT_TRUE(chart.horizontal);
    EXPECT_FALSE(chart.marker.has_value());
    EXPECT_EQ(chart.title, "Resistivity");
    // The value axis is fixed to the table's range, and the other axis ends at 100, the length of
    // the bars.
    EXPECT_DOUBLE_EQ(chart.right.min, 0);
    EXPECT_DOUBLE_EQ(chart.right.max, 4096);
    EXPECT_FALSE(chart.right.automatic);
    EXPECT_DOUBLE_EQ(chart.bottom.max, 100);

    t.DrawColourBar(chart, 1234.5f);
    ASSERT_TRUE(chart.marker.has_value());
    EXPECT_FLOAT_EQ(chart.marker->y, 1234.5f);
    EXPECT_EQ(chart.marker->colour, 0u);
    // No marker asked for: the earlier one is left as it was.
    t.DrawColourBar(chart, -99999.0f);
    ASSERT_TRUE(chart.marker.has_value());
    EXPECT_FLOAT_EQ(chart.marker->y, 1234.5f);
}
