// Vector data drawn over the rendered grid: tables, contour and point files, single polygons and the
// profile line, all in the grid's world window so that they line up with the cell edges.

#include "core/myutils_files.h"
#include "grids/griddatadb.h"
#include "tables/mapinfotab.h"

#include <QPainter>

// Uses the outer cell edges, not the cell centres, because the picture covers whole cells. The
// Reset calls discard the earlier range, which would otherwise widen the result.
void GridDataDB::SetWorldWindow(MinMax &x, MinMax &y) const
{
    x.Reset();
    x.Add(static_cast<float>(ImageMinEast));
    x.Add(static_cast<float>(ImageMaxEast));
    y.Reset();
    y.Add(static_cast<float>(ImageMinNorth));
    y.Add(static_cast<float>(ImageMaxNorth));
}

void GridDataDB::LoadOverlay(const std::string &tableName)
{
    // A missing file leaves the earlier overlay in place.
    if (!AnsiFileExists(tableName))
        return;
    // The table is kept even if DrawOverlay then declines to draw it.
    Overlay = std::make_unique<TabGrid>(tableName, true, false, false, false, false, false);
    DrawOverlay(Overlay.get());
}

bool GridDataDB::DrawOverlay(TabGrid *table)
{
    if (!table || !table->Loaded || !table->Vector || Image.isNull())
        return false;
    table->Labels = false;
    table->CoordSysCaption = false;
    // Clearing the canvas would wipe out the grid picture underneath.
    table->ClearCanvas = false;
    table->CellEdges = true;
    // Replaces the table's own extents, so it has to come before DrawTab.
    SetWorldWindow(table->WorldExtents[0], table->WorldExtents[1]);
    return table->DrawTab(&Image);
}

void GridDataDB::LoadConOverlay(const std::string &fileName)
{
    if (!AnsiFileExists(fileName))
        return;
    ConOverlay = std::make_unique<TabGrid>(fileName, true, false, false, false, false, false);
    DrawOverlay(ConOverlay.get());
}

void GridDataDB::LoadIpdOverlay(const std::string &fileName)
{
    if (!AnsiFileExists(fileName))
        return;
    PointOverlay = std::make_unique<TabGrid>(fileName, true, false, false, false, false, false);
    DrawOverlay(PointOverlay.get());
}

// The caller's polygon keeps the grid's window and the cell edge setting after drawing.
void GridDataDB::DrawPolygon(POLYGON *polygon)
{
    if (!polygon || Image.isNull())
        return;
    SetWorldWindow(polygon->extents[0], polygon->extents[1]);
    polygon->cellEdges = true;
    QPainter painter(&Image);
    polygon->Draw(&painter);
}

void GridDataDB::DrawVectorOverlay()
{
    if (!Profile)
        return;
    // Starting from the saved picture removes the previous profile line, along with anything else
    // drawn on Image since it was saved.
    Image = SavedImage;
    SetWorldWindow(Profile->plan.world[0], Profile->plan.world[1]);
    Profile->plan.cellEdges = true;
    Profile->Draw(&Image);
}

void GridDataDB::RestorePicture()
{
    Image = SavedImage;
}
