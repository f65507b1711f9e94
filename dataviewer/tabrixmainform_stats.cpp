// The viewer window's statistics: the Stats and Distinct Values pages, the status bar's statistics
// of the selection, the grids' pop-up items that reduce cells to numbers, correlate two columns and
// turn a grid round, and "Save - OVERWRITE File...".

#include "core/ui/hourglass.h"
#include "dataviewer/mappage.h"
#include "dataviewer/rolegridpainter.h"
#include "dataviewer/statspage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/viewerranges.h"
#include "ui_tabrixmainform.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// Selection statistics wait for the mouse to rest this long: a drag over a large grid asks once.
constexpr int SelectionPauseMs = 40;

} // namespace

// Creates the two statistics pages, their menu items and the signals that keep the figures
// current. Data flows from a grid's selection through selectionTimer_ to SelectionStats, which
// fetches its text from SelectionCache; changes in the grids' contents only empty that cache. The
// pages themselves are filled when they are chosen, not when a table loads.
void TCSVMainForm::ConnectStatsPages()
{
    stats_ = new StatsPage(&Look, ui_->PageControl1);
    distinct_ = new DistinctValuesPage(&Look, ui_->PageControl1);
    AddPage(stats_, QStringLiteral("Stats"));
    AddPage(distinct_, QStringLiteral("Distinct Values"));

    const auto action = [this](const char *name, const char *text) {
        auto *a = new QAction(QLatin1String(text), this);
        // The object name is more than a label: PopupMenu1Popup finds the Correlation item by it,
        // so renaming the action here means renaming it there.
        a->setObjectName(QLatin1String(name));
        return a;
    };
    QAction *calculate = action("MenuCalculateStats", "Calculate Stats");
    ui_->ToolsMenu->addAction(calculate);
    connect(calculate, &QAction::triggered, this, [this] { MenuCalculateStatsClick(); });
    QAction *overwrite = action("SaveOVERWRITEFile1", "Save - OVERWRITE File...");
    ui_->FileMenu->insertAction(ui_->SaveFixedWidth1, overwrite);
    connect(overwrite, &QAction::triggered, this, [this] { SaveOVERWRITEFile1Click(); });

    popup_->addSeparator();
    QAction *distinctItem = action("ListDistictValues1", "ListDistictValues");
    QAction *strip = action("StriptoNumericonly1", "Strip to Numeric");
    QAction *stripTrim = action("StriptoNumericonlytrim1", "Strip to Numeric (trim)");
    QAction *correlation = action("MenuCorrelation", "Correlation");
    QAction *pivot = action("PivotTable1", "Pivot Table");
    for (QAction *a : {distinctItem, strip, stripTrim, correlation, pivot})
        popup_->addAction(a);
    connect(distinctItem, &QAction::triggered, this, [this] { ListDistictValues1Click(); });
    // The tag travels on as the trim flag of StripBlockToNumeric: 0 leaves it off, 1 sets it.
    connect(strip, &QAction::triggered, this, [this] { StriptoNumericonly1Click(0); });
    connect(stripTrim, &QAction::triggered, this, [this] { StriptoNumericonly1Click(1); });
    connect(correlation, &QAction::triggered, this, [this] { MenuCorrelationClick(); });
    connect(pivot, &QAction::triggered, this, [this] { PivotTable1Click(); });
    connect(popup_, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });

    for (StringGridView *view : {stats_->StringGridStats(), distinct_->StringGridDistinct()})
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &pos) { ShowGridPopup(view, pos); });
    connect(distinct_->ButtonDistinctAllCols(), &QPushButton::clicked, this,
            [this] { ButtonDistinctAllColsClick(); });

    // Moves of the mouse while selecting are gathered: the statistics follow once it rests.
    selectionTimer_.setSingleShot(true);
    selectionTimer_.setInterval(SelectionPauseMs);
    connect(&selectionTimer_, &QTimer::timeout, this, [this] { SelectionStats(); });
    for (StringGridView *view : {StringGrid(), stats_->StringGridStats()}) {
        // A timer already running is not started again, so during a long drag the figures are
        // renewed at most about once per interval, each time from the selection as it stands when
        // the timer fires.
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (!selectionTimer_.isActive())
                selectionTimer_.start();
        });
        // The current cell can move while the selection stays the same, so this signal starts the
        // same timer.
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
            if (!selectionTimer_.isActive())
                selectionTimer_.start();
        });
    }
    // The cached text depends on cell contents as well as on the selected block. Without these
    // connections an edited or refilled grid could go on showing the figures of its former cells.
    for (::StringGrid *grid : {&Document.Grid, &stats_->Grid, &distinct_->Grid}) {
        connect(grid, &::StringGrid::Reset, this, [this] { SelectionCache.Invalidate(); });
        connect(grid, &::StringGrid::CellChanged, this, [this] { SelectionCache.Invalidate(); });
    }

    // The status bar tells of the selection of the grid shown; a load tells of its own.
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this, [this] {
        // While a load is running the grid and its table may be out of step, and the load sets the
        // status text itself.
        if (!loading_)
            SelectionStats();
    });
    connect(this, &TCSVMainForm::PageChosen, this, [this] {
        QWidget *page = ui_->PageControl1->currentWidget();
        // The column statistics are computed afresh at each choice of the page, so edits made
        // since the last visit are counted.
        if (page == stats_) {
            HourGlass busy;
            MenuCalculateStatsClick();
            if (Document.LoadedTable) {
                Document.LoadedTable->StatsToStringGrid(stats_->Grid);
                ::FitAllColumns(stats_->Grid);
            }
        } else if (page == distinct_ && distinct_->MemoDistinct()->toPlainText().isEmpty()) {
            // An empty memo is the sign that the page has not been filled for this table;
            // ResetAnalysisPages clears it for that purpose. A listing made by
            // ListDistictValues1Click therefore stays until the next reset.
            ButtonDistinctAllColsClick();
        }
    });
}

void TCSVMainForm::ResetAnalysisPages()
{
    // Look holds a plain pointer to a table the document owns, so it is set again here before
    // anything draws with it. It is null when no table is loaded.
    Look.table = Document.LoadedTable.get();
    // The selection statistics were the last table's.
    SelectionCache.Invalidate();
    SetStatusText("");
    distinct_->MemoDistinct()->clear();
    ClearPageFigures();
    SetupMapPanel();
    // Only a map in front is redrawn at once; otherwise turning to the MAP page draws it if no
    // picture is shown there.
    if (ui_->PageControl1->currentWidget() == map_)
        redrawMap1Click();
}

// Returns the grid view on the page in front, or null on a page without one, such as the map or a
// plot. Callers have to test for null before they use it.
StringGridView *TCSVMainForm::ActiveGrid() const
{
    const QWidget *page = ui_->PageControl1->currentWidget();
    if (page == csvData_)
        return StringGrid();
    if (page == stats_)
        return stats_->StringGridStats();
    if (page == distinct_)
        return distinct_->StringGridDistinct();
    return nullptr;
}

// Translates a column as shown in a view into a column of the loaded table. The statistics grids
// go by their own layouts; any other view is taken for the data grid, whose columns the document
// maps.
int TCSVMainForm::ShownTableColumn(const StringGridView *view, int col) const
{
    if (view == stats_->StringGridStats())
        return RoleGridTableColumn(RoleGridKind::Stats, stats_->Grid, col);
    if (view == distinct_->StringGridDistinct())
        return RoleGridTableColumn(RoleGridKind::Distinct, distinct_->Grid, col);
    return Document.TableColumn(col);
}

// The reverse of ShownTableColumn, found by trying the view's columns from the left; the first
// match wins. The result is -1 for a negative column or one the view does not show.
int TCSVMainForm::ShownColumnOf(const StringGridView *view, int tableColumn) const
{
    if (tableColumn < 0)
        return -1;
    for (int col = 0; col < view->Grid()->ColCount(); ++col)
        if (ShownTableColumn(view, col) == tableColumn)
            return col;
    return -1;
}

int TCSVMainForm::PopupDataColumn() const
{
    const StringGridView *view = ActiveGrid();
    const int col = PopupCell.x();
    if (!view || col < 0 || col >= view->Grid()->ColCount())
        return -1;
    // The data grid's column is already the answer. On the other pages it takes two steps: from
    // the shown column to the table's, then to the place that column has in the data grid.
    return view == StringGrid() ? col : Document.GridColumn(ShownTableColumn(view, col));
}

void TCSVMainForm::ShowGridPopup(StringGridView *view, const QPoint &pos)
{
    const QModelIndex index = view->indexAt(pos);
    // Stored before the menu opens, because its items work on this cell later. A click beside the
    // cells stores (-1, -1), which PopupDataColumn answers with -1.
    PopupCell = index.isValid() ? view->Model()->GridCell(index) : QPoint(-1, -1);
    popup_->popup(view->viewport()->mapToGlobal(pos));
}

void TCSVMainForm::MenuCalculateStatsClick()
{
    // EnsureTable has to come first: the next statement uses LoadedTable without a test.
    Look.table = &Document.EnsureTable();
    Document.LoadedTable->ComputeColumnStats(-1);
}

void TCSVMainForm::SelectionStats()
{
    // The bar describes the grid in front; a page without one leaves it empty.
    StringGridView *view = ActiveGrid();
    // Without a grid in front or a loaded table the block is made of -1, and the test on its left
    // column then covers this case and an empty selection alike.
    const GridBlock block = view && Document.LoadedTable ? ViewSelection(*view) : GridBlock{-1, -1, -1, -1};
    if (block.left < 0) {
        SetStatusText("");
        return;
    }
    SelectionContext context;
    context.tableNull = Document.LoadedTable->Null;
    // The roles name data grid columns; a page's grid shows the table's columns in places of its own.
    const bool dataGrid = view == StringGrid();
    const int x = RoleColumn(ColumnRole::X), y = RoleColumn(ColumnRole::Y);
    // On a statistics page the X role goes from data grid column to table column to the column
    // shown there; -1 means that the page does not show it.
    context.xColumn = dataGrid ? x : ShownColumnOf(view, Document.TableColumn(x));
    context.yColumn = dataGrid ? y : ShownColumnOf(view, Document.TableColumn(y));
    SetStatusText(SelectionCache.Text(*view->Grid(), block, context));
    // Paints the panel at once instead of waiting for the event loop.
    statusPanel_->repaint();
}

void TCSVMainForm::ListDistictValues1Click()
{
    const StringGridView *view = ActiveGrid();
    const int col = view ? ShownTableColumn(view, PopupCell.x()) : -1;
    // Also refuses a click that hit no cell, as PopupCell then holds -1.
    if (!Document.LoadedTable || !Document.LoadedTable->IsValidColumn(col))
        return;
    HourGlass busy;
    const TabGrid &table = *Document.LoadedTable;
    std::vector<std::string> texts;
    for (UniqueValue &u : table.UniqueValues(col, table.FirstDataRow))
        texts.push_back(std::move(u.text));
    // The spin box counts rows from 1: a value of 1 gives row 0, and 0 gives -1, which stands for
    // no label row and leaves the heading empty.
    const int labelRow = csvData_->CSpinEditLabels()->value() - 1;
    distinct_->SetMemoLines(
        DistinctListing(labelRow >= 0 ? table.GetCell(col, labelRow) : std::string(), texts));
    ui_->PageControl1->setCurrentWidget(distinct_);
}

void TCSVMainForm::ButtonDistinctAllColsClick()
{
    if (!Document.LoadedTable)
        return;
    HourGlass busy;
    const TabGrid &table = *Document.LoadedTable;
    const int labelRow = csvData_->CSpinEditLabels()->value() - 1;
    std::vector<std::string> names;
    // The table's own names: the grid's columns may have been deleted.
    for (int col = 0; col < table.ColCount; ++col)
        names.push_back(labelRow >= 0 ? table.GetCell(col, labelRow) : std::string());
    const DistinctPage page =
        FillDistinctGrid(distinct_->Grid, names, DistinctColumnTexts(table, table.FirstDataRow),
                         Document.Grid.RowCount() - csvData_->CSpinEditFirstData()->value());
    ::FitAllColumns(distinct_->Grid);
    distinct_->SetMemoLines(page.memoLines);
}

void TCSVMainForm::StriptoNumericonly1Click(int tag)
{
    StringGridView *view = ActiveGrid();
    if (!view)
        return;
    // The block is taken in the grid's own cells, and the change is made in the grid of the page
    // in front, not in the loaded table directly.
    const GridBlock block = ViewSelection(*view);
    if (block.left < 0)
        return;
    HourGlass busy;
    StripBlockToNumeric(*view->Grid(), block, tag != 0);
}

void TCSVMainForm::SaveOVERWRITEFile1Click()
{
    // The file is read again only after it was written, so that the window shows what is now on
    // disk. When the overwrite returns false, the window keeps its contents.
    if (Document.OverwriteCurrentFile())
        OpenFile(Document.CurrentFileName, true);
}

void TCSVMainForm::PopupMenu1Popup()
{
    QAction *correlation = findChild<QAction *>(QStringLiteral("MenuCorrelation"));
    const StringGridView *view = ActiveGrid();
    // Decided each time the menu opens, from the selection of that moment.
    correlation->setEnabled(view && CorrelationEnabled(ViewSelection(*view)));
}

void TCSVMainForm::MenuCorrelationClick()
{
    StringGridView *view = ActiveGrid();
    if (!view)
        return;
    const GridBlock block = ViewSelection(*view);
    // The same test as for the menu item, repeated because the action can be triggered without the
    // menu having been opened.
    if (!CorrelationEnabled(block))
        return;
    std::string text;
    {
        // The inner block ends the hourglass before the message box waits for the user.
        HourGlass busy;
        text = CorrelationMessage(*view->Grid(), block,
                                  Document.LoadedTable ? std::optional<float>(Document.LoadedTable->Null)
                                                       : std::nullopt);
    }
    ShowMessage(text);
}

void TCSVMainForm::PivotTable1Click()
{
    StringGridView *view = ActiveGrid();
    if (!view)
        return;
    HourGlass busy;
    // Turns the view only; the grid keeps its rows and columns, and a second click turns it back.
    view->SetTransposed(!view->Model()->Transposed());
    // The timer is bypassed here: the cached text is dropped and the status bar is renewed at once
    // for the turned view.
    SelectionCache.Invalidate();
    SelectionStats();
}
