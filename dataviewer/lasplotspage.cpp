/*
 * Plots the chosen log columns against depth, each in its own chart or all in one. A draw deletes
 * the former charts, maps the picked grid columns to table columns and has PlanLasPlots build the
 * curves held in plan_. The graphs do not hold whole curves: each carries the index of its curve,
 * and ShowDepthRange refills it from plan_ for the depths in view. For this reason charts_ and
 * plan_ are cleared together. A scroll in one chart refills it and passes through LASChartScroll
 * to the others.
 */
#include "dataviewer/lasplotspage.h"
#include "dataviewer/columnpickers.h"

#include "core/myutils_colour.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartticks.h"
#include "core/ui/charttools.h"
#include "core/ui/chartutils.h"
#include "core/ui/hourglass.h"
#include "core/ui/listcolumns.h"
#include "platform/uitext.h"
#include "tables/mapinfotab.h"
#include "tables/viewerdocument.h"
#include "ui_lasplotspage.h"

#include <QMouseEvent>

#include <algorithm>
#include <vector>

LasPlotsPage::LasPlotsPage(ViewerDocument *document, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::LasPlotsPage>()), document_(document)
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("TabSheetLASPlots"));
    SetListColumns(ui_->ListBoxLASLogs, 6);
    Connect();
}

LasPlotsPage::~LasPlotsPage() = default;

PickerList *LasPlotsPage::ListBoxLASLogs() const
{
    return ui_->ListBoxLASLogs;
}

QComboBox *LasPlotsPage::ComboBoxLASY() const
{
    return ui_->ComboBoxLASY;
}

QPushButton *LasPlotsPage::ButtonGO_LASPlots() const
{
    return ui_->ButtonGO_LASPlots;
}

QCheckBox *LasPlotsPage::CheckBoxOneLASChart() const
{
    return ui_->CheckBoxOneLASChart;
}

QSpinBox *LasPlotsPage::EditFilterWidth() const
{
    return ui_->EditFilterWidth;
}

QCheckBox *LasPlotsPage::CheckBoxLAS_Log10() const
{
    return ui_->CheckBoxLAS_Log10;
}

QWidget *LasPlotsPage::PanelLASPlots() const
{
    return ui_->PanelLASPlots;
}

// Any change rebuilds everything through the one handler. The spin box and the depth picker also
// signal when code changes them, so code that fills them has to block their signals.
void LasPlotsPage::Connect()
{
    const auto plot = [this] { ButtonGO_LASPlotsClick(); };
    connect(ui_->ListBoxLASLogs, &QAbstractItemView::clicked, this, plot);
    connect(ui_->ButtonGO_LASPlots, &QPushButton::clicked, this, plot);
    connect(ui_->CheckBoxOneLASChart, &QCheckBox::clicked, this, plot);
    connect(ui_->CheckBoxLAS_Log10, &QCheckBox::clicked, this, plot);
    connect(ui_->EditFilterWidth, &QSpinBox::valueChanged, this, plot);
    connect(ui_->ComboBoxLASY, &QComboBox::currentIndexChanged, this, plot);
}

// Both pickers get the same items in the same order, so an index means the same grid column in
// either. Without the blocker on the depth picker, refilling it would start plots with half-filled
// choices. The caller draws when it is ready.
void LasPlotsPage::FillColumns(const std::vector<std::string> &names, int depth)
{
    const QSignalBlocker blockList(ui_->ListBoxLASLogs);
    const QSignalBlocker blockDepth(ui_->ComboBoxLASY);
    const QStringList items = PickerItems(names);
    ui_->ListBoxLASLogs->SetItems(items);
    SetPickerItems(ui_->ComboBoxLASY, items);
    ChoosePickerEntry(ui_->ComboBoxLASY, depth);
}

// Row 0 starts a new selection and the later rows are added to it. Nothing is drawn here, and
// though row 0 is selected too, the draw leaves it out.
void LasPlotsPage::SelectAllLogs()
{
    const QSignalBlocker block(ui_->ListBoxLASLogs);
    for (int i = 0; i < ListCount(ui_->ListBoxLASLogs); ++i)
        ChooseListRow(ui_->ListBoxLASLogs, i, i > 0);
}

// The panel is the chart's parent and the equal stretch shares the width among the charts. The
// object name takes its number from charts_ before the chart is added, so the first is LASChart1.
QCustomPlot *LasPlotsPage::NewChart(const std::string &title, bool legend)
{
    auto *chart = new QCustomPlot(ui_->PanelLASPlots);
    FitTicksToRoom(chart);
    chart->setObjectName(QStringLiteral("LASChart%1").arg(charts_.size() + 1));
    chart->setBackground(Qt::white);
    chart->setMinimumWidth(40);
    SetChartTitle(chart, ToUi(title));
    // Depth grows downwards.
    chart->yAxis->setRangeReversed(true);
    // Narrow charts: few value labels, so that they do not run into each other.
    chart->xAxis->ticker()->setTickCount(3);
    chart->yAxis2->setVisible(true);
    chart->yAxis2->setTickLabels(false);
    chart->legend->setVisible(legend);
    chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Curves drawn segment by segment and unsmoothed: stroked as one outline, a log that swings within
    // every pixel row costs seconds.
    chart->setPlottingHint(QCP::phFastPolylines, true);
    // Dragging and zooming move the depth only; the value axis keeps the range worked out from the
    // whole curve.
    chart->axisRect()->setRangeDrag(Qt::Vertical);
    chart->axisRect()->setRangeZoom(Qt::Vertical);
    new ChartTools(chart, window());
    connect(chart, &QCustomPlot::mousePress, this, [this, chart] { Q_EMIT ChartSelected(chart); });
    ui_->chartsLayout->addWidget(chart, 1);
    charts_.push_back(chart);
    return chart;
}

bool LasPlotsPage::ClearFigures()
{
    const bool drawn = !charts_.empty();
    // Deleting a chart also takes its graphs, its signal connections and its place in the layout.
    for (QCustomPlot *chart : charts_)
        delete chart;
    charts_.clear();
    plan_ = {};
    return drawn;
}

// The early return for a hidden page, no depth column or no table keeps the old charts. Choosing
// no log, by contrast, is noticed after they are deleted and leaves the page empty.
void LasPlotsPage::ButtonGO_LASPlotsClick()
{
    // MakeTable may still produce no table, so LoadedTable is tested again below.
    if (!document_->LoadedTable && MakeTable)
        MakeTable();
    const LasPlotsContext context = Context ? Context() : LasPlotsContext{};
    const int depth = ui_->ComboBoxLASY->currentIndex();
    if (!context.active || depth < 0 || !document_->LoadedTable)
        return;
    HourGlass busy;
    for (QCustomPlot *chart : charts_)
        delete chart;
    charts_.clear();
    plan_ = {};

    // The pickers list the grid's columns; the plan reads the table columns they show.
    LasPlotRequest request;
    request.depthCol = document_->TableColumn(depth);
    std::vector<int> logs = ChosenRows(ui_->ListBoxLASLogs);
    // The first column is no log.
    std::erase(logs, 0);
    request.logs = document_->TableColumns(logs);
    if (request.logs.empty())
        return;
    request.width = ui_->EditFilterWidth->value();
    request.log10 = ui_->CheckBoxLAS_Log10->isChecked();
    request.rainbow = context.rainbow;
    // Names are indexed by table column: if picker row 1 shows table column 4, its text goes to
    // names[4]. Table columns absent from the picker keep an empty name.
    std::vector<std::string> names(static_cast<size_t>(std::max(document_->LoadedTable->ColCount, 0)));
    for (int i = 0; i < ListCount(ui_->ListBoxLASLogs); ++i)
        if (const int column = document_->TableColumn(i); column >= 0)
            names[static_cast<size_t>(column)] = FromUi(ListText(ui_->ListBoxLASLogs, i));
    plan_ = PlanLasPlots(*document_->LoadedTable, names, request);

    const bool one = ui_->CheckBoxOneLASChart->isChecked();
    int leftOut = 0;
    for (const LasCurvePlan &curve : plan_.curves) {
        // In one-chart mode the first curve creates the chart and gives it its title; the later
        // ones join it.
        QCustomPlot *chart = one && !charts_.empty() ? charts_.front() : NewChart(curve.title, one);
        // Depth is the key, so the curve is drawn down the chart and thinned to the pixels it covers.
        auto *graph = new QCPGraph(chart->yAxis, chart->xAxis);
        graph->setName(ToUi(curve.title));
        graph->setPen(QPen(ToQColor(curve.colour), 2));
        graph->setAntialiased(false);
        // The index comes from the curve's address within plan_.curves, so the loop must go on
        // using references and the vector must not be reordered while charts exist.
        graph->setProperty("Curve", static_cast<int>(&curve - plan_.curves.data()));
        // Separate charts count their own left-out values, a shared chart adds them up: 3 and 5
        // are reported as 3 and 5, or finally as 8.
        if (!one)
            leftOut = 0;
        leftOut += curve.notPositive;
        if (request.log10)
            SetAxisLog(chart->xAxis, true);
        // The graphs are still empty, so the range comes from the plan. In a shared chart later
        // curves widen it: 10 to 50 and then 30 to 80 give 10 to 80. The first graph ignores the
        // axis range, which is only a new chart's default. A constant 7 gets 6 to 8, since a range
        // without width cannot be shown.
        const auto [lo, hi] = std::minmax_element(curve.value.begin(), curve.value.end());
        if (lo != curve.value.end()) {
            const QCPRange values(
                std::min(*lo, one && graph != chart->graph(0) ? chart->xAxis->range().lower : *lo),
                std::max(*hi, one && graph != chart->graph(0) ? chart->xAxis->range().upper : *hi));
            chart->xAxis->setRange(values.lower == values.upper ? QCPRange(values.lower - 1, values.upper + 1)
                                                                : values);
        }
        if (leftOut > 0)
            SetChartTitle(chart,
                          ToUi((one ? plan_.curves.front().title : curve.title) + "\n" +
                               std::to_string(leftOut) + " values at or below 0 not shown on the log axis"));
    }
    // The points are filled in and the range set before the signal is connected, so this first
    // setting does not run the scroll handler for every chart.
    for (QCustomPlot *chart : charts_) {
        ShowDepthRange(chart,
                       plan_.HasDepths() ? QCPRange(plan_.depthMin, plan_.depthMax) : chart->yAxis->range());
        if (plan_.HasDepths())
            chart->yAxis->setRange(plan_.depthMin, plan_.depthMax);
        connect(chart->yAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
                [this, chart](const QCPRange &range) {
                    ShowDepthRange(chart, range);
                    if (charts_.size() > 1)
                        LASChartScroll(chart);
                });
        // Drawn once, when the layout has given the new charts their sizes.
        chart->replot(QCustomPlot::rpQueuedReplot);
    }
}

// The depths must be in ascending order, as the binary searches and the sorted flag at the end
// rely on it.
void LasPlotsPage::ShowDepthRange(QCustomPlot *chart, const QCPRange &range)
{
    // A chart is never asked to draw more than a few points per pixel row: the points of the range are
    // reduced to the smallest and largest value of each of a fixed number of depth steps, in depth
    // order, so a redraw (a resize, a scroll) costs the same for a hundred or a million rows.
    constexpr size_t Steps = 2048;
    for (int g = 0; g < chart->graphCount(); ++g) {
        QCPGraph *graph = chart->graph(g);
        const int index = graph->property("Curve").toInt();
        if (index < 0 || static_cast<size_t>(index) >= plan_.curves.size())
            continue;
        const LasCurvePlan &curve = plan_.curves[static_cast<size_t>(index)];
        const auto &depth = curve.depth;
        // One point beyond each end, so that the curve runs to the chart's edges.
        size_t from =
            static_cast<size_t>(std::lower_bound(depth.begin(), depth.end(), range.lower) - depth.begin());
        size_t to =
            static_cast<size_t>(std::upper_bound(depth.begin(), depth.end(), range.upper) - depth.begin());
        // With depths 0, 10, 20, 30, 40 and a range of 12 to 28, the searches give indexes 2 and
        // 3; widened to 1 and 4 (exclusive), they take the points 10, 20 and 30.
        from = from > 0 ? from - 1 : 0;
        to = std::min(to + 1, depth.size());
        QVector<QCPGraphData> points;
        // Up to 8192 points are passed on unreduced.
        if (to - from <= 4 * Steps) {
            points.reserve(static_cast<qsizetype>(to - from));
            for (size_t i = from; i < to; ++i)
                points.push_back(QCPGraphData(depth[i], curve.value[i]));
        } else {
            // The deepest point falls exactly on step 2048, one more than the steps 0 to 2047,
            // hence room for two extra points.
            points.reserve(static_cast<qsizetype>(2 * Steps + 2));
            const double d0 = depth[from], span = depth[to - 1] - d0;
            size_t i = from;
            while (i < to) {
                // From depth 100 with a span of 1024, depth 612 is in step 512 / 1024 * 2048 =
                // 1024. A span of zero puts all points in step 0 and avoids the division.
                const auto step = static_cast<size_t>(span > 0 ? (depth[i] - d0) / span * Steps : 0);
                size_t lo = i, hi = i;
                size_t j = i + 1;
                for (; j < to && static_cast<size_t>(span > 0 ? (depth[j] - d0) / span * Steps : 0) == step;
                     ++j) {
                    if (curve.value[j] < curve.value[lo])
                        lo = j;
                    if (curve.value[j] > curve.value[hi])
                        hi = j;
                }
                // The extremes are added in row order, not smallest first: a low at row 12 and a
                // high at row 9 give 9, then 12. When all values of a step are equal, both are the
                // same row and one point is enough.
                const size_t first = std::min(lo, hi), second = std::max(lo, hi);
                points.push_back(QCPGraphData(depth[first], curve.value[first]));
                if (second != first)
                    points.push_back(QCPGraphData(depth[second], curve.value[second]));
                i = j;
            }
        }
        graph->data()->set(points, true);
    }
}

// Setting another chart's range raises its rangeChanged, which has to refill that chart but also
// calls back here. syncing_ stops that second call, so five charts need four settings and no chain
// of echoes.
void LasPlotsPage::LASChartScroll(QCustomPlot *sender)
{
    if (syncing_ || !sender)
        return;
    syncing_ = true;
    const QCPRange range = sender->yAxis->range();
    for (QCustomPlot *chart : charts_)
        if (chart != sender) {
            chart->yAxis->setRange(range);
            chart->replot(QCustomPlot::rpQueuedReplot);
        }
    syncing_ = false;
}
