#include "core/ui/listcolumns.h"

#include <QEvent>
#include <QListView>
#include <QScrollBar>

#include <algorithm>

namespace {

const char *const ColumnsProperty = "ListColumns";

// Keeps the columns an equal share of the width when the list is resized.
class ColumnWidthKeeper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            if (auto *list = qobject_cast<QListView *>(watched->parent()))
                Apply(list);
        return false;
    }
    static void Apply(QListView *list)
    {
        const int columns = ListColumns(list);
        if (columns <= 1) {
            list->setGridSize(QSize());
            return;
        }
        const int width = std::max(list->viewport()->width() / columns, 20);
        list->setGridSize(QSize(width, list->fontMetrics().height() + 4));
    }
};

} // namespace

void SetListColumns(QListView *list, int columns)
{
    if (!list->property(ColumnsProperty).isValid())
        list->viewport()->installEventFilter(new ColumnWidthKeeper(list->viewport()));
    list->setProperty(ColumnsProperty, columns);
    const bool wrap = columns > 1;
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(wrap);
    list->setResizeMode(wrap ? QListView::Adjust : QListView::Fixed);
    // Rows of one height are laid out without measuring every item: a list of a wide table's columns
    // has hundreds of thousands.
    list->setUniformItemSizes(true);
    ColumnWidthKeeper::Apply(list);
}

int ListColumns(const QListView *list)
{
    return list->property(ColumnsProperty).toInt();
}
