// The annotations of one line: editing, the per-line file and its reader, and the drawing on the section.
#include "model/annotline.h"

#include "fileproblems.h"
#include "interpfixture.h"
#include "model/canvas.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QImage>

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <tuple>

namespace {

// The terminator after the last row yields no empty entry, because getline then finds nothing more
// to read. A file of a header and four rows therefore gives five entries.
std::vector<std::string> Rows(const std::string &text)
{
    std::vector<std::string> out;
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line)) {
        // The test for an empty line must come first, since back() on an empty string is
        // undefined.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

const std::string AnnotationHeader = AnnotationCSVHeader;

// The station also serves as East, and RL is fixed at 100, North at 2000 and the dip at 90, so a
// test can work out the expected row from its station alone. Annotations are kept in a map keyed
// by station, so each call in a test needs its own.
void AddOne(AnnotLine &line, int32_t station, uint8_t type, int32_t fg = 0, const std::string &comment = "c",
            int16_t index = 0)
{
    line.Add("", station, 100, static_cast<float>(station), 2000, false, type, 90, 0, index, 100, 100, 100, 1,
             1, 0, fg, comment);
}

} // namespace

TEST(AnnotLineFile, AllFourTypesWrittenAndReadBackWithTheLineNamePadded)
{
    TempFolder dir;
    ScriptedInteraction ui;
    AnnotLine line("L1");
    AddOne(line, 100, 0, 0x0000FF, "conductor");
    AddOne(line, 200, 1, 0xFF0000, "fault");
    AddOne(line, 300, 2, 0x00FF00, "ellipse");
    AddOne(line, 400, 3, 0xFFFFFF, "rectangle");
    line.annotations[200]->Line = "another line"; // the file carries the AnnotLine's name
    const std::string file = dir / "a.csv";
    ASSERT_TRUE(line.SaveCSV(file));
    const std::vector<std::string> rows = Rows(ReadBytes(file));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], AnnotationHeader);
    // Type 0 is written as P, dip and azimuth take three digits and the index two. Colour 0x0000FF
    // appears as decimal 255.
    EXPECT_EQ(rows[1],
              "   L1,  100, 100,   100,   2000,P,090,000,00,  100,  100,  100,1,1,0,255,\"conductor\"");
    // Row 2 is station 200, whose own Line was changed above, yet it still carries L1.
    EXPECT_EQ(rows[2].substr(0, 6), "   L1,");
    // Blue survives: colours are stored whole.
    EXPECT_NE(rows[2].find(",16711680,\"fault\""), std::string::npos);

    // The reading object has another name than the file's rows, so the check of Line below shows
    // that the name comes from the object and not from the column.
    AnnotLine back("L2");
    ASSERT_TRUE(back.LoadCSV(file, nullptr));
    // Loading must not count as an edit, or the next save would rewrite an unchanged file.
    EXPECT_FALSE(back.Modified);
    ASSERT_EQ(back.Count(false), 4);
    const std::pair<int32_t, std::pair<int, int32_t>> expected[] = {
        {100, {0, 0x0000FF}}, {200, {1, 0xFF0000}}, {300, {2, 0x00FF00}}, {400, {3, 0xFFFFFF}}};
    for (const auto &[station, typeColour] : expected) {
        SCOPED_TRACE(station);
        const annot &a = *back.annotations.at(station);
        EXPECT_EQ(a.TYPE, typeColour.first);
        EXPECT_EQ(a.FGColour, typeColour.second);
        EXPECT_EQ(a.Line, "L2");
    }
    EXPECT_TRUE(ui.Log().empty());
}

TEST(AnnotLineFile, WrittenOnlyWhenChangedAndHeaderOnlyWhenAllDeleted)
{
    TempFolder dir;
    ScriptedInteraction ui;
    const std::string file = dir / "a.csv";
    AnnotLine empty("L1");
    // False here means that no file was written, not that writing failed.
    EXPECT_FALSE(empty.SaveCSV(file)); // nothing to write
    EXPECT_FALSE(std::filesystem::exists(file));

    AnnotLine line("L1");
    AddOne(line, 100, 1);
    ASSERT_TRUE(line.SaveCSV(file));
    EXPECT_FALSE(line.Modified);
    // A redraw that saves again writes nothing: the file keeps what was put there meanwhile.
    WriteBytes(file, "sentinel");
    EXPECT_FALSE(line.SaveCSV(file));
    EXPECT_EQ(ReadBytes(file), "sentinel");

    // Deleting counts as a change, so the save goes ahead although the previous one wrote nothing.
    // It must replace the file even with no rows left, or the deleted annotation would come back
    // on the next load.
    line.SelectAll(true);
    EXPECT_EQ(line.DeleteSelected(), 1);
    ASSERT_TRUE(line.SaveCSV(file));
    EXPECT_EQ(ReadBytes(file), AnnotationHeader + "\r\n");
}

TEST(AnnotLineFile, QuotesAndCommasInCommentsReadBackWhole)
{
    TempFolder dir;
    ScriptedInteraction ui;
    // These include a comma beside a quote, a lone quote, an empty text and outer blanks, which a
    // reader that splits at every comma or trims its fields would damage.
    const std::string comments[] = {"He said \"stop\", then left", "a,\"b", "\"", "", "  padded  "};
    AnnotLine line("L1");
    int32_t station = 100;
    for (const std::string &c : comments)
        AddOne(line, station += 10, 1, 0, c);
    const std::string file = dir / "a.csv";
    ASSERT_TRUE(line.SaveCSV(file));
    AnnotLine back("L1");
    ASSERT_TRUE(back.LoadCSV(file, nullptr));
    // Both loops step the station before using it, so restarting at 100 visits the same keys, 110
    // to 150, in the order the comments were added.
    station = 100;
    for (const std::string &c : comments)
        EXPECT_EQ(back.annotations.at(station += 10)->Comment, c);
    EXPECT_TRUE(ui.Log().empty()); // a file of ours reads cleanly
}

TEST(AnnotLineFile, BadInputReadsAsTheColumnDefaults)
{
    TempFolder dir;
    struct Case {
        const char *name;
        std::string row;
        int count;
        // Receives the annotation with the lowest station; null where the row should yield none.
        std::function<void(const annot &)> check;
        std::string said; // what the reader could not use; nothing shown when empty
    };
    const std::string h = AnnotationHeader + "\r\n";
    const Case cases[] = {
        {"a table of twelve columns gives nothing",
         "Line,Stn,RL,East,North,TYPE,Dip,Azimuth,Index,Width,DipExtent,StrikeLength\r\n"
         "L1,10,100,1,2,F,090,000,01,5,5,5",
         0, nullptr, "the rows have 12 columns"},
        {"a short row of a wider table: the rest default", h + "L1,10,100,1,2,R,045,000,01,5,5,5", 1,
         [](const annot &a) {
             EXPECT_EQ(a.TYPE, 3);
             // The row ends before this column, so 1 is the default. The next case supplies a
             // thirteenth value of 0, which must win over it.
             EXPECT_EQ(a.Trans, 1);
             EXPECT_EQ(a.Comment, "");
         },
         ""},
        {"thirteen columns: the rest default", h + "L1,10,100,1,2,R,045,000,01,5,5,5,0", 1,
         [](const annot &a) {
             EXPECT_EQ(a.TYPE, 3);
             EXPECT_EQ(a.Dip, 45);
             EXPECT_EQ(a.Trans, 0);
             EXPECT_EQ(a.LineWidth, 1);
             EXPECT_EQ(a.FGColour, 0);
             EXPECT_EQ(a.Comment, "");
         },
         ""},
        {"malformed numbers take defaults", h + "L1,10,abc,1.5,x,E,,zz,q,w,e,r,t,y,u,i,\"c\"", 1,
         [](const annot &a) {
             EXPECT_EQ(a.RL, -99999);
             // The row's East is 1.5. Positions are read as whole numbers, so a decimal counts as
             // malformed and becomes the null value, just like the x given for North.
             EXPECT_EQ(a.East, NullValue);
             EXPECT_EQ(a.TYPE, 0); // "E" is no type letter
             EXPECT_EQ(a.Dip, 90);
             EXPECT_EQ(a.Width, 100);
             EXPECT_EQ(a.Trans, 1);
         },
         ""},
        {"absurd extents stop at the field's range; -99999 is the null",
         h + "L1,10,100,1,2,C,900,0,0,99999999,-99999,"
             "-70000,1,1,0,0,\"c\"",
         1,
         [](const annot &a) {
             // The row gives 99999999, which stops at the largest 16-bit value instead of wrapping
             // round to an unrelated width. Likewise -70000 stops at -32768 below.
             EXPECT_EQ(a.Width, 32767);
             EXPECT_EQ(a.DipExtent, AnnotNullExtent);
             EXPECT_EQ(a.StrikeLength, -32768);
             // The limit is the field's number range, not a sensible angle: 900 fits in 16 bits
             // and is kept.
             EXPECT_EQ(a.Dip, 900);
         },
         ""},
        {"16-bit colours of older files stand as they are",
         h + "L1,10,100,1,2,F,90,0,0,5,5,5,1,1,-256,-1,\"c\"", 1,
         [](const annot &a) {
             EXPECT_EQ(a.BGColour, -256);
             EXPECT_EQ(a.FGColour, -1);
         },
         ""},
        {"a decimal station is no station (skipped without a section)",
         h + "L1,10.5,100,1,2,F,90,0,0,5,5,5,1,1,0,0,c", 0, nullptr, ""},
        {"an unclosed quote runs to the end of the row",
         h + "L1,10,100,1,2,F,90,0,0,5,5,5,1,1,0,0,\"open, comment", 1,
         [](const annot &a) { EXPECT_EQ(a.Comment, "open, comment"); }, ""},
        {"a blank line is no row", h + "\r\nL1,10,100,1,2,f,90,0,0,5,5,5,1,1,0,0,c\r\n\r\n", 1,
         [](const annot &a) { EXPECT_EQ(a.TYPE, 1); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case keeps one case's messages from being counted in the next.
        ScriptedInteraction ui;
        const std::string file = dir / "bad.csv";
        WriteBytes(file, c.row + "\r\n");
        AnnotLine line("L1");
        // Loading succeeds even when no row can be used; the result tells whether the file was
        // read, not whether it held annotations.
        EXPECT_TRUE(line.LoadCSV(file, nullptr));
        EXPECT_EQ(line.Count(false), c.count);
        // A failed count above does not stop the test, so the map may be empty here and begin()
        // must not be dereferenced.
        if (c.check && !line.annotations.empty())
            c.check(*line.annotations.begin()->second);
        ExpectSaidOnce(ui, file, c.said);
    }
}

TEST(AnnotLineFile, MissingFileIsNotRead)
{
    ScriptedInteraction ui;
    AnnotLine line("L1");
    AddOne(line, 10, 1);
    EXPECT_FALSE(line.LoadCSV("/nonexistent/folder/x-annotation.csv", nullptr));
    EXPECT_EQ(line.Count(false), 1); // nothing else changes
    EXPECT_TRUE(ui.Log().empty());
}

TEST_F(InterpSection, AnnotationRowsWithoutStationTakeOneFromTheirPosition)
{
    TempFolder dir;
    ScriptedInteraction ui;
    const std::string file = dir / "a.csv";
    // East 1500 lies at station 1500; North 1300 (= 3000 - 1700) at station 1700.
    WriteBytes(file, AnnotationHeader + "\r\n" +
                         "L1,,0,1500,,F,90,0,0,5,5,5,1,1,0,0,\"east only\"\r\n"
                         "L1,,0,,1300,F,90,0,0,5,5,5,1,1,0,0,\"north only\"\r\n"
                         "L1,,0,,,F,90,0,0,5,5,5,1,1,0,0,\"nowhere\"\r\n");
    AnnotLine line("L1");
    // The loader takes the address of a section pointer. With a section it can derive a missing
    // station from East or North; with nullptr, as in the tests above, a row without a valid
    // station is skipped.
    ModelSection *s = &section;
    ASSERT_TRUE(line.LoadCSV(file, &s));
    EXPECT_TRUE(line.PositionsCompleted);
    EXPECT_TRUE(line.Modified); // so the loader writes the completed rows back at once
    ASSERT_EQ(line.annotations.count(1500), 1u);
    // The row gave RL 0, so completing a position replaces the RL as well as filling in the
    // missing coordinate.
    EXPECT_EQ(line.annotations.at(1500)->RL, 180);
    // North falls as the station rises: 3000 - 1500 = 1500, which equals East only at this
    // station.
    EXPECT_FLOAT_EQ(line.annotations.at(1500)->North, 1500);
    ASSERT_EQ(line.annotations.count(1700), 1u);
    EXPECT_FLOAT_EQ(line.annotations.at(1700)->East, 1700);
    // A row with neither coordinate is kept under the null station instead of being dropped, so
    // its comment is not lost.
    ASSERT_EQ(line.annotations.count(-99999), 1u);
    EXPECT_EQ(line.annotations.at(-99999)->RL, -99999);

    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    line.ShowText = false;
    line.annotations.erase(1500);
    line.annotations.erase(1700);
    // The one row left has no position. It is still counted in the result, though no pixel
    // changes.
    EXPECT_EQ(line.Draw(image, section), 1);
    QImage white(200, 200, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(image, white); // never drawn
}

TEST(AnnotLineEdit, SelectionDeleteAndApply)
{
    AnnotLine line("L1");
    line.StationTolerance = 10;
    line.RLTolerance = 5;
    for (int32_t s : {100, 200, 300})
        AddOne(line, s, 1);
    // Station 100 is 5 away, under the tolerance of 10, and RL 100 is 3 away, under 5.
    EXPECT_TRUE(line.SelectAt(105, 103));
    EXPECT_FALSE(line.SelectAt(110, 100)); // strictly within the tolerance
    // The RL bounds are passed higher value first. Stations 200 and 300 fall inside, and the count
    // of 2 shows that station 100, picked before, is no longer selected.
    line.SelectInRect(150, 310, 120, 80);
    EXPECT_EQ(line.Count(true), 2);
    EXPECT_EQ(line.FirstSelected()->Stn, 200);

    // The position fields hold null values, as an edit changes attributes and not the place of an
    // annotation.
    annot edit("", -99999, -99999, NullValue, NullValue, false, 2, 30, 45, 7, 11, 12, 13, 0, 3, 0xFF,
               0xFF0000, "new");
    line.UpdateSelected(edit, false); // several selected: the group only
    EXPECT_EQ(line.annotations.at(200)->Index, 7);
    EXPECT_EQ(line.annotations.at(200)->TYPE, 1);
    EXPECT_EQ(line.annotations.at(200)->RL, 100);
    // This replaces the selection of two by station 300 alone, so that the full update and the
    // deletion below touch just that one.
    line.SelectAt(300, 100);
    line.UpdateSelected(edit, true);
    const annot &full = *line.annotations.at(300);
    EXPECT_EQ(
        std::make_tuple(full.TYPE, full.Dip, full.Azimuth, full.Width, full.DipExtent, full.StrikeLength),
        std::make_tuple(uint8_t{2}, int16_t{30}, int16_t{45}, int16_t{11}, int16_t{12}, int16_t{13}));
    EXPECT_EQ(std::make_tuple(full.Trans, full.LineWidth, full.BGColour, full.FGColour, full.Comment),
              std::make_tuple(int16_t{0}, int16_t{3}, 0xFF, 0xFF0000, std::string("new")));

    // A drag: the first selected copied to a new station, the old one deleted.
    annot moved = *line.FirstSelected();
    // The copy has to be taken before this call, because afterwards the annotation is no longer
    // selected.
    EXPECT_EQ(line.DeleteSelected(), 1);
    moved.Stn = 350;
    line.AddCopy(moved);
    EXPECT_EQ(line.Count(false), 3);
    // Deletion marks the entry and leaves it in the map. The count of 3 is therefore stations 100,
    // 200 and 350, while the map itself holds four.
    EXPECT_TRUE(line.annotations.at(300)->Deleted);
    EXPECT_EQ(line.annotations.at(350)->Comment, "new");
}

class AnnotDrawing : public SurfaceOnSection {
protected:
    // The first row from the top at column x that is not white.
    int FirstMarkedRow(int x) const
    {
        // The mask drops the alpha byte that pixel() returns on top of the colour. A column
        // without any mark gives -1, which matches no expected row.
        for (int y = 0; y < image.height(); ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return y;
        return -1;
    }
};

TEST_F(AnnotDrawing, AvoidOverlapStaggersTheFirstThreeTexts)
{
    QImage scratch(10, 10, QImage::Format_RGB32);
    // The font's height differs between systems, so it is measured and the expected rows are built
    // from it.
    const int h = Canvas(scratch).TextHeight("X");
    AnnotLine line("L1");
    line.AvoidOverlap = true;
    for (int32_t s : {1100, 1300, 1500})
        line.Add("", s, 100, 0, 0, false, 0, 90, 0, 0, AnnotNullExtent, AnnotNullExtent, AnnotNullExtent, 1,
                 1, 0, 0, "W");
    EXPECT_EQ(line.Draw(image, section), 3);
    // Neighbouring texts are raised by two heights, by four, and not at all. With a height of 12
    // they would start 14 pixels above the mark, 38 above it and 10 below it.
    const int d0 = 10; // 50 stations
    EXPECT_EQ(FirstMarkedRow(X(1100)), Y(100) + d0 - 2 * h);
    EXPECT_EQ(FirstMarkedRow(X(1300)), Y(100) + d0 - 4 * h);
    EXPECT_EQ(FirstMarkedRow(X(1500)), Y(100) + d0);
}

TEST_F(AnnotDrawing, DippingFaultWithoutDepthExtentEndsBesideItsMark)
{
    AnnotLine line("L1");
    line.ShowText = false;
    line.AvoidOverlap = false;
    line.Add("", 1500, 100, 0, 0, false, 1, 45, 0, 0, AnnotNullExtent, AnnotNullExtent, AnnotNullExtent, 1, 1,
             0x0000FF, 0x0000FF, "f");
    line.Draw(image, section);
    // Down 10 pixels (the text offset) and 10 m along: 2 pixels right.
    const int x = X(1500), y = Y(100);
    // Annotation colours hold red in the lowest byte, so 0x0000FF is drawn as qRgb(255, 0, 0).
    auto red = [&](int px, int py) { return image.pixel(px, py) == qRgb(255, 0, 0); };
    // Seven pixels down, the line has moved 7 * 2 / 10 = 1.4 pixels to the right, so rounding may
    // mark either neighbour.
    EXPECT_TRUE(red(x + 1, y + 7) || red(x + 2, y + 7) || red(x + 1, y + 8));
    // Not a near-flat line towards a station thousands away.
    for (int px = x + 10; px < 200; ++px)
        EXPECT_FALSE(red(px, y) || red(px, y + 1)) << px;
}

TEST_F(AnnotDrawing, ShapesMarkersAndAbsurdValuesDraw)
{
    AnnotLine line("L1");
    line.ShowText = false;
    // A filled green rectangle 40 stations (8 px) wide, 20 m high; selected: a black filled marker.
    line.Add("", 1500, 100, 0, 0, true, 3, 90, 0, 0, 40, 20, 0, 0, 1, 0x00FF00, 0x0000FF, "r");
    // Values no one types: flat dips, huge extents, an RL far off the picture.
    line.Add("", 1200, 100, 0, 0, false, 1, 1, 0, 0, 32767, 32767, 32767, 1, 8, 0, 0, "a");
    // The largest 32-bit RL and negative extents would overflow if pixel positions were worked out
    // in plain integers. The test asks that drawing returns and that the other shapes still
    // appear.
    line.Add("", 1300, 2147483647, 0, 0, false, 2, 179, 0, 0, -32768, -32768, 0, 0, 1, -1, -1, "b");
    EXPECT_EQ(line.Draw(image, section), 3);
    // The rectangle reaches 4 pixels to each side and 10 up and down from its centre, so this
    // point lies inside it but clear of the marker.
    EXPECT_EQ(image.pixel(X(1500) + 2, Y(100) + 8), qRgb(0, 255, 0));  // fill
    EXPECT_EQ(image.pixel(X(1500), Y(100)), qRgb(0, 0, 0));            // marker of a coloured fill
    EXPECT_EQ(image.pixel(X(1500) - 4, Y(100) - 10), qRgb(255, 0, 0)); // outline
    // Drawing sets the picking tolerances from the scale. At 5 stations and 1 m to the pixel, 25
    // and 5 both mean 5 pixels, so SelectAt reaches equally far on screen in both directions.
    EXPECT_EQ(line.StationTolerance, 25);
    EXPECT_EQ(line.RLTolerance, 5);
}
