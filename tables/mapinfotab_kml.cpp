/*
 * Writes a KML ground overlay next to a raster table and finds where a marker goes on the drawing.
 * The overlay takes the picture's corners through the registration to eastings and northings,
 * converts them to longitude and latitude in the zone the caller gives, and places them in a fixed
 * XML text. The file is opened only once all corners have converted, so a bad zone leaves an
 * earlier overlay alone.
 */
#include "tables/mapinfotab.h"

#include "core/coords.h"
#include "core/replacingfiledevice.h"
#include "platform/interaction.h"

#include <QString>

#include <cstdio>

namespace {

// File names are 8-bit texts of unknown encoding: kept when they are UTF-8, else read as Latin-1.
std::string AsUtf8(const std::string &text)
{
    // Invalid bytes decode to a replacement character, so encoding them again gives a different
    // text. A lone byte E9 fails this test and is read as Latin-1, becoming the two bytes C3 A9.
    const QByteArray bytes = QByteArray::fromStdString(text);
    const QString decoded = QString::fromUtf8(bytes);
    if (decoded.toUtf8() == bytes)
        return text;
    return QString::fromLatin1(bytes).toUtf8().toStdString();
}

// Works on single bytes, which is enough because the bytes of a longer UTF-8 sequence are all 80
// hex or above and cannot match these characters. An unescaped ampersand in a name would make the
// document malformed.
std::string EscapeXml(const std::string &text)
{
    std::string out;
    for (const char c : AsUtf8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

// Returns false without a message when the table is not loaded; the other failures are shown to
// the user.
bool TabGrid::WriteKmlGroundOverlay(int32_t zone)
{
    if (!Loaded)
        return false;
    const std::string kmlName = Folder + Name + ".kml";
    if (Vector || !Registration) {
        ShowError(RegistrationError.empty()
                      ? "No ground overlay for " + FileName + ": it is not a raster image placed on the map."
                      : RegistrationError,
                  "File Error");
        return false;
    }
    // The picture's own corners through the registration, counter-clockwise from its lower left.
    const double w = RasterSize.width(), h = RasterSize.height();
    // Image rows count downwards, so row h is the lower edge. LatLonQuad pairs the corners with
    // the image by their order, and another order would turn or mirror the picture.
    const FPoint corners[4] = {Registration->Map(0, h), Registration->Map(w, h), Registration->Map(w, 0),
                               Registration->Map(0, 0)};
    Grs80Constants record;
    InitGrs80Constants(record);
    std::string pairs;
    for (const FPoint &corner : corners) {
        double longitude = 0, latitude = 0;
        if (!UtmToLatLong(record, corner.x, corner.y, zone, longitude, latitude)) {
            ShowError("No ground overlay for " + FileName + ": zone " + std::to_string(zone) +
                          " is not an MGA zone (1 to 60).",
                      "File Error");
            return false;
        }
        char pair[64];
        // KML wants longitude before latitude, and the space at the end separates one corner from
        // the next.
        std::snprintf(pair, sizeof pair, "%17.13f,%17.13f ", longitude, latitude);
        pairs += pair;
    }
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
        "xmlns:kml=\"http://www.opengis.net/kml/2.2\" xmlns:atom=\"http://www.w3.org/2005/Atom\">\r\n"
        "<GroundOverlay>\r\n"
        "\t<name>" +
        EscapeXml(RasterImage.baseName) +
        "</name>\r\n"
        "\t<Icon>\r\n"
        "\t\t<href>" +
        EscapeXml(RasterImage.fileName) +
        "</href>\r\n"
        "\t\t<viewBoundScale>0.75</viewBoundScale>\r\n"
        "\t</Icon>\r\n"
        "\t<gx:LatLonQuad>\r\n"
        "\t\t<coordinates>\r\n"
        "\t\t\t" +
        pairs +
        "\r\n"
        "\t\t</coordinates>\r\n"
        "\t</gx:LatLonQuad>\r\n"
        "</GroundOverlay>\r\n"
        "</kml>\r\n";
    // Written whole or not at all: an earlier overlay stays until the new one is complete.
    ReplacingFileDevice file(kmlName);
    // The steps run left to right and stop at the first failure, so commit is reached only after a
    // successful write.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
        !file.commit()) {
        ShowError("The ground overlay " + kmlName +
                      " could not be written: " + file.errorString().toStdString(),
                  "File Error");
        return false;
    }
    return true;
}

// The upper left corner that centres the marker on a map point: a marker 9 wide at pixel 100
// starts at 96. It relies on the size set by the last drawing.
std::optional<QPoint> TabGrid::PlaceMarker(float x, float y, QSize marker) const
{
    if (!MarkerShown)
        return std::nullopt;
    return QPoint(XToPixel(x) - marker.width() / 2, YToPixel(y) - marker.height() / 2);
}
