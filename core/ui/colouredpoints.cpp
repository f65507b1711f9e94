/*
 * Paints a cloud of points, each in a palette colour, by stamping pixels straight into an image
 * that is kept between redraws. Changes to the points, shape, size or transparency raise a version
 * number, and draw builds the image again only when that number, the axes or the plot area differ
 * from those it was made for. Labels are not part of the image and are written over it at each
 * draw. Hit testing goes through PointAt, which looks only at the nearby cells of a grid over the
 * coordinates; BuildIndex remakes that grid on the first query after the version has moved.
 */
#include "core/ui/colouredpoints.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// At most this many labels are written; beyond it a label would cover the next one anyway.
constexpr int MaxLabels = 10000;

// A pixel position as a whole number, or a value far outside any image for one that is not finite.
int PixelIndex(double p)
{
    // Negated so that a NaN, which fails both comparisons, ends up here too. Half the smallest int
    // leaves room to add stamp offsets without overflow, and draw then drops the point as lying
    // outside the image.
    if (!(p > -1e6 && p < 1e6))
        return std::numeric_limits<int>::min() / 2;
    // Floor, not a plain cast: -0.5 must become -1, where a cast would give 0 and pull the point
    // onto the first column.
    return static_cast<int>(std::floor(p));
}

// Packs a colour as the image format stores it, alpha in the top byte. The colour's own alpha is
// ignored; only the argument counts.
uint32_t Premultiplied(const QColor &colour, int alpha)
{
    // Adding 127 rounds to the nearest value: 255 at alpha 128 gives 32767 / 255 = 128, so a
    // channel does not exceed its alpha.
    const auto scale = [alpha](int c) { return static_cast<uint32_t>((c * alpha + 127) / 255); };
    return static_cast<uint32_t>(alpha) << 24 | scale(colour.red()) << 16 | scale(colour.green()) << 8 |
           scale(colour.blue());
}

// Source over destination, both premultiplied.
uint32_t Over(uint32_t src, uint32_t dst)
{
    const uint32_t inverse = 255 - (src >> 24);
    // Alpha is blended like the colours. Source 128 at alpha 128 over 255 gives 128 + 127 = 255;
    // the cap at 255 keeps a sum from spilling into the next channel.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= std::min<uint32_t>(s + (d * inverse + 127) / 255, 255) << shift;
    }
    return out;
}

// The range of the values of the sign asked for.
QCPRange ValueRange(const std::vector<double> &values, QCP::SignDomain sign, bool &found)
{
    // Starts with the bounds crossed, so that if no value qualifies lower stays above upper and
    // found becomes false.
    double lower = std::numeric_limits<double>::max(), upper = -lower;
    for (double v : values) {
        if ((sign == QCP::sdPositive && v <= 0) || (sign == QCP::sdNegative && v >= 0))
            continue;
        // With the running bound as first argument, a NaN loses both comparisons and leaves the
        // range as it was.
        lower = std::min(lower, v);
        upper = std::max(upper, v);
    }
    found = lower <= upper;
    return found ? QCPRange(lower, upper) : QCPRange();
}

} // namespace

ColouredPoints::ColouredPoints(QCPAxis *keyAxis, QCPAxis *valueAxis)
    : QCPAbstractPlottable(keyAxis, valueAxis)
{
    setAntialiased(false);
    setPen(Qt::NoPen);
    setBrush(Qt::red);
}

// The length of x decides the number of points: missing colours become palette entry 0, missing y
// values 0, and surplus entries are dropped. The loops below rely on this when they use one index
// for all three.
void ColouredPoints::SetPoints(std::vector<double> x, std::vector<double> y, std::vector<uint16_t> colour,
                               std::vector<QColor> palette)
{
    x_ = std::move(x);
    y_ = std::move(y);
    colour_ = std::move(colour);
    colour_.resize(x_.size(), 0);
    y_.resize(x_.size(), 0);
    palette_ = std::move(palette);
    Changed();
}

void ColouredPoints::Clear()
{
    SetPoints({}, {}, {}, {});
}

// Marks both the image and the grid as stale; the work is left to the next draw or hit test.
void ColouredPoints::Changed()
{
    ++version_;
}

void ColouredPoints::SetShape(int shape)
{
    shape_ = std::clamp(shape, 0, static_cast<int>(Hexagon));
    Changed();
}

void ColouredPoints::SetPointSize(int width, int height)
{
    // The upper bound matters to draw as well, which packs both sizes into one number: 12 by 8
    // becomes 12008, which is unambiguous only while the height stays below 1000.
    width_ = std::clamp(width, 1, 200);
    height_ = std::clamp(height, 1, 200);
    Changed();
}

void ColouredPoints::SetTransparency(int percent)
{
    transparency_ = std::clamp(percent, 0, 100);
    Changed();
}

// No version change is needed here or in SetLabelsVisible, since labels are written anew at each
// draw.
void ColouredPoints::SetLabelText(std::function<QString(int)> text)
{
    labelText_ = std::move(text);
}

void ColouredPoints::SetLabelsVisible(bool visible)
{
    labels_ = visible;
}

// An index out of range gives an invalid colour; a colour number beyond the palette gives black,
// as in draw.
QColor ColouredPoints::PointColour(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= colour_.size())
        return {};
    const uint16_t c = colour_[static_cast<size_t>(index)];
    return c < palette_.size() ? palette_[c] : QColor(Qt::black);
}

// The pixels a point covers, relative to its centre.
std::vector<QPoint> ColouredPoints::Stamp() const
{
    const int w = width_, h = height_;
    if (shape_ == Nothing)
        return {};
    if (shape_ == SmallDot)
        return {QPoint(0, 0)};
    // The shape starts one pixel in and has two to spare at the right and bottom, so the outline
    // of a cross is not cut off.
    QImage mask(w + 3, h + 3, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        // The inner block ends the painter before the mask is read.
        QPainter p(&mask);
        p.translate(1 + w / 2.0, 1 + h / 2.0);
        const double hw = w / 2.0, hh = h / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        QPolygonF polygon;
        switch (shape_) {
        case Square: p.drawRect(QRectF(-hw, -hh, w, h)); break;
        case Circle: p.drawEllipse(QRectF(-hw, -hh, w, h)); break;
        case Triangle: polygon << QPointF(0, -hh) << QPointF(hw, hh) << QPointF(-hw, hh); break;
        case DownTriangle: polygon << QPointF(0, hh) << QPointF(hw, -hh) << QPointF(-hw, -hh); break;
        case LeftTriangle: polygon << QPointF(-hw, 0) << QPointF(hw, -hh) << QPointF(hw, hh); break;
        case RightTriangle: polygon << QPointF(hw, 0) << QPointF(-hw, -hh) << QPointF(-hw, hh); break;
        case Diamond:
            polygon << QPointF(0, -hh) << QPointF(hw, 0) << QPointF(0, hh) << QPointF(-hw, 0);
            break;
        case Hexagon:
            polygon << QPointF(-hw / 2, -hh) << QPointF(hw / 2, -hh) << QPointF(hw, 0) << QPointF(hw / 2, hh)
                    << QPointF(-hw / 2, hh) << QPointF(-hw, 0);
            break;
        // The line shapes: a star is both crosses drawn over each other.
        default: {
            p.setPen(QPen(Qt::black, 1));
            if (shape_ == Cross || shape_ == Star) {
                p.drawLine(QPointF(-hw, 0), QPointF(hw, 0));
                p.drawLine(QPointF(0, -hh), QPointF(0, hh));
            }
            if (shape_ == DiagonalCross || shape_ == Star) {
                p.drawLine(QPointF(-hw, -hh), QPointF(hw, hh));
                p.drawLine(QPointF(-hw, hh), QPointF(hw, -hh));
            }
        }
        }
        if (!polygon.isEmpty())
            p.drawPolygon(polygon);
    }
    std::vector<QPoint> stamp;
    // The centre must be a whole pixel. A square 6 wide fills columns 1 to 6 around column 4, so
    // its offsets run from -3 to 2; one 5 wide runs from -2 to 2.
    const int cx = 1 + w / 2, cy = 1 + h / 2;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (qAlpha(mask.pixel(x, y)) > 127)
                stamp.emplace_back(x - cx, y - cy);
    // A shape that filled no pixel still shows as a single one.
    if (stamp.empty())
        stamp.emplace_back(0, 0);
    return stamp;
}

void ColouredPoints::draw(QCPPainter *painter)
{
    QCPAxis *keyAxis = mKeyAxis.data(), *valueAxis = mValueAxis.data();
    if (!keyAxis || !valueAxis || x_.empty())
        return;
    const QRect area = clipRect();
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const QCPRange kr = keyAxis->range(), vr = valueAxis->range();
    // Everything the image depends on goes into this key. Seventeen digits tell any two doubles
    // apart, so even a tiny scroll counts as a change. A new setting that affects the pixels must
    // enter the key or raise the version.
    const QString wanted = QString::asprintf(
        "%llu %.17g %.17g %.17g %.17g %d %d %d %d %d %d %d %d %d %d %d",
        static_cast<unsigned long long>(version_), kr.lower, kr.upper, vr.lower, vr.upper, area.x(), area.y(),
        area.width(), area.height(), static_cast<int>(keyAxis->scaleType()),
        static_cast<int>(valueAxis->scaleType()), keyAxis->rangeReversed() ? 1 : 0,
        valueAxis->rangeReversed() ? 1 : 0, shape_, width_ * 1000 + height_, transparency_);
    if (wanted != drawnFor_ || image_.size() != area.size()) {
        image_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        // 40 percent transparency gives 255 - 102 = 153.
        const int alpha = 255 - transparency_ * 255 / 100;
        std::vector<uint32_t> colours;
        for (const QColor &c : palette_)
            colours.push_back(Premultiplied(c, alpha));
        const uint32_t black = Premultiplied(QColor(Qt::black), alpha);
        const std::vector<QPoint> stamp = Stamp();
        // How far the stamp reaches from its centre, used to tell points wholly outside or wholly
        // inside the image.
        int left = 0, right = 0, top = 0, bottom = 0;
        for (const QPoint &s : stamp) {
            left = std::min(left, s.x());
            right = std::max(right, s.x());
            top = std::min(top, s.y());
            bottom = std::max(bottom, s.y());
        }
        const int W = area.width(), H = area.height();
        auto *bits = reinterpret_cast<uint32_t *>(image_.bits());
        const qsizetype stride = image_.bytesPerLine() / 4;
        // The stamp as distances in the pixel buffer, one addition per pixel. They hold only where
        // the whole stamp lies inside; near an edge they would wrap into a neighbouring row.
        std::vector<qsizetype> offsets;
        for (const QPoint &s : stamp)
            offsets.push_back(s.y() * stride + s.x());
        // On linear axes a pixel is a straight function of the value: worked out once here.
        const bool linear =
            keyAxis->scaleType() == QCPAxis::stLinear && valueAxis->scaleType() == QCPAxis::stLinear;
        // Offset and slope from the pixels of 0 and 1: if these fall at 50 and 70, the value 2.5
        // falls at 50 + 20 * 2.5 = 100. Unused when either axis is logarithmic.
        const double kx0 = keyAxis->coordToPixel(0) - area.left(),
                     kx1 = keyAxis->coordToPixel(1) - area.left() - kx0;
        const double vy0 = valueAxis->coordToPixel(0) - area.top(),
                     vy1 = valueAxis->coordToPixel(1) - area.top() - vy0;
        const bool opaque = alpha == 255;
        for (size_t i = 0; i < x_.size(); ++i) {
            const double px = linear ? kx0 + kx1 * x_[i] : keyAxis->coordToPixel(x_[i]) - area.left();
            const double py = linear ? vy0 + vy1 * y_[i] : valueAxis->coordToPixel(y_[i]) - area.top();
            const int ix = PixelIndex(px), iy = PixelIndex(py);
            // With right = 3, a centre at -4 reaches only column -1 and is skipped, while one at
            // -3 still touches column 0.
            if (ix + right < 0 || ix + left >= W || iy + bottom < 0 || iy + top >= H)
                continue;
            const uint16_t ci = colour_[i];
            const uint32_t c = ci < colours.size() ? colours[ci] : black;
            if (ix + left >= 0 && ix + right < W && iy + top >= 0 && iy + bottom < H) {
                uint32_t *centre = bits + iy * stride + ix;
                if (opaque)
                    for (qsizetype o : offsets)
                        centre[o] = c;
                else
                    for (qsizetype o : offsets)
                        centre[o] = Over(c, centre[o]);
                continue;
            }
            // At the edge each pixel is checked on its own, so a point is cut off rather than
            // dropped.
            for (const QPoint &s : stamp) {
                const int x = ix + s.x(), y = iy + s.y();
                if (x < 0 || x >= W || y < 0 || y >= H)
                    continue;
                uint32_t &d = bits[y * stride + x];
                d = opaque ? c : Over(c, d);
            }
        }
        // Recorded only once the image is complete.
        drawnFor_ = wanted;
    }
    painter->drawImage(area.topLeft(), image_);

    if (!labels_ || !labelText_)
        return;
    painter->setPen(Qt::black);
    int written = 0;
    // The limit counts labels written, so points outside the area do not use it up.
    for (size_t i = 0; i < x_.size() && written < MaxLabels; ++i) {
        const QPointF at(keyAxis->coordToPixel(x_[i]), valueAxis->coordToPixel(y_[i]));
        if (!area.contains(at.toPoint()))
            continue;
        painter->drawText(at + QPointF(width_ / 2.0 + 2, -height_ / 2.0), labelText_(static_cast<int>(i)));
        ++written;
    }
}

void ColouredPoints::drawLegendIcon(QCPPainter *painter, const QRectF &rect) const
{
    painter->fillRect(
        rect.adjusted(rect.width() / 4, rect.height() / 4, -rect.width() / 4, -rect.height() / 4),
        palette_.empty() ? QColor(Qt::red) : palette_.front());
}

QCPRange ColouredPoints::getKeyRange(bool &foundRange, QCP::SignDomain inSignDomain) const
{
    return ValueRange(x_, inSignDomain, foundRange);
}

// The key range is ignored: the result covers all points, including those outside the visible
// keys.
QCPRange ColouredPoints::getValueRange(bool &foundRange, QCP::SignDomain inSignDomain, const QCPRange &) const
{
    return ValueRange(y_, inSignDomain, foundRange);
}

QPointF ColouredPoints::dataPixelPosition(int index) const
{
    return coordsToPixels(dataMainKey(index), dataMainValue(index));
}

QCPDataSelection ColouredPoints::selectTestRect(const QRectF &rect, bool) const
{
    QCPDataSelection selection;
    // Ranges are added one by one without merging, and simplify joins them at the end: points 3, 4
    // and 5 become the range 3 to 6, end excluded.
    for (int i = 0; i < dataCount(); ++i)
        if (rect.contains(dataPixelPosition(i)))
            selection.addDataRange(QCPDataRange(i, i + 1), false);
    selection.simplify();
    return selection;
}

// Returns the distance in pixels to the centre of the point found, or -1 for a miss; details
// receives a selection of that one point.
double ColouredPoints::selectTest(const QPointF &pos, bool onlySelectable, QVariant *details) const
{
    if (onlySelectable && !mSelectable)
        return -1;
    const int index = PointAt(pos);
    if (index < 0)
        return -1;
    if (details)
        details->setValue(QCPDataSelection(QCPDataRange(index, index + 1)));
    return QLineF(pos, dataPixelPosition(index)).length();
}

// Sorts the points into cells by counting. The grid lies over the data coordinates, not pixels, so
// zooming and panning leave it valid.
void ColouredPoints::BuildIndex() const
{
    if (indexVersion_ == version_)
        return;
    indexVersion_ = version_;
    const size_t n = x_.size();
    const auto [xMin, xMax] = std::minmax_element(x_.begin(), x_.end());
    const auto [yMin, yMax] = std::minmax_element(y_.begin(), y_.end());
    // Aims at about eight points a cell: 80000 points give a side of 100, hence 10000 cells.
    const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(n) / 8)), 1, 2048);
    cellsX_ = cellsY_ = side;
    x0_ = n ? *xMin : 0;
    y0_ = n ? *yMin : 0;
    // When all values are equal the cell size is 1, which avoids a division by zero in cellOf.
    cellW_ = n && *xMax > *xMin ? (*xMax - *xMin) / side : 1;
    cellH_ = n && *yMax > *yMin ? (*yMax - *yMin) / side : 1;
    const auto cellOf = [this](size_t i) {
        // The largest value falls exactly on the far border, cell number side, and is pulled back
        // into the last cell.
        const int cx = std::clamp(static_cast<int>((x_[i] - x0_) / cellW_), 0, cellsX_ - 1);
        const int cy = std::clamp(static_cast<int>((y_[i] - y0_) / cellH_), 0, cellsY_ - 1);
        return static_cast<size_t>(cy) * static_cast<size_t>(cellsX_) + static_cast<size_t>(cx);
    };
    // Counts are stored one place up, so that the running sum turns them into starts: counts 2, 0,
    // 3 become 0, 2, 2, 5, and cell 2 owns entries 2 to 4. The extra last entry gives the final
    // cell its end.
    cellStart_.assign(static_cast<size_t>(cellsX_) * static_cast<size_t>(cellsY_) + 1, 0);
    std::vector<uint32_t> cellOfPoint(n);
    for (size_t i = 0; i < n; ++i) {
        cellOfPoint[i] = static_cast<uint32_t>(cellOf(i));
        ++cellStart_[cellOfPoint[i] + 1];
    }
    for (size_t c = 1; c < cellStart_.size(); ++c)
        cellStart_[c] += cellStart_[c - 1];
    cellPoints_.resize(n);
    // A copy, because filling advances each start while cellStart_ must stay as it is.
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < n; ++i)
        cellPoints_[fill[cellOfPoint[i]]++] = static_cast<uint32_t>(i);
}

int ColouredPoints::PointAt(const QPointF &pixel) const
{
    QCPAxis *keyAxis = mKeyAxis.data(), *valueAxis = mValueAxis.data();
    if (!keyAxis || !valueAxis || x_.empty() || shape_ == Nothing)
        return -1;
    BuildIndex();
    // Half the point's size and two pixels more: a point 6 wide is hit up to 5 pixels to either
    // side.
    const double reachX = width_ / 2.0 + 2, reachY = height_ / 2.0 + 2;
    double ax = keyAxis->pixelToCoord(pixel.x() - reachX), bx = keyAxis->pixelToCoord(pixel.x() + reachX);
    double ay = valueAxis->pixelToCoord(pixel.y() - reachY), by = valueAxis->pixelToCoord(pixel.y() + reachY);
    // A reversed axis, or pixel rows counted downwards, turns the bounds round.
    if (ax > bx)
        std::swap(ax, bx);
    if (ay > by)
        std::swap(ay, by);
    if (!std::isfinite(ax) || !std::isfinite(bx) || !std::isfinite(ay) || !std::isfinite(by))
        return -1;
    // Limits the number before the cast, so a distant coordinate cannot overflow an int. Positions
    // outside the grid map to its border cells, and the pixel test below rejects points that are
    // not near.
    const auto cell = [](double v, double origin, double size, int count) {
        const double c = (v - origin) / size;
        return c < 0 ? 0 : c >= count ? count - 1 : static_cast<int>(c);
    };
    int best = -1;
    for (int cy = cell(ay, y0_, cellH_, cellsY_); cy <= cell(by, y0_, cellH_, cellsY_); ++cy)
        for (int cx = cell(ax, x0_, cellW_, cellsX_); cx <= cell(bx, x0_, cellW_, cellsX_); ++cx) {
            const size_t c = static_cast<size_t>(cy) * static_cast<size_t>(cellsX_) + static_cast<size_t>(cx);
            for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                const uint32_t i = cellPoints_[k];
                // The highest index wins, because later points are painted over earlier ones; a
                // lower one can be skipped before the costlier conversion to pixels.
                if (static_cast<int>(i) <= best)
                    continue;
                const QPointF at = coordsToPixels(x_[i], y_[i]);
                if (std::fabs(at.x() - pixel.x()) <= reachX && std::fabs(at.y() - pixel.y()) <= reachY)
                    best = static_cast<int>(i);
            }
        }
    return best;
}
