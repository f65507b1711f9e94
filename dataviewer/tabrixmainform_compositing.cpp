// The "Compositing" tab over the data grid.

#include "dataviewer/compositingpage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"

#include <QMenu>
#include <QSpinBox>

// Gives the page a pointer to the document's grid and callbacks into the window, so first row,
// folder and names are looked up when asked for; the TableLoaded and PickersFilled signals push
// the names in again.
void TCSVMainForm::ConnectCompositingPage()
{
    auto *page = new CompositingPage(&Document.Grid, Pages());
    page->setObjectName(QStringLiteral("TabSheetComposoting"));
    // The spin box value less one is the grid row: 3 gives row 2, and 0 stays at row 0.
    page->FirstDataRow = [this] { return std::max(csvData_->CSpinEditFirstData()->value() - 1, 0); };
    page->TableFolder = [this] {
        return Document.LoadedTable ? Document.LoadedTable->Folder : std::string();
    };
    // The pickers' names; a load that set none (no automatic set-up) gives the grid's own.
    page->ColumnNames = [this] {
        const int columns = Document.Grid.ColCount();
        if (static_cast<int>(PickerNames.size()) == columns)
            return PickerNames;
        return Document.Grid.FixedRows > 0 ? Document.Grid.Row(0) : GeneratedColumnNames(columns);
    };
    connect(this, &TCSVMainForm::TableLoaded, page, [page] { page->SetColumnNames(page->ColumnNames()); });
    connect(this, &TCSVMainForm::PickersFilled, page, [page] { page->SetColumnNames(page->ColumnNames()); });
    // Takes the menu's first action, so the page's constructor must already have filled the menu.
    connect(page->PopupMenu()->actions().front(), &QAction::triggered, this,
            [page] { page->SaveToFile1Click(); });
    AddPage(page, QStringLiteral("Compositing"));
}
