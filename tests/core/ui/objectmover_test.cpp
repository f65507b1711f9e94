// Dragging controls inside their parent and zooming them about the mouse pointer.

#include "core/ui/objectmover.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

class Mover : public ::testing::Test {
protected:
    Mover()
    {
        parent.resize(400, 300);
        panel = new QLabel(&parent);
        panel->setGeometry(50, 40, 100, 50);
    }
    // Sends a mouse event to the panel, at a position in the panel's coordinates.
    void Send(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers,
              Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), panel->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
        QCoreApplication::sendEvent(panel, &event);
    }
    // Grabs the panel at (10, 10) and lets go after moving the pointer by (dx, dy).
    void Drag(int dx, int dy, Qt::KeyboardModifiers modifiers)
    {
        Send(QEvent::MouseButtonPress, {10, 10}, modifiers);
        Send(QEvent::MouseMove, {10 + dx, 10 + dy}, modifiers);
        // The panel has moved with the pointer: the pointer is back at (10, 10) in its coordinates.
        Send(QEvent::MouseButtonRelease, {10, 10}, modifiers);
    }

    QWidget parent;
    QLabel *panel;
    ObjectMover mover;
};

} // namespace

TEST_F(Mover, DefaultsAndAttach)
{
    EXPECT_TRUE(mover.ctrlRequired);
    EXPECT_TRUE(mover.keepInside);
    EXPECT_TRUE(mover.zoomAtPointer);
    EXPECT_FALSE(mover.dragging);
    ObjectMover second(panel, false);
    EXPECT_EQ(second.control, panel);
    EXPECT_FALSE(second.ctrlRequired);
    EXPECT_TRUE(second.keepInside);
}

TEST_F(Mover, DragMovesWithThePointer)
{
    mover.AttachWithHandlers(panel, true, true);
    Drag(30, 20, Qt::ControlModifier);
    EXPECT_EQ(panel->pos(), QPoint(80, 60));
    EXPECT_FALSE(mover.dragging);
}

TEST_F(Mover, WithoutCtrlNothingMovesButThePointerIsRecorded)
{
    mover.AttachWithHandlers(panel, true, true);
    Send(QEvent::MouseButtonPress, {10, 10}, Qt::NoModifier);
    EXPECT_FALSE(mover.dragging);
    Send(QEvent::MouseMove, {42, 17}, Qt::NoModifier);
    EXPECT_EQ(panel->pos(), QPoint(50, 40));
    EXPECT_EQ(mover.mouseX, 42);
    EXPECT_EQ(mover.mouseY, 17);
    // Any button starts a drag when Ctrl is not needed.
    mover.Attach(panel, false, true);
    mover.DragStart(panel, Qt::RightButton, Qt::NoModifier, 3, 4);
    EXPECT_TRUE(mover.dragging);
}

TEST_F(Mover, DropOutsideIsPulledBackWhenKeptInside)
{
    struct Case {
        bool keepInside;
        QPoint by;
        QRect panelRect;
        QPoint expected;
    } cases[] = {
        {true, {-80, 0}, {50, 40, 100, 50}, {0, 40}},      // 30 px past the left edge
        {false, {-80, 0}, {50, 40, 100, 50}, {-30, 40}},   // stays where dropped
        {true, {300, 250}, {50, 40, 100, 50}, {300, 250}}, // past right and bottom
        {true, {0, -100}, {50, 40, 100, 50}, {50, 0}},
        {true, {-100, 0}, {50, 40, 500, 50}, {-100, 40}}, // wider than the parent: aligned right
    };
    for (const Case &c : cases) {
        panel->setGeometry(c.panelRect);
        mover.AttachWithHandlers(panel, false, c.keepInside);
        Drag(c.by.x(), c.by.y(), Qt::NoModifier);
        EXPECT_EQ(panel->pos(), c.expected) << c.by.x() << "," << c.by.y() << " keep " << c.keepInside;
    }
}

TEST_F(Mover, PlaceImageZoomsAboutThePointer)
{
    mover.Attach(panel, false, true);
    panel->setGeometry(50, 40, 100, 50);
    mover.DragMove(panel, Qt::NoModifier, 50, 25);
    PlaceImage(mover, 1.2f);
    EXPECT_EQ(panel->geometry(), QRect(40, 35, 120, 60));
    EXPECT_EQ(mover.mouseX, 60);
    EXPECT_EQ(mover.mouseY, 30);
    EXPECT_TRUE(panel->hasScaledContents());

    panel->setGeometry(0, 0, 100, 50);
    PlaceImage(mover, 0.8f);
    PlaceImage(mover, 1.2f);
    EXPECT_EQ(panel->width(), 96); // the factors multiply and each step truncates

    mover.zoomAtPointer = false;
    panel->setGeometry(10, 10, 100, 50);
    PlaceImage(mover, 2.0f);
    EXPECT_EQ(panel->geometry(), QRect(10, 10, 200, 100));
}

TEST_F(Mover, PlaceImageLeavesEmptyOrVanishingControlsAlone)
{
    mover.Attach(panel, false, true);
    panel->setGeometry(5, 5, 0, 40);
    PlaceImage(mover, 1.2f);
    EXPECT_EQ(panel->geometry(), QRect(5, 5, 0, 40));
    panel->setGeometry(5, 5, 1, 1);
    PlaceImage(mover, 0.8f);
    EXPECT_EQ(panel->geometry(), QRect(5, 5, 1, 1));
    ObjectMover none;
    PlaceImage(none, 1.2f); // no control: nothing happens
}
