// The real Qt notices, shown offscreen.

#include "core/inlines.h"
#include "platform/ui/qtinteraction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Gives the first visible message box among the top-level windows, or null. The pointer is good
// only while the notice is open, so callers use it at once.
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
    // The local qt must not stay installed after the test returns, so the earlier interaction is
    // kept and put back at the end.
    Interaction *outer = &UserInteraction();
    QtInteraction qt;
    SetUserInteraction(&qt);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // Both timers are tied to this object. Its destruction at the end of each pass cancels the
        // 10-second one, which could otherwise close a later case's box.
        QObject context;
        bool seen = false;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool onTop = false, modal = false;
        QString text, caption;
        // TimedMessageBox blocks until the notice closes, so the look at the box is scheduled
        // beforehand, 100 ms into its 400. The properties are copied out because the box is gone
        // once the call returns.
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
        // A notice that never closes by itself fails here instead of hanging the test.
        QTimer::singleShot(10000, &context, [] {
            if (QMessageBox *box = ShownBox())
                box->reject();
        });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(TimedMessageBox("Saved to a.csv", "Annotation Export", c.type, 400), 1);
        const qint64 elapsed = clock.elapsed();
        // The lower bound leaves 50 ms for a timer that fires early. The upper one tolerates a
        // slow machine but lies below the 10-second rescue, so a rescued notice still fails.
        EXPECT_GE(elapsed, 350);
        EXPECT_LT(elapsed, 5000);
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
