#pragma once
// What the two windows of four chart panels share: their charts known by tag, the panel list, a
// cursor line on a chart, the station under the mouse, and their page's controls wired to one handler.

#include <QListWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class PanelBinding;
class PanelControls;
class QCPItemStraightLine;
class QCustomPlot;
class QEvent;
class QObject;

// 1 to 4 for the charts in panel order, 0 for any other.
int PanelTag(const std::array<QCustomPlot *, 4> &charts, const QCustomPlot *chart);
// "Panel 1" to "Panel 4", each with an unchecked box.
void FillPanelList(QListWidget *list);
// The four boxes ticked as the panels are shown, the first panel selected and its settings on the page.
template <class Panels> void ShowPanelChecks(QListWidget *list, const Panels &panels, PanelControls &page)
{
    for (int i = 0; i < 4; ++i)
        list->item(i)->setCheckState(panels[static_cast<size_t>(i)].Visible ? Qt::Checked : Qt::Unchecked);
    list->setCurrentRow(0);
    panels[0].ToControls(page);
}
// Panel p shown as its box is ticked, and its settings on the page.
template <class Panel> void TakePanelCheck(const QListWidget *list, int p, Panel &panel, PanelControls &page)
{
    panel.Visible = list->item(p)->checkState() == Qt::Checked;
    panel.ToControls(page);
}
// The left and right arrows step a review window a station back or on, also while a chart has the
// focus: the key goes to the step handler and the answer says the event was one of them.
bool StationStepKey(const QEvent *event, const std::function<void(int key)> &step);
// A black vertical line over the chart's plot, hidden until placed.
QCPItemStraightLine *AddStationCursor(QCustomPlot *chart);
void PlaceStationCursor(QCPItemStraightLine *cursor, int32_t station, bool visible);
// The station under a pixel column, truncated; none where the axis gives no number.
std::optional<int32_t> StationAtColumn(const QCustomPlot *chart, int x);
// A change of any bound control (a box ticked, an edit left, an item chosen) runs the handler.
void ConnectPageChanges(const PanelBinding &page, QObject *receiver, const std::function<void()> &handler);
