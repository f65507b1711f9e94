#include "tables/ui/stringgridview.h"

#include "platform/uitext.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>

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
    return parent.isValid() ? 0 : grid_->RowCount() - HeadingRows();
}

int StringGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : grid_->ColCount();
}

QVariant StringGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = GridRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return ToUi(grid_->Cell(index.column(), row));
    case Qt::BackgroundRole:
        if (row < grid_->FixedRows || index.column() < grid_->FixedCols)
            return QApplication::palette().button();
        return QVariant();
    default: return QVariant();
    }
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && HeadingRows() > 0)
        return ToUi(grid_->Cell(section, 0));
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (editable_ && index.isValid() && GridRow(index.row()) >= grid_->FixedRows &&
        index.column() >= grid_->FixedCols)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool StringGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    grid_->SetCell(index.column(), GridRow(index.row()), FromUi(value.toString()));
    return true;
}

void StringGridModel::GridCellChanged(int col, int row)
{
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
    connect(grid_, &StringGrid::Reset, this, &StringGridView::ApplyLayout);
    connect(grid_, &StringGrid::WidthsChanged, this, &StringGridView::ApplyLayout);
    ApplyLayout();
}

void StringGridView::ApplyLayout()
{
    setFont(grid_->Font);
    horizontalHeader()->setFont(grid_->Font);
    horizontalHeader()->setVisible(grid_->FixedRows > 0);
    verticalHeader()->setDefaultSectionSize(grid_->DefaultRowHeight());
    // A header that paints places every later section again after each resize; laid out with its
    // updates off, a table of a hundred thousand columns is placed once.
    QHeaderView *header = horizontalHeader();
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    for (int col = 0; col < grid_->ColCount(); ++col)
        header->resizeSection(col, grid_->ColWidth(col));
    header->setUpdatesEnabled(updates);
}
