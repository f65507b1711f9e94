/*
 * Connects the drilling page, the floating settings panel, the log label and the status bar to the
 * holes kept in the line data. A change reported by the page or the panel is read into
 * Globals.DHSettings, the holes are read from file if none are loaded, and the sections are then
 * redrawn. Clearing the holes is therefore how a command asks for a new read, which the next
 * reading of the controls carries out. While the program itself writes to the controls, the page's
 * filling flag must be set, or their reports would be taken for changes by the user.
 */
#include "app/drillingcontroller.h"

#include "app/drillholepanel.h"
#include "app/drillingpage.h"
#include "app/linetoolbar.h"
#include "app/statusbarpanels.h"
#include "core/inlines.h"
#include "core/myutils_files.h"
#include "model/aeminterpdata.h"
#include "model/drilling.h"
#include "model/globalobject.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/uitext.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

DrillingController::DrillingController(SectionHost &host, const DrillingControls &controls,
                                       const DrillingHostState &state, QObject *parent)
    : QObject(parent), host_(host), c_(controls), state_(state)
{
    setObjectName(QStringLiteral("DrillingController"));
    // The hint looks a hole up once a second at most, where the mouse is when the second is up.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    Timer2->setSingleShot(true);
    connect(Timer2, &QTimer::timeout, this, &DrillingController::Timer2Timer);
    c_.panel->raise();
    connect(c_.panel, &DrillHolePanel::Changed, this, &DrillingController::ButtonUpdateDHLog_DataClick);
    connect(c_.panelItem, &QAction::triggered, this, &DrillingController::DHControl1Click);
    DrillingPage *page = c_.page;
    connect(page, &DrillingPage::ChooseCollarClicked, this, &DrillingController::ButtonSelectCollarFileClick);
    connect(page, &DrillingPage::ChooseLogsFolderClicked, this,
            &DrillingController::ButtonSetDHLogFolderClick);
    connect(page, &DrillingPage::ViewCollarClicked, this, &DrillingController::Button9Click);
    connect(page, &DrillingPage::ListLogsClicked, this, &DrillingController::ButtonListLogsClick);
    // Each time the page comes into view the folder is listed again, so files added or removed
    // meanwhile show without a press of the button.
    connect(page, &DrillingPage::Shown, this, &DrillingController::ButtonListLogsClick);
    connect(page, &DrillingPage::LogChosen, this, &DrillingController::ListBoxDHLogsDblClick);
    connect(page, &DrillingPage::Changed, this, &DrillingController::ButtonUpdateDHLog_DataClick);
    connect(c_.toolBar, &LineToolBar::LogLabelDoubleClicked, this, &DrillingController::DHControl1Click);
    connect(c_.toolBar, &LineToolBar::LogLabelReleased, this, &DrillingController::LabelDHLogInfoMouseUp);
}

void DrillingController::ReadDrillHoleControls()
{
    // During a fill some controls hold new values and some still old ones; reading them now would
    // put that mixture into the options.
    if (c_.page->Filling())
        return;
    DH &o = Globals.DHSettings;
    AEMData &data = host_.LineData();
    const std::string collar = c_.page->CollarFile(), logs = c_.page->LogsFolder();
    // A name typed anew is read anew, as one chosen with "..." is: the holes shown are always those
    // of the files named.
    if (collar != o.CollarFile || logs != o.LogsFolder)
        data.Holes.Clear();
    // Stored after the comparison, which needs the old names, and before LoadDrillHoles, which
    // takes both names from the options and not from the page.
    o.CollarFile = collar;
    o.LogsFolder = logs;
    if (DrillHoles::Count(data.Holes) == 0)
        LoadDrillHoles();
    o.NullValue = c_.page->NullValue();
    c_.panel->ReadSettings(o);
}

// Collars come first, as the logs are read into the holes they give: with no hole or no logs
// folder the logs are not tried. Without a collar file nothing is read and the last problem stays
// as it was.
void DrillingController::LoadDrillHoles()
{
    const DH &o = Globals.DHSettings;
    if (o.CollarFile.empty())
        return;
    std::string problem, logProblem;
    AEMData &data = host_.LineData();
    if (DrillHoles::ReadCollars(data.Holes, data.FullPath(LocalPath(o.CollarFile)), &problem) &&
        DrillHoles::Count(data.Holes) > 0 && !o.LogsFolder.empty())
        DrillHoles::ReadLogs(data.Holes, data.FullPath(LocalPath(o.LogsFolder)), &logProblem);
    // Both reasons go into one message, the log problem on a line of its own; when only the logs
    // gave a problem, no line break goes before it.
    if (!logProblem.empty())
        problem += (problem.empty() ? "" : "\r\n") + logProblem;
    // A collar file that gave no hole is tried at every change of the settings; its reason is told
    // once.
    if (!problem.empty() && problem != lastHoleProblem_)
        ShowTimedMessage(problem, "Drill Holes", 8000);
    // Stored when empty too: a read without a problem resets it, so the same failure coming back
    // later is told again.
    lastHoleProblem_ = problem;
}

void DrillingController::ShowDrillHoleSettings()
{
    const DH &o = Globals.DHSettings;
    // The one flag covers the page and the panel, because the changes of both arrive at
    // ButtonUpdateDHLog_DataClick, which asks the page.
    c_.page->SetFilling(true);
    c_.page->ShowFiles(o.CollarFile, o.LogsFolder, o.NullValue);
    c_.panel->ShowSettings(o);
    c_.page->SetFilling(false);
}

void DrillingController::ButtonUpdateDHLog_DataClick()
{
    // ReadDrillHoleControls makes the same test, but its return alone would still let the redraw
    // below run for every control being filled.
    if (c_.page->Filling())
        return;
    ReadDrillHoleControls();
    host_.MarkAllSectionsForRedraw();
    host_.RedrawView();
}

// The texts "Gamma", "API", "10" and "150" give "LOG: Gamma (API), min: 10, max: 150"; an empty
// first text gives the plain caption, whatever the other three hold.
void DrillingController::ShowHoleLogLabel()
{
    const auto &t = Globals.DHSettings.LogLabels;
    const std::string caption =
        t[0].empty() ? "  Drilling  " : "LOG: " + t[0] + " (" + t[1] + "), min: " + t[2] + ", max: " + t[3];
    c_.toolBar->SetLogInfo(caption);
}

void DrillingController::OpenLogInTableViewer(const std::string &fileName)
{
    if (!ProgramShell().OpenInTableViewer(fileName))
        ShowError("The file could not be opened: " + fileName, "Drill Holes");
}

void DrillingController::StartHoleHintTimer()
{
    // A running timer is left to finish. Starting it anew at each call would put the hint off for
    // as long as the mouse keeps moving.
    if (!Timer2->isActive())
        Timer2->start();
}

void DrillingController::Timer2Timer()
{
    Timer2->stop();
    AEMData &data = host_.LineData();
    if (DrillHoles::Count(data.Holes) == 0)
        return;
    // The cursor members of state_ are references to the host's own values, so this reads the
    // position at the timeout and not the one at the start of the timer.
    const DrillHole *hole = DrillHoles::FindNear(data.Holes, static_cast<float>(state_.cursorEast),
                                                 static_cast<float>(state_.cursorNorth),
                                                 static_cast<float>(Globals.DHSettings.SearchRadius));
    if (!hole)
        return;
    c_.statusPanels->SetText(12, "Drill Hole: " + hole->Collar.HoleID);
    c_.statusPanels->Panel(12)->repaint();
}

bool DrillingController::OpenLogNear(int32_t east, int32_t north)
{
    AEMData &data = host_.LineData();
    // isHidden tells whether the panel itself was hidden; isVisible would also be false while a
    // parent of the panel is not shown.
    if (c_.panel->isHidden() || DrillHoles::Count(data.Holes) == 0)
        return false;
    const DrillHole *hole =
        DrillHoles::FindNear(data.Holes, static_cast<float>(east), static_cast<float>(north),
                             static_cast<float>(Globals.DHSettings.SearchRadius));
    // FindNear gives a single hole. When that one has no logs the search ends, and no other hole
    // within the radius is tried.
    if (!hole || !hole->HasLogs)
        return false;
    OpenLogInTableViewer(hole->Logs.fileName);
    return true;
}

void DrillingController::ButtonSelectCollarFileClick()
{
    c_.page->ChooseCollarFile();
    // Read with the next change of the settings.
    host_.LineData().Holes.Clear();
}

void DrillingController::ButtonSetDHLogFolderClick()
{
    const auto folder = UserInteraction().ChooseFolder("Select Logs Directory", state_.currentFolder);
    if (!folder)
        return;
    c_.page->SetLogsFolder(*folder);
    // The names may equal those in the options, when the same folder is chosen again; the clear
    // makes the next line read the files all the same.
    host_.LineData().Holes.Clear();
    // Must come before the listing, which takes the folder from the options and not from the page.
    ReadDrillHoleControls();
    ButtonListLogsClick();
}

void DrillingController::Button9Click()
{
    const std::string collar = c_.page->CollarFile();
    if (!collar.empty())
        OpenLogInTableViewer(host_.LineData().FullPath(LocalPath(collar)));
}

void DrillingController::ListBoxDHLogsDblClick(const std::string &name)
{
    if (!name.empty())
        OpenLogInTableViewer(host_.LineData().FullPath(LocalPath(Globals.DHSettings.LogsFolder)) + "/" +
                             name);
}

void DrillingController::ButtonListLogsClick()
{
    const std::string folder = Globals.DHSettings.LogsFolder;
    if (folder.empty())
        return;
    // A listing that gives no result leaves the names already in the list.
    if (const auto names = ListFiles(host_.LineData().FullPath(LocalPath(folder)), "*.*", false, -1))
        c_.page->SetLogNames(*names);
}

void DrillingController::DHControl1Click()
{
    c_.panel->Toggle();
}

void DrillingController::LabelDHLogInfoMouseUp(Qt::MouseButton button)
{
    if (button != Qt::MiddleButton)
        return;
    // Only the outer tab decides the direction: with the tools in front, whichever tool page
    // shows, the button goes back to the line page.
    if (c_.pages->currentWidget() != c_.toolsPage) {
        c_.pages->setCurrentWidget(c_.toolsPage);
        c_.toolPages->setCurrentWidget(c_.page);
    } else {
        c_.pages->setCurrentWidget(c_.linePage);
    }
}
