// The Histogram page in the viewer window: filled after every load; a histogram file opens on it.

#include "dataviewer/histogrampage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "platform/interaction.h"
#include "ui_tabrixmainform.h"

#include <QSpinBox>

// Keeps a histogram page in step with the data grid: filled pickers renew its column lists, and a
// reset or an edited cell reaches it as a grid change. The page asks for its surroundings through
// a callback, so it gets current values.
void TCSVMainForm::ConnectHistogramPage()
{
    histogram_ = new HistogramPage(&Document, &Look, ui_->PageControl1);
    AddPage(histogram_, QStringLiteral("Histogram"));
    histogram_->Context = [this] {
        HistogramContext c;
        // The box counts from 1: 3 gives row 2, while 0 is held at 0.
        c.firstDataRow = std::max(csvData_->CSpinEditFirstData()->value() - 1, 0);
        c.active = Pages()->currentWidget() == histogram_;
        return c;
    };
    connect(this, &TCSVMainForm::PickersFilled, histogram_, [this] { histogram_->FillColumns(PickerNames); });
    connect(&Document.Grid, &StringGrid::Reset, histogram_, &HistogramPage::GridChanged);
    connect(&Document.Grid, &StringGrid::CellChanged, histogram_, &HistogramPage::GridChanged);
}

bool TCSVMainForm::OpenHistogramFile(const std::string &fileName)
{
    std::string reason;
    if (!histogram_->ShowHistogramFile(fileName, reason)) {
        ShowError("Cannot open " + fileName + ": " + reason + ".\r\nThe table shown stays as it was.",
                  "File Error");
        return false;
    }
    // Only after success, so a failed file leaves the current page in front.
    Pages()->setCurrentWidget(histogram_);
    return true;
}
