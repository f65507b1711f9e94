#pragma once
// The colour bar and the coloured histogram painted with QPainter onto any picture or widget.
// Thousands of single-coloured bars are too many for a chart library's series, and painting them per
// pixel is instant.

#include "grids/barchart.h"

#include <QColor>
#include <QRect>

class QFontMetrics;
class QPainter;

// The rectangle inside area where the bars go, leaving room for the title and the axis labels.
QRect BarChartPlotArea(const QRect &area, const BarChart &chart, const QFontMetrics &metrics);
// Paints title, bars and axes. The bars are evenly spaced, as the colour and histogram fills make them.
void PaintBarChart(QPainter &painter, const QRect &area, const BarChart &chart,
                   const QColor &seriesColour = QColor(255, 0, 0));
