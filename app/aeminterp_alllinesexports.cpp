// The all-lines exports' pages made and wired to the window.

#include "app/aeminterp.h"
#include "app/slicespage.h"

void TMainForm::ConnectAllLinesExports()
{
    TabSheetRLSlices = new SlicesPage;
    TabSheetRLSlices->setObjectName(QStringLiteral("TabSheetRLSlices"));
    PageControl2->addTab(TabSheetRLSlices, QStringLiteral("Depth / RL Slices"));
}
