// The viewer window's Update page: one column changed where conditions hold.

#include "dataviewer/tabrixmainform.h"
#include "dataviewer/updatepage.h"
#include "dataviewer/viewerpages.h"
#include "ui_tabrixmainform.h"

#include <QPushButton>
#include <QSpinBox>

void TCSVMainForm::ConnectUpdatePage()
{
    update_ = new UpdatePage(&Document, ui_->PageControl1);
    AddPage(update_, QStringLiteral("Update"));
    // The spin box value less one is passed on, so 2 arrives as 1. It is read at each click, so a
    // later change to the spin box counts.
    connect(update_->Button11(), &QPushButton::clicked, this,
            [this] { update_->Button11Click(csvData_->CSpinEditFirstData()->value() - 1); });
    connect(update_, &UpdatePage::GridUpdated, this, [this] { StringGrid()->viewport()->update(); });
}
