#pragma once
// Lets the user move a control (a panel, an image) inside its parent with the mouse, optionally only
// while Ctrl is held, and zoom it about the mouse pointer.

#include <QPointer>
#include <QWidget>

#include <memory>

class QMouseEvent;

class ObjectMover {
public:
    ObjectMover();
    ObjectMover(QWidget *control, bool ctrlRequired);
    ~ObjectMover();
    ObjectMover(const ObjectMover &) = delete;
    ObjectMover &operator=(const ObjectMover &) = delete;

    void Attach(QWidget *control, bool ctrlRequired, bool keepInside);
    // As Attach, and takes over the control's mouse press, move and release events.
    void AttachWithHandlers(QWidget *control, bool ctrlRequired, bool keepInside);

    void MouseDown(QObject *sender, const QMouseEvent &event);
    void MouseMove(QObject *sender, const QMouseEvent &event);
    void MouseUp(QObject *sender, const QMouseEvent &event);

    // Positions are in the control's own coordinates.
    void DragStart(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void DragMove(QObject *sender, Qt::KeyboardModifiers shift, int x, int y);
    void DragEnd(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    bool ctrlRequired = true;
    bool keepInside = true;
    int mouseX = 0;
    int mouseY = 0;
    QPointer<QWidget> control;
    bool dragging = false;
    int startX = 0;
    int startY = 0;
    bool zoomAtPointer = true;

private:
    std::unique_ptr<QObject> handlers_;
};

// Scales the mover's control by the factor, keeping the point under the mouse pointer in place when
// zoomAtPointer is set. A control without width or height is left alone.
void PlaceImage(ObjectMover &mover, float factor);
