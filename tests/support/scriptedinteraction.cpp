/*
 * Plays the user for a test: questions and dialogs take their answers from two separate queues, in
 * the order scripted, and what is shown goes into a log the test can search. Messages, questions,
 * notices and dialogs hold a UserWait and pass through Open, which logs them and runs the test's
 * WhileOpen action before an answer is looked up. The file, folder, colour, input and print
 * dialogs share TakeDialog and differ in how they turn the scripted string into their result. An
 * unscripted question or dialog fails the test but still returns, so the calling code runs on.
 */
#include "tests/support/scriptedinteraction.h"

#include <gtest/gtest.h>

// The installedInteraction interaction is not exposed, so remember it through a small registry of our own.
namespace {
// Knows ScriptedInteraction objects only, so it is null until the first is made, and the outermost
// one sets the program's interaction to null when it goes. Nested objects must be destroyed in
// reverse order, or a destroyed one is installed again.
Interaction *installedInteraction = nullptr;
}

ScriptedInteraction::ScriptedInteraction() : previous_(installedInteraction)
{
    installedInteraction = this;
    SetUserInteraction(this);
}

ScriptedInteraction::~ScriptedInteraction()
{
    installedInteraction = previous_;
    SetUserInteraction(previous_);
}

void ScriptedInteraction::ExpectQuestion(const std::string &textPart, Answer answer)
{
    questions_.push_back({textPart, std::nullopt, answer, std::nullopt});
}

void ScriptedInteraction::ExpectDialog(const std::string &kind, std::optional<std::string> result)
{
    dialogs_.push_back({kind, std::move(result), Answer::Ok, std::nullopt});
}

void ScriptedInteraction::ExpectPrinter(const PrinterChoice &choice)
{
    dialogs_.push_back({"print", choice.outputFile, Answer::Ok, choice});
}

std::vector<std::string> ScriptedInteraction::Texts(const std::string &kind) const
{
    std::vector<std::string> out;
    for (const auto &s : log_)
        if (s.kind == kind)
            out.push_back(s.text);
    return out;
}

bool ScriptedInteraction::Saw(const std::string &textPart) const
{
    for (const auto &s : log_)
        if (s.text.find(textPart) != std::string::npos || s.caption.find(textPart) != std::string::npos)
            return true;
    return false;
}

// Logs before running the action, so the action finds the current entry in Log. The flag keeps a
// message shown by the action from starting the action again; that message is still logged.
void ScriptedInteraction::Open(const Shown &shown)
{
    log_.push_back(shown);
    if (!whileOpen_ || inWhileOpen_)
        return;
    inWhileOpen_ = true;
    whileOpen_(shown);
    inWhileOpen_ = false;
}

void ScriptedInteraction::Message(const std::string &text, const std::string &caption, MessageKind kind)
{
    const UserWait wait;
    Open({kind == MessageKind::Error     ? "error"
          : kind == MessageKind::Warning ? "warning"
                                         : "message",
          caption, text, kind});
}

Answer ScriptedInteraction::Ask(const std::string &text, const std::string &caption, Buttons,
                                Answer defaultAnswer)
{
    const UserWait wait;
    Open({"question", caption, text});
    // Only the front of the queue is compared, so questions must come in scripted order. A
    // mismatch leaves the front entry waiting for a later question. The queue is read after Open,
    // so a WhileOpen action can still script this answer.
    if (questions_.empty() || text.find(questions_.front().key) == std::string::npos) {
        ADD_FAILURE() << "unexpected question: [" << caption << "] " << text;
        return defaultAnswer;
    }
    const Answer a = questions_.front().answer;
    questions_.pop_front();
    return a;
}

void ScriptedInteraction::TimedNotice(const std::string &text, const std::string &caption, int,
                                      MessageKind kind)
{
    const UserWait wait;
    Open({"notice", caption, text, kind});
}

// Logs the kind as the text, so Texts("dialog") lists kinds such as "save". A cancelled and an
// unexpected dialog both return nullopt, but only the unexpected one fails the test and leaves the
// queue as it was.
std::optional<std::string> ScriptedInteraction::TakeDialog(const std::string &kind,
                                                           const std::string &caption,
                                                           std::optional<PrinterChoice> *printer)
{
    const UserWait wait;
    Open({"dialog", caption, kind});
    if (dialogs_.empty() || dialogs_.front().key != kind) {
        ADD_FAILURE() << "unexpected " << kind << " dialog: " << caption;
        return std::nullopt;
    }
    auto v = dialogs_.front().value;
    if (printer != nullptr)
        *printer = dialogs_.front().printer;
    dialogs_.pop_front();
    return v;
}

bool ScriptedInteraction::InputText(const std::string &caption, const std::string &prompt, std::string &value)
{
    auto v = TakeDialog("input", caption + ": " + prompt);
    if (!v)
        return false;
    value = *v;
    return true;
}

std::optional<std::string> ScriptedInteraction::OpenFile(const FileDialogOptions &o)
{
    lastFileDialog_ = o;
    return TakeDialog("open", o.caption);
}

std::vector<std::string> ScriptedInteraction::OpenFiles(const FileDialogOptions &o)
{
    lastFileDialog_ = o;
    auto v = TakeDialog("open", o.caption);
    if (!v)
        return {};
    // Several files chosen at once are scripted one per line.
    std::vector<std::string> files;
    size_t start = 0;
    // "a\nb" gives "a" here and "b" after the loop; a string without a newline gives one file.
    for (size_t end = v->find('\n'); end != std::string::npos; end = v->find('\n', start)) {
        files.push_back(v->substr(start, end - start));
        start = end + 1;
    }
    files.push_back(v->substr(start));
    return files;
}

std::optional<std::string> ScriptedInteraction::SaveFile(const FileDialogOptions &o)
{
    lastFileDialog_ = o;
    return TakeDialog("save", o.caption);
}

std::optional<std::string> ScriptedInteraction::ChooseFolder(const std::string &caption, const std::string &)
{
    return TakeDialog("folder", caption);
}

std::optional<uint32_t> ScriptedInteraction::ChooseColour(uint32_t)
{
    auto v = TakeDialog("colour", "colour");
    if (!v)
        return std::nullopt;
    // Base 0 reads the prefix: "0xFF" is 255, "255" is the same and "010" is 8.
    return static_cast<uint32_t>(std::stoul(*v, nullptr, 0));
}

bool ScriptedInteraction::ChoosePrinter(const std::string &caption, PrinterChoice &choice)
{
    std::optional<PrinterChoice> chosen;
    auto v = TakeDialog("print", caption, &chosen);
    if (!v)
        return false;
    // Only ExpectPrinter scripts a whole choice. After ExpectDialog("print", file) the caller's
    // other settings stay and just the output file changes.
    if (chosen)
        choice = *chosen;
    choice.outputFile = *v;
    return true;
}

// Status text does not wait on the user, so it skips UserWait and Open and never runs the
// WhileOpen action.
void ScriptedInteraction::Status(const std::string &text)
{
    log_.push_back({"status", "", text});
}
