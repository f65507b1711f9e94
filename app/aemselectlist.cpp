/*
 * Lets the user type a text or pick one from a list, with the edit's text alone as the answer.
 * Clicking a row copies it into the edit, a double click also accepts the dialog, and GetText
 * reads the edit back. SetItems has to come before SetText, which looks for its match among the
 * rows already there.
 */
#include "app/aemselectlist.h"

#include "platform/uitext.h"
#include "ui_aemselectlist.h"

TSelecFromtListForm *SelecFromtListForm = nullptr;

TSelecFromtListForm::TSelecFromtListForm(QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TSelecFromtListForm>())
{
    ui_->setupUi(this);
    LabelPrompt = ui_->LabelPrompt;
    Edit1 = ui_->Edit1;
    Label2 = ui_->Label2;
    ListBox1 = ui_->ListBox1;
    BitBtn1 = ui_->BitBtn1;
    BitBtn2 = ui_->BitBtn2;
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ListBox1DblClick(); });
}

TSelecFromtListForm::~TSelecFromtListForm() = default;

void TSelecFromtListForm::SetItems(const std::vector<std::string> &items)
{
    ListBox1->clear();
    for (const auto &item : items)
        ListBox1->addItem(ToUi(item));
}

void TSelecFromtListForm::SetPrompt(const std::string &text)
{
    LabelPrompt->setText(ToUi(text));
}

void TSelecFromtListForm::SetText(const std::string &text)
{
    Edit1->setText(ToUi(text));
    // Without this the old row would stay selected when no item equals the text. With duplicates
    // the loop stops at the first.
    ListBox1->setCurrentRow(-1);
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->text() == Edit1->text()) {
            ListBox1->setCurrentRow(i);
            break;
        }
}

std::string TSelecFromtListForm::GetText() const
{
    return FromUi(Edit1->text());
}

void TSelecFromtListForm::FormShow()
{
    // A text set beforehand is kept; an empty list leaves the edit empty.
    if (ListBox1->count() > 0 && Edit1->text().isEmpty()) {
        ListBox1->setCurrentRow(0);
        Edit1->setText(ListBox1->item(0)->text());
    }
}

void TSelecFromtListForm::ListBox1Click()
{
    if (ListBox1->count() > 0 && ListBox1->currentItem())
        Edit1->setText(ListBox1->currentItem()->text());
}

void TSelecFromtListForm::ListBox1DblClick()
{
    ListBox1Click();
    accept();
}

void TSelecFromtListForm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}
