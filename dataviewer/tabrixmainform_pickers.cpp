// The viewer window's column pickers: every page that picks a column lists the grid's columns, and
// follows them when they change.

#include "dataviewer/columnpickers.h"
#include "dataviewer/rangespage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/updatepage.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "tables/viewerrules.h"

#include <QComboBox>
#include <QScopedValueRollback>
#include <QSpinBox>

void TCSVMainForm::FillAnalysisPickers()
{
    ranges_->FillPickers(PickerNames);
    update_->FillPickers(PickerNames);
    Q_EMIT PickersFilled();
}

std::vector<std::string> TCSVMainForm::GridColumnNames() const
{
    const ::StringGrid &grid = Document.Grid;
    const int labelRow = csvData_->CSpinEditLabels()->value() - 1;
    return labelRow >= 0 && labelRow < grid.RowCount() ? grid.Row(labelRow)
                                                       : GeneratedColumnNames(grid.ColCount());
}

void TCSVMainForm::FollowGridColumns()
{
    if (pickersHeld_ > 0 || !update_ || !xyPlot_)
        return;
    std::vector<std::string> names = GridColumnNames();
    if (names == PickerNames)
        return;
    const std::vector<std::string> old = std::move(PickerNames);
    PickerNames = std::move(names);
    const auto follow = [&](int column) { return FollowColumnName(old, PickerNames, column); };
    CommandColumn = follow(CommandColumn);
    Look.colour = follow(Look.colour);
    Look.distinctValues.clear();
    SelectionCache.Invalidate();
    {
        const QScopedValueRollback keep(keepPickerChoices_, true);
        FillAnalysisPickers();
    }
    const auto chosen = [&](const char *name) { return follow(xyPlot_->Combo(name)->currentIndex()); };
    xyPlot_->FillColumns(PickerNames, chosen("ComboBoxX"), chosen("ComboBoxY"), chosen("ComboBoxLine"),
                         chosen("ComboBoxLinkCol"), chosen("ComboBoxColourBy"));
    ApplyFixedRows();
}
