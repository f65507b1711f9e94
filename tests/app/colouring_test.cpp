// The colouring of the sections from the window: the typed range in log and linear mode, the range
// panel's buttons, the legend and scale bars in the window's pictures, the value bars, the thematic
// stop editor with its colour files, the background, and the error-threshold controls.

#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/colourcontroller.h"
#include "app/colourediting.h"
#include "app/colouringpage.h"
#include "app/colourrangepanel.h"
#include "app/gridsurfacegroup.h"
#include "app/imagebox.h"
#include "app/modal.h"
#include "app/statusbarpanels.h"
#include "core/inlines.h"
#include "core/myutils_colour.h"
#include "core/ui/setranges.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "tests/app/projectsettingsfixture.h"
#include "tests/app/windowfixture.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/ui/textroom.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using ColouringTest = ProjectSettingsTest;

// Two lines, the second central, each with its own data range.
void AddColouringLines(TMainForm &form)
{
    for (const char *name : {"L1.cdi", "L2.cdi"})
        form.Data->AddDataSet(name);
    // L1 gets 1 to 100 with logs 0 to 2, L2 gets 2 to 200 with logs 0 to 3. The log limits are
    // deliberately not the logarithms of the linear ones (log10 of 200 is about 2.3, not 3), so a
    // test can tell which pair a range was taken from.
    for (int i = 0; i < 2; ++i) {
        ModelSection &s = *form.Data->GetDataSet(i)->Section();
        s.Loaded = true;
        s.MinRes = 1.0f + static_cast<float>(i);
        s.MaxRes = 100.0f * static_cast<float>(i + 1);
        s.MinLogRes = 0.0f;
        s.MaxLogRes = 2.0f + static_cast<float>(i);
    }
    // Shows both lines with index 1 as the central one. The expected data ranges in the tests
    // below are L2's for that reason.
    form.View.SetLines({0, 1}, 1);
}

// Gives a reference into the form's own data, so a test can both set and read the section, and a
// reference kept across a command sees its effect.
ModelSection &ColourTestSection(TMainForm &form, int line)
{
    return *form.Data->GetDataSet(line)->Section();
}

// One marked line of the two is enough, so a false result means that neither section was marked.
bool AnyColourTestMark(TMainForm &form)
{
    for (int line : {0, 1})
        if (ColourTestSection(form, line).NeedsRedraw)
            return true;
    return false;
}

// Called right before the step under test, since setting up a test or an earlier step may have
// left marks behind.
void ClearColourTestMarks(TMainForm &form)
{
    for (int line : {0, 1})
        ColourTestSection(form, line).NeedsRedraw = false;
}

} // namespace

TEST_F(ColouringTest, TypedRangesReachEveryLineInLogAndLinearMode)
{
    struct Case {
        const char *what;
        bool log, locked;
        const char *min, *max;
        float clipMin, clipMax, clipMinLog, clipMaxLog;
    };
    // Marks the log limits of a case as not checked. A NaN never compares equal, so it has to be
    // tested for with isnan before the comparison.
    const float nan = std::nanf("");
    const Case cases[] = {
        {"log limits are powers of ten", true, true, "1.5", "2.5", 31.6228f, 316.228f, 1.5f, 2.5f},
        {"linear limits", false, true, "2", "300", 2.0f, 300.0f, std::log10(2.0f), std::log10(300.0f)},
        // The central line's data range: 2 to 200, log 0 to 3.
        {"empty linear edits", false, false, "", "", 2.0f, 200.0f, std::log10(2.0f), std::log10(200.0f)},
        {"empty log edits", true, true, "", "", 1.0f, 1000.0f, 0.0f, 3.0f},
        {"a linear limit of 0 or below", false, true, "-5", "0", -5.0f, 0.0f, -4.0f, -4.0f},
        {"text that is no number", false, true, "low", "300", 2.0f, 300.0f, nan, nan},
    };
    auto form = Started();
    AddColouringLines(*form);
    for (const Case &t : cases) {
        SCOPED_TRACE(t.what);
        // The mode and the lock are set before the texts and the click, because applying reads the
        // edits according to the mode and passes the lock on to every section.
        form->Data->LogResistivity = t.log;
        form->PanelResRange->SetLocked(t.locked);
        form->PanelResRange->MinResEdit->setText(QString::fromLatin1(t.min));
        form->PanelResRange->MaxResEdit->setText(QString::fromLatin1(t.max));
        form->PanelResRange->ButtonResRangeApply->click();
        for (int line : {0, 1}) {
            SCOPED_TRACE(line);
            const ModelSection &s = ColourTestSection(*form, line);
            // The tolerance grows with the value: about 0.033 at 316.228, but close to 0.001 near
            // 0. The fixed part keeps a limit of 0 from demanding an exact match.
            EXPECT_NEAR(s.ClipMinRes, t.clipMin, 1e-3 + 1e-4 * std::fabs(t.clipMin));
            EXPECT_NEAR(s.ClipMaxRes, t.clipMax, 1e-3 + 1e-4 * std::fabs(t.clipMax));
            // Testing the minimum alone is enough, as the one case with a NaN has it in both log
            // fields.
            if (!std::isnan(t.clipMinLog)) {
                EXPECT_NEAR(s.ClipMinLogRes, t.clipMinLog, 1e-5);
                EXPECT_NEAR(s.ClipMaxLogRes, t.clipMaxLog, 1e-5);
            }
            EXPECT_EQ(s.ClipLocked, t.locked);
        }
    }
}

// A refused pair must give exactly one error, leave the limits in use alone and keep the panel
// open. An accepted pair closes it.
TEST_F(ColouringTest, AMinimumAboveTheMaximumIsRefusedWithAMessage)
{
    ScriptedInteraction ui;
    auto form = Started();
    AddColouringLines(*form);
    // Puts a valid locked range of 10 to 100 in use before the panel opens, so there is something
    // for a refused pair to leave unchanged.
    form->PanelResRange->SetLocked(true);
    form->PanelResRange->SetTexts("10", "100");
    form->ColourCommands->ApplyTypedResRange();
    form->ColourCommands->SetResRanges1Click();
    struct Case {
        bool log;
        const char *min, *max;
        bool refused;
    };
    // The empty minimum stands for the central line's 2, which is above 0.5, so the comparison
    // works on the resolved values and not on the texts. Equal limits are accepted. That case has
    // to come last, because OK then hides the panel and the refused cases expect it to be open.
    for (const Case &t : {Case{false, "500", "100", true}, Case{true, "2.5", "1.5", true},
                          Case{false, "", "0.5", true}, Case{false, "100", "100", false}}) {
        SCOPED_TRACE(std::string(t.min) + " " + t.max);
        // Drops the message of the case before, so the count below belongs to this case alone.
        ui.Clear();
        form->Data->LogResistivity = t.log;
        form->PanelResRange->MinResEdit->setText(QString::fromLatin1(t.min));
        form->PanelResRange->MaxResEdit->setText(QString::fromLatin1(t.max));
        const float before = ColourTestSection(*form, 0).ClipMaxRes;
        form->PanelResRange->ButtonResRangeOK->click();
        EXPECT_EQ(ui.Texts("error").size(), t.refused ? 1u : 0u);
        if (t.refused) {
            EXPECT_NE(ui.Texts("error")[0].find("above the maximum"), std::string::npos);
            EXPECT_FLOAT_EQ(ColourTestSection(*form, 0).ClipMaxRes, before);
            EXPECT_FALSE(form->PanelResRange->isHidden()) << "the panel stays for a correction";
        }
    }
    EXPECT_TRUE(form->PanelResRange->isHidden());
}

// Text typed in the panel is only a draft until it is applied. With the lock on, a later drawing
// applies the locked range again, and that range must not be picked up from edits that were
// cancelled.
TEST_F(ColouringTest, CancelledLimitsAreNeverAppliedByALaterDrawing)
{
    auto form = Started();
    AddColouringLines(*form);
    // The range 10 to 100 is applied and locked first. It is the range that Cancel has to
    // preserve.
    form->PanelResRange->SetLocked(true);
    form->PanelResRange->SetTexts("10", "100");
    form->ColourCommands->ApplyResRanges();
    form->ColourCommands->SetResRanges1Click();
    form->PanelResRange->MinResEdit->setText(QStringLiteral("20"));
    form->PanelResRange->MaxResEdit->setText(QStringLiteral("50"));
    form->PanelResRange->ButtonResRangeCancel->click();
    EXPECT_TRUE(form->PanelResRange->isHidden());
    // Each drawing applies the locked range again: still the one in use before "Cancel".
    form->ColourCommands->ApplyResRanges();
    for (int line : {0, 1}) {
        EXPECT_FLOAT_EQ(ColourTestSection(*form, line).ClipMinRes, 10.0f);
        EXPECT_FLOAT_EQ(ColourTestSection(*form, line).ClipMaxRes, 100.0f);
    }
    // Enter in a limit applies it and selects the text.
    form->PanelResRange->MinResEdit->setText(QStringLiteral("20"));
    form->PanelResRange->MinResEditKeyDown(form->PanelResRange->MinResEdit, Qt::Key_Return);
    EXPECT_FLOAT_EQ(ColourTestSection(*form, 1).ClipMinRes, 20.0f);
    EXPECT_EQ(form->PanelResRange->MinResEdit->selectedText(), QStringLiteral("20"));
}

// Switching to log mode refills the edits. With the lock they show the limits in use, without it
// the central line's data range. Reset goes back to the data range and releases the lock.
TEST_F(ColouringTest, TheLogSwitchShowsTheRangeInTheNewModeAndResetTakesTheDataRange)
{
    auto form = Started();
    AddColouringLines(*form);
    ModelSection &central = ColourTestSection(*form, 1);
    // The limits in use, logs 1 to 2, differ from the data range, logs 0 to 3, so the edits show
    // which of the two was taken.
    central.ClipMinRes = 10;
    central.ClipMaxRes = 100;
    central.ClipMinLogRes = 1;
    central.ClipMaxLogRes = 2;
    struct Case {
        bool locked;
        const char *min, *max; // in log mode
    };
    for (const Case &t : {Case{true, "1", "2"}, Case{false, "0", "3"}}) {
        SCOPED_TRACE(t.locked);
        // Both the menu item and the data start from linear, as trigger() flips the item and the
        // second case would otherwise switch log mode off again.
        form->ColourCommands->LogResistivity1->setChecked(false);
        form->Data->LogResistivity = false;
        form->PanelResRange->SetLocked(t.locked);
        form->ColourCommands->LogResistivity1->trigger();
        EXPECT_TRUE(form->Data->LogResistivity);
        EXPECT_EQ(FromUi(form->PanelResRange->MinResEdit->text()), t.min);
        EXPECT_EQ(FromUi(form->PanelResRange->MaxResEdit->text()), t.max);
        EXPECT_EQ(form->PanelResRange->LabelLogResistivity->text(), QStringLiteral("Log Resistivity"));
    }
    // Locked again first, so that the cleared lock below is the work of the reset button.
    form->PanelResRange->SetLocked(true);
    form->PanelResRange->ButtonResetResRange->click();
    EXPECT_FALSE(form->PanelResRange->Locked());
    EXPECT_FLOAT_EQ(central.ClipMaxRes, 200.0f);
    EXPECT_FLOAT_EQ(central.ClipMaxLogRes, 3.0f);
}

// The argument is the height the panel is placed against, with its lower edge 10 above it: 600 -
// 427 - 10 = 163 with the chart and 600 - 172 - 10 = 418 without. The chart starts hidden, so the
// first call has to show it.
TEST_F(ColouringTest, TheHistogramButtonGrowsAndShrinksThePanel)
{
    auto form = Started();
    ColourRangePanel &panel = *form->PanelResRange;
    for (const auto &[chart, height, caption] :
         {std::tuple{true, 427, "Hide Histogram <<"}, std::tuple{false, 172, "Show Histogram >>"}}) {
        panel.ButtonHideShowHistogramClick(600);
        EXPECT_EQ(!panel.HistogramChart->isHidden(), chart);
        EXPECT_EQ(panel.height(), height);
        EXPECT_EQ(panel.y(), 600 - height - 10);
        EXPECT_EQ(FromUi(panel.ButtonHideShowHistogram->text()), caption);
    }
}

// A bar switched on for the first time gets a starting range, and a range set in the dialog then
// lasts through switching off and on. In ColourBars, index 0 is the conductance bar, 1 the RMS bar
// and 2 the tau bar.
TEST_F(ColouringTest, ValueBarsTakeTheirFirstRangeAndSetRangeGoesThroughTheDialog)
{
    auto form = Started();
    AddColouringLines(*form);
    // "Update" with every bar off marks nothing.
    ClearColourTestMarks(*form);
    form->ColourCommands->MenuUpdateConductanceBar->trigger();
    EXPECT_FALSE(AnyColourTestMark(*form));

    form->ColourCommands->MenuConductanceBarEnabled->trigger();
    form->ColourCommands->MenuTauBarEnabled->trigger();
    EXPECT_TRUE(Globals.ColourBars[0].On);
    EXPECT_EQ(Globals.ColourBars[0].Min, 0.0f);
    EXPECT_EQ(Globals.ColourBars[0].Max, 40.0f);
    EXPECT_EQ(Globals.ColourBars[2].Min, 0.0f);
    EXPECT_EQ(Globals.ColourBars[2].Max, 1.0f);
    EXPECT_TRUE(form->StatusPanels->LabelSBCT->font().bold());
    // Cleared again after the bars were switched on, so that the marks found below come from the
    // update command.
    ClearColourTestMarks(*form);
    form->ColourCommands->MenuUpdateConductanceBar->trigger();
    EXPECT_TRUE(AnyColourTestMark(*form));

    // The dialog starts at the bar's range; OK takes the new one, Cancel keeps it.
    for (const bool ok : {true, false}) {
        // The runner answers the dialog opened by the trigger further down, so it has to be alive
        // at that moment, and one is made for each pass. The first pass sees 0 to 40 and accepts 5
        // to 25. The second sees 5 to 25, enters 7 to 9 and is rejected, so 5 to 25 stays. The
        // cast to a reference throws if another kind of dialog opens.
        ScopedModalRunner answer([&](QDialog &dialog) {
            auto &range = dynamic_cast<TMinMaxForm &>(dialog);
            EXPECT_FLOAT_EQ(range.GetMin(), ok ? 0.0f : 5.0f);
            EXPECT_FLOAT_EQ(range.GetMax(), ok ? 40.0f : 25.0f);
            range.SetRange(ok ? 5 : 7, ok ? 25 : 9);
            return static_cast<int>(ok ? QDialog::Accepted : QDialog::Rejected);
        });
        form->ColourCommands->MenuCTBarSetRange->trigger();
    }
    EXPECT_EQ(Globals.ColourBars[0].Min, 5.0f);
    EXPECT_EQ(Globals.ColourBars[0].Max, 25.0f);
    EXPECT_TRUE(Globals.ColourBars[0].RangeSet);
    // Switched off and on again, the bar keeps the range it was given.
    form->ColourCommands->LabelSBCTDblClick();
    form->ColourCommands->LabelSBCTDblClick();
    EXPECT_TRUE(Globals.ColourBars[0].On);
    EXPECT_EQ(Globals.ColourBars[0].Max, 25.0f);
    form->ColourCommands->LabelRMSSBClick();
    EXPECT_TRUE(Globals.ColourBars[1].On);
    EXPECT_TRUE(form->StatusPanels->LabelRMSSB->font().bold());
}

// Starting from 1, two steps up give 3. Four steps down then go 2, 1, 1, 1, so the last two run
// against the lower limit. The menu title has to follow the width.
TEST_F(ColouringTest, TheRibbonWidthStepsAndNeverFallsBelowOne)
{
    auto form = Started();
    QAction *wider = form->findChild<QAction *>(QStringLiteral("RibbonWidthIncrease1"));
    QAction *narrower = form->findChild<QAction *>(QStringLiteral("RibbonWidthDecrease1"));
    // findChild gives null for a name it does not find, so the test stops here before either
    // action is used.
    ASSERT_TRUE(wider && narrower);
    wider->trigger();
    wider->trigger();
    EXPECT_EQ(form->RibbonWidth, 3);
    EXPECT_EQ(form->ColourCommands->RibbonWidthMenu->title(), QStringLiteral("Ribbon Width (3)"));
    for (int i = 0; i < 4; ++i)
        narrower->trigger();
    EXPECT_EQ(form->RibbonWidth, 1);
}

// The slider works in hundredths of the threshold, and each control updates the other. Only moving
// the slider marks the sections for redrawing.
TEST_F(ColouringTest, TheErrorThresholdFollowsTheSliderAndTheEdit)
{
    auto form = Started();
    AddColouringLines(*form);
    QSlider *track = form->StatusPanels->TrackBarRMSThreshold;
    QLineEdit *edit = form->StatusPanels->EditRMSThresholdValue;
    // A valid threshold is in place first, so the refused texts (0, a negative number and a word)
    // have a value to leave unchanged.
    Globals.RMSThreshold = 0.5f;
    struct Case {
        const char *typed;
        float threshold;
        int position;
    };
    // Typing never marks the sections; the next drawing uses the value.
    const Case typed[] = {
        {"0", 0.5f, -1}, {"-2", 0.5f, -1}, {"abc", 0.5f, -1}, {"0.237", 0.237f, 23}, {"0.29", 0.29f, 29}};
    for (const Case &t : typed) {
        // A position of -1 means that the slider must not move. 0.237 goes to 23, since the
        // fraction is cut and not rounded, while the threshold stays 0.237: the moved slider must
        // not write its coarser 0.23 back. 0.29 has to give 29, although 0.29 * 100 in double
        // precision is just under 29 and a plain cut would give 28.
        SCOPED_TRACE(t.typed);
        ClearColourTestMarks(*form);
        const int before = track->value();
        edit->setText(QString::fromLatin1(t.typed));
        EXPECT_FLOAT_EQ(Globals.RMSThreshold, t.threshold);
        EXPECT_EQ(track->value(), t.position < 0 ? before : t.position);
        EXPECT_FALSE(AnyColourTestMark(*form));
    }
    ClearColourTestMarks(*form);
    // The slider stands at 29 after the last typed value, so 23 is a real change. A QSlider
    // reports nothing when it is set to the value it already has.
    track->setValue(23);
    EXPECT_FLOAT_EQ(Globals.RMSThreshold, 0.23f);
    EXPECT_EQ(FromUi(edit->text()), "0.23");
    EXPECT_EQ(FromUi(track->toolTip()), "RMS Threshold: 0.23");
    EXPECT_TRUE(AnyColourTestMark(*form));

    // The largest threshold is typed in its own unit and turned into hundredths, so 5 gives 500.
    // Text that is no number gives 2000, a threshold of 20, and does not keep the 500.
    form->TabSheet4Colouring->LabeledEditMaxRMS->setText(QStringLiteral("5"));
    EXPECT_EQ(track->maximum(), 500);
    form->TabSheet4Colouring->LabeledEditMaxRMS->setText(QStringLiteral("many"));
    EXPECT_EQ(track->maximum(), 2000);

    // Switched on and off: the controls show and hide, the value stays.
    for (const bool on : {true, false}) {
        // setChecked changes the item without sending triggered, so the handler is called by hand.
        form->ColourCommands->HideaboveRMSerror1->setChecked(on);
        form->ColourCommands->HideaboveRMSerror1Click();
        EXPECT_EQ(Globals.RMSThresholdOn, on);
        EXPECT_EQ(!edit->isHidden(), on);
        EXPECT_EQ(!track->isHidden(), on);
        EXPECT_EQ(form->StatusPanels->LabelRMSErrorThreshold->font().bold(), on);
        EXPECT_FLOAT_EQ(Globals.RMSThreshold, 0.23f);
    }
    // The loop ended with the threshold off, so the double-click on the label has to switch it on.
    form->ColourCommands->LabelRMSErrorThresholdDblClick();
    EXPECT_TRUE(form->ColourCommands->HideaboveRMSerror1->isChecked());
}

// A stop is kept as text, value=colour. SelectedRow counts the header as row 0, so 1 is the first
// stop, while the table's own items count from 0 without the header: SelectedRow 1 and item(0,
// ...) are the same stop.
TEST_F(ColouringTest, ThematicStopRowsAreEditedAndCopiedIntoTheSettings)
{
    ScriptedInteraction ui;
    auto form = Started();
    ColouringPage &page = *form->TabSheet4Colouring;
    // Returns a copy on each call, so every check sees the settings as they are at that moment.
    const auto stops = [] { return Globals.ThematicColours.Stops; };
    page.RefreshThematicEditor({"1=255", "2=65280"});
    // Two stops are the fewest kept: with the header, two rows or fewer are never deleted.
    page.SelectedRow = 1;
    page.ButtonDeleteRowClick();
    EXPECT_EQ(stops(), (std::vector<std::string>{"2=65280"}));
    // With one stop left the header makes two rows, and the same call now removes nothing.
    page.SelectedRow = 1;
    page.ButtonDeleteRowClick();
    EXPECT_EQ(page.ValueListThematic->rowCount(), 1);
    // No row remembered: a new row at the end; a row remembered: before it.
    page.SelectedRow = -1;
    page.ButtonInsertRowClick();
    EXPECT_EQ(stops(), (std::vector<std::string>{"2=65280", "val=0"}));
    page.SelectedRow = 1;
    // The new stop goes in front of the first one, so the list now starts and ends with val=0.
    page.ButtonInsertRowClick();
    EXPECT_EQ(stops(), (std::vector<std::string>{"val=0", "2=65280", "val=0"}));
    // A typed value goes straight into the stops.
    page.ValueListThematic->item(0, 0)->setText(QStringLiteral("0.5"));
    // Only the part before the equals sign changes. The colour of the row stays 0.
    EXPECT_EQ(stops()[0], "0.5=0");
    // A double click chooses the row's colour; the colour cell shows it and holds no number.
    ui.ExpectDialog("colour", std::string("16711680"));
    page.SelectedRow = 1;
    page.ValueListThematicDblClick();
    EXPECT_EQ(stops()[0], "0.5=16711680");
    EXPECT_EQ(page.ValueListThematic->item(0, 1)->background().color(), ToQColor(16711680));
    EXPECT_TRUE(page.ValueListThematic->item(0, 1)->text().isEmpty());
    EXPECT_FALSE(page.ValueListThematic->item(0, 1)->flags() & Qt::ItemIsEditable);
    // A colour that is no number is shown black; a double click outside the stops does nothing.
    page.RefreshThematicEditor({"1=red", "2=255"});
    EXPECT_EQ(page.ValueListThematic->item(0, 1)->background().color(), ToQColor(0));
    // Row 0 is the header, which has no colour to choose.
    page.SelectedRow = 0;
    page.ValueListThematicDblClick();

    // Reset asks first; Cancel keeps the stops.
    Globals.ThematicColours.Stops = {"1=255", "2=255"};
    // The answer is scripted before the button is pressed, because the question is asked and
    // answered during the click.
    ui.ExpectQuestion("reset to default colours", Answer::Cancel);
    page.ButtonDefaultThematicClick();
    EXPECT_EQ(stops().size(), 2u);
    ui.ExpectQuestion("reset to default colours", Answer::Ok);
    page.ButtonDefaultThematicClick();
    // A default-constructed Thematic holds the default stops, so the test does not repeat them.
    EXPECT_EQ(stops(), Thematic().Stops);
    // Each scripted answer was used, which shows that the colour dialog opened and that the reset
    // asked both times.
    EXPECT_TRUE(ui.AllUsed());
}

// Saving and loading must give back the same stops in the same order. A file that is missing or
// holds no stop gives one error and leaves the settings as they were.
TEST_F(ColouringTest, ColourFilesRoundTripAndABadFileIsRefused)
{
    ScriptedInteraction ui;
    auto form = Started();
    ColouringPage &page = *form->TabSheet4Colouring;
    // The last stop appears twice on purpose: loading must not merge equal entries.
    const std::vector<std::string> saved = {"0.25=255", "1.75=32768", "3=16711680", "3=16711680"};
    Globals.ThematicColours.Stops = saved;
    const std::string file = folder + "/stops.col";
    ui.ExpectDialog("save", file);
    page.ButtonSaveColourClick();
    EXPECT_EQ(ui.LastFileDialog().defaultExtension, "col");
    // Replaced by the defaults before loading, so that finding the saved stops again proves they
    // came from the file.
    Globals.ThematicColours.Stops = Thematic().Stops;
    ui.ExpectDialog("open", file);
    page.ButtonLoadColourClick();
    EXPECT_EQ(Globals.ThematicColours.Stops, saved);
    EXPECT_EQ(page.EditorStops(), saved);

    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the file is opened below. missing.col is never created.
    std::ofstream(folder + "/empty.col") << "no stops here\r\n";
    for (const std::string &bad : {folder + "/missing.col", folder + "/empty.col"}) {
        SCOPED_TRACE(bad);
        ui.Clear();
        // Puts a row in the editor that is not among the saved stops, which makes the refresh
        // after the failed load visible.
        page.RefreshThematicEditor({"9=9"});
        ui.ExpectDialog("open", bad);
        page.ButtonLoadColourClick();
        ASSERT_EQ(ui.Texts("error").size(), 1u);
        // rfind with position 0 looks only at the start, so this asks whether the message begins
        // with the text. What follows it is left open.
        EXPECT_EQ(ui.Texts("error")[0].rfind("Unable to load file!", 0), 0u);
        EXPECT_EQ(Globals.ThematicColours.Stops, saved);
        EXPECT_EQ(page.EditorStops(), saved) << "the editor is refreshed all the same";
    }
}

TEST_F(ColouringTest, BackgroundSurfaceColoursAndLuminanceEdits)
{
    ScriptedInteraction ui;
    auto form = Started();
    ColouringPage &page = *form->TabSheet4Colouring;
    // Cancelling a colour dialog still refreshes the preview and hands the colours on.
    Globals.SectionBG1 = 1;
    // No value stands for a cancelled dialog. The 1 set before must still be replaced by the
    // colour of the first shape.
    ui.ExpectDialog("colour", std::nullopt);
    page.Button11Click();
    EXPECT_EQ(Globals.SectionBG1, page.ShapeColour(1));
    ui.ExpectDialog("colour", std::string("255"));
    page.ButtonShape2Click();
    EXPECT_EQ(Globals.SectionBG2, 255u);
    // Kept as a reference and read again after the second colour is switched off, so it has to
    // show the repainted picture then.
    const QImage &preview = page.Image1->Picture();
    // The bounds leave some room, as the ends of a gradient need not hit the two colours exactly.
    EXPECT_GE(preview.pixelColor(0, preview.height() - 1).red(), 0xF0) << "red at the bottom";
    EXPECT_LE(preview.pixelColor(0, 0).red(), 0xD0) << "the first colour at the top";
    page.CheckBoxTwoColours->click();
    EXPECT_FALSE(Globals.SectionBGTwoColours);
    EXPECT_TRUE(page.Shape2->isHidden());
    // With one colour the bottom row takes the first colour too, where it was red before.
    EXPECT_EQ(FromQColor(preview.pixelColor(0, preview.height() - 1)), page.ShapeColour(1));

    ui.ExpectDialog("colour", std::string("12345"));
    page.ListBoxColoursDblClick(2);
    EXPECT_EQ(InterpLayer.Colours[2], 12345u);
    // The list item is painted in the contrast colour of the chosen one, not in the chosen colour
    // itself.
    EXPECT_EQ(page.ListBoxColours->item(2)->background().color(), ToQColor(ContrastColour(12345)));

    struct Case {
        const char *typed;
        int16_t luminance;
    };
    // 120 comes first, so the 190 after a word or an empty edit is seen to be a fixed fallback and
    // not the last valid number. Both edits follow the same rule.
    for (const Case &t : {Case{"120", 120}, Case{"pale", 190}, Case{"", 190}}) {
        page.EditFadeLastLum->setText(QString::fromLatin1(t.typed));
        page.EditRMSLum->setText(QString::fromLatin1(t.typed));
        EXPECT_EQ(Globals.FadeLastLum, t.luminance) << t.typed;
        EXPECT_EQ(Globals.RMSFadeLuminance, t.luminance) << t.typed;
    }
    EXPECT_TRUE(ui.AllUsed());
}

// ---- In the window on the demo project: the pictures of the legend and the scale bars ----

namespace {

using ColouringWindowTest = DemoWindowTest;

TColor ColourTestPixel(const QImage &image, int x, int y)
{
    return FromQColor(image.pixelColor(x, y));
}

} // namespace

// Samples single pixels of the painted pictures. Inverting must swap the ends of the colour table,
// the thematic legend must show its own boxes, and the scale bars must be black on the grey face.
TEST_F(ColouringWindowTest, TheLegendAndScaleBarsArePaintedInTheWindow)
{
    TMainForm &form = Start();
    const ModelSection &central = *form.Data->GetDataSet(form.View.CentralLine())->Section();
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        form.ColourCommands->InvertColour1->setChecked(inverted);
        // setChecked alone does not send triggered, so the handler that repaints the legend is
        // called by hand.
        form.ColourCommands->InvertColour1Click();
        const QImage &legend = form.ImageColorBar->Picture();
        // Pixels up to column 517 are read below, so a narrower picture ends the test here.
        ASSERT_GT(legend.width(), 520);
        EXPECT_EQ(ColourTestPixel(legend, 4, 1), central.Colours.GetColour(inverted ? 255 : 0));
        // Columns 4 and 5 both show the first colour and 515 the last. That fits 256 boxes two
        // pixels wide starting at 4, as 4 + 2 * 255 = 514 is where the last would begin.
        EXPECT_EQ(ColourTestPixel(legend, 5, 7), central.Colours.GetColour(inverted ? 255 : 0));
        EXPECT_EQ(ColourTestPixel(legend, 515, 4), central.Colours.GetColour(inverted ? 0 : 255));
        EXPECT_EQ(ColourTestPixel(legend, 2, 4), ColourTestPixel(legend, 517, 4))
            << "the face left and right of the boxes";
    }
    // Thematic legends show only in log mode.
    form.ColourCommands->ThematicColour1->setChecked(true);
    form.ColourCommands->LogResistivity1->setChecked(true);
    form.ColourCommands->LogResistivity1Click();
    const QImage &thematic = form.ImageColorBar->Picture();
    // Five boxes share the width less 10, starting at column 4. A picture 530 wide would give a
    // step of 104, so the samples would be column 4, column 108 for the second box and column 523,
    // the last one of the fifth.
    const int step = (thematic.width() - 10) / 5;
    EXPECT_EQ(ColourTestPixel(thematic, 4, 4), 255u);
    EXPECT_EQ(ColourTestPixel(thematic, 4 + step, 4), 33023u);
    EXPECT_EQ(ColourTestPixel(thematic, 4 + 4 * step + step - 1, 4), 16711680u);

    // The scale pictures are read only after this refresh. Their columns or rows 5 and 200 lie
    // near the two ends of the bar, 2 lies outside it.
    form.RefreshView(true);
    const QImage &x = form.XScaleImage->Picture();
    const QImage &y = form.YScaleImage->Picture();
    ASSERT_EQ(x.width(), 210);
    ASSERT_EQ(y.height(), 210);
    EXPECT_EQ(ColourTestPixel(x, 5, 5), 0u);
    EXPECT_EQ(ColourTestPixel(x, 200, 5), 0u);
    EXPECT_EQ(ColourTestPixel(x, 2, 2), 0x808080u);
    EXPECT_EQ(ColourTestPixel(y, 5, 5), 0u);
    EXPECT_EQ(ColourTestPixel(y, 5, 200), 0u);
    EXPECT_EQ(ColourTestPixel(y, 2, 2), 0x808080u);
    // Hidden with their menu item.
    form.ColourCommands->ShowScaleBars1->trigger();
    EXPECT_TRUE(form.PanelXScale->isHidden());
    EXPECT_TRUE(form.PanelYScale->isHidden());
}

// The middle button works as a switch: the first release opens the tools at the colouring page,
// the second returns to the line page. Neither opens the range panel, which is left to the
// double-click.
TEST_F(ColouringWindowTest, TheMiddleButtonOverTheLegendSwitchesToTheColouringPage)
{
    TMainForm &form = Start();
    form.ColourCommands->ImageColorBarMouseUp(Qt::MiddleButton);
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetTools);
    EXPECT_EQ(form.PageControl2->currentWidget(), form.TabSheet4Colouring);
    form.ColourCommands->ImageColorBarMouseUp(Qt::MiddleButton);
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1Line);
    EXPECT_TRUE(form.PanelResRange->isHidden());
    Q_EMIT form.ImageColorBar->DoubleClicked();
    EXPECT_FALSE(form.PanelResRange->isHidden());
}

// With no line loaded there is no data range to compare, and this must not turn into a complaint
// about minimum and maximum. Limits that were really typed are still checked.
TEST_F(ColouringWindowTest, LinesThatFailToLoadAreReportedWithoutARangeComplaint)
{
    // The files are overwritten before the window starts, so it never sees their good contents.
    for (const char *name :
         {"L1000.cdi", "L1010.cdi", "L1020.cdi", "L1030.cdi", "L1040.cdi", "L1050.cdi", "L1060.cdi"})
        std::ofstream(project + "/" + name, std::ios::binary | std::ios::trunc) << "Not a section\r\n";
    ScriptedInteraction ui;
    TMainForm &form = Start();
    form.ToolBar1->FilesComboBox->setCurrentIndex(1);
    // The handler is called by hand after the index is set, and acts on the line now chosen.
    form.FilesComboBoxChange();
    EXPECT_TRUE(ui.Saw("L1010.cdi")) << "each failed line says why";
    // The part after << runs only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(ui.Texts("error").empty()) << ui.Texts("error").front();

    // A range typed upside down is still refused with nothing loaded.
    form.ColourCommands->SetResRanges1Click();
    form.PanelResRange->MinResEdit->setText(QStringLiteral("500"));
    form.PanelResRange->MaxResEdit->setText(QStringLiteral("100"));
    form.PanelResRange->ButtonResRangeOK->click();
    // Nothing has cleared the messages since the start, so this one error is the only one of the
    // whole test.
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find("The minimum 500 is above the maximum 100"), std::string::npos);
}

namespace {

class ColouringOnTheDemo : public DemoWindowTest {};

} // namespace

// Without the lock every drawing gives each line the central line's own range again: limits typed
// and applied are not kept, and the user is told why and how to keep them; with the lock they colour
// every line.
TEST_F(ColouringOnTheDemo, LimitsTypedAndAppliedWithoutTheLockAreExplainedAndTakeEffectWithIt)
{
    TMainForm &form = Start();
    // The limits in the cases are written as logs, so the test makes no sense in linear mode.
    ASSERT_TRUE(form.Data->LogResistivity);
    ColourRangePanel &panel = *form.PanelResRange;
    const ModelSection &central = *form.Data->GetDataSet(form.View.CentralLine())->Section();
    struct Case {
        const char *how;
        bool locked;
        const char *min, *max; // nullptr: left as shown
        std::function<void()> apply;
        bool told;
    };
    // The Enter case fills in only the maximum and passes that edit to the handler named after the
    // minimum, which serves both. A case with nothing typed must not produce a notice, as there is
    // no input to lose.
    const Case cases[] = {
        {"Apply", false, "1", "2.5", [&] { panel.ButtonResRangeApply->click(); }, true},
        {"OK", false, "1.5", "3", [&] { panel.ButtonResRangeOK->click(); }, true},
        {"Enter in a limit", false, nullptr, "2",
         [&] { panel.MinResEditKeyDown(panel.MaxResEdit, Qt::Key_Return); }, true},
        {"Apply with nothing typed", false, nullptr, nullptr, [&] { panel.ButtonResRangeApply->click(); },
         false},
        {"Apply with the lock", true, "1", "2.5", [&] { panel.ButtonResRangeApply->click(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // A new one for each case, so the notices counted below belong to this case.
        ScriptedInteraction ui;
        // The lock comes off before the redraw, so that the line gets its own range back after a
        // case that changed it. The case's lock is set only after that range has been read, as the
        // expected values depend on it.
        panel.SetLocked(false);
        form.RedrawView(); // the central line's own range, shown in the edits
        const float ownMin = central.ClipMinLogRes, ownMax = central.ClipMaxLogRes;
        panel.SetLocked(c.locked);
        // The OK case closes the panel, and the next case needs it open again.
        if (panel.isHidden())
            form.ColourCommands->SetResRanges1Click();
        if (c.min)
            panel.MinResEdit->setText(QString::fromLatin1(c.min));
        if (c.max)
            panel.MaxResEdit->setText(QString::fromLatin1(c.max));
        c.apply();
        form.RedrawView(); // a later drawing
        const bool kept = c.locked;
        // Typed limits count only with the lock. Without it the later drawing has to bring back
        // the line's own range, so in the first case 1 and 2.5 are gone again after RedrawView.
        EXPECT_NEAR(central.ClipMinLogRes, kept && c.min ? std::stof(c.min) : ownMin, 1e-4);
        EXPECT_NEAR(central.ClipMaxLogRes, kept && c.max ? std::stof(c.max) : ownMax, 1e-4);
        // Applying limits must not tick or clear the lock by itself, even when the notice suggests
        // ticking it.
        EXPECT_EQ(panel.Locked(), c.locked);
        const std::vector<std::string> notices = ui.Texts("notice");
        ASSERT_EQ(notices.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_NE(notices[0].find("is not kept"), std::string::npos) << notices[0];
            EXPECT_NE(notices[0].find("Tick \"Lock Resistivity Range\""), std::string::npos) << notices[0];
        }
    }
}

// On the small screen, with a grid surface from a deep folder named in the status bar, a double-click on
// the threshold's label shows its slider and value beside it, and the label keeps its whole text in
// bold; the path gives way, shortened and whole on hover.
TEST_F(ColouringOnTheDemo, TheThresholdLabelShowsWholeBesideALongSurfacePathAtTheSmallScreenSize)
{
    TMainForm &form = Start();
    form.resize(1366, 768);
    form.show();
    // Lets the pending layout work run, so that the sizes and the shortened texts belong to the
    // new window size.
    QCoreApplication::processEvents();
    // A single folder name of 150 letters makes the path far too long for its place in the status
    // bar.
    const std::string folder = root + "/" + std::string(150, 'g');
    std::filesystem::create_directory(folder);
    const std::string surface = folder + "/Surface_1060.grd";
    std::ofstream(surface) << "grid";
    GridSurfaceGroup &group = *form.TabSheet4Colouring->GroupBoxSampleGrid;
    ScriptedInteraction ui;
    ui.ExpectDialog("open", surface);
    group.ButtonSetEditSampleGridFile->click();
    // Clicked only when choosing the file has not ticked it already, since a second click would
    // untick it.
    if (!group.CheckBoxSampleGridFile->isChecked())
        group.CheckBoxSampleGridFile->click();
    StatusBarPanels &bar = *form.StatusPanels;
    // The panel hands back the whole path even while it shows a shortened one.
    ASSERT_EQ(bar.Text(12), surface);

    QLabel *label = bar.LabelRMSErrorThreshold;
    // Each double-click flips the state, starting from off. The third pass checks that showing the
    // controls a second time lays them out as well as the first.
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        const QPointF at(4, 4);
        QMouseEvent click(QEvent::MouseButtonDblClick, at, label->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &click);
        QCoreApplication::processEvents();
        ASSERT_EQ(!bar.TrackBarRMSThreshold->isHidden(), on);
        EXPECT_EQ(label->font().bold(), on);
        // On failure the message lists the texts that were cut in the label's frame.
        EXPECT_TRUE(ShowsWhole(*label)) << Lines(CutTextsShown(*label->parentWidget()));
        const QWidget *frame = label->parentWidget();
        for (const QWidget *control : {static_cast<const QWidget *>(bar.TrackBarRMSThreshold),
                                       static_cast<const QWidget *>(bar.EditRMSThresholdValue)})
            if (control->isVisible()) {
                // The right edge of a visible control must stay inside the frame, which would
                // otherwise clip it without any text being shortened.
                EXPECT_LE(control->geometry().right(), frame->contentsRect().right())
                    << control->objectName().toStdString();
            }
        EXPECT_TRUE(ShowsShortened(*bar.Panel(12), surface)) << FromUi(bar.Panel(12)->text());
    }
    // The widest values the slider sets keep every digit beside the path, which gives way instead.
    QSlider &track = *bar.TrackBarRMSThreshold;
    // Every position differs from the one before, so each setValue reports a change. 1000 stands
    // for 10 and 5 for 0.05, while the two at the top give the largest values the slider can
    // reach.
    for (const int position : {track.maximum() - 1, track.maximum(), 1000, 5}) {
        track.setValue(position);
        QCoreApplication::processEvents();
        const QString value = bar.EditRMSThresholdValue->text();
        SCOPED_TRACE(value.toStdString());
        EXPECT_DOUBLE_EQ(value.toDouble(), position / 100.0);
        // An empty result means that no text in the frame is cut, the value included. If one is,
        // the comparison prints it.
        EXPECT_EQ(Lines(CutTextsShown(*label->parentWidget())), "");
        EXPECT_TRUE(ShowsShortened(*bar.Panel(12), surface)) << FromUi(bar.Panel(12)->text());
    }
}
