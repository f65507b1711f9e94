// The Print page's commands made and wired to the window.

#include "app/aeminterp.h"
#include "app/linetoolbar.h"
#include "app/linkcontroller.h"
#include "app/planprintpage.h"
#include "app/printcontroller.h"
#include "app/printpage.h"
#include "app/reviewcontroller.h"
#include "app/sectionimage.h"
#include "model/aeminterpdata.h"
#include "platform/registry.h"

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
    controls.sectionCount = [this](int count) {
        const int before = View.Count;
        for (QAction *item : SectCountItems)
            if (item->property("Tag").toInt() == count && count != View.Count)
                SectCount1Click(item);
        return before;
    };
    controls.reviewColumn = [this](int line, int column) { ReviewCommands->ReviewColumn(line, column); };
    controls.keepReview = [this] { return ReviewCommands->KeepReview(); };
    // The plan band shows the plan-plot viewer's XY chart, or its map picture with its own shape.
    controls.planView = [this] { return PlanPlotOf(*LinkCommands); };
    controls.releaseLine = [this](int line) {
        if (const auto it = SectionImages.find(line); it != SectionImages.end()) {
            it->second->SetPicture(QImage());
            it->second->hide();
            it->second->deleteLater();
            SectionImages.erase(it);
        }
        Data->ReleaseDataSet(line);
    };
    controls.settingsFiles = [this] {
        return std::vector<std::string>{RegistryFilePath("Korvel"), ProjectSettingsWritePath()};
    };
    PrintCommands = new PrintController(*this, controls, CurrentFolder, this);
    connect(this, &TMainForm::SectionsRedrawn, PrintCommands, &PrintController::RefreshLivePrintPreview);
    // The configuration list shows the project folder as it is when the page is opened.
    connect(PageControl1, &QTabWidget::currentChanged, PrintCommands, [this] {
        if (PageControl1->currentWidget() == TabSheetPrint)
            PrintCommands->ListConfigurations();
    });
}
