#include "core/ui/chartview.h"

#include "core/templothelper.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartutils.h"
#include "core/ui/statuspanels.h"
#include "core/ui/templotaxis.h"
#include "model/chartdata.h"
#include "platform/uitext.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QScreen>
#include <QStringList>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace {

// Every graph drawn for a series carries the series' index; its colour groups carry it too.
const char *const kSeriesIndex = "SeriesIndex";
const char *const kSwitchedOff = "SwitchedOff";
// Marks a graph drawn as one colour group of its series' points.
const char *const kColourGroup = "ColourGroup";
// The title as it was set, and the broken form shown for it, so that a later redraw at another
// width breaks the whole title again rather than the broken one.
const char *const kTitleWhole = "TitleWhole";
const char *const kTitleShown = "TitleShown";
// Set on a chart whose title follows its width: broken between words, or (a path) shortened in its
// folders; whether a part of the title gives way now.
const char *const kFitsTitle = "FitsTitle";
const char *const kShortensTitle = "ShortensTitle";
const char *const kTitleShortened = "TitleShortened";

QColor FromTColor(TColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

QList<QVariant> SwitchedOff(const QCustomPlot *plot)
{
    return plot->property(kSwitchedOff).toList();
}

// A switched-off series stays listed, greyed.
void ShowSwitchedOff(QCPPlottableLegendItem *entry, bool off)
{
    entry->setTextColor(off ? QColor(Qt::gray) : entry->parentLegend()->textColor());
}

bool Plottable(double x, double y, bool logX, bool logY)
{
    return std::isfinite(x) && std::isfinite(y) && (!logX || x > 0) && (!logY || y > 0);
}

// The value range of the points a chart shows on one axis, gathered as they are handed over.
struct ShownRange {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void Add(double y)
    {
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
};

void SetAxis(QCPAxis *axis, const ChartAxis &limits, const ShownRange &shown)
{
    if (limits.Automatic) {
        // On a linear axis the range of the visible points is what rescaling would find, without going
        // over every point again; anything else (a log axis, a single value, no points) rescales.
        const QCPRange found(shown.lo, shown.hi);
        if (shown.lo <= shown.hi && axis->scaleType() == QCPAxis::stLinear && QCPRange::validRange(found))
            axis->setRange(found);
        else
            axis->rescale(true);
    } else if (limits.Min != limits.Max) {
        axis->setRange(std::min(limits.Min, limits.Max), std::max(limits.Min, limits.Max));
    }
    if (axis->scaleType() == QCPAxis::stLogarithmic)
        return;
    TEM_PlotHelper scale(limits.Linear, limits.Threshold);
    TemPlotAxis labels(scale);
    if (limits.Linear)
        labels.SetLinearAxisLabels(axis);
    else
        labels.SetLogAxisLabels(axis);
}

// One graph a chart is to show: a series' line, or one of its groups of points in a colour of their own.
struct WantedGraph {
    int series = 0;
    bool group = false;
    TColor groupColour = 0;
    QCPAxis *valueAxis = nullptr;
    bool inLegend = false;
    bool switchedOff = false;
    QVector<QCPGraphData> points;
};

// Whether the chart already holds the wanted graphs, in order, on their axes and in the legend as
// wanted. A refill of the same series then refills those graphs in place: removing and making a graph
// again costs more than its points, and every removal lays the legend out anew.
bool HoldsWantedGraphs(QCustomPlot *plot, const std::vector<WantedGraph> &wanted)
{
    if (plot->plottableCount() != static_cast<int>(wanted.size()))
        return false;
    for (size_t k = 0; k < wanted.size(); ++k) {
        const WantedGraph &w = wanted[k];
        auto *graph = qobject_cast<QCPGraph *>(plot->plottable(static_cast<int>(k)));
        if (!graph)
            return false;
        const QVariant series = graph->property(kSeriesIndex);
        if (!series.isValid() || series.toInt() != w.series ||
            graph->property(kColourGroup).toBool() != w.group || graph->keyAxis() != plot->xAxis ||
            graph->valueAxis() != w.valueAxis || plot->legend->hasItemWithPlottable(graph) != w.inLegend)
            return false;
    }
    return true;
}

} // namespace

void ShowChartData(const ChartData &data, QCustomPlot *plot, const ChartLook &look)
{
    if (!plot)
        return;
    plot->setVisible(data.Visible);
    QCPTextElement *title = ChartTitle(plot, true);
    title->setText(ToUi(data.Title));
    title->setVisible(data.TitleVisible);
    plot->legend->setVisible(data.LegendVisible);
    if (data.Colour != 0)
        plot->setBackground(FromTColor(data.Colour));
    const bool logX = plot->xAxis->scaleType() == QCPAxis::stLogarithmic;
    const QList<QVariant> off = SwitchedOff(plot);

    // The graphs wanted, with their points, before any graph is touched.
    std::vector<WantedGraph> wanted;
    ShownRange leftRange, rightRange;
    for (size_t i = 0; i < data.Series.size(); ++i) {
        const ChartSeries &s = data.Series[i];
        if (!s.Active)
            continue;
        QCPAxis *valueAxis = s.Axis == ChartAxisSide::Right ? plot->yAxis2 : plot->yAxis;
        const bool logY = valueAxis->scaleType() == QCPAxis::stLogarithmic;
        const bool switchedOff = off.contains(static_cast<int>(i));
        ShownRange &range = valueAxis == plot->yAxis2 ? rightRange : leftRange;
        // Points in colours of their own: one scatter group per colour over the line.
        std::map<TColor, QVector<QCPGraphData>> groupPoints;
        // Every point is written in place: the library's point constructors are not inline, and a
        // point made on the stack and then appended stalls on every copy.
        QVector<QCPGraphData> points(static_cast<qsizetype>(s.X.size()), QCPGraphData());
        QCPGraphData *next = points.data();
        for (size_t k = 0; k < s.X.size(); ++k) {
            const double x = s.X[k], y = s.Y[k];
            if (!Plottable(x, y, logX, logY))
                continue;
            next->key = x;
            next->value = y;
            if (look.Pointers) {
                const TColor pc = k < s.PointColours.size() ? s.PointColours[k] : SeriesColour;
                if (pc != SeriesColour)
                    groupPoints[pc].append(*next);
            }
            ++next;
            if (!switchedOff)
                range.Add(y);
        }
        points.resize(next - points.data());
        WantedGraph &line = wanted.emplace_back();
        line.series = static_cast<int>(i);
        line.valueAxis = valueAxis;
        line.inLegend = s.InLegend && !s.Title.empty() && plot->autoAddPlottableToLegend();
        line.switchedOff = switchedOff;
        line.points = std::move(points);
        for (auto &[pc, groupData] : groupPoints) {
            WantedGraph &group = wanted.emplace_back();
            group.series = static_cast<int>(i);
            group.group = true;
            group.groupColour = pc;
            group.valueAxis = valueAxis;
            group.switchedOff = switchedOff;
            group.points = std::move(groupData);
        }
    }

    const bool refill = HoldsWantedGraphs(plot, wanted);
    if (!refill)
        plot->clearPlottables();
    for (size_t g = 0; g < wanted.size(); ++g) {
        const WantedGraph &w = wanted[g];
        const ChartSeries &s = data.Series[static_cast<size_t>(w.series)];
        QCPGraph *graph = refill ? static_cast<QCPGraph *>(plot->plottable(static_cast<int>(g)))
                                 : plot->addGraph(plot->xAxis, w.valueAxis);
        if (!refill) {
            graph->setProperty(kSeriesIndex, w.series);
            graph->setProperty(kColourGroup, w.group);
            if (!w.inLegend)
                graph->removeFromLegend();
        }
        if (w.group) {
            graph->setLineStyle(QCPGraph::lsNone);
            graph->setScatterStyle(
                QCPScatterStyle(QCPScatterStyle::ssDisc, FromTColor(w.groupColour), look.PointerSize));
            graph->data()->set(w.points, false);
        } else {
            const QColor colour =
                s.AutoColour ? QColor(QColor::fromHsv(w.series * 67 % 360, 220, 200)) : FromTColor(s.Colour);
            graph->setName(ToUi(s.Title));
            graph->setPen(QPen(colour, s.PenWidth));
            const bool grouped = g + 1 < wanted.size() && wanted[g + 1].group;
            graph->setScatterStyle(look.Pointers && !grouped
                                       ? QCPScatterStyle(QCPScatterStyle::ssCircle, look.PointerSize)
                                       : QCPScatterStyle());
            // The line joins the points in the series' own order.
            graph->data()->set(w.points, true);
        }
        graph->setVisible(!w.switchedOff);
        if (QCPPlottableLegendItem *entry = plot->legend->itemWithPlottable(graph))
            ShowSwitchedOff(entry, w.switchedOff); // across refills too
    }
    // The right axis shows when a series uses it; series drawn on both sides make it follow the left.
    bool onRight = false, onBoth = false;
    for (const ChartSeries &s : data.Series) {
        onRight = onRight || (s.Active && s.Axis == ChartAxisSide::Right);
        onBoth = onBoth || (s.Active && s.BothAxes);
    }
    plot->yAxis2->setVisible(onRight || onBoth);
    plot->yAxis2->setTickLabels(onRight || onBoth);
    SetAxis(plot->yAxis, data.LeftAxis, leftRange);
    if (onRight) {
        SetAxis(plot->yAxis2, data.RightAxis, rightRange);
    } else if (onBoth) {
        plot->yAxis2->setScaleType(plot->yAxis->scaleType());
        plot->yAxis2->setTicker(plot->yAxis->ticker());
        plot->yAxis2->setRange(plot->yAxis->range());
    }
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void EnableLegendSwitching(QCustomPlot *plot)
{
    plot->setInteraction(QCP::iSelectLegend, true);
    plot->legend->setSelectableParts(QCPLegend::spNone);
    QObject::connect(plot, &QCustomPlot::legendClick, plot,
                     [plot](QCPLegend *, QCPAbstractLegendItem *item, QMouseEvent *) {
                         auto *entry = qobject_cast<QCPPlottableLegendItem *>(item);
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
                         for (int k = 0; k < plot->plottableCount(); ++k)
                             if (plot->plottable(k)->property(kSeriesIndex) == index)
                                 plot->plottable(k)->setVisible(!nowOff);
                         ShowSwitchedOff(entry, nowOff);
                         plot->replot(QCustomPlot::rpQueuedReplot);
                     });
}

bool SeriesSwitchedOff(const QCustomPlot *plot, int seriesIndex)
{
    return SwitchedOff(plot).contains(seriesIndex);
}

namespace {

void FitTitle(QCustomPlot *plot, int width)
{
    QCPTextElement *title = ChartTitle(plot, false);
    if (!title)
        return;
    const QString shown = title->text();
    const QString whole =
        plot->property(kTitleShown).toString() == shown && plot->property(kTitleWhole).isValid()
            ? plot->property(kTitleWhole).toString()
            : shown;
    const QFontMetrics metrics(title->font());
    // A path gives way as a path does everywhere in the programs: its start and its file's name kept, its
    // folders shortened between them. A title of words is broken between them, and a word still wider
    // than the chart (a path named in the title) gives way so.
    QStringList lines = plot->property(kShortensTitle).toBool()
                            ? QStringList{whole}
                            : BreakTitle(whole, metrics, width - 10).split(QLatin1Char('\n'));
    bool shortened = false;
    for (QString &line : lines) {
        const QString fits = ShortenedText(line, metrics, width - 10);
        shortened = shortened || fits != line;
        line = fits;
    }
    const QString fitted = lines.join(QLatin1Char('\n'));
    plot->setProperty(kTitleWhole, whole);
    plot->setProperty(kTitleShown, fitted);
    plot->setProperty(kTitleShortened, shortened);
    if (fitted != shown)
        title->setText(fitted);
}

// Shows a shortened title whole while the pointer rests on it.
class WholeTitleTip : public QObject {
public:
    explicit WholeTitleTip(QCustomPlot *plot) : QObject(plot), plot_(plot) { plot->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != plot_ || event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        const auto *help = static_cast<QHelpEvent *>(event);
        const QCPTextElement *title = ChartTitle(plot_, false);
        const QString whole = plot_->property(kTitleWhole).toString();
        if (title != nullptr && plot_->property(kTitleShortened).toBool() &&
            title->outerRect().contains(help->pos())) {
            // A tip is as wide as its longest line: a long path is broken into lines within half the
            // screen, which a tip, never copied, may take.
            const QScreen *screen = plot_->screen();
            const int room = screen != nullptr ? screen->availableGeometry().width() / 2 : 500;
            QToolTip::showText(help->globalPos(), BreakPath(whole, QFontMetrics(QToolTip::font()), room),
                               plot_);
        } else {
            QToolTip::hideText();
        }
        return true;
    }

private:
    QCustomPlot *plot_;
};

} // namespace

void FitChartToWidth(QCustomPlot *plot, int width)
{
    if (plot->property(kFitsTitle).toBool())
        FitTitle(plot, width);
}

QString BreakTitle(const QString &title, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(title) <= width)
        return title;
    QString broken, line;
    for (const QString &word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
            continue;
        }
        broken += line + QLatin1Char('\n');
        line = word;
    }
    return broken + line;
}

QString BreakPath(const QString &path, const QFontMetrics &metrics, int width)
{
    const auto breaksAfter = [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('_') ||
               c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char(' ');
    };
    QStringList lines;
    QString rest = path;
    while (metrics.horizontalAdvance(rest) > width && rest.size() > 1) {
        qsizetype fits = 1;
        while (fits < rest.size() && metrics.horizontalAdvance(rest.left(fits + 1)) <= width)
            ++fits;
        qsizetype cut = fits;
        while (cut > 0 && !breaksAfter(rest[cut - 1]))
            --cut;
        if (cut == 0)
            cut = fits;
        lines.push_back(rest.left(cut));
        rest = rest.mid(cut);
    }
    lines.push_back(rest);
    return lines.join(QLatin1Char('\n'));
}

void KeepTitleWithinWidth(QCustomPlot *plot)
{
    if (plot->property(kFitsTitle).toBool())
        return;
    plot->setProperty(kFitsTitle, true);
    QObject::connect(plot, &QCustomPlot::beforeReplot, plot,
                     [plot] { FitTitle(plot, plot->viewport().width()); });
    new WholeTitleTip(plot);
}

void KeepPathTitleWithinWidth(QCustomPlot *plot)
{
    plot->setProperty(kShortensTitle, true);
    KeepTitleWithinWidth(plot);
}
