#pragma once
// Tick labels that never run together: a chart takes as many ticks on each axis as its room holds.

#include <QRectF>

#include <vector>

class QCPAxis;
class QCustomPlot;
class QWidget;

// From now on, each time the chart is laid out, every axis with tick labels takes the most ticks, up to
// its ticker's own count (which it keeps), whose labels stand apart (a blank between them across, none
// overlapping up); an end label that would reach past the chart's edge gets the margin it needs. Text
// tickers keep their ticks. Where even the fewest ticks bring labels that run together or have no room
// inside the chart (a printed strip a few lines high), that layout labels only some of them, evenly.
// This holds at every size the chart is laid out at: its window's, a printed or saved picture's. Calling
// it again does nothing more.
void FitTicksToRoom(QCustomPlot *chart);
// FitTicksToRoom on every chart under `window`, for windows whose charts are in their design file.
void FitTicksToRoom(QWidget *window);
// Where the tick labels an axis shows now lie in its chart, one box each, as the axis places them beside
// their ticks; blank labels and labels out of its range have none.
std::vector<QRectF> TickLabelBoxes(const QCPAxis &axis);
