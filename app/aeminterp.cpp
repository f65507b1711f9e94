// The main window's construction, its controls and handlers, the progress bar and the first drawing.

#include "app/aeminterp.h"
#include "app/settingskeys.h"

#include "app/projectscan.h"
#include "app/sectionediting.h"
#include "app/splash.h"
#include "core/myutils_colour.h"
#include "core/ui/objectmover.h"
#include "core/ui/radiogroup.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/globalobject.h"
#include "platform/uitext.h"
#include "ui_aeminterp.h"
#include "ui_aeminterp_cdioptions.h"
#include "ui_aeminterp_filesetup.h"
#include "ui_aeminterp_gridsurface.h"
#include "ui_aeminterp_resrange.h"
#include "ui_aeminterp_statusbar.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

TMainForm *MainForm = nullptr;

namespace {

void AddCheckItems(QListWidget *list, std::initializer_list<const char *> texts)
{
    for (const char *text : texts) {
        auto *item = new QListWidgetItem(QString::fromLatin1(text), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TMainForm>()),
      fileSetup_(std::make_unique<Ui::TMainFormFileSetup>()),
      statusBar_(std::make_unique<Ui::TMainFormStatusBar>())
{
    ui_->setupUi(this);
    Settings = std::make_unique<MainSettings>();
    PageControl1 = ui_->PageControl1;
    TabSheet1Line = ui_->TabSheet1Line;
    TabSheetTools = ui_->TabSheetTools;
    TabSheetPrint = ui_->TabSheetPrint;
    TabSheetHelp = ui_->TabSheetHelp;
    TabSheet2Debug = ui_->TabSheet2Debug;
    PageControl2 = ui_->PageControl2;
    TabSheet4Colouring = ui_->TabSheet4Colouring;
    TabSheetCDIOptions = ui_->TabSheetCDIOptions;
    TabSheetFileSetup = ui_->TabSheetFileSetup;
    TabSheetDrilling = ui_->TabSheetDrilling;
    PageControl3 = ui_->PageControl3;
    TabSheetPrintSetup1 = ui_->TabSheetPrintSetup1;
    TabSheetOptions = ui_->TabSheetOptions;
    LabeledEditLineDirectionFile = ui_->LabeledEditLineDirectionFile;
    TabSheetPrintSetup3 = ui_->TabSheetPrintSetup3;
    EditPlanMapFile = ui_->EditPlanMapFile;
    SaveRegistryDefaults1 = ui_->SaveRegistryDefaults1;
    PanelSectionsBG = ui_->PanelSectionsBG;
    PanelIntSurfaceSelect = ui_->PanelIntSurfaceSelect;
    CheckListBoxIntDisplay = ui_->CheckListBoxIntDisplay;
    RadioGroup1 = ui_->RadioGroup1;
    CSpinEditPenMode = ui_->CSpinEditPenMode;
    CSpinEditPenWidth = ui_->CSpinEditPenWidth;
    ToolBar1 = ui_->ToolBar1;
    FilesComboBox = ui_->FilesComboBox;
    SpinEdit1 = ui_->SpinEdit1;
    SpinEdit2 = ui_->SpinEdit2;
    StatusBar1 = ui_->StatusBar1;
    MenuOpenDirectory = ui_->MenuOpenDirectory;
    SelectProject1 = ui_->SelectProject1;
    Restart1 = ui_->Restart1;
    LoadAllFilesIntomemory1 = ui_->LoadAllFilesIntomemory1;
    Releasememoryofloadeddata1 = ui_->Releasememoryofloadeddata1;
    ShowFilename1 = ui_->ShowFilename1;
    ViewSystemHeight1 = ui_->ViewSystemHeight1;
    BottomLayerThickness1 = ui_->BottomLayerThickness1;
    MaxSectionDepth1 = ui_->MaxSectionDepth1;
    MinRL = ui_->MinRL;
    Show1 = ui_->Show1;
    SetResRanges1 = ui_->SetResRanges1;
    TextOffset1 = ui_->TextOffset1;
    Avoidoverlappingtext1 = ui_->Avoidoverlappingtext1;
    MenuCurOff = ui_->MenuCurOff;
    MenuCurMiddle = ui_->MenuCurMiddle;
    MenuCurMove = ui_->MenuCurMove;

    // The File Setup page has a layout of its own.
    auto *fileSetupPage = new QWidget(TabSheetFileSetup);
    fileSetup_->setupUi(fileSetupPage);
    TabSheetFileSetup->layout()->addWidget(fileSetupPage);
    EditFilenameMask = fileSetup_->EditFilenameMask;
    CheckBoxOverrideFileTypes = fileSetup_->CheckBoxOverrideFileTypes;
    CheckListBoxFileTypes = fileSetup_->CheckListBoxFileTypes;
    FileListBox = fileSetup_->FileListBox;
    Button3 = fileSetup_->Button3;
    ButtonSaveFileTypes_ToINI = fileSetup_->ButtonSaveFileTypes_ToINI;
    ButtonsaveAndRestart = fileSetup_->ButtonsaveAndRestart;
    ButtonPreviewCDI = fileSetup_->ButtonPreviewCDI;
    CheckBoxFileNameForLineNo = fileSetup_->CheckBoxFileNameForLineNo;
    CSpinEditLineFilterCharLength = fileSetup_->CSpinEditLineFilterCharLength;
    ListBoxLineNoList = fileSetup_->ListBoxLineNoList;
    AddCheckItems(CheckListBoxFileTypes, {"*.mdb", "*.tem", "*.cdi", "*.awb", "*.mtm", "*.ipm"});
    AddCheckItems(CheckListBoxIntDisplay, {"A", "B", "C", "D", "E"});

    BuildStatusBar();
    BuildCDIOptionsPage();
    BuildGridSurfaceGroup();
    BuildResRangePanel();

    // The deferred first drawing: counting from the window's creation.
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(1000);
    Timer3->setSingleShot(true);

    CurrentFolder = FromUi(QDir::currentPath());
    PageControl1->setCurrentIndex(0);
    ConnectHandlers();
    FormCreate();
    Timer3->start();
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::BuildStatusBar()
{
    // The panels take their designed widths where the window is wide enough and shrink together, down
    // to half, where it is not, so the whole bar shows on a smaller screen.
    auto *panels = new QWidget(StatusBar1);
    statusBar_->setupUi(panels);
    StatusBar1->addWidget(panels, 1);
    StatusPanels = {statusBar_->Panel0,  statusBar_->Panel1,  statusBar_->Panel2,  statusBar_->Panel3,
                    statusBar_->Panel4,  statusBar_->Panel5,  statusBar_->Panel6,  statusBar_->Panel7,
                    statusBar_->Panel8,  statusBar_->Panel9,  statusBar_->Panel10, statusBar_->Panel11,
                    statusBar_->Panel12, statusBar_->Panel13, statusBar_->Panel14};
    ProgressBar = statusBar_->ProgressBar;
    LabelSBAuto = statusBar_->LabelSBAuto;
    LabelRMSErrorThreshold = statusBar_->LabelRMSErrorThreshold;
    TrackBarRMSThreshold = statusBar_->TrackBarRMSThreshold;
    EditRMSThresholdValue = statusBar_->EditRMSThresholdValue;
    LabelSBCT = statusBar_->LabelSBCT;
    LabelRMSSB = statusBar_->LabelRMSSB;
}

void TMainForm::ConnectHandlers()
{
    connect(MenuOpenDirectory, &QAction::triggered, this, &TMainForm::MenuOpenDirectoryClick);
    connect(SelectProject1, &QAction::triggered, this, &TMainForm::SelectProject1Click);
    connect(Restart1, &QAction::triggered, this, &TMainForm::Restart1Click);
    connect(LoadAllFilesIntomemory1, &QAction::triggered, this, &TMainForm::LoadAllFilesIntomemory1Click);
    connect(Releasememoryofloadeddata1, &QAction::triggered, this,
            &TMainForm::Releasememoryofloadeddata1Click);
    connect(ButtonsaveAndRestart, &QPushButton::clicked, this, &TMainForm::ButtonsaveAndRestartClick);
    connect(Button3, &QPushButton::clicked, this, &TMainForm::Button3Click);
    connect(ButtonSaveFileTypes_ToINI, &QPushButton::clicked, this,
            &TMainForm::ButtonSaveFileTypes_ToINIClick);
    connect(SaveRegistryDefaults1, &QAction::triggered, this, &TMainForm::SaveRegistryDefaults1Click);
    connect(CheckBoxFileNameForLineNo, &QCheckBox::clicked, this, &TMainForm::CheckBoxFileNameForLineNoClick);
    connect(CheckBoxOverrideFileTypes, &QCheckBox::clicked, this, &TMainForm::CheckBoxOverrideFileTypesClick);
    connect(FilesComboBox, &QComboBox::activated, this, &TMainForm::FilesComboBoxChange);
    connect(Timer3, &QTimer::timeout, this, &TMainForm::Timer3Timer);
    connect(ViewSystemHeight1, &QAction::triggered, this, &TMainForm::ViewSystemHeight1Click);
    connect(MinRL, &QAction::triggered, this, &TMainForm::MinRLClick);
    connect(BottomLayerThickness1, &QAction::triggered, this, &TMainForm::BottomLayerThickness1Click);
    connect(MaxSectionDepth1, &QAction::triggered, this, &TMainForm::MaxSectionDepth1Click);
    connect(Show1, &QAction::triggered, this, &TMainForm::Show1Click);
    connect(SetResRanges1, &QAction::triggered, this, &TMainForm::SetResRanges1Click);
    connect(TextOffset1, &QAction::triggered, this, &TMainForm::TextOffset1Click);
    connect(Avoidoverlappingtext1, &QAction::triggered, this, &TMainForm::Avoidoverlappingtext1Click);
    auto *cursorLink = new QActionGroup(this);
    for (QAction *item : {MenuCurOff, MenuCurMiddle, MenuCurMove}) {
        cursorLink->addAction(item);
        connect(item, &QAction::triggered, this, &TMainForm::MenuCurOffClick);
    }
    ConnectDisplayCommands();
    ConnectEditingHandlers();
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
    ScreenCursors[5] = QCursor(Qt::SizeHorCursor);
    ScreenCursors[22] = QCursor(Qt::CrossCursor);
    ScreenCursors[23] = QCursor(Qt::ArrowCursor);
    Data = std::make_unique<AEMData>();
    Data->ProjectFolder = CurrentFolder;
    Annotations = std::make_unique<AnnotMap>();
    StartingUp = true;
    ReadInterpLayerControls(false);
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
    if (maximum == -1) {
        ProgressBar->hide();
        return;
    }
    ColourProgressBar(ProgressBar, green ? BarColourGreen : BarColourRed);
    ProgressBar->setMaximum(maximum);
    ProgressBar->setValue(0);
    ProgressBar->show();
}

void TMainForm::StepProgress()
{
    ProgressBar->setValue(std::min(ProgressBar->value() + 1, ProgressBar->maximum()));
    ProgressBar->setVisible(ProgressBar->value() != ProgressBar->maximum());
    ProgressBar->repaint();
}

// ---- Surfaces ----

void TMainForm::ReadInterpLayerControls(bool reloadOnChange)
{
    auto countOn = [] {
        int n = 0;
        for (int s = 0; s < 5; ++s)
            n += InterpLayer.IsOn(s);
        return n;
    };
    const int before = countOn();
    for (int s = 0; s < 5 && s < CheckListBoxIntDisplay->count(); ++s)
        InterpLayer.On[s] = CheckListBoxIntDisplay->item(s)->checkState() == Qt::Checked ? 1 : 0;
    const int index = RadioGroup1->itemIndex();
    if (index >= 0)
        InterpLayer.Current = static_cast<int16_t>(index);
    RadioGroup1->setProperty("Tag", 0);
    if (reloadOnChange && countOn() != before)
        Reload1Click();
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

void TMainForm::CheckBoxFileNameForLineNoClick()
{
    ListBoxLineNoList->clear();
    if (!CheckBoxFileNameForLineNo->isChecked())
        return;
    const int n = CSpinEditLineFilterCharLength->value();
    for (int i = 0; i < FileListBox->count(); ++i)
        ListBoxLineNoList->addItem(FileListBox->item(i)->text().left(n));
}

void TMainForm::LoadAllFilesIntomemory1Click()
{
    if (Data->LineCount() == 0)
        return;
    StartProgress(Data->LineCount(), false);
    for (int i = 0; i < Data->LineCount(); ++i) {
        LoadSectionByIndex(i);
        StepProgress();
    }
}

void TMainForm::Releasememoryofloadeddata1Click() {}
