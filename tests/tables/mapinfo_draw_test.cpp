// Map layers drawn onto small images and probed pixel by pixel; raster registrations placed by their
// control points; a picture of real data kept for a person to look at.

#include "tables/mapinfotab.h"

#include "core/inlines.h"
#include "tables/mitablayer.h"
#include "tests/support/keptfiles.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// QImage::pixel gives 0xAARRGGBB, and an RGB32 image has its alpha byte at FF. The constants
// therefore carry that byte too, or no comparison with a probed pixel would match.
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;

// A new QImage holds undefined pixels until it is filled, so the fill comes before anything is
// drawn or compared.
QImage Canvas(int w, int h, QRgb fill = White)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// A layer with features in memory over the given world range.
void InMemory(TabGrid &layer, double x0, double y0, double x1, double y1)
{
    // These flags let DrawTab work on features pushed by hand, with no table file behind the
    // layer. Tests of the table path set FeaturesInMemory back to false afterwards.
    layer.Loaded = layer.Vector = layer.FeaturesInMemory = true;
    layer.WorldExtents[0].Add(static_cast<float>(x0));
    layer.WorldExtents[0].Add(static_cast<float>(x1));
    layer.WorldExtents[1].Add(static_cast<float>(y0));
    layer.WorldExtents[1].Add(static_cast<float>(y1));
}

// Colours given as TColor have red in the low byte, the reverse of QRgb: 0x0000FF is expected on
// the image as 0xFFFF0000. The default pen, 0, is black in both orders.
std::unique_ptr<POLYGON> Shape(std::initializer_list<FPoint> points, TColor pen = 0)
{
    auto p = std::make_unique<POLYGON>();
    for (const FPoint &q : points)
        p->AddPoint(q.x, q.y);
    p->penColour = static_cast<int32_t>(pen);
    return p;
}

// A feature as a table read gives it: one part per list, the class and the symbol colour.
void AddTableFeature(TabGrid &layer, std::vector<std::vector<FPoint>> parts, int featureClass, TColor pen,
                     TColor symbol = 0)
{
    // The parts are flattened into one point list, and each entry of layer.Parts keeps where its
    // part starts and how many points it has. Parts of 3 and 2 points give {0, 3} and {3, 2}. The
    // starts count within this feature, while FirstPart counts within the whole layer.
    auto p = std::make_unique<POLYGON>();
    p->penColour = static_cast<int32_t>(pen);
    FeatureInfo info;
    info.Id = static_cast<int64_t>(layer.Features.size()) + 1;
    info.FeatureClass = featureClass;
    info.SymbolColour = symbol;
    // Taken before the loop adds this feature's parts, so that it is the index of the first of
    // them.
    info.FirstPart = static_cast<uint32_t>(layer.Parts.size());
    info.PartCount = static_cast<uint32_t>(parts.size());
    for (const auto &part : parts) {
        layer.Parts.push_back({static_cast<uint32_t>(p->points.size()), static_cast<uint32_t>(part.size())});
        for (const FPoint &q : part)
            p->AddPoint(q.x, q.y);
    }
    // FeatureInfos and Features grow together, so the same index finds a feature's shape and its
    // details. The Id above is that index plus one.
    layer.FeatureInfos.push_back(info);
    layer.Features.push_back(std::move(p));
}

// A picture: left half red, right half blue, top row green.
std::string WritePicture(const TableFolder &folder, const std::string &name, int w, int h)
{
    // The colours tell left from right and top from bottom, so a mirrored or upside-down drawing
    // shows in a few probes. In a 40-pixel row, columns 0 to 19 are red and 20 to 39 blue, except
    // in row 0.
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, y == 0 ? 0xFF00FF00 : x < w / 2 ? 0xFFFF0000 : 0xFF0000FF);
    const std::string path = folder.Path() + name;
    picture.save(QString::fromStdString(path));
    return path;
}

// Builds the text of a raster table that names its image by file name alone, so the picture has to
// lie in the table's own folder. Columns and rows are written as whole numbers, and the labels
// count from 1.
std::string Registration(const std::string &image, std::initializer_list<ControlPoint> points)
{
    std::string text =
        "!table\r\n!version 300\r\n!charset WindowsLatin1\r\n\r\nDefinition Table\r\n  File \"" + image +
        "\"\r\n  Type \"RASTER\"\r\n";
    int n = 1;
    for (const ControlPoint &p : points) {
        char line[160];
        std::snprintf(line, sizeof line, "  (%.3f,%.3f) (%d,%d) Label \"Pt %d\",\r\n", p.X, p.Y,
                      static_cast<int>(p.Column), static_cast<int>(p.Row), n++);
        text += line;
    }
    return text +
           "  CoordSys Earth Projection 8, 33, \"m\", 135, 0, 0.9996, 500000, 10000000\r\n  Units \"m\"\r\n";
}

} // namespace

TEST(PixelToWorldFit, PlacesOffsetFlippedAndOverdeterminedRegistrations)
{
    struct Case {
        const char *what;
        std::vector<ControlPoint> points;
        FPoint origin, farCorner; // pixel (0, 0) and pixel (100, 50)
    };
    // A control point is world X, world Y, column, row. In the first case 80 columns span 80
    // units, so column 0 lies 10 units left of 500010, at 500000. Y falls by 40 over 40 rows, so
    // row 50 lies at 6999950. In the second case Y grows with the row instead.
    const Case cases[] = {
        {"points away from pixel (0, 0)",
         {{500010, 7000000, 10, 0}, {500090, 7000000, 90, 0}, {500090, 6999960, 90, 40}},
         {500000, 7000000},
         {500100, 6999950}},
        {"flipped rows", {{0, 0, 0, 0}, {100, 0, 100, 0}, {0, 50, 0, 50}}, {0, 0}, {100, 50}},
        {"four points, one a little off: least squares",
         {{0, 50, 0, 0}, {100, 50, 100, 0}, {100, 0, 100, 50}, {0, 0, 0, 50}},
         {0, 50},
         {100, 0}},
    };
    for (const Case &c : cases) {
        std::string error;
        const auto fit = FitPixelToWorld(c.points, error);
        // The fit is dereferenced below, so a failed one has to end the test here and tell its
        // reason.
        ASSERT_TRUE(fit) << c.what << ": " << error;
        EXPECT_NEAR(fit->Map(0, 0).x, c.origin.x, 1e-6) << c.what;
        EXPECT_NEAR(fit->Map(0, 0).y, c.origin.y, 1e-6) << c.what;
        EXPECT_NEAR(fit->Map(100, 50).x, c.farCorner.x, 1e-6) << c.what;
        EXPECT_NEAR(fit->Map(100, 50).y, c.farCorner.y, 1e-6) << c.what;
    }
    std::string error;
    EXPECT_FALSE(FitPixelToWorld({{0, 0, 0, 0}, {1, 1, 10, 10}}, error));
    EXPECT_NE(error.find("three or more"), std::string::npos);
    // Three points are enough in number, but these lie on one diagonal and leave the direction
    // across it undetermined. The last call has well-spread pixels that share one world position,
    // which must be refused as well.
    EXPECT_FALSE(FitPixelToWorld({{0, 0, 0, 0}, {1, 1, 10, 10}, {2, 2, 20, 20}}, error));
    EXPECT_NE(error.find("one line"), std::string::npos);
    EXPECT_FALSE(FitPixelToWorld({{5, 5, 0, 0}, {5, 5, 10, 0}, {5, 5, 0, 10}}, error))
        << "every pixel on one spot";
}

TEST(LayerDrawing, AspectFitAndZeroExtent)
{
    // The range is ten times as wide as high, so the width decides the scale: 500 pixels for 1000
    // units is half a pixel a unit, and 100 units of height take 50 pixels. Rows count downwards,
    // so the top of the range, 100, is row 0 and its bottom is row 50.
    TabGrid layer;
    InMemory(layer, 0, 0, 1000, 100);
    layer.Features.push_back(Shape({{0, 0}, {1000, 100}}));
    QImage image = Canvas(500, 500);
    ASSERT_TRUE(layer.DrawTab(&image));
    EXPECT_FLOAT_EQ(layer.DrawingWidth, 500);
    EXPECT_FLOAT_EQ(layer.DrawingHeight, 50);
    EXPECT_EQ(layer.XToPixel(500), 250);
    EXPECT_EQ(layer.YToPixel(100), 0);
    EXPECT_EQ(layer.YToPixel(0), 50);

    TabGrid point;
    InMemory(point, 7, 7, 7, 7); // one vertex: the extent is 0.0001
    // Nothing is drawn for this layer, so the drawing size that DrawTab would have set is given by
    // hand.
    point.DrawingWidth = point.DrawingHeight = 100;
    EXPECT_EQ(point.XToPixel(7), 0);
    EXPECT_EQ(point.XToPixel(7.0001f), 100);
    EXPECT_EQ(point.YToPixel(7), 100);
}

TEST(LayerDrawing, DotsInMemoryAndSymbolsOfATable)
{
    QImage memoryImage = Canvas(101, 101);
    TabGrid memory;
    InMemory(memory, 0, 0, 100, 100);
    // The pen is red, yet the dot is expected black: a lone point of an in-memory layer does not
    // take its pen colour. The dot covers columns 48 to 52, and 53 is already canvas.
    memory.Features.push_back(Shape({{50, 50}}, 0x0000FF));
    ASSERT_TRUE(memory.DrawTab(&memoryImage));
    for (int d : {-2, 0, 2})
        EXPECT_EQ(memoryImage.pixel(50 + d, 50), Black) << d;
    EXPECT_EQ(memoryImage.pixel(53, 50), White);

    QImage tableImage = Canvas(101, 101);
    TabGrid table;
    InMemory(table, 0, 0, 100, 100);
    table.FeaturesInMemory = false;
    table.CoordSysCaption = false;
    // Here the pen is black and the symbol red, so a red pixel proves that the symbol colour was
    // used. This dot is smaller, from 49 to 51.
    AddTableFeature(table, {{{50, 50}}}, 1, 0, 0x0000FF); // red symbol
    ASSERT_TRUE(table.DrawTab(&tableImage));
    for (int d : {-1, 0, 1})
        EXPECT_EQ(tableImage.pixel(50 + d, 50), 0xFFFF0000) << d;
    EXPECT_EQ(tableImage.pixel(52, 50), White);
}

TEST(LayerDrawing, RegionRingsCloseOnceAndOpenLinesStayOpen)
{
    struct Case {
        const char *what;
        std::vector<FPoint> ring;
        int featureClass;
        bool closingLine;
    };
    // The second ring repeats its first point and the first does not, yet both must show the
    // closing side. The polyline has the points of the open ring, so only its class keeps that
    // side away.
    const Case cases[] = {
        {"open region ring", {{10, 10}, {90, 10}, {90, 90}}, MitabClass::Region, true},
        {"closed region ring", {{10, 10}, {90, 10}, {90, 90}, {10, 10}}, MitabClass::Region, true},
        {"polyline", {{10, 10}, {90, 10}, {90, 90}}, 3, false},
    };
    for (const Case &c : cases) {
        TabGrid layer;
        InMemory(layer, 0, 0, 100, 100);
        layer.FeaturesInMemory = false;
        layer.CoordSysCaption = false;
        AddTableFeature(layer, {c.ring}, c.featureClass, 0x00FF00);
        QImage image = Canvas(100, 100);
        ASSERT_TRUE(layer.DrawTab(&image));
        // The diagonal back from (90, 90) to (10, 10) passes pixel (50, 50).
        EXPECT_EQ(image.pixel(50, 50) != White, c.closingLine) << c.what;
        // One unit is one pixel here and rows count downwards, so the side from (10, 10) to (90,
        // 10) lies in row 90. It is drawn in all three cases, which shows that a missing diagonal
        // is not just an empty canvas.
        EXPECT_EQ(image.pixel(50, 90), 0xFF00FF00) << c.what;
    }
}

// A pen width of 11 and more is tenths of a point past 10: its pixels follow the canvas's resolution.
// Widths up to 7 are pixels on any canvas; a line is never thinner than a pixel.
TEST(LayerDrawing, PenWidthsInPointsFollowTheCanvasResolution)
{
    struct Case {
        int penWidth;
        int dpi;
        int pixels;
    };
    // Width 20 is (20 - 10) / 10 = 1 point, which is 1 pixel at 72 dpi and 288 / 72 = 4 at 288
    // dpi. Width 30 is 2 points, or 4 pixels at 144 dpi. Width 15 is half a point and is raised to
    // one pixel, while width 3 stays 3 at both resolutions.
    const Case cases[] = {{3, 72, 3}, {3, 288, 3}, {20, 72, 1}, {15, 72, 1}, {20, 288, 4}, {30, 144, 4}};
    for (const Case &c : cases) {
        TabGrid layer;
        InMemory(layer, 0, 0, 100, 100);
        layer.FeaturesInMemory = false;
        layer.CoordSysCaption = false;
        AddTableFeature(layer, {{{0, 50}, {100, 50}}}, MitabClass::Polyline, 0);
        layer.Features.back()->penWidth = c.penWidth;
        QImage image = Canvas(100, 100);
        // QImage keeps its resolution in whole dots per metre, so 72 dpi becomes 2835. It has to
        // be set before DrawTab, which works out the pen from it.
        const int dotsPerMetre = static_cast<int>(std::lround(c.dpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        ASSERT_TRUE(layer.DrawTab(&image));
        // The line is horizontal, so the marked pixels down one column are its thickness. Anything
        // else drawn in column 50 would be counted too.
        int thickness = 0;
        for (int y = 0; y < 100; ++y)
            thickness += image.pixel(50, y) != White;
        EXPECT_EQ(thickness, c.pixels) << "pen width " << c.penWidth << " at " << c.dpi << " dpi";
    }
}

TEST(LayerDrawing, LabelsSitSideBySideAboutTheCentre)
{
    // Three labels of 13 pixels take 39, and half of that left of centre 100 puts the first at 81.
    // The others follow 13 pixels apart. A single label starts half its own width before the
    // centre, at 94.
    EXPECT_EQ(LabelColumn(100, 3, 13, 0), 81);
    EXPECT_EQ(LabelColumn(100, 3, 13, 1), 94);
    EXPECT_EQ(LabelColumn(100, 3, 13, 2), 107);
    EXPECT_EQ(LabelColumn(100, 1, 13, 0), 94);
}

TEST(LayerDrawing, ClearCanvasOffKeepsThePixelsBeneath)
{
    for (const bool clear : {true, false}) {
        TabGrid layer;
        InMemory(layer, 0, 0, 100, 100);
        layer.ClearCanvas = clear;
        layer.Features.push_back(Shape({{0, 50}, {100, 50}}));
        // The grey is neither the cleared white nor the black of the line, so each probe tells
        // which of the three it met.
        QImage image = Canvas(100, 100, 0xFF808080);
        ASSERT_TRUE(layer.DrawTab(&image));
        EXPECT_EQ(image.pixel(10, 10), clear ? White : 0xFF808080);
        EXPECT_EQ(image.pixel(10, 50), Black);
    }
}

TEST(LayerDrawing, LabelToggleRedrawsFromMemory)
{
    ScriptedInteraction interaction;
    TableFolder folder;
    MITAB writer;
    writer.Fields.push_back(FieldType());
    writer.Fields.back().SetName("Name");
    writer.Fields.back().TypeCode = 1;
    writer.Fields.back().Width = 20;
    writer.Features.push_back(Shape({{0, 0}, {100, 100}}, 0x0000FF));
    // One text for the one field above; this is the label that the layer shows later.
    writer.Features.back()->texts = {"one"};
    const std::string path = folder.Path() + "lines.tab";
    ASSERT_TRUE(writer.WriteMapInfoTab(path)) << writer.WriteError;

    TabGrid layer(path, true, false, false, false, false, false);
    ASSERT_TRUE(layer.Loaded && layer.Vector);
    QImage image = Canvas(200, 200);
    ASSERT_TRUE(layer.DrawTab(&image));
    // Drawing into image again leaves this copy as it is, since QImage separates shared pixels on
    // writing.
    const QImage first = image;
    // With the table's files gone, the redraw below can succeed only from what the layer already
    // holds.
    for (const auto &entry : fs::directory_iterator(folder.Path()))
        fs::remove(entry.path());
    layer.LabelMenu[0].Checked = false;
    // Redraw takes no image and draws on the one last given to DrawTab, so that image must still
    // exist. Blanking it first makes sure that what is compared came from the redraw: the line is
    // there, but the picture differs from the first.
    image.fill(White);
    ASSERT_TRUE(layer.Redraw()) << "the file is gone; the features are in memory";
    EXPECT_NE(image, Canvas(200, 200));
    EXPECT_NE(image, first) << "the label is gone";
    EXPECT_TRUE(interaction.Texts("error").empty());
}

TEST(RasterDrawing, PictureLandsWhereItsControlPointsSay)
{
    struct Case {
        const char *what;
        std::initializer_list<ControlPoint> points;
        bool flipped;
    };
    // A 40 x 20 picture over 500000..500400, 6999800..7000000: ten metres a pixel.
    const Case cases[] = {
        {"points inside the picture",
         {{500100, 6999950, 10, 5}, {500300, 6999950, 30, 5}, {500300, 6999850, 30, 15}},
         false},
        {"rows counted upwards",
         {{500000, 6999800, 0, 0}, {500400, 6999800, 40, 0}, {500400, 7000000, 40, 20}},
         true},
    };
    for (const Case &c : cases) {
        ScriptedInteraction interaction;
        TableFolder folder;
        // The picture is written before the layer is made because the extents are checked before
        // any drawing. In the first case they reach past the control points, so they need the
        // picture's size.
        WritePicture(folder, "scan.png", 40, 20);
        TabGrid layer(folder.Write("scan.tab", Registration("scan.png", c.points)), true, false, false, false,
                      false, false);
        ASSERT_TRUE(layer.Registration) << c.what << layer.RegistrationError;
        EXPECT_FLOAT_EQ(layer.WorldExtents[0].min, 500000) << c.what;
        EXPECT_FLOAT_EQ(layer.WorldExtents[1].max, 7000000) << c.what;
        QImage image = Canvas(200, 200);
        ASSERT_TRUE(layer.DrawTab(&image)) << c.what;
        // The range of 400 by 200 metres on 200 pixels gives half a pixel a metre, so the drawing
        // is 100 high and a picture pixel is 5 by 5. The green row fills rows 0 to 4, or 95 to 99
        // when flipped, and the probes at 2 and 97 hit its middle.
        EXPECT_FLOAT_EQ(layer.DrawingHeight, 100);
        EXPECT_EQ(image.pixel(50, 50), 0xFFFF0000) << c.what;
        EXPECT_EQ(image.pixel(150, 50), 0xFF0000FF) << c.what;
        EXPECT_EQ(image.pixel(100, c.flipped ? 97 : 2), 0xFF00FF00) << c.what << ": the green row";
        EXPECT_EQ(image.pixel(100, 150), White) << c.what << ": below the drawing";
        EXPECT_TRUE(interaction.Texts("error").empty());
    }
}

TEST(RasterDrawing, BadRegistrationsAreToldAndDrawNothing)
{
    struct Case {
        const char *what;
        std::string table;
        bool decodable;
        const char *reason;
    };
    const Case cases[] = {
        {"two control points", Registration("scan.png", {{0, 0, 0, 0}, {400, 200, 40, 20}}), true,
         "three or more"},
        {"collinear control points",
         Registration("scan.png", {{0, 0, 0, 0}, {100, 50, 10, 5}, {400, 200, 40, 20}}), true, "one line"},
        {"an image that cannot be decoded",
         Registration("scan.png", {{0, 0, 0, 20}, {400, 0, 40, 20}, {400, 200, 40, 0}}), false,
         "cannot be decoded"},
    };
    for (const Case &c : cases) {
        ScriptedInteraction interaction;
        TableFolder folder;
        // The first two cases get a good picture, so only their control points can fail. The third
        // has usable points and a file that is no picture.
        if (c.decodable)
            WritePicture(folder, "scan.png", 40, 20);
        else
            folder.Write("scan.png", "not a picture");
        TabGrid layer(folder.Write("scan.tab", c.table), true, false, false, false, false, false);
        // Grey rather than white, so that even a canvas that was merely cleared would be noticed.
        QImage image = Canvas(50, 50, 0xFF808080);
        EXPECT_FALSE(layer.DrawTab(&image)) << c.what;
        EXPECT_EQ(image, Canvas(50, 50, 0xFF808080)) << c.what << ": nothing drawn";
        // The interaction was there before the layer was loaded, so loading and drawing together
        // may report the fault only once.
        const auto errors = interaction.Texts("error");
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("scan.tab"), std::string::npos) << errors[0];
        EXPECT_FALSE(layer.WriteKmlGroundOverlay(53));
        EXPECT_FALSE(fs::exists(folder.Path() + "scan.kml"));
    }
}

TEST(RasterDrawing, RealWorldPictureWithATableOver)
{
    const std::string world = "kml/small_world.tif";
    const std::string table = "mapinfo/all_geoms.tab";
    const std::string root = std::string(KORVEL_REALDATA) + "/";
    if (!fs::exists(root + world) || !fs::exists(root + table))
        GTEST_SKIP() << "no real-data folder at " << KORVEL_REALDATA;
    ScriptedInteraction interaction;
    TableFolder folder;
    // The registration names the picture without a folder, so the copy has to sit beside the table
    // written next.
    fs::copy_file(root + world, folder.Path() + "small_world.tif");
    // The picture is 400 x 200 pixels of 0.9 degrees from (-180, 90).
    const std::string registration =
        Registration("small_world.tif", {{-180, 90, 0, 0}, {180, 90, 400, 0}, {180, -90, 400, 200}});
    TabGrid raster(folder.Write("small_world.tab", registration), true, false, false, false, false, false);
    ASSERT_TRUE(raster.Registration) << raster.RegistrationError;
    QImage image = Canvas(800, 400);
    ASSERT_TRUE(raster.DrawTab(&image));
    EXPECT_NE(image.pixel(400, 200), White);

    TabGrid vectors(root + table, true, false, false, false, false, false);
    ASSERT_TRUE(vectors.Loaded && vectors.Vector);
    // The same range on the same image gives both layers the same scale, so the shapes fall on the
    // right places of the picture. It must be set before drawing, and ClearCanvas must be off or
    // the picture would be wiped.
    vectors.WorldExtents = raster.WorldExtents; // drawn over the picture's range
    vectors.ClearCanvas = false;
    ASSERT_TRUE(vectors.DrawTab(&image));
    EXPECT_TRUE(image.save(QString::fromStdString(KeptPath("RasterDrawing", "maplayer_small_world.png"))));
    EXPECT_TRUE(interaction.Texts("error").empty());
}
