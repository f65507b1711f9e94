// The main window's links to the companion tools.

#include "app/aeminterp.h"
#include "dataviewer/tabrixmainform.h"

void TMainForm::Tabrix1Click()
{
    // Each click opens another viewer, empty: the main program's command line is not a table.
    auto *viewer = new TCSVMainForm(this, false);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->show();
}
