/*
 * Sends dialogs to the installed runner, or to QDialog::exec when none is set.
 */
#include "app/modal.h"
#include "platform/interaction.h"
#include "platform/ui/qtinteraction.h"

#include <QDialog>

namespace {
ModalRunner &CurrentRunner()
{
    static ModalRunner runner;
    return runner;
}
} // namespace

int ExecModal(QDialog &dialog)
{
    StandAbove(dialog);
    const UserWait wait;
    if (CurrentRunner())
        return CurrentRunner()(dialog);
    return dialog.exec();
}

// Nested runners must end in reverse order, since each one puts back what it found.
ScopedModalRunner::ScopedModalRunner(ModalRunner runner) : previous_(std::move(CurrentRunner()))
{
    CurrentRunner() = std::move(runner);
}

ScopedModalRunner::~ScopedModalRunner()
{
    CurrentRunner() = std::move(previous_);
}
