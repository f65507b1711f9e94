#pragma once
// The chart side of TEM_PlotHelper: ranges and labels of a QCustomPlot axis drawn on its scale. It
// lives with the widgets, so the scale itself stays usable without them.

#include "core/templothelper.h"

class QCPAxis;

class TemPlotAxis {
public:
    explicit TemPlotAxis(TEM_PlotHelper &scale) : scale_(scale) {}

    // With automatic off the axis runs from Transform(min) to Transform(max); the labels follow the
    // scale. A missing axis is left alone.
    void SetAxis(QCPAxis *axis, bool automatic, float min, float max);
    void SetLinearAxisLabels(QCPAxis *axis);
    void SetLogAxisLabels(QCPAxis *axis);

private:
    TEM_PlotHelper &scale_;
};
