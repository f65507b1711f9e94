/*
 * Prepares a request to combine slice files. A click in the filtered file list sets the order of
 * the files, reads the field names from the clicked file and refreshes the sample column name.
 * Request() then gathers the controls as they stand, and the combining itself is left to whoever
 * handles CombineClicked.
 */
#include "app/combineslicesgroup.h"

#include "app/filemasklist.h"
#include "platform/uitext.h"
#include "tables/layerfiles.h"

#include <filesystem>

CombineSlicesGroup::CombineSlicesGroup(QWidget *parent) : QGroupBox(parent)
{
    setupUi(this);
    FileListBox1->setProperty("Tag", 1);
    connect(ButtonFilter, &QPushButton::clicked, this, &CombineSlicesGroup::FilterClicked);
    connect(EditCombFileFilter, &QLineEdit::returnPressed, this,
            [this] { Q_EMIT FilterKey(Qt::Key_Return); });
    connect(FileListBox1, &QListWidget::itemClicked, this, &CombineSlicesGroup::FileListBox1Click);
    connect(CSpinEditStart, &QSpinBox::valueChanged, this, &CombineSlicesGroup::CSpinEditLengthChange);
    connect(CSpinEditLength, &QSpinBox::valueChanged, this, &CombineSlicesGroup::CSpinEditLengthChange);
    connect(ButtonCombineSlices, &QPushButton::clicked, this, &CombineSlicesGroup::CombineClicked);
}

void CombineSlicesGroup::FileListBox1Click()
{
    if (!FileListFiltered(FileListBox1))
        return;
    const int clicked = FileListBox1->currentRow();
    ListBoxCombineSlices->clear();
    for (const std::string &name : CombineOrder(FileListNames(FileListBox1), clicked))
        ListBoxCombineSlices->addItem(ToUi(name));
    FillCombineFieldNames(clicked);
    // Called directly because a new file list changes the sample even when neither spin box has
    // moved.
    CSpinEditLengthChange();
}

void CombineSlicesGroup::FillCombineFieldNames(int index)
{
    ListBoxFieldNames->clear();
    ComboBoxCombineField->clear();
    // Both lists are already cleared, so a row outside the file list leaves them empty, not
    // showing another file's fields.
    if (index < 0 || index >= FileListBox1->count())
        return;
    const std::filesystem::path file =
        std::filesystem::path(ShownFolder(FileListBox1)) / FromUi(FileListBox1->item(index)->text());
    for (const std::string &name : FirstLineFields(file.string())) {
        ListBoxFieldNames->addItem(ToUi(name));
        ComboBoxCombineField->addItem(ToUi(name));
    }
    // Adding the first item to an empty combo box selects it. This undoes that, so DataField in
    // the request is -1 until the user picks a field.
    ComboBoxCombineField->setCurrentIndex(-1);
}

void CombineSlicesGroup::CSpinEditLengthChange()
{
    // With a length of 0 the whole name is the label and the sample keeps its text.
    if (ListBoxCombineSlices->count() == 0 || CSpinEditLength->value() == 0)
        return;
    const std::string label = CombineLabel(FromUi(ListBoxCombineSlices->item(0)->text()),
                                           CSpinEditStart->value(), CSpinEditLength->value());
    // The sample is built from the first file in the combining order, as column 1.
    LabelSampleFiledName->setText(ToUi(CombineColumnName(1, label, CheckBoxOutputAsLogValue->isChecked())));
}

CombineRequest CombineSlicesGroup::Request() const
{
    CombineRequest request;
    request.Folder = ShownFolder(FileListBox1);
    request.Entries = FileListNames(ListBoxCombineSlices);
    // Rows follow the order of the fields in the clicked file, so a row number is also the field
    // number. With rows 0 and 2 selected, KeyFields becomes 0, 2, and KeyNames holds their names
    // at the same positions.
    for (int i = 0; i < ListBoxFieldNames->count(); ++i)
        if (ListBoxFieldNames->item(i)->isSelected()) {
            request.KeyFields.push_back(i);
            request.KeyNames.push_back(FromUi(ListBoxFieldNames->item(i)->text()));
        }
    request.DataField = ComboBoxCombineField->currentIndex();
    request.Log = CheckBoxOutputAsLogValue->isChecked();
    request.LabelStart = CSpinEditStart->value();
    request.LabelLength = CSpinEditLength->value();
    return request;
}
