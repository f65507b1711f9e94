// The viewer window's Ranges page: value classes of one column, copied or opened in a new viewer.

#include "dataviewer/rangespage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/updatepage.h"
#include "ui_tabrixmainform.h"

#include <QPushButton>

// Wires the Ranges page's two buttons. One copies the classes with the separator ticked in the
// menu; the other sorts them and copies their grid into a new viewer, shown only when the copy
// succeeds.
void TCSVMainForm::ConnectRangesPage()
{
    ranges_ = new RangesPage(&Document, ui_->PageControl1);
    AddPage(ranges_, QStringLiteral("Ranges"));
    connect(ranges_->Button19(), &QPushButton::clicked, this, [this] {
        // Read at each click, so a changed tick counts from the next copy on.
        CopySeparator = ui_->TabSeparatoronCopy1->isChecked() ? "\t" : ",";
        ranges_->Button19Click(CopySeparator);
    });
    connect(ranges_->Button20(), &QPushButton::clicked, this, [this] { Button20Click(); });
}

void TCSVMainForm::Button20Click()
{
    auto *viewer = new TCSVMainForm(parentWidget(), false);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    ranges_->SortByRangeIndex();
    if (CopyStringGrid(&ranges_->Grid, &viewer->Document.Grid)) {
        // Set before SetupAfterLoad, which thus runs with the heading rows in place.
        viewer->Document.Grid.FixedRows = ranges_->Grid.FixedRows;
        viewer->SetupAfterLoad(false);
        viewer->Look.table = &viewer->Document.EnsureTable();
        viewer->show();
    }
}
