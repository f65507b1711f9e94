/*
 * Decides how each cell of the data grid looks and paints it. StyleCell turns a cell's position
 * and text into a CellStyle, which DataGridDelegate::paint draws; DataGridHeader paints the label
 * row itself when that is grid row 0. Both painters keep a pointer to a DataGridLook they do not
 * own, so a change to it shows at the next repaint. Roles name grid columns while statistics
 * belong to table columns, so numbers are converted before the table is asked.
 */
#include "dataviewer/datagridlook.h"

#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "model/rowcolours.h"
#include "platform/uitext.h"
#include "tables/ui/stringgridview.h"
#include "tables/viewerdocument.h"
#include "tables/viewerrules.h"

#include <QPainter>

#include <algorithm>

// The order of roles must match that of HighlightColours. The loop does not stop at a match, so
// with x and colour both on column 2 the result is HighlightColours[5]. Unset roles are skipped,
// so a col of -1 matches nothing.
std::optional<TColor> RoleColour(const DataGridLook &look, int col)
{
    std::optional<TColor> c;
    const int roles[] = {look.x, look.y, look.line, look.link, look.command, look.colour};
    for (size_t i = 0; i < 6; ++i)
        if (roles[i] >= 0 && roles[i] == col)
            c = HighlightColours[i];
    return c;
}

std::optional<TColor> TableColumnRoleColour(const DataGridLook &look, int tableColumn)
{
    if (tableColumn < 0)
        return std::nullopt;
    // Without a grid the roles are compared with the table's own column number.
    if (!look.grid)
        return RoleColour(look, tableColumn);
    const int col = GridColumnOf(*look.grid, tableColumn);
    return col >= 0 ? RoleColour(look, col) : std::nullopt;
}

DistinctColourList &DistinctColoursOf(DataGridLook &look)
{
    return look.distinctColours ? *look.distinctColours : look.ownDistinctColours;
}

TColor LabelColour(const DataGridLook &look, int col)
{
    return RoleColour(look, col).value_or(ColourWithLuminance(0xC0C0C0, 190));
}

namespace {

// tableColumn: the table's column that the colour column shows. The plot's colours of the text, so
// that a row is painted in the colour it is plotted with.
TColor ValueColour(DataGridLook &look, int tableColumn, const std::string &text)
{
    // The rule is built afresh from the look at each call, so a changed tick or typed range needs
    // no other update.
    ColourRule rule;
    rule.distinct = look.distinct;
    rule.inverted = look.invertColour;
    rule.rainbow = look.rainbow;
    rule.typedRange = look.typedRange;
    // Rows are counted in the grid when there is one, since it can hold fewer than the table. The
    // table is read only without a grid, and StyleCell has tested it by then.
    const int rows = look.grid ? look.grid->RowCount() : look.table->RowCount;
    return ColoursOfColumn(rule, look.grid, look.table, look.colour, tableColumn, look.firstDataRow,
                           DistinctColoursOf(look), look.firstDataRow, rows)
        .Colour(text);
}

// Blue for an existing file or folder, red when a MapInfo table of that name exists, lime and fuchsia
// for the same beside the table.
std::optional<TColor> LinkColour(const FileGrid &table, const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    // The text is tried as a path of its own before the table's folder is considered, so a match
    // there wins. Colours are stored as blue, green, red: 0xFF0000 is blue.
    if (AnsiFileExists(text) || FolderExists(text))
        return 0xFF0000;
    if (AnsiFileExists(text + ".tab"))
        return 0x0000FF;
    // Folder and text are joined with no separator added, so Folder has to end with one. With an
    // empty Folder the same path would only be tested again, hence the checks below.
    const std::string beside = table.Folder + text;
    if (!table.Folder.empty() && (AnsiFileExists(beside) || FolderExists(beside)))
        return 0x00FF00;
    if (!table.Folder.empty() && AnsiFileExists(beside + ".tab"))
        return 0xFF00FF;
    return std::nullopt;
}

} // namespace

CellStyle StyleCell(DataGridLook &look, int col, int row, const std::string &text)
{
    CellStyle style;
    const bool labelRow = row == look.labelRow;
    if (row < look.firstDataRow && !labelRow)
        style.text = 0x008000;
    // The label row returns early, so it gets no stripe, row colour, bar or link style.
    if (labelRow) {
        style.background = LabelColour(look, col);
        style.bold = true;
        return style;
    }
    // The statistics are the table's, of the table column a grid column shows.
    const auto tableColumn = [&look](int c) {
        // Translating needs both grid and table; otherwise the number is used as it is.
        return look.table && look.grid ? TableColumnOf(*look.grid, *look.table, c) : c;
    };
    const int colourColumn = tableColumn(look.colour);
    const bool colouring = look.colour >= 0 && look.table && look.table->IsValidColumn(colourColumn);
    std::optional<TColor> full;
    if (colouring && row >= look.fixedRows) {
        // The colour column's statistics are requested here, before its colours are worked out.
        // The data bar below only uses statistics that a column already has.
        look.table->ComputeColumnStats(colourColumn);
        const std::string key =
            look.grid ? look.grid->Cell(look.colour, row) : look.table->GetCell(look.colour, row);
        const TColor c = ValueColour(look, colourColumn, key);
        // The full colour is kept for the bar, while the background takes the same colour at
        // luminance 200, so the bar stands out against it.
        full = c;
        style.background = ColourWithLuminance(c, 200);
    } else if (!colouring && row > look.fixedRows && row % 2 == 0) {
        style.background = 0xE5E5E5;
    }
    const int barColumn = tableColumn(col);
    if (look.table && look.table->HasColumnStats(barColumn) && row >= look.fixedRows &&
        row >= look.firstDataRow) {
        const double v = TextToFloatOrKey(text, -99999.0f, true);
        if (StatsCalculator *stats = look.table->GetColumnStats(barColumn))
            style.bar = DataBarFraction(v, stats->GetMin(), stats->GetMax(), look.table->Null);
        // Without row colouring the bar keeps CellStyle's default colour.
        if (full)
            style.barColour = *full;
    }
    // LinkColour asks the disk each time, so it is called for the link column's data rows only.
    // Text that names nothing there keeps its plain style.
    if (col == look.link && look.table && row >= look.firstDataRow) {
        if (const auto c = LinkColour(*look.table, text)) {
            style.text = *c;
            style.underline = true;
        }
    }
    return style;
}

// The look is not owned and is read at every paint, so it must outlive the delegate.
DataGridDelegate::DataGridDelegate(DataGridLook *look, int headingRows, QObject *parent)
    : QStyledItemDelegate(parent), look_(look), headingRows_(headingRows)
{
}

void DataGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const std::string text = FromUi(index.data(Qt::DisplayRole).toString());
    int col = index.column();
    // Model rows start below the heading rows: with headingRows_ at 1, model row 0 is grid row 1.
    // A transposed model replaces both numbers with those of the grid cell.
    int row = index.row() + headingRows_;
    // A grid shown turned round keeps the styles of its own cells.
    if (const auto *model = qobject_cast<const StringGridModel *>(index.model());
        model && model->Transposed()) {
        const QPoint cell = model->GridCell(index);
        col = cell.x();
        row = cell.y();
    }
    const CellStyle style = StyleCell(*look_, col, row, text);
    painter->save();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // Selection comes first and hides the style's background. The button colour serves only fixed
    // rows that have no background of their own.
    if (selected)
        painter->fillRect(option.rect, ToQColor(0xC56A31));
    else if (style.background)
        painter->fillRect(option.rect, ToQColor(*style.background));
    else if (row < look_->fixedRows)
        painter->fillRect(option.rect, option.palette.button());
    if (style.bar && !selected) {
        const QRect r = option.rect;
        // The bar starts 18 pixels down but is at least 4 pixels high. A cell 24 pixels high with
        // its top at 0 has its bottom at 23, so the bar starts at 18 and is 6 high; at 20 pixels
        // it starts at 16 and is 4 high.
        const int top = std::min(r.top() + 18, r.bottom() - 3);
        painter->fillRect(
            QRect(r.left(), top, static_cast<int>(*style.bar * r.width()), r.bottom() - top + 1),
            ToQColor(style.barColour));
    }
    QFont font = option.font;
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    painter->setFont(font);
    painter->setPen(selected ? option.palette.highlightedText().color() : ToQColor(style.text));
    painter->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

DataGridHeader::DataGridHeader(DataGridLook *look, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), look_(look)
{
    // A header view constructed directly is not clickable by default, unlike the one a table view
    // makes for itself.
    setSectionsClickable(true);
}

void DataGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // When the label row is not grid row 0 the heading is left to Qt's own painting.
    if (look_->labelRow != 0) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    painter->fillRect(rect, ToQColor(LabelColour(*look_, logicalIndex)));
    painter->setPen(QColor(160, 160, 160));
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's right and
    // bottom, so it is shrunk to stay inside the section.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    QFont font = this->font();
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString());
    painter->restore();
}
