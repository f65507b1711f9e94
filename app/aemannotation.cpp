#include "app/aemannotation.h"

#include "ui_aemannotation.h"

TAEMAnnotForm *AEMAnnotForm = nullptr;

TAEMAnnotForm::TAEMAnnotForm(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::TAEMAnnotForm>())
{
    ui_->setupUi(this);
}

TAEMAnnotForm::~TAEMAnnotForm() = default;
