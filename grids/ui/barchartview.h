#pragma once
// The colour bar and the coloured histogram: a BarChart painted with QPainter. Thousands of single-
// coloured bars are too many for a chart library's series, and painting them per pixel is instant.

#include "core/myutils_colour.h"
#include "grids/barchart.h"

#include <QColor>
#include <QRect>
#include <QWidget>

class QPainter;

// The rectangle inside area where the bars go, leaving room for the title and the axis labels.
QRect BarChartPlotArea(const QRect &area, const BarChart &chart, const QFontMetrics &metrics);
// Paints title, bars and axes. The bars are evenly spaced, as the colour and histogram fills make them.
void PaintBarChart(QPainter &painter, const QRect &area, const BarChart &chart,
                   const QColor &seriesColour = QColor(255, 0, 0));

class BarChartView : public QWidget {
public:
    explicit BarChartView(QWidget *parent = nullptr);

    // Fill the chart, then Refresh() to show it.
    BarChart &Chart() { return chart_; }
    const BarChart &Chart() const { return chart_; }
    void Refresh() { update(); }
    void SetSeriesColour(const QColor &colour) { seriesColour_ = colour; }
    QRect PlotArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BarChart chart_;
    QColor seriesColour_{255, 0, 0};
};
