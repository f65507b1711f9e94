#pragma once
// The tools every chart of the table viewer has. A click on the title asks for a new title, a click on an
// axis for its label step, a double click for the axes' number pattern ("#,##0.###"); the pop-up menu
// edits the chart's properties, copies it as a picture, adds or removes the trend line and shows or
// hides the legend. The chart's owner reaches the same commands by name.

#include "core/ui/chartlib.h"

#include <QObject>

#include <string>

class QMenu;

// An axis whose labels are written by a number pattern, with a fixed label step (0: automatic).
void SetAxisPattern(QCPAxis *axis, const std::string &pattern);
std::string AxisPattern(const QCPAxis *axis);
void SetAxisStep(QCPAxis *axis, double step);
double AxisStep(const QCPAxis *axis);
// The axis logarithmic or linear; its pattern and step are kept.
void SetAxisLog(QCPAxis *axis, bool log);

// The properties "Edit Chart" changes.
struct ChartProperties {
    std::string title, xTitle, yTitle;
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    bool xLog = false, yLog = false;
    bool xInverted = false, yInverted = false;
    std::string pattern;
    double xStep = 0, yStep = 0;
    bool legend = false;
};
ChartProperties ReadChartProperties(QCustomPlot *chart);
// A range whose ends are equal or not finite is left as it was; a log axis keeps a positive range.
void ApplyChartProperties(QCustomPlot *chart, const ChartProperties &properties);

class ChartTools : public QObject {
    Q_OBJECT
public:
    // The tools of the chart; they live as long as it. The menu's commands are connected in the name of
    // window, the window that holds the chart. Without clickEdits the chart has the menu alone: clicks on
    // its title and axes and double clicks ask nothing.
    ChartTools(QCustomPlot *chart, QObject *window, bool clickEdits = true);

    void Chart1ClickTitle();
    void Chart1ClickAxis(QCPAxis *axis);
    void Chart1DblClick();
    // Opens the properties dialog; true when it was confirmed.
    bool MenuEditChartClick();
    void CopytoClipboard1Click();
    void AddTrendLine1Click();
    void RemoveTrendLine1Click();
    void ToggleLegend1Click();

    QMenu *PopupMenu() const { return menu_; }
    QCustomPlot *Chart() const { return chart_; }

private:
    QCustomPlot *chart_;
    QMenu *menu_;
};
