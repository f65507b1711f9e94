#pragma once
// The table viewer window: one table file at a time (CSV, MapInfo TAB, TXT, DAT, LAS, TEM, ASEG-GDF
// and others) in a data grid, with its raw text, its options and the commands that copy, sort, filter,
// edit, save and export the grid. Loading and the grid commands' logic live in plain classes
// (tables/viewer*.h); this class holds the pages and wires the menus to them.

#include "dataviewer/datagridlook.h"
#include "model/rowcolours.h"
#include "tables/viewerdocument.h"
#include "tables/viewergrid.h"
#include "tables/viewerrules.h"
#include "tables/viewerstats.h"

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class TCSVMainForm;
}

class CsvDataPage;
class HistogramPage;
class LasPlotsPage;
class LinePlotPage;
class DistinctValuesPage;
class MapPage;
class MultiXYPage;
class TemProfilePage;
class RangesPage;
class StatsPage;
class UpdatePage;
class XYPlotPage;
class TextPage;
class ViewerOptionsPage;
class StringGridView;
class QAction;
class QLabel;
class QMenu;
class QPainter;
class TabGrid;
class QTabWidget;
class VxVersion;
class ViewerFileToolsController;
class GisOutputsController;
class WellLogController;

class TCSVMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Reads the program's command line.
    explicit TCSVMainForm(QWidget *owner);
    // Opens the file, or reads the command line when the name is empty.
    TCSVMainForm(QWidget *owner, const std::string &fileName);
    TCSVMainForm(QWidget *owner, const char *fileName) : TCSVMainForm(owner, std::string(fileName)) {}
    // Reads the command line only when asked to.
    TCSVMainForm(QWidget *owner, bool readCommandLine);
    ~TCSVMainForm() override;

    void OpenFileArgument(const std::string &text);
    // True when the file became the loaded table. quietFailure: why it cannot be loaded is not told
    // (it was told at the last try).
    bool OpenFile(const std::string &fileName, bool reload, bool quietFailure = false);
    void SetupAfterLoad(bool reload);
    // The page in front refreshes what it shows (PageChosen): when it is chosen, and after every load
    // that leaves it in front.
    void PageControl1Change();
    // The set-up of a kind of file (by its name): the table's null for every load; for a new table (anew)
    // also the roles, the colouring, the logging reload and the page in front.
    void DispatchByFileType(bool anew);
    void LoadTextTab(bool scrollToEnd);
    void LoadClipboard();

    // ---- Handlers (menus, buttons) ----
    void Open1Click();
    // True when the current file was loaded again.
    bool ReloadClick();
    // A load mode or "List All Nodes" chosen: the current file is read again with it. A file that
    // cannot be read leaves everything as it was, the option chosen included.
    void LoadOptionClick(QAction *option);
    // "Load file direct to spreadsheet": the file's lines fill the grid; a file changed since it was
    // loaded is loaded first, as a reload.
    void LoadFileDirectClick();
    // The one way in for a command about to read a file again rather than the table in memory: true when
    // it may. Only the loaded table's own file is looked at. Changed on disk since it was loaded, it is
    // loaded again first as by a reload, the roles and the colouring following their names (false when
    // that fails: told, the table as it was), or the command is refused, naming the file.
    bool MayReadAgain(const std::string &file, ChangedFileRule rule);
    // The table's file (ViewerDocument::TableFile), loaded again first when it changed; empty when the
    // table has none or the file cannot be read again.
    std::string TableFileReadAgain();
    void CSpinEditLabelsChange();
    void MemoDblClick();
    void ButtonMemoLoadClick(int tag);
    void LoadClipboardMenuClick();
    void Excel1Click();
    // The logging tick: a table whose file changed on disk is loaded again, unless reloads are held
    // (ReloadsHeld; the change waits for the first tick after) or the grid holds typed edits not saved
    // (the status bar says so, and the change waits until they are saved or F5 drops them).
    void Timer1Timer();
    // True while the table may not be replaced by a reload the user did not start in the command at hand:
    // a command of the program waits on the user (a question or dialog is open, the command still holding
    // the table, a row or a column number taken before it), or a menu is open.
    bool ReloadsHeld() const;
    void MenuLoggingFileAutoReloadClick();
    void MenuAllowEditingClick();
    void RecentFileMenuClick(const std::string &fileName);
    void UpdateRecentMenu();
    void MenuExplorerWindowClick(int tag);
    void CWDtoClipboard1Click(int tag);
    void NextFileinDirectorysameext1Click(int tag);
    void ExecProgram11Click();
    void StringGridDblClick(int column, int row, bool fromMenu);
    bool ChangeGridFontSize(bool larger);

    // Grid commands (the pop-up menu and the Edit menu): they act on the grid of the page in front
    // (ActiveGrid); the cell under the mouse is PopupCell. The role and colour commands take the data
    // grid's column that shows the table column under the mouse.
    void CopySelection1Click(CopyKind kind);
    void SetasNullValue1Click();
    void SortClick(bool descending, bool numeric);
    void FilterbySelection1Click(bool inverted);
    void DeleteClick(int tag);
    void RemoveSequentialDuplicates1Click();
    void SetRoleClick(int tag);
    void SetColourColumn1Click(int tag);
    void SplitFiletoDrivePathNameExt1Click();
    void ResizeAllSame1Click();
    // "Save to File..." of the pop-up: the active grid, with a table only; true when it was written.
    bool SavetoFilePopup1Click();
    void AddRecordIndexField1Click();
    void SplitRecordsonChar1Click();
    void MenuAboutClick();
    // The about item tells of a newer published version once the check started here has answered.
    void FormShow();
    // The hint of the data grid names the cell under the mouse; a hand over the link column.
    void StringGridMouseMove(const QPoint &pos);
    // The status bar's one panel: its text, a click listing the map panel's controls, a double click
    // copying the text. A text wider than the bar shows shortened, whole on hover.
    void SetStatusText(const std::string &text);
    std::string StatusText() const;
    void StatusBarClick();
    void StatusBarDblClick();
    // Ctrl with numeric-keypad 0 or Insert sets the font back to 10 points; true when the key was taken.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Ctrl with the wheel: the grid's font on every page but Text, the memo's font there; true when the
    // font changed.
    bool FormMouseWheel(bool up, Qt::KeyboardModifiers modifiers);
    // True when the grid was written.
    bool SaveToFileClick();
    void SaveOverwriteClick();
    void SaveFixedWidthClick();
    void ExcelExport(const std::string &fileName);
    void FitAllColumns();

    ViewerDocument Document;
    DataGridLook Look;
    // The X, Y, line and link columns (of the data grid, -1 for none) are the choices of the XY PLOT
    // page's pickers: the role commands choose there, and every reader takes them from there.
    int RoleColumn(ColumnRole role) const;
    void SetRoleColumn(ColumnRole role, int column);
    // The data grid is made again (rebuild) from the table or its file: every role, the colour and the
    // command column stay on the columns they named, by the table column shown, else by name.
    void RebuildGrid(const std::function<void()> &rebuild);
    // The loaded table changed (columns added or read anew, rows removed): the grid shows it again.
    void ShowTableAgain();
    // The four roles' columns as the pickers hold them now.
    ColumnRoles ChosenRoles() const;
    // The colour column (of the data grid, -1 for none) and its two ticks are XY PLOT's colour picker,
    // "Use Distinct" and "Invert": the colour commands choose there, and every reader takes them there.
    ColourChoice Colouring() const;
    void SetColouring(const ColourChoice &choice);
    // The colours of the colour column's texts as the plot draws them (ticks, the colour table option,
    // the typed range), over the table and the grid as they are now: what the grid paints and the
    // outputs that include the colouring write.
    RowColours ColoursNow();
    // Names offered by the column pickers (a label row's texts or generated names).
    std::vector<std::string> PickerNames;
    int CommandColumn = -1;
    bool MapRedrawEnabled = false;
    std::string CopySeparator = "\t";
    QPoint PopupCell{-1, -1}; // column, grid row of the last pop-up
    std::string MostRecentFile;
    ViewerFileToolsController *FileTools = nullptr;
    GisOutputsController *GisOutputs = nullptr;
    WellLogController *WellLogTools = nullptr;
    // Set while the Text tab holds the current file's raw text.
    bool MemoHoldsFile = false;

    // ---- Statistics, distinct values, map, value ranges, transposition and update; their pages hold
    // the controls, tables/viewerstats.h, viewerranges.h and viewerupdate.h the work ----
    void MenuCalculateStatsClick();
    // The status bar's statistics of the active grid's selection.
    void SelectionStats();
    void ListDistictValues1Click();
    void ButtonDistinctAllColsClick();
    void StriptoNumericonly1Click(int tag);
    void SaveOVERWRITEFile1Click();
    void PopupMenu1Popup();
    void MenuCorrelationClick();
    void PivotTable1Click();
    void SetupMapPanel();
    void redrawMap1Click();
    void ImageMapDblClick();
    // A label field of the map's menu chosen: the table's labels drawn again with it.
    void LabelMenuItemClick(int item, bool checked);
    // Moves the MAP page's marker to a world position (East, North) of the loaded MapInfo table; false
    // when the table holds no MapInfo features.
    bool MarkMapPosition(float x, float y);
    // Draws over the shown map with the loaded table's pixel placement; false while no map is shown.
    bool DrawOverMap(const std::function<void(QPainter &, const TabGrid &)> &draw);
    // The current plot (the map on the MAP page, else the XY chart) painted into the rectangle.
    void PaintCurrentPlot(QPainter &painter, const QRect &target) const;
    // Whether the current plot is the map's picture: the MAP page in front with its picture drawn.
    bool CurrentPlotIsMap() const;
    void Button20Click();
    // The string grid of the page in front: the data grid, the Stats or the Distinct Values grid.
    StringGridView *ActiveGrid() const;
    StatsPage *Stats() const { return stats_; }
    DistinctValuesPage *Distinct() const { return distinct_; }
    MapPage *Map() const { return map_; }
    RangesPage *Ranges() const { return ranges_; }
    UpdatePage *Update() const { return update_; }
    LinePlotPage *LinePlot() const { return linePlot_; }
    LasPlotsPage *LasPlots() const { return lasPlots_; }
    HistogramPage *Histogram() const { return histogram_; }
    SelectionStatsCache SelectionCache;

    // Puts a page into the tab control at its place in the window's fixed page order (by its object
    // name, "TabSheetXYPlot" and the like); the tab control owns it.
    void AddPage(QWidget *page, const QString &caption);
    QTabWidget *Pages() const;

    CsvDataPage *CsvData() const { return csvData_; }
    TextPage *Text() const { return text_; }
    ViewerOptionsPage *Options() const { return options_; }
    XYPlotPage *XYPlot() const { return xyPlot_; }
    TemProfilePage *TemProfile() const { return temProfile_; }
    MultiXYPage *MultiXY() const { return multiXY_; }
    // Shows a survey line in a table of all lines: every row plotted, the line's rows highlighted.
    void ShowLineOnXYPlot(const std::string &line);
    StringGridView *StringGrid() const;
    QMenu *PopupMenu1() const { return popup_; }
    QTimer Timer1;

Q_SIGNALS:
    // A file became the loaded table: anew, or the file shown read again (a page's set-up for a kind of
    // file is for a new table; the user's choices stay on the file read again).
    void TableLoaded(bool anew);
    // The page in front is to show the table as it is now.
    void PageChosen();
    // The column pickers of the pages were given the table's column names (PickerNames).
    void PickersFilled();
    // A MapInfo table whose image is a grid: the host opens the grid in a grid tool window.
    void OpenGridRequested(const std::string &gridFile);
    // The window closes (it is only hidden, so it may be shown again).
    void Closing();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitViewer(bool readCommandLine, const std::string &fileName);
    bool LoadFile(const std::string &fileName, bool reload, bool quietFailure = false);
    // A load the user asks for (F5, Open, a recent file, a load mode, a drop) while a command waits on the
    // user is refused, told in the status bar: the command holds the table. True when refused.
    bool LoadRefusedWhileWaiting();
    // Before a command loads its changed file again: true when the grid holds no typed edits, or the user
    // agrees to drop them, told the file and the edits.
    bool MayDropEdits();
    void SetupColumns(bool reload);
    // Runs a load; when it loaded, the page in front is refreshed unless the load brought it there.
    // Loads inside a load leave that to the outer one. Answers what load answered.
    bool RefreshFrontPageAfter(const std::function<bool()> &load);
    // The pages of the tool concerns, each wired in its own file.
    void ConnectMeshPage();
    void ConnectCompositingPage();
    void ConnectWorkspacePage();
    void ConnectWellLogPages();
    void Connect();
    void ConnectGrid();
    void ConnectXYPlot();
    // The TEM profile and multi-XY pages, each wired in its own file.
    void ConnectTemProfile();
    void ConnectMultiXY();
    // The XY plot's pickers get the column names; with roles found, they choose those and a table whose
    // X and Y were found is plotted on that page, else the grid is shown; without, each picker keeps its
    // choice. The colour column is the one given, else the one chosen stays.
    void FillXYPlotColumns(const ColumnRoles *found, std::optional<int> colour = std::nullopt);
    void ConnectFileTools();
    void ConnectGisOutputs();
    ViewerLoadOptions LoadOptionsFromMenus() const;
    // The font's point size; the grid's columns and rows are fitted to it again.
    void SetGridFontSize(int points);
    void SetMemoFontSize(int points);
    void OpenGrid(const std::string &gridFile);
    void ShowCsvData();
    void ApplyFixedRows();
    // The grids paint the roles' columns in their colours, and the rows by the colour column, as the
    // pickers and ticks hold them now.
    void ShowRoleColours();
    // The active grid's selection (the cell under the mouse without one), and a block selected in it.
    GridBlock Selection() const;
    void SelectBlock(const GridBlock &block);
    void GridRowsChanged(StringGridView *view);
    void RepaintActiveGrid();
    int FirstDataRowOf(const StringGridView *view) const;
    // The table column that the view's column shows: the data grid's through the table, the Stats and
    // Distinct Values grids' by the place it was filled in; -1 for none.
    int ShownTableColumn(const StringGridView *view, int col) const;
    // The view's column that shows the table column; -1 when none does.
    int ShownColumnOf(const StringGridView *view, int tableColumn) const;
    // The data grid's column for the pop-up's column: on a page, the one showing the same table column.
    int PopupDataColumn() const;
    bool SaveGridToFile(const ::StringGrid &grid);
    void LoadFileRecords(const std::string &records);
    void RunCommandCell(const std::string &text);
    void OpenLinkCell(const std::string &text);
    std::string VersionCaption() const;
    void ConnectStatsPages();
    void ConnectMapPage();
    void ConnectRangesPage();
    void ConnectUpdatePage();
    // The line plot, LAS plots and histogram pages, each wired in its own file.
    void ConnectLinePlotPage();
    void ConnectLasPlotsPage();
    void ConnectHistogramPage();
    // A histogram file is shown on the Histogram page, not loaded as a table; false when it cannot be
    // read (the reason is shown).
    bool OpenHistogramFile(const std::string &fileName);
    void FillAnalysisPickers();
    // The names the grid's columns go by: its label row's texts, or generated names without one.
    std::vector<std::string> GridColumnNames() const;
    // After the grid's columns changed (deleted, added, another table shown), the pickers list them
    // again, each keeping its choice by name, and the roles follow their columns.
    void FollowGridColumns();
    // The pickers list the names; each choice (roles, colour, command) becomes follow(its column), or,
    // while the current file is read again, the column of the name the user chose for it.
    void ListGridColumns(const std::vector<std::string> &names, const std::function<int(int)> &follow);
    // What a page's picker that starts on a role is filled with: the role's column (at least `least`)
    // for a new table, else KeepPickerChoice, so that the user's own choice stays by its name.
    int RoleForPicker(ColumnRole role, int least = -1) const;
    // The roles, the colour column and the command column as they stand become the user's choices by
    // name, where they differ from what those choices find (ChosenColumns::Note).
    void NoteChoices();
    // A new table, or the table set up again: the map, the cached selection statistics and the status bar
    // are made again, the distinct values listed are cleared, and the pages' figures are the last table's
    // no more.
    void ResetAnalysisPages();
    // The pages that draw figures of the table drop them; the one in front draws them again once it
    // is refreshed.
    void ClearPageFigures();
    void ConnectFigurePages();
    void ShowGridPopup(StringGridView *view, const QPoint &pos);

    std::unique_ptr<Ui::TCSVMainForm> ui_;
    CsvDataPage *csvData_ = nullptr;
    TextPage *text_ = nullptr;
    ViewerOptionsPage *options_ = nullptr;
    XYPlotPage *xyPlot_ = nullptr;
    TemProfilePage *temProfile_ = nullptr;
    MultiXYPage *multiXY_ = nullptr;
    QMenu *popup_ = nullptr;
    QLabel *statusPanel_ = nullptr;
    QString statusText_;
    void ShowStatusText();
    VxVersion *versionCheck_ = nullptr;
    std::vector<QAction *> recentItems_;
    StatsPage *stats_ = nullptr;
    DistinctValuesPage *distinct_ = nullptr;
    MapPage *map_ = nullptr;
    RangesPage *ranges_ = nullptr;
    UpdatePage *update_ = nullptr;
    LinePlotPage *linePlot_ = nullptr;
    LasPlotsPage *lasPlots_ = nullptr;
    HistogramPage *histogram_ = nullptr;
    QTimer selectionTimer_;
    // While above 0, the grid's column changes are followed only once it is back to 0.
    int pickersHeld_ = 0;
    // Set while the pickers are filled for a change of the grid's columns: the pages keep their choices.
    bool keepPickerChoices_ = false;
    // The user's roles and colour column by name, kept while the window shows one file; not noted while
    // above 0, when the pickers are being filled and hold part of what they will.
    ChosenColumns chosen_;
    int holdChoices_ = 0;
    // Set while a load runs; the page change during it sets the other.
    bool loading_ = false;
    bool frontPageRefreshed_ = false;
    // What the status bar told of a change on disk that the typed edits hold back from the logging reload.
    std::string editsHoldTold_;
    // The load mode the current file was last read with.
    QAction *loadMode_ = nullptr;
    // The page in front whose figures were taken by a new table: drawn again when next refreshed.
    QWidget *redrawOnShow_ = nullptr;
};

// The block a view's selection covers, in the grid's own columns and rows (whichever way the view
// shows the grid); the current cell without a selection, left -1 without either.
GridBlock ViewSelection(const StringGridView &view);
// Every column fitted to its widest text (of the first rows), at least 10 pixels.
void FitAllColumns(StringGrid &grid);
