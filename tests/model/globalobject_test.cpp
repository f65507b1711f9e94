// The display settings: their defaults and the thematic colour look-up.

#include "model/globalobject.h"

#include "core/namevaluelist.h"

#include <gtest/gtest.h>

TEST(Thematic, DefaultStopsGiveTheColourOfTheRangeHoldingTheValue)
{
    // The default stops split the scale at 0.5, 1.0, 1.5 and 2.0. A value on a split belongs to
    // the range above it, so 0.49 gives 255 and 0.5 gives 33023. Below the first split and above
    // the last the end colours still apply, as -5 and 50 show.
    const Thematic thematic;
    const struct {
        float value;
        unsigned colour;
    } cases[] = {
        {-5.0f, 255},     {0.49f, 255},      {0.5f, 33023},    {0.99f, 33023},    {1.0f, 32768},
        {1.5f, 16776960}, {1.99f, 16776960}, {2.0f, 16711680}, {50.0f, 16711680},
    };
    for (const auto &c : cases)
        EXPECT_EQ(thematic.ColourOf(c.value), c.colour) << c.value;
}

TEST(Thematic, FewerThanTwoStopsOrNoNumbersGiveNoColour)
{
    Thematic thematic;
    // One stop forms no pair, so neither the 0.0 below it nor the 2.0 above it finds a colour.
    thematic.Stops = {"1.0=255"};
    EXPECT_EQ(thematic.ColourOf(0.0f), 0u);
    EXPECT_EQ(thematic.ColourOf(2.0f), 0u);
    thematic.Stops.clear();
    EXPECT_EQ(thematic.ColourOf(1.0f), 0u);
    // A stop whose value is no number is skipped, with the pairs that use it.
    thematic.Stops = {"1.0=10", "x=20", "3.0=30", "4.0=40"};
    // Between two stops the colour is that of the upper one: 3.5 lies in the pair 3.0=30 and
    // 4.0=40 and gives 40. Past the last stop, 5.0 keeps that stop's colour.
    EXPECT_EQ(thematic.ColourOf(3.5f), 40u);
    EXPECT_EQ(thematic.ColourOf(5.0f), 40u);
    EXPECT_EQ(thematic.ColourOf(0.5f), 0u); // the first pair holds the text, so nothing lies below it
    thematic.Stops = {"1.0=red", "2.0=20"};
    // The text "red" does no harm here, because 1.5 takes its colour from the upper stop, 2.0=20.
    EXPECT_EQ(thematic.ColourOf(1.5f), 20u);
    EXPECT_EQ(thematic.ColourOf(0.0f), 0u); // the colour text is no number
}

TEST(DisplaySettings, StartWithTheirDefaultsAndResetToThem)
{
    // InterpLayer and Globals are shared by the whole test program, so an earlier test may have
    // changed them.
    ResetDisplaySettings();
    EXPECT_EQ(InterpLayer.Current, 0);
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(InterpLayer.On[s], 0);
    EXPECT_EQ(InterpLayer.Colours[0], 0xFFFFFFu);
    EXPECT_EQ(InterpLayer.Colours[3], 0x008080u);
    EXPECT_EQ(InterpLayer.Colours[5], 0x000000u);
    EXPECT_TRUE(Globals.ShowLineDir);
    EXPECT_FALSE(Globals.ShowFileName);
    EXPECT_EQ(Globals.CDISettings.StnIDX, 6);
    EXPECT_EQ(Globals.CDISettings.NullCond, "0.0001");
    EXPECT_EQ(Globals.DHSettings.SearchRadius, 200);
    EXPECT_FLOAT_EQ(Globals.DHSettings.NullValue, -999.25f);
    EXPECT_EQ(Globals.Profiles[2].LastChannel, 50);
    EXPECT_EQ(Globals.GridProfiles[1].MaxY, "10000");
    EXPECT_EQ(Globals.ThematicColours.Stops.size(), 5u);
    EXPECT_FALSE(ColourBarsEnabled(Globals.ColourBars));

    // One colour, one flag and one bar are changed to tell the narrow ResetColours from the full
    // ResetDisplaySettings. A single bar that is on is enough for ColourBarsEnabled.
    InterpLayer.Colours[1] = 0x123456;
    InterpLayer.On[2] = 1;
    Globals.ColourBars[2].On = true;
    EXPECT_TRUE(InterpLayer.IsOn(2));
    EXPECT_TRUE(ColourBarsEnabled(Globals.ColourBars));
    InterpLayer.ResetColours();
    EXPECT_EQ(InterpLayer.Colours[1], 0xFF00FFu);
    EXPECT_EQ(InterpLayer.On[2], 1); // only the colours go back
    ResetDisplaySettings();
    EXPECT_FALSE(InterpLayer.IsOn(2));
    EXPECT_FALSE(ColourBarsEnabled(Globals.ColourBars));
}

TEST(DisplaySettings, ASurfaceIsOnOnlyWhenItsFlagIsExactlyOne)
{
    // A local object, so the shared InterpLayer stays untouched.
    InterpLayers layers;
    layers.On[0] = 2;
    layers.On[1] = 1;
    layers.On[5] = 1;
    EXPECT_FALSE(layers.IsOn(0));
    EXPECT_TRUE(layers.IsOn(1));
    EXPECT_FALSE(layers.IsOn(5)); // the sixth flag belongs to no surface
}

TEST(DrillHoleSettings, AreWrittenAndReadAsNameValuePairs)
{
    DH written;
    written.CollarFile = "collars.csv";
    // 350 differs from the default radius of 200, so a pair lost on the way would show when the
    // fresh DH below reads the list.
    written.SearchRadius = 350;
    written.ShowHoles = false;
    written.MinVal = 0.001f;
    written.MaxVal = 0.005f;
    written.GraphColour = -1;
    NameValueList list;
    written.WriteSettings(&list);
    EXPECT_EQ(list.Value("DH.NULLValue"), "-999.25"); // two decimals, the width's blanks trimmed
    EXPECT_EQ(list.Value("DH.SearchRadius"), "350");
    EXPECT_EQ(list.Value("DH.ShowHoles"), "0");
    EXPECT_EQ(list.Value("DH.Log10"), "1");
    EXPECT_EQ(list.Value("DH.MaxVal"), "0.005"); // two decimals would have lost it
    EXPECT_EQ(list.Value("DH.GraphColour"), "-1");
    EXPECT_EQ(list.IndexOfName("DH.LogsFolder"), -1); // an empty text is no pair
    EXPECT_EQ(list.Count(), 19u);

    DH read;
    read.ReadSettings(&list);
    EXPECT_EQ(read.SearchRadius, 350);
    EXPECT_EQ(read.CollarFile, "collars.csv");
    EXPECT_FALSE(read.ShowHoles);
    EXPECT_FLOAT_EQ(read.MinVal, 0.001f);
    EXPECT_FLOAT_EQ(read.MaxVal, 0.005f);
    EXPECT_FLOAT_EQ(read.NullValue, -999.25f);
    EXPECT_EQ(read.HoleIDAngle, 90);
}

TEST(DrillHoleSettings, MissingOrBadValuesKeepNumbersButEmptyTexts)
{
    NameValueList list;
    list.SetText("DH.SearchRadius=abc\r\nDH.ShowHoles=5\r\nDH.ShowLogs=0\r\nDH.MaxVal=x\r\n");
    DH dh;
    // Both texts start filled to show that a missing name clears them. An empty text is written as
    // no pair, so on reading a missing name has to mean empty, or an old file name would survive.
    dh.CollarFile = "old.csv";
    dh.LogsFolder = "logs";
    dh.ReadSettings(&list);
    EXPECT_EQ(dh.SearchRadius, 200);
    EXPECT_TRUE(dh.ShowHoles); // any non-zero number is on
    EXPECT_FALSE(dh.ShowLogs);
    EXPECT_FLOAT_EQ(dh.MaxVal, 1.0f);
    EXPECT_EQ(dh.CollarFile, "");
    EXPECT_EQ(dh.LogsFolder, "");
    dh.ReadSettings(nullptr);
    dh.WriteSettings(nullptr);
    EXPECT_EQ(dh.SearchRadius, 200);
}

TEST(ShortSettings, NumbersOutOfSixteenBitsAreRefusedNotCut)
{
    // Three outcomes: a number in range is returned, a number out of range gives no value and one
    // message, and text that is no whole number gives no value and no message.
    const struct {
        const char *text;
        std::optional<int16_t> value;
        bool refused;
    } cases[] = {
        {"65542", std::nullopt, true}, // cut to 16 bits this reads as 6
        {"32768", std::nullopt, true},
        {"-32769", std::nullopt, true},
        {"99999999999", std::nullopt, true}, // past 32 bits as well
        {"32767", 32767, false},
        {"-32768", -32768, false},
        {" 12 ", 12, false},
        {"many", std::nullopt, false},
        {"", std::nullopt, false},
        {"1.5", std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> refused;
        // The 6 is the default that the message names; the result itself stays empty, so putting
        // the default in is left to the caller.
        EXPECT_EQ(ShortSetting("CDI.StnIDX", c.text, 6, refused), c.value);
        ASSERT_EQ(refused.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_NE(refused[0].find("CDI.StnIDX"), std::string::npos) << refused[0];
            EXPECT_NE(refused[0].find("6 is used"), std::string::npos) << refused[0];
        }
    }
}

TEST(DrillHoleSettings, ValuesOutOfRangeTakeTheDefaultAndAreReported)
{
    NameValueList list;
    list.SetText("DH.SearchRadius=65836\r\nDH.HoleIDAngle=45\r\nDH.GraphWidth=-70000\r\n");
    DH dh;
    // Neither 350 nor 120 is a default, so a default put in can be told from an old value kept.
    // Cut to 16 bits, 65836 would read as 300 and -70000 as -4464.
    dh.SearchRadius = 350;
    dh.GraphWidth = 120;
    const std::vector<std::string> refused = dh.ReadSettings(&list);
    EXPECT_EQ(dh.SearchRadius, 200); // not 300, and not the value held before
    EXPECT_EQ(dh.GraphWidth, 100);
    EXPECT_EQ(dh.HoleIDAngle, 45);
    // One message for each refused setting; the angle of 45 between them is taken and adds none.
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NE(refused[0].find("DH.SearchRadius=65836"), std::string::npos) << refused[0];
    EXPECT_NE(refused[1].find("DH.GraphWidth=-70000"), std::string::npos) << refused[1];
}
