/*
 * Passes mouse events on the charts to handlers, keeps the histogram's axis range and draws the
 * sun compass. The chart's bottom axis is the one place the range is held: SetAxisRange and PanBy
 * write it, ValueAtX maps pixels through it and each paint reports it to OnPainted. Once
 * SetAxisRange has run, PlotGrid puts the held range back after plotting.
 */
#include "gridtool/gridcharts.h"

#include "grids/griddatadb.h"
#include "platform/uitext.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstdio>

namespace {

// Calling an empty std::function throws, so a chart without a handler drops the event here.
void ForwardChartMouse(const ChartMouseHandler &handler, ChartMouse step, QMouseEvent *event)
{
    if (handler) {
        const QPoint at = event->position().toPoint();
        handler(step, event->button(), event->modifiers(), at.x(), at.y());
    }
}

} // namespace

void MouseBarChart::mousePressEvent(QMouseEvent *event)
{
    ForwardChartMouse(OnMouse, ChartMouse::Press, event);
}

void MouseBarChart::mouseMoveEvent(QMouseEvent *event)
{
    ForwardChartMouse(OnMouse, ChartMouse::Move, event);
}

void MouseBarChart::mouseReleaseEvent(QMouseEvent *event)
{
    ForwardChartMouse(OnMouse, ChartMouse::Release, event);
}

HistogramChart::HistogramChart(QWidget *parent) : MouseBarChart(parent)
{
    Chart().title = "CLICK HERE TO SET RANGE";
    Chart().bottom = {0, 0, true};
    SetSeriesColour(QColor(0, 0, 255));
}

void HistogramChart::PlotGrid(GridDataDB &grid)
{
    // Copied before the plot, because PlotColoured is handed the whole chart to fill and the
    // picked range could be lost with it.
    const ChartAxisRange fixed = Chart().bottom;
    Chart().keepBottomAxis = false;
    grid.Histogram.PlotColoured(Chart(), grid.Colours);
    // Bars outside a fixed range are simply not drawn, as on a chart whose axis was set by hand.
    if (axisFixed_)
        Chart().bottom = fixed;
    Refresh();
}

void HistogramChart::SetTitle(const std::string &title)
{
    Chart().title = title;
    Refresh();
}

void HistogramChart::SetAxisRange(double min, double max)
{
    axisFixed_ = true;
    Chart().bottom = {min, max, false};
    Refresh();
}

// A linear map from the plot's left edge: with an axis of 100 to 300 and a plot 400 pixels wide
// from x = 50, x = 150 gives 100 + 100 / 400 * 200 = 150. Pixels beside the plot are not clamped
// and give values beyond the axis.
double HistogramChart::ValueAtX(int x) const
{
    const QRect plot = PlotArea();
    if (plot.width() <= 0)
        return AxisMin();
    return AxisMin() + static_cast<double>(x - plot.left()) / plot.width() * (AxisMax() - AxisMin());
}

bool HistogramChart::InTitle(int y) const
{
    return !Chart().title.empty() && y >= 0 && y < fontMetrics().height() + 4;
}

// The shift is subtracted so that the bars follow the pointer: on an axis of 0 to 100 over 200
// pixels, a move of 20 to the right gives -10 to 90. It goes through SetAxisRange, so a pan also
// fixes the axis.
void HistogramChart::PanBy(int pixels)
{
    const QRect plot = PlotArea();
    if (plot.width() <= 0 || pixels == 0)
        return;
    const double shift = static_cast<double>(pixels) / plot.width() * (AxisMax() - AxisMin());
    SetAxisRange(AxisMin() - shift, AxisMax() - shift);
}

void HistogramChart::paintEvent(QPaintEvent *event)
{
    BarChartView::paintEvent(event);
    // The base class's painter has ended by now; a widget takes one active painter at a time.
    QPainter painter(this);
    painter.setPen(Qt::gray);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (OnPainted)
        OnPainted(AxisMin(), AxisMax());
}

void ColourBarChart::PlotGrid(GridDataDB &grid)
{
    Chart().title = grid.FileParts.fileName;
    grid.Histogram.PlotInColourRange(Chart(), grid.Colours);
    Refresh();
}

SunCompass::SunCompass(QWidget *parent) : QWidget(parent)
{
    // The 40 pixels below the circle hold the two text lines, with baselines at 16 and 32.
    setFixedSize(Circle + 10, Circle + 40);
    azimuth_ = QStringLiteral("Az: 000");
    inclination_ = QStringLiteral("Inc: 090");
}

void SunCompass::ShowSun(int x, int y, int azimuth, int inclination)
{
    sun_ = QPoint(x, y);
    char text[32];
    std::snprintf(text, sizeof text, "Az: %03d", azimuth);
    azimuth_ = ToUi(text);
    std::snprintf(text, sizeof text, "Inc: %03d", inclination);
    inclination_ = ToUi(text);
    update();
}

void SunCompass::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().window());
    const QPointF centre(Circle / 2.0, Circle / 2.0);
    painter.setPen(Qt::black);
    // These are diameters, halved for drawEllipse, which takes radii: 75, 50 and 25.
    for (const double d : {150.0, 100.0, 50.0})
        painter.drawEllipse(centre, d / 2, d / 2);
    painter.drawLine(QPointF(centre.x(), 0), QPointF(centre.x(), Circle));
    painter.drawLine(QPointF(0, centre.y()), QPointF(Circle, centre.y()));
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(QPointF(sun_), 6, 6);
    painter.drawText(4, Circle + 16, azimuth_);
    painter.drawText(4, Circle + 32, inclination_);
}

void SunCompass::mousePressEvent(QMouseEvent *event)
{
    if (OnPoint && event->button() == Qt::LeftButton)
        OnPoint(event->position().toPoint().x(), event->position().toPoint().y());
}

void SunCompass::mouseMoveEvent(QMouseEvent *event)
{
    // A move event's button() is always NoButton, so the held buttons are read from buttons().
    if (OnPoint && (event->buttons() & Qt::LeftButton))
        OnPoint(event->position().toPoint().x(), event->position().toPoint().y());
}
