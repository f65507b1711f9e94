// The "Workspace" tab: a loaded workspace brings it to the front, and it checks the workspace whenever
// it comes to the front.

#include "dataviewer/tabrixmainform.h"
#include "dataviewer/workspacepage.h"
#include "tables/viewerdocument.h"
#include "tables/viewerrules.h"

#include <QTabWidget>

#include <string>

void TCSVMainForm::ConnectWorkspacePage()
{
    auto *page = new WorkspacePage(&Document, Pages());
    page->setObjectName(QStringLiteral("TabSheetWorkspace"));
    page->MayReadAgain = [this](const std::string &file, ChangedFileRule rule) {
        return MayReadAgain(file, rule);
    };
    connect(page, &WorkspacePage::StatusText, this, &TCSVMainForm::SetStatusText);
    AddPage(page, QStringLiteral("Workspace"));
    connect(this, &TCSVMainForm::PageChosen, page, [this, page] {
        if (Pages()->currentWidget() == page)
            page->ButtonWORClick(0);
    });
    connect(this, &TCSVMainForm::TableLoaded, page, [this, page](bool anew) {
        if (RuleForFile(Document.CurrentFileName) != FileTypeRule::Workspace)
            return;
        // A workspace read again is checked again where it shows; a new one comes to the front.
        if (Pages()->currentWidget() == page)
            page->ButtonWORClick(0);
        else if (anew)
            Pages()->setCurrentWidget(page);
    });
}
