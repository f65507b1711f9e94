// The viewer window's text parsers, clipboard loads, spreadsheet export, recent files and the commands
// that hand the table's file or a cell to other programs.

#include "core/myutils_files.h"
#include "core/myutils_registry.h"
#include "core/ui/hourglass.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/uitext.h"
#include "tables/ui/stringgridview.h"
#include "tables/viewergrid.h"
#include "tables/vieweroptions.h"
#include "tables/xlsxexport.h"
#include "ui_tabrixmainform.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QUrl>

// Brings text, clipboard contents and files into the viewer and hands its table or cells to other
// programs. Clipboard loads pass through the memo: LoadClipboard fills it, directly or by way of
// LoadFileRecords, and MemoDblClick parses it and sets the window up. Recent and neighbouring
// files go through OpenFile instead. The commands on cells take the selection of the grid in front
// and do nothing without one.
void TCSVMainForm::MemoDblClick()
{
    MemoHoldsFile = false;
    Document.ParseText(FromUi(text_->Memo()->toPlainText()), true, nullptr, "");
    SetupAfterLoad(true);
}

// The tag picks the separator: 0 is strict comma, 1 is tab, 3 is the custom one typed on the page.
// With another tag both flags are off and the separator is empty.
void TCSVMainForm::ButtonMemoLoadClick(int tag)
{
    MemoHoldsFile = false;
    ViewerLoadOptions delimiters;
    delimiters.strictComma = tag == 0;
    delimiters.tabDelimited = tag == 1;
    Document.ParseText(FromUi(text_->Memo()->toPlainText()), false, &delimiters,
                       tag == 3 ? text_->CustomSeparator() : std::string());
    SetupAfterLoad(true);
    FitAllColumns();
    ShowCsvData();
}

void TCSVMainForm::LoadFileRecords(const std::string &records)
{
    text_->Memo()->setPlainText(ToUi(records));
    MemoDblClick();
    // The records carry their column names in the first row. Parsing comes first, then the label
    // row and the fixed row are set, and the second SetupAfterLoad takes them up.
    csvData_->CSpinEditLabels()->setValue(1);
    Document.Grid.FixedRows = 1;
    FitAllColumns();
    SetupAfterLoad(false);
    // Set after the set-up, and to the first column of the records.
    SetRoleColumn(ColumnRole::Link, 0);
    ShowCsvData();
}

void TCSVMainForm::LoadClipboard()
{
    setWindowTitle(ToUi(VersionCaption() + " - LOADING CLIPBOARD - PLEASE WAIT!"));
    repaint();
    const QMimeData *clipboard = QApplication::clipboard()->mimeData();
    // A file manager puts copied files on the clipboard as addresses and as their paths in text: the
    // files become file records. The clipboard is left as it was.
    std::vector<std::string> files;
    if (clipboard && clipboard->hasUrls())
        for (const QUrl &url : clipboard->urls())
            if (url.isLocalFile())
                files.push_back(FromUi(url.toLocalFile()));
    // Files win over the text that accompanies them. With neither files nor text on the clipboard,
    // the memo keeps what it held and that is parsed again.
    if (!files.empty()) {
        LoadFileRecords(FileRecordsText(files));
    } else {
        if (clipboard && clipboard->hasText())
            text_->Memo()->setPlainText(clipboard->text());
        MemoDblClick();
    }
    setWindowTitle(ToUi(VersionCaption() + " - CLIPBOARD"));
}

void TCSVMainForm::LoadClipboardMenuClick()
{
    LoadClipboard();
    UpdateRecentMenu();
    MapRedrawEnabled = ui_->Autoplotonload1->isChecked();
    FitAllColumns();
}

void TCSVMainForm::Excel1Click()
{
    if (!Document.LoadedTable)
        return;
    ShowCsvData();
    FileDialogOptions o;
    o.caption = "Export to Spreadsheet";
    o.folder = Document.LoadedTable->Folder;
    // A table without a name is offered as "table.xlsx".
    o.fileName =
        (Document.LoadedTable->Name.empty() ? std::string("table") : Document.LoadedTable->Name) + ".xlsx";
    o.filter = "Excel Workbook (*.xlsx)";
    o.defaultExtension = "xlsx";
    const auto name = UserInteraction().SaveFile(o);
    // A cancelled dialog gives no name, and MayWriteOver can still refuse the one chosen; either
    // way nothing is written.
    if (name && Document.MayWriteOver(*name))
        ExcelExport(*name);
}

void TCSVMainForm::ExcelExport(const std::string &fileName)
{
    std::string error;
    bool written = false;
    {
        // The hourglass covers the writing only, so it is gone before an error box or the other
        // program appears.
        HourGlass busy;
        const std::string sheet =
            Document.LoadedTable->NameExt.empty() ? "Sheet1" : Document.LoadedTable->NameExt;
        written = WriteGridXlsx(Document.Grid, fileName, sheet, error);
    }
    if (!written) {
        ShowError("Error Saving File: " + fileName + "\r\n" + error, "File Error");
        return;
    }
    // The workbook is saved; the desktop's spreadsheet program opens it.
    ProgramShell().OpenDocument(fileName);
}

void TCSVMainForm::UpdateRecentMenu()
{
    for (QAction *a : recentItems_) {
        ui_->FileMenu->removeAction(a);
        // Deletion waits for the event loop, because the entry being removed may be the one whose
        // own click led here.
        a->deleteLater();
    }
    recentItems_.clear();
    const std::string current = Document.TableFile();
    const std::vector<std::string> list = BuildRecentList(RegReadString("RecentFiles", "Tabrix"), current);
    for (size_t i = 0; i < list.size(); ++i) {
        // Numbered from 1: the first file gets the mnemonic 1, the object name RecentFile1 and the
        // shortcut Alt+1.
        const std::string n = std::to_string(i + 1);
        auto *item = new QAction(ToUi("&" + n + " " + list[i]), this);
        item->setObjectName(ToUi("RecentFile" + n));
        item->setToolTip(ToUi(list[i]));
        item->setShortcut(QKeySequence(ToUi("Alt+" + n)));
        // The handler keeps its own copy, as the list is gone when this method returns.
        const std::string file = list[i];
        connect(item, &QAction::triggered, this, [this, file] {
            if (!LoadRefusedWhileWaiting())
                RecentFileMenuClick(file);
        });
        ui_->FileMenu->addAction(item);
        recentItems_.push_back(item);
    }
    MostRecentFile = list.empty() ? std::string() : list.front();
    RegWriteString("RecentFiles", RecentCommaText(list), "Tabrix");
}

void TCSVMainForm::RecentFileMenuClick(const std::string &fileName)
{
    // An entry whose file no longer exists does nothing when clicked.
    if (AnsiFileExists(fileName))
        OpenFile(fileName, false);
}

void TCSVMainForm::MenuExplorerWindowClick(int tag)
{
    if (!Document.LoadedTable || Document.LoadedTable->FileName.empty())
        return;
    const AFile file(Document.LoadedTable->FileName, "");
    switch (tag) {
    case 0: ShowInExplorer(file); break;
    case 1: ShellOpenFile(file); break;
    case 2: OpenCommandPrompt(file); break;
    case 3: OpenInTextEditor(file); break;
    default: break;
    }
}

void TCSVMainForm::CWDtoClipboard1Click(int tag)
{
    if (!Document.LoadedTable)
        return;
    ProgramShell().SetClipboardText(tag == 0 ? Document.LoadedTable->Folder : Document.LoadedTable->FileName);
}

void TCSVMainForm::NextFileinDirectorysameext1Click(int tag)
{
    if (!Document.LoadedTable || Document.LoadedTable->FileName.empty())
        return;
    const TabGrid &table = *Document.LoadedTable;
    // The files with the table's own extension: for ".csv" the pattern is "*.csv".
    const auto names = ListFiles(table.Folder, "*" + table.Ext, false, -1);
    if (!names)
        return;
    bool wrapped = false;
    const auto next = NeighbourFile(*names, table.NameExt, tag == 0, wrapped);
    if (!next)
        return;
    // The beep tells the user that the search ran past the end of the folder's list and went on
    // from the other end.
    if (wrapped)
        QApplication::beep();
    // The name is appended directly, so Folder has to end with its separator.
    OpenFile(table.Folder + *next, false);
}

void TCSVMainForm::ExecProgram11Click()
{
    const std::string program = options_->Text("LabeledEditExecProgram1");
    const StringGridView *view = ActiveGrid();
    const GridBlock b = Selection();
    if (!view || b.left < 0 || !AnsiFileExists(program))
        return;
    // Only the top left cell of the selection is passed on, however large the block is.
    const ProcessCall call = ExecProgramCall(program, view->Grid()->Cell(b.left, b.top));
    RunProgramDetached(call.program, call.arguments);
}

void TCSVMainForm::SplitFiletoDrivePathNameExt1Click()
{
    const StringGridView *view = ActiveGrid();
    const GridBlock b = Selection();
    if (!view || b.left < 0)
        return;
    std::vector<std::string> paths;
    // Row by row, left to right, so the records keep the reading order of the cells. A block of 2
    // rows and 3 columns gives 6 paths.
    for (int row = b.top; row <= b.bottom; ++row)
        for (int col = b.left; col <= b.right; ++col)
            paths.push_back(std::string(commatext::TrimBlanks(view->Grid()->Cell(col, row))));
    const std::string records = FileRecordsText(paths);
    ProgramShell().SetClipboardText(records);
    SelectBlock(b);
    // A new viewer of the records, as if it had loaded them from the clipboard.
    auto *viewer = new TCSVMainForm(parentWidget(), false);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->show();
    viewer->LoadFileRecords(records);
}
