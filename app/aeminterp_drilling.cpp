// The main window's drill-hole commands: the collar file and logs folder, the settings panel, the log
// label, the hole hint in the status bar and the log and collar files in the table viewer.

#include "app/aeminterp.h"

#include "app/tagguard.h"
#include "core/inlines.h"
#include "core/myutils_files.h"
#include "core/ui/formstate.h"
#include "model/aeminterpdata.h"
#include "model/drilling.h"
#include "model/globalobject.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/uitext.h"

#include <QTimer>

void TMainForm::ConnectDrilling()
{
    // The hint looks a hole up once a second at most, where the mouse is when the second is up.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    Timer2->setSingleShot(true);
    connect(Timer2, &QTimer::timeout, this, &TMainForm::Timer2Timer);
    PanelDHControl->raise();
    connect(PanelDHControl, &DrillHolePanel::Changed, this, &TMainForm::ButtonUpdateDHLog_DataClick);
    connect(DHControl1, &QAction::triggered, this, &TMainForm::DHControl1Click);
    connect(TabSheetDrilling, &DrillingPage::ChooseCollarClicked, this,
            &TMainForm::ButtonSelectCollarFileClick);
    connect(TabSheetDrilling, &DrillingPage::ChooseLogsFolderClicked, this,
            &TMainForm::ButtonSetDHLogFolderClick);
    connect(TabSheetDrilling, &DrillingPage::ViewCollarClicked, this, &TMainForm::Button9Click);
    connect(TabSheetDrilling, &DrillingPage::ListLogsClicked, this, &TMainForm::ButtonListLogsClick);
    connect(TabSheetDrilling, &DrillingPage::Shown, this, &TMainForm::ButtonListLogsClick);
    connect(TabSheetDrilling, &DrillingPage::LogChosen, this, &TMainForm::ListBoxDHLogsDblClick);
    connect(TabSheetDrilling, &DrillingPage::Changed, this, &TMainForm::ButtonUpdateDHLog_DataClick);
    connect(ToolBar1, &LineToolBar::LogLabelDoubleClicked, this, &TMainForm::DHControl1Click);
    connect(ToolBar1, &LineToolBar::LogLabelReleased, this, &TMainForm::LabelDHLogInfoMouseUp);
}

void TMainForm::ReadDrillHoleControls()
{
    if (IsGuarded(TabSheetDrilling->GroupBoxDH_Data))
        return;
    DH &o = Globals.DHSettings;
    const std::string collar = TabSheetDrilling->CollarFile(), logs = TabSheetDrilling->LogsFolder();
    // A name typed anew is read anew, as one chosen with "..." is: the holes shown are always those
    // of the files named.
    if (collar != o.CollarFile || logs != o.LogsFolder)
        Data->Holes.Clear();
    o.CollarFile = collar;
    o.LogsFolder = logs;
    if (DrillHoles::Count(Data->Holes) == 0)
        LoadDrillHoles();
    o.NullValue = TabSheetDrilling->NullValue();
    PanelDHControl->ReadSettings(o);
}

void TMainForm::LoadDrillHoles()
{
    const DH &o = Globals.DHSettings;
    if (o.CollarFile.empty())
        return;
    std::string problem, logProblem;
    if (DrillHoles::ReadCollars(Data->Holes, Data->FullPath(LocalPath(o.CollarFile)), &problem) &&
        DrillHoles::Count(Data->Holes) > 0 && !o.LogsFolder.empty())
        DrillHoles::ReadLogs(Data->Holes, Data->FullPath(LocalPath(o.LogsFolder)), &logProblem);
    if (!logProblem.empty())
        problem += (problem.empty() ? "" : "\r\n") + logProblem;
    // A collar file that gave no hole is tried at every change of the settings; its reason is told
    // once.
    if (!problem.empty() && problem != lastHoleProblem_)
        ShowTimedMessage(problem, "Drill Holes", 8000);
    lastHoleProblem_ = problem;
}

void TMainForm::ShowDrillHoleSettings()
{
    const DH &o = Globals.DHSettings;
    Guarded(TabSheetDrilling->GroupBoxDH_Data, 1, [&] {
        TabSheetDrilling->ShowFiles(o.CollarFile, o.LogsFolder, o.NullValue);
        PanelDHControl->ShowSettings(o);
    });
}

void TMainForm::ButtonUpdateDHLog_DataClick()
{
    if (IsGuarded(TabSheetDrilling->GroupBoxDH_Data))
        return;
    ReadDrillHoleControls();
    MarkAllSectionsForRedraw();
    RedrawView();
}

void TMainForm::ShowHoleLogLabel()
{
    const auto &t = Globals.DHSettings.LogLabels;
    const std::string caption =
        t[0].empty() ? "  Drilling  " : "LOG: " + t[0] + " (" + t[1] + "), min: " + t[2] + ", max: " + t[3];
    ToolBar1->LabelDHLogInfo->setText(ToUi(caption));
}

void TMainForm::OpenLogInTableViewer(const std::string &fileName)
{
    if (!ProgramShell().OpenInTableViewer(fileName))
        ShowError("The file could not be opened: " + fileName, "Drill Holes");
}

void TMainForm::StartHoleHintTimer()
{
    if (!Timer2->isActive())
        Timer2->start();
}

void TMainForm::Timer2Timer()
{
    Timer2->stop();
    if (DrillHoles::Count(Data->Holes) == 0)
        return;
    const DrillHole *hole =
        DrillHoles::FindNear(Data->Holes, static_cast<float>(CursorEast), static_cast<float>(CursorNorth),
                             static_cast<float>(Globals.DHSettings.SearchRadius));
    if (!hole)
        return;
    StatusPanels->SetText(12, "Drill Hole: " + hole->Collar.HoleID);
    StatusPanels->Panel(12)->repaint();
}

bool TMainForm::OpenLogNear(int32_t east, int32_t north)
{
    if (PanelDHControl->isHidden() || DrillHoles::Count(Data->Holes) == 0)
        return false;
    const DrillHole *hole =
        DrillHoles::FindNear(Data->Holes, static_cast<float>(east), static_cast<float>(north),
                             static_cast<float>(Globals.DHSettings.SearchRadius));
    if (!hole || !hole->HasLogs)
        return false;
    OpenLogInTableViewer(hole->Logs.fileName);
    return true;
}

void TMainForm::ButtonSelectCollarFileClick()
{
    ChooseFileForEdit(TabSheetDrilling->EditDHCollar, "*.csv");
    // Read with the next change of the settings.
    Data->Holes.Clear();
}

void TMainForm::ButtonSetDHLogFolderClick()
{
    const auto folder = UserInteraction().ChooseFolder("Select Logs Directory", CurrentFolder);
    if (!folder)
        return;
    TabSheetDrilling->EditDHLogFolder->setText(ToUi(*folder));
    Data->Holes.Clear();
    ReadDrillHoleControls();
    ButtonListLogsClick();
}

void TMainForm::Button9Click()
{
    const std::string collar = TabSheetDrilling->CollarFile();
    if (!collar.empty())
        OpenLogInTableViewer(Data->FullPath(LocalPath(collar)));
}

void TMainForm::ListBoxDHLogsDblClick(const std::string &name)
{
    if (!name.empty())
        OpenLogInTableViewer(Data->FullPath(LocalPath(Globals.DHSettings.LogsFolder)) + "/" + name);
}

void TMainForm::ButtonListLogsClick()
{
    const std::string folder = Globals.DHSettings.LogsFolder;
    if (folder.empty())
        return;
    if (const auto names = ListFiles(Data->FullPath(LocalPath(folder)), "*.*", false, -1))
        TabSheetDrilling->SetLogNames(*names);
}

void TMainForm::DHControl1Click()
{
    PanelDHControl->Toggle();
}

void TMainForm::LabelDHLogInfoMouseUp(Qt::MouseButton button)
{
    if (button != Qt::MiddleButton)
        return;
    if (PageControl1->currentWidget() != TabSheetTools) {
        PageControl1->setCurrentWidget(TabSheetTools);
        PageControl2->setCurrentWidget(TabSheetDrilling);
    } else {
        PageControl1->setCurrentWidget(TabSheet1Line);
    }
}
