// The "CDI Options" page: what is typed there reaches the reading options at once, is kept in the
// project file only, and comes back on the page after a restart without running the page's handlers.

#include "app/aeminterp.h"
#include "core/myutils_registry.h"
#include "core/namevaluelist.h"
#include "core/ui/radiogroup.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "tests/app/projectsettingsfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <variant>

namespace {

using CDIOptionsTest = ProjectSettingsTest;

using Control = std::variant<QLineEdit *, RadioGroup *, QCheckBox *>;

struct PageValue {
    const char *key;
    Control control;
    std::string value; // the text typed, the item chosen, or "1" to tick
};

// Every key of the page with the control that shows it, in an order in which each value is kept
// (the column offset only while its thickness style is chosen).
std::vector<PageValue> PageValues(TMainForm &form)
{
    const CDIOptionsPage &f = *form.TabSheetCDIOptions;
    return {
        {"CDI.Style", f.RadioGroupCDIStyle, "0"},
        {"CDI.MaxDepth", f.EditCDIMaxDepth, "300"},
        {"CDI.StnSkip", f.EditCDIStationSkip, "3"},
        {"CDI.LineIDX", f.EditLineIDX, "2"},
        {"CDI.CDINULLCond", f.EditCDINULLCond, "1E-5"},
        {"CDI.StnIDX", f.EditStnIDX, "4"},
        {"CDI.EastIDX", f.EditEastIDX, "5"},
        {"CDI.NorthIDX", f.EditNorthIDX, "8"},
        {"CDI.DtmIDX", f.EditDtmIDX, "11"},
        {"CDI.FirstIDX", f.EditFirstIDX, "21"},
        {"CDI.LastIDX", f.EditLastIDX, "61"},
        {"CDI.CondThickness", f.EditCondThickness, "7"},
        {"CDI.ThicknessStyle", f.RadioGroupThicknessStyle, "1"},
        {"CDI.ThicknessColOffset", f.EditThicknessColOffset, "20"},
        {"CDI.LogCond", f.CheckBoxLogCond, "1"},
        {"CDI.SensorHeightIDX", f.EditSensorIDX, "12"},
        {"CDI.ErrorIDX", f.EditErrorIDX, "13"},
        {"CDI.DataLabelIDX", f.EditCDIDataLabel, "14"},
        {"CDI.DataType", f.RadioGroupCDIDataType, "3"},
        {"CDI.RLBottomOfLayer", f.CheckBoxRLBottomOfLayer, "1"},
        {"CDI.CDIIncludeDuplicates", f.CheckBoxCDIIncludeDuplicates, "1"},
    };
}

// As the user does it: typing, choosing an item, clicking a box.
void Enter(const Control &control, const std::string &value)
{
    if (auto *edit = std::get_if<QLineEdit *>(&control))
        (*edit)->setText(ToUi(value));
    else if (auto *group = std::get_if<RadioGroup *>(&control))
        (*group)->setItemIndex(std::stoi(value));
    else if (std::get<QCheckBox *>(control)->isChecked() != (value == "1"))
        std::get<QCheckBox *>(control)->click();
}

std::string Shown(const Control &control)
{
    if (auto *edit = std::get_if<QLineEdit *>(&control))
        return FromUi((*edit)->text());
    if (auto *group = std::get_if<RadioGroup *>(&control))
        return std::to_string((*group)->itemIndex());
    return std::get<QCheckBox *>(control)->isChecked() ? "1" : "0";
}

} // namespace

TEST_F(CDIOptionsTest, EveryValueOfThePageIsKeptInTheProjectFileAndShownAgainAfterARestart)
{
    {
        auto form = Form();
        for (const auto &v : PageValues(*form))
            Enter(v.control, v.value);
        form->SaveSettings();
        for (const auto &v : PageValues(*form)) {
            SCOPED_TRACE(v.key);
            EXPECT_EQ(form->ReadProjectSetting(v.key), v.value);
            EXPECT_EQ(RegReadString(v.key, "Korvel"), "");
        }
    }
    ResetDisplaySettings();
    auto form = Form();
    form->LoadStartupSettings();
    for (const auto &v : PageValues(*form)) {
        SCOPED_TRACE(v.key);
        EXPECT_EQ(Shown(v.control), v.value);
    }
    const CDI &c = Globals.CDISettings;
    EXPECT_EQ(c.Style, 0);
    EXPECT_EQ(c.FirstIDX, 21);
    EXPECT_EQ(c.ThicknessColOffset, 20);
    EXPECT_EQ(c.NullCond, "1E-5");
    EXPECT_TRUE(c.IncludeDuplicates);
    EXPECT_EQ(c.DataType, 3);
}

TEST_F(CDIOptionsTest, ThePageFeedsTheReadingOptionsAndRedrawsEverySection)
{
    auto form = Form();
    CDIOptionsPage &page = *form->TabSheetCDIOptions;
    form->Data->AddDataSet("L1010.cdi");
    ModelSection *section = form->Data->GetDataSet(0)->Section();
    const CDI &c = Globals.CDISettings;

    section->NeedsRedraw = false;
    page.EditFirstIDX->setText(QStringLiteral("25"));
    EXPECT_EQ(c.FirstIDX, 25);
    EXPECT_TRUE(section->NeedsRedraw);

    struct Case {
        QLineEdit *edit;
        const char *text;
        int16_t CDI::*field;
        int16_t expected;
    } cases[] = {
        {page.EditFirstIDX, "abc", &CDI::FirstIDX, 25}, // not a number: kept
        {page.EditLastIDX, "70000", &CDI::LastIDX, 40}, // beyond 16 bits: kept
        {page.EditStnIDX, " 9", &CDI::StnIDX, 9},
        {page.EditCDIDataLabel, "x", &CDI::DataLabelIDX, -1}, // not a number: finds it by title
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.text);
        k.edit->setText(QString::fromLatin1(k.text));
        EXPECT_EQ(c.*k.field, k.expected);
    }

    // A value put in by the program runs no handler.
    page.EditSensorIDX->setProperty("Tag", 1);
    page.EditSensorIDX->setText(QStringLiteral("30"));
    page.EditSensorIDX->setProperty("Tag", 0);
    EXPECT_EQ(c.SensorHeightIDX, 9);

    // The column offset counts only with its thickness style, the multiplier with the growing one.
    page.EditThicknessColOffset->setText(QStringLiteral("4"));
    EXPECT_EQ(c.ThicknessColOffset, -1);
    page.RadioGroupThicknessStyle->setItemIndex(1);
    EXPECT_EQ(c.ThicknessColOffset, 4);
    EXPECT_FALSE(page.EditThicknessColOffset->isHidden());
    EXPECT_TRUE(page.EditCondThickness->isHidden());
    EXPECT_TRUE(page.EditCondThicknessMultiplier->isHidden());
    page.RadioGroupThicknessStyle->setItemIndex(2);
    EXPECT_EQ(c.ThicknessColOffset, -1);
    page.EditCondThicknessMultiplier->setText(QStringLiteral("1.25"));
    EXPECT_FLOAT_EQ(c.ThicknessMultiplier, 1.25f);
    page.EditCondThicknessMultiplier->setText(QStringLiteral("-3"));
    EXPECT_FLOAT_EQ(c.ThicknessMultiplier, 1.25f);
    EXPECT_FALSE(page.EditCondThicknessMultiplier->isHidden());
    EXPECT_FALSE(page.EditCondThickness->isHidden());

    // The style shows the options of its own kind of file.
    section->NeedsRedraw = false;
    page.RadioGroupCDIStyle->setItemIndex(0);
    EXPECT_EQ(c.Style, 0);
    EXPECT_TRUE(section->NeedsRedraw);
    EXPECT_FALSE(page.PanelCDIOptions->isHidden());
    EXPECT_TRUE(page.PanelCDIFlatOptions->isHidden());
    page.RadioGroupCDIStyle->setItemIndex(1);
    EXPECT_TRUE(page.PanelCDIOptions->isHidden());
    EXPECT_FALSE(page.PanelCDIFlatOptions->isHidden());

    page.CheckBoxLogCond->click();
    EXPECT_TRUE(c.LogCond);
}

TEST_F(CDIOptionsTest, RestoringThePageRunsNoEditHandlerAndFileValuesWin)
{
    // The registry holds an older style; the file's wins, and a bad column keeps the record's value.
    RegWriteString("CDI.Style", "1", "Korvel");
    RegWriteString("CDI.FirstIDX", "99", "Korvel");
    WriteIni({{"CDI.Style", "0"},
              {"CDI.ThicknessStyle", "1"},
              {"CDI.ThicknessColOffset", "6"},
              {"CDI.LastIDX", "many"}});

    auto form = Form();
    form->Data->AddDataSet("L1010.cdi");
    form->LoadStartupSettings();
    const CDIOptionsPage &page = *form->TabSheetCDIOptions;
    const CDI &c = Globals.CDISettings;
    EXPECT_EQ(c.Style, 0);
    EXPECT_EQ(c.FirstIDX, 20); // file-only key: the registry is not read
    EXPECT_EQ(c.LastIDX, 40);
    EXPECT_EQ(c.ThicknessColOffset, 6);
    EXPECT_EQ(FromUi(page.EditThicknessColOffset->text()), "6");
    EXPECT_FALSE(page.PanelCDIOptions->isHidden());
    for (QLineEdit *edit : {page.EditFirstIDX, page.EditThicknessColOffset})
        EXPECT_EQ(edit->property("Tag").toInt(), 0);
}

TEST_F(CDIOptionsTest, ColumnsOutOfRangeInTheProjectFileAreRefusedByNameAndTheDefaultUsed)
{
    // Cut to 16 bits, 65545 would read as column 9 and 65542 as 6, each without a word.
    WriteIni({{"CDI.StnIDX", "65542"},
              {"CDI.EastIDX", "65545"},
              {"CDI.NorthIDX", "8"},
              {"DH.SearchRadius", "70000"}});
    ScriptedInteraction ui;
    auto form = Started();
    const CDI &c = Globals.CDISettings;
    EXPECT_EQ(c.StnIDX, 6);
    EXPECT_EQ(c.EastIDX, 6);
    EXPECT_EQ(c.NorthIDX, 8);
    EXPECT_EQ(Globals.DHSettings.SearchRadius, 200);
    const std::vector<std::string> warnings = ui.Texts("warning");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("DH.SearchRadius=70000"), std::string::npos) << warnings[0];
    for (const char *part : {"Korvel.ini", "CDI.StnIDX=65542", "CDI.EastIDX=65545", "6 is used"})
        EXPECT_NE(warnings[1].find(part), std::string::npos) << part << " in " << warnings[1];
    EXPECT_EQ(FromUi(form->TabSheetCDIOptions->EditEastIDX->text()), "6");
    // The default is what is saved back.
    form->SaveSettings();
    EXPECT_EQ(form->ReadProjectSetting("CDI.StnIDX"), "6");
}
