/*
 * Holds a grid's state: creating and copying it, its cell buffer, value range and statistics, text
 * reports and cursor markers. The header fields come first, because the buffer's size is the
 * product of cellsPerLine and NoLines, and AllocateCells must succeed before Fill can set a cell.
 * Ranges and statistics are worked out on request and then kept, with CalcRangeValid and the
 * calculator's own counts showing that the work is done. SetNoDataValue drops both, since which
 * cells count as valid depends on that value. Rows may run from the south or the north, told apart
 * by the sign of yCellSize, so grids are compared by their southern row.
 */
#include "grids/griddatadb.h"

#include "core/largepages.h"
#include "core/myutils_convert.h"
#include "core/workers.h"
#include "grids/gridpainting.h"
#include "platform/interaction.h"
#include "tables/mapinfotab.h"

#include <QPainter>

#include <cmath>
#include <cstdio>

// The size travels with the pointer because FreeLarge needs it; AllocateCells also reads it to
// tell whether the buffer held already fits.
void CellDeleter::operator()(float *cells) const
{
    FreeLarge(cells, bytes);
}

GridDataDB::GridDataDB() : Stats(std::make_unique<StatsCalculator>(3.0f))
{
    Histogram.Loaded = 0;
    SetFileName("");
    CreateMarkers();
}

GridDataDB::GridDataDB(const std::string &fileName, bool readNow)
    : Stats(std::make_unique<StatsCalculator>(3.0f))
{
    Histogram.Loaded = 0;
    SetFileName(fileName);
    if (readNow)
        ReadGrid(fileName);
}

// Only the description is copied from memory; the cells come from the other's file, so Loaded
// depends on how that read goes.
GridDataDB::GridDataDB(const GridDataDB &other) : Stats(std::make_unique<StatsCalculator>(3.0f))
{
    CopyFrom(other);
    SetFileName(other.FileName);
    // SetFileName has just taken the extension from the name, which may differ from one set
    // explicitly. It is put back before ReadGrid, which picks the format by FileExt.
    FileExt = other.FileExt;
    ReportErrors = other.ReportErrors;
    ReadGrid(other.FileName);
}

// The result has the other's shape and name but blank cells. If the allocation fails, the grid
// keeps the copied header with Loaded at 0 and no cells.
GridDataDB &GridDataDB::operator=(const GridDataDB &other)
{
    // Without this check, assigning a grid to itself would throw its cells away and blank it.
    if (this == &other)
        return *this;
    Cells.reset();
    SunCompanion.reset();
    Profile.reset();
    Overlay.reset();
    ConOverlay.reset();
    PointOverlay.reset();
    Stats = std::make_unique<StatsCalculator>(3.0f);
    Loaded = 0;
    CopyFrom(other);
    SetFileName(other.FileName);
    FileExt = other.FileExt;
    Outside = 0;
    if (AllocateCells()) {
        Fill(other.NoDataValue);
        Loaded = 1;
    }
    return *this;
}

// Defined here because the header only forward-declares TabGrid, and a unique_ptr needs the
// complete type to delete what it owns.
GridDataDB::~GridDataDB() = default;

// Shared by the copy constructor and the assignment. Cells, statistics, profile and overlays are
// left to the callers; ProgressBar is copied as a plain pointer, so both grids report to the same
// one.
void GridDataDB::CopyFrom(const GridDataDB &other)
{
    CalcMinVal = other.CalcMinVal;
    CalcMaxVal = other.CalcMaxVal;
    DisplayMin = other.DisplayMin;
    DisplayMax = other.DisplayMax;
    CalcRangeValid = other.CalcRangeValid;
    InvertColours = other.InvertColours;
    RecomputeRange = other.RecomputeRange;
    GreyScale = other.GreyScale;
    NoDataValue = other.NoDataValue;
    FileNoDataValue = other.FileNoDataValue;
    Outside = other.Outside;
    ProgressBar = other.ProgressBar;
    DisplayLimit = other.DisplayLimit;
    Histogram = other.Histogram;
    CopyExtents(other.GridMinEast, other.GridMaxEast, other.GridMinNorth, other.GridMaxNorth,
                other.ImageMinEast, other.ImageMaxEast, other.ImageMinNorth, other.ImageMaxNorth);
    CopyHeader(other);
    ImageWidth = other.ImageWidth;
    ImageHeight = other.ImageHeight;
    // The pictures show the other grid's cells, so only their size is carried over.
    Image = QImage();
    SavedImage = QImage();
    CreateMarkers();
}

// Without a buffer the count is 0, which makes the range empty and the null pointer harmless.
// Returns the number of cells set.
int64_t GridDataDB::Fill(float value)
{
    const int64_t n = Cells ? CellCount() : 0;
    std::fill(Cells.get(), Cells.get() + n, value);
    return n;
}

void GridDataDB::SetFileName(const std::string &name)
{
    FileName = name;
    FileParts.Set(name, "");
    FileExt = FileParts.extension;
}

// The order matters: the one-argument form overwrites FileExt with the extension found in the
// name.
void GridDataDB::SetFileName(const std::string &name, const std::string &extension)
{
    SetFileName(name);
    FileExt = extension;
}

// Takes geometry, storage codes and header range, but not the header's spare and user bytes. A
// changed cellsPerLine or NoLines changes CellCount at once, so a buffer already held no longer
// matches until AllocateCells runs.
void GridDataDB::CopyHeader(const GridDataDB &o)
{
    cellStorage = o.cellStorage;
    dataType = o.dataType;
    cellsPerLine = o.cellsPerLine;
    NoLines = o.NoLines;
    StorageType = o.StorageType;
    xCellSize = o.xCellSize;
    yCellSize = o.yCellSize;
    XOrigin = o.XOrigin;
    YOrigin = o.YOrigin;
    ReadMinVal = o.ReadMinVal;
    ReadMaxVal = o.ReadMaxVal;
}

void GridDataDB::CopyExtents(double gridMinEast, double gridMaxEast, double gridMinNorth, double gridMaxNorth,
                             double imageMinEast, double imageMaxEast, double imageMinNorth,
                             double imageMaxNorth)
{
    GridMinEast = gridMinEast;
    GridMaxEast = gridMaxEast;
    GridMinNorth = gridMinNorth;
    GridMaxNorth = gridMaxNorth;
    ImageMinEast = imageMinEast;
    ImageMaxEast = imageMaxEast;
    ImageMinNorth = imageMinNorth;
    ImageMaxNorth = imageMaxNorth;
}

bool GridDataDB::SameCellSize(const GridDataDB &a, const GridDataDB &b)
{
    // Exact and signed: heights of 10 and -10 count as different here, whereas SameDimensions
    // ignores the sign.
    return a.xCellSize == b.xCellSize && a.yCellSize == b.yCellSize;
}

bool GridDataDB::SameDimensions(const GridDataDB &a, const GridDataDB &b)
{
    // The same cells on the ground, however each file stores them (element size, compression, rows
    // from the north or from the south): each row of one lies where a row of the other does. Origins
    // written by other programs may differ in their last digits, so a millionth of a cell counts as the
    // same place.
    const auto near = [](double u, double v, double cell) {
        return std::fabs(u - v) <= 1e-6 * std::fabs(cell);
    };
    // Stored from the north, the last row is the southern one: YOrigin 1000, 11 rows and yCellSize
    // -10 give 1000 + 10 * -10 = 900, which matches a grid stored from the south with YOrigin 900.
    const auto southRow = [](const GridDataDB &g) {
        return g.yCellSize < 0 ? g.YOrigin + (g.NoLines - 1) * g.yCellSize : g.YOrigin;
    };
    return a.cellsPerLine == b.cellsPerLine && a.NoLines == b.NoLines && a.xCellSize == b.xCellSize &&
           std::fabs(a.yCellSize) == std::fabs(b.yCellSize) && near(a.XOrigin, b.XOrigin, a.xCellSize) &&
           near(southRow(a), southRow(b), a.yCellSize);
}

// Rows are mirrored only when the two grids run in opposite directions: with 11 rows, row 0 of one
// is row 10 of the other. Both grids must have the same NoLines.
int GridDataDB::RowOf(const GridDataDB &other, int r) const
{
    return (yCellSize < 0) != (other.yCellSize < 0) ? NoLines - 1 - r : r;
}

bool GridDataDB::AllocateCells(bool prepare)
{
    const int64_t count = CellCount();
    // A buffer of the same size serves again: its pages are made already.
    if (count > 0 && Cells && Cells.get_deleter().bytes == static_cast<size_t>(count) * sizeof(float))
        return true;
    // The old buffer goes before the new one is requested, so the two never take up memory
    // together, and a failure leaves Cells null. An empty shape ends here without a message.
    Cells.reset();
    if (count <= 0)
        return false;
    try {
        const size_t bytes = static_cast<size_t>(count) * sizeof(float);
        // Move assignment replaces the deleter along with the pointer, so the recorded size stays
        // that of the block held.
        Cells = CellBuffer(static_cast<float *>(AllocateLarge(bytes)), CellDeleter{bytes});
        if (prepare)
            PreferLargePages(Cells.get(), bytes);
        return true;
    } catch (const std::bad_alloc &) {
        // The grid is refused; the program and its other grids go on.
        Refuse("Not enough memory to allocate buffer of " + std::to_string(count) + " cells");
        return false;
    }
}

// Scans the cells only when the kept range is out of date, but resets the display range on every
// call for a loaded grid.
void GridDataDB::ComputeMinMax()
{
    if (Loaded == 0)
        return;
    if (CalcRangeValid == 0) {
        // Each worker widens its own slot, so no locking is needed. The starting values are
        // inverted: a worker that meets no valid cell cannot affect the merge, and a grid without
        // any ends with minimum 1e32 above maximum -1e32.
        std::vector<float> lo(WorkerThreads(), 1e32f), hi(WorkerThreads(), -1e32f);
        ForAllRows(
            *this,
            [&](int first, int end, size_t worker) {
                WidenRange(Cells.get() + static_cast<size_t>(first) * cellsPerLine,
                           Cells.get() + static_cast<size_t>(end) * cellsPerLine, lo[worker], hi[worker]);
            },
            false);
        CalcMinVal = *std::min_element(lo.begin(), lo.end());
        CalcMaxVal = *std::max_element(hi.begin(), hi.end());
        CalcRangeValid = 1;
    }
    DisplayMin = CalcMinVal;
    DisplayMax = CalcMaxVal;
}

void GridDataDB::UseHeaderRange()
{
    if (Loaded == 0)
        return;
    DisplayMin = ReadMinVal;
    DisplayMax = ReadMaxVal;
    // Equal limits, such as 0 and 0, leave no span to colour over, so the range is taken from the
    // cells instead.
    if (ReadMinVal == ReadMaxVal)
        ComputeMinMax();
}

void GridDataDB::SetNoDataValue(float value)
{
    if (value == NoDataValue)
        return;
    NoDataValue = value;
    CalcRangeValid = 0;
    // A calculator keeps its count of nulls through a clear: the statistics start on a new one.
    Stats = std::make_unique<StatsCalculator>(3.0f);
}

void GridDataDB::ComputeStats()
{
    // Nulls are tested as well as the count because a grid holding nothing but nulls would
    // otherwise be scanned again on each call. Once filled, the statistics stay until Stats is
    // replaced.
    if (Loaded == 0 || Stats->Count() > 0 || Stats->GetNulls() > 0)
        return;
    Stats->Clear();
    // Must be set before the first AddValue, so that empty cells are counted as nulls.
    Stats->SetNullValue(NoDataValue);
    const int64_t n = CellCount();
    Stats->Reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        Stats->AddValue(Cells[i], true);
}

// Computes nothing itself: the calculated range appears only while it is valid, and the statistics
// are whatever ComputeStats has gathered so far.
void GridDataDB::InfoText(std::vector<std::string> &lines)
{
    auto num = [](double v) { return FloatToStr(v); };
    lines.push_back("---------------");
    lines.push_back("Grid File Name:  " + FileName);
    lines.push_back("  cellStorage;    " + std::to_string(cellStorage));
    lines.push_back("  dataType;       " + std::to_string(dataType));
    lines.push_back("  cellsPerLine;   " + std::to_string(cellsPerLine));
    lines.push_back("  NoLines;        " + std::to_string(NoLines));
    lines.push_back("  Storage Type;   " + std::to_string(StorageType));
    lines.push_back("  xCellSize       " + num(xCellSize));
    lines.push_back("  yCellSize       " + num(yCellSize));
    lines.push_back("  XOrigin         " + num(XOrigin));
    lines.push_back("  YOrigin         " + num(YOrigin));
    lines.push_back("  ReadMinVal      " + num(ReadMinVal));
    lines.push_back("  ReadMaxVal      " + num(ReadMaxVal));
    if (CalcRangeValid == 1) {
        lines.push_back("  CalcMinVal      " + num(CalcMinVal));
        lines.push_back("  CalcMaxVal      " + num(CalcMaxVal));
    }
    lines.push_back("  Histogram File; " + Histogram.FileName);
    lines.push_back("  Hist Min Val    " + num(Histogram.Min));
    lines.push_back("  Hist Max Val    " + num(Histogram.Max));
    lines.push_back(RangesText());
    lines.push_back("---------------");
    lines.push_back("STATISTICS");
    std::string report;
    // The whole report goes in as one entry with its own line breaks, unlike the entries above.
    for (const std::string &line : Stats->ReportLines(true))
        report += line + "\r\n";
    lines.push_back(report);
    lines.push_back("---------------");
}

std::string GridDataDB::RangesText() const
{
    char text[512];
    // The widths are minimums, so large coordinates lengthen the text; snprintf cuts it at 511
    // characters rather than overrun the buffer.
    std::snprintf(text, sizeof text, "%s%s%9.2f%s%9.2f%s%9.2f%s%9.2f%s%9.2f%s%9.2f%s%9.2f%s%9.2f\r\n",
                  "\r\nGrid Ranges\r\n", "\tMin East: ", GridMinEast, "\tMax East: ", GridMaxEast,
                  "\r\n\tMin North: ", GridMinNorth, "\tMax North: ", GridMaxNorth,
                  "\r\nImage Ranges\r\n\tMin East: ", ImageMinEast, "\tMax East: ", ImageMaxEast,
                  "\r\n\tMin North: ", ImageMinNorth, "\tMax North: ", ImageMaxNorth);
    return text;
}

bool GridDataDB::LoadHistogramFile(std::string &hstName)
{
    // Passing a copy keeps FileName itself out of LoadFile's reach.
    std::string grid = FileName;
    return Histogram.LoadFile(hstName, grid);
}

void GridDataDB::HistogramFilled()
{
    Histogram.OnFilled(FileName);
}

void GridDataDB::CreateMarkers()
{
    // A plus sign and a cross, each drawn first in light grey and wide, then in black, so that they
    // show on dark and light colours alike.
    auto draw = [](int size, bool cross) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        const int cx = size / 2, cy = size / 2;
        // The wide light stroke has to come first, or it would cover the black one.
        for (const auto &[colour, width] :
             {std::pair{QColor(242, 242, 242), 3}, std::pair{QColor(Qt::black), 1}}) {
            p.setPen(QPen(colour, width, Qt::SolidLine));
            if (cross) {
                p.drawLine(cx - 10, cy - 10, cx + 10, cy + 10);
                p.drawLine(cx - 10, cy + 10, cx + 10, cy - 10);
            } else {
                p.drawLine(cx - 10, cy, cx + 10, cy);
                p.drawLine(cx, cy + 10, cx, cy - 10);
            }
        }
        return image;
    };
    Marker = draw(21, false);
    SecondMarker = draw(20, true);
    // Both markers start well off the picture's corner until they are placed.
    MarkerPos = SecondMarkerPos = QPoint(-100, -100);
}

void GridDataDB::PlaceMarker(int px, int py)
{
    // Centres the marker on the pixel and shifts it into the parent's coordinates: px 50 with
    // width 21 and ImageLeft 5 gives 50 - 10 + 5 = 45, so the marker's middle column, 10, lands on
    // 55.
    MarkerPos = QPoint(px - Marker.width() / 2 + ImageLeft, py - Marker.height() / 2 + ImageTop);
}

void GridDataDB::PlaceSecondMarker(int px, int py)
{
    SecondMarkerPos =
        QPoint(px - SecondMarker.width() / 2 + ImageLeft, py - SecondMarker.height() / 2 + ImageTop);
}

bool GridExtentsContain(double xmin, double xmax, double ymin, double ymax, double x, double y)
{
    // The edges belong to the window. Swapped limits contain nothing, and a NaN anywhere gives
    // false.
    return xmin <= x && x <= xmax && ymin <= y && y <= ymax;
}
