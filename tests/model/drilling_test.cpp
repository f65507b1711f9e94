// Drill holes: the collar and log readers with bad files among good ones, the look-ups, the placing
// of a hole on east-west and north-south lines, and the hole, its labels and its log on the picture.

#include "core/myutils_colour.h"
#include "grids/colourlut.h"
#include "model/aeminterpdata.h"
#include "model/canvas.h"
#include "model/drilling.h"
#include "model/modelsection.h"
#include "tables/filegrid.h"
#include "tests/model/sectionfixture.h"
#include "tests/support/democopy.h"
#include "tests/support/keptfiles.h"
#include "tests/support/scriptedinteraction.h"

#include <QDir>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

// Runs the drill-hole readers on small written files, then draws holes over a made-up line and
// checks the picture pixel by pixel. Tests on DrillHoleFiles write files, read them into holes_
// and look at the holes and the reported reason. Tests on HoleOnLine lay out section_ with
// MakeLine, add holes and log tables, and call Draw, which paints image_ and fills LogLabels in
// options_. MakeLine has to come first, since Draw, X and Y work from the ranges and picture size
// it sets. Holes keep work from one drawing for the next, so a redraw can depend on earlier ones.
constexpr TColor DrillBackground = 0x808080;

class DrillHoleFiles : public SectionFiles {
protected:
    std::string Collars(const std::vector<std::string> &rows)
    {
        // Easting and Northing here, East and North in the tables below: the reader has to know
        // both spellings. Rows passed in must follow this order, so -60,45 at the end means a dip
        // of -60 and an azimuth of 45.
        std::vector<std::string> lines{"HoleID,Easting,Northing,RL,EOH,Dip,Azimuth"};
        lines.insert(lines.end(), rows.begin(), rows.end());
        return Write("collars.csv", lines);
    }
    std::string Log(const std::string &name, const std::vector<std::string> &rows)
    {
        QDir().mkpath(QString::fromStdString(Path("logs")));
        return Write("logs/" + name, rows);
    }
    ScriptedInteraction ui_;
    DrillHoles holes_;
};

TEST_F(DrillHoleFiles, CollarColumnsAreFoundByNameInAnyOrder)
{
    const std::string file =
        Collars({"DH1,500100.5,7000200,320,150,-60,45", "dh2,500300,7000400,310,80,-90,0"});
    std::string problem;
    ASSERT_TRUE(DrillHoles::ReadCollars(holes_, file, &problem));
    EXPECT_EQ(problem, "");
    ASSERT_EQ(DrillHoles::Count(holes_), 2);
    const DHCollar &c = holes_.Holes[0]->Collar;
    EXPECT_EQ(c.HoleID, "DH1");
    EXPECT_FLOAT_EQ(c.East, 500100.5f);
    EXPECT_FLOAT_EQ(c.North, 7000200.0f);
    EXPECT_FLOAT_EQ(c.RL, 320.0f);
    EXPECT_FLOAT_EQ(c.EOH, 150.0f);
    EXPECT_FLOAT_EQ(c.Dip, -60.0f);
    EXPECT_FLOAT_EQ(c.Az, 45.0f);
    EXPECT_FALSE(holes_.Holes[0]->HasLogs);
    EXPECT_EQ(DrillHoles::FindByID(holes_, "DH2"), holes_.Holes[1].get()) << "case ignored";

    // Read again without emptying: every hole twice, the look-ups find the first copy.
    ASSERT_TRUE(DrillHoles::ReadCollars(holes_, file));
    EXPECT_EQ(DrillHoles::Count(holes_), 4);
    EXPECT_EQ(DrillHoles::FindByID(holes_, "dh1"), holes_.Holes[0].get());
    EXPECT_EQ(DrillHoles::FindNear(holes_, 500100.5f, 7000200, 1), holes_.Holes[0].get());
}

TEST_F(DrillHoleFiles, BadCollarFilesAreRefusedOrTheirBadRowsLeftOutWithTheReason)
{
    struct Case {
        std::vector<std::string> lines;
        bool read;
        int holes;
        std::string reason; // part of the message
    };
    const std::vector<Case> cases = {
        {{"HoleID,East,North,RL,EOH,Azimuth", "DH1,1,2,3,4,5"}, false, 0, "names no column Dip"},
        {{"Name,X,Y"}, false, 0, "HoleID, East, North, RL, Az, Dip, EOH"},
        {{}, false, 0, "holds no rows"},
        {{"HoleID,East,North,RL,EOH,Dip,Az"}, true, 0, ""},
        // Text where numbers belong: a row without a position is left out and named; other numbers
        // read as 0.
        {{"HoleID,East,North,RL,EOH,Dip,Az", "DH1,east,7000000,320,100,-90,0", "DH2,500000,7000000,high,x,,0",
          "DH3,500000,,1,1,1,1"},
         true,
         1,
         "2 rows were left out because East or North is not a number (first at line 2)"},
    };
    for (const Case &c : cases) {
        // ReadCollars adds to the holes already there, so without emptying them the counts would
        // run on from the case before.
        holes_.Clear();
        const std::string file = Write("bad.csv", c.lines);
        std::string problem;
        EXPECT_EQ(DrillHoles::ReadCollars(holes_, file, &problem), c.read) << problem;
        EXPECT_EQ(DrillHoles::Count(holes_), c.holes) << problem;
        if (c.reason.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
            EXPECT_NE(problem.find(file), std::string::npos) << "the message names the file: " << problem;
        }
    }
    const DHCollar &kept = holes_.Holes[0]->Collar;
    EXPECT_EQ(kept.HoleID, "DH2");
    EXPECT_EQ(kept.RL, 0.0f);
    EXPECT_EQ(kept.EOH, 0.0f);

    std::string problem;
    EXPECT_FALSE(DrillHoles::ReadCollars(holes_, Path("none.csv"), &problem));
    EXPECT_NE(problem.find("no such file"), std::string::npos);
}

TEST_F(DrillHoleFiles, LogsAttachByTheFirstKnownHoleNameAndPassOverBadFiles)
{
    Collars({"DH7,500000,7000000,300,100,-90,0", "DH8,500500,7000000,300,100,-90,0", "DH9,1,1,1,1,1,1"});
    ASSERT_TRUE(DrillHoles::ReadCollars(holes_, Path("collars.csv")));
    // Rows 1 to 3 name no hole, row 4 names DH7 in other letters.
    Log("a_dh7.csv", {"HoleID,Depth,Res", ",m,ohm.m", "X1,0,1", "X2,1,2", "dh7,2,3", "dh7,3,4"});
    // Four rows are too few for a log.
    Log("b_short.csv", {"HoleID,Depth,Res", ",m,ohm.m", "DH8,0,1", "DH8,1,2"});
    // No depth column.
    Log("c_nodepth.csv", {"HoleID,From,Res", ",m,ohm.m", "DH9,0,1", "DH9,1,2", "DH9,2,2"});
    // Two files for one hole: the later one replaces the earlier.
    Log("d_dh9.csv", {"HoleID,Depth,Res", ",m,ohm.m", "DH9,0,1", "DH9,1,2", "DH9,2,2"});
    Log("e_dh9.csv", {"HoleID,Depth,Res", ",m,ohm.m", "DH9,0,5", "DH9,1,6", "DH9,2,7"});
    // Not text, and far too large to be a log (a sparse file: no disk space used).
    WriteRaw("logs/f_binary.dat", std::string("HoleID,Depth\r\n\0\x01\x02", 17));
    {
        std::ofstream big(Path("logs/g_huge.csv"), std::ios::binary);
        big << "HoleID,Depth,Res\r\n";
    }
    // The block above has closed the stream, so the header is on disk before the file is
    // stretched. 1ULL << 30 bytes is 1 GiB, sixteen times the 64 MB named in the message.
    std::filesystem::resize_file(Path("logs/g_huge.csv"), 1ULL << 30);
    // Serves twice: ReadLogs must pass over it in silence among the logs, and read as a folder of
    // its own it holds no files, which must make the call fail.
    QDir().mkpath(QString::fromStdString(Path("logs/sub")));

    std::string problem;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(DrillHoles::ReadLogs(holes_, Path("logs"), &problem));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
        << "the large file is not read";

    DrillHole &dh7 = *holes_.Holes[0], &dh8 = *holes_.Holes[1], &dh9 = *holes_.Holes[2];
    EXPECT_TRUE(dh7.HasLogs);
    EXPECT_EQ(dh7.Logs.fileName, Path("logs/a_dh7.csv"));
    EXPECT_FALSE(dh8.HasLogs);
    EXPECT_TRUE(dh9.HasLogs);
    EXPECT_EQ(dh9.Logs.fileName, Path("logs/e_dh9.csv"));
    // Rows count from 0 with the header and unit rows included, so row 2 is the first depth and
    // column 2 is Res. That cell is 1 in d_dh9.csv and 5 in e_dh9.csv, which shows that the table
    // was replaced along with the file name.
    EXPECT_EQ(dh9.Logs.table->GetCell(2, 2), "5");
    EXPECT_NE(problem.find("f_binary.dat (not a text file)"), std::string::npos) << problem;
    EXPECT_NE(problem.find("g_huge.csv (larger than 64 MB)"), std::string::npos) << problem;
    EXPECT_EQ(problem.find("sub"), std::string::npos) << "a subfolder is no bad file";
    EXPECT_TRUE(ui_.Log().empty()) << "no file is reported twice";

    EXPECT_FALSE(DrillHoles::ReadLogs(holes_, "", &problem));
    EXPECT_FALSE(DrillHoles::ReadLogs(holes_, Path("missing"), &problem));
    EXPECT_FALSE(DrillHoles::ReadLogs(holes_, Path("logs/sub/"), &problem)) << "an empty folder";
}

TEST(DrillHoleLookups, FindNearIsASquareWithItsEdgesIncluded)
{
    DrillHoles holes;
    holes.Holes.push_back(std::make_unique<DrillHole>());
    holes.Holes[0]->Collar.East = 1000;
    holes.Holes[0]->Collar.North = 2000;
    struct Case {
        float east, north;
        bool found;
    };
    // With a reach of 200 the collar at 1000, 2000 is found from 1200 (difference exactly 200) but
    // not from 1200.01. The point 1199, 2199 lies about 281 m away in a straight line and still
    // counts, because the two axes are compared separately.
    for (const Case &c : std::vector<Case>{{1200, 2000, true},
                                           {1200.01f, 2000, false},
                                           {800, 1800, true},
                                           {1000, 2200.01f, false},
                                           {1199, 2199, true}})
        EXPECT_EQ(DrillHoles::FindNear(holes, c.east, c.north, 200) != nullptr, c.found)
            << c.east << "," << c.north;
    EXPECT_EQ(DrillHoles::FindByID(holes, "x"), nullptr);
}

// A straight line of stations 10 m apart drawn over a picture 500 x 300 showing RL 0 to 400.
class HoleOnLine : public ::testing::Test {
protected:
    // Station numbers go up by 10 whatever dEast and dNorth are, so the step must be 10 m long for
    // stations to equal distances. A count of 50 gives stations 0 to 490. The view fields of
    // section_ are not touched, so a zoom set earlier stays in force.
    void MakeLine(float east0, float north0, float dEast, float dNorth, int count)
    {
        section_.Stations.clear();
        for (int i = 0; i < count; ++i)
            section_.Stations.emplace_back(i * 10, east0 + i * dEast, north0 + i * dNorth, 250.0f, i,
                                           "Default");
        section_.MinStation = 0;
        section_.MaxStation = (count - 1) * 10;
        section_.MinRL = 0;
        section_.MaxRL = 400;
        section_.ImageWidth = image_.width();
        section_.ImageHeight = image_.height();
        section_.MinRes = 1;
        section_.MaxRes = 100;
        section_.MinLogRes = 0;
        section_.MaxLogRes = 2;
    }
    // The hole is held by pointer, so the returned reference stays good when further holes are
    // added, until holes_ is emptied. The collar sits at 250, the same number MakeLine gives its
    // stations, and the default eoh puts the foot at 150.
    DrillHole &AddHole(const std::string &id, float east, float north, float eoh = 100)
    {
        holes_.Holes.push_back(std::make_unique<DrillHole>());
        DHCollar &c = holes_.Holes.back()->Collar;
        c.HoleID = id;
        c.East = east;
        c.North = north;
        c.RL = 250;
        c.EOH = eoh;
        return *holes_.Holes.back();
    }
    // A log table of the hole: depth every 10 m to 100 m in column 1, then the logs given per row.
    void AttachLog(DrillHole &hole, const std::string &header, const std::vector<std::vector<float>> &logs)
    {
        // Only the depth column gets a unit; the logs have none, which is why LogLabels[1] is
        // expected empty further down.
        std::string text = header + "\r\n,m\r\n";
        // Eleven rows, r = 0 to 10, so every log passed in needs at least eleven values; a shorter
        // one would be read past its end.
        for (int r = 0; r <= 10; ++r) {
            text += hole.Collar.HoleID + "," + std::to_string(r * 10);
            for (const auto &log : logs)
                text += "," + std::to_string(log[static_cast<size_t>(r)]);
            text += "\r\n";
        }
        const std::string file = dir_.path().toStdString() + "/" + hole.Collar.HoleID + ".csv";
        // The unnamed stream closes at the end of this statement, so FileGrid finds the whole file
        // on disk. The name comes from HoleID, so two holes with the same name would share one
        // file.
        std::ofstream(file, std::ios::binary) << text;
        hole.Logs.table = std::make_unique<FileGrid>(file);
        hole.Logs.fileName = file;
        hole.HasLogs = true;
    }
    int Draw()
    {
        // The same grey as DrillBackground. Its three bytes are equal, so it compares alike in the
        // byte orders of QColor and TColor, which differ.
        image_.fill(QColor(0x80, 0x80, 0x80));
        Canvas canvas(image_);
        return DrawHolesOnSection(canvas, section_, holes_, options_);
    }
    TColor At(int x, int y) const { return FromQColor(QColor(image_.pixel(x, y))); }
    int X(int station) const { return section_.StationToX(station); }
    int Y(float rl) const { return static_cast<int>(section_.RLToY(rl)); }

    QTemporaryDir dir_;
    QImage image_{500, 300, QImage::Format_RGB32};
    ModelSection section_;
    DrillHoles holes_;
    DH options_;
};

TEST_F(HoleOnLine, HolesArePlacedAtTheNearestPlaceOfTheLineInPlan)
{
    struct Case {
        const char *line;
        float dEast, dNorth; // per station
        float east, north;   // the collar
        bool placed;
        int32_t station;
        double distance;
        const char *side;
    };
    // The radius is 200 and its edge counts. A collar at 500255 gives station 255, a place between
    // stations 250 and 260 rather than one of them. Beyond the north end the place stops at the
    // last station: 7000590 gives 490, with the remaining 100 m as the distance.
    const std::vector<Case> cases = {
        {"east-west, 150 m north", 10, 0, 500255, 7000150, true, 255, 150, "N"},
        {"east-west, 250 m north", 10, 0, 500255, 7000250, false, 0, 0, ""},
        {"east-west, 200 m south: the radius itself", 10, 0, 500300, 6999800, true, 300, 200, "S"},
        {"north-south, 120 m east", 0, 10, 500120, 7000400, true, 400, 120, "E"},
        {"north-south, 80 m west", 0, 10, 499920, 7000123, true, 123, 80, "W"},
        {"north-south, beyond its north end", 0, 10, 500000, 7000590, true, 490, 100, "N"},
        {"north-south, 300 m east", 0, 10, 500300, 7000400, false, 0, 0, ""},
    };
    for (const Case &c : cases) {
        MakeLine(500000, 7000000, c.dEast, c.dNorth, 50);
        HolePlacement place;
        const LinePlacer placer(section_);
        ASSERT_EQ(placer.Place(c.east, c.north, 200, place), c.placed) << c.line;
        if (!c.placed)
            continue;
        EXPECT_EQ(place.Station, c.station) << c.line;
        EXPECT_NEAR(place.Distance, c.distance, 0.01) << c.line;
        VEC v;
        // The vector runs from the line to the collar, so its direction names the side the hole is
        // on: from 500000 to 500120 is E. Swapping the two points would give the opposite side.
        v.Set(place.LineEast, place.LineNorth, c.east, c.north);
        EXPECT_EQ(v.DirectionText(false), c.side) << c.line;
    }
}

TEST_F(HoleOnLine, AHoleBesideANorthSouthOrEastWestLineIsDrawn)
{
    // Names are drawn in black as well and could put dark pixels where the background is checked.
    options_.ShowHoleIDs = false;
    for (bool northSouth : {true, false}) {
        MakeLine(500000, 7000000, northSouth ? 0 : 10, northSouth ? 10 : 0, 50);
        holes_.Clear();
        // 120 m off the line, level with station 200.
        AddHole("DH1", northSouth ? 500120 : 500200, northSouth ? 7000200 : 7000120);
        ASSERT_EQ(Draw(), 1) << (northSouth ? "north-south" : "east-west");
        const int x = X(200), top = Y(250), foot = Y(150);
        for (int y : {top + 8, (top + foot) / 2, foot - 2})
            EXPECT_EQ(At(x, y), 0x000000u) << "the hole at " << x << "," << y;
        EXPECT_EQ(At(x, foot + 6), DrillBackground) << "nothing below the end of the hole";
        EXPECT_EQ(At(X(100), (top + foot) / 2), DrillBackground) << "no hole elsewhere";
        // The collar marker outlines the top of the hole.
        EXPECT_EQ(At(x - 4, top), 0x000000u);
    }
}

TEST_F(HoleOnLine, SwitchesLabelsAndAHoleWithoutEnd)
{
    MakeLine(500000, 7000000, 10, 0, 50);
    DrillHole &hole = AddHole("DH7", 500250, 7000150);
    options_.ShowDistOffLine = true;
    HolePlacement place;
    ASSERT_TRUE(LinePlacer(section_).Place(500250, 7000150, 200, place));
    EXPECT_EQ(HoleLabel(hole, place, options_), "DH7 (offline 150m N)");
    options_.ShowDistOffLine = false;
    EXPECT_EQ(HoleLabel(hole, place, options_), "DH7");

    options_.EWLineDirection = false;
    EXPECT_EQ(Draw(), 0) << "the switch off shows no hole on any line";
    // Switched back on so that the next 0 can only be due to ShowHoles.
    options_.EWLineDirection = true;
    options_.ShowHoles = false;
    EXPECT_EQ(Draw(), 0);
    options_.ShowHoles = true;

    // No end of hole: no hole line, yet the collar marker and the labels.
    hole.Collar.EOH = -99999;
    ASSERT_EQ(Draw(), 1);
    const int x = X(250), y = Y(250);
    EXPECT_EQ(At(x, y + 12), DrillBackground);
    EXPECT_EQ(At(x - 4, y), 0x000000u);
    // Counts black pixels in a band 24 wide around the hole, from the top of the picture to 8 rows
    // above the collar so that the marker is left out. A lower bound is used because the exact
    // number depends on the font.
    int labelPixels = 0;
    for (int yy = 0; yy < y - 8; ++yy)
        for (int xx = x - 12; xx < x + 12; ++xx)
            labelPixels += At(xx, yy) == 0x000000u;
    EXPECT_GT(labelPixels, 20) << "the hole's name above its collar";
}

TEST_F(HoleOnLine, LogChoiceAndDisplayOptions)
{
    MakeLine(500000, 7000000, 10, 0, 50);
    DrillHole &hole = AddHole("DH1", 500250, 7000050);
    const std::vector<float> rising{1, 2, 4, 8, 16, 32, 64, 100, 100, 100, 100};
    const std::vector<float> flat(11, 10.0f);
    AttachLog(hole, "HoleID,Depth,Rising,Flat", {rising, flat});
    options_.ShowHoleIDs = false;
    options_.GraphColour = 0xFF0000; // blue: lost when colours were kept in 16 bits
    const int x = X(250);
    const int depth35 = Y(250 - 35); // inside the row of 30 m (value 8)

    struct Case {
        const char *what;
        int logNo, display;
        bool strip, wiggle;
        const char *name;
    };
    // LogNoToPlot counts the columns after depth from 1, so 3 finds nothing in a table with two
    // logs. DisplayOption 0 draws the strip, 1 the wiggle and 2 both. Flat has no spread of
    // values, so it gets a strip but no wiggle.
    const std::vector<Case> cases = {
        {"first log, both", 1, 2, true, true, "Rising"},
        {"strip only", 1, 0, true, false, "Rising"},
        {"wiggle only: the texts still set", 1, 1, false, true, "Rising"},
        {"second log, equal values: strip without wiggle", 2, 2, true, false, "Flat"},
        {"third log: none in the table", 3, 2, false, false, "-"},
    };
    for (const Case &c : cases) {
        options_.LogNoToPlot = static_cast<int16_t>(c.logNo);
        options_.DisplayOption = static_cast<int16_t>(c.display);
        // Dashes replace the texts of the case before, so an old name cannot pass for a new one;
        // the last case expects them unchanged.
        options_.LogLabels = {"-", "-", "-", "-"};
        ASSERT_EQ(Draw(), 1) << c.what;
        EXPECT_EQ(options_.LogLabels[0], c.name) << c.what;
        EXPECT_EQ(At(x - 6, depth35) != DrillBackground && At(x - 6, depth35) != 0, c.strip) << c.what;
        int wigglePixels = 0;
        for (int xx = x + 9; xx < x + 9 + options_.GraphWidth; ++xx)
            for (int yy = Y(250); yy < Y(150); ++yy)
                wigglePixels += At(xx, yy) == 0xFF0000u;
        EXPECT_EQ(wigglePixels > 0, c.wiggle) << c.what;
    }

    // The strip's colour: the log10 of the value in the section's log range, inverted.
    options_.LogNoToPlot = 1;
    options_.DisplayOption = 0;
    options_.Log10 = true;
    options_.Invert = true;
    ASSERT_EQ(Draw(), 1);
    // The expected colour is worked out separately: log10 of 8 is about 0.90 on a range of 0 to 2,
    // and the true passed to ColourForValue stands for Invert.
    COLOURS colours(0, false);
    colours.SetRange(section_.MinLogRes, section_.MaxLogRes);
    EXPECT_EQ(At(x - 6, depth35), colours.ColourForValue(static_cast<float>(std::log10(8.0)), true));
    // The four texts are name, unit, low end and high end of the colour range; with Log10 on, the
    // ends are logarithms.
    EXPECT_EQ(options_.LogLabels[1], "");
    EXPECT_EQ(options_.LogLabels[2], "0.00");
    EXPECT_EQ(options_.LogLabels[3], "2.00");
    // Its own range, or a range typed by hand.
    options_.IndivStats = true;
    Draw();
    EXPECT_EQ(options_.LogLabels[3], "2.00") << "log10 of 100";
    options_.Log10 = false;
    Draw();
    EXPECT_EQ(options_.LogLabels[2], "1.00");
    EXPECT_EQ(options_.LogLabels[3], "100.00");
    // IndivStats is still on here, so the typed range has to win over the log's own.
    options_.ManualRange = true;
    options_.MinVal = 5;
    options_.MaxVal = 50;
    Draw();
    EXPECT_EQ(options_.LogLabels[2], "5.00");
}

TEST_F(HoleOnLine, NullValuesAreLeftOutOfTheLog)
{
    MakeLine(500000, 7000000, 10, 0, 50);
    DrillHole &hole = AddHole("DH1", 500250, 7000050);
    // The fourth value belongs to r = 3, the row of 30 m, and covers the depth of 35 m checked
    // below. At 45 m the row of 40 m with its 5 must still show, so one null may not blank the row
    // after it.
    AttachLog(hole, "HoleID,Depth,Res", {{1, 2, 3, -999.25f, 5, 6, 7, 8, 9, 10, 11}});
    options_.ShowHoleIDs = false;
    options_.DisplayOption = 0;
    ASSERT_EQ(Draw(), 1);
    EXPECT_EQ(At(X(250) - 6, Y(250 - 35)), DrillBackground) << "the row of 30 m is missing";
    EXPECT_NE(At(X(250) - 6, Y(250 - 45)), DrillBackground);
}

// A redraw reuses what earlier drawings worked out (the log's colours, its trace's pixels, the end
// label's width): after each change of options, line or picture it must equal a drawing made afresh.
TEST_F(HoleOnLine, RedrawsEqualADrawingMadeAfresh)
{
    // MakeLine writes every range that secondLine alters, so running this again fully undoes
    // secondLine.
    const auto firstLine = [this] { MakeLine(500000, 7000000, 10, 0, 50); };
    const auto secondLine = [this] {
        MakeLine(500000, 7000100, 10, 0, 50);
        section_.MinRL = 100;
        section_.MaxRL = 300;
        section_.MinLogRes = 0.5f;
        section_.MaxLogRes = 1.5f;
    };
    std::vector<float> values, other;
    for (int r = 0; r <= 10; ++r) {
        values.push_back(std::pow(1.6f, static_cast<float>(r)));
        // Gives 1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8: each whole number from 1 to 11 once. So
        // other[3], which is 2 and later becomes the null value, removes exactly one row of this
        // log.
        other.push_back(static_cast<float>((r * 37) % 11 + 1));
    }
    // Beside both lines, one of them where its trace leaves the picture on the right.
    AttachLog(AddHole("DH1", 500250, 7000050), "HoleID,Depth,Res,Other", {values, other});
    // Station 480 of 490 leaves little room for the trace on the right, and an eoh of 400 puts the
    // foot at 250 - 400 = -150, below the picture.
    AttachLog(AddHole("DH2", 500480, 7000060, 400), "HoleID,Depth,Res,Other", {other, values});
    struct Step {
        const char *what;
        std::function<void()> change;
    };
    // The steps add up: a change stays in force for those after it, so the null value is tried
    // with the second log, its own range and Log10 off. Moving or inserting a step alters what the
    // later ones test.
    const std::vector<Step> steps = {
        {"first line", firstLine},
        {"second line: other heights and colour range", secondLine},
        {"first line again", firstLine},
        {"the other log", [&] { options_.LogNoToPlot = 2; }},
        {"its own range", [&] { options_.IndivStats = true; }},
        {"not log10", [&] { options_.Log10 = false; }},
        {"a null value among the values", [&] { options_.NullValue = other[3]; }},
        {"a wider trace", [&] { options_.GraphWidth = 160; }},
        {"a view zoomed into the line",
         [&] {
             section_.StationViewSet = section_.RLViewSet = true;
             section_.ViewMinStation = 150;
             section_.ViewMaxStation = 490;
             section_.ViewMinRL = 120;
             section_.ViewMaxRL = 260;
         }},
        {"a deeper end of hole", [&] { holes_.Holes[0]->Collar.EOH = 85; }},
        {"a smaller picture",
         [&] {
             image_ = QImage(420, 260, QImage::Format_RGB32);
             section_.ImageWidth = 420;
             section_.ImageHeight = 260;
         }},
    };
    // Draws twice per step: first with whatever the holes kept from the step before, then with
    // column and EndLabel emptied. Anything more that holes come to keep must be emptied here too,
    // or both drawings could share a stale value and still agree.
    for (const Step &step : steps) {
        step.change();
        Draw();
        const QImage redrawn = image_.copy();
        for (auto &hole : holes_.Holes) {
            hole->Logs.column = DHLogColumn();
            hole->EndLabel.clear();
        }
        Draw();
        EXPECT_EQ(redrawn, image_) << step.what;
    }
}

TEST_F(HoleOnLine, APictureNoHoleReachesIsLeftAsItWas)
{
    MakeLine(500000, 7000000, 10, 0, 50);
    AddHole("DH1", 500250, 7003000); // far north of the line
    image_.fill(Qt::white);
    const QImage clean = image_; // shared, as a section's picture is with its undrawn copy
    EXPECT_EQ(DrawHolesOnSection(image_, section_, holes_, options_), 0);
    // constBits gives the address without making the image take its own copy; bits would detach it
    // and spoil the check.
    EXPECT_EQ(image_.constBits(), clean.constBits()) << "still shared: not copied";
    AddHole("DH2", 500250, 7000100);
    EXPECT_EQ(DrawHolesOnSection(image_, section_, holes_, options_), 1);
    EXPECT_NE(image_, clean);
    QImage white(clean.size(), clean.format());
    white.fill(Qt::white);
    EXPECT_EQ(clean, white) << "the copy beneath keeps no hole";
}

TEST(DrillHolePlan, CollarsAreDotsAtTheirPlace)
{
    DrillHoles holes;
    holes.Holes.push_back(std::make_unique<DrillHole>());
    holes.Holes[0]->Collar.East = 1000;
    holes.Holes[0]->Collar.North = 2000;
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    Canvas canvas(image);
    // East 1000 in 0 to 2000 over 200 pixels is column 100, and north 2000 in 0 to 4000 over 100
    // pixels is row 50.
    DrillHoles::DrawCollars(holes, &canvas, 0, 2000, 0, 4000, 200, 100);
    EXPECT_EQ(canvas.Pixel(100, 50), 0x000000u);
    EXPECT_EQ(canvas.Pixel(105, 50), 0xFFFFFFu);
    DrillHoles::DrawCollars(holes, nullptr, 0, 2000, 0, 4000, 200, 100);
    DrillHoles::DrawCollars(holes, &canvas, 0, 0, 0, 4000, 200, 100); // an empty extent draws nothing
    // A collar far off the plan draws nothing, however far.
    holes.Holes[0]->Collar.East = 3e38f;
    image.fill(Qt::white);
    // 3e38 fits a float but scales to a column far outside int, where a plain cast is undefined.
    // Both edge pixels of row 50 are checked because a column clamped to the picture would leave a
    // dot there.
    DrillHoles::DrawCollars(holes, &canvas, 0, 2000, 0, 4000, 200, 100);
    EXPECT_EQ(canvas.Pixel(0, 50), 0xFFFFFFu);
    EXPECT_EQ(canvas.Pixel(199, 50), 0xFFFFFFu);
}

// The example project's line with its drill holes and their logs, kept as a picture for a person to
// look at.
TEST(DemoDrillHoles, TheExampleLineShowsItsHolesWithLogsAndLabels)
{
    ResetDisplaySettings();
    const DemoCopy demo;
    AEMData data;
    data.ProjectFolder = demo.Path();
    const std::string folder = data.ProjectFolder + "/drillholes";
    ASSERT_TRUE(DrillHoles::ReadCollars(data.Holes, folder + "/collars.csv"));
    ASSERT_TRUE(DrillHoles::ReadLogs(data.Holes, folder + "/logs"));
    ASSERT_TRUE(DrillHoles::FindByID(data.Holes, "DH01")->HasLogs);
    data.AddDataSet("L1000.cdi");
    ASSERT_TRUE(data.LoadDataSet(0, data.ItemText(0), ReadOptionsFrom(Globals)));
    data.GetDataSet(0)->SectionImage = QImage(1200, 500, QImage::Format_RGB32);
    SectionStyle style = SectionStyleFrom(Globals);
    style.Drilling.ShowDistOffLine = true;
    // The line is selected twice: the raised ViewMaxRL and NeedsRedraw are set after this call, so
    // the labels checked and the picture saved below are those of the second one.
    data.SelectLine(0, style);
    // Room above the ground for the holes' names, as a user pans the view to see them.
    data.ViewMaxRL += 300;
    data.GetDataSet(0)->Section()->NeedsRedraw = true; // the section too, not only the holes
    data.SelectLine(0, style);
    EXPECT_EQ(data.HoleLogLabels[0], "Resistivity");
    EXPECT_EQ(data.HoleLogLabels[1], "ohm.m");
    EXPECT_TRUE(data.GetDataSet(0)->SectionImage.save(
        QString::fromStdString(KeptPath("drilling", "demo_L1000_holes.png"))));
    ResetDisplaySettings();
}

} // namespace

TEST_F(HoleOnLine, CollarsAndEndsFarOffThePictureDrawWithoutOverflow)
{
    // Rows at the ends of the int range, with the labels placed above the collar and below the end.
    MakeLine(500000, 7000000, 10, 0, 50);
    options_.ShowHoleIDs = true;
    struct Case {
        float rl, eoh;
    };
    // 3.0e38 is just under the largest float, so sums such as 250 - 3.0e38 stay finite, but no int
    // can hold the resulting rows and casting them unchecked is undefined.
    for (const Case c : {Case{3.0e38f, 100}, Case{-3.0e38f, 100}, Case{250, 3.0e38f}, Case{250, -3.0e38f}}) {
        holes_.Holes.clear();
        AddHole("DH1", 500250, 7000000, c.eoh).Collar.RL = c.rl;
        // Whether such a hole counts as drawn is left open; what matters is that the call returns.
        EXPECT_LE(Draw(), 1) << c.rl << " " << c.eoh;
    }
}
