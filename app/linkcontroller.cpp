/*
 * Connects the main window to its side tools: table viewers, grid tools, the memory monitor, the
 * version check and the file that passes the cursor position on. The constructor makes the menu
 * items, labels and timers and connects them; after that the work is done in answer to clicks,
 * timer ticks and calls from the host. The plan viewer and the shared grid tool are made on first
 * use and kept in PlanViewerForm and GridTool, so the methods that serve them first check that
 * they exist. Numbers that belong to a menu item, such as an interval, travel in its Tag property.
 */
#include "app/linkcontroller.h"

#include "app/modal.h"
#include "app/planprintpage.h"
#include "core/myutils_files.h"
#include "core/procstats.h"
#include "core/toollinks.h"
#include "core/ui/chartutils.h"
#include "core/ui/formabout.h"
#include "core/ui/formmemmon.h"
#include "core/ui/formstate.h"
#include "core/vxversion.h"
#include "dataviewer/mappage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/xyplotpage.h"
#include "gridtool/mosvaneform.h"
#include "model/annotline.h"
#include "model/globalobject.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/uitext.h"

#include "core/ui/chartlib.h"
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>

namespace {

// Double clicks and the context menu of the memory read-out.
class MemoryLabel : public QLabel {
public:
    using QLabel::QLabel;
    // A plain callback instead of a signal, as the class has no Q_OBJECT; while it is empty a
    // double click does nothing.
    std::function<void()> doubleClicked;

protected:
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        if (doubleClicked)
            doubleClicked();
    }
};

// Reports a left button release, and only while the label is enabled, so disabling the label is
// enough to turn the link off.
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && clicked && isEnabled())
            clicked();
    }
};

} // namespace

// The state struct is copied, but its reference members still refer to the host's own variables:
// later values are seen here without a call, and those variables must outlive the controller. The
// control pointers are used unchecked, so the host has to fill them all in first.
LinkController::LinkController(const LinkControls &controls, const LinkHostState &state, QObject *parent)
    : QObject(parent), c_(controls), state_(state)
{
    setObjectName(QStringLiteral("LinkController"));
    connect(c_.tableViewer, &QAction::triggered, this, &LinkController::Tabrix1Click);
    connect(c_.gridTool, &QAction::triggered, this, &LinkController::MenuGeosoftGridClick);
    // An action group is exclusive by default: checking one cursor item unchecks the other two,
    // which GetCursorLinkMode and SetCursorLinkMode count on.
    auto *cursorLink = new QActionGroup(this);
    for (QAction *item : {c_.cursorOff, c_.cursorMiddle, c_.cursorMove}) {
        cursorLink->addAction(item);
        connect(item, &QAction::triggered, this, &LinkController::MenuCurOffClick);
    }

    MenuDatabaseSampleInterval = c_.sectionMenu->addAction(QStringLiteral("Database Sample Interval (1)"));
    MenuDatabaseSampleInterval->setObjectName(QStringLiteral("MenuDatabaseSampleInterval"));
    // The tool tip keeps the bare caption, from which ShowDatabaseSampleInterval builds the text
    // with the number.
    MenuDatabaseSampleInterval->setToolTip(QStringLiteral("Database Sample Interval"));
    MenuDatabaseSampleInterval->setProperty("Tag", 1);
    connect(MenuDatabaseSampleInterval, &QAction::triggered, this,
            &LinkController::MenuDatabaseSampleIntervalClick);

    QMenu *memoryMenu = c_.menuBar->addMenu(QStringLiteral("Memory"));
    memoryMenu->setObjectName(QStringLiteral("MemoryMenu"));
    Memory1 = memoryMenu->addAction(QStringLiteral("Monitor"));
    Memory1->setObjectName(QStringLiteral("Memory1"));
    connect(Memory1, &QAction::triggered, this, &LinkController::Memory1Click);

    MenuAbout = c_.menuBar->addAction(QStringLiteral("About"));
    MenuAbout->setObjectName(QStringLiteral("MenuAbout"));
    connect(MenuAbout, &QAction::triggered, this, &LinkController::MenuAboutClick);

    auto *memory = new MemoryLabel(QStringLiteral("Memory: "), c_.window);
    memory->setObjectName(QStringLiteral("LabelMemory"));
    // TimerMemUsageTimer passes this tool tip on as the caption of the read-out, so changing it
    // changes the label's text too.
    memory->setToolTip(QStringLiteral("   Memory: "));
    memory->setStyleSheet(QStringLiteral("QLabel { color: lime; background: black; }"));
    memory->setContextMenuPolicy(Qt::CustomContextMenu);
    memory->doubleClicked = [this] { Memory1Click(); };
    LabelMemory = memory;

    PopupMenuMemoryTimer = new QMenu(c_.window);
    PopupMenuMemoryTimer->setObjectName(QStringLiteral("PopupMenuMemoryTimer"));
    auto *intervals = new QActionGroup(this);
    // Caption and interval in milliseconds. The item checked at the start, 10000, has to agree
    // with the interval given to TimerMemUsage below, or the menu shows a wrong mark.
    const std::pair<const char *, int> items[] = {{"Off", 0},         {"1 sec", 1000},   {"2 sec", 2000},
                                                  {"5 sec", 5000},    {"10 sec", 10000}, {"30 sec", 30000},
                                                  {"1 minure", 60000}};
    for (const auto &[caption, tag] : items) {
        QAction *item = PopupMenuMemoryTimer->addAction(QString::fromLatin1(caption));
        item->setCheckable(true);
        item->setChecked(tag == 10000);
        item->setProperty("Tag", tag);
        intervals->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { N1sec1Click(item); });
    }
    connect(memory, &QLabel::customContextMenuRequested, this,
            [this, memory](const QPoint &at) { PopupMenuMemoryTimer->popup(memory->mapToGlobal(at)); });
    TimerMemUsage = new QTimer(this);
    TimerMemUsage->setInterval(10000);
    connect(TimerMemUsage, &QTimer::timeout, this, &LinkController::TimerMemUsageTimer);
    TimerMemUsage->start();

    auto *version = new ClickLabel(QStringLiteral("Version"), c_.window);
    version->setObjectName(QStringLiteral("LabelVerUpdate"));
    version->setTextFormat(Qt::PlainText);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    version->setCursor(Qt::PointingHandCursor);
    version->setStyleSheet(
        QStringLiteral("QLabel { color: blue; font-weight: bold; text-decoration: underline; }"));
    // Disabled and hidden until ShowVersionNotice learns of a newer version.
    version->setEnabled(false);
    version->hide();
    version->clicked = [this] { LabelVerUpdateClick(); };
    LabelVerUpdate = version;
    c_.statusBar->addPermanentWidget(LabelVerUpdate);
    c_.statusBar->addPermanentWidget(LabelMemory);

    // Not started here: StartCursorLinkTimer does that when there is a position to write.
    Timer5 = new QTimer(this);
    Timer5->setInterval(1000);
    connect(Timer5, &QTimer::timeout, this, &LinkController::Timer5Timer);

    // "View CSV Plan Map" beside the table viewer's own item.
    ViewCSVPlanMap1 = new QAction(QStringLiteral("View CSV Plan Map"), this);
    ViewCSVPlanMap1->setObjectName(QStringLiteral("ViewCSVPlanMap1"));
    // The menu is looked up by its object name. Without one of that name the action still exists
    // and works, but stands in no menu.
    if (auto *programs = c_.menuBar->findChild<QMenu *>(QStringLiteral("ProgramsMenu")))
        programs->addAction(ViewCSVPlanMap1);
    connect(ViewCSVPlanMap1, &QAction::triggered, this, &LinkController::ButtonPrintPlanMapClick);
    connect(c_.planPrintPage, &PlanPrintPage::PlanMapFileDoubleClicked, this,
            &LinkController::EditPlanMapFileDblClick);
    connect(c_.planPrintPage, &PlanPrintPage::ViewPlanMapClicked, this,
            &LinkController::ButtonPrintPlanMapClick);
    connect(c_.planPrintPage, &PlanPrintPage::SavePositionClicked, this,
            &LinkController::ButtonSaveCSVPositionClick);
    connect(c_.planPrintPage, &PlanPrintPage::RestorePositionClicked, this,
            &LinkController::ButtonRestoreCSVPositionClick);
}

void LinkController::Memory1Click()
{
    auto *monitor = new TFormMemMon(c_.window);
    monitor->setAttribute(Qt::WA_DeleteOnClose);
    monitor->show();
}

void LinkController::MenuAboutClick()
{
    TFormAbout about(c_.window);
    ExecModal(about);
}

void LinkController::TimerMemUsageTimer()
{
    // This program's own working set: the process is known without a search.
    const auto rss = ProcKilobytesField(ReadProcText("/proc/self/status"), "VmRSS");
    // When the field cannot be read the label keeps its last text.
    if (rss)
        LabelMemory->setText(ToUi(MemoryReadoutText(FromUi(LabelMemory->toolTip()), *rss)));
}

void LinkController::N1sec1Click(QAction *item)
{
    const int interval = item->property("Tag").toInt();
    // Zero has to stop the timer and not become its interval, since a QTimer with interval 0 fires
    // whenever the event loop is idle.
    if (interval == 0) {
        TimerMemUsage->stop();
        return;
    }
    TimerMemUsage->setInterval(interval);
    TimerMemUsage->start();
}

void LinkController::MenuDatabaseSampleIntervalClick()
{
    const int current = MenuDatabaseSampleInterval->property("Tag").toInt();
    std::string answer = std::to_string(current);
    const bool accepted = UserInteraction().InputText("Enter Sampling Interval",
                                                      "Interval: (set to one to use every record)", answer);
    // No value means that nothing is to change: the item keeps its number and the lines are not
    // read again.
    const auto value = SampleIntervalAnswer(current, accepted, answer);
    if (!value)
        return;
    // The new interval is stored before the signal goes out, so the reload it asks for already
    // finds it in Globals.
    ShowDatabaseSampleInterval(*value);
    Q_EMIT ReloadRequested();
}

// Puts one number in three places that must agree: the Tag, the caption and Globals. An interval
// of 5 gives the caption "Database Sample Interval (5)". No reload is requested, so it can also be
// called while a project is being read.
void LinkController::ShowDatabaseSampleInterval(int interval)
{
    MenuDatabaseSampleInterval->setProperty("Tag", interval);
    MenuDatabaseSampleInterval->setText(MenuDatabaseSampleInterval->toolTip() + QStringLiteral(" (") +
                                        QString::number(interval) + QStringLiteral(")"));
    Globals.DBSampleInterval = static_cast<int16_t>(interval);
}

void LinkController::WriteCursorFile()
{
    const std::string file = CursorLinkFile(state_.currentFolder);
    // Declared in the if, reason is still in scope in the else branch. A failure without a reason
    // is passed over in silence; one with a reason is shown only if cursorFailures_ has not had it
    // yet, and a successful write is reported to it as well.
    if (std::string reason;
        WriteCursorLinkFile(state_.currentFolder, state_.cursorEast, state_.cursorNorth, reason))
        cursorFailures_.WentThrough(file);
    else if (!reason.empty() && cursorFailures_.First(file, reason))
        ShowError("The cursor link file " + file + " cannot be written: " + reason + ".", "File Error");
}

void LinkController::StartCursorLinkTimer()
{
    // A running timer is not restarted, so a moving mouse cannot put the write off. Moves at 0,
    // 300 and 900 ms lead to one write about 1000 ms after the first, with the position held at
    // that moment.
    if (!Timer5->isActive())
        Timer5->start();
}

void LinkController::Timer5Timer()
{
    // The mode is looked at when the time is up, not when the timer was started: a link switched
    // off in between writes nothing.
    if (CursorLinkMode == 2)
        WriteCursorFile();
    // Stopped after one tick, so each write needs a new StartCursorLinkTimer.
    Timer5->stop();
}

void LinkController::ButtonSaveCSVPositionClick()
{
    if (!PlanViewerForm)
        return;
    // geometry() leaves out the window frame, as does setGeometry() in
    // ButtonRestoreCSVPositionClick, so saving and restoring in turn does not shift the window.
    c_.planPrintPage->ShowViewerPlace(PlanViewerForm->geometry());
}

void LinkController::ButtonRestoreCSVPositionClick()
{
    if (!PlanViewerForm)
        return;
    const PlanViewerPlaceTexts typed = c_.planPrintPage->ViewerPlace();
    const auto place = PlaceFromTexts(typed.top, typed.left, typed.width, typed.height);
    // Texts that give no place leave the window where it is.
    if (place)
        PlanViewerForm->setGeometry(place->left, place->top, place->width, place->height);
}

void LinkController::EditPlanMapFileDblClick()
{
    ChooseFileForEdit(c_.planPrintPage->EditPlanMapFile, "*.csv");
}

TCSVMainForm *LinkController::PlanViewer() const
{
    // Null until ButtonPrintPlanMapClick has made the viewer, as the cast of a null pointer is
    // null; callers must check.
    return qobject_cast<TCSVMainForm *>(PlanViewerForm);
}

void LinkController::ButtonPrintPlanMapClick()
{
    std::string file = c_.planPrintPage->PlanMapFile();
    if (file.empty())
        return;
    // A name without a folder is the project's: the program never changes its working folder.
    if (std::filesystem::path(file).is_relative()) {
        // With no project folder a relative name has nothing to be joined to, so nothing is
        // opened. With the folder "/data/p" the name "plan.csv" becomes "/data/p/plan.csv".
        if (state_.currentFolder.empty())
            return;
        file = (std::filesystem::path(state_.currentFolder) / file).string();
    }
    // With an error code the test returns false on a failure instead of throwing, so an unreadable
    // path ends here quietly.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return;
    TCSVMainForm *viewer = PlanViewer();
    if (viewer) {
        viewer->OpenFileArgument(file);
    } else {
        // Kept for the whole run: closing it only hides it.
        viewer = new TCSVMainForm(c_.window, file);
        // The viewer has a parent, and this flag makes it a window of its own instead of an area
        // inside the main window.
        viewer->setWindowFlag(Qt::Window);
        viewer->setObjectName(QStringLiteral("PlanViewerForm"));
        PlanViewerForm = viewer;
    }
    // Shown first, because ShowLineInTableViewer does nothing for a viewer that is not visible.
    viewer->show();
    ShowLineInTableViewer();
    ButtonRestoreCSVPositionClick();
}

// Takes one of two ways: with an entry chosen in the line box the XY plot shows the central line,
// otherwise the annotations go over the map, provided the map is the current page. True says that
// a viewer is on show, not that something was drawn.
bool LinkController::ShowLineInTableViewer()
{
    TCSVMainForm *viewer = PlanViewer();
    if (!viewer || !viewer->isVisible())
        return false;
    XYPlotPage &plot = *viewer->XYPlot();
    if (plot.Combo("ComboBoxLine")->currentIndex() >= 0) {
        QCustomPlot *chart = plot.Chart1();
        // Upright figures on the northings, as the plan is read.
        chart->yAxis->setTickLabelRotation(-90);
        // Without a name source the line name is passed as an empty string.
        viewer->ShowLineOnXYPlot(state_.centralLineName ? state_.centralLineName() : std::string());
        SetChartTitle(chart, QStringLiteral("Survey Line Location"));
        chart->replot();
        return true;
    }
    const AnnotMap *annotations = state_.annotations ? state_.annotations() : nullptr;
    if (annotations && viewer->Pages()->currentWidget() == viewer->Map())
        viewer->DrawOverMap([annotations](QPainter &painter, const TabGrid &table) {
            annotations->DrawOnPrintPlan(painter, table);
        });
    return true;
}

bool LinkController::MarkPositionInTableViewer(double East, double North)
{
    TCSVMainForm *viewer = PlanViewer();
    // A viewer that is hidden or has no table loaded has nothing to mark, so the position is
    // dropped and not kept for later.
    if (!viewer || !viewer->isVisible() || !viewer->Document.LoadedTable)
        return false;
    return viewer->MarkMapPosition(static_cast<float>(East), static_cast<float>(North));
}

bool LinkController::PaintPlanPlot(QPainter &painter, const QRect &target) const
{
    const TCSVMainForm *viewer = PlanViewer();
    // The caller gets false and an untouched painter when the viewer is missing or was closed, and
    // can then paint something else in the rectangle.
    if (!viewer || !viewer->isVisible())
        return false;
    viewer->PaintCurrentPlot(painter, target);
    return true;
}

void LinkController::ShowVersionNotice()
{
    // The answer comes later; until then, and whenever the check fails, the program counts as current.
    delete VersionCheck;
    VersionCheck = new VxVersion(VersionCheckAddress(), this);
    // Reads the member VersionCheck each time it runs, first at once and then when the answer
    // arrives. Menu text, label text, enabled state and visibility are set together, so a later
    // call that finds the program current also takes an earlier notice away.
    const auto show = [this] {
        const bool current = VersionCheck->IsCurrent();
        MenuAbout->setText(current ? QStringLiteral("About")
                                   : QStringLiteral("About --> New Version Available"));
        LabelVerUpdate->setText(current ? QString() : QStringLiteral(" New Version Available "));
        LabelVerUpdate->setEnabled(!current);
        LabelVerUpdate->setVisible(!current);
    };
    // Deleting the former check above also ended its connection, so a late answer to an older
    // request cannot reach this lambda.
    connect(VersionCheck, &VxVersion::Finished, this, show);
    show();
}

void LinkController::LabelVerUpdateClick()
{
    ProgramShell().OpenAddress(MakerHomePage);
}

void LinkController::Tabrix1Click()
{
    // Each click opens another viewer, empty: the main program's command line is not a table.
    auto *viewer = new TCSVMainForm(c_.window, false);
    // Deleted when closed, unlike the plan viewer; no pointer to it is kept here.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    // A raster table whose image is a grid opens it in a grid tool of its own, kept above the viewer.
    connect(viewer, &TCSVMainForm::OpenGridRequested, this, [this](const std::string &gridFile) {
        // Its parent is the main window and not the viewer, so it stays open when the viewer is
        // closed. It is not stored in GridTool, so MarkGridToolPosition does not reach it.
        auto *tool = new TMosvaneForm(c_.window, true);
        tool->setAttribute(Qt::WA_DeleteOnClose);
        tool->setWindowFlag(Qt::WindowStaysOnTopHint);
        tool->OpenGridFile(gridFile);
        tool->show();
    });
    viewer->show();
}

TCSVMainForm *LinkController::OfferOpenInTableViewer(const std::string &fileName, bool ask)
{
    if (!AnsiFileExists(fileName))
        return nullptr;
    // Without ask the question is skipped altogether; with it, any answer but Yes opens nothing.
    if (ask && UserInteraction().Ask("Open File in Tabrix?\r\n" + fileName, "Open File?", Buttons::YesNo,
                                     Answer::Yes) != Answer::Yes)
        return nullptr;
    auto *viewer = new TCSVMainForm(c_.window, fileName);
    // The window deletes itself on closing, so the returned pointer holds only until then and
    // should not be kept.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->show();
    return viewer;
}

void LinkController::MenuGeosoftGridClick()
{
    FileDialogOptions options;
    options.caption = "Open Grid Files";
    options.filter = "Geosoft (*.grd);;ER Mapper (*.ers);;All Supported Grids (*.grd *.ers)";
    const std::vector<std::string> files = UserInteraction().OpenFiles(options);
    // Leaving before the tool is made means that a cancelled dialog opens no empty window.
    if (files.empty())
        return;
    // The tool is told to skip the command line: this program's own names a project, not a grid.
    if (!GridTool)
        GridTool = new TMosvaneForm(c_.window, true);
    for (const std::string &file : files)
        GridTool->OpenGridFile(file);
    GridTool->show();
    // A tool that is already open may lie behind other windows, where show() alone would not bring
    // it up.
    GridTool->raise();
}

void LinkController::MarkGridToolPosition(double east, double north)
{
    // A tool not yet made or closed by the user is passed over, so this can be called on every
    // cursor move.
    if (GridTool && GridTool->isVisible())
        GridTool->ShowWorldPosition(east, north);
}

// Takes the mode from the check marks and stores it in CursorLinkMode, which is what Timer5Timer
// reads. With only cursorMove checked the result is 2, with none checked -1. After marks are
// changed from code this has to be called, or the timer goes on with the old mode.
int LinkController::GetCursorLinkMode()
{
    CursorLinkMode = c_.cursorOff->isChecked()      ? 0
                     : c_.cursorMiddle->isChecked() ? 1
                     : c_.cursorMove->isChecked()   ? 2
                                                    : -1;
    return CursorLinkMode;
}

// Every mode but 1 and 2 selects the off item, -1 included, so the returned mode can differ from
// the one asked for.
int LinkController::SetCursorLinkMode(int mode)
{
    (mode == 1 ? c_.cursorMiddle : mode == 2 ? c_.cursorMove : c_.cursorOff)->setChecked(true);
    // setChecked() does not raise triggered, so MenuCurOffClick is not run and the mode has to be
    // read again here.
    return GetCursorLinkMode();
}

// Serves all three cursor items; the check mark has already moved when triggered arrives, so
// reading the marks gives the new mode.
void LinkController::MenuCurOffClick()
{
    GetCursorLinkMode();
}
