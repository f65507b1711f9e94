/*
 * Feature geometry grows one vertex at a time through AddPoint, which keeps float ranges for
 * scaling and a double bounding box for point tests in step with the vertex list. The queries read
 * that state: Coords shapes the output for the writers, ContainsPoint rejects by the box before
 * walking the edges, and Draw scales the outline from the ranges. The vertex list is public, so
 * vertices put there directly reach neither the ranges nor the box.
 */
#include "tables/polygon.h"

#include "core/myutils_colour.h"

#include <QPainter>

#include <cmath>

MinMax &PolygonExtents::operator[](int32_t key)
{
    switch (key) {
    case 0: return x_;
    case 1: return y_;
    case 6: return edges_;
    default:
        if (!others_)
            others_ = std::make_unique<MinMaxMap>();
        return (*others_)[key];
    }
}

// Shares the mutable lookup, so even a const read of a key other than 0, 1 or 6 creates the side
// map and an entry in it.
const MinMax &PolygonExtents::operator[](int32_t key) const
{
    return const_cast<PolygonExtents &>(*this)[key];
}

MinMaxMap PolygonExtents::AsMap() const
{
    MinMaxMap map = others_ ? *others_ : MinMaxMap();
    // Written after the copy so that the three fixed ranges win over entries of the same key.
    map[0] = x_;
    map[1] = y_;
    map[6] = edges_;
    return map;
}

void POLYGON::AddPoint(double x, double y)
{
    points.emplace_back(x, y);
    extents[0].Add(static_cast<float>(x));
    extents[1].Add(static_cast<float>(y));
    // The box stays in double, whereas the extents above are narrowed to float and too coarse for
    // ContainsPoint at large northings.
    box_[0] = std::min(box_[0], x);
    box_[1] = std::max(box_[1], x);
    box_[2] = std::min(box_[2], y);
    box_[3] = std::max(box_[3], y);
    if (points.size() >= 2) {
        // The segment's length as VEC gives it, without the bearing and labels a VEC also works out.
        const FPoint &a = points[points.size() - 2];
        const double length = std::sqrt((x - a.x) * (x - a.x) + (y - a.y) * (y - a.y));
        // A repeated vertex counts as an edge of 0.0001, so the edge range never takes in a zero.
        extents[6].Add(static_cast<float>(length == 0 ? 0.0001 : length));
    }
}

VEC POLYGON::GetSegment(size_t i) const
{
    // Adding to i, rather than subtracting from size(), keeps an empty polygon from wrapping round
    // to a huge limit.
    if (i + 1 >= points.size())
        return VEC();
    return VEC(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
}

std::vector<double> POLYGON::Coords(int count, bool wantX) const
{
    if (style.FeatureClass == PolygonStyle::Rectangle) {
        if (points.size() < 4)
            return {};
        // Integer division: a size of 7 moves each corner by 3. The count is ignored for
        // rectangles.
        const int half = (wantX ? style.XSize : style.YSize) / 2;
        // Corners in the order the producers lay the four vertices: x out, in, in, out; y down, down, up, up.
        static constexpr int xSigns[4] = {-1, 1, 1, -1};
        static constexpr int ySigns[4] = {-1, -1, 1, 1};
        std::vector<double> out(4);
        for (size_t k = 0; k < 4; ++k)
            out[k] = wantX ? points[k].x + xSigns[k] * half : points[k].y + ySigns[k] * half;
        return out;
    }
    const size_t n = count < 0 ? points.size() : std::min(points.size(), static_cast<size_t>(count));
    std::vector<double> out(n);
    for (size_t k = 0; k < n; ++k)
        out[k] = wantX ? points[k].x : points[k].y;
    return out;
}

std::vector<double> POLYGON::XCoords(int count) const
{
    return Coords(count, true);
}

std::vector<double> POLYGON::YCoords(int count) const
{
    return Coords(count, false);
}

bool POLYGON::IsClosed() const
{
    return !points.empty() && points.front().x == points.back().x && points.front().y == points.back().y;
}

void POLYGON::Close()
{
    if (points.size() > 1 && !IsClosed()) {
        const FPoint first = points.front();
        // Going through AddPoint puts the closing edge into the edge range as well.
        AddPoint(first.x, first.y);
    }
}

bool POLYGON::ContainsPoint(double x, double y) const
{
    // Negated as a whole so that a NaN coordinate, which fails every comparison, is rejected too.
    if (!(x >= box_[0] && x <= box_[1] && y >= box_[2] && y <= box_[3]))
        return false;
    if (points.size() < 3)
        return false;
    bool inside = false;
    // Starting from the last vertex supplies the closing edge of an open outline; when it is
    // already closed, that edge has no length and toggles nothing.
    double xo = points.back().x, yo = points.back().y;
    for (const FPoint &p : points) {
        const double xn = p.x, yn = p.y;
        double x1, y1, x2, y2;
        if (xn > xo) {
            x1 = xo, y1 = yo, x2 = xn, y2 = yn;
        } else {
            x1 = xn, y1 = yn, x2 = xo, y2 = yo;
        }
        // The first test takes an edge whose x span holds x, left end excluded and right end
        // included, so a shared vertex is not counted twice and vertical edges never count. The
        // second asks whether the point lies below the edge. In the square 0 to 10, point (5, 5)
        // is below the top edge only: one toggle, inside.
        if ((xn < x) == (x <= xo) && (y - y1) * (x2 - x1) < (y2 - y1) * (x - x1))
            inside = !inside;
        xo = xn;
        yo = yn;
    }
    return inside;
}

double POLYGON::Length() const
{
    double sum = 0;
    for (size_t i = 1; i < points.size(); ++i)
        sum += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    return sum;
}

double POLYGON::Bearing() const
{
    if (points.empty())
        return 0;
    VEC v(points.front().x, points.front().y, points.back().x, points.back().y);
    return v.bearing;
}

void POLYGON::Draw(QPainter *painter) const
{
    if (!painter || points.empty())
        return;
    const QRect clip = painter->hasClipping()
                           ? painter->clipBoundingRect().toAlignedRect()
                           : QRect(0, 0, painter->device()->width(), painter->device()->height());
    MAPPLAN plan;
    plan.cellEdges = cellEdges;
    plan.world[0] = extents[0];
    plan.world[1] = extents[1];
    plan.screen[4].Add(0);
    plan.screen[4].Add(static_cast<float>(clip.width()));
    plan.screen[5].Add(0);
    plan.screen[5].Add(static_cast<float>(clip.height()));
    plan.FitScale();

    painter->save();
    painter->setPen(QPen(ToQColor(static_cast<TColor>(penColour)), 1, Qt::SolidLine));
    painter->setBrush(Qt::black);
    QPoint previous;
    for (size_t i = 0; i < points.size(); ++i) {
        const QPoint p(plan.XToPixel(static_cast<float>(points[i].x)),
                       plan.YToPixel(static_cast<float>(points[i].y)));
        if (i > 0)
            painter->drawLine(previous, p);
        if (vertexMarks)
            painter->drawEllipse(QRect(QPoint(p.x() - 2, p.y() - 2), QPoint(p.x() + 2, p.y() + 2)));
        previous = p;
    }
    // previous now holds the last vertex, so this adds the missing closing edge; a single vertex
    // counts as closed and gets no line.
    if (!IsClosed())
        painter->drawLine(previous, QPoint(plan.XToPixel(static_cast<float>(points.front().x)),
                                           plan.YToPixel(static_cast<float>(points.front().y))));
    painter->restore();
}
