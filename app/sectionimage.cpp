/*
 * Paints the last picture it was given and turns mouse events into signals that carry the widget
 * itself, so one handler can serve several sections and find the line by the tag. Positions are
 * rounded to whole pixels of the widget; the picture is drawn from the top left corner, so they
 * hold for the picture too.
 */
#include "app/sectionimage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

SectionImage::SectionImage(int line, QWidget *parent) : QWidget(parent), tag_(line)
{
    setObjectName(QStringLiteral("ImageSection%1").arg(line));
    setProperty("Tag", line);
    // Without tracking, Qt sends moves only while a button is held.
    setMouseTracking(true);
    // The picture covers the whole widget; nothing behind it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SectionImage::SetPicture(const QImage &picture)
{
    picture_ = picture;
    update();
}

void SectionImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (picture_.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, picture_);
}

void SectionImage::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Q_EMIT MousePressed(this, event->button(), event->modifiers(), p.x(), p.y());
}

void SectionImage::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Q_EMIT MouseMoved(this, event->buttons(), event->modifiers(), p.x(), p.y());
}

void SectionImage::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Q_EMIT MouseReleased(this, event->button(), event->modifiers(), p.x(), p.y());
}

void SectionImage::mouseDoubleClickEvent(QMouseEvent *)
{
    // The release that ends the double click still arrives as MouseReleased, without a
    // MousePressed of its own before it.
    Q_EMIT DoubleClicked(this);
}

void SectionImage::wheelEvent(QWheelEvent *event)
{
    const QPoint p = event->position().toPoint();
    Q_EMIT WheelTurned(this, event->angleDelta().y(), event->modifiers(), p.x(), p.y());
    // Nobody may want the wheel here; then it goes on to the window as before.
    event->ignore();
}
