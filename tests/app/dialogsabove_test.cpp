// The program's own dialogs (the chart editor, the projection chooser, every dialog of the modal runner)
// stand above a window of ours that stays on top, as its messages do, transient for it: a normal window's
// dialog opens beneath such a window, where the user cannot see it and the program seems blocked.

#include "app/modal.h"
#include "core/ui/charttools.h"
#include "tables/ui/projectionchooser.h"
#include "tests/support/ui/shownmodal.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <QWindow>
#include <qcustomplot.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

// The window the dialog `open` shows is transient for (the window manager keeps it above that one); seen
// tells whether one showed.
const QWindow *OpensTransientFor(const std::function<void()> &open, bool &seen)
{
    const QWindow *over = nullptr;
    seen = WhileModalShown(open, [&](QDialog &dialog) {
        over = dialog.windowHandle() != nullptr ? dialog.windowHandle()->transientParent() : nullptr;
    });
    return over;
}

} // namespace

TEST(DialogsAbove, EveryDialogOfTheProgramsStandsAboveAWindowThatStaysOnTop)
{
    QWidget asking;
    asking.resize(400, 300);
    QWidget profiles(&asking, Qt::Window | Qt::WindowStaysOnTopHint);
    profiles.resize(300, 200);
    QCustomPlot chart(&asking);
    ChartTools tools(&chart, &asking);
    const struct {
        const char *what;
        std::function<void()> open;
    } cases[] = {
        {"a dialog of the modal runner",
         [&] {
             QDialog dialog(&asking);
             ExecModal(dialog);
         }},
        {"the chart editor", [&] { tools.MenuEditChartClick(); }},
        {"the projection chooser", [&] { ChooseCoordSys(&asking); }},
    };
    asking.show();
    for (const bool profilesShown : {false, true}) {
        profiles.setVisible(profilesShown);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (profilesShown ? " with" : " without") +
                         " a window that stays on top");
            QApplication::setActiveWindow(&asking);
            bool seen = false;
            EXPECT_EQ(OpensTransientFor(c.open, seen),
                      profilesShown ? profiles.windowHandle() : asking.windowHandle());
            EXPECT_TRUE(seen) << "no dialog showed";
        }
    }
}
