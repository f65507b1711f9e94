/*
 * Keeps one picture that callers draw into through Picture() and paints it scaled from the
 * top-left corner.
 */
#include "app/printpreviewimage.h"

#include <QPainter>

PrintPreviewImage::PrintPreviewImage(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(200, 140);
}

QImage &PrintPreviewImage::Picture(const QSize &size)
{
    // A new QImage starts with undefined pixels, so the caller must fill all of it.
    if (picture_.size() != size)
        picture_ = QImage(size, QImage::Format_RGB32);
    return picture_;
}

void PrintPreviewImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (picture_.isNull())
        return;
    // A 1000 x 700 picture in a 500 x 500 control is shown at 500 x 350.
    const QSize shown = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), shown), picture_);
}
