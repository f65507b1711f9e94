// MapInfo tables: written by our writers, read back by our reader and by GDAL's ogrinfo; bad tables.

#include "tables/mapinfotab.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "platform/uitext.h"
#include "tables/mitablayer.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/mapinfopoints.h"
#include "tests/tables/ogrinfo.h"
#include "tests/tables/tablefiles.h"

#include <cpl_conv.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Writes small map tables to a test folder with the two writers, WriteMapInfoTab for features of
// several kinds and WriteMapInfoPoints for points, then reads them back and compares. Reading goes
// through TabGrid, through the mitab_c calls and, where ogrinfo is installed, through GDAL as a
// second opinion. The fixture holds the folder and a recorder of the messages shown, so a test can
// check both the files left on disk and what the user was told. Tests of failure take a snapshot
// of the folder first and expect it unchanged. The last tests cover raster references, their
// repair, and the number format of rows.
constexpr TColor Red = 0x0000FF; // canvas colours
// A TColor has red in its low byte, the reverse of the 0xRRGGBB in a MapInfo file: Red is 0x0000FF
// here and 16711680 (0xFF0000) there. Tests that compare with file values therefore expect the
// swapped number.
constexpr TColor Blue = 0xFF0000;
constexpr TColor Green = 0x00FF00;

// With the default class the writer goes by the vertices: in the mixed table three open ones come
// back as a polyline, five that end where they began as a region, and a single one as a font
// point. An empty list gives a feature the writers leave out.
std::unique_ptr<POLYGON> Feature(std::initializer_list<std::pair<double, double>> vertices,
                                 std::vector<std::string> texts, TColor pen = 0, int featureClass = 5)
{
    auto p = std::make_unique<POLYGON>();
    for (const auto &[x, y] : vertices)
        p->AddPoint(x, y);
    p->texts = std::move(texts);
    p->penColour = static_cast<int32_t>(pen);
    p->style.FeatureClass = featureClass;
    return p;
}

class MapInfoTables : public ::testing::Test {
protected:
    // A mixed table as "keep.tab" in the folder, for writes that must leave it as it is.
    std::string WriteKeptTable()
    {
        // WriteMapInfoTab is checked with EXPECT here, since a function that returns a value
        // cannot use ASSERT. A failed write is reported, but the test goes on with the path.
        MITAB good;
        FillMixed(good);
        const std::string path = folder.Path() + "keep.tab";
        EXPECT_TRUE(good.WriteMapInfoTab(path));
        return path;
    }
    // A table of every kind of feature the writer makes.
    void FillMixed(MITAB &tab)
    {
        tab.CoordSys = "CoordSys Earth Projection 8, 33, \"m\", 141, 0, 0.9996, 500000, 10000000";
        // The codes are those of the field type test: 1 is text with a width, 5 a floating number,
        // 2 an integer. The features below give their texts in this order.
        tab.Fields = {FieldType::Named("Line", 1, 20), FieldType::Named("Length_km", 5),
                      FieldType::Named("Count", 2)};
        auto line =
            Feature({{500000, 7000000}, {500100, 7000050}, {500200, 7000000}}, {"L1", "1.5", "3"}, Red);
        line->penWidth = 2;
        tab.Features.push_back(std::move(line));
        tab.Features.push_back(Feature(
            {{500000, 7000000}, {500050, 7000000}, {500050, 7000050}, {500000, 7000050}, {500000, 7000000}},
            {"Block", "0.2", "5"}, Blue));
        tab.Features.push_back(Feature({{500010, 7000010}}, {"Bore", "0", "1"}, Green));
        // No vertices, so no record: the table has six features in memory and five on disk. Tests
        // that expect 5 after FillMixed count on this one being dropped.
        tab.Features.push_back(Feature({}, {"Nothing", "0", "0"}));
        // The four equal vertices give only the centre; the size comes from XSize and YSize below,
        // as full width and height. At 500100 with XSize 20 the rectangle reaches from 500090 to
        // 500110.
        auto box = Feature({{500100, 7000100}, {500100, 7000100}, {500100, 7000100}, {500100, 7000100}},
                           {"Box", "0", "0"}, Red, PolygonStyle::Rectangle);
        box->style.XSize = 20;
        box->style.YSize = 10;
        tab.Features.push_back(std::move(box));
        // One vertex is enough for the centre here. A table read back has no ellipse but a region
        // of many short sides.
        auto ellipse = Feature({{500200, 7000200}}, {"Ellipse", "0", "0"}, Blue, PolygonStyle::Ellipse);
        ellipse->style.XSize = 30;
        ellipse->style.YSize = 15;
        tab.Features.push_back(std::move(ellipse));
    }

    // Keeps the messages shown by kind, so that tests can count errors and warnings and look into
    // their wording instead of having a dialog wait for an answer.
    ScriptedInteraction interaction;
    TableFolder folder;
};

} // namespace

// One mixed table goes through both readers: first TabGrid, for classes, colours, extents and
// rows, then ogrinfo, for the feature count and the styles.
TEST_F(MapInfoTables, WrittenTableReadsBackHereAndInGdal)
{
    MITAB tab;
    FillMixed(tab);
    const std::string path = folder.Path() + "mixed.tab";
    ASSERT_TRUE(tab.WriteMapInfoTab(path)) << tab.WriteError;
    // A write that succeeds leaves the table under the name asked for and no second one beside it.
    EXPECT_FALSE(AnsiFileExists(path + "_alt.tab"));
    EXPECT_EQ(interaction.Texts("error").size(), 0u);

    // The first flag asks for one row per vertex; with false there is one per part, as the test of
    // part rows shows.
    TabGrid back(path, true, false, false, false, false, false);
    ASSERT_TRUE(back.Loaded && back.Vector);
    ASSERT_EQ(back.Fields.size(), 3u);
    EXPECT_EQ(back.Fields[0].Name, "Line");
    EXPECT_EQ(back.Fields[1].Name, "Length_km");
    // The empty feature is not written.
    ASSERT_EQ(back.Features.size(), 5u);
    ASSERT_EQ(back.FeatureInfos.size(), 5u);
    // In the order of the file, without the empty feature: index 3 is the rectangle and index 4
    // the ellipse, both regions by now.
    const int classes[] = {MitabClass::Polyline, MitabClass::Region, MitabClass::FontPoint,
                           MitabClass::Region, MitabClass::Region};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(back.FeatureInfos[i].FeatureClass, classes[i]) << "feature " << i;
    EXPECT_EQ(back.Features[0]->points.size(), 3u);
    EXPECT_EQ(back.Features[1]->points.size(), 5u);
    EXPECT_EQ(back.Features[3]->points.size(), 5u) << "rectangle: four corners closed";
    EXPECT_GT(back.Features[4]->points.size(), 10u) << "ellipse as a polygon of short steps";
    EXPECT_EQ(back.Features[0]->texts, (std::vector<std::string>{"L1", "1.5", "3"}));
    EXPECT_EQ(back.Features[0]->penColour, static_cast<int32_t>(Red));
    EXPECT_EQ(back.Features[0]->penWidth, 2);
    EXPECT_EQ(back.Features[1]->penColour, static_cast<int32_t>(Blue));
    EXPECT_EQ(back.Features[3]->penColour, static_cast<int32_t>(Red)) << "the rectangle's symbol colour";
    // The centre is (500100, 7000100) and the size 20 by 10, so x starts at 500100 - 10 = 500090
    // and y ends at 7000100 + 5 = 7000105.
    EXPECT_DOUBLE_EQ(back.Features[3]->extents[0].min, 500090);
    EXPECT_DOUBLE_EQ(back.Features[3]->extents[1].max, 7000105);
    // Rows: a header, then one per vertex, the pen colour as MapInfo's 0xRRGGBB.
    EXPECT_EQ(back.GetLine(0),
              "Line,Length_km,Count,MI_ID,MI_X,MI_Y,MI_part,MI_vert,MI_PenWidth,MI_PenColour,"
              "MI_PenPattern");
    // Row 0 is the header and row 1 the line's first vertex, so row 2 is its second, (500100,
    // 7000050).
    EXPECT_EQ(back.GetCell(back.XColumn, 2), "500100");
    EXPECT_EQ(back.GetCell(back.YColumn, 2), "7000050");
    // Column 9 is MI_PenColour: three fields, then MI_ID, MI_X, MI_Y, MI_part, MI_vert and
    // MI_PenWidth come before it. The canvas value 0x0000FF has become 0xFF0000, which is
    // 16711680.
    EXPECT_EQ(back.GetCell(9, 1), "16711680");
    EXPECT_EQ(back.GetCell(0, 1), "L1");
    EXPECT_NE(back.CoordSys.find("Earth Projection 8, 33"), std::string::npos) << back.CoordSys;

    // GTEST_SKIP leaves the test at once, so the checks that need no ogrinfo have to stand above
    // it.
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    const OgrInfo gdal = RunOgrinfo(path);
    ASSERT_TRUE(gdal.ran);
    EXPECT_EQ(gdal.features, 5);
    ASSERT_GE(gdal.styles.size(), 3u);
    // GDAL's style strings write colours as #rrggbb, so red is ff0000 and blue 0000ff, whatever
    // the byte order of TColor.
    EXPECT_NE(gdal.styles[0].find("c:#ff0000"), std::string::npos) << gdal.styles[0];
    EXPECT_NE(gdal.styles[1].find("PEN(w:1px,c:#0000ff"), std::string::npos) << gdal.styles[1];
    EXPECT_NE(gdal.styles[2].find("font-sym-35"), std::string::npos) << gdal.styles[2];
}

// The point writer makes one font point of each feature that has a vertex, and turns the pen's
// width and colour into the symbol's size and colour.
TEST_F(MapInfoTables, PointTableCarriesSymbolSizeAndColour)
{
    MITAB tab;
    tab.Fields = {FieldType::Named("Name", 1, 10)};
    tab.Features.push_back(Feature({{500000, 7000000}}, {"A"}, Red));
    // The second vertex, (1, 1), must neither become a point nor be joined to the first.
    tab.Features.push_back(Feature({{500010, 7000020}, {1, 1}}, {"B"}, Blue));
    tab.Features.push_back(Feature({}, {"none"}, Blue));
    const std::string path = folder.Path() + "points.tab";
    ASSERT_TRUE(tab.WriteMapInfoPoints(path)) << tab.WriteError;

    TabGrid back(path, true, false, false, false, false, false);
    // Three features went in; the one without vertices is not written.
    ASSERT_EQ(back.Features.size(), 2u);
    EXPECT_EQ(back.FeatureInfos[0].FeatureClass, MitabClass::FontPoint);
    EXPECT_EQ(back.FeatureInfos[0].SymbolColour, Red);
    EXPECT_EQ(back.FeatureInfos[1].SymbolColour, Blue);
    EXPECT_EQ(back.Features[1]->points[0].x, 500010) << "the first vertex only";
    EXPECT_NEAR(back.Features[0]->points[0].y, 7000000, 1e-6);
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    const OgrInfo gdal = RunOgrinfo(path);
    ASSERT_EQ(gdal.styles.size(), 2u);
    EXPECT_NE(gdal.styles[0].find("c:#ff0000"), std::string::npos) << gdal.styles[0];
    EXPECT_NE(gdal.styles[0].find("s:6pt"), std::string::npos)
        << "pen width 1 gives size 6: " << gdal.styles[0];
    EXPECT_NE(gdal.styles[1].find("c:#0000ff"), std::string::npos) << gdal.styles[1];
}

// Points given one at a time make the same table, byte for byte, as the same points held as features:
// the bounds come from a first pass over all of them (the last point lies far out), a point without a
// finite position widens nothing. A stream that cannot be gone through again writes nothing and says
// why; the table there stays.
TEST_F(MapInfoTables, StreamedPointsMakeTheSameTable)
{
    struct Row {
        double x, y;
        int32_t width;
        TColor colour;
        std::vector<std::string> texts;
    };
    // Stands for a point whose position is unknown. Taken into the bounds it would spoil them for
    // the other points.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rows cover uneven input as well: B has an empty text, and D has one text for two fields.
    // Both ways of writing must treat these alike for the files to match.
    const std::vector<Row> rows = {{500000, 7000000, 1, Red, {"A", "1.5"}},
                                   {500010.25, 7000020.5, 3, Blue, {"B", ""}},
                                   {nan, 7000030, 1, Green, {"C", "x"}},
                                   {512345.5, 7100000.75, 2, Red, {"D"}}};
    // Makes a new table with the same coordinate system and fields at each call, so that the
    // source of the points is the only difference between the two.
    const auto table = [] {
        auto tab = std::make_unique<MITAB>();
        tab->CoordSys = "CoordSys Earth Projection 8, 33, \"m\", 141, 0, 0.9996, 500000, 10000000";
        tab->Fields = {FieldType::Named("Name", 1, 10), FieldType::Named("Value", 1, 10)};
        return tab;
    };
    // The tables share one file name in two folders, so neither overwrites the other and nothing
    // that depends on the name can make them differ.
    fs::create_directory(folder.Path() + "held");
    fs::create_directory(folder.Path() + "streamed");
    auto held = table();
    for (const Row &r : rows) {
        held->Features.push_back(Feature({{r.x, r.y}}, r.texts, r.colour));
        held->Features.back()->penWidth = r.width;
    }
    // An empty feature between A and B, with no counterpart in the stream. The files can only
    // match if it leaves no trace in the held table.
    held->Features.insert(held->Features.begin() + 1, Feature({}, {"none"}, Blue));
    ASSERT_TRUE(held->WriteMapInfoPoints(folder.Path() + "held/points.tab")) << held->WriteError;

    size_t next = 0;
    int restarts = 0;
    // The first function goes back to the start and says whether it could; the second fills in the
    // next point and returns false at the end. This one allows two restarts in all: the counter
    // reaches 1, then 2, and a third call is refused.
    const PointStream stream{[&] {
                                 next = 0;
                                 return ++restarts <= 2;
                             },
                             [&](TablePoint &point) {
                                 if (next == rows.size())
                                     return false;
                                 const Row &r = rows[next++];
                                 point.X = r.x;
                                 point.Y = r.y;
                                 point.PenWidth = r.width;
                                 point.PenColour = static_cast<int32_t>(r.colour);
                                 point.Texts = r.texts;
                                 return true;
                             }};
    auto streamed = table();
    ASSERT_TRUE(streamed->WriteMapInfoPoints(folder.Path() + "streamed/points.tab", stream))
        << streamed->WriteError;
    // One restart for the pass that finds the bounds and one for the pass that writes. A third
    // pass in the writer would be refused by this stream.
    EXPECT_EQ(restarts, 2);
    const auto want = Snapshot(folder.Path() + "held"), got = Snapshot(folder.Path() + "streamed");
    // The .tab, .dat, .map and .id files. Without this count two empty folders would also compare
    // equal.
    ASSERT_EQ(want.size(), 4u);
    EXPECT_TRUE(got == want) << "the streamed table differs from the one written from features";

    // Gone through once only: nothing written, the table there kept, the reason shown.
    restarts = 1;
    auto once = table();
    EXPECT_FALSE(once->WriteMapInfoPoints(folder.Path() + "streamed/points.tab", stream));
    EXPECT_NE(once->WriteError.find("points.tab"), std::string::npos) << once->WriteError;
    EXPECT_TRUE(Snapshot(folder.Path() + "streamed") == got);
    // Exactly one message in the whole test, so the two writes that succeeded showed none.
    EXPECT_EQ(interaction.Texts("error").size(), 1u);
}

// A table of many points (its files larger than what the writer keeps of them in memory) reads back point
// for point; a table whose files cannot be written whole is no success, and the old one stays.
TEST_F(MapInfoTables, LargePointTablesAreWrittenWholeOrNotAtAll)
{
    constexpr int Count = 40000; // about 1.5 MB of objects
    const auto table = [] {
        auto tab = std::make_unique<MITAB>();
        tab->CoordSys = "CoordSys Earth Projection 8, 33, \"m\", 141, 0, 0.9996, 500000, 10000000";
        tab->Fields = {FieldType::Named("Name", 1, 10)};
        return tab;
    };
    int next = 0;
    const PointStream stream{[&] {
                                 next = 0;
                                 return true;
                             },
                             [&](TablePoint &point) {
                                 if (next == Count)
                                     return false;
                                 // The points lie on a grid 1000 wide with steps of 10. Number
                                 // 12345 is at x = 500000 + 345 * 10 = 503450 and y = 7000000 + 12
                                 // * 10 = 7000120, is red as an odd number, and is named P12345.
                                 // The check below works the same values out from the index.
                                 point.X = 500000 + (next % 1000) * 10.0;
                                 point.Y = 7000000 + (next / 1000) * 10.0;
                                 point.PenWidth = 1 + next % 3;
                                 point.PenColour = static_cast<int32_t>(next % 2 ? Red : Blue);
                                 point.Texts = {"P" + std::to_string(next)};
                                 ++next;
                                 return true;
                             }};
    const std::string path = folder.Path() + "many.tab";
    auto tab = table();
    ASSERT_TRUE(tab->WriteMapInfoPoints(path, stream)) << tab->WriteError;
    // The .id file has four bytes for each object, so 40,000 points make 160,000 bytes.
    EXPECT_EQ(fs::file_size(folder.Path() + "many.id"), 4u * Count);

    MitabDatasetPtr read(mitab_c_open(path));
    ASSERT_TRUE(read) << MitabLastError();
    ASSERT_EQ(mitab_c_get_feature_count(read.get()), Count);
    // Mismatches are counted, so a fault shows as one number rather than as thousands of messages.
    int i = 0, wrong = 0;
    // The walk over the ids starts from -1, and -1 also marks its end. The index i runs beside the
    // ids, so records must come back in the order they were written.
    for (int64_t id = mitab_c_next_feature_id(read.get(), -1); id != -1;
         id = mitab_c_next_feature_id(read.get(), id), ++i) {
        // The colour is compared as 0xRRGGBB, so the odd points, written in canvas Red, are
        // expected as 0xFF0000. Coordinates get a tolerance because a .map file stores them as
        // whole steps across the table's bounds.
        MitabFeaturePtr f(mitab_c_read_feature(read.get(), id));
        const bool same =
            f && mitab_c_get_type(f.get()) == MitabClass::FontPoint &&
            std::abs(mitab_c_get_vertex_x(f.get(), 0, 0) - (500000 + (i % 1000) * 10.0)) < 0.01 &&
            std::abs(mitab_c_get_vertex_y(f.get(), 0, 0) - (7000000 + (i / 1000) * 10.0)) < 0.01 &&
            mitab_c_get_field_as_string(f.get(), 0) == "P" + std::to_string(i) &&
            mitab_c_get_symbol_color(f.get()) == (i % 2 ? 0xFF0000 : 0x0000FF);
        wrong += same ? 0 : 1;
    }
    EXPECT_EQ(i, Count);
    EXPECT_EQ(wrong, 0);
    // The table must no longer be open for reading when the next write aims at the same files.
    read.reset();

    // Files may grow to 256 KB only: the table cannot be written whole.
    const auto before = Snapshot(folder.Path());
    auto failing = table();
    // Starts as true, so that only a writer that really returns false passes the check below.
    bool written = true;
    {
        // 256 << 10 is 262,144 bytes. The .id file of 160,000 would still fit while the objects,
        // about 1.5 MB, do not, so one file could be complete while another is not. The block ends
        // the limit before the snapshot and the checks run.
        const FileSizeLimit limit(256 << 10);
        written = failing->WriteMapInfoPoints(path, stream);
    }
    EXPECT_FALSE(written);
    EXPECT_NE(failing->WriteError.find("many"), std::string::npos) << failing->WriteError;
    EXPECT_TRUE(Snapshot(folder.Path()) == before) << "the old table stays, no file of the new one is left";
}

// MapInfo shows a table's texts in the code page its header declares. The program's texts come as
// UTF-8 or, read from Windows files, as Windows-1252 bytes; both writers store them in Windows-1252
// under that name, and GDAL reading the table by its declared code page gives them back. A character
// the code page lacks is stored as '?' and told.
TEST_F(MapInfoTables, TextsAreStoredInTheCodePageTheTableDeclares)
{
    struct Case {
        const char *given, *read, *stored;
    };
    // The first and third texts are UTF-8 and are converted. The second is not valid UTF-8 and
    // must pass through with its byte 0xFC as it is. The Euro sign has a place in Windows-1252,
    // 0x80; Omega has none and turns into a question mark.
    const Case cases[] = {
        {"Schärfl", "Schärfl", "Sch\xE4rfl"},
        {"M\xFChle", "Mühle", "M\xFChle"}, // Windows-1252 bytes
        {"€ 5", "€ 5", "\x80 5"},
        {"Ω mine", "? mine", "? mine"},
    };
    for (const bool points : {false, true}) {
        MITAB tab;
        tab.CoordSys = "CoordSys Earth Projection 8, 33, \"m\", 141, 0, 0.9996, 500000, 10000000";
        // The field's name has an umlaut too, since names stand in the header and need the same
        // conversion as the texts.
        tab.Fields = {FieldType::Named("Gebäude", 1, 20)};
        double x = 500000;
        for (const Case &c : cases)
            tab.Features.push_back(Feature({{x += 10, 7000000}}, {c.given}));
        const std::string path = folder.Path() + (points ? "points.tab" : "table.tab");
        // Drops the warning of the first round, so that the count of one below holds for each
        // writer separately.
        interaction.Clear();
        ASSERT_TRUE(points ? tab.WriteMapInfoPoints(path) : tab.WriteMapInfoTab(path)) << tab.WriteError;

        const std::string header = ReadBytes(path);
        // The declared name and the stored bytes have to agree: the checks below look for the raw
        // byte 0xE4 in the header and for the stored forms in the .dat file.
        EXPECT_NE(header.find("!charset WindowsLatin1"), std::string::npos) << header;
        EXPECT_EQ(header.find("Neutral"), std::string::npos) << header;
        EXPECT_NE(header.find("Geb\xE4ude"), std::string::npos) << header;
        const std::string data = ReadBytes(folder.Path() + (points ? "points.dat" : "table.dat"));
        for (const Case &c : cases)
            EXPECT_NE(data.find(c.stored), std::string::npos) << c.given << (points ? " (points)" : "");

        // This reader converts by the declared code page and returns UTF-8, so the byte 0xFC of
        // the second text comes back as the two bytes of its UTF-8 form.
        MitabDatasetPtr read(mitab_c_open(path));
        ASSERT_TRUE(read) << MitabLastError();
        EXPECT_EQ(mitab_c_get_field_name(read.get(), 0), "Gebäude");
        size_t k = 0;
        // The bound on k keeps cases[k] inside the array should the table hold more records than
        // expected; the check after the loop catches one that holds fewer.
        for (int64_t id = mitab_c_next_feature_id(read.get(), -1); id != -1 && k < std::size(cases);
             id = mitab_c_next_feature_id(read.get(), id), ++k) {
            MitabFeaturePtr f(mitab_c_read_feature(read.get(), id));
            ASSERT_TRUE(f);
            EXPECT_EQ(mitab_c_get_field_as_string(f.get(), 0), cases[k].read) << cases[k].given;
        }
        EXPECT_EQ(k, std::size(cases));
        // One warning for the whole table, not one per text. It opens with the number of
        // characters replaced, here the single Omega, and rfind from position 0 tests just that
        // beginning.
        const auto warnings = interaction.Texts("warning");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].rfind("1 characters", 0), 0u) << warnings[0];
        EXPECT_NE(warnings[0].find(path), std::string::npos) << warnings[0];
    }
}

// A Char field without a width is as wide as its longest text as stored, so that a short link takes a
// few bytes a record and not the format's widest 254; a longer text is cut at 254.
TEST_F(MapInfoTables, CharFieldsWithoutAWidthFitTheirLongestText)
{
    const std::string longText(300, 'x');
    struct Case {
        std::vector<std::string> texts;
        int width;
    };
    // The widths count stored bytes: Schärfl takes 8 bytes in UTF-8 but 7 in Windows-1252, so 7 is
    // right. Texts that are all empty still give a width of 1, and 300 characters are held to 254.
    const Case cases[] = {
        {{"L1000", "L10", ""}, 5},
        {{"Schärfl", "ab"}, 7},
        {{"", ""}, 1},
        {{"short", longText}, 254},
    };
    for (const bool points : {false, true})
        for (const Case &c : cases) {
            MITAB tab;
            // The second field has a width of its own and must keep 12, although its longest text
            // has one character.
            tab.Fields = {FieldType::Named("Link", 1, FitToValues), FieldType::Named("Fixed", 1, 12)};
            double x = 0;
            for (const std::string &text : c.texts)
                tab.Features.push_back(Feature({{x += 1, 1}}, {text, "f"}));
            // The eight rounds write over one and the same table. This works because the dataset
            // opened below is closed at the end of each round.
            const std::string path = folder.Path() + "fit.tab";
            ASSERT_TRUE(points ? tab.WriteMapInfoPoints(path) : tab.WriteMapInfoTab(path)) << tab.WriteError;
            MitabDatasetPtr read(mitab_c_open(path));
            ASSERT_TRUE(read) << MitabLastError();
            EXPECT_EQ(mitab_c_get_field_width(read.get(), 0), c.width) << c.texts.back();
            EXPECT_EQ(mitab_c_get_field_width(read.get(), 1), 12);
            int64_t id = mitab_c_next_feature_id(read.get(), -1);
            for (const std::string &text : c.texts) {
                ASSERT_NE(id, -1);
                MitabFeaturePtr f(mitab_c_read_feature(read.get(), id));
                // For texts of up to 254 characters substr changes nothing, so one comparison
                // serves both the whole and the cut ones.
                EXPECT_EQ(mitab_c_get_field_as_string(f.get(), 0), text.substr(0, 254));
                id = mitab_c_next_feature_id(read.get(), id);
            }
        }
}

// MapInfo reads a .dat file to 2 GiB only: a table whose records would pass it is refused with the
// reason before anything is written, and the table there stays. (Files may not grow past 64 MB here,
// so that a writer that tried would fail at once rather than fill the disk.)
TEST_F(MapInfoTables, TablesPastTwoGibibytesAreRefusedWithTheReason)
{
    const std::string path = WriteKeptTable();
    const auto before = Snapshot(folder.Path());
    // 200 fields of 254 characters make records of 50,801 bytes after a header of 6,433; 42,272 such
    // records stay within 2^31 - 1 bytes, 42,273 pass it.
    constexpr int Fields = 200;
    // A dBASE record is one byte for the deletion mark and 200 * 254 for the texts, 50,801 in all;
    // the header is 32 + 200 * 32 + 1 = 6,433. 42,272 records end at 2,147,466,305 bytes, which
    // leaves 17,342 below 2^31 - 1, too little for another record.
    constexpr int64_t Within = 42272;
    MITAB tab;
    // These fields have no width of their own. The first record's texts make each of them 254
    // wide, and the record size worked out above depends on that.
    for (int f = 0; f < Fields; ++f)
        tab.Fields.push_back(FieldType::Named("Text" + std::to_string(f), 1, FitToValues));
    const std::vector<std::string> wide(Fields, std::string(254, 'w'));
    // Both are captured by reference, so the same stream gives as many points as count says at the
    // time of the write.
    int64_t next = 0, count = 0;
    const PointStream stream{[&] {
                                 next = 0;
                                 return true;
                             },
                             [&](TablePoint &point) {
                                 if (next == count)
                                     return false;
                                 point.X = 500000 + static_cast<double>(next % 1000);
                                 point.Y = 7000000 + static_cast<double>(next / 1000);
                                 // One record with full texts is enough to set the widths. The
                                 // others stay empty, which keeps the test small in memory while
                                 // their records would still take the full size on disk.
                                 point.Texts = next == 0 ? wide : std::vector<std::string>();
                                 ++next;
                                 return true;
                             }};
    // Held in an optional so that it can span the three writes and yet end before the checks,
    // without a block around all the tables.
    std::optional<FileSizeLimit> limit(std::in_place, 64 << 20);
    count = Within + 1;
    const bool pointsWritten = tab.WriteMapInfoPoints(path, stream);
    MITAB features;
    features.Fields = tab.Fields;
    // The same records as features held in memory, since the other writer takes no stream here.
    // The refusal has to come from both.
    for (int64_t i = 0; i < count; ++i)
        features.Features.push_back(
            Feature({{static_cast<double>(i), 1}}, i == 0 ? wide : std::vector<std::string>()));
    const bool featuresWritten = features.WriteMapInfoTab(path);
    // One record fewer is no reason to refuse: the write goes on and meets the file size limit here.
    count = Within;
    MITAB within;
    within.Fields = tab.Fields;
    // The return value is left aside: the file size limit stops this write as well. What counts is
    // its reason, which must not be the one about 2 GiB.
    within.WriteMapInfoPoints(path, stream);
    limit.reset();

    EXPECT_FALSE(pointsWritten);
    EXPECT_FALSE(featuresWritten);
    // The reason names the table, the limit and the number of records that went past it.
    for (const MITAB *t : {&tab, &features})
        for (const char *part : {"keep.tab", "2 GiB", "42273 records"})
            EXPECT_NE(t->WriteError.find(part), std::string::npos) << part << ": " << t->WriteError;
    EXPECT_EQ(within.WriteError.find("2 GiB"), std::string::npos) << within.WriteError;
    EXPECT_TRUE(Snapshot(folder.Path()) == before) << "nothing written, the old table stays";
}

// Reads a .mif file that these writers did not make and checks how its symbol, brush and pen, its
// texts and its field types arrive in the layer.
TEST_F(MapInfoTables, BrushSymbolAndPenColoursOfATableFromElsewhere)
{
    TabGrid tab(std::string(KORVEL_FIXTURES) + "/mapinfo/styles.mif", true, false, false, false, false,
                false);
    ASSERT_EQ(tab.Features.size(), 3u);
    EXPECT_EQ(tab.FeatureInfos[0].FeatureClass, MitabClass::Point);
    // In the file colours are 0xRRGGBB: 16711680 is red, 255 blue.
    EXPECT_EQ(tab.FeatureInfos[0].SymbolColour, Red);
    // 255 is blue in the file and becomes 0xFF0000 on the canvas.
    EXPECT_EQ(tab.FeatureInfos[1].BrushColour, Blue) << "Brush (2, 16711680, 255): the background";
    EXPECT_EQ(tab.Features[1]->penColour, static_cast<int32_t>(Blue));
    EXPECT_EQ(tab.Features[1]->penWidth, 3);
    // Five columns after MI_X comes MI_PenColour, past MI_Y, MI_part, MI_vert and MI_PenWidth. Row
    // 1 is the point, so row 2 is the second feature's first vertex. The cell has the file's 255,
    // while penColour above holds the same blue in canvas order.
    EXPECT_EQ(tab.GetCell(tab.XColumn + 5, 2), "255") << "the row keeps the file's colour";
    EXPECT_EQ(tab.Features[2]->penPattern, 5);
    EXPECT_EQ(tab.Features[2]->penColour, static_cast<int32_t>(Red));
    // A table in a Windows code page shows its texts right.
    EXPECT_EQ(ToUi(tab.Features[0]->texts[2]), QString::fromUtf8("r\xc3\xa9gion"));
    // The literal is split because a hexadecimal escape takes in all the hex digits that follow
    // it: written together, the e would become part of the escape after \xc3.
    EXPECT_EQ(ToUi(tab.Features[1]->texts[2]), QString::fromUtf8("Stra\xc3\x9f"
                                                                 "e"));
    // Smallint and Logical come back as GDAL gives them: Integer and Char (1).
    EXPECT_EQ(tab.Fields[0].TypeCode, 2);
    EXPECT_EQ(tab.Fields[1].TypeCode, 1);
    EXPECT_EQ(tab.Fields[1].Width, 1);
    EXPECT_EQ(tab.Features[1]->texts[0], "-3");
}

// Puts one field for each case into a single record, writes it and compares type, width, precision
// and text with what the reader finds. What comes back is not always what was given.
TEST_F(MapInfoTables, FieldTypesWrittenAndReadBack)
{
    // The first four members are what is written, the last four what is read. For instance 3.14159
    // in a field with three decimals returns as 3.142, and a width of 30 with 20 decimals is cut
    // to 20 with 16, which fills 1.5 up with zeros.
    struct Case {
        int code, width, precision;
        const char *value;
        int readCode, readWidth, readPrecision;
        const char *readValue;
    } cases[] = {
        {1, 20, 0, "text, with a comma", 1, 20, 0, "text, with a comma"},
        {2, 0, 0, "42", 2, 0, 0, "42"},
        {3, 0, 0, "7", 2, 0, 0, "7"}, // Smallint: written as Integer
        {4, 12, 3, "3.14159", 4, 12, 3, "3.142"},
        {4, 30, 20, "1.5", 4, 20, 16, "1.5000000000000000"}, // GDAL's limits
        {5, 10, 2, "2.5", 5, 0, 0, "2.5"},
        {6, 0, 0, "2024/03/01", 6, 10, 0, "2024/03/01"},
        {7, 0, 0, "true", 1, 1, 0, "T"}, // Logical: Char (1)
        {8, 0, 0, "12:34:56", 8, 9, 0, "12:34:56"},
        {9, 0, 0, "2024/03/01 12:34:56", 9, 19, 0, "2024/03/01 12:34:56"},
    };
    MITAB tab;
    std::vector<std::string> values;
    // The fields are named F0 to F9 after their case, and the values go in the same order, so
    // index i means the same case in all the checks below.
    for (size_t i = 0; i < std::size(cases); ++i) {
        tab.Fields.push_back(
            FieldType::Named("F" + std::to_string(i), cases[i].code, cases[i].width, cases[i].precision));
        values.push_back(cases[i].value);
    }
    tab.Features.push_back(Feature({{1, 2}}, values));
    const std::string path = folder.Path() + "types.tab";
    ASSERT_TRUE(tab.WriteMapInfoTab(path)) << tab.WriteError;
    TabGrid back(path, true, false, false, false, false, false);
    ASSERT_EQ(back.Fields.size(), std::size(cases));
    ASSERT_EQ(back.Features.size(), 1u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("type " + std::to_string(cases[i].code) + " width " + std::to_string(cases[i].width));
        EXPECT_EQ(back.Fields[i].TypeCode, cases[i].readCode);
        EXPECT_EQ(back.Fields[i].Width, cases[i].readWidth);
        EXPECT_EQ(back.Fields[i].Precision, cases[i].readPrecision);
        EXPECT_EQ(back.Features[0]->texts[i], cases[i].readValue);
    }
}

// Reads the fixture twice, with a row for each part and with a row for each vertex, then saves a
// copy and checks that the parts are still separate there.
TEST_F(MapInfoTables, PartsRowsAndRegionRings)
{
    // No fields, a two-part polyline of ten vertices and a region with a hole.
    const std::string path = std::string(KORVEL_FIXTURES) + "/mapinfo/parts.mif";
    TabGrid perPart(path, false, false, false, false, false, false);
    EXPECT_EQ(perPart.GetLine(0), "MI_ID,MI_X,MI_Y,MI_part,MI_vert,MI_PenWidth,MI_PenColour,MI_PenPattern");
    // With no fields in the table MI_ID is column 0, so x and y follow at 1 and 2.
    EXPECT_EQ(perPart.XColumn, 1);
    EXPECT_EQ(perPart.YColumn, 2);
    // The label menu has one entry more than the table has fields, so without fields only the item
    // index is left.
    ASSERT_EQ(perPart.LabelMenu.size(), 1u);
    EXPECT_EQ(perPart.LabelMenu[0].Caption, "MI_ItemIndex");
    EXPECT_FALSE(perPart.LabelMenu[0].Checked);
    ASSERT_EQ(perPart.Features.size(), 2u);
    // The header, two parts of the line and two rings of the region make five rows.
    EXPECT_EQ(perPart.RowCount, 1 + 2 + 2) << "one row per part";
    EXPECT_EQ(perPart.Features[0]->points.size(), 10u);
    // Column 3 is MI_part, which counts from 0, so the second part shows 1.
    EXPECT_EQ(perPart.GetCell(3, 2), "1") << "the second part's first vertex";
    // The hole: its ring joins the outline, and the crossing rule leaves it outside.
    const POLYGON &region = *perPart.Features[1];
    // Two closed rings of five vertices make ten, and the step back to the first vertex is the
    // eleventh.
    EXPECT_EQ(region.points.size(), 11u) << "both rings and the step back to the first vertex";
    EXPECT_TRUE(region.ContainsPoint(2, 2));
    // (5, 5) lies in the hole. A line drawn outwards from it crosses the hole's ring and then the
    // outline, an even number, which counts as outside. From (2, 2) the number is odd.
    EXPECT_FALSE(region.ContainsPoint(5, 5));
    EXPECT_EQ(perPart.FeatureInfos[1].PartCount, 2u);

    TabGrid perVertex(path, true, false, false, false, false, false);
    EXPECT_EQ(perVertex.RowCount, 1 + 10 + 10) << "the closing vertex is no row";
    // The eight MI_ columns alone, since the table has no fields.
    EXPECT_EQ(perVertex.ColCount, 8);

    // A copy keeps the parts apart: no segment joins them.
    const std::string copy = folder.Path() + "copy.tab";
    // The copy is made from the layer with the joined region, so the step between the rings must
    // be taken out again when it is written.
    ASSERT_TRUE(perVertex.SaveCopy(copy));
    TabGrid copied(copy, true, false, false, false, false, false);
    ASSERT_EQ(copied.FeatureInfos.size(), 2u);
    EXPECT_EQ(copied.FeatureInfos[0].PartCount, 2u);
    EXPECT_EQ(copied.FeatureInfos[1].PartCount, 2u);
    EXPECT_EQ(copied.FeatureInfos[1].FeatureClass, MitabClass::Region);
    if (HaveOgrinfo()) {
        const OgrInfo gdal = RunOgrinfo(copy);
        EXPECT_EQ(gdal.features, 2);
        // Two parts of the line and two rings; the vertices are ten and ten. The eleventh point
        // that the layer adds to the region is not in the file.
        EXPECT_EQ(gdal.parts, 4);
        EXPECT_EQ(gdal.vertices, 20);
    }
}

// Uses the mitab_c calls directly, without a MITAB or TabGrid around them: writes one line of two
// parts, tries two features that must be refused, closes and reads again.
TEST_F(MapInfoTables, LayerCallsWriteParts)
{
    const std::string path = folder.Path() + "layer.tab";
    {
        // The numbers are the bounds, 0 to 10 both ways, and have to be known before the first
        // feature. The vertices below stay inside them.
        MitabDatasetPtr dataset(
            mitab_c_create(path, "tab", "CoordSys Earth Projection 1, 104", 10, 0, 10, 0));
        ASSERT_TRUE(dataset);
        MitabFeaturePtr line(mitab_c_create_feature(dataset.get(), MitabClass::Polyline));
        const double x1[] = {0, 1, 2}, y1[] = {0, 1, 0}, x2[] = {5, 6}, y2[] = {5, 6};
        mitab_c_set_points(line.get(), 0, 3, x1, y1);
        mitab_c_set_points(line.get(), 1, 2, x2, y2);
        // These calls take the colour in the file's order, so 0xFF0000 is red here and returns
        // unchanged below.
        mitab_c_set_pen(line.get(), 3, 2, 0xFF0000);
        ASSERT_TRUE(mitab_c_write_feature(dataset.get(), line.get()));
        MitabFeaturePtr empty(mitab_c_create_feature(dataset.get(), MitabClass::Polyline));
        EXPECT_FALSE(mitab_c_write_feature(dataset.get(), empty.get())) << "no points, no shape";
        EXPECT_FALSE(mitab_c_create_feature(dataset.get(), MitabClass::Text)) << "texts are not written";
        // Closed by hand so that its result can be checked. The pointer has to release the dataset
        // first, or it would be closed a second time at the end of the block.
        ASSERT_TRUE(mitab_c_close(dataset.release()));
    }
    MitabDatasetPtr dataset(mitab_c_open(path));
    ASSERT_TRUE(dataset);
    EXPECT_EQ(mitab_c_get_field_count(dataset.get()), 1) << "the field a table needs";
    const int64_t id = mitab_c_next_feature_id(dataset.get(), -1);
    MitabFeaturePtr line(mitab_c_read_feature(dataset.get(), id));
    ASSERT_TRUE(line);
    EXPECT_EQ(mitab_c_get_type(line.get()), MitabClass::Polyline);
    EXPECT_EQ(mitab_c_get_parts(line.get()), 2);
    EXPECT_EQ(mitab_c_get_vertex_count(line.get(), 1), 2);
    EXPECT_EQ(mitab_c_get_vertex_x(line.get(), 1, 1), 6);
    EXPECT_EQ(mitab_c_get_vertex_x(line.get(), 7, 0), 0) << "out of range reads as 0";
    EXPECT_EQ(mitab_c_get_pen_width(line.get()), 3);
    EXPECT_EQ(mitab_c_get_pen_color(line.get()), 0xFF0000);
    // No id after the first: the refused empty line has left no record behind.
    EXPECT_EQ(mitab_c_next_feature_id(dataset.get(), id), -1);
}

// Loads the same table twice into one layer. If the second load added to what was there, the layer
// would end up with ten features instead of five and six fields instead of three.
TEST_F(MapInfoTables, LoadingAgainStartsAfresh)
{
    MITAB tab;
    FillMixed(tab);
    const std::string path = folder.Path() + "again.tab";
    ASSERT_TRUE(tab.WriteMapInfoTab(path));
    TabGrid layer(path, true, false, false, false, false, false);
    const auto fields = layer.Fields.size();
    const auto count = layer.WorldExtents[0].count;
    const float min = layer.WorldExtents[0].min;
    // Called on the layer that already holds the table, with no clearing by the caller.
    layer.LoadTab(path, false);
    EXPECT_EQ(layer.Fields.size(), fields);
    EXPECT_EQ(layer.WorldExtents[0].count, count);
    EXPECT_EQ(layer.WorldExtents[0].min, min);
    EXPECT_EQ(layer.Features.size(), 5u);
    // One entry for each field and one for the item index.
    EXPECT_EQ(layer.LabelMenu.size(), fields + 1);
}

TEST_F(MapInfoTables, ReadingLeavesGdalsFileSettingsAsTheyWere)
{
    // The reader turns GDAL's read cache on for its own files only: whatever this thread had set
    // before, or nothing, holds again after the table is read.
    MITAB tab;
    FillMixed(tab);
    const std::string path = folder.Path() + "settings.tab";
    ASSERT_TRUE(tab.WriteMapInfoTab(path));
    // The two states before reading: nothing set, and a value the reader would have to change. The
    // cast gives both entries one type, without which the loop could not deduce the list's.
    for (const char *before : {static_cast<const char *>(nullptr), "FALSE"}) {
        CPLSetThreadLocalConfigOption("VSI_CACHE", before);
        TabGrid layer(path, true, false, false, false, false, false);
        EXPECT_EQ(layer.Features.size(), 5u);
        // Asked with a null default, so that an option that is not set can be told from one that
        // is. The comparison puts a word in place of null, since a std::string cannot be made from
        // a null pointer.
        const char *after = CPLGetThreadLocalConfigOption("VSI_CACHE", nullptr);
        EXPECT_EQ(after ? std::string(after) : "(unset)", before ? std::string(before) : "(unset)");
        // The size is unset before both rounds, so it must be unset afterwards in both.
        EXPECT_EQ(CPLGetThreadLocalConfigOption("VSI_CACHE_SIZE", nullptr), nullptr);
    }
    // The setting belongs to the thread and outlives the test, so it is taken away for the tests
    // that follow.
    CPLSetThreadLocalConfigOption("VSI_CACHE", nullptr);
}

// Two causes of failure, a coordinate system that cannot be read and a folder that is not there,
// each tried with both writers. The folder must look the same after each case.
TEST_F(MapInfoTables, FailedWriteLeavesTheOldTable)
{
    const std::string path = WriteKeptTable();
    const auto before = Snapshot(folder.Path());

    struct Case {
        std::string coordSys, target;
    } cases[] = {
        {"CoordSys Nonsense 99", path},
        {"CoordSys Earth Projection 1, 104", folder.Path() + "no/such/folder/keep.tab"},
    };
    for (const Case &c : cases) {
        MITAB bad;
        FillMixed(bad);
        bad.CoordSys = c.coordSys;
        EXPECT_FALSE(bad.WriteMapInfoTab(c.target)) << c.coordSys;
        EXPECT_FALSE(bad.WriteError.empty());
        EXPECT_FALSE(bad.WriteMapInfoPoints(c.target));
        EXPECT_EQ(Snapshot(folder.Path()), before) << "nothing written, nothing replaced, no _alt.tab";
    }
    // Two cases with two writers each, and one message for each failed write.
    EXPECT_EQ(interaction.Texts("error").size(), 4u);
    EXPECT_TRUE(interaction.Saw("keep.tab"));
}

// A single feature that a table cannot hold makes the whole write fail, instead of leaving a table
// that is short of one feature.
TEST_F(MapInfoTables, AFeatureThatCannotBeWrittenFailsTheWholeTable)
{
    const std::string path = WriteKeptTable();
    const auto before = Snapshot(folder.Path());

    MITAB bad;
    FillMixed(bad);
    bad.Features.push_back(Feature({{1, 1}}, {}, Red, MitabClass::Text)); // no shape a table holds
    EXPECT_FALSE(bad.WriteMapInfoTab(path));
    // The mixed table's empty feature is left out too, but does not count as skipped; only the one
    // of class Text does.
    EXPECT_EQ(bad.SkippedFeatures, 1);
    // The total is taken from memory and includes the empty feature: six from FillMixed and the
    // added one give 1 of 7.
    const std::string count = "1 of " + std::to_string(bad.Features.size()) + " features";
    EXPECT_NE(bad.WriteError.find(count), std::string::npos) << bad.WriteError;
    EXPECT_EQ(Snapshot(folder.Path()), before) << "the old table stays whole";
    ASSERT_EQ(interaction.Texts("error").size(), 1u);
    EXPECT_NE(interaction.Texts("error")[0].find(path), std::string::npos);
}

TEST_F(MapInfoTables, EmptyFeaturesDoNotStretchTheBounds)
{
    // Vertices without any empty feature beside them, and with one: the coordinates must survive.
    for (const bool withEmpty : {false, true}) {
        MITAB tab;
        if (withEmpty)
            tab.Features.push_back(Feature({}, {}));
        tab.Features.push_back(Feature({{500000.123, 7000000.456}, {500001.5, 7000002.25}}, {}));
        const std::string path = folder.Path() + (withEmpty ? "with.tab" : "without.tab");
        ASSERT_TRUE(tab.WriteMapInfoTab(path));
        TabGrid back(path, true, false, false, false, false, false);
        ASSERT_EQ(back.Features.size(), 1u);
        EXPECT_NEAR(back.Features[0]->points[0].x, 500000.123, 1e-6);
        EXPECT_NEAR(back.Features[0]->points[0].y, 7000000.456, 1e-6);
        EXPECT_NEAR(back.Features[0]->points[1].y, 7000002.25, 1e-6);
    }
    // Without fields and features there are no bounds to take from vertices, yet the table must be
    // written and open as a vector layer.
    MITAB empty;
    const std::string path = folder.Path() + "empty.tab";
    ASSERT_TRUE(empty.WriteMapInfoTab(path));
    TabGrid back(path, true, false, false, false, false, false);
    EXPECT_TRUE(back.Vector);
    EXPECT_TRUE(back.Features.empty());
}

// When a colour column is chosen, the writer asks ColourOfText for each feature's colour and
// passes over its pen. All three pens are green, so red and blue can only come from the values.
TEST_F(MapInfoTables, ColoursByAttributeValue)
{
    MITAB tab;
    tab.Fields = {FieldType::Named("Name", 1, 10), FieldType::Named("Value", 5)};
    tab.Features.push_back(Feature({{0, 0}, {1, 1}}, {"low", "-1"}, Green));
    tab.Features.push_back(Feature({{0, 0}, {2, 1}}, {"high", "5"}, Green));
    tab.Features.push_back(Feature({{0, 0}, {3, 1}}, {"short"}, Green));
    // Counts from 0, so this selects Value. The third feature has only one text, none at index 1,
    // and keeps its green pen.
    tab.Colours.SelectedIndex = 1;
    tab.Colours.ColourOfText = [](std::string_view v) { return StrToFloatDefault(v, 0) > 0 ? Red : Blue; };
    const std::string path = folder.Path() + "coloured.tab";
    ASSERT_TRUE(tab.WriteMapInfoTab(path));
    TabGrid back(path, true, false, false, false, false, false);
    ASSERT_EQ(back.Features.size(), 3u);
    EXPECT_EQ(back.Features[0]->penColour, static_cast<int32_t>(Blue));
    EXPECT_EQ(back.Features[1]->penColour, static_cast<int32_t>(Red));
    EXPECT_EQ(back.Features[2]->penColour, static_cast<int32_t>(Green)) << "too few texts: its own pen";
}

// The companions take the case of the extension asked for, .TAB giving .DAT, .MAP and .ID. This
// matters where file names differ by case.
TEST_F(MapInfoTables, UpperCaseCompanions)
{
    MITAB tab;
    FillMixed(tab);
    const std::string path = folder.Path() + "UPPER.TAB";
    ASSERT_TRUE(tab.WriteMapInfoTab(path));
    for (const char *name : {"UPPER.TAB", "UPPER.DAT", "UPPER.MAP", "UPPER.ID"})
        EXPECT_TRUE(fs::exists(folder.Path() + name)) << name;
    // Companions named in another case than the table open as well.
    fs::rename(folder.Path() + "UPPER.TAB", folder.Path() + "Upper.tab");
    TabGrid back(folder.Path() + "Upper.tab", true, false, false, false, false, false);
    EXPECT_TRUE(back.Vector);
    EXPECT_EQ(back.Features.size(), 5u);
}

// Writes a good table for each case, damages it, and expects one message that names the table, a
// layer with nothing in it and a folder left as it was.
TEST_F(MapInfoTables, BrokenTablesGiveAMessageAndAnEmptyLayer)
{
    MITAB tab;
    FillMixed(tab);
    struct Case {
        const char *what;
        std::function<void(const std::string &base)> spoil;
        // Left empty for the truncated files. Searching for an empty text finds it at position 0,
        // so the check on the reason passes for them whatever the message says.
        const char *reason = ""; // in the message after the table's base name
    } cases[] = {
        {"missing .dat", [](const std::string &base) { fs::remove(base + ".dat"); }, ".dat is missing"},
        {"missing .map", [](const std::string &base) { fs::remove(base + ".map"); }, ".map is missing"},
        {"missing .dat and .map",
         [](const std::string &base) {
             fs::remove(base + ".map");
             fs::remove(base + ".dat");
         },
         ".dat and broken2.map are missing"},
        {"truncated .map", [](const std::string &base) { fs::resize_file(base + ".map", 700); }},
        {"truncated .dat", [](const std::string &base) { fs::resize_file(base + ".dat", 40); }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The number follows the order of the cases. The one that lacks two files is the third,
        // broken2, and its expected reason holds that name, so a case put in before it would need
        // the text changed.
        const std::string base = folder.Path() + "broken" + std::to_string(n++);
        ASSERT_TRUE(tab.WriteMapInfoTab(base + ".tab"));
        c.spoil(base);
        // Taken after the damage, so the comparison below shows that reading neither repairs nor
        // adds anything.
        const auto before = Snapshot(folder.Path());
        interaction.Clear();
        TabGrid layer(base + ".tab", true, false, false, false, false, false);
        EXPECT_FALSE(layer.Loaded);
        EXPECT_TRUE(layer.Features.empty());
        ASSERT_EQ(interaction.Texts("error").size(), 1u);
        const std::string error = interaction.Texts("error")[0];
        EXPECT_NE(error.find(base + ".tab"), std::string::npos);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find("no reason"), std::string::npos) << error;
        EXPECT_EQ(Snapshot(folder.Path()), before);
        // A layer that is not loaded has nothing to copy, and SaveCopy must say so rather than
        // write an empty table.
        EXPECT_FALSE(layer.SaveCopy(folder.Path() + "copy.tab"));
    }
}

// A reference is looked up in the table's own folder without regard to case and with either kind
// of slash. Where its folders do not lead to a file there, the file name alone is tried beside the
// table.
TEST(RasterReference, ResolvedInsideTheTablesFolder)
{
    TableFolder folder;
    folder.Write("map.jpg", "x");
    fs::create_directories(folder.Path() + "Sub");
    folder.Write("Sub/Photo.PNG", "x");
    const std::string dir = folder.Path();
    // The path from another computer and the one with .. both end at dir + map.jpg, by their last
    // part. A missing gone.jpg still gives a path in the folder, while a reference of one letter
    // and an empty one come back unchanged.
    struct Case {
        std::string reference, expected;
    } cases[] = {
        {"map.jpg", dir + "map.jpg"},
        {"MAP.JPG", dir + "map.jpg"},
        {"sub\\photo.png", dir + "Sub/Photo.PNG"},
        {"C:\\Surveys\\maps\\map.jpg", dir + "map.jpg"},
        {"..\\..\\etc\\map.jpg", dir + "map.jpg"},
        {dir + "Sub/Photo.PNG", dir + "Sub/Photo.PNG"},
        {"/no/such/place/map.jpg", dir + "map.jpg"},
        {"gone.jpg", dir + "gone.jpg"},
        {"a", "a"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResolveRasterReference(dir, c.reference), c.expected) << c.reference;
}

TEST(RasterReference, MissingImageRepairedOrReported)
{
    // The image named here, scan.jpg, is in none of the folders below. Repair means finding a
    // picture of the same base name, scan.png, and writing it into the File line.
    const std::string registration =
        "!table\r\n!version 300\r\n!charset WindowsLatin1\r\n\r\nDefinition Table\r\n"
        "  File \"C:\\old\\scan.jpg\"\r\n  Type \"RASTER\"\r\n"
        "  (500000,7000000) (0,0) Label \"Pt 1\",\r\n"
        "  CoordSys Earth Projection 1, 104\r\n  Units \"degree\"\r\n";
    {
        SCOPED_TRACE("nothing to repair with: reported, nothing changed");
        ScriptedInteraction interaction;
        TableFolder folder;
        const std::string path = folder.Write("scan.tab", registration);
        TabGrid layer(path, true, false, false, false, false, false);
        EXPECT_FALSE(layer.Loaded);
        EXPECT_EQ(interaction.Texts("error").size(), 1u);
        EXPECT_EQ(ReadBytes(path), registration);
        EXPECT_FALSE(fs::exists(folder.Path() + "scan.tab_bak"));
    }
    {
        SCOPED_TRACE("declined: nothing changed");
        ScriptedInteraction interaction;
        // Gives the answer in advance to a question that contains this text. AllUsed below then
        // shows that the question really was asked.
        interaction.ExpectQuestion("DOES NOT EXIST", Answer::Cancel);
        TableFolder folder;
        const std::string path = folder.Write("scan.tab", registration);
        folder.Write("scan.png", "png");
        TabGrid layer(path, true, false, false, false, false, false);
        EXPECT_FALSE(layer.Loaded);
        EXPECT_TRUE(interaction.AllUsed());
        EXPECT_EQ(ReadBytes(path), registration);
    }
    {
        SCOPED_TRACE("repaired without asking");
        ScriptedInteraction interaction;
        TableFolder folder;
        const std::string path = folder.Write("scan.tab", registration);
        folder.Write("scan.png", "png");
        // A backup from before is already there and must not be replaced, or the oldest state of
        // the table would be lost.
        folder.Write("scan.tab_bak", "an older backup");
        // The fifth flag, true only here among these four blocks, lets the repair go ahead without
        // a question.
        TabGrid layer(path, true, false, false, false, true, false);
        EXPECT_TRUE(layer.Loaded);
        EXPECT_FALSE(layer.Vector);
        EXPECT_EQ(layer.RasterImage.fullPath, folder.Path() + "scan.png");
        EXPECT_NE(ReadBytes(path).find("File \"scan.png\""), std::string::npos);
        EXPECT_EQ(ReadBytes(folder.Path() + "scan.tab_bak"), "an older backup") << "the first backup stays";
        EXPECT_TRUE(interaction.Texts("error").empty());
    }
    {
        SCOPED_TRACE("repaired on OK, the backup holds the table as it was");
        ScriptedInteraction interaction;
        interaction.ExpectQuestion("scan.png", Answer::Ok);
        TableFolder folder;
        const std::string path = folder.Write("scan.tab", registration);
        folder.Write("scan.png", "png");
        TabGrid layer(path, true, false, false, false, false, false);
        EXPECT_TRUE(layer.Loaded);
        // The backup is taken before the change, so it still has the old path, while the table
        // itself now names scan.png.
        EXPECT_NE(ReadBytes(folder.Path() + "scan.tab_bak").find("C:\\old\\scan.jpg"), std::string::npos);
    }
}

// Repairs tables whose image name also occurs elsewhere in the header, and compares the whole
// file, so a change at any other place shows.
TEST(RasterReference, RepairChangesOnlyThePathOfTheFileLine)
{
    // Puts together the same header around a given File line. The expected text is built the same
    // way from the repaired line, which leaves that line as the only permitted difference.
    const auto registration = [](const std::string &fileLine) {
        return "!table\r\n!version 300\r\n!charset WindowsLatin1\r\n\r\nDefinition Table\r\n" + fileLine +
               "\r\n  Type \"RASTER\"\r\n  (500000,7000000) (0,0) Label \"Pt 1 e\",\r\n"
               "  CoordSys Earth Projection 1, 104\r\n  Units \"degree\"\r\n";
    };
    // The names are chosen to mislead a plain search: e occurs already in !table, TABLE matches it
    // when case is ignored, and Pt begins the label. The last two lines check that a trailing
    // blank, a leading tab and a name without quotes keep their form.
    struct Case {
        std::string fileLine, repaired;
    } cases[] = {
        {"  File \"e\"", "  File \"scan.png\""},
        {"  File \"TABLE\"", "  File \"scan.png\""},
        {"  File \"Pt\" ", "  File \"scan.png\" "},
        {"\tFile old.jpg", "\tFile scan.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileLine);
        ScriptedInteraction interaction;
        TableFolder folder;
        const std::string path = folder.Write("scan.tab", registration(c.fileLine));
        folder.Write("scan.png", "png");
        TabGrid layer(path, true, false, false, false, true, false);
        EXPECT_TRUE(layer.Loaded);
        EXPECT_EQ(ReadBytes(path), registration(c.repaired));
        EXPECT_EQ(ReadBytes(folder.Path() + "scan.tab_bak"), registration(c.fileLine));
    }
}

// ReadRasterPicture goes by what a file contains: GDAL would recognise the XML below as a virtual
// raster despite its .png name, and here that must give a null image and a reason.
TEST(RasterReference, PicturesAreReadOnlyAsPictures)
{
    TableFolder folder;
    QImage secret(4, 4, QImage::Format_RGB32);
    secret.fill(Qt::red);
    ASSERT_TRUE(secret.save(ToUi(folder.Path() + "secret.png")));
    // A virtual raster under a picture's name, leading to another file.
    const std::string disguised = folder.Write(
        "img.png", "<VRTDataset rasterXSize=\"4\" rasterYSize=\"4\"><VRTRasterBand dataType=\"Byte\" "
                   "band=\"1\"><SimpleSource><SourceFilename relativeToVRT=\"1\">secret.png</SourceFilename>"
                   "<SourceBand>1</SourceBand></SimpleSource></VRTRasterBand></VRTDataset>\n");
    std::string error;
    EXPECT_TRUE(ReadRasterPicture(disguised, error).isNull());
    EXPECT_FALSE(error.empty());
    // Emptied so that a reason shown below belongs to the second picture and not to the first.
    error.clear();
    // The picture that the virtual raster points to opens when it is asked for directly, so the
    // refusal above is due to the XML and not to the picture.
    EXPECT_EQ(ReadRasterPicture(folder.Path() + "secret.png", error).size(), QSize(4, 4)) << error;
}

// Compares FormatFifteenDigits with printf's %.15g, on chosen values and on random ones spread
// evenly over the powers of ten.
TEST(MapInfoRows, CoordinatesAreWrittenWithFifteenDigits)
{
    // Values whose shortest text has more than 15 digits, fewer, and the ends of the range.
    std::vector<double> values = {0.1 + 0.2,
                                  500012.501,
                                  1e-4,
                                  -1e-4,
                                  999999999999999.9,
                                  2.0 / 3,
                                  7000000.123456789,
                                  0.5,
                                  -123456.78901,
                                  123456789012.34567,
                                  1.0,
                                  0.00012345678901234567};
    // A fixed seed, so that a failure can be repeated with the same values.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-4, 15);
    for (int i = 0; i < 20000; ++i) {
        const double v = std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1);
        // From 1e-4 up to 1e15 is where %.15g does without an exponent, apart from values that
        // round up to the end. The test keeps out a power that rounding has put just beyond either
        // limit.
        if (std::fabs(v) >= 1e-4 && std::fabs(v) < 1e15)
            values.push_back(v);
    }
    for (const double v : values) {
        char expected[64], ours[32];
        std::snprintf(expected, sizeof expected, "%.15g", v);
        // The function returns the end of the text, and the string is made from the two pointers,
        // so the check does not rely on a closing zero. The longest plain form, a minus, 0.000 and
        // fifteen digits, has 21 characters and fits the 32.
        const char *end = FormatFifteenDigits(ours, v);
        ASSERT_EQ(std::string(static_cast<const char *>(ours), end), expected) << v;
    }
}
