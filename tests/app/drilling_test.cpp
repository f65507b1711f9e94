// The drill-hole commands of the main window on a copy of the example project, which names a collar
// file and a logs folder: the holes on the sections, the settings panel and its round trip, reading
// again when another collar file is named, the log list and the table viewer, the hole hint and the
// log label.

#include "app/drillholepanel.h"
#include "app/drillingcontroller.h"
#include "app/drillingpage.h"
#include "app/sectionimage.h"
#include "core/myutils_colour.h"
#include "model/aeminterpdata.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "tests/app/windowfixture.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"

#include <QAction>
#include <QTimer>

#include <fstream>

namespace {

class DrillingWindow : public DemoWindowTest {
protected:
    DH &Options() { return Globals.DHSettings; }
    ScriptedInteraction ui_;
    RecordingShell shell_;
};

TEST_F(DrillingWindow, TheExampleHolesAreReadAtStartAndDrawnWithTheirLogs)
{
    TMainForm &w = Start();
    ASSERT_EQ(DrillHoles::Count(w.Data->Holes), 7);
    EXPECT_TRUE(DrillHoles::FindByID(w.Data->Holes, "dh03")->HasLogs);
    EXPECT_EQ(w.TabSheetDrilling->CollarFile(), "drillholes/collars.csv");
    // The central line passes DH01 60 m away: the hole shows at its station, below its collar.
    const int central = w.View.CentralLine();
    const AEMDataSet *ds = w.Data->GetDataSet(central);
    ASSERT_TRUE(ds);
    EXPECT_NE(w.ToolBar1->LabelDHLogInfo->text().toStdString().find("LOG: Resistivity (ohm.m), min:"),
              std::string::npos)
        << w.ToolBar1->LabelDHLogInfo->text().toStdString();
    // Hidden, the holes leave the picture.
    const QImage withHoles = w.SectionImageOf(central)->Picture().copy();
    w.PanelDHControl->CheckBoxDHShow->click();
    EXPECT_FALSE(Options().ShowHoles);
    EXPECT_NE(w.SectionImageOf(central)->Picture(), withHoles);
    w.PanelDHControl->CheckBoxDHShow->click();
    EXPECT_EQ(w.SectionImageOf(central)->Picture(), withHoles);
}

TEST_F(DrillingWindow, SettingsComeBackAsTheyWereSavedAndBadTextsTakeTheirDefaults)
{
    TMainForm &w = Start();
    DrillHolePanel &p = *w.PanelDHControl;
    p.RadioGroupDHColourOption->setItemIndex(2);
    EXPECT_FALSE(p.LabeledEditDHMin->isHidden());
    EXPECT_FALSE(p.LabeledEditDHMax->isHidden());
    p.LabeledEditDHSearchRadius->setText(QStringLiteral("far"));
    p.LabeledEditDHMin->setText(QStringLiteral("0.5"));
    p.SelectGraphColour(0xFF0000); // blue, which a 16-bit field could not keep
    w.TabSheetDrilling->EditDHNullValue->setText(QStringLiteral("none"));
    w.DrillingCommands->ButtonUpdateDHLog_DataClick();
    EXPECT_TRUE(Options().ManualRange);
    EXPECT_FALSE(Options().IndivStats);
    EXPECT_EQ(Options().SearchRadius, 200);
    EXPECT_EQ(p.LabeledEditDHSearchRadius->text(), QStringLiteral("200"))
        << "the edit shows the distance used";
    EXPECT_FLOAT_EQ(Options().NullValue, -999.25f);
    EXPECT_FLOAT_EQ(Options().MinVal, 0.5f);
    EXPECT_EQ(Options().GraphColour, 0xFF0000);

    w.SaveSettings();
    DestroyApplicationForms();
    ResetDisplaySettings();
    TMainForm &again = Start();
    DrillHolePanel &q = *again.PanelDHControl;
    EXPECT_EQ(q.RadioGroupDHColourOption->itemIndex(), 2);
    EXPECT_FALSE(q.LabeledEditDHMin->isHidden());
    EXPECT_TRUE(Options().ManualRange);
    EXPECT_FALSE(Options().IndivStats);
    EXPECT_EQ(q.GraphColour(), 0xFF0000u);
    EXPECT_FLOAT_EQ(Options().MinVal, 0.5f);

    // A colour stored in 16 bits and widened with its sign selects the colour it always meant.
    q.SelectGraphColour(static_cast<uint32_t>(-1));
    EXPECT_EQ(q.GraphColour(), 0xFFFFFFu);
}

TEST_F(DrillingWindow, AnotherCollarFileIsReadWhetherChosenOrTyped)
{
    std::ofstream(project + "/one.csv", std::ios::binary)
        << "HoleID,East,North,RL,Az,Dip,EOH\r\nNEW1,500500,7000010,300,0,-90,80\r\n";
    std::ofstream(project + "/two.csv", std::ios::binary)
        << "HoleID,East,North,RL,Az,Dip,EOH\r\nA,500500,7000010,300,0,-90,80\r\nB,500600,7000010,300,0,-90,"
           "80\r\n";
    TMainForm &w = Start();
    ASSERT_EQ(DrillHoles::Count(w.Data->Holes), 7);

    // Chosen with "...": read with the next change of the settings.
    ui_.ExpectDialog("open", project + "/one.csv");
    w.DrillingCommands->ButtonSelectCollarFileClick();
    EXPECT_EQ(DrillHoles::Count(w.Data->Holes), 0);
    w.PanelDHControl->CheckBoxDHInv->click();
    ASSERT_EQ(DrillHoles::Count(w.Data->Holes), 1);
    EXPECT_EQ(w.Data->Holes.Holes[0]->Collar.HoleID, "NEW1");

    // Typed: read as soon as the name is finished.
    w.TabSheetDrilling->EditDHCollar->setText(QStringLiteral("two.csv"));
    Q_EMIT w.TabSheetDrilling->Changed();
    EXPECT_EQ(DrillHoles::Count(w.Data->Holes), 2);
    EXPECT_EQ(Options().CollarFile, "two.csv");

    // A file that cannot be read says why, once.
    w.TabSheetDrilling->EditDHCollar->setText(QStringLiteral("missing.csv"));
    Q_EMIT w.TabSheetDrilling->Changed();
    w.PanelDHControl->CheckBoxDHInv->click();
    EXPECT_EQ(DrillHoles::Count(w.Data->Holes), 0);
    int told = 0;
    for (const std::string &text : ui_.Texts("notice"))
        told += text.find("missing.csv was not read: there is no such file") != std::string::npos;
    EXPECT_EQ(told, 1) << "said once, though read again at every change";
}

TEST_F(DrillingWindow, TheLogsFolderIsListedAndItsFilesOpenInTheTableViewer)
{
    TMainForm &w = Start();
    ui_.ExpectDialog("folder", project + "/drillholes/logs");
    w.DrillingCommands->ButtonSetDHLogFolderClick();
    const std::vector<std::string> names = w.TabSheetDrilling->LogNames();
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names.front(), "DH01.csv");
    EXPECT_EQ(names.back(), "DH07.csv");
    EXPECT_EQ(DrillHoles::Count(w.Data->Holes), 7) << "holes and logs read again at once";

    // Without the viewer beside the program the desktop opens the file.
    w.DrillingCommands->ListBoxDHLogsDblClick("DH02.csv");
    ASSERT_EQ(shell_.urls.size(), 1u);
    EXPECT_NE(shell_.urls[0].find("DH02.csv"), std::string::npos);
    // With it, the viewer gets the file.
    const std::string bin = root + "/bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/tabrix") << "";
    shell_.programFile = bin + "/korvel";
    w.DrillingCommands->Button9Click();
    ASSERT_EQ(shell_.started.size(), 1u);
    EXPECT_EQ(shell_.started[0].program, bin + "/tabrix");
    ASSERT_EQ(shell_.started[0].arguments.size(), 1u);
    EXPECT_EQ(shell_.started[0].arguments[0], project + "/drillholes/collars.csv");

    // A middle press near a hole with a log opens its log while the settings panel shows.
    w.CursorEast = 501210;
    w.CursorNorth = 7000050;
    EXPECT_FALSE(w.DrillingCommands->OpenLogNear(w.CursorEast, w.CursorNorth)) << "panel hidden";
    w.DHControl1->trigger();
    EXPECT_TRUE(w.DrillingCommands->OpenLogNear(w.CursorEast, w.CursorNorth));
    EXPECT_EQ(shell_.started.back().arguments[0], project + "/drillholes/logs/DH01.csv");
    w.DHControl1->trigger();
    EXPECT_TRUE(w.PanelDHControl->isHidden());
}

TEST_F(DrillingWindow, TheHoleHintLooksUpOnceASecondAndKeepsTheLastHole)
{
    TMainForm &w = Start();
    w.CursorEast = 501150;
    w.CursorNorth = 7000100;
    w.DrillingCommands->StartHoleHintTimer();
    const int remaining = w.DrillingCommands->Timer2->remainingTime();
    w.DrillingCommands->StartHoleHintTimer(); // a further move does not restart the second
    EXPECT_LE(w.DrillingCommands->Timer2->remainingTime(), remaining);
    w.CursorEast = 501200; // where the mouse is when the second is up
    w.DrillingCommands->Timer2Timer();
    EXPECT_FALSE(w.DrillingCommands->Timer2->isActive());
    EXPECT_EQ(w.StatusPanels->Text(12), "Drill Hole: DH01");
    w.CursorEast = 400000;
    w.DrillingCommands->Timer2Timer();
    EXPECT_EQ(w.StatusPanels->Text(12), "Drill Hole: DH01");
}

TEST_F(DrillingWindow, AMiddleClickOnTheLogLabelSwitchesBetweenTheSectionsAndTheDrillingPage)
{
    TMainForm &w = Start();
    w.PageControl1->setCurrentWidget(w.TabSheetTools);
    w.PageControl2->setCurrentIndex(0);
    w.DrillingCommands->LabelDHLogInfoMouseUp(Qt::MiddleButton);
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet1Line);
    w.DrillingCommands->LabelDHLogInfoMouseUp(Qt::LeftButton);
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet1Line);
    w.DrillingCommands->LabelDHLogInfoMouseUp(Qt::MiddleButton);
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheetTools);
    EXPECT_EQ(w.PageControl2->currentWidget(), w.TabSheetDrilling);
}

} // namespace
