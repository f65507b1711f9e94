// The "Compositing" tab over the data grid.

#include "dataviewer/compositingpage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"

#include <QMenu>
#include <QSpinBox>

void TCSVMainForm::ConnectCompositingPage()
{
    auto *page = new CompositingPage(&Document.Grid, Pages());
    page->setObjectName(QStringLiteral("TabSheetComposoting"));
    page->FirstDataRow = [this] { return std::max(csvData_->CSpinEditFirstData()->value() - 1, 0); };
    page->TableFolder = [this] {
        return Document.LoadedTable ? Document.LoadedTable->Folder : std::string();
    };
    page->ColumnNames = [this] { return PickerNames; };
    connect(this, &TCSVMainForm::TableLoaded, page, [this, page] { page->SetColumnNames(PickerNames); });
    connect(page->PopupMenu()->actions().front(), &QAction::triggered, this,
            [page] { page->SaveToFile1Click(); });
    AddPage(page, QStringLiteral("Compositing"));
}
