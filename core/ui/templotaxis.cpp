/*
 * Sets a chart axis's range and then its ticker, a plain numeric one for a linear scale or fixed
 * text labels for a logarithmic one.
 */
#include "core/ui/templotaxis.h"

#include "core/ui/chartlib.h"
#include "platform/uitext.h"

void TemPlotAxis::SetAxis(QCPAxis *axis, bool automatic, float min, float max)
{
    if (!axis)
        return;
    if (automatic)
        axis->rescale(true);
    else
        axis->setRange(scale_.Transform(min), scale_.Transform(max));
    // Labels come after the range, since the log ticks are made from the axis's current limits. A
    // later change of range needs SetLogAxisLabels again.
    if (scale_.linear)
        SetLinearAxisLabels(axis);
    else
        SetLogAxisLabels(axis);
}

void TemPlotAxis::SetLinearAxisLabels(QCPAxis *axis)
{
    if (axis)
        axis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
}

void TemPlotAxis::SetLogAxisLabels(QCPAxis *axis)
{
    if (!axis)
        return;
    QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
    // A position labelled twice keeps one label: both carry the same text.
    for (const AxisTick &tick : scale_.LogAxisTicks(axis->range().lower, axis->range().upper))
        ticker->addTick(tick.position, ToUi(tick.text));
    axis->setTicker(ticker);
}
