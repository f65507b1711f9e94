#pragma once
// The table viewer's "Workspace" tab: the table references of a loaded MapInfo workspace checked on disk
// as written and through two find/replace pair lists, the workspace rewritten with the fixed paths, and a
// shell script that copies the referenced tables into a new folder tree. The logic is
// tables/workspacecheck.h; the loaded table comes from the viewer's document.

#include "tables/stringgrid.h"
#include "tables/workspacecheck.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace Ui {
class WorkspacePage;
}
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class StringGridView;
class ViewerDocument;
enum class ChangedFileRule;

class WorkspacePage : public QWidget {
    Q_OBJECT
public:
    WorkspacePage(const ViewerDocument *document, QWidget *parent = nullptr);
    ~WorkspacePage() override;

    // Tag 0 "Check file paths", 1 "Test Relative Paths".
    void ButtonWORClick(int tag);
    void ButtonFixWorClick();
    // True when the fixed workspace was written.
    bool ButtonSaveWorkSpaceClick();
    void ButtonSaveFromToListClick();
    void ButtonLoadFromToListClick();
    void ButtonAddRowClick();
    void ButtonSaveFrToRelListClick();
    void ButtonLoadFrToRelListClick();
    void Button5Click();
    // The hint of the result grid is the text of the cell under the mouse (viewport coordinates).
    void StringGridWORMouseMove(const QPoint &pos);
    // The file manager on the folder of the path in the cell last under the mouse, or on the nearest
    // folder above it that exists.
    void FindDirectory1Click();

    StringGrid GridWOR;
    StringGrid GridFromTo;
    StringGrid GridFrToRelativePaths;
    StringGridView *StringGridWOR() const { return wor_; }
    StringGridView *StringGridFromTo() const { return fromTo_; }
    StringGridView *StringGridFrToRelativePaths() const { return relative_; }
    QPlainTextEdit *MemoFixedWor() const;
    QPlainTextEdit *MemoCopyWORBatch() const;
    QLineEdit *EditFolderName() const;
    QTabWidget *PageControlWOR() const;
    QMenu *RelativePathsMenu() const { return relativeMenu_; }
    // Where the mouse last moved over the result grid, for the grid's "Find Directory" command.
    QPoint MousePosition;
    // Asked before the workspace's file is read again: false when it may not be (told). The window
    // applies its rule to the loaded table's file.
    std::function<bool(const std::string &file, ChangedFileRule rule)> MayReadAgain;

Q_SIGNALS:
    void StatusText(const std::string &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::string LoadedFolder() const;
    void ShowCheck(const WorkspaceCheck &check);
    bool SaveText(const std::string &fileName, const std::string &bytes, const std::string &failure);
    std::string FixedBytes() const;
    void SaveList(StringGrid &grid, const std::string &folder);
    void LoadList(StringGrid &grid, const std::string &folder);
    static void AddRow(StringGrid &grid);

    std::unique_ptr<Ui::WorkspacePage> ui_;
    const ViewerDocument *document_;
    StringGridView *wor_ = nullptr;
    StringGridView *fromTo_ = nullptr;
    StringGridView *relative_ = nullptr;
    QMenu *relativeMenu_ = nullptr;
    std::vector<WorkspaceCheck::Row> rows_;
    // The fixed workspace as bytes: written as it is unless the memo was edited.
    std::string fixed_;
    QString shown_; // what the memo showed of it
    bool crlf_ = true;
};
