// The real Qt notices, shown offscreen.

#include "core/inlines.h"
#include "platform/ui/qtinteraction.h"
#include "tests/support/ui/everyquestion.h"
#include "tests/support/ui/shownmodal.h"
#include "tests/support/ui/textroom.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

QMessageBox *ShownBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

TEST(QtTimedNotice, ClosesByItselfWithinItsTimeAboveTheOtherWindowsWithTheIconOfItsKind)
{
    struct Case {
        unsigned type; // of the system box the notice stands for
        QMessageBox::Icon icon;
    } cases[] = {
        {0, QMessageBox::Information},
        {0x40, QMessageBox::Information},
        {0x30, QMessageBox::Warning},
        {0x10, QMessageBox::Critical},
    };
    Interaction *outer = &UserInteraction();
    QtInteraction qt;
    SetUserInteraction(&qt);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        QObject context;
        bool seen = false;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool onTop = false, modal = false;
        QString text, caption;
        QTimer::singleShot(100, &context, [&] {
            if (QMessageBox *box = ShownBox()) {
                seen = true;
                icon = box->icon();
                onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                modal = box->windowModality() == Qt::ApplicationModal;
                text = box->text();
                caption = box->windowTitle();
            }
        });
        // A notice that never closes by itself fails here instead of hanging the test; a busy machine
        // may take seconds to show one.
        bool forced = false;
        QTimer::singleShot(60000, &context, [&forced] {
            if (QMessageBox *box = ShownBox()) {
                forced = true;
                box->reject();
            }
        });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(TimedMessageBox("Saved to a.csv", "Annotation Export", c.type, 400), 1);
        EXPECT_GE(clock.elapsed(), 350);
        EXPECT_FALSE(forced) << "the notice did not close by itself";
        EXPECT_TRUE(seen);
        EXPECT_EQ(icon, c.icon);
        EXPECT_TRUE(onTop);
        EXPECT_TRUE(modal);
        EXPECT_EQ(text, QStringLiteral("Saved to a.csv"));
        EXPECT_EQ(caption, QStringLiteral("Annotation Export"));
        EXPECT_EQ(ShownBox(), nullptr);
    }
    SetUserInteraction(outer);
}

namespace {

// Ctrl+C pressed on a widget.
void PressCopy(QWidget &widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(&widget, &release);
}

// The dialog the question shows, with a check run on it while it shows; the dialog is closed after the
// check (or after ten seconds, when none shows, so the test fails instead of hanging).
void WhileShown(const AskedQuestion &asked, Interaction &interaction,
                const std::function<void(QDialog &)> &check)
{
    EXPECT_TRUE(WhileModalShown([&] { asked.ask(interaction); }, check)) << asked.what << " showed no dialog";
}

} // namespace

// A message or question stands over the window that asked, and while a window of the program that stays
// on top shows, it is transient for that window: a normal window's dialog opens beneath such a window,
// and one that merely stays on top itself goes under it at a click on it. A window that stays on top and
// asks has its dialogs transient for itself.
TEST(QtInteractionDialogs, EveryQuestionOpensAboveTheWindowThatAskedAndAboveWindowsThatStayOnTop)
{
    QWidget asking;
    asking.setWindowTitle(QStringLiteral("Mosvane"));
    asking.resize(400, 300);
    QWidget profiles(&asking, Qt::Window | Qt::WindowStaysOnTopHint);
    profiles.setWindowTitle(QStringLiteral("Multi Grid Profile"));
    profiles.resize(300, 200);
    QWidget main;
    main.setWindowTitle(QStringLiteral("Korvel DB"));
    main.show();
    QtInteraction interaction(&main);
    const auto transientParent = [](const QDialog &dialog) {
        return dialog.windowHandle() != nullptr ? dialog.windowHandle()->transientParent() : nullptr;
    };
    for (const bool profilesShown : {false, true}) {
        asking.show();
        profiles.setVisible(profilesShown);
        for (const AskedQuestion &asked : EveryQuestion()) {
            SCOPED_TRACE(std::string(asked.what) + (profilesShown ? " with" : " without") +
                         " a window that stays on top");
            QApplication::setActiveWindow(&asking);
            WhileShown(asked, interaction, [&](QDialog &dialog) {
                EXPECT_EQ(dialog.parentWidget(), &asking);
                EXPECT_EQ(transientParent(dialog),
                          profilesShown ? profiles.windowHandle() : asking.windowHandle());
                // A timed notice stands above every window, others' too.
                EXPECT_EQ(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                          std::string(asked.what) == "TimedNotice");
            });
        }
    }
    for (const AskedQuestion &asked : EveryQuestion()) {
        SCOPED_TRACE(std::string(asked.what) + " asked by the window that stays on top");
        QApplication::setActiveWindow(&profiles);
        WhileShown(asked, interaction, [&](QDialog &dialog) {
            EXPECT_EQ(dialog.parentWidget(), &profiles);
            EXPECT_EQ(transientParent(dialog), profiles.windowHandle());
        });
    }
    // A file read after its open dialog closed may report while no window is active yet: the report is
    // still the asking window's, not the program's main window's.
    QApplication::setActiveWindow(&asking);
    WhileShown(EveryQuestion()[4], interaction, [](QDialog &) {});
    QApplication::setActiveWindow(nullptr);
    WhileShown(EveryQuestion()[0], interaction,
               [&](QDialog &dialog) { EXPECT_EQ(dialog.parentWidget(), &asking); });
}

// A path in a message or question is shown whole within the screen, wrapped after its separators where
// it is wider than the box, and inside a folder's name only where that name alone is wider; the text is
// the text as written, so that the path copied from the box (its text selected, or the whole box with
// Ctrl+C) is the path, with no line end put in.
TEST(QtInteractionDialogs, ALongPathInAMessageOrQuestionIsShownWholeAndCopiedAsWritten)
{
    QtInteraction interaction;
    const std::string path = LongSurveyFolder() + "/L1000_export.csv";
    for (const AskedQuestion &asked : EveryQuestion()) {
        if (std::string(asked.what).find("File") != std::string::npos ||
            std::string(asked.what).find("Choose") != std::string::npos)
            continue;
        SCOPED_TRACE(asked.what);
        WhileShown(asked, interaction, [&](QDialog &dialog) {
            QLabel *shown = nullptr;
            for (QLabel *label : dialog.findChildren<QLabel *>())
                if (label->isVisible() && label->text().contains(QStringLiteral("xxxx")))
                    shown = label;
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->text().endsWith(QString::fromStdString(path))) << shown->text().toStdString();
            EXPECT_EQ(Lines(CutTextsShown(dialog)), "");
            EXPECT_EQ(Lines(WrappedLinesCut(dialog)), "");
            const QRect screen = dialog.screen()->availableGeometry();
            EXPECT_LE(dialog.frameGeometry().width(), screen.width());
            // The label's text selected with the mouse and copied.
            QApplication::clipboard()->clear();
            const qsizetype at = shown->text().indexOf(QLatin1Char('/'));
            shown->setSelection(static_cast<int>(at), static_cast<int>(shown->text().size() - at));
            PressCopy(*shown);
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(), path);
        });
    }
}
