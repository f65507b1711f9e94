#pragma once
// Keeps the program's windows on the screen: each window opens inside the screen's available area,
// its frame included, and at its first showing below the main window's menus and tool bar, so that
// it covers neither. A question (a dialog) opens over the middle of the window it belongs to, inside
// the screen, and keeps its middle as it grows to its text.

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <climits>
#include <optional>

class QWidget;

// The geometry (frame excluded) a window takes inside the available area: no larger than the area
// less the frame, never smaller than its least size, and moved in as little as it takes. With
// clearBelow the frame's top goes to that row and the window is shortened to the room below it, so
// that only a window whose least size is too tall for that room is moved up again.
QRect PlaceInside(const QRect &geometry, const QMargins &frame, const QRect &available, const QSize &least,
                  int clearBelow = INT_MIN);

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    // Watches every window of the application; owned by the main window. keepClear: the bottom of
    // this control (the main window's tool bar) is the top of a window's first place.
    WindowPlacement(QWidget *mainWindow, QWidget *keepClear);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The question with its middle at centre, or its frame over the middle of the window it belongs to
    // when none is given; inside the screen, moved in as little as it takes.
    void PlaceQuestion(QWidget *question, std::optional<QPoint> centre) const;

    QWidget *mainWindow_;
    QWidget *keepClear_;
};
