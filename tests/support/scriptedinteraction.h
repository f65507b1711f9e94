#pragma once
// Interaction for tests: questions are answered from a script, everything shown is recorded, and a
// question the test did not expect fails the test.

#include "platform/interaction.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class ScriptedInteraction final : public Interaction {
public:
    struct Shown {
        std::string kind; // "message", "error", "warning", "question", "notice", "status", "dialog"
        std::string caption;
        std::string text;
        // The kind of a timed notice.
        MessageKind level = MessageKind::Information;
    };

    // Installs itself as the program's interaction; the previous one comes back on destruction.
    ScriptedInteraction();
    ~ScriptedInteraction() override;

    // The next question whose text contains textPart gets this answer.
    void ExpectQuestion(const std::string &textPart, Answer answer);
    // The next dialog (input box, file, folder or colour dialog) of that kind returns this value;
    // an empty optional means the user cancels. kind: "input", "open", "save", "folder", "colour",
    // "print" (the value is the PDF file the printer writes to).
    // Several files of one open dialog are given one per line.
    void ExpectDialog(const std::string &kind, std::optional<std::string> result);
    // The next print dialog is confirmed with this choice: the printer or file, the paper, the orientation.
    void ExpectPrinter(const PrinterChoice &choice);
    // Runs while each message, question, notice or dialog is open, before it is answered: what the user or
    // another program does meanwhile (a logger appending, the window's timer ticking). Not run again for
    // what it shows itself.
    void WhileOpen(std::function<void(const Shown &)> action) { whileOpen_ = std::move(action); }
    // True when every scripted answer has been used.
    bool AllUsed() const { return questions_.empty() && dialogs_.empty(); }

    const std::vector<Shown> &Log() const { return log_; }
    // Texts shown with the given kind, in order.
    std::vector<std::string> Texts(const std::string &kind) const;
    bool Saw(const std::string &textPart) const;
    void Clear() { log_.clear(); }
    // What the last open or save dialog was asked to show.
    const FileDialogOptions &LastFileDialog() const { return lastFileDialog_; }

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
    struct Scripted {
        std::string key;
        std::optional<std::string> value;
        Answer answer = Answer::Ok;
        std::optional<PrinterChoice> printer;
    };
    // Records what is shown; the program waits on the user (UserWait) until the answer is given, as a
    // real dialog makes it.
    void Open(const Shown &shown);
    std::optional<std::string> TakeDialog(const std::string &kind, const std::string &caption,
                                          std::optional<PrinterChoice> *printer = nullptr);

    std::deque<Scripted> questions_;
    std::deque<Scripted> dialogs_;
    std::vector<Shown> log_;
    FileDialogOptions lastFileDialog_;
    Interaction *previous_;
    std::function<void(const Shown &)> whileOpen_;
    bool inWhileOpen_ = false;
};
