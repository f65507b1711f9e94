/*
 * Keeps one picture and one marker and paints both at their present places. A caller takes
 * NewPicture, draws into it and calls ShowPicture; dragging, wheel and Fit then change only rect_,
 * the place and size the picture is stretched to, so its pixels stay as drawn. The methods set
 * state and ask for an update, and paintEvent does the drawing.
 */
#include "dataviewer/mappanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

MapPanel::MapPanel(QWidget *parent) : QWidget(parent), markerImage_(MarkerImage())
{
    setObjectName(QStringLiteral("PanelMap"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setMinimumSize(50, 50);
}

QImage MapPanel::MarkerImage()
{
    QImage image(MarkerSize, MarkerSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const int c = MarkerSize / 2;
    const auto cross = [&](const QColor &colour, int width) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(c - 10, c, c + 10, c);
        painter.drawLine(c, c - 10, c, c + 10);
    };
    // The wide grey cross goes first, so that a grey edge stays on both sides of the thin magenta
    // one.
    cross(QColor(242, 242, 242), 3);
    cross(QColor(255, 0, 255), 1);
    return image;
}

QImage *MapPanel::NewPicture()
{
    // At least 1 x 1, because a QImage without width or height is null and cannot be painted on.
    // The pointer returned is to the member, whose image the next call replaces.
    picture_ = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    picture_.fill(Qt::white);
    return &picture_;
}

void MapPanel::ShowPicture()
{
    rect_ = QRect(QPoint(0, 0), picture_.size());
    shown_ = !picture_.isNull();
    update();
}

void MapPanel::Clear()
{
    shown_ = false;
    rect_ = QRect(QPoint(0, 0), size());
    markerShown_ = false;
    marker_ = QPoint(-100, -100);
    update();
}

void MapPanel::MoveBy(QPoint offset)
{
    rect_.translate(offset);
    update();
}

void MapPanel::Fit()
{
    if (picture_.isNull() || height() <= 0)
        return;
    // A 400 x 200 picture has r = 2: in a 300 x 300 panel (p = 1) it becomes 300 x 150, in a 600 x
    // 200 panel (p = 3) 400 x 200, both from the top left corner.
    const double r = static_cast<double>(picture_.width()) / picture_.height();
    const double p = static_cast<double>(width()) / height();
    if (p > r)
        rect_ = QRect(0, 0, static_cast<int>(height() * r), height());
    else
        rect_ = QRect(0, 0, width(), static_cast<int>(width() / r));
    update();
}

void MapPanel::Zoom(double factor, QPoint at)
{
    const double w = std::trunc(rect_.width() * factor);
    const double h = std::trunc(rect_.height() * factor);
    // A picture zoomed to nothing could never be zoomed back.
    if (!(w >= 1 && h >= 1 && w <= QWIDGETSIZE_MAX && h <= QWIDGETSIZE_MAX))
        return;
    // The check above also keeps these divisors from being 0. The point keeps its share of the
    // picture: 200 x 100 at (0, 0) zoomed by 1.2 about (50, 50) becomes 240 x 120 at (-10, -10).
    const double fx = static_cast<double>(at.x() - rect_.left()) / rect_.width();
    const double fy = static_cast<double>(at.y() - rect_.top()) / rect_.height();
    rect_ = QRect(static_cast<int>(at.x() - fx * w), static_cast<int>(at.y() - fy * h), static_cast<int>(w),
                  static_cast<int>(h));
    update();
}

void MapPanel::PlaceMarker(QPoint picturePoint)
{
    // The picture may be shown stretched: its pixel is where the stretched picture shows it.
    const double sx = picture_.width() > 0 ? static_cast<double>(rect_.width()) / picture_.width() : 1.0;
    const double sy = picture_.height() > 0 ? static_cast<double>(rect_.height()) / picture_.height() : 1.0;
    const QPoint centre(rect_.left() + static_cast<int>(std::lround(picturePoint.x() * sx)),
                        rect_.top() + static_cast<int>(std::lround(picturePoint.y() * sy)));
    marker_ = centre - QPoint(MarkerSize / 2, MarkerSize / 2);
    markerShown_ = true;
    update();
}

void MapPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (shown_)
        painter.drawImage(rect_, picture_);
    if (markerShown_)
        painter.drawImage(marker_, markerImage_);
}

void MapPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !shown_)
        return;
    dragging_ = true;
    dragFrom_ = event->position().toPoint();
}

void MapPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_)
        return;
    const QPoint now = event->position().toPoint();
    MoveBy(now - dragFrom_);
    // Each move is measured from the last one; without this the offsets would add up.
    dragFrom_ = now;
}

void MapPanel::mouseReleaseEvent(QMouseEvent *)
{
    dragging_ = false;
}

void MapPanel::mouseDoubleClickEvent(QMouseEvent *)
{
    dragging_ = false;
    Q_EMIT DoubleClicked();
}

void MapPanel::wheelEvent(QWheelEvent *event)
{
    if (!shown_ || event->angleDelta().y() == 0)
        return;
    Zoom(event->angleDelta().y() > 0 ? 1.2 : 0.8, event->position().toPoint());
    event->accept();
}
