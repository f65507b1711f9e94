/*
 * Drags a widget about its parent with the mouse and zooms it, keeping the drag state and the last
 * pointer position in an ObjectMover. Mouse events arrive through an installed event filter or
 * from a caller's own handlers, and MouseDown, MouseMove and MouseUp unpack them for DragStart,
 * DragMove and DragEnd. The position DragMove records is the point PlaceImage zooms about. A
 * widget has to be attached before either has an effect on it.
 */
#include "core/ui/objectmover.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// Holds only a reference to its mover, which must therefore outlive it. The three mouse events it
// forwards are consumed, so the control's own handling of them does not run.
class MouseHandlers : public QObject {
public:
    explicit MouseHandlers(ObjectMover &mover) : mover_(mover) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != mover_.control)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            mover_.MouseDown(watched, *static_cast<QMouseEvent *>(event));
            return true;
        // Unless the control has mouse tracking on, Qt sends moves only while a button is held, so
        // the recorded pointer position then changes only during such moves.
        case QEvent::MouseMove: mover_.MouseMove(watched, *static_cast<QMouseEvent *>(event)); return true;
        case QEvent::MouseButtonRelease:
            mover_.MouseUp(watched, *static_cast<QMouseEvent *>(event));
            return true;
        default: return false;
        }
    }

private:
    ObjectMover &mover_;
};

bool CtrlMissing(const ObjectMover &mover, Qt::KeyboardModifiers shift)
{
    return mover.ctrlRequired && !(shift & Qt::ControlModifier);
}

QPoint At(const QMouseEvent &event)
{
    return event.position().toPoint();
}

} // namespace

ObjectMover::ObjectMover() = default;

ObjectMover::ObjectMover(QWidget *moved, bool ctrlNeeded) : ctrlRequired(ctrlNeeded), control(moved) {}

ObjectMover::~ObjectMover() = default;

void ObjectMover::Attach(QWidget *moved, bool ctrlNeeded, bool keepWithin)
{
    // Must come before control is replaced, since the old widget is reached through it; otherwise
    // that widget would keep the filter.
    if (handlers_ && control)
        control->removeEventFilter(handlers_.get());
    control = moved;
    ctrlRequired = ctrlNeeded;
    keepInside = keepWithin;
    // The start point belongs to the old widget's coordinates, so a drag under way is not carried
    // over.
    dragging = false;
}

void ObjectMover::AttachWithHandlers(QWidget *moved, bool ctrlNeeded, bool keepWithin)
{
    Attach(moved, ctrlNeeded, keepWithin);
    if (!handlers_)
        handlers_ = std::make_unique<MouseHandlers>(*this);
    // A null widget leaves the mover detached, with the filter object kept for the next
    // attachment.
    if (moved)
        moved->installEventFilter(handlers_.get());
}

void ObjectMover::MouseDown(QObject *sender, const QMouseEvent &event)
{
    DragStart(sender, event.button(), event.modifiers(), At(event).x(), At(event).y());
}

void ObjectMover::MouseMove(QObject *sender, const QMouseEvent &event)
{
    DragMove(sender, event.modifiers(), At(event).x(), At(event).y());
}

void ObjectMover::MouseUp(QObject *sender, const QMouseEvent &event)
{
    DragEnd(sender, event.button(), event.modifiers(), At(event).x(), At(event).y());
}

void ObjectMover::DragStart(QObject *, Qt::MouseButton, Qt::KeyboardModifiers shift, int x, int y)
{
    if (CtrlMissing(*this, shift))
        return;
    dragging = true;
    // Grabbed at x 10 with the control at 100, a move to x 15 puts the control at 105, where the
    // pointer is at 10 again.
    startX = x;
    startY = y;
}

void ObjectMover::DragMove(QObject *, Qt::KeyboardModifiers shift, int x, int y)
{
    // Recorded ahead of the checks, so the zoom point follows the pointer even without Ctrl or a
    // drag.
    mouseX = x;
    mouseY = y;
    if (CtrlMissing(*this, shift))
        return;
    if (!dragging || !control)
        return;
    // x and y are measured in the control, which moves with the pointer, so the point first grabbed
    // stays under the pointer.
    control->move(control->x() + x - startX, control->y() + y - startY);
    if (QWidget *parent = control->parentWidget())
        parent->update();
}

void ObjectMover::DragEnd(QObject *, Qt::MouseButton, Qt::KeyboardModifiers shift, int, int)
{
    // With Ctrl required but already let go, the drag ends where the control stands, without the
    // pull back inside.
    if (CtrlMissing(*this, shift)) {
        dragging = false;
        return;
    }
    if (dragging && control && keepInside && control->parentWidget()) {
        // Back inside the parent in the order left, top, right, bottom, so a control larger than its
        // parent ends aligned to the right and bottom edges. Placed at once, drawn once.
        const QWidget *parent = control->parentWidget();
        int left = std::max(control->x(), 0);
        int top = std::max(control->y(), 0);
        // In a parent 200 wide, a control 50 wide dropped at 170 would reach 220, so it goes back
        // to 150.
        if (left + control->width() > parent->width())
            left = parent->width() - control->width();
        if (top + control->height() > parent->height())
            top = parent->height() - control->height();
        control->move(left, top);
        control->update();
    }
    dragging = false;
}

// The factor applies to the current size, so calls compound: a width of 100 at 1.5 becomes 150,
// then 225.
void PlaceImage(ObjectMover &mover, float factor)
{
    QWidget *control = mover.control;
    // The size is a divisor further down, so an empty control is turned away here.
    if (!control || control->width() <= 0 || control->height() <= 0)
        return;
    if (auto *image = qobject_cast<QLabel *>(control))
        image->setScaledContents(true);
    const int left = control->x(), top = control->y(), w = control->width(), h = control->height();
    const int px = mover.mouseX, py = mover.mouseY;
    // Kept as doubles until the limits are checked, because a huge product would not fit an int.
    // The negated test below also turns away a factor that is not a number.
    const double scaledW = std::trunc(w * static_cast<double>(factor));
    const double scaledH = std::trunc(h * static_cast<double>(factor));
    // A control zoomed to nothing could never be zoomed back, and one beyond the largest widget size
    // cannot be shown.
    if (!(scaledW >= 1 && scaledH >= 1 && scaledW <= QWIDGETSIZE_MAX && scaledH <= QWIDGETSIZE_MAX))
        return;
    const int newW = static_cast<int>(scaledW);
    const int newH = static_cast<int>(scaledH);
    // The pointer keeps its share of the width: 25 of 100 becomes 50 of 200. With the control at
    // 40, the new left is 40 + 25 - 50 = 15, and the pointer stays at 65 in the parent.
    const int newPx = static_cast<int>(std::trunc(static_cast<double>(px) / w * newW));
    const int newPy = static_cast<int>(std::trunc(static_cast<double>(py) / h * newH));
    int newLeft = left, newTop = top;
    if (mover.zoomAtPointer) {
        newLeft = left + px - newPx;
        newTop = top + py - newPy;
    }
    control->setGeometry(newLeft, newTop, newW, newH);
    control->update();
    // Stored in the resized control's coordinates, so another zoom without a mouse move in between
    // works about the same image point.
    mover.mouseX = newPx;
    mover.mouseY = newPy;
}
