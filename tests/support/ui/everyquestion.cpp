/*
 * Checks that questions appear over the window that asks them and that a message box shows its
 * whole text. ExpectEveryQuestionOver joins a window's own dialogs with the shared list of
 * interaction calls, and opens them one by one through ExpectAskedOver, which measures the dialog
 * while it is up. MessageNotShownWhole works apart from that path: it takes a box already on
 * screen and returns descriptions of what is wrong, leaving it to the caller to fail the test. The
 * long folder name puts texts into the questions that are hard to fit.
 */
#include "tests/support/ui/everyquestion.h"

#include "tests/support/ui/shownmodal.h"
#include "tests/support/ui/textroom.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

// The path is 183 characters without a single space, so a label that breaks lines only at spaces
// cannot wrap it.
const std::string &LongSurveyFolder()
{
    static const std::string folder = "/home/survey/" + std::string(60, 'x') +
                                      "_airborne_EM_survey_of_the_northern_block_" + std::string(48, 'y') +
                                      "_geophysicist_Survey";
    return folder;
}

// The list is static, so references to its entries stay valid after the call;
// ExpectEveryQuestionOver keeps such references in its closures. The lambdas can use file without
// capturing it because it is static too.
const std::vector<AskedQuestion> &EveryQuestion()
{
    static const std::string file = LongSurveyFolder() + "/L1000_export.csv";
    static const std::vector<AskedQuestion> questions = {
        {"Message",
         [](Interaction &i) {
             i.Message("Completed ALL Lines Export to: " + file, "Export", MessageKind::Information);
         }},
        {"Ask",
         [](Interaction &i) {
             i.Ask("Open File in Tabrix? " + file, "Tabrix", Buttons::YesNo, Answer::Yes);
         }},
        {"TimedNotice",
         [](Interaction &i) {
             // The notice stays up for a minute, so it does not close by itself while it is being
             // measured.
             i.TimedNotice("Saved to " + file, "Export", 60000, MessageKind::Information);
         }},
        {"InputText",
         [](Interaction &i) {
             std::string value;
             i.InputText("Line Label?", "Enter Line Number for " + file, value);
         }},
        {"OpenFile",
         [](Interaction &i) {
             i.OpenFile({"Open", "/tmp", "", "All files (*)", "", true});
         }},
        {"OpenFiles",
         [](Interaction &i) {
             i.OpenFiles({"Open", "/tmp", "", "All files (*)", "", true});
         }},
        {"SaveFile",
         [](Interaction &i) {
             i.SaveFile({"Save", "/tmp", "a.csv", "All files (*)", "csv", true});
         }},
        {"ChooseFolder", [](Interaction &i) { i.ChooseFolder("Folder", "/tmp"); }},
        {"ChooseColour", [](Interaction &i) { i.ChooseColour(0xFF); }},
        {"ChoosePrinter",
         [](Interaction &i) {
             PrinterChoice choice;
             i.ChoosePrinter("Print", choice);
         }},
    };
    return questions;
}

void ExpectQuestionOver(const QWidget &question, const QWidget &owner)
{
    const QRect area = owner.screen()->availableGeometry();
    const QRect shown = question.frameGeometry(), over = owner.frameGeometry();
    EXPECT_TRUE(area.contains(shown)) << "the question at " << shown.x() << "," << shown.y() << " "
                                      << shown.width() << "x" << shown.height() << " leaves the screen";
    // Gives the centre nearest the owner's that keeps the question on the screen. With an area
    // from 0 to 1919 and a question 400 wide, centres run from 200 to 1719, so an owner centred at
    // 100 gives 200. The max keeps the upper bound from falling below the lower, which std::clamp
    // does not allow: a question 2000 wide gets 1000 for both and starts at the left edge.
    const auto middle = [](int centre, int size, int first, int last) {
        return std::clamp(centre, first + size / 2, std::max(first + size / 2, last - size / 2));
    };
    const QPoint wanted(middle(over.center().x(), shown.width(), area.left(), area.right()),
                        middle(over.center().y(), shown.height(), area.top(), area.bottom()));
    const QPoint apart = shown.center() - wanted;
    // The slack takes up integer rounding: a question 400 wide at x 0 has its QRect centre at 199,
    // while middle gives 200.
    EXPECT_LE(std::abs(apart.x()), 3) << "the question at x " << shown.x() << " of width " << shown.width()
                                      << " is not over " << over.x() << " to " << over.right();
    EXPECT_LE(std::abs(apart.y()), 3) << "the question at y " << shown.y() << " of height " << shown.height()
                                      << " is not over " << over.y() << " to " << over.bottom();
}

// The asking window is made active before the question opens, but the position is measured against
// owner, which may be another window.
void ExpectAskedOver(const std::function<void()> &open, QWidget &asking, const QWidget &owner)
{
    QApplication::setActiveWindow(&asking);
    EXPECT_TRUE(WhileModalShown(open, [&](QDialog &question) { ExpectQuestionOver(question, owner); }))
        << "no question showed";
}

void ExpectEveryQuestionOver(QWidget &window, const std::vector<OwnDialog> &own)
{
    std::vector<OwnDialog> dialogs = own;
    // UserInteraction() is called when the question opens, not while the list is built, so it is
    // the interaction installed at that moment that asks.
    for (const AskedQuestion &asked : EveryQuestion())
        dialogs.push_back({asked.what, [&asked] { asked.ask(UserInteraction()); }});
    for (const OwnDialog &dialog : dialogs) {
        // The position checks do not know which dialog they measure; this trace adds its name and
        // the window's class to their failures.
        SCOPED_TRACE(dialog.what + " asked by " + window.metaObject()->className());
        ExpectAskedOver(dialog.open, window, window);
    }
}

// An empty result means the message is shown whole. Faults are collected rather than stopping at
// the first, except that a missing label ends the checks, since the rest measure it.
std::vector<std::string> MessageNotShownWhole(const QDialog &box, const std::string &text,
                                              const std::string &caption)
{
    std::vector<std::string> faults;
    const auto size = [](const QRect &r) {
        return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " +
               std::to_string(r.x()) + "," + std::to_string(r.y());
    };
    const QRect screen = box.screen()->availableGeometry(), framed = box.frameGeometry();
    if (!screen.contains(framed))
        faults.push_back("the box " + size(framed) + " leaves the screen " + size(screen));
    // A caption is shown followed by the program's name, in a bold face, beside the window's icon and its
    // buttons.
    QFont title = QApplication::font("QMdiSubWindowTitleBar");
    title.setBold(true);
    const QFontMetrics titleMetrics(title);
    // Five title heights stand for the icon and buttons: a caption 300 px wide in a font 20 px
    // high needs 400. The comparison below caps this at the screen's width, so a very long caption
    // does not ask for an impossible box.
    const int captionNeeds =
        titleMetrics.horizontalAdvance(QString::fromStdString(caption) + QStringLiteral(" \u2014 ") +
                                       QGuiApplication::applicationDisplayName()) +
        5 * titleMetrics.height();
    if (framed.width() < std::min(captionNeeds, screen.width()))
        faults.push_back("the box is " + std::to_string(framed.width()) + " px wide, its caption \"" +
                         caption + "\" needs " + std::to_string(captionNeeds));
    // Lines end in CR LF as written for the system's boxes.
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QLabel *label = nullptr;
    for (const QLabel *l : box.findChildren<QLabel *>())
        if (l->isVisible() && l->text() == shown)
            label = l;
    if (label == nullptr) {
        faults.push_back("no label shows the text");
        return faults;
    }
    // Wrapped text grows taller as its label gets narrower, so the height needed is taken at the
    // width the label really has.
    const int needs = label->heightForWidth(label->width());
    if (needs > label->height())
        faults.push_back("the label is " + std::to_string(label->height()) + " px high, its text needs " +
                         std::to_string(needs) + " at its width of " + std::to_string(label->width()));
    for (const std::string &cut : WrappedLinesCut(box))
        faults.push_back(cut);
    // What of the label the box shows, and what scrolling reaches.
    const QWidget *room = label->parentWidget();
    // In a scroll area the label's parent is the viewport, and the viewport's parent is the area.
    // Where that does not hold, the label is its own room and must lie inside the box as a whole.
    const auto *area =
        room != nullptr ? qobject_cast<const QAbstractScrollArea *>(room->parentWidget()) : nullptr;
    if (area == nullptr || area->viewport() != room)
        room = label;
    const QRect inBox(room->mapTo(&box, QPoint(0, 0)), room->size());
    if (!box.rect().contains(inBox))
        faults.push_back("the text's room " + size(inBox) + " lies outside the box " + size(box.rect()));
    if (room != label) {
        const int hidden = label->height() - room->height();
        const QScrollBar *bar = area->verticalScrollBar();
        if (label->width() > room->width())
            faults.push_back("the label is wider than its room");
        // A label 900 px high in a room of 600 hides 300, so the bar must be visible and able to
        // move at least 300.
        if (hidden > 0 && (!bar->isVisible() || bar->maximum() < hidden))
            faults.push_back(std::to_string(hidden) + " px of the text lie out of reach of scrolling");
        // Scrolling is accepted only once the box has used up the screen's height, give or take 2
        // px: on a screen 1080 high the box must be at least 1078.
        if (hidden > 0 && framed.height() < screen.height() - 2)
            faults.push_back("the text is scrolled in a box " + std::to_string(framed.height()) +
                             " px high on a screen " + std::to_string(screen.height()) + " px high");
    }
    return faults;
}
