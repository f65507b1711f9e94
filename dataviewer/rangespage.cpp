/*
 * Puts the grid's rows into classes of one column's values and keeps the result in Grid, which
 * view_ shows. Button17Click can fill the limits from the table's statistics, Button18Click turns
 * limits and increment into classes and fills Grid, and the copy and sort then work on whatever
 * Grid holds. The picker's index is a grid column throughout; only the statistics need it
 * translated to a table column.
 */
#include "dataviewer/rangespage.h"
#include "dataviewer/columnpickers.h"

#include "core/myutils_convert.h"
#include "core/ui/hourglass.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/uitext.h"
#include "tables/viewerdocument.h"
#include "tables/viewergrid.h"
#include "tables/viewerranges.h"
#include "ui_rangespage.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

std::string TableName(const ViewerDocument &document)
{
    return document.CurrentFileName.empty() ? std::string("the table") : document.CurrentFileName;
}

} // namespace

RangesPage::RangesPage(ViewerDocument *document, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::RangesPage>()), document_(document)
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("TabSheetRanges"));
    Grid.SetColCount(6);
    Grid.DefaultColWidth = 120;
    Grid.FixedRows = 1;
    view_ = new StringGridView(&Grid, ui_->GridHolder);
    view_->setObjectName(QStringLiteral("StringGridRanges"));
    ui_->gridLayout->addWidget(view_);
    connect(ui_->Button17, &QPushButton::clicked, this, [this] { Button17Click(); });
    connect(ui_->Button18, &QPushButton::clicked, this, [this] { Button18Click(); });
}

RangesPage::~RangesPage() = default;

void RangesPage::FillPickers(const std::vector<std::string> &names)
{
    SetPickerItems(ui_->ComboBoxRangeField, PickerItems(names));
}

bool RangesPage::ClearFigures()
{
    // Read before the rows go, because afterwards the count no longer tells whether there was a
    // result.
    const bool listed = Grid.RowCount() > 0;
    Grid.SetRowCount(0);
    return listed;
}

void RangesPage::Button17Click()
{
    // The table is asked for through EnsureTable here, whereas Button18Click stops when
    // LoadedTable is null.
    TabGrid &table = document_->EnsureTable();
    // The picker lists the grid's columns; the statistics are the table's.
    const int field = ui_->ComboBoxRangeField->currentIndex();
    // The index is -1 while nothing is chosen; the upper bound guards against a picker that lists
    // more columns than the grid now has.
    if (field < 0 || field >= document_->Grid.ColCount())
        return;
    const int column = document_->TableColumn(field);
    if (column < 0) {
        ShowMessage("Column " + FromUi(ui_->ComboBoxRangeField->currentText()) + " of " +
                        TableName(*document_) +
                        " was added to the grid: it has no statistics of the table to take the minimum and "
                        "maximum from.",
                    "Ranges");
        return;
    }
    StatsCalculator *stats = table.GetColumnStats(column);
    if (!stats)
        return;
    // A column can have statistics and still hold only text; the two counts together tell whether
    // there is a number to take limits from.
    if (stats->Floats() + stats->Ints() == 0) {
        ShowMessage("Column " + FromUi(ui_->ComboBoxRangeField->currentText()) + " of " +
                        TableName(*document_) +
                        " holds no numbers: it has no minimum or maximum to put into classes.",
                    "Ranges");
        return;
    }
    // Statistic 5 is used as the minimum and 6 as the maximum. They are only put in the edits, so
    // the user can change them before Button18Click reads them.
    ui_->LERangeMin->setText(ToUi(stats->GetStatText(5)));
    ui_->LERangeMax->setText(ToUi(stats->GetStatText(6)));
}

bool RangesPage::Button18Click()
{
    if (!document_->LoadedTable) {
        ShowMessage("Error!");
        return false;
    }
    const TabGrid &table = *document_->LoadedTable;
    // The classes are made of the grid's cells: the picker's column is a grid column.
    const int field = ui_->ComboBoxRangeField->currentIndex();
    if (field < 0 || field >= document_->Grid.ColCount()) {
        ShowMessage("Field choice Error!");
        return false;
    }
    std::string error;
    // The three texts go in as typed; an error text that stays empty is the sign that the classes
    // can be used.
    const std::vector<RangeClass> classes =
        RangeClasses(FromUi(ui_->LERangeMin->text()), FromUi(ui_->LERangeMax->text()),
                     FromUi(ui_->LERangeInc->text()), error);
    if (!error.empty()) {
        ShowMessage(error);
        return false;
    }
    // FirstDataRow is an index and RowCount a count: a table of one heading row has 1 and 1, so
    // there is nothing to classify.
    if (table.FirstDataRow >= table.RowCount) {
        ShowMessage(TableName(*document_) + " has no data rows to put into classes.", "Ranges");
        return false;
    }
    // Made after the checks, so the early returns never create it; it lives until the function
    // returns.
    HourGlass busy;
    // The increment text is read again as a number, with 1 used if it cannot be parsed.
    const double increment = StrToDoubleDefault(FromUi(ui_->LERangeInc->text()), 1);
    const int placed = FillRangeGrid(document_->Grid, table.FirstDataRow, field, classes, increment, Grid);
    // Still a success for the caller: the grid was filled, only no row found a class.
    if (placed == 0)
        ShowMessage("No value of column " + FromUi(ui_->ComboBoxRangeField->currentText()) + " of " +
                        TableName(*document_) + " falls into a class between the min and max given.",
                    "Ranges");
    return true;
}

void RangesPage::Button19Click(const std::string &separator)
{
    HourGlass busy;
    // The corners are inclusive and the heading row is part of the block: 6 columns and 11 rows
    // give 5 and 10 as the far corner.
    const GridBlock all{0, 0, Grid.ColCount() - 1, Grid.RowCount() - 1};
    ProgramShell().SetClipboardText(BlockText(Grid, all, separator));
}

void RangesPage::SortByRangeIndex()
{
    // Without columns the last index would be -1, so there is nothing to sort by.
    if (Grid.ColCount() > 0)
        SortStringGridByColumn(&Grid, Grid.ColCount() - 1, false, true);
}

QComboBox *RangesPage::ComboBoxRangeField() const
{
    return ui_->ComboBoxRangeField;
}

QLineEdit *RangesPage::LERangeMin() const
{
    return ui_->LERangeMin;
}

QLineEdit *RangesPage::LERangeMax() const
{
    return ui_->LERangeMax;
}

QLineEdit *RangesPage::LERangeInc() const
{
    return ui_->LERangeInc;
}

QPushButton *RangesPage::Button19() const
{
    return ui_->Button19;
}

QPushButton *RangesPage::Button20() const
{
    return ui_->Button20;
}
