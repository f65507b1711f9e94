// The grid-surface group: restored from both stores with the factor and offset written as the
// project file had them, changed by its controls, and saved to the store each key belongs to.

#include "app/aeminterp.h"
#include "core/myutils_registry.h"
#include "core/ui/radiogroup.h"
#include "model/globalobject.h"
#include "platform/uitext.h"
#include "tests/app/projectsettingsfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using GridSurfaceTest = ProjectSettingsTest;

namespace {

// Reaches the controls that a started window restores from two stores: the grid's file name from
// the registry, the other keys used here from the project file. The tests edit these controls,
// look at Globals for the effect at once, and call SaveSettings to see which store takes each key.
// The reference lasts no longer than the form.
GridSurfaceGroup &Group(TMainForm &form)
{
    return *form.TabSheet4Colouring->GroupBoxSampleGrid;
}

} // namespace

TEST_F(GridSurfaceTest, FactorAndOffsetAreShownWithTheDigitsOfTheProjectFile)
{
    // Text and number are kept apart: 0.25 and 0.250 give the same factor but must be shown as
    // they were written.
    struct Case {
        const char *stored;
        const char *shownFactor;
        float factor;
    } cases[] = {
        {"0.25", "0.25", 0.25f},
        {"0.250", "0.250", 0.25f},
        {"2", "2.0", 2.0f}, // at least one decimal, as the column measure gives        {"", "1", 1.0f}, //
                            // absent: the current factor
        {"abc", "1", 1.0f}, // not a number: kept
        {"-1.5", "-1.5", -1.5f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Globals outlives each window, so the factor of the pass before would remain. The case
        // abc follows 2 and keeps the current factor, which must be 1 again by then.
        ResetDisplaySettings();
        WriteIni({{"GridSample.Factor", c.stored}, {"GridSample.Offset", "12.50"}});
        auto form = Started();
        EXPECT_EQ(FromUi(Group(*form).EditSampleGridFactor->text()), c.shownFactor);
        EXPECT_FLOAT_EQ(Globals.GridSurfaceFactor, c.factor);
        EXPECT_EQ(FromUi(Group(*form).EditSampleGridOffset->text()), "12.50");
        EXPECT_FLOAT_EQ(Globals.GridSurfaceOffset, 12.5f);
    }
}

TEST_F(GridSurfaceTest, TheGroupFeedsTheDisplaySettingsAndEachKeyGoesToItsStore)
{
    RegWriteString("GridSample.Name", "/grids/mag.grd", "Korvel");
    WriteIni({{"GridSample.On", "1"}, {"GridSample.DisplayOrder", "1"}, {"GridSample.Colour", "255"}});
    {
        auto form = Started();
        EXPECT_TRUE(Group(*form).CheckBoxSampleGridFile->isChecked());
        EXPECT_EQ(FromUi(Group(*form).EditSampleGridFile->text()), "/grids/mag.grd");
        EXPECT_EQ(Globals.GridSurfaceFile, "/grids/mag.grd");
        EXPECT_EQ(Group(*form).RadioGroupSampleGridDisplayOrder->itemIndex(), 1);
        EXPECT_EQ(Group(*form).ShapeSampleGridLineColour->property("PenColour").toUInt(), 255u);

        // setText alone is enough: the change reaches Globals as the text is edited, with no
        // button to confirm it.
        Group(*form).EditSampleGridFactor->setText(QStringLiteral("0.5"));
        EXPECT_FLOAT_EQ(Globals.GridSurfaceFactor, 0.5f);
        Group(*form).EditSampleGridOffset->setText(QStringLiteral("up"));
        EXPECT_FLOAT_EQ(Globals.GridSurfaceOffset, 0.0f);
        Group(*form).EditSampleGridOffset->setText(QStringLiteral("-20"));
        Group(*form).RadioGroupSampleGridDisplayOrder->setItemIndex(0);
        EXPECT_EQ(Globals.GridDisplayOrder, 0);

        ScriptedInteraction ui;
        ui.ExpectDialog("open", "/grids/dem.grd");
        Group(*form).ButtonSetEditSampleGridFile->click();
        EXPECT_EQ(Globals.GridSurfaceFile, "/grids/dem.grd");
        // 65280 is 0xFF00 in decimal; the dialog's answer and the stored text use the same decimal
        // form.
        ui.ExpectDialog("colour", "65280");
        Group(*form).Button1->click();
        EXPECT_EQ(Globals.GridSurfaceColour, 65280u);
        ui.ExpectDialog("colour", std::nullopt); // cancelled: the colour stays
        Group(*form).Button1->click();
        EXPECT_EQ(Globals.GridSurfaceColour, 65280u);

        Group(*form).CheckBoxSampleGridFile->click(); // off: the status panel empties
        EXPECT_FALSE(Globals.GridSurfaceOn);
        EXPECT_TRUE(form->StatusPanels->Text(12).empty());
        Group(*form).CheckBoxSampleGridFile->click();
        EXPECT_EQ(form->StatusPanels->Text(12), "/grids/dem.grd");
        form->SaveSettings();
        EXPECT_EQ(form->ReadProjectSetting("GridSample.Factor"), "0.5");
        EXPECT_EQ(form->ReadProjectSetting("GridSample.Offset"), "-20");
        // The factor must be absent from the registry, so a key written to both stores would show
        // here.
        EXPECT_EQ(RegReadString("GridSample.Factor", "Korvel"), "");
        EXPECT_EQ(RegReadString("GridSample.Name", "Korvel"), "/grids/dem.grd");
        EXPECT_EQ(form->ReadProjectSetting("GridSample.Colour"), "65280");
    }
    // Clears what the first window left in memory, so that the second must take its values from
    // the two stores.
    ResetDisplaySettings();
    auto form = Started();
    EXPECT_EQ(FromUi(Group(*form).EditSampleGridFile->text()), "/grids/dem.grd");
    // Saved as -20 and shown as -20.0, since a whole number gets one decimal.
    EXPECT_EQ(FromUi(Group(*form).EditSampleGridOffset->text()), "-20.0");
    EXPECT_EQ(Group(*form).RadioGroupSampleGridDisplayOrder->itemIndex(), 0);
}
