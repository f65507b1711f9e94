#include "dataviewer/lasplotspage.h"

#include "core/myutils_colour.h"
#include "core/ui/chartlib.h"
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

namespace {

bool Ascending(const std::vector<double> &keys)
{
    return std::is_sorted(keys.begin(), keys.end());
}

} // namespace

LasPlotsPage::LasPlotsPage(ViewerDocument *document, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::LasPlotsPage>()), document_(document)
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("TabSheetLASPlots"));
    SetListColumns(ui_->ListBoxLASLogs, 6);
    Connect();
}

LasPlotsPage::~LasPlotsPage() = default;

QListWidget *LasPlotsPage::ListBoxLASLogs() const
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

void LasPlotsPage::Connect()
{
    const auto plot = [this] { ButtonGO_LASPlotsClick(); };
    connect(ui_->ListBoxLASLogs, &QListWidget::itemClicked, this, plot);
    connect(ui_->ButtonGO_LASPlots, &QPushButton::clicked, this, plot);
    connect(ui_->CheckBoxOneLASChart, &QCheckBox::clicked, this, plot);
    connect(ui_->CheckBoxLAS_Log10, &QCheckBox::clicked, this, plot);
    connect(ui_->EditFilterWidth, &QSpinBox::valueChanged, this, plot);
    connect(ui_->ComboBoxLASY, &QComboBox::currentIndexChanged, this, plot);
}

void LasPlotsPage::FillColumns(const std::vector<std::string> &names, int depth)
{
    const QSignalBlocker blockList(ui_->ListBoxLASLogs);
    const QSignalBlocker blockDepth(ui_->ComboBoxLASY);
    ui_->ListBoxLASLogs->clear();
    ui_->ComboBoxLASY->clear();
    for (const std::string &name : names) {
        ui_->ListBoxLASLogs->addItem(ToUi(name));
        ui_->ComboBoxLASY->addItem(ToUi(name));
    }
    ui_->ComboBoxLASY->setCurrentIndex(depth);
}

void LasPlotsPage::SelectAllLogs()
{
    const QSignalBlocker block(ui_->ListBoxLASLogs);
    for (int i = 0; i < ui_->ListBoxLASLogs->count(); ++i)
        ui_->ListBoxLASLogs->item(i)->setSelected(i > 0);
}

QCustomPlot *LasPlotsPage::NewChart(const std::string &title, bool legend)
{
    auto *chart = new QCustomPlot(ui_->PanelLASPlots);
    chart->setObjectName(QStringLiteral("LASChart%1").arg(charts_.size() + 1));
    chart->setBackground(Qt::white);
    chart->setMinimumWidth(40);
    SetChartTitle(chart, ToUi(title));
    chart->yAxis->setRangeReversed(true);
    // Narrow charts: few value labels, so that they do not run into each other.
    chart->xAxis->ticker()->setTickCount(3);
    chart->yAxis2->setVisible(true);
    chart->yAxis2->setTickLabels(false);
    chart->legend->setVisible(legend);
    chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    chart->axisRect()->setRangeDrag(Qt::Vertical);
    chart->axisRect()->setRangeZoom(Qt::Vertical);
    new ChartTools(chart, window());
    connect(chart, &QCustomPlot::mousePress, this, [this, chart] { Q_EMIT ChartSelected(chart); });
    ui_->chartsLayout->addWidget(chart, 1);
    charts_.push_back(chart);
    return chart;
}

void LasPlotsPage::ButtonGO_LASPlotsClick()
{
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

    LasPlotRequest request;
    request.depthCol = depth;
    for (int i = 1; i < ui_->ListBoxLASLogs->count(); ++i)
        if (ui_->ListBoxLASLogs->item(i)->isSelected())
            request.logs.push_back(i);
    if (request.logs.empty())
        return;
    request.width = ui_->EditFilterWidth->value();
    request.log10 = ui_->CheckBoxLAS_Log10->isChecked();
    request.rainbow = context.rainbow;
    std::vector<std::string> names;
    for (int i = 0; i < ui_->ListBoxLASLogs->count(); ++i)
        names.push_back(FromUi(ui_->ListBoxLASLogs->item(i)->text()));
    plan_ = PlanLasPlots(*document_->LoadedTable, names, request);

    const bool one = ui_->CheckBoxOneLASChart->isChecked();
    int leftOut = 0;
    for (const LasCurvePlan &curve : plan_.curves) {
        QCustomPlot *chart = one && !charts_.empty() ? charts_.front() : NewChart(curve.title, one);
        // Depth is the key, so the curve is drawn down the chart and thinned to the pixels it covers.
        auto *graph = new QCPGraph(chart->yAxis, chart->xAxis);
        graph->setName(ToUi(curve.title));
        graph->setPen(QPen(ToQColor(curve.colour), 2));
        graph->setData(QVector<double>(curve.depth.begin(), curve.depth.end()),
                       QVector<double>(curve.value.begin(), curve.value.end()), Ascending(curve.depth));
        if (!one)
            leftOut = 0;
        leftOut += curve.notPositive;
        if (request.log10)
            SetAxisLog(chart->xAxis, true);
        chart->xAxis->rescale();
        if (leftOut > 0)
            SetChartTitle(chart,
                          ToUi((one ? plan_.curves.front().title : curve.title) + "\n" +
                               std::to_string(leftOut) + " values at or below 0 not shown on the log axis"));
    }
    for (QCustomPlot *chart : charts_) {
        if (plan_.HasDepths())
            chart->yAxis->setRange(plan_.depthMin, plan_.depthMax);
        if (charts_.size() > 1)
            connect(chart->yAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
                    [this, chart] { LASChartScroll(chart); });
        chart->replot();
    }
}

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
