#pragma once
// The drill-hole commands: the collar file and logs folder, the settings panel, the log label, the
// hole hint in the status bar and the log and collar files in the table viewer.

#include "app/sectionhost.h"

#include <QObject>

#include <cstdint>
#include <string>

class DrillHolePanel;
class DrillingPage;
class LineToolBar;
class QAction;
class QTabWidget;
class QTimer;
class StatusBarPanels;
class QWidget;

// The main window's controls and state the drill holes work with.
struct DrillingControls {
    DrillingPage *page = nullptr;
    DrillHolePanel *panel = nullptr;
    // View > the settings panel.
    QAction *panelItem = nullptr;
    LineToolBar *toolBar = nullptr;
    StatusBarPanels *statusPanels = nullptr;
    // The middle button on the log label goes to the drilling page among the tools and back.
    QTabWidget *pages = nullptr;
    QTabWidget *toolPages = nullptr;
    QWidget *toolsPage = nullptr;
    QWidget *linePage = nullptr;
};

struct DrillingHostState {
    const std::string &currentFolder;
    // The world position under the mouse.
    const int32_t &cursorEast;
    const int32_t &cursorNorth;
};

class DrillingController : public QObject {
    Q_OBJECT
public:
    DrillingController(SectionHost &host, const DrillingControls &controls, const DrillingHostState &state,
                       QObject *parent);

    // The drill-hole controls into the options; the holes are read when none are loaded.
    void ReadDrillHoleControls();
    // The options into the controls, reporting no change.
    void ShowDrillHoleSettings();
    void ButtonUpdateDHLog_DataClick();
    void OpenLogInTableViewer(const std::string &fileName);
    void StartHoleHintTimer();
    void Timer2Timer();
    void ButtonSelectCollarFileClick();
    void ButtonSetDHLogFolderClick();
    void Button9Click();
    void ListBoxDHLogsDblClick(const std::string &name);
    void ButtonListLogsClick();
    void DHControl1Click();
    void LabelDHLogInfoMouseUp(Qt::MouseButton button);
    // The log label from the four log texts of the last drawing.
    void ShowHoleLogLabel();
    // While the settings panel shows, a press near a hole with a log opens the log; true when it did.
    bool OpenLogNear(int32_t east, int32_t north);
    QTimer *Timer2 = nullptr; // the hole hint

private:
    void LoadDrillHoles();

    SectionHost &host_;
    DrillingControls c_;
    DrillingHostState state_;
    std::string lastHoleProblem_;
};
