// The viewer window's file tools and the Block Shredding page.

#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerfiletools.h"
#include "ui_tabrixmainform.h"

void TCSVMainForm::ConnectFileTools()
{
    FileTools = new ViewerFileToolsController(*this, ui_->ToolsMenu);
}
