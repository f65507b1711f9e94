#include "dataviewer/mappage.h"

#include "tables/mapinfotab.h"
#include "ui_mappage.h"

MapPage::MapPage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::MapPage>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("TabSheetMap"));
    panel_ = new MapPanel(ui_->PanelHolder);
    ui_->panelLayout->addWidget(panel_);
}

MapPage::~MapPage() = default;

void MapPage::SetupMapPanel(TabGrid *table)
{
    panel_->Clear();
    if (table && table->Loaded)
        table->MarkerShown = true;
}

bool MapPage::DrawMap(TabGrid &table, bool labels)
{
    SetupMapPanel(&table);
    table.Labels = labels;
    const bool drawn = table.DrawTab(panel_->NewPicture());
    panel_->ShowPicture();
    return drawn;
}

bool MapPage::MarkMapPosition(const TabGrid *table, float x, float y)
{
    if (!table || !table->Loaded || !panel_->PictureShown())
        return false;
    const auto place = table->PlaceMarker(x, y, QSize(MapPanel::MarkerSize, MapPanel::MarkerSize));
    if (!place)
        return false;
    panel_->PlaceMarker(*place + QPoint(MapPanel::MarkerSize / 2, MapPanel::MarkerSize / 2));
    return true;
}
