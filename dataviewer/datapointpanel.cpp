/*
 * Serves a two-column list of one data point to a Qt view, reading texts on demand through the
 * pointers in content_. Those objects are not owned and must stay alive while the content is set.
 * Typed values go into edits_, which data() consults before the point's own values, and Edited
 * then tells the owner which row changed. SetContent starts over with no edits.
 */
#include "dataviewer/datapointpanel.h"

#include "core/myutils_colour.h"
#include "platform/uitext.h"
#include "tables/datapointedit.h"
#include "tables/stringgrid.h"

#include <QFont>

void DataPointPanelModel::SetContent(Content content)
{
    beginResetModel();
    content_ = std::move(content);
    // Edits are keyed by row only, so ones kept from the former content would appear over the new
    // point's values.
    edits_.clear();
    endResetModel();
}

int DataPointPanelModel::Columns() const
{
    return content_.grid ? content_.grid->ColCount() : 0;
}

int DataPointPanelModel::rowCount(const QModelIndex &parent) const
{
    // No grid means no rows, which is why data() can use content_.grid for a name without testing
    // it.
    return parent.isValid() || !content_.grid ? 0 : Columns() + 1;
}

int DataPointPanelModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant DataPointPanelModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    const bool name = index.column() == 0;
    // The row after the last column: with 5 columns, rows 0 to 4 are columns and row 5 is the
    // index.
    const bool indexRow = row == Columns();
    const DataPointEdit *point = content_.point;
    const bool shown = point && point->Shown();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        if (indexRow)
            return name ? QStringLiteral("Index") : shown ? QString::number(point->Index()) : QString();
        if (name) {
            std::string text = content_.grid->Cell(row, content_.labelRow);
            if (row == content_.colourColumn)
                text += "   ------>";
            return ToUi(text);
        }
        // A typed text takes precedence over the point's value, even when no point is shown.
        if (const auto edit = edits_.find(row); edit != edits_.end())
            return edit->second;
        // Without a point an empty list stands in, and a row past the end of the values shows
        // blank.
        const std::vector<std::string> &values = point ? point->Values() : std::vector<std::string>();
        return shown && static_cast<size_t>(row) < values.size() ? ToUi(values[static_cast<size_t>(row)])
                                                                 : QString();
    }
    case Qt::FontRole:
        if (name && !indexRow) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole: {
        // A column of two roles takes the colour of the later one.
        QVariant background;
        for (const auto &[column, colour] : content_.roles)
            if (column == row && !indexRow)
                background = ToQColor(colour);
        return background;
    }
    default: return {};
    }
}

Qt::ItemFlags DataPointPanelModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Names and the index row stay read-only; setData relies on this same test.
    return index.column() == 1 && index.row() < Columns() ? flags | Qt::ItemIsEditable : flags;
}

bool DataPointPanelModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The text is stored before Edited is called, so the handler can already read it through
    // data(). Neither the grid nor the point is changed here.
    edits_[index.row()] = value.toString();
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    if (Edited)
        Edited(index.row());
    return true;
}
