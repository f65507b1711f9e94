// The Print page's commands made and wired to the window.

#include "app/aeminterp.h"
#include "app/linetoolbar.h"
#include "app/planprintpage.h"
#include "app/printcontroller.h"
#include "app/printpage.h"
#include "app/sectionimage.h"

void TMainForm::ConnectPrintCommands()
{
    // The plan sheet belongs with the other option sheets; the Print tab then holds the page alone.
    TabSheetPrintSetup1->InsertPlanSheet(TabSheetPrintSetup3);
    PageControl3->setTabBarAutoHide(true);
    PrintControls controls;
    controls.window = this;
    controls.page = TabSheetPrintSetup1;
    controls.showLine = [this](int line) {
        ToolBar1->SetCurrentLine(line);
        FilesComboBoxChange();
    };
    controls.replayCursor = [this] {
        if (SectionImage *image = SectionImageOf(View.CentralLine()))
            ImageSectionMouseMove(image, Qt::NoButton, Qt::NoModifier, 10, 10);
    };
    PrintCommands = new PrintController(*this, controls, CurrentFolder, this);
    connect(this, &TMainForm::SectionsRedrawn, PrintCommands, &PrintController::RefreshLivePrintPreview);
    // The configuration list shows the project folder as it is when the page is opened.
    connect(PageControl1, &QTabWidget::currentChanged, PrintCommands, [this] {
        if (PageControl1->currentWidget() == TabSheetPrint)
            PrintCommands->ListConfigurations();
    });
}
