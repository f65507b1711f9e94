#pragma once
// The range check of the File Setup page: the East and North ranges of the project folder's files
// that match a mask, file by file and over all of them.

#include "ui_datarangegroup.h"

#include <QGroupBox>

#include <functional>
#include <string>

class DataRangeGroup : public QGroupBox, public Ui::DataRangeGroup {
    Q_OBJECT
public:
    explicit DataRangeGroup(QWidget *parent = nullptr);

    // Where the folder whose files are listed and read comes from: the project folder.
    void SetFolderSource(std::function<std::string()> folder) { folder_ = std::move(folder); }
    // The list read again with the typed mask.
    void ButtonAWBFilterClick();
    // Enter does what "Filter" does; true when the key was taken.
    bool EditAWBKeyDown(int key);
    // The report of the listed files into the memo.
    void ButtonAWBCheckClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The list is read when the group is first seen.
    void showEvent(QShowEvent *event) override;

private:
    std::function<std::string()> folder_;
    bool listed_ = false;
};
