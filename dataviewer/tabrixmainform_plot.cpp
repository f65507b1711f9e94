// The viewer's plot as others use it: drawn over by the main window, painted into a printed sheet.

#include "dataviewer/mappage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/xyplotpage.h"
#include "tables/mapinfotab.h"

#include "core/ui/chartlib.h"
#include <QPainter>

bool TCSVMainForm::DrawOverMap(const std::function<void(QPainter &, const TabGrid &)> &draw)
{
    MapPanel *panel = map_->PanelMap();
    if (!Document.LoadedTable || !Document.LoadedTable->Loaded || !panel->PictureShown() ||
        panel->Picture().isNull())
        return false;
    {
        QPainter painter(&panel->Picture());
        draw(painter, *Document.LoadedTable);
    }
    panel->update();
    return true;
}

bool TCSVMainForm::CurrentPlotIsMap() const
{
    const MapPanel *panel = map_->PanelMap();
    return Pages()->currentWidget() == map_ && panel->PictureShown() && !panel->Picture().isNull();
}

void TCSVMainForm::PaintCurrentPlot(QPainter &painter, const QRect &target) const
{
    if (target.isEmpty())
        return;
    if (CurrentPlotIsMap()) {
        painter.drawImage(target, map_->PanelMap()->Picture());
        return;
    }
    // The chart laid out afresh at the rectangle's size, so its text keeps its size.
    painter.drawPixmap(target, xyPlot_->Chart1()->toPixmap(target.width(), target.height()));
}
