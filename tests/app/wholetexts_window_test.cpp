// Every window of the main program on a copy of the demo project in a deep folder, on a screen of
// 1366 x 768: the main window at the size it opens at on that screen and at its least width, with each
// of its pages and tabs, the review windows, panels and dialogs its menus open, and the grid tool as it
// opens a grid; then the states a user puts them in: values loaded, the boxes and choices that add
// controls, long paths. No text shows cut, in width or height, and each automatic plot shows its points
// whole.

#include "app/aemannotation.h"
#include "app/aemgridsample.h"
#include "app/aeminterp.h"
#include "app/aemmultireviewprofile.h"
#include "app/aemplanmap.h"
#include "app/aemreviewdecay.h"
#include "app/annotationcontroller.h"
#include "app/appforms.h"
#include "app/colourcontroller.h"
#include "app/colouringpage.h"
#include "app/drillholepanel.h"
#include "app/gridsurfacegroup.h"
#include "app/linkcontroller.h"
#include "app/modal.h"
#include "app/printcontroller.h"
#include "app/statusbarpanels.h"
#include "core/myutils_registry.h"
#include "core/ui/chartlib.h"
#include "core/ui/labelededit.h"
#include "core/ui/radiogroup.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "tests/app/windowfixture.h"
#include "tests/support/keptfiles.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/ui/textroom.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The length of the project's folder path: a survey kept deep in a user's folders.
constexpr size_t DeepFolderLength = 150;

class KorvelWholeTexts : public DemoWindowTest {
protected:
    void SetUp() override
    {
        if (const std::string missing = SmallScreenMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        WindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // The demo as it ships, its interpretation and annotations listed in the windows, in a folder
        // whose path is DeepFolderLength characters long.
        folder = root + "/";
        folder += "AEM_survey_interpretation_" + std::string(DeepFolderLength - folder.size() - 26, 's');
        std::filesystem::create_directory(folder);
        project = CopyProject(std::filesystem::path(KORVEL_SOURCE_DIR) / "examples" / "demo",
                              folder.substr(root.size() + 1) + "/demo");
        ASSERT_EQ(folder.size(), DeepFolderLength);
    }

    // The window started on the project at the size it opens at on this screen, or at its least width
    // with that height; the sizes are measured, never taken from the design.
    TMainForm &StartAt(bool leastWidth)
    {
        TMainForm &w = Start();
        least = SettledLeastWidth(w);
        opening = w.size();
        // Made as narrow as it lets, the window may place its read-outs anew (the line bar's "LOG:" takes a
        // second row) and let itself be narrower again: it is narrowed until its least width holds.
        for (int pass = 0; leastWidth && pass < 4 && w.width() != least; ++pass) {
            w.resize(least, opening.height());
            least = SettledLeastWidth(w);
        }
        if (leastWidth) {
            EXPECT_EQ(w.width(), w.minimumWidth()) << "swept wider than the window lets itself be made";
        }
        // The memory read-out as its timer shows it, the timer stopped so that the text holds while it is
        // looked at.
        w.LinkCommands->TimerMemUsage->stop();
        w.LinkCommands->TimerMemUsageTimer();
        QApplication::processEvents();
        return w;
    }

    // The least width the window lets a user (and the window manager) size it to, once it has settled:
    // the line bar places its "LOG:" read-out when it is laid out at its width, which changes the least
    // width the window then tells; read when a pass of the event loop changes it no more.
    static int SettledLeastWidth(QWidget &w)
    {
        const auto read = [&w] {
            QApplication::processEvents();
            if (w.layout() != nullptr)
                w.layout()->activate();
            return w.minimumWidth() > 0 ? w.minimumWidth() : w.minimumSizeHint().width();
        };
        int least = read();
        for (int same = 0, pass = 0; same < 3 && pass < 100; ++pass) {
            const int now = read();
            same = now == least ? same + 1 : 0;
            least = now;
        }
        return least;
    }

    // What a user does with the drill-hole settings: opens them, chooses Manual colouring, clears Show
    // Logs, closes and opens them again, ticks Show Logs, chooses Individual; each step named.
    static std::vector<std::pair<std::string, std::function<void()>>> DrillHoleSteps(TMainForm &w)
    {
        DrillHolePanel &dh = *w.PanelDHControl;
        return {
            {"opened", [&w] { w.DHControl1->trigger(); }},
            {"Manual chosen", [&dh] { dh.RadioGroupDHColourOption->button(2)->click(); }},
            {"Show Logs cleared", [&dh] { dh.CheckBoxDHShowLogs->click(); }},
            {"closed and opened again",
             [&w] {
                 w.DHControl1->trigger();
                 w.DHControl1->trigger();
             }},
            {"Show Logs ticked", [&dh] { dh.CheckBoxDHShowLogs->click(); }},
            {"Individual chosen", [&dh] { dh.RadioGroupDHColourOption->button(1)->click(); }},
        };
    }

    // A group's layout asks its own first and the panel's on the next pass of the event loop.
    static void Settle()
    {
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
    }

    static std::string SizeName(bool leastWidth) { return leastWidth ? "at its least width" : "as it opens"; }

    void OverSection(TMainForm &w)
    {
        const int line = w.View.CentralLine();
        const ModelSection &section = *w.Data->GetDataSet(line)->Section();
        MoveOverStation(line, section, section.Stations[section.Stations.size() / 2].Station);
        QApplication::processEvents();
    }

    // Every text of the window on each of its pages, and every plotted symbol of its charts; each cut
    // once, though a window is looked at again after each one the menus open. A window that shows no text
    // is named by the check, except one whose contents are drawn alone (its charts or its icons).
    void ExpectWhole(QWidget &window, const std::string &name, bool drawnOnly = false)
    {
        for (const std::string &cut : CutTextsAndSymbols(window)) {
            if (drawnOnly && cut.find("no text shows") != std::string::npos)
                continue;
            if (reported_.insert(cut).second)
                ADD_FAILURE() << name << ": " << cut;
        }
        ++swept;
    }

    std::string folder;
    QSize opening;
    int least = 0;
    int swept = 0;
    std::set<std::string> reported_;
};

TEST_F(KorvelWholeTexts, EveryWindowOfTheMenusShowsItsTextsAndPointsWhole)
{
    // The grid tool opens a real grid, copied from the real-data folder when it is there.
    const std::filesystem::path grid = std::filesystem::path(KORVEL_REALDATA) / "geosoft_grd" / "TMI.GRD";
    const bool realGrid = std::filesystem::exists(grid);
    if (realGrid)
        std::filesystem::copy_file(grid, folder + "/TMI.GRD");
    else
        std::cout << "no real-data folder at " KORVEL_REALDATA ": the grid tool opens no grid\n";
    for (const bool leastWidth : {false, true}) {
        SCOPED_TRACE(SizeName(leastWidth));
        // The project chooser lists the projects opened before.
        RegWriteString("Startup.Recent", project + "," + root, "Korvel");
        TMainForm &w = StartAt(leastWidth);
        const QRect screen = w.screen()->availableGeometry();
        EXPECT_LE(opening.width(), screen.width());
        EXPECT_LE(opening.height(), screen.height());
        std::cout << "korvel opens at " << opening.width() << " x " << opening.height() << ", least width "
                  << least << "; swept at " << w.width() << " x " << w.height() << "\n";
        OverSection(w);
        ExpectWhole(w, "main window " + SizeName(leastWidth));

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
        // The windows whose contents are drawn alone: the histograms' charts, the navigation's icons.
        const std::set<std::string> drawnOnly = {"AllSectionHistograms1", "NavigationWindow1"};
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
        ScriptedInteraction ui;
        ui.ExpectDialog("open", realGrid ? std::optional<std::string>(folder + "/TMI.GRD") : std::nullopt);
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
            OverSection(w);
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->isWindow() && top->windowType() != Qt::Popup &&
                    (before.count(top) == 0 || top == &w))
                    ExpectWhole(*top,
                                std::string(name) + " " + top->metaObject()->className() + " " +
                                    SizeName(leastWidth),
                                drawnOnly.count(name) != 0 && top != &w);
        }
        EXPECT_EQ(dialogs.size(), 4u);
        EXPECT_TRUE(ui.AllUsed());
        DestroyApplicationForms();
    }
    EXPECT_GT(swept, 2 * 16);
}

// The states a user puts the windows in, at the size the main window opens at and at its least width:
// the error threshold shown at its widest value beside a grid surface from the deep folder, the
// drill-hole settings with their logs and manual range, the annotation editor showing the demo's
// palaeochannel in both its modes, and each box and choice that adds controls to a page or window.
TEST_F(KorvelWholeTexts, TheStatesUsersPutTheWindowsInShowTheirTextsWhole)
{
    // A grid surface from the deep folder: a real grid when the real-data folder is there.
    const std::string surface = folder + "/Surface_1060.grd";
    const std::filesystem::path grid = std::filesystem::path(KORVEL_REALDATA) / "geosoft_grd" / "TMI.GRD";
    if (std::filesystem::exists(grid))
        std::filesystem::copy_file(grid, surface);
    else
        std::ofstream(surface) << "grid";
    for (const bool leastWidth : {false, true}) {
        SCOPED_TRACE(SizeName(leastWidth));
        TMainForm &w = StartAt(leastWidth);
        const std::string at = " " + SizeName(leastWidth);
        ScriptedInteraction ui;

        // The threshold beside the surface's path, at the widest values its slider sets.
        GridSurfaceGroup &group = *w.TabSheet4Colouring->GroupBoxSampleGrid;
        ui.ExpectDialog("open", surface);
        group.ButtonSetEditSampleGridFile->click();
        if (!group.CheckBoxSampleGridFile->isChecked())
            group.CheckBoxSampleGridFile->click();
        StatusBarPanels &bar = *w.StatusPanels;
        if (bar.TrackBarRMSThreshold->isHidden())
            w.ColourCommands->LabelRMSErrorThresholdDblClick();
        QSlider &track = *bar.TrackBarRMSThreshold;
        for (const int position : {track.maximum() - 1, track.maximum()}) {
            track.setValue(position);
            ExpectWhole(w, "threshold " + FromUi(bar.EditRMSThresholdValue->text()) + at);
        }
        EXPECT_EQ(bar.Text(12), surface);

        // The drill-hole settings: manual colouring, logs hidden, the panel closed and opened again, logs
        // shown.
        DrillHolePanel &dh = *w.PanelDHControl;
        for (const auto &[name, step] : DrillHoleSteps(w)) {
            step();
            Settle();
            ASSERT_TRUE(dh.isVisible()) << name;
            ExpectWhole(w, "DH Control " + name + at);
        }
        // The window made lower with the settings open: the settings, the status bars and every other text
        // at 620 px high and as low as the window lets, then back at its height.
        for (const int lower :
             {620, std::max(w.minimumHeight(), w.minimumSizeHint().height()), opening.height()}) {
            w.resize(w.width(), lower);
            Settle();
            ExpectWhole(w, "DH Control, the window " + std::to_string(w.height()) + " px high" + at);
        }
        w.DHControl1->trigger();

        // The annotation editor with the demo's palaeochannel, as a click on it shows it, in both modes.
        const AEMDataSet &set = *w.Data->GetDataSet(w.View.CentralLine());
        const annot *channel = nullptr;
        for (const auto &[station, a] : set.Annotations->annotations)
            if (a->Comment == "Palaeochannel")
                channel = a.get();
        ASSERT_NE(channel, nullptr);
        w.AnnotationCommands->View2->trigger();
        for (const bool layers : {false, true}) {
            AEMAnnotForm->SetLayerMode(layers);
            AEMAnnotForm->ShowRecord(*channel);
            QApplication::processEvents();
            ExpectWhole(*AEMAnnotForm, std::string("annotation editor") + (layers ? " (layers)" : "") + at);
        }
        w.AnnotationCommands->View2->trigger();

        // Each box and choice that adds controls, in each of its states, on the main window's pages.
        const auto choices = [&](QWidget &window, const std::string &name) {
            for (const char *boxName : {"CheckBoxTwoColours"}) {
                auto *box = window.findChild<QCheckBox *>(QString::fromLatin1(boxName));
                ASSERT_NE(box, nullptr) << boxName;
                for (int i = 0; i < 2; ++i) {
                    box->click();
                    ExpectWhole(window,
                                name + " " + boxName + (box->isChecked() ? " ticked" : " clear") + at);
                }
            }
            for (const char *groupName : {"RadioGroupCDIStyle", "RadioGroupThicknessStyle"}) {
                auto *choice = window.findChild<RadioGroup *>(QString::fromLatin1(groupName));
                ASSERT_NE(choice, nullptr) << groupName;
                const int was = choice->itemIndex();
                for (int i = 0; i < choice->items().size(); ++i) {
                    choice->setItemIndex(i);
                    ExpectWhole(window, name + " " + groupName + " " + std::to_string(i) + at);
                }
                choice->setItemIndex(was);
            }
        };
        choices(w, "main window");
        w.ColourCommands->ShowScaleBars1->trigger();
        ExpectWhole(w, "scale bars toggled" + at);
        w.ColourCommands->ShowScaleBars1->trigger();

        // The review windows' settings panels; the grid sample and profile windows are their charts alone
        // while their settings are hidden.
        const struct {
            const char *open;
            QWidget *window;
            QAction *settings;
            bool chartsAlone;
        } panels[] = {{"GridSamplePlots1", AEMGridSampleForm, AEMGridSampleForm->Settings1, true},
                      {"EMProfilePlots1", AEMMultiProfileForm, AEMMultiProfileForm->Settings1, true},
                      {"PlanMapShow", AEMPlanMapForm,
                       AEMPlanMapForm->findChild<QAction *>(QStringLiteral("ShowHideMITableList1")), false}};
        for (const auto &[open, window, settings, chartsAlone] : panels) {
            ASSERT_NE(settings, nullptr);
            if (!window->isVisible())
                w.findChild<QAction *>(QString::fromLatin1(open))->trigger();
            QApplication::processEvents();
            OverSection(w);
            ASSERT_TRUE(window->isVisible()) << open;
            for (int i = 0; i < 2; ++i) {
                settings->trigger();
                QApplication::processEvents();
                ExpectWhole(*window,
                            std::string(window->metaObject()->className()) + " " + FromUi(settings->text()) +
                                (settings->isChecked() ? " on" : " off") + at,
                            chartsAlone && !settings->isChecked());
            }
            window->hide();
        }

        // The printed page's charts, laid out at the size the preview and the PDF draw them.
        std::vector<QCustomPlot *> printed;
        for (const auto &charts :
             {AEMGridSampleForm->GetProfileCharts(), AEMMultiProfileForm->GetProfileCharts()})
            for (QCustomPlot *chart : charts)
                if (chart != nullptr)
                    printed.push_back(chart);
        const std::pair<const char *, std::function<void()>> outputs[] = {
            {"Print Preview", [&w] { w.PrintCommands->ButtonPrintPreviewClick(); }},
            {"Save to PDF", [&w] { EXPECT_TRUE(w.PrintCommands->SaveLinePdf(false).Done); }}};
        for (const auto &[output, print] : outputs) {
            int drawn = 0;
            for (const std::string &cut : TickLabelsCutAsDrawn(printed, print, &drawn))
                if (reported_.insert(cut).second)
                    ADD_FAILURE() << output << at << ": " << cut;
            EXPECT_GT(drawn, 0) << output;
        }
        EXPECT_TRUE(ui.AllUsed());
        DestroyApplicationForms();
    }
}

// The number edits of the review windows at the least size each window lets itself be made, holding the
// widest numbers they show: the decay window's axis limits as every station of the demo's lines draws
// them (the widest of each), and the other windows' edits at the widest numbers their settings hold.
TEST_F(KorvelWholeTexts, TheReviewWindowsShowTheirNumbersWholeAtTheirLeastSize)
{
    TMainForm &w = StartAt(false);
    ScriptedInteraction ui;
    // The review windows open beside the main window, as a user has them.
    for (const char *open : {"EMDecayShow", "EMProfilePlots1", "GridSamplePlots1", "PlanMapShow"})
        w.findChild<QAction *>(QString::fromLatin1(open))->trigger();
    w.AnnotationCommands->View2->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(AEMDecayForm->isVisible());

    // The widest text each of the decay window's limits shows over every station of the lines shown.
    const char *const limits[] = {"EditMaxY", "EditMinY",   "EditMinX",  "EditMaxX",
                                  "EditMaxZ", "EditMinRes", "EditMaxRes"};
    std::map<std::string, QString> widest;
    size_t stations = 0;
    for (int line : w.View.Lines()) {
        const ModelSection &section = *w.Data->GetDataSet(line)->Section();
        for (const auto &station : section.Stations) {
            MoveOverStation(line, section, station.Station);
            AEMDecayForm->Chart(1)->replot();
            AEMDecayForm->Chart(3)->replot();
            ++stations;
            for (const char *name : limits) {
                const auto *edit = AEMDecayForm->findChild<QLineEdit *>(QString::fromLatin1(name));
                QString &kept = widest[name];
                if (edit->fontMetrics().horizontalAdvance(edit->text()) >
                    edit->fontMetrics().horizontalAdvance(kept))
                    kept = edit->text();
            }
        }
    }
    ASSERT_GT(stations, 100u);
    for (const auto &[name, text] : widest)
        std::cout << name << " widest \"" << FromUi(text) << "\"\n";
    // The ones the axes showed on the demo as it ships.
    for (const auto &[name, text] :
         {std::pair{"EditMaxY", "250720"}, {"EditMinY", "93.905"}, {"EditMinX", "0.01"}})
        if (QString::fromLatin1(text).size() > widest[name].size())
            widest[name] = QString::fromLatin1(text);
    // Fixed as typed, so that the next drawing keeps them.
    for (const char *box : {"CBLockAll", "CBMaxZ", "CBMinRes", "CBMaxRes"})
        if (auto *b = AEMDecayForm->findChild<QCheckBox *>(QString::fromLatin1(box)); !b->isChecked())
            b->click();
    for (const auto &[name, text] : widest)
        AEMDecayForm->findChild<QLineEdit *>(ToUi(name))->setText(text);

    const auto fill = [](QWidget *window, const std::vector<std::pair<const char *, const char *>> &texts) {
        for (const auto &[name, text] : texts) {
            auto *edit = window->findChild<QLineEdit *>(QString::fromLatin1(name));
            ASSERT_NE(edit, nullptr) << name;
            edit->setText(QString::fromLatin1(text));
            EXPECT_TRUE(edit->isVisible()) << name << " is not shown: nothing of it is checked";
        }
    };
    AEMMultiProfileForm->Settings1->setChecked(false);
    AEMMultiProfileForm->Settings1->trigger();
    fill(AEMMultiProfileForm, {{"EditFirstChannel", "32767"},
                               {"EditLastChannel", "32767"},
                               {"EditMultiStationWidth", "32767"},
                               {"EditHighlightInterval", "32767"},
                               {"EditLinearLimit", "0.0001"},
                               {"EditMinY", "0.00001"},
                               {"EditMaxY", "1000000"}});
    AEMGridSampleForm->Settings1->setChecked(false);
    AEMGridSampleForm->Settings1->trigger();
    fill(AEMGridSampleForm, {{"EditMinY", "-1234.56"}, {"EditMaxY", "1000000"}});
    for (const char *name :
         {"AnnotIndexEdit", "AnnotWidthEdit", "AnnotAzEdit", "AnnotDepthExtEdit", "AnnotStrikeExtEdit"})
        AEMAnnotForm->findChild<LabeledEdit *>(QString::fromLatin1(name))->setText(QStringLiteral("-32768"));

    for (QWidget *window : std::initializer_list<QWidget *>{
             AEMDecayForm, AEMMultiProfileForm, AEMGridSampleForm, AEMPlanMapForm, AEMAnnotForm}) {
        const std::string name = window->metaObject()->className();
        ASSERT_TRUE(window->isVisible()) << name;
        // As small as it lets: the window manager can make it no smaller than the least size it tells.
        for (int pass = 0; pass < 3; ++pass) {
            window->resize(1, 1);
            Settle();
        }
        const QSize smallest = window->size();
        std::cout << name << " at its least size " << smallest.width() << " x " << smallest.height() << "\n";
        EXPECT_EQ(smallest,
                  window->minimumSize().expandedTo(window->minimumSizeHint()).expandedTo(QSize(1, 1)))
            << name << " is smaller than the least size it tells the window manager";
        // The texts alone: the decay's limits are fixed at its points, whose symbols reach past the plot.
        for (const std::string &cut : CutTexts(*window))
            ADD_FAILURE() << name << " at its least size: " << cut;
        // Each number edit of a settings panel that scrolls, scrolled to as a user reaches it.
        int edits = 0;
        for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
            if (!edit->isVisibleTo(window) || edit->text().isEmpty())
                continue;
            for (QWidget *up = edit->parentWidget(); up != nullptr && up != window; up = up->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(up))
                    area->ensureWidgetVisible(edit, 0, 0);
            QApplication::processEvents();
            ++edits;
            for (const std::string &cut : CutTextsShown(*edit->parentWidget()))
                if (cut.find(edit->objectName().toStdString()) != std::string::npos)
                    ADD_FAILURE() << name << " at its least size, scrolled to: " << cut;
        }
        EXPECT_GT(edits, 0) << name << ": no number edit was checked";
        window->grab().save(QString::fromStdString(KeptPath("wholetexts", name + "_least.png")));
    }
    EXPECT_TRUE(ui.AllUsed());
}

// The decay window at its least size against the screen's right edge, as a user leaves it beside the
// main window, reviewed over every station of the lines shown, whose limits take wider and narrower
// numbers, and given the widest number a limit holds: the window never grows by itself, so its frame
// stays on the screen, and every limit shows its number whole at each step.
TEST_F(KorvelWholeTexts, TheDecayWindowKeepsItsSizeOnTheScreenWhileItsNumbersWiden)
{
    TMainForm &w = StartAt(false);
    ScriptedInteraction ui;
    w.findChild<QAction *>(QStringLiteral("EMDecayShow"))->trigger();
    TAEMDecayForm &decay = *AEMDecayForm;
    ASSERT_TRUE(decay.isVisible());
    for (int pass = 0; pass < 3; ++pass) {
        decay.resize(1, 1);
        Settle();
    }
    const QSize leastSize = decay.size();
    const QRect screen = decay.screen()->availableGeometry();
    const QRect frame = decay.frameGeometry();
    decay.move(screen.right() - frame.width() + 1 - (frame.x() - decay.x()), screen.top());
    Settle();
    ASSERT_EQ(decay.frameGeometry().right(), screen.right());

    const char *const limits[] = {"EditMaxY", "EditMinY",   "EditMinX",  "EditMaxX",
                                  "EditMaxZ", "EditMinRes", "EditMaxRes"};
    size_t steps = 0;
    const auto check = [&](const std::string &step) {
        for (int n : {1, 2, 3})
            decay.Chart(n)->replot();
        Settle();
        ++steps;
        EXPECT_TRUE(screen.contains(decay.frameGeometry()))
            << step << ": the window grew to " << decay.frameGeometry().width() << " px, past the screen";
        EXPECT_EQ(decay.size(), leastSize) << step;
        for (const char *name : limits) {
            const auto *edit = decay.findChild<QLineEdit *>(QString::fromLatin1(name));
            for (const std::string &cut : CutTextsShown(*edit->parentWidget()))
                if (cut.find(name) != std::string::npos)
                    ADD_FAILURE() << step << ": " << cut;
        }
        return !HasFailure();
    };
    for (int line : w.View.Lines()) {
        const ModelSection &section = *w.Data->GetDataSet(line)->Section();
        for (const auto &station : section.Stations) {
            MoveOverStation(line, section, station.Station);
            if (!check("line " + std::to_string(line) + " station " + std::to_string(station.Station)))
                return;
        }
    }
    ASSERT_GT(steps, 100u);
    // The widest numbers the limits take, typed as a user does, their limits fixed so that the drawing
    // keeps them.
    const std::tuple<const char *, const char *, const char *, const char *> typed[] = {
        {"CBMinX", "EditMinX", "-1.23457e-0599", "-1.23457e-05"},
        {"CBMaxY", "EditMaxY", "8888888888888", "888888888888"},
        {"CBMaxRes", "EditMaxRes", "8888888888888", "888888888888"}};
    for (const auto &[box, name, keys, shown] : typed) {
        decay.findChild<QCheckBox *>(QString::fromLatin1(box))->setChecked(true);
        auto *edit = decay.findChild<QLineEdit *>(QString::fromLatin1(name));
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(keys));
        EXPECT_EQ(edit->text(), QString::fromLatin1(shown)) << name;
    }
    check("the widest numbers typed");
    EXPECT_TRUE(ui.AllUsed());
}

// The drill-hole settings take the room their controls need whenever those change while the panel shows,
// not only as it opens: the manual range's edits, the logs' group hidden and shown, the panel opened
// again without its logs and then given them. Each time the panel is as tall as its controls need (the
// page allowing), its OK button inside the page, and no text crushed.
TEST_F(KorvelWholeTexts, TheDrillHoleSettingsRefitWheneverTheirControlsChange)
{
    TMainForm &w = StartAt(false);
    DrillHolePanel &dh = *w.PanelDHControl;
    for (const auto &[name, step] : DrillHoleSteps(w)) {
        SCOPED_TRACE(name);
        step();
        Settle();
        ASSERT_TRUE(dh.isVisible());
        const QWidget &page = *dh.parentWidget();
        const QSize needed = dh.sizeHint().expandedTo(dh.minimumSizeHint());
        EXPECT_GE(dh.height(), std::min(needed.height(), page.height()));
        EXPECT_GE(dh.width(), needed.width());
        const QRect ok(dh.Button10->mapTo(&page, QPoint(0, 0)), dh.Button10->size());
        EXPECT_TRUE(page.rect().contains(ok)) << ok.y() << " + " << ok.height() << " in " << page.height();
        EXPECT_EQ(Lines(CutTextsShown(dh)), "");
    }
}

// Each control of the drill-hole settings, as the window is made lower, higher again and as low as it
// lets: whole at its needed height (no group squeezed below what its choices need), and within the page
// once scrolled to (as a user reaches it), the OK button without scrolling; one line each that is not.
std::vector<std::string> DrillHoleControlsOutOfReach(DrillHolePanel &dh)
{
    std::vector<std::string> out;
    const QWidget &page = *dh.parentWidget();
    const QRect ok(dh.Button10->mapTo(&page, QPoint(0, 0)), dh.Button10->size());
    if (!page.rect().contains(ok))
        out.push_back("OK at " + std::to_string(ok.y()) + " + " + std::to_string(ok.height()) + " in " +
                      std::to_string(page.height()));
    for (QWidget *control : dh.findChildren<QWidget *>()) {
        const bool named = control->objectName().startsWith(QLatin1String("CheckBox")) ||
                           control->objectName().startsWith(QLatin1String("CSpinEdit")) ||
                           control->objectName().startsWith(QLatin1String("RadioGroup")) ||
                           control->objectName().startsWith(QLatin1String("LabeledEdit")) ||
                           control->objectName().startsWith(QLatin1String("ColorBox")) ||
                           control->objectName().startsWith(QLatin1String("GroupBox")) ||
                           control->objectName().startsWith(QLatin1String("Label"));
        if (!named || !control->isVisibleTo(&dh))
            continue;
        const std::string name = control->objectName().toStdString();
        const QSize least = control->minimumSizeHint();
        if (least.isValid() && control->height() < least.height())
            out.push_back(name + " squeezed to " + std::to_string(control->height()) + " of " +
                          std::to_string(least.height()) + " px");
        // A group taller than the page shows its controls in turn.
        if (control->objectName().startsWith(QLatin1String("GroupBox")))
            continue;
        // Scrolled as far as it takes to show the whole control.
        for (QScrollArea *area : dh.findChildren<QScrollArea *>())
            if (area->widget() != nullptr && area->widget()->isAncestorOf(control)) {
                QScrollBar &bar = *area->verticalScrollBar();
                const int top = control->mapTo(area->widget(), QPoint(0, 0)).y();
                if (top < bar.value())
                    bar.setValue(top);
                else if (top + control->height() > bar.value() + area->viewport()->height())
                    bar.setValue(top + control->height() - area->viewport()->height());
            }
        // The part of the control its parents show, up to the page.
        QRect shown = control->rect();
        for (const QWidget *up = control->parentWidget(); up != page.parentWidget(); up = up->parentWidget())
            shown &= QRect(control->mapFrom(up, QPoint(0, 0)), up->size());
        if (shown != control->rect())
            out.push_back(name + " shows " + std::to_string(shown.height()) + " of its " +
                          std::to_string(control->height()) + " px however the panel is scrolled (page " +
                          std::to_string(page.height()) + " px high, panel " + std::to_string(dh.height()) +
                          ")");
    }
    for (const std::string &cut : CutTextsShown(dh))
        out.push_back(cut);
    return out;
}

// The drill-hole settings follow the window's height as well as their controls: made 620 px high with the
// panel open, back to the height it opens at, as low as it lets, and the panel opened again while the
// window is low. Each control stays whole and reachable, OK in view, and leaving Manual gives back the
// width the manual range took.
TEST_F(KorvelWholeTexts, TheDrillHoleSettingsStayWholeAndReachableAtEveryWindowHeight)
{
    TMainForm &w = StartAt(false);
    DrillHolePanel &dh = *w.PanelDHControl;
    const int lowest = std::max(w.minimumHeight(), w.minimumSizeHint().height());
    ASSERT_LT(lowest, 620);
    ASSERT_GT(opening.height(), 620);
    w.DHControl1->trigger();
    Settle();
    const int narrow = dh.width();
    dh.RadioGroupDHColourOption->button(2)->click();
    Settle();
    const struct {
        const char *step;
        int height;
        bool reopen;
    } steps[] = {{"made 620 px high", 620, false},
                 {"back to its opening height", opening.height(), false},
                 {"as low as it lets", lowest, false},
                 {"opened again while 620 px high", 620, true},
                 {"back to its opening height after that", opening.height(), false},
                 {"as low as it lets, opened again", lowest, true},
                 {"back to its opening height at last", opening.height(), false}};
    for (const auto &[step, height, reopen] : steps) {
        SCOPED_TRACE(step);
        w.resize(w.width(), height);
        Settle();
        ASSERT_EQ(w.height(), height);
        if (reopen) {
            w.DHControl1->trigger();
            w.DHControl1->trigger();
            Settle();
        }
        ASSERT_TRUE(dh.isVisible());
        EXPECT_EQ(Lines(DrillHoleControlsOutOfReach(dh)), "");
    }
    // At the opening height the settings show whole with no scrolling.
    for (const QScrollArea *area : dh.findChildren<QScrollArea *>())
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    dh.RadioGroupDHColourOption->button(0)->click();
    Settle();
    EXPECT_EQ(dh.width(), narrow) << "the panel keeps the room of the manual range it no longer shows";
}

} // namespace
