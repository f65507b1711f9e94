/*
 * Checks the conversion of UTM grid coordinates to longitude and latitude on the GRS80 ellipsoid.
 * Every test gets its constants from Grs80(), and all but the first pass them to UtmToLatLong. The
 * results are compared with points written in the code, with the central meridians of the zones or
 * with PROJ's values, which ReadPoints loads from CSV fixtures. Calls that name no hemisphere
 * expect southern latitudes.
 */
#include "core/coords.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct GridPoint {
    int zone;
    double easting, northing, longitude, latitude;
};

// Points converted by PROJ (see make_mga_points.sh beside the file).
std::vector<GridPoint> ReadPoints(const std::string &name)
{
    // A file that can't be opened gives an empty vector, not an error, so callers must check the
    // count.
    std::ifstream in(std::string(KORVEL_FIXTURES) + "/coords/" + name);
    std::vector<GridPoint> points;
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        GridPoint p{};
        // Lines that don't yield all five fields are dropped, which also shows up in the count.
        if (std::sscanf(line.c_str(), "%d,%lf,%lf,%lf,%lf", &p.zone, &p.easting, &p.northing, &p.longitude,
                        &p.latitude) == 5)
            points.push_back(p);
    }
    return points;
}

Grs80Constants Grs80()
{
    Grs80Constants record{};
    return InitGrs80Constants(record);
}

} // namespace

TEST(Grs80, SeriesConstants)
{
    const Grs80Constants r = Grs80();
    EXPECT_NEAR(r.b, 6356752.3141, 0.00005);
    EXPECT_NEAR(r.e2, 0.00669438002290, 5e-15); // the figures given, to 14 decimals
    EXPECT_NEAR(r.n, 0.00167922039463, 5e-15);
    EXPECT_NEAR(r.G, 111132.9525, 0.00005);
    // Squaring e rounds, so the comparison allows four units in the last place.
    EXPECT_DOUBLE_EQ(r.e * r.e, r.e2);
    EXPECT_DOUBLE_EQ(r.n4, r.n * r.n * r.n * r.n);
}

TEST(UtmToLatLong, KnownPoints)
{
    const Grs80Constants r = Grs80();
    struct Case {
        int zone;
        // Half a unit of the last decimal given: 5e-8 for seven decimals, 5e-6 for five.
        double easting, northing, longitude, latitude, tolerance;
    } cases[] = {
        {55, 273741.297, 5796489.777, 144.4248679, -37.9510334, 5e-8}, // 37 57' 3.720" S, 144 25' 29.524" E
        {53, 500000, 7000000, 135, -27.12247, 5e-6},
    };
    for (const Case &c : cases) {
        double longitude = 0, latitude = 0;
        EXPECT_TRUE(UtmToLatLong(r, c.easting, c.northing, c.zone, longitude, latitude));
        EXPECT_NEAR(longitude, c.longitude, c.tolerance) << c.zone;
        EXPECT_NEAR(latitude, c.latitude, c.tolerance) << c.zone;
    }
}

TEST(UtmToLatLong, CentralMeridianOfEveryZone)
{
    const Grs80Constants r = Grs80();
    for (int zone = 1; zone <= 60; ++zone) {
        double longitude = 0, latitude = 0;
        ASSERT_TRUE(UtmToLatLong(r, 500000.0, 6500000.0, zone, longitude, latitude));
        // Easting 500000 lies on the zone's central meridian: zone 1 gives -177, zone 55 gives
        // 147, zone 60 gives 177.
        EXPECT_NEAR(longitude, 6.0 * zone - 183.0, 1e-9) << zone;
    }
}

TEST(UtmToLatLong, AgreesWithProjOverMgaZones50To56)
{
    const std::vector<GridPoint> points = ReadPoints("mga_points.csv");
    // Stops here on a short list; with no points the loop below would pass without testing
    // anything.
    ASSERT_EQ(points.size(), 1000u);
    const Grs80Constants r = Grs80();
    double worst = 0;
    for (const GridPoint &p : points) {
        double longitude = 0, latitude = 0;
        ASSERT_TRUE(UtmToLatLong(r, p.easting, p.northing, p.zone, longitude, latitude));
        worst = std::max({worst, std::fabs(longitude - p.longitude), std::fabs(latitude - p.latitude)});
        // 1e-8 degrees of latitude is about a millimetre on the ground.
        EXPECT_NEAR(longitude, p.longitude, 1e-8) << p.zone << " " << p.easting << " " << p.northing;
        EXPECT_NEAR(latitude, p.latitude, 1e-8) << p.zone << " " << p.easting << " " << p.northing;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", worst);
    // Goes into the test report only; the limits are enforced point by point above.
    RecordProperty("worst_degrees", text);
}

TEST(UtmToLatLong, NorthernGridsWhenNamed)
{
    const std::vector<GridPoint> points = ReadPoints("utm_north_points.csv");
    ASSERT_EQ(points.size(), 100u);
    const Grs80Constants r = Grs80();
    for (const GridPoint &p : points) {
        double longitude = 0, latitude = 0;
        ASSERT_TRUE(UtmToLatLong(r, p.easting, p.northing, p.zone, longitude, latitude, Hemisphere::North));
        EXPECT_NEAR(longitude, p.longitude, 1e-8) << p.zone << " " << p.easting << " " << p.northing;
        EXPECT_NEAR(latitude, p.latitude, 1e-8) << p.zone << " " << p.easting << " " << p.northing;
    }
}

TEST(UtmToLatLong, RefusesZonesOutsideOneToSixty)
{
    const Grs80Constants r = Grs80();
    for (int zone : {0, -1, 61, 1000}) {
        // Marker values: a refused zone must leave both outputs untouched.
        double longitude = 7, latitude = 8;
        EXPECT_FALSE(UtmToLatLong(r, 500000.0, 7000000.0, zone, longitude, latitude)) << zone;
        EXPECT_EQ(longitude, 7);
        EXPECT_EQ(latitude, 8);
    }
}
