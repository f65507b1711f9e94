#pragma once
// The main window: the project folder and its flight lines, the start-up sequence with the splash
// log, the sections, and every command around them. One class; its implementation is split by
// concern into aeminterp_*.cpp files, and its logic without widgets lives in plain classes.

#include "app/sectionhost.h"
#include "app/sectionview.h"
#include "app/statusbarpanels.h"
#include "core/constants.h"
#include "core/geomutils.h"
#include "model/linewrite.h"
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
class LinkController;
class InterpolationController;
class InterpRepairsController;
class ViewImageController;
class ForwardModelController;
class ColourController;
class InversionController;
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
class AllLinesExportController;
class FileToolsPage;
class SlicesPage;
class LineFileController;
class PrintController;
class ProjectController;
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
    // Another project folder, the recent ones, the restart (projectcontroller.h).
    void ConnectProjectCommands();
    ProjectController *ProjectCommands = nullptr; // child of the window

    // ---- Links to other programs and tools: their commands and state (linkcontroller.h) ----
    void CreateLinkControls();
    LinkController *LinkCommands = nullptr; // child of the window

    // The tools' "File Tools" page; each concern's controller adds its group (FileToolsPage::AddGroup).
    FileToolsPage *TabSheetFileTools = nullptr;

    // ---- All-lines exports: tau, slices, conductance, line models (alllinesexportcontroller.h) ----
    void ConnectAllLinesExports();
    // The tools' "Depth / RL Slices" page; other slice tools add their groups (SlicesPage::AddGroup).
    SlicesPage *TabSheetRLSlices = nullptr;
    AllLinesExportController *AllLinesExportCommands = nullptr; // child of the window

    // ---- Line-file tools: imports, cleaning, limited export, combining slices (linefilecontroller.h) ----
    void ConnectLineFileTools();
    LineFileController *LineFileCommands = nullptr; // child of the window

    // ---- The Print page: configurations, preview, printers and PDFs (printcontroller.h) ----
    void ConnectPrintCommands();
    PrintController *PrintCommands = nullptr; // child of the window

    // ---- Forward-model edits of the central line's database (forwardmodelcontroller.h) ----
    ForwardModelController *ForwardModelCommands = nullptr; // child of the window

    // ---- Interpretation file repairs: their commands (interprepairscontroller.h) ----
    InterpRepairsController *InterpRepairCommands = nullptr; // child of the window

    // ---- Pictures of the view: clipboard and image files (viewimagecontroller.h) ----
    void ConnectViewImageCommands();
    ViewImageController *ViewImageCommands = nullptr; // child of the window

    // ---- Progress ----
    void StartProgress(int maximum, bool green);
    void StepProgress();

    // ---- Surfaces: the current surface is the editing controller's (aeminterp_surfaces.cpp) ----
    // File > Exit.
    void MenuExitClick();

    // ---- Interpolation and automatic surfaces: their commands and state (interpolationcontroller.h) ----
    InterpolationController *InterpolationCommands = nullptr; // child of the window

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
    // Another page of the window in front: the sections, back in front, are drawn afresh and saved.
    void PageControl1Change();
    void BuildDisplayedList();
    void LoadDisplayedSections();
    bool LoadSectionFile(int position);
    // A write into the central line's inversion database (aeminterp_inversion.cpp): the line read
    // again with every station and its database kept open, the writer run in one transaction, then
    // the line loaded and drawn again with what was written.
    LineWriteResult WriteCentralLine(const DatabaseWriter &write);
    // ---- Inversion set-up and jobs: the "Setup Inversion" page and the run list (inversioncontroller.h)
    // ----
    InversionController *InversionCommands = nullptr; // child of the window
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
    // Annotation options of the displayed lines.

    // ---- Annotations and their editor: their commands and state (annotationcontroller.h) ----
    AnnotationController *AnnotationCommands = nullptr; // child of the window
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

    // ---- Colouring: range, switches, legend, scale bars, value bars, histograms (colourcontroller.h) ----
    ColourController *ColourCommands = nullptr; // child of the window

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

Q_SIGNALS:
    // Every displayed line was drawn.
    void SectionsRedrawn();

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
    void ConnectDrilling();
    void ConnectPlanMap();
    void ConnectViewCommands();
    void ConnectAnnotationCommands();
    void ConnectColourCommands();
    void ConnectInversionCommands();
    void ConnectInterpRepairs();
    void ConnectForwardModel();
    void SplashRedEnd(bool withNoFilesLine);
    void FillFilesComboBox();

    bool shownOnce_ = false;
};

extern TMainForm *MainForm;
