// The Multi XY Plot page in the viewer window: its panels take the XY plot's columns and options; an
// induced-polarisation ".out" table opens on it with the phase columns chosen.

#include "dataviewer/multixypage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "tables/viewerrules.h"
#include "ui_tabrixmainform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

void TCSVMainForm::ConnectMultiXY()
{
    multiXY_ = new MultiXYPage(&Document, ui_->PageControl1);
    AddPage(multiXY_, QStringLiteral("Multi XY Plot"));
    multiXY_->Context = [this] {
        MultiXYContext c;
        c.xColumn = RoleColumn(ColumnRole::X);
        c.yColumn = RoleColumn(ColumnRole::Y);
        c.lineColumn = RoleColumn(ColumnRole::Line);
        c.invertY = xyPlot_->Check("CheckBoxInvertY")->isChecked();
        c.symbolStyle = std::max(xyPlot_->Combo("ComboBoxSymbolStyle")->currentIndex(), 0);
        c.rainbow = options_->Checked("CheckBoxCLUTRainBow");
        c.firstDataRow = std::max(csvData_->CSpinEditFirstData()->value() - 1, 0);
        c.labelRow = csvData_->CSpinEditLabels()->value() - 1;
        return c;
    };
    connect(this, &TCSVMainForm::PickersFilled, multiXY_, [this] { multiXY_->FillColumns(PickerNames); });
    // The filter lists the lines of the XY plot's line column: made again when its pickers are.
    connect(xyPlot_, &XYPlotPage::ColumnsFilled, multiXY_, &MultiXYPage::FillFilterList);
    connect(this, &TCSVMainForm::TableLoaded, multiXY_, [this](bool anew) {
        multiXY_->FillColumns(PickerNames);
        if (!anew || !Document.LoadedTable || RuleForFile(Document.CurrentFileName) != FileTypeRule::Out)
            return;
        // A pseudo-section: stations along, depth down, the phase columns as panels.
        FillXYPlotColumns(nullptr);
        xyPlot_->Combo("ComboBoxSymbolStyle")->setCurrentIndex(12);
        xyPlot_->Check("CheckBoxInvertY")->setChecked(true);
        Pages()->setCurrentWidget(multiXY_);
        multiXY_->AutoSelectMultiXYItems("phz");
    });
}
