#pragma once
// The plan map's commands: collecting the surfaces of all lines, drawing them with the overlays, the
// pointer on the map and the line it picks, and the section-label options of the View menu. The
// plan window asks for its work by signals; the sections are reached through the host.

#include "app/aemplanmap.h"
#include "app/sectionhost.h"
#include "core/geomutils.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AnnotMap;
class LineToolBar;
class MainSettings;
class PlanMap;
class PlanMapGroup;
class QAction;
class QMenu;
class QTabWidget;
class StatusBarPanels;

// The main window's controls and state the plan map works with.
struct PlanMapControls {
    // The line-label items are placed around showFilename in viewMenu.
    QMenu *viewMenu = nullptr;
    QAction *showFilename = nullptr;
    PlanMapGroup *group = nullptr;
    StatusBarPanels *statusPanels = nullptr;
    LineToolBar *toolBar = nullptr;
    QTabWidget *pages = nullptr;
    QWidget *linePage = nullptr;
};

struct PlanMapHostState {
    const std::string &currentFolder;
    const std::string &dialogFolder;
    const bool &closing;
    const bool &ready;
    const uint32_t &barColourGreen;
    const uint32_t &barColourRed;
    // The world position under the mouse, shared with the sections.
    int32_t &cursorEast;
    int32_t &cursorNorth;
    // Filled from the collected data; the navigation reads it.
    std::map<int32_t, MinMax> &extents;
    const std::unique_ptr<AnnotMap> &annotations;
    // A line of the line list made the central line, as a choice in the line list does.
    std::function<void(int)> chooseLine;
    // A file just written offered in the table viewer (with ask, after a question).
    std::function<void(const std::string &, bool)> offerOpen;
};

class PlanMapController : public QObject {
    Q_OBJECT
public:
    PlanMapController(SectionHost &host, const PlanMapControls &controls, const PlanMapHostState &state,
                      QObject *parent);
    ~PlanMapController() override;

    // Draws the map: line -1 everything, a line index only that line's nodes over the picture;
    // rebuild collects the data again.
    void DrawPlanMap(bool rebuild, int line);
    bool BuildPlanData();
    // Reads one line's current surface into the plan; reread reads its file even when it seems unchanged.
    int CollectPlanLine(int line, bool reread = false);
    // A line just drawn (after an edit, its surface saved) collected again from its working surface
    // and drawn over the shown plan map.
    void RedrawPlanLine(int line);
    void DrawPlanColourBar();
    // The collected data are read again at the next drawing (another surface became current).
    void ForgetCollectedData();
    void ShowPlanMap();
    void CreatePlanMapImages();
    void MarkPlanCursor(float East, float North);
    void ZoomPlanImage(int direction);
    void LoadPlanBaseFiles();
    void SelectLineAtPlanCursor();
    void PlanSizeChange();
    void PlanBothSizeChange();
    void PlanMapShowClick();
    void ImagePlanMouseMove(int X, int Y);
    void ImagePlanMouseDown(Qt::MouseButton button, int X, int Y);
    void ImagePlanMouseUp(Qt::MouseButton button, int X, int Y);
    void ButtonLoadXYZtoMapClick();
    void ButtonClearXYZMapPointsClick();
    // The collected nodes of the current surface into a file the user names, then offered in the table
    // viewer. Nothing is written before the plan has collected them; a failed write is reported.
    void SaveInterpPtsButtonClick();
    // The three section-label items into the display settings, then every section redrawn.
    void ShowFilename1Click();
    // The plan window's symbol sizes, the background colour and the label ticks from and to the settings.
    void FromSettings(const MainSettings &s);
    void ToSettings(MainSettings &s);
    // The plan window is shown.
    bool IsShown();
    // The label fields of a table in the plan window's list, offered at a screen position: as chosen
    // last for that table, else as the table gives them. A choice draws the map again.
    void PlanTableLabelMenu(const std::string &file, QPoint globalPos);
    void PlanTableLabelToggled(const std::string &file, int item, bool checked);
    // The map picture saved with its raster table and the colour bar with its own, for MapInfo, under a
    // name and a coordinate system the user chooses; a failed write is reported, never "Saved".
    void SaveViewToMapInfo();
    // The MapInfo coordinate-system clause chosen last for the saved view; empty until then.
    std::string PlanProjection;
    // The projection chooser: the clause chosen, nothing when cancelled.
    std::function<std::optional<std::string>()> ChooseProjection;

    std::unique_ptr<PlanMap> Plan;
    bool PlanSizeUpdating = false;
    bool PlanRefreshEachLine = false;
    bool PlanDragging = false;
    int32_t PlanDragX = 0;
    int32_t PlanDragY = 0;
    bool PlanLeftDown = false;
    bool PlanBaseLoaded = false;
    QAction *PlanMapShow = nullptr;
    QAction *ShowLineDirectionArrows1 = nullptr;
    QAction *ShowLineEndCoordinates1 = nullptr;

Q_SIGNALS:
    // The left button went down on the map: the drill-hole hint may follow.
    void MapPressed();
    // "Save Annotation to MapInfo" of the plan window.
    void SaveAnnotationAsked();
    // The mouse is over this world position of the map.
    void PositionUnderMouse(double east, double north);

private:
    // The plan window, its signals connected the first time it is seen.
    TAEMPlanMapForm *Window();

    // The layer takes the label fields chosen for its table, unless the table's fields have changed
    // since; then its own become the choice.
    void ChosenLabels(const std::string &file, TabGrid &layer);

    SectionHost &host_;
    PlanMapControls c_;
    PlanMapHostState state_;
    TAEMPlanMapForm *attached_ = nullptr;
    std::map<std::string, std::vector<LabelItem>> tableLabels_;
};
