#include "app/aemhistograms.h"

#include "ui_aemhistograms.h"

TAEMHistogramForm *AEMHistogramForm = nullptr;

TAEMHistogramForm::TAEMHistogramForm(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TAEMHistogramForm>())
{
    ui_->setupUi(this);
}

TAEMHistogramForm::~TAEMHistogramForm() = default;
