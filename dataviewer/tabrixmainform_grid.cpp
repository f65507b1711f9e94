// The data grid of the viewer window: its menus, the pop-up commands and the saves.

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/ui/hourglass.h"
#include "core/ui/statuspanels.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/uitext.h"
#include "tables/ui/stringgridview.h"
#include "tables/viewerdocument.h"
#include "tables/viewergrid.h"
#include "tables/vieweroptions.h"
#include "ui_tabrixmainform.h"

#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QString>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Columns are fitted to this many rows at most, so that a table of millions of rows opens at once.
constexpr int FitRowLimit = 1000;

} // namespace

// Look is handed to the header and the delegate by address, and itself points into Document, so
// Look and Document must outlive the view. A change made in Look later is read at the next paint,
// without wiring anything again.
void TCSVMainForm::ConnectGrid()
{
    StringGridView *view = StringGrid();
    view->setHorizontalHeader(new DataGridHeader(&Look, view));
    // Qt's own minimum depends on the style and would widen narrow columns; with 1 the widths set
    // by the grid are kept.
    view->horizontalHeader()->setMinimumSectionSize(1);
    view->horizontalHeader()->setHighlightSections(false);
    Look.grid = &Document.Grid;
    Look.distinctColours = &Document.DistinctColours;
    view->setItemDelegate(new DataGridDelegate(&Look, 1, view));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Mouse, wheel and hint events reach the viewport, while key presses reach the view itself.
    // eventFilter compares against both, so both need the filter.
    view->viewport()->installEventFilter(this);
    // Without tracking, Qt reports mouse moves only while a button is held, and the cell hint and
    // the link cursor would not follow the pointer.
    view->setMouseTracking(true);
    view->installEventFilter(this);
    // The document hears of the edit first, so that the repaint below already draws from its
    // updated state.
    connect(&Document.Grid, &::StringGrid::CellChanged, this, [this, view](int col, int row) {
        Document.CellEdited(col, row);
        // A cell of the colour column colours its whole row, and a new text there moves the colours of
        // the distinct texts: every row shown is painted again.
        if (col == Look.colour)
            view->viewport()->update();
    });
    // The index counts in the view's rows and columns, which differ from the grid's when the view
    // is turned round; GridCell translates it, with x as the column and y as the row.
    connect(view, &QTableView::doubleClicked, this, [this, view](const QModelIndex &index) {
        const QPoint cell = view->Model()->GridCell(index);
        StringGridDblClick(cell.x(), cell.y(), false);
    });
    connect(view->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int col) { FitGridColumnWidth(&Document.Grid, col, 0, 0); });

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    for (QAction *a : {ui_->CopySelection1, ui_->CopyColumns1, ui_->CopyRows1, ui_->CopyAll1})
        popup_->addAction(a);
    popup_->addSeparator();
    for (QAction *a : {ui_->SetXcolumn1, ui_->SetYcolumn1, ui_->SetLinecolumn1, ui_->SetLinkcolumn1,
                       ui_->SetCommandColumn1, ui_->SetColourColumn1})
        popup_->addAction(a);
    QMenu *advanced = popup_->addMenu(QStringLiteral("Set Colour Advanced"));
    for (QAction *a : {ui_->SetColourInverted1, ui_->SetColourDistinct1, ui_->SetColourDistinctInverted1})
        advanced->addAction(a);
    popup_->addSeparator();
    for (QAction *a : {ui_->SortAscending1, ui_->SortDescending1, ui_->SortAZ1, ui_->SortZA1,
                       ui_->MenuNumericalSort, ui_->ResizeAllColumns1, ui_->ResizeAllSame1})
        popup_->addAction(a);
    popup_->addSeparator();
    for (QAction *a :
         {ui_->SetasNullValue1, ui_->RemoveSequentialDuplicates1, ui_->FilterbySelection1,
          ui_->FilterbySelectionInverted1, ui_->DeleteColumns1, ui_->DeleteRows1, ui_->ClearSelection1,
          ui_->SplitFiletoDrivePathNameExt1, ui_->SavetoFilePopup1, ui_->ExecProgram11})
        popup_->addAction(a);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { ShowGridPopup(view, pos); });
}

// Wires the actions, pages and timer to their handlers. It reads the checked load mode and
// dereferences the data, text and options pages, so these must exist before it runs. The numbers
// passed to shared handlers are tags that those handlers decode, so a tag and its handler must
// change together.
void TCSVMainForm::Connect()
{
    const auto on = [this](QAction *action, auto handler) {
        connect(action, &QAction::triggered, this, handler);
    };
    // A load the user asks for waits for no command: one that waits on the user holds the table, so the
    // load is refused while it does.
    const auto load = [this, on](QAction *action, auto handler) {
        on(action, [this, handler] {
            if (!LoadRefusedWhileWaiting())
                handler();
        });
    };
    load(ui_->Open1, [this] { Open1Click(); });
    load(ui_->MenuReload, [this] { ReloadClick(); });
    on(ui_->Exit1, [this] { close(); });
    on(ui_->MenuAbout, [this] { MenuAboutClick(); });
    on(ui_->SaveToFile1, [this] { SaveToFileClick(); });
    on(ui_->SavetoFilePopup1, [this] { SavetoFilePopup1Click(); });
    on(ui_->MenuSaveOverwrite, [this] { SaveOverwriteClick(); });
    on(ui_->SaveFixedWidth1, [this] { SaveFixedWidthClick(); });
    on(ui_->MITabListAllNodes, [this] { LoadOptionClick(ui_->MITabListAllNodes); });
    // The three load modes are radio items: each reloads and sets the roles again.
    auto *modes = new QActionGroup(this);
    // The group is exclusive by default: ticking one mode unticks the others before
    // LoadOptionClick sees the action. MITabListAllNodes uses the same handler but stays outside
    // the group, so its tick is independent.
    for (QAction *a :
         {ui_->MenuLoadWhiteSpace, ui_->MenuLoadusingTabDelimitedValues, ui_->MenuLoadStrictComma}) {
        modes->addAction(a);
        on(a, [this, a] { LoadOptionClick(a); });
    }
    // Read after the three items have joined the group; it is null if none of them is ticked at
    // that moment.
    loadMode_ = modes->checkedAction();
    // One of the two is ticked at a time, which is why the copy command asks only the Tab item and
    // takes the comma otherwise.
    auto *separators = new QActionGroup(this);
    separators->addAction(ui_->TabSeparatoronCopy1);
    separators->addAction(ui_->CommaSeparatoronCopy1);
    load(ui_->MenuLoadfiledirecttogrid, [this] { LoadFileDirectClick(); });
    on(ui_->MenuLoggingFileAutoReload, [this] { MenuLoggingFileAutoReloadClick(); });
    on(ui_->MenuAllowEditing, [this] { MenuAllowEditingClick(); });
    load(ui_->LoadClipboardMenu, [this] { LoadClipboardMenuClick(); });
    on(ui_->Excel1, [this] { Excel1Click(); });
    on(ui_->AddRecordIndexField1, [this] { AddRecordIndexField1Click(); });
    on(ui_->SplitRecordsonChar1, [this] { SplitRecordsonChar1Click(); });
    on(ui_->MenuExplorerWindow, [this] { MenuExplorerWindowClick(0); });
    on(ui_->MenuOpenAssociated, [this] { MenuExplorerWindowClick(1); });
    on(ui_->MenuCommandPrompt, [this] { MenuExplorerWindowClick(2); });
    on(ui_->MenuTextEditor, [this] { MenuExplorerWindowClick(3); });
    on(ui_->CWDtoClipboard1, [this] { CWDtoClipboard1Click(0); });
    on(ui_->FileNametoClipboard1, [this] { CWDtoClipboard1Click(1); });
    load(ui_->NextFileinDirectorysameext1, [this] { NextFileinDirectorysameext1Click(0); });
    load(ui_->PreviousFileinDirectorysameext1, [this] { NextFileinDirectorysameext1Click(-1); });
    on(ui_->ExecProgram11, [this] { ExecProgram11Click(); });
    on(ui_->CopySelection1, [this] { CopySelection1Click(CopyKind::Selection); });
    on(ui_->CopyColumns1, [this] { CopySelection1Click(CopyKind::Columns); });
    on(ui_->CopyRows1, [this] { CopySelection1Click(CopyKind::Rows); });
    on(ui_->CopyAll1, [this] { CopySelection1Click(CopyKind::All); });
    on(ui_->SetasNullValue1, [this] { SetasNullValue1Click(); });
    // The numeric tick is read when the sort is chosen, not when it is wired. The A-Z and Z-A
    // items below ignore it and sort as text.
    on(ui_->SortAscending1, [this] { SortClick(false, ui_->MenuNumericalSort->isChecked()); });
    on(ui_->SortDescending1, [this] { SortClick(true, ui_->MenuNumericalSort->isChecked()); });
    on(ui_->SortAZ1, [this] { SortClick(false, false); });
    on(ui_->SortZA1, [this] { SortClick(true, false); });
    on(ui_->ResizeAllColumns1, [this] { StringGridDblClick(-1, -1, true); });
    on(ui_->ResizeAllSame1, [this] { ResizeAllSame1Click(); });
    on(ui_->RemoveSequentialDuplicates1, [this] { RemoveSequentialDuplicates1Click(); });
    on(ui_->FilterbySelection1, [this] { FilterbySelection1Click(false); });
    on(ui_->FilterbySelectionInverted1, [this] { FilterbySelection1Click(true); });
    // DeleteClick takes 1 for columns, 2 for rows and 3 for emptying the cells in place.
    on(ui_->DeleteColumns1, [this] { DeleteClick(1); });
    on(ui_->DeleteRows1, [this] { DeleteClick(2); });
    on(ui_->ClearSelection1, [this] { DeleteClick(3); });
    on(ui_->SplitFiletoDrivePathNameExt1, [this] { SplitFiletoDrivePathNameExt1Click(); });
    // Tags 1 to 4 are places in the role table of SetRoleClick, counted from 1; 5 lies outside it
    // and means the command column.
    on(ui_->SetXcolumn1, [this] { SetRoleClick(1); });
    on(ui_->SetYcolumn1, [this] { SetRoleClick(2); });
    on(ui_->SetLinecolumn1, [this] { SetRoleClick(3); });
    on(ui_->SetLinkcolumn1, [this] { SetRoleClick(4); });
    on(ui_->SetCommandColumn1, [this] { SetRoleClick(5); });
    // These tags do not follow the menu's order; ColourChoiceOfTag turns them into a colouring.
    on(ui_->SetColourColumn1, [this] { SetColourColumn1Click(0); });
    on(ui_->SetColourInverted1, [this] { SetColourColumn1Click(2); });
    on(ui_->SetColourDistinct1, [this] { SetColourColumn1Click(3); });
    on(ui_->SetColourDistinctInverted1, [this] { SetColourColumn1Click(1); });

    connect(csvData_->ButtonReload(), &QPushButton::clicked, this, [this] {
        if (!LoadRefusedWhileWaiting())
            ReloadClick();
    });
    connect(csvData_->ButtonMapLabels(), &QPushButton::clicked, this, [this] { SetupAfterLoad(false); });
    // valueChanged also fires when code sets a new value, so a load that fills these boxes reaches
    // the handler too unless their signals are blocked.
    for (QSpinBox *spin : {csvData_->CSpinEditLabels(), csvData_->CSpinEditFirstData()})
        connect(spin, &QSpinBox::valueChanged, this, [this] { CSpinEditLabelsChange(); });
    connect(text_, &TextPage::MemoDoubleClicked, this, [this] { MemoDblClick(); });
    connect(text_, &TextPage::ParseClicked, this, [this](int tag) { ButtonMemoLoadClick(tag); });
    // The plots take the colour options whenever they draw; the grids are painted with them at once.
    connect(options_, &ViewerOptionsPage::ColoursChanged, this, &TCSVMainForm::ShowRoleColours);
    // The program item is shown only while the file named in the options exists, checked again
    // each time they are saved.
    connect(options_, &ViewerOptionsPage::Saved, this, [this] {
        ui_->ExecProgram11->setVisible(AnsiFileExists(options_->Text("LabeledEditExecProgram1")));
    });
    connect(this, &TCSVMainForm::PageChosen, this, [this] {
        if (ui_->PageControl1->currentWidget() == text_)
            LoadTextTab(false);
    });
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

// Returning true ends the event here; anything else goes on to the base class, so that scrolling,
// selecting and typing work as usual.
bool TCSVMainForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool overGrid = watched == StringGrid()->viewport();
    // With Ctrl the wheel is used up even if the font size cannot change any further, so a zoom at
    // its limit does not turn into scrolling. Without Ctrl it falls through and scrolls.
    if ((overGrid || watched == text_->Memo()->viewport()) && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            FormMouseWheel(wheel->angleDelta().y() > 0, wheel->modifiers());
            return true;
        }
    }
    if ((watched == StringGrid() || watched == text_->Memo()) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a key that FormKeyDown has used is kept back; the others still reach the grid or
        // the text.
        if (FormKeyDown(key->key(), key->modifiers()))
            return true;
    }
    // The move is looked at but not used up, so the view still gets it for dragging out a
    // selection.
    if (overGrid && event->type() == QEvent::MouseMove)
        StringGridMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
    if (overGrid && event->type() == QEvent::ToolTip) {
        // The grid's hint, not the cells' own tips, which the model leaves empty.
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), StringGrid()->toolTip(),
                           StringGrid());
        return true;
    }
    // The shortened text depends on the panel's width and is worked out again whenever that
    // changes.
    if (watched == statusPanel_ && event->type() == QEvent::Resize)
        ShowStatusText();
    if (watched == statusPanel_ && event->type() == QEvent::MouseButtonPress)
        StatusBarClick();
    if (watched == statusPanel_ && event->type() == QEvent::MouseButtonDblClick)
        StatusBarDblClick();
    return QMainWindow::eventFilter(watched, event);
}

// Keeps the hint and the cursor matched to the cell under the pointer. The hint is only stored
// here; eventFilter shows it when Qt asks for a tooltip.
void TCSVMainForm::StringGridMouseMove(const QPoint &pos)
{
    StringGridView *view = StringGrid();
    const QModelIndex index = view->indexAt(pos);
    // Past the last cell both are reset, or the text and hand cursor of the last cell would linger
    // over the empty area.
    if (!index.isValid()) {
        view->setToolTip(QString());
        view->viewport()->unsetCursor();
        return;
    }
    const QPoint cell = view->Model()->GridCell(index);
    const int row = cell.y();
    // Grid positions count from 0 and the hint from 1: the text abc in column 2, row 4 reads "abc
    // (Col: 3, Row: 5)".
    view->setToolTip(ToUi(Document.Grid.Cell(cell.x(), row) + " (Col: " + std::to_string(cell.x() + 1) +
                          ", Row: " + std::to_string(row + 1) + ")"));
    if (Document.LoadedTable && cell.x() == RoleColumn(ColumnRole::Link))
        view->viewport()->setCursor(Qt::PointingHandCursor);
    else
        view->viewport()->unsetCursor();
}

// The full text is kept in statusText_ and the panel gets a shortened form. StatusText and the
// copy on double click therefore return the whole text, however narrow the window is.
void TCSVMainForm::SetStatusText(const std::string &text)
{
    statusText_ = ToUi(text);
    ShowStatusText();
}

std::string TCSVMainForm::StatusText() const
{
    return FromUi(statusText_);
}

void TCSVMainForm::ShowStatusText()
{
    // A text wider than the window shows its start and end, the whole of it on hover.
    ShowShortenedText(*statusPanel_, statusText_,
                      statusPanel_->width() - LabelTextWidth(*statusPanel_, QString()));
}

void TCSVMainForm::StatusBarClick()
{
    // The map page's panel is not part of this window yet: it then holds no controls.
    const auto *map = findChild<QWidget *>(QStringLiteral("PanelMap"));
    const QObjectList controls = map ? map->children() : QObjectList();
    std::string text;
    int count = 0;
    // children() lists direct children only, and also holds objects such as layouts, which are not
    // counted. Without the panel the count is 0 and the list empty.
    for (const QObject *control : controls)
        if (control->isWidgetType()) {
            ++count;
            text += FromUi(control->objectName()) + ", ";
        }
    SetStatusText("PanelMap ControlCount: " + std::to_string(count) + " They are\xE2\x80\xA6" + text);
}

void TCSVMainForm::StatusBarDblClick()
{
    ProgramShell().SetClipboardText(StatusText());
}

// Puts the font back to 10 points on Ctrl with the keypad's 0. With Num Lock off that key arrives
// as Insert, so both codes are accepted. The result tells eventFilter whether the key was used.
bool TCSVMainForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ControlModifier) || (key != Qt::Key_0 && key != Qt::Key_Insert))
        return false;
    // Ctrl+0 counts only from the numeric keypad, as the keypad's 0 is the key meant.
    if (key == Qt::Key_0 && !(modifiers & Qt::KeypadModifier))
        return false;
    // The size goes to the grid only on the data page and to the text otherwise; the wheel splits
    // the other way, with the text only on its own page.
    if (ui_->PageControl1->currentWidget() == csvData_)
        SetGridFontSize(10);
    else
        SetMemoFontSize(10);
    return true;
}

// False means that nothing changed, either because Ctrl was not held or because no further size
// was offered.
bool TCSVMainForm::FormMouseWheel(bool up, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ControlModifier))
        return false;
    if (ui_->PageControl1->currentWidget() != text_)
        return ChangeGridFontSize(up);
    const auto size = ZoomedFontSize(text_->Memo()->font().pointSize(), up);
    if (!size)
        return false;
    SetMemoFontSize(*size);
    return true;
}

// The font is copied, changed and set again, which keeps its family and style.
void TCSVMainForm::SetMemoFontSize(int points)
{
    QFont font = text_->Memo()->font();
    font.setPointSize(points);
    text_->Memo()->setFont(font);
}

// Gives a column the width of its widest text among the rows looked at, plus the margin, and at
// least 10. With a margin of 8, a text of 45 gives 53, while an empty column would come to 8 and
// is raised to 10. A longer text beyond the row limit can be cut off.
void FitAllColumns(::StringGrid &grid)
{
    const int margin = GridTextMargin(grid);
    std::vector<int> widths = WidestColumnTexts(grid, FitRowLimit);
    for (int &w : widths)
        w = std::max(w + margin, 10);
    grid.SetColWidths(widths);
}

void TCSVMainForm::FitAllColumns()
{
    ::FitAllColumns(Document.Grid);
}

// Gives the columns of the active grid the width of the column the pop-up menu was opened on.
// PopupCell may not fit the grid shown now, hence the range check.
void TCSVMainForm::ResizeAllSame1Click()
{
    StringGridView *view = ActiveGrid();
    const int col = PopupCell.x();
    if (!view || col < 0 || col >= view->Grid()->ColCount())
        return;
    ::StringGrid &grid = *view->Grid();
    grid.SetColWidths(std::vector<int>(static_cast<size_t>(grid.ColCount()), grid.ColWidth(col)));
}

bool TCSVMainForm::ChangeGridFontSize(bool larger)
{
    const auto size = ZoomedFontSize(Document.Grid.Font.pointSize(), larger);
    if (!size)
        return false;
    SetGridFontSize(*size);
    return true;
}

// The old widths and row height belong to the old size, so both are fitted again, after the font
// is set.
void TCSVMainForm::SetGridFontSize(int points)
{
    Document.Grid.Font.setPointSize(points);
    FitAllColumns();
    FitGridRowHeight(&Document.Grid);
}

// Returns the smallest block, in grid positions, that holds the whole selection. Separate ranges
// are merged: column 1, row 2 and column 4, row 7 give columns 1 to 4 and rows 2 to 7, with the
// unselected cells between them included. All sides are -1 if there is neither a selection nor a
// current cell.
GridBlock ViewSelection(const StringGridView &view)
{
    const StringGridModel *model = view.Model();
    GridBlock b{-1, -1, -1, -1};
    // A negative left marks the block as still empty: the first cell sets all four sides, and
    // later ones can only widen it.
    const auto add = [&](const QModelIndex &i) {
        const QPoint cell = model->GridCell(i);
        if (b.left < 0) {
            b = {cell.x(), cell.y(), cell.x(), cell.y()};
            return;
        }
        b.left = std::min(b.left, cell.x());
        b.right = std::max(b.right, cell.x());
        b.top = std::min(b.top, cell.y());
        b.bottom = std::max(b.bottom, cell.y());
    };
    // The corners of the selected ranges: a whole grid selected is one range, not millions of cells.
    if (view.selectionModel())
        for (const QItemSelectionRange &range : view.selectionModel()->selection()) {
            add(range.topLeft());
            add(range.bottomRight());
        }
    if (b.left < 0 && view.currentIndex().isValid())
        add(view.currentIndex());
    return b;
}

// Adds one more fallback to ViewSelection: the cell of the pop-up menu. Callers test left below 0
// for nothing to work on, which also covers a page without a grid.
GridBlock TCSVMainForm::Selection() const
{
    const StringGridView *view = ActiveGrid();
    if (!view)
        return {-1, -1, -1, -1};
    const GridBlock b = ViewSelection(*view);
    if (b.left < 0 && PopupCell.x() >= 0)
        return {PopupCell.x(), PopupCell.y(), PopupCell.x(), PopupCell.y()};
    return b;
}

// The way back from ViewSelection: takes a block in grid positions and selects it in the active
// view, replacing the selection there.
void TCSVMainForm::SelectBlock(const GridBlock &block)
{
    StringGridView *view = ActiveGrid();
    if (!view)
        return;
    StringGridModel *model = view->Model();
    // Turned round, the grid's rows are shown as columns.
    const GridBlock shown =
        model->Transposed() ? GridBlock{block.top, block.left, block.bottom, block.right} : block;
    // Rows above the model's first one get a negative model row. A block starting there is cut to
    // begin at row 0: model rows -1 to 5 become 0 to 5. One that also ends there has bottom below
    // top and selects nothing.
    const int top = std::max(model->ModelRow(shown.top), 0);
    const int bottom = model->ModelRow(shown.bottom);
    if (bottom < top || shown.right < shown.left || !view->selectionModel())
        return;
    const QItemSelection range(model->index(top, shown.left), model->index(bottom, shown.right));
    view->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
    view->viewport()->update();
}

// To be called after rows are sorted, filtered or deleted, so that the document learns that its
// grid has changed and the view is painted again.
void TCSVMainForm::GridRowsChanged(StringGridView *view)
{
    // The pages' grids are no copy of the table: only the data grid's changes are the document's.
    if (view == StringGrid())
        Document.GridRowsChanged();
    view->viewport()->update();
}

int TCSVMainForm::FirstDataRowOf(const StringGridView *view) const
{
    // The Stats and Distinct Values grids hold their names in their first row.
    return view == StringGrid() ? Look.firstDataRow : 1;
}

void TCSVMainForm::CopySelection1Click(CopyKind kind)
{
    StringGridView *view = ActiveGrid();
    if (!view)
        return;
    HourGlass busy;
    // Read at each copy, so a changed separator item counts from the next copy on.
    CopySeparator = ui_->TabSeparatoronCopy1->isChecked() ? "\t" : ",";
    const GridBlock selection = Selection();
    // Copying everything needs no selection; the other kinds start from one.
    if (selection.left < 0 && kind != CopyKind::All)
        return;
    const ::StringGrid &grid = *view->Grid();
    const GridBlock block =
        CopyBlock(grid, selection, kind, ui_->ExcludeHeadersonCopy1->isChecked(), FirstDataRowOf(view));
    ProgramShell().SetClipboardText(BlockText(grid, block, CopySeparator));
    // The copied block can differ from the selection, as with whole columns or left-out headers,
    // so the selection is moved to show what was copied.
    SelectBlock(block);
}

// Takes the top left cell of the selection as the table's null value; a text that is no number
// gives -99999. Nothing happens without a loaded table.
void TCSVMainForm::SetasNullValue1Click()
{
    const StringGridView *view = ActiveGrid();
    const GridBlock b = Selection();
    if (view && Document.LoadedTable && b.left >= 0)
        Document.LoadedTable->Null = StrToFloatDefault(view->Grid()->Cell(b.left, b.top), -99999.0f);
}

// Sorts by the column the pop-up menu was opened on, not by the selection. The rows above the
// first one passed to the sort stay where they are.
void TCSVMainForm::SortClick(bool descending, bool numeric)
{
    StringGridView *view = ActiveGrid();
    const int col = PopupCell.x();
    if (!view || col < 0 || col >= view->Grid()->ColCount())
        return;
    HourGlass busy;
    ::StringGrid &grid = *view->Grid();
    // The data grid keeps its fixed rows on top, the pages their row of names.
    SortStringGridRowsByColumn(&grid, col, view == StringGrid() ? grid.FixedRows : FirstDataRowOf(view),
                               descending, numeric);
    GridRowsChanged(view);
}

// The text of the selection's top left cell is compared within that cell's column; the rest of a
// larger selection plays no part.
void TCSVMainForm::FilterbySelection1Click(bool inverted)
{
    StringGridView *view = ActiveGrid();
    const GridBlock b = Selection();
    if (!view || b.left < 0)
        return;
    HourGlass busy;
    ::StringGrid &grid = *view->Grid();
    FilterRowsByCell(grid, FirstDataRowOf(view), b.left, grid.Cell(b.left, b.top), inverted);
    GridRowsChanged(view);
}

// Works on the active grid's selected block as it was before the first deletion; the loops rely on
// these positions staying fixed.
void TCSVMainForm::DeleteClick(int tag)
{
    StringGridView *view = ActiveGrid();
    const GridBlock b = Selection();
    if (!view || b.left < 0)
        return;
    HourGlass busy;
    ::StringGrid &grid = *view->Grid();
    const bool dataGrid = view == StringGrid();
    {
        // The pickers follow the columns once, after the last one is gone.
        const QScopedValueRollback hold(pickersHeld_, pickersHeld_ + 1);
        if (tag == 1) {
            // Right to left, because a deletion moves the later columns down by one. Going up
            // through 2 to 4 would remove the columns that were at 2, 4 and 6.
            for (int col = b.right; col >= b.left; --col)
                DeleteGridColumn(&grid, col);
            GridRowsChanged(view);
        } else if (tag == 2) {
            // Bottom to top for the same reason.
            for (int row = b.bottom; row >= b.top; --row)
                DeleteGridRow(&grid, row);
            GridRowsChanged(view);
        } else if (tag == 3) {
            // Emptied cells leave rows and columns in place, so GridRowsChanged is not called
            // here.
            for (int row = b.top; row <= b.bottom; ++row)
                for (int col = b.left; col <= b.right; ++col)
                    grid.SetCell(col, row, "");
        }
    }
    // The pickers list the data grid's columns; a page's grid is not theirs.
    if (dataGrid)
        FollowGridColumns();
    // The same positions are selected again; after a deletion they hold the cells that moved in.
    SelectBlock(b);
}

// Unlike the filter, this changes the loaded table and then shows it again in the grid. It refuses
// a click outside the columns and a grid column that stands for no table column.
void TCSVMainForm::RemoveSequentialDuplicates1Click()
{
    const int col = PopupDataColumn();
    if (col < 0 || col >= Document.Grid.ColCount()) {
        ShowMessage("Error selecting duplicates column!");
        return;
    }
    // Must come before LoadedTable is dereferenced below, as there may be no table yet. Look is
    // given the table at the same time.
    Look.table = &Document.EnsureTable();
    HourGlass busy;
    TabGrid &table = *Document.LoadedTable;
    // The grid's columns stand for the table's columns they show.
    const int clicked = Document.TableColumn(col);
    if (clicked < 0) {
        ShowMessage("Error selecting duplicates column!");
        return;
    }
    // With a line column, duplicates are looked for with regard to it; without one the clicked
    // column fills both places.
    const int line = Document.TableColumn(RoleColumn(ColumnRole::Line));
    table.RemoveSequentialDuplicates(line >= 0 ? line : clicked, clicked);
    // The table has lost rows at this point and the grid still shows the old ones.
    ShowTableAgain();
    // The table's rows are no longer the file's.
    GridRowsChanged(StringGrid());
}

void TCSVMainForm::SetRoleClick(int tag)
{
    const int col = PopupDataColumn();
    if (col < 0 || col >= Document.Grid.ColCount())
        return;
    static constexpr ColumnRole roles[] = {ColumnRole::X, ColumnRole::Y, ColumnRole::Line, ColumnRole::Link};
    // The check keeps the index inside the array: tag 3 gives roles[2], the line column.
    if (tag >= 1 && tag <= 4) {
        SetRoleColumn(roles[tag - 1], col);
        return;
    }
    // The command column is no ColumnRole and lives in its own field, so the colours are refreshed
    // here directly.
    CommandColumn = col;
    ShowRoleColours();
}

// The column's statistics are computed before the colouring is set, so they are up to date when
// the cells are painted. They belong to the table, whose column number can differ from the grid's.
void TCSVMainForm::SetColourColumn1Click(int tag)
{
    const int col = PopupDataColumn();
    if (col < 0 || col >= Document.Grid.ColCount())
        return;
    if (Document.LoadedTable)
        Document.LoadedTable->ComputeColumnStats(Document.TableColumn(col));
    SetColouring(ColourChoiceOfTag(col, tag));
}

void TCSVMainForm::RepaintActiveGrid()
{
    if (StringGridView *view = ActiveGrid())
        view->viewport()->update();
}

void TCSVMainForm::AddRecordIndexField1Click()
{
    HourGlass busy;
    AddRecordIndexColumn(Document.Grid);
}

void TCSVMainForm::SplitRecordsonChar1Click()
{
    HourGlass busy;
    SplitRecordsOnBackslash(Document.Grid);
}

// Serves the menu and the double click. The menu passes -1 for both positions, so it must return
// before a cell is read.
void TCSVMainForm::StringGridDblClick(int column, int row, bool fromMenu)
{
    if (fromMenu) {
        if (StringGridView *view = ActiveGrid())
            ::FitAllColumns(*view->Grid());
        return;
    }
    const std::string text = Document.Grid.Cell(column, row);
    // A column that is both link and command column acts as a link, since that is tested first.
    // Rows above the first data row start neither action.
    if (Document.LoadedTable && column >= 0 && column == RoleColumn(ColumnRole::Link) &&
        row >= Look.firstDataRow)
        OpenLinkCell(text);
    else if (Document.LoadedTable && column >= 0 && column == CommandColumn && row >= Look.firstDataRow)
        RunCommandCell(text);
    else if (!ui_->MenuAllowEditing->isChecked()) {
        // An ordinary cell resets the layout to 10 points, rows of 24 and fitted columns. This is
        // left out while editing is allowed, so a double click on a cell does not upset the
        // layout.
        Document.Grid.Font.setPointSize(10);
        Document.Grid.SetDefaultRowHeight(24);
        FitAllColumns();
    }
}

// Needs a loaded table, which the caller has checked, as its folder goes with the cell's text to
// form the file. The file itself is opened only if it exists and the option is ticked; otherwise
// its place is shown in Explorer.
void TCSVMainForm::OpenLinkCell(const std::string &text)
{
    const AFile file(std::string(commatext::TrimBlanks(text)), Document.LoadedTable->Folder);
    if (file.exists && options_->Checked("CheckBoxLinkOpenFile"))
        ShellOpenFile(file);
    else
        ShowInExplorer(file);
}

// A cell runs only if the option is ticked, its text can be read as a call and the user answers
// Yes. No is the default answer, so pressing Enter at the question starts nothing.
void TCSVMainForm::RunCommandCell(const std::string &text)
{
    if (!options_->Checked("CheckBoxRunCommandColumn")) {
        ShowMessage("Cells of the command column are not run as programs.\r\nTick \"Command column: a double "
                    "click runs the cell as a program (asks first)\" on the Options page to allow it.",
                    "Command Column");
        return;
    }
    const auto call = CommandCellCall(text);
    if (!call)
        return;
    if (UserInteraction().Ask(CommandCellQuestion(*call), "Run Program?", Buttons::YesNo, Answer::No) ==
        Answer::Yes)
        RunProgram(call->program, call->arguments);
}

bool TCSVMainForm::SaveToFileClick()
{
    return SaveGridToFile(Document.Grid);
}

// Saves the grid of the page shown, which may be a page's own grid, while SaveToFileClick takes
// the data grid. Without a loaded table it returns false and opens no dialog.
bool TCSVMainForm::SavetoFilePopup1Click()
{
    const StringGridView *view = ActiveGrid();
    return view && Document.LoadedTable && SaveGridToFile(*view->Grid());
}

// Returns true only once the file is written. A cancelled dialog, a refused overwrite and a failed
// write all give false, and the failed write also shows its reason.
bool TCSVMainForm::SaveGridToFile(const ::StringGrid &grid)
{
    FileDialogOptions o;
    o.caption = "Save to File";
    o.folder = Document.LoadedTable ? Document.LoadedTable->Folder : std::string();
    o.filter = "CSV format (*.csv);;GDF format (*.dat);;All Files (*)";
    o.defaultExtension = "csv";
    const auto name = UserInteraction().SaveFile(o);
    if (!name || !Document.MayWriteOver(*name))
        return false;
    std::string reason;
    if (!StringGridToCSV(&grid, *name, &reason)) {
        ShowError("Error Saving File: " + *name + "\r\n" + reason, "File Error");
        return false;
    }
    // Compared by address, not by content: a page's grid written to a file must not make that file
    // count as the saved data grid.
    if (&grid == &Document.Grid)
        Document.GridWrittenTo(*name);
    return true;
}

// Does nothing, without a message, unless both editing and the automatic reload are ticked.
void TCSVMainForm::SaveOverwriteClick()
{
    if (ui_->MenuAllowEditing->isChecked() && ui_->MenuLoggingFileAutoReload->isChecked())
        Document.SaveOverCurrentFile();
}

// Asks for the name first and checks the current file afterwards, so nothing is written if the
// file has changed since it was loaded.
void TCSVMainForm::SaveFixedWidthClick()
{
    if (!Document.LoadedTable)
        return;
    FileDialogOptions o;
    o.caption = "Save to File Fixed Width";
    o.folder = Document.LoadedTable->Folder;
    o.filter = "CSV format (*.csv);;GDF format (*.dat);;All Files (*)";
    const auto name = UserInteraction().SaveFile(o);
    if (!name)
        return;
    // The grid's rows, edits and all, go into the file's lines: a file changed since it was loaded is
    // refused, for a reload would take the edits away.
    if (!MayReadAgain(Document.CurrentFileName, ChangedFileRule::Refuse))
        return;
    // The second argument is the width used if the option's text gives no number.
    const int width = IntegerOption(options_->Text("LabeledEditFixedWidth"), 11);
    Document.SaveFixedWidth(*name, csvData_->CSpinEditLabels()->value() - 1, width);
}
