// Section files that cannot be read as they should: damaged files, column settings that do not fit
// the file, numbers that are no values and station numbers past the integer range. Each gives one
// message naming the file and the reason, and the section keeps what could be read.

#include "model/modelsection.h"
#include "model/sectiondrawing.h"
#include "model/sectionstyle.h"
#include "tests/model/sectionfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <QImage>

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Selects which of the section's three loaders a case runs, so one table of cases can mix the
// layouts.
enum class Layout { Flat, Top, Depth };

// Hands the call to the loader of the layout and returns that loader's own result, so a test can
// compare success and failure alike across the three.
bool Read(Layout layout, ModelSection &section, const std::string &path, const CDI &options)
{
    switch (layout) {
    case Layout::Flat: return section.LoadCDIFlat(path, options);
    case Layout::Top: return section.LoadCDI(path, options);
    case Layout::Depth: return section.LoadCDIDepth(path, options);
    }
    // Reached only with a value outside the enum, since each enumerator returns from the switch.
    return false;
}

std::string RandomBytes()
{
    // The fixed seed yields the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(19);
    std::string bytes(2000, '\0');
    // Keeps the low eight bits of each draw, so zero bytes and control characters can occur as
    // well as letters.
    for (char &b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Line 0, station and East 6, North 7, sensor height 9, terrain 10, conductivities from 11.
const char *const FlatTitles = "Line,C1,C2,C3,C4,C5,Stn,North,C8,Height,DTM,K1,K2";
// Station 500 stands in column 6, North 7000 in 7, height 30 in 9, terrain 100 in 10 and the two
// conductivities in 11 and 12. Thirteen cells match the thirteen titles.
const char *const FlatFileRow = "L1,0,0,0,0,0,500,7000,0,30,100,0.01,0.02";

// With no words, nothing is said; else one message names the file first and holds every one of them.
void ExpectSaid(const ScriptedInteraction &ui, const std::string &path, const std::vector<std::string> &words)
{
    if (words.empty()) {
        // The streamed text is evaluated only when the check fails, and then the log has an entry,
        // so the index 0 is in range.
        EXPECT_TRUE(ui.Log().empty()) << ui.Log()[0].text;
        return;
    }
    // Guards the index below. A failed ASSERT leaves only this helper, and the calling test goes
    // on with its next case.
    ASSERT_EQ(ui.Log().size(), 1u);
    const std::string &text = ui.Log()[0].text;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(text.rfind(path + ":\n", 0), 0u) << text;
    for (const std::string &part : words)
        EXPECT_NE(text.find(part), std::string::npos) << text;
}

// Fixture whose settings fit the flat titles above. Tests that need other settings change a copy
// or pass a fresh CDI, so the shared values stay as the constructor sets them.
class BadSectionFiles : public SectionFiles {
protected:
    BadSectionFiles()
    {
        // The last index is exclusive: 11 to 13 reads columns 11 and 12, the titles K1 and K2.
        options.FirstIDX = 11;
        options.LastIDX = 13;
    }
    CDI options;
};

} // namespace

// Runs each damaged file through its loader and expects a single message, an empty station list
// and a Loaded flag that agrees with the returned value.
TEST_F(BadSectionFiles, DamagedFilesAreReportedOnceWithTheirReason)
{
    // The line end makes the title row complete. Without it the same kind of text counts as a file
    // cut within its titles.
    const std::string flatTitles = std::string(FlatTitles) + "\r\n";
    struct Case {
        Layout layout;
        std::string bytes;
        // Expected result of the load. It can be true without any station: the flat layout goes by
        // column index and accepts a cut title row, while the top layout looks columns up by title
        // and fails when "Ea" is all that is left of East.
        bool loads;
        std::vector<std::string> said;
    } cases[] = {
        {Layout::Flat, "", false, {"no station could be read: the file is empty"}},
        {Layout::Flat, RandomBytes(), false, {"not a text table (it holds binary data)"}},
        {Layout::Flat, "Line,C1,C2,C3,C4,C5,St", true, {"ends within its title row and may be cut short"}},
        {Layout::Flat,
         flatTitles,
         true,
         {"no station could be read: the file has no rows below its title row"}},
        {Layout::Top, "", false, {"Line Field NOT found!", "the file is empty"}},
        {Layout::Top, RandomBytes(), false, {"not a text table (it holds binary data)"}},
        {Layout::Top, "Line,Stn,Ea", false, {"East Field NOT found!", "ends within its title row"}},
        {Layout::Top, "Line,Stn,East,North,RL,Res\r\n", true, {"the file has no rows below its title row"}},
        {Layout::Depth, "", false, {"Line Field NOT found!", "the file is empty"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        // The trace turns n into text at once, so it keeps this case's number although n is raised
        // further down.
        SCOPED_TRACE(n);
        // Made before the load and anew for each case, so the log holds the messages of this case
        // alone.
        ScriptedInteraction ui;
        ModelSection section;
        // The counter gives every case its own file name, so the path looked for in the message
        // belongs to this case.
        const std::string path = WriteRaw("damaged" + std::to_string(n++) + ".cdi", c.bytes);
        EXPECT_EQ(Read(c.layout, section, path, options), c.loads);
        EXPECT_EQ(section.Loaded, c.loads);
        // Holds for the loads that succeed too: a title row without data gives a loaded section
        // with no stations.
        EXPECT_TRUE(section.Stations.empty());
        ASSERT_EQ(ui.Log().size(), 1u);
        EXPECT_EQ(ui.Log()[0].text.rfind(path, 0), 0u) << ui.Log()[0].text;
        for (const std::string &words : c.said)
            EXPECT_NE(ui.Log()[0].text.find(words), std::string::npos) << ui.Log()[0].text;
    }
}

// A column index outside the table has to be reported by the name and value of the setting,
// together with the number of columns the file really has.
TEST_F(BadSectionFiles, ColumnSettingsThatNameNoColumnAreNamedNotTheFile)
{
    struct Case {
        Layout layout;
        std::vector<std::string> rows;
        CDI options;
        std::vector<std::string> said;
    };
    CDI flat = options;
    // One index lies past the 13 columns and one lies below zero. Both must appear in the same
    // message, so the check may not stop at the first bad setting.
    flat.StnIDX = 30000;
    flat.EastIDX = -3;
    // Starts from default settings, so the label column is the only one out of place: 40 against a
    // title row of 6.
    CDI top;
    top.DataLabelIDX = 40;
    const Case cases[] = {
        {Layout::Flat,
         {FlatTitles, FlatFileRow, FlatFileRow},
         flat,
         {"\"CDI.StnIDX\" is 30000", "\"CDI.EastIDX\" is -3", "at most 13 columns"}},
        {Layout::Top,
         {"Line,Stn,East,North,RL,Res", "L1,10,1,2,100,10"},
         top,
         {"\"CDI.DataLabelIDX\" is 40", "the title row has 6 columns"}},
    };
    for (const Case &c : cases) {
        ScriptedInteraction ui;
        ModelSection section;
        const std::string path = Write("L1.cdi", c.rows);
        EXPECT_FALSE(Read(c.layout, section, path, c.options));
        ASSERT_EQ(ui.Log().size(), 1u);
        const std::string &text = ui.Log()[0].text;
        EXPECT_EQ(ui.Log()[0].kind, "error");
        EXPECT_EQ(text.rfind(path + ":\n", 0), 0u) << text;
        // The rows are complete, so the message must not send the user looking for a cut file.
        EXPECT_EQ(text.find("truncated"), std::string::npos) << text;
        for (const std::string &words : c.said)
            EXPECT_NE(text.find(words), std::string::npos) << text;
    }
}

// Builds the section by hand, without a file, with an odd resistivity between two ordinary layers,
// then checks first the computed ranges and then the painted pixels.
TEST_F(BadSectionFiles, NonFiniteResistivitiesStayOutOfTheRangesAndShowTheBackground)
{
    // The three colour bytes differ, so a mix-up of red and blue in the sampling below would show.
    constexpr TColor Background = 0x123456;
    // The two need separate cases: infinity would win any search for a maximum, while NaN makes
    // every ordered comparison false.
    for (const float odd : {std::numeric_limits<float>::infinity(), std::nanf("")}) {
        SCOPED_TRACE(odd);
        ModelSection section;
        // Two stations with the same layers, because a line of one station is too short to draw.
        for (int32_t station : {10, 20}) {
            section.AddStation(station, 0.0f, 0.0f, 100.0f, 0);
            // The layers run from RL 100 to 90, from 90 to 70, and from 70 down with no thickness
            // of its own. Only the middle one carries the odd value.
            section.AddLayer(100.0f, 10.0f, 10.0f, uint16_t(1));
            section.AddLayer(90.0f, 20.0f, odd, uint16_t(2));
            section.AddLayer(70.0f, -999.9f, 100.0f, uint16_t(3));
        }
        // Gives the bottom layer its extent: from 70 down by 20 to RL 50, which is the MinRL
        // expected below.
        section.SetBottomLayerThickness(20);
        section.ComputeExtents();
        // The range spans the finite values 10 and 100 alone, and the logarithmic maximum is
        // log10(100) = 2.
        EXPECT_EQ(section.MinRes, 10.0f);
        EXPECT_EQ(section.MaxRes, 100.0f);
        EXPECT_EQ(section.MaxLogRes, 2.0f);
        EXPECT_EQ(section.MaxRL, 100.0f);
        EXPECT_EQ(section.MinRL, 50.0f);

        SectionStyle style;
        // One background colour and no coordinates or line direction, so that the sampled pixels
        // show either a layer or the background.
        style.SectionBGTwoColours = false;
        style.SectionBG1 = Background;
        style.ShowCoords = style.ShowLineDir = false;
        for (const bool log : {false, true}) {
            QImage image(200, 400, QImage::Format_RGB32), cache;
            // The same section is painted again with only the scale changed, so a new drawing has
            // to be asked for.
            section.NeedsRedraw = true;
            EXPECT_EQ(PaintSection(section, image, cache, log, style), 2);
            // Finds the pixel row of an RL through the section's own scaling and packs the colour
            // with red in the low byte, as TColor holds it.
            const auto at = [&](float rl) {
                const QRgb p = image.pixel(50, static_cast<int>(section.RLToY(rl)));
                return TColor(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16);
            };
            // RL 80 is the middle of the odd layer, 95 lies in the layer above it and 60 in the
            // one below.
            EXPECT_EQ(at(80), Background) << log;
            EXPECT_NE(at(95), Background) << log;
            EXPECT_NE(at(60), Background) << log;
            EXPECT_NE(at(95), at(60)) << log; // the two ends of the colour scale
        }
    }
}

// Follows the clamped numbers through loading, painting and position lookup, where differences
// between stations no longer fit 32 bits.
TEST_F(BadSectionFiles, StationNumbersPastTheIntegerRangeAreHeldAtItsEnds)
{
    ScriptedInteraction ui;
    ModelSection section;
    // The first number is one above INT32_MAX and the last one below INT32_MIN.
    const std::string path = Write("L1.cdi", {"Line,Stn,East,North,RL,Res", "L1,2147483648,1,2,100,10",
                                              "L1,10,1,2,100,20", "L1,-2147483649,1,2,100,30"});
    ASSERT_TRUE(section.LoadCDI(path, CDI()));
    // The rows come highest first and the stations end up in ascending order, with each number
    // that overflowed held at its own end rather than wrapped to the other.
    EXPECT_EQ(StationNumbers(section), (std::vector<int32_t>{INT32_MIN, 10, INT32_MAX}));
    // A view of another line's stations puts both ends far outside the picture.
    section.ComputeExtents();
    // Only station 10 falls inside this view. The two ends are 4294967295 apart, more than a
    // 32-bit integer can hold.
    section.ViewMinStation = 0;
    section.ViewMaxStation = 100;
    QImage image(200, 100, QImage::Format_RGB32), cache;
    EXPECT_EQ(PaintSection(section, image, cache, false, SectionStyle()), 2);
    double east = 0, north = 0;
    // Station 5 lies between INT32_MIN and 10, a gap of 2147483658, and its position must still
    // come out as a finite number.
    section.StationPosition(5, east, north);
    EXPECT_TRUE(std::isfinite(east));
}

TEST_F(BadSectionFiles, StationsThatCannotBeShownAreSaidAndTheRestShown)
{
    const std::string title = "Line,Stn,East,North,RL,Res";
    // 300 stations of one layer each, 10 apart, and six numbered by something else.
    std::vector<std::string> absurd{title};
    // Gives stations 100 to 3090. The remainder 25 occurs at i = 25, 75, 125, 175, 225 and 275,
    // which makes the six odd numbers, the first being 99999974.
    for (int i = 0; i < 300; ++i) {
        absurd.push_back("L1," + std::to_string(100 + 10 * i) + ",1,2,100,10");
        if (i % 50 == 25)
            absurd.push_back("L1," + std::to_string(99999999 - i) + ",1,2,100,10");
    }
    // Every row numbered 500: the rows of three stations of two layers under one number.
    const std::vector<std::string> constant{title,
                                            "L1,500,1,2,100,10",
                                            "L1,500,1,2,90,20",
                                            "L1,500,3,2,100,10",
                                            "L1,500,3,2,90,20",
                                            "L1,500,5,2,100,10",
                                            "L1,500,5,2,90,20"};
    // The flat layout makes a station of each row, so these four equal rows stay four stations,
    // whereas the six equal numbers above merge into one.
    std::vector<std::string> flatConstant{FlatTitles};
    for (int i = 0; i < 4; ++i)
        flatConstant.push_back(FlatFileRow);
    // Two odd values stand in the resistivity column and one in the RL column. All three are
    // counted, and their stations are kept.
    const std::vector<std::string> notFinite{title,
                                             "L1,10,1,2,100,10",
                                             "L1,20,1,2,100,NaN",
                                             "L1,30,1,2,100,inf",
                                             "L1,40,1,2,-Infinity,10",
                                             "L1,50,1,2,100,10"};
    // One station of several layers is a line too short to draw, but nothing is wrong with its file.
    const std::vector<std::string> oneStation{title, "L1,500,1,2,100,10", "L1,500,1,2,90,20",
                                              "L1,500,1,2,70,30"};
    struct Case {
        const char *name;
        Layout layout;
        std::vector<std::string> rows;
        // Number of stations expected after the load. Only the absurd numbers reduce it, from 306
        // to 300.
        size_t stations;
        std::vector<std::string> said; // empty: nothing is said
    } cases[] = {
        {"absurd",
         Layout::Top,
         absurd,
         300,
         {"6 stations were left out", "far outside the line's other stations (100 to 3090)",
          "such as 999999"}},
        {"constant", Layout::Top, constant, 1, {"every row read gives station 500", "station column"}},
        {"flat constant", Layout::Flat, flatConstant, 4, {"every row read gives station 500"}},
        {"not finite", Layout::Top, notFinite, 5, {"3 values are not a finite number (NaN or infinity)"}},
        {"one station", Layout::Top, oneStation, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction ui;
        ModelSection section;
        const std::string path = Write(std::string(c.name) + ".cdi", c.rows);
        // Each of these files still loads: the message is a warning about the data and not a
        // failure.
        ASSERT_TRUE(Read(c.layout, section, path, options));
        EXPECT_TRUE(section.Loaded);
        EXPECT_EQ(section.Stations.size(), c.stations);
        ExpectSaid(ui, path, c.said);
    }
}

TEST_F(BadSectionFiles, AbsurdStationsStayOutOfTheExtent)
{
    ScriptedInteraction ui;
    std::vector<std::string> rows{"Line,Stn,East,North,RL,Res"};
    for (int i = 0; i < 300; ++i)
        rows.push_back("L1," + std::to_string(100 + 10 * i) + ",1,2,100,10");
    // One number far below the line and one at the top of the integer range, so stations must be
    // dropped at both ends of the sorted list.
    rows.push_back("L1,-99999,1,2,100,10");
    rows.push_back("L1,2147483647,1,2,100,10");
    ModelSection section;
    ASSERT_TRUE(section.LoadCDI(Write("L1.cdi", rows), CDI()));
    section.ComputeExtents();
    EXPECT_EQ(section.Stations.front().Station, 100);
    EXPECT_EQ(section.Stations.back().Station, 3090);
    // With one layer per station, 300 layers and a last first-layer index of 299 show that the
    // layers of the dropped stations went too and that the indexes fit the list that remains.
    EXPECT_EQ(section.Layers.size(), 300u);
    EXPECT_EQ(section.Stations.back().FirstLayer, 299u);
    EXPECT_TRUE(ui.Saw("2 stations were left out"));
}

// Text where a conductivity (or resistivity) belongs reads as an empty cell, and the rows that hold it
// are named once per file; numbers, empty cells and the null mark are not text.
TEST_F(BadSectionFiles, TextInTheValueCellsIsNamedByItsRows)
{
    // The last title is Con and not Res, which is why the messages below speak of conductivity.
    const std::string title = "Line,Stn,East,North,RL,Con";
    struct Case {
        const char *name;
        Layout layout;
        std::vector<std::string> rows;
        // Rows are counted from the title row as 1, so the second data row, with "n/a", is row 3.
        // A row with two text cells, such as "abc" and "def", is named once, and the first text
        // found is the one quoted.
        std::vector<std::string> said; // empty: nothing is said
    } cases[] = {
        {"top",
         Layout::Top,
         {title, "L1,10,1,2,100,0.5", "L1,10,1,2,90,n/a", "L1,20,1,2,100,", "L1,20,1,2,90, -99999 ",
          "L1,30,1,2,100,1e3", "L1,30,1,2,90,bad value", "L1,30,1,2,80,x"},
         {"the conductivity cells of rows 3, 7, 8 hold text that is no number (such as \"n/a\")"}},
        {"depth",
         Layout::Depth,
         {"Line,Stn,East,North,RL,Depth,Con", "L1,10,1,2,95,5,?", "L1,10,1,2,80,20,0.1"},
         {"the conductivity cells of row 2 hold text"}},
        {"flat",
         Layout::Flat,
         {FlatTitles, FlatFileRow, "L1,0,0,0,0,0,510,7000,0,30,100,abc,def",
          "L1,0,0,0,0,0,520,7000,0,30,100,,0"},
         {"the conductivity cells of row 3 hold text that is no number (such as \"abc\")"}},
        {"numbers only", Layout::Top, {title, "L1,10,1,2,100,0.5", "L1,10,1,2,90,+2"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction ui;
        ModelSection section;
        const std::string path = Write(std::string(c.name) + ".cdi", c.rows);
        // Text in a value cell never makes the load fail here; it only adds the message.
        ASSERT_TRUE(Read(c.layout, section, path, options));
        ExpectSaid(ui, path, c.said);
    }
}

// Stations left out for their numbers are quoted as the file writes them, not as the number a cell
// that holds no whole number was read as.
TEST_F(BadSectionFiles, StationsLeftOutAreQuotedFromTheFile)
{
    struct Case {
        const char *name;
        Layout layout;
        // It is written ahead of the other odd cells, so the message has to quote this one and not
        // a later or a smaller number.
        std::string first; // the first odd station cell in the file
    } cases[] = {
        {"top, a number past a float", Layout::Top, "1e308"},
        {"top, past the integers", Layout::Top, "2147483648"},
        {"flat, infinity", Layout::Flat, "inf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows{c.layout == Layout::Flat ? FlatTitles : "Line,Stn,East,North,RL,Res"};
        // Puts the station where the layout expects it: column 6 of a flat row, the second cell of
        // the other.
        const auto row = [&](const std::string &station) {
            return c.layout == Layout::Flat ? "L1,0,0,0,0,0," + station + ",7000,0,30,100,0.01,0.02"
                                            : "L1," + station + ",1,2,100,10";
        };
        for (int i = 0; i < 100; ++i) {
            rows.push_back(row(std::to_string(100 + 10 * i)));
            // The odd rows follow station 500, in the middle of the good ones, so they can't be
            // told by their place in the file.
            if (i == 40)
                for (const std::string &odd :
                     {c.first, std::string("1e308"), std::string("inf"), std::string("2147483648")})
                    rows.push_back(row(odd));
        }
        ScriptedInteraction ui;
        ModelSection section;
        const std::string path = Write("odd.cdi", rows);
        ASSERT_TRUE(Read(c.layout, section, path, options));
        // Only the regular stations 100 to 1090 remain; all four odd rows are gone.
        EXPECT_EQ(section.Stations.size(), 100u);
        // The full stop closes the quoted text, so a clamped 2147483647 or a longer rendering of
        // 1e308 would not match.
        EXPECT_TRUE(
            ui.Saw("left out: numbered far outside the line's other stations (100 to 1090), such as " +
                   c.first + "."))
            << (ui.Log().empty() ? std::string() : ui.Log().back().text);
    }
}
