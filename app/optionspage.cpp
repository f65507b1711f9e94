/*
 * Builds the options page from its form and lets a double click on the line-direction edit choose
 * a file of any type.
 */
#include "app/optionspage.h"

#include "core/ui/formstate.h"
#include "core/ui/labelededit.h"
#include "platform/uitext.h"

OptionsPage::OptionsPage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    connect(LabeledEditLineDirectionFile, &LabeledEdit::doubleClicked, this,
            [this] { ChooseFileForEdit(LabeledEditLineDirectionFile, "*.*"); });
}

std::string OptionsPage::LineDirectionFile() const
{
    return FromUi(LabeledEditLineDirectionFile->text());
}
