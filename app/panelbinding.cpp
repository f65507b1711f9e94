/*
 * Ties text keys to check boxes, line edits and radio groups, so that callers can read and set
 * controls by key. Each Bind fills one of an entry's three pointers and leaves the others null.
 * The accessors look the key up with Find and then test the pointer of their own kind, so a key
 * bound to another kind is answered like an unknown one.
 */
#include "app/panelbinding.h"

#include "core/ui/radiogroup.h"
#include "platform/uitext.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <cctype>

void PanelBinding::Bind(std::string key, QCheckBox *box)
{
    entries_.push_back({std::move(key), box, nullptr, nullptr});
}

void PanelBinding::Bind(std::string key, QLineEdit *edit)
{
    entries_.push_back({std::move(key), nullptr, edit, nullptr});
}

void PanelBinding::Bind(std::string key, RadioGroup *group)
{
    entries_.push_back({std::move(key), nullptr, nullptr, group});
}

// Gives the controls in the order they were bound.
std::vector<QWidget *> PanelBinding::Controls() const
{
    std::vector<QWidget *> out;
    for (const Entry &e : entries_)
        out.push_back(e.box    ? static_cast<QWidget *>(e.box)
                      : e.edit ? static_cast<QWidget *>(e.edit)
                               : static_cast<QWidget *>(e.group));
    return out;
}

// Ignores case but compares whole keys: "Grid" matches "GRID", not "Grids". If a key was bound
// twice, the first entry wins.
const PanelBinding::Entry *PanelBinding::Find(std::string_view key) const
{
    const auto same = [key](const Entry &e) {
        return std::equal(e.key.begin(), e.key.end(), key.begin(), key.end(), [](char a, char b) {
            // The casts are needed because tolower is undefined for negative char values.
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    const auto it = std::find_if(entries_.begin(), entries_.end(), same);
    return it == entries_.end() ? nullptr : &*it;
}

bool PanelBinding::Has(std::string_view key) const
{
    return Find(key) != nullptr;
}

bool PanelBinding::SetChecked(std::string_view key, bool checked)
{
    const Entry *e = Find(key);
    if (!e || !e->box)
        return false;
    e->box->setChecked(checked);
    return true;
}

std::optional<bool> PanelBinding::Checked(std::string_view key) const
{
    const Entry *e = Find(key);
    if (!e || !e->box)
        return std::nullopt;
    return e->box->isChecked();
}

bool PanelBinding::SetText(std::string_view key, const std::string &text)
{
    const Entry *e = Find(key);
    if (!e || !e->edit)
        return false;
    e->edit->setText(ToUi(text));
    return true;
}

std::optional<std::string> PanelBinding::Text(std::string_view key) const
{
    const Entry *e = Find(key);
    if (!e || !e->edit)
        return std::nullopt;
    return FromUi(e->edit->text());
}

bool PanelBinding::SetItemIndex(std::string_view key, int index)
{
    const Entry *e = Find(key);
    if (!e || !e->group)
        return false;
    // Any index below -1 becomes -1; one that is too large is passed on unchanged.
    e->group->setItemIndex(std::max(index, -1));
    return true;
}

std::optional<int> PanelBinding::ItemIndex(std::string_view key) const
{
    const Entry *e = Find(key);
    if (!e || !e->group)
        return std::nullopt;
    return e->group->itemIndex();
}

// Returns 0 for an unknown key as well as for an empty group.
int PanelBinding::ItemCount(std::string_view key) const
{
    const Entry *e = Find(key);
    return e && e->group ? static_cast<int>(e->group->items().size()) : 0;
}

std::string PanelBinding::ItemText(std::string_view key, int index) const
{
    const Entry *e = Find(key);
    // With three items, only 0 to 2 give a text.
    if (!e || !e->group || index < 0 || index >= e->group->items().size())
        return {};
    return FromUi(e->group->items().at(index));
}
