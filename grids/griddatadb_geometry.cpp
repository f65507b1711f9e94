// Cell access and the conversions between cell indices, world coordinates and image pixels.

#include "core/inlines.h"
#include "grids/griddatadb.h"

#include <cmath>
#include <optional>

namespace {

// Truncation toward zero that stays defined for any double.
int Trunc(double v)
{
    return TruncSaturated<int>(v);
}

} // namespace

// Callers lean on these bounds tests: the converters may hand over -1 or an index one past the
// end, and either comes back as -1e32.
float GridDataDB::GetCell(int c, int r) const
{
    if (Loaded == 0 || !Cells || r < 0 || r >= NoLines || c < 0 || c >= cellsPerLine)
        return -1e32f;
    return GetCellFast(c, r);
}

// Takes the value of the cell whose footprint holds the point, with no interpolation between
// neighbours.
float GridDataDB::ValueAt(double x, double y) const
{
    return GetCell(XToColumn(x), YToRow(y));
}

float GridDataDB::GetCellAtPixel(int px, int py) const
{
    if (ImageWidth < 1)
        return -1e32f;
    return GetCell(PixelToColumn(px), PixelToRow(py));
}

double GridDataDB::ColumnToX(int c) const
{
    // Off the grid the answer is the grid's NoDataValue, not -1e32. On it, the result is the
    // cell's centre, since ComputeExtents puts the image edge half a cell before XOrigin.
    if (c < 0 || c >= cellsPerLine)
        return NoDataValue;
    return c * xCellSize + XOrigin;
}

double GridDataDB::RowToY(int r) const
{
    if (r < 0 || r >= NoLines)
        return NoDataValue;
    return r * yCellSize + YOrigin;
}

int GridDataDB::XToColumn(double x) const
{
    // Written as a negated range test so that a NaN fails it too. Equal edges would divide by zero
    // below.
    if (!(x >= ImageMinEast && x <= ImageMaxEast) || ImageMaxEast == ImageMinEast)
        return -1;
    // With 10 columns from 0 to 100, x = 35 gives 3.5 and so column 3. x = 100, the edge itself,
    // gives 10, one past the last column, which GetCell turns away.
    return Trunc((x - ImageMinEast) / (ImageMaxEast - ImageMinEast) * cellsPerLine);
}

int GridDataDB::YToRow(double y) const
{
    if (!(y >= ImageMinNorth && y <= ImageMaxNorth) || ImageMaxNorth == ImageMinNorth)
        return -1;
    // Row 0 lies at the southern edge for storage type 1 and at the northern edge for type -2.
    const double fromEdge = StorageType == -2 ? ImageMaxNorth - y : y - ImageMinNorth;
    return Trunc(fromEdge / (ImageMaxNorth - ImageMinNorth) * NoLines);
}

std::optional<double> GridDataDB::PixelEast(int px) const
{
    if (ImageWidth < 2)
        return std::nullopt;
    // Dividing by ImageWidth - 1 puts the first and last pixels exactly on the image edges: over 0
    // to 100 with 101 pixels, pixel 50 lies at 50. PixelToColumn divides by the full width
    // instead, because it treats pixels as blocks.
    return ImageMinEast + static_cast<double>(px) / (ImageWidth - 1) * (ImageMaxEast - ImageMinEast);
}

std::optional<double> GridDataDB::PixelNorth(int py) const
{
    if (ImageHeight < 2)
        return std::nullopt;
    // Pixel rows count downwards, so row 0 gives ImageMaxNorth and row ImageHeight - 1 gives
    // ImageMinNorth.
    return ImageMinNorth +
           static_cast<double>(ImageHeight - 1 - py) / (ImageHeight - 1) * (ImageMaxNorth - ImageMinNorth);
}

// Outside describes only the latest conversion, as PixelToY resets the same flag; read it before
// converting the other coordinate.
double GridDataDB::PixelToX(int px)
{
    Outside = 0;
    // Pixel 0 of an image one pixel wide passes the range test but gets nothing from PixelEast, so
    // it too ends as outside.
    if (px >= 0 && px < ImageWidth)
        if (const std::optional<double> east = PixelEast(px))
            return *east;
    Outside = 1;
    return -1e32;
}

double GridDataDB::PixelToY(int py)
{
    Outside = 0;
    if (py >= 0 && py < ImageHeight)
        if (const std::optional<double> north = PixelNorth(py))
            return *north;
    Outside = 1;
    return -1e32;
}

int GridDataDB::PixelToColumn(int px) const
{
    if (ImageWidth < 1)
        return 0;
    // The narrowing to float absorbs rounding error before truncation: pixel 29 of 100 over 100
    // columns is 28.999999999999996 as a double and would fall into column 28.
    return Trunc(static_cast<float>(static_cast<double>(px) / ImageWidth * cellsPerLine));
}

int GridDataDB::PixelToRow(int py) const
{
    if (ImageHeight < 1 || NoLines < 1)
        return -1;
    const int fromTop = Trunc(static_cast<double>(py) / ImageHeight * NoLines);
    // Pixel row 0 is the northern edge: the last row of type 1, the first of type -2.
    return StorageType == -2 ? fromTop : NoLines - fromTop - 1;
}

int GridDataDB::ColumnToPixel(int c) const
{
    if (ImageWidth < 1 || cellsPerLine < 1)
        return 0;
    return Trunc(static_cast<float>(static_cast<double>(c) * ImageWidth / cellsPerLine));
}

int GridDataDB::RowToPixel(int r) const
{
    if (ImageHeight < 1 || NoLines < 1)
        return 0;
    // The lowest pixel row of the cell's block, for either type.
    if (StorageType == -2)
        return Trunc(static_cast<double>(r + 1) * ImageHeight / NoLines) - 1;
    // With 100 pixel rows and 10 grid rows, type 1 puts row 0 at pixel 99 and row 9 at pixel 9;
    // type -2 puts row 0 at pixel 9.
    return ImageHeight - Trunc(static_cast<double>(r) * ImageHeight / NoLines) - 1;
}

// The Grid limits run through the centres of the outer cells, the Image limits along their outer
// edges. With XOrigin 5, cell size 10 and 10 columns that is 5 to 95 and 0 to 100. XToColumn,
// YToRow and the pixel conversions to world coordinates read the Image limits, so call this
// whenever origin, cell size or dimensions change.
void GridDataDB::ComputeExtents()
{
    if (Loaded != 1)
        return;
    constexpr double h = 0.5;
    if (StorageType != 1 && StorageType != -2)
        return;
    GridMinEast = XOrigin;
    GridMaxEast = (cellsPerLine - 1) * xCellSize + XOrigin;
    ImageMinEast = XOrigin - xCellSize * h;
    ImageMaxEast = cellsPerLine * xCellSize + ImageMinEast;
    if (StorageType == 1) {
        GridMinNorth = YOrigin;
        GridMaxNorth = (NoLines - 1) * yCellSize + YOrigin;
        ImageMinNorth = YOrigin - yCellSize * h;
        ImageMaxNorth = NoLines * yCellSize + ImageMinNorth;
    } else {
        // Here yCellSize is negative, so the origin is the northern end: YOrigin 95, size -10 and
        // 10 rows give centres from 5 to 95 and edges from 0 to 100.
        GridMinNorth = (NoLines - 1) * yCellSize + YOrigin;
        GridMaxNorth = YOrigin;
        ImageMaxNorth = YOrigin - yCellSize * h;
        ImageMinNorth = NoLines * yCellSize + ImageMaxNorth;
    }
}

// The aspects use the cells' extents: a grid held from the north has a negative cell height.
void GridDataDB::FitImageToBox(int boxWidth, int boxHeight)
{
    if (boxHeight == 0 || NoLines == 0 || yCellSize == 0)
        return;
    const float cellAspect = static_cast<float>(std::fabs(xCellSize / yCellSize));
    const float gridAspect = static_cast<float>(static_cast<double>(cellsPerLine) / NoLines);
    const float boxAspect = static_cast<float>(static_cast<double>(boxWidth) / boxHeight);
    // The left side is the grid's width over its height in world units. A grid of 200 by 100
    // square cells in a 300 by 300 box gives 2 against 1, so the width is the limit and the image
    // becomes 300 by 150.
    if (cellAspect * gridAspect >= boxAspect)
        SetImageWidth(boxWidth);
    else
        SetImageHeight(boxHeight);
}

void GridDataDB::SetImageWidth(int w)
{
    if (NoLines == 0 || yCellSize == 0)
        return;
    const float a = static_cast<float>(static_cast<double>(cellsPerLine) / NoLines);
    const float b = static_cast<float>(std::fabs(xCellSize / yCellSize));
    ImageWidth = w;
    ImageHeight = Trunc(w / a / b);
}

void GridDataDB::SetImageHeight(int h)
{
    if (cellsPerLine == 0 || xCellSize == 0)
        return;
    const float a = static_cast<float>(static_cast<double>(NoLines) / cellsPerLine);
    const float b = static_cast<float>(std::fabs(yCellSize / xCellSize));
    ImageHeight = h;
    ImageWidth = Trunc(h / a / b);
}
