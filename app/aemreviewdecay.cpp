#include "app/aemreviewdecay.h"

#include "ui_aemreviewdecay.h"

TAEMDecayForm *AEMDecayForm = nullptr;

TAEMDecayForm::TAEMDecayForm(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::TAEMDecayForm>())
{
    ui_->setupUi(this);
}

TAEMDecayForm::~TAEMDecayForm() = default;
