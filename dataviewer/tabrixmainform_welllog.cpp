// The "Formula Settings", "TESTING" and "Dates" tabs and the well-log tools.

#include "core/myutils_registry.h"
#include "dataviewer/datespage.h"
#include "dataviewer/formulasettingspage.h"
#include "dataviewer/lasplotspage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/testingpage.h"
#include "dataviewer/welllogpanel.h"
#include "dataviewer/welllogtools.h"
#include "dataviewer/xyplotpage.h"
#include "platform/uitext.h"
#include "ui_tabrixmainform.h"

#include <QLayout>
#include <QPlainTextEdit>

void TCSVMainForm::ConnectWellLogPages()
{
    auto *formula = new FormulaSettingsPage(Pages());
    formula->setObjectName(QStringLiteral("TabSheeteU3O8"));
    formula->Folder = [this] { return Document.LoadedTable ? Document.LoadedTable->Folder : std::string(); };
    AddPage(formula, QStringLiteral("Formula Settings"));
    auto *testing = new TestingPage(Pages());
    testing->setObjectName(QStringLiteral("TabSheetTESTING"));
    AddPage(testing, QStringLiteral("TESTING"));
    auto *dates = new DatesPage(Pages());
    dates->setObjectName(QStringLiteral("TabSheet1"));
    AddPage(dates, QStringLiteral("Dates"));

    // The log tools stand on the LAS Plots tab beside its plotting controls.
    auto *panel = new WellLogPanel(lasPlots_);
    if (QWidget *top = lasPlots_->findChild<QWidget *>(QStringLiteral("Panel10")))
        top->layout()->addWidget(panel);

    WellLogTools = new WellLogController(*this, ui_->ToolsMenu, formula, panel, testing);
    connect(this, &TCSVMainForm::PickersFilled, WellLogTools, [this] { WellLogTools->FillGammaPicker(); });
    connect(this, &TCSVMainForm::TableLoaded, WellLogTools, [this](bool anew) {
        WellLogTools->FillGammaPicker();
        WellLogTools->ShowHeaderSummaryOfLoadedFile(anew);
    });
    // The plot's timing lines go to the TESTING tab's log.
    connect(XYPlot(), &XYPlotPage::Logged, testing,
            [testing](const std::string &line) { testing->Memo1()->appendPlainText(ToUi(line)); });
    connect(this, &TCSVMainForm::PageChosen, formula, [this, formula] {
        if (Pages()->currentWidget() == formula)
            formula->UpdateGammaFormula();
    });
    // The calibration is the user's: kept from one session to the next.
    formula->ApplyCalibrationText(RegReadString("GammaCal", "Tabrix"));
    connect(this, &TCSVMainForm::Closing, formula,
            [formula] { RegWriteString("GammaCal", formula->CalibrationText(), "Tabrix"); });
}
