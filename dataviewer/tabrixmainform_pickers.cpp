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

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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
    const std::vector<std::string> old = PickerNames;
    ListGridColumns(names, [&](int column) { return FollowColumnName(old, names, column); });
}

void TCSVMainForm::RebuildGrid(const std::function<void()> &rebuild)
{
    // Each column chosen stays on the table column it shows; a column only the grid had (added to it,
    // or a grid without a table) by its name.
    const std::vector<std::string> old = PickerNames;
    std::vector<int> shown(old.size(), -1);
    for (size_t col = 0; col < old.size(); ++col)
        shown[col] = Document.TableColumn(static_cast<int>(col));
    {
        const QScopedValueRollback hold(pickersHeld_, pickersHeld_ + 1);
        rebuild();
    }
    const std::vector<std::string> names = GridColumnNames();
    ListGridColumns(names, [&](int column) {
        if (column < 0 || static_cast<size_t>(column) >= shown.size())
            return -1;
        if (const int now = Document.GridColumn(shown[static_cast<size_t>(column)]); now >= 0)
            return now;
        return FollowColumnName(old, names, column);
    });
}

void TCSVMainForm::ShowTableAgain()
{
    RebuildGrid([this] { Document.TableChanged(); });
}

void TCSVMainForm::ListGridColumns(const std::vector<std::string> &names,
                                   const std::function<int(int)> &follow)
{
    // Following columns is no choice of the user's: a role whose column is gone keeps waiting for its
    // name. The file read again gives each role the column of the name chosen for it, so that a column
    // missing from one reading (a header half written) is taken again when it is back.
    const QScopedValueRollback hold(holdChoices_, holdChoices_ + 1);
    const auto column = [&](ChosenColumns::Slot slot, int now) {
        return RestoringPickerChoices::Active() && chosen_.Chosen(slot) ? chosen_.Find(slot, names)
                                                                        : follow(now);
    };
    PickerNames = names;
    CommandColumn = column(ChosenColumns::Command, CommandColumn);
    SelectionCache.Invalidate();
    {
        const QScopedValueRollback keep(keepPickerChoices_, true);
        FillAnalysisPickers();
    }
    const auto chosen = [&](ChosenColumns::Slot slot, const char *name) {
        return column(slot, xyPlot_->Combo(name)->currentIndex());
    };
    xyPlot_->FillColumns(PickerNames, chosen(ChosenColumns::X, "ComboBoxX"),
                         chosen(ChosenColumns::Y, "ComboBoxY"), chosen(ChosenColumns::Line, "ComboBoxLine"),
                         chosen(ChosenColumns::Link, "ComboBoxLinkCol"),
                         chosen(ChosenColumns::Colour, "ComboBoxColourBy"));
    ApplyFixedRows();
}

int TCSVMainForm::RoleForPicker(ColumnRole role, int least) const
{
    // The columns listed again, or the file read again (a tick, F5): the same table.
    if (keepPickerChoices_ || RestoringPickerChoices::Active())
        return KeepPickerChoice;
    return std::max(RoleColumn(role), least);
}

void TCSVMainForm::NoteChoices()
{
    if (holdChoices_ > 0 || !xyPlot_)
        return;
    const ColumnRoles roles = ChosenRoles();
    chosen_.Note(ChosenColumns::X, PickerNames, roles.x);
    chosen_.Note(ChosenColumns::Y, PickerNames, roles.y);
    chosen_.Note(ChosenColumns::Line, PickerNames, roles.line);
    chosen_.Note(ChosenColumns::Link, PickerNames, roles.link);
    chosen_.Note(ChosenColumns::Colour, PickerNames, Colouring().column);
    chosen_.Note(ChosenColumns::Command, PickerNames, CommandColumn);
}
