#pragma once
// The print preview: shows the sheet drawn at its fixed size, scaled down to the control's size with
// its proportions kept.

#include <QImage>
#include <QWidget>

class PrintPreviewImage : public QWidget {
    Q_OBJECT
public:
    explicit PrintPreviewImage(QWidget *parent = nullptr);

    // The picture to draw the sheet into, made at that size when it has another.
    QImage &Picture(const QSize &size);
    const QImage &Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture_;
};
