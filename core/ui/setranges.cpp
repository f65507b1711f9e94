/*
 * Sets up a tool window that stays on top, with two number edits, OK and Cancel. The edits' text
 * is the only store: SetRange writes formatted numbers into it, and GetMin and GetMax parse
 * whatever it holds.
 */
#include "core/ui/setranges.h"

#include "core/myutils_convert.h"
#include "core/ui/numberedits.h"
#include "platform/uitext.h"
#include "ui_setranges.h"

TMinMaxForm::TMinMaxForm(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::TMinMaxForm>())
{
    ui_->setupUi(this);
    setWindowFlag(Qt::Tool);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The dialog owns these widgets through setupUi; the members are only shortcuts to them.
    LabeledEditMin = ui_->LabeledEditMin;
    LabeledEditMax = ui_->LabeledEditMax;
    ButtonOk = ui_->ButtonOk;
    ButtonCancel = ui_->ButtonCancel;
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit *edit : {LabeledEditMin, LabeledEditMax}) {
        TakeRealNumbers(edit, 0);
        connect(edit, &QLineEdit::returnPressed, this, &TMinMaxForm::LabeledEditMinKeyPress);
    }
}

// Defined here because the unique_ptr needs the complete Ui::TMinMaxForm to delete it.
TMinMaxForm::~TMinMaxForm() = default;

void TMinMaxForm::SetRange(float minimum, float maximum)
{
    LabeledEditMin->setText(ToUi(FloatToStrWidth(minimum, 6, 3)));
    LabeledEditMax->setText(ToUi(FloatToStrWidth(maximum, 6, 3)));
}

float TMinMaxForm::GetMin() const
{
    return TextToFloatOrZero(FromUi(LabeledEditMin->text()));
}

float TMinMaxForm::GetMax() const
{
    return TextToFloatOrZero(FromUi(LabeledEditMax->text()));
}

void TMinMaxForm::LabeledEditMinKeyPress()
{
    ButtonOk->click();
}
