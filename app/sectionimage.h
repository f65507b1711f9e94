#pragma once
// One displayed section: shows the picture the data model drew for its line and reports the mouse
// over it as signals, which the main window connects to its section handlers. It draws nothing
// itself and knows no window.

#include <QImage>
#include <QWidget>

class SectionImage : public QWidget {
    Q_OBJECT
public:
    SectionImage(int line, QWidget *parent);

    // The line index in the line list (the handlers find the line through it).
    int Tag() const { return tag_; }
    // Shows a picture; the image is shared with the data set until either side draws again.
    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return picture_; }

Q_SIGNALS:
    void MousePressed(SectionImage *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                      int y);
    // buttons: those held during the move.
    void MouseMoved(SectionImage *sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x,
                    int y);
    void MouseReleased(SectionImage *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                       int y);
    // Reported in place of the second press.
    void DoubleClicked(SectionImage *sender);
    // delta: the wheel's turn in eighths of a degree, positive away from the user.
    void WheelTurned(SectionImage *sender, int delta, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int tag_;
    QImage picture_;
};
