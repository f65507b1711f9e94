// The sections' colour range: restored locked or unlocked from the project file, typed into the
// "Section Colour Settings" panel, spread over every line, and saved with the other ranges.

#include "app/aeminterp.h"
#include "app/colourcontroller.h"
#include "model/aeminterpdata.h"
#include "model/modelsection.h"
#include "tests/app/projectsettingsfixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using ResRangeTest = ProjectSettingsTest;

// Two lines, the second central, each with its own data range.
void AddLines(TMainForm &form)
{
    for (const char *name : {"L1.cdi", "L2.cdi"})
        form.Data->AddDataSet(name);
    for (int i = 0; i < 2; ++i) {
        ModelSection &s = *form.Data->GetDataSet(i)->Section();
        s.Loaded = true;
        s.MinRes = 1.0f + static_cast<float>(i);
        s.MaxRes = 100.0f * static_cast<float>(i + 1);
        s.MinLogRes = 0.0f;
        s.MaxLogRes = 2.0f + static_cast<float>(i);
    }
    form.View.SetLines({0, 1}, 1);
}

ModelSection &SectionOf(TMainForm &form, int line)
{
    return *form.Data->GetDataSet(line)->Section();
}

} // namespace

TEST_F(ResRangeTest, ALockedRangeFromTheFileColoursEveryLine)
{
    WriteIni({{"Res.Fixed", "1"}, {"Res.Min", "0.5"}, {"Res.Max", "250"}});
    auto form = Started();
    AddLines(*form);
    form->LoadSectionRanges();
    EXPECT_TRUE(form->PanelResRange->CheckBoxDefaultRes->isChecked());
    EXPECT_EQ(FromUi(form->PanelResRange->MinResEdit->text()), "0.5");
    EXPECT_EQ(FromUi(form->PanelResRange->MaxResEdit->text()), "250");
    for (int line : {0, 1}) {
        SCOPED_TRACE(line);
        const ModelSection &s = SectionOf(*form, line);
        EXPECT_FLOAT_EQ(s.ClipMinRes, 0.5f);
        EXPECT_FLOAT_EQ(s.ClipMaxRes, 250.0f);
        EXPECT_NEAR(s.ClipMaxLogRes, std::log10(250.0f), 1e-5);
        EXPECT_TRUE(s.ClipLocked);
    }
    form->PanelResRange->CheckBoxDefaultRes->click(); // unlocked: the range is saved as such
    form->SaveSectionRanges();
    EXPECT_EQ(form->ReadProjectSetting("Res.Fixed"), "0");
}

TEST_F(ResRangeTest, WithoutTheLockTheCentralLinesRangeIsSpreadToTheOthers)
{
    auto form = Started();
    AddLines(*form);
    form->LoadSectionRanges(); // no file: the defaults 0.01 to 1000 on the central line
    EXPECT_FALSE(form->PanelResRange->CheckBoxDefaultRes->isChecked());
    EXPECT_EQ(FromUi(form->PanelResRange->MinResEdit->text()), "0.01000");
    EXPECT_EQ(FromUi(form->PanelResRange->MaxResEdit->text()), "1000.00000");
    EXPECT_FLOAT_EQ(SectionOf(*form, 0).ClipMaxRes, 1000.0f);
    EXPECT_FALSE(SectionOf(*form, 0).ClipLocked);

    // Typed limits: Cancel keeps the sections, Apply and OK set them; OK closes the panel.
    form->ColourCommands->SetResRanges1Click();
    EXPECT_FALSE(form->PanelResRange->isHidden());
    form->PanelResRange->MinResEdit->setText(QStringLiteral("2"));
    form->PanelResRange->MaxResEdit->setText(QStringLiteral("300"));
    form->PanelResRange->ButtonResRangeCancel->click();
    EXPECT_FLOAT_EQ(SectionOf(*form, 0).ClipMaxRes, 1000.0f);
    EXPECT_TRUE(form->PanelResRange->isHidden());
    form->ColourCommands->SetResRanges1Click();
    form->PanelResRange->ButtonResRangeApply->click();
    EXPECT_FALSE(form->PanelResRange->isHidden());
    EXPECT_FLOAT_EQ(SectionOf(*form, 0).ClipMinRes, 2.0f);
    EXPECT_FLOAT_EQ(SectionOf(*form, 1).ClipMaxRes, 300.0f);
    form->PanelResRange->ButtonResRangeOK->click();
    EXPECT_TRUE(form->PanelResRange->isHidden());

    // In log mode the edits hold log10 limits; a text that is no number takes the data's own limit.
    form->Data->LogResistivity = true;
    form->PanelResRange->MinResEdit->setText(QStringLiteral("-1"));
    form->PanelResRange->MaxResEdit->setText(QStringLiteral("top"));
    form->PanelResRange->ButtonResRangeApply->click();
    EXPECT_FLOAT_EQ(SectionOf(*form, 0).ClipMinRes, 0.1f);
    EXPECT_FLOAT_EQ(SectionOf(*form, 0).ClipMaxLogRes, 3.0f); // the central line's data maximum
    EXPECT_FLOAT_EQ(SectionOf(*form, 0).ClipMaxRes, 1000.0f);
}

TEST_F(ResRangeTest, ARangeNeverMeasuredGivesTheStandardRange)
{
    auto form = Started();
    AddLines(*form);
    SectionOf(*form, 1).MinRes = 1e9f;
    SectionOf(*form, 1).MinLogRes = 1e9f;
    form->PanelResRange->CheckBoxDefaultRes->setChecked(true);
    form->Data->LogResistivity = true;
    form->ColourCommands
        ->ApplyTypedResRange(); // empty edits: the central line's extents, which were never found
    for (int line : {0, 1}) {
        EXPECT_FLOAT_EQ(SectionOf(*form, line).ClipMaxLogRes, 3.0f);
        EXPECT_FLOAT_EQ(SectionOf(*form, line).ClipMaxRes, 1000.0f);
        EXPECT_FLOAT_EQ(SectionOf(*form, line).ClipMinRes, 0.0f);
    }
}
