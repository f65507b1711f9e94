#pragma once
// The grid tool window: the grid files of a folder in a list, the selected ones drawn side by side in
// panels that zoom and pan together, a histogram on which the colour stretch is picked, a colour bar,
// and a sun compass that makes shaded companion grids. The window keeps absolute paths and never
// changes the process's current folder.

#include "core/ui/statuspanels.h"
#include "grids/griddatadb.h"
#include "gridtool/mosvanelogic.h"
#include "gridtool/overlaycache.h"
#include "gridtool/polygondigitiser.h"
#include "gridtool/profiledrag.h"

#include <QMainWindow>
#include <QSize>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ui {
class TMosvaneForm;
}

class ColourBarChart;
class GridDetailsPage;
class GridPanel;
class HistogramChart;
class MosvaneOptionsPage;
class ObjectMover;
class QBoxLayout;
class QLabel;
class QListWidgetItem;
class QProgressBar;
class SunCompass;
class TMinMaxForm;
class TMultiProfileForm;
class VersionCheck;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QTabWidget;

class TMosvaneForm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int StatusPanels = 13;

    // Reads the program's command line (the tool on its own).
    explicit TMosvaneForm(QWidget *owner);
    // Skips the command line when told to (a window opened by another window).
    TMosvaneForm(QWidget *owner, bool skipCommandLine);
    // With the command line given (tests, and the tool on its own).
    TMosvaneForm(QWidget *owner, const std::vector<std::string> &arguments);
    ~TMosvaneForm() override;

    void OpenGridFile(const std::string &fileName);
    void ClearGrids();
    void ShowWorldPosition(double east, double north);
    // A version check in place of the network one (tests).
    void SetVersionCheck(std::unique_ptr<VersionCheck> check);

    // ---- Window, settings and file list ----
    void FormShow();
    void FormResize();
    void Timer1Timer();
    void Exit1Click();
    void Open1Click();
    void MenuViewDirectoryClick();
    void MenuAboutClick();
    void MenuPriorClick();
    void MenuNextClick();
    void FileListBox1Click();
    void FileListBox1DblClick();
    void FileListBox1Change();
    void FileListBox1MouseDown(Qt::MouseButton button);
    void FileListBox1MouseMove(int row);
    void Button1Click();
    void GroupBox1DblClick();
    void IncludeERS1Click();
    void SelvanDBFFile1Click();
    void ButtonSaveOptionsClick(int tag);
    void BuildRecentFilesMenu();
    void RecentFileClick(const std::string &path);
    // Points the file list at a folder (absolute), with the mask in use.
    void SetFolder(const std::string &folder);
    void ApplyMask(const std::string &masks);
    void DropFiles(const std::vector<std::string> &paths);

    // ---- Panels, drawing and navigation ----
    void RedrawGrids(bool reload);
    void RecolourGrids();
    void ZoomBy(float factor, bool setPosition, int left, int top);
    void ZoomIn1Click();
    void ZoomOut1Click();
    void ZoomExtents1Click();
    void FitWidth1Click() {}
    void FitHeight1Click() {}
    void CheckBoxHistogramClick();
    void ComboBoxLUTChange();
    void CheckBoxOneColumnClick(int tag);
    void FormMouseWheel(int delta, Qt::KeyboardModifiers modifiers);
    void ImageMouseDown(GridPanel *panel, Qt::MouseButton button, int x, int y);
    void ImageMouseMove(GridPanel *panel, int x, int y);
    void ImageMouseUp(GridPanel *panel, Qt::MouseButton button, int x, int y);
    // The panel drawn for a list item, or none.
    GridPanel *PanelOfItem(int i) const;
    // Panels shown now, in list order.
    std::vector<GridPanel *> DisplayedPanels() const;

    // ---- Histogram, limits, colour bar and sun angle ----
    void ViewHistogram1Click();
    void ViewColourBar1Click();
    void Chart1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void Chart1MouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    void Chart1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void Chart1ClickTitle();
    void Chart1AfterDraw(double min, double max);
    void CheckBoxUseSetLimitsClick();
    void ButtonLoadHistogramFileClick();
    void SaveHistogram1Click();
    void SaveHistogramImage1Click();
    void ButtonCWD_toClipboardClick();
    void WriteColourTableTest();
    void SunAngleMenu1Click();
    void SetSunAngleFromPoint(int x, int y);

    // ---- Overlays, tenements and digitising ----
    void LoadOverlay(const std::string &fileName);
    std::shared_ptr<TabGrid> ReadOverlayTable();
    void MenuTenementShowHideClick();
    void SelectFileTenementClick();
    void MenuOverlayLoadClick();
    void LoadRecent1Click();
    void LoadinTabrixMenuClick();
    void MenuOverlayClearClick();
    void MenuOverlayconifexistsClick();
    void MenuOverlayoutifexistsClick();
    void ButtonOverlayConToggleClick();
    void ButtonOvelayIpdToggleClick();
    void MenuStartDigitizeClick();
    void MenuStopDigitizeClick();
    // The saving step: true when the polygon was written, read back and made the overlay.
    bool MenuSaveDigitizeClick();
    void MenuClearDigitizeClick();
    void MenuUndoLastPointClick();
    // The tenement file drawn: that of the first ticked zone while tenements are shown, else empty.
    std::string TenementFileInUse() const;
    std::string TenementFile52, TenementFile53, TenementFile54, TenementFileAny;
    std::string OverlayFileName;
    std::shared_ptr<TabGrid> OverlayTable;
    PolygonDigitiser Digitiser;
    OverlayTableCache OverlayTables;
    // Asks for the coordinate system of a table or a georeferenced output to be written; nothing when
    // cancelled. Tests answer in its place.
    std::function<std::optional<std::string>()> ChooseOutputCoordSys;

    // ---- Profiles ----
    void MenuDrawProfileClick();
    void MenuSaveProfilesClick();
    void DrawProfiles();
    // The window made at the first tick of "Draw Profile"; none before.
    TMultiProfileForm *ProfileWindow() const { return profileWindow_.get(); }
    bool ProfileShowing() const;
    ProfileDrag ProfileLine;
    // ---- Outputs, difference, ternary image and trimmed copies ----
    void Save1Click();
    void SaveMapInfoTAB1Click();
    void SaveGridsasXYZ1Click();
    void MenuSaveGridClick();
    void MenuDifferenceClick();
    void MenuTernaryClick();
    void ShiftGridOrigin1Click();
    void MenuTrimLeftRightCells1Click();
    // The status after a tool that writes grids: done, or the outputs that were not written, or, when
    // the user kept every existing output (kept) and so none was written, that nothing was.
    void ReportOutputs(const std::string &done, const std::vector<std::string> &notWritten,
                       const std::vector<std::string> &kept, int written);

    // ---- Clipping, polygon attribute grids and station files ----
    void Clip1Click(int tag);
    void GridByPolyattribute1Click();
    void SplitGridbyPolyAtrhibuteindex1Click();
    void SeparateGridByGridValues1Click();
    void MakeStationFiles1Click();

    // ---- Details view and raw records ----
    void ViewDetails1Click();
    void ToggleDetails();
    void DetailsMemoDblClick();
    void ViewCoords1Click();
    void Memo1DblClick();
    void Memo2DblClick();
    void Memo3DblClick();
    GridDetailsPage *Details() const { return details_; }

    // ---- State ----
    std::string GridFileName;
    AFile OpenedFile;
    // The folder the file list shows (absolute, no trailing '/'), and its mask.
    std::string Folder;
    std::string Mask = "*.grd;*.ers";
    bool RebuildImages = true;
    bool ForceHistogram = false;
    bool Closing = false;
    QAction *MostRecentItem = nullptr;
    float LastHistogramMin = 0;
    float LastHistogramMax = 0;
    // Grids refused at the last drawing: "name: reason".
    std::vector<std::string> RefusedGrids;
    // What the grids drawn at the last drawing could not use, each naming its file.
    std::vector<std::string> GridNotes;
    // The positions marked from the main window, one line each (for the details view).
    std::vector<std::string> WorldPositions;
    QTimer Timer1;
    // Shows the "Set Ranges" dialog; true on OK. Tests answer in its place.
    std::function<bool(TMinMaxForm &)> RunRangeDialog;
    // Shows the about box modally. Tests look at it in its place.
    std::function<void(QDialog &)> RunAboutBox;

    // ---- Controls ----
    QWidget *Panel1() const;
    QListWidget *FileListBox1() const;
    QComboBox *ComboBoxFilter() const;
    QComboBox *ComboBoxLUT() const;
    QLineEdit *EditHistogramName() const;
    // The window's own controls by their object names, typed (tests reach the .ui's controls here).
    const Ui::TMosvaneForm &Controls() const { return *ui_; }
    QMenu *FileMenu() const;
    QTabWidget *PageControl1() const;
    MosvaneOptionsPage *Options() const { return options_; }
    HistogramChart *Chart1() const { return chart1_; }
    ColourBarChart *Chart2() const { return chart2_; }
    SunCompass *Compass() const { return compass_; }
    QLabel *StatusPanel(int k) const { return status_.at(static_cast<size_t>(k)); }
    // A panel's whole text, also where the panel shows it shortened.
    std::string StatusText(int k) const;
    // A panel's text; the panel keeps room for all of it while the bar has room, the others giving way.
    // The read-outs keep their digits; messages, paths and names give way first, shortened with an
    // ellipsis and whole on hover.
    void SetStatus(int k, const std::string &text);
    QProgressBar *ProgressBar() const { return progressBar_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitForm(bool skipCommandLine, const std::vector<std::string> &arguments);
    void Connect();
    void BuildStatusBar();
    // Shares the bar out among the panels' texts; where it is short, the panels written longest ago give
    // way first.
    void FitStatusPanels();
    void FitStatusRow(size_t first, size_t end);
    void FillColourTables();
    void StartWithArgument(const std::string &argument);
    void SelectAllItems();
    void SelectOnly(int row);
    std::vector<int> SelectedRows() const;
    // The list item's full path.
    std::string ItemPath(int row) const;
    void SetCaption(const std::string &text);
    bool CreateGridImage(GridPanel *panel);
    GridDisplayOptions DisplayOptions() const;
    void HandDisplayOptions(GridDataDB &grid);
    void PlotCharts(GridDataDB &grid);
    GridDataDB *FirstSelectedGrid() const;
    void ShowRefusals();
    void PlaceCharts();
    void ConnectOverlays();
    void ReadTenementSettings();
    // Draws the tenements, the overlay, the polygon, the companions and the profile line on the grid's
    // picture as rendered.
    void DrawGridOverlays(GridPanel &panel);
    // The digitising and profile steps of the mouse; true when the event was theirs.
    bool OverlayMouse(GridPanel *panel, Qt::MouseButton button, int x, int y, bool release);
    // False when the user keeps the window open to go on digitising.
    bool MayCloseWhileDigitising();
    void UpdateDigitiseMenu(bool digitising, bool polygonTools);
    void ConnectGridTools();
    // The panel's mouse goes to the image handlers.
    void ConnectPanelMouse(GridPanel *panel);
    // The grids of the selected items, in list order (pictures that hold no grid left out).
    std::vector<GridDataDB *> SelectedGrids() const;
    // The panels that hold those grids, in the same order.
    std::vector<GridPanel *> SelectedPanels() const;
    // The overlay table checked before a polygon tool: empty when it is usable, else shown and false.
    bool CheckOverlay(const std::string &missingMessage);
    void SelectFiles(const std::vector<std::string> &names);
    void DropPanel(GridDataDB *grid);
    // The grid file whose records the record pages show; empty when none.
    std::string DumpedFile() const;

    std::unique_ptr<Ui::TMosvaneForm> ui_;
    MosvaneOptionsPage *options_ = nullptr;
    HistogramChart *chart1_ = nullptr;
    ColourBarChart *chart2_ = nullptr;
    SunCompass *compass_ = nullptr;
    // The window's size before and after showing the sun dial made it taller.
    std::optional<std::pair<QSize, QSize>> sunGrewWindow_;
    GridDetailsPage *details_ = nullptr;
    QWidget *statusRow_ = nullptr;
    // The panels' rows: the second holds the last panels on a window too narrow for one.
    std::array<QBoxLayout *, 2> statusRows_{};
    bool statusTwoRows_ = false;
    // At first the panels give way from the right.
    PanelRecency statusRecency_{{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}};
    std::array<QLabel *, StatusPanels> status_{};
    // The panels' whole texts, also where a panel shows its text shortened.
    std::array<QString, StatusPanels> statusWhole_{};
    QProgressBar *progressBar_ = nullptr;
    std::unique_ptr<Progress> progress_;
    std::unique_ptr<VersionCheck> versionCheck_;
    std::unique_ptr<ObjectMover> positionMover_, colourBarMover_;
    std::unique_ptr<TMultiProfileForm> profileWindow_;
    // One panel per list item that has been drawn, by full path; deselected ones are only hidden.
    std::vector<std::pair<std::string, GridPanel *>> panels_;
    std::vector<QAction *> recentItems_;
    // The colour tables offered: the full path of each ".lut" file, by list index.
    std::vector<std::string> colourTables_;
    bool listTag_ = false;
    bool histogramShownOnce_ = false;
    bool filterHints_ = true;
    // Mouse state of the panels and the histogram.
    bool zooming_ = false, panning_ = false;
    int startX_ = 0, startY_ = 0;
    double pressValue_ = 0;
    bool scrolled_ = false, chartPanning_ = false;
    int chartPanX_ = 0;
};
