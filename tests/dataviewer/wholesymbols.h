#pragma once
// Checks that every point of a chart's point series is drawn whole: its symbol, by its size in pixels,
// lies inside the plot area of its axes.

#include "core/ui/chartlib.h"
#include "core/ui/colouredpoints.h"

#include <string>

#include <gtest/gtest.h>

inline void ExpectSymbolsWhole(const ColouredPoints *points, const std::string &what)
{
    ASSERT_GT(points->dataCount(), 0) << what;
    QCPAxis *keys = points->keyAxis(), *values = points->valueAxis();
    keys->parentPlot()->replot();
    const QRect area = keys->axisRect()->rect();
    const double halfWidth = points->PointWidth() / 2.0, halfHeight = points->PointHeight() / 2.0;
    for (int i = 0; i < points->dataCount(); ++i) {
        const double x = keys->coordToPixel(points->dataMainKey(i));
        const double y = values->coordToPixel(points->dataMainValue(i));
        EXPECT_TRUE(x - halfWidth >= area.left() && x + halfWidth <= area.right() &&
                    y - halfHeight >= area.top() && y + halfHeight <= area.bottom())
            << what << ": point " << i << " at (" << x << ", " << y << ") with half size " << halfWidth
            << " x " << halfHeight << " in the plot area from (" << area.left() << ", " << area.top()
            << ") to (" << area.right() << ", " << area.bottom() << ")";
    }
}
