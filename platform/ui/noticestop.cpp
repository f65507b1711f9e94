#include "platform/ui/noticestop.h"

#include <QCursor>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <csignal>

namespace {

class StopOnceShown final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Questions are placed as their windows are shown; a zero timer runs once the showing is over and
        // the notice's own event loop has started.
        if (event->type() == QEvent::ShowToParent) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, watched, [] {
                // A request answered by the window system makes it take every request sent before it,
                // the notice's place included.
                (void)QCursor::pos();
                std::raise(SIGSTOP);
            });
        }
        return false;
    }
};

} // namespace

void StopOnceShownForWindowChecks(QWidget &notice)
{
    if (qEnvironmentVariableIsEmpty("KORVEL_STOP_AT_NOTICES"))
        return;
    notice.installEventFilter(new StopOnceShown(&notice));
}
