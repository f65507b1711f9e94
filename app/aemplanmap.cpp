#include "app/aemplanmap.h"

#include "ui_aemplanmap.h"

TAEMPlanMapForm *AEMPlanMapForm = nullptr;

TAEMPlanMapForm::TAEMPlanMapForm(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TAEMPlanMapForm>())
{
    ui_->setupUi(this);
}

TAEMPlanMapForm::~TAEMPlanMapForm() = default;
