/*
 * Keeps a selected index in step with an exclusive button group whose ids are the item positions.
 * A click and setItemIndex with a real item both reach the constructor's lambda, which stores the
 * index and emits the change. Select blocks the group's signals, so its callers look after index_
 * and the signal themselves.
 */
#include "core/ui/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

RadioGroup::RadioGroup(QWidget *parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)), grid_(new QGridLayout(this))
{
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && id != index_) {
            index_ = id;
            Q_EMIT itemIndexChanged(id);
        }
    });
}

QRadioButton *RadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(group_->button(index));
}

void RadioGroup::setItems(const QStringList &items)
{
    items_ = items;
    const int old = index_;
    // With item 4 selected, a new list of three gives min(4, 2) = 2; an empty list gives -1.
    index_ = std::min(index_, static_cast<int>(items_.size()) - 1);
    Rebuild();
    if (index_ != old)
        Q_EMIT itemIndexChanged(index_);
}

void RadioGroup::setColumns(int columns)
{
    columns_ = std::max(1, columns);
    Rebuild();
}

void RadioGroup::setItemIndex(int index)
{
    index = std::clamp(index, -1, static_cast<int>(items_.size()) - 1);
    if (index == index_)
        return;
    if (index >= 0) {
        button(index)->setChecked(true); // the button group reports the change
        return;
    }
    Select(-1);
    index_ = -1;
    Q_EMIT itemIndexChanged(-1);
}

void RadioGroup::Select(int index)
{
    const QSignalBlocker block(group_);
    if (index >= 0) {
        button(index)->setChecked(true);
    } else if (QAbstractButton *checked = group_->checkedButton()) {
        // An exclusive group does not let its checked button go.
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}

void RadioGroup::Rebuild()
{
    for (QAbstractButton *b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    const int count = static_cast<int>(items_.size());
    // Rounded up: 7 items in 3 columns make (7 + 2) / 3 = 3 rows, and item 4 lands in row 1,
    // column 1.
    const int perColumn = std::max(1, (count + columns_ - 1) / columns_);
    for (int i = 0; i < count; ++i) {
        auto *b = new QRadioButton(items_[i], this);
        group_->addButton(b, i);
        grid_->addWidget(b, i % perColumn, i / perColumn);
    }
    // The selected button was deleted above, so its replacement is checked without a signal.
    if (index_ >= 0 && index_ < count)
        Select(index_);
}
