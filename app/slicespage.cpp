/*
 * Offers the slice type and the typed range as they stand, unchecked, and signals which execute
 * button was clicked.
 */
#include "app/slicespage.h"

#include "platform/uitext.h"

SlicesPage::SlicesPage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    RadioGroupRLDepth->setItemIndex(0);
    connect(ButtonExecuteRLSlice, &QPushButton::clicked, this, &SlicesPage::ExecuteInMemoryClicked);
    connect(Button6, &QPushButton::clicked, this, &SlicesPage::ExecuteOnDiskClicked);
}

void SlicesPage::AddGroup(QWidget *group)
{
    group->setParent(this);
    // With three items the group goes in at index 2 and the stretch moves to 3, so groups keep the
    // order they were added in.
    slicesLayout->insertWidget(slicesLayout->count() - 1, group); // above the closing stretch
}

int SlicesPage::SliceType() const
{
    // Any index but 1 counts as 0.
    return RadioGroupRLDepth->itemIndex() == 1 ? 1 : 0;
}

std::string SlicesPage::SliceTypeCaption() const
{
    return SliceType() == 0 ? "RL" : "Depth";
}

std::string SlicesPage::MinText() const
{
    return FromUi(LabeledEditMinRLDepth->text());
}

std::string SlicesPage::MaxText() const
{
    return FromUi(LabeledEditMaxRLDepth->text());
}

std::string SlicesPage::IntervalText() const
{
    return FromUi(LabeledEditRLDepthInterval->text());
}
