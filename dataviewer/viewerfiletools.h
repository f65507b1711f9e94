#pragma once
// The table viewer's file tools: commands that rewrite the loaded file into new files beside it
// (splitting by line, record limits, the gravity export fix, joining samples) and the ASEG-GDF
// definition tools. The logic is in tables/; this controller owns the menu items and asks the user.

#include <QObject>

#include <string>

class TCSVMainForm;
class QAction;
class QMenu;

class ViewerFileToolsController : public QObject {
    Q_OBJECT
public:
    // The items go into the window's tools menu.
    ViewerFileToolsController(TCSVMainForm &form, QMenu *toolsMenu);

    // Tag 0 writes the lines as read, tag 1 without the line field.
    void SplitFileByField11Click(int tag);
    void Saveonly100recordsperline1Click();
    void MakeLinefrompointsepdistance1Click();
    void GravityCSVFix1Click();
    void AddSample1Click();

    QAction *Action(const char *name) const;

private:
    QAction *AddAction(QMenu *menu, const char *name, const char *caption);
    // The loaded table's file; empty without one.
    std::string LoadedFile() const;
    int FirstDataRow() const;
    // Tells the user when the table has no column of the line field's index.
    bool LineFieldChosen() const;

    TCSVMainForm &form_;
};
