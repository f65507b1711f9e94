#include "app/optionspage.h"

#include "platform/uitext.h"

OptionsPage::OptionsPage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
}

std::string OptionsPage::LineDirectionFile() const
{
    return FromUi(LabeledEditLineDirectionFile->text());
}
