/*
 * Turns world coordinates into pixels, and segments into lengths, bearings and compass labels. End
 * points enter a segment through Set, which has Compute derive the rest, so changing an end point
 * directly calls for Compute again. For drawing, the caller fills the world ranges of plan, Draw
 * sets the screen ranges, FitScale makes two scales from both, and XToPixel and YToPixel apply
 * them. The segment and box tests read only end points and share one crossing test.
 */
#include "core/geomutils.h"

#include "core/inlines.h"

#include "core/constants.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"

#include <QImage>
#include <QPainter>

#include <array>
#include <climits>
#include <cmath>

namespace {

// One label pair per 22.5 degree sector, starting with the sector around north.
constexpr std::array<const char *, 16> CompassPoints = {" N ",  " NNE ", " NE ", " ENE ", " E ",  " ESE ",
                                                        " SE ", " SSE ", " S ",  " SSW ", " SW ", " WSW ",
                                                        " W ",  " WNW ", " NW ", " NNW "};

// Crossing of (ax1, ay1)-(ax2, ay2) with (bx1, by1)-(bx2, by2). The products are formed in double and
// rounded to single precision before they are compared, as the drawing code has always judged them.
bool Crosses(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2, double by2)
{
    // The cross product of the two directions: zero for parallel or collinear segments and for a
    // segment of no length.
    const float d = static_cast<float>((ax2 - ax1) * (by2 - by1) - (ay2 - ay1) * (bx2 - bx1));
    if (d == 0)
        return false;
    const float na = static_cast<float>((ay1 - by1) * (bx2 - bx1) - (ax1 - bx1) * (by2 - by1));
    const float nb = static_cast<float>((ay1 - by1) * (ax2 - ax1) - (ax1 - bx1) * (ay2 - ay1));
    // ua and ub are the fractions along the first and second segment where their lines meet. For
    // (0,0)-(2,2) and (0,2)-(2,0), d is -8 and na and nb are -4, so both are 0.5. Including 0 and
    // 1 makes touching ends count.
    const float ua = na / d;
    const float ub = nb / d;
    return ua >= 0 && ua <= 1 && ub >= 0 && ub <= 1;
}

} // namespace

void MinMax::Reset()
{
    min = 1e32f;
    max = -1e32f;
    count = 0;
}

void MinMax::AddLabelled(float v, const std::string &label)
{
    Add(v);
    if (min == v)
        minLabel = label;
    if (max == v)
        maxLabel = label;
}

float MinMax::Extent() const
{
    return max == min ? 0.0001f : max - min;
}

bool MinMax::Contains(float v) const
{
    return min <= v && v <= max;
}

// With cellEdges and a size of 100, position 6.995 gives pixel 7 and the far edge at 100 gives 99.
// A position clearly past the edge, such as 105, stays 105 and so remains outside the drawing.
int PositionToPixel(double position, double size, bool cellEdges)
{
    if (!cellEdges)
        return TruncSaturated(position);
    constexpr double room = 0.01;
    const double pixel = std::floor(position + room);
    const double last = std::ceil(size - room) - 1;
    // The lower limit of 0 matters for a size of 0, where last is -1.
    if (pixel > last && position <= size + room)
        return TruncSaturated(std::max(last, 0.0));
    return TruncSaturated(pixel);
}

int MAPPLAN::XToPixel(float x)
{
    // Indexing the map inserts an empty range when the key is absent, which is why this method
    // cannot be const.
    MinMax &range = world[0];
    if (cellEdges)
        return PositionToPixel((static_cast<double>(x) - range.min) / range.Extent() * xScale, xScale, true);
    return TruncSaturated((x - range.min) / range.Extent() * xScale);
}

// Pixel rows count downwards and northings upwards, so the southern end of the range lands on
// yScale and the northern end on 0.
int MAPPLAN::YToPixel(float y)
{
    MinMax &range = world[1];
    if (cellEdges)
        return PositionToPixel(yScale - (static_cast<double>(y) - range.min) / range.Extent() * yScale,
                               yScale, true);
    return TruncSaturated(yScale - (y - range.min) / range.Extent() * yScale);
}

// Needs both world and both screen ranges, and must run again when one of them changes. A world of
// 2000 by 1000 on a screen of 600 by 600 has ratios 2 and 1, so xScale stays 600 and yScale
// becomes 300.
void MAPPLAN::FitScale()
{
    xScale = screen[4].Extent();
    yScale = screen[5].Extent();
    const float worldRatio = world[0].Extent() / world[1].Extent();
    const float screenRatio = screen[4].Extent() / screen[5].Extent();
    if (screenRatio > worldRatio)
        xScale = yScale * worldRatio;
    else
        yScale = xScale / worldRatio;
}

VEC::VEC()
    : x1(NullValue), x2(NullValue), xmid(NullValue), dx(NullValue), y1(NullValue), y2(NullValue),
      ymid(NullValue), dy(NullValue)
{
}

VEC::VEC(double startX, double startY, double endX, double endY) : VEC()
{
    Set(startX, startY, endX, endY);
}

bool VEC::Set(double startX, double startY, double endX, double endY)
{
    x1 = startX;
    y1 = startY;
    x2 = endX;
    y2 = endY;
    valid = false;
    Compute();
    return valid;
}

void VEC::Compute()
{
    dx = x2 - x1;
    dy = y2 - y1;
    length = std::sqrt(dx * dx + dy * dy);
    xmid = x1 + dx * 0.5;
    ymid = y1 + dy * 0.5;
    // Keeps the division below from giving NaN. A segment of no length then gets acos(0), a
    // bearing of 90 degrees.
    if (length == 0)
        length = 0.0001;
    angle = std::acos(dy / length);
    // acos only covers 0 to 180 degrees, so segments running west are mirrored: due west gives 90
    // first, then 360 - 90 = 270.
    if (x1 > x2)
        angle = 2 * PI - angle;
    bearing = angle * 180.0 / PI;
    SetDirectionLabels();
    valid = true;
}

void VEC::SetDirectionLabels()
{
    endLabel.clear();
    startLabel.clear();
    // Written as a negation so that a NaN length also leaves both labels empty.
    if (!(length > 0))
        return;
    double b = bearing;
    if (b < 0)
        b += 360;
    // Sectors are open below and closed above; the seventeenth is north again.
    for (int sector = 0; sector <= 16; ++sector) {
        // A bearing of 350 falls in sector 16, above 348.75 and up to 371.25. The index wraps to
        // 0, " N ", and the opposite label is entry 24 % 16 = 8, " S ".
        const double upper = 11.25 + 22.5 * sector;
        if (b > upper - 22.5 && b <= upper) {
            endLabel = CompassPoints[sector % 16];
            startLabel = CompassPoints[(sector + 8) % 16];
            return;
        }
    }
}

// Sine goes with x and cosine with y because the direction is measured from north, not from the x
// axis. The selector is the number 0, 1 or 2, not a digit character.
bool VEC::PointAtBearing(double *x, double *y, double distance, float direction, char from) const
{
    double baseX, baseY;
    switch (from) {
    case 0: baseX = x1, baseY = y1; break;
    case 1: baseX = x2, baseY = y2; break;
    case 2: baseX = xmid, baseY = ymid; break;
    default: return false;
    }
    *x = baseX + std::sin(direction) * distance;
    *y = baseY + std::cos(direction) * distance;
    return true;
}

std::string VEC::DirectionText(bool both) const
{
    // Each label carries its own blanks: " N " and " S " join to " N  S ", and trimming the ends
    // leaves "N  S".
    std::string text = both ? endLabel + startLabel : endLabel;
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

VECTOR::VECTOR(const VECTOR &other) : VEC(), spacing(other.spacing)
{
    // Set derives everything again from the end points, so a bearing or length that was set
    // directly on the other line is not carried over.
    Set(other.x1, other.y1, other.x2, other.y2);
}

VECTOR &VECTOR::operator=(const VECTOR &other)
{
    // Without this test, assigning a line to itself would throw away its plan, samples and name.
    if (this != &other) {
        plan = MAPPLAN();
        points.clear();
        name.clear();
        spacing = other.spacing;
        Set(other.x1, other.y1, other.x2, other.y2);
    }
    return *this;
}

void VECTOR::AddProfilePoint(float east, float north, float distance, float value)
{
    points.push_back({east, north, distance, value});
}

void VECTOR::Draw(QImage *image)
{
    if (!image || image->isNull())
        return;
    QPainter painter(image);
    Draw(painter, image->rect());
}

void VECTOR::Draw(QPainter &painter, const QRect &clip)
{
    // Add only widens a range, so without the reset a smaller picture would keep the extent of a
    // larger one drawn before.
    plan.screen[4].Reset();
    plan.screen[4].Add(0);
    plan.screen[4].Add(static_cast<float>(clip.width()));
    plan.screen[5].Reset();
    plan.screen[5].Add(0);
    plan.screen[5].Add(static_cast<float>(clip.height()));
    // Must come after the screen ranges are set and before the pixel calls, which read the scales
    // it leaves.
    plan.FitScale();
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    painter.drawLine(plan.XToPixel(static_cast<float>(x1)), plan.YToPixel(static_cast<float>(y1)),
                     plan.XToPixel(static_cast<float>(x2)), plan.YToPixel(static_cast<float>(y2)));
}

bool VECTOR::SaveProfilePointsCSV(const std::string &fileName, std::string &reason) const
{
    std::string text = "East,North,Dist," + name + "\r\n";
    for (const ProfilePoint &p : points)
        text += FloatToStr(p.east) + "," + FloatToStr(p.north) + "," + FloatToStr(p.distance) + "," +
                FloatToStr(p.value) + "\r\n";
    return SaveWholeFile(fileName, {text}, reason);
}

void FitRectToAspect(const QRect &source, QRect &target)
{
    const float sourceRatio = static_cast<float>(source.width()) / static_cast<float>(source.height());
    const float targetRatio = static_cast<float>(target.width()) / static_cast<float>(target.height());
    int width = target.width();
    int height = target.height();
    // Only one side shrinks. A 200 by 100 source in a 300 by 300 target compares 1 with 2, so the
    // width stays and the height becomes 300 / 2 = 150.
    if (targetRatio > sourceRatio)
        width = TruncSaturated(static_cast<float>(height) * sourceRatio);
    else
        height = TruncSaturated(static_cast<float>(width) / sourceRatio);
    target.setWidth(width);
    target.setHeight(height);
}

bool SegmentsIntersect(const VEC &a, const VEC &b)
{
    return Crosses(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2);
}

bool SegmentIntersectsBox(const VEC &s, const VEC &box)
{
    const double sides[4][4] = {{box.x1, box.y1, box.x2, box.y1},
                                {box.x2, box.y1, box.x2, box.y2},
                                {box.x2, box.y2, box.x1, box.y2},
                                {box.x1, box.y2, box.x1, box.y1}};
    for (const auto &side : sides) {
        if (Crosses(s.x1, s.y1, s.x2, s.y2, side[0], side[1], side[2], side[3]))
            return true;
    }
    // A segment wholly inside meets no side, and one of no length never counts as crossing, so the
    // loop finds neither.
    return BoxContains(box, s);
}

bool BoxContains(const VEC &outer, const VEC &inner)
{
    // Equal edges count, so a box contains itself.
    return outer.x1 <= inner.x1 && outer.x2 >= inner.x2 && outer.y1 <= inner.y1 && outer.y2 >= inner.y2;
}
