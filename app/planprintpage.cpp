#include "app/planprintpage.h"

PlanPrintPage::PlanPrintPage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
}
