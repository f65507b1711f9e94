/*
 * Gives axes a number pattern and a fixed label step, copies a chart's settings to and from a
 * plain struct, and wires the clicks and menu that change them. Pattern and step live in the
 * axis's ticker: the setters first put in a PatternTicker where another kind stands, then write
 * through WithTicker, and the getters read the same way. ChartTools keeps no settings; its
 * handlers read the chart, ask the user and write back.
 */
#include "core/ui/charttools.h"

#include "core/myutils_convert.h"
#include "core/numberpattern.h"
#include "core/ui/chartproperties.h"
#include "core/ui/chartutils.h"
#include "platform/interaction.h"
#include "platform/ui/qtinteraction.h"
#include "platform/uitext.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include <cmath>

namespace {

// Labels by the pattern and a fixed step, over either kind of ticker.
template <class Base> class PatternTicker : public Base {
public:
    std::string pattern;
    double step = 0;

protected:
    double getTickStep(const QCPRange &range) override
    {
        // A step that would crowd the axis with more than a few hundred labels is not taken.
        if (step > 0 && range.size() / step <= 500)
            return step;
        // Over a range of 0 to 1000 a step of 2 gives 500 and is taken, while 1 gives 1000 and the
        // base ticker chooses. The stored step stays and takes hold again on a narrower range.
        return Base::getTickStep(range);
    }
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision) override
    {
        return pattern.empty() ? Base::getTickLabel(tick, locale, formatChar, precision)
                               : ToUi(FormatByPattern(tick, pattern));
    }
};
using LinearTicker = PatternTicker<QCPAxisTicker>;
using LogTicker = PatternTicker<QCPAxisTickerLog>;

// The visitor gets references into the ticker, so it can change them though the axis is const.
// With a foreign ticker it is not called and the caller's defaults stand: an empty pattern, step
// 0.
template <class Visit> void WithTicker(const QCPAxis *axis, Visit visit)
{
    QSharedPointer<QCPAxisTicker> ticker = axis->ticker();
    if (auto *linear = dynamic_cast<LinearTicker *>(ticker.data()))
        visit(linear->pattern, linear->step);
    else if (auto *log = dynamic_cast<LogTicker *>(ticker.data()))
        visit(log->pattern, log->step);
}

// The axis gets our ticker (of its scale's kind), keeping pattern and step.
void OwnTicker(QCPAxis *axis, bool log)
{
    // Read before setTicker replaces the ticker that holds them. Nothing else of the old ticker is
    // carried over, such as its tick count.
    std::string pattern;
    double step = 0;
    WithTicker(axis, [&](std::string &p, double &s) {
        pattern = p;
        step = s;
    });
    if (log) {
        auto ticker = QSharedPointer<LogTicker>::create();
        ticker->pattern = pattern;
        ticker->step = step;
        axis->setTicker(ticker);
    } else {
        auto ticker = QSharedPointer<LinearTicker>::create();
        ticker->pattern = pattern;
        ticker->step = step;
        axis->setTicker(ticker);
    }
}

bool OwnsTicker(const QCPAxis *axis)
{
    bool owns = false;
    WithTicker(axis, [&](std::string &, double &) { owns = true; });
    return owns;
}

} // namespace

// Replaces the ticker only when it is not ours, so a step set earlier survives. Nothing is drawn;
// the labels change at the next replot.
void SetAxisPattern(QCPAxis *axis, const std::string &pattern)
{
    if (!OwnsTicker(axis))
        OwnTicker(axis, axis->scaleType() == QCPAxis::stLogarithmic);
    WithTicker(axis, [&](std::string &p, double &) { p = pattern; });
}

std::string AxisPattern(const QCPAxis *axis)
{
    std::string pattern;
    WithTicker(axis, [&](std::string &p, double &) { pattern = p; });
    return pattern;
}

void SetAxisStep(QCPAxis *axis, double step)
{
    if (!OwnsTicker(axis))
        OwnTicker(axis, axis->scaleType() == QCPAxis::stLogarithmic);
    // Negative, infinite and NaN steps become 0, so -5 reads back as 0.
    WithTicker(axis, [&](std::string &, double &s) { s = std::isfinite(step) && step > 0 ? step : 0; });
}

double AxisStep(const QCPAxis *axis)
{
    double step = 0;
    WithTicker(axis, [&](std::string &, double &s) { step = s; });
    return step;
}

void SetAxisLog(QCPAxis *axis, bool log)
{
    // The scale type does not change the ticker, so one of the matching kind must follow.
    axis->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    OwnTicker(axis, log);
}

ChartProperties ReadChartProperties(QCustomPlot *chart)
{
    ChartProperties p;
    // A missing title is not created here, so reading leaves the chart as it was.
    if (const QCPTextElement *title = ChartTitle(chart, false))
        p.title = FromUi(title->text());
    p.xTitle = FromUi(chart->xAxis->label());
    p.yTitle = FromUi(chart->yAxis->label());
    p.xMin = chart->xAxis->range().lower;
    p.xMax = chart->xAxis->range().upper;
    p.yMin = chart->yAxis->range().lower;
    p.yMax = chart->yAxis->range().upper;
    p.xLog = chart->xAxis->scaleType() == QCPAxis::stLogarithmic;
    p.yLog = chart->yAxis->scaleType() == QCPAxis::stLogarithmic;
    p.xInverted = chart->xAxis->rangeReversed();
    p.yInverted = chart->yAxis->rangeReversed();
    // The left axis speaks for all; ApplyChartProperties writes the pattern to four axes.
    p.pattern = AxisPattern(chart->yAxis);
    p.xStep = AxisStep(chart->xAxis);
    p.yStep = AxisStep(chart->yAxis);
    p.legend = chart->legend && chart->legend->visible();
    return p;
}

void ApplyChartProperties(QCustomPlot *chart, const ChartProperties &p)
{
    ChartTitle(chart, true)->setText(ToUi(p.title));
    chart->xAxis->setLabel(ToUi(p.xTitle));
    chart->yAxis->setLabel(ToUi(p.yTitle));
    const auto axis = [](QCPAxis *a, double lo, double hi, bool log, bool inverted, double step) {
        SetAxisLog(a, log);
        a->setRangeReversed(inverted);
        SetAxisStep(a, step);
        // Direction is carried by inverted alone, so ends of 10 and 2 become 2 to 10.
        if (lo > hi)
            std::swap(lo, hi);
        // A log axis also refuses 0 to 100, as zero has no logarithm. The scale, direction and
        // step set above stay applied.
        if (std::isfinite(lo) && std::isfinite(hi) && lo < hi && (!log || lo > 0))
            a->setRange(lo, hi);
    };
    axis(chart->xAxis, p.xMin, p.xMax, p.xLog, p.xInverted, p.xStep);
    axis(chart->yAxis, p.yMin, p.yMax, p.yLog, p.yInverted, p.yStep);
    for (QCPAxis *a : {chart->xAxis, chart->yAxis, chart->xAxis2, chart->yAxis2})
        SetAxisPattern(a, p.pattern);
    if (chart->legend)
        chart->legend->setVisible(p.legend);
    chart->replot();
}

ChartTools::ChartTools(QCustomPlot *chart, QObject *window, bool clickEdits)
    : QObject(chart), chart_(chart), menu_(new QMenu(chart))
{
    // handler is generic because MenuEditChartClick returns bool and the others nothing; the inner
    // lambda drops the result. With window as context, the connections end when it is destroyed.
    const auto item = [this, window](const char *name, const char *text, auto handler) {
        QAction *action = menu_->addAction(QString::fromLatin1(text));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, window, [this, handler] { (this->*handler)(); });
    };
    item("MenuEditChart", "Edit Chart", &ChartTools::MenuEditChartClick);
    item("CopytoClipboard1", "Copy to Clipboard", &ChartTools::CopytoClipboard1Click);
    item("AddTrendLine1", "Add Trend Line", &ChartTools::AddTrendLine1Click);
    item("RemoveTrendLine1", "Remove Trend Line", &ChartTools::RemoveTrendLine1Click);
    item("ToggleLegend1", "Toggle Legend", &ChartTools::ToggleLegend1Click);

    chart->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in the chart's coordinates, but popup wants screen ones.
    connect(chart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { menu_->popup(chart_->mapToGlobal(pos)); });
    if (!clickEdits)
        return;
    connect(chart, &QCustomPlot::axisClick, this,
            [this](QCPAxis *axis, QCPAxis::SelectablePart part, QMouseEvent *) {
                if (part != QCPAxis::spNone)
                    Chart1ClickAxis(axis);
            });
    connect(chart, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent *) { Chart1DblClick(); });
    // Made now if missing, because the click is tied to this very element.
    if (QCPTextElement *title = ChartTitle(chart, true))
        connect(title, &QCPTextElement::clicked, this, [this](QMouseEvent *) { Chart1ClickTitle(); });
}

void ChartTools::Chart1ClickTitle()
{
    QCPTextElement *title = ChartTitle(chart_, true);
    std::string text = FromUi(title->text());
    // Cancel keeps the title as it was.
    if (UserInteraction().InputText("Chart Title", "New Chart title:", text))
        title->setText(ToUi(text));
    chart_->replot();
}

void ChartTools::Chart1ClickAxis(QCPAxis *axis)
{
    if (!axis)
        return;
    std::string text = FloatToStrWidth(AxisStep(axis), 1, 4);
    if (!UserInteraction().InputText("Label Increment", "New Label Increment (0 auto):", text))
        return;
    SetAxisStep(axis, TextToFloatOrZero(text));
    chart_->replot();
}

void ChartTools::Chart1DblClick()
{
    // All four axes get one pattern below, so the right one can speak for them. An empty answer
    // brings back the ticker's own labels.
    std::string text = AxisPattern(chart_->yAxis2);
    if (!UserInteraction().InputText("Axis Format", "New Axis Format:", text))
        return;
    for (QCPAxis *axis : {chart_->yAxis2, chart_->yAxis, chart_->xAxis2, chart_->xAxis})
        SetAxisPattern(axis, text);
    chart_->replot();
}

bool ChartTools::MenuEditChartClick()
{
    TChartEditor editor(chart_);
    editor.SetProperties(ReadChartProperties(chart_));
    if (RunDialog(editor) != QDialog::Accepted)
        return false;
    ApplyChartProperties(chart_, editor.Properties());
    return true;
}

void ChartTools::CopytoClipboard1Click()
{
    // Drawn afresh at the chart's size, not grabbed from the screen, so windows lying over it do
    // not show.
    QApplication::clipboard()->setImage(chart_->toPixmap().toImage());
}

void ChartTools::AddTrendLine1Click()
{
    AddTrendLine(chart_);
    chart_->replot();
}

void ChartTools::RemoveTrendLine1Click()
{
    RemoveTrendLine(chart_);
    chart_->replot();
}

void ChartTools::ToggleLegend1Click()
{
    // The legend itself holds the state, so the toggle agrees with what the dialog last set.
    chart_->legend->setVisible(!chart_->legend->visible());
    chart_->replot();
}
