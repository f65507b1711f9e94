/*
 * Each paint covers the whole widget in white and then draws the chart; PlotArea works the layout
 * out afresh from the current size.
 */
#include "grids/ui/barchartview.h"

#include <QPainter>

BarChartView::BarChartView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect BarChartView::PlotArea() const
{
    return BarChartPlotArea(rect(), chart_, fontMetrics());
}

void BarChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    PaintBarChart(painter, rect(), chart_, seriesColour_);
}
