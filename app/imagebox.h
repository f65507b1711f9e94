#pragma once
// A small picture control of the main window (the colour legend, the scale bars, the background
// preview): it shows the image the window painted for it and reports clicks as signals.
// ClickWatch reports the clicks of any other control (the status labels) the same way.

#include <QImage>
#include <QWidget>

class ImageBox : public QWidget {
    Q_OBJECT
public:
    explicit ImageBox(QWidget *parent = nullptr);

    // A new picture of the control's present size, for the window to paint into.
    QImage &NewPicture(const QColor &fill);
    const QImage &Picture() const { return picture_; }

Q_SIGNALS:
    void DoubleClicked();
    void Released(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage picture_;
};

class ClickWatch : public QObject {
    Q_OBJECT
public:
    // Watches the control; owned by it.
    explicit ClickWatch(QWidget *control);

Q_SIGNALS:
    void Clicked();
    void DoubleClicked();
    void Released(Qt::MouseButton button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
