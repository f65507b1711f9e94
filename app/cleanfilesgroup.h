#pragma once
// The "File Tools" group that copies section files into a "CLEAN" folder without the lines that
// repeat the station and the chosen value of the line before. Its file list is filled by the shared
// filter (LineFileController::ButtonFilterClick); a clicked file gives the field lists their names.

#include "ui_cleanfilesgroup.h"

#include <QGroupBox>

#include <string>
#include <vector>

class CleanFilesGroup : public QGroupBox, public Ui::CleanFilesGroup {
    Q_OBJECT
public:
    explicit CleanFilesGroup(QWidget *parent = nullptr);

    // Once the list has been filtered: the clicked file's header names into both field lists.
    void FileListBox2Click();
    // The last selected entry of each field list; -1 when none is.
    int KeyIndex() const;
    int FieldIndex() const;

Q_SIGNALS:
    void FilterClicked();
    void FilterKey(int key);
    void ProcessClicked();
};
