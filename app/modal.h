#pragma once
// Modal dialogs of the windows run through one place, so that tests can answer them headless.

#include <functional>

class QDialog;

using ModalRunner = std::function<int(QDialog &)>;

// Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
int ExecModal(QDialog &dialog);

// Answers every modal dialog with the given runner while it lives (tests fill the dialog's fields
// and return a result); the previous runner comes back when it ends.
class ScopedModalRunner {
public:
    explicit ScopedModalRunner(ModalRunner runner);
    ~ScopedModalRunner();
    ScopedModalRunner(const ScopedModalRunner &) = delete;
    ScopedModalRunner &operator=(const ScopedModalRunner &) = delete;

private:
    ModalRunner previous_;
};
