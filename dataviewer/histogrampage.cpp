/*
 * Draws one table column as a histogram and fills a grid with its statistics. Picking a column or
 * changing the bin count or the outlier box leads to ButtonHistGoClick, which computes the
 * statistics, settles the limits, has PlanHistogram count the values and turns the plan into bars
 * and a running-count line. The last plan stays in plan_, and cache_ lives on from draw to draw,
 * so FillColumns and GridChanged must invalidate it when the data behind it changes.
 * ShowHistogramFile goes round this path and puts a stored histogram on the same chart.
 */
#include "dataviewer/histogrampage.h"
#include "dataviewer/columnpickers.h"

#include "core/ui/chartlib.h"
#include "core/ui/chartticks.h"
#include "core/ui/charttools.h"
#include "core/ui/chartutils.h"
#include "core/ui/hourglass.h"
#include "core/ui/listcolumns.h"
#include "core/ui/radiogroup.h"
#include "dataviewer/rolegridpainter.h"
#include "dataviewer/statspage.h"
#include "grids/gridhistogram.h"
#include "platform/shell.h"
#include "platform/uitext.h"
#include "tables/mapinfotab.h"
#include "tables/ui/stringgridview.h"
#include "tables/viewerdocument.h"
#include "ui_histogrampage.h"

#include <QKeyEvent>

#include <cstdio>
#include <filesystem>

namespace {

// The chart owns the bars once they are built on its axes, so the pointers kept in the page are
// not to be deleted. The outline is the fill at 1/1.3 of its brightness: red 255 gives about 196.
QCPBars *NewBars(QCustomPlot *chart, const QColor &colour, const QString &name)
{
    auto *bars = new QCPBars(chart->xAxis, chart->yAxis);
    bars->setName(name);
    bars->setPen(QPen(colour.darker(130)));
    bars->setBrush(colour);
    return bars;
}

} // namespace

// Connect comes last, so the choices and settings made here run no handler while the series are
// still null.
HistogramPage::HistogramPage(ViewerDocument *document, const DataGridLook *roles, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::HistogramPage>()), document_(document)
{
    ui_->setupUi(this);
    FitTicksToRoom(this);
    setObjectName(QStringLiteral("TabSheetHistogram"));
    SetListColumns(ui_->ListBoxHistogram, 4);
    statsView_ = MakeRoleGridView(Grid, RoleGridKind::Stats, roles, ui_->StatsHolder,
                                  "StringGridHistogramStats", &statsColumns_);
    ui_->statsLayout->addWidget(statsView_);
    ui_->RadioGroupRadioGroupHistogramPlotLegend->setProperty("Tag", 1);
    // The group's items come after its index in the form: its choice is made here.
    ui_->RadioGroupRadioGroupHistogramPlotLegend->setItemIndex(0);

    QCustomPlot *chart = ui_->Chart4;
    chart->setBackground(Qt::white);
    SetChartTitle(chart, QStringLiteral("Histogram"));
    chart->legend->setVisible(false);
    chart->yAxis->setLabel(QStringLiteral("Count"));
    // The running count needs a scale of its own: 1000 values in 20 bins give bars near 50, but
    // the line ends at 1000. The right axis draws no grid, since its lines would cross those of
    // the left one.
    chart->yAxis2->setVisible(true);
    chart->yAxis2->setLabel(QStringLiteral("Cumulative Count"));
    chart->yAxis2->grid()->setVisible(false);
    chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    bars_ = NewBars(chart, QColor(255, 0, 0), QStringLiteral("Count"));
    bars_->setObjectName(QStringLiteral("Series5"));
    below_ = NewBars(chart, QColor(153, 243, 251), QStringLiteral("Below"));
    above_ = NewBars(chart, QColor(255, 159, 159), QStringLiteral("Above"));
    cumulative_ = new QCPGraph(chart->xAxis, chart->yAxis2);
    cumulative_->setObjectName(QStringLiteral("Series6"));
    cumulative_->setName(QStringLiteral("Cumulative"));
    cumulative_->setPen(QPen(Qt::black, 3));
    // A new series enters the legend by itself; taking the line out leaves just the three sets of
    // bars there.
    cumulative_->removeFromLegend();
    new ChartTools(chart, window());
    Connect();
}

HistogramPage::~HistogramPage() = default;

QCustomPlot *HistogramPage::Chart4() const
{
    return ui_->Chart4;
}

PickerList *HistogramPage::ListBoxHistogram() const
{
    return ui_->ListBoxHistogram;
}

QSpinBox *HistogramPage::SpinEditHistBins() const
{
    return ui_->SpinEditHistBins;
}

QCheckBox *HistogramPage::CheckBoxHistAutoLimits() const
{
    return ui_->CheckBoxHistAutoLimits;
}

QCheckBox *HistogramPage::CheckBoxShowOutliers() const
{
    return ui_->CheckBoxShowOutliers;
}

QLineEdit *HistogramPage::LabeledEditHistMin() const
{
    return ui_->LabeledEditHistMin;
}

QLineEdit *HistogramPage::LabeledEditHistMax() const
{
    return ui_->LabeledEditHistMax;
}

QLabel *HistogramPage::Label2() const
{
    return ui_->Label2;
}

RadioGroup *HistogramPage::LegendGroup() const
{
    return ui_->RadioGroupRadioGroupHistogramPlotLegend;
}

// The check boxes use clicked, which setChecked does not raise, while the spin box's valueChanged
// also fires when code sets the value. Automatic limits have their own handler because switching
// them off must not draw.
void HistogramPage::Connect()
{
    const auto draw = [this] { ButtonHistGoClick(); };
    connect(ui_->ButtonHistGo, &QPushButton::clicked, this, draw);
    connect(ui_->ListBoxHistogram, &QAbstractItemView::clicked, this, draw);
    connect(ui_->SpinEditHistBins, &QSpinBox::valueChanged, this, draw);
    connect(ui_->CheckBoxShowOutliers, &QCheckBox::clicked, this, draw);
    connect(ui_->CheckBoxHistAutoLimits, &QCheckBox::clicked, this,
            &HistogramPage::CheckBoxHistAutoLimitsClick);
    connect(ui_->RadioGroupRadioGroupHistogramPlotLegend, &RadioGroup::itemIndexChanged, this,
            &HistogramPage::RadioGroupLinePlotLegendClick);
    for (QWidget *watched :
         {static_cast<QWidget *>(ui_->LabeledEditHistMin), static_cast<QWidget *>(ui_->LabeledEditHistMax),
          static_cast<QWidget *>(ui_->Label2)})
        watched->installEventFilter(this);
}

// The main and the keypad Enter have different key codes, so both are tested. Returning true ends
// the event here, and neither the edit nor a parent window acts on the key as well.
bool HistogramPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                LabeledEditHistMinKeyDown(edit, key);
                return true;
            }
        }
    // A label has no click signal, hence the filter. One button release opens the page, whatever
    // the handler's name says.
    if (watched == ui_->Label2 && event->type() == QEvent::MouseButtonRelease) {
        Label2DblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Anything cached belongs to the former columns, and a column number may now stand for another
// one, so the next draw has to count afresh.
void HistogramPage::FillColumns(const std::vector<std::string> &names)
{
    const QSignalBlocker block(ui_->ListBoxHistogram);
    ui_->ListBoxHistogram->SetItems(PickerItems(names));
    cache_.Invalidate();
}

// Call this after the grid's cells change while its columns stay. It draws nothing; the next draw
// picks up the new values.
void HistogramPage::GridChanged()
{
    cache_.Invalidate();
}

// Each series is tested before it is emptied, otherwise the result would be false every time. A
// line drawn by ShowHistogramFile counts as a figure too. Resetting plan_ keeps LastPlan from
// handing out the old table's counts.
bool HistogramPage::ClearFigures()
{
    bool drawn = !cumulative_->data()->isEmpty();
    for (QCPBars *bars : {bars_, below_, above_}) {
        drawn = drawn || !bars->data()->isEmpty();
        bars->data()->clear();
    }
    cumulative_->data()->clear();
    RemoveTrendLine(ui_->Chart4);
    SetChartTitle(ui_->Chart4, QString());
    ui_->Chart4->replot();
    Grid.SetRowCount(0);
    statsColumns_.clear();
    plan_ = HistogramPlan();
    return drawn;
}

// Two column numbers are in play: col is the grid's and goes to the counting, tableCol is the
// table's and goes to the statistics. Mixing them up would show the figures of one column beside
// the bars of another.
void HistogramPage::ButtonHistGoClick()
{
    const HistogramContext context = Context ? Context() : HistogramContext{};
    TabGrid *table = document_->LoadedTable.get();
    const std::vector<int> chosen = ChosenRows(ui_->ListBoxHistogram);
    // The list holds the grid's columns; the statistics are those of the table column it shows.
    const int col = chosen.empty() ? -1 : chosen.front();
    const int tableCol = document_->TableColumn(col);
    const int bins = ui_->SpinEditHistBins->value();
    // Leaving here keeps the former chart and statistics as they are.
    if (!context.active || !table || tableCol < 0 || bins <= 0)
        return;
    HourGlass busy;
    QCustomPlot *chart = ui_->Chart4;
    RemoveTrendLine(chart);
    // Stem and extension together drop the folder: dir/assay.csv, column Au and 20 bins give
    // "HISTOGRAM: assay.csv: Au (bins 20)".
    const std::filesystem::path file(table->FileName);
    const std::string column = FromUi(ListText(ui_->ListBoxHistogram, col));
    char title[64];
    std::snprintf(title, sizeof title, " (bins %d)", bins);
    SetChartTitle(chart, ToUi("HISTOGRAM: " + file.stem().string() + file.extension().string() + ": " +
                              column + title));
    chart->xAxis->setLabel(ToUi(column));
    // Emptied before the counting, so a plan that cannot be drawn leaves an empty chart and not
    // the last column's bars under the new title.
    for (QCPBars *bars : {bars_, below_, above_})
        bars->data()->clear();
    cumulative_->data()->clear();

    // This must precede both the filling of the grid and GetColumnStats below, which read its
    // results.
    table->ComputeColumnStats(tableCol);
    table->ColumnStatsToStringGrid(Grid, tableCol);
    statsColumns_ = {tableCol};
    // Wide enough for the statistic names and a sum of a million values.
    Grid.SetColWidths({statsView_->fontMetrics().horizontalAdvance(QStringLiteral("precision")) + 12,
                       statsView_->fontMetrics().horizontalAdvance(QStringLiteral("-1234567890.000")) + 12});
    const bool autoLimits = ui_->CheckBoxHistAutoLimits->isChecked();
    HistogramRequest request;
    request.col = col;
    request.firstRow = context.firstDataRow;
    request.bins = bins;
    request.limits = ResolveHistogramLimits(table->GetColumnStats(tableCol), autoLimits,
                                            FromUi(ui_->LabeledEditHistMin->text()),
                                            FromUi(ui_->LabeledEditHistMax->text()));
    // The outlier box has effect with manual limits only; otherwise it is ignored even when
    // ticked.
    request.outliers = !autoLimits && ui_->CheckBoxShowOutliers->isChecked();
    request.nullValue = table->Null;
    plan_ = PlanHistogram(document_->Grid, request, cache_);
    // A limit taken from the column shows the value counted with, not a rounded statistic text (nor the
    // key value the statistics give a text cell).
    const auto limitText = [](bool automatic, double value, const std::string &text) {
        // Ten significant digits: 1234567.891234 is shown as 1234567.891.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.10g", value);
        return ToUi(automatic ? std::string(buffer) : text);
    };
    // Both edits are written back after each draw, so someone who switches automatic limits off
    // starts from the limits last used. Changing the text triggers no draw, hence no loop.
    ui_->LabeledEditHistMin->setText(
        limitText(request.limits.autoLower, plan_.lower, request.limits.minText));
    ui_->LabeledEditHistMax->setText(
        limitText(request.limits.autoUpper, plan_.upper, request.limits.maxText));
    // Counts of 3, 5 and 2 give running values of 3, 8 and 10. The true passed to setData promises
    // keys in rising order, which BarX has to keep.
    if (plan_.drawn) {
        QVector<double> x(bins), count(bins), running(bins);
        double sum = 0;
        for (int i = 0; i < bins; ++i) {
            x[i] = plan_.BarX(i);
            count[i] = static_cast<double>(plan_.counts[static_cast<size_t>(i)]);
            sum += count[i];
            running[i] = sum;
        }
        bars_->setWidth(plan_.width);
        bars_->setData(x, count, true);
        cumulative_->setData(x, running, true);
        // The outlier bars stand one bin width outside the limits: with limits 0 and 100 and a
        // width of 10 they are at -10 and 110.
        if (request.outliers) {
            below_->setWidth(plan_.width);
            above_->setWidth(plan_.width);
            below_->addData(plan_.lower - plan_.width, static_cast<double>(plan_.below));
            above_->addData(plan_.upper + plan_.width, static_cast<double>(plan_.above));
        }
        // The zero must be set after the rescaling, which fits the right axis to the line's own
        // values: running counts 3, 8, 10 would make it start at 3.
        chart->rescaleAxes();
        chart->yAxis->setRangeLower(0);
        chart->yAxis2->setRangeLower(0);
    }
    chart->replot();
}

// Switching to manual limits just opens the edits; the chart stays until Enter, the button or
// another control draws it.
void HistogramPage::CheckBoxHistAutoLimitsClick()
{
    const bool autoLimits = ui_->CheckBoxHistAutoLimits->isChecked();
    ui_->LabeledEditHistMin->setEnabled(!autoLimits);
    ui_->LabeledEditHistMax->setEnabled(!autoLimits);
    if (autoLimits)
        ButtonHistGoClick();
}

// The draw rewrites both edits, which drops a selection, so the text is selected afterwards and
// the next typing replaces it.
void HistogramPage::LabeledEditHistMinKeyDown(QLineEdit *edit, int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    ButtonHistGoClick();
    edit->selectAll();
}

void HistogramPage::Label2DblClick()
{
    ProgramShell().OpenAddress(BinWidthPage);
}

void HistogramPage::RadioGroupLinePlotLegendClick()
{
    SetLegendPosition(ui_->Chart4, ui_->RadioGroupRadioGroupHistogramPlotLegend->itemIndex());
}

// The file is read into a local histogram first, so a failed load leaves the chart as it was.
bool HistogramPage::ShowHistogramFile(const std::string &fileName, std::string &reason)
{
    GridHistogram histogram;
    if (!histogram.LoadFile(fileName, "")) {
        reason = "it is not a histogram file of " + std::to_string(GridHistogram::Bins) + " bins";
        return false;
    }
    BarChart bars;
    histogram.Plot(bars);
    QVector<double> x, y;
    for (const ChartBar &bar : bars.bars) {
        x.push_back(bar.x);
        y.push_back(bar.y);
    }
    QCustomPlot *chart = ui_->Chart4;
    for (QCPBars *b : {bars_, below_, above_})
        b->data()->clear();
    // The points go to the line on the right axis, marked as already sorted, so the bars must come
    // with rising x.
    cumulative_->setData(x, y, true);
    const std::filesystem::path file(fileName);
    SetChartTitle(chart, ToUi("HISTOGRAM: " + file.filename().string()));
    chart->rescaleAxes();
    chart->replot();
    return true;
}
