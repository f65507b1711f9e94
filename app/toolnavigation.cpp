#include "app/toolnavigation.h"

#include "ui_toolnavigation.h"

TFormNavigation *FormNavigation = nullptr;

TFormNavigation::TFormNavigation(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TFormNavigation>())
{
    ui_->setupUi(this);
}

TFormNavigation::~TFormNavigation() = default;
