// Options of the section drawing kept in menu items: a stored option reaches the code that uses it at
// start-up, and a value changed by its command is used by the very next drawing.

#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/sectionediting.h"
#include "app/sectionimage.h"
#include "core/namevaluelist.h"
#include "tests/app/windowfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <QAction>
#include <QImage>

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

class DrawingOptions : public DemoWindowTest {
protected:
    void Store(const std::string &key, const std::string &value)
    {
        NameValueList ini;
        ASSERT_TRUE(ini.LoadFromFile(project + "/Korvel.ini"));
        ini.SetValue(key, value);
        ASSERT_TRUE(ini.SaveToFile(project + "/Korvel.ini"));
    }
    QImage CentralPicture() const
    {
        SectionImage *image = MainForm->SectionImageOf(MainForm->View.CentralLine());
        return image ? image->Picture().copy() : QImage();
    }
};

} // namespace

TEST_F(DrawingOptions, AStoredAutoInterpolateReachesTheEditorAtStartUp)
{
    for (const bool on : {true, false}) {
        Store("Interpolate.Auto", on ? "1" : "0");
        TMainForm &form = Start();
        EXPECT_EQ(form.AutoInterpolate1->isChecked(), on);
        EXPECT_EQ(form.Editing().AutoInterpolate, on);
        // However the tick changes, the editor follows it.
        form.AutoInterpolate1->setChecked(!on);
        EXPECT_EQ(form.Editing().AutoInterpolate, !on);
        DestroyApplicationForms();
    }
}

TEST_F(DrawingOptions, TheNextDrawingUsesAValueJustEntered)
{
    struct Case {
        const char *what;
        std::function<QAction *(TMainForm &)> item;
        std::function<std::string(TMainForm &)> current; // the value shown before, as typed
        const char *entered;
    };
    const Case cases[] = {
        {"bottom layer thickness", [](TMainForm &f) { return f.BottomLayerThickness1; },
         [](TMainForm &f) { return std::to_string(TMainForm::TagOf(f.BottomLayerThickness1)); }, "40"},
        {"max section depth", [](TMainForm &f) { return f.MaxSectionDepth1; },
         [](TMainForm &f) { return std::to_string(TMainForm::TagOf(f.MaxSectionDepth1)); }, "30"},
        {"vertical exaggeration", [](TMainForm &f) { return f.Custom1; },
         [](TMainForm &f) { return std::to_string(f.View.VerticalExaggeration); }, "7.5"},
    };
    TMainForm &form = Start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage before = CentralPicture();
        ASSERT_FALSE(before.isNull());
        const std::string shown = c.current(form);
        ScriptedInteraction ui;
        ui.ExpectDialog("input", c.entered);
        c.item(form)->trigger();
        EXPECT_NE(CentralPicture(), before) << "the new value was not drawn";
        // The value, not anything else, made the difference: entering the old one draws the old picture.
        ui.ExpectDialog("input", shown);
        c.item(form)->trigger();
        EXPECT_EQ(CentralPicture(), before);
        EXPECT_TRUE(ui.AllUsed());
    }
}

TEST_F(DrawingOptions, TheSystemHeightPathIsDrawnInsideTheSection)
{
    TMainForm &form = Start();
    auto greyPixels = [](const QImage &picture) {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                n += (picture.pixel(x, y) & 0xFFFFFF) == 0x808080;
        return n;
    };
    const QImage before = CentralPicture();
    ASSERT_FALSE(before.isNull());
    form.ViewSystemHeight1->trigger();
    ASSERT_TRUE(form.ViewSystemHeight1->isChecked());
    // The path runs the whole width of the line: at least one grey pixel in most columns.
    const QImage shown = CentralPicture();
    EXPECT_GT(greyPixels(shown) - greyPixels(before), shown.width() * 3 / 4);
}

TEST_F(DrawingOptions, LinesWhoseBearingsShouldComeFromAMissingTableSwitchTheArrowsOff)
{
    Start();
    const std::string table = root + "/dirs.csv";
    std::ofstream(table) << "Line,Bearing\r\n1030,45\r\n";
    struct Case {
        bool fromTable; // the lines' bearings come from the line-direction table
        bool tableLoaded;
        bool arrows;
    } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.fromTable) + std::to_string(c.tableLoaded));
        MainForm->Data->LineDirectionsFromTable = c.fromTable;
        Globals.Directions.Load(c.tableLoaded ? table : std::string());
        Globals.ShowLineDir = true;
        MainForm->Reload1Click();
        EXPECT_EQ(Globals.ShowLineDir, c.arrows);
    }
    Globals.Directions.Load(std::string());
}
