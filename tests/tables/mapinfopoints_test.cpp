// Font-point tables: read back through GDAL (sequentially and through their spatial index), by our own
// table layer and by ogrinfo, with the fields, values, coordinates and symbols they were given.

#include "tables/mapinfotab.h"

#include "platform/uitext.h"
#include "tables/mitablayer.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/mapinfopoints.h"
#include "tests/tables/ogrinfo.h"
#include "tests/tables/tablefiles.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Writes point tables with MITAB and reads them back by independent routes: GDAL's vector
// interface, the mitab interface, TabGrid, ogrinfo and the raw bytes of the .map file. Points are
// either streamed from a list of Given through StreamOf or set as features of the MITAB. The
// checks rely on order, as the n-th point given must come back as feature n. The fixture's folder
// holds the tables, and its interaction collects the messages that the tests count at the end.
const std::string Mga54 = "CoordSys Earth Projection 8, 33, \"m\", 141, 0, 0.9996, 500000, 10000000";
const std::string LongLat = "CoordSys Earth Projection 1, 104";

struct Given {
    double x, y;
    int32_t width;  // the symbol size less 5
    int32_t colour; // canvas colour 0x00BBGGRR
    std::string name;
};

// Gives the writer two functions, one that goes back to the first point and one that hands out the
// next. The points are captured by reference, so the vector must outlive the stream.
PointStream StreamOf(const std::vector<Given> &points)
{
    auto next = std::make_shared<size_t>(0);
    // Both functions hold this one counter. With a copy in each, starting again would not move the
    // position the other reads from.
    return {[next] {
                *next = 0;
                return true;
            },
            [next, &points](TablePoint &p) {
                // At the end p is left untouched and false ends the stream; an empty list ends at
                // the first call.
                if (*next == points.size())
                    return false;
                const Given &g = points[(*next)++];
                p.X = g.x;
                p.Y = g.y;
                p.PenWidth = g.width;
                p.PenColour = g.colour;
                p.Texts = {g.name};
                return true;
            }};
}

// A unique_ptr doesn't call its deleter for null, so a failed open needs no special care here.
struct GdalCloser {
    void operator()(void *dataset) const { GDALClose(dataset); }
};
using GdalPtr = std::unique_ptr<void, GdalCloser>;

// The pointer is null when GDAL can't open the table, so callers assert on it before use.
// Registering the drivers again for each table does no harm.
GdalPtr OpenWithGdal(const std::string &path)
{
    GDALAllRegister();
    return GdalPtr(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
}

// The feature numbers GDAL finds inside the rectangle, through the table's spatial index.
std::vector<int64_t> FoundInside(OGRLayerH layer, double minX, double minY, double maxX, double maxY)
{
    std::vector<int64_t> ids;
    OGR_L_SetSpatialFilterRect(layer, minX, minY, maxX, maxY);
    OGR_L_ResetReading(layer);
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
        ids.push_back(OGR_F_GetFID(f));
        // Each feature handed out belongs to the caller and has to be destroyed.
        OGR_F_Destroy(f);
    }
    // The filter stays on the layer until it is removed, and would narrow later reads and counts.
    OGR_L_SetSpatialFilter(layer, nullptr);
    // The index may give points in the order of its blocks, while the expected list is in
    // ascending order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// GoogleTest makes a new fixture for each test, so neither messages nor files carry over from one
// to the next.
class PointTables : public ::testing::Test {
protected:
    ScriptedInteraction interaction;
    TableFolder folder;
};

} // namespace

// Every kind of point set reads back through GDAL as it was given: count, position within the table's
// integer precision, name, font symbol (number, font, size, colour), bounds and coordinate system; the
// spatial index finds exactly the points inside a rectangle, also when it takes several levels; our
// own table layer reads the table too.
TEST_F(PointTables, ReadBackThroughGdalAndOurLayer)
{
    struct Case {
        const char *name;
        std::string coordSys;
        std::function<std::vector<Given>()> points;
    };
    // Lays the points out in rows of 97, with widths 0 to 3 and the colours red, green and blue in
    // turn. With a step of 10, point 98 is in column 1 of row 1, at 500010.125, 7000010.25, with
    // width 2 and blue (0xFF0000 in canvas order).
    const auto grid = [](int count, double step) {
        std::vector<Given> points;
        for (int i = 0; i < count; ++i)
            points.push_back({500000.125 + (i % 97) * step, 7000000.25 + (i / 97) * step, i % 4,
                              0x0000FF << (8 * (i % 3)), "P" + std::to_string(i)});
        return points;
    };
    const std::vector<Case> cases = {
        {"none", Mga54, [] { return std::vector<Given>(); }},
        {"one", Mga54,
         [] {
             // The three colour bytes differ, so a swap of red and blue would show.
             return std::vector<Given>{{512345.678, 7123456.789, 1, 0x123456, "Only"}};
         }},
        {"far apart", LongLat,
         [] {
             // Nearly the whole range of longitude and latitude, which gives the coarsest integers
             // for degrees. Width 40 makes a symbol of 45 points, close to the upper limit of 48.
             return std::vector<Given>{{-179.99, -89.5, 0, 0xFF0000, "West"},
                                       {179.99, 89.5, 2, 0x00FF00, "East"},
                                       {0.001, 0.001, 40, 0x0000FF, "Middle"}};
         }},
        {"one spot", Mga54,
         [] {
             // Points without any extent. At 18 to an object block, 40 of them need three blocks
             // whose boxes are all the same.
             return std::vector<Given>(40, Given{500000, 7000000, 1, 0x00FF00, "Same"});
         }},
        // 12,000 points fill 667 object blocks: 27 index blocks above them, two above those, one root.
        {"three index levels", Mga54, [&] { return grid(12000, 10); }},
        {"close together", Mga54, [&] { return grid(500, 0.01); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Given> points = c.points();
        MITAB tab;
        tab.CoordSys = c.coordSys;
        tab.Fields = {FieldType::Named("Name", 1, 12)};
        const std::string path = folder.Path() + std::string(c.name) + ".tab";
        ASSERT_TRUE(tab.WriteMapInfoPoints(path, StreamOf(points))) << tab.WriteError;

        GdalPtr gdal = OpenWithGdal(path);
        ASSERT_TRUE(gdal);
        OGRLayerH layer = GDALDatasetGetLayer(gdal.get(), 0);
        ASSERT_EQ(OGR_L_GetFeatureCount(layer, TRUE), static_cast<GIntBig>(points.size()));
        OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
        ASSERT_EQ(OGR_FD_GetFieldCount(defn), 1);
        EXPECT_STREQ(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(defn, 0)), "Name");
        EXPECT_EQ(OGR_Fld_GetWidth(OGR_FD_GetFieldDefn(defn, 0)), 12);
        // With no points these stay infinite. The tolerance then falls back on its 0.0001 floor,
        // and the bounds are used only where there are points.
        double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
        for (const Given &g : points) {
            minX = std::min(minX, g.x);
            maxX = std::max(maxX, g.x);
            minY = std::min(minY, g.y);
            maxY = std::max(maxY, g.y);
        }
        // The integers the table stores span three times the points' extent.
        const double tolerance = 3 * std::max({maxX - minX, maxY - minY, 0.0001}) / 2e9 + 1e-9;
        int wrong = 0;
        size_t i = 0;
        OGR_L_ResetReading(layer);
        while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
            // Stops before reading past the list if the table holds more features than were given.
            ASSERT_LT(i, points.size());
            const Given &g = points[i++];
            OGRGeometryH geometry = OGR_F_GetGeometryRef(f);
            char colour[16];
            // The style wants red first while the canvas colour has red in its lowest byte, so the
            // bytes go out from the low end: 0x123456 becomes c:#563412.
            std::snprintf(colour, sizeof colour, "c:#%02x%02x%02x", g.colour & 0xFF, (g.colour >> 8) & 0xFF,
                          (g.colour >> 16) & 0xFF);
            const std::string style = OGR_F_GetStyleString(f) ? OGR_F_GetStyleString(f) : "";
            // The size is the width plus 5, held within 1 to 48, so width 1 is written as 6pt.
            const std::string size = "s:" + std::to_string(std::clamp(g.width + 5, 1, 48)) + "pt";
            // The geometry is tested first, as the coordinate calls need one. StreamOf gives
            // neither a symbol number nor a font, so 35 and "Map Symbols" are what the table code
            // supplies itself.
            const bool same =
                geometry && std::abs(OGR_G_GetX(geometry, 0) - g.x) <= tolerance &&
                std::abs(OGR_G_GetY(geometry, 0) - g.y) <= tolerance &&
                OGR_F_GetFieldAsString(f, 0) == g.name && style.find("font-sym-35") != std::string::npos &&
                style.find("f:\"Map Symbols\"") != std::string::npos &&
                style.find(colour) != std::string::npos && style.find(size) != std::string::npos;
            // Every wrong point is counted but only the first three are printed, so a fault in all
            // 12,000 doesn't flood the output.
            if (!same && ++wrong < 4)
                ADD_FAILURE() << "point " << i << ": " << (geometry ? OGR_G_GetX(geometry, 0) : 0) << " "
                              << (geometry ? OGR_G_GetY(geometry, 0) : 0) << " "
                              << OGR_F_GetFieldAsString(f, 0) << " " << style;
            OGR_F_Destroy(f);
        }
        // Catches a table that ends early, which the loop alone would not notice.
        EXPECT_EQ(i, points.size());
        EXPECT_EQ(wrong, 0);
        if (!points.empty()) {
            OGREnvelope extent;
            ASSERT_EQ(OGR_L_GetExtent(layer, &extent, TRUE), OGRERR_NONE);
            EXPECT_NEAR(extent.MinX, minX, tolerance);
            EXPECT_NEAR(extent.MaxX, maxX, tolerance);
            EXPECT_NEAR(extent.MinY, minY, tolerance);
            EXPECT_NEAR(extent.MaxY, maxY, tolerance);
            // Rectangles over a part, the whole and none of the points, through the index.
            const double dx = std::max(maxX - minX, 1e-3), dy = std::max(maxY - minY, 1e-3);
            // The fractions keep the edges away from the grid's points, where rounding to integers
            // could move a point across. With 97 columns 10 apart, 0.31 of the 960 width is 297.6,
            // between the columns at 290 and 300. The least size of 0.001 keeps a box open when
            // the points have no extent.
            const double boxes[][4] = {
                {minX + 0.31 * dx, minY + 0.23 * dy, minX + 0.57 * dx, minY + 0.71 * dy},
                {minX - dx, minY - dy, maxX + dx, maxY + dy},
                {minX + 0.01 * dx, maxY + 0.5 * dy, maxX, maxY + dy},
                {minX - 0.1 * dx, minY - 0.1 * dy, minX + 0.05 * dx, minY + 0.9 * dy}};
            for (const auto &box : boxes) {
                // The expected answer comes from testing every point without the index. Feature
                // numbers start at 1, hence k + 1.
                std::vector<int64_t> want;
                for (size_t k = 0; k < points.size(); ++k)
                    if (points[k].x >= box[0] && points[k].x <= box[2] && points[k].y >= box[1] &&
                        points[k].y <= box[3])
                        want.push_back(static_cast<int64_t>(k + 1));
                EXPECT_EQ(FoundInside(layer, box[0], box[1], box[2], box[3]), want)
                    << "inside " << box[0] << " " << box[1] << " " << box[2] << " " << box[3];
            }
        }
        // GDAL's dataset is closed before the same table is opened through another interface.
        gdal.reset();
        MitabDatasetPtr table(mitab_c_open(path));
        ASSERT_TRUE(table) << MitabLastError();
        // GDAL tells no coordinate system for a table without objects, whoever wrote it.
        if (!points.empty()) {
            // Only the beginning is compared, so anything that follows the projection is left
            // free.
            const std::string coordSys = mitab_c_get_extended_mif_coordsys(table.get());
            EXPECT_EQ(coordSys.substr(0, c.coordSys.size()), c.coordSys);
        }
        table.reset();

        TabGrid back(path, true, false, false, false, false, false);
        ASSERT_TRUE(back.Loaded && back.Vector);
        ASSERT_EQ(back.Features.size(), points.size());
        // Looks at about 50 points spread over the table: every 240th of 12,000, and each one when
        // there are fewer than 100.
        for (size_t k = 0; k < points.size(); k += std::max<size_t>(1, points.size() / 50)) {
            EXPECT_NEAR(back.Features[k]->points[0].x, points[k].x, tolerance) << k;
            EXPECT_NEAR(back.Features[k]->points[0].y, points[k].y, tolerance) << k;
            EXPECT_EQ(back.FeatureInfos[k].FeatureClass, MitabClass::FontPoint) << k;
            // Our layer gives the colour in canvas order, so it is compared without swapping
            // bytes.
            EXPECT_EQ(back.FeatureInfos[k].SymbolColour, static_cast<TColor>(points[k].colour)) << k;
            EXPECT_EQ(back.Features[k]->texts, std::vector<std::string>{points[k].name}) << k;
        }
    }
    EXPECT_EQ(interaction.Texts("error").size(), 0u);
}

// The values of every field type a point table holds, as GDAL reads them back: texts cut to the field's
// width in characters of the table's code page (a name of non-ASCII letters included), numbers from the
// leading number of their text (0 when there is none, an Integer held within 32 bits), Decimals rounded to
// their places, Logicals from the first letter.
TEST_F(PointTables, FieldValuesAsGdalReadsThem)
{
    MITAB tab;
    tab.CoordSys = Mga54;
    tab.Fields = {FieldType::Named("Name", 1, 6),      FieldType::Named("Count", 2),
                  FieldType::Named("Grade", 4, 10, 3), FieldType::Named("Value", 5),
                  FieldType::Named("Small", 3),        FieldType::Named("Flag", 7, 1)};
    struct Row {
        std::vector<std::string> given, read;
    };
    // "Pünktchen" keeps six characters although ü takes two bytes in UTF-8, and 99999999999 stops
    // at the largest 32-bit integer, 2147483647. The last row has one text for six fields; the
    // missing ones read back as if they were empty.
    const std::vector<Row> rows = {
        {{"P0", "12", "3.14159", "2.5", "7", "T"}, {"P0", "12", "3.142", "2.5", "7", "T"}},
        {{"Pünktchen", "-7", "-0.0126", "1e300", "-3", "no"},
         {"Pünktc", "-7", "-0.013", "1e+300", "-3", "F"}},
        {{"", "", "", "", "", ""}, {"", "0", "0.000", "0", "0", "F"}},
        {{"abcdefghij", "x12", "abc", "12abc", "99999", "yes"}, {"abcdef", "0", "0.000", "12", "99999", "T"}},
        {{"abüü", "99999999999", "1.5", "-0.25", "40000", "1"},
         {"abüü", "2147483647", "1.500", "-0.25", "40000", "T"}},
        {{"short"}, {"short", "0", "0.000", "0", "0", "F"}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        auto p = std::make_unique<POLYGON>();
        p->AddPoint(500000.0 + i * 1000.5, 7000000.0 - i * 333.25);
        p->texts = rows[i].given;
        tab.Features.push_back(std::move(p));
    }
    const std::string path = folder.Path() + "fields.tab";
    ASSERT_TRUE(tab.WriteMapInfoPoints(path)) << tab.WriteError;

    GdalPtr gdal = OpenWithGdal(path);
    ASSERT_TRUE(gdal);
    OGRLayerH layer = GDALDatasetGetLayer(gdal.get(), 0);
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
    ASSERT_EQ(OGR_FD_GetFieldCount(defn), 6);
    // GDAL has no type of its own for a Logical here and gives it as text, while Decimal and Float
    // are both reals.
    const OGRFieldType types[] = {OFTString, OFTInteger, OFTReal, OFTReal, OFTInteger, OFTString};
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(OGR_Fld_GetType(OGR_FD_GetFieldDefn(defn, f)), types[f]) << f;
    EXPECT_EQ(OGR_Fld_GetWidth(OGR_FD_GetFieldDefn(defn, 2)), 10);
    EXPECT_EQ(OGR_Fld_GetPrecision(OGR_FD_GetFieldDefn(defn, 2)), 3);
    size_t i = 0;
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
        ASSERT_LT(i, rows.size());
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(OGR_F_GetFieldAsString(f, k), rows[i].read[static_cast<size_t>(k)])
                << "row " << i << " field " << k;
        OGR_F_Destroy(f);
        ++i;
    }
    // The loop checks only the rows it gets, so their number is checked here.
    EXPECT_EQ(i, rows.size());
}

// A value that cannot be written (a Decimal wider than its field) or a field type a point table does not
// hold fails the write with the reason; the table already there stays as it was.
TEST_F(PointTables, UnwritableValuesLeaveTheOldTable)
{
    const std::string path = folder.Path() + "kept.tab";
    const std::vector<Given> good = {{500000, 7000000, 1, 0xFF, "A"}, {500100, 7000100, 1, 0xFF, "B"}};
    MITAB first;
    first.CoordSys = Mga54;
    first.Fields = {FieldType::Named("Name", 1, 12)};
    ASSERT_TRUE(first.WriteMapInfoPoints(path, StreamOf(good))) << first.WriteError;
    // Names and bytes of all files are kept, so both a changed file and a leftover one would show.
    const auto before = Snapshot(folder.Path());
    ASSERT_EQ(before.size(), 4u);

    struct Case {
        const char *name;
        FieldType field;
        std::string value;
        std::string reason;
    };
    // With two places the value becomes 123456.50, nine characters for a field of six. The other
    // two cases fail because of the field's type, whatever the value.
    const std::vector<Case> cases = {
        {"decimal too wide", FieldType::Named("Grade", 4, 6, 2), "123456.5", "1 of 2 features"},
        {"date field", FieldType::Named("Day", 6), "2024/01/31", "Date"},
        {"time field", FieldType::Named("At", 8), "10:00:00", "Time"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MITAB tab;
        tab.CoordSys = Mga54;
        tab.Fields = {c.field};
        // The first feature's value fits the Decimal field and the second's doesn't, which is why
        // the reason reads "1 of 2 features".
        for (const std::string &value : {std::string("1"), c.value}) {
            auto p = std::make_unique<POLYGON>();
            p->AddPoint(500000, 7000000);
            p->texts = {value};
            tab.Features.push_back(std::move(p));
        }
        EXPECT_FALSE(tab.WriteMapInfoPoints(path));
        EXPECT_NE(tab.WriteError.find("kept.tab"), std::string::npos) << tab.WriteError;
        EXPECT_NE(tab.WriteError.find(c.reason), std::string::npos) << tab.WriteError;
        EXPECT_TRUE(Snapshot(folder.Path()) == before) << "the old table stays, nothing else is left";
    }
    // Each failed write shows one message besides setting WriteError.
    EXPECT_EQ(interaction.Texts("error").size(), cases.size());
}

// ogrinfo, where installed, reads a table of many points whole, with their font symbols.
TEST_F(PointTables, OgrinfoReadsTheTable)
{
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    std::vector<Given> points;
    for (int i = 0; i < 1000; ++i)
        points.push_back({500000 + i * 7.5, 7000000 - i * 3.25, i % 3, 0x0000FF, "N" + std::to_string(i)});
    MITAB tab;
    tab.CoordSys = Mga54;
    tab.Fields = {FieldType::Named("Name", 1, 12)};
    const std::string path = folder.Path() + "many.tab";
    ASSERT_TRUE(tab.WriteMapInfoPoints(path, StreamOf(points))) << tab.WriteError;
    const OgrInfo info = RunOgrinfo(path);
    ASSERT_TRUE(info.ran);
    EXPECT_EQ(info.features, 1000);
    // A point has a single vertex, so both counts agree.
    EXPECT_EQ(info.vertices, 1000);
    ASSERT_EQ(info.styles.size(), 1000u);
    // The canvas colour 0x0000FF is red, which the style writes as ff0000.
    EXPECT_NE(info.styles[999].find("c:#ff0000"), std::string::npos) << info.styles[999];
    EXPECT_NE(info.text.find("N999"), std::string::npos);
}

// The .map file's spatial index as other readers walk it: from the header's root down, every object block
// is reached exactly once, at the depth the header gives, each entry's box holds all below it, and the
// header counts the points and names the one font of the tool block.
TEST_F(PointTables, IndexReachesEveryObjectBlockOnce)
{
    std::vector<Given> points;
    for (int i = 0; i < 12000; ++i)
        points.push_back({500000 + (i % 101) * 25.0, 7000000 + (i / 101) * 25.0, 1, 0xFF, "I"});
    MITAB tab;
    tab.CoordSys = Mga54;
    tab.Fields = {FieldType::Named("Name", 1, 4)};
    const std::string path = folder.Path() + "index.tab";
    ASSERT_TRUE(tab.WriteMapInfoPoints(path, StreamOf(points))) << tab.WriteError;
    const std::string map = ReadBytes(folder.Path() + "index.map");
    // Copies the bytes because the offsets needn't be aligned, such as the coordinates 17 bytes
    // into an object. The value is taken in the machine's own byte order, which fits the file's on
    // a little-endian one.
    const auto i32 = [&map](size_t at) {
        int32_t v = 0;
        std::memcpy(&v, map.data() + at, 4);
        return v;
    };
    const auto i16 = [&map](size_t at) {
        int16_t v = 0;
        std::memcpy(&v, map.data() + at, 2);
        return v;
    };
    // The walk and the scan below step through the file in blocks of 512 bytes.
    ASSERT_EQ(map.size() % 512, 0u);
    EXPECT_EQ(i32(0x13C), 12000) << "points counted in the header";
    std::map<int32_t, int> reached; // object block -> times
    int deepest = 0, boxFaults = 0, objects = 0;
    // Goes down from one block, with box as the rectangle its parent gives for it, or null at the
    // root. A failed ASSERT in here ends only the current call; the callers go on with their next
    // entries.
    const std::function<void(int32_t, int, const int32_t *)> walk = [&](int32_t at, int depth,
                                                                        const int32_t *box) {
        // Checked before anything is read: the block must start after the first 1024 bytes and lie
        // wholly inside the file.
        ASSERT_TRUE(at >= 1024 && static_cast<size_t>(at) + 512 <= map.size()) << at;
        const int16_t type = i16(static_cast<size_t>(at));
        if (type == 2) {
            ++reached[at];
            deepest = std::max(deepest, depth);
            const int bytes = i16(static_cast<size_t>(at) + 2);
            // An object block gives the length of its data in bytes, and the data starts at byte
            // 20. Each point takes 26 bytes, so 18 of them fill 468 of the 492 available.
            for (int o = 0; o < bytes; o += 26) {
                const size_t p = static_cast<size_t>(at) + 20 + static_cast<size_t>(o);
                ++objects;
                const int32_t x = i32(p + 17), y = i32(p + 21);
                if (box && (x < box[0] || y < box[1] || x > box[2] || y > box[3]))
                    ++boxFaults;
            }
            return;
        }
        ASSERT_EQ(type, 1) << "an index block at " << at;
        const int entries = i16(static_cast<size_t>(at) + 2);
        // An entry is 20 bytes after a 4-byte heading, so 25 entries end at byte 504 and a 26th
        // would not fit.
        ASSERT_TRUE(entries >= 1 && entries <= 25);
        for (int e = 0; e < entries; ++e) {
            const size_t p = static_cast<size_t>(at) + 4 + 20 * static_cast<size_t>(e);
            // The entry's box as least x, least y, greatest x and greatest y; the address of the
            // block below follows at byte 16.
            const int32_t child[4] = {i32(p), i32(p + 4), i32(p + 8), i32(p + 12)};
            // Every box must lie inside its parent's, otherwise a search that rejects the parent
            // would miss points below it.
            if (box && (child[0] < box[0] || child[1] < box[1] || child[2] > box[2] || child[3] > box[3]))
                ++boxFaults;
            walk(i32(p + 16), depth + 1, child);
        }
    };
    walk(i32(0x130), 1, nullptr);
    // Counts the object blocks by scanning the file from end to end, independently of the walk, so
    // a block that no index entry leads to makes the numbers differ.
    int blocks = 0;
    for (size_t at = 1024; at < map.size(); at += 512)
        blocks += i16(at) == 2 ? 1 : 0;
    EXPECT_EQ(static_cast<int>(reached.size()), blocks);
    EXPECT_TRUE(std::all_of(reached.begin(), reached.end(), [](const auto &r) { return r.second == 1; }));
    EXPECT_EQ(objects, 12000);
    EXPECT_EQ(boxFaults, 0);
    // The root counts as depth 1: one root, 2 blocks, 27 blocks, then the 667 object blocks at
    // depth 4.
    EXPECT_EQ(deepest, 4) << "three index levels above the object blocks";
    EXPECT_EQ(static_cast<unsigned char>(map[0x15F]), deepest) << "the depth the header gives";
    const int32_t tool = i32(0x138);
    ASSERT_TRUE(tool > 0 && static_cast<size_t>(tool) + 512 <= map.size());
    EXPECT_EQ(i16(static_cast<size_t>(tool)), 5);
    // The definition starts after the tool block's first 8 bytes: one byte for its kind, four for
    // the number of uses, then from byte 13 the font's name, ended by a zero.
    EXPECT_EQ(map[static_cast<size_t>(tool) + 8], 3) << "a font definition";
    EXPECT_EQ(i32(static_cast<size_t>(tool) + 9), 12000) << "used by every point";
    EXPECT_STREQ(map.c_str() + tool + 13, "Map Symbols");
    EXPECT_EQ(map[0x167], 1) << "one font";
}
