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

class QMenu;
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
    // nothing was drawn. Drawn with labels, the panel's right click offers the table's label fields.
    bool DrawMap(TabGrid &table, bool labels);
    // The label fields offered; empty when the map was drawn without labels.
    QMenu *LabelMenu() const { return labelMenu_; }
    // The table drawn again on the picture shown, with the label fields as it has them now.
    bool RedrawLabels(TabGrid &table);
    // Moves the marker to a world position of the table's map; false (marker unchanged) when the
    // table holds no MapInfo features.
    bool MarkMapPosition(const TabGrid *table, float x, float y);

Q_SIGNALS:
    // A label field of the menu ticked or unticked: its index in the table's label menu.
    void LabelFieldToggled(int item, bool checked);

private:
    void ShowLabelMenu(QPoint at);
    std::unique_ptr<Ui::MapPage> ui_;
    MapPanel *panel_;
    QMenu *labelMenu_;
};
