// The KML ground overlay of a raster registration, checked as XML and against PROJ's cs2cs; the map
// marker's place.

#include "tables/mapinfotab.h"

#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// wellFormed stays false until the whole file has been read without an error, so a result that was
// never filled in does not pass.
struct Overlay {
    bool wellFormed = false;
    std::string name, href, coordinates;
};

Overlay ParseOverlay(const std::string &path)
{
    Overlay overlay;
    QXmlStreamReader xml(QByteArray::fromStdString(ReadBytes(path)));
    while (!xml.atEnd()) {
        // Only opening tags matter. readElementText then reads on to the matching end tag, so the
        // loop carries on after the element. Should a tag occur twice, the last one counts.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView tag = xml.name();
        if (tag == QStringLiteral("name"))
            overlay.name = xml.readElementText().toStdString();
        else if (tag == QStringLiteral("href"))
            overlay.href = xml.readElementText().toStdString();
        else if (tag == QStringLiteral("coordinates") &&
                 xml.namespaceUri() == QStringLiteral("http://www.opengis.net/kml/2.2"))
            overlay.coordinates = xml.readElementText().toStdString();
    }
    // The pairs alone: the line's indent and line end go, the blank after the last pair stays.
    std::string &c = overlay.coordinates;
    // An empty text passes through both steps unharmed: the first erases up to npos, and in the
    // second npos + 1 wraps to 0.
    c.erase(0, c.find_first_not_of("\r\n\t"));
    c.erase(c.find_last_not_of("\r\n\t") + 1);
    // Asked only after the loop, because atEnd is also true when the reader stops at an error.
    overlay.wellFormed = !xml.hasError();
    return overlay;
}

// PROJ's own conversion of MGA eastings and northings in a zone to longitude and latitude on GRS80.
std::vector<std::pair<double, double>> Cs2cs(int zone, const std::vector<std::pair<double, double>> &points)
{
    QProcess process;
    // The format option asks for decimal degrees, as cs2cs otherwise prints degrees, minutes and
    // seconds, which the number reading below could not take.
    process.start(QStringLiteral("cs2cs"),
                  {QStringLiteral("+proj=utm"), QStringLiteral("+zone=%1").arg(zone),
                   QStringLiteral("+south"), QStringLiteral("+ellps=GRS80"), QStringLiteral("+units=m"),
                   QStringLiteral("+to"), QStringLiteral("+proj=longlat"), QStringLiteral("+ellps=GRS80"),
                   QStringLiteral("-f"), QStringLiteral("%.12f")});
    std::string input;
    for (const auto &[e, n] : points)
        input += std::to_string(e) + " " + std::to_string(n) + "\n";
    process.write(input.c_str());
    // cs2cs reads until its input ends; with the channel left open it would keep waiting until the
    // timeout.
    process.closeWriteChannel();
    std::vector<std::pair<double, double>> out;
    // A run that does not finish gives an empty list, which the caller catches by its count of
    // four.
    if (!process.waitForFinished(30000))
        return out;
    std::istringstream lines(process.readAllStandardOutput().toStdString());
    // Each output line has a height as its third number. It is read and dropped, or it would be
    // taken for the next longitude.
    double lon = 0, lat = 0, h = 0;
    while (lines >> lon >> lat >> h)
        out.emplace_back(lon, lat);
    return out;
}

std::string RasterTable(const std::string &image, double e0, double n0)
{
    // Control points inside the 40 x 20 picture, 100 m a pixel: its corners come from the fit.
    char text[600];
    // Columns 10 and 30 are 2000 m apart, and so are e0 + 1000 and e0 + 3000. Going back 10
    // columns and 5 rows from the first point gives (e0, n0) as the picture's top left corner.
    std::snprintf(
        text, sizeof text,
        "!table\r\n!version 300\r\n!charset WindowsLatin1\r\n\r\nDefinition Table\r\n  File \"%s\"\r\n"
        "  Type \"RASTER\"\r\n  (%.1f,%.1f) (10,5) Label \"Pt 1\",\r\n  (%.1f,%.1f) (30,5) Label \"Pt "
        "2\",\r\n"
        "  (%.1f,%.1f) (30,15) Label \"Pt 3\"\r\n"
        "  CoordSys Earth Projection 8, 33, \"m\", 135, 0, 0.9996, 500000, 10000000\r\n  Units \"m\"\r\n",
        image.c_str(), e0 + 1000, n0 - 500, e0 + 3000, n0 - 500, e0 + 3000, n0 - 1500);
    return text;
}

} // namespace

TEST(KmlGroundOverlay, CornersAgreeWithProjAndNamesAreEscaped)
{
    if (QStandardPaths::findExecutable(QStringLiteral("cs2cs")).isEmpty())
        GTEST_SKIP() << "cs2cs is not installed";
    struct Case {
        const char *base;
        double east, north; // of the picture's top left
    };
    // The second name has characters that XML must escape, and parsing has to give back the plain
    // name. Its latitudes have one digit before the point, yet must fill the same width as those
    // of the first case.
    const Case cases[] = {
        {"area7", 400000, 7000000}, {"near <equator> & 'co'", 300000, 9000000}, // latitudes between -10 and 0
    };
    for (const Case &c : cases) {
        ScriptedInteraction interaction;
        TableFolder folder;
        const std::string base = c.base;
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(QString::fromStdString(folder.Path() + base + ".jpg")));
        TabGrid layer(folder.Write(base + ".tab", RasterTable(base + ".jpg", c.east, c.north)), true, false,
                      false, false, false, false);
        ASSERT_TRUE(layer.Registration) << layer.RegistrationError;
        ASSERT_TRUE(layer.WriteKmlGroundOverlay(53)) << "never drawn, still placed";

        const std::string kml = folder.Path() + base + ".kml";
        const std::string bytes = ReadBytes(kml);
        // Equal counts of both characters fit 15 lines that each end in CR LF.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 15);
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 15);
        const Overlay overlay = ParseOverlay(kml);
        ASSERT_TRUE(overlay.wellFormed) << bytes;
        EXPECT_EQ(overlay.name, base);
        EXPECT_EQ(overlay.href, base + ".jpg");

        // Lower left, lower right, upper right, upper left of the picture: 4000 m by 2000 m.
        const std::vector<std::pair<double, double>> corners = {{c.east, c.north - 2000},
                                                                {c.east + 4000, c.north - 2000},
                                                                {c.east + 4000, c.north},
                                                                {c.east, c.north}};
        const auto expected = Cs2cs(53, corners);
        ASSERT_EQ(expected.size(), 4u);
        // A pair is 17 characters, a comma, 17 characters and a blank, 36 in all. The second
        // number therefore starts at offset 18, and pair i at i * 36. The length is asserted first
        // because the loop cuts at these fixed places.
        ASSERT_EQ(overlay.coordinates.size(), 4u * 36) << "four pairs of 17-character numbers";
        for (size_t i = 0; i < 4; ++i) {
            const std::string pair = overlay.coordinates.substr(i * 36, 36);
            EXPECT_EQ(pair[17], ',');
            EXPECT_EQ(pair[35], ' ');
            // A hundred-millionth of a degree is about a millimetre on the ground.
            EXPECT_NEAR(std::stod(pair.substr(0, 17)), expected[i].first, 1e-8) << i;
            EXPECT_NEAR(std::stod(pair.substr(18, 17)), expected[i].second, 1e-8) << i;
        }
        // Pairs 2 and 3 are the upper right and upper left corners. Off the zone's central
        // meridian a line of equal northing does not follow a parallel, so equal latitudes would
        // mean that the corners were not converted one by one.
        EXPECT_NE(std::stod(overlay.coordinates.substr(2 * 36 + 18, 17)),
                  std::stod(overlay.coordinates.substr(3 * 36 + 18, 17)))
            << "the upper corners share a northing, not a latitude";
        EXPECT_TRUE(interaction.Texts("error").empty());
    }
}

TEST(KmlGroundOverlay, NothingForALayerNotLoadedOrAVectorTable)
{
    ScriptedInteraction interaction;
    TableFolder folder;
    TabGrid layer;
    layer.LoadTab(folder.Path() + "missing.tab", false);
    EXPECT_FALSE(layer.WriteKmlGroundOverlay(53));
    layer.Loaded = false;
    EXPECT_FALSE(layer.WriteKmlGroundOverlay(53));
    // Neither refused call may leave a file behind, not even an empty one.
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST(MapMarker, CentredOnItsPixelWhenShown)
{
    TabGrid layer;
    layer.WorldExtents[0].Add(0);
    layer.WorldExtents[0].Add(1000);
    layer.WorldExtents[1].Add(0);
    layer.WorldExtents[1].Add(1000);
    // One pixel a unit, set by hand as nothing is drawn. The world point (100, 900) is then pixel
    // (100, 100), since rows count down from 1000. A 9 by 7 marker has 4 pixels left of its middle
    // and 3 above, which puts its corner at (96, 97).
    layer.DrawingWidth = layer.DrawingHeight = 1000;
    layer.MarkerShown = true;
    const auto place = layer.PlaceMarker(100, 900, QSize(9, 7));
    ASSERT_TRUE(place);
    EXPECT_EQ(*place, QPoint(96, 97));
    layer.MarkerShown = false;
    EXPECT_FALSE(layer.PlaceMarker(100, 900, QSize(9, 7)));
}
