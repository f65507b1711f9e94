/*
 * Paints one held image stretched over the whole widget and passes mouse events on as signals in
 * widget pixels. A receiver that needs image pixels converts them with ToPicture; FromPicture goes
 * the other way.
 */
#include "app/planpicture.h"

#include <QMouseEvent>
#include <QPainter>

PlanPicture::PlanPicture(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlanImage"));
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover the whole rectangle itself,
    // with white when there is no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlanPicture::SetPicture(const QImage &picture)
{
    picture_ = picture;
    update();
}

QPointF PlanPicture::ToPicture(int x, int y) const
{
    if (picture_.isNull() || width() < 1 || height() < 1)
        return {double(x), double(y)};
    // A picture 1000 pixels wide shown 500 wide turns widget x 100 into 200. Without a picture the
    // position comes back unscaled.
    return {x * double(picture_.width()) / width(), y * double(picture_.height()) / height()};
}

QPoint PlanPicture::FromPicture(int x, int y) const
{
    if (picture_.isNull() || picture_.width() < 1 || picture_.height() < 1)
        return {x, y};
    return {int(x * double(width()) / picture_.width()), int(y * double(height()) / picture_.height())};
}

void PlanPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (picture_.isNull())
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawImage(rect(), picture_);
}

void PlanPicture::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Q_EMIT MousePressed(event->button(), p.x(), p.y());
}

void PlanPicture::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Q_EMIT MouseMoved(p.x(), p.y());
}

void PlanPicture::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Q_EMIT MouseReleased(event->button(), p.x(), p.y());
}

void PlanPicture::mouseDoubleClickEvent(QMouseEvent *)
{
    Q_EMIT DoubleClicked();
}
