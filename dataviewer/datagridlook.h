#pragma once
// How the viewer's data grid paints a cell: the label row in the colours of the column roles, rows
// coloured by a column's value, data bars, link cells by what their path names on disk, and rows above
// the first data row in green. CellStyle is plain data, so tests check it without painting.

#include "core/constants.h"
#include "tables/distinctcolours.h"
#include "tables/filegrid.h"
#include "tables/stringgrid.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct DataGridLook {
    FileGrid *table = nullptr;
    // The grid shown: its rows may be sorted, filtered or deleted apart from the table's, so a row's
    // colour is read from the grid when there is one.
    const StringGrid *grid = nullptr;
    int labelRow = 0;     // 0-based grid row of the names; -1 none
    int firstDataRow = 1; // 0-based
    int fixedRows = 1;
    // The roles, the colour column and its ticks are the painters' copy of the window's pickers, filled
    // in one place whenever those change.
    int x = -1, y = -1, line = -1, link = -1, command = -1, colour = -1;
    bool rainbow = false;
    bool invertColour = false;
    bool distinct = false;
    // The range typed on the plot's colour edits; unset, the range is the data's.
    std::optional<std::pair<std::string, std::string>> typedRange;
    // The distinct texts the colour column is coloured by: the window's one list, which its plot takes
    // too; without one, the look's own.
    DistinctColourList *distinctColours = nullptr;
    DistinctColourList ownDistinctColours;
};

// The list the look colours distinct texts by.
DistinctColourList &DistinctColoursOf(DataGridLook &look);

struct CellStyle {
    std::optional<TColor> background; // none: the view's own
    TColor text = 0x000000;
    bool bold = false;
    bool underline = false;
    std::optional<double> bar; // the share of the cell's width under the data bar
    TColor barColour = 0xDDBCA3;
};

// The colour of the column's role (the last matching role wins); none without a role.
std::optional<TColor> RoleColour(const DataGridLook &look, int col);
// The role colour of the table's column, by the grid column that shows it: the roles name grid columns,
// and deletes move those, not the table's. None for a column the grid no longer shows.
std::optional<TColor> TableColumnRoleColour(const DataGridLook &look, int tableColumn);
// The role colour of a label cell, else silver.
TColor LabelColour(const DataGridLook &look, int col);
CellStyle StyleCell(DataGridLook &look, int col, int row, const std::string &text);

// Paints the grid's cells by StyleCell.
class DataGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DataGridDelegate(DataGridLook *look, int headingRows, QObject *parent);
    void SetHeadingRows(int rows) { headingRows_ = rows; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    DataGridLook *look_;
    int headingRows_;
};

// The heading above the columns: the label row when it is the grid's first row.
class DataGridHeader : public QHeaderView {
    Q_OBJECT
public:
    DataGridHeader(DataGridLook *look, QWidget *parent);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    DataGridLook *look_;
};
