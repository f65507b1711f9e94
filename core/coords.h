#pragma once
// Grid coordinates of a transverse Mercator zone on the GRS80 ellipsoid (the MGA grid) to longitude and
// latitude.

// Series constants of the ellipsoid; filled by InitGrs80Constants before each use.
struct Grs80Constants {
    double f;   // flattening
    double b;   // semi-minor axis (m)
    double e2;  // first eccentricity squared
    double e;   // first eccentricity
    double ep2; // second eccentricity squared
    double ep;  // second eccentricity
    double n;   // (a - b) / (a + b)
    double n2;  // n squared
    double n3;  // n cubed
    double n4;  // n to the fourth
    double G;   // mean length of one degree of meridian (m)
};

Grs80Constants &InitGrs80Constants(Grs80Constants &record);

enum class Hemisphere { South, North };

// Easting and northing (m) in a zone 1 to 60 to longitude and latitude in decimal degrees, east and north
// positive. MGA grids lie in the southern hemisphere, whose grids carry a false northing of 10,000,000 m;
// a northern grid has none and must be named. Returns false, leaving the results alone, for a zone
// outside 1 to 60.
bool UtmToLatLong(const Grs80Constants &record, const double &easting, const double &northing,
                  const int &zone, double &longitude, double &latitude,
                  Hemisphere hemisphere = Hemisphere::South);
