/*
 * Turns the key, mouse and list events of a four-chart window into station steps, a cursor station
 * and a chosen panel. The mouse path runs from a pixel column through the chart's x axis to a
 * whole station; DrawCursorLine goes the other way, from station to line and pixel. The list and
 * the page's controls end in handlers the window supplies, and Filling keeps its own writes to
 * them out of the panels' records.
 */
#include "app/reviewpanels.h"

#include "app/panelbinding.h"
#include "core/inlines.h"
#include "core/ui/chartlib.h"
#include "core/ui/radiogroup.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <cmath>

int PanelTag(const std::array<QCustomPlot *, 4> &charts, const QCustomPlot *chart)
{
    for (size_t i = 0; i < charts.size(); ++i)
        if (charts[i] == chart)
            return static_cast<int>(i) + 1;
    return 0;
}

void FillPanelList(QListWidget *list)
{
    for (int i = 1; i <= 4; ++i) {
        auto *item = new QListWidgetItem(QStringLiteral("Panel %1").arg(i), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A list item shows a box only once it has a check state, so the state is set even for an
        // unticked one.
        item->setCheckState(Qt::Unchecked);
    }
}

QCPItemStraightLine *AddStationCursor(QCustomPlot *chart)
{
    auto *cursor = new QCPItemStraightLine(chart);
    cursor->setPen(QPen(Qt::black, 1));
    // x follows the axis through a zoom, while y is a fraction of the plot's height, so the line
    // spans the plot whatever the y range.
    for (QCPItemPosition *pos : {cursor->point1, cursor->point2}) {
        pos->setTypeX(QCPItemPosition::ptPlotCoords);
        pos->setTypeY(QCPItemPosition::ptAxisRectRatio);
    }
    cursor->setVisible(false);
    cursor->setSelectable(false);
    return cursor;
}

void PlaceStationCursor(QCPItemStraightLine *cursor, int32_t station, bool visible)
{
    cursor->point1->setCoords(station, 0);
    cursor->point2->setCoords(station, 1);
    cursor->setVisible(visible);
}

std::optional<int32_t> StationAtColumn(const QCustomPlot *chart, int x)
{
    const double value = chart->xAxis->pixelToCoord(x);
    // The bound lies inside the int32_t range (about 2.147e9), so the cast is defined; it cuts
    // towards zero, 1234.9 to 1234.
    if (!std::isfinite(value) || std::abs(value) > 2e9)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

void ConnectPageChanges(const PanelBinding &page, QObject *receiver, const std::function<void()> &handler)
{
    for (QWidget *w : page.Controls()) {
        if (auto *box = qobject_cast<QCheckBox *>(w))
            QObject::connect(box, &QCheckBox::toggled, receiver, [handler] { handler(); });
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            QObject::connect(edit, &QLineEdit::editingFinished, receiver, handler);
        else if (auto *group = qobject_cast<RadioGroup *>(w))
            QObject::connect(group, &RadioGroup::itemIndexChanged, receiver, [handler] { handler(); });
    }
}

bool StationStepKey(const QEvent *event, const std::function<void(int key)> &step)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    step(key);
    return true;
}

bool FollowMouse(int tag, const QCustomPlot *chart, int x, int &sourceChart, int32_t &cursorStation)
{
    const std::optional<int32_t> s = StationAtColumn(chart, x);
    if (tag == 0 || !s)
        return false;
    // The source chart is taken even when the station stays the same and the answer is false.
    sourceChart = tag;
    if (*s == cursorStation)
        return false;
    cursorStation = *s;
    return true;
}

int DrawCursorLine(QCustomPlot *chart, QCPItemStraightLine *cursor, int32_t station, bool visible,
                   int noPixel)
{
    PlaceStationCursor(cursor, station, visible);
    chart->replot(QCustomPlot::rpQueuedReplot);
    // A station far outside the axis lies beyond any pixel.
    const double x = chart->xAxis->coordToPixel(station);
    return std::isfinite(x) ? TruncSaturated<int>(x) : noPixel;
}

void PanelListPage::Connect(QListWidget *list, QObject *receiver, const std::function<void()> &onChoose)
{
    list_ = list;
    // Filled before the connections are made, so that setting the boxes does not run onChoose.
    FillPanelList(list_);
    QObject::connect(list_, &QListWidget::currentRowChanged, receiver, [onChoose] { onChoose(); });
    QObject::connect(list_, &QListWidget::itemChanged, receiver, [this, onChoose](QListWidgetItem *item) {
        if (Filling)
            return;
        // Ticking a panel other than the chosen one chooses it first.
        list_->setCurrentItem(item);
        // A tick on another row has already run onChoose through currentRowChanged; on the chosen
        // row that signal does not come, and this call alone takes the tick.
        onChoose();
    });
}
