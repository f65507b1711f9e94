#pragma once
// The "File Setup" page: which files of the project folder are flight lines (the file types and the
// name mask), the list of the lines found, and the commands that scan again or restart.

#include "ui_filesetuppage.h"

#include <QWidget>

#include <string>
#include <vector>

class FileSetupPage : public QWidget, public Ui::FileSetupPage {
    Q_OBJECT
public:
    explicit FileSetupPage(QWidget *parent = nullptr);
    // A group of another concern's tools, in a column of its own on the right. The page owns it.
    void AddGroup(QWidget *group);

    // The type list and its button can be used only while the types are overridden.
    void CheckBoxOverrideFileTypesClick();
    // The ticked types ("*.mdb" when none is) become the mask, and the folder is read again with it.
    void ButtonApplyFileTypesClick();
    // Enter in the mask field reads the folder again with the typed mask; true when the key was taken.
    bool EditFilenameMaskKeyDown(int key);
    // The first characters of each file name as its line number, while the box is ticked.
    void CheckBoxFileNameForLineNoClick();
    // The ticked patterns of CheckListBoxFileTypes joined with ";".
    std::string CheckedFileTypes() const;
    // Ticks each ";"-separated pattern that is an item of CheckListBoxFileTypes; returns how many.
    int CheckFileTypes(const std::string &masks);
    bool OverrideFileTypes() const;
    // The types of the project file: overriding them ticks them and makes them the mask.
    void OverrideWith(const std::string &fileTypes);
    std::string FilenameMask() const;
    void SetFilenameMask(const std::string &mask);
    // The project's data files, as the scan found them.
    void SetFiles(const std::vector<std::string> &names);
    std::vector<std::string> Files() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // "Filter": scan the project folder again.
    void FilterClicked();
    void SaveFileTypesClicked();
    void SaveAndRestartClicked();
};
