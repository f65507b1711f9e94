/*
 * Fills the shortcut grid once from ShortcutHelpRows, paints that same grid through a QPainter,
 * and reads the Esc ticks on demand. PaintGrid takes its texts, bold flags and column widths from
 * the grid itself, so FillShortcutHelp has to run first for the help texts to be there. The grid's
 * Tag property remembers that the fill is done.
 */
#include "app/helppage.h"

#include "app/aemhelp.h"
#include "platform/uitext.h"

#include <QPainter>

HelpPage::HelpPage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    for (int i = 0; i < CheckListBoxEscKey->count(); ++i) {
        QListWidgetItem *item = CheckListBoxEscKey->item(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // At most six rows high; a longer list scrolls.
    CheckListBoxEscKey->setMaximumHeight(CheckListBoxEscKey->sizeHintForRow(0) * 6);
}

void HelpPage::FillShortcutHelp(const std::string &buildLine)
{
    if (StringGridHelp->property("Tag").toInt() == 1)
        return;
    const std::vector<HelpRow> rows = ShortcutHelpRows();
    // The table is longer than the grid was first laid out for; the grid grows to show every row.
    StringGridHelp->setRowCount(static_cast<int>(rows.size()));
    QFont bold = StringGridHelp->font();
    bold.setBold(true);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const HelpRow &row = rows[static_cast<size_t>(r)];
        auto *shortcut = new QTableWidgetItem(ToUi(row.Shortcut));
        auto *function = new QTableWidgetItem(ToUi(row.Function));
        // The first two rows are the grid's title rows; headings stand out as well.
        if (r < 2 || row.Function.empty()) {
            shortcut->setFont(bold);
            function->setFont(bold);
        }
        StringGridHelp->setItem(r, 0, shortcut);
        StringGridHelp->setItem(r, 1, function);
    }
    StringGridHelp->setColumnWidth(0, 150);
    StringGridHelp->setColumnWidth(1, std::max(StringGridHelp->width() - 200, 300));
    // Overwrites the function text of the first row, so it has to follow the loop that makes the
    // item.
    StringGridHelp->item(0, 1)->setText(ToUi(buildLine));
    StringGridHelp->setProperty("Tag", 1);
}

std::array<bool, 5> HelpPage::EscTicks() const
{
    std::array<bool, 5> ticks{};
    // A list with fewer than five items leaves the remaining ticks false; items past the fifth are
    // not read.
    for (int i = 0; i < 5 && i < CheckListBoxEscKey->count(); ++i)
        ticks[static_cast<size_t>(i)] = CheckListBoxEscKey->item(i)->checkState() == Qt::Checked;
    return ticks;
}

void HelpPage::PaintGrid(QPainter &painter, QPoint origin, double deviceScale) const
{
    painter.save();
    // The origin is scaled along with everything else, so the caller passes it unscaled: at a
    // deviceScale of 3, an x of 50 is drawn 150 device pixels in.
    painter.scale(deviceScale, deviceScale);
    QFont font(QStringLiteral("Arial"), 9);
    painter.setFont(font);
    const int rowHeight = painter.fontMetrics().height() + 4;
    const int width0 = StringGridHelp->columnWidth(0);
    const int width1 = std::max(StringGridHelp->columnWidth(1), 300);
    for (int r = 0; r < StringGridHelp->rowCount(); ++r) {
        const int y = origin.y() + r * rowHeight;
        for (int c = 0; c < 2; ++c) {
            const QTableWidgetItem *item = StringGridHelp->item(r, c);
            if (!item)
                continue;
            QFont cellFont = font;
            cellFont.setBold(item->font().bold());
            painter.setFont(cellFont);
            const QRect cell(origin.x() + (c == 0 ? 0 : width0), y, c == 0 ? width0 : width1, rowHeight);
            painter.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, item->text());
        }
    }
    painter.restore();
}
