/*
 * Turns the data grid into depth intervals on a button press and shows them in the page's own
 * Result grid. The three column pickers are refilled through ColumnNames when the page is shown,
 * and their indices become the column numbers given to CompositeIntervals. What that call leaves
 * in Result is what view_ displays and what SaveToFile1Click writes. The callbacks FirstDataRow,
 * TableFolder and ColumnNames are optional: each is tested before it is called.
 */
#include "dataviewer/compositingpage.h"
#include "dataviewer/columnpickers.h"

#include "core/ui/hourglass.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/compositing.h"
#include "tables/ui/stringgridview.h"
#include "ui_compositingpage.h"

#include <QMenu>

CompositingPage::CompositingPage(const StringGrid *dataGrid, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::CompositingPage>()), data_(dataGrid)
{
    ui_->setupUi(this);
    QFont courier(QStringLiteral("Courier New"));
    courier.setPixelSize(13);
    Result.Font = courier;
    Result.DefaultColWidth = 100;
    Result.FixedCols = 0;
    view_ = new StringGridView(&Result, ui_->GridHolder);
    view_->setObjectName(QStringLiteral("StringGridDepthFromTo"));
    ui_->gridLayout->addWidget(view_);
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenuDepthFromTo"));
    // The window connects the command: its commands are all its own.
    QAction *save = popup_->addAction(QStringLiteral("Save To File"));
    save->setObjectName(QStringLiteral("SaveToFileDepthFromTo"));
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in its viewport's coordinates, so the viewport, not the
    // view itself, maps it to the screen.
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popup_->popup(view_->viewport()->mapToGlobal(pos)); });
    connect(ui_->ButtonGoCompositing, &QPushButton::clicked, this,
            &CompositingPage::ButtonGoCompositingClick);
}

// Defined here because unique_ptr needs the complete Ui::CompositingPage to delete it, and the
// header only declares that class.
CompositingPage::~CompositingPage() = default;

QComboBox *CompositingPage::ComboBoxHoleID() const
{
    return ui_->ComboBoxHoleID;
}

QComboBox *CompositingPage::ComboBoxDepth() const
{
    return ui_->ComboBoxDepth;
}

QComboBox *CompositingPage::ComboBoxCompositing() const
{
    return ui_->ComboBoxCompositing;
}

QCheckBox *CompositingPage::CheckBoxCaseSensitive() const
{
    return ui_->CheckBoxCaseSensitive;
}

QCheckBox *CompositingPage::CheckBoxComposotingFromTo() const
{
    return ui_->CheckBoxComposotingFromTo;
}

void CompositingPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (ColumnNames)
        SetColumnNames(ColumnNames());
}

void CompositingPage::SetColumnNames(const std::vector<std::string> &names)
{
    // Showing the page again with unchanged columns leaves the lists, and so the user's picks,
    // alone.
    if (names == names_)
        return;
    names_ = names;
    const QStringList items = PickerItems(names);
    // The hole list starts with "no hole": the whole table is then one hole.
    for (QComboBox *box : {ui_->ComboBoxHoleID, ui_->ComboBoxDepth, ui_->ComboBoxCompositing}) {
        SetPickerItems(box, box == ui_->ComboBoxHoleID ? QStringList{QStringLiteral("(one hole)")} + items
                                                       : items);
        // Only the hole list falls back to its first entry; the depth and value lists may stay at
        // -1 until the user picks.
        if (box == ui_->ComboBoxHoleID && box->currentIndex() < 0)
            box->setCurrentIndex(0);
    }
}

void CompositingPage::ButtonGoCompositingClick()
{
    CompositingColumns columns;
    // The extra first entry shifts the hole list by one: index 3 means column 2, and index 0 gives
    // -1, no hole column.
    columns.hole = ui_->ComboBoxHoleID->currentIndex() - 1;
    columns.depth = ui_->ComboBoxDepth->currentIndex();
    columns.value = ui_->ComboBoxCompositing->currentIndex();
    columns.caseSensitive = ui_->CheckBoxCaseSensitive->isChecked();
    columns.depthFromTo = ui_->CheckBoxComposotingFromTo->isChecked();
    // A list without a selection reports -1, which the subtraction turns into -2; this brings it
    // back to -1.
    columns.hole = std::max(columns.hole, -1);
    int64_t intervals = 0;
    bool done = false;
    {
        // The inner block ends the busy state before the message below can open.
        HourGlass busy;
        done = CompositeIntervals(*data_, FirstDataRow ? FirstDataRow() : 1, columns, Result, intervals);
    }
    if (!done) {
        ShowMessage("Select appropriate fields!");
        return;
    }
    // The column count is known only after compositing, so the widths are set here, one default
    // width for each column.
    Result.SetColWidths(std::vector<int>(static_cast<size_t>(Result.ColCount()), Result.DefaultColWidth));
}

// False covers both a cancelled dialog and a failed write; only the failed write shows an error.
bool CompositingPage::SaveToFile1Click()
{
    FileDialogOptions o;
    o.caption = "Save To File";
    o.defaultExtension = "csv";
    o.filter = "Comma Separated Values (*.csv)";
    o.folder = TableFolder ? TableFolder() : std::string();
    const auto name = UserInteraction().SaveFile(o);
    if (!name)
        return false;
    std::string reason;
    if (!StringGridToCSV(&Result, *name, &reason)) {
        ShowError("Error Saving File: " + *name + "\r\n" + reason, "File Error");
        return false;
    }
    return true;
}
