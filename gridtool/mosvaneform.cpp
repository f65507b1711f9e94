/*
 * Runs the main window that lists the grid files of a folder and draws the selected ones as
 * panels. A grid chosen in the dialog, dropped, picked from the recent files or named on the
 * command line goes through OpenGridFile or SetFolder, which refill the list, and RedrawGrids then
 * draws the selection. Selections made by the program are masked from the list's handlers, so one
 * action does not draw twice. InitForm builds and connects the widgets and loads the options
 * before it looks at the command line. Closing deletes the panels, unless digitising forbids it.
 */
#include "gridtool/mosvaneform.h"

#include "core/myutils_files.h"
#include "core/myutils_registry.h"
#include "core/ui/formabout.h"
#include "core/ui/formstate.h"
#include "core/ui/hourglass.h"
#include "core/ui/objectmover.h"
#include "core/ui/setranges.h"
#include "core/ui/statuspanels.h"
#include "gridtool/gridcharts.h"
#include "gridtool/gridpanel.h"
#include "gridtool/gridtooloutputs.h"
#include "gridtool/mosvane_multiprofileform.h"
#include "gridtool/mosvaneoptionspage.h"
#include "gridtool/versioncheck.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/ui/programwindow.h"
#include "platform/ui/qtinteraction.h"
#include "platform/ui/screenplacement.h"
#include "platform/uitext.h"
#include "tables/filegrid.h"
#include "tables/viewerrules.h"
#include "ui_mosvaneform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMargins>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// The status bar's panels with their first texts and widths.
constexpr std::pair<const char *, int> MosvaneStatusPanels[TMosvaneForm::StatusPanels] = {
    {"East:", 100},  {"North:", 100}, {"Value:", 90}, {"File:", 300},      {"Cell X:", 75},
    {"Cell Y:", 75}, {"Img X:", 75},  {"Img Y:", 75}, {"Img Width:", 100}, {"Img Height:", 100},
    {"X:", 100},     {"Y:", 300},     {"TAB:", 50}};

// The least width a panel has when the bar is short: the read-outs keep room for their numbers, the
// others give way on a narrow window.
int DesignedLeastWidth(int k)
{
    // The north panel keeps its 100 pixels, while the "File:" panel may shrink from 300 to 100 and
    // "Cell X:" from 75 to 25.
    const int width = MosvaneStatusPanels[k].second;
    return k <= 2 ? width : width / 3;
}

// The read-outs (east, north, value, the histogram's range) never give way below their texts.
bool IsReadout(int k)
{
    return k <= 2 || k == 8 || k == 9;
}

// The panels of messages, paths and names, which give way first, shortened.
bool CarriesNames(int k)
{
    return k == 3 || k == 4 || k == 11 || k == 12;
}

// The progress of reading and drawing, in the bar over the "File:" panel.
class StatusProgress final : public Progress {
public:
    explicit StatusProgress(QProgressBar *bar) : bar_(bar) {}
    void Start(int maximum) override
    {
        // A range of 0 to 0 would turn the bar into Qt's endless busy display, so a maximum of 0
        // is raised to 1.
        bar_->setRange(0, std::max(maximum, 1));
        bar_->setValue(0);
        bar_->show();
    }
    void Set(int position) override { bar_->setValue(position); }
    void Finish() override { bar_->hide(); }

private:
    QProgressBar *bar_;
};

// A relative path is resolved against the process's current folder, and "/data/a/../b/mag.grd"
// gives "/data/b". With the error code argument a failure comes back as an empty path instead of
// an exception.
std::string AbsoluteFolderOf(const std::string &path)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(LocalPath(path), ec);
    return p.parent_path().lexically_normal().string();
}

// Unlike AbsoluteFolderOf this keeps the last part of the path. A trailing slash survives the
// normalising, which SetFolder later strips.
std::string AbsolutePath(const std::string &path)
{
    std::error_code ec;
    return std::filesystem::absolute(LocalPath(path), ec).lexically_normal().string();
}

// Argument 0 is the program itself and is left out. QCoreApplication must exist by now, since the
// list is taken from it.
std::vector<std::string> ProgramArguments()
{
    std::vector<std::string> arguments;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        arguments.push_back(FromUi(args[i]));
    return arguments;
}

} // namespace

TMosvaneForm::TMosvaneForm(QWidget *owner) : TMosvaneForm(owner, ProgramArguments()) {}

TMosvaneForm::TMosvaneForm(QWidget *owner, bool skipCommandLine)
    : QMainWindow(owner), ui_(std::make_unique<Ui::TMosvaneForm>())
{
    // With skipCommandLine the argument list stays empty and InitForm does not call
    // StartWithArgument, so the window opens without a grid.
    InitForm(skipCommandLine, skipCommandLine ? std::vector<std::string>{} : ProgramArguments());
}

TMosvaneForm::TMosvaneForm(QWidget *owner, const std::vector<std::string> &arguments)
    : QMainWindow(owner), ui_(std::make_unique<Ui::TMosvaneForm>())
{
    InitForm(false, arguments);
}

// After a close ClearGrids has already emptied the map and the loop finds nothing to delete; it
// matters for a window destroyed without having been closed.
TMosvaneForm::~TMosvaneForm()
{
    // The panels' grids refer to the progress bar; they go first.
    for (auto &[path, panel] : panels_)
        delete panel;
    panels_.clear();
}

QWidget *TMosvaneForm::Panel1() const
{
    return ui_->Panel1;
}

QListWidget *TMosvaneForm::FileListBox1() const
{
    return ui_->FileListBox1;
}

QComboBox *TMosvaneForm::ComboBoxFilter() const
{
    return ui_->ComboBoxFilter;
}

QComboBox *TMosvaneForm::ComboBoxLUT() const
{
    return ui_->ComboBoxLUT;
}

QLineEdit *TMosvaneForm::EditHistogramName() const
{
    return ui_->EditHistogramName;
}

QMenu *TMosvaneForm::FileMenu() const
{
    return ui_->File1;
}

QTabWidget *TMosvaneForm::PageControl1() const
{
    return ui_->PageControl1;
}

// Gives the whole text last written, not the label's own, which may have been shortened to fit. An
// index outside the panels throws from at().
std::string TMosvaneForm::StatusText(int k) const
{
    return FromUi(statusWhole_.at(static_cast<size_t>(k)));
}

void TMosvaneForm::SetStatus(int k, const std::string &text)
{
    // The whole text is stored before the fitting, because FitStatusRow measures and shortens from
    // statusWhole_. Writing only to the label would leave the old text to come back at the next
    // fit.
    statusWhole_.at(static_cast<size_t>(k)) = ToUi(text);
    StatusPanel(k)->setText(statusWhole_[static_cast<size_t>(k)]);
    statusRecency_.Written(static_cast<size_t>(k));
    FitStatusPanels();
}

void TMosvaneForm::FitStatusPanels()
{
    // Paths and messages beside the read-outs need this much more than the designed widths; a bar
    // narrower than that takes two rows, the second from the "X:" panel on.
    constexpr int PathRoom = 320;
    constexpr size_t SecondRowFrom = 10;
    // With the designed widths adding up to 1540 and 13 gaps of 2 pixels, one row needs 320 + 26 +
    // 1540 = 1886 pixels. A bar of 1885 takes two rows, one of 1886 a single row.
    int oneRow = PathRoom + statusRows_[0]->spacing() * StatusPanels;
    std::vector<QWidget *> labels;
    std::vector<int> stretch;
    for (int k = 0; k < StatusPanels; ++k) {
        oneRow += MosvaneStatusPanels[k].second;
        labels.push_back(StatusPanel(k));
        stretch.push_back(MosvaneStatusPanels[k].second);
    }
    const bool two = statusRow_->width() < oneRow;
    // The labels are placed anew only when the number of rows changes; a new text or a small
    // resize just refits the widths within the rows as they are.
    if (two != statusTwoRows_) {
        statusTwoRows_ = two;
        PlacePanelRows(*statusRows_[0], *statusRows_[1], labels, stretch, SecondRowFrom, two);
        statusRows_[1]->parentWidget()->setVisible(two);
    }
    if (two) {
        FitStatusRow(0, SecondRowFrom);
        FitStatusRow(SecondRowFrom, StatusPanels);
    } else {
        FitStatusRow(0, StatusPanels);
    }
}

// Fits the panels from first up to, but not including, end, which share one row. The row vector
// and the giving order count from the start of that row, so panel 11 in the second row, where
// first is 10, has index 1.
void TMosvaneForm::FitStatusRow(size_t first, size_t end)
{
    std::vector<RowPanel> row;
    for (size_t k = first; k < end; ++k) {
        QLabel *label = StatusPanel(static_cast<int>(k));
        // Only the panels that carry names hand over their label, as those are the ones whose text
        // may be shortened; the others pass null.
        const int designed = DesignedLeastWidth(static_cast<int>(k));
        // The progress bar over the "File:" panel keeps the panel's least width, whatever its text.
        row.push_back({designed, LabelTextWidth(*label, statusWhole_[k]),
                       CarriesNames(static_cast<int>(k)) ? label : nullptr, &statusWhole_[k],
                       k == 3 ? designed : 0});
    }
    std::vector<size_t> giving = statusRecency_.GivingOrder(first, end);
    // The indexes are relative to the row, so first is added back before the test. Without that,
    // "X:" at index 0 of the second row would pass for the east read-out.
    std::erase_if(giving, [first](size_t i) { return IsReadout(static_cast<int>(first + i)); });
    QLayout *layout = statusRows_[first == 0 ? 0 : 1];
    // One gap per panel is taken off the width: ten panels at a spacing of 2 leave the bar's width
    // less 20 pixels.
    const int room = statusRow_->width() - layout->spacing() * static_cast<int>(end - first);
    const std::vector<int> least = FitPanelRow(row, room, giving);
    bool changed = false;
    for (size_t k = first; k < end; ++k) {
        QLabel &label = *StatusPanel(static_cast<int>(k));
        // Widths that stay the same are not set again, so a text that still fits costs no new
        // layout.
        if (label.minimumWidth() != least[k - first]) {
            label.setMinimumWidth(least[k - first]);
            changed = true;
        }
    }
    // Long work shows its messages without a pass of the event loop, where the layout would follow.
    if (changed)
        layout->activate();
}

// Replaces the check that InitForm made. It has to come before the window is shown, because
// FormShow starts whichever check it finds; a null one means that no check is made.
void TMosvaneForm::SetVersionCheck(std::unique_ptr<VersionCheck> check)
{
    versionCheck_ = std::move(check);
}

void TMosvaneForm::BuildStatusBar()
{
    statusRow_ = new QWidget(ui_->StatusBar1);
    statusRow_->setObjectName(QStringLiteral("StatusPanelRow"));
    auto *rows = new QVBoxLayout(statusRow_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    // The loop variable is a reference to the array's pointer, so each new layout is stored in
    // statusRows_ itself.
    for (QBoxLayout *&row : statusRows_) {
        auto *line = new QWidget(statusRow_);
        row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        rows->addWidget(line);
    }
    statusRows_[1]->addStretch(1);
    // The labels all start in the first row. FitStatusPanels moves those from "X:" on into this
    // one when the bar proves too narrow, and shows it then.
    statusRows_[1]->parentWidget()->hide();
    QBoxLayout *row = statusRows_[0];
    // The sum comes to 705 pixels of least widths and 12 gaps of 2, so the row asks for 729
    // pixels.
    int least = row->spacing() * (StatusPanels - 1);
    for (int k = 0; k < StatusPanels; ++k) {
        auto *label = new QLabel(ToUi(MosvaneStatusPanels[k].first), statusRow_);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(k));
        label->setMinimumWidth(DesignedLeastWidth(k));
        label->setFrameShape(QFrame::StyledPanel);
        status_[static_cast<size_t>(k)] = label;
        statusWhole_[static_cast<size_t>(k)] = label->text();
        row->addWidget(label, MosvaneStatusPanels[k].second);
        least += DesignedLeastWidth(k);
    }
    // The bar asks the window for the designed least widths only: a long text takes room from the
    // other panels, never makes the window wider.
    statusRow_->setMinimumWidth(least);
    statusRow_->installEventFilter(this);
    ui_->StatusBar1->addWidget(statusRow_, 1);
    // The progress bar lies over the "File:" panel, less 15 pixels of its width.
    progressBar_ = new QProgressBar(StatusPanel(3));
    progressBar_->setObjectName(QStringLiteral("ProgressBar"));
    progressBar_->setTextVisible(false);
    progressBar_->hide();
    // The progress bar is a plain child of the label and in no layout, so eventFilter has to give
    // it its size whenever the label is resized.
    StatusPanel(3)->installEventFilter(this);
    progress_ = std::make_unique<StatusProgress>(progressBar_);
}

// Builds the window in an order the later steps rely on: the widgets and charts exist before
// Connect attaches to them, and the options are loaded before the position, the one-column box and
// the command line make use of them.
void TMosvaneForm::InitForm(bool skipCommandLine, const std::vector<std::string> &arguments)
{
    ui_->setupUi(this);
    if (parentWidget())
        setWindowFlag(Qt::Window);
    NameProgramWindow(this, "Mosvane");
    PlaceQuestionsOverTheirWindows();
    // The options scroll, so that the page control gives way to the sun dial on a small screen.
    auto *optionsScroll = new QScrollArea(ui_->PageControl1);
    optionsScroll->setObjectName(QStringLiteral("ScrollOptions"));
    optionsScroll->setFrameShape(QFrame::NoFrame);
    optionsScroll->setWidgetResizable(true);
    options_ = new MosvaneOptionsPage(optionsScroll);
    options_->setObjectName(QStringLiteral("PanelOptions"));
    optionsScroll->setWidget(options_);
    // Only up and down: the side panel widens to the options' least width, so no text runs out of view.
    optionsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    optionsScroll->setMinimumWidth(options_->minimumSizeHint().width() +
                                   optionsScroll->verticalScrollBar()->sizeHint().width());
    ui_->PageControl1->addTab(optionsScroll, QStringLiteral("Options"));
    // The side panel's own least width stands for its contents': it must hold the options whole.
    const QMargins margins = ui_->PanelRight->layout()->contentsMargins();
    ui_->PanelRight->setMinimumWidth(std::max(
        ui_->PanelRight->minimumWidth(), optionsScroll->minimumWidth() + margins.left() + margins.right()));
    chart1_ = new HistogramChart(ui_->Panel1);
    chart1_->setObjectName(QStringLiteral("Chart1"));
    chart1_->resize(509, 359);
    chart1_->hide();
    chart2_ = new ColourBarChart(ui_->Panel1);
    chart2_->setObjectName(QStringLiteral("Chart2"));
    chart2_->resize(88, 431);
    chart2_->hide();
    compass_ = new SunCompass(ui_->PanelSun);
    compass_->setObjectName(QStringLiteral("ShapeSunAngle"));
    ui_->Splitter1->setStretchFactor(0, 1);
    ui_->Splitter1->setStretchFactor(1, 0);
    ui_->Splitter1->setSizes({985, 185});
    BuildStatusBar();
    // Filled before Connect, so nothing done to the box here can reach ComboBoxLUTChange.
    FillColourTables();
    Connect();
    ConnectOverlays();
    // Only set up here, not started. Once started it fires a single time after one second, and
    // Timer1Timer then closes the window.
    Timer1.setInterval(1000);
    Timer1.setSingleShot(true);
    RunRangeDialog = [](TMinMaxForm &dialog) { return RunDialog(dialog) == QDialog::Accepted; };
    RunAboutBox = [](QDialog &about) { RunDialog(about); };
    versionCheck_ = MakeNetworkVersionCheck(this);
    // The charts move with the mouse: the histogram only with Ctrl held, since a plain drag there picks.
    positionMover_ = std::make_unique<ObjectMover>();
    positionMover_->Attach(chart1_, true, true);
    colourBarMover_ = std::make_unique<ObjectMover>();
    colourBarMover_->Attach(chart2_, false, true);

    MostRecentItem = nullptr;
    options_->LoadOptions();
    ui_->PageControl1->setCurrentIndex(0);
    // setChecked does not emit clicked, the signal Connect listens to, so taking over the option
    // starts no redraw.
    ui_->CheckBoxOneColumn->setChecked(options_->CheckBox1Column()->isChecked());
    if (options_->CheckBoxSaveReloadPosition()->isChecked())
        RestoreWindowPosition("Mosvane", this);
    else
        setWindowState(windowState() | Qt::WindowMaximized);
    RebuildImages = true;
    GridFileName.clear();
    setWindowTitle(ToUi(GetFileVersionString("Mosvane: v", 4)));
    if (!skipCommandLine)
        StartWithArgument(CommandLineText(arguments));
    ForceHistogram = false;
    // Built after the command line has been handled, so that a grid opened by it can be entered as
    // the current one.
    BuildRecentFilesMenu();
}

// Opens what the command line names. For a file the auto-load option goes first and shows the
// folder's grids under the second filter entry in one column; next comes the option to show all
// grids, under the first entry; with neither, the file is opened by itself.
void TMosvaneForm::StartWithArgument(const std::string &argument)
{
    const bool autoLoad = options_->CheckBoxAutoLoadIP()->isChecked();
    const auto showAll = [&](int filterItem) {
        if (filterItem == 1)
            ui_->CheckBoxOneColumn->setChecked(true);
        LoadRecent1Click();
        ComboBoxFilter()->setCurrentIndex(filterItem);
        // Changing the filter's index already applies the mask through Button1Click, but an index
        // that was set before emits nothing. The direct call makes sure the list matches the
        // filter in both cases.
        ApplyMask(FromUi(ComboBoxFilter()->currentText()));
        // Selecting by SelectAllItems does not draw, so the folder's grids are drawn once, by the
        // call that follows.
        SelectAllItems();
        RedrawGrids(false);
    };
    switch (ClassifyGridToolArgument(argument)) {
    case GridToolArgument::File:
        if (autoLoad) {
            SetFolder(AbsoluteFolderOf(argument));
            showAll(1);
        } else if (options_->CheckBoxStartUpShowAllGrids()->isChecked()) {
            SetFolder(AbsoluteFolderOf(argument));
            showAll(0);
        } else {
            OpenGridFile(argument);
        }
        break;
    case GridToolArgument::Folder:
        SetFolder(AbsolutePath(argument));
        // A folder without matching files leaves the window empty. Otherwise the first file is
        // selected and drawn, or the whole list when auto-load is on.
        if (FileListBox1()->count() > 0) {
            SelectOnly(0);
            if (autoLoad)
                showAll(1);
            else
                RedrawGrids(false);
        }
        break;
    case GridToolArgument::Last:
        // InitForm fills the menu only after this method, so MostRecentItem would still be null
        // here. It also stays null when no recent file is left, and then nothing is opened.
        BuildRecentFilesMenu();
        if (MostRecentItem)
            MostRecentItem->trigger();
        break;
    case GridToolArgument::Nothing: break;
    }
}

void TMosvaneForm::Connect()
{
    const auto on = [this](QAction *item, auto handler) {
        connect(item, &QAction::triggered, this, handler);
    };
    on(ui_->Open1, &TMosvaneForm::Open1Click);
    on(ui_->Exit1, &TMosvaneForm::Exit1Click);
    on(ui_->SaveHistogram1, &TMosvaneForm::SaveHistogram1Click);
    on(ui_->SaveHistogramImage1, &TMosvaneForm::SaveHistogramImage1Click);
    on(ui_->MenuViewDirectory, &TMosvaneForm::MenuViewDirectoryClick);
    on(ui_->ZoomIn1, &TMosvaneForm::ZoomIn1Click);
    on(ui_->ZoomOut1, &TMosvaneForm::ZoomOut1Click);
    on(ui_->ZoomExtents1, &TMosvaneForm::ZoomExtents1Click);
    on(ui_->FitWidth1, &TMosvaneForm::FitWidth1Click);
    on(ui_->FitHeight1, &TMosvaneForm::FitHeight1Click);
    on(ui_->Refresh1, [this] { RedrawGrids(false); });
    on(ui_->ViewHistogram1, &TMosvaneForm::ViewHistogram1Click);
    on(ui_->ViewColourBar1, &TMosvaneForm::ViewColourBar1Click);
    on(ui_->SunAngleMenu1, &TMosvaneForm::SunAngleMenu1Click);
    on(ui_->MenuPrior, &TMosvaneForm::MenuPriorClick);
    on(ui_->MenuNext, &TMosvaneForm::MenuNextClick);
    on(ui_->SelvanDBFFile1, &TMosvaneForm::SelvanDBFFile1Click);
    on(ui_->DisableDisplay, [this] { RedrawGrids(false); });
    on(ui_->IncludeERS1, &TMosvaneForm::IncludeERS1Click);
    on(ui_->MenuAbout, &TMosvaneForm::MenuAboutClick);

    // The clicked signal comes from the user alone; code that sets these boxes with setChecked
    // does not set off the handler.
    for (QCheckBox *box : {ui_->CheckBoxHistogram, ui_->CheckBoxInverseColour, ui_->CheckBoxGreyScale})
        connect(box, &QCheckBox::clicked, this, &TMosvaneForm::CheckBoxHistogramClick);
    connect(ui_->CheckBoxUseSetLimits, &QCheckBox::clicked, this, &TMosvaneForm::CheckBoxUseSetLimitsClick);
    connect(ui_->CheckBoxOneColumn, &QCheckBox::clicked, this, [this] { CheckBoxOneColumnClick(0); });
    connect(ui_->CheckBoxOneRow, &QCheckBox::clicked, this, [this] { CheckBoxOneColumnClick(1); });
    connect(ui_->ButtonCWD_toClipboard, &QPushButton::clicked, this,
            &TMosvaneForm::ButtonCWD_toClipboardClick);
    connect(ui_->ButtonLoadHistogramFile, &QPushButton::clicked, this,
            &TMosvaneForm::ButtonLoadHistogramFileClick);
    connect(ComboBoxFilter(), &QComboBox::currentIndexChanged, this, &TMosvaneForm::Button1Click);
    connect(ComboBoxLUT(), &QComboBox::currentIndexChanged, this, &TMosvaneForm::ComboBoxLUTChange);
    ComboBoxFilter()->installEventFilter(this);
    // The panels follow the area they tile, whether the window or the splitter changed it.
    Panel1()->installEventFilter(this);
    ui_->GroupBox1->installEventFilter(this);
    EditHistogramName()->installEventFilter(this);

    QListWidget *list = FileListBox1();
    // FileListBox1Change brings the menu items in line with the selection and FileListBox1Click
    // draws it. The program's own selections block this signal and call the first one themselves.
    connect(list, &QListWidget::itemSelectionChanged, this, [this] {
        FileListBox1Change();
        FileListBox1Click();
    });
    connect(list, &QListWidget::itemDoubleClicked, this, &TMosvaneForm::FileListBox1DblClick);
    connect(list, &QListWidget::itemEntered, this,
            [this](QListWidgetItem *item) { FileListBox1MouseMove(FileListBox1()->row(item)); });
    // Mouse presses in a list arrive at its viewport, not at the list, so the filter has to sit
    // there to see the right and middle buttons.
    list->viewport()->installEventFilter(this);
    connect(options_, &MosvaneOptionsPage::SaveClicked, this, &TMosvaneForm::ButtonSaveOptionsClick);

    chart1_->OnMouse = [this](ChartMouse step, Qt::MouseButton button, Qt::KeyboardModifiers mods, int x,
                              int y) {
        if (step == ChartMouse::Press)
            Chart1MouseDown(button, mods, x, y);
        else if (step == ChartMouse::Move)
            Chart1MouseMove(mods, x, y);
        else
            Chart1MouseUp(button, mods, x, y);
    };
    chart1_->OnPainted = [this](double min, double max) { Chart1AfterDraw(min, max); };
    chart2_->OnMouse = [this](ChartMouse step, Qt::MouseButton button, Qt::KeyboardModifiers mods, int x,
                              int y) {
        // The colour bar's mouse steps go straight to its mover, while the histogram's pass
        // through the window's own handlers. The mover is created after Connect, which is early
        // enough because it is looked up only when the mouse is used.
        if (step == ChartMouse::Press)
            colourBarMover_->DragStart(chart2_, button, mods, x, y);
        else if (step == ChartMouse::Move)
            colourBarMover_->DragMove(chart2_, mods, x, y);
        else
            colourBarMover_->DragEnd(chart2_, button, mods, x, y);
    };
    // While the compass is used, the east and north read-outs show the position inside it instead
    // of map coordinates.
    compass_->OnPoint = [this](int x, int y) {
        SetStatus(0, "X: " + std::to_string(x));
        SetStatus(1, "Y: " + std::to_string(y));
        SetSunAngleFromPoint(x, y);
    };
    connect(&Timer1, &QTimer::timeout, this, &TMosvaneForm::Timer1Timer);
    ConnectGridTools();
}

void TMosvaneForm::FillColourTables()
{
    // The colour-table folder: the setting "LUT.Folder", else "lut" beside the program, else the
    // installed data folder.
    std::vector<std::string> folders;
    const std::string chosen = RegReadString("LUT.Folder", "Mosvane");
    if (!chosen.empty())
        folders.push_back(LocalPath(chosen));
    const std::string programFolder = FromUi(QCoreApplication::applicationDirPath());
    folders.push_back(programFolder + "/lut");
    folders.push_back(programFolder + "/../share/korvel/lut");
    ComboBoxLUT()->clear();
    colourTables_.clear();
    // The first folder that holds a colour table wins and the rest are not looked at, so the
    // folders are never mixed. When none holds one, the box and the list stay empty.
    for (const std::string &folder : folders) {
        const std::vector<std::string> names = FilesMatchingMasks(folder, "*.lut");
        if (names.empty())
            continue;
        const QSignalBlocker block(ComboBoxLUT());
        for (const std::string &name : names) {
            const AFile file(folder + "/" + name, "");
            ComboBoxLUT()->addItem(ToUi(file.baseName));
            // Added in step with the box's items: entry i of colourTables_ is the full path behind
            // item i, whose text is just the base name.
            colourTables_.push_back(file.fullPath);
        }
        // Adding the first item to an empty box selects it. Going back to -1 leaves no table
        // chosen until the user or other code picks one.
        ComboBoxLUT()->setCurrentIndex(-1);
        break;
    }
}

void TMosvaneForm::SetCaption(const std::string &text)
{
    setWindowTitle(ToUi(text));
}

// ---------------------------------------------------------------------------------------------------
// Showing, resizing and closing

void TMosvaneForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TMosvaneForm::FormShow()
{
    // The answer comes later, if ever; the window never waits for it.
    if (versionCheck_) {
        // The guarded pointer turns null when the window is destroyed, so an answer that arrives
        // afterwards changes nothing.
        QPointer<TMosvaneForm> self(this);
        versionCheck_->Start([self](bool newer) {
            if (self && newer)
                self->ui_->MenuAbout->setText(QStringLiteral("About --> New Version Available"));
        });
    }
}

// Called by eventFilter when the panel area is resized, which a move of the splitter causes as
// well as a resize of the window. While the window is hidden only the charts are placed and no
// grid is drawn.
void TMosvaneForm::FormResize()
{
    // The stored "AutoRunIPCLip.IP" value is never read: clipping and overwriting outputs on a resize
    // because of a value left in the settings would destroy results without a question.
    if (isVisible())
        RedrawGrids(false);
    PlaceCharts();
}

// In an area of 1000 by 700 a bar of 88 by 431 goes to (912, 269). An area smaller than the bar
// puts it at 0, so that its top left corner stays in view.
void TMosvaneForm::PlaceCharts()
{
    // The colour bar keeps to the bottom right of the panels unless it has been moved.
    if (chart2_ && !chart2_->property("moved").toBool())
        chart2_->move(std::max(0, Panel1()->width() - chart2_->width()),
                      std::max(0, Panel1()->height() - chart2_->height()));
}

void TMosvaneForm::Timer1Timer()
{
    close();
}

void TMosvaneForm::Exit1Click()
{
    close();
}

void TMosvaneForm::closeEvent(QCloseEvent *event)
{
    // A refused close must leave the panels alone, so the question comes before ClearGrids, which
    // cannot be undone.
    if (!MayCloseWhileDigitising()) {
        event->ignore();
        return;
    }
    ClearGrids();
    QMainWindow::closeEvent(event);
}

// Saves the window's position if the option asks for it, then drops the panels. The map is emptied
// after the deletes, or the destructor would delete the same panels again.
void TMosvaneForm::ClearGrids()
{
    if (options_->CheckBoxSaveReloadPosition()->isChecked())
        SaveWindowPosition(this, "Mosvane");
    // Set before the panels are deleted; OpenGridFile sets it back to false when a grid is opened.
    Closing = true;
    for (auto &[path, panel] : panels_)
        delete panel;
    panels_.clear();
}

// ---------------------------------------------------------------------------------------------------
// Opening grids and the file list

void TMosvaneForm::SetFolder(const std::string &folder)
{
    Folder = folder;
    // ItemPath puts its own slash between folder and name, so "/data/area4//" is kept as
    // "/data/area4". A lone "/" stays as it is.
    while (Folder.size() > 1 && Folder.back() == '/')
        Folder.pop_back();
    ApplyMask(Mask);
}

// Lists the folder's files again under the masks and selects the names that were selected before,
// as far as they are still listed. It updates the menu items but does not draw; the caller does
// that where it is wanted.
void TMosvaneForm::ApplyMask(const std::string &masks)
{
    Mask = masks;
    // Collected as names and before the list is cleared, since the rows change with the mask and
    // the items are gone afterwards.
    const std::vector<std::string> selected = [&] {
        std::vector<std::string> names;
        for (int row : SelectedRows())
            names.push_back(FromUi(FileListBox1()->item(row)->text()));
        return names;
    }();
    listTag_ = true;
    {
        // The blocker ends with this inner block. Without it, clearing and selecting again would
        // each emit a selection change and redraw the grids, once with nothing selected.
        const QSignalBlocker block(FileListBox1());
        FileListBox1()->clear();
        for (const std::string &name : FilesMatchingMasks(Folder, Mask))
            FileListBox1()->addItem(ToUi(name));
        for (const std::string &name : selected)
            for (QListWidgetItem *item : FileListBox1()->findItems(ToUi(name), Qt::MatchExactly))
                item->setSelected(true);
    }
    listTag_ = false;
    FileListBox1Change();
}

// Joins the list's folder and the item's name: "/data/area4" and "mag.grd" give
// "/data/area4/mag.grd". A row outside the list gives an empty string, which callers test for.
std::string TMosvaneForm::ItemPath(int row) const
{
    const QListWidgetItem *item = FileListBox1()->item(row);
    return item ? Folder + "/" + FromUi(item->text()) : std::string();
}

// Walks the list from top to bottom, so the rows come in ascending order whatever order they were
// clicked in.
std::vector<int> TMosvaneForm::SelectedRows() const
{
    std::vector<int> rows;
    for (int i = 0; i < FileListBox1()->count(); ++i)
        if (FileListBox1()->item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void TMosvaneForm::SelectAllItems()
{
    listTag_ = true;
    {
        const QSignalBlocker block(FileListBox1());
        FileListBox1()->selectAll();
    }
    listTag_ = false;
    FileListBox1Change();
}

// Selects one row without drawing it; the caller follows with FileListBox1Click or RedrawGrids. A
// row outside the list leaves nothing selected.
void TMosvaneForm::SelectOnly(int row)
{
    listTag_ = true;
    {
        const QSignalBlocker block(FileListBox1());
        FileListBox1()->clearSelection();
        if (QListWidgetItem *item = FileListBox1()->item(row)) {
            // Moves the current row without touching the selection, which the next line sets.
            // MenuPriorClick and MenuNextClick step from the current row, so it has to follow the
            // selection.
            FileListBox1()->setCurrentItem(item, QItemSelectionModel::Current);
            item->setSelected(true);
        }
    }
    listTag_ = false;
    FileListBox1Change();
}

// Makes the path absolute, lists its folder, selects the file there and draws once at the end. The
// selecting calls are silent, so the final FileListBox1Click is what brings the grid up.
void TMosvaneForm::OpenGridFile(const std::string &fileName)
{
    HourGlass busy;
    Closing = false;
    const std::string path = AbsolutePath(fileName);
    GridFileName = path;
    OpenedFile.Set(path, "");
    // The list shows the grid's folder; the process's current folder stays as it was.
    SetFolder(AbsoluteFolderOf(path));
    const QList<QListWidgetItem *> found =
        FileListBox1()->findItems(ToUi(OpenedFile.fileName), Qt::MatchFixedString);
    // The file may be missing from the list, for instance when the mask leaves out its extension.
    // In that case the listed files are all selected.
    if (found.isEmpty())
        SelectAllItems();
    else
        SelectOnly(FileListBox1()->row(found.first()));
    SetCaption(GetFileVersionString("Mosvane: v", 4) + " - " + path);
    FileListBox1Click();
}

void TMosvaneForm::FileListBox1Click()
{
    // listTag_ is true while the program itself changes the list, and a call in that time draws
    // nothing.
    if (!listTag_)
        RedrawGrids(false);
}

void TMosvaneForm::FileListBox1Change()
{
    // With three files selected, the difference and the ternary picture are offered and saving a
    // grid is not; with one, only saving is.
    const size_t n = SelectedRows().size();
    ui_->MenuDifference->setEnabled(n >= 2);
    ui_->MenuSaveGrid->setEnabled(n == 1);
    ui_->MenuTernary->setEnabled(n >= 3);
}

void TMosvaneForm::FileListBox1DblClick()
{
    // ForceHistogram holds for this single redraw and is taken back right after it. RebuildImages
    // is not reset here.
    ForceHistogram = true;
    RebuildImages = true;
    RedrawGrids(false);
    ForceHistogram = false;
}

void TMosvaneForm::FileListBox1MouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        RecolourGrids();
    else if (button == Qt::MiddleButton)
        WriteColourTableTest();
}

void TMosvaneForm::FileListBox1MouseMove(int row)
{
    const std::string path = ItemPath(row);
    if (path.empty())
        return;
    const std::string text = FromUi(FileListBox1()->item(row)->text()) + " " + FormatByteSize(path);
    SetStatus(11, text);
    FileListBox1()->item(row)->setToolTip(ToUi(text));
}

void TMosvaneForm::Button1Click()
{
    ApplyMask(FromUi(ComboBoxFilter()->currentText()));
}

// Switches the filter between a plain choice and an editable field at each double click on the
// group.
void TMosvaneForm::GroupBox1DblClick()
{
    // A mask of one's own can be typed while the filter is editable.
    filterHints_ = !filterHints_;
    ComboBoxFilter()->setEditable(!filterHints_);
    // The box has a line edit only while it is editable, so the connection is made anew at each
    // switch. The unique connection keeps Return from applying the mask twice.
    if (ComboBoxFilter()->isEditable())
        connect(ComboBoxFilter()->lineEdit(), &QLineEdit::returnPressed, this, &TMosvaneForm::Button1Click,
                Qt::UniqueConnection);
}

// The item's text names what the next click will do, not the present state: with ERS files listed
// it reads "Exclude ERS Files".
void TMosvaneForm::IncludeERS1Click()
{
    QAction *item = ui_->IncludeERS1;
    if (item->isChecked()) {
        ApplyMask("*.grd;*.ers");
        item->setText(QStringLiteral("Exclude ERS Files"));
    } else {
        ApplyMask("*.grd");
        item->setText(QStringLiteral("Include ERS Files"));
    }
}

void TMosvaneForm::SelvanDBFFile1Click()
{
    RebuildImages = true;
}

void TMosvaneForm::MenuPriorClick()
{
    const int count = FileListBox1()->count();
    const int index = FileListBox1()->currentRow();
    // A negative result means there is no row to go to. At the end of the list the step may give
    // the same row back, which is selected again but not redrawn.
    const int to = StepListIndex(index, count, false);
    if (to < 0)
        return;
    SelectOnly(to);
    if (to != index)
        FileListBox1Click();
}

void TMosvaneForm::MenuNextClick()
{
    const int count = FileListBox1()->count();
    const int index = FileListBox1()->currentRow();
    const int to = StepListIndex(index, count, true);
    if (to < 0)
        return;
    SelectOnly(to);
    if (to != index)
        FileListBox1Click();
}

void TMosvaneForm::Open1Click()
{
    const std::optional<std::string> chosen = UserInteraction().OpenFile(OpenGridDialog(Folder));
    if (chosen) {
        // A table chosen here is an overlay, as when it is dropped on the window.
        const DropAction action = ActionForDroppedFile(*chosen);
        if (action == DropAction::OpenGrid) {
            OpenGridFile(*chosen);
            ZoomExtents1Click();
        } else if (action == DropAction::LoadOverlay) {
            LoadOverlay(*chosen);
        } else {
            SetStatus(11, "Not a grid file: " + *chosen);
        }
    }
    // Also reached after a cancelled dialog, where it drops entries whose files have gone in the
    // meantime.
    BuildRecentFilesMenu();
}

void TMosvaneForm::MenuViewDirectoryClick()
{
    if (!Folder.empty())
        ProgramShell().ShowInFileManager(Folder + "/");
}

void TMosvaneForm::MenuAboutClick()
{
    TFormAbout about(this);
    RunAboutBox(about);
}

// A negative tag closes the window, 1 starts the program again and closes this one, and any other
// value leaves the window open.
void TMosvaneForm::ButtonSaveOptionsClick(int tag)
{
    if (tag < 0) {
        close();
    } else if (tag == 1) {
        ProgramShell().RestartProgram();
        close();
    }
}

// ---------------------------------------------------------------------------------------------------
// Recent files: full paths, so that the list keeps its entries whatever folder the list shows

void TMosvaneForm::BuildRecentFilesMenu()
{
    for (QAction *item : recentItems_) {
        FileMenu()->removeAction(item);
        // Deletion waits for the event loop, since an item may still be in the middle of its own
        // triggered signal.
        item->deleteLater();
    }
    recentItems_.clear();
    MostRecentItem = nullptr;
    GridDataDB *grid = FirstSelectedGrid();
    const std::string current = grid ? AbsolutePath(grid->FileName) : std::string();
    const std::vector<std::string> entries =
        RebuildRecentFiles(SplitRecentFiles(RegReadString("RecentFiles", "Mosvane")), current,
                           [](const std::string &path) { return AnsiFileExists(path); });
    int n = 0;
    for (const std::string &path : entries) {
        ++n;
        auto *item = new QAction(ToUi("&" + std::to_string(n) + " " + path), FileMenu());
        item->setObjectName(QStringLiteral("RecentFile%1").arg(n));
        item->setToolTip(ToUi(path));
        // Entries 1 to 9 get Alt with their digit. A tenth has no single digit key and goes
        // without a shortcut.
        if (n <= 9)
            item->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_0 + n)));
        // The path is captured by value, because the list of entries is gone by the time the item
        // is clicked.
        connect(item, &QAction::triggered, this, [this, path] { RecentFileClick(path); });
        FileMenu()->addAction(item);
        recentItems_.push_back(item);
        if (!MostRecentItem)
            MostRecentItem = item;
    }
    RegWriteString("RecentFiles", JoinRecentFiles(entries), "Mosvane");
}

void TMosvaneForm::RecentFileClick(const std::string &path)
{
    // The file may have been moved or deleted since the menu was built; the click then does
    // nothing.
    if (AnsiFileExists(path)) {
        OpenGridFile(path);
        ZoomExtents1Click();
    }
}

// ---------------------------------------------------------------------------------------------------
// Dropped files: every path whole, whatever its length; only the first counts

void TMosvaneForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMosvaneForm::dropEvent(QDropEvent *event)
{
    std::vector<std::string> paths;
    // Addresses that are not local files are skipped, so the first local file counts even when it
    // was not the first thing dropped. With none left, DropFiles returns at once.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(FromUi(url.toLocalFile()));
    DropFiles(paths);
    event->acceptProposedAction();
}

void TMosvaneForm::DropFiles(const std::vector<std::string> &paths)
{
    if (paths.empty())
        return;
    switch (ActionForDroppedFile(paths.front())) {
    case DropAction::OpenGrid: OpenGridFile(paths.front()); break;
    case DropAction::LoadOverlay: LoadOverlay(paths.front()); break;
    case DropAction::Ignore: break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Events the designer cannot connect

bool TMosvaneForm::event(QEvent *event)
{
    // The window's hint names its settings; it is not a tip to show over the grids.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QMainWindow::event(event);
}

// Takes the events of child widgets that have no signal for them. Resizes are acted on and then
// passed on; the handled mouse events return true and go no further.
bool TMosvaneForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1() && event->type() == QEvent::Resize) {
        FormResize();
    } else if (watched == statusRow_ && event->type() == QEvent::Resize) {
        FitStatusPanels();
    } else if (watched == StatusPanel(3) && event->type() == QEvent::Resize) {
        const QRect r = StatusPanel(3)->rect();
        // A panel 100 pixels wide gets a bar of 85, and one of 15 or less still gets a bar 1 pixel
        // wide.
        progressBar_->setGeometry(r.left(), r.top(), std::max(r.width() - 15, 1), r.height());
    } else if (watched == FileListBox1()->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Left presses go on to the list, which selects with them. The others are swallowed here,
        // so recolouring with the right button leaves the selection as it is.
        if (mouse->button() != Qt::LeftButton) {
            FileListBox1MouseDown(mouse->button());
            return true;
        }
    } else if (watched == ui_->GroupBox1 && event->type() == QEvent::MouseButtonDblClick) {
        GroupBox1DblClick();
        return true;
    } else if (watched == EditHistogramName() && event->type() == QEvent::MouseButtonDblClick) {
        ButtonLoadHistogramFileClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
