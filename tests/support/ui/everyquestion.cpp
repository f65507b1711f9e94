#include "tests/support/ui/everyquestion.h"

#include "tests/support/ui/shownmodal.h"

#include <QApplication>
#include <QDialog>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

const std::string &LongSurveyFolder()
{
    static const std::string folder = "/home/survey/" + std::string(60, 'x') +
                                      "_airborne_EM_survey_of_the_northern_block_" + std::string(48, 'y') +
                                      "_geophysicist_Survey";
    return folder;
}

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
    const auto middle = [](int centre, int size, int first, int last) {
        return std::clamp(centre, first + size / 2, std::max(first + size / 2, last - size / 2));
    };
    const QPoint wanted(middle(over.center().x(), shown.width(), area.left(), area.right()),
                        middle(over.center().y(), shown.height(), area.top(), area.bottom()));
    const QPoint apart = shown.center() - wanted;
    EXPECT_LE(std::abs(apart.x()), 3) << "the question at x " << shown.x() << " of width " << shown.width()
                                      << " is not over " << over.x() << " to " << over.right();
    EXPECT_LE(std::abs(apart.y()), 3) << "the question at y " << shown.y() << " of height " << shown.height()
                                      << " is not over " << over.y() << " to " << over.bottom();
}

void ExpectAskedOver(const std::function<void()> &open, QWidget &asking, const QWidget &owner)
{
    QApplication::setActiveWindow(&asking);
    EXPECT_TRUE(WhileModalShown(open, [&](QDialog &question) { ExpectQuestionOver(question, owner); }))
        << "no question showed";
}

void ExpectEveryQuestionOver(QWidget &window, const std::vector<OwnDialog> &own)
{
    std::vector<OwnDialog> dialogs = own;
    for (const AskedQuestion &asked : EveryQuestion())
        dialogs.push_back({asked.what, [&asked] { asked.ask(UserInteraction()); }});
    for (const OwnDialog &dialog : dialogs) {
        SCOPED_TRACE(dialog.what + " asked by " + window.metaObject()->className());
        ExpectAskedOver(dialog.open, window, window);
    }
}
