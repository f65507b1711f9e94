/*
 * Connects the controls of the group: the buttons and the Return key become signals for the owner
 * to act on, while a click on a listed file is handled here and reads that file's first line into
 * both field lists.
 */
#include "app/cleanfilesgroup.h"

#include "app/filemasklist.h"
#include "platform/uitext.h"
#include "tables/layerfiles.h"

#include <filesystem>

CleanFilesGroup::CleanFilesGroup(QWidget *parent) : QGroupBox(parent)
{
    setupUi(this);
    FileListBox2->setProperty("Tag", 1);
    connect(Button12, &QPushButton::clicked, this, &CleanFilesGroup::FilterClicked);
    connect(Edit2, &QLineEdit::returnPressed, this, [this] { Q_EMIT FilterKey(Qt::Key_Return); });
    connect(FileListBox2, &QListWidget::itemClicked, this, &CleanFilesGroup::FileListBox2Click);
    connect(Button13, &QPushButton::clicked, this, &CleanFilesGroup::ProcessClicked);
}

void CleanFilesGroup::FileListBox2Click()
{
    // Without a filtered list and a current row the field lists keep their names.
    if (!FileListFiltered(FileListBox2) || !FileListBox2->currentItem())
        return;
    ListBoxSeq_field->clear();
    ListBoxSeq_Key->clear();
    const std::filesystem::path file =
        std::filesystem::path(ShownFolder(FileListBox2)) / FromUi(FileListBox2->currentItem()->text());
    // Both lists get the same names in the same order, so a row number means the same field in
    // either.
    for (const std::string &name : FirstLineFields(file.string())) {
        ListBoxSeq_Key->addItem(ToUi(name));
        ListBoxSeq_field->addItem(ToUi(name));
    }
}

int CleanFilesGroup::KeyIndex() const
{
    return LastSelectedRow(ListBoxSeq_Key);
}

int CleanFilesGroup::FieldIndex() const
{
    return LastSelectedRow(ListBoxSeq_field);
}
