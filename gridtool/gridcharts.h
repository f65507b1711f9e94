#pragma once
// The grid tool's floating charts and its sun compass: the histogram of the first selected grid, whose
// bottom axis holds the display limits picked with the mouse; the colour bar of the colour table over
// the display range; and the compass on which a point gives the sun's direction.

#include "grids/ui/barchartview.h"

#include <QWidget>

#include <functional>

class GridDataDB;

enum class ChartMouse { Press, Move, Release };
using ChartMouseHandler =
    std::function<void(ChartMouse, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)>;

// A bar chart whose presses, moves and releases go to a handler, in the chart's coordinates.
class MouseBarChart : public BarChartView {
    Q_OBJECT
public:
    explicit MouseBarChart(QWidget *parent = nullptr) : BarChartView(parent) {}
    ChartMouseHandler OnMouse;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class HistogramChart : public MouseBarChart {
    Q_OBJECT
public:
    explicit HistogramChart(QWidget *parent = nullptr);

    // The grid's counts coloured by its colour table; a fixed axis range stays.
    void PlotGrid(GridDataDB &grid);
    void SetTitle(const std::string &title);
    // The bottom axis: fixed once a range was picked, set or reset, else the histogram's own range.
    double AxisMin() const { return Chart().bottom.min; }
    double AxisMax() const { return Chart().bottom.max; }
    void SetAxisRange(double min, double max);
    bool AxisFixed() const { return axisFixed_; }
    // The axis value under a pixel column of the chart.
    double ValueAtX(int x) const;
    // The title's band at the top, where a click opens the range dialog.
    bool InTitle(int y) const;
    // Moves the axis by a number of pixels (a pan); the range keeps its width.
    void PanBy(int pixels);

    // After each paint, with the axis range.
    std::function<void(double min, double max)> OnPainted;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool axisFixed_ = false;
};

class ColourBarChart : public MouseBarChart {
    Q_OBJECT
public:
    explicit ColourBarChart(QWidget *parent = nullptr) : MouseBarChart(parent) {}
    void PlotGrid(GridDataDB &grid);
};

// The compass: three circles and a cross, the sun as a yellow dot, and the azimuth and inclination.
class SunCompass : public QWidget {
    Q_OBJECT
public:
    static constexpr int Circle = 150;
    explicit SunCompass(QWidget *parent = nullptr);
    void ShowSun(int x, int y, int azimuth, int inclination);
    QString AzimuthText() const { return azimuth_; }
    QString InclinationText() const { return inclination_; }

    // Presses and moves with the left button held, in the circle's coordinates.
    std::function<void(int x, int y)> OnPoint;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint sun_{Circle / 2, Circle / 2};
    QString azimuth_, inclination_;
};
