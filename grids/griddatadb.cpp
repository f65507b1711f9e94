#include "grids/griddatadb.h"

#include "platform/uitext.h"

#include <QFile>

#include <cstring>

namespace {

constexpr qint64 HeaderBytes = 168;
constexpr qint64 CellsAt = 512;
// Beyond this a header is taken as damaged rather than allocated.
constexpr int64_t MaxCells = int64_t{1} << 31;

template <typename T> T At(const QByteArray &bytes, int offset)
{
    T value;
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

bool IsGrd(const std::string &ext)
{
    return QString::compare(ToUi(ext), QStringLiteral(".grd"), Qt::CaseInsensitive) == 0;
}

} // namespace

void GridDataDB::SetFileName(const std::string &fileName, const std::string &extension)
{
    FileName = fileName;
    FileExt = extension;
}

bool GridDataDB::ReadGridHeader(const std::string &fileName)
{
    return Read(fileName, false);
}

bool GridDataDB::ReadGrid(const std::string &fileName)
{
    FileName = fileName;
    if (Loaded == 0)
        Read(fileName, true);
    return Loaded != 0;
}

bool GridDataDB::Read(const std::string &fileName, bool cells)
{
    if (!IsGrd(FileExt))
        return false;
    QFile file(ToUi(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(HeaderBytes);
    if (header.size() != HeaderBytes)
        return false;
    cellStorage = At<int32_t>(header, 0);
    dataType = At<int32_t>(header, 4);
    cellsPerLine = At<int32_t>(header, 8);
    NoLines = At<int32_t>(header, 12);
    StorageType = At<int32_t>(header, 16);
    xCellSize = At<double>(header, 20);
    yCellSize = At<double>(header, 28);
    XOrigin = At<double>(header, 36);
    YOrigin = At<double>(header, 44);
    ReadMinVal = At<float>(header, 160);
    ReadMaxVal = At<float>(header, 164);
    const int64_t count = int64_t{cellsPerLine} * NoLines;
    // Compressed grids and other cell types are not read as floats.
    if (cellStorage != 4 || cellsPerLine <= 0 || NoLines <= 0 || count > MaxCells)
        return false;
    if (cells) {
        std::vector<float> values(static_cast<size_t>(count));
        const auto bytes = static_cast<qint64>(count * 4);
        if (!file.seek(CellsAt) || file.read(reinterpret_cast<char *>(values.data()), bytes) != bytes)
            return false;
        Cells = std::move(values);
        Loaded = 1;
    }
    ComputeExtents();
    return true;
}

void GridDataDB::ComputeExtents()
{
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
        GridMinNorth = (NoLines - 1) * yCellSize + YOrigin;
        GridMaxNorth = YOrigin;
        ImageMaxNorth = YOrigin - yCellSize * h;
        ImageMinNorth = NoLines * yCellSize + ImageMaxNorth;
    }
}

int GridDataDB::XToColumn(double x) const
{
    if (x < ImageMinEast || x > ImageMaxEast || ImageMaxEast == ImageMinEast)
        return -1;
    return static_cast<int>((x - ImageMinEast) / (ImageMaxEast - ImageMinEast) * cellsPerLine);
}

int GridDataDB::YToRow(double y) const
{
    if (y < ImageMinNorth || y > ImageMaxNorth || ImageMaxNorth == ImageMinNorth)
        return -1;
    return static_cast<int>((y - ImageMinNorth) / (ImageMaxNorth - ImageMinNorth) * NoLines);
}

float GridDataDB::ValueAt(double east, double north) const
{
    const int c = XToColumn(east);
    const int r = YToRow(north);
    if (Loaded == 0 || c < 0 || r < 0 || c >= cellsPerLine || r >= NoLines)
        return -1e32f;
    return Cells[static_cast<size_t>(r) * static_cast<size_t>(cellsPerLine) + static_cast<size_t>(c)];
}

bool GridExtentsContain(double xmin, double xmax, double ymin, double ymax, double x, double y)
{
    return xmin <= x && x <= xmax && ymin <= y && y <= ymax;
}
