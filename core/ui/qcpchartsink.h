#pragma once
// The chart-filling interface on a QCustomPlot chart. A series is a curve (points kept in their order);
// points of another colour than the one before start a further piece of the same series, joined to
// it, so a step plot shows each layer in its own colour.

#include "core/chartsink.h"

#include <vector>

class QCustomPlot;
class QCPCurve;

class QcpChartSink : public ChartSink {
public:
    // With rescale, every repaint fits the axes to the series.
    explicit QcpChartSink(QCustomPlot *chart, bool rescale = true);

    void ClearSeries() override;
    void SetTitle(const std::string &title) override;
    int AddLineSeries(const ChartSeriesStyle &style) override;
    void ClearPoints(int series) override;
    void AddPoint(int series, double x, double y, TColor colour) override;
    void Repaint() override;

    QCustomPlot *Chart() const { return chart_; }

private:
    struct Series {
        ChartSeriesStyle style;
        std::vector<QCPCurve *> pieces; // the first carries the title
        TColor lastColour = SeriesColour;
        double lastX = 0, lastY = 0;
        bool hasPoint = false;
    };
    QCPCurve *NewCurve(const Series &s, TColor colour, bool titled);

    QCustomPlot *chart_;
    bool rescale_;
    std::vector<Series> series_;
};
