#pragma once
// The plan map's picture: shows the image the plan drew, stretched to the widget's size (a zoom
// resizes the widget, a pan moves it), and reports the mouse over it as signals. It draws nothing
// itself.

#include <QImage>
#include <QWidget>

class PlanPicture : public QWidget {
    Q_OBJECT
public:
    explicit PlanPicture(QWidget *parent);

    // The picture the plan draws into; call update() after drawing.
    QImage &Picture() { return picture_; }
    const QImage &Picture() const { return picture_; }
    void SetPicture(const QImage &picture);
    // A widget position in the picture's pixels (they differ after a zoom).
    QPointF ToPicture(int x, int y) const;
    // A picture position in the widget's pixels.
    QPoint FromPicture(int x, int y) const;

Q_SIGNALS:
    void MousePressed(Qt::MouseButton button, int x, int y);
    void MouseMoved(int x, int y);
    void MouseReleased(Qt::MouseButton button, int x, int y);
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage picture_;
};
