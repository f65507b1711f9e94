// The "3D" tab and its mesh tools.

#include "dataviewer/meshpage.h"
#include "dataviewer/tabrixmainform.h"
#include "tables/ui/projectionchooser.h"
#include "tables/viewerdocument.h"

#include <string>

// Puts a mesh page over the window's document into the tabs, hands it the window's coordinate
// system chooser and its check on reading a file again, and routes its status texts to the window.
void TCSVMainForm::ConnectMeshPage()
{
    auto *page = new MeshPage(&Document, Pages());
    page->setObjectName(QStringLiteral("TabSheet3D"));
    page->ChooseCoordSys = [this] { return ChooseCoordSys(this); };
    page->MayReadAgain = [this](const std::string &file, ChangedFileRule rule) {
        return MayReadAgain(file, rule);
    };
    connect(page, &MeshPage::StatusText, this, &TCSVMainForm::SetStatusText);
    AddPage(page, QStringLiteral("3D"));
}
