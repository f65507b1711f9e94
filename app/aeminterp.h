#pragma once
// The main window: the project folder and its flight lines, the start-up sequence with the splash
// log, the sections, and every command around them. One class; its implementation is split by
// concern into aeminterp_*.cpp files, and its logic without widgets lives in plain classes.

#include "app/sectionhost.h"
#include "app/sectionview.h"
#include "app/statusbarpanels.h"
#include "core/constants.h"
#include "core/geomutils.h"
#include "ui_aeminterp.h"

#include <QCursor>
#include <QMainWindow>

#include <array>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AEMData;
class AEMDataSet;
class PlanMapController;
class DrillingController;
class AnnotationController;
class EMDecay;
class InterpLine;
class InterpolationPanel;
class NavigationController;
class EditingController;
class ModelSection;
class MainSettings;
class NameValueList;
class AnnotMap;
class annot;
class QPushButton;
class ObjectMover;
class PlanMap;
class TMosvaneForm;
class SectionImage;
class ReviewController;
class ModelSection;
struct ViewLimits;
struct ProfileExtents;
class QAction;
class QLabel;
class VxVersion;
class QMenu;
class QCursor;
class QTimer;
class QKeyEvent;
class QWheelEvent;
class SectionEditor;
struct EditEffects;
struct EditLine;
struct SectionKeys;
enum class SectionButton;

// The pages and panels of the window are widget classes of their own, each with its controls; the
// window holds them (through its Ui base), never their controls.
class TMainForm : public QMainWindow, public Ui::TMainForm, public SectionHost {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // ---- Life cycle ----
    void FormCreate();
    // The whole start-up: splash log, project folder, settings, the displayed lines. Nothing is drawn.
    void FormShow();
    // Saves all settings and stops every further drawing.
    void FormClose();

    // ---- Project folder and lines ----
    // Fills the line list from a folder or a single data file; returns the number of lines.
    int ScanProjectFolder(const std::string &path, bool clearFirst);
    void SetDialogFolders(const std::string &folder);
    void MenuOpenDirectoryClick();
    void SelectProject1Click();
    void ButtonsaveAndRestartClick();
    void Restart1Click();
    // A new table viewer window per click.
    void Tabrix1Click();
    // The one grid tool window, made on the first use and kept: the chosen grids open in it.
    void MenuGeosoftGridClick();
    // Marks the section cursor's world position on the grid tool while it is shown.
    void MarkGridToolPosition(double east, double north);
    TMosvaneForm *GridTool = nullptr;
    // Records a project folder as the one to open next and at the head of the recent list; true for a
    // project folder (any other is not recorded).
    bool RememberProjectFolder(const std::string &folder);
    bool ChooseRecentProject();
    bool IsProjectFolder(const std::string &folder) const;

    // ---- Links to other programs and tools (aeminterp_links.cpp) ----
    void CreateLinkControls();
    // A new memory monitor per use.
    void Memory1Click();
    void MenuAboutClick();
    void TimerMemUsageTimer();
    // An item of the read-out's interval menu: its Tag in milliseconds, 0 stops the read-out.
    void N1sec1Click(QAction *item);
    void MenuDatabaseSampleIntervalClick();
    // "_cursor.csv" in the project folder with the position under the mouse.
    void WriteCursorFile();
    void StartCursorLinkTimer();
    void Timer5Timer();
    void ButtonSaveCSVPositionClick();
    void ButtonRestoreCSVPositionClick();
    void LabelVerUpdateClick();
    QAction *Memory1 = nullptr;
    QAction *MenuAbout = nullptr;
    QAction *MenuDatabaseSampleInterval = nullptr;
    QMenu *PopupMenuMemoryTimer = nullptr;
    QLabel *LabelMemory = nullptr;
    QLabel *LabelVerUpdate = nullptr;
    QTimer *TimerMemUsage = nullptr;
    QTimer *Timer5 = nullptr;
    VxVersion *VersionCheck = nullptr;
    // The table viewer that shows the plan map, once the plan map command has made one.
    QWidget *PlanViewerForm = nullptr;

    // ---- Progress ----
    void StartProgress(int maximum, bool green);
    void StepProgress();

    // ---- Surfaces: the current surface is the editing controller's (aeminterp_surfaces.cpp) ----
    // File > Exit.
    void MenuExitClick();

    // ---- Interpolation and automatic surfaces (aeminterp_interpolation.cpp, aeminterp_alllines.cpp) ----
    // Reverts and interpolates a valid line's working surface with the menus' step and gap mode;
    // nothing is saved or drawn.
    void InterpolateLine(int line);
    // The gap mode of the ticked "Interpolate Gaps as" item.
    int8_t GapMode() const;
    void ShowAutoInterpolateState();
    // The threshold of the display settings shown in its edit.
    void ShowResBaseThreshold();
    // A line read afresh into an object of its own, without its interpretation; empty for an index
    // outside the line list.
    std::unique_ptr<AEMDataSet> MakeLineDataSet(int line);
    // An item of "Auto Line": its Tag is the layer index, 99 the basement, 999 the conductive top.
    void Surface1Click(int tag);
    void opofLayer1Click();
    void Depth2Click();
    void DecimateNodes1Click();
    void MenuResistiveBase1Click();
    void AutoSurfaceAllLines1Click();
    void AutoRLallLines1Click();
    void AutoDEPTHAllLines1Click();
    void MenuCondTopAllLinesClick();
    void InterpolateAmount1Click(QAction *item);
    void InterpolateGapSettingMenuClick(QAction *item);
    void InterpolateNodes1Click();
    void Reverttooriginal1Click();
    void FixInterpolatedPoints1Click();
    void menu_remove_deepPointsClick();
    void InterpolateAllLines1Click();
    void RevertAllLines1Click();
    void FixInterpolatedPointsAllLines1Click();
    void RemovepointsdeeperthatMaxSectionDepth1Click();
    void ViewInterpolationControl1Click();
    void Button2Click();
    void ButtonInterpolateClick();
    void ButtonRevertClick();
    void ButtonFixInterpolationPointsClick();
    void ButtonRemoveDeeperPointsClick();
    void CheckBoxAutoInterpolateClick();
    void RadioGroupInterpolationGapClick();
    void RadioGroupInterpolationFactorClick();
    void AutoInterpolate1Click();
    void EditResBaseThresholdChange();
    // Enter in the threshold edit.
    void EditResBaseThresholdKeyDown();
    InterpolationPanel *PanelInterpolationControl = nullptr;
    QMenu *AutoLineMenu = nullptr;
    QMenu *InterpolateMenu = nullptr;
    QMenu *InterpolateFactorMenu = nullptr;
    QMenu *InterpolateGapsMenu = nullptr;
    QAction *AlternateMode1 = nullptr;
    QAction *ViewInterpolationControl1 = nullptr;
    std::vector<QAction *> GapItems; // "Nothing", "Custom", "Null", "Depth", "Resistive Base"; Tags 0 to 4

    // ---- Editing by mouse: the node commands and gestures (editingcontroller.h) ----
    EditingController *EditingCommands = nullptr; // child of the window
    QMenu *InterpretationMenu = nullptr;
    QAction *AutoInterpolate1 = nullptr;
    int32_t CursorX = 0;
    int16_t CursorLine = 0;
    int32_t CursorEast = 0;
    int32_t CursorNorth = 0;

    // ---- Review windows: the cursor station, decays, profiles and grid samples (reviewcontroller.h) ----
    void ConnectReviewLink();
    void ConnectProfileWindows();
    ReviewController *ReviewCommands = nullptr; // child of the window

    // ---- Smaller commands ----
    void Timer3Timer();
    void Button3Click();
    void LoadAllFilesIntomemory1Click();
    void Releasememoryofloadeddata1Click();

    // ---- Display (the section pipeline builds on these) ----
    void FilesComboBoxChange();
    void BuildDisplayedList();
    void LoadDisplayedSections();
    bool LoadSectionFile(int position);
    void LoadSectionByIndex(int line);
    void LayoutSectionImages();
    void LayoutSectionImage(int position);
    // Hides every section image; the displayed set is about to change.
    void DetachSectionImages();
    // The section image of a line, or none while the line has not been laid out.
    SectionImage *SectionImageOf(int line) const;
    // Shows the line's picture in its section image; call after anything drew into the picture.
    void ShowSectionPicture(int line) override;
    // Draws every displayed line, or one line by its index in the line list; false when nothing
    // could be drawn (before start-up ends, while closing, before any line was read). Drawing writes
    // no file: saving is a step of its own, taken where something changes.
    bool RedrawSections();
    void RedrawSection(int line) override;
    // The working surface and the annotations of a line, or of every displayed line, into their files.
    void SaveLine(int line);
    void SaveDisplayedLines();
    // The two ends of a command: the displayed lines saved and drawn, or drawn only (a change of the
    // view); either way the section ranges are kept once something was drawn.
    void SaveAndRedraw() override;
    void RedrawView() override;
    void RefreshView(bool draw) override;
    void MarkAllSectionsForRedraw() override;
    AEMData &LineData() override;
    SectionView &DisplayView() override;
    void SetRibbonWidth(int width);
    void Reload1Click();
    // A new size lays the sections out again a moment after the last change.
    void FormResize();
    void AllSectionHistograms1Click();
    void MovngAverageTest1Click();
    // Drops every loaded line and reads the displayed ones again.
    void UnloadSections1Click();
    void SectCount1Click(QAction *item);
    void SectionCountUP1Click();
    void SectionCountDOWN1Click();
    void ReverseSectionOrder1Click();
    // Vertical exaggeration: the item's value is its "Hint" property.
    // False when a typed value was refused; the view is then unchanged.
    bool ApplyVEMenuItem(QAction *item, bool ask);
    void SyncVEMenu(bool apply);
    void VE1Click(QAction *item);

    // ---- Section images: the mouse events every section image reports come here ----
    void ImageSectionMouseDown(SectionImage *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                               int x, int y);
    void ImageSectionMouseMove(SectionImage *sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift,
                               int x, int y);
    void ImageSectionMouseUp(SectionImage *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                             int y);
    void ImageSectionDblClick(SectionImage *sender);

    // ---- Settings ----
    // A value of the project settings file only; empty when the file or the key is missing.
    std::string ReadProjectSetting(const std::string &key) const;
    // A value to the registry and, when the project settings file exists, into it.
    void WriteSetting(const std::string &key, const std::string &value);
    // A value to the registry and into the list.
    void WriteSetting(const std::string &key, const std::string &value, NameValueList *list);
    // A value into the project settings file when it exists; never the registry.
    void WriteProjectSetting(const std::string &key, const std::string &value);
    void LoadStartupSettings();
    void SaveSettings();
    void LoadSectionRanges();
    // The section ranges into both stores (after every redraw; skipped while nothing changed).
    void SaveSectionRanges();
    void RestoreWindowPositions();
    void RestoreWindowPosition(QWidget *window, const std::string &hint);
    void SaveWindowPosition(QWidget *window, const std::string &hint);
    void SaveRegistryDefaults1Click();
    // The main window's options between the settings values and the window, records and controls.
    void CollectSettings();
    void ApplySettings();
    // "Save to INI file" of the File Setup page: the file types into the project settings file.
    void ButtonSaveFileTypes_ToINIClick();
    void ShowVersionNotice();

    // The project settings file of the current folder.
    std::string ProjectSettingsPath() const;
    // Where the project settings are written: that file while the project folder holds lines, else
    // empty (nothing is written).
    std::string ProjectSettingsWritePath() const;

    // ---- Options held by menu items and start-up side effects of the settings ----
    void UpdateRangeCaptions();
    void SyncSystemHeightMenu();
    void ViewSystemHeight1Click();
    void MinRLClick();
    void BottomLayerThickness1Click();
    void MaxSectionDepth1Click();
    // Ticks the item of the section count and of the interpolation factor and puts them in their
    // menus' captions.
    void ShowCountMenus();
    // The stored vertical exaggeration shown in its menu.
    void ShowVerticalExaggeration();
    // The line-direction table named on the options page, relative to the project folder.
    void LoadLineDirections();
    // The whole number kept in a menu item's Tag.
    static int TagOf(const QObject *item);
    static void SetTag(QObject *item, int value);
    // The grid surface group changed: its options into the display settings.
    void GridSurfaceChanged();
    // The grid-surface settings shown in the group; factor and offset keep the digits the project
    // file gives them.
    void ShowGridSurfaceSettings(const NameValueList &file);
    // The colour range of the sections: one typed range for all lines when locked, else each
    // redraw spreads the central line's range.
    void ApplyResRanges();
    void ApplyTypedResRange();
    void ApplyCentralResRange();
    // A button of the range panel, by its Tag: "OK" 0, "Cancel" 1, "Apply" 2.
    void ResRangeButtonClicked(int tag);
    void SetResRanges1Click();
    // Annotation options of the displayed lines.

    // ---- Annotations and their editor: their commands and state (annotationcontroller.h) ----
    AnnotationController *AnnotationCommands = nullptr; // child of the window
    // The cursor link to the map program: 0 off, 1 on a middle click, 2 on mouse moves; -1 none.
    int GetCursorLinkMode();
    int SetCursorLinkMode(int mode);
    void MenuCurOffClick();
    int CursorLinkMode = 2;
    // Options named in the settings whose controls come with other commands: each key is shown in
    // and taken from its control when the window has it, and kept in the settings otherwise.
    void TicksFromSettings();
    void TicksToSettings();
    // An option of that kind as it is now: the tick of its control when the window has it, else the
    // stored value. Drawing reads options through this, so a changed tick takes effect at once.
    bool OptionFlag(const std::string &key) const;

    // ---- CDI options page (reading options of .cdi section files) ----
    // The page into the CDI record of the display settings; every loaded section is redrawn.
    void ReadCDIOptions();
    // The CDI record shown on the page without running the edits' change handlers.
    void ShowCDIOptions();

    // ---- Drill holes: their commands and state (drillingcontroller.h) ----
    DrillingController *DrillingCommands = nullptr; // child of the window
    // ---- View navigation: its commands, tool modes and palette (navigationcontroller.h) ----
    NavigationController *NavigationCommands = nullptr; // child of the window
    // The keys the window sees itself (F1-F5 when no item holds them, Up, Down, Esc).
    void FormKeyDown(QKeyEvent *event);
    void FormMouseWheel(QWheelEvent *event);
    void EscapeKey();
    // Ranges of the plan map's collected data by key; 2 holds the RL with the lines of its ends as labels.
    std::map<int32_t, MinMax> PlanExtents;

    // ---- Plan map: its commands, state and window (planmapcontroller.h) ----
    PlanMapController *PlanMapCommands = nullptr; // child of the window
    // Set whenever the view window moves; the multi-profile review reads and clears it.
    bool ViewChanged = false;

    // ---- Colouring: range, switches, legend, scale bars, value bars, error threshold (aeminterp_colour.cpp)
    // ----
    void LogResistivity1Click();
    void InvertColour1Click();
    void HistogramEqualise1Click();
    void ThematicColour1Click();
    void ColourByLayer1Click();
    void ShowLayers1Click();
    void ShowScaleBars1Click();
    // "Increase" (Tag 1) or "Decrease" (Tag -1) of the ribbon width.
    void RibbonWidth1Click(QAction *item);
    void ButtonResetResRangeClick();
    void ButtonHideShowHistogramClick();
    void MinResEditKeyDown();
    // The colour legend over the sections, and the histogram of the range panel while it shows.
    void DrawLegends();
    void DrawScaleBars();
    void MenuConductanceBarEnabledClick();
    void MenuRMSBarEnabledClick();
    void MenuTauBarEnabledClick();
    void MenuCTBarSetRangeClick();
    void MenuTAUBarSetRangeClick();
    void MenuUpdateConductanceBarClick();
    void LabelSBCTDblClick();
    void LabelSBCTMouseUp(Qt::MouseButton button);
    void LabelRMSSBClick();
    // The middle button over the legend or the threshold label: the Colouring page, or back to the line.
    void ImageColorBarMouseUp(Qt::MouseButton button);
    void ShowRMSThreshold(bool on);
    void HideaboveRMSerror1Click();
    void LabelRMSErrorThresholdDblClick();
    void TrackBarRMSThresholdChange();
    void EditRMSThresholdValueChange();
    void LabelSBAutoDblClick();
    // The colouring controls from the display settings read at start-up.
    void ShowColourSettings();
    QAction *LogResistivity1 = nullptr;
    QAction *InvertColour1 = nullptr;
    QAction *HistogramEqualise1 = nullptr;
    QAction *ThematicColour1 = nullptr;
    QAction *ColourByLayer1 = nullptr;
    QAction *ShowLayers1 = nullptr;
    QAction *ShowScaleBars1 = nullptr;
    QAction *HideaboveRMSerror1 = nullptr;
    QMenu *RibbonWidthMenu = nullptr;
    QAction *MenuConductanceBarEnabled = nullptr;
    QAction *MenuRMSBarEnabled = nullptr;
    QAction *MenuTauBarEnabled = nullptr;
    QAction *MenuCTBarSetRange = nullptr;
    QAction *MenuTAUBarSetRange = nullptr;
    QAction *MenuUpdateConductanceBar = nullptr;

    // ---- Members (not controls) ----
    std::unique_ptr<AEMData> Data;
    // The options of the main window as settings texts; those without a control yet live only here.
    std::unique_ptr<MainSettings> Settings;
    // The displayed lines, their order and the view they share; the interpolation factor (stations).
    SectionView View;
    int16_t InterpolationFactor = 1;
    bool DataLoaded = false;
    std::string CurrentLineName;
    std::string ProjectPath;
    bool Closing = false;
    bool Ready = false;
    bool CentralFileRestored = false;
    std::unique_ptr<AnnotMap> Annotations;
    bool StartingUp = false;
    bool DrawAfterStart = false;
    // Drag state of PanelIntSurfaceSelect, PanelResRange, PanelDHControl, PanelInterpolationControl.
    std::array<std::unique_ptr<ObjectMover>, 4> PanelMovers;
    uint32_t BarColourGreen = 0;
    uint32_t BarColourRed = 0;
    std::string CentralFileName;
    int16_t RibbonWidth = 1;
    // The section image of each line laid out so far, by line index; children of PanelSectionsBG.
    std::map<int, SectionImage *> SectionImages;

    // The program never changes its working folder: this is the project folder every project file
    // is opened from.
    std::string CurrentFolder;
    // The command line's arguments, without the program name.
    std::vector<std::string> CommandLineArguments;
    // A restart to another project was asked for: start-up stops and writes nothing more.
    bool RestartRequested = false;
    // The window's own menu items of the section count (Tags 1, 2, 3, 4, 5, 7, 9, 11) and of the
    // vertical exaggeration (Custom1, VE0_5, VE1, VE2, VE3, VE4, VE5, VE10).
    std::vector<QAction *> SectCountItems;
    std::vector<QAction *> VEItems;
    // The pop-up of the vertical exaggeration and its twins of VEItems, in the same order (pCustom,
    // pVE0_5 to pVE10), ticked with them.
    QMenu *PopupMenuVE = nullptr;
    std::vector<QAction *> VETwins;

    // The status bar's panels, in StatusBar1.
    StatusBarPanels *StatusPanels = nullptr;
    QTimer *Timer3 = nullptr;

    // The folder the file list boxes show, and the one the file dialogs start in.
    std::string FileListFolder;
    std::string DialogFolder;

    // Before each drawing: the equalisation tables and the two colouring flags of every displayed line.
    void ApplyHistogramEqualisation();
    // The histogram window's chart of a displayed position, while that window is shown.
    void PlotSectionHistogram(int position);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ConnectHandlers();
    void ConnectPages();
    void ConnectDisplayCommands();
    void ConnectEditingHandlers();
    void ConnectSurfaceCommands();
    void ConnectInterpolationCommands();
    // The displayed lines whose model is loaded, in display order.
    void ForDisplayedLoadedLines(const std::function<void(AEMDataSet &)> &work, bool progress);
    // Status panel 12: "Done i of n" and the command's tail.
    void ShowLineDone(int done, int count, const std::string &tail);
    // Status panel 12: the grid-surface file while it is shown, else nothing.
    void ShowGridSurfaceName();
    // Every line's current-surface file worked on apart from the line (read with the line's model when
    // needed); a line in memory reads its file again afterwards.
    void ForEachLineFile(const std::function<void(InterpLine &, ModelSection *)> &work, bool needsModel,
                         const std::string &tail);
    // An automatic surface on every line, kept in memory and saved, interpolated in the gap mode; the
    // displayed lines drawn; the closing message.
    void AutoSurfaceEveryLine(const std::function<void(InterpLine &, const ModelSection &)> &pick,
                              int8_t gapMode, const std::string &tail, const std::string &closing);
    // Every line loaded, kept in memory, its working surface worked on and saved.
    void ForEachLineKept(const std::function<void(InterpLine &, ModelSection &)> &work,
                         const std::string &tail, bool progress);
    void ConnectDrilling();
    void ConnectPlanMap();
    void ConnectViewCommands();
    void ConnectAnnotationCommands();
    void ConnectColourCommands();
    // A value bar's "Enabled" item: its tick into the bar, which takes its first range when it has none.
    void ValueBarEnabled(int bar, QAction *item, float blue, float red);
    void ValueBarSetRange(int bar, float blue, float red);
    // The typed limits in the current mode, with the central line's extents for texts that are no number.
    bool TypedLimits(float &lo, float &hi) const;
    // The restart itself: a new copy of the program without arguments, then this window closes.
    void RestartProgram();
    void SplashRedEnd(bool withNoFilesLine);
    // The folder dialog was cancelled or gave no project folder.
    void NoValidFolderChosen();
    void FillFilesComboBox();

    bool shownOnce_ = false;
};

extern TMainForm *MainForm;
