#include "app/colouringpage.h"

#include "app/tagguard.h"

ColouringPage::ColouringPage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
}

int ColouringPage::PenMode() const
{
    return CSpinEditPenMode->value();
}

int ColouringPage::PenWidth() const
{
    return CSpinEditPenWidth->value();
}

void ColouringPage::SetPenWidth(int width)
{
    Guarded(CSpinEditPenWidth, 1, [&] { CSpinEditPenWidth->setValue(width); });
}
