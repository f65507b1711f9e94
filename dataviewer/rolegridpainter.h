#pragma once
// How the Stats and Distinct Values grids paint a cell: their header cells in the colours of the column
// roles, and on the Stats grid a grey band on every other row and the rows (or, turned round, the
// columns) named "min", "max" and "mean" in light blue, red and green. RoleCellStyle is plain data, so
// tests check it without painting. The histogram's statistics grid takes the same painter.

#include "core/constants.h"
#include "dataviewer/datagridlook.h"
#include "tables/ui/stringgridview.h"

#include <QStyledItemDelegate>

#include <optional>
#include <span>
#include <vector>

enum class RoleGridKind { Stats, Distinct };

struct RoleCellStyle {
    TColor background = 0xFFFFFF;
    bool header = false;
    // Text from the top left corner (header cells); otherwise right-aligned (Stats) or from the left.
    bool textAtCorner = false;
    bool rightAligned = false;
};

// The table column that the grid's column col stands for, -1 for none (the Stats grid's column of names):
// the grids are filled with one column per table column (Stats: after its column of names), and deletes
// move their columns, not the places they were filled in. The grid must be cleared before it is filled.
int RoleGridTableColumn(RoleGridKind kind, const StringGrid &grid, int col);

// The style of the cell shown at (col, row) of the model's grid; roles names the data grid's X, Y, line,
// link, command and colour columns. tableColumns: the table columns the grid's columns stand for, in
// order (on the Stats grid, those after its column of names); empty: those of RoleGridTableColumn.
RoleCellStyle StyleRoleCell(RoleGridKind kind, const StringGridModel &model, const DataGridLook &roles,
                            int col, int row, std::span<const int> tableColumns = {});

class RoleGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // tableColumns: as StyleRoleCell's, read when a cell is painted; null for all the table's columns.
    RoleGridDelegate(RoleGridKind kind, const DataGridLook *roles, const std::vector<int> *tableColumns,
                     QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    RoleGridKind kind_;
    const DataGridLook *roles_;
    const std::vector<int> *tableColumns_;
};
