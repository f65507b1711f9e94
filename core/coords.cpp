/*
 * Fills the series constants of the ellipsoid and, with them, turns a grid position into longitude
 * and latitude. The conversion takes off the false origin and the scale factor, finds the
 * foot-point latitude (the latitude on the central meridian at the same meridian distance), then
 * corrects it with powers of the scaled easting offset. It only reads the constants, so they must
 * be filled before the first call.
 */
#include "core/coords.h"

#include "core/constants.h"

#include <cmath>

Grs80Constants &InitGrs80Constants(Grs80Constants &r)
{
    const double a = SemiMajorAxis;
    // The order matters: e2 needs f, ep2 needs e2, n needs b, and G needs n, n2 and n4.
    r.f = 1.0 / InverseFlattening;
    r.b = a * (1.0 - r.f);
    r.e2 = 2.0 * r.f - r.f * r.f;
    r.e = std::sqrt(r.e2);
    r.ep2 = r.e2 / (1.0 - r.e2);
    r.ep = std::sqrt(r.ep2);
    r.n = (a - r.b) / (a + r.b);
    r.n2 = r.n * r.n;
    r.n3 = r.n2 * r.n;
    r.n4 = r.n3 * r.n;
    r.G = a * (1.0 - r.n) * (1.0 - r.n2) * (1.0 + 9.0 / 4.0 * r.n2 + 225.0 / 64.0 * r.n4) * PI / 180.0;
    return r;
}

// Redfearn's series for the inverse transverse Mercator projection, to terms in x^7.
bool UtmToLatLong(const Grs80Constants &r, const double &easting, const double &northing, const int &zone,
                  double &longitude, double &latitude, Hemisphere hemisphere)
{
    if (zone < 1 || zone > 60)
        return false;
    const double a = SemiMajorAxis;
    const double k0 = CentralScaleFactor;
    const double eastPrime = easting - FalseEasting;
    // Negative south of the equator, which makes the latitude negative too: a southern northing of
    // 6,000,000 m gives (6,000,000 - 10,000,000) / k0.
    const double m = (northing - (hemisphere == Hemisphere::South ? FalseNorthing : 0.0)) / k0;
    // m / G counts degrees of meridian; the rest turns them into radians.
    const double sigma = m * PI / (180.0 * r.G);

    // Foot-point latitude.
    const double phi1 = sigma + (3.0 * r.n * 0.5 - 27.0 * r.n3 * 0.03125) * std::sin(2.0 * sigma) +
                        (21.0 * r.n2 * 0.0625 - 55.0 * r.n4 * 0.03125) * std::sin(4.0 * sigma) +
                        (151.0 * r.n3 / 96.0) * std::sin(6.0 * sigma) +
                        (1097.0 * r.n4 * 0.001953125) * std::sin(8.0 * sigma);

    const double sinPhi1 = std::sin(phi1);
    const double w2 = 1.0 - r.e2 * sinPhi1 * sinPhi1;
    const double rho = a * (1.0 - r.e2) / std::pow(w2, 1.5);
    const double nu = a / std::sqrt(w2);
    const double psi = nu / rho, psi2 = psi * psi, psi3 = psi2 * psi, psi4 = psi3 * psi;
    const double t = std::tan(phi1), t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;
    const double secPhi1 = 1.0 / std::cos(phi1);
    // A ratio without unit. The latitude terms below each carry one eastPrime in metres, which T
    // divides out again, so they come out in radians.
    const double x = eastPrime / (k0 * nu);
    const double x3 = x * x * x, x5 = x3 * x * x, x7 = x5 * x * x;

    const double T = t / (k0 * rho);
    const double lat = phi1 - T * (x * eastPrime / 2.0) +
                       T * (eastPrime * x3 / 24.0) * (-4.0 * psi2 + 9.0 * psi * (1.0 - t2) + 12.0 * t2) -
                       T * (eastPrime * x5 / 720.0) *
                           (8.0 * psi4 * (11.0 - 24.0 * t2) - 12.0 * psi3 * (21.0 - 71.0 * t2) +
                            15.0 * psi2 * (15.0 - 98.0 * t2 + 15.0 * t4) +
                            180.0 * psi * (5.0 * t2 - 3.0 * t4) + 360.0 * t4) +
                       T * (eastPrime * x7 / 40320.0) * (1385.0 + 3633.0 * t2 + 4095.0 * t4 + 1575.0 * t6);

    // Zone 1 gives FirstZoneMeridian itself; each further zone adds one ZoneWidth.
    const double centralMeridian = (zone * ZoneWidth + FirstZoneMeridian - ZoneWidth) * PI / 180.0;
    const double lon =
        centralMeridian + x * secPhi1 - (x3 / 6.0) * secPhi1 * (psi + 2.0 * t2) +
        (x5 / 120.0) * secPhi1 *
            (-4.0 * psi3 * (1.0 - 6.0 * t2) + psi2 * (9.0 - 68.0 * t2) + 72.0 * psi * t2 + 24.0 * t4) -
        (x7 / 5040.0) * secPhi1 * (61.0 + 662.0 * t2 + 1320.0 * t4 + 720.0 * t6);

    latitude = lat * 180.0 / PI;
    longitude = lon * 180.0 / PI;
    return true;
}
