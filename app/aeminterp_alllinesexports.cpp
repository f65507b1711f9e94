// The all-lines exports' pages and controller made and wired to the window.

#include "app/aeminterp.h"
#include "app/alllinesexportcontroller.h"
#include "app/filesetuppage.h"
#include "app/linkcontroller.h"
#include "app/slicespage.h"
#include "app/statusbarpanels.h"
#include "model/aeminterpdata.h"

void TMainForm::ConnectAllLinesExports()
{
    // Made without a parent; addTab below hands the page to the tab widget, which then owns it.
    TabSheetRLSlices = new SlicesPage;
    TabSheetRLSlices->setObjectName(QStringLiteral("TabSheetRLSlices"));
    PageControl2->addTab(TabSheetRLSlices, QStringLiteral("Depth / RL Slices"));
    // Filled from the window's members as they are now, so the slices page has to exist already,
    // and so does TabSheetFileTools, which starts as null and is made elsewhere.
    const AllLinesExportControls controls{this,
                                          PageControl1,
                                          TabSheetTools,
                                          PageControl2,
                                          TabSheetFileTools,
                                          TabSheetFileSetup,
                                          TabSheetRLSlices,
                                          SectCount1};
    // The controller reaches the window's commands through these callbacks. LinkCommands is looked
    // up when a callback runs, so it may be created after this call but before the first export.
    // The last argument makes the window the parent, which deletes the controller.
    AllLinesExportCommands = new AllLinesExportController(
        *this, controls,
        {CurrentFolder, [this](QAction *item) { SectCount1Click(item); },
         [this](int maximum) { StartProgress(maximum, true); }, [this] { StepProgress(); },
         [this] { SaveSettings(); },
         [this](const std::string &file, bool ask) { LinkCommands->OfferOpenInTableViewer(file, ask); },
         [this](const std::string &text) {
             StatusPanels->SetText(12, text);
             StatusPanels->repaint();
         }},
        this);
    // The line's own file in the viewer at once.
    connect(TabSheetFileSetup->ButtonPreviewCDI, &QPushButton::clicked, this, [this] {
        // Looked up at each click, so the button follows the view; without a valid central line
        // the click does nothing.
        const int line = View.CentralLine();
        if (Data->IsValid(line))
            LinkCommands->OfferOpenInTableViewer(Data->FullPath(Data->ItemText(line)), false);
    });
}
