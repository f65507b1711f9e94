/*
 * Fills the four column pickers and keeps each second end in step with its first. FillPickers
 * gives the same item list to all four, so an index means the same column in each, and the two
 * change handlers can copy or advance an index without looking up a name. The accessors hand out
 * widgets that still belong to the page.
 */
#include "dataviewer/outputtoolspage.h"
#include "dataviewer/columnpickers.h"

#include "platform/uitext.h"
#include "ui_outputtoolspage.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

OutputToolsPage::OutputToolsPage(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::OutputToolsPage>())
{
    // Has to run first: it creates the widgets that the connections below use.
    ui_->setupUi(this);
    setObjectName(QStringLiteral("TabSheetOutputTools"));
    // activated is sent for a user's choice only, so an index set from code does not move the
    // second end.
    connect(ui_->ComboBoxPX1, &QComboBox::activated, this, &OutputToolsPage::ComboBoxPX1Change);
    connect(ui_->ComboBoxPY1, &QComboBox::activated, this, &OutputToolsPage::ComboBoxPY1Change);
    connect(ui_->Button7, &QPushButton::clicked, this, &OutputToolsPage::SaveClicked);
}

OutputToolsPage::~OutputToolsPage() = default;

void OutputToolsPage::FillPickers(const std::vector<std::string> &names)
{
    const QStringList items = PickerItems(names);
    for (QComboBox *box : {ui_->ComboBoxPX1, ui_->ComboBoxPY1, ui_->ComboBoxPX2, ui_->ComboBoxPY2})
        SetPickerItems(box, items);
}

void OutputToolsPage::ComboBoxPX1Change()
{
    ui_->ComboBoxPX2->setCurrentIndex(ui_->ComboBoxPX1->currentIndex());
}

void OutputToolsPage::ComboBoxPY1Change()
{
    // With five items, Y1 at 3 puts Y2 at 4; Y1 at 4 gives 5, past the end, so Y2 is cleared. With
    // nothing chosen in Y1 (-1), Y2 goes to the first item.
    const int next = ui_->ComboBoxPY1->currentIndex() + 1;
    ui_->ComboBoxPY2->setCurrentIndex(next < ui_->ComboBoxPY2->count() ? next : -1);
}

void OutputToolsPage::AddMemoLine(const std::string &line)
{
    ui_->MemoMIOutput->appendPlainText(ToUi(line));
}

QComboBox *OutputToolsPage::ComboBoxPX1() const
{
    return ui_->ComboBoxPX1;
}

QComboBox *OutputToolsPage::ComboBoxPY1() const
{
    return ui_->ComboBoxPY1;
}

QComboBox *OutputToolsPage::ComboBoxPX2() const
{
    return ui_->ComboBoxPX2;
}

QComboBox *OutputToolsPage::ComboBoxPY2() const
{
    return ui_->ComboBoxPY2;
}

QCheckBox *OutputToolsPage::CheckBoxSaveAllFields() const
{
    return ui_->CheckBoxSaveAllFields;
}

QPushButton *OutputToolsPage::Button7() const
{
    return ui_->Button7;
}

QPlainTextEdit *OutputToolsPage::MemoMIOutput() const
{
    return ui_->MemoMIOutput;
}
