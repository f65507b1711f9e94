#pragma once
// One map feature in memory: a polyline, a closed outline or a single point, with its vertices, its
// attribute texts and its drawing style. Map layers keep their features in this form, the MapInfo
// writers write them, and the grid tool tests cells against them.
//
// Coordinates are double: float steps are half a metre at survey northings near 7,000,000.

#include "core/constants.h"
#include "core/geomutils.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPainter;

struct FPoint {
    double x = 0;
    double y = 0;
    FPoint() = default;
    FPoint(double px, double py) : x(px), y(py) {}
};
using FPOINTS = std::vector<FPoint>;

// The ranges of a polygon: key 0 the vertex x values, key 1 the y values, key 6 the edge lengths. Held
// as three ranges rather than a map, since a point table holds a million polygons; another key is
// kept aside, empty until someone adds to it, as a MinMaxMap would.
class PolygonExtents {
public:
    MinMax &operator[](int32_t key);
    const MinMax &operator[](int32_t key) const;
    // The same ranges as a MinMaxMap, for the plan scaling that takes one.
    MinMaxMap AsMap() const;

private:
    MinMax x_, y_, edges_;
    mutable std::unique_ptr<MinMaxMap> others_;
};

// Eight values; the first is the MapInfo class the writers give the feature.
struct PolygonStyle {
    // 5 lets the writer choose by shape: region when closed, polyline, font point for one vertex.
    static constexpr int32_t ByShape = 5;
    static constexpr int32_t Rectangle = 8;
    static constexpr int32_t Ellipse = 9;

    int32_t FeatureClass = ByShape;
    int32_t XSize = 0; // rectangle width or ellipse x radius, in map units
    int32_t Third = 0;
    int32_t YSize = 0; // rectangle height or ellipse y radius
    int32_t Fifth = 1;
    int32_t Sixth = 1;
    int32_t Seventh = 0xFFFFFF;
    int32_t OutlineColour = 0;
};

class POLYGON {
public:
    POLYGON() = default;

    // Appends the vertex, widens the x and y ranges, and from the second vertex on adds the new edge's
    // length to the edge range.
    void AddPoint(double x, double y);
    // The segment from vertex i to vertex i + 1; the unset segment when there is no such pair.
    VEC GetSegment(size_t i) const;
    // The first count x (or y) values, all for a negative count. A rectangle symbol gives its four
    // corners, each vertex moved out by half the size (halves truncated); with fewer than four
    // vertices it has no corners and gives nothing.
    std::vector<double> XCoords(int count) const;
    std::vector<double> YCoords(int count) const;
    // First and last vertex equal (a single vertex counts as closed); false when empty.
    bool IsClosed() const;
    // Repeats the first vertex at the end when open and holding more than one vertex.
    void Close();
    // Inside by the crossing rule; on the box edge passes the box test; fewer than three vertices
    // contain nothing.
    bool ContainsPoint(double x, double y) const;
    // Sum of the straight distances between consecutive vertices.
    double Length() const;
    // Bearing in degrees of the segment from the first vertex to the last; 0 without a vertex.
    double Bearing() const;
    // The outline, always drawn closed, fitted to the painter's clip area with the world aspect kept;
    // vertex marks as small circles. A null painter or an empty polygon draws nothing.
    void Draw(QPainter *painter) const;

    PolygonExtents extents;
    FPOINTS points;
    std::vector<std::string> texts; // attribute texts in field order
    PolygonStyle style;
    bool vertexMarks = false;
    bool cellEdges = false; // drawn over a grid: the extents are its outer cell edges (PositionToPixel)
    int32_t penWidth = 1;
    int32_t penColour = 0;  // as the producer set it: a canvas colour, or 0xRRGGBB when read from a table
    int32_t penPattern = 2; // solid

private:
    std::array<double, 4> box_{1e300, -1e300, 1e300, -1e300}; // x min, x max, y min, y max
    std::vector<double> Coords(int count, bool wantX) const;
};
using POLYGONS = std::vector<std::unique_ptr<POLYGON>>;
