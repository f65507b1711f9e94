// The main window's links to the companion tools.

#include "app/aeminterp.h"
#include "dataviewer/tabrixmainform.h"
#include "gridtool/mosvaneform.h"
#include "platform/interaction.h"

void TMainForm::Tabrix1Click()
{
    // Each click opens another viewer, empty: the main program's command line is not a table.
    auto *viewer = new TCSVMainForm(this, false);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    // A raster table whose image is a grid opens it in a grid tool of its own, kept above the viewer.
    connect(viewer, &TCSVMainForm::OpenGridRequested, this, [this](const std::string &gridFile) {
        auto *tool = new TMosvaneForm(this, true);
        tool->setAttribute(Qt::WA_DeleteOnClose);
        tool->setWindowFlag(Qt::WindowStaysOnTopHint);
        tool->OpenGridFile(gridFile);
        tool->show();
    });
    viewer->show();
}

void TMainForm::MenuGeosoftGridClick()
{
    FileDialogOptions options;
    options.caption = "Open Grid Files";
    options.filter = "Geosoft (*.grd);;ER Mapper (*.ers);;All Supported Grids (*.grd *.ers)";
    const std::vector<std::string> files = UserInteraction().OpenFiles(options);
    if (files.empty())
        return;
    // The tool is told to skip the command line: this program's own names a project, not a grid.
    if (!GridTool)
        GridTool = new TMosvaneForm(this, true);
    for (const std::string &file : files)
        GridTool->OpenGridFile(file);
    GridTool->show();
    GridTool->raise();
}

void TMainForm::MarkGridToolPosition(double east, double north)
{
    if (GridTool && GridTool->isVisible())
        GridTool->ShowWorldPosition(east, north);
}
