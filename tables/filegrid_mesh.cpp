/*
 * Turns the rows of a parsed table into a 3D mesh of cell counts, an origin and per-axis width
 * lists, and derives node coordinates and plane outlines from it. Reading feeds the cells, as
 * numbers or repeats, through a sink that deals them out to x, y and z by their running position.
 * The node functions and the plane writer then add up those widths, with z going down from the
 * origin. The counts are what the table claims and the lists what it gave, so MeshFault compares
 * the two before planes are written.
 */
#include "tables/filegrid.h"

#include "core/myfile.h"
#include "core/myutils_convert.h"
#include "platform/interaction.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>

namespace {

// Widths kept per axis at the most, so that a corrupt count or repeat cannot exhaust memory.
constexpr size_t MaxMeshWidths = size_t(1) << 20;

// Sorts widths to their axes by position alone: ValueCount is the number of the last width taken,
// and it keeps its place from one Add to the next.
class WidthSink {
public:
    explicit WidthSink(mesh &m) : m_(m) {}
    // Adds n widths w, in order: first to the x list, then y, then z; later ones are dropped.
    void Add(int64_t n, double w)
    {
        const int64_t x = std::max<int64_t>(m_.CountX, 0);
        const int64_t y = std::max<int64_t>(m_.CountY, 0);
        const int64_t z = std::max<int64_t>(m_.CountZ, 0);
        // With counts 2, 3 and 1 and one width already taken, a run of 4 covers numbers 2 to 5:
        // Fill gives one to x (0, 2], three to y (2, 5] and none to z (5, 6].
        int64_t from = m_.ValueCount; // widths before this run
        const int64_t to = from + n;
        Fill(m_.WidthsX, from, to, 0, x, w);
        Fill(m_.WidthsY, from, to, x, x + y, w);
        Fill(m_.WidthsZ, from, to, x + y, x + y + z, w);
        // The full run is counted, even widths that Fill dropped, so a capped axis does not push
        // its surplus into the next one. The sum is made in 64 bits and held at INT32_MAX to fit
        // the field.
        m_.ValueCount = static_cast<int32_t>(std::min<int64_t>(to, INT32_MAX));
    }

private:
    // The run (from, to] of width numbers that falls in (lo, hi] goes to the list.
    static void Fill(std::vector<double> &list, int64_t from, int64_t to, int64_t lo, int64_t hi, double w)
    {
        const int64_t first = std::max(from, lo);
        const int64_t last = std::min(to, hi);
        if (last > first) {
            const size_t room = MaxMeshWidths - std::min(list.size(), MaxMeshWidths);
            list.insert(list.end(), std::min(static_cast<size_t>(last - first), room), w);
        }
    }
    mesh &m_;
};

// The first count widths (fewer when the list is shorter).
double SumWidths(const std::vector<double> &widths, int count)
{
    // A negative count gives 0, and a count past the list gives the full extent.
    double sum = 0;
    const size_t n = std::min(widths.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i)
        sum += widths[i];
    return sum;
}

} // namespace

void FileGrid::ReadMesh()
{
    // The sink appends to the width lists, so a second pass would double them.
    if (Mesh.Loaded)
        return;
    // Row 0 holds the three counts and row 1 the origin. The counts must be set before the first
    // width arrives, because the sink divides the widths by them.
    Mesh.CountX = GetCellInt(0, 0, 0);
    Mesh.CountY = GetCellInt(1, 0, 0);
    Mesh.CountZ = GetCellInt(2, 0, 0);
    Mesh.OriginX = GetCellDouble(0, 1);
    Mesh.OriginY = GetCellDouble(1, 1);
    Mesh.OriginZ = GetCellDouble(2, 1);
    Mesh.ValueCount = 0;
    WidthSink sink(Mesh);
    for (int row = 2; row < RowCount; ++row)
        ForEachCellOfRow(row, [&sink](int, std::string_view cell) {
            if (cell.empty())
                return;
            double w = 0;
            if (TryParseDouble(cell, w)) {
                sink.Add(1, w);
                return;
            }
            const size_t star = cell.find('*');
            if (star == std::string_view::npos)
                return;
            // A repeat such as '3*2.5' adds three widths of 2.5. A cell with a count of zero or
            // less, or without a number after the star, adds nothing and does not advance the
            // position.
            const int n = StrToIntDefault(cell.substr(0, star), 0);
            if (n > 0 && TryParseDouble(cell.substr(star + 1), w))
                sink.Add(n, w);
        });
    Mesh.Loaded = true;
}

void MeshNodeXY(const mesh &m, int i, int j, double &x, double &y)
{
    x = m.OriginX + SumWidths(m.WidthsX, i);
    y = m.OriginY + SumWidths(m.WidthsY, j);
}

// Depth grows with k while z falls: from an origin at 100 with widths 5 and 10, k = 2 gives 85.
void MeshNodeXYZ(const mesh &m, int i, int j, int k, double &x, double &y, double &z)
{
    MeshNodeXY(m, i, j, x, y);
    z = m.OriginZ - SumWidths(m.WidthsZ, k);
}

namespace {

using Rectangle = std::array<std::array<double, 3>, 4>;

double Total(const std::vector<double> &widths)
{
    double sum = 0;
    for (double w : widths)
        sum += w;
    return sum;
}

} // namespace

bool FileGrid::WriteXYZPlanes(const std::string &fileName)
{
    ReadMesh();
    if (Mesh.WidthsX.empty() && Mesh.WidthsY.empty() && Mesh.WidthsZ.empty()) {
        ShowError("The mesh planes were not written: " + FileName + " holds no mesh", "File Error");
        return false;
    }
    // An axis without widths gets no planes and no check, and its extent is 0, so the rectangles
    // of the other axes collapse along it.
    std::vector<MeshAxis> given;
    for (const auto &[axis, widths] :
         {std::pair{MeshAxis::X, &Mesh.WidthsX}, std::pair{MeshAxis::Y, &Mesh.WidthsY},
          std::pair{MeshAxis::Z, &Mesh.WidthsZ}})
        if (!widths->empty())
            given.push_back(axis);
    // Each axis is checked by itself with the largest limit, so too few widths are a fault here
    // but the number of cells is not.
    for (const MeshAxis axis : given)
        if (const std::string fault = MeshFault(Mesh, {axis}, INT64_MAX); !fault.empty()) {
            ShowError("The mesh planes were not written: " + FileName + " is no usable mesh: " + fault,
                      "File Error");
            return false;
        }
    const double x0 = Mesh.OriginX, y0 = Mesh.OriginY, z0 = Mesh.OriginZ;
    const double X = Total(Mesh.WidthsX), Y = Total(Mesh.WidthsY), Z = Total(Mesh.WidthsZ);
    MyFile file(fileName);
    bool written = file.OpenWrite(false);
    // Written a block at a time: a mesh of a million widths per axis makes a file of hundreds of MB.
    std::string out = "X,Y,Z,Line,Plane\n";
    const auto flush = [&](size_t above) {
        if (out.size() > above) {
            written = written && file.Write(out);
            out.clear();
        }
    };
    int line = 0;
    // One closed rectangle per plane: at the origin, then after each width in turn (none without widths).
    const auto family = [&](const std::vector<double> &widths, double from, double sign, int plane,
                            auto corners) {
        if (widths.empty())
            return;
        // Widths 10 and 20 from an origin at 100 give planes at 100, 110 and 130, one more than
        // the widths. A failed write ends the loop.
        double at = from;
        for (size_t i = 0; written && i <= widths.size(); ++i) {
            if (i > 0)
                at += sign * widths[i - 1];
            const Rectangle r = corners(at);
            ++line;
            for (int v = 0; v < 5; ++v) {
                // The fifth vertex is the first corner again, which closes the outline.
                const auto &c = r[static_cast<size_t>(v % 4)];
                char text[160];
                const int n =
                    std::snprintf(text, sizeof text, "%.2f,%.2f,%.2f,%d,%d\n", c[0], c[1], c[2], line, plane);
                // snprintf returns the length it needed, or a negative number on error; the clamp
                // keeps the append inside the buffer.
                out.append(text, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
            }
            flush(size_t(1) << 16);
        }
    };
    family(Mesh.WidthsX, x0, 1, 1, [&](double x) {
        return Rectangle{{{x, y0, z0}, {x, y0 + Y, z0}, {x, y0 + Y, z0 - Z}, {x, y0, z0 - Z}}};
    });
    family(Mesh.WidthsY, y0, 1, 2, [&](double y) {
        return Rectangle{{{x0, y, z0}, {x0 + X, y, z0}, {x0 + X, y, z0 - Z}, {x0, y, z0 - Z}}};
    });
    family(Mesh.WidthsZ, z0, -1, 3, [&](double z) {
        return Rectangle{{{x0, y0, z}, {x0 + X, y0, z}, {x0 + X, y0 + Y, z}, {x0, y0 + Y, z}}};
    });
    flush(0);
    // Close comes first in the condition so that it runs even after a failed write, and its own
    // failure counts too.
    written = file.Close() && written;
    if (!written)
        ShowError("Can't write file: " + fileName + ": " + file.Error(), "File Error");
    return written;
}

// Returns the first fault found, in the order of the axes given, or an empty string when there is
// none.
std::string MeshFault(const mesh &m, std::initializer_list<MeshAxis> axes, int64_t maxCells)
{
    int64_t cells = 1;
    for (const MeshAxis axis : axes) {
        const char *name = axis == MeshAxis::X ? "x" : axis == MeshAxis::Y ? "y" : "z";
        const int32_t count = axis == MeshAxis::X ? m.CountX : axis == MeshAxis::Y ? m.CountY : m.CountZ;
        const size_t widths = (axis == MeshAxis::X   ? m.WidthsX
                               : axis == MeshAxis::Y ? m.WidthsY
                                                     : m.WidthsZ)
                                  .size();
        if (count <= 0)
            return std::string("it has no cells along ") + name;
        if (widths < static_cast<size_t>(count))
            return "it claims " + std::to_string(count) + " cells along " + name + " but its file gives " +
                   std::to_string(widths) + " widths";
        // Dividing first avoids overflow, and count is above 0 by now. With a limit of 1000, 20 by
        // 30 makes 600; a third count of 2 finds 600 > 500 and sets 1001, which stays above the
        // limit for any further axis.
        cells = cells > maxCells / count ? maxCells + 1 : cells * count;
    }
    if (cells > maxCells)
        return "it has more than " + std::to_string(maxCells) + " cells, the most that are built";
    return {};
}
