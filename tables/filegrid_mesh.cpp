#include "tables/filegrid.h"

#include "core/myutils_convert.h"

#include <algorithm>

namespace {

// Widths kept per axis at the most, so that a corrupt count or repeat cannot exhaust memory.
constexpr size_t MaxMeshWidths = size_t(1) << 20;

class WidthSink {
public:
    explicit WidthSink(mesh &m) : m_(m) {}
    // Adds n widths w, in order: first to the x list, then y, then z; later ones are dropped.
    void Add(int64_t n, float w)
    {
        const int64_t x = std::max<int64_t>(m_.CountX, 0);
        const int64_t y = std::max<int64_t>(m_.CountY, 0);
        const int64_t z = std::max<int64_t>(m_.CountZ, 0);
        int64_t from = m_.ValueCount; // widths before this run
        const int64_t to = from + n;
        Fill(m_.WidthsX, from, to, 0, x, w);
        Fill(m_.WidthsY, from, to, x, x + y, w);
        Fill(m_.WidthsZ, from, to, x + y, x + y + z, w);
        m_.ValueCount = static_cast<int32_t>(std::min<int64_t>(to, INT32_MAX));
    }

private:
    // The run (from, to] of width numbers that falls in (lo, hi] goes to the list.
    static void Fill(std::vector<float> &list, int64_t from, int64_t to, int64_t lo, int64_t hi, float w)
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
double SumWidths(const std::vector<float> &widths, int count)
{
    double sum = 0;
    const size_t n = std::min(widths.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i)
        sum += widths[i];
    return sum;
}

} // namespace

void FileGrid::ReadMesh()
{
    if (Mesh.Loaded)
        return;
    Mesh.CountX = GetCellInt(0, 0, 0);
    Mesh.CountY = GetCellInt(1, 0, 0);
    Mesh.CountZ = GetCellInt(2, 0, 0);
    Mesh.OriginX = GetCellFloat(0, 1);
    Mesh.OriginY = GetCellFloat(1, 1);
    Mesh.OriginZ = GetCellFloat(2, 1);
    Mesh.ValueCount = 0;
    WidthSink sink(Mesh);
    for (int row = 2; row < RowCount; ++row)
        ForEachCellOfRow(row, [&sink](int, std::string_view cell) {
            if (cell.empty())
                return;
            double w = 0;
            if (TryParseDouble(cell, w)) {
                sink.Add(1, static_cast<float>(w));
                return;
            }
            const size_t star = cell.find('*');
            if (star == std::string_view::npos)
                return;
            const int n = StrToIntDefault(cell.substr(0, star), 0);
            if (n > 0 && TryParseDouble(cell.substr(star + 1), w))
                sink.Add(n, static_cast<float>(w));
        });
    Mesh.Loaded = true;
}

void MeshNodeXY(const mesh &m, int i, int j, double &x, double &y)
{
    x = m.OriginX + SumWidths(m.WidthsX, i);
    y = m.OriginY + SumWidths(m.WidthsY, j);
}

void MeshNodeXYZ(const mesh &m, int i, int j, int k, double &x, double &y, double &z)
{
    MeshNodeXY(m, i, j, x, y);
    z = m.OriginZ - SumWidths(m.WidthsZ, k);
}
