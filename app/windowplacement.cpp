#include "app/windowplacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>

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
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *window = static_cast<QWidget *>(watched);
    const Qt::WindowType type = window->windowType();
    if (!window->isWindow() || window == mainWindow_ || type == Qt::Popup || type == Qt::ToolTip ||
        type == Qt::SplashScreen)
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
    const QRect placed = PlaceInside(window->geometry(), frame, screen->availableGeometry(),
                                     window->minimumSizeHint().expandedTo(window->minimumSize()), clearBelow);
    if (placed != window->geometry())
        window->setGeometry(placed);
    return QObject::eventFilter(watched, event);
}
