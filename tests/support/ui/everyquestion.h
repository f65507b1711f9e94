#pragma once
// Each kind of question the programs ask the user through their interaction, with texts that hold a path
// in a folder of 150 characters, as a survey's folders are named; and the check of where a question
// stands against the window it belongs to.

#include "platform/interaction.h"
#include "platform/ui/qtinteraction.h"

#include <functional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

// The survey's folder of 150 characters.
const std::string &LongSurveyFolder();

struct AskedQuestion {
    const char *what; // the interaction's call
    std::function<void(Interaction &)> ask;
};

// Message, Ask, TimedNotice, InputText, OpenFile, OpenFiles, SaveFile, ChooseFolder, ChooseColour and
// ChoosePrinter, in this order.
const std::vector<AskedQuestion> &EveryQuestion();

// The program's real dialogs for the length of a test.
class RealQuestions {
public:
    RealQuestions() : outer_(&UserInteraction()) { SetUserInteraction(&qt_); }
    ~RealQuestions() { SetUserInteraction(outer_); }
    RealQuestions(const RealQuestions &) = delete;
    RealQuestions &operator=(const RealQuestions &) = delete;

private:
    Interaction *outer_;
    QtInteraction qt_;
};

// The question stands over the middle of the window it belongs to, as far as the screen lets it, and
// wholly on the screen (a pixel or two of rounding aside).
void ExpectQuestionOver(const QWidget &question, const QWidget &owner);
// Runs `open`, which asks a question, with `asking` the active window, and checks that the question
// stands over `owner`.
void ExpectAskedOver(const std::function<void()> &open, QWidget &asking, const QWidget &owner);

// A dialog of a window's own and how it is opened.
struct OwnDialog {
    std::string what;
    std::function<void()> open;
};
// The window's own dialogs, then every kind of question, each asked with the window active: each stands
// over the window.
void ExpectEveryQuestionOver(QWidget &window, const std::vector<OwnDialog> &own = {});

// What keeps the text of a message, question or prompt now shown from being read whole, one line each:
// no label showing it, the label lower than its text needs at its width, a line running past its right
// edge, a part of it outside the box and out of reach of scrolling, a scroll bar while the screen has
// room for the whole text, the box leaving the screen, or a box too narrow for the window system to show
// its caption whole while the screen has room for it. Empty when the text and caption show whole.
std::vector<std::string> MessageNotShownWhole(const QDialog &box, const std::string &text,
                                              const std::string &caption);
