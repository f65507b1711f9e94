#pragma once
// Draws a chart that the data model filled (ChartData) on a QCustomPlot: series with their colours and
// per-point colours, titles, the legend whose items switch series on and off, and the vertical axes,
// fixed or automatic, in a linear or symmetric-log scale.

class QCustomPlot;
class QFontMetrics;
class QString;
struct ChartData;

struct ChartLook {
    // Circles on the points of every series.
    bool Pointers = false;
    int PointerSize = 6;
};

// Replaces the chart's series by the data's; the redraw is queued, so fills that come faster than
// the screen redraws are drawn once.
void ShowChartData(const ChartData &data, QCustomPlot *plot, const ChartLook &look = {});
// Lets a click on a legend item switch its series on and off; the choice outlasts later fills.
void EnableLegendSwitching(QCustomPlot *plot);
// The names of the series switched off through the legend.
bool SeriesSwitchedOff(const QCustomPlot *plot, int seriesIndex);
// A title wider than the chart is broken between words into lines that fit, again at each redraw, so
// that a narrow chart shows the whole title rather than its middle; a word still wider than the chart (a
// path named in the title) is shortened in its folders, its file's name whole (ShortenedText). Shown
// whole on hover where a part gives way.
void KeepTitleWithinWidth(QCustomPlot *plot);
// The same for a title that is a path as a whole.
void KeepPathTitleWithinWidth(QCustomPlot *plot);
// The title, when the chart keeps it, fitted now to a width other than its own: a chart printed into a
// slot of a sheet is laid out at the slot's size, whatever its window's size. (Its ticks fit themselves
// at each layout: FitTicksToRoom.)
void FitChartToWidth(QCustomPlot *plot, int width);
// The title broken between words into lines no wider than width; a word wider than that keeps a line.
QString BreakTitle(const QString &title, const QFontMetrics &metrics, int width);
// A path broken into lines no wider than width, each after the last separator that fits (or at the
// last character that fits where none does), for a text that is shown but never copied.
QString BreakPath(const QString &path, const QFontMetrics &metrics, int width);
