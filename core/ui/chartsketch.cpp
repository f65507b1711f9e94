/*
 * Collects middle-button drags as pixel shapes and paints them on a layer of their own, and
 * changes axis ranges for clicks on axis labels. A press starts a drag, moves with Shift add
 * freehand points, and the modifiers held at the release decide what the drag becomes. The chart's
 * mouse signals drive all three steps, and draw paints whatever shapes are stored at a repaint.
 */
#include "core/ui/chartsketch.h"

#include "core/ui/chartutils.h"

#include <QMouseEvent>

ChartSketch::ChartSketch(QCustomPlot *chart) : QCPLayerable(chart)
{
    const QString name = QStringLiteral("sketch");
    // A layer of this name already on the chart is used again, so its mode is set only when it is
    // made.
    if (!chart->layer(name)) {
        chart->addLayer(name, chart->layer(chart->layerCount() - 1), QCustomPlot::limAbove);
        // Its own buffer: a live freehand line repaints this layer only.
        chart->layer(name)->setMode(QCPLayer::lmBuffered);
    }
    setLayer(name);
    connect(chart, &QCustomPlot::mousePress, this,
            [this](QMouseEvent *event) { MouseDown(event->button(), event->pos()); });
    connect(chart, &QCustomPlot::mouseMove, this,
            [this](QMouseEvent *event) { MouseMove(event->pos(), event->modifiers()); });
    connect(chart, &QCustomPlot::mouseRelease, this,
            [this](QMouseEvent *event) { MouseUp(event->button(), event->pos(), event->modifiers()); });
}

void ChartSketch::MouseDown(Qt::MouseButton button, QPoint pos)
{
    // Pressing another button during a middle drag also ends the drag: its release then adds no
    // line or ellipse.
    SketchActive = button == Qt::MiddleButton;
    if (!SketchActive)
        return;
    SketchStart = pos;
    // Each drag starts a polyline, as Shift may be pressed later. Without Shift moves it keeps
    // this one point, which draw skips.
    SketchPolylines.push_back(QPolygonF{QPointF(pos)});
}

void ChartSketch::MouseMove(QPoint pos, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ShiftModifier) || !SketchActive || SketchPolylines.empty())
        return;
    SketchPolylines.back().push_back(QPointF(pos));
    if (modifiers & Qt::AltModifier)
        layer()->replot();
}

void ChartSketch::MouseUp(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers modifiers)
{
    if (button == Qt::MiddleButton && SketchActive) {
        const bool shift = modifiers & Qt::ShiftModifier, ctrl = modifiers & Qt::ControlModifier;
        // The modifiers at the release count, not those at the press. A new line or ellipse
        // replaces the one before it, while Shift alone matches no branch and leaves the freehand
        // points already stored.
        if (ctrl && !shift) {
            SketchEllipse = QLine(SketchStart, pos);
        } else if (shift && ctrl) {
            SketchLine.reset();
            SketchEllipse.reset();
            SketchPolylines.clear();
        } else if (!shift) {
            SketchLine = QLine(SketchStart, pos);
        }
        parentPlot()->replot();
    }
    SketchActive = false;
}

void ChartSketch::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    applyAntialiasingHint(painter, false, QCP::aeOther);
}

void ChartSketch::draw(QCPPainter *painter)
{
    painter->setPen(Pen());
    if (SketchLine)
        painter->drawLine(*SketchLine);
    if (SketchEllipse) {
        painter->setBrush(Qt::NoBrush);
        // A drag up or to the left gives corners in reverse order; normalized puts them right.
        painter->drawEllipse(QRect(SketchEllipse->p1(), SketchEllipse->p2()).normalized());
    }
    for (const QPolygonF &line : SketchPolylines)
        if (line.size() > 1)
            painter->drawPolyline(line);
}

QCPRange AxisLabelRange(double a, double b, double factor)
{
    const double lo = std::min(a, b), hi = std::max(a, b);
    // With factor 0.05, ends 10 and 0 give -0.5 to 10.5, and with -0.05 they give 0.5 to 9.5.
    // Equal ends would have no extent to scale, so 0.0001 stands in.
    const double extent = hi == lo ? 0.0001 : hi - lo;
    return QCPRange(lo - extent * factor, hi + extent * factor);
}

void AxisLabelMouseDown(const std::vector<QCPAxis *> &axes, Qt::KeyboardModifiers modifiers, bool symbolRoom)
{
    if (axes.empty())
        return;
    // Ctrl counts only without Shift: with both held, the ranges narrow.
    if (!(modifiers & Qt::ShiftModifier) && (modifiers & Qt::ControlModifier)) {
        for (QCPAxis *axis : axes)
            axis->rescale(true);
        if (symbolRoom)
            WidenForSymbols(axes);
    } else {
        const double factor = modifiers & Qt::ShiftModifier ? -0.05 : 0.05;
        // Every new range from the ranges as they are now, set afterwards: axes that follow each other
        // change once. Worked in double: single precision would shift ranges of large coordinates.
        std::vector<QCPRange> ranges;
        for (QCPAxis *axis : axes)
            ranges.push_back(AxisLabelRange(axis->range().lower, axis->range().upper, factor));
        for (size_t i = 0; i < axes.size(); ++i)
            axes[i]->setRange(ranges[i]);
    }
    // One replot through the first axis serves them all, so the axes must belong to the same
    // chart.
    axes.front()->parentPlot()->replot();
}
