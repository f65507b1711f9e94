#include "app/sectionimage.h"

#include "app/aeminterp.h"

#include <QMouseEvent>
#include <QPainter>

SectionImage::SectionImage(TMainForm *form, int line, QWidget *parent)
    : QWidget(parent), form_(form), tag_(line)
{
    setObjectName(QStringLiteral("ImageSection%1").arg(line));
    setProperty("Tag", line);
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
    form_->ImageSectionMouseDown(this, event->button(), event->modifiers(), p.x(), p.y());
}

void SectionImage::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    form_->ImageSectionMouseMove(this, event->buttons(), event->modifiers(), p.x(), p.y());
}

void SectionImage::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    form_->ImageSectionMouseUp(this, event->button(), event->modifiers(), p.x(), p.y());
}

void SectionImage::mouseDoubleClickEvent(QMouseEvent *)
{
    form_->ImageSectionDblClick(this);
}
