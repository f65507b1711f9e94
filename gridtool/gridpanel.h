#pragma once
// One displayed grid: a panel that paints the visible part of its grid's picture, placed and sized by
// the grid's image geometry (zoom and pan move that rectangle; the widget keeps its size), and the
// grid's two cursor markers over it. Mouse events go to the window in image coordinates.

#include "grids/griddatadb.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class GridPanel : public QWidget {
    Q_OBJECT
public:
    explicit GridPanel(QWidget *parent = nullptr);
    ~GridPanel() override;

    // The grid shown; none before the first picture was made.
    GridDataDB *Grid() const { return grid_.get(); }
    void SetGrid(std::unique_ptr<GridDataDB> grid);
    bool HasImage() const { return grid_ && !grid_->GetImage().isNull(); }
    // Where the picture lies within the panel.
    QRect ImageRect() const;
    void SetMarkerVisible(bool first, bool visible);
    bool MarkerVisible(bool first) const { return first ? markerShown_ : secondShown_; }
    // Set while a tenement overlay is drawn on the grid: only such grids mark the main window's cursor.
    bool TenementOverlay = false;
    // The grid file the panel shows (a full path).
    std::string Path;
    // The tables drawn over the grid on a clear layer, and what they were drawn for: a redraw lays the
    // layer over the picture instead of drawing the tables again.
    QImage TableLayer;
    std::string TableLayerKey;
    // A picture made from other grids (the ternary image): it names no file, holds no cells and is
    // never read or drawn again.
    bool Fixed = false;

    // Press, move and release, with x and y relative to the picture's top-left corner.
    enum class MouseStep { Press, Move, Release };
    std::function<void(GridPanel *, MouseStep, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouse;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Forward(QMouseEvent *event, MouseStep step);

    std::unique_ptr<GridDataDB> grid_;
    bool markerShown_ = false;
    bool secondShown_ = false;
};

// The part of a picture of sourceSize that shows through clip when the picture is stretched over
// target: the source rectangle and where it goes. Empty when nothing shows.
struct VisiblePart {
    QRectF source;
    QRectF target;
};
VisiblePart VisiblePartOf(const QSize &sourceSize, const QRect &target, const QRect &clip);
