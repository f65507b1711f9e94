/*
 * One event filter on the application sees each window activation and looks from that window up
 * through its parents for a name left as a property, which it hands to SetMessageProgram.
 */
#include "platform/ui/programwindow.h"

#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char *ProgramProperty = "korvelProgram";

class ProgramTracker final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowActivate || !watched->isWidgetType())
            return false;
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if (qobject_cast<QDialog *>(window))
            return false;
        // The nearest name wins, the window's own first; where none is found, the last program
        // stays.
        for (const QWidget *w = window; w; w = w->parentWidget()) {
            const QVariant program = w->property(ProgramProperty);
            if (program.isValid()) {
                SetMessageProgram(FromUi(program.toString()));
                break;
            }
        }
        return false;
    }
};

} // namespace

void NameProgramWindow(QWidget *window, const std::string &program)
{
    // Becomes null when the application deletes its child, so a later application gets a new
    // tracker.
    static QPointer<ProgramTracker> tracker;
    if (!tracker && qApp) {
        tracker = new ProgramTracker;
        tracker->setParent(qApp);
        qApp->installEventFilter(tracker);
    }
    window->setProperty(ProgramProperty, ToUi(program));
}
