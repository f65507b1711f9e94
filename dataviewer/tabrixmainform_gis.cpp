// The viewer window's GIS outputs: the "MapInfo" menu, the "Output Tools" page and their Tools items.

#include "dataviewer/gisoutputscontroller.h"
#include "dataviewer/outputtoolspage.h"
#include "dataviewer/tabrixmainform.h"
#include "ui_tabrixmainform.h"

#include <QMenu>

void TCSVMainForm::ConnectGisOutputs()
{
    auto *page = new OutputToolsPage(ui_->PageControl1);
    AddPage(page, QStringLiteral("Output Tools"));
    auto *mapInfo = new QMenu(QStringLiteral("&MapInfo"), ui_->MainMenu);
    mapInfo->setObjectName(QStringLiteral("MapInfoMenu"));
    ui_->MainMenu->insertMenu(ui_->MenuAbout, mapInfo);
    GisOutputs = new GisOutputsController(*this, mapInfo, ui_->ToolsMenu, page);
}
