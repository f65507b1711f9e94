#include "app/colourrangepanel.h"

#include "core/myutils_convert.h"
#include "platform/uitext.h"

ColourRangePanel::ColourRangePanel(QWidget *parent) : QFrame(parent)
{
    setupUi(this);
    hide();
    for (QPushButton *button : {ButtonResRangeOK, ButtonResRangeCancel, ButtonResRangeApply})
        connect(button, &QPushButton::clicked, this, [this, button] { ButtonResRangeClick(button); });
    connect(CheckBoxDefaultRes, &QCheckBox::clicked, this, &ColourRangePanel::CheckBoxDefaultResClick);
}

void ColourRangePanel::ButtonResRangeClick(QPushButton *sender)
{
    if (sender)
        Q_EMIT Changed(sender->property("Tag").toInt());
}

void ColourRangePanel::CheckBoxDefaultResClick()
{
    ButtonResRangeClick(ButtonResRangeApply);
}

void ColourRangePanel::Toggle()
{
    setVisible(isHidden());
    if (!isHidden())
        raise();
}

void ColourRangePanel::FollowButton(int tag)
{
    setVisible(!isHidden() && tag >= 2);
}

bool ColourRangePanel::Locked() const
{
    return CheckBoxDefaultRes->isChecked();
}

void ColourRangePanel::SetLocked(bool locked)
{
    CheckBoxDefaultRes->setChecked(locked);
}

float ColourRangePanel::TypedMin(float fallback) const
{
    return StrToFloatDefault(FromUi(MinResEdit->text()), fallback);
}

float ColourRangePanel::TypedMax(float fallback) const
{
    return StrToFloatDefault(FromUi(MaxResEdit->text()), fallback);
}

void ColourRangePanel::SetTexts(const std::string &min, const std::string &max)
{
    MinResEdit->setText(ToUi(min));
    MaxResEdit->setText(ToUi(max));
}

void ColourRangePanel::ShowRange(float min, float max)
{
    SetTexts(FloatToStrWidth(min, 0, 5), FloatToStrWidth(max, 0, 5));
}
