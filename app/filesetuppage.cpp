/*
 * Holds the project's file choice in its widgets alone: the mask, the ticked types and the files
 * found are read back from them, with no copy kept beside them. The page doesn't scan. The button,
 * Enter in the mask field and applying the types all end in FilterClicked, and the names found
 * come back through SetFiles.
 */
#include "app/filesetuppage.h"

#include "app/projectscan.h"
#include "platform/uitext.h"

#include <QKeyEvent>

FileSetupPage::FileSetupPage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    for (const char *text : {"*.mdb", "*.tem", "*.cdi", "*.awb", "*.mtm", "*.ipm"}) {
        auto *item = new QListWidgetItem(QString::fromLatin1(text), CheckListBoxFileTypes);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    connect(Button3, &QPushButton::clicked, this, &FileSetupPage::FilterClicked);
    connect(ButtonSaveFileTypes_ToINI, &QPushButton::clicked, this, &FileSetupPage::SaveFileTypesClicked);
    connect(ButtonsaveAndRestart, &QPushButton::clicked, this, &FileSetupPage::SaveAndRestartClicked);
    connect(CheckBoxFileNameForLineNo, &QCheckBox::clicked, this,
            &FileSetupPage::CheckBoxFileNameForLineNoClick);
    connect(CheckBoxOverrideFileTypes, &QCheckBox::clicked, this,
            &FileSetupPage::CheckBoxOverrideFileTypesClick);
    connect(ButtonApplyFileTypes, &QPushButton::clicked, this, &FileSetupPage::ButtonApplyFileTypesClick);
    // Return and Enter are caught before the line edit sees them; eventFilter passes other keys
    // on.
    EditFilenameMask->installEventFilter(this);
}

void FileSetupPage::AddGroup(QWidget *group)
{
    group->setParent(this);
    fileSetupColumns->addWidget(group);
}

void FileSetupPage::CheckBoxOverrideFileTypesClick()
{
    // Follows the box as it stands, so it can be called after a click or after setting the box
    // from code.
    const bool override = CheckBoxOverrideFileTypes->isChecked();
    CheckListBoxFileTypes->setEnabled(override);
    ButtonApplyFileTypes->setEnabled(override);
}

void FileSetupPage::ButtonApplyFileTypesClick()
{
    const std::string types = CheckedFileTypes();
    // The mask is set before the signal goes out, so a slot called directly by it already reads
    // the new one.
    SetFilenameMask(types.empty() ? "*.mdb" : types);
    Q_EMIT FilterClicked();
}

bool FileSetupPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditFilenameMask && event->type() == QEvent::KeyPress &&
        EditFilenameMaskKeyDown(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool FileSetupPage::EditFilenameMaskKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    Q_EMIT FilterClicked();
    return true;
}

void FileSetupPage::CheckBoxFileNameForLineNoClick()
{
    // Cleared before the test, so unticking the box leaves the list empty.
    ListBoxLineNoList->clear();
    if (!CheckBoxFileNameForLineNo->isChecked())
        return;
    const int n = CSpinEditLineFilterCharLength->value();
    // With a length of 5, "10010_a.tem" is listed as "10010"; a shorter name is taken whole. Names
    // with the same beginning give repeated entries.
    for (int i = 0; i < FileListBox->count(); ++i)
        ListBoxLineNoList->addItem(FileListBox->item(i)->text().left(n));
}

std::string FileSetupPage::CheckedFileTypes() const
{
    std::string out;
    // Goes in list order, not in the order of ticking: "*.mdb" and "*.cdi" ticked give
    // "*.mdb;*.cdi", and no tick gives an empty string.
    for (int i = 0; i < CheckListBoxFileTypes->count(); ++i)
        if (CheckListBoxFileTypes->item(i)->checkState() == Qt::Checked)
            out += (out.empty() ? "" : ";") + FromUi(CheckListBoxFileTypes->item(i)->text());
    return out;
}

// Only adds ticks: types ticked before stay so. The comparison is exact, so "*.MDB" doesn't match
// "*.mdb", and a pattern without an item is passed over uncounted.
int FileSetupPage::CheckFileTypes(const std::string &masks)
{
    int ticked = 0;
    for (const auto &mask : SplitMasks(masks))
        for (int i = 0; i < CheckListBoxFileTypes->count(); ++i)
            if (FromUi(CheckListBoxFileTypes->item(i)->text()) == mask) {
                CheckListBoxFileTypes->item(i)->setCheckState(Qt::Checked);
                ++ticked;
            }
    return ticked;
}

bool FileSetupPage::OverrideFileTypes() const
{
    return CheckBoxOverrideFileTypes->isChecked();
}

void FileSetupPage::OverrideWith(const std::string &fileTypes)
{
    CheckBoxOverrideFileTypes->setChecked(true);
    // setChecked doesn't emit clicked, so the handler is called by hand to enable the type list
    // and its button.
    CheckBoxOverrideFileTypesClick();
    // Empty types still turn the override on but leave the mask and ticks as they were.
    if (!fileTypes.empty()) {
        SetFilenameMask(fileTypes);
        CheckFileTypes(fileTypes);
    }
}

std::string FileSetupPage::FilenameMask() const
{
    return FromUi(EditFilenameMask->text());
}

void FileSetupPage::SetFilenameMask(const std::string &mask)
{
    EditFilenameMask->setText(ToUi(mask));
}

void FileSetupPage::SetFiles(const std::vector<std::string> &names)
{
    QStringList items;
    items.reserve(static_cast<int>(names.size()));
    for (const auto &name : names)
        items.append(ToUi(name));
    FileListBox->clear();
    FileListBox->addItems(items);
}

std::vector<std::string> FileSetupPage::Files() const
{
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(FileListBox->count()));
    for (int i = 0; i < FileListBox->count(); ++i)
        names.push_back(FromUi(FileListBox->item(i)->text()));
    return names;
}
