#include "app/aemgridsample.h"

#include "app/chartview.h"
#include "app/reviewpanels.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartutils.h"
#include "core/ui/formstate.h"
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

    FillPanelList(ui_->CheckListBoxTEMPanels);
    page_.Bind("LinkStationRange", ui_->CheckBoxLinkStationRanges);
    page_.Bind("Grid1Axis", ui_->RadioGroupGrid1Axis);
    page_.Bind("Grid1File", ui_->EditGrid1);
    page_.Bind("Grid2Axis", ui_->RadioGroupGrid2Axis);
    page_.Bind("Grid2File", ui_->EditGrid2);
    page_.Bind("Grid3Axis", ui_->RadioGroupGrid3Axis);
    page_.Bind("Grid3File", ui_->EditThirdGrid);
    page_.Bind("AutoScale", ui_->CheckBoxAutoScale);
    page_.Bind("MinY", ui_->EditMinY);
    page_.Bind("MaxY", ui_->EditMaxY);
    page_.Bind("Colour", ui_->CheckBoxColour);
    page_.Bind("Titles", ui_->CheckBoxTitles);
    page_.Bind("Legend", ui_->CheckBoxLegend);
    page_.Bind("Thick", ui_->CheckBoxThick);
    ConnectPageChanges(page_, this, [this] { RadioGroupGrid1AxisClick(); });
    // The grid files are chosen by a double click on their fields, which say so while empty.
    for (QLineEdit *e : {ui_->EditGrid1, ui_->EditGrid2, ui_->EditThirdGrid}) {
        e->installEventFilter(this);
        e->setPlaceholderText(QStringLiteral("Double click to choose a grid"));
        e->setToolTip(QStringLiteral("Grid file (*.grd): double click to choose one, or type its path"));
    }
    connect(ui_->CheckListBoxTEMPanels, &QListWidget::currentRowChanged, this,
            &TAEMGridSampleForm::CheckListBoxTEMPanelsDblClick);
    connect(ui_->CheckListBoxTEMPanels, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (filling_)
            return;
        ui_->CheckListBoxTEMPanels->setCurrentItem(item);
        CheckListBoxTEMPanelsDblClick();
    });

    const auto charts = GetProfileCharts();
    for (size_t i = 0; i < charts.size(); ++i) {
        QCustomPlot *c = charts[i];
        c->setBackground(Qt::white);
        c->legend->setVisible(false);
        ChartTitle(c, true)->setText(QString());
        for (QCPAxis *axis : {c->xAxis, c->yAxis})
            axis->grid()->setPen(QPen(QColor(0xF0, 0xF0, 0xF0)));
        c->yAxis2->grid()->setVisible(false);
        KeepStationLabelsApart(c);
        KeepTitleWithinWidth(c);
        cursors_[i] = AddStationCursor(c);
        connect(c, &QCustomPlot::mouseMove, this, [this, c](QMouseEvent *e) {
            ChartProfile1MouseMove(c, static_cast<int>(e->position().x()));
        });
    }
}

TAEMGridSampleForm::~TAEMGridSampleForm() = default;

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
            bool anyGrid = false;
            for (const GridDisplay &g : panel.Grids) {
                if ((g.axis != 1 && g.axis != 2) || g.file.empty())
                    continue;
                anyGrid = true;
                if (missing.empty() && !AnsiFileExists(g.file))
                    missing = g.file;
            }
            d.Title = !missing.empty() ? "Grid file not found: " + missing
                      : !anyGrid       ? "No grid chosen for this panel"
                                       : "No grid of this panel covers the line";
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
    filling_ = true;
    ShowPanelChecks(ui_->CheckListBoxTEMPanels, Globals.GridProfiles, page_);
    filling_ = false;
    LayoutPanels();
}

void TAEMGridSampleForm::LayoutPanels()
{
    const auto charts = GetProfileCharts();
    bool any = false;
    for (size_t i = 0; i < 4; ++i) {
        charts[i]->setVisible(Globals.GridProfiles[i].Visible);
        any = any || Globals.GridProfiles[i].Visible;
    }
    if (any)
        for (int i = 0; i < 4; ++i)
            static_cast<QGridLayout *>(ui_->GridPanel->layout())
                ->setRowStretch(i, Globals.GridProfiles[static_cast<size_t>(i)].Visible ? 1 : 0);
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
    PlaceStationCursor(cursors_[static_cast<size_t>(tag - 1)], CursorStation, tag != SourceChart);
    chart->replot(QCustomPlot::rpQueuedReplot);
    const double x = chart->xAxis->coordToPixel(CursorStation);
    return std::isfinite(x) ? static_cast<int>(x) : NoGridPixel;
}

bool TAEMGridSampleForm::CursorShown(int chart) const
{
    return chart >= 0 && chart < 4 && cursors_[static_cast<size_t>(chart)]->visible();
}

int TAEMGridSampleForm::SelectedPanel() const
{
    return ui_->CheckListBoxTEMPanels->currentRow();
}

void TAEMGridSampleForm::CheckListBoxTEMPanelsDblClick()
{
    const int p = SelectedPanel();
    if (filling_ || p < 0 || p > 3)
        return;
    filling_ = true;
    TakePanelCheck(ui_->CheckListBoxTEMPanels, p, Globals.GridProfiles[static_cast<size_t>(p)], page_);
    filling_ = false;
    LayoutPanels();
}

void TAEMGridSampleForm::RadioGroupGrid1AxisClick()
{
    const int p = SelectedPanel();
    if (filling_ || p < 0 || p > 3)
        return;
    Globals.GridProfiles[static_cast<size_t>(p)].FromControls(page_);
    LayoutPanels();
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
    const int tag = TagOf(chart);
    const std::optional<int32_t> s = StationAtColumn(chart, x);
    if (tag == 0 || !s)
        return;
    SourceChart = tag;
    if (*s != CursorStation) {
        CursorStation = *s;
        Q_EMIT StationPicked(*s);
    }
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
