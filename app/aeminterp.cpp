// The main window's construction, its controls and handlers, the progress bar and the first drawing.

#include "app/aeminterp.h"
#include "app/filetoolspage.h"
#include "app/settingskeys.h"

#include "app/editingcontroller.h"
#include "app/interpolationcontroller.h"
#include "app/interpolationpanel.h"
#include "app/projectscan.h"
#include "app/sectionediting.h"
#include "app/splash.h"
#include "app/statusbarpanels.h"
#include "app/windowplacement.h"
#include "core/myutils_colour.h"
#include "core/ui/objectmover.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/globalobject.h"
#include "model/planmap.h"
#include "platform/ui/programwindow.h"
#include "platform/uitext.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QTabWidget>
#include <QTimer>

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setupUi(this);
    NameProgramWindow(this, "Korvel DB");
    // The floating panels lie over the sections; the form makes them before the sections' panel.
    PanelIntSurfaceSelect->raise();
    PanelResRange->raise();
    Settings = std::make_unique<MainSettings>();
    StatusPanels = new StatusBarPanels(StatusBar1);
    StatusBar1->addWidget(StatusPanels, 1);
    new WindowPlacement(this, ToolBar1);

    // The deferred first drawing: counting from the window's creation.
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(1000);
    Timer3->setSingleShot(true);

    CurrentFolder = FromUi(QDir::currentPath());
    PageControl1->setCurrentIndex(0);
    ConnectHandlers();
    ConnectPages();
    FormCreate();
    Timer3->start();
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::ConnectHandlers()
{
    ConnectProjectCommands();
    connect(LoadAllFilesIntomemory1, &QAction::triggered, this, &TMainForm::LoadAllFilesIntomemory1Click);
    connect(Releasememoryofloadeddata1, &QAction::triggered, this,
            &TMainForm::Releasememoryofloadeddata1Click);
    connect(SaveRegistryDefaults1, &QAction::triggered, this, &TMainForm::SaveRegistryDefaults1Click);
    connect(Timer3, &QTimer::timeout, this, &TMainForm::Timer3Timer);
    connect(ViewSystemHeight1, &QAction::triggered, this, &TMainForm::ViewSystemHeight1Click);
    connect(MinRL, &QAction::triggered, this, &TMainForm::MinRLClick);
    connect(BottomLayerThickness1, &QAction::triggered, this, &TMainForm::BottomLayerThickness1Click);
    connect(MaxSectionDepth1, &QAction::triggered, this, &TMainForm::MaxSectionDepth1Click);
    // The tools' "File Tools" page is shared: each concern adds its own group to it.
    TabSheetFileTools = new FileToolsPage;
    PageControl2->addTab(TabSheetFileTools, QStringLiteral("File Tools"));
    ConnectDisplayCommands();
    ConnectEditingHandlers();
    ConnectSurfaceCommands();
    ConnectInterpolationCommands();
    ConnectDrilling();
    ConnectPlanMap();
    ConnectViewCommands();
    ConnectColourCommands();
    ConnectReviewLink();
    ConnectAnnotationCommands();
    ConnectProfileWindows();
    CreateLinkControls();
    ConnectInversionCommands();
    ConnectAllLinesExports();
    ConnectLineFileTools();
    ConnectInterpRepairs();
    ConnectForwardModel();
    ConnectViewImageCommands();
    ConnectPrintCommands();
}

void TMainForm::ConnectPages()
{
    connect(ToolBar1, &LineToolBar::LineChosen, this, &TMainForm::FilesComboBoxChange);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TMainForm::PageControl1Change);
    connect(TabSheetFileSetup, &FileSetupPage::FilterClicked, this, &TMainForm::Button3Click);
    connect(TabSheetFileSetup, &FileSetupPage::SaveFileTypesClicked, this,
            &TMainForm::ButtonSaveFileTypes_ToINIClick);
    connect(TabSheetCDIOptions, &CDIOptionsPage::Changed, this, &TMainForm::ReadCDIOptions);
    ShowCDIOptions();
}

void TMainForm::FormCreate()
{
    DrawAfterStart = false;
    BarColourGreen = ColourWithLuminance(0x00FF00, 150);
    BarColourRed = ColourWithLuminance(0x0000FF, 150);
    // The floating panels move with the mouse, no key needed; the panels other pages bring get
    // their movers attached with them.
    for (auto &mover : PanelMovers)
        mover = std::make_unique<ObjectMover>();
    PanelMovers[0]->AttachWithHandlers(PanelIntSurfaceSelect, false, true);
    PanelMovers[1]->AttachWithHandlers(PanelResRange, false, true);
    PanelMovers[3]->AttachWithHandlers(InterpolationCommands->PanelInterpolationControl, false, true);
    PanelMovers[2]->AttachWithHandlers(PanelDHControl, false, true);
    Data = std::make_unique<AEMData>();
    Data->ProjectFolder = CurrentFolder;
    Annotations = std::make_unique<AnnotMap>();
    StartingUp = true;
    EditingCommands->ReadInterpLayerControls(false);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
    // The program ends with its main window.
    QCoreApplication::quit();
}

// ---- Progress ----

void TMainForm::StartProgress(int maximum, bool green)
{
    StatusPanels->StartProgress(maximum, green ? BarColourGreen : BarColourRed);
}

void TMainForm::StepProgress()
{
    StatusPanels->StepProgress();
}

// ---- Deferred first drawing ----

void TMainForm::Timer3Timer()
{
    Timer3->stop();
    if (Closing || !Ready)
        return;
    MarkAllSectionsForRedraw();
    LayoutSectionImages();
    if (PageControl1->currentWidget() == TabSheet1Line)
        RefreshView(true);
}

// ---- Smaller commands ----

void TMainForm::Button3Click()
{
    ScanProjectFolder(CurrentFolder, true);
}

void TMainForm::LoadAllFilesIntomemory1Click()
{
    if (Data->LineCount() == 0)
        return;
    // Each line read names itself on the tab and the status bar; the lines shown stay as they were.
    const int page = PageControl1->indexOf(TabSheet1Line);
    const QString tab = PageControl1->tabText(page);
    const std::string status = StatusPanels->Text(0);
    const std::string lineName = CurrentLineName;
    StartProgress(Data->LineCount(), false);
    for (int i = 0; i < Data->LineCount(); ++i) {
        LoadSectionByIndex(i);
        StepProgress();
    }
    PageControl1->setTabText(page, tab);
    StatusPanels->SetText(0, status);
    CurrentLineName = lineName;
}

void TMainForm::Releasememoryofloadeddata1Click() {}
