/*
 * Records painting as texts, strokes and covers, then judges the texts from that record.
 * DrawnPageEngine receives the painter's calls, maps the figures through the world transform and
 * numbers them from one counter, so a higher order means drawn later. TextsNotWhole reads the
 * three lists through DrawnPage, reduces the strokes to the parts later covers leave in sight, and
 * compares the boxes with the frame, the panels, the covers, each other and those strokes. The
 * painting has to be finished before the check runs.
 */
#include "tests/support/drawnpage.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QTextItem>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Slack in drawing units for rounding: edges that merely meet count neither as an overlap nor as
// reaching out.
constexpr double tiny = 1e-6;
// A line beside a text closer than a tenth of the text's height reads as touching it; rows of text stack
// closer, so a line above or below need only miss it.
constexpr double lineClearance = 0.1;

// The part of the segment a-b inside the open rectangle, as parameters along it; none when it misses.
std::optional<std::pair<double, double>> Inside(const QLineF &line, const QRectF &r)
{
    // Each side of the rectangle narrows the range t0 to t1. A line from (0, 5) to (10, 5) against
    // x 2 to 6, y 0 to 10 enters at 2/10 and leaves at 6/10, giving (0.2, 0.6).
    double t0 = 0, t1 = 1;
    const double dx = line.dx(), dy = line.dy();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {line.x1() - r.left(), r.right() - line.x1(), line.y1() - r.top(),
                         r.bottom() - line.y1()};
    for (int i = 0; i < 4; ++i) {
        // A line parallel to this side never crosses it, and dividing by p would fail. It is out
        // when it lies on the side or beyond it, so a line running exactly along an edge misses.
        if (std::abs(p[i]) < 1e-12) {
            if (q[i] <= 0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    // A line that only touches a corner leaves an empty range and counts as a miss; one that
    // passes outside leaves t1 below t0.
    if (t1 - t0 <= 1e-9)
        return std::nullopt;
    return std::make_pair(t0, t1);
}

bool Overlap(const QRectF &a, const QRectF &b)
{
    const QRectF common = a & b;
    return common.width() > tiny && common.height() > tiny;
}

bool Contains(const QRectF &outer, const QRectF &inner)
{
    return inner.left() >= outer.left() - tiny && inner.right() <= outer.right() + tiny &&
           inner.top() >= outer.top() - tiny && inner.bottom() <= outer.bottom() + tiny;
}

// Whether four or five corners make a rectangle with sides along the axes.
std::optional<QRectF> AxisRectangle(const QPolygonF &polygon)
{
    QPolygonF corners = polygon;
    if (corners.size() == 5 && corners.front() == corners.back())
        corners.removeLast();
    if (corners.size() != 4)
        return std::nullopt;
    // A side that changes both x and y is slanted, so a tilted rectangle gives none and the
    // callers record no cover for it.
    for (int i = 0; i < 4; ++i) {
        const QPointF a = corners[i], b = corners[(i + 1) % 4];
        if (std::abs(a.x() - b.x()) > tiny && std::abs(a.y() - b.y()) > tiny)
            return std::nullopt;
    }
    return corners.boundingRect();
}

std::string Describe(const QRectF &r)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)-(%.1f, %.1f)", r.left(), r.top(), r.right(), r.bottom());
    return text;
}

} // namespace

// Claims all features so that QPainter hands over figures in their own coordinates instead of
// emulating; the mapping is therefore done here, exactly once for each figure.
class DrawnPageEngine : public QPaintEngine {
public:
    DrawnPageEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // Nothing is stored here: pen, brush, clip and transform are read from the painter at each
    // drawing call.
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return QPaintEngine::User; }

    // The engine's own whole-number forms hand their figures on to these.
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPoints;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;

    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF &r = rects[i];
            // The fill is recorded before the outline and so gets the lower order; the other way
            // round a rectangle would hide its own border.
            if (Opaque())
                AddCover(World().mapRect(r));
            const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(),
                                       r.topLeft()};
            AddStrokes(corners, 5);
        }
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QPointF ends[] = {lines[i].p1(), lines[i].p2()};
            AddStrokes(ends, 2);
        }
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon(QList<QPointF>(points, points + count));
        if (mode != PolylineMode) {
            if (Opaque())
                if (const auto r = AxisRectangle(World().map(polygon)))
                    AddCover(*r);
            // A polygon's outline also runs from the last point back to the first, while a
            // polyline stays open and is not filled.
            if (!polygon.isEmpty() && !polygon.isClosed())
                polygon << polygon.front();
        }
        AddStrokes(polygon.constData(), static_cast<int>(polygon.size()));
    }
    void drawPath(const QPainterPath &path) override
    {
        // toFillPolygons maps the points itself, so its parts are used as they come. The subpaths
        // below stay unmapped because AddStrokes maps them; curves arrive there as short straight
        // pieces.
        if (Opaque())
            for (const QPolygonF &part : path.toFillPolygons(World()))
                if (const auto r = AxisRectangle(part))
                    AddCover(*r);
        for (const QPolygonF &part : path.toSubpathPolygons())
            AddStrokes(part.constData(), static_cast<int>(part.size()));
    }
    void drawPoints(const QPointF *, int) override {}
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override
    {
        AddCover(World().mapRect(r));
    }
    void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        AddCover(World().mapRect(r));
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &, const QPointF &) override
    {
        AddCover(World().mapRect(r));
    }
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        // Text that leaves no mark is not recorded, so a page holding only such text counts as
        // having none.
        if (item.text().trimmed().isEmpty() || painter()->pen().style() == Qt::NoPen)
            return;
        // The point given is the left end of the baseline: the box rises from it by the ascent and
        // falls by the descent.
        const QRectF local(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        const QTransform world = World();
        // Where the text's upward direction points on the page: along x for a text turned a quarter.
        const QPointF up = world.map(QPointF(0, 1)) - world.map(QPointF(0, 0));
        // The length of the mapped unit vector is the scale across the line: a text 12 high under
        // a scale of 2 gets height 24, also when turned a quarter, where the box's own height
        // would be the text's length.
        DrawnPage::Text text{item.text(),
                             world.mapRect(local),
                             local.height() * std::hypot(up.x(), up.y()),
                             std::abs(up.x()) > std::abs(up.y()),
                             false,
                             next_++};
        // The box is shrunk a little first, so a text that exactly fills its clip does not count
        // as cut.
        if (const auto clip = Clip())
            text.clipped = !clip->contains(text.box.adjusted(tiny, tiny, -tiny, -tiny));
        texts.push_back(text);
    }

    std::vector<DrawnPage::Text> texts;
    std::vector<DrawnPage::Stroke> strokes;
    std::vector<DrawnPage::Cover> covers;

private:
    // Leaves out the mapping from window to device, which keeps the record independent of page
    // size and resolution.
    QTransform World() const { return painter()->worldTransform(); }
    // The clip in drawing units, or none.
    std::optional<QPainterPath> Clip() const
    {
        if (!painter()->hasClipping())
            return std::nullopt;
        return World().map(painter()->clipPath());
    }
    bool Opaque() const
    {
        const QBrush &brush = painter()->brush();
        // Patterns, gradients and see-through colours let what lies below show, so they make no
        // cover.
        return brush.style() == Qt::SolidPattern && brush.color().alpha() == 255;
    }
    // The pen's width in drawing units: a hairline is one pixel of the device.
    double PenWidth() const
    {
        const QPen &pen = painter()->pen();
        const QTransform world = World();
        const double worldScale = std::sqrt(std::abs(world.determinant()));
        const double deviceScale = std::sqrt(std::abs(painter()->deviceTransform().determinant()));
        // With a window 1470 wide on 842 pixels the device scale is about 0.573 and a pixel
        // measures about 1.75 units. A scale set by the drawing is in both factors and cancels
        // out.
        const double pixel = worldScale / std::max(deviceScale, tiny);
        return pen.isCosmetic() || pen.widthF() <= 0 ? pixel : pen.widthF() * worldScale;
    }
    void AddCover(const QRectF &r) { covers.push_back({r, next_++}); }
    void AddStrokes(const QPointF *points, int count)
    {
        const QPen &pen = painter()->pen();
        if (pen.style() == Qt::NoPen || pen.color().alpha() == 0 || count < 2)
            return;
        const QTransform world = World();
        const double width = PenWidth();
        std::optional<QRectF> clip;
        if (const auto path = Clip())
            clip = path->boundingRect();
        for (int i = 1; i < count; ++i) {
            QLineF line(world.map(points[i - 1]), world.map(points[i]));
            if (clip) {
                // Widened because Inside treats a line on the edge as a miss, and a line along the
                // clip's border should be kept.
                const auto part = Inside(line, clip->adjusted(-tiny, -tiny, tiny, tiny));
                if (!part)
                    continue;
                line = QLineF(line.pointAt(part->first), line.pointAt(part->second));
            }
            strokes.push_back({line, width, next_});
        }
        // The segments of one figure share an order, so the number moves on only after the loop.
        ++next_;
    }

    int next_ = 0;
};

DrawnPage::DrawnPage(QSize size, int dpi)
    : size_(size), dpi_(dpi), engine_(std::make_unique<DrawnPageEngine>())
{
}

// Defined here, where DrawnPageEngine is complete, as the unique_ptr needs that to delete it.
DrawnPage::~DrawnPage() = default;

const std::vector<DrawnPage::Text> &DrawnPage::Texts() const
{
    return engine_->texts;
}

const std::vector<DrawnPage::Stroke> &DrawnPage::Strokes() const
{
    return engine_->strokes;
}

const std::vector<DrawnPage::Cover> &DrawnPage::Covers() const
{
    return engine_->covers;
}

QPaintEngine *DrawnPage::paintEngine() const
{
    // The same engine serves each painter opened on the page, and its begin clears nothing, so
    // successive paintings add to one record.
    return engine_.get();
}

int DrawnPage::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    // 842 pixels at 72 dpi give 297 mm.
    case PdmWidthMM: return static_cast<int>(std::lround(size_.width() * 25.4 / dpi_));
    case PdmHeightMM: return static_cast<int>(std::lround(size_.height() * 25.4 / dpi_));
    case PdmNumColors: return std::numeric_limits<int>::max();
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return dpi_;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: return 0;
    }
}

namespace {

// The parts of a stroke that show: those no cover drawn after it hides.
std::vector<QLineF> Showing(const DrawnPage::Stroke &stroke, const std::vector<DrawnPage::Cover> &covers)
{
    // Visible ranges along the stroke, cut down cover by cover. A cover over 0.2 to 0.6 leaves 0
    // to 0.2 and 0.6 to 1; another over 0.5 to 0.8 then leaves 0 to 0.2 and 0.8 to 1.
    std::vector<std::pair<double, double>> parts{{0.0, 1.0}};
    for (const DrawnPage::Cover &cover : covers) {
        if (cover.order <= stroke.order || parts.empty())
            continue;
        // The cover is widened so that a line exactly on its edge counts as hidden.
        const auto hidden = Inside(stroke.line, cover.rect.adjusted(-tiny, -tiny, tiny, tiny));
        if (!hidden)
            continue;
        std::vector<std::pair<double, double>> left;
        for (const auto &[from, to] : parts) {
            if (hidden->first > from)
                left.emplace_back(from, std::min(to, hidden->first));
            if (hidden->second < to)
                left.emplace_back(std::max(from, hidden->second), to);
        }
        std::erase_if(left, [](const auto &p) { return p.second - p.first <= 1e-9; });
        parts = std::move(left);
    }
    std::vector<QLineF> out;
    for (const auto &[from, to] : parts)
        out.emplace_back(stroke.line.pointAt(from), stroke.line.pointAt(to));
    return out;
}

} // namespace

std::vector<std::string> TextsNotWhole(const DrawnPage &page, const QRectF &frame,
                                       const std::vector<PagePanel> &panels)
{
    const std::vector<DrawnPage::Text> &texts = page.Texts();
    std::vector<std::string> out;
    // An empty result means that nothing is wrong, so a page without text must yield a message or
    // it would pass unchecked.
    if (texts.empty()) {
        out.push_back("nothing checked: the page shows no text");
        return out;
    }
    const auto named = [](const DrawnPage::Text &t) {
        return "\"" + t.text.toStdString() + "\" at " + Describe(t.box);
    };
    // The strokes that show, each with its reach: its line widened by half its pen.
    struct Shown {
        QLineF line;
        double half;
        QRectF reach;
    };
    std::vector<Shown> shown;
    for (const DrawnPage::Stroke &stroke : page.Strokes())
        for (const QLineF &line : Showing(stroke, page.Covers())) {
            const double half = stroke.width / 2;
            // Normalized because a line may run leftwards or upwards; the half pen also gives a
            // level or upright line an area that can intersect.
            shown.push_back(
                {line, half, QRectF(line.p1(), line.p2()).normalized().adjusted(-half, -half, half, half)});
        }
    for (size_t i = 0; i < texts.size(); ++i) {
        const DrawnPage::Text &t = texts[i];
        if (!Contains(frame, t.box))
            out.push_back(named(t) + " reaches out of the frame " + Describe(frame));
        for (const PagePanel &panel : panels)
            if (panel.rect.contains(t.box.center()) && !Contains(panel.rect, t.box))
                out.push_back(named(t) + " reaches out of " + panel.name + " " + Describe(panel.rect));
        if (t.clipped)
            out.push_back(named(t) + " is cut by its clip");
        // The first later cover that overlaps is enough; one message is given however many there
        // are.
        for (const DrawnPage::Cover &cover : page.Covers())
            if (cover.order > t.order && Overlap(cover.rect, t.box)) {
                out.push_back(named(t) + " is painted over by " + Describe(cover.rect));
                break;
            }
        // Starting after i names each overlapping pair once.
        for (size_t k = i + 1; k < texts.size(); ++k)
            if (Overlap(t.box, texts[k].box))
                out.push_back(named(t) + " overlaps " + named(texts[k]));
        // The clearance is added only at the two ends of the reading direction: a text 10 high
        // gets 1 unit left and right, or above and below when turned.
        const double clear = lineClearance * t.height;
        const QRectF near =
            t.turned ? t.box.adjusted(0, -clear, 0, clear) : t.box.adjusted(-clear, 0, clear, 0);
        for (const Shown &s : shown) {
            if (!s.reach.intersects(near))
                continue;
            // Growing the box by half the pen lets the bare centre line stand for the whole
            // stroke. If the widened box ends at x = 51, a pen 2 wide moves that to 52, so an
            // upright line at 51.5 touches and one at 52 does not.
            if (Inside(s.line, near.adjusted(-s.half, -s.half, s.half, s.half))) {
                out.push_back(named(t) + " stands on the line " + Describe(QRectF(s.line.p1(), s.line.p2())));
                break;
            }
        }
    }
    return out;
}
