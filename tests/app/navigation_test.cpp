// View navigation in the main window on a copy of the demo project: the toolbar, menus, wheel and
// keys move the shared view; the navigation palette, the keyboard help with its printing, the Esc
// actions, the hot keys, and the two small dialogs.

#include "app/aeminterp.h"
#include "app/aemplanmap.h"
#include "app/aemselectlist.h"
#include "app/helppage.h"
#include "app/imagebox.h"
#include "app/linetoolbar.h"
#include "app/modal.h"
#include "app/sectionediting.h"
#include "app/sectionimage.h"
#include "app/surfaceselectpanel.h"
#include "app/toolnavigation.h"
#include "app/viewnavigation.h"
#include "core/myutils_files.h"
#include "core/ui/setranges.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "tests/app/windowfixture.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Fixture for tests in the main window. It fixes the screen resolution so that map scales give the
// same numbers on any screen. The static helpers read the view through MainForm, so they may be
// called only once a test has started the window.
class NavigationTest : public DemoWindowTest {
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        SetScreenPixelsPerInch(96);
    }
    void TearDown() override
    {
        // Undoes the fixed resolution, in the reverse order of SetUp, so that it does not reach a
        // later test in the same process.
        SetScreenPixelsPerInch(0);
        DemoWindowTest::TearDown();
    }
    // The window on the fourth line, drawn.
    TMainForm &StartOnLine(int line)
    {
        // Lines count from 0, so 3 is the fourth. The row is set first and the change handler
        // called after it, so the handler works with the new line.
        TMainForm &form = Start();
        form.ToolBar1->SetCurrentLine(line);
        form.FilesComboBoxChange();
        return form;
    }
    // Returns a copy, so limits taken before a command can be compared with those after it.
    static ViewLimits Limits() { return ViewLimits::Of(*MainForm->Data); }
    // The reference belongs to the line that is central at the time of the call. After a change of
    // line it must be fetched again.
    static ModelSection &Central()
    {
        return *MainForm->Data->GetDataSet(MainForm->View.CentralLine())->Section();
    }
    static float Width(const ViewLimits &v) { return v.LastStation - v.FirstStation; }
    static float Centre(const ViewLimits &v) { return (v.LastStation + v.FirstStation) / 2; }
};

// Counts page objects by their markers in the raw bytes. The page marker is also the beginning of
// the "/Type /Pages" marker of the page tree, so those are taken off: two pages under one tree
// node give 3 - 1 = 2. A file that cannot be opened gives -1, which no expected count equals.
int PdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    return static_cast<int>(bytes.count("/Type /Page") - bytes.count("/Type /Pages"));
}

} // namespace

TEST_F(NavigationTest, ZoomPanAndPageMoveTheSharedView)
{
    TMainForm &form = StartOnLine(3);
    const ViewLimits start = Limits();
    ASSERT_GT(Width(start), 10);
    // The width is set away from 1 so that the reset made by zooming in can be seen.
    form.SetRibbonWidth(3);
    form.ToolButtonZoomIn->trigger();
    ViewLimits v = Limits();
    // Zooming in keeps 0.6 of the width around the same centre: 1000 stations become 600, with 200
    // cut at each end.
    EXPECT_NEAR(Width(v), 0.6 * Width(start), 0.01);
    EXPECT_NEAR(Centre(v), Centre(start), 0.01);
    EXPECT_EQ(form.RibbonWidth, 1);
    // The RL span follows from the stations, the image's aspect and the exaggeration.
    const int w = Central().ImageWidth, h = Central().ImageHeight;
    // Stations per pixel, taken from the whole stations at both ends. With stations 100.7 to
    // 1100.2 on 500 pixels it is (1100 - 100) / 500 = 2, and an image 200 pixels high at
    // exaggeration 4 then spans 200 * 2 / 4 = 100 in RL.
    const double p = (std::trunc(v.LastStation) - std::trunc(v.FirstStation)) / w;
    EXPECT_NEAR(v.HighRL - v.LowRL, h * p / form.View.VerticalExaggeration, 0.01);

    // Ctrl with the wheel back zooms out.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&form, &wheel);
    // Zooming out widens by 1.5, not by the inverse of zooming in, so one step each way gives 0.6
    // * 1.5 = 0.9 of the first width.
    EXPECT_NEAR(Width(Limits()), 0.9 * Width(start), 0.01);

    // A shaky click does not pan; a page left moves the width less 100 pixels to lower stations.
    v = Limits();
    // The flag was set by the zooms, so it is cleared to show whether the small pan sets it again.
    form.ViewChanged = false;
    form.PanBy(4, 5);
    EXPECT_EQ(Limits().FirstStation, v.FirstStation);
    EXPECT_FALSE(form.ViewChanged);
    form.PageLeftMenu->trigger();
    // With an image 600 pixels wide over 1200 stations, a page is 500 / 600 * 1200 = 1000
    // stations, so 100 pixels of the old view stay in sight.
    EXPECT_NEAR(Limits().FirstStation, v.FirstStation - (w - 100.0) / w * Width(v), 0.05);
    EXPECT_TRUE(form.ViewChanged);
    form.PageRightMenu->trigger();
    EXPECT_NEAR(Limits().FirstStation, v.FirstStation, 0.05);
}

TEST_F(NavigationTest, FitEndsTopAndMapScale)
{
    TMainForm &form = StartOnLine(3);
    ModelSection &s = Central();
    form.MenuFitWidth->trigger();
    // Fitting uses the section's own limits exactly, without the margin of 5 stations that the two
    // end buttons leave.
    EXPECT_EQ(Limits().FirstStation, s.MinStation);
    EXPECT_EQ(Limits().LastStation, s.MaxStation);
    EXPECT_EQ(Limits().HighRL, s.MaxRL);

    form.ToolButtonZoomIn->trigger();
    // The width is kept to show that going to either end moves the zoomed view without resizing
    // it.
    const float zoomed = Width(Limits());
    form.ToolButton3->trigger();
    EXPECT_EQ(Limits().FirstStation, s.MinStation - 5);
    EXPECT_NEAR(Width(Limits()), zoomed, 5); // whole stations at each end
    form.ToolButton5->trigger();
    EXPECT_EQ(Limits().LastStation, s.MaxStation + 5);
    EXPECT_NEAR(Width(Limits()), zoomed, 5); // whole stations at each end

    // The top of the view is lifted 500 above the section, so the button has something to bring
    // back.
    form.Data->ViewMaxRL = s.MaxRL + 500;
    form.ToolButtonTopOfProfile->trigger();
    EXPECT_EQ(Limits().HighRL, s.MaxRL);

    // 1:10,000 at 96 pixels per inch: the image's width in metres on the screen times 10,000.
    QAction *scale = nullptr;
    // The item is found by object name, so the test does not depend on the order of the scales in
    // the menu.
    for (QAction *item : form.ScaleItems)
        if (item->objectName() == QLatin1String("MenuScale10000"))
            scale = item;
    ASSERT_NE(scale, nullptr);
    // Read before the trigger, because the left end stays in place and the new right end is
    // computed from it.
    const int32_t first = s.XToStation(0);
    scale->trigger();
    // An inch is 0.0254 m, so 960 pixels at 96 per inch are 0.254 m on the screen and 2540 m at
    // this scale. From station 100 the view then ends at 2640. The result is cut to a whole
    // station.
    EXPECT_EQ(Limits().LastStation, std::trunc(first + 10000 * s.ImageWidth * 0.0254 / 96));
}

TEST_F(NavigationTest, BadScalesAreRefusedWithAMessageAndTheViewStays)
{
    TMainForm &form = StartOnLine(3);
    const ViewLimits before = Limits();
    QAction *item = form.ScaleItems.front();
    // The item's Tag is read as the scale when it is triggered, so one item can stand for all four
    // refusals: text, zero, a negative number and nothing at all.
    for (const char *tag : {"abc", "0", "-2500", ""}) {
        // A new recorder in each pass makes the count of one apply to that pass alone.
        ScriptedInteraction ui;
        item->setProperty("Tag", QString::fromLatin1(tag));
        item->trigger();
        EXPECT_EQ(ui.Texts("error").size(), 1u) << tag;
        EXPECT_EQ(Limits().LastStation, before.LastStation) << tag;
        EXPECT_EQ(Limits().FirstStation, before.FirstStation) << tag;
    }
    ScriptedInteraction ui;
    // The function itself refuses a bad scale too, not only the menu items that lead to it.
    form.SetHorizontalScale(0);
    EXPECT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_EQ(Limits().LastStation, before.LastStation);
}

TEST_F(NavigationTest, ToolButtonsSetOneModeAndTheSectionCursors)
{
    TMainForm &form = StartOnLine(3);
    SectionImage *image = form.SectionImageOf(form.View.CentralLine());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->cursor().shape(), Qt::CrossCursor);
    // The steps build on each other: each begins in the mode the one before left. The same button
    // twice in a row is therefore a press followed by a release.
    struct Step {
        QAction *button;
        SectionTool tool;
        Qt::CursorShape cursor;
    } steps[] = {
        {form.ToolButtonPan, SectionTool::Pan, Qt::SizeHorCursor},
        {form.ToolButtonPan, SectionTool::Point, Qt::CrossCursor}, // released: point mode
        {form.ToolButtonRub, SectionTool::Erase, Qt::UpArrowCursor},
        {form.ToolButtonPoint, SectionTool::Point, Qt::CrossCursor},
        {form.ToolButtonPoint, SectionTool::Pan, Qt::SizeHorCursor}, // released: pan mode
    };
    for (const Step &s : steps) {
        s.button->trigger();
        EXPECT_EQ(form.Editing().Tool, s.tool) << FromUi(s.button->objectName());
        // The three ticks are added as 0 or 1, so a sum of 1 means exactly one button is down,
        // also after a release.
        EXPECT_EQ(form.ToolButtonPoint->isChecked() + form.ToolButtonPan->isChecked() +
                      form.ToolButtonRub->isChecked(),
                  1);
        EXPECT_EQ(image->cursor().shape(), s.cursor) << FromUi(s.button->objectName());
    }
}

TEST_F(NavigationTest, ThePaletteDrivesTheWindowAndCRRemembersThePageDirection)
{
    TMainForm &form = StartOnLine(3);
    ASSERT_NE(FormNavigation, nullptr);
    // The buttons are addressed by index below, up to 17, so a wrong count must stop the test
    // here.
    ASSERT_EQ(FormNavigation->Buttons().size(), 18u);
    for (QToolButton *button : FormNavigation->Buttons()) {
        EXPECT_EQ(button->size(), QSize(44, 44));
        EXPECT_TRUE(button->font().bold());
    }
    EXPECT_EQ(FromUi(FormNavigation->Buttons()[14]->toolTip()),
              "Retrun to left and either Page Up or Page Down");

    form.NavigationWindow1->trigger();
    EXPECT_TRUE(FormNavigation->isVisible());

    // Right after start-up "CR" pages down (to lower lines) and returns to the left end.
    FormNavigation->Buttons()[14]->click();
    EXPECT_EQ(form.ToolBar1->CurrentLine(), 2);
    EXPECT_EQ(Limits().FirstStation, Central().MinStation - 5);
    FormNavigation->Buttons()[5]->click(); // "Page Up Sections"
    EXPECT_EQ(form.ToolBar1->CurrentLine(), 3);
    FormNavigation->Buttons()[14]->click();
    EXPECT_EQ(form.ToolBar1->CurrentLine(), 4);
    EXPECT_EQ(FormNavigation->LastPageDirection, 1);

    const float width = Width(Limits());
    // Measured against the width just before the click, as the line changes have moved the view
    // since the start. The factor is that of the toolbar's zoom button.
    FormNavigation->Buttons()[6]->click();
    EXPECT_NEAR(Width(Limits()), 0.6 * width, 0.01);
    // The palette sets the same mode as the toolbar, so the toolbar's own tick has to follow, as
    // checked below.
    FormNavigation->Buttons()[10]->click();
    EXPECT_EQ(form.Editing().Tool, SectionTool::Erase);
    FormNavigation->Buttons()[11]->click();
    EXPECT_EQ(form.Editing().Tool, SectionTool::Pan);
    EXPECT_TRUE(form.ToolButtonPan->isChecked());

    // The last button only hides the palette; the object stays and can still be asked whether it
    // is visible.
    FormNavigation->Buttons()[17]->click();
    EXPECT_FALSE(FormNavigation->isVisible());
}

TEST(NavigationPalette, PageDirectionIsKeptWithoutAMainWindow)
{
    // This test is about a palette on its own, so it must not run while another test's window is
    // alive.
    ASSERT_EQ(MainForm, nullptr);
    TFormNavigation palette;
    EXPECT_EQ(palette.LastPageDirection, 0);
    // Button 5 pages up and stores 1, button 8 pages down and stores 0. The direction is stored
    // even when there is no window to move.
    palette.ClickButton(5);
    EXPECT_EQ(palette.LastPageDirection, 1);
    palette.ClickButton(8);
    EXPECT_EQ(palette.LastPageDirection, 0);
    palette.ClickButton(14); // nothing to move
    // Button 14 uses the stored direction but does not change it.
    EXPECT_EQ(palette.LastPageDirection, 0);
}

TEST_F(NavigationTest, EscRunsTheTickedActionsUnlessThePlanMapIsShown)
{
    TMainForm &form = StartOnLine(3);
    QListWidget *esc = form.TabSheetHelp->CheckListBoxEscKey;
    ASSERT_EQ(esc->count(), 5);
    // Sets all five items on each call, so no tick is left from the call before.
    auto tick = [esc](std::initializer_list<int> on) {
        for (int i = 0; i < 5; ++i)
            esc->item(i)->setCheckState(std::find(on.begin(), on.end(), i) != on.end() ? Qt::Checked
                                                                                       : Qt::Unchecked);
    };
    // Esc is sent as an event to the window, so it takes the window's normal key handling rather
    // than a direct call.
    auto pressEsc = [&form] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &key);
    };
    // Both are hidden first: the third action switches the palette, so its state must be known,
    // and a visible plan map would keep Esc for itself.
    FormNavigation->hide();
    AEMPlanMapForm->hide();
    tick({});
    pressEsc();
    EXPECT_FALSE(FormNavigation->isVisible());
    // The action switches the palette, so the first Esc shows it and the second hides it again.
    tick({2});
    pressEsc();
    EXPECT_TRUE(FormNavigation->isVisible());
    pressEsc();
    EXPECT_FALSE(FormNavigation->isVisible());
    // With the plan map shown Esc is the map's own.
    tick({0, 1, 2});
    AEMPlanMapForm->show();
    pressEsc();
    // The palette's action is ticked, so the palette would have appeared if the window had run its
    // actions.
    EXPECT_FALSE(FormNavigation->isVisible());
    EXPECT_TRUE(AEMPlanMapForm->isVisible());
}

TEST_F(NavigationTest, ArrowKeysAndTheWheelStepThroughTheLines)
{
    TMainForm &form = StartOnLine(3);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    form.FormKeyDown(&down);
    // An accepted event tells the caller that the key has been used.
    EXPECT_TRUE(down.isAccepted());
    // The toolbar's list and the shared view each hold the current line, so both are checked after
    // every step.
    EXPECT_EQ(form.ToolBar1->CurrentLine(), 4);
    EXPECT_EQ(form.View.CentralLine(), 4);
    // One notch forward goes back a line, from 4 to 3. No modifier is held, since with Ctrl the
    // wheel zooms instead.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&form, &wheel);
    EXPECT_EQ(form.ToolBar1->CurrentLine(), 3);
    EXPECT_EQ(form.View.CentralLine(), 3);
}

TEST_F(NavigationTest, MinAndMaxRLJumpsGoToTheirLinesOnly)
{
    TMainForm &form = StartOnLine(3);
    // The labels are replaced by known names: the lowest RL points to row 5 of the list, the
    // highest to a line the list does not have.
    form.PlanExtents[2].minLabel = FromUi(form.ToolBar1->FilesComboBox->itemText(5));
    form.PlanExtents[2].maxLabel = "L9999.cdi";
    form.ToolButtonMinRL->trigger();
    EXPECT_EQ(form.View.CentralLine(), 5);
    form.ToolButtonMaxRL->trigger(); // no longer a line of the list
    EXPECT_EQ(form.View.CentralLine(), 5);
}

TEST_F(NavigationTest, AlternateHotKeysSwapTheKeysAndRelabelTheSurfaces)
{
    TMainForm &form = Start();
    QRadioButton *a = form.PanelIntSurfaceSelect->RadioGroup1->button(0);
    ASSERT_NE(a, nullptr);
    // The alternate keys are switched on and then off, so the way back is tested as well.
    for (const bool alternate : {true, false}) {
        form.MenuUseAlternateHotKeys->setChecked(alternate);
        EXPECT_EQ(FromUi(a->text()), alternate ? "Surface A - Ctrl+1" : "Surface A - F1");
        // Index 2 is the third surface, hence the 3 in its key. Surfaces and end node modes trade
        // their keys in the same step, so the two groups do not claim one key at the same time.
        EXPECT_EQ(form.SurfaceItems[2]->shortcut(), QKeySequence(QLatin1String(alternate ? "Ctrl+3" : "F3")));
        EXPECT_EQ(form.EndNodeModeItems[2]->shortcut(),
                  QKeySequence(QLatin1String(alternate ? "F3" : "Ctrl+3")));
    }
}

TEST_F(NavigationTest, TheSurfaceNameItemsChooseTheirSurfaceAndShowItsKey)
{
    TMainForm &form = Start();
    for (const bool alternate : {false, true}) {
        form.MenuUseAlternateHotKeys->setChecked(alternate);
        // Counting down from E to A makes each choice after the first differ from the one before
        // it, also from the A that ends one round to the E that begins the next. A trigger without
        // effect would therefore show.
        for (int s = 4; s >= 0; --s) {
            const std::string name(1, static_cast<char>('A' + s));
            SCOPED_TRACE(name);
            auto *item = form.findChild<QAction *>(ToUi("MenuSurface_" + name));
            ASSERT_NE(item, nullptr);
            // The key number is the index plus one: surface E has index 4 and gets F5 or Ctrl+5.
            const std::string key = (alternate ? "Ctrl+" : "F") + std::to_string(s + 1);
            EXPECT_EQ(FromUi(item->text()), name + "\t" + key);
            // The key is only part of the text after the tab. Qt treats a shortcut held by two
            // enabled actions as ambiguous and triggers neither, so it must stay with the numbered
            // item alone.
            EXPECT_TRUE(item->shortcut().isEmpty()) << "the key is the numbered item's";
            item->trigger();
            EXPECT_EQ(InterpLayer.Current, s);
            EXPECT_TRUE(form.SurfaceItems[static_cast<size_t>(s)]->isChecked());
        }
    }
}

// The scale bars offer their scales on the right button; the surface labels answer double clicks
// and the middle button.
TEST_F(NavigationTest, TheScaleBarsAndTheSurfaceLabelsAnswerTheMouse)
{
    TMainForm &form = StartOnLine(3);
    // Builds the mouse event with matching local and screen positions and delivers it straight to
    // the control, so the real pointer is not involved.
    auto send = [](QWidget *control, QEvent::Type type, Qt::MouseButton button) {
        QMouseEvent event(type, QPointF(3, 3), control->mapToGlobal(QPointF(3, 3)), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(control, &event);
    };
    struct Menu {
        QWidget *bar;
        QMenu *menu;
    };
    for (const Menu &m :
         {Menu{form.XScaleImage, form.PopupMenuScale}, Menu{form.YScaleImage, form.PopupMenuVE}}) {
        SCOPED_TRACE(FromUi(m.menu->objectName()));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), m.bar->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(m.bar, &event);
        EXPECT_TRUE(m.menu->isVisible());
        // Each popup is closed before the next step, so that it does not stay open over the rest
        // of the test.
        m.menu->hide();
    }

    // A double click on the panel's surface label gives scale 1:10,000 and exaggeration 4, as the
    // double clicks on the two scale bars do.
    form.XScaleImageDblClick();
    const float scaled = Width(Limits());
    form.ToolButtonZoomIn->trigger();
    form.VE1->trigger();
    ASSERT_NE(Width(Limits()), scaled);
    send(form.PanelIntSurfaceSelect->LabelImageInterpColour, QEvent::MouseButtonDblClick, Qt::LeftButton);
    EXPECT_NEAR(Width(Limits()), scaled, 1.0f); // the last station is truncated, the first is not
    EXPECT_FLOAT_EQ(form.View.VerticalExaggeration, 4.0f);

    // The middle button over either label shows or hides the surface panel; other buttons do not.
    QWidget *panel = form.PanelIntSurfaceSelect;
    panel->hide();
    // The rows run in order from a hidden panel, and each expects the state left by the one
    // before: the middle button flips it, while left and right leave it shown.
    struct Release {
        QWidget *label;
        Qt::MouseButton button;
        bool shown;
    };
    for (const Release &r :
         {Release{form.PanelIntSurfaceSelect->LabelImageInterpColour, Qt::MiddleButton, true},
          Release{form.ToolBar1->LabelImageInterpColour2, Qt::LeftButton, true},
          Release{form.ToolBar1->LabelImageInterpColour2, Qt::RightButton, true},
          Release{form.ToolBar1->LabelImageInterpColour2, Qt::MiddleButton, false},
          Release{form.ToolBar1->LabelImageInterpColour2, Qt::MiddleButton, true}}) {
        send(r.label, QEvent::MouseButtonRelease, r.button);
        EXPECT_EQ(panel->isVisible(), r.shown) << FromUi(r.label->objectName()) << " " << r.button;
    }
}

TEST_F(NavigationTest, TheHelpGridIsFilledOnceWithTheBuildLine)
{
    TMainForm &form = Start();
    QTableWidget *grid = form.TabSheetHelp->StringGridHelp;
    // Going to the help page is what fills the grid, so the page is shown before the cells are
    // read.
    form.PageControl1->setCurrentWidget(form.TabSheetHelp);
    // Must hold before the cells are used, as a table widget returns null for a cell without an
    // item.
    ASSERT_EQ(grid->rowCount(), 66);
    EXPECT_EQ(FromUi(grid->item(2, 0)->text()), "GENERAL:");
    EXPECT_EQ(FromUi(grid->item(3, 0)->text()), "   Alt+F4");
    EXPECT_EQ(FromUi(grid->item(3, 1)->text()), "Exit");
    const std::string build = FromUi(grid->item(0, 1)->text());
    EXPECT_EQ(build.rfind("v" + GetFileVersionString("", 4) + " ", 0), 0u) << build;
    EXPECT_TRUE(QRegularExpression(QStringLiteral(" \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(grid->item(0, 1)->text())
                    .hasMatch())
        << build;
    // The changed text marks the cell: if the page filled its grid again on the second visit,
    // "Exit" would come back.
    grid->item(3, 1)->setText(QStringLiteral("changed"));
    // Another page has to come in between, because choosing the page already shown would not count
    // as a change.
    form.PageControl1->setCurrentIndex(0);
    form.PageControl1->setCurrentWidget(form.TabSheetHelp);
    EXPECT_EQ(FromUi(grid->item(3, 1)->text()), "changed");
}

TEST_F(NavigationTest, PrintHelpWritesOnePagePerChosenIndex)
{
    TMainForm &form = Start();
    // The tab control's page count is both the highest page the dialog offers and the number
    // printed for "all".
    const int pages = form.PageControl1->count();
    form.PageControl1->setCurrentIndex(2);
    struct Case {
        QPrinter::PrintRange range;
        int from, to;
        int expectedPages;
    } cases[] = {
        {QPrinter::AllPages, 0, 0, pages}, {QPrinter::Selection, 0, 0, 1}, {QPrinter::PageRange, 2, 3, 2}};
    // Numbers the output files, so no case can count the pages of an earlier one.
    int n = 0;
    for (const Case &c : cases) {
        const QString pdf = QString::fromStdString(root) + QStringLiteral("/help%1.pdf").arg(n++);
        // Answers the print dialog in place of a user and has to exist before the click that opens
        // it. The cast to a reference throws if some other dialog appears.
        ScopedModalRunner answer([&](QDialog &dialog) {
            auto &print = dynamic_cast<QPrintDialog &>(dialog);
            EXPECT_EQ(print.minPage(), 1);
            EXPECT_EQ(print.maxPage(), pages);
            // The dialog's own printer is turned to a PDF file, so no real printer is needed and
            // the pages can be counted. The range is set here too, as a user would choose it.
            QPrinter *printer = print.printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            printer->setPrintRange(c.range);
            if (c.range == QPrinter::PageRange)
                printer->setFromTo(c.from, c.to);
            return static_cast<int>(QDialog::Accepted);
        });
        form.TabSheetHelp->ButtonPrintHelp->click();
        // A range includes both of its ends, so 2 to 3 gives two pages. A selection means the
        // current page alone.
        EXPECT_EQ(PdfPages(pdf), c.expectedPages) << n;
        EXPECT_GT(QFile(pdf).size(), 1000) << n;
    }
    // Cancel prints nothing.
    const QString none = QString::fromStdString(root) + QStringLiteral("/none.pdf");
    // The file name is set although the answer is Cancel, so anything printed regardless would
    // leave a file to be found.
    ScopedModalRunner cancel([&](QDialog &dialog) {
        dynamic_cast<QPrintDialog &>(dialog).printer()->setOutputFileName(none);
        return static_cast<int>(QDialog::Rejected);
    });
    form.TabSheetHelp->ButtonPrintHelp->click();
    EXPECT_FALSE(QFile::exists(none));
}

TEST_F(NavigationTest, TheProjectFolderGoesToTheFileManagerAsOneArgument)
{
    // The name holds a semicolon, blanks and a "$(x)", which a command shell would split or
    // expand. The copy is made before the start, so the window opens this folder.
    project = CopyProject(project, "odd; name $(x)");
    TMainForm &form = Start();
    // Must exist before the trigger: it records the program start that the test then examines.
    RecordingShell shell;
    form.MenuOpenExplorerWindow->trigger();
    ASSERT_EQ(shell.started.size(), 1u);
    // The folder has to be the last argument, whole and unchanged.
    EXPECT_EQ(shell.started[0].arguments.back(), form.CurrentFolder);
    EXPECT_EQ(form.CurrentFolder, project);
}

TEST(SetRangesDialog, ShowsTheRangeAndEnterIsOK)
{
    TMinMaxForm dialog;
    EXPECT_EQ(FromUi(dialog.windowTitle()), "Set Ranges");
    dialog.SetRange(1.5f, -20.25f);
    // Both ends are written with three decimals, and the shorter positive number also gets a
    // leading blank.
    EXPECT_EQ(FromUi(dialog.LabeledEditMin->text()), " 1.500");
    EXPECT_EQ(FromUi(dialog.LabeledEditMax->text()), "-20.250");
    // Text that is no number, and no text, both read as 0. The valid 2.5 comes before them, so
    // keeping the previous value would be noticed.
    const std::pair<const char *, float> typed[] = {{"2.5", 2.5f}, {"abc", 0.0f}, {"", 0.0f}, {"-7", -7.0f}};
    for (const auto &[text, value] : typed) {
        dialog.LabeledEditMax->setText(QString::fromLatin1(text));
        EXPECT_FLOAT_EQ(dialog.GetMax(), value) << text;
    }
    // The result starts as Rejected, so the Accepted below can only come from the Return key.
    dialog.setResult(QDialog::Rejected);
    QTest::keyClick(dialog.LabeledEditMax, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(SelectFromListDialog, EditAndListAgree)
{
    // An empty text picks the first entry and shows it, a listed text selects its row, and an
    // unlisted one is kept as typed with no row selected (-1).
    struct Case {
        const char *text;
        int selected;
        const char *shown;
    } cases[] = {{"", 0, "/data/a"}, {"/data/b", 1, "/data/b"}, {"/elsewhere", -1, "/elsewhere"}};
    for (const Case &c : cases) {
        TSelecFromtListForm dialog;
        dialog.SetItems({"/data/a", "/data/b", "/data/c"});
        dialog.SetPrompt("Select previous project folder");
        dialog.SetText(c.text);
        // The text is matched with the list here, so the entries and the text must be set before
        // this call.
        dialog.FormShow();
        EXPECT_EQ(dialog.ListBox1->currentRow(), c.selected) << c.text;
        EXPECT_EQ(dialog.GetText(), c.shown) << c.text;
    }
    TSelecFromtListForm dialog;
    dialog.SetItems({"/data/a", "/data/b"});
    dialog.ListBox1->setCurrentRow(1);
    // The double click takes the text of the current row and closes the dialog as accepted,
    // without a separate OK.
    dialog.ListBox1DblClick();
    EXPECT_EQ(dialog.GetText(), "/data/b");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
