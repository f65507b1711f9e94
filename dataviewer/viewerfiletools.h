#pragma once
// The table viewer's file tools: commands that rewrite the loaded file into new files beside it
// (splitting by line, record limits, the gravity export fix, joining samples) and the ASEG-GDF
// definition tools. The logic is in tables/; this controller owns the menu items and asks the user.

#include <QObject>

#include <string>

class BlockShreddingPage;
class TCSVMainForm;
class QAction;
class QMenu;

class ViewerFileToolsController : public QObject {
    Q_OBJECT
public:
    // The items go into the window's tools menu; the block tools act on the page.
    ViewerFileToolsController(TCSVMainForm &form, QMenu *toolsMenu, BlockShreddingPage *blockPage);

    // Tag 0 writes the lines as read, tag 1 without the line field.
    void SplitFileByField11Click(int tag);
    void Saveonly100recordsperline1Click();
    void MakeLinefrompointsepdistance1Click();
    void GravityCSVFix1Click();
    void AddSample1Click();

    // ASEG-GDF definitions.
    void MenuDFNfiledShowClick();
    void Savenamfile1Click();
    void MenuTryDFNLoadClick();
    void MenuSaveGDFClick();
    void Savei3files1Click();
    void LastNonEmptyCell1Click();
    // "DFN tools" is enabled exactly when the loaded table has field names.
    void UpdateDfnMenu();

    // Block shredding: Execute and Save Output.
    void BitBtn1Click();
    void Button1Click();

    QAction *Action(const char *name) const;
    BlockShreddingPage *BlockPage() const { return blockPage_; }

private:
    QAction *AddAction(QMenu *menu, const char *name, const char *caption);
    // The loaded table's file for a tool that reads it again, the window's rule for a file changed since
    // it was loaded applied; empty without one, or when it may not be read (told).
    int FirstDataRow() const;
    // Tells the user when the table has no column of the line field's index.
    bool LineFieldChosen() const;

    TCSVMainForm &form_;
    BlockShreddingPage *blockPage_;
    QMenu *dfnMenu_ = nullptr;
};
