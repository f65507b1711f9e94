#pragma once
// Plan geometry for map work: running ranges, world-to-pixel scaling, segments with their bearing and
// compass labels, profile lines, and the intersection tests of segments and boxes.

#include <QRect>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A running range of values with the labels of the values that set its ends.
struct MinMax {
    float min = 1e32f;
    float max = -1e32f;
    int32_t count = 0;
    std::string minLabel;
    std::string maxLabel;

    // Empties the range; the labels stay.
    void Reset();
    // Widens the range by v, whatever v is. Inline: a range is often widened by every value of a table.
    void Add(float v)
    {
        if (v < min)
            min = v;
        if (v > max)
            max = v;
        ++count;
    }
    // As Add; a value equal to an end afterwards takes that end's label.
    void AddLabelled(float v, const std::string &label);
    // max - min, 0.0001 when they are equal (never 0, so it can divide); -2e32 when empty.
    float Extent() const;
    // Both ends included; false when empty or for a NaN.
    bool Contains(float v) const;
};

// Ranges by key; reading an absent key inserts an empty range. Keys 0 and 1 hold world x and y,
// 4 and 5 screen x and y, 6 the edge lengths of a polygon.
using MinMaxMap = std::map<int32_t, MinMax>;

// Scaling of world coordinates (metres East and North) to the pixels of an image, north up.
class QImage;
class QPainter;

// A position in pixels from the drawing's left or top edge as a whole pixel: truncated; or, when the
// world window is a grid's outer cell edges, the pixel that starts there (with room for the float steps
// of the scaling) and the far edge on the last pixel of a drawing size pixels wide, not one past it.
int PositionToPixel(double position, double size, bool cellEdges);

class MAPPLAN {
public:
    MinMaxMap world;        // key 0 the x range, key 1 the y range to show
    MinMaxMap screen;       // key 4 the x range, key 5 the y range of the drawing area in pixels
    float xScale = 0;       // pixels across the whole world x range
    float yScale = 0;       // pixels across the whole world y range
    bool cellEdges = false; // the world window is a grid's outer cell edges (see PositionToPixel)

    int XToPixel(float x);
    int YToPixel(float y);
    // Scales so that a world unit covers as many pixels across as down, filling one direction.
    void FitScale();
};

// A straight segment between two world points with its length, bearing and compass labels.
class VEC {
public:
    double x1, x2, xmid, dx;
    double y1, y2, ymid, dy;
    double length = 0;      // never exactly 0 once computed
    double bearing = 0;     // degrees clockwise from north
    double angle = 0;       // the bearing in radians
    std::string endLabel;   // compass side the segment runs to, such as " N "
    std::string startLabel; // the opposite side, such as " S "
    bool valid = false;

    // All coordinates NullValue, not valid.
    VEC();
    VEC(double x1, double y1, double x2, double y2);

    // Note the order: start x, start y, end x, end y. Returns true.
    bool Set(double x1, double y1, double x2, double y2);
    void Compute();
    // The labels from length and bearing alone; callers may set those two directly.
    void SetDirectionLabels();
    // The point at the distance from the start (from 0), the end (1) or the midpoint (2) in the direction
    // given in radians clockwise from north. Any other from returns false and leaves x and y alone.
    bool PointAtBearing(double *x, double *y, double distance, float direction, char from) const;
    // 'N', or with both 'N  S'.
    std::string DirectionText(bool both) const;
};

struct ProfilePoint {
    float east;
    float north;
    float distance; // from the line's start
    float value;
};
using ProfilePoints = std::vector<ProfilePoint>;

// A profile line: a segment with its own plan scaling and the samples taken along it.
class VECTOR : public VEC {
public:
    MAPPLAN plan;
    ProfilePoints points;
    double spacing = 10.0;
    std::string name; // of the sampled quantity; heads the value column of the profile file

    VECTOR() = default;
    // Takes only the end points and the spacing; plan, samples and name start empty.
    VECTOR(const VECTOR &other);
    VECTOR &operator=(const VECTOR &other);

    void AddProfilePoint(float east, float north, float distance, float value);
    // "East,North,Dist,<name>" and a line per sample; false with the system's reason when the file
    // cannot be written.
    bool SaveProfilePointsCSV(const std::string &fileName, std::string &reason) const;
    // The segment in black across the whole picture, scaled by plan's world ranges (keys 0 and 1),
    // which the caller fills first. A null picture is left alone.
    void Draw(QImage *image);
    void Draw(QPainter &painter, const QRect &clip);
};

// Reshapes target to the width-to-height ratio of source inside its own size, keeping its top left.
void FitRectToAspect(const QRect &source, QRect &target);
// True when the segments cross or touch; parallel and collinear segments never do.
bool SegmentsIntersect(const VEC &a, const VEC &b);
// The box runs from (x1, y1) to (x2, y2), x1 <= x2 and y1 <= y2. True when the segment crosses or
// touches a side or lies inside.
bool SegmentIntersectsBox(const VEC &segment, const VEC &box);
bool BoxContains(const VEC &outer, const VEC &inner);
