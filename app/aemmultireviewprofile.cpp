#include "app/aemmultireviewprofile.h"

#include "app/reviewpanels.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartticks.h"
#include "core/ui/chartutils.h"
#include "core/ui/chartview.h"
#include "core/ui/numberedits.h"
#include "core/ui/radiogroup.h"
#include "model/globalobject.h"
#include "platform/uitext.h"
#include "ui_aemmultireviewprofile.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>

#include <cmath>
#include <limits>
#include <utility>

TAEMMultiProfileForm *AEMMultiProfileForm = nullptr;

namespace {

constexpr int NoPixel = -99999;

void StyleProfileChart(QCustomPlot *chart, int tag)
{
    chart->setProperty("Tag", tag);
    chart->setBackground(Qt::white);
    chart->legend->setVisible(false);
    chart->axisRect()->setAutoMargins(QCP::msTop | QCP::msBottom);
    chart->axisRect()->setMargins(QMargins(60, 0, 70, 0));
    chart->xAxis->setLabel(QStringLiteral("Station"));
    FitTicksToRoom(chart);
    KeepTitleWithinWidth(chart);
    for (QCPAxis *axis : {chart->xAxis, chart->yAxis, chart->yAxis2})
        axis->grid()->setPen(QPen(QColor(0xF0, 0xF0, 0xF0)));
    chart->setSelectionRectMode(QCP::srmZoom);
}

} // namespace

TAEMMultiProfileForm::TAEMMultiProfileForm(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TAEMMultiProfileForm>())
{
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    MainMenu = new QMenuBar(this);
    layout()->setMenuBar(MainMenu);
    QMenu *menu = MainMenu->addMenu(QStringLiteral("&Window"));
    Settings1 = menu->addAction(QStringLiteral("Settings"));
    Settings1->setCheckable(true);
    Settings1->setChecked(true);
    PriorStation1 = menu->addAction(QStringLiteral("Prior Station"));
    NextStation1 = menu->addAction(QStringLiteral("Next Station"));
    CaptureWindowtoClipboard1 = menu->addAction(QStringLiteral("Profiles to Clipboard"));
    CaptureWindowtoClipboard1->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    Capturemainwindowtoclipboard1 = menu->addAction(QStringLiteral("Section to Clipboard"));
    Capturemainwindowtoclipboard1->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    for (QAction *a :
         {Settings1, PriorStation1, NextStation1, CaptureWindowtoClipboard1, Capturemainwindowtoclipboard1})
        a->setObjectName(a == Settings1                   ? QStringLiteral("Settings1")
                         : a == PriorStation1             ? QStringLiteral("PriorStation1")
                         : a == NextStation1              ? QStringLiteral("NextStation1")
                         : a == CaptureWindowtoClipboard1 ? QStringLiteral("CaptureWindowtoClipboard1")
                                                          : QStringLiteral("Capturemainwindowtoclipboard1"));

    // Each edit holds a 16-bit setting: a number it cannot hold is refused as it is typed, so the
    // panel never shows one number and draws with another.
    const Profile defaults;
    for (const auto &[e, fallback] : {std::pair{ui_->EditFirstChannel, defaults.FirstChannel},
                                      std::pair{ui_->EditLastChannel, defaults.LastChannel},
                                      std::pair{ui_->EditMultiStationWidth, defaults.MultiStationWidth},
                                      std::pair{ui_->EditHighlightInterval, defaults.HighlightInterval}})
        TakeWholeNumbers(e, 0, std::numeric_limits<int16_t>::max(), fallback);
    // Empty, the profiles are linear throughout.
    TakeRealNumbersOrNothing(ui_->EditLinearLimit);

    page_.Bind("Components", ui_->RadioGroupComponents);
    BindCommonPanelControls(page_, *ui_);
    page_.Bind("Visible", ui_->CheckBox1);
    page_.Bind("Tau", ui_->CheckBox2);
    page_.Bind("FirstChannel", ui_->EditFirstChannel);
    page_.Bind("LastChannel", ui_->EditLastChannel);
    page_.Bind("ProfileStyle", ui_->RadioGroupStyle);
    page_.Bind("LinearLimit", ui_->EditLinearLimit);
    page_.Bind("ShowModel", ui_->CheckBoxShowModel);
    page_.Bind("MultiStationWidth", ui_->EditMultiStationWidth);
    page_.Bind("HighlightInterval", ui_->EditHighlightInterval);

    SetupCharts();
    ConnectHandlers();
}

TAEMMultiProfileForm::~TAEMMultiProfileForm()
{
    SilenceControls(this);
}

void TAEMMultiProfileForm::SetupCharts()
{
    const auto profiles = GetProfileCharts();
    const auto decays = GetDecayCharts();
    for (int i = 0; i < 4; ++i) {
        QCustomPlot *p = profiles[static_cast<size_t>(i)];
        StyleProfileChart(p, i + 1);
        ChartTitle(p, true)->setText(QStringLiteral("OBSERVED DATA"));
        EnableLegendSwitching(p);
        markers_[static_cast<size_t>(i)] = AddStationCursor(p);
        p->installEventFilter(this);

        QCustomPlot *d = decays[static_cast<size_t>(i)];
        d->setBackground(Qt::white);
        d->xAxis->setLabel(QStringLiteral("Time (msec)"));
        d->yAxis->setLabel(QStringLiteral("Magnitude"));
        d->legend->setVisible(false);
        FitTicksToRoom(d);
        if (i == 0)
            ChartTitle(d, true)->setText(QStringLiteral("DECAY PLOT"));
    }
}

void TAEMMultiProfileForm::ConnectHandlers()
{
    ConnectPageChanges(page_, this, [this] { RadioGroupComponentsClick(); });
    panels_.Connect(ui_->CheckListBoxTEMPanels, this, [this] { CheckListBoxTEMPanelsClick(); });
    connect(ui_->CheckBoxShowDecayPlots, &QCheckBox::toggled, this,
            &TAEMMultiProfileForm::CheckListBoxTEMPanelsClick);
    connect(Settings1, &QAction::triggered, this, &TAEMMultiProfileForm::Settings1Click);
    connect(PriorStation1, &QAction::triggered, this, &TAEMMultiProfileForm::PriorStation1Click);
    connect(NextStation1, &QAction::triggered, this, &TAEMMultiProfileForm::NextStation1Click);
    connect(CaptureWindowtoClipboard1, &QAction::triggered, this,
            &TAEMMultiProfileForm::CaptureWindowtoClipboard1Click);
    connect(Capturemainwindowtoclipboard1, &QAction::triggered, this,
            &TAEMMultiProfileForm::Capturemainwindowtoclipboard1Click);
    for (QCustomPlot *p : GetProfileCharts()) {
        connect(p, &QCustomPlot::mousePress, this, [this](QMouseEvent *e) {
            zoomRect_[0] = static_cast<int32_t>(e->position().x());
            zoomRect_[1] = static_cast<int32_t>(e->position().y());
        });
        connect(p, &QCustomPlot::mouseRelease, this, [this, p](QMouseEvent *e) {
            zoomRect_[2] = static_cast<int32_t>(e->position().x());
            zoomRect_[3] = static_cast<int32_t>(e->position().y());
            if (zoomRect_[0] == zoomRect_[2] && zoomRect_[1] == zoomRect_[3])
                ChartProfile1Click(p);
        });
        connect(p->selectionRect(), &QCPSelectionRect::accepted, this,
                [this, p](const QRect &r, QMouseEvent *) { ChartProfile1Zoom(p, r); });
        connect(p, &QCustomPlot::mouseDoubleClick, this, [this, p](QMouseEvent *e) {
            if (e->button() == Qt::RightButton)
                ChartProfile1UndoZoom(p);
            else
                ChartProfile1DblClick();
        });
        connect(p, &QCustomPlot::mouseMove, this, [this, p](QMouseEvent *e) {
            ChartProfile1MouseMove(p, static_cast<int>(e->position().x()));
        });
    }
}

std::array<QCustomPlot *, 4> TAEMMultiProfileForm::GetProfileCharts() const
{
    return {ui_->ChartProfile1, ui_->ChartProfile2, ui_->ChartProfile3, ui_->ChartProfile4};
}

std::array<QCustomPlot *, 4> TAEMMultiProfileForm::GetDecayCharts() const
{
    return {ui_->ChartDecay1, ui_->ChartDecay2, ui_->ChartDecay3, ui_->ChartDecay4};
}

QCustomPlot *TAEMMultiProfileForm::ProfileChart(int i) const
{
    return i >= 0 && i < 4 ? GetProfileCharts()[static_cast<size_t>(i)] : ui_->ChartProfile1;
}

int TAEMMultiProfileForm::TagOf(const QCustomPlot *chart) const
{
    return PanelTag(GetProfileCharts(), chart);
}

void TAEMMultiProfileForm::ShowProfiles()
{
    const auto charts = GetProfileCharts();
    for (size_t i = 0; i < charts.size(); ++i) {
        if (!profileData_[i].Visible)
            continue;
        ShowChartData(profileData_[i], charts[i]);
        charts[i]->xAxis->rescale(true);
        // The title says "no data" rather than leave an empty panel unexplained.
        if (profileData_[i].Series.empty() && profile_ == nullptr)
            ChartTitle(charts[i], true)->setText(QStringLiteral("No EM data for this line"));
        charts[i]->replot(QCustomPlot::rpQueuedReplot);
    }
}

void TAEMMultiProfileForm::ShowDecays()
{
    const auto charts = GetDecayCharts();
    for (size_t i = 0; i < charts.size(); ++i) {
        if (!decayData_[i].Visible)
            continue;
        decayData_[i].LegendVisible = false;
        ShowChartData(decayData_[i], charts[i]);
        charts[i]->xAxis->rescale(true);
        ChartTitle(charts[i], true)->setVisible(i == 0);
        if (i == 0)
            ChartTitle(charts[i], true)->setText(QStringLiteral("DECAY PLOT"));
    }
}

void TAEMMultiProfileForm::SetComponents(const std::vector<std::string> &names)
{
    if (ComponentsSet || names.empty())
        return;
    QStringList items;
    for (const std::string &n : names)
        items << ToUi(n);
    panels_.Filling = true;
    ui_->RadioGroupComponents->setItems(items);
    ui_->RadioGroupComponents->setItemIndex(0);
    panels_.Filling = false;
    Globals.Component = names.front();
    // A panel whose component was never chosen would match no decay under the filter: it takes the
    // first component, as the page shows it.
    for (::Profile &panel : Globals.Profiles)
        if (panel.Components.find_first_not_of(' ') == std::string::npos)
            panel.Components = names.front();
    ComponentsSet = true;
}

void TAEMMultiProfileForm::SyncPanelChecks()
{
    panels_.ShowChecks(Globals.Profiles);
    LayoutPanels();
}

void TAEMMultiProfileForm::LayoutPanels()
{
    const bool decays = ShowDecayPlots();
    ui_->GridPanel1->setVisible(decays);
    const auto profiles = GetProfileCharts();
    const auto decayCharts = GetDecayCharts();
    for (size_t i = 0; i < 4; ++i) {
        const bool on = Globals.Profiles[i].Visible;
        profiles[i]->setVisible(on);
        decayCharts[i]->setVisible(on && decays);
        profileData_[i].Visible = on;
        decayData_[i].Visible = on && decays;
    }
    for (QWidget *grid : {ui_->GridPanel, ui_->GridPanel1})
        StretchShownPanels(static_cast<QGridLayout *>(grid->layout()), Globals.Profiles);
    for (QCustomPlot *p : profiles)
        if (p->isVisible())
            p->replot(QCustomPlot::rpQueuedReplot);
    for (QCustomPlot *p : profiles)
        DrawStationCursor(p);
}

void TAEMMultiProfileForm::RestoreSeriesActive()
{
    // Series switched off through a legend stay off across refills (chartview keeps them).
}

void TAEMMultiProfileForm::RefreshProfiles()
{
    Q_EMIT RefreshRequested();
}

void TAEMMultiProfileForm::MatchDecayAxes()
{
    const auto profiles = GetProfileCharts();
    const auto decays = GetDecayCharts();
    for (size_t i = 0; i < 4; ++i) {
        decays[i]->yAxis->setScaleType(profiles[i]->yAxis->scaleType());
        decays[i]->yAxis->setTicker(profiles[i]->yAxis->ticker());
        decays[i]->yAxis->setRange(profiles[i]->yAxis->range());
        decays[i]->replot(QCustomPlot::rpQueuedReplot);
    }
}

int TAEMMultiProfileForm::DrawStationCursor(QCustomPlot *chart)
{
    const int tag = TagOf(chart);
    if (tag == 0)
        return NoPixel;
    return DrawCursorLine(chart, markers_[static_cast<size_t>(tag - 1)], CursorStation,
                          CursorStation != -99999 && tag != SourceChart, NoPixel);
}

bool TAEMMultiProfileForm::ShowDecayPlots() const
{
    return ui_->CheckBoxShowDecayPlots->isChecked();
}

bool TAEMMultiProfileForm::MarkerShown(int chart) const
{
    return chart >= 0 && chart < 4 && markers_[static_cast<size_t>(chart)]->visible();
}

int TAEMMultiProfileForm::SelectedPanel() const
{
    return panels_.SelectedPanel();
}

void TAEMMultiProfileForm::RadioGroupComponentsClick()
{
    if (!panels_.TakeControls(Globals.Profiles))
        return;
    LayoutPanels();
    RefreshProfiles();
    MatchDecayAxes();
}

void TAEMMultiProfileForm::CheckListBoxTEMPanelsClick()
{
    if (!panels_.TakeCheck(Globals.Profiles))
        return;
    const auto shown = [this] {
        std::array<bool, 8> charts{};
        for (size_t i = 0; i < 4; ++i) {
            charts[i] = profileData_[i].Visible;
            charts[i + 4] = decayData_[i].Visible;
        }
        return charts;
    };
    const std::array<bool, 8> before = shown();
    LayoutPanels();
    // A chart shown now was not filled while it was hidden.
    if (shown() != before)
        RefreshProfiles();
}

void TAEMMultiProfileForm::Settings1Click()
{
    ui_->PanelControl->setVisible(Settings1->isChecked());
}

void TAEMMultiProfileForm::PriorStation1Click()
{
    Q_EMIT StepBack();
    SourceChart = 0;
}

void TAEMMultiProfileForm::NextStation1Click()
{
    Q_EMIT StepForward();
    SourceChart = 0;
}

void TAEMMultiProfileForm::CaptureWindowtoClipboard1Click()
{
    if (QClipboard *clipboard = QApplication::clipboard())
        clipboard->setPixmap(grab());
}

void TAEMMultiProfileForm::Capturemainwindowtoclipboard1Click()
{
    Q_EMIT CaptureMainWindow();
}

void TAEMMultiProfileForm::ChartProfile1Zoom(QCustomPlot *chart, const QRect &pixels)
{
    if (zoomInProgress_)
        return;
    zoomInProgress_ = true;
    for (QCustomPlot *p : GetProfileCharts())
        if (p != chart) {
            p->axisRect()->zoom(QRectF(pixels));
            p->replot(QCustomPlot::rpQueuedReplot);
        }
    zoomInProgress_ = false;
}

void TAEMMultiProfileForm::ChartProfile1UndoZoom(QCustomPlot *chart)
{
    if (zoomInProgress_)
        return;
    zoomInProgress_ = true;
    Q_UNUSED(chart)
    for (QCustomPlot *p : GetProfileCharts()) {
        p->rescaleAxes(true);
        p->replot(QCustomPlot::rpQueuedReplot);
    }
    zoomInProgress_ = false;
}

void TAEMMultiProfileForm::ChartProfile1MouseMove(QCustomPlot *chart, int x)
{
    if (FollowMouse(TagOf(chart), chart, x, SourceChart, CursorStation))
        Q_EMIT StationPicked(CursorStation);
}

void TAEMMultiProfileForm::ChartProfile1Click(QCustomPlot *chart)
{
    const int tag = TagOf(chart);
    if (tag == 0)
        return;
    ui_->CheckListBoxTEMPanels->setCurrentRow(tag - 1);
    CheckListBoxTEMPanelsClick();
}

void TAEMMultiProfileForm::ChartProfile1DblClick()
{
    Q_EMIT CentreOnStation(CursorStation);
}

void TAEMMultiProfileForm::FormKeyDown(int key)
{
    if (key == Qt::Key_Left)
        PriorStation1Click();
    else if (key == Qt::Key_Right)
        NextStation1Click();
}

void TAEMMultiProfileForm::FormClose()
{
    Q_EMIT Closed();
    hide();
}

void TAEMMultiProfileForm::keyPressEvent(QKeyEvent *event)
{
    if (StationStepKey(event, [this](int key) { FormKeyDown(key); })) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TAEMMultiProfileForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->ignore();
}

void TAEMMultiProfileForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutPanels();
}

void TAEMMultiProfileForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LayoutPanels();
}

bool TAEMMultiProfileForm::eventFilter(QObject *watched, QEvent *event)
{
    // The charts take the arrow keys before the window would see them.
    if (StationStepKey(event, [this](int key) { FormKeyDown(key); }))
        return true;
    return QWidget::eventFilter(watched, event);
}
