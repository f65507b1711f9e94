#include "app/planprintpage.h"

#include "platform/uitext.h"

#include <QRect>

PlanPrintPage::PlanPrintPage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    connect(ButtonSaveCSVPosition, &QPushButton::clicked, this, &PlanPrintPage::SavePositionClicked);
    connect(ButtonRestoreCSVPosition, &QPushButton::clicked, this, &PlanPrintPage::RestorePositionClicked);
}

PlanViewerPlaceTexts PlanPrintPage::ViewerPlace() const
{
    return {FromUi(LabeledEditCSVTop->text()), FromUi(LabeledEditCSVLeft->text()),
            FromUi(LabeledEditCSVWidth->text()), FromUi(LabeledEditCSVHeight->text())};
}

void PlanPrintPage::ShowViewerPlace(const QRect &place)
{
    LabeledEditCSVTop->setText(QString::number(place.y()));
    LabeledEditCSVLeft->setText(QString::number(place.x()));
    LabeledEditCSVWidth->setText(QString::number(place.width()));
    LabeledEditCSVHeight->setText(QString::number(place.height()));
}
