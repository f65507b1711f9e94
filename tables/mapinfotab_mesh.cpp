/*
 * Turns the mesh that ReadMesh supplies into polygons: either outlines of the whole mesh and its
 * core, or one rectangle for each cell of a plan or section. Each build reads the mesh afresh and
 * drops the earlier polygons before adding its own to Features. The cell views also set
 * WorldExtents from their corner nodes.
 */
#include "tables/mapinfotab.h"

#include <cstdio>

namespace {

// Where the core of one axis starts, how long it is and its cell width: the first run of equal
// neighbouring widths.
struct CoreRun {
    // Start is a coordinate, the others are lengths, and Total covers all widths. Without two
    // equal neighbours Start stays at the origin and the core has no length.
    double Start = 0;
    double Length = 0;
    double CellWidth = 0;
    double Total = 0;
};

// One pass over the widths. From origin 0 the widths 40, 20, 10, 10, 10, 20 give Start 60, Length
// 30, CellWidth 10 and Total 110.
CoreRun FindCore(double origin, const std::vector<double> &widths)
{
    CoreRun core;
    core.Start = origin;
    bool found = false, running = false, first = true;
    double before = 0; // widths before the current cell
    double previous = 0;
    for (const double w : widths) {
        core.Total += w;
        // The second cell of a pair reveals the run, so the start steps back over the previous
        // cell and the length begins at two cells. Once found is set, later runs are ignored, even
        // longer ones.
        if (!found && !first && w == previous) {
            found = running = true;
            core.Start = origin + before - previous;
            core.CellWidth = previous;
            core.Length = 2.0 * previous;
        } else if (running && w == previous) {
            core.Length += w;
        } else if (running) {
            running = false;
        }
        before += w;
        previous = w;
        first = false;
    }
    return core;
}

std::unique_ptr<POLYGON> Rectangle(double x0, double y0, double x1, double y1)
{
    auto polygon = std::make_unique<POLYGON>();
    polygon->AddPoint(x0, y0);
    polygon->AddPoint(x1, y0);
    polygon->AddPoint(x1, y1);
    polygon->AddPoint(x0, y1);
    polygon->Close();
    return polygon;
}

} // namespace

// Produces two features, Total and then Core. A mesh without widths still yields both, each shrunk
// to the origin.
bool TabGrid::BuildMeshOutline()
{
    ReadMesh();
    ClearPolygons();
    const CoreRun x = FindCore(Mesh.OriginX, Mesh.WidthsX);
    const CoreRun y = FindCore(Mesh.OriginY, Mesh.WidthsY);
    const double ox = Mesh.OriginX, oy = Mesh.OriginY;

    auto total = std::make_unique<POLYGON>();
    for (const FPoint &p : {FPoint(ox, oy), FPoint(ox, oy + y.Total), FPoint(ox + x.Total, oy + y.Total),
                            FPoint(ox + x.Total, oy), FPoint(ox, oy)})
        total->AddPoint(p.x, p.y);
    total->texts.push_back("Total");
    Features.push_back(std::move(total));

    auto core = std::make_unique<POLYGON>();
    for (const FPoint &p : {FPoint(x.Start, y.Start), FPoint(x.Start, y.Start + y.Length),
                            FPoint(x.Start + x.Length, y.Start + y.Length),
                            FPoint(x.Start + x.Length, y.Start), FPoint(x.Start, y.Start)})
        core->AddPoint(p.x, p.y);
    char label[96];
    // The widths name the core's cells along each axis; an axis without a run shows 0.00. A label
    // too long for the buffer is cut.
    std::snprintf(label, sizeof label, "Core %.2f X, %.2f Y", x.CellWidth, y.CellWidth);
    core->texts.push_back(label);
    Features.push_back(std::move(core));
    return true;
}

// View 0 is the plan, with a along X and b along Y; view 1 shows X against Z and view 2 shows Y
// against Z. A refused or empty mesh returns false with the earlier polygons already gone.
bool TabGrid::BuildMeshCells(int view)
{
    ReadMesh();
    ClearPolygons();
    // A few bytes of mesh text can ask for 2^40 cells: refused before anything is built.
    const MeshAxis across = view == 2 ? MeshAxis::Y : MeshAxis::X;
    if (!MeshFault(Mesh, {across, view == 0 ? MeshAxis::Y : MeshAxis::Z}, MaxMeshViewCells).empty())
        return false;
    const int nx = static_cast<int>(Mesh.WidthsX.size());
    const int ny = static_cast<int>(Mesh.WidthsY.size());
    const int nz = static_cast<int>(Mesh.WidthsZ.size());
    // The view's node at (a, b) as its horizontal and vertical coordinate.
    const auto node = [&](int a, int b, double &h, double &v) {
        double x = 0, y = 0, z = 0;
        if (view == 0) {
            MeshNodeXY(Mesh, a, b, h, v);
            return;
        }
        // A section lies at node 0 of the axis it does not show.
        MeshNodeXYZ(Mesh, view == 1 ? a : 0, view == 2 ? a : 0, b, x, y, z);
        h = view == 1 ? x : y;
        v = z;
    };
    // These count cells. The nodes number one more on each axis, so a + 1 and b + 1 below stay
    // within them.
    const int na = view == 2 ? ny : nx;
    const int nb = view == 0 ? ny : nz;
    for (int a = 0; a < na; ++a)
        for (int b = 0; b < nb; ++b) {
            double h0 = 0, v0 = 0, h1 = 0, v1 = 0;
            node(a, b, h0, v0);
            node(a + 1, b + 1, h1, v1);
            auto cell = Rectangle(h0, v0, h1, v1);
            // The texts count from 1: the cell at a = 0, b = 0 carries 1 and 1.
            cell->texts = {std::to_string(a + 1), std::to_string(b + 1)};
            Features.push_back(std::move(cell));
        }
    // Two opposite corner nodes span the view. Both are added to each range, so an axis whose
    // coordinates fall with the index works as well.
    double h0 = 0, v0 = 0, h1 = 0, v1 = 0;
    node(0, 0, h0, v0);
    node(na, nb, h1, v1);
    WorldExtents[0].Reset();
    WorldExtents[1].Reset();
    WorldExtents[0].Add(static_cast<float>(h0));
    WorldExtents[0].Add(static_cast<float>(h1));
    WorldExtents[1].Add(static_cast<float>(v0));
    WorldExtents[1].Add(static_cast<float>(v1));
    return !Features.empty();
}

bool TabGrid::BuildMeshPlanCells()
{
    return BuildMeshCells(0);
}

bool TabGrid::BuildMeshSectionXZ()
{
    return BuildMeshCells(1);
}

bool TabGrid::BuildMeshSectionYZ()
{
    return BuildMeshCells(2);
}
