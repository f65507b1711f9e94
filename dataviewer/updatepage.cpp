/*
 * Reads the controls into an UpdateRequest, has ApplyConditionalUpdate carry it out on the
 * document's grid, and reports the total. The document and the listeners of GridUpdated hear of it
 * only when cells changed. FillPickers has to list the columns in grid order, since a picker's
 * position is taken as the column number.
 */
#include "dataviewer/updatepage.h"
#include "dataviewer/columnpickers.h"

#include "core/constants.h"
#include "core/ui/hourglass.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/viewerdocument.h"
#include "ui_updatepage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

UpdatePage::UpdatePage(ViewerDocument *document, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::UpdatePage>()), document_(document)
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("TabSheetUdate"));
    for (QComboBox *box : {ui_->ComboBoxUPDOperator1, ui_->ComboBoxUPDOperator2}) {
        for (const std::string_view op : ComparisonOperators)
            box->addItem(ToUi(std::string(op)));
        // An operator is chosen from the start, so Request finds a text to read.
        box->setCurrentIndex(0);
    }
}

UpdatePage::~UpdatePage() = default;

void UpdatePage::FillPickers(const std::vector<std::string> &names)
{
    const QStringList items = PickerItems(names);
    for (QComboBox *box : {ui_->ComboBoxUPDField, ui_->ComboBoxUPDWhere1, ui_->ComboBoxUPDWhere2})
        SetPickerItems(box, items);
}

UpdateRequest UpdatePage::Request(int firstDataRow) const
{
    UpdateRequest r;
    // With no column chosen the index is -1, and it is passed on unchanged.
    r.column = ui_->ComboBoxUPDField->currentIndex();
    // Set is what remains when neither Add nor Multiply is checked.
    r.operation = ui_->RadioUpdateAdd->isChecked()        ? UpdateOperation::Add
                  : ui_->RadioUpdateMultiply->isChecked() ? UpdateOperation::Multiply
                                                          : UpdateOperation::Set;
    r.value = FromUi(ui_->EditUPDValue->text());
    // The operators are read by their text: the lists' order is not what they mean.
    r.first = {ui_->ComboBoxUPDWhere1->currentIndex(), FromUi(ui_->ComboBoxUPDOperator1->currentText()),
               FromUi(ui_->EditUPDVal1->text())};
    r.second = {ui_->ComboBoxUPDWhere2->currentIndex(), FromUi(ui_->ComboBoxUPDOperator2->currentText()),
                FromUi(ui_->EditUPDVal2->text())};
    r.either = ui_->RadioUPDOr->isChecked();
    r.firstDataRow = firstDataRow;
    return r;
}

std::optional<UpdateOutcome> UpdatePage::Button11Click(int firstDataRow)
{
    if (!document_->LoadedTable)
        return std::nullopt;
    std::optional<UpdateOutcome> outcome;
    {
        // The inner braces end the hourglass before the message is shown, so the user does not
        // answer it under a busy cursor.
        HourGlass busy;
        outcome = ApplyConditionalUpdate(document_->Grid, document_->Grid.ColCount(), Request(firstDataRow));
    }
    // Without a matching row the caller gets the outcome, but no total is shown here.
    if (!outcome || outcome->matched == 0)
        return outcome;
    // Rows can match without changing: 5 matched and 0 changed still shows the total, but does not
    // mark the document as edited.
    if (outcome->changed > 0) {
        document_->CellsEdited();
        Q_EMIT GridUpdated();
    }
    ShowMessage(ChangedTotalText(*outcome));
    return outcome;
}

QComboBox *UpdatePage::ComboBoxUPDField() const
{
    return ui_->ComboBoxUPDField;
}

QComboBox *UpdatePage::ComboBoxUPDWhere1() const
{
    return ui_->ComboBoxUPDWhere1;
}

QComboBox *UpdatePage::ComboBoxUPDOperator1() const
{
    return ui_->ComboBoxUPDOperator1;
}

QComboBox *UpdatePage::ComboBoxUPDWhere2() const
{
    return ui_->ComboBoxUPDWhere2;
}

QComboBox *UpdatePage::ComboBoxUPDOperator2() const
{
    return ui_->ComboBoxUPDOperator2;
}

QLineEdit *UpdatePage::EditUPDValue() const
{
    return ui_->EditUPDValue;
}

QLineEdit *UpdatePage::EditUPDVal1() const
{
    return ui_->EditUPDVal1;
}

QLineEdit *UpdatePage::EditUPDVal2() const
{
    return ui_->EditUPDVal2;
}

QPushButton *UpdatePage::Button11() const
{
    return ui_->Button11;
}

void UpdatePage::SetOperation(int item)
{
    QRadioButton *items[] = {ui_->RadioUpdateSet, ui_->RadioUpdateAdd, ui_->RadioUpdateMultiply};
    // The array's order gives the number its meaning: 0 sets, 1 adds, 2 multiplies. Numbers
    // outside are drawn in, so -1 sets and 7 multiplies.
    items[std::clamp(item, 0, 2)]->setChecked(true);
}

void UpdatePage::SetEither(bool either)
{
    (either ? ui_->RadioUPDOr : ui_->RadioUPDAnd)->setChecked(true);
}
