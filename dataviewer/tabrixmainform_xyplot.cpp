// The XY PLOT page in the viewer window: made once, filled after every load, plotted when shown.

#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "tables/ui/projectionchooser.h"
#include "tables/ui/stringgridview.h"
#include "ui_tabrixmainform.h"

#include <QMenu>
#include <QSpinBox>
#include <QTimer>

void TCSVMainForm::ConnectXYPlot()
{
    xyPlot_ = new XYPlotPage(&Document, ui_->PageControl1);
    AddPage(xyPlot_, QStringLiteral("XY PLOT"));

    // The plot's two menu items: plotting again on every change of the pickers, and X read as dates.
    auto *autoUpdate = new QAction(QStringLiteral("Auto Update XY Plot"), this);
    autoUpdate->setObjectName(QStringLiteral("MenuAutoUpdateXYPlot"));
    autoUpdate->setCheckable(true);
    autoUpdate->setChecked(true);
    auto *dates = new QAction(QStringLiteral("X Axis - DateFormat"), this);
    dates->setObjectName(QStringLiteral("XAxisDateFormat"));
    dates->setCheckable(true);
    ui_->ToolsMenu->addSeparator();
    ui_->ToolsMenu->addAction(autoUpdate);
    ui_->ToolsMenu->addAction(dates);
    for (QAction *action : {autoUpdate, dates})
        connect(action, &QAction::triggered, this, [this] {
            if (Pages()->currentWidget() == xyPlot_)
                xyPlot_->ButtonGoClick();
        });

    xyPlot_->Context = [this, autoUpdate, dates] {
        XYPlotContext c;
        c.firstDataRow = std::max(csvData_->CSpinEditFirstData()->value() - 1, 0);
        c.labelRow = csvData_->CSpinEditLabels()->value() - 1;
        c.commandColumn = CommandColumn;
        c.rainbow = options_->Checked("CheckBoxCLUTRainBow");
        c.dateX = dates->isChecked();
        c.autoUpdate = autoUpdate->isChecked();
        c.active = Pages()->currentWidget() == xyPlot_;
        return c;
    };
    xyPlot_->ChooseCoordSys = [this]() -> std::optional<std::string> {
        TProjectionChooser chooser(this);
        if (chooser.exec() != QDialog::Accepted)
            return std::nullopt;
        return chooser.CoordSys();
    };
    connect(Pages(), &QTabWidget::currentChanged, this, [this, autoUpdate] {
        if (Pages()->currentWidget() == xyPlot_ && autoUpdate->isChecked())
            xyPlot_->ButtonGoClick();
    });
    connect(&Document.Grid, &StringGrid::Reset, xyPlot_, &XYPlotPage::GridChanged);
    connect(&Document.Grid, &StringGrid::CellChanged, xyPlot_, &XYPlotPage::GridChanged);
    connect(xyPlot_, &XYPlotPage::GridEdited, this, [this] { StringGrid()->viewport()->update(); });
    connect(xyPlot_, &XYPlotPage::GotoGridRow, this, [this](int gridRow) {
        ShowCsvData();
        // Scrolled once the page is laid out: a page just brought to the front has no size yet.
        QTimer::singleShot(0, this, [this, gridRow] {
            StringGridModel *model = StringGrid()->Model();
            const QModelIndex at =
                model->Transposed() ? model->index(0, gridRow) : model->index(model->ModelRow(gridRow), 0);
            if (at.isValid())
                StringGrid()->scrollTo(at, QAbstractItemView::PositionAtTop);
        });
    });
}

void TCSVMainForm::FillXYPlotColumns(bool show, int colour)
{
    xyPlot_->FillColumns(PickerNames, Roles.x, Roles.y, Roles.line, Roles.link, colour);
    if (!show)
        return;
    if (Roles.x >= 0 && Roles.y >= 0) {
        // Turning to the page plots when "Auto Update XY Plot" is ticked; otherwise it is plotted here.
        const auto *autoUpdate = findChild<QAction *>(QStringLiteral("MenuAutoUpdateXYPlot"));
        const bool plotsWhenShown = Pages()->currentWidget() != xyPlot_ && autoUpdate->isChecked();
        Pages()->setCurrentWidget(xyPlot_);
        if (!plotsWhenShown)
            xyPlot_->ButtonGoClick();
    } else {
        ShowCsvData();
    }
}

void TCSVMainForm::ShowLineOnXYPlot(const std::string &line)
{
    xyPlot_->HighlightLine(line);
}
