#pragma once
// The main window: the project folder and its flight lines, the start-up sequence with the splash
// log, the sections, and every command around them. One class; its implementation is split by
// concern into aeminterp_*.cpp files, and its logic without widgets lives in plain classes.

#include <QCursor>
#include <QMainWindow>

#include <array>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TMainForm;
class TMainFormFileSetup;
class TMainFormCDIOptions;
class TMainFormGridSurface;
class TMainFormResRange;
class TMainFormStatusBar;
} // namespace Ui

class AEMData;
class LabeledEdit;
class MainSettings;
class NameValueList;
class AnnotMap;
class ObjectMover;
class RadioGroup;
class SectionImage;
class QAction;
class QMenu;
class QCheckBox;
class QComboBox;
class QCursor;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTimer;
class SectionEditor;
struct EditEffects;
struct EditLine;
struct SectionKeys;
enum class SectionButton;

class TMainForm : public QMainWindow {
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
    // Records a folder as the project folder and at the head of the recent list; true for a project folder.
    bool RememberProjectFolder(const std::string &folder);
    bool ChooseRecentProject();
    bool IsProjectFolder(const std::string &folder) const;

    // ---- Progress ----
    void StartProgress(int maximum, bool green);
    void StepProgress();

    // ---- Surfaces ----
    void ReadInterpLayerControls(bool reloadOnChange);

    // ---- Editing by mouse (aeminterp_mouse.cpp) ----
    void Clear1Click();
    void UndoClear1Click();
    void FreeDraw1Click();
    void Amount1Click(QAction *item);
    void NudgeUp1Click();
    void NudgeDown1Click();
    void NudgeSelectionUp1Click();
    void NudgeSelectuibDown1Click();
    void SetasEndNode1Click();
    void BottomLayer11Click(int tag);
    void SelectAll1Click();
    void SelectNone1Click();
    void SelectAllAlldisplayedSections1Click();
    void Copy1Click();
    void Cut1Click();
    void Paste1Click();
    void RadioGroup1Click();
    void SelectSurface1Click();
    void ButtonOKIntSurfaceClick();
    void CheckListBoxIntDisplayClickCheck();
    // Import > DXF: the item's Tag reads X as station (0), East (1) or North (2).
    void DXF1Click(QAction *item);
    // Clears the node selection of every displayed line (of one line), redrawn without saving.
    void ClearNodeSelection();
    void DeselectLine(int line);
    // Moves the shared view by a mouse offset in pixels of the central section.
    void PanBy(int dx, int dy);
    // The mouse state, tool modes and node clipboard of section editing.
    SectionEditor &Editing();
    // The Interpretation menu's node commands and switches.
    QMenu *InterpretationMenu = nullptr;
    QAction *Clear1 = nullptr;
    QAction *UndoClear1 = nullptr;
    QAction *FreeDraw1 = nullptr;
    QMenu *Nudge1 = nullptr;
    std::vector<QAction *> NudgeAmountItems; // 1, 5, 10, 50 in their Tags
    QAction *NudgeUp1 = nullptr;
    QAction *NudgeDown1 = nullptr;
    QAction *NudgeSelectionUp1 = nullptr;
    QAction *NudgeSelectuibDown1 = nullptr;
    QAction *SetasEndNode1 = nullptr;
    std::vector<QAction *> EndNodeModeItems; // layers 1 to 5, resistive basement 99, conductive top 999
    QAction *SelectAll1 = nullptr;
    QAction *SelectNone1 = nullptr;
    QAction *SelectAllAlldisplayedSections1 = nullptr;
    QAction *Copy1 = nullptr;
    QAction *Cut1 = nullptr;
    QAction *DeleteSelected1 = nullptr;
    QAction *Paste1 = nullptr;
    QAction *ShowNode1 = nullptr;
    QAction *ShowInterpolatedNodes1 = nullptr;
    QAction *AutoInterpolate1 = nullptr;
    std::vector<QAction *> DXFItems;
    QAction *SelectSurface1 = nullptr;
    QPushButton *ButtonOKIntSurface = nullptr;
    int NudgeAmount = 5;
    int32_t CursorX = 0;
    int16_t CursorLine = 0;
    int32_t CursorEast = 0;
    int32_t CursorNorth = 0;

    // ---- Smaller commands ----
    void Timer3Timer();
    void Button3Click();
    void CheckBoxFileNameForLineNoClick();
    void LoadAllFilesIntomemory1Click();
    void Releasememoryofloadeddata1Click();

    // ---- Display (the section pipeline builds on these) ----
    void FilesComboBoxChange();
    void BuildDisplayedList();
    void LoadDisplayedSections();
    bool LoadSectionFile(int position);
    void LoadSectionByIndex(int line);
    int DisplayedPositionCount() const { return static_cast<int>(DisplayedLines.size()); }
    void LayoutSectionImages();
    void LayoutSectionImage(int position);
    // Hides every section image; the displayed set is about to change.
    void DetachSectionImages();
    // The section image of a line, or none while the line has not been laid out.
    SectionImage *SectionImageOf(int line) const;
    // Shows the line's picture in its section image; call after anything drew into the picture.
    void ShowSectionPicture(int line);
    // Draws every displayed line. noSave: a change of the view only, no surface or annotation file
    // is written.
    void RedrawSections(bool noSave);
    void RedrawSection(int index, bool isLineIndex, bool noSave);
    void RefreshView(bool draw);
    void MarkAllSectionsForRedraw();
    void SetRibbonWidth(int width);
    void Reload1Click();
    void FilesComboBoxKeyDown();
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
    void ApplyVEMenuItem(QAction *item, bool ask);
    void SyncVEMenu(bool apply);
    void VE1Click(QAction *item);

    // ---- Section images: every mouse event of every section comes here ----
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
    void ButtonSaveFileTypes_ToINIClick();
    // The ticked patterns of CheckListBoxFileTypes joined with ";".
    std::string CheckedFileTypes() const;
    // The main window's options between the settings values and the window, records and controls.
    void CollectSettings();
    void ApplySettings();
    void CheckBoxOverrideFileTypesClick();
    // Ticks each ";"-separated pattern that is an item of CheckListBoxFileTypes; returns how many.
    int CheckFileTypes(const std::string &masks);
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
    // The grid surface drawn over the sections (on the Colouring page).
    void CheckBoxSampleGridFileClick();
    void ButtonSetEditSampleGridFileClick();
    void EditSampleGridFileChange();
    void Button1Click();
    void RadioGroupSampleGridDisplayOrderClick();
    // The grid-surface settings shown in the group; factor and offset keep the digits the project
    // file gives them.
    void ShowGridSurfaceSettings(const NameValueList &file);
    QCheckBox *CheckBoxSampleGridFile;
    QLineEdit *EditSampleGridFile;
    QPushButton *ButtonSetEditSampleGridFile;
    QLineEdit *EditSampleGridFactor;
    QLineEdit *EditSampleGridOffset;
    QPushButton *Button1;
    QFrame *ShapeSampleGridLineColour;
    RadioGroup *RadioGroupSampleGridDisplayOrder;
    // The colour range of the sections: one typed range for all lines when locked, else each
    // redraw spreads the central line's range.
    void ApplyResRanges();
    void ApplyTypedResRange();
    void ApplyCentralResRange();
    void ButtonResRangeClick(QPushButton *sender);
    void CheckBoxDefaultResClick();
    void SetResRanges1Click();
    QFrame *PanelResRange;
    QLineEdit *MinResEdit;
    QLineEdit *MaxResEdit;
    QCheckBox *CheckBoxDefaultRes;
    QPushButton *ButtonResRangeOK;
    QPushButton *ButtonResRangeCancel;
    QPushButton *ButtonResRangeApply;
    QAction *SetResRanges1;
    // Annotation options of the displayed lines.
    void Show1Click();
    void Avoidoverlappingtext1Click();
    void TextOffset1Click();
    // The cursor link to the map program: 0 off, 1 on a middle click, 2 on mouse moves; -1 none.
    int GetCursorLinkMode();
    int SetCursorLinkMode(int mode);
    void MenuCurOffClick();
    int CursorLinkMode = 2;
    // Options named in the settings whose controls come with other commands: each key is shown in
    // and taken from its control when the window has it, and kept in the settings otherwise.
    void TicksFromSettings();
    void TicksToSettings();
    QAction *Show1;
    QAction *TextOffset1;
    QAction *Avoidoverlappingtext1;
    QAction *MenuCurOff;
    QAction *MenuCurMiddle;
    QAction *MenuCurMove;
    QAction *ViewSystemHeight1;
    QAction *BottomLayerThickness1;
    QAction *MaxSectionDepth1;
    QAction *MinRL;

    // ---- CDI options page (reading options of .cdi section files) ----
    void RadioGroupCDIStyleClick();
    void RadioGroupThicknessStyleClick();
    // The page into the CDI record of the display settings; every loaded section is redrawn.
    void ReadCDIOptions();
    // The CDI record shown on the page without running the edits' change handlers.
    void ShowCDIOptions();
    RadioGroup *RadioGroupCDIStyle;
    QLineEdit *EditCDIMaxDepth;
    QLineEdit *EditCDIStationSkip;
    QWidget *PanelCDIOptions;
    QLineEdit *EditCDIDataLabel;
    RadioGroup *RadioGroupCDIDataType;
    QCheckBox *CheckBoxRLBottomOfLayer;
    QCheckBox *CheckBoxCDIIncludeDuplicates;
    QWidget *PanelCDIFlatOptions;
    QLineEdit *EditLineIDX;
    QLineEdit *EditStnIDX;
    QLineEdit *EditEastIDX;
    QLineEdit *EditNorthIDX;
    QLineEdit *EditDtmIDX;
    QLineEdit *EditSensorIDX;
    QLineEdit *EditErrorIDX;
    QLineEdit *EditFirstIDX;
    QLineEdit *EditLastIDX;
    QLineEdit *EditCDILayerIncrement;
    QLineEdit *EditCDINULLCond;
    QCheckBox *CheckBoxLogCond;
    RadioGroup *RadioGroupThicknessStyle;
    QLineEdit *EditCondThickness;
    QLineEdit *EditThicknessColOffset;
    QLineEdit *EditCondThicknessMultiplier;
    // ---- Members (not controls) ----
    std::unique_ptr<AEMData> Data;
    // The options of the main window as settings texts; those without a control yet live only here.
    std::unique_ptr<MainSettings> Settings;
    // Vertical exaggeration of the sections and the interpolation factor (stations).
    float VerticalExaggeration = 1.0f;
    int16_t InterpolationFactor = 1;
    bool DataLoaded = false;
    std::string CurrentLineName;
    std::string ProjectPath;
    bool Closing = false;
    bool Ready = false;
    int DisplayedCount = 1;
    int16_t CentralIndex = 0;
    std::vector<int> DisplayedLines;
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
    // Cursor numbers of the section modes (5 move, 22 cross, 23 arrow).
    std::map<int, QCursor> ScreenCursors;

    // ---- Controls ----
    QTabWidget *PageControl1;
    QWidget *TabSheet1Line;
    QWidget *TabSheetTools;
    QWidget *TabSheetPrint;
    QWidget *TabSheetHelp;
    QWidget *TabSheet2Debug;
    QTabWidget *PageControl2;
    QWidget *TabSheet4Colouring;
    QWidget *TabSheetCDIOptions;
    QWidget *TabSheetFileSetup;
    QWidget *TabSheetDrilling;
    QTabWidget *PageControl3;
    QWidget *TabSheetPrintSetup1;
    QWidget *TabSheetOptions;
    LabeledEdit *LabeledEditLineDirectionFile;
    QWidget *TabSheetPrintSetup3;
    QLineEdit *EditPlanMapFile;
    QPushButton *ButtonSaveFileTypes_ToINI;
    QAction *SaveRegistryDefaults1;
    QWidget *PanelSectionsBG;
    QFrame *PanelIntSurfaceSelect;
    QListWidget *CheckListBoxIntDisplay;
    RadioGroup *RadioGroup1;
    QSpinBox *CSpinEditPenMode;
    QSpinBox *CSpinEditPenWidth;
    QFrame *ToolBar1;
    QComboBox *FilesComboBox;
    QSpinBox *SpinEdit1;
    QSpinBox *SpinEdit2;

    // File Setup page
    QLineEdit *EditFilenameMask;
    QCheckBox *CheckBoxOverrideFileTypes;
    QListWidget *CheckListBoxFileTypes;
    QListWidget *FileListBox;
    QPushButton *Button3;
    QPushButton *ButtonsaveAndRestart;
    QPushButton *ButtonPreviewCDI;
    QCheckBox *CheckBoxFileNameForLineNo;
    QSpinBox *CSpinEditLineFilterCharLength;
    QListWidget *ListBoxLineNoList;

    // Status bar
    QStatusBar *StatusBar1;
    std::vector<QLabel *> StatusPanels; // the panel texts, 0 to 14
    QProgressBar *ProgressBar;
    QLabel *LabelSBAuto;
    QLabel *LabelRMSErrorThreshold;
    QSlider *TrackBarRMSThreshold;
    QLineEdit *EditRMSThresholdValue;
    QLabel *LabelSBCT;
    QLabel *LabelRMSSB;

    // Menus
    QAction *MenuOpenDirectory;
    QAction *SelectProject1;
    QAction *Restart1;
    QAction *LoadAllFilesIntomemory1;
    QAction *Releasememoryofloadeddata1;
    QAction *ShowFilename1;
    QMenu *SectionCountMenu;
    std::vector<QAction *> SectCountItems; // SectCount1 to SectCount11, Tags 1, 2, 3, 4, 5, 7, 9, 11
    QAction *SectionCountUP1;
    QAction *SectionCountDOWN1;
    QAction *ReverseSectionOrder1;
    QAction *Reload1;
    QAction *AllSectionHistograms1;
    QAction *MovngAverageTest1;
    QAction *UnloadSections1;
    QMenu *VerticalExaggeration1;
    QAction *Custom1;
    std::vector<QAction *> VEItems; // Custom1, VE0_5, VE1, VE2, VE3, VE4, VE5, VE10

    QTimer *Timer3;

    // The folder the file list boxes show, and the one the file dialogs start in.
    std::string FileListFolder;
    std::string DialogFolder;

    // Before each drawing: the equalisation tables and the two colouring flags of every displayed line.
    void ApplyHistogramEqualisation();
    // The histogram window's chart of a displayed position, while that window is shown.
    void PlotSectionHistogram(int position);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ConnectHandlers();
    void ConnectDisplayCommands();
    void ConnectEditingHandlers();
    void BuildStatusBar();
    // The restart itself: a new copy of the program without arguments, then this window closes.
    void RestartProgram();
    void SplashRedEnd(bool withNoFilesLine);
    // The folder dialog was cancelled or gave no project folder.
    void NoValidFolderChosen();
    void FillFilesComboBox();

    std::unique_ptr<Ui::TMainForm> ui_;
    std::unique_ptr<Ui::TMainFormFileSetup> fileSetup_;
    std::unique_ptr<Ui::TMainFormCDIOptions> cdiOptions_;
    void BuildCDIOptionsPage();
    std::unique_ptr<Ui::TMainFormGridSurface> gridSurface_;
    void BuildGridSurfaceGroup();
    std::unique_ptr<Ui::TMainFormResRange> resRange_;
    void BuildResRangePanel();
    std::unique_ptr<Ui::TMainFormStatusBar> statusBar_;
    std::unique_ptr<SectionEditor> editor_;
    EditLine EditTarget(int line) const;
    // The section images' events, by line index.
    void SectionMouseDown(int line, SectionButton button, SectionKeys keys, int x, int y);
    void SectionMouseMove(int line, SectionKeys keys, int x, int y);
    void SectionMouseUp(int line, SectionButton button, SectionKeys keys, int x, int y);
    void SectionDblClick(int line);
    void ApplyEdit(int line, const EditEffects &fx);
    // The working surface of every displayed line that is valid, in display order.
    template <typename F> void ForDisplayedSurfaces(F f);
    bool shownOnce_ = false;
};

extern TMainForm *MainForm;
