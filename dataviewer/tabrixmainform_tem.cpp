// The TEM Profile page in the viewer window: filled after every load; a TEM table opens on it with its
// channels chosen and plotted.

#include "dataviewer/tabrixmainform.h"
#include "dataviewer/temprofilepage.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "ui_tabrixmainform.h"

#include <QComboBox>
#include <QSpinBox>

// Wires the TEM Profile page to the window. The page reads roles and options through Context
// whenever it needs them, its column lists are refilled with the pickers and after loads, and a
// newly loaded TEM table opens on it.
void TCSVMainForm::ConnectTemProfile()
{
    temProfile_ = new TemProfilePage(&Document, ui_->PageControl1);
    AddPage(temProfile_, QStringLiteral("TEM Profile"));
    temProfile_->Context = [this] {
        TemProfileContext c;
        c.active = Pages()->currentWidget() == temProfile_;
        c.rainbow = options_->Checked("CheckBoxCLUTRainBow");
        c.xColumn = RoleColumn(ColumnRole::X);
        // From a count starting at 1 to a row index: 2 gives row 1, and 0 is held at row 0.
        c.firstDataRow = std::max(csvData_->CSpinEditFirstData()->value() - 1, 0);
        return c;
    };
    connect(this, &TCSVMainForm::PickersFilled, temProfile_,
            [this] { temProfile_->FillColumns(PickerNames); });
    connect(this, &TCSVMainForm::TableLoaded, temProfile_, [this](bool anew) {
        temProfile_->FillColumns(PickerNames);
        const TabGrid *table = Document.LoadedTable.get();
        if (!anew || !table || !table->IsTem || !table->Tem)
            return;
        temProfile_->ChooseTemChannels();
        // The page comes to the front before it plots, since Context reports it active only while
        // it is the current page.
        Pages()->setCurrentWidget(temProfile_);
        temProfile_->ButtonGOTEMClick();
    });
}
