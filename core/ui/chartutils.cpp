#include "core/ui/chartutils.h"

#include "core/chartmaths.h"
#include "core/ui/chartlib.h"
#include "platform/uitext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Where the title from before the first trend line is kept.
const char *const kSavedTitle = "HelpKeyword";
const char *const kTag = "Tag";

QString FirstLine(const QString &text)
{
    return text.section(QLatin1Char('\n'), 0, 0);
}

bool IsTrendLine(QCPAbstractPlottable *plottable)
{
    return qobject_cast<QCPGraph *>(plottable) && plottable->property(kTag).toInt() == TrendLineTag &&
           plottable->property(kTag).isValid();
}

template <typename Visit> void ForEachPoint(QCPAbstractPlottable *plottable, Visit visit)
{
    QCPPlottableInterface1D *points = plottable ? plottable->interface1D() : nullptr;
    if (!points)
        return;
    for (int i = 0; i < points->dataCount(); ++i)
        visit(points->dataMainKey(i), points->dataMainValue(i));
}

} // namespace

QCPTextElement *ChartTitle(QCustomPlot *chart, bool create)
{
    QCPLayoutGrid *layout = chart->plotLayout();
    for (int i = 0; i < layout->elementCount(); ++i)
        if (auto *title = qobject_cast<QCPTextElement *>(layout->elementAt(i)))
            return title;
    if (!create)
        return nullptr;
    layout->insertRow(0);
    auto *title = new QCPTextElement(chart, QString(), QFont(chart->font().family(), 10, QFont::Bold));
    layout->addElement(0, 0, title);
    return title;
}

void SetChartTitle(QCustomPlot *chart, const QString &title)
{
    ChartTitle(chart, true)->setText(title);
    chart->setProperty(kSavedTitle, QVariant());
}

QCPGraph *FindTrendLine(QCustomPlot *chart)
{
    for (int i = 1; i < chart->plottableCount(); ++i)
        if (IsTrendLine(chart->plottable(i)))
            return qobject_cast<QCPGraph *>(chart->plottable(i));
    return nullptr;
}

void FitChartAxes(QCustomPlot *chart, float margin)
{
    if (!chart)
        return;
    chart->replot();
    double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin;
    double yMin = xMin, yMax = -xMin;
    for (int i = 0; i < chart->plottableCount(); ++i) {
        double sxMin = std::numeric_limits<double>::infinity(), sxMax = -sxMin, syMin = sxMin, syMax = -sxMin;
        ForEachPoint(chart->plottable(i), [&](double x, double y) {
            if (!std::isfinite(x) || !std::isfinite(y))
                return;
            sxMin = std::min(sxMin, x);
            sxMax = std::max(sxMax, x);
            syMin = std::min(syMin, y);
            syMax = std::max(syMax, y);
        });
        if (sxMin > sxMax)
            continue;
        const double dx = (sxMax - sxMin) * margin, dy = (syMax - syMin) * margin;
        xMin = std::min(xMin, sxMin - dx);
        xMax = std::max(xMax, sxMax + dx);
        yMin = std::min(yMin, syMin - dy);
        yMax = std::max(yMax, syMax + dy);
    }
    // New ranges bring new tick labels, which can change the plot's size; a few rounds settle it.
    QCPAxis *bottom = chart->xAxis, *left = chart->yAxis;
    for (int round = 0; round < 4; ++round) {
        const QRect area = bottom->axisRect()->rect();
        const auto ranges = EqualScaleRanges(xMin, xMax, yMin, yMax, area.width(), area.height());
        if (!ranges)
            return;
        bottom->setRange(ranges->xMin, ranges->xMax);
        left->setRange(ranges->yMin, ranges->yMax);
        chart->replot();
        if (bottom->axisRect()->rect() == area)
            break;
    }
}

void AddTrendLine(QCustomPlot *chart)
{
    if (!chart || chart->plottableCount() == 0)
        return;
    QCPAbstractPlottable *first = chart->plottable(0);
    QCPGraph *trend = FindTrendLine(chart);
    if (!trend) {
        trend = chart->addGraph(chart->xAxis, chart->yAxis);
        trend->setName(QStringLiteral("Trend Line"));
        trend->setPen(QPen(Qt::black, 2));
        trend->setScatterStyle(QCPScatterStyle::ssNone);
        trend->setLineStyle(QCPGraph::lsLine);
        trend->setProperty(kTag, TrendLineTag);
    }
    QCPTextElement *title = ChartTitle(chart, true);
    const QString saved = chart->property(kSavedTitle).toString();
    if (saved.isEmpty())
        chart->setProperty(kSavedTitle, FirstLine(title->text()));
    else
        title->setText(saved);
    trend->data()->clear();

    TrendAccumulator fit;
    for (int i = 0; i < chart->plottableCount(); ++i) {
        QCPAbstractPlottable *series = chart->plottable(i);
        if (series == trend || IsTrendLine(series) || series->valueAxis() != chart->yAxis)
            break;
        ForEachPoint(series, [&](double x, double y) { fit.Add(x, y); });
    }
    if (fit.Count() == 0)
        return;
    double x1 = std::numeric_limits<double>::infinity(), x2 = -x1;
    ForEachPoint(first, [&](double x, double) {
        if (std::isfinite(x)) {
            x1 = std::min(x1, x);
            x2 = std::max(x2, x);
        }
    });
    const double slope = fit.Slope(), intercept = fit.Intercept();
    if (x1 <= x2) {
        trend->addData(x1, slope * x1 + intercept);
        trend->addData(x2, slope * x2 + intercept);
    }
    const QString equation = ToUi(TrendEquationText(slope, intercept, fit.R()));
    title->setText(FirstLine(title->text()) + QStringLiteral("  (") + equation + QLatin1Char(')'));
}

void RemoveTrendLine(QCustomPlot *chart)
{
    if (!chart || chart->plottableCount() < 2)
        return;
    if (QCPGraph *trend = FindTrendLine(chart))
        chart->removePlottable(trend);
}

void ClearChartSeries(QCustomPlot *chart)
{
    if (chart)
        chart->clearPlottables();
}

void SetLegendPosition(QCustomPlot *chart, int choice)
{
    static const Qt::Alignment places[] = {Qt::AlignLeft | Qt::AlignVCenter,
                                           Qt::AlignRight | Qt::AlignVCenter, Qt::AlignTop | Qt::AlignHCenter,
                                           Qt::AlignBottom | Qt::AlignHCenter};
    const bool shown = choice >= 0 && choice < 4;
    chart->legend->setVisible(shown);
    if (shown)
        chart->axisRect()->insetLayout()->setInsetAlignment(0, places[choice]);
    chart->replot();
}
