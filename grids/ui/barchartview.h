#pragma once
// A widget that shows a colour bar or a coloured histogram (a BarChart).

#include "core/myutils_colour.h"
#include "grids/barchartpaint.h"

#include <QColor>
#include <QRect>
#include <QWidget>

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
