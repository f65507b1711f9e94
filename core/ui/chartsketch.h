#pragma once
// Marks a user sketches over a chart with the middle mouse button: a straight line (a plain drag), an
// ellipse (Ctrl), freehand lines (Shift; with Alt they show while drawing); Shift+Ctrl at the release
// clears them all. The sketch is kept in the chart's pixels, not in data units, and drawn over the
// chart after every replot (also into pictures made of the chart). And the axis range shortcuts of
// the charts' "X:" and "Y:" labels.

#include "core/ui/chartlib.h"

#include <QLine>
#include <QPolygonF>

#include <optional>
#include <vector>

class ChartSketch : public QCPLayerable {
    Q_OBJECT
public:
    // Draws on a layer of its own above everything of the chart; owned by the chart.
    explicit ChartSketch(QCustomPlot *chart);

    void MouseDown(Qt::MouseButton button, QPoint pos);
    void MouseMove(QPoint pos, Qt::KeyboardModifiers modifiers);
    void MouseUp(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers modifiers);

    bool SketchActive = false;
    QPoint SketchStart;
    std::optional<QLine> SketchLine;
    // Opposite corners of the box bounding the ellipse.
    std::optional<QLine> SketchEllipse;
    std::vector<QPolygonF> SketchPolylines;

    static QPen Pen() { return QPen(QColor(255, 0, 255), 2); }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;
};

// A click on an axis label: the axes' ranges widen by 5 % of their own extent on each side, with Shift
// narrow by as much, with Ctrl return to the data's range (with symbolRoom, widened for the symbols as the
// chart's automatic axes are: WidenForSymbols). An axis whose ends are equal takes 0.0001 as its extent.
void AxisLabelMouseDown(const std::vector<QCPAxis *> &axes, Qt::KeyboardModifiers modifiers,
                        bool symbolRoom = false);
// The range a click gives an axis from a to b (either way round), widened by factor times its extent
// on each side (narrowed for a negative factor).
QCPRange AxisLabelRange(double a, double b, double factor);
