/*
 * Filters the events of the whole application and corrects a window's geometry when its Show event
 * arrives. What is known about a window is kept in dynamic properties on the window itself, so no
 * list has to follow windows being created and destroyed. The event is passed on in each case.
 */
#include "app/windowplacement.h"

#include "platform/ui/screenplacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <climits>

WindowPlacement::WindowPlacement(QWidget *mainWindow, QWidget *keepClear)
    : QObject(mainWindow), mainWindow_(mainWindow), keepClear_(keepClear)
{
    qApp->installEventFilter(this);
    PlaceQuestionsOverTheirWindows();
}

namespace {

constexpr const char *PlacedProperty = "korvelPlaced";
constexpr const char *OverMainProperty = "korvelOverMainWindow";

} // namespace

void WindowPlacement::OpenOverMainWindow(QWidget &window)
{
    // Read only at the first showing, so it must be set before the window is shown.
    window.setProperty(OverMainProperty, true);
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    // The widget check also makes the cast below valid.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *window = static_cast<QWidget *>(watched);
    const Qt::WindowType type = window->windowType();
    // A question opens over the window it belongs to (PlaceQuestionsOverTheirWindows), and a move here
    // before Qt shows it would keep it from being centred.
    if (!window->isWindow() || window == mainWindow_ || type == Qt::Popup || type == Qt::ToolTip ||
        type == Qt::SplashScreen || IsQuestion(window))
        return QObject::eventFilter(watched, event);
    const QScreen *screen = mainWindow_->isVisible() ? mainWindow_->screen() : window->screen();
    if (!screen)
        return QObject::eventFilter(watched, event);
    // Before a window's first showing its frame is unknown: the main window's stands in for it.
    const bool placedBefore = window->property(PlacedProperty).toBool();
    const QMargins frame = FrameOf(placedBefore ? window : mainWindow_);
    int clearBelow = INT_MIN;
    QRect geometry = window->geometry();
    if (!placedBefore && mainWindow_->isVisible()) {
        // The tool bar's bottom edge in global coordinates, as a top-level window's geometry is.
        if (keepClear_)
            clearBelow = keepClear_->mapToGlobal(QPoint(0, keepClear_->height())).y();
        // geometry leaves out the frame, so the margins are added to compare framed centres.
        if (window->property(OverMainProperty).toBool())
            geometry.translate(FramedGeometry(mainWindow_).center() - geometry.marginsAdded(frame).center());
    }
    // Later showings skip the centring and the tool bar limit, but are still fitted to the screen.
    window->setProperty(PlacedProperty, true);
    const QRect placed =
        PlaceInside(geometry, frame, screen->availableGeometry(), LeastSize(window), clearBelow);
    if (placed != window->geometry())
        window->setGeometry(placed);
    return QObject::eventFilter(watched, event);
}
