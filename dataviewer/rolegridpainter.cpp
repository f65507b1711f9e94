/*
 * Decides how a cell of a Stats or Distinct grid looks, and paints it. The delegate's paint turns
 * the view's row into a grid row, asks StyleRoleCell for the background and text placement, then
 * draws; StyleRoleCell itself draws nothing. Either grid may be shown transposed, so the styling
 * rules are written in terms of along and across instead of row and column.
 */
#include "dataviewer/rolegridpainter.h"

#include "core/myutils_colour.h"
#include "platform/uitext.h"
#include "tables/textcase.h"

#include <QPainter>

namespace {

constexpr TColor Silver = 0xC0C0C0;
// TColor keeps red in the lowest byte, so the hex digits read blue, green, red.
constexpr TColor SelectedBlue = 0xC56A31; // (49, 106, 197)

} // namespace

// A Stats grid has a column of names in front, so its source column 3 is table column 2 and the
// names column gives -1; in a Distinct grid source column 3 is table column 3.
int RoleGridTableColumn(RoleGridKind kind, const StringGrid &grid, int col)
{
    const int source = grid.SourceColumn(col);
    if (source < 0)
        return -1;
    return kind == RoleGridKind::Stats ? source - 1 : source;
}

RoleCellStyle StyleRoleCell(RoleGridKind kind, const StringGridModel &model, const DataGridLook &roles,
                            int col, int row, std::span<const int> tableColumns)
{
    RoleCellStyle style;
    const bool turned = model.Transposed();
    const int names = kind == RoleGridKind::Stats ? 1 : 0;
    // Without a list the table column comes from the grid's own source column. With one, the
    // position counts: for Stats and the list {4, 7}, grid column 2 takes table column 7, while
    // columns 0 and 3 fall outside and get no role colour.
    const auto roleColour = [&](int gridColumn) {
        if (tableColumns.empty())
            return TableColumnRoleColour(roles, RoleGridTableColumn(kind, model.Grid(), gridColumn));
        const int shown = gridColumn - names;
        return shown >= 0 && static_cast<size_t>(shown) < tableColumns.size()
                   ? TableColumnRoleColour(roles, tableColumns[static_cast<size_t>(shown)])
                   : std::nullopt;
    };
    // Turned round, the grid's rows run along the columns and its columns down the rows.
    const int along = turned ? col : row;
    // The statistic in row 5 of column 2 is shown at column 5, row 2 when turned; both give along
    // 5 and across 2.
    const int across = turned ? row : col;
    if (kind == RoleGridKind::Distinct) {
        style.header = along == 0;
        style.textAtCorner = true;
        if (style.header)
            style.background = roleColour(across).value_or(Silver);
        return style;
    }
    // On the Stats grid along picks the statistic, across the table column + 1.
    style.rightAligned = true;
    // The corner cell, across 0, is left out: it heads the names and belongs to no table column. A
    // heading with a role colour has its text at the left, one without is silver and
    // right-aligned.
    if (along == 0 && across > 0) {
        style.header = true;
        const std::optional<TColor> role = roleColour(across);
        style.background = role.value_or(Silver);
        style.textAtCorner = role.has_value();
        style.rightAligned = !style.textAtCorner;
        return style;
    }
    const int fixed = turned ? model.ShownFixedCols() : model.ShownFixedRows();
    if (along >= fixed && along % 2 == 0)
        style.background = CellShadeColours[0];
    // Checked after the banding so that these colours win: a "min" line at along 4 gets shade 1,
    // not shade 0.
    const std::string name = turned ? model.ShownCell(col, 0) : model.ShownCell(0, row);
    if (SameText(name, "min"))
        style.background = CellShadeColours[1];
    else if (SameText(name, "max"))
        style.background = CellShadeColours[2];
    else if (SameText(name, "mean"))
        style.background = CellShadeColours[3];
    return style;
}

// Both pointers are kept, not copied, so what they point to must outlive the delegate, and changes
// show at the next paint. tableColumns may be null; roles may not.
RoleGridDelegate::RoleGridDelegate(RoleGridKind kind, const DataGridLook *roles,
                                   const std::vector<int> *tableColumns, QObject *parent)
    : QStyledItemDelegate(parent), kind_(kind), roles_(roles), tableColumns_(tableColumns)
{
}

void RoleGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    // The styling needs the grid model itself, so an index from another model gets the standard
    // painting.
    const auto *model = qobject_cast<const StringGridModel *>(index.model());
    if (!model) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const int row = model->GridRow(index.row());
    const RoleCellStyle style =
        StyleRoleCell(kind_, *model, *roles_, index.column(), row,
                      tableColumns_ ? std::span<const int>(*tableColumns_) : std::span<const int>());
    // The painter is shared with other cells, so the pen changes are undone at the end.
    painter->save();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->fillRect(option.rect, ToQColor(selected ? SelectedBlue : style.background));
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
        // A one-pixel outline reaches one pixel past the rectangle's width and height; the shrink
        // keeps it inside the cell.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->setPen(Qt::black);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect r = option.rect;
    // Tested first, so it wins when a style has both flags set.
    if (style.textAtCorner)
        painter->drawText(r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    else if (style.rightAligned)
        painter->drawText(r.adjusted(0, 2, -4, 0), Qt::AlignRight | Qt::AlignTop, text);
    else
        painter->drawText(r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    painter->restore();
}
