#include "app/aemgridsample.h"

#include "app/reviewpanels.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartticks.h"
#include "core/ui/chartutils.h"
#include "core/ui/chartview.h"
#include "core/ui/formstate.h"
#include "core/ui/numberedits.h"
#include "core/ui/radiogroup.h"
#include "model/globalobject.h"
#include "platform/uitext.h"
#include "ui_aemgridsample.h"

#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>

#include <cmath>

TAEMGridSampleForm *AEMGridSampleForm = nullptr;

namespace {

constexpr int NoGridPixel = -99999;

} // namespace

TAEMGridSampleForm::TAEMGridSampleForm(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TAEMGridSampleForm>())
{
    ui_->setupUi(this);
    MainMenu = new QMenuBar(this);
    layout()->setMenuBar(MainMenu);
    Settings1 = MainMenu->addAction(QStringLiteral("Settings"));
    Settings1->setObjectName(QStringLiteral("Settings1"));
    Settings1->setCheckable(true);
    Settings1->setChecked(true);
    connect(Settings1, &QAction::triggered, this, &TAEMGridSampleForm::Settings1Click);

    BindCommonPanelControls(page_, *ui_);
    page_.Bind("Grid1Axis", ui_->RadioGroupGrid1Axis);
    page_.Bind("Grid1File", ui_->EditGrid1);
    page_.Bind("Grid2Axis", ui_->RadioGroupGrid2Axis);
    page_.Bind("Grid2File", ui_->EditGrid2);
    page_.Bind("Grid3Axis", ui_->RadioGroupGrid3Axis);
    page_.Bind("Grid3File", ui_->EditThirdGrid);
    ConnectPageChanges(page_, this, [this] { RadioGroupGrid1AxisClick(); });
    // The grid files are chosen by a double click on their fields, which say so while empty.
    for (QLineEdit *e : {ui_->EditGrid1, ui_->EditGrid2, ui_->EditThirdGrid}) {
        e->installEventFilter(this);
        e->setPlaceholderText(QStringLiteral("Double click to choose a grid"));
        e->setToolTip(QStringLiteral("Grid file (*.grd): double click to choose one, or type its path"));
    }
    panels_.Connect(ui_->CheckListBoxTEMPanels, this, [this] { CheckListBoxTEMPanelsDblClick(); });

    const auto charts = GetProfileCharts();
    for (size_t i = 0; i < charts.size(); ++i) {
        QCustomPlot *c = charts[i];
        c->setBackground(Qt::white);
        c->legend->setVisible(false);
        ChartTitle(c, true)->setText(QString());
        for (QCPAxis *axis : {c->xAxis, c->yAxis})
            axis->grid()->setPen(QPen(QColor(0xF0, 0xF0, 0xF0)));
        c->yAxis2->grid()->setVisible(false);
        FitTicksToRoom(c);
        KeepTitleWithinWidth(c);
        cursors_[i] = AddStationCursor(c);
        connect(c, &QCustomPlot::mouseMove, this, [this, c](QMouseEvent *e) {
            ChartProfile1MouseMove(c, static_cast<int>(e->position().x()));
        });
    }
}

TAEMGridSampleForm::~TAEMGridSampleForm()
{
    SilenceControls(this);
}

std::array<QCustomPlot *, 4> TAEMGridSampleForm::GetProfileCharts() const
{
    return {ui_->ChartProfile1, ui_->ChartProfile2, ui_->ChartProfile3, ui_->ChartProfile4};
}

int TAEMGridSampleForm::TagOf(const QCustomPlot *chart) const
{
    return PanelTag(GetProfileCharts(), chart);
}

void TAEMGridSampleForm::ShowProfiles()
{
    const auto charts = GetProfileCharts();
    for (size_t i = 0; i < charts.size(); ++i) {
        const GridProfile &panel = Globals.GridProfiles[i];
        ChartData &d = data_[i];
        if (!panel.Visible)
            continue;
        d.LegendVisible = panel.Legend;
        d.TitleVisible = true;
        bool points = false;
        for (const ChartSeries &s : d.Series)
            points = points || s.Count() > 0;
        // An empty panel says why instead of staying blank.
        if (!points) {
            std::string missing;
            bool anyGrid = false, anyFile = false;
            for (const GridDisplay &g : panel.Grids) {
                anyFile = anyFile || !g.file.empty();
                if ((g.axis != 1 && g.axis != 2) || g.file.empty())
                    continue;
                anyGrid = true;
                if (missing.empty() && !AnsiFileExists(g.file))
                    missing = g.file;
            }
            // A grid chosen is drawn only on an axis, which is off until one is picked.
            d.Title = !missing.empty() ? "Grid file not found: " + missing
                      : anyGrid        ? "No grid of this panel covers the line"
                      : anyFile        ? "No grid of this panel is on an axis: pick L or R for it"
                                       : "No grid chosen for this panel";
        }
        ChartAxis axis;
        axis.Automatic = panel.AutoScale;
        axis.Min = StrToFloatDefault(panel.MinY, 0.001f);
        axis.Max = StrToFloatDefault(panel.MaxY, 10000.0f);
        d.LeftAxis = d.RightAxis = axis;
        ShowChartData(d, charts[i]);
        charts[i]->xAxis->rescale(true);
        ChartTitle(charts[i], true)->setVisible(panel.Titles || !points);
        charts[i]->replot(QCustomPlot::rpQueuedReplot);
    }
}

void TAEMGridSampleForm::SyncPanelChecks()
{
    panels_.ShowChecks(Globals.GridProfiles);
    LayoutPanels();
}

void TAEMGridSampleForm::LayoutPanels()
{
    const auto charts = GetProfileCharts();
    for (size_t i = 0; i < 4; ++i)
        charts[i]->setVisible(Globals.GridProfiles[i].Visible);
    StretchShownPanels(static_cast<QGridLayout *>(ui_->GridPanel->layout()), Globals.GridProfiles);
    for (QCustomPlot *c : charts)
        c->replot(QCustomPlot::rpQueuedReplot);
    CursorImagesMade = false;
    MakeCursorImages();
}

void TAEMGridSampleForm::MakeCursorImages()
{
    const auto charts = GetProfileCharts();
    for (QCustomPlot *c : charts)
        if (c->isVisible() && c->axisRect()->height() != CursorHeight)
            CursorImagesMade = false;
    if (CursorImagesMade)
        return;
    for (size_t i = 0; i < charts.size(); ++i) {
        cursors_[i]->setVisible(false);
        if (charts[i]->isVisible())
            CursorHeight = charts[i]->axisRect()->height();
    }
    CursorImagesMade = true;
}

int TAEMGridSampleForm::DrawStationCursor(QCustomPlot *chart)
{
    const int tag = TagOf(chart);
    if (tag == 0)
        return NoGridPixel;
    return DrawCursorLine(chart, cursors_[static_cast<size_t>(tag - 1)], CursorStation, tag != SourceChart,
                          NoGridPixel);
}

bool TAEMGridSampleForm::CursorShown(int chart) const
{
    return chart >= 0 && chart < 4 && cursors_[static_cast<size_t>(chart)]->visible();
}

int TAEMGridSampleForm::SelectedPanel() const
{
    return panels_.SelectedPanel();
}

void TAEMGridSampleForm::CheckListBoxTEMPanelsDblClick()
{
    std::array<bool, 4> before{};
    for (size_t i = 0; i < 4; ++i)
        before[i] = Globals.GridProfiles[i].Visible;
    if (!panels_.TakeCheck(Globals.GridProfiles))
        return;
    LayoutPanels();
    // A panel shown now was not sampled while it was hidden; choosing a panel alone changes nothing.
    for (size_t i = 0; i < 4; ++i)
        if (Globals.GridProfiles[i].Visible != before[i]) {
            Q_EMIT PanelsChanged();
            return;
        }
}

void TAEMGridSampleForm::RadioGroupGrid1AxisClick()
{
    if (!panels_.TakeControls(Globals.GridProfiles))
        return;
    LayoutPanels();
    Q_EMIT PanelsChanged();
}

void TAEMGridSampleForm::EditGrid1DblClick(QLineEdit *edit)
{
    ChooseFileForEdit(edit, "*.grd");
    RadioGroupGrid1AxisClick();
}

void TAEMGridSampleForm::Settings1Click()
{
    ui_->PanelControl->setVisible(Settings1->isChecked());
}

void TAEMGridSampleForm::ChartProfile1MouseMove(QCustomPlot *chart, int x)
{
    if (FollowMouse(TagOf(chart), chart, x, SourceChart, CursorStation))
        Q_EMIT StationPicked(CursorStation);
}

void TAEMGridSampleForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutPanels();
}

bool TAEMGridSampleForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            EditGrid1DblClick(edit);
            return true;
        }
    return QWidget::eventFilter(watched, event);
}
