#include "gridtool/mosvane_multiprofileform.h"

#include "ui_mosvane_multiprofileform.h"

TMultiProfileForm *MultiProfileForm = nullptr;

TMultiProfileForm::TMultiProfileForm(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TMultiProfileForm>())
{
    ui_->setupUi(this);
}

TMultiProfileForm::~TMultiProfileForm() = default;
