#include "app/aemgridsample.h"

#include "ui_aemgridsample.h"

TAEMGridSampleForm *AEMGridSampleForm = nullptr;

TAEMGridSampleForm::TAEMGridSampleForm(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TAEMGridSampleForm>())
{
    ui_->setupUi(this);
}

TAEMGridSampleForm::~TAEMGridSampleForm() = default;
