#pragma once
// A chart of a window painted into a rectangle of the printed sheet: laid out afresh at the rectangle's
// size, never smaller than its title, axes and labels need, and played back scaled into it.

class QCustomPlot;
class QPainter;
class QRect;

// scale: canvas units per unit of the 1122 wide preview; resolution: the sheet's Resolution option, which
// lays the chart out that many percent larger, so its texts print smaller. The chart keeps clear of the
// rectangle's edges, along which the sheet draws its frame and the slots around it lie. The window's own
// chart is left as it was.
void PaintChart(QCustomPlot *chart, QPainter &painter, const QRect &slot, double scale, int resolution);
