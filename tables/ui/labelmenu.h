#pragma once
// The label-field menu of a MapInfo layer as a popup menu: one checkable item per field, and the
// feature number last, ticked as the layer's label menu says.

#include "tables/mapinfotab.h"

#include <functional>
#include <vector>

class QMenu;

// Fills the menu afresh; toggled gets the item's index in items and its new tick.
void FillLabelMenu(QMenu &menu, const std::vector<LabelItem> &items,
                   const std::function<void(int item, bool checked)> &toggled);
