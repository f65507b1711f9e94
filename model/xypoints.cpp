/*
 * Reads point tables into memory and paints one kind of them on a canvas. Both loaders first
 * resolve the name to a file on disk, then walk a grid of its cells and keep the rows whose two
 * coordinates parse. One adds to what its object holds, so several files can build up one set with
 * common ranges; the other starts its list afresh.
 */
#include "model/xypoints.h"

#include "core/constants.h"
#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "model/canvas.h"
#include "tables/filegrid.h"

namespace {

// The file as it lies on disk, letter case of its name ignored; nothing when there is no such file.
std::optional<std::string> ExistingFile(const std::string &file)
{
    auto onDisk = ResolvePathCase(LocalPath(file));
    if (!onDisk || !AnsiFileExists(*onDisk))
        return std::nullopt;
    return onDisk;
}

} // namespace

bool XYPoints::LoadFile(const std::string &file)
{
    const auto onDisk = ExistingFile(file);
    if (!onDisk)
        return false;
    FileGrid grid(*onDisk);
    std::string text;
    int eastColumn = -1, northColumn = -1, row = -1;
    grid.SearchCells("east", text, eastColumn, row, false, -1, -1, -1, 0, 0, false);
    grid.SearchCells("north", text, northColumn, row, false, -1, -1, -1, 0, 0, false);
    // Checked before the first append, so a false result leaves points and ranges as they were.
    if (!grid.IsValidColumn(eastColumn) || !grid.IsValidColumn(northColumn))
        return false;
    for (int r = 1; r < grid.RowCount; ++r) {
        const float east = StrToFloatDefault(grid.CellView(eastColumn, r), NullValue);
        const float north = StrToFloatDefault(grid.CellView(northColumn, r), NullValue);
        // NullValue is also the parse default, so a cell holding that very number drops its row
        // too.
        if (east == NullValue || north == NullValue)
            continue;
        points.emplace_back(east, north);
        ranges[0].Add(east);
        ranges[1].Add(north);
    }
    return true;
}

bool LoadPointsFile(XYZPoints &points, const std::string &file)
{
    const auto onDisk = ExistingFile(file);
    if (!onDisk)
        return false;
    FileGrid grid(*onDisk);
    points.clear();
    // Starts at row 0, since no title is required here; a file without usable rows gives an empty
    // list and true.
    for (int r = 0; r < grid.RowCount; ++r) {
        const float east = StrToFloatDefault(grid.CellView(0, r), NullValue);
        const float north = StrToFloatDefault(grid.CellView(1, r), NullValue);
        if (east == NullValue || north == NullValue)
            continue;
        // A third cell that is no number keeps the point, with NullValue as its value.
        points.push_back({east, north, StrToFloatDefault(grid.CellView(2, r), NullValue)});
    }
    return true;
}

void DrawPoints(const XYZPoints &points, Canvas *canvas, int32_t xmin, int32_t xmax, int32_t ymin,
                int32_t ymax, int32_t width, int32_t height)
{
    if (!canvas || xmax == xmin || ymax == ymin)
        return;
    canvas->Pen = CanvasPen{0, 1, PenStyle::Clear, PenMode::Copy};
    canvas->Brush = CanvasBrush{0xFF00FF, BrushStyle::Solid};
    for (const XYZPoint &p : points) {
        const int x = TruncSaturated<int>((p.East - static_cast<double>(xmin)) / (xmax - xmin) * width);
        // North grows upwards but y downwards, hence the subtraction: with ymin 0, ymax 200 and
        // height 100, North 50 gives 100 - 25 = 75.
        const int y =
            TruncSaturated<int>(height - (p.North - static_cast<double>(ymin)) / (ymax - ymin) * height);
        canvas->Ellipse(AddSaturated(x, -3), AddSaturated(y, -3), AddSaturated(x, 3), AddSaturated(y, 3));
    }
}
