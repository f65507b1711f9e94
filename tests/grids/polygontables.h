#pragma once
// MapInfo interchange tables written for the grid operation tests: regions (one or more rings) with a
// name and a number each, and small grids of known cells.

#include "tests/grids/gridfixtures.h"

#include <fstream>
#include <string>
#include <vector>

namespace gridtest {

struct Ring {
    std::vector<std::pair<double, double>> points; // closed by the writer
};

struct Region {
    std::vector<Ring> rings;
    std::string name;
    double value = 0;
};

// Writes path (".mif") and its ".mid"; a region of one two-vertex ring is written as a polyline.
inline void WriteMif(const std::string &path, const std::vector<Region> &regions)
{
    std::ofstream mif(path, std::ios::binary);
    mif << "Version 300\nCharset \"Neutral\"\nDelimiter \",\"\n"
           "CoordSys NonEarth Units \"m\" Bounds (0, 0) (1000, 1000)\n"
           "Columns 2\n  Name Char(20)\n  Val Float\nData\n\n";
    std::ofstream mid(path.substr(0, path.size() - 4) + ".mid", std::ios::binary);
    for (const Region &region : regions) {
        if (region.rings.size() == 1 && region.rings[0].points.size() == 2) {
            const auto &p = region.rings[0].points;
            mif << "Pline 2\n"
                << p[0].first << " " << p[0].second << "\n"
                << p[1].first << " " << p[1].second << "\n";
        } else {
            mif << "Region " << region.rings.size() << "\n";
            for (const Ring &ring : region.rings) {
                mif << "  " << ring.points.size() + 1 << "\n";
                for (const auto &[x, y] : ring.points)
                    mif << x << " " << y << "\n";
                mif << ring.points[0].first << " " << ring.points[0].second << "\n";
            }
            mif << "    Pen (1,2,0)\n";
        }
        mid << "\"" << region.name << "\"," << region.value << "\n";
    }
}

inline Ring Box(double x0, double y0, double x1, double y1)
{
    return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}

// A Geosoft grid of ne x nv square cells of the size, cell centres from (x0, y0), cells from the
// function of column and row.
template <typename Cell>
void WriteGrid(const std::string &path, int ne, int nv, double x0, double y0, Cell cell, double size = 1)
{
    Geosoft g;
    g.ne = ne;
    g.nv = nv;
    g.de = g.dv = size;
    g.x0 = x0;
    g.y0 = y0;
    std::vector<float> v;
    for (int r = 0; r < nv; ++r)
        for (int c = 0; c < ne; ++c)
            v.push_back(cell(c, r));
    WriteBytes(path, GeosoftFile(g, Raw(v)));
}

} // namespace gridtest
