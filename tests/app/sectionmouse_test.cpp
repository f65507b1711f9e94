// The main window's mouse handlers on a copy of the example project: each edit lands in the current
// surface's own file at once.

#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/editingcontroller.h"
#include "app/sectionediting.h"
#include "app/sectionimage.h"
#include "core/constants.h"
#include "core/ui/radiogroup.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "tests/app/windowfixture.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class SectionMouse : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        project = CopyDemo();
        StartHeadless(project);
        ASSERT_FALSE(HasFatalFailure());
        // These edits are checked node by node, without the interpolation that is ticked by default.
        MainForm->AutoInterpolate1->setChecked(false);
        MainForm->RedrawView();
        line = MainForm->View.CentralLine();
        ds = MainForm->Data->GetDataSet(line);
        ASSERT_NE(ds, nullptr);
        section = ds->Section();
        ASSERT_GT(section->Stations.size(), 10u);
        ASSERT_NE(MainForm->SectionImageOf(line), nullptr);
    }
    std::string SurfaceFile(int s) const
    {
        return section->FilePath + std::string(InterpFileSuffixes[static_cast<size_t>(s)]);
    }
    // The pixel of the k-th station, depth metres below its ground.
    QPoint Pixel(size_t k, float depth) const
    {
        const modelStation &st = section->Stations[k];
        return {section->StationToX(st.Station), static_cast<int>(section->RLToY(st.SurfaceRL - depth))};
    }
    // The section image's events, as the widget hands them on.
    void Down(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        MainForm->ImageSectionMouseDown(MainForm->SectionImageOf(line), Qt::LeftButton, keys, p.x(), p.y());
    }
    void Move(QPoint p, Qt::MouseButtons buttons = Qt::LeftButton,
              Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        MainForm->ImageSectionMouseMove(MainForm->SectionImageOf(line), buttons, keys, p.x(), p.y());
    }
    void Up(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        MainForm->ImageSectionMouseUp(MainForm->SectionImageOf(line), Qt::LeftButton, keys, p.x(), p.y());
    }
    void Click(QPoint p)
    {
        Down(p);
        Up(p);
    }
    // The row a node at that pixel is saved as, from the line name to the RL.
    std::string RowStart(QPoint p) const
    {
        char buf[128];
        std::snprintf(buf, sizeof buf, ",%d,%.2f,", section->XToStation(p.x()), section->YToRL(p.y()));
        return buf;
    }
    int Rows(const std::string &file) const
    {
        const std::string text = ReadBytes(file);
        return static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 1;
    }

    ScriptedInteraction ui;
    std::string project;
    int line = -1;
    AEMDataSet *ds = nullptr;
    ModelSection *section = nullptr;
};

} // namespace

TEST_F(SectionMouse, AClickAddsTheNodeUnderTheCursorAndSavesItAtOnce)
{
    const QPoint p = Pixel(20, 40);
    Move(p, Qt::NoButton);
    Click(p);
    const dot &node = ds->Interp->Nodes.at(section->XToStation(p.x()));
    EXPECT_EQ(node.Original, 1);
    EXPECT_GT(node.East, 0);
    const std::string file = ReadBytes(SurfaceFile(0));
    EXPECT_NE(file.find(RowStart(p)), std::string::npos) << file;
    EXPECT_EQ(Rows(SurfaceFile(0)), 1);
    // The read-out under the cursor names the line and the station.
    EXPECT_EQ(MainForm->StatusPanels->Text(2), "Station: " + std::to_string(section->XToStation(p.x())));
    EXPECT_EQ(MainForm->CursorEast, static_cast<int32_t>(node.East));
}

TEST_F(SectionMouse, TheImagesOwnMouseEventsReachTheWindow)
{
    // As the user clicks: the image reports press and release and the window edits and saves.
    SectionImage *image = MainForm->SectionImageOf(line);
    const QPoint p = Pixel(20, 40);
    const QPointF global = image->mapToGlobal(QPointF(p));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(image, &press);
    QCoreApplication::sendEvent(image, &release);
    EXPECT_EQ(ds->Interp->Nodes.count(section->XToStation(p.x())), 1u);
    EXPECT_EQ(Rows(SurfaceFile(0)), 1);
}

TEST_F(SectionMouse, ADragMovesOnlyTheDraggedNode)
{
    // Two nodes eight pixels apart: a press between them hits both (hits reach 5 pixels); the drag
    // must not lose the second.
    const QPoint a = Pixel(20, 40), b = a + QPoint(8, 0), middle = a + QPoint(4, 0), to = Pixel(40, 60);
    Click(a);
    Click(b);
    ASSERT_EQ(ds->Interp->CountNodes(), 2);
    Down(middle);
    ASSERT_EQ(ds->Interp->SelectedNodes().size(), 2u);
    Move(to);
    Up(to);
    const std::string file = ReadBytes(SurfaceFile(0));
    EXPECT_EQ(Rows(SurfaceFile(0)), 2) << file;
    EXPECT_NE(file.find(RowStart(to)), std::string::npos) << file;
    EXPECT_NE(file.find(RowStart(b)), std::string::npos) << file;
    EXPECT_EQ(file.find(RowStart(a)), std::string::npos) << file;
}

TEST_F(SectionMouse, EraseCopyPasteAndNudge)
{
    const QPoint a = Pixel(20, 40), b = Pixel(60, 40);
    Click(a);
    Click(b);
    // Copy the node at a, erase it with an Alt rubber band, paste it back.
    Click(a);
    MainForm->EditingCommands->Copy1Click();
    const QPoint from = a - QPoint(8, 8), to = a + QPoint(8, 8);
    Down(from, Qt::AltModifier);
    Move(to, Qt::LeftButton, Qt::AltModifier);
    Up(to, Qt::AltModifier);
    EXPECT_EQ(MainForm->EditingCommands->Editing().Tool, SectionTool::Erase);
    std::string file = ReadBytes(SurfaceFile(0));
    EXPECT_EQ(file.find(RowStart(a)), std::string::npos) << file;
    EXPECT_EQ(Rows(SurfaceFile(0)), 1);
    MainForm->EditingCommands->Paste1Click();
    EXPECT_EQ(Rows(SurfaceFile(0)), 2);
    EXPECT_NE(ReadBytes(SurfaceFile(0)).find(RowStart(a)), std::string::npos);

    // The pasted node is still selected: nudging raises it by the nudge amount and saves.
    MainForm->EditingCommands->NudgeUp1Click();
    char raised[64];
    std::snprintf(raised, sizeof raised, ",%d,%.2f,", section->XToStation(a.x()), section->YToRL(a.y()) + 5);
    EXPECT_NE(ReadBytes(SurfaceFile(0)).find(raised), std::string::npos) << ReadBytes(SurfaceFile(0));
}

// "Select All - current section" right after a start, before any section was pressed, selects the
// nodes of the line shown.
TEST_F(SectionMouse, SelectAllOfTheCurrentSectionTakesTheShownLineBeforeAnyPress)
{
    for (size_t k : {10, 20, 30})
        Click(Pixel(k, 40));
    MainForm->EditingCommands->SelectNone1Click();
    DestroyApplicationForms();
    StartHeadless(project);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(MainForm->View.CentralLine(), line);
    const InterpLine &surface = *MainForm->Data->GetDataSet(line)->Interp;
    ASSERT_EQ(surface.CountNodes(), 3);
    MainForm->findChild<QAction *>(QStringLiteral("SelectAll1"))->trigger();
    for (const auto &[station, node] : surface.Nodes)
        EXPECT_EQ(node.Selected, 1) << station;
}

TEST_F(SectionMouse, TheCurrentSurfaceSavesToItsOwnFile)
{
    Click(Pixel(20, 40));
    const std::string first = ReadBytes(SurfaceFile(0));
    MainForm->PanelIntSurfaceSelect->RadioGroup1->setItemIndex(1);
    EXPECT_EQ(InterpLayer.Current, 1);
    EXPECT_EQ(ds->Interp->FileName, SurfaceFile(1));
    const QPoint p = Pixel(50, 30);
    Click(p);
    EXPECT_EQ(ReadBytes(SurfaceFile(0)), first);
    EXPECT_EQ(Rows(SurfaceFile(1)), 1);
    EXPECT_NE(ReadBytes(SurfaceFile(1)).find(RowStart(p)), std::string::npos);
    // And back: the first surface comes back from its file.
    MainForm->PanelIntSurfaceSelect->RadioGroup1->setItemIndex(0);
    EXPECT_EQ(ds->Interp->CountNodes(), 1);
}

TEST_F(SectionMouse, DxfImportAsksThenReplacesTheSurfaceAndSavesIt)
{
    Click(Pixel(5, 10));
    const int32_t s1 = section->Stations[20].Station, s2 = section->Stations[30].Station;
    const std::string dxf = root + "/line.dxf";
    std::ofstream(dxf) << "0\nVERTEX\n8\n0\n10\n"
                       << s1 << "\n20\n100.7\n0\nVERTEX\n8\n0\n10\n"
                       << s2 << "\n20\n90\n0\nSEQEND\n0\nEOF\n";
    QAction *byStation = MainForm->EditingCommands->DXFItems[0];
    if (MainForm->View.Count > 1) {
        MainForm->EditingCommands->DXF1Click(byStation);
        EXPECT_TRUE(ui.Saw("Display one section only before importing file!"));
        for (QAction *item : MainForm->SectCountItems)
            if (item->property("Tag").toInt() == 1)
                MainForm->SectCount1Click(item);
        line = MainForm->View.CentralLine();
        ds = MainForm->Data->GetDataSet(line);
        section = ds->Section();
    }
    const std::string file = SurfaceFile(0);
    const std::string before = ReadBytes(file);
    // Cancelled: nothing changes.
    ui.ExpectDialog("open", dxf);
    ui.ExpectQuestion("Do you want to ", Answer::Cancel);
    MainForm->EditingCommands->DXF1Click(byStation);
    EXPECT_EQ(ReadBytes(file), before);

    ui.ExpectDialog("open", dxf);
    ui.ExpectQuestion("Do you want to ", Answer::Ok);
    MainForm->EditingCommands->DXF1Click(byStation);
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(Rows(file), 2) << ReadBytes(file);
    EXPECT_NE(ReadBytes(file).find("," + std::to_string(s2) + ",90.00,"), std::string::npos);
    EXPECT_EQ(ds->Interp->Nodes.at(s2).EndPoint, 1);
}

TEST_F(SectionMouse, TheDeleteKeyFillsTheClipboardAndTheNudgeAmountIsChosen)
{
    const QPoint a = Pixel(20, 40);
    Click(a);
    MainForm->EditingCommands->Amount1Click(MainForm->EditingCommands->NudgeAmountItems[3]);
    EXPECT_EQ(MainForm->EditingCommands->NudgeAmount, 50);
    EXPECT_EQ(FromUi(MainForm->EditingCommands->Nudge1->title()), "Nudge Amount (50)");
    MainForm->EditingCommands->NudgeDown1Click();
    EXPECT_FLOAT_EQ(ds->Interp->Nodes.at(section->XToStation(a.x())).RL, section->YToRL(a.y()) - 50);
    MainForm->EditingCommands->DeleteSelected1->trigger();
    EXPECT_EQ(MainForm->EditingCommands->Editing().NodeClipboard.size(), 1u);
    EXPECT_EQ(Rows(SurfaceFile(0)), 0);
}

TEST_F(SectionMouse, SelectionCommandsAndClearSaveOnlyWhereTheyShould)
{
    Click(Pixel(20, 40));
    Click(Pixel(40, 40));
    const std::string file = SurfaceFile(0);
    const std::string two = ReadBytes(file);
    ASSERT_EQ(Rows(file), 2);

    // Clear writes nothing; Undo Clear reads the untouched file back and saves it again.
    MainForm->EditingCommands->Clear1Click();
    EXPECT_EQ(ds->Interp->CountNodes(), 0);
    EXPECT_EQ(ReadBytes(file), two);
    MainForm->EditingCommands->UndoClear1Click();
    EXPECT_EQ(ds->Interp->CountNodes(), 2);
    EXPECT_EQ(ReadBytes(file), two);

    // After a saving redraw the cleared surface is gone for good.
    MainForm->EditingCommands->Clear1Click();
    MainForm->SaveAndRedraw();
    EXPECT_EQ(Rows(file), 0);
    MainForm->EditingCommands->UndoClear1Click();
    EXPECT_EQ(ds->Interp->CountNodes(), 0);

    // Select All (current section) redraws without saving; Select None saves.
    Click(Pixel(20, 40));
    fs::remove(file);
    MainForm->EditingCommands->SelectAll1Click();
    EXPECT_EQ(ds->Interp->SelectedNodes().size(), 1u);
    EXPECT_FALSE(fs::exists(file));
    MainForm->EditingCommands->SelectNone1Click();
    EXPECT_TRUE(ds->Interp->SelectedNodes().empty());
    EXPECT_EQ(Rows(file), 1);
}

TEST_F(SectionMouse, ADoubleClickDeletesTheNodeAndTheNextClickStillCounts)
{
    const QPoint p = Pixel(20, 40);
    // The image reports press, release, double click (for the second press), release.
    Click(p);
    ASSERT_EQ(Rows(SurfaceFile(0)), 1);
    MainForm->ImageSectionDblClick(MainForm->SectionImageOf(line));
    Up(p);
    EXPECT_EQ(ds->Interp->CountNodes(), 0);
    EXPECT_EQ(Rows(SurfaceFile(0)), 0);
    Click(p);
    EXPECT_EQ(Rows(SurfaceFile(0)), 1);
}

TEST_F(SectionMouse, TheSurfacePanelSwitchesSurfacesOnAndHides)
{
    // Surface B holds a node in its own file; switching it on reads it beside the working surface.
    MainForm->PanelIntSurfaceSelect->RadioGroup1->setItemIndex(1);
    Click(Pixel(20, 40));
    MainForm->PanelIntSurfaceSelect->RadioGroup1->setItemIndex(0);
    ASSERT_EQ(Rows(SurfaceFile(1)), 1);
    EXPECT_EQ(ds->Surfaces[1]->CountNodes(), 0);
    MainForm->PanelIntSurfaceSelect->CheckListBoxIntDisplay->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(InterpLayer.IsOn(1));
    EXPECT_EQ(ds->Surfaces[1]->CountNodes(), 1);
    EXPECT_EQ(ds->Interp->CountNodes(), 0);

    const bool shown = MainForm->PanelIntSurfaceSelect->isVisibleTo(MainForm);
    MainForm->EditingCommands->SelectSurface1->trigger();
    EXPECT_NE(MainForm->PanelIntSurfaceSelect->isVisibleTo(MainForm), shown);
    MainForm->PanelIntSurfaceSelect->ButtonOKIntSurface->click();
    EXPECT_FALSE(MainForm->PanelIntSurfaceSelect->isVisibleTo(MainForm));
}
