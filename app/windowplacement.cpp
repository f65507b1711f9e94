#include "app/windowplacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

QMargins FrameOf(const QWidget *window)
{
    // The window system's own answer: the frame a widget keeps is refreshed only when the widget moves
    // or resizes, so it stays empty for a window that the window manager framed after its last move.
    if (const QWindow *handle = window->windowHandle(); handle && handle->handle()) {
        const QMargins frame = handle->frameMargins();
        return {std::max(0, frame.left()), std::max(0, frame.top()), std::max(0, frame.right()),
                std::max(0, frame.bottom())};
    }
    // A window not yet on the screen may report its frame inside out: no frame then.
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    return {std::max(0, inner.left() - frame.left()), std::max(0, inner.top() - frame.top()),
            std::max(0, frame.right() - inner.right()), std::max(0, frame.bottom() - inner.bottom())};
}

// The least size the window can take: a box that fits itself to its text may be fixed below the size
// its unwrapped text asks for.
QSize LeastSize(const QWidget *window)
{
    return window->minimumSizeHint().expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
}

// A question of the program (a message, a file dialog, a chooser of its own): Qt opens it centred over
// the window that asked, which a move of ours before that would undo.
bool IsQuestion(const QWidget *window)
{
    return qobject_cast<const QDialog *>(window) != nullptr || window->windowType() == Qt::Dialog;
}

} // namespace

QRect PlaceInside(const QRect &geometry, const QMargins &frame, const QRect &available, const QSize &least,
                  int clearBelow)
{
    QRect placed = geometry;
    if (placed.top() - frame.top() < clearBelow) {
        const int room = available.top() + available.height() - clearBelow - frame.top() - frame.bottom();
        placed.setHeight(std::max(std::min(placed.height(), room), least.height()));
        placed.moveTop(clearBelow + frame.top());
    }
    placed.setWidth(
        std::max(std::min(placed.width(), available.width() - frame.left() - frame.right()), least.width()));
    placed.setHeight(std::max(std::min(placed.height(), available.height() - frame.top() - frame.bottom()),
                              least.height()));
    // A window whose least size is larger than the area keeps its top left corner inside it.
    const int left = available.left() + frame.left(), top = available.top() + frame.top();
    const int right = available.left() + available.width() - frame.right() - placed.width();
    const int bottom = available.top() + available.height() - frame.bottom() - placed.height();
    placed.moveLeft(std::clamp(placed.left(), left, std::max(right, left)));
    placed.moveTop(std::clamp(placed.top(), top, std::max(bottom, top)));
    return placed;
}

WindowPlacement::WindowPlacement(QWidget *mainWindow, QWidget *keepClear)
    : QObject(mainWindow), mainWindow_(mainWindow), keepClear_(keepClear)
{
    qApp->installEventFilter(this);
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::ShowToParent && type != QEvent::Hide &&
         type != QEvent::Move && type != QEvent::Resize) ||
        !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *window = static_cast<QWidget *>(watched);
    const Qt::WindowType kind = window->windowType();
    if (!window->isWindow() || window == mainWindow_ || kind == Qt::Popup || kind == Qt::ToolTip ||
        kind == Qt::SplashScreen)
        return QObject::eventFilter(watched, event);
    if (IsQuestion(window)) {
        // A question is placed once it has shown (a message fits itself to its text while it shows),
        // then kept in its place as the program sizes it; a move or resize by the user is the user's.
        if (type == QEvent::Hide || type == QEvent::ShowToParent)
            window->setProperty("korvelShown", type == QEvent::ShowToParent);
        if (event->spontaneous() || !window->property("korvelShown").toBool())
            return QObject::eventFilter(watched, event);
        if (type == QEvent::ShowToParent)
            PlaceQuestion(window, std::nullopt);
        else if (type == QEvent::Resize)
            PlaceQuestion(
                window,
                QRect(window->geometry().topLeft(), static_cast<QResizeEvent *>(event)->oldSize()).center());
        else if (type == QEvent::Move)
            PlaceQuestion(window, window->geometry().center());
        return QObject::eventFilter(watched, event);
    }
    if (type != QEvent::Show)
        return QObject::eventFilter(watched, event);
    const QScreen *screen = mainWindow_->isVisible() ? mainWindow_->screen() : window->screen();
    if (!screen)
        return QObject::eventFilter(watched, event);
    // Before a window's first showing its frame is unknown: the main window's stands in for it.
    const bool placedBefore = window->property("korvelPlaced").toBool();
    const QMargins frame = FrameOf(placedBefore ? window : mainWindow_);
    int clearBelow = INT_MIN;
    if (!placedBefore && mainWindow_->isVisible() && keepClear_)
        clearBelow = keepClear_->mapToGlobal(QPoint(0, keepClear_->height())).y();
    window->setProperty("korvelPlaced", true);
    const QRect placed =
        PlaceInside(window->geometry(), frame, screen->availableGeometry(), LeastSize(window), clearBelow);
    if (placed != window->geometry())
        window->setGeometry(placed);
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::PlaceQuestion(QWidget *question, std::optional<QPoint> centre) const
{
    const QScreen *screen = question->screen();
    if (!screen)
        return;
    // A question not yet framed by the window manager will be framed as the main window is.
    QMargins frame = FrameOf(question);
    if (frame.isNull())
        frame = FrameOf(mainWindow_);
    QRect placed = question->geometry();
    if (centre) {
        placed.moveCenter(*centre);
    } else {
        // Its frame over the middle of the window it belongs to (the main window's where it has none).
        const QWidget *owner =
            question->parentWidget() != nullptr ? question->parentWidget()->window() : nullptr;
        if (owner == nullptr || !owner->isVisible())
            owner = mainWindow_;
        if (owner->isVisible())
            placed.translate(owner->frameGeometry().center() - placed.marginsAdded(frame).center());
    }
    placed = PlaceInside(placed, frame, screen->availableGeometry(), LeastSize(question));
    if (placed != question->geometry())
        question->setGeometry(placed);
}
