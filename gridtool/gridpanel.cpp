/*
 * Paints a grid's picture into a panel and turns mouse positions into picture coordinates.
 * ImageRect links the two: painting stretches the picture over it, and Forward subtracts its
 * corner. Without a grid the panel paints its background and sends no mouse events.
 */
#include "gridtool/gridpanel.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

GridPanel::GridPanel(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background with this set, so paintEvent must fill the dirty area
    // itself before anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Lets moves arrive with no button held.
    setMouseTracking(true);
}

GridPanel::~GridPanel() = default;

void GridPanel::SetGrid(std::unique_ptr<GridDataDB> grid)
{
    // The earlier grid is destroyed here, so pointers taken from Grid() before this call must not
    // be used after it.
    grid_ = std::move(grid);
    update();
}

QRect GridPanel::ImageRect() const
{
    if (!grid_)
        return {};
    return {grid_->ImageLeft, grid_->ImageTop, grid_->ImageWidth, grid_->ImageHeight};
}

void GridPanel::SetMarkerVisible(bool first, bool visible)
{
    bool &shown = first ? markerShown_ : secondShown_;
    if (shown != visible) {
        shown = visible;
        update();
    }
}

// Scales the visible piece back to source pixels: a 100 x 100 picture stretched over 400 x 400 at
// x = -200, seen through a clip from x = 0 of width 100, shows source columns from 200 * 0.25 =
// 50, 25 wide. Fractions are kept, so neighbouring repaints stay in line.
VisiblePart VisiblePartOf(const QSize &sourceSize, const QRect &target, const QRect &clip)
{
    VisiblePart part;
    const QRect shown = target.intersected(clip);
    if (shown.isEmpty() || target.width() <= 0 || target.height() <= 0 || sourceSize.isEmpty())
        return part;
    const double sx = static_cast<double>(sourceSize.width()) / target.width();
    const double sy = static_cast<double>(sourceSize.height()) / target.height();
    part.target = QRectF(shown);
    part.source = QRectF((shown.left() - target.left()) * sx, (shown.top() - target.top()) * sy,
                         shown.width() * sx, shown.height() * sy);
    return part;
}

void GridPanel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.fillRect(dirty, palette().window());
    if (!grid_)
        return;
    // The picture with its overlays; the clean one until overlays were drawn.
    const QImage &image = grid_->Image.isNull() ? grid_->GetImage() : grid_->Image;
    // Only what shows is scaled: a zoomed picture costs no more than the panel's own pixels.
    const VisiblePart part = VisiblePartOf(image.size(), ImageRect(), dirty);
    if (!part.target.isEmpty())
        painter.drawImage(part.target, image, part.source);
    // The markers come after the picture, to lie on top, and their positions are used as panel
    // coordinates.
    if (markerShown_)
        painter.drawImage(grid_->MarkerPos, grid_->Marker);
    if (secondShown_)
        painter.drawImage(grid_->SecondMarkerPos, grid_->SecondMarker);
}

void GridPanel::Forward(QMouseEvent *event, MouseStep step)
{
    if (!OnMouse || !grid_)
        return;
    // The result may be negative or beyond the picture's size; the handler has to check it.
    const QPoint at = event->position().toPoint() - ImageRect().topLeft();
    OnMouse(this, step, event->button(), event->modifiers(), at.x(), at.y());
}

void GridPanel::mousePressEvent(QMouseEvent *event)
{
    Forward(event, MouseStep::Press);
}

void GridPanel::mouseMoveEvent(QMouseEvent *event)
{
    Forward(event, MouseStep::Move);
}

void GridPanel::mouseReleaseEvent(QMouseEvent *event)
{
    Forward(event, MouseStep::Release);
}
