// The LINE PLOT page in the viewer window: filled after every load, plotted by its own controls; a
// waveform shred table opens on it, grouped by its first column.

#include "core/ui/radiogroup.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/lineplotpage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "tables/viewerrules.h"
#include "ui_tabrixmainform.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

void TCSVMainForm::ConnectLinePlotPage()
{
    linePlot_ = new LinePlotPage(&Document, ui_->PageControl1);
    AddPage(linePlot_, QStringLiteral("LINE PLOT"));
    linePlot_->ShareCache(&xyPlot_->Cache());
    const auto *dates = findChild<QAction *>(QStringLiteral("XAxisDateFormat"));
    linePlot_->Context = [this, dates] {
        LinePlotContext c;
        c.firstDataRow = std::max(csvData_->CSpinEditFirstData()->value() - 1, 0);
        c.rainbow = options_->Checked("CheckBoxCLUTRainBow");
        c.dashRight = options_->Checked("CheckBoxOptSecondaryAxisDashLine");
        c.dateX = dates && dates->isChecked();
        c.active = Pages()->currentWidget() == linePlot_;
        c.suspended = xyPlot_->ButtonGo()->property("Tag").toInt() != 0;
        return c;
    };
    // Ctrl+P is the previous file of the folder: this item has no shortcut of its own.
    auto *save = new QAction(QStringLiteral("Save Line Chart To default file"), this);
    save->setObjectName(QStringLiteral("SaveLineCharttodefaultfile1"));
    ui_->FileMenu->addAction(save);
    connect(save, &QAction::triggered, this, [this] { linePlot_->ButtonSaveChartImageClick(); });
    connect(linePlot_, &LinePlotPage::Status, this, &TCSVMainForm::SetStatusText);
    // The roles are found after the pickers are filled: a new table chooses them once it is loaded.
    const auto fill = [this] {
        linePlot_->FillColumns(PickerNames, RoleForPicker(ColumnRole::X), RoleForPicker(ColumnRole::Line));
    };
    connect(this, &TCSVMainForm::PickersFilled, linePlot_, fill);
    connect(this, &TCSVMainForm::TableLoaded, linePlot_, fill);
    connect(&Document.Grid, &StringGrid::Reset, linePlot_, &LinePlotPage::GridChanged);
    connect(&Document.Grid, &StringGrid::CellChanged, linePlot_, &LinePlotPage::GridChanged);
    connect(this, &TCSVMainForm::TableLoaded, linePlot_, [this](bool anew) {
        if (!anew || RuleForFile(Document.CurrentFileName) != FileTypeRule::Shred)
            return;
        Pages()->setCurrentWidget(linePlot_);
        linePlot_->ComboBoxFilterLinePlot()->setCurrentIndex(0);
        const QSignalBlocker block(linePlot_->Radio("RadioGroupMultiLine"));
        linePlot_->Radio("RadioGroupMultiLine")->setItemIndex(1);
        linePlot_->RadioGroupMultiLineClick();
    });
}
