/*
 * Lets the user edit the number in a menu item's Tag; Tag and caption change together, and only
 * for a valid, different entry.
 */
#include "app/tagvalue.h"

#include "core/typednumbers.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QAction>
#include <QVariant>

#include <optional>
#include <string>

bool AskTagValue(QAction *item, const std::string &title, const std::string &prompt, int bottom, int top,
                 int fallback, const std::string &unit)
{
    const int shown = item->property("Tag").toInt();
    std::string typed = std::to_string(shown);
    if (!UserInteraction().InputText(title, prompt, typed))
        return false;
    const std::optional<int> value =
        TypedWholeNumber(typed, {FromUi(item->toolTip()), bottom, top, fallback, title, unit});
    if (!value || *value == shown)
        return false;
    item->setProperty("Tag", *value);
    // Built from the tool tip, which must be set explicitly: an unset one follows the caption, and
    // the numbers would pile up.
    item->setText(item->toolTip() + ToUi(" (" + std::to_string(*value) + ")"));
    return true;
}
