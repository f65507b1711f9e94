#pragma once
// Helpers shared by the x-y charts: equal-scale axes, a least-squares trend line with its equation in
// the chart's title, and clearing a chart's series.

#include "core/ui/chartlib.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

// The trend line is the graph whose "Tag" property holds this mark (the null value as an integer).
constexpr int TrendLineTag = -99999;

// Sets the bottom and left axes so that one unit takes the same length on both and every series fits,
// widened by margin times the data extents. A chart without points is left alone.
void FitChartAxes(QCustomPlot *chart, float margin);
// Widens the axes from the ranges they hold (their data's extent, set automatically) so that every
// symbol and line of the plottables on them is drawn whole: each end gets the pixels that the largest
// symbol or widest pen reaches beyond its point, whatever the symbol size. Logarithmic axes widen by the
// same pixels. An axis whose range is one value, or that has nothing drawn on it, is left as it is.
void WidenForSymbols(const std::vector<QCPAxis *> &axes);
// WidenForSymbols on every axis of the chart that has plottables.
void WidenForSymbols(QCustomPlot *chart);

// A chart's automatic axes: Apply sets them (rescale, then WidenForSymbols) and remembers them. The room
// for the symbols is in pixels, so when the chart changes size (a plot made before its window was shown
// has none) or its symbols change while the axes are still as set, they are set again (Refresh); a range
// changed since is left alone.
class AutomaticAxes : public QObject {
public:
    AutomaticAxes(QCustomPlot *chart, std::function<void()> rescale, QObject *parent);
    void Apply();
    void Refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCustomPlot *chart_;
    std::function<void()> rescale_;
    std::vector<std::pair<QPointer<QCPAxis>, QCPRange>> set_;
};
// Fits a straight line by least squares through the series from the first up to (not including) the
// first trend line or series not drawn against the left axis; draws it over series 0's x range as a
// graph titled "Trend Line" and writes its equation and R² into the title. Calling again replaces both.
void AddTrendLine(QCustomPlot *chart);
// Removes the trend line (never series 0). The title keeps its equation.
void RemoveTrendLine(QCustomPlot *chart);
void ClearChartSeries(QCustomPlot *chart);
// The chart without series, items and title, drawn again; true when it had series with points.
bool EmptyChart(QCustomPlot *chart);

// Sets the chart's title for a new plot: a trend line added afterwards writes its equation after this
// title, not after the one the chart had at its first trend line.
void SetChartTitle(QCustomPlot *chart, const QString &title);
// The chart's title: the first text element of its layout, made at the top when asked and missing.
QCPTextElement *ChartTitle(QCustomPlot *chart, bool create);
// The trend line among series 1 to the last, or null.
QCPGraph *FindTrendLine(QCustomPlot *chart);

// The legend's place by a "Legend Position" choice: 0 left, 1 right, 2 top, 3 bottom, 4 (or any other)
// hidden.
void SetLegendPosition(QCustomPlot *chart, int choice);
