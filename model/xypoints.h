#pragma once
// Point sets shown over the flight lines on the plan: East/North points read from tables whose columns
// are titled "east" and "north", and a list of East, North and value points read from three-column
// files and drawn as small magenta discs.

#include "core/geomutils.h"

#include <string>
#include <vector>

class Canvas;

struct XY {
    XY(float east, float north) : East(east), North(north) {}
    float East;
    float North;
};

class XYPoints {
public:
    // Appends the points of one file and widens the ranges (key 0 East, key 1 North). True when the
    // file was read and has both titled columns; rows without two numbers are left out.
    bool LoadFile(const std::string &file);

    std::vector<XY> points;
    MinMaxMap ranges;
};

struct XYZPoint {
    float East;
    float North;
    float Value;
};
using XYZPoints = std::vector<XYZPoint>;

// Replaces the list by the points of the file (East, North, value in its first three columns); rows
// without East and North numbers, a title row among them, are left out. False, leaving the list as
// it was, when the file does not exist.
bool LoadPointsFile(XYZPoints &points, const std::string &file);
// Every point as a magenta disc on a plan of width x height pixels showing [xmin, xmax] x
// [ymin, ymax]; nothing without a canvas or for an empty extent.
void DrawPoints(const XYZPoints &points, Canvas *canvas, int32_t xmin, int32_t xmax, int32_t ymin,
                int32_t ymax, int32_t width, int32_t height);
