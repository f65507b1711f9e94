#pragma once
// Every question, notice and dialog that the program puts to the user goes through Interaction,
// so that all logic can run headless and tests can script the answers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class MessageKind { Information, Warning, Error };

enum class Answer { Ok, Yes, No, Cancel };

// Which buttons a question offers.
enum class Buttons { OkCancel, YesNo, YesNoCancel };

struct FileDialogOptions {
    std::string caption;
    std::string folder;           // start folder
    std::string fileName;         // suggested file name
    std::string filter;           // "CSV files (*.csv);;All files (*)"
    std::string defaultExtension; // without the dot; added when the user types none
    bool confirmOverwrite = true; // save dialogs only
};

// A printer as the print dialog leaves it.
struct PrinterChoice {
    std::string printerName; // empty: the system's default
    std::string outputFile;  // a PDF file in place of the printer; empty: the printer
    bool landscape = true;
    int copies = 1;
    std::string paper; // the paper size's key ("A4", "Letter"); empty: the printer's own
};

class Interaction {
public:
    virtual ~Interaction() = default;

    virtual void Message(const std::string &text, const std::string &caption, MessageKind kind) = 0;
    virtual Answer Ask(const std::string &text, const std::string &caption, Buttons buttons,
                       Answer defaultAnswer) = 0;
    // A notice above every other window that closes itself after the given time (or when the user
    // closes it first).
    virtual void TimedNotice(const std::string &text, const std::string &caption, int milliseconds,
                             MessageKind kind) = 0;
    // Returns false when the user cancels; value holds the start text and receives the answer.
    virtual bool InputText(const std::string &caption, const std::string &prompt, std::string &value) = 0;
    virtual std::optional<std::string> OpenFile(const FileDialogOptions &options) = 0;
    virtual std::vector<std::string> OpenFiles(const FileDialogOptions &options) = 0;
    virtual std::optional<std::string> SaveFile(const FileDialogOptions &options) = 0;
    virtual std::optional<std::string> ChooseFolder(const std::string &caption, const std::string &start) = 0;
    // Colours are 0x00BBGGRR.
    virtual std::optional<uint32_t> ChooseColour(uint32_t initial) = 0;
    virtual void Status(const std::string &text) = 0;
    // The print dialog, starting from choice and leaving the user's choice in it; false when the user
    // cancels. An interaction that shows no dialogs cancels it.
    virtual bool ChoosePrinter(const std::string &caption, PrinterChoice &choice) { return false; }
};

// Shows nothing and answers every question with its default: for batch runs and fuzzing, where the
// readers' reports about bad input are expected.
class QuietInteraction : public Interaction {
public:
    void Message(const std::string &, const std::string &, MessageKind) override {}
    Answer Ask(const std::string &, const std::string &, Buttons, Answer defaultAnswer) override
    {
        return defaultAnswer;
    }
    void TimedNotice(const std::string &, const std::string &, int, MessageKind) override {}
    bool InputText(const std::string &, const std::string &, std::string &) override { return false; }
    std::optional<std::string> OpenFile(const FileDialogOptions &) override { return std::nullopt; }
    std::vector<std::string> OpenFiles(const FileDialogOptions &) override { return {}; }
    std::optional<std::string> SaveFile(const FileDialogOptions &) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(const std::string &, const std::string &) override
    {
        return std::nullopt;
    }
    std::optional<uint32_t> ChooseColour(uint32_t) override { return std::nullopt; }
    void Status(const std::string &) override {}
};

// The interaction in use. Until one is installed, a console fallback prints messages to
// standard error and answers every question with its default.
Interaction &UserInteraction();
// Installs an interaction (not owned); nullptr restores the console fallback.
void SetUserInteraction(Interaction *interaction);

// Lives while the program waits on the user: a question, a message or a dialog is open, and events (the
// windows' timers among them) run inside it. The command that opened it still holds what it took before
// (a table, a row, a column number), so work that would change those waits until no wait is left.
// Every dialog of the program is shown under one.
class UserWait {
public:
    UserWait();
    ~UserWait();
    UserWait(const UserWait &) = delete;
    UserWait &operator=(const UserWait &) = delete;
};
// True while a UserWait lives.
bool WaitingOnUser();

// The caption of a message that names none: the name of the program the user works in ("Korvel DB"
// until a program says otherwise). The table viewer and the grid tool also run inside the main program's
// process, so their windows set it while they are in front (platform/ui/programwindow.h).
const std::string &MessageProgram();
void SetMessageProgram(const std::string &program);

// Convenience forms of the common calls. An empty caption is the program's name (MessageProgram).
void ShowMessage(const std::string &text, const std::string &caption = std::string(),
                 MessageKind kind = MessageKind::Information);
void ShowError(const std::string &text, const std::string &caption = "Error");
bool AskYesNo(const std::string &text, const std::string &caption, bool defaultYes);
