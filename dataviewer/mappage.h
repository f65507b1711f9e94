#pragma once
// The viewer's "MAP" page: a MapInfo table drawn as a plan map on the panel, with the position
// marker the main window moves (dataviewer/mappanel.h). The window draws the table into the panel's
// picture; the page keeps what a redraw and the marker need.

#include "dataviewer/mappanel.h"

#include <QWidget>

#include <memory>

namespace Ui {
class MapPage;
}

class TabGrid;

class MapPage : public QWidget {
    Q_OBJECT
public:
    explicit MapPage(QWidget *parent = nullptr);
    ~MapPage() override;

    MapPanel *PanelMap() const { return panel_; }

    // A new, hidden picture and marker; the table (when it holds MapInfo features) will place the
    // marker.
    void SetupMapPanel(TabGrid *table);
    // The table's features drawn into a new picture of the panel's size, then shown; false when
    // nothing was drawn.
    bool DrawMap(TabGrid &table, bool labels);
    // Moves the marker to a world position of the table's map; false (marker unchanged) when the
    // table holds no MapInfo features.
    bool MarkMapPosition(const TabGrid *table, float x, float y);

private:
    std::unique_ptr<Ui::MapPage> ui_;
    MapPanel *panel_;
};
