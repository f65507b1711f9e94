/*
 * Works out axis ranges that leave room for data and symbols, keeps a least-squares line and its
 * equation on a chart, and finds or clears a chart's parts. Tick labels change the plot's size and
 * the size changes the ranges, so the range code repeats both for a few rounds. The trend line's
 * mark and the title from before it are kept as Qt properties on the graph and the chart. The
 * widening and trend line functions leave the final redraw to the caller.
 */
#include "core/ui/chartutils.h"

#include "core/chartmaths.h"
#include "core/ui/chartlib.h"
#include "core/ui/colouredpoints.h"
#include "platform/uitext.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// Where the title from before the first trend line is kept.
const char *const kSavedTitle = "HelpKeyword";
const char *const kTag = "Tag";

QString FirstLine(const QString &text)
{
    return text.section(QLatin1Char('\n'), 0, 0);
}

// Takes only graphs, so another plottable with the same tag does not count. A graph without the
// property reads as 0, which is not the mark.
bool IsTrendLine(QCPAbstractPlottable *plottable)
{
    return qobject_cast<QCPGraph *>(plottable) && plottable->property(kTag).toInt() == TrendLineTag &&
           plottable->property(kTag).isValid();
}

template <typename Visit> void ForEachPoint(QCPAbstractPlottable *plottable, Visit visit)
{
    // Plottables without one-dimensional data, such as colour maps, have no such interface and
    // visit nothing.
    QCPPlottableInterface1D *points = plottable ? plottable->interface1D() : nullptr;
    if (!points)
        return;
    for (int i = 0; i < points->dataCount(); ++i)
        visit(points->dataMainKey(i), points->dataMainValue(i));
}

// Pixels for rounding to whole pixels and for keeping a symbol clear of the frame.
constexpr double Clearance = 2;

// The pixels the plottable draws beyond its points, along the horizontal and the vertical: half its
// symbol with the symbol's pen, half its line's pen, and the clearance.
QSizeF Reach(const QCPAbstractPlottable *plottable)
{
    if (const auto *points = qobject_cast<const ColouredPoints *>(plottable)) {
        // An empty QSizeF is -1 by -1, not 0; WidenForSymbols takes the maximum with 0, so it asks
        // for no room.
        if (points->Shape() == ColouredPoints::Nothing)
            return {};
        if (points->Shape() == ColouredPoints::SmallDot)
            return {Clearance, Clearance};
        // The stamp reaches a pixel beyond the symbol's half size.
        return {points->PointWidth() / 2.0 + 1 + Clearance, points->PointHeight() / 2.0 + 1 + Clearance};
    }
    // The larger of line and symbol counts, not their sum: a pen 2 wide reaches 1, a symbol of
    // size 8 with a pen of 1 reaches 4.5, so the result is 4.5 + 2 = 6.5.
    const auto lineAndSymbol = [plottable](bool line, const QCPScatterStyle &symbol) {
        double reach = line ? plottable->pen().widthF() / 2 : 0;
        if (!symbol.isNone())
            reach = std::max(reach, symbol.size() / 2 + symbol.pen().widthF() / 2);
        return reach > 0 ? reach + Clearance : 0.0;
    };
    double reach = 0;
    if (const auto *graph = qobject_cast<const QCPGraph *>(plottable))
        reach = lineAndSymbol(graph->lineStyle() != QCPGraph::lsNone, graph->scatterStyle());
    else if (const auto *curve = qobject_cast<const QCPCurve *>(plottable))
        reach = lineAndSymbol(curve->lineStyle() != QCPCurve::lsNone, curve->scatterStyle());
    return {reach, reach};
}

// The plot's layout for the axes' present ranges (tick labels change the margins), without drawing.
void LayOut(QCustomPlot *chart)
{
    // The order matters: preparation renews the ticks, margins measures their labels, and layout
    // then gives the axis rects the size that is left.
    for (const auto phase :
         {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins, QCPLayoutElement::upLayout})
        chart->plotLayout()->update(phase);
}

// The range widened by pixels at each end on an axis of length pixels long.
QCPRange Widened(const QCPRange &range, double pixels, int length, bool logarithmic)
{
    // The data must fit between the two margins, so the widening is scaled by what they leave. For
    // 0 to 10 on 120 pixels with 10 at each end, usable is 100 and d is 1: -1 to 11 then has 10
    // pixels per unit.
    const double usable = length - 2 * pixels;
    if (pixels <= 0 || usable < 1)
        return range;
    if (logarithmic) {
        if (range.lower <= 0 || range.upper <= 0)
            return range;
        // The same sum on exponents: with those pixels 1 to 100 gets a d of 0.2 and becomes about
        // 0.63 to 158.
        const double lo = std::log10(range.lower), hi = std::log10(range.upper);
        const double d = (hi - lo) * pixels / usable;
        return {std::pow(10.0, lo - d), std::pow(10.0, hi + d)};
    }
    const double d = (range.upper - range.lower) * pixels / usable;
    return {range.lower - d, range.upper + d};
}

// The chart's axes that have something drawn on them.
std::vector<QCPAxis *> PlottedAxes(QCustomPlot *chart)
{
    std::vector<QCPAxis *> axes;
    for (QCPAxisRect *rect : chart->axisRects())
        for (QCPAxis *axis : rect->axes())
            if (!axis->plottables().isEmpty())
                axes.push_back(axis);
    return axes;
}

} // namespace

void WidenForSymbols(const std::vector<QCPAxis *> &axes)
{
    if (axes.empty())
        return;
    // All axes must belong to one chart, as only the first one's chart is laid out.
    QCustomPlot *chart = axes.front()->parentPlot();
    std::map<QCPAxis *, double> reach;
    for (QCPAxis *axis : axes)
        for (QCPAbstractPlottable *plottable : axis->plottables()) {
            if (!plottable->visible())
                continue;
            const QSizeF r = Reach(plottable);
            reach[axis] =
                std::max(reach[axis], axis->orientation() == Qt::Horizontal ? r.width() : r.height());
        }
    // Each round widens from these incoming ranges, not from the last result, or the room would
    // grow every round. A second call starts from widened ranges, so callers set the data's extent
    // first.
    std::map<QCPAxis *, QCPRange> data;
    for (const auto &[axis, pixels] : reach)
        if (pixels > 0 && axis->range().size() > 0)
            data[axis] = axis->range();
    // The widened ranges bring other tick labels, which can change the plot's size; a few rounds settle it.
    for (int round = 0; round < 4 && !data.empty(); ++round) {
        LayOut(chart);
        bool settled = true;
        for (const auto &[axis, range] : data) {
            const int length = axis->orientation() == Qt::Horizontal ? axis->axisRect()->width()
                                                                     : axis->axisRect()->height();
            const QCPRange widened =
                Widened(range, reach[axis], length, axis->scaleType() == QCPAxis::stLogarithmic);
            // Settled means that this layout asks for just the ranges it was made with. Otherwise
            // the last of four rounds stands.
            settled = settled && widened == axis->range();
            axis->setRange(widened);
        }
        if (settled)
            break;
    }
}

AutomaticAxes::AutomaticAxes(QCustomPlot *chart, std::function<void()> rescale, QObject *parent)
    : QObject(parent), chart_(chart), rescale_(std::move(rescale))
{
    chart_->installEventFilter(this);
}

void AutomaticAxes::Apply()
{
    // Has to come first and bring back the bare data extent, since WidenForSymbols widens whatever
    // it finds. The ranges are remembered after widening, as Refresh compares them with the axes.
    rescale_();
    WidenForSymbols(chart_);
    set_.clear();
    for (QCPAxis *axis : PlottedAxes(chart_))
        set_.emplace_back(axis, axis->range());
}

void AutomaticAxes::Refresh()
{
    // The comparison is exact and covers all remembered axes: one zoomed or deleted axis keeps the
    // others from being reset too. The empty test is needed because all_of is true for no
    // elements.
    if (!set_.empty() && std::all_of(set_.begin(), set_.end(), [](const auto &axis) {
            return axis.first && axis.first->range() == axis.second;
        }))
        Apply();
}

bool AutomaticAxes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == chart_ && event->type() == QEvent::Resize) {
        // The chart lays out its new size only after this filter.
        chart_->setViewport(QRect(QPoint(0, 0), static_cast<QResizeEvent *>(event)->size()));
        Refresh();
    }
    return QObject::eventFilter(watched, event);
}

void WidenForSymbols(QCustomPlot *chart)
{
    if (chart)
        WidenForSymbols(PlottedAxes(chart));
}

QCPTextElement *ChartTitle(QCustomPlot *chart, bool create)
{
    QCPLayoutGrid *layout = chart->plotLayout();
    for (int i = 0; i < layout->elementCount(); ++i)
        if (auto *title = qobject_cast<QCPTextElement *>(layout->elementAt(i)))
            return title;
    if (!create)
        return nullptr;
    // The new row moves everything down and frees cell 0, 0, which addElement needs empty.
    layout->insertRow(0);
    auto *title = new QCPTextElement(chart, QString(), QFont(chart->font().family(), 10, QFont::Bold));
    layout->addElement(0, 0, title);
    return title;
}

void SetChartTitle(QCustomPlot *chart, const QString &title)
{
    ChartTitle(chart, true)->setText(title);
    // An invalid QVariant removes the property, so the next AddTrendLine saves this title afresh.
    chart->setProperty(kSavedTitle, QVariant());
}

QCPGraph *FindTrendLine(QCustomPlot *chart)
{
    // Series 0 gives the trend line its x range and is never taken for one.
    for (int i = 1; i < chart->plottableCount(); ++i)
        if (IsTrendLine(chart->plottable(i)))
            return qobject_cast<QCPGraph *>(chart->plottable(i));
    return nullptr;
}

void FitChartAxes(QCustomPlot *chart, float margin)
{
    if (!chart)
        return;
    // Lays the chart out, so that the axis rect read below has its real size.
    chart->replot();
    // Each minimum starts above its maximum, which marks an interval without points; a series left
    // like that is skipped below.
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
        // The margin comes from each series' own extent before joining: with 0.5, 0 to 10 becomes
        // -5 to 15 and 20 to 24 becomes 18 to 26, together -5 to 26. Hidden series count as well.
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
    // A saved title means that an earlier trend line may have added its equation; going back to it
    // keeps equations from piling up.
    const QString saved = chart->property(kSavedTitle).toString();
    if (saved.isEmpty())
        chart->setProperty(kSavedTitle, FirstLine(title->text()));
    else
        title->setText(saved);
    trend->data()->clear();

    TrendAccumulator fit;
    for (int i = 0; i < chart->plottableCount(); ++i) {
        QCPAbstractPlottable *series = chart->plottable(i);
        // Break, not continue: series after the trend line stay out of the fit even if they use
        // the left axis.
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
        // Two ends draw a straight line: slope 2 and intercept 1 over 0 to 5 give (0, 1) and (5,
        // 11).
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
    // removePlottable deletes the graph, so pointers to it are dead afterwards. The saved title
    // stays for the next AddTrendLine.
    if (QCPGraph *trend = FindTrendLine(chart))
        chart->removePlottable(trend);
}

void ClearChartSeries(QCustomPlot *chart)
{
    if (chart)
        chart->clearPlottables();
}

bool EmptyChart(QCustomPlot *chart)
{
    bool drawn = false;
    // Asked before clearing. A plottable whose points cannot be counted passes for drawn.
    for (int i = 0; i < chart->plottableCount(); ++i)
        drawn = drawn || !chart->plottable(i)->interface1D() ||
                chart->plottable(i)->interface1D()->dataCount() > 0;
    chart->clearPlottables();
    chart->clearItems();
    if (QCPTextElement *title = ChartTitle(chart, false))
        title->setText(QString());
    chart->replot();
    return drawn;
}

void SetLegendPosition(QCustomPlot *chart, int choice)
{
    static const Qt::Alignment places[] = {Qt::AlignLeft | Qt::AlignVCenter,
                                           Qt::AlignRight | Qt::AlignVCenter, Qt::AlignTop | Qt::AlignHCenter,
                                           Qt::AlignBottom | Qt::AlignHCenter};
    const bool shown = choice >= 0 && choice < 4;
    chart->legend->setVisible(shown);
    // The legend is the first inset QCustomPlot makes, hence index 0. A hidden legend keeps its
    // last place.
    if (shown)
        chart->axisRect()->insetLayout()->setInsetAlignment(0, places[choice]);
    chart->replot();
}
