#pragma once
// The white panel of the viewer's MAP page: the drawn map at the place it was dragged or zoomed to,
// and on top of it the 21 x 21 cross that marks a position sent by the main window. One widget paints
// both, so the marker always lies over the picture it belongs to.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

class MapPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int MarkerSize = 21;

    explicit MapPanel(QWidget *parent = nullptr);

    // The map image the table draws into: the panel's size, white, not shown yet.
    QImage *NewPicture();
    const QImage &Picture() const { return picture_; }
    // For drawing over the shown map; call update() afterwards.
    QImage &Picture() { return picture_; }
    // Shows the picture at the panel's top left corner, unstretched.
    void ShowPicture();
    // Hides picture and marker (a new set-up).
    void Clear();
    bool PictureShown() const { return shown_; }
    // Where the picture is drawn in the panel, stretched to that size.
    QRect ImageRect() const { return rect_; }

    // The picture's top left moved by the offset (a drag).
    void MoveBy(QPoint offset);
    // Fits the picture to the panel keeping its aspect: the panel's height when the panel is wider
    // (relative to its height) than the picture, else its width.
    void Fit();
    // Scales the picture by the factor about the point (panel coordinates).
    void Zoom(double factor, QPoint at);

    // Centres the marker on a point of the picture (its own pixels), wherever the picture is shown now.
    void PlaceMarker(QPoint picturePoint);
    bool MarkerShown() const { return markerShown_; }
    // The marker's rectangle in the panel.
    QRect MarkerRect() const { return QRect(marker_, QSize(MarkerSize, MarkerSize)); }
    // The marker's picture: light grey under magenta, transparent around them.
    static QImage MarkerImage();

Q_SIGNALS:
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QImage picture_;
    QImage markerImage_;
    QRect rect_;
    bool shown_ = false;
    QPoint marker_{-100, -100};
    bool markerShown_ = false;
    bool dragging_ = false;
    QPoint dragFrom_;
};
