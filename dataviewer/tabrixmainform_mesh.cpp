// The "3D" tab and its mesh tools.

#include "dataviewer/meshpage.h"
#include "dataviewer/tabrixmainform.h"
#include "tables/ui/projectionchooser.h"

void TCSVMainForm::ConnectMeshPage()
{
    auto *page = new MeshPage(&Document, Pages());
    page->setObjectName(QStringLiteral("TabSheet3D"));
    page->ChooseCoordSys = [this] { return ChooseCoordSys(this); };
    connect(page, &MeshPage::StatusText, this, &TCSVMainForm::SetStatusText);
    AddPage(page, QStringLiteral("3D"));
}
