#pragma once
// Whether a window shows its texts and points whole: each visible text against the room it has on the
// screen (its widget's room, clipped by its parents and the window's edge), on every page and tab, and
// each plotted point's symbol against the plot area of its axes.

#include <functional>
#include <string>
#include <vector>

class ColouredPoints;
class QCPAbstractPlottable;
class QCPGraph;
class QCustomPlot;
class QLabel;
class QSizeF;
class QWidget;

// The texts of the widgets now visible under `root` that do not show whole, one line each naming the
// widget, the text, the room it needs and the room it has: labels, buttons, check boxes, radio buttons,
// the current texts of pickers, line edits, and the items and header sections of item views. A text is
// cut when its widget is narrower or lower than the text's lines (with a check box's or radio button's
// mark, a button's icon) or when a parent or the window's edge cuts off part of it; the lines of height
// cuts say "(in height)". A text a view shortens with an ellipsis is whole when its tip holds the whole
// text; a label shortened by the program must show its ellipsis and hold its whole text in its tip.
// When no text shows under `root` at all, one line says that nothing was checked.
std::vector<std::string> CutTextsShown(const QWidget &root);

// The same on every page of `window`: each page of each tab widget, stacked widget and tab bar, nested
// ones on each page of their parents, in turn. Each cut is named once, prefixed with the pages it
// shows on. The pages shown at the start are shown again at the end. A page may show no text (a chart
// alone); a window that shows none on any of its pages is named as having nothing checked.
std::vector<std::string> CutTexts(QWidget &window);

// Why the screen is not one of a small laptop's (1366 x 768) that the sweeps of every window need, and
// how to run them on one; empty when it is.
std::string SmallScreenMissing();

// CutTexts, and the symbols of every visible graph with symbols in the window that lie outside its plot
// area (PointsOutside), named by the plot.
std::vector<std::string> CutTextsAndSymbols(QWidget &window);

// Whether a label shows its whole text in its room, in width and in height (a framed label sets its text
// in by half an 'x'); an empty label has nothing cut.
bool ShowsWhole(const QLabel &label);
// Whether a label shows `whole` shortened as a name or a path gives way: with an ellipsis, the end of the
// text (after its last '/' or blank) kept, and the whole text on hover.
bool ShowsShortened(const QLabel &label, const std::string &whole);

// The points of a plottable whose symbols, `symbolWidth` x `symbolHeight` pixels about each point, do
// not lie whole inside the plot area of its axes, one line each. The plot is replotted first.
std::vector<std::string> PointsOutside(QCPAbstractPlottable &plottable, double symbolWidth,
                                       double symbolHeight);
// A graph's points with the symbol of its scatter style; the coloured points with theirs.
std::vector<std::string> PointsOutside(QCPGraph &graph);
std::vector<std::string> PointsOutside(ColouredPoints &points);

// All the lines of a list as one message, for a test's failure.
std::string Lines(const std::vector<std::string> &lines);

// The lines of the word-wrapped labels now visible under `root` that are wider than their label: a word
// with no blank to wrap at (a path, mostly) runs past the label's edge and is cut there.
std::vector<std::string> WrappedLinesCut(const QWidget &root);

// The tick labels of the visible charts under `root` that touch or overlap their neighbour (across, with
// less than a blank between them) or reach past the chart's edge, one line each naming the chart and
// the axis. Laid out as the axes draw them: unrotated, centred on their ticks.
std::vector<std::string> TickLabelsCut(const QWidget &root);
// The texts of the visible charts under `root` that meet another text of their chart (the tick labels of
// two axes, a tick label and the title: a chart squeezed below the room its texts need) or reach past
// the chart's edge, one line each naming the chart.
std::vector<std::string> ChartTextsMeeting(const QWidget &root);
// The same for the charts as `draw` lays them out at another size than their window's: printed, previewed,
// saved as a picture. Each layout of a chart while `draw` runs is checked against the room it is drawn
// in; `drawn`, when given, takes the number of layouts seen.
std::vector<std::string> TickLabelsCutAsDrawn(const std::vector<QCustomPlot *> &charts,
                                              const std::function<void()> &draw, int *drawn = nullptr);
