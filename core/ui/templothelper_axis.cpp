// The chart side of TEM_PlotHelper: ranges and labels on a QCustomPlot axis.

#include "core/templothelper.h"
#include "core/ui/chartlib.h"
#include "platform/uitext.h"

void TEM_PlotHelper::SetAxis(QCPAxis *axis, bool automatic, float min, float max)
{
    if (!axis)
        return;
    if (automatic)
        axis->rescale(true);
    else
        axis->setRange(Transform(min), Transform(max));
    if (linear)
        SetLinearAxisLabels(axis);
    else
        SetLogAxisLabels(axis);
}

void TEM_PlotHelper::SetLinearAxisLabels(QCPAxis *axis)
{
    if (axis)
        axis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
}

void TEM_PlotHelper::SetLogAxisLabels(QCPAxis *axis)
{
    if (!axis)
        return;
    QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
    // A position labelled twice keeps one label: both carry the same text.
    for (const AxisTick &tick : LogAxisTicks(axis->range().lower, axis->range().upper))
        ticker->addTick(tick.position, ToUi(tick.text));
    axis->setTicker(ticker);
}
