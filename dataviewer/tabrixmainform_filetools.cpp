// The viewer window's file tools and the Block Shredding page.

#include "dataviewer/blockshreddingpage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerfiletools.h"
#include "ui_tabrixmainform.h"

void TCSVMainForm::ConnectFileTools()
{
    auto *blockPage = new BlockShreddingPage(ui_->PageControl1);
    blockPage->setObjectName(QStringLiteral("TabSheetBlockShredding"));
    AddPage(blockPage, QStringLiteral("Block Shredding"));
    FileTools = new ViewerFileToolsController(*this, ui_->ToolsMenu, blockPage);
}
