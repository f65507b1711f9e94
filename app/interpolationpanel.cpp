/*
 * Builds the floating settings panel and turns its controls' changes into signals for the window
 * that owns the settings. Values flow in through the Show and Choose methods, which set a control
 * under a guard, and back out through the text getters. The handlers for the step, the check box
 * and the threshold test that guard, so a value put in by the program is not reported as the
 * user's.
 */
#include "app/interpolationpanel.h"

#include "app/tagguard.h"
#include "core/ui/numberedits.h"
#include "platform/uitext.h"

InterpolationPanel::InterpolationPanel(QWidget *parent) : QFrame(parent)
{
    setupUi(this);
    // Not in a layout: the panel takes the room its controls ask for, so no radio item is squeezed.
    adjustSize();
    // Shown on demand ("View Interpolation Control").
    hide();
    // Both start choices are set before the connections below, so neither raises a signal during
    // construction.
    RadioGroupInterpolationFactor->setItemIndex(0);
    RadioGroupInterpolationGap->setItemIndex(1);
    connect(RadioGroupInterpolationFactor, &RadioGroup::itemIndexChanged, this, [this] {
        if (!IsGuarded(RadioGroupInterpolationFactor))
            Q_EMIT FactorChanged();
    });
    // Forwarded without a guard test, so a gap mode set through ChooseGap is announced like a
    // click.
    connect(RadioGroupInterpolationGap, &RadioGroup::itemIndexChanged, this, &InterpolationPanel::GapChanged);
    connect(CheckBoxAutoInterpolate, &QCheckBox::clicked, this, [this] {
        if (!IsGuarded(CheckBoxAutoInterpolate))
            Q_EMIT AutoInterpolateClicked();
    });
    // A text that is no number keeps the threshold, which the edit then shows again.
    TakeRealNumbersKeepingLast(EditResBaseThreshold);
    connect(EditResBaseThreshold, &QLineEdit::textChanged, this, [this] {
        if (!IsGuarded(EditResBaseThreshold))
            Q_EMIT ThresholdChanged();
    });
    // The signal goes out before the text is selected: if a directly connected listener rewrites
    // the edit, the selection still covers the new text and the next typing replaces it.
    connect(EditResBaseThreshold, &QLineEdit::returnPressed, this, [this] {
        Q_EMIT ThresholdEntered();
        EditResBaseThreshold->selectAll();
    });
    connect(ButtonInterpolate, &QPushButton::clicked, this, &InterpolationPanel::InterpolateClicked);
    connect(ButtonRevert, &QPushButton::clicked, this, &InterpolationPanel::RevertClicked);
    connect(ButtonFixInterpolationPoints, &QPushButton::clicked, this, &InterpolationPanel::FixClicked);
    connect(ButtonRemoveDeeperPoints, &QPushButton::clicked, this, &InterpolationPanel::RemoveDeeperClicked);
    connect(Button2, &QPushButton::clicked, this, &InterpolationPanel::Accepted);
}

void InterpolationPanel::ShowFactor(int factor)
{
    // The step is found by its caption, so 5 selects the item reading "5"; a step without such an
    // item gives index -1.
    Guarded(RadioGroupInterpolationFactor, 1, [&] {
        RadioGroupInterpolationFactor->setItemIndex(
            static_cast<int>(RadioGroupInterpolationFactor->items().indexOf(QString::number(factor))));
    });
}

void InterpolationPanel::ChooseGap(int index)
{
    Guarded(RadioGroupInterpolationGap, 1, [&] { RadioGroupInterpolationGap->setItemIndex(index); });
}

void InterpolationPanel::ShowAutoInterpolate(bool on)
{
    Guarded(CheckBoxAutoInterpolate, 1, [&] { CheckBoxAutoInterpolate->setChecked(on); });
}

void InterpolationPanel::ShowThreshold(const std::string &text)
{
    Guarded(EditResBaseThreshold, 1, [&] { EditResBaseThreshold->setText(ToUi(text)); });
}

// The index is checked against the list because no item may be chosen; a caller that converts the
// text to a number must expect an empty string.
std::string InterpolationPanel::FactorText() const
{
    const int index = RadioGroupInterpolationFactor->itemIndex();
    const QStringList items = RadioGroupInterpolationFactor->items();
    return index >= 0 && index < items.size() ? FromUi(items.at(index)) : std::string();
}

std::string InterpolationPanel::ThresholdText() const
{
    return FromUi(EditResBaseThreshold->text());
}
