/*
 * Turns a prepared set of chart series into graphs of a QCustomPlot and lets clicks in the legend
 * switch series off and on. ShowChartData rebuilds all graphs from the data and tags them with
 * their series index; the click handler finds a series' graphs again by that tag. The indices
 * switched off are kept as a property of the plot itself, so the choice outlives the graphs of one
 * drawing. The scale types of the axes are read from the plot, so they have to be set before the
 * data is shown.
 */
#include "app/chartview.h"

#include "core/templothelper.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartutils.h"
#include "model/chartdata.h"
#include "platform/uitext.h"

#include <cmath>
#include <map>

namespace {

// Every graph drawn for a series carries the series' index; its colour groups carry it too.
const char *const kSeriesIndex = "SeriesIndex";
const char *const kSwitchedOff = "SwitchedOff";

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. Bits above the third
// byte are dropped.
QColor FromTColor(TColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// A plot without the property gives an empty list, so at first no series is off.
QList<QVariant> SwitchedOff(const QCustomPlot *plot)
{
    return plot->property(kSwitchedOff).toList();
}

// Zero and negative values have no logarithm, so they count as plottable on a linear axis only.
bool Plottable(double x, double y, bool logX, bool logY)
{
    return std::isfinite(x) && std::isfinite(y) && (!logX || x > 0) && (!logY || y > 0);
}

void SetAxis(QCPAxis *axis, const ChartAxis &limits)
{
    // Automatic limits count visible graphs only, so a series switched off does not stretch the
    // axis. Limits in reverse order are swapped; equal ones span nothing and leave the range as it
    // was.
    if (limits.Automatic)
        axis->rescale(true);
    else if (limits.Min != limits.Max)
        axis->setRange(std::min(limits.Min, limits.Max), std::max(limits.Min, limits.Max));
    if (axis->scaleType() == QCPAxis::stLogarithmic)
        return;
    TEM_PlotHelper scale(limits.Linear, limits.Threshold);
    if (limits.Linear)
        scale.SetLinearAxisLabels(axis);
    else
        scale.SetLogAxisLabels(axis);
}

} // namespace

void ShowChartData(const ChartData &data, QCustomPlot *plot, const ChartLook &look)
{
    if (!plot)
        return;
    // This deletes the old graphs with their legend entries; no pointer to one may be kept across
    // calls.
    plot->clearPlottables();
    plot->setVisible(data.Visible);
    QCPTextElement *title = ChartTitle(plot, true);
    title->setText(ToUi(data.Title));
    title->setVisible(data.TitleVisible);
    plot->legend->setVisible(data.LegendVisible);
    // Colour 0 means none was given and leaves the background alone.
    if (data.Colour != 0)
        plot->setBackground(FromTColor(data.Colour));
    const bool logX = plot->xAxis->scaleType() == QCPAxis::stLogarithmic;
    const QList<QVariant> off = SwitchedOff(plot);

    for (size_t i = 0; i < data.Series.size(); ++i) {
        // The index counts inactive series too, so a tag stays a valid position in data.Series.
        const ChartSeries &s = data.Series[i];
        if (!s.Active)
            continue;
        QCPAxis *valueAxis = s.Axis == ChartAxisSide::Right ? plot->yAxis2 : plot->yAxis;
        const bool logY = valueAxis->scaleType() == QCPAxis::stLogarithmic;
        // Steps of 67 degrees keep neighbours apart in hue: series 0, 1 and 2 get 0, 67 and 134,
        // and series 6 wraps from 402 to 42.
        const QColor colour = s.AutoColour ? QColor(QColor::fromHsv(static_cast<int>(i * 67 % 360), 220, 200))
                                           : FromTColor(s.Colour);
        QCPGraph *line = plot->addGraph(plot->xAxis, valueAxis);
        line->setName(ToUi(s.Title));
        line->setPen(QPen(colour, s.PenWidth));
        line->setProperty(kSeriesIndex, static_cast<int>(i));
        // Points in colours of their own: one scatter group per colour over the line. Points are
        // gathered first and handed over in one piece, so no graph grows point by point.
        std::map<TColor, QVector<QCPGraphData>> groupPoints;
        QVector<QCPGraphData> points;
        points.reserve(static_cast<int>(s.X.size()));
        // X sets the count, so Y must hold at least as many values.
        for (size_t k = 0; k < s.X.size(); ++k) {
            if (!Plottable(s.X[k], s.Y[k], logX, logY))
                continue;
            points.append(QCPGraphData(s.X[k], s.Y[k]));
            // The colour list may be shorter than the points; the rest take the series' colour.
            const TColor pc = k < s.PointColours.size() ? s.PointColours[k] : SeriesColour;
            if (look.Pointers && pc != SeriesColour)
                groupPoints[pc].append(QCPGraphData(s.X[k], s.Y[k]));
        }
        // The line joins the points in the series' own order.
        line->data()->set(points, true);
        std::vector<QCPGraph *> groups;
        for (auto &[pc, groupData] : groupPoints) {
            QCPGraph *group = plot->addGraph(plot->xAxis, valueAxis);
            group->setLineStyle(QCPGraph::lsNone);
            group->setScatterStyle(
                QCPScatterStyle(QCPScatterStyle::ssDisc, FromTColor(pc), look.PointerSize));
            group->setProperty(kSeriesIndex, static_cast<int>(i));
            // A new graph enters the legend by itself, which would list the series once per
            // colour.
            group->removeFromLegend();
            group->data()->set(groupData, false);
            groups.push_back(group);
        }
        if (look.Pointers && groups.empty())
            line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, look.PointerSize));
        if (!s.InLegend || s.Title.empty())
            line->removeFromLegend();
        // The graphs are new, so the earlier choice is applied again, before the axes are fitted
        // to what is visible.
        if (off.contains(static_cast<int>(i))) {
            line->setVisible(false);
            for (QCPGraph *group : groups)
                group->setVisible(false);
        }
    }
    // The right axis shows when a series uses it; series drawn on both sides make it follow the left.
    bool onRight = false, onBoth = false;
    for (const ChartSeries &s : data.Series) {
        onRight = onRight || (s.Active && s.Axis == ChartAxisSide::Right);
        onBoth = onBoth || (s.Active && s.BothAxes);
    }
    plot->yAxis2->setVisible(onRight || onBoth);
    plot->yAxis2->setTickLabels(onRight || onBoth);
    SetAxis(plot->yAxis, data.LeftAxis);
    if (onRight) {
        SetAxis(plot->yAxis2, data.RightAxis);
    } else if (onBoth) {
        // This copies the left axis after SetAxis has settled its range.
        plot->yAxis2->setScaleType(plot->yAxis->scaleType());
        plot->yAxis2->setTicker(plot->yAxis->ticker());
        plot->yAxis2->setRange(plot->yAxis->range());
    }
    plot->replot(QCustomPlot::rpQueuedReplot);
}

// Call this once per plot: a second connection would toggle each click back again.
void EnableLegendSwitching(QCustomPlot *plot)
{
    plot->setInteraction(QCP::iSelectLegend, true);
    plot->legend->setSelectableParts(QCPLegend::spNone);
    QObject::connect(plot, &QCustomPlot::legendClick, plot,
                     [plot](QCPLegend *, QCPAbstractLegendItem *item, QMouseEvent *) {
                         auto *entry = qobject_cast<QCPPlottableLegendItem *>(item);
                         // A click beside the entries brings no item.
                         if (!entry)
                             return;
                         const QVariant index = entry->plottable()->property(kSeriesIndex);
                         QList<QVariant> off = SwitchedOff(plot);
                         const bool nowOff = !off.contains(index);
                         if (nowOff)
                             off.push_back(index);
                         else
                             off.removeAll(index);
                         plot->setProperty(kSwitchedOff, off);
                         // One index can belong to several graphs: the line and its colour groups.
                         for (int k = 0; k < plot->plottableCount(); ++k)
                             if (plot->plottable(k)->property(kSeriesIndex) == index)
                                 plot->plottable(k)->setVisible(!nowOff);
                         // A switched-off series stays listed, greyed.
                         entry->setTextColor(nowOff ? Qt::gray : Qt::black);
                         plot->replot(QCustomPlot::rpQueuedReplot);
                     });
}

bool SeriesSwitchedOff(const QCustomPlot *plot, int seriesIndex)
{
    return SwitchedOff(plot).contains(seriesIndex);
}
