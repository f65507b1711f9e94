// Every message, question, timed notice and prompt of the programs shows its whole text and caption, on
// the screen of a small laptop and on a smaller one (a second screen of the test's display).

#include "platform/interaction.h"
#include "platform/ui/qtinteraction.h"
#include "platform/ui/screenplacement.h"
#include "tests/support/ui/everyquestion.h"
#include "tests/support/ui/shownmodal.h"
#include "tests/support/ui/textroom.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Lines "Hole DH001 ... " to "Hole DH<count> ...", as a drilling report lists them.
std::string ManyLines(int count)
{
    // Each hole is preceded by its line end, so the text has count + 1 lines and none is empty at
    // the end. ManyLines(12) lists DH1001 to DH1012.
    std::string text = "These drill holes were not placed on any line:";
    for (int i = 1; i <= count; ++i)
        text +=
            "\r\nHole DH" + std::to_string(1000 + i) + " at 512345.6 E, 7012345.6 N: no line within 200 m";
    return text;
}

} // namespace

// Crosses five kinds of box with eight texts on two screens, 80 dialogs in all. Each is opened by
// a real QtInteraction call and measured while it shows, so a new text or kind needs only one more
// row in its table.
TEST(MessagesShownWhole, EveryKindOfBoxShowsItsWholeTextAndCaptionOnALaptopScreenAndASmallerOne)
{
    // Placed as every program places its questions.
    PlaceQuestionsOverTheirWindows();
    // The loop below indexes screens[0] and screens[1], so a run with a single screen has to stop
    // here.
    const QList<QScreen *> screens = QGuiApplication::screens();
    ASSERT_GE(screens.size(), 2) << "run with QT_QPA_PLATFORM=offscreen:configfile=" KORVEL_SOURCE_DIR
                                    "/tests/support/screens_laptop_and_smaller.json (as CTest does)";
    const std::string folder = LongSurveyFolder();
    // The last part of the folder's path, used again in the picture's file name so that the path
    // holds the long name twice.
    const std::string name = folder.substr(folder.rfind('/') + 1);
    const struct {
        const char *what;
        std::string caption, text;
    } texts[] = {
        {"a refused picture in a folder of 150 characters", "File Error",
         "The view image " + folder + "/" + name + "_KORVEL_Sections.PNG cannot be written: Is a directory."},
        {"refused settings of a project in that folder", "Settings",
         "Some settings read with " + folder +
             "/Korvel.ini were refused:\r\nThe setting Interpolate.Factor=99999 is out of range (1 to 100); "
             "1 "
             "is used.\r\nThe setting Profiles.0.FirstChannel=40000 is out of range (0 to 32767); 1 is "
             "used."},
        {"a word wider than the screen", "Import",
         "No column named " + std::string(320, 'W') + " in the table."},
        {"many lines", "Drill Holes", ManyLines(12)},
        {"more lines than the screen holds", "Drill Holes", ManyLines(90)},
        {"more lines than the screen holds, each a long path", "Lines Not Understood",
         [&] {
             // Built in place by a lambda called at once: a heading and 40 paths, L1000.cdi to
             // L1039.cdi.
             std::string text = "These lines were not understood:";
             for (int i = 0; i < 40; ++i)
                 text += "\r\n" + folder + "/L" + std::to_string(1000 + i) + ".cdi";
             return text;
         }()},
        {"a short text under its caption", "CONFIRM SAVE", "Calculate stats and continue?"},
        {"a caption wider than the screen", "Confirm overwrite of file " + folder + "/L1000.csv",
         "Overwrite?"},
    };
    // Gives every kind the same signature, caption before text. The calls themselves differ:
    // Message, Ask and TimedNotice take the text first, InputText the caption, so a swap here
    // would compare the wrong strings.
    const struct {
        const char *what;
        std::function<void(Interaction &, const std::string &, const std::string &)> ask;
    } kinds[] = {
        {"Message", [](Interaction &i, const std::string &caption,
                       const std::string &text) { i.Message(text, caption, MessageKind::Error); }},
        {"Ask yes/no", [](Interaction &i, const std::string &caption,
                          const std::string &text) { i.Ask(text, caption, Buttons::YesNo, Answer::No); }},
        {"Ask yes/no/cancel",
         [](Interaction &i, const std::string &caption, const std::string &text) {
             i.Ask(text, caption, Buttons::YesNoCancel, Answer::Cancel);
         }},
        {"TimedNotice",
         [](Interaction &i, const std::string &caption, const std::string &text) {
             // The time is long enough that the notice does not close by itself while it is being
             // measured.
             i.TimedNotice(text, caption, 60000, MessageKind::Information);
         }},
        {"InputText",
         [](Interaction &i, const std::string &caption, const std::string &text) {
             // InputText needs a variable to work on; its value is not checked afterwards.
             std::string value = "L1000";
             i.InputText(caption, text, value);
         }},
    };
    for (QScreen *screen : {screens[0], screens[1]}) {
        // The window that asks, in the middle of the screen.
        QWidget asking;
        asking.setWindowTitle(QStringLiteral("Korvel DB"));
        asking.setGeometry(QRect(QPoint(0, 0), QSize(600, 400)));
        // The screen's centre is in desktop coordinates and the widget's in its own, so the
        // difference is the top left corner. With a screen centre of (1000, 500), a window of 600
        // x 400, whose centre is (299, 199), goes to (701, 301).
        asking.move(screen->geometry().center() - asking.rect().center());
        asking.show();
        QApplication::setActiveWindow(&asking);
        // The check of box.screen() below relies on the asking window being on this screen.
        ASSERT_EQ(asking.screen(), screen);
        QtInteraction interaction(&asking);
        for (const auto &kind : kinds)
            for (const auto &t : texts) {
                // Names the kind, text and screen in a failure, which would otherwise point at the
                // same lines for all combinations.
                SCOPED_TRACE(std::string(kind.what) + ", " + t.what + ", on a screen of " +
                             std::to_string(screen->size().width()) + " x " +
                             std::to_string(screen->size().height()));
                // Set again for every box, as the one before took the activation when it showed.
                QApplication::setActiveWindow(&asking);
                // The question blocks until its dialog closes, so the check has to run from inside
                // WhileModalShown; a false result means that no dialog came up.
                EXPECT_TRUE(WhileModalShown([&] { kind.ask(interaction, t.caption, t.text); },
                                            [&](QDialog &box) {
                                                EXPECT_EQ(box.screen(), screen);
                                                // The problems found are joined into one text;
                                                // comparing it with an empty one prints them all on
                                                // failure.
                                                EXPECT_EQ(Lines(MessageNotShownWhole(box, t.text, t.caption)),
                                                          "");
                                            }))
                    << "no box showed";
            }
    }
}
