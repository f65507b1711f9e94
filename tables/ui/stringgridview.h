#pragma once
// Shows a StringGrid: a table view over a model that reads the grid's cells as they are drawn, so that
// a grid of a million rows shows at once. The first fixed row (the headings) stands in the header above
// the columns and stays in view; further fixed rows and the fixed columns are drawn in the header colour.

#include "tables/stringgrid.h"

#include <QAbstractTableModel>
#include <QPoint>
#include <QTableView>

class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(StringGrid *grid, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // Cells can be typed into (the small editing grids); the data grid is read-only.
    void SetEditable(bool editable) { editable_ = editable; }
    // The grid row shown in a model row, and back (rows as shown: the grid's columns when transposed).
    int GridRow(int modelRow) const { return modelRow + HeadingRows(); }
    int ModelRow(int gridRow) const { return gridRow - HeadingRows(); }
    // The grid's (column, row) of a model cell, whichever way the grid is shown.
    QPoint GridCell(const QModelIndex &index) const;

    // Shows the grid's rows as columns and its columns as rows; its fixed rows become fixed columns.
    // The grid itself is not touched, so turning a million rows round costs nothing.
    void SetTransposed(bool transposed);
    bool Transposed() const { return transposed_; }
    int ShownRows() const { return transposed_ ? grid_->ColCount() : grid_->RowCount(); }
    int ShownCols() const { return transposed_ ? grid_->RowCount() : grid_->ColCount(); }
    int ShownFixedRows() const { return transposed_ ? grid_->FixedCols : grid_->FixedRows; }
    int ShownFixedCols() const { return transposed_ ? grid_->FixedRows : grid_->FixedCols; }
    const StringGrid &Grid() const { return *grid_; }
    // The text of a cell by its shown column and row.
    std::string ShownCell(int col, int row) const
    {
        return transposed_ ? grid_->Cell(row, col) : grid_->Cell(col, row);
    }

private:
    int HeadingRows() const { return ShownFixedRows() > 0 && ShownRows() > 0 ? 1 : 0; }
    void GridCellChanged(int col, int row);

    StringGrid *grid_;
    bool editable_ = false;
    bool transposed_ = false;
};

class StringGridView : public QTableView {
    Q_OBJECT
public:
    explicit StringGridView(StringGrid *grid, QWidget *parent = nullptr);

    StringGrid *Grid() const { return grid_; }
    StringGridModel *Model() const { return model_; }
    // Flips the way the grid is shown (see StringGridModel::SetTransposed).
    void SetTransposed(bool transposed);

private:
    // Column widths, row height, font and heading visibility from the grid.
    void ApplyLayout();

    StringGrid *grid_;
    StringGridModel *model_;
};
