/*
 * Runs a loaded workspace's table references through a disk check, shows the results as a coloured
 * grid, and turns them into a rewritten workspace and a copy script. A check takes its
 * find/replace pairs from one of two editable lists, and its rows are kept in rows_. The fix step
 * reads the workspace file again and applies those rows to its text, so a check has to come before
 * a fix and a fix before a save. The fixed text is held both as bytes and as the memo showed it,
 * which lets a save tell whether it was edited by hand. The relative-path check does all of this
 * in one go, after asking for the output name.
 */
#include "dataviewer/workspacepage.h"

#include "core/constants.h"
#include "core/myutils_files.h"
#include "core/replacingfiledevice.h"
#include "core/ui/hourglass.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/ui/stringgridview.h"
#include "tables/viewerdocument.h"
#include "ui_workspacepage.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <vector>

namespace {

// The result grid's cells: white for the entries, green where a test holds, red where it does not.
class WorkspaceCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the whole cell itself and does not call the base class, so anything the style would
    // add, such as a selection or focus look, has to be drawn here.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        // Columns 0 and 8 stay white whatever they hold. In the other columns only emptiness
        // counts: a cell with any text is green and an empty one red, so the wording of a result
        // can change without touching the colours.
        QColor back = index.column() == 0 || index.column() == 8 ? QColor(Qt::white)
                      : text.isEmpty()                           ? QColor(255, 0, 0)
                                                                 : QColor(0, 255, 0);
        // Tested after the result colours, so a selected cell shows the selection blue in place of
        // its green or red.
        if (option.state & QStyle::State_Selected)
            back = QColor(49, 106, 197);
        // The view uses the same painter for the next cells; without the save and restore, this
        // cell's clip, pen and font would carry over to them.
        painter->save();
        painter->fillRect(option.rect, back);
        painter->setFont(option.font);
        painter->setPen(option.state & QStyle::State_Selected ? Qt::white : Qt::black);
        painter->setClipRect(option.rect);
        const QRect inner = option.rect.adjusted(2, 2, 0, 0);
        painter->drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
            // A one-pixel outline reaches one pixel past the rectangle's width and height, so a
            // cell of 110 by 20 is outlined as 109 by 19 to keep the right and bottom edges inside
            // it.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }
};

// Leaves the grid with its header row alone; the caller adds the pairs or a blank row below it.
void SetUpListGrid(StringGrid &grid)
{
    grid.SetColCount(2);
    grid.SetRowCount(1);
    grid.FixedRows = 1;
    grid.DefaultColWidth = 250;
    // The grid's first columns were made at the class's default width.
    grid.SetColWidths({grid.DefaultColWidth, grid.DefaultColWidth});
    grid.SetRow(0, {"From String", "To String"});
}

// The parent must already have a layout, which the generated form gives the tab sheets; the view
// is put into it and belongs to the parent. The grid is only pointed to, so edits in the view go
// to the page's own list.
StringGridView *EditableView(StringGrid *grid, QWidget *parent, const char *name)
{
    auto *view = new StringGridView(grid, parent);
    view->setObjectName(QLatin1String(name));
    view->Model()->SetEditable(true);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    parent->layout()->addWidget(view);
    return view;
}

} // namespace

// The document is only pointed to, not owned. The grids are filled before or while their views are
// made, and the buttons are connected last.
WorkspacePage::WorkspacePage(const ViewerDocument *document, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::WorkspacePage>()), document_(document)
{
    // Has to come first: the tab sheets, layouts and buttons used below do not exist until the
    // form is set up.
    ui_->setupUi(this);
    GridWOR.Font = QFont(QStringLiteral("Courier New"), 10);
    GridWOR.DefaultColWidth = 110;
    GridWOR.SetColCount(WorkspaceResultColumns);
    // The grid's first columns were made at the class's default width.
    GridWOR.SetColWidths(std::vector<int>(WorkspaceResultColumns, GridWOR.DefaultColWidth));
    // One header row and one blank row, the same shape ShowCheck gives a check without results.
    GridWOR.SetRowCount(2);
    GridWOR.SetRow(0, DelimitedToList(WorkspaceResultHeaders, ","));
    wor_ = new StringGridView(&GridWOR, ui_->TabSheetWORFiles);
    wor_->setObjectName(QStringLiteral("StringGridWOR"));
    // A view does not take ownership of its delegate, so the view is also passed as the parent
    // that deletes it.
    wor_->setItemDelegate(new WorkspaceCellDelegate(wor_));
    // Without tracking, move events would come only while a button is held. They go to the
    // viewport and not to the view, which is why the filter is installed there.
    wor_->setMouseTracking(true);
    wor_->viewport()->installEventFilter(this);
    ui_->filesLayout->addWidget(wor_);
    auto *worMenu = new QMenu(this);
    worMenu->setObjectName(QStringLiteral("PopupMenuWOR"));
    connect(worMenu->addAction(QStringLiteral("Find Directory")), &QAction::triggered, this,
            &WorkspacePage::FindDirectory1Click);
    wor_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so it is the viewport that maps
    // it to the screen.
    connect(wor_, &QWidget::customContextMenuRequested, this,
            [this, worMenu](const QPoint &pos) { worMenu->popup(wor_->viewport()->mapToGlobal(pos)); });

    // The strings list starts with the program's folder abbreviations, up to the first empty one.
    SetUpListGrid(GridFromTo);
    // The array holds from and to strings in turn: entries 0 and 1 become row 1, entries 2 and 3
    // row 2. The test on i + 1 keeps a last entry without a partner from being read as a pair.
    for (size_t i = 0; i + 1 < FolderAbbreviations.size() && !FolderAbbreviations[i].empty(); i += 2)
        GridFromTo.SetRow(GridFromTo.RowCount(),
                          {std::string(FolderAbbreviations[i]), std::string(FolderAbbreviations[i + 1])});
    // With the header alone there would be no cell to type a pair into.
    if (GridFromTo.RowCount() < 2)
        AddRow(GridFromTo);
    // This list starts with one blank pair and gets none of the abbreviations.
    SetUpListGrid(GridFrToRelativePaths);
    AddRow(GridFrToRelativePaths);
    fromTo_ = EditableView(&GridFromTo, ui_->TabSheetFromTo, "StringGridFromTo");
    relative_ =
        EditableView(&GridFrToRelativePaths, ui_->TabSheetFrToRelativePaths, "StringGridFrToRelativePaths");

    relativeMenu_ = new QMenu(this);
    relativeMenu_->setObjectName(QStringLiteral("PopupMenuRelativePaths"));
    connect(relativeMenu_->addAction(QStringLiteral("Add Row")), &QAction::triggered, this,
            &WorkspacePage::Button5Click);
    connect(relativeMenu_->addAction(QStringLiteral("Load List")), &QAction::triggered, this,
            &WorkspacePage::ButtonLoadFrToRelListClick);
    connect(relativeMenu_->addAction(QStringLiteral("Save List")), &QAction::triggered, this,
            &WorkspacePage::ButtonSaveFrToRelListClick);
    connect(relativeMenu_->addAction(QStringLiteral("Resize All Columns")), &QAction::triggered, this,
            [this] { FitGridColumnWidths(&GridFrToRelativePaths, 64, 600); });
    relative_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(relative_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { relativeMenu_->popup(relative_->viewport()->mapToGlobal(pos)); });

    // The two buttons share one handler and differ by the tag. Connected without the lambda, the
    // signal's checked flag would arrive as the tag, and both would run as tag 0.
    connect(ui_->ButtonWOR, &QPushButton::clicked, this, [this] { ButtonWORClick(0); });
    connect(ui_->Button2, &QPushButton::clicked, this, [this] { ButtonWORClick(1); });
    connect(ui_->ButtonFixWor, &QPushButton::clicked, this, &WorkspacePage::ButtonFixWorClick);
    connect(ui_->ButtonSaveWorkSpace, &QPushButton::clicked, this, [this] { ButtonSaveWorkSpaceClick(); });
    connect(ui_->ButtonSaveFromToList, &QPushButton::clicked, this,
            &WorkspacePage::ButtonSaveFromToListClick);
    connect(ui_->ButtonLoadFromToList, &QPushButton::clicked, this,
            &WorkspacePage::ButtonLoadFromToListClick);
    connect(ui_->ButtonAddRow, &QPushButton::clicked, this, &WorkspacePage::ButtonAddRowClick);
    connect(ui_->ButtonSaveFrToRelList, &QPushButton::clicked, this,
            &WorkspacePage::ButtonSaveFrToRelListClick);
    connect(ui_->ButtonLoadFrToRelList, &QPushButton::clicked, this,
            &WorkspacePage::ButtonLoadFrToRelListClick);
    connect(ui_->Button5, &QPushButton::clicked, this, &WorkspacePage::Button5Click);
}

// Defined here because the header only forward-declares the form class, and the unique_ptr needs
// the complete type to delete it.
WorkspacePage::~WorkspacePage() = default;

QPlainTextEdit *WorkspacePage::MemoFixedWor() const
{
    return ui_->MemoFixedWor;
}

QPlainTextEdit *WorkspacePage::MemoCopyWORBatch() const
{
    return ui_->MemoCopyWORBatch;
}

QLineEdit *WorkspacePage::EditFolderName() const
{
    return ui_->EditFolderName;
}

QTabWidget *WorkspacePage::PageControlWOR() const
{
    return ui_->PageControlWOR;
}

// Empty while the document names no table file; the list dialogs then start without a folder.
std::string WorkspacePage::LoadedFolder() const
{
    const std::string workspace = document_->TableFile();
    return workspace.empty() ? std::string() : ExistingFileFolder(workspace);
}

// Tag 1 asks for the output file before any work, so a cancelled dialog leaves the grid, the memos
// and the disk as they were. Any other tag only checks and shows.
void WorkspacePage::ButtonWORClick(int tag)
{
    const std::string workspace = document_->TableFile();
    if (workspace.empty() || !AFile(workspace, "").IsExtension(".wor"))
        return;
    const bool relative = tag == 1;
    // A plain check takes the workspace's own folder as destination; the relative one replaces it
    // below with the folder of the chosen output file.
    std::string output, destination = LoadedFolder();
    if (relative) {
        FileDialogOptions o;
        o.caption = "Save Fixed Workspace";
        o.defaultExtension = "wor";
        o.filter = "Workspace (*.wor)";
        o.folder = LoadedFolder();
        o.fileName = document_->LoadedTable->NameExt + "_FIXED_.wor";
        const auto chosen = UserInteraction().SaveFile(o);
        if (!chosen)
            return;
        ui_->EditFolderName->setText(ToUi(o.folder));
        output = *chosen;
        std::string folder, name, base, extension;
        SplitPath(output, folder, name, base, extension);
        destination = folder;
        // The fixed workspace is the file's text with the paths this check finds: a file changed since it
        // was loaded is loaded again first, so that both are the file as it is now.
        if (MayReadAgain && !MayReadAgain(workspace, ChangedFileRule::Reload))
            return;
    }
    // Bound only now, because the reload above can change the table the document holds, and a
    // reference taken earlier might no longer be valid.
    const TabGrid &table = *document_->LoadedTable;
    // The lambda limits the hourglass to the check itself, so it is gone before any message box
    // opens.
    const WorkspaceCheck check = [&] {
        HourGlass busy;
        return CheckWorkspace(table, workspace, PairsFromGrid(relative ? GridFrToRelativePaths : GridFromTo),
                              relative ? WorkspaceCheckForm::TestRelativePaths
                                       : WorkspaceCheckForm::CheckFilePaths,
                              destination);
    }();
    ShowCheck(check);
    if (!check.status.empty())
        Q_EMIT StatusText(check.status);
    // The plain check ends here and writes no file.
    if (!relative)
        return;
    // Works from the rows ShowCheck has just stored, so it must stay after that call; FixedBytes
    // in turn needs the text this step makes.
    ButtonFixWorClick();
    SaveText(output, FixedBytes(), "Unable To Save Workspace!");
    std::string script;
    // Plain \n line ends, since a shell would take a \r as part of the last word on the line.
    for (const std::string &line : check.script)
        script += line + "\n";
    // The suffix goes after the full name: an output of area.wor gives area.wor_copy.sh beside it.
    const std::string scriptFile = output + "_copy.sh";
    SaveText(scriptFile, script, "Unable To Save copy Workspace script file!");
    // Both kinds of notes are gathered into one message. Each heading is added only when its list
    // has entries, and with neither list no message appears.
    std::string notes;
    for (const std::string &r : check.refused)
        notes += "\r\n" + r;
    if (!notes.empty())
        notes = "\r\n\r\nIt leaves out these table references:" + notes;
    if (!check.shellSpecial.empty()) {
        notes += "\r\n\r\nThese names hold characters a shell treats specially; the script copies them by "
                 "their literal names and runs nothing of them:";
        for (const std::string &r : check.shellSpecial)
            notes += "\r\n" + r;
    }
    if (!notes.empty())
        ShowMessage("The copy script " + scriptFile + " was written." + notes, "Test Relative Paths",
                    MessageKind::Warning);
}

// Keeps the rows for the fix step as well as showing them, so each check replaces what the next
// fix will apply.
void WorkspacePage::ShowCheck(const WorkspaceCheck &check)
{
    rows_ = check.rows;
    GridWOR.SetColCount(WorkspaceResultColumns);
    // At least one row stays below the header: no results give 2 rows, five results give 6.
    GridWOR.SetRowCount(1 + std::max<int>(1, static_cast<int>(rows_.size())));
    GridWOR.FixedRows = 1;
    GridWOR.SetRow(0, DelimitedToList(WorkspaceResultHeaders, ","));
    // Blanks the first result row, which would otherwise still show the previous check when this
    // one has no rows.
    GridWOR.SetRow(1, {});
    for (size_t i = 0; i < rows_.size(); ++i)
        GridWOR.SetRow(static_cast<int>(i) + 1, std::vector<std::string>(rows_[i].begin(), rows_[i].end()));
    // Sent once, after all rows are in place and before the columns are fitted to them.
    Q_EMIT GridWOR.Reset();
    FitGridColumnWidths(&GridWOR, 60, 400);
    std::string script;
    for (const std::string &line : check.script)
        script += line + "\n";
    ui_->MemoCopyWORBatch->setPlainText(ToUi(script));
}

// Combines the file's text, read afresh from disk, with the rows of the last check. Before any
// check the rows are empty, so there are no new paths to put in.
void WorkspacePage::ButtonFixWorClick()
{
    const std::string workspace = document_->TableFile();
    if (workspace.empty())
        return;
    // The paths the check found in the table go into the file's text: a file changed since it was loaded
    // is refused, for the check tells of the table as it was loaded.
    if (MayReadAgain && !MayReadAgain(workspace, ChangedFileRule::Refuse))
        return;
    QFile file(ToUi(workspace));
    // Opened without text mode, so \r\n reaches the test below unchanged on every platform.
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError("The workspace " + workspace + " cannot be read: " + FromUi(file.errorString()),
                  "File Error");
        return;
    }
    const QByteArray bytes = file.readAll();
    // The length is passed along so that a zero byte in the file does not cut the text short.
    const std::string text(bytes.constData(), static_cast<size_t>(bytes.size()));
    // A single \r\n anywhere is enough, so a file with mixed line ends counts as \r\n when an
    // edited memo is saved.
    crlf_ = text.find("\r\n") != std::string::npos;
    std::vector<std::string> refused;
    fixed_ = FixWorkspaceText(text, rows_, &refused);
    ui_->MemoFixedWor->setPlainText(ToUi(fixed_));
    // Read back from the memo and not taken from the text given to it: the memo turns line ends
    // into \n, so comparing with the original string would make an untouched \r\n file look
    // edited.
    shown_ = ui_->MemoFixedWor->toPlainText();
    if (refused.empty())
        return;
    std::string list;
    for (const std::string &r : refused)
        list += "\r\n" + r;
    ShowMessage("These rewritten table paths hold a double quote or a line break, which a workspace line "
                "cannot carry; their tables keep the paths they had:" +
                    list,
                "Fix Workspace", MessageKind::Warning);
}

std::string WorkspacePage::FixedBytes() const
{
    // While the memo is as it was filled, the stored bytes are used, which keeps mixed line ends
    // that the memo cannot carry. An edit that is undone by hand counts as untouched too.
    if (ui_->MemoFixedWor->toPlainText() == shown_)
        return fixed_;
    // Edited by hand: the memo's lines with the workspace's own line ends.
    std::string text = FromUi(ui_->MemoFixedWor->toPlainText());
    if (!crlf_)
        return text;
    std::string out;
    // The memo's text has only \n at its line ends, so a\nb becomes a\r\nb and no \r is doubled.
    for (const char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// False as well when no table is loaded, the memo is empty, the dialog is cancelled or the write
// fails; the last is reported by SaveText.
bool WorkspacePage::ButtonSaveWorkSpaceClick()
{
    if (!document_->LoadedTable)
        return false;
    // An empty memo would be saved as a workspace without a line.
    if (ui_->MemoFixedWor->toPlainText().isEmpty()) {
        ShowMessage("There is no fixed workspace of " + document_->LoadedTable->FileName +
                        " to save: press FIX WORKSPACE first.",
                    "Save Workspace");
        return false;
    }
    FileDialogOptions o;
    o.caption = "Save Fixed Workspace";
    o.defaultExtension = "wor";
    o.filter = "Workspace (*.wor)";
    o.folder = LoadedFolder();
    o.fileName = document_->LoadedTable->NameExt + "_FIXED_.wor";
    const auto chosen = UserInteraction().SaveFile(o);
    if (!chosen)
        return false;
    ui_->EditFolderName->setText(ToUi(o.folder));
    return SaveText(*chosen, FixedBytes(), "Unable To Save Workspace!");
}

// The steps run in order and stop at the first failure, so commit is reached only when the file
// opened and every byte was taken. A short write counts as a failure and is reported with the
// caller's text and the device's reason.
bool WorkspacePage::SaveText(const std::string &fileName, const std::string &bytes,
                             const std::string &failure)
{
    ReplacingFileDevice file(fileName);
    const bool written =
        file.open(QIODevice::WriteOnly) &&
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
        file.commit();
    if (!written)
        ShowError(failure + "\r\n" + fileName + ": " + FromUi(file.errorString()), "File Error");
    return written;
}

// Changing the row count is followed by Reset so that a view on the grid shows the new row. The
// constructor also calls this before the views exist.
void WorkspacePage::AddRow(StringGrid &grid)
{
    grid.SetRowCount(grid.RowCount() + 1);
    Q_EMIT grid.Reset();
}

void WorkspacePage::SaveList(StringGrid &grid, const std::string &folder)
{
    FileDialogOptions o;
    o.caption = "Save List";
    o.defaultExtension = "csv";
    o.fileName = "ReplaceStrings_List.csv";
    o.filter = "Comma Separated Values (*.csv)";
    o.folder = folder;
    const auto name = UserInteraction().SaveFile(o);
    if (!name)
        return;
    std::string reason;
    if (!StringGridToCSV(&grid, *name, &reason))
        ShowError("Error Saving File: " + *name + "\r\n" + reason, "File Error");
}

// Cancelling leaves the list as it is.
void WorkspacePage::LoadList(StringGrid &grid, const std::string &folder)
{
    FileDialogOptions o;
    o.caption = "Load List";
    o.fileName = "ReplaceStrings_List.csv";
    o.filter = "Comma Separated Values (*.csv);;Station File (*.stn);;All Files (*)";
    o.folder = folder;
    const auto name = UserInteraction().OpenFile(o);
    if (!name)
        return;
    LoadFileIntoStringGrid(&grid, *name);
    // Set again after the load so that row 0 counts as the header whatever the load did to the
    // setting.
    grid.FixedRows = 1;
    Q_EMIT grid.Reset();
}

// This list is offered in the program's folder, as it serves any workspace; the relative-path list
// goes with the folder of the loaded one.
void WorkspacePage::ButtonSaveFromToListClick()
{
    SaveList(GridFromTo, FromUi(QCoreApplication::applicationDirPath()));
}

void WorkspacePage::ButtonLoadFromToListClick()
{
    LoadList(GridFromTo, FromUi(QCoreApplication::applicationDirPath()));
}

void WorkspacePage::ButtonAddRowClick()
{
    AddRow(GridFromTo);
}

void WorkspacePage::ButtonSaveFrToRelListClick()
{
    SaveList(GridFrToRelativePaths, LoadedFolder());
}

void WorkspacePage::ButtonLoadFrToRelListClick()
{
    LoadList(GridFrToRelativePaths, LoadedFolder());
}

void WorkspacePage::Button5Click()
{
    AddRow(GridFrToRelativePaths);
}

// The position is remembered even when it is over no cell. The hint is cleared first, so the text
// of the last cell does not linger over the empty part of the grid.
void WorkspacePage::StringGridWORMouseMove(const QPoint &pos)
{
    MousePosition = pos;
    wor_->viewport()->setToolTip(QString());
    const QModelIndex index = wor_->indexAt(pos);
    if (index.isValid())
        wor_->viewport()->setToolTip(index.data(Qt::DisplayRole).toString());
}

// The remembered point is looked up at the time of the command, so after scrolling it means the
// cell now at that point. Outside the cells, or on an empty one, nothing happens.
void WorkspacePage::FindDirectory1Click()
{
    // The cell the mouse was last over, not the one the menu happens to cover.
    const QModelIndex index = wor_->indexAt(MousePosition);
    wor_->viewport()->setToolTip(QString());
    if (!index.isValid())
        return;
    const std::string text = FromUi(index.data(Qt::DisplayRole).toString());
    if (!text.empty())
        ShowNearestFolder(AFile(text, ""));
}

bool WorkspacePage::eventFilter(QObject *watched, QEvent *event)
{
    // The event's position is relative to the viewport, as indexAt expects. The event is only
    // observed: the base class's answer is returned, so the grid still handles the move itself.
    if (watched == wor_->viewport() && event->type() == QEvent::MouseMove)
        StringGridWORMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
    return QWidget::eventFilter(watched, event);
}
