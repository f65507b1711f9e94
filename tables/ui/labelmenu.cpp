/*
 * Rebuilds the menu from the items and passes each tick the user changes to the caller's callback
 * with the item's position.
 */
#include "tables/ui/labelmenu.h"

#include "platform/uitext.h"

#include <QAction>
#include <QMenu>

void FillLabelMenu(QMenu &menu, const std::vector<LabelItem> &items,
                   const std::function<void(int item, bool checked)> &toggled)
{
    menu.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        QAction *action = menu.addAction(ToUi(items[i].Caption));
        action->setCheckable(true);
        action->setChecked(items[i].Checked);
        const int item = static_cast<int>(i);
        // Captured by value, because the actions fire after this call has returned.
        QObject::connect(action, &QAction::triggered, &menu,
                         [toggled, item](bool checked) { toggled(item, checked); });
    }
}
