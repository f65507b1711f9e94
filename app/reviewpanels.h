#pragma once
// What the two windows of four chart panels share: their charts known by tag, the panel list with
// the page that edits the selected panel, a cursor line on a chart, the station under the mouse, and
// their page's controls wired to one handler.

#include "app/panelbinding.h"
#include "core/ui/numberedits.h"

#include <QGridLayout>
#include <QListWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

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
// The page controls both windows have under the same names. The axis limits are read as floats, with
// the panel's defaults for a text that is no number.
template <class Form> void BindCommonPanelControls(PanelBinding &page, const Form &ui)
{
    TakeRealNumbers(ui.EditMinY, 0.001);
    TakeRealNumbers(ui.EditMaxY, 10000);
    page.Bind("LinkStationRange", ui.CheckBoxLinkStationRanges);
    page.Bind("AutoScale", ui.CheckBoxAutoScale);
    page.Bind("MinY", ui.EditMinY);
    page.Bind("MaxY", ui.EditMaxY);
    page.Bind("Colour", ui.CheckBoxColour);
    page.Bind("Titles", ui.CheckBoxTitles);
    page.Bind("Legend", ui.CheckBoxLegend);
    page.Bind("Thick", ui.CheckBoxThick);
}
// A change of any bound control (a box ticked, an edit left, an item chosen) runs the handler.
void ConnectPageChanges(const PanelBinding &page, QObject *receiver, const std::function<void()> &handler);
// Panel rows of the layout stretch as their panels are shown; with no panel shown the rows stay.
template <class Panels> void StretchShownPanels(QGridLayout *layout, const Panels &panels);

// The chart under the mouse becomes the source of the cursor (tag 1 to 4; 0 for no panel chart, which
// changes nothing) and the station under column x the cursor station; true when the station changed.
bool FollowMouse(int tag, const QCustomPlot *chart, int x, int &sourceChart, int32_t &cursorStation);
// The cursor line of a chart placed at the station; the station's pixel column on the chart, or
// noPixel where the axis gives none.
int DrawCursorLine(QCustomPlot *chart, QCPItemStraightLine *cursor, int32_t station, bool visible,
                   int noPixel);

// The panel list of a review window and the page that edits the selected panel's record. While the
// window fills the page or the list itself (Filling), no handler takes the controls into a record.
class PanelListPage {
public:
    explicit PanelListPage(PanelBinding &page) : page_(page) {}
    // Fills the list, and runs onChoose when a panel is chosen or its box ticked (which chooses it).
    void Connect(QListWidget *list, QObject *receiver, const std::function<void()> &onChoose);
    int SelectedPanel() const { return list_->currentRow(); }
    // The boxes ticked as the panels are shown, the first panel chosen and its record on the page.
    template <class Panels> void ShowChecks(const Panels &panels)
    {
        Filling = true;
        ShowPanelChecks(list_, panels, page_);
        Filling = false;
    }
    // The chosen panel shown as its box is ticked, its record on the page; false when no panel is
    // chosen or the window is filling.
    template <class Panels> bool TakeCheck(Panels &panels)
    {
        const int p = SelectedPanel();
        if (Filling || p < 0 || p > 3)
            return false;
        Filling = true;
        TakePanelCheck(list_, p, panels[static_cast<size_t>(p)], page_);
        Filling = false;
        return true;
    }
    // The page taken into the chosen panel's record; false when no panel is chosen or the window is
    // filling.
    template <class Panels> bool TakeControls(Panels &panels)
    {
        const int p = SelectedPanel();
        if (Filling || p < 0 || p > 3)
            return false;
        panels[static_cast<size_t>(p)].FromControls(page_);
        return true;
    }

    bool Filling = false;

private:
    QListWidget *list_ = nullptr;
    PanelBinding &page_;
};

template <class Panels> void StretchShownPanels(QGridLayout *layout, const Panels &panels)
{
    bool any = false;
    for (const auto &panel : panels)
        any = any || panel.Visible;
    if (any)
        for (int i = 0; i < 4; ++i)
            layout->setRowStretch(i, panels[static_cast<size_t>(i)].Visible ? 1 : 0);
}
