#include "app/aemmultireviewprofile.h"

#include "ui_aemmultireviewprofile.h"

TAEMMultiProfileForm *AEMMultiProfileForm = nullptr;

TAEMMultiProfileForm::TAEMMultiProfileForm(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TAEMMultiProfileForm>())
{
    ui_->setupUi(this);
}

TAEMMultiProfileForm::~TAEMMultiProfileForm() = default;
