// Options kept in menu items: restored with their captions at start-up, changed by their commands,
// and saved again; and the line-direction table the options page names.

#include "app/aeminterp.h"
#include "app/annotationcontroller.h"
#include "app/linkcontroller.h"
#include "app/settingskeys.h"
#include "core/myutils_registry.h"
#include "core/namevaluelist.h"
#include "core/ui/labelededit.h"
#include "core/ui/radiogroup.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/globalobject.h"
#include "platform/uitext.h"
#include "tests/app/projectsettingsfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using MenuOptionsTest = ProjectSettingsTest;

} // namespace

// Two sessions share one settings file. The first restores, edits and saves the values, and the
// second starts afresh to show that the saved values are the ones read back.
TEST_F(MenuOptionsTest, RangeItemsAndTheSystemHeightTickComeBackWithTheirCaptionsAndAreSavedAgain)
{
    // The section depth is left out on purpose, so its item has to show the 0 expected below for a
    // setting that is not stored.
    WriteIni({{"Ranges.MinRL", "-150"}, {"Ranges.BotLayerThickness", "300"}, {"SystemHeight.View", "1"}});
    {
        // The inner block destroys this form before the second one is made, so the second session
        // cannot take a value from the first window.
        auto form = Started();
        EXPECT_EQ(FromUi(form->MinRL->text()), "Min RL (-150)");
        EXPECT_EQ(FromUi(form->BottomLayerThickness1->text()), "Bottom Layer Thickness (300)");
        EXPECT_EQ(FromUi(form->MaxSectionDepth1->text()), "Max Section Depth (0)");
        EXPECT_TRUE(form->ViewSystemHeight1->isChecked());
        EXPECT_TRUE(Globals.ShowSystemHeight);

        // Answers are queued, so each ExpectDialog must come before the command that opens its
        // box. AllUsed at the end fails if a command never asked for its input.
        ScriptedInteraction ui;
        ui.ExpectDialog("input", "250");
        form->BottomLayerThickness1->trigger();
        EXPECT_EQ(FromUi(form->BottomLayerThickness1->text()), "Bottom Layer Thickness (250)");
        ui.ExpectDialog("input", "deep"); // not a number: the current depth stays
        form->MaxSectionDepth1->trigger();
        // The item's Tag holds the number behind the caption, so it shows directly that the
        // refused text did not change the value.
        EXPECT_EQ(TMainForm::TagOf(form->MaxSectionDepth1), 0);
        ui.ExpectDialog("input", "-75");
        form->MinRLClick();
        EXPECT_EQ(FromUi(form->MinRL->text()), "Min RL (-75)");
        ui.ExpectDialog("input", "low"); // not a whole number: kept
        form->MinRLClick();
        // The value kept is the -75 entered just before, not the -150 the session started with.
        EXPECT_EQ(TMainForm::TagOf(form->MinRL), -75);
        // The tick was restored as on, so a single trigger turns it off, and the global flag has
        // to follow in the same step.
        form->ViewSystemHeight1->trigger(); // untick
        EXPECT_FALSE(Globals.ShowSystemHeight);
        EXPECT_TRUE(ui.AllUsed());
        // The settings are read back only after this call. A tick is stored as "1" or "0", numbers
        // as plain text without their captions.
        form->SaveSettings();
        EXPECT_EQ(form->ReadProjectSetting("Ranges.BotLayerThickness"), "250");
        EXPECT_EQ(form->ReadProjectSetting("Ranges.MinRL"), "-75");
        EXPECT_EQ(form->ReadProjectSetting("SystemHeight.View"), "0");
    }
    // Globals outlives the form, so the display settings are reset here. Otherwise a flag left by
    // the first session could pass for one restored from the file.
    ResetDisplaySettings();
    auto form = Started();
    EXPECT_EQ(FromUi(form->BottomLayerThickness1->text()), "Bottom Layer Thickness (250)");
    EXPECT_FALSE(form->ViewSystemHeight1->isChecked());
}

// Unlike the section depth, which keeps its value on bad text, this command falls back to a fixed
// number: 300 is stored, "thick" is typed, and 500 results.
TEST_F(MenuOptionsTest, ABottomLayerThicknessThatIsNoNumberBecomes500)
{
    WriteIni({{"Ranges.BotLayerThickness", "300"}});
    auto form = Started();
    ScriptedInteraction ui;
    ui.ExpectDialog("input", "thick");
    form->BottomLayerThickness1Click();
    EXPECT_EQ(TMainForm::TagOf(form->BottomLayerThickness1), 500);
    // An empty optional stands for a cancelled box, as opposed to a box accepted with unusable
    // text.
    ui.ExpectDialog("input", std::nullopt); // cancel keeps the shown value
    form->BottomLayerThickness1Click();
    EXPECT_EQ(TMainForm::TagOf(form->BottomLayerThickness1), 500);
}

TEST_F(MenuOptionsTest, CountItemsAreTickedAndCaptionedFromTheStoredCounts)
{
    // A count with no use falls back to 1, as 6 sections and factor 0 do. Factor 3 is different:
    // it is kept and shown in the caption, but neither a menu item nor a radio button matches it,
    // so nothing is ticked and the radio index is -1.
    struct Case {
        const char *sections, *factor;
        const char *sectionTitle, *factorTitle;
        const char *sectionTicked, *factorTicked; // "" for none
        int radioIndex;
    } cases[] = {
        {"3", "4", "Sections (3)", "Interpolate Factor (4 Stations)", "SectCount3", "InterpolateAmount4", 2},
        {"6", "0", "Sections (1)", "Interpolate Factor (1 Stations)", "SectCount1", "InterpolateAmount1", 0},
        {"11", "3", "Sections (11)", "Interpolate Factor (3 Stations)", "SectCount11", "", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sectionTitle);
        WriteIni({{"SectionCount", c.sections}, {"Interpolate.Factor", c.factor}});
        // The window is made without its settings and then loads them by the call below, so the
        // file must already be written at this point.
        auto owned = Form();
        TMainForm &form = *owned;
        form.LoadStartupSettings();
        EXPECT_EQ(FromUi(form.findChild<QMenu *>(QStringLiteral("SectionCountMenu"))->title()),
                  c.sectionTitle);
        EXPECT_EQ(FromUi(form.findChild<QMenu *>(QStringLiteral("InterpolateFactorMenu"))->title()),
                  c.factorTitle);
        // Every item of both groups is compared by its full name, so a second tick fails the test
        // as well as a missing one, and SectCount1 is not mistaken for SectCount11.
        for (QAction *item : form.findChildren<QAction *>()) {
            const std::string name = FromUi(item->objectName());
            if (name.rfind("SectCount", 0) == 0) {
                EXPECT_EQ(item->isChecked(), name == c.sectionTicked) << name;
            }
            if (name.rfind("InterpolateAmount", 0) == 0) {
                EXPECT_EQ(item->isChecked(), name == c.factorTicked) << name;
            }
        }
        auto *group = form.findChild<RadioGroup *>(QStringLiteral("RadioGroupInterpolationFactor"));
        EXPECT_EQ(group->itemIndex(), c.radioIndex);
        // The group's Tag has to read 0 after loading in each case, including the one where no
        // button is chosen.
        EXPECT_EQ(group->property("Tag").toInt(), 0);
    }
}

TEST_F(MenuOptionsTest, TheLineDirectionTableIsLoadedFromTheProjectFolder)
{
    std::filesystem::create_directory(folder + "/Tables");
    // The rows name lines by number, while the lookups below use names such as "L10020". The
    // -99999 row is present but counts as having no direction, so its lookup must fail.
    std::ofstream(folder + "/Tables/Dirs.csv") << "Line,Bearing\r\n10020,45.5\r\n10030,-99999\r\n";
    struct Case {
        const char *setting;
        bool loaded;
    } cases[] = {
        {"tables\\dirs.csv", true}, // a Windows name, another letter case, relative to the project
        {"", false},
        {"missing.csv", false}, // no table and no message
    };
    // The order matters because the table sits in Globals. The loaded case comes first, so the two
    // after it pass only if a start without a usable file leaves no earlier table answering.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        WriteIni({{"LineDirectionFile", c.setting}});
        auto form = Started();
        float direction = 0;
        EXPECT_EQ(Globals.Directions.GetDirection("L10020", direction), c.loaded);
        if (c.loaded) {
            EXPECT_FLOAT_EQ(direction, 45.5f);
            EXPECT_FALSE(Globals.Directions.GetDirection("L10030", direction));
        }
    }
    // An absolute name is taken as it is.
    WriteIni({{"LineDirectionFile", folder + "/Tables/Dirs.csv"}});
    auto form = Started();
    EXPECT_TRUE(Globals.Directions.IsLoaded());
}

TEST_F(MenuOptionsTest, TicksOfOtherCommandsAreRestoredAndSavedWhenTheWindowHasThem)
{
    // Each pair gives an item's object name and the key of its setting. The first key is checked
    // in the registry and the others in the project's settings, which is why the last loop starts
    // at 1.
    const std::vector<std::pair<const char *, const char *>> ticks = {
        {"ShowNode1", "_StartUp.ShowNode"},
        {"InvertColour1", "Res.Invert"},
        {"ColourByLayer1", "Section.ColourByLayer"},
        {"AutoInterpolate1", "Interpolate.Auto"},
        {"AlternateMode1", "Interpolate.AlternateMode"},
        {"ReverseSectionOrder1", "Section.ReverseOrder"},
        {"ShowScaleBars1", "Section.ShowScaleBars.On"},
        {"MenuUseAlternateHotKeys", "AlternateHotKeys"},
    };
    // Every stored value is the opposite of its default, so a tick left alone shows up.
    std::vector<std::pair<std::string, std::string>> stored;
    // A default of "1" is stored as "0" and any other default as "1".
    for (const auto &[name, key] : ticks)
        stored.emplace_back(key, FindSettingKey(key)->Default == "1" ? "0" : "1");
    RegWriteString("_StartUp.ShowNode", stored[0].second, "Korvel");
    RegWriteString("_StartUp.ShowDrilling", "0", "Korvel");
    WriteIni(stored);

    // This window is only built, not loaded. The items and controls are added by hand under the
    // object names the load looks for, so they must all exist before LoadStartupSettings runs.
    auto form = Form();
    QMenu *menu = form->menuBar()->addMenu(QStringLiteral("Others"));
    for (const auto &[name, key] : ticks) {
        QAction *item = menu->addAction(QString::fromLatin1(name));
        item->setObjectName(QString::fromLatin1(name));
        item->setCheckable(true);
    }
    auto *drilling = new QCheckBox(form.get());
    drilling->setObjectName(QStringLiteral("CheckBoxDHShow"));
    // It starts ticked so that the stored "0" has a visible effect.
    drilling->setChecked(true);
    auto *esc = new QListWidget(form.get());
    esc->setObjectName(QStringLiteral("CheckListBoxEscKey"));
    for (int i = 0; i < 5; ++i)
        (new QListWidgetItem(QString::number(i), esc))->setCheckState(Qt::Unchecked);
    form->LoadStartupSettings();

    // After checking a restored tick, the loop flips it, so the save has to write a value
    // different from the one loaded.
    for (size_t i = 0; i < ticks.size(); ++i) {
        SCOPED_TRACE(ticks[i].first);
        QAction *item = form->findChild<QAction *>(QString::fromLatin1(ticks[i].first));
        EXPECT_EQ(item->isChecked(), stored[i].second == "1");
        item->setChecked(!item->isChecked());
    }
    EXPECT_FALSE(drilling->isChecked());
    // No Esc setting was stored, so these are the defaults: the first three actions on, the last
    // two off. The list began with all five off, which makes the three visible.
    const Qt::CheckState escDefaults[] = {Qt::Checked, Qt::Checked, Qt::Checked, Qt::Unchecked,
                                          Qt::Unchecked};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(esc->item(i)->checkState(), escDefaults[i]) << i;
    esc->item(4)->setCheckState(Qt::Checked);

    // Two saves are needed: the first writes the project's settings, the second the start-up
    // values in the registry.
    form->SaveSettings();
    form->SaveRegistryDefaults1Click();
    for (size_t i = 1; i < ticks.size(); ++i) {
        SCOPED_TRACE(ticks[i].first);
        EXPECT_EQ(form->ReadProjectSetting(ticks[i].second), stored[i].second == "1" ? "0" : "1");
    }
    EXPECT_EQ(RegReadString("_StartUp.ShowNode", "Korvel"), stored[0].second == "1" ? "0" : "1");
    // The drilling box was not flipped, so its "0" must survive the save unchanged.
    EXPECT_EQ(RegReadString("_StartUp.ShowDrilling", "Korvel"), "0");
    // This is the fifth Esc item, ticked by hand above, whose default is off.
    EXPECT_EQ(form->ReadProjectSetting("EscAction.GridProfile.On"), "1");
}

TEST_F(MenuOptionsTest, AnnotationOptionsReachTheDisplayedLines)
{
    RegWriteString("_StartUp.ShowAnnotation", "0", "Korvel");
    WriteIni({{"Annotation.TextOffset", "80"}, {"Annotation.AvoidOverlap", "0"}});
    auto form = Form();
    // The line is added and put in the view before the settings load, so that the load has a
    // displayed line to pass the options to.
    form->Data->AddDataSet("L1010.cdi");
    form->View.SetLines({0}, 0);
    AEMDataSet *line = form->Data->GetDataSet(0);
    // The annotations are made in place and owned by the line, so the test needs no annotation
    // file.
    line->Annotations = std::make_unique<AnnotLine>("L1010");
    form->LoadStartupSettings();
    EXPECT_FALSE(form->Show1->isChecked());
    EXPECT_FALSE(line->AnnotationsShown);
    EXPECT_EQ(FromUi(form->TextOffset1->text()), "Text Offset (80)");
    EXPECT_FALSE(form->Avoidoverlappingtext1->isChecked());

    form->Show1->trigger();
    EXPECT_TRUE(line->AnnotationsShown);
    form->Avoidoverlappingtext1->trigger();
    EXPECT_TRUE(line->Annotations->AvoidOverlap);
    ScriptedInteraction ui;
    ui.ExpectDialog("input", "30");
    form->TextOffset1->trigger();
    EXPECT_EQ(line->Annotations->TextOffset, 30);
    EXPECT_EQ(FromUi(form->TextOffset1->text()), "Text Offset (30)");
    // The 30 set before is not kept: unusable text sets the fixed offset 50.
    ui.ExpectDialog("input", "wide"); // not a number: 50
    form->AnnotationCommands->TextOffset1Click();
    EXPECT_EQ(line->Annotations->TextOffset, 50);
    ui.ExpectDialog("input", std::nullopt); // cancelled: nothing changes
    form->AnnotationCommands->TextOffset1Click();
    EXPECT_EQ(TMainForm::TagOf(form->TextOffset1), 50);

    // The options are split between two stores: offset and overlap go to the project, the shown
    // flag to the registry.
    form->SaveSettings();
    form->SaveRegistryDefaults1Click();
    EXPECT_EQ(form->ReadProjectSetting("Annotation.TextOffset"), "50");
    EXPECT_EQ(form->ReadProjectSetting("Annotation.AvoidOverlap"), "1");
    EXPECT_EQ(RegReadString("_StartUp.ShowAnnotation", "Korvel"), "1");
}

TEST_F(MenuOptionsTest, TheStoredCursorLinkModeTicksItsItem)
{
    struct Case {
        // Modes run from 0 to 2. An empty text or a number outside that range, such as 7 or -1,
        // gives 0.
        const char *stored;
        int mode;
    } cases[] = {{"", 0}, {"0", 0}, {"1", 1}, {"2", 2}, {"7", 0}, {"-1", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        RegWriteString("_StartUp.SaveCursor", c.stored, "Korvel");
        auto form = Started();
        EXPECT_EQ(form->LinkCommands->CursorLinkMode, c.mode);
        // The array is in mode order, so an item's index is the mode it stands for, and exactly
        // one of the three may be ticked.
        QAction *items[] = {form->MenuCurOff, form->MenuCurMiddle, form->MenuCurMove};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(items[i]->isChecked(), i == c.mode);
    }
    // The loop left "-1" stored, so this window starts in mode 0 and the trigger below makes a
    // real change.
    auto form = Started();
    form->MenuCurMiddle->trigger();
    EXPECT_EQ(form->LinkCommands->CursorLinkMode, 1);
    form->SaveRegistryDefaults1Click();
    EXPECT_EQ(RegReadString("_StartUp.SaveCursor", "Korvel"), "1");
}

TEST_F(MenuOptionsTest, TheStoredVerticalExaggerationTicksItsItem)
{
    // A value without an item of its own, such as 7, ticks the custom item, and 0 is replaced by
    // 1. The title shows the value in use, not the name of the ticked item.
    struct Case {
        const char *stored;
        const char *item;
        float value;
        const char *title;
    } cases[] = {{"2", "VE2", 2.0f, "Vertical Exaggeration (2)"},
                 {"2.5", "VE2", 2.5f, "Vertical Exaggeration (2.5)"}, // ticks the "2" item, keeps 2.5
                 {"7", "Custom1", 7.0f, "Vertical Exaggeration (7)"},
                 {"0", "VE1", 1.0f, "Vertical Exaggeration (1)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        WriteIni({{"VerticalExaggeration", c.stored}});
        auto form = Started();
        EXPECT_FLOAT_EQ(form->View.VerticalExaggeration, c.value);
        EXPECT_EQ(FromUi(form->VerticalExaggeration1->title()), c.title);
        // All items are compared, so a tick left on a second one fails too.
        for (QAction *item : form->VEItems)
            EXPECT_EQ(item->isChecked(), item->objectName() == QLatin1String(c.item))
                << FromUi(item->objectName());
    }
}
