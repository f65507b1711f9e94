#pragma once
// One grid: a rectangle of float cells on a regular world grid with the header that describes it, the
// ranges used to colour it, its histogram and statistics, and the images it is drawn into. Read from
// Geosoft ".grd", ER Mapper ".ers" and ".dbf" grid files; written as ".grd" and XYZ text.

#include "core/geomutils.h"
#include "core/mystats.h"
#include "core/myutils_files.h"
#include "grids/colourlut.h"
#include "grids/gridhistogram.h"
#include "platform/progress.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class POLYGON;
struct GeosoftHeader;
class TabGrid;

// The message of a grid file that could not be opened, read or written.
inline constexpr const char *FileOperationError =
    "Can't perform one of the following file operations: Open, Seek, Read, Close.";

// The cells of a grid: one block from large pages.
struct CellDeleter {
    size_t bytes = 0;
    void operator()(float *cells) const;
};
using CellBuffer = std::unique_ptr<float[], CellDeleter>;

class GridDataDB {
public:
    // An empty grid for display, with its two cursor markers.
    GridDataDB();
    // A grid without display; read at once when readNow is set.
    GridDataDB(const std::string &fileName, bool readNow);
    // A copy for an operation: the other's header, ranges and histogram, with the cells read again from
    // the other's file (so cells changed in memory are not copied).
    GridDataDB(const GridDataDB &other);
    // A blank grid shaped like the other: every cell the other's no-data value, loaded, no file read.
    GridDataDB &operator=(const GridDataDB &other);
    ~GridDataDB();

    // Cells and header.
    int64_t CellCount() const { return int64_t{cellsPerLine} * NoLines; }
    int64_t Fill(float value);
    void SetFileName(const std::string &name);
    void SetFileName(const std::string &name, const std::string &extension);
    void CopyHeader(const GridDataDB &other);
    void CopyExtents(double gridMinEast, double gridMaxEast, double gridMinNorth, double gridMaxNorth,
                     double imageMinEast, double imageMaxEast, double imageMinNorth, double imageMaxNorth);
    static bool SameCellSize(const GridDataDB &a, const GridDataDB &b);
    // Same columns, rows, origin and cell size on the ground, whichever way each grid stores its rows.
    static bool SameDimensions(const GridDataDB &a, const GridDataDB &b);
    // The row of this grid that lies where row r of the other does, for grids of the same dimensions.
    int RowOf(const GridDataDB &other, int r) const;
    const QImage &GetImage() const { return SavedImage; }
    // A cell buffer for the header's size (cells not set; one of that size already held is kept); a
    // failed allocation is reported and the grid keeps no cells. Its pages are made at once unless the
    // caller fills them on all cores.
    bool AllocateCells(bool prepare = true);
    bool IsValid(float v) const { return v > -1e32f && v != NoDataValue; }
    // Another no-data value: the range and statistics made with the old one are made again when asked.
    void SetNoDataValue(float value);

    // Ranges and statistics.
    void ComputeMinMax();
    void UseHeaderRange();
    void ComputeStats();
    // Appends the information report, one item per line.
    void InfoText(std::vector<std::string> &lines);
    std::string RangesText() const;

    // The histogram file that goes with the grid, and the note that the histogram was filled.
    bool LoadHistogramFile(std::string &hstName);
    void HistogramFilled();

    // Files. The format follows FileExt (".grd", ".ers", ".dbf"; case ignored). A refused file is
    // reported with its name and the reason, which also stays in LastError.
    bool ReadGrid(const std::string &name);
    bool ReadGridHeader(const std::string &name);
    // Always a plain Geosoft grid of 4-byte floats, rows from the south, that other software reads.
    bool WriteGrd(std::string name, bool ask, bool forced);
    bool WriteXyz(std::string name);

    // Drawing. OpenAndRender reads the grid when needed, settles its colouring and range and draws it;
    // the picture is null without a file name. RenderImage draws the cells into Image, one block of
    // Zoom x Zoom pixels per cell, or at most DisplayLimit pixels when the grid is larger than that.
    QImage OpenAndRender();
    void RenderImage(bool inverted);
    // Counts the valid cells into the histogram's counts and sets the colours' range; draws nothing.
    void ComputeHistogram(bool inverted, bool useHistogramRange);
    // Red, green and blue from this grid and two more of the same dimensions; a null picture (and a
    // message) when they differ.
    QImage TernaryImage(const GridDataDB &g2, const GridDataDB &g3);
    // The colour table the options choose (a table file, or the rainbow or grey table), loaded.
    void ChooseColourTable(bool inverted);
    // The size of the picture RenderImage draws.
    QSize RenderSize() const;

    // The equalisation map of the histogram from a sample of the cells (percent cut off each end).
    void EqualiseHistogram(float percent);
    // Shaded relief for a sun in one of eight directions, written beside the grid as "<name>.SunAngle"
    // and read back as SunCompanion. False when the companion already fits or nothing was written.
    bool MakeSunAngleGrid(int azimuth, int inclination);
    // The azimuth a request snaps to, and the kernel rows used for it.
    static int SnapSunAzimuth(int azimuth, std::array<std::array<int, 3>, 3> *kernel = nullptr);
    std::string SunAngleFileName() const;
    // The sun a ".SunAngle" grid was made for, kept in the header's user area.
    float SunAzimuth() const;
    float SunInclination() const;

    // Georeferenced pictures and histogram output. The registrations describe the saved picture's own
    // pixels and the outer edges of the outer cells.
    bool SaveGeoImage(const std::string &name);
    std::string WriteWorldFile() const;
    std::string WriteEsriHeader() const;
    std::string WriteRasterTab(const std::string &fileName, bool longForm) const;
    bool SaveRasterTab(const std::string &name);
    bool SaveHistogramText(std::string name);
    bool SaveHistogramBitmap(std::string name, bool fromStatistics);
    // The histogram picture SaveHistogramBitmap writes.
    QImage HistogramPicture(bool fromStatistics);

    // Operations on the cells. Polygons come from a MapInfo table (any polygon of it; a cell lies inside
    // when its centre does). Each says what it did in OperationReport and the status line; one that
    // did nothing, or was refused, says why and returns false (InsidePolygonStats: none), having
    // changed and written nothing.
    // This grid minus the other, cell by cell; no value where either grid has none.
    bool Difference(const GridDataDB &other);
    // Keeps the cells inside any polygon of the table (or, without keepInside, outside all of them);
    // the others become -1e32. Logged in the grid's folder.
    bool ClipToPolygons(const std::string &tableName, bool keepInside);
    // The valid cells inside any polygon (or outside all), each counted once.
    std::unique_ptr<StatsCalculator> InsidePolygonStats(const std::string &tableName, bool inside);
    // A grid of this shape holding each polygon's attribute as a number (a later polygon over an
    // earlier one), written as a Geosoft grid under outputName.
    bool GridFromPolygonAttribute(const std::string &tableName, int attributeIndex,
                                  const std::string &outputName);
    // One grid per attribute text, "<base>_<text>.grd" in this grid's folder, holding the valid cells
    // inside the polygons with that text.
    bool SplitByPolygonAttribute(const std::string &tableName, int attributeIndex);
    // One grid per whole number k of a value grid of the same dimensions, "<base>_<k %05d>.grd" in this
    // grid's folder, holding the cells where the value grid truncates to k. Written one after another
    // from the cells in place, so memory stays that of this grid and the value grid however many there are.
    bool SeparateByValues(const std::string &valueGridName);
    // Samples the grid every cell width along the line into Profile (none for an unset line).
    void SampleAlongVector(const VECTOR &line);
    // Appends a time-stamped entry to "GridOpperation.log" in the grid's folder; skipped when the log
    // cannot be opened.
    void WriteOperationLog(const std::string &text);
    // The name of an output beside this grid: "<folder><base>_<part>.grd", the part made safe for a file
    // name (no folder separators, no leading dot, no characters file systems refuse).
    std::string OutputNameBeside(const std::string &part) const;

    // Overlays drawn on Image over the grid's world window (its outer cell edges). A missing file or a
    // table that holds no vector features draws nothing.
    void LoadOverlay(const std::string &tableName);
    bool DrawOverlay(TabGrid *table);
    void LoadConOverlay(const std::string &fileName);
    void LoadIpdOverlay(const std::string &fileName);
    void DrawPolygon(POLYGON *polygon);
    // The profile line over the picture as rendered, so that a moved line leaves no trace (overlays
    // drawn since the rendering go with it).
    void DrawVectorOverlay();
    // The picture as last rendered, without overlays.
    void RestorePicture();

    // Cell access and coordinates.
    float GetCell(int c, int r) const;
    float GetCellFast(int c, int r) const { return Cells[static_cast<size_t>(r) * cellsPerLine + c]; }
    float ValueAt(double x, double y) const;
    float GetCellAtPixel(int px, int py) const;
    double ColumnToX(int c) const;
    double RowToY(int r) const;
    int XToColumn(double x) const;
    int YToRow(double y) const;
    // The world position at a pixel of the image: -1e32, with Outside set, off the image.
    double PixelToX(int px);
    double PixelToY(int py);
    // The world position at any pixel, on the image or beside it (its scale carried past its edges); none
    // while the image has no size.
    std::optional<double> PixelEast(int px) const;
    std::optional<double> PixelNorth(int py) const;
    int PixelToColumn(int px) const;
    int PixelToRow(int py) const;
    int ColumnToPixel(int c) const;
    int RowToPixel(int r) const;
    void ComputeExtents();

    // Image geometry and the cursor markers (placed over the image by the grid tool).
    void FitImageToBox(int boxWidth, int boxHeight);
    void SetImageWidth(int w);
    void SetImageHeight(int h);
    void CreateMarkers();
    void PlaceMarker(int px, int py);
    void PlaceSecondMarker(int px, int py);

    CellBuffer Cells; // row after row; cell (c, r) at r * cellsPerLine + c
    uint8_t Loaded = 0;
    uint8_t CalcRangeValid = 0;
    uint8_t SunShade = 0;
    uint8_t LoadSunCompanion = 0;
    std::string ColourTableName;
    float DisplayMin = 1e32f;
    float DisplayMax = -1e32f;
    GridHistogram Histogram;
    std::string CoordSys;
    float NoDataValue = -1e32f;
    float FileNoDataValue = -1e32f; // the no-data value the grid's file gives, whatever a mode sets
    QImage Marker, SecondMarker;
    QPoint MarkerPos{-100, -100}, SecondMarkerPos{-100, -100}; // top-left corners in the image's parent

    int32_t cellStorage = 0;
    int32_t dataType = 0;
    int32_t cellsPerLine = 0;
    int32_t NoLines = 0;
    int32_t StorageType = 1; // 1: row 0 is the southern row; -2: row 0 is the northern row (DV < 0)
    double xCellSize = 0;
    double yCellSize = 0;
    double XOrigin = 0;
    double YOrigin = 0;
    std::array<uint8_t, 108> HeaderSpare{};
    std::array<uint8_t, 324> HeaderUser{}; // header bytes 188-511, the user area, kept as read
    float ReadMinVal = 0;
    float ReadMaxVal = 0;
    int64_t HeaderOffset = 0;
    std::unique_ptr<GridDataDB> SunCompanion;
    AFile FileParts;
    COLOURS Colours;
    int32_t Outside = 0;
    // The image the grid is drawn into, its size and its place inside its parent. Rendering fills
    // Image; reading only sizes it.
    QImage Image;
    QImage SavedImage;
    int ImageWidth = 0, ImageHeight = 0, ImageLeft = 0, ImageTop = 0;
    std::string FileName;
    std::string FileExt;
    uint8_t InvertColours = 0;
    uint8_t GreyScale = 0;
    uint8_t RecomputeRange = 0;
    uint8_t UseSetLimits = 0;
    uint8_t DbfMode = 0;
    uint8_t ForceEqualise = 0;
    float CalcMinVal = 1e32f;
    float CalcMaxVal = -1e32f;
    int32_t Zoom = 1;
    double GridMinEast = 0, GridMaxEast = 0, GridMinNorth = 0, GridMaxNorth = 0;
    double ImageMinEast = 0, ImageMaxEast = 0, ImageMinNorth = 0, ImageMaxNorth = 0;
    std::unique_ptr<VECTOR> Profile;
    std::unique_ptr<TabGrid> Overlay, ConOverlay, PointOverlay;
    std::string OperationReport; // what the last operation did, or why it did nothing
    std::unique_ptr<StatsCalculator> Stats;
    Progress *ProgressBar = nullptr; // not owned; none in batch work
    // The largest picture drawn (a screen); larger grids are drawn at this resolution.
    QSize DisplayLimit{4096, 4096};

    // Why the last read was refused; empty after a good one.
    std::string LastError;
    // What a read that succeeded could not use (a header range or cells that hold no number), naming
    // the file; empty when it used everything.
    std::string ReadNote;
    // Off: refusals are only kept in LastError, for callers that report them in their own words.
    bool ReportErrors = true;

private:
    // The counts of the last drawing that counted every cell apart from its sampled picture, with what
    // they were counted from: a redraw of the same cells in the same bins takes them again.
    struct CountedBins {
        bool valid = false;
        const float *cells = nullptr;
        int64_t count = 0;
        uint64_t fingerprint = 0;
        float lo = 0, w = 0, noData = 0;
        GridHistogram::Array counts{};
    };
    CountedBins LastCounted;
    // The cells hold what the file about to be read holds, as it stores them (they were just written
    // there from this memory), and their range: taken by the next read, which then keeps them.
    struct WrittenCells {
        bool held = false;
        float lo = 1e32f, hi = -1e32f;
    } CellsWritten;
    // A hash of every cell's bits, rows hashed on all cores.
    uint64_t CellsFingerprint();

    bool Read(const std::string &name, bool cells);
    bool ReadGrd(const std::string &name, bool cells);
    bool ReadErs(const std::string &name, bool cells);
    bool ReadDbf(const std::string &name, bool cells);
    void TakeGeosoftHeader(const GeosoftHeader &h, uint64_t read);
    // A header range that holds no number or a dummy is dropped (told), so that the cells' range serves.
    void CheckHeaderRange(const std::string &name);
    // Tells when no cell of a loaded grid holds a value.
    void CheckCellValues(const std::string &name);
    // Keeps a note in ReadNote and shows it as a warning when errors are reported.
    void Note(const std::string &text);
    bool Refuse(const std::string &reason);
    void ReadCompanion();
    void SizeImage(int zoom);
    void HeaderExtents();
    bool TakeCells(const std::string &name, const std::string &why);
    // Widens lo and hi by the valid cells from first to end.
    void WidenRange(const float *first, const float *end, float &lo, float &hi) const;
    // Empties (-1e32) the cells from first to end that hold no finite number (NaN, infinities), which
    // no colour or statistic can take; returns how many there were.
    static uint64_t SetAsideNotFinite(float *first, float *end);
    // Empties the cells that hold no finite number on all cores, and with range takes the cells' range
    // on the way; returns how many were emptied.
    uint64_t SetAsideAllNotFinite(bool range);
    // Tells how many cells were set aside as holding no finite number, when any were.
    void CheckNotFinite(const std::string &name, uint64_t setAside);
    // Adds the valid cells from first to end to the counts of their bins, lo the start of the bins and w
    // their width, as the colouring bins them; cells beyond the bins are left out.
    void CountBins(const float *first, const float *end, float lo, float w,
                   std::array<int64_t, GridHistogram::Bins> &counts) const;
    void CopyFrom(const GridDataDB &other);
    bool StartColouring(bool inverted, bool histogramRange, float &lo, float &w);
    // The header of the Geosoft grid the cells are written as, with the given range.
    void EncodeFileHeader(float zmin, float zmax, uint8_t *bytes512) const;
    // Writes a Geosoft grid of this grid's header, row r of the cells from rowCells(r), asked for in the
    // file's order. A cell without a value goes out as the dummy. The header holds the range of the
    // values written (none, 0 to 0, without any), which comes back in zmin and zmax.
    bool WriteGeosoft(const std::string &name, const std::function<const float *(int r)> &rowCells,
                      float &zmin, float &zmax);
    // Cells without a value (this grid's own marker, such as an ER Mapper null, or no number) become
    // the Geosoft dummy, so that other software and a later read take them as empty.
    void NullsAsDummy(float *first, float *end) const;
    // One of a split's outputs written and counted; false with the report when it could not be.
    bool WriteSplitOutput(const std::string &name, const std::function<const float *(int r)> &rowCells,
                          int &written, size_t total);
    bool Report(const std::string &text);
    bool NothingDone(const std::string &why, bool error);
    void StepProgress(int row);
    void SetWorldWindow(MinMax &x, MinMax &y) const;
};

// True when xmin <= x <= xmax and ymin <= y <= ymax.
bool GridExtentsContain(double xmin, double xmax, double ymin, double ymax, double x, double y);
