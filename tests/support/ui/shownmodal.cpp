/*
 * Starts a polling timer, then calls `open`, whose modal loop runs that timer. The timer finds the
 * active modal dialog, hands it to the check and rejects it, so that `open` can return. The timers
 * belong to a local context object, so none fires after the call, when the locals they refer to
 * are gone.
 */
#include "tests/support/ui/shownmodal.h"

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

bool WhileModalShown(const std::function<void()> &open, const std::function<void(QDialog &)> &check)
{
    QObject context;
    bool seen = false;
    std::function<void()> look;
    look = [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            QTimer::singleShot(20, &context, look);
            return;
        }
        seen = true;
        QApplication::processEvents();
        check(*dialog);
        dialog->reject();
    };
    QTimer::singleShot(20, &context, look);
    QTimer::singleShot(60000, &context, [] {
        if (QWidget *shown = QApplication::activeModalWidget())
            shown->close();
    });
    open();
    return seen;
}

int EachModalShown(const std::function<void()> &open, const std::function<void(QDialog &)> &check)
{
    QObject context;
    int seen = 0;
    // Turns null when the dialog is deleted, so a later dialog at the same address still counts as
    // new.
    QPointer<QDialog> last;
    std::function<void()> look;
    look = [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible() && dialog != last) {
            ++seen;
            last = dialog;
            QApplication::processEvents();
            check(*dialog);
            dialog->reject();
        }
        QTimer::singleShot(20, &context, look);
    };
    QTimer::singleShot(20, &context, look);
    open();
    return seen;
}
