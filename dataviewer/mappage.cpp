/*
 * Ties a table to the panel that shows it. A draw goes through SetupMapPanel, which hides the old
 * picture and marker and empties the label menu; the table then paints into a fresh picture, which
 * is shown. RedrawLabels paints on that same picture, so it needs a DrawMap before it.
 */
#include "dataviewer/mappage.h"

#include "tables/mapinfotab.h"
#include "tables/ui/labelmenu.h"
#include "ui_mappage.h"

#include <QMenu>

MapPage::MapPage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::MapPage>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("TabSheetMap"));
    panel_ = new MapPanel(ui_->PanelHolder);
    ui_->panelLayout->addWidget(panel_);
    labelMenu_ = new QMenu(this);
    labelMenu_->setObjectName(QStringLiteral("LabelMenu"));
    panel_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panel_, &QWidget::customContextMenuRequested, this, &MapPage::ShowLabelMenu);
}

MapPage::~MapPage() = default;

void MapPage::SetupMapPanel(TabGrid *table)
{
    panel_->Clear();
    labelMenu_->clear();
    if (table && table->Loaded)
        table->MarkerShown = true;
}

bool MapPage::DrawMap(TabGrid &table, bool labels)
{
    SetupMapPanel(&table);
    table.Labels = labels;
    const bool drawn = table.DrawTab(panel_->NewPicture());
    // The picture is shown even when nothing was drawn: the panel is then plain white.
    panel_->ShowPicture();
    if (drawn && labels)
        FillLabelMenu(*labelMenu_, table.LabelMenu,
                      [this](int item, bool checked) { Q_EMIT LabelFieldToggled(item, checked); });
    return drawn;
}

bool MapPage::RedrawLabels(TabGrid &table)
{
    const bool drawn = table.Redraw();
    panel_->update();
    return drawn;
}

void MapPage::ShowLabelMenu(QPoint at)
{
    if (!labelMenu_->isEmpty())
        labelMenu_->popup(panel_->mapToGlobal(at));
}

bool MapPage::MarkMapPosition(const TabGrid *table, float x, float y)
{
    if (!table || !table->Loaded || !panel_->PictureShown())
        return false;
    const auto place = table->PlaceMarker(x, y, QSize(MapPanel::MarkerSize, MapPanel::MarkerSize));
    if (!place)
        return false;
    // Half the marker, 21 / 2 = 10 pixels, is added because the panel wants the centre; it takes
    // the 10 off again after scaling.
    panel_->PlaceMarker(*place + QPoint(MapPanel::MarkerSize / 2, MapPanel::MarkerSize / 2));
    return true;
}
