/*
 * Shows a StringGrid in a Qt table view, either upright or turned round, without copying its
 * cells. The model translates between three positions: the model's rows, which leave out a heading
 * row; the shown rows, which include it; and the grid's own columns and rows, which swap when
 * turned. Edits go through the model into the grid, and the grid's signals come back to refresh
 * the cells and the layout. The view takes font, row height and column widths from the grid.
 */
#include "tables/ui/stringgridview.h"

#include "platform/uitext.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>

#include <utility>

StringGridModel::StringGridModel(StringGrid *grid, QObject *parent) : QAbstractTableModel(parent), grid_(grid)
{
    connect(grid_, &StringGrid::Reset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(grid_, &StringGrid::CellChanged, this, &StringGridModel::GridCellChanged);
}

int StringGridModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, hence 0 for a valid parent. The heading row is left out
    // because the horizontal header paints it.
    return parent.isValid() ? 0 : ShownRows() - HeadingRows();
}

int StringGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ShownCols();
}

QVariant StringGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = GridRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return ToUi(ShownCell(index.column(), row));
    case Qt::BackgroundRole:
        // Fixed rows and columns are compared in shown positions, so they stay at the top and left
        // when the table is turned.
        if (row < ShownFixedRows() || index.column() < ShownFixedCols())
            return QApplication::palette().button();
        return QVariant();
    default: return QVariant();
    }
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && HeadingRows() > 0)
        return ToUi(ShownCell(section, 0));
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (editable_ && index.isValid() && GridRow(index.row()) >= ShownFixedRows() &&
        index.column() >= ShownFixedCols())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool StringGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Checks flags() again, so a write from code obeys the same limits as the cell editor: fixed
    // cells and a read-only model refuse it.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QPoint cell = GridCell(index);
    // No dataChanged is emitted here; that is left to GridCellChanged, which answers the grid's
    // CellChanged.
    grid_->SetCell(cell.x(), cell.y(), FromUi(value.toString()));
    return true;
}

QPoint StringGridModel::GridCell(const QModelIndex &index) const
{
    const int row = GridRow(index.row());
    // x is the grid column and y the grid row. Shown row 4, column 2 is QPoint(2, 4) upright and
    // QPoint(4, 2) turned round.
    return transposed_ ? QPoint(row, index.column()) : QPoint(index.column(), row);
}

void StringGridModel::SetTransposed(bool transposed)
{
    if (transposed == transposed_)
        return;
    // Turning changes both counts and the meaning of every index, so the views must drop all they
    // hold.
    beginResetModel();
    transposed_ = transposed;
    endResetModel();
}

void StringGridModel::GridCellChanged(int col, int row)
{
    // The signal gives grid positions; after the swap, col and row are shown positions, as
    // ModelRow and index() expect.
    if (transposed_)
        std::swap(col, row);
    // A negative model row means the cell lies in the heading, which has no model index and is
    // repainted through the header.
    if (ModelRow(row) < 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const QModelIndex cell = index(ModelRow(row), col);
    Q_EMIT dataChanged(cell, cell);
}

StringGridView::StringGridView(StringGrid *grid, QWidget *parent)
    : QTableView(parent), grid_(grid), model_(new StringGridModel(grid, this))
{
    setModel(model_);
    verticalHeader()->hide();
    // Rows of one height let the view place a million rows without measuring them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    // The model connected to Reset in its constructor, so it runs first, and ApplyLayout finds the
    // header with the new number of sections.
    connect(grid_, &StringGrid::Reset, this, &StringGridView::ApplyLayout);
    connect(grid_, &StringGrid::WidthsChanged, this, &StringGridView::ApplyLayout);
    ApplyLayout();
}

void StringGridView::SetTransposed(bool transposed)
{
    model_->SetTransposed(transposed);
    // Comes after the model has turned, since widths are set per section and the sections have
    // just changed.
    ApplyLayout();
}

void StringGridView::ApplyLayout()
{
    setFont(grid_->Font);
    horizontalHeader()->setFont(grid_->Font);
    horizontalHeader()->setVisible(model_->ShownFixedRows() > 0);
    verticalHeader()->setDefaultSectionSize(grid_->DefaultRowHeight());
    // A header that paints places every later section again after each resize; laid out with its
    // updates off, a table of a hundred thousand columns is placed once.
    QHeaderView *header = horizontalHeader();
    // Restored at the end rather than switched on, so a header whose updates were already off
    // stays that way.
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    // Turned round, the columns are the grid's rows, which have no widths of their own.
    if (model_->Transposed())
        header->setDefaultSectionSize(grid_->DefaultColWidth);
    else
        for (int col = 0; col < grid_->ColCount(); ++col)
            header->resizeSection(col, grid_->ColWidth(col));
    header->setUpdatesEnabled(updates);
}
