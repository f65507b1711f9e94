/*
 * The built-in projection list is generated as text in the syntax that ParseList reads, so it
 * takes the same path as a list file. Fixed rows cover longitude and latitude, and loops over the
 * zone numbers produce the rest through MercatorZone.
 */
#include "tables/projectionchoice.h"

#include <string>

namespace {

// Transverse Mercator zones of 6 degrees: the central meridian of zone z is 6 z - 183.
std::string MercatorZone(const std::string &name, int epsg, int datum, int zone, long falseNorthing)
{
    // Names are quoted because some contain commas. The 7 is the units code for metres; zone 49
    // gets the meridian 6 * 49 - 183 = 111.
    return "\"" + name + "\\p" + std::to_string(epsg) + "\", 8, " + std::to_string(datum) + ", 7, " +
           std::to_string(6 * zone - 183) + ", 0, 0.9996, 500000, " + std::to_string(falseNorthing) + "\n";
}

} // namespace

std::string ShippedProjectionList()
{
    // MapInfo datum numbers: 104 WGS 84, 116 GDA94, 1028 GDA2020.
    std::string text = "\"--- Longitude / Latitude ---\"\n"
                       "\"Longitude / Latitude (WGS 84)\\p4326\", 1, 104\n"
                       "\"Longitude / Latitude (GDA94)\\p4283\", 1, 116\n"
                       "\"Longitude / Latitude (GDA2020)\\p7844\", 1, 1028\n"
                       "\n";
    text += "\"--- Map Grid of Australia (GDA94) ---\"\n";
    for (int zone = 49; zone <= 56; ++zone)
        text +=
            MercatorZone("MGA Zone " + std::to_string(zone) + " (GDA94)", 28300 + zone, 116, zone, 10000000);
    // The leading line break makes the blank row that ends the previous category; without it this
    // heading would become one of its members.
    text += "\n\"--- Map Grid of Australia (GDA2020) ---\"\n";
    for (int zone = 49; zone <= 56; ++zone)
        text += MercatorZone("MGA Zone " + std::to_string(zone) + " (GDA2020)", 7800 + zone, 1028, zone,
                             10000000);
    // Southern zones come first, so a search for "UTM Zone 12" finds the southern one.
    text += "\n\"--- UTM, Southern Hemisphere (WGS 84) ---\"\n";
    for (int zone = 1; zone <= 60; ++zone)
        text += MercatorZone("UTM Zone " + std::to_string(zone) + ", Southern Hemisphere (WGS 84)",
                             32700 + zone, 104, zone, 10000000);
    text += "\n\"--- UTM, Northern Hemisphere (WGS 84) ---\"\n";
    for (int zone = 1; zone <= 60; ++zone)
        text += MercatorZone("UTM Zone " + std::to_string(zone) + ", Northern Hemisphere (WGS 84)",
                             32600 + zone, 104, zone, 0);
    text += "\n";
    return text;
}
