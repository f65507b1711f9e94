/*
 * Shows the drill-hole file settings as text in edits, hands them out converted and passes clicks
 * and finished edits on as signals. It keeps no copy of the options: ShowFiles writes the values
 * in, and the getters read the edits anew at each call. Filling does not hold the signals back;
 * whoever receives them has to ask for it and ignore them.
 */
#include "app/drillingpage.h"

#include "app/settingskeys.h"
#include "app/tagguard.h"
#include "core/myutils_convert.h"
#include "core/ui/formstate.h"
#include "core/ui/numberedits.h"
#include "platform/uitext.h"

namespace {
// The null value of the logs for a text that is no number.
constexpr float defaultNullValue = -999.25f;
} // namespace

DrillingPage::DrillingPage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    // The edits report for themselves once finished, so the button is not needed on the page; its
    // connection below stays in place.
    ButtonUpdateDHLog_Data->hide();
    connect(ButtonSelectCollarFile, &QPushButton::clicked, this, &DrillingPage::ChooseCollarClicked);
    connect(EditDHCollar, &LabeledEdit::doubleClicked, this, &DrillingPage::ChooseCollarClicked);
    connect(ButtonSetDHLogFolder, &QPushButton::clicked, this, &DrillingPage::ChooseLogsFolderClicked);
    connect(Button9, &QPushButton::clicked, this, &DrillingPage::ViewCollarClicked);
    connect(ButtonListLogs, &QPushButton::clicked, this, &DrillingPage::ListLogsClicked);
    connect(ButtonUpdateDHLog_Data, &QPushButton::clicked, this, &DrillingPage::Changed);
    for (LabeledEdit *edit : {EditDHCollar, EditDHLogFolder, EditDHNullValue})
        connect(edit, &LabeledEdit::editingFinished, this, &DrillingPage::Changed);
    TakeRealNumbers(EditDHNullValue->edit(), defaultNullValue);
    connect(ListBoxDHLogs, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { Q_EMIT LogChosen(FromUi(item->text())); });
}

std::string DrillingPage::CollarFile() const
{
    return FromUi(EditDHCollar->text());
}

std::string DrillingPage::LogsFolder() const
{
    return FromUi(EditDHLogFolder->text());
}

float DrillingPage::NullValue() const
{
    return StrToFloatDefault(FromUi(EditDHNullValue->text()), defaultNullValue);
}

void DrillingPage::ShowFiles(const std::string &collarFile, const std::string &logsFolder, float nullValue)
{
    EditDHCollar->setText(ToUi(collarFile));
    EditDHLogFolder->setText(ToUi(logsFolder));
    EditDHNullValue->setText(ToUi(FloatShownWhole(nullValue, 9, 2)));
}

void DrillingPage::ChooseCollarFile()
{
    ChooseFileForEdit(EditDHCollar, "*.csv");
}

void DrillingPage::SetLogsFolder(const std::string &folder)
{
    EditDHLogFolder->setText(ToUi(folder));
}

bool DrillingPage::Filling() const
{
    return IsGuarded(GroupBoxDH_Data);
}

void DrillingPage::SetFilling(bool on)
{
    // A flag and not a count: fills do not nest, and the first SetFilling(false) ends the state
    // for everyone.
    GroupBoxDH_Data->setProperty("Tag", on ? 1 : 0);
}

void DrillingPage::SetLogNames(const std::vector<std::string> &names)
{
    ListBoxDHLogs->clear();
    for (const std::string &name : names)
        ListBoxDHLogs->addItem(ToUi(name));
}

// The names come back in the list's own order, which can differ from the order they were given in
// to SetLogNames.
std::vector<std::string> DrillingPage::LogNames() const
{
    std::vector<std::string> names;
    for (int i = 0; i < ListBoxDHLogs->count(); ++i)
        names.push_back(FromUi(ListBoxDHLogs->item(i)->text()));
    return names;
}

void DrillingPage::showEvent(QShowEvent *event)
{
    // Qt also sends a show event when a minimised window is restored, so a receiver of Shown must
    // cope with being told repeatedly while the page stays the chosen one.
    QWidget::showEvent(event);
    Q_EMIT Shown();
}
