#include "dataviewer/tabrixmainform.h"

#include "core/myutils_files.h"
#include "core/myutils_registry.h"
#include "core/ui/formabout.h"
#include "core/ui/hourglass.h"
#include "core/vxversion.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/ui/programwindow.h"
#include "platform/ui/qtinteraction.h"
#include "platform/ui/screenplacement.h"
#include "platform/uitext.h"
#include "tables/commatext.h"
#include "tables/gisoutputs.h"
#include "tables/stringgrid.h"
#include "tables/viewerdocument.h"
#include "tables/vieweroptions.h"
#include "ui_tabrixmainform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShowEvent>
#include <QSizePolicy>
#include <QSpinBox>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

// The Text tab shows at most this much of a file; beyond it the head is shown with a notice.
constexpr qint64 TextTabLimit = 16 * 1024 * 1024;

} // namespace

TCSVMainForm::TCSVMainForm(QWidget *owner) : TCSVMainForm(owner, true) {}

TCSVMainForm::TCSVMainForm(QWidget *owner, const std::string &fileName)
    : QMainWindow(owner), ui_(std::make_unique<Ui::TCSVMainForm>())
{
    InitViewer(true, fileName);
}

TCSVMainForm::TCSVMainForm(QWidget *owner, bool readCommandLine)
    : QMainWindow(owner), ui_(std::make_unique<Ui::TCSVMainForm>())
{
    InitViewer(readCommandLine, "");
}

TCSVMainForm::~TCSVMainForm()
{
    // The views outlive the grid they show (they are children, deleted after the members): hidden
    // first, they ask it nothing more while they go.
    hide();
}

StringGridView *TCSVMainForm::StringGrid() const
{
    return csvData_->Grid();
}

QTabWidget *TCSVMainForm::Pages() const
{
    return ui_->PageControl1;
}

void TCSVMainForm::AddPage(QWidget *page, const QString &caption)
{
    // The order the pages stand in, whichever is made first.
    static const char *const order[] = {"TabSheetCSVData",     "TabSheetXYPlot",
                                        "TabSheetLinePlot",    "TabSheetMap",
                                        "TabSheetText",        "TabSheetWorkspace",
                                        "TabSheetComposoting", "TabSheetBlockShredding",
                                        "TabSheetStats",       "TabSheetDistinctValues",
                                        "TabSheetTEM",         "TabSheetLASPlots",
                                        "TabSheeteU3O8",       "TabSheetOutputTools",
                                        "TabSheetTESTING",     "TabSheetUdate",
                                        "TabSheetMultiXY",     "TabSheetOptions",
                                        "TabSheetRanges",      "TabSheet3D",
                                        "TabSheetHistogram",   "TabSheet1"};
    const auto rank = [](const QString &name) {
        const auto *it = std::find_if(std::begin(order), std::end(order),
                                      [&](const char *n) { return name == QLatin1String(n); });
        return static_cast<int>(it - std::begin(order)); // unknown names go last
    };
    QTabWidget *tabs = ui_->PageControl1;
    const int mine = rank(page->objectName());
    int at = 0;
    while (at < tabs->count() && rank(tabs->widget(at)->objectName()) <= mine)
        ++at;
    tabs->insertTab(at, page, caption);
}

std::string TCSVMainForm::VersionCaption() const
{
    return GetFileVersionString("Tabrix: v", 4);
}

void TCSVMainForm::InitViewer(bool readCommandLine, const std::string &fileName)
{
    ui_->setupUi(this);
    if (parentWidget())
        setWindowFlag(Qt::Window);
    NameProgramWindow(this, "Tabrix");
    PlaceQuestionsOverTheirWindows();
    csvData_ = new CsvDataPage(&Document.Grid, ui_->PageControl1);
    csvData_->setObjectName(QStringLiteral("TabSheetCSVData"));
    text_ = new TextPage(ui_->PageControl1);
    text_->setObjectName(QStringLiteral("TabSheetText"));
    options_ = new ViewerOptionsPage(ui_->PageControl1);
    options_->setObjectName(QStringLiteral("TabSheetOptions"));
    AddPage(csvData_, QStringLiteral("CSV DATA"));
    AddPage(text_, QStringLiteral("Text"));
    AddPage(options_, QStringLiteral("Options"));

    statusPanel_ = new QLabel(ui_->StatusBar);
    statusPanel_->setObjectName(QStringLiteral("StatusBarPanel"));
    statusPanel_->setIndent(5);
    // A long text never widens the window: it is shortened to the bar.
    statusPanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusPanel_->installEventFilter(this);
    ui_->StatusBar->addWidget(statusPanel_, 1);
    text_->Memo()->viewport()->installEventFilter(this);
    text_->Memo()->installEventFilter(this);

    Document.Grid.Font = QFont(QStringLiteral("Courier New"), 10);
    Document.Grid.DefaultColWidth = 100;
    ConnectGrid();
    Connect();
    ConnectMeshPage();
    ConnectCompositingPage();
    ConnectWorkspacePage();
    ConnectStatsPages();
    ConnectMapPage();
    ConnectRangesPage();
    ConnectUpdatePage();
    ConnectXYPlot();
    ConnectTemProfile();
    ConnectMultiXY();
    ConnectLinePlotPage();
    ConnectLasPlotsPage();
    ConnectHistogramPage();
    ConnectFigurePages();
    ConnectFileTools();
    ConnectGisOutputs();
    ConnectWellLogPages();

    options_->LoadOptions();
    TextKeyLength = IntegerOption(options_->Text("LabeledEditStatsStringWidth"), 5);
    ui_->ExecProgram11->setVisible(AnsiFileExists(options_->Text("LabeledEditExecProgram1")));
    CopySeparator = ui_->TabSeparatoronCopy1->isChecked() ? "\t" : ",";
    Timer1.setInterval(1000);
    ui_->MenuSaveOverwrite->setEnabled(false);
    setWindowTitle(ToUi(VersionCaption()));
    ui_->PageControl1->setCurrentWidget(csvData_);
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this, &TCSVMainForm::PageControl1Change);

    // Every change of the grid's columns is followed by the pickers, whichever command made it.
    connect(&Document.Grid, &StringGrid::Reset, this, &TCSVMainForm::FollowGridColumns);

    if (readCommandLine) {
        std::vector<std::string> arguments;
        const QStringList args = QCoreApplication::arguments();
        for (qsizetype i = 1; i < args.size(); ++i)
            arguments.push_back(FromUi(args[i]));
        OpenFileArgument(fileName.empty() ? CommandLineText(arguments) : fileName);
    } else {
        MapRedrawEnabled = true;
    }
}

ViewerLoadOptions TCSVMainForm::LoadOptionsFromMenus() const
{
    ViewerLoadOptions o;
    o.listAllNodes = ui_->MITabListAllNodes->isChecked();
    o.headerOnly = ui_->MenuLoadHeaderOnly->isChecked();
    o.tabDelimited = ui_->MenuLoadusingTabDelimitedValues->isChecked();
    o.strictComma = ui_->MenuLoadStrictComma->isChecked();
    o.autoCorrectTab = options_->Checked("CheckBoxAutoCorrect_MI_Tab");
    return o;
}

void TCSVMainForm::OpenFileArgument(const std::string &text)
{
    switch (ClassifyArgument(text)) {
    case ViewerArgument::File: OpenFile(text, false); break;
    case ViewerArgument::HeaderOnly: ui_->MenuLoadHeaderOnly->setChecked(true); break;
    case ViewerArgument::Clipboard:
        show();
        LoadClipboard();
        break;
    case ViewerArgument::Last:
        UpdateRecentMenu();
        if (!MostRecentFile.empty())
            OpenFile(MostRecentFile, false);
        break;
    case ViewerArgument::Nothing: break;
    }
    UpdateRecentMenu();
    MapRedrawEnabled = ui_->Autoplotonload1->isChecked();
    FitAllColumns();
}

bool TCSVMainForm::RefreshFrontPageAfter(const std::function<bool()> &load)
{
    if (loading_)
        return load();
    QWidget *front = Pages()->currentWidget();
    bool loaded = false;
    {
        const QScopedValueRollback busy(loading_, true);
        frontPageRefreshed_ = false;
        loaded = load();
    }
    // A page the load brought to the front was refreshed as it came; one that stayed still shows the
    // last table.
    if (loaded && !frontPageRefreshed_ && Pages()->currentWidget() == front)
        PageControl1Change();
    return loaded;
}

void TCSVMainForm::PageControl1Change()
{
    frontPageRefreshed_ = true;
    Q_EMIT PageChosen();
}

bool TCSVMainForm::OpenFile(const std::string &fileName, bool reload, bool quietFailure)
{
    return RefreshFrontPageAfter([&] { return LoadFile(fileName, reload, quietFailure); });
}

bool TCSVMainForm::LoadFile(const std::string &fileName, bool reload, bool quietFailure)
{
    if (RuleForFile(fileName) == FileTypeRule::Histogram) {
        OpenHistogramFile(fileName);
        return false;
    }
    HourGlass busy;
    ViewerLoadOptions options = LoadOptionsFromMenus();
    options.quietFailure = quietFailure;
    bool direct = false;
    std::optional<RestoringPickerChoices> restoring;
    if (reload)
        restoring.emplace();
    if (Document.OpenFile(fileName, options, direct) != LoadOutcome::Loaded)
        return false;
    // A new table: no line or component chosen from the last one's texts is chosen on it.
    if (!reload)
        ForgetChosenTexts(this);
    // The large file's answer, kept for the next loads.
    ui_->MenuLoadHeaderOnly->setChecked(options.headerOnly);
    text_->Memo()->clear();
    text_->SetCappedNotice("");
    MemoHoldsFile = false;
    if (options_->Checked("CheckBoxAutoXYPlot")) {
        SetupAfterLoad(reload);
    } else {
        ResetAnalysisPages();
        ApplyFixedRows();
    }
    UpdateRecentMenu();
    if (options_->Checked("CheckBoxAutoResizeCol"))
        FitAllColumns();
    DispatchByFileType(!reload);
    // A new table: the roles it was set up with are the choices from now on, and no picker waits for a
    // column of the last file.
    if (!reload) {
        chosen_.Forget();
        NoteChoices();
        ForgetWaitingChoices(this);
    }
    Q_EMIT TableLoaded(!reload);
    return true;
}

void TCSVMainForm::ApplyFixedRows()
{
    const int labels = csvData_->CSpinEditLabels()->value();
    // Without a label row every row is data: none is held on top, and a sort moves them all.
    if (labels == 0 && Document.Grid.FixedRows != 0) {
        Document.Grid.FixedRows = 0;
        Q_EMIT Document.Grid.Reset();
    }
    Look.labelRow = labels - 1;
    Look.firstDataRow = std::max(csvData_->CSpinEditFirstData()->value() - 1, 0);
    Look.fixedRows = Document.Grid.FixedRows;
    if (auto *delegate = qobject_cast<DataGridDelegate *>(StringGrid()->itemDelegate()))
        delegate->SetHeadingRows(Document.Grid.FixedRows > 0 && Document.Grid.RowCount() > 0 ? 1 : 0);
    ShowRoleColours();
}

void TCSVMainForm::ShowRoleColours()
{
    // The painters read the roles and the colouring from Look: it is given them here, whenever a
    // picker, a tick or the command column changes.
    const ColumnRoles roles = ChosenRoles();
    Look.x = roles.x;
    Look.y = roles.y;
    Look.line = roles.line;
    Look.link = roles.link;
    Look.command = CommandColumn;
    const ColourChoice colouring = Colouring();
    Look.colour = colouring.column;
    Look.distinct = colouring.distinct;
    Look.invertColour = colouring.inverted;
    Look.rainbow = options_->Checked("CheckBoxCLUTRainBow");
    Look.typedRange = xyPlot_ ? xyPlot_->ColouringRule().typedRange : std::nullopt;
    NoteChoices();
    StringGrid()->viewport()->update();
    StringGrid()->horizontalHeader()->viewport()->update();
    RepaintActiveGrid();
}

void TCSVMainForm::SetupAfterLoad(bool reload)
{
    RefreshFrontPageAfter([&] {
        ResetAnalysisPages();
        SetupColumns(reload);
        return true;
    });
}

void TCSVMainForm::SetupColumns(bool reload)
{
    setWindowTitle(ToUi(VersionCaption() + " - " + Document.CurrentFileName));
    TabGrid *table = Document.LoadedTable.get();
    ::StringGrid &grid = Document.Grid;
    const int labels = csvData_->CSpinEditLabels()->value();
    const bool labelled = labels >= 1 && labels <= grid.RowCount();
    PickerNames = GridColumnNames();
    if (labelled && labels > 1 && grid.FixedRows != labels) {
        grid.FixedRows = labels;
        Q_EMIT grid.Reset();
    }
    FillAnalysisPickers();
    // A reload keeps the colouring on its column as it keeps the roles; a table set up anew is
    // coloured by no column until the user chooses one.
    const std::optional<int> colour = reload ? std::nullopt : std::optional<int>(-1);
    if (!labelled || reload || !ui_->Autoplotonload1->isChecked() || !table) {
        ApplyFixedRows();
        FillXYPlotColumns(nullptr, colour);
        return;
    }
    table->HeaderRow = std::max(labels - 1, 0);
    if (table->FirstDataRow != 1) {
        const QSignalBlocker block(csvData_->CSpinEditFirstData());
        csvData_->CSpinEditFirstData()->setValue(std::max(table->FirstDataRow, 0) + 1);
    }
    ColumnRoles roles;
    CommandColumn = -1;
    if (table->GridRaster && !table->RasterImage.fullPath.empty())
        OpenGrid(table->RasterImage.fullPath);
    if (table->XColumn >= 0 || table->YColumn >= 0) {
        // A MapInfo table names its own coordinate columns.
        roles.x = table->XColumn;
        roles.y = table->YColumn;
    } else if (!table->IsTem) {
        roles = DetectColumnRoles(*table);
        CommandColumn = roles.command;
    }
    ApplyFixedRows();
    FillXYPlotColumns(&roles, colour);
}

void TCSVMainForm::DispatchByFileType(bool anew)
{
    TabGrid *table = Document.LoadedTable.get();
    if (!table)
        return;
    const auto column = [table](const char *name) {
        int col = -1;
        return table->FindText(name, col, 0, true) ? col : -1;
    };
    // The table read again keeps the user's choices: roles, colouring, the logging tick, the page in front.
    switch (RuleForFile(Document.CurrentFileName)) {
    case FileTypeRule::Workspace:
        if (!anew)
            break;
        SetupAfterLoad(false);
        SetRoleColumn(ColumnRole::Link, 2);
        break;
    case FileTypeRule::Out: {
        table->Null = -99999.0f;
        if (!anew)
            break;
        SetRoleColumn(ColumnRole::X, column("pltpt"));
        SetRoleColumn(ColumnRole::Y, column("depth"));
        SetRoleColumn(ColumnRole::Line, column("pltpte"));
        ColourChoice colouring = Colouring();
        colouring.column = column("phz");
        SetColouring(colouring);
        break;
    }
    case FileTypeRule::Cdi: {
        table->Null = -99999.0f;
        if (!anew)
            break;
        ColumnRoles roles = ChosenRoles();
        roles.x = column("station");
        roles.y = column("rl");
        int colour = column("con");
        if (colour < 0)
            colour = column("res");
        if (colour < 0)
            colour = column("logres");
        FillXYPlotColumns(&roles, colour);
        break;
    }
    case FileTypeRule::Logging:
        if (!anew)
            break;
        ui_->MenuLoggingFileAutoReload->setChecked(true);
        MenuLoggingFileAutoReloadClick();
        break;
    case FileTypeRule::Description:
        if (anew) {
            ui_->PageControl1->setCurrentWidget(text_);
            LoadTextTab(false);
        }
        break;
    case FileTypeRule::FileList: {
        std::vector<std::string> paths;
        for (int row = 0; row < Document.Grid.RowCount(); ++row)
            paths.push_back(std::string(commatext::TrimBlanks(Document.Grid.Cell(0, row))));
        LoadFileRecords(FileRecordsText(paths));
        break;
    }
    case FileTypeRule::Testing:
    case FileTypeRule::Shred:
    case FileTypeRule::Histogram:
    case FileTypeRule::None: break;
    }
}

void TCSVMainForm::LoadTextTab(bool scrollToEnd)
{
    if (MemoHoldsFile || !AnsiFileExists(Document.CurrentFileName))
        return;
    QFile file(ToUi(Document.CurrentFileName));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const qint64 size = file.size();
    const QByteArray bytes = file.read(std::min(size, TextTabLimit));
    text_->Memo()->setPlainText(ToUi(std::string(bytes.constData(), static_cast<size_t>(bytes.size()))));
    text_->SetCappedNotice(size > TextTabLimit
                               ? "Only the first " + std::to_string(TextTabLimit / (1024 * 1024)) +
                                     " MB of the file are shown (" +
                                     FormatByteSize(Document.CurrentFileName) + ")."
                               : "");
    MemoHoldsFile = true;
    if (scrollToEnd) {
        text_->Memo()->moveCursor(QTextCursor::End);
        text_->Memo()->ensureCursorVisible();
    }
}

void TCSVMainForm::Open1Click()
{
    FileDialogOptions o;
    o.caption = "Open File";
    o.defaultExtension = "csv";
    o.folder = Document.LoadedTable ? Document.LoadedTable->Folder : std::string();
    o.filter = "Supported Files (*.csv *.tab *.txt *.dat *.wor *.las *.tem);;Map Info Table (*.tab);;"
               "Text File (*.txt);;Data File (*.dat);;Workspace (*.wor);;Log ASCII (*.las);;"
               "Comma Separated Values (*.csv);;TEM Files (*.tem);;All Files (*)";
    const auto name = UserInteraction().OpenFile(o);
    if (!name)
        return;
    MapRedrawEnabled = ui_->Autoplotonload1->isChecked();
    OpenFile(*name, false);
}

bool TCSVMainForm::ReloadClick()
{
    // The loader tells why a file cannot be loaded (gone, a folder, empty), the table shown kept.
    return !Document.CurrentFileName.empty() && OpenFile(Document.CurrentFileName, true);
}

void TCSVMainForm::LoadOptionClick(QAction *option)
{
    const bool mode = option != ui_->MITabListAllNodes;
    // Without a file the option waits for the next load.
    if (Document.CurrentFileName.empty()) {
        if (mode)
            loadMode_ = option;
        return;
    }
    const auto keepOption = [&] {
        if (!mode)
            option->setChecked(!option->isChecked());
        else if (loadMode_)
            loadMode_->setChecked(true);
    };
    if (LoadRefusedWhileWaiting()) {
        keepOption();
        return;
    }
    RefreshFrontPageAfter([&] {
        if (!LoadFile(Document.CurrentFileName, true)) {
            keepOption();
            return false;
        }
        if (!mode) {
            ShowCsvData();
            return true;
        }
        loadMode_ = option;
        // A load mode finds the roles again; the colouring, which nothing finds, stays on its column
        // as on every reload. Noted once all are set: a choice still waiting for its column stays.
        const ColourChoice colouring = Colouring();
        {
            const QScopedValueRollback hold(holdChoices_, holdChoices_ + 1);
            SetupAfterLoad(false);
            SetColouring(colouring);
        }
        NoteChoices();
        return true;
    });
}

bool TCSVMainForm::MayReadAgain(const std::string &file, ChangedFileRule rule)
{
    const std::string &loaded = Document.CurrentFileName;
    if (loaded.empty() || !SameFile(file, loaded) || !Document.FileChangedOnDisk())
        return true;
    if (rule == ChangedFileRule::Refuse) {
        ShowError(ChangedFileMessage(loaded), "File Changed");
        return false;
    }
    // A changed file is another table: loaded as by a reload, so that the columns the user chose by name
    // are the file's and every page shows it; typed edits go only when the user says so.
    return MayDropEdits() && ReloadClick();
}

bool TCSVMainForm::MayDropEdits()
{
    if (!Document.HasUnsavedEdits())
        return true;
    const std::optional<ContentChange> change = Document.ChangeOnDisk();
    const std::string what = change ? ": " + change->what : std::string();
    const Answer answer = UserInteraction().Ask(
        "The file " + Document.CurrentFileName + " has changed since it was loaded" + what +
            ".\r\nThis command reads it again, so it loads it again first, and the typed edits not saved "
            "are lost: " +
            Document.UnsavedEditsText() +
            ".\r\n\r\nLoad the file again, dropping the edits, and go on?\r\n\r\n\t'Yes' - Load it again "
            "and go on\r\n\t'No' - Do nothing; the edits stay (save them first)",
        "File Changed", Buttons::YesNo, Answer::No);
    if (answer == Answer::Yes)
        return true;
    SetStatusText("Nothing done: the typed edits of " + Document.CurrentFileName + " are kept.");
    return false;
}

bool TCSVMainForm::ReloadsHeld() const
{
    return WaitingOnUser() || QApplication::activeModalWidget() != nullptr ||
           QApplication::activePopupWidget() != nullptr;
}

bool TCSVMainForm::LoadRefusedWhileWaiting()
{
    if (!WaitingOnUser() && QApplication::activeModalWidget() == nullptr)
        return false;
    SetStatusText("Nothing loaded: a command is waiting on a dialog and works on the table shown; load once "
                  "it is done.");
    return true;
}

std::string TCSVMainForm::TableFileReadAgain()
{
    const std::string file = Document.TableFile();
    if (file.empty() || !MayReadAgain(file, ChangedFileRule::Reload))
        return {};
    return file;
}

void TCSVMainForm::LoadFileDirectClick()
{
    if (Document.TableFile().empty())
        return;
    RefreshFrontPageAfter([this] {
        // A file that cannot be read leaves the grid as it was.
        if (TableFileReadAgain().empty())
            return false;
        if (const std::string reason = UnloadableReason(Document.CurrentFileName); !reason.empty()) {
            ShowError(CannotOpenMessage(Document.CurrentFileName, reason), "File Error");
            return false;
        }
        HourGlass busy;
        RebuildGrid([this] {
            LoadFileIntoStringGrid(&Document.Grid, Document.CurrentFileName);
            Document.GridCellsChanged();
        });
        return true;
    });
}

void TCSVMainForm::CSpinEditLabelsChange()
{
    TabGrid *table = Document.LoadedTable.get();
    if (!table || Document.Grid.RowCount() <= 1)
        return;
    QSpinBox *labels = csvData_->CSpinEditLabels();
    QSpinBox *first = csvData_->CSpinEditFirstData();
    // Another label row names the same columns: the set-up below lists its names, by column.
    const QScopedValueRollback hold(pickersHeld_, pickersHeld_ + 1);
    const LabelRows rows = AdjustLabelRows(labels->value(), first->value(), table->HeaderRow);
    {
        const QSignalBlocker block(first);
        first->setValue(rows.firstData);
    }
    // The grid's fixed rows follow the label row; a label row past the grid leaves them as they are.
    if (rows.label < Document.Grid.RowCount()) {
        Document.Grid.FixedRows = std::max(rows.label, 1);
        Q_EMIT Document.Grid.Reset();
    }
    SetupAfterLoad(true);
    table->HeaderRow = std::max(rows.label - 1, 0);
    table->FirstDataRow = std::max(rows.firstData - 1, 0);
    ApplyFixedRows();
}

void TCSVMainForm::Timer1Timer()
{
    // A command waiting on a dialog holds the table, its rows or column numbers: the change is left for
    // the first tick after it.
    if (!Document.LoadedTable || ReloadsHeld())
        return;
    if (Document.HasUnsavedEdits()) {
        // Left too while the user's edits are not saved; told once for each change.
        const std::optional<ContentChange> change = Document.ChangeOnDisk();
        const std::string told =
            change ? "The file " + Document.CurrentFileName + " changed on disk (" + change->what +
                         "); the typed edits hold the reload: save them, or press F5 to load the file and "
                         "drop them."
                   : std::string();
        if (!told.empty() && told != editsHoldTold_)
            SetStatusText(told);
        editsHoldTold_ = told;
        return;
    }
    editsHoldTold_.clear();
    // The change is taken before the reload, whose message may let further ticks run meanwhile.
    bool quiet = false;
    if (!Document.TakeChangeOnDisk(quiet))
        return;
    // The Text page is filled scrolled to the end before the page in front is refreshed.
    RefreshFrontPageAfter([this, quiet] {
        if (!OpenFile(Document.CurrentFileName, true, quiet))
            return false;
        StringGrid()->scrollToBottom();
        if (ui_->PageControl1->currentWidget() == text_)
            LoadTextTab(true);
        return true;
    });
}

void TCSVMainForm::MenuLoggingFileAutoReloadClick()
{
    const bool on = ui_->MenuLoggingFileAutoReload->isChecked();
    on ? Timer1.start() : Timer1.stop();
    ui_->MenuSaveOverwrite->setEnabled(on && ui_->MenuAllowEditing->isChecked());
}

void TCSVMainForm::MenuAllowEditingClick()
{
    const bool on = ui_->MenuAllowEditing->isChecked();
    StringGrid()->Model()->SetEditable(on);
    const QAbstractItemView::EditTriggers editing(QAbstractItemView::DoubleClicked |
                                                  QAbstractItemView::EditKeyPressed);
    StringGrid()->setEditTriggers(on ? editing : QAbstractItemView::EditTriggers());
    ui_->MenuSaveOverwrite->setEnabled(on);
}

void TCSVMainForm::ShowCsvData()
{
    ui_->PageControl1->setCurrentWidget(csvData_);
}

void TCSVMainForm::OpenGrid(const std::string &gridFile)
{
    // The grid tool is a window of the host program; on its own this viewer starts the grid tool
    // installed beside it.
    if (isSignalConnected(QMetaMethod::fromSignal(&TCSVMainForm::OpenGridRequested))) {
        Q_EMIT OpenGridRequested(gridFile);
        return;
    }
    const std::string tool =
        std::filesystem::path(ProgramShell().ProgramFile()).parent_path().string() + "/mosvane";
    if (!AnsiFileExists(tool) || !ProgramShell().StartDetached({tool, {gridFile}, {}}))
        ShowError("The grid " + gridFile + " cannot be opened: the grid tool " + tool + " cannot be started.",
                  "File Error");
}

void TCSVMainForm::MenuAboutClick()
{
    TFormAbout about(this);
    RunDialog(about);
}

void TCSVMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TCSVMainForm::FormShow()
{
    // The answer comes later, if ever; until then, and whenever the check fails, the program is current.
    delete versionCheck_;
    versionCheck_ = new VxVersion(VersionCheckAddress(), this);
    connect(versionCheck_, &VxVersion::Finished, this, [this] {
        ui_->MenuAbout->setText(versionCheck_->IsCurrent()
                                    ? QStringLiteral("About")
                                    : QStringLiteral("About --> New Version Available"));
    });
    MapRedrawEnabled = true;
}

void TCSVMainForm::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyDown(event->key(), event->modifiers()))
        QMainWindow::keyPressEvent(event);
}

void TCSVMainForm::closeEvent(QCloseEvent *event)
{
    if (Document.HasUnsavedEdits()) {
        const std::string name = Document.CurrentFileName.empty() ? "the table" : Document.CurrentFileName;
        const Answer answer = UserInteraction().Ask(
            "The cells of " + name +
                " were edited and the edits are not saved.\r\n\r\n"
                "Save them to a file before closing?\r\n\r\n\t'Yes' - Save to a file\r\n"
                "\t'No' - Close and discard the edits\r\n\t'Cancel' - Keep the window open",
            "Confirm Close", Buttons::YesNoCancel, Answer::Cancel);
        if (answer == Answer::Cancel || (answer == Answer::Yes && !SaveToFileClick())) {
            event->ignore();
            return;
        }
    }
    Timer1.stop();
    MapRedrawEnabled = false;
    Q_EMIT Closing();
    QMainWindow::closeEvent(event);
}

void TCSVMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TCSVMainForm::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.front().isLocalFile() && !LoadRefusedWhileWaiting()) {
        OpenFile(FromUi(urls.front().toLocalFile()), false);
        event->acceptProposedAction();
    }
}
