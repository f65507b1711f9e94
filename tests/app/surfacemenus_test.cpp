// The surface commands of the main window (the "Set Interp Surface" menu, the F12 panel, the labels of
// the current surface and its description), File > Exit, and the file types of the File Setup page,
// driven headless on a copy of the demo project.

#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/filesetuppage.h"
#include "app/linetoolbar.h"
#include "app/surfaceselectpanel.h"
#include "core/inlines.h"
#include "core/myutils_colour.h"
#include "core/namevaluelist.h"
#include "core/ui/radiogroup.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "platform/uitext.h"
#include "tests/app/windowfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <fstream>
#include <gtest/gtest.h>

namespace {

// Key presses as the user types them into a widget.
void Press(QWidget *widget, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        Press(widget, c.toUpper().unicode(), QString(c));
}

using SurfaceMenus = DemoWindowTest;

} // namespace

TEST_F(SurfaceMenus, F12ShowsThePanelOverTheSections)
{
    TMainForm &form = Start();
    SurfaceSelectPanel *panel = form.PanelIntSurfaceSelect;
    ASSERT_FALSE(form.SectionImages.empty());
    form.SelectSurface1->trigger();
    ASSERT_TRUE(panel->isVisible());
    // What the user finds under the mouse in the middle of the panel is the panel, not a section.
    QWidget *page = panel->parentWidget();
    const QPoint centre = panel->geometry().center();
    QWidget *hit = page->childAt(centre);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == panel || panel->isAncestorOf(hit)) << FromUi(hit->objectName());
    form.SelectSurface1->trigger();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(SurfaceMenus, TheSurfaceMenuMakesASurfaceCurrentAndTheLabelsShowItsNameColourAndDescription)
{
    {
        NameValueList readme;
        readme.SetValue("A", "Top of conductor");
        readme.SetValue("C", "Base of cover");
        ASSERT_TRUE(readme.SaveToFile(project + "/InterpLayer_Readme.txt"));
    }
    TMainForm &form = Start();
    ASSERT_EQ(form.SurfaceItems.size(), 5u);
    EXPECT_EQ(FromUi(form.SurfaceItems[2]->text()), "Interp 3");
    EXPECT_EQ(form.SurfaceItems[2]->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(FromUi(form.PanelIntSurfaceSelect->RadioGroup1->items().at(2)), "Surface C - F3");
    EXPECT_EQ(FromUi(form.ToolBar1->LabelImageInterpColour2->text()), "A");
    EXPECT_EQ(FromUi(form.ToolBar1->EditInterpLayerDesc->text()), "Top of conductor");

    form.SurfaceItems[2]->trigger(); // "Interp 3"
    EXPECT_EQ(form.PanelIntSurfaceSelect->CurrentSurface(), 2);
    EXPECT_EQ(InterpLayer.Current, 2);
    for (size_t s = 0; s < form.SurfaceItems.size(); ++s)
        EXPECT_EQ(form.SurfaceItems[s]->isChecked(), s == 2) << s;
    const int line = form.View.CentralLine();
    EXPECT_NE(form.Data->GetDataSet(line)->Interp->FileName.find("-interp3.csv"), std::string::npos);
    for (QLabel *label :
         {form.ToolBar1->LabelImageInterpColour2, form.PanelIntSurfaceSelect->LabelImageInterpColour}) {
        EXPECT_EQ(FromUi(label->text()), "C");
        EXPECT_EQ(label->palette().color(QPalette::WindowText), ToQColor(InterpLayer.Colours[2]));
        EXPECT_EQ(label->palette().color(QPalette::Window), ToQColor(ContrastColour(InterpLayer.Colours[2])));
    }
    EXPECT_EQ(FromUi(form.ToolBar1->EditInterpLayerDesc->text()), "Base of cover");

    // Choosing on the panel ticks the menu item; a surface without a description shows none.
    form.PanelIntSurfaceSelect->RadioGroup1->setItemIndex(4);
    EXPECT_TRUE(form.SurfaceItems[4]->isChecked());
    EXPECT_FALSE(form.SurfaceItems[2]->isChecked());
    EXPECT_EQ(FromUi(form.ToolBar1->LabelImageInterpColour2->text()), "E");
    EXPECT_EQ(FromUi(form.ToolBar1->EditInterpLayerDesc->text()), "");

    // A description typed for the current surface is kept in the project folder's file.
    Type(form.ToolBar1->EditInterpLayerDesc, QStringLiteral("Basement"));
    NameValueList readme;
    ASSERT_TRUE(readme.LoadFromFile(project + "/InterpLayer_Readme.txt"));
    EXPECT_EQ(readme.Value("E"), "Basement");
    EXPECT_EQ(readme.Value("C"), "Base of cover");
}

TEST_F(SurfaceMenus, FileExitClosesTheWindow)
{
    TMainForm &form = Start();
    ASSERT_NE(form.MenuExit, nullptr);
    EXPECT_EQ(form.menuBar()->actions().front()->menu()->actions().front(), form.MenuExit);
    form.MenuExit->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.Closing);
}

TEST_F(SurfaceMenus, SelectedFileTypesAndTheTypedMaskReadTheFolderAgain)
{
    TMainForm &form = Start();
    FileSetupPage &page = *form.TabSheetFileSetup;
    EXPECT_FALSE(page.ButtonApplyFileTypes->isEnabled());
    page.CheckBoxOverrideFileTypes->click();
    EXPECT_TRUE(page.ButtonApplyFileTypes->isEnabled());
    page.CheckListBoxFileTypes->item(1)->setCheckState(Qt::Checked); // *.tem
    page.ButtonApplyFileTypes->click();
    EXPECT_EQ(page.FilenameMask(), "*.tem");
    ASSERT_EQ(form.ToolBar1->LineCount(), 7);
    for (const std::string &name : page.Files())
        EXPECT_EQ(name.substr(name.size() - 4), ".tem") << name;
    EXPECT_EQ(form.ToolBar1->CurrentName(), "L1000.tem");

    // Nothing ticked applies "*.mdb"; the demo has none, so the folder's section files are found.
    page.CheckListBoxFileTypes->item(1)->setCheckState(Qt::Unchecked);
    page.ButtonApplyFileTypes->click();
    EXPECT_EQ(page.FilenameMask(), "*.cdi");
    EXPECT_EQ(form.ToolBar1->CurrentName(), "L1000.cdi");

    // Enter in the mask field applies the typed mask.
    page.EditFilenameMask->setText(QStringLiteral("L101*.tem;L102*.tem"));
    Press(page.EditFilenameMask, Qt::Key_Return);
    EXPECT_EQ(page.Files(), (std::vector<std::string>{"L1010.tem", "L1020.tem"}));
    EXPECT_EQ(form.ToolBar1->LineCount(), 2);
    // The field's key handler: Enter of the keypad applies as well; other keys are the field's own.
    page.EditFilenameMask->setText(QStringLiteral("L1030*.tem"));
    EXPECT_FALSE(page.EditFilenameMaskKeyDown(Qt::Key_A));
    EXPECT_EQ(form.ToolBar1->LineCount(), 2);
    EXPECT_TRUE(page.EditFilenameMaskKeyDown(Qt::Key_Enter));
    EXPECT_EQ(page.Files(), (std::vector<std::string>{"L1030.tem"}));
}

TEST_F(SurfaceMenus, TheExaggerationPopUpTwinsApplyAndTickWithTheMenu)
{
    TMainForm &form = Start();
    ASSERT_EQ(form.VETwins.size(), form.VEItems.size());
    EXPECT_EQ(form.VETwins.front()->objectName(), QStringLiteral("pCustom"));
    EXPECT_EQ(form.VETwins.back()->objectName(), QStringLiteral("pVE10"));
    auto twin = [&](const char *name) { return form.PopupMenuVE->findChild<QAction *>(QLatin1String(name)); };
    ASSERT_NE(twin("pVE4"), nullptr);
    twin("pVE4")->trigger();
    EXPECT_FLOAT_EQ(form.View.VerticalExaggeration, 4.0f);
    for (size_t k = 0; k < form.VEItems.size(); ++k) {
        const bool four = form.VEItems[k]->objectName() == QLatin1String("VE4");
        EXPECT_EQ(form.VEItems[k]->isChecked(), four) << k;
        EXPECT_EQ(form.VETwins[k]->isChecked(), four) << k;
    }
    // The menu item ticks its twin as well.
    form.VE2->trigger();
    EXPECT_TRUE(twin("pVE2")->isChecked());
    EXPECT_FALSE(twin("pVE4")->isChecked());
}
