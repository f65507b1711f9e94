// Every window of the main program on a copy of the demo project, on a screen of 1366 x 768, at the size
// it opens: the main window with each of its pages and tabs, the review windows, panels and dialogs its
// menus open, and the grid tool as it opens a grid. No text shows cut, and each automatic plot shows its
// points whole.

#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/linkcontroller.h"
#include "app/modal.h"
#include "core/myutils_registry.h"
#include "model/aeminterpdata.h"
#include "model/modelsection.h"
#include "tests/app/windowfixture.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/ui/textroom.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

class KorvelWholeTexts : public DemoWindowTest {
protected:
    void SetUp() override
    {
        if (const std::string missing = SmallScreenMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        WindowTest::SetUp();
        // The demo as it ships, its interpretation and annotations listed in the windows.
        if (!HasFatalFailure())
            project = CopyInterpretedDemo();
    }

    // Every text of the window on each of its pages, and every plotted symbol of its charts; each cut
    // once, though a window is looked at again after each one the menus open.
    void ExpectWhole(QWidget &window, const std::string &name)
    {
        for (const std::string &cut : CutTextsAndSymbols(window))
            if (reported_.insert(cut).second)
                ADD_FAILURE() << name << ": " << cut;
    }

    std::set<std::string> reported_;
};

TEST_F(KorvelWholeTexts, EveryWindowOfTheMenusShowsItsTextsAndPointsWhole)
{
    // The project chooser lists the projects opened before.
    RegWriteString("Startup.Recent", project + "," + root, "Korvel");
    TMainForm &w = Start();
    w.resize(1366, 768);
    // The memory read-out as its timer shows it, the timer stopped so that the text holds while it is
    // looked at.
    w.LinkCommands->TimerMemUsage->stop();
    w.LinkCommands->TimerMemUsageTimer();
    QApplication::processEvents();
    const int line = w.View.CentralLine();
    const ModelSection &section = *w.Data->GetDataSet(line)->Section();
    const auto overSection = [&] {
        MoveOverStation(line, section, section.Stations[section.Stations.size() / 2].Station);
        QApplication::processEvents();
    };
    overSection();
    ExpectWhole(w, "main window");

    // Each dialog run from a menu is shown at its size and checked, then cancelled.
    std::vector<std::string> dialogs;
    ScopedModalRunner answer([&](QDialog &dialog) {
        dialog.show();
        QApplication::processEvents();
        dialogs.push_back(dialog.metaObject()->className());
        ExpectWhole(dialog, dialogs.back());
        dialog.hide();
        return int(QDialog::Rejected);
    });
    const char *const windows[] = {"PlanMapShow",
                                   "AllSectionHistograms1",
                                   "EMDecayShow",
                                   "EMProfilePlots1",
                                   "GridSamplePlots1",
                                   "NavigationWindow1",
                                   "View2",
                                   "Memory1",
                                   "SetResRanges1",
                                   "DHControl1",
                                   "ViewInterpolationControl1",
                                   "MenuCTBarSetRange",
                                   "MenuTAUBarSetRange",
                                   "MenuAbout",
                                   "SelectProject1",
                                   "MenuGeosoftGrid"};
    // The grid tool opens a real grid, copied from the real-data folder when it is there.
    ScriptedInteraction ui;
    const std::filesystem::path grid = std::filesystem::path(KORVEL_REALDATA) / "geosoft_grd" / "TMI.GRD";
    const bool realGrid = std::filesystem::exists(grid);
    if (realGrid) {
        std::filesystem::copy_file(grid, root + "/TMI.GRD");
        ui.ExpectDialog("open", root + "/TMI.GRD");
    } else {
        std::cout << "no real-data folder at " KORVEL_REALDATA ": the grid tool opens no grid\n";
        ui.ExpectDialog("open", std::nullopt);
    }
    for (const char *name : windows) {
        SCOPED_TRACE(name);
        QAction *action = w.findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr);
        std::set<QWidget *> before;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                before.insert(top);
        action->trigger();
        QApplication::processEvents();
        overSection();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->isWindow() && top->windowType() != Qt::Popup &&
                (before.count(top) == 0 || top == &w))
                ExpectWhole(*top, std::string(name) + " " + top->metaObject()->className());
    }
    EXPECT_EQ(dialogs.size(), 4u);
    EXPECT_TRUE(ui.AllUsed());
}

} // namespace
