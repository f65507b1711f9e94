#pragma once
// What the two windows of four chart panels share: their charts known by tag, the panel list, a
// cursor line on a chart, the station under the mouse, and their page's controls wired to one handler.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class PanelBinding;
class QCPItemStraightLine;
class QCustomPlot;
class QListWidget;
class QObject;

// 1 to 4 for the charts in panel order, 0 for any other.
int PanelTag(const std::array<QCustomPlot *, 4> &charts, const QCustomPlot *chart);
// "Panel 1" to "Panel 4", each with an unchecked box.
void FillPanelList(QListWidget *list);
// A black vertical line over the chart's plot, hidden until placed.
QCPItemStraightLine *AddStationCursor(QCustomPlot *chart);
void PlaceStationCursor(QCPItemStraightLine *cursor, int32_t station, bool visible);
// The station under a pixel column, truncated; none where the axis gives no number.
std::optional<int32_t> StationAtColumn(const QCustomPlot *chart, int x);
// A change of any bound control (a box ticked, an edit left, an item chosen) runs the handler.
void ConnectPageChanges(const PanelBinding &page, QObject *receiver, const std::function<void()> &handler);
