#pragma once
// The links to the programs and tools around the main window: the table viewer and the grid tool, the
// memory monitor and read-out, the about box and the version notice, the database sample interval,
// the cursor link to a map program and the place of the plan viewer window.

#include "core/toldfailures.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

class AnnotMap;
class PlanPrintPage;
class QPainter;
class QRect;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;
class QWidget;
class TCSVMainForm;
class TMosvaneForm;
class VxVersion;

// The main window's controls the links work with.
struct LinkControls {
    // The parent of the tools' windows and dialogs.
    QWidget *window = nullptr;
    QMenuBar *menuBar = nullptr;
    QStatusBar *statusBar = nullptr;
    // The Section menu takes the database sample interval.
    QMenu *sectionMenu = nullptr;
    QAction *tableViewer = nullptr;
    QAction *gridTool = nullptr;
    QAction *cursorOff = nullptr;
    QAction *cursorMiddle = nullptr;
    QAction *cursorMove = nullptr;
    PlanPrintPage *planPrintPage = nullptr;
};

struct LinkHostState {
    const std::string &currentFolder;
    // The world position under the mouse.
    const int32_t &cursorEast;
    const int32_t &cursorNorth;
    // The name of the central line's data set; empty without one.
    std::function<std::string()> centralLineName;
    // The project's annotations, drawn on the plan viewer's map of a table without lines.
    std::function<const AnnotMap *()> annotations;
};

class LinkController : public QObject {
    Q_OBJECT
public:
    LinkController(const LinkControls &controls, const LinkHostState &state, QObject *parent);

    // A new table viewer window per click.
    void Tabrix1Click();
    // A file just written, in a new table viewer window of its own; with ask, only when the user
    // says Yes to "Open File?". Nothing for a file that is not there. Returns the window opened.
    TCSVMainForm *OfferOpenInTableViewer(const std::string &fileName, bool ask);
    // The one grid tool window, made on the first use and kept: the chosen grids open in it.
    void MenuGeosoftGridClick();
    // Marks the section cursor's world position on the grid tool while it is shown.
    void MarkGridToolPosition(double east, double north);
    // A new memory monitor per use.
    void Memory1Click();
    void MenuAboutClick();
    void TimerMemUsageTimer();
    // An item of the read-out's interval menu: its Tag in milliseconds, 0 stops the read-out.
    void N1sec1Click(QAction *item);
    void MenuDatabaseSampleIntervalClick();
    // The interval in the item's Tag and caption and in the display settings, as read from the project.
    void ShowDatabaseSampleInterval(int interval);
    // "_cursor.csv" in the project folder with the position under the mouse.
    void WriteCursorFile();
    void StartCursorLinkTimer();
    void Timer5Timer();
    void ButtonSaveCSVPositionClick();
    void ButtonRestoreCSVPositionClick();

    // ---- The plan-plot viewer: one table viewer kept for the plan table of the Print page ----
    // A file chosen for the plan table's edit box.
    void EditPlanMapFileDblClick();
    // Opens the plan table in the plan-plot viewer (made the first time, afterwards reloaded), shows the
    // central line in it and puts it where the Print page says. Nothing when the named file is not there.
    void ButtonPrintPlanMapClick();
    // The central line shown in the shown viewer: its rows filtered and highlighted on the XY plot, or
    // for a table without a line column, the annotations drawn on its map. False while no viewer shows.
    bool ShowLineInTableViewer();
    // The viewer's map marker moved to a world position; false (nothing done) unless the viewer shows a
    // map.
    bool MarkPositionInTableViewer(double East, double North);
    // The shown viewer's current plot (its map on the MAP page, else its XY chart) painted into the
    // rectangle; false, nothing painted, while no viewer shows.
    bool PaintPlanPlot(QPainter &painter, const QRect &target) const;
    TCSVMainForm *PlanViewer() const;
    QAction *ViewCSVPlanMap1 = nullptr;
    void LabelVerUpdateClick();
    void ShowVersionNotice();
    // The cursor link to the map program: 0 off, 1 on a middle click, 2 on mouse moves; -1 none.
    int GetCursorLinkMode();
    int SetCursorLinkMode(int mode);
    void MenuCurOffClick();

    TMosvaneForm *GridTool = nullptr;
    QAction *Memory1 = nullptr;
    QAction *MenuAbout = nullptr;
    QAction *MenuDatabaseSampleInterval = nullptr;
    QMenu *PopupMenuMemoryTimer = nullptr;
    QLabel *LabelMemory = nullptr;
    QLabel *LabelVerUpdate = nullptr;
    QTimer *TimerMemUsage = nullptr;
    QTimer *Timer5 = nullptr;
    VxVersion *VersionCheck = nullptr;
    // The table viewer that shows the plan map, once the plan map command has made one; hidden when
    // closed, never deleted before the main window.
    QWidget *PlanViewerForm = nullptr;
    int CursorLinkMode = 2;

Q_SIGNALS:
    // The sample interval changed: the lines are read again.
    void ReloadRequested();

private:
    LinkControls c_;
    LinkHostState state_;
    // The link file is written at every pause of the mouse: a failure is told once, not at each.
    ToldFailures cursorFailures_;
};
