/*
 * Turns mouse events into signals, through overridden handlers in ImageBox and an event filter in
 * ClickWatch, and draws the held picture unscaled from the top left corner.
 */
#include "app/imagebox.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

ImageBox::ImageBox(QWidget *parent) : QWidget(parent) {}

QImage &ImageBox::NewPicture(const QColor &fill)
{
    // At least 1 by 1, since a QImage without width or height is null and cannot be painted into.
    picture_ = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    picture_.fill(fill);
    // This only queues the repaint, so the caller can paint into the returned image first.
    update();
    return picture_;
}

void ImageBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void ImageBox::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT Released(event->button());
}

void ImageBox::mouseDoubleClickEvent(QMouseEvent *)
{
    Q_EMIT DoubleClicked();
}

ClickWatch::ClickWatch(QWidget *control) : QObject(control)
{
    control->installEventFilter(this);
}

// A double-click arrives as release, double-click, release, so a left one emits Clicked both
// before and after DoubleClicked. The base filter returns false, and the control still gets the
// event.
bool ClickWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick: Q_EMIT DoubleClicked(); break;
    case QEvent::MouseButtonRelease: {
        const auto button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::LeftButton)
            Q_EMIT Clicked();
        Q_EMIT Released(button);
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
