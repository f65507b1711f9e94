// The XY PLOT page in the viewer window: made once, filled after every load, plotted when shown.

#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "tables/ui/projectionchooser.h"
#include "tables/ui/stringgridview.h"
#include "ui_tabrixmainform.h"

#include <QMenu>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <optional>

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
    xyPlot_->ChooseCoordSys = [this] { return ChooseCoordSys(this); };
    connect(this, &TCSVMainForm::PageChosen, this, [this, autoUpdate] {
        if (Pages()->currentWidget() == xyPlot_ && autoUpdate->isChecked())
            xyPlot_->ButtonGoClick();
    });
    // A range typed for the last table's colour column: the grid paints by the new table's range.
    connect(this, &TCSVMainForm::TableLoaded, xyPlot_, [this](bool anew) {
        if (anew && xyPlot_->ForgetTypedRange())
            ShowRoleColours();
    });
    connect(&Document.Grid, &StringGrid::Reset, xyPlot_, &XYPlotPage::GridChanged);
    connect(&Document.Grid, &StringGrid::CellChanged, xyPlot_, &XYPlotPage::GridChanged);
    // A role chosen on the page or by a command: the headers of every grid show it in its colour.
    connect(xyPlot_, &XYPlotPage::RolesChanged, this, &TCSVMainForm::ShowRoleColours);
    connect(xyPlot_, &XYPlotPage::ColouringChanged, this, &TCSVMainForm::ShowRoleColours);
    // Cleared while its column is missing, the colour column waits for it no more.
    connect(xyPlot_, &XYPlotPage::ColourColumnCleared, this,
            [this] { chosen_.Forget(ChosenColumns::Colour); });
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

int TCSVMainForm::RoleColumn(ColumnRole role) const
{
    return xyPlot_ ? xyPlot_->RoleColumn(role) : -1;
}

void TCSVMainForm::SetRoleColumn(ColumnRole role, int column)
{
    xyPlot_->SetRoleColumn(role, column);
}

ColumnRoles TCSVMainForm::ChosenRoles() const
{
    ColumnRoles roles;
    roles.x = RoleColumn(ColumnRole::X);
    roles.y = RoleColumn(ColumnRole::Y);
    roles.line = RoleColumn(ColumnRole::Line);
    roles.link = RoleColumn(ColumnRole::Link);
    return roles;
}

ColourChoice TCSVMainForm::Colouring() const
{
    return xyPlot_ ? xyPlot_->Colouring() : ColourChoice{};
}

void TCSVMainForm::SetColouring(const ColourChoice &choice)
{
    xyPlot_->SetColouring(choice);
}

RowColours TCSVMainForm::ColoursNow()
{
    const int column = Colouring().column;
    const int first = std::max(csvData_->CSpinEditFirstData()->value() - 1, 0);
    return ColoursOfColumn(xyPlot_->ColouringRule(), &Document.Grid, Document.LoadedTable.get(), column,
                           Document.TableColumn(column), first, Document.DistinctColours, first,
                           Document.Grid.RowCount());
}

void TCSVMainForm::FillXYPlotColumns(const ColumnRoles *found, std::optional<int> colour)
{
    const ColumnRoles roles = found ? *found : ChosenRoles();
    {
        // The pickers are emptied and chosen one by one: they are noted once all are chosen.
        const QScopedValueRollback hold(holdChoices_, holdChoices_ + 1);
        xyPlot_->FillColumns(PickerNames, roles.x, roles.y, roles.line, roles.link,
                             colour.value_or(Colouring().column));
    }
    // A picker emptied while it was filled tells no change.
    ShowRoleColours();
    if (!found)
        return;
    if (roles.xyFound()) {
        // Turning to the page plots when "Auto Update XY Plot" is ticked; otherwise it is plotted here.
        const auto *autoUpdate = findChild<QAction *>(QStringLiteral("MenuAutoUpdateXYPlot"));
        const bool plotsWhenShown = Pages()->currentWidget() != xyPlot_ && autoUpdate->isChecked();
        Pages()->setCurrentWidget(xyPlot_);
        if (!plotsWhenShown) {
            xyPlot_->ButtonGoClick();
            frontPageRefreshed_ = true;
        }
    } else {
        ShowCsvData();
    }
}

void TCSVMainForm::ShowLineOnXYPlot(const std::string &line)
{
    xyPlot_->HighlightLine(line);
}
