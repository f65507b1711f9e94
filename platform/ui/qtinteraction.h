#pragma once
// Interaction shown with Qt's dialogs.

#include "platform/interaction.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QDialog;

// A dialog of a normal window opens beneath a window that stays on top, where the user cannot see it
// and the program seems blocked. While such a window of ours shows, the dialog is made transient for it:
// the window manager then keeps the dialog above it and above every window of ours, whichever the user
// clicks (a stay-on-top flag of the dialog's own would let a click raise the other window over it). Its
// own boxes (the file dialog's "replace the file?") are transient for the dialog in turn. Call it last,
// after the dialog's flags and modality: setting those makes its window anew.
void StandAbove(QWidget &dialog);

// Shows a dialog of the program's own modally, above every window of ours (StandAbove); its result.
int RunDialog(QDialog &dialog);

class QtInteraction final : public Interaction {
public:
    // parent: the window dialogs are centred on (may be null).
    explicit QtInteraction(QWidget *parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget *parent) { parent_ = parent; }
    // Where status texts go; by default they are dropped.
    void SetStatusSink(std::function<void(const std::string &)> sink) { statusSink_ = std::move(sink); }

    void Message(const std::string &text, const std::string &caption, MessageKind kind) override;
    Answer Ask(const std::string &text, const std::string &caption, Buttons buttons,
               Answer defaultAnswer) override;
    void TimedNotice(const std::string &text, const std::string &caption, int milliseconds,
                     MessageKind kind) override;
    bool InputText(const std::string &caption, const std::string &prompt, std::string &value) override;
    std::optional<std::string> OpenFile(const FileDialogOptions &options) override;
    std::vector<std::string> OpenFiles(const FileDialogOptions &options) override;
    std::optional<std::string> SaveFile(const FileDialogOptions &options) override;
    std::optional<std::string> ChooseFolder(const std::string &caption, const std::string &start) override;
    std::optional<uint32_t> ChooseColour(uint32_t initial) override;
    void Status(const std::string &text) override;
    bool ChoosePrinter(const std::string &caption, PrinterChoice &choice) override;

private:
    // The window dialogs stand over: the active window, else the one that was last, else the parent.
    QWidget *Owner() const;
    // The open dialog in a QFileDialog::FileMode: the files chosen, none when cancelled.
    std::vector<std::string> ChooseFiles(const FileDialogOptions &options, int mode);
    QWidget *parent_;
    mutable QPointer<QWidget> lastOwner_;
    std::function<void(const std::string &)> statusSink_;
};
