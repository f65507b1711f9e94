#pragma once
// The "Depth / RL Slices" group that joins slice files into one table: the file list (filled by the
// shared filter, LineFileController::ButtonFilterClick), the order of combination, the key and data
// fields and the column labels. The controller writes the table.

#include "tables/slicecombine.h"
#include "ui_combineslicesgroup.h"

#include <QGroupBox>

#include <string>

class CombineSlicesGroup : public QGroupBox, public Ui::CombineSlicesGroup {
    Q_OBJECT
public:
    explicit CombineSlicesGroup(QWidget *parent = nullptr);

    // Once the list has been filtered: the sorted list from the clicked file, the field lists from
    // its header, and the sample label.
    void FileListBox1Click();
    void FillCombineFieldNames(int index);
    void CSpinEditLengthChange();
    // What the group asks for; the output is the caller's.
    CombineRequest Request() const;

Q_SIGNALS:
    void FilterClicked();
    void FilterKey(int key);
    void CombineClicked();
};
