#pragma once
// The table viewer window: one table file at a time (CSV, MapInfo TAB, TXT, DAT, LAS, TEM, ASEG-GDF
// and others) in a data grid, with its raw text, its options and the commands that copy, sort, filter,
// edit, save and export the grid. Loading and the grid commands' logic live in plain classes
// (tables/viewer*.h); this class holds the pages and wires the menus to them.

#include "dataviewer/datagridlook.h"
#include "tables/viewerdocument.h"
#include "tables/viewergrid.h"
#include "tables/viewerrules.h"

#include <QMainWindow>
#include <QPoint>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TCSVMainForm;
}

class CsvDataPage;
class TextPage;
class ViewerOptionsPage;
class StringGridView;
class QLabel;
class QMenu;
class QTabWidget;
class VxVersion;
class ViewerFileToolsController;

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
    // True when the file became the loaded table.
    bool OpenFile(const std::string &fileName, bool reload);
    void SetupAfterLoad(bool reload);
    void DispatchByFileType();
    void LoadTextTab(bool scrollToEnd);
    void LoadClipboard();

    // ---- Handlers (menus, buttons) ----
    void Open1Click();
    void ReloadClick();
    void CSpinEditLabelsChange();
    void MemoDblClick();
    void ButtonMemoLoadClick(int tag);
    void LoadClipboardMenuClick();
    void Excel1Click();
    void Timer1Timer();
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

    // Grid commands (the pop-up menu); the cell under the mouse is PopupCell.
    void CopySelection1Click(CopyKind kind);
    void SetasNullValue1Click();
    void SortClick(bool descending, bool numeric);
    void FilterbySelection1Click(bool inverted);
    void DeleteClick(int tag);
    void RemoveSequentialDuplicates1Click();
    void SetRoleClick(int tag);
    void SetColourColumn1Click(int tag);
    void SplitFiletoDrivePathNameExt1Click();
    void AddRecordIndexField1Click();
    void SplitRecordsonChar1Click();
    void MenuAboutClick();
    // The about item tells of a newer published version once the check started here has answered.
    void FormShow();
    // The hint of the data grid names the cell under the mouse; a hand over the link column.
    void StringGridMouseMove(const QPoint &pos);
    // The status bar's one panel: its text, a click listing the map panel's controls, a double click
    // copying the text.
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
    ColumnRoles Roles;
    // Names offered by the column pickers (a label row's texts or generated names).
    std::vector<std::string> PickerNames;
    int CommandColumn = -1;
    bool MapRedrawEnabled = false;
    std::string CopySeparator = "\t";
    QPoint PopupCell{-1, -1}; // column, grid row of the last pop-up
    std::string MostRecentFile;
    ViewerFileToolsController *FileTools = nullptr;
    // Set while the Text tab holds the current file's raw text.
    bool MemoHoldsFile = false;

    // Puts a page into the tab control at its place in the window's fixed page order (by its object
    // name, "TabSheetXYPlot" and the like); the tab control owns it.
    void AddPage(QWidget *page, const QString &caption);
    QTabWidget *Pages() const;

    CsvDataPage *CsvData() const { return csvData_; }
    TextPage *Text() const { return text_; }
    ViewerOptionsPage *Options() const { return options_; }
    StringGridView *StringGrid() const;
    QMenu *PopupMenu1() const { return popup_; }
    QTimer Timer1;

Q_SIGNALS:
    // A MapInfo table whose image is a grid: the host opens the grid in a grid tool window.
    void OpenGridRequested(const std::string &gridFile);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitViewer(bool readCommandLine, const std::string &fileName);
    void Connect();
    void ConnectGrid();
    void ConnectFileTools();
    ViewerLoadOptions LoadOptionsFromMenus() const;
    // The font's point size; the grid's columns and rows are fitted to it again.
    void SetGridFontSize(int points);
    void SetMemoFontSize(int points);
    void OpenGrid(const std::string &gridFile);
    void ShowCsvData();
    void ApplyFixedRows();
    GridBlock Selection() const;
    void SelectBlock(const GridBlock &block);
    void GridRowsChanged();
    void LoadFileRecords(const std::string &records);
    void RunCommandCell(const std::string &text);
    void OpenLinkCell(const std::string &text);
    std::string VersionCaption() const;

    std::unique_ptr<Ui::TCSVMainForm> ui_;
    CsvDataPage *csvData_ = nullptr;
    TextPage *text_ = nullptr;
    ViewerOptionsPage *options_ = nullptr;
    QMenu *popup_ = nullptr;
    QLabel *statusPanel_ = nullptr;
    VxVersion *versionCheck_ = nullptr;
    std::vector<QAction *> recentItems_;
};
