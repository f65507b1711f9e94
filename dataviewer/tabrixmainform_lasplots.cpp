// The LAS Plots page in the viewer window: filled after every load; a LAS table opens on it with every
// log plotted.

#include "dataviewer/columnpickers.h"
#include "dataviewer/lasplotspage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "tables/mapinfotab.h"
#include "ui_tabrixmainform.h"

#include <QComboBox>
#include <QListWidget>
#include <algorithm>

void TCSVMainForm::ConnectLasPlotsPage()
{
    lasPlots_ = new LasPlotsPage(&Document, ui_->PageControl1);
    AddPage(lasPlots_, QStringLiteral("LAS Plots"));
    lasPlots_->Context = [this] {
        LasPlotsContext c;
        c.rainbow = options_->Checked("CheckBoxCLUTRainBow");
        c.active = Pages()->currentWidget() == lasPlots_;
        return c;
    };
    lasPlots_->MakeTable = [this] { Look.table = &Document.EnsureTable(); };
    // The roles are found after the pickers are filled: a new table chooses them once it is loaded.
    const auto fill = [this] { lasPlots_->FillColumns(PickerNames, RoleForPicker(ColumnRole::Y, 0)); };
    connect(this, &TCSVMainForm::PickersFilled, lasPlots_, fill);
    connect(this, &TCSVMainForm::TableLoaded, lasPlots_, [this, fill](bool anew) {
        fill();
        const TabGrid *table = Document.LoadedTable.get();
        if (!anew || !table || !table->IsLas)
            return;
        lasPlots_->ComboBoxLASY()->setCurrentIndex(0);
        lasPlots_->SelectAllLogs();
        Pages()->setCurrentWidget(lasPlots_);
        lasPlots_->ButtonGO_LASPlotsClick();
    });
}
