#pragma once
// A table that is also a map layer: a MapInfo TAB or MIF table read into ordinary rows (one per vertex
// or per part) with every feature kept as a POLYGON; a raster registration whose image is checked and
// can be repaired; the ".con" polyline and ".ipd" point overlays; and the MapInfo table writers.
//
// Colours: a POLYGON's pen colour, and the brush and symbol colours kept per feature, are canvas
// colours (0x00BBGGRR) whether a producer set them or they were read from a table; the rows' pen
// colour column and the files hold MapInfo's 0xRRGGBB. The readers and writers convert at the file.

#include "tables/filegrid.h"
#include "tables/polygon.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <functional>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The width of a Char field written as wide as its longest text (at most 254 characters).
inline constexpr int32_t FitToValues = 0;

// Colouring written features by one of their attribute texts: the colouring in use, reached through a
// function so that this layer needs nothing of the grid side.
struct AttributeColours {
    int32_t SelectedIndex = -1; // the attribute text that colours; -1 none
    std::function<TColor(std::string_view)> ColourOfText;
};

// One entry of the label-field menu that the window builds for a layer.
struct LabelItem {
    std::string Caption;
    int32_t Tag = 0; // the field index; the field count for the feature number ("MI_ItemIndex")
    bool Checked = false;
};

// What drawing and copying need of a feature read from a table beyond its POLYGON.
struct FeatureInfo {
    int64_t Id = 0;
    int32_t FeatureClass = 0;
    TColor BrushColour = 0xFFFFFF;
    TColor SymbolColour = 0;
    uint32_t FirstPart = 0; // into TabGrid::Parts
    uint32_t PartCount = 0;
};

// The vertices of one part inside its feature's POLYGON.
struct PartSpan {
    uint32_t First = 0;
    uint32_t Count = 0;
};

// A raster registration's control point: a map position and the image pixel it lies on.
struct ControlPoint {
    double X = 0, Y = 0;
    double Column = 0, Row = 0;
};

// Image pixels to map units: x = c[0] + c[1] column + c[2] row, y = c[3] + c[4] column + c[5] row.
struct PixelToWorld {
    std::array<double, 6> c{};
    FPoint Map(double column, double row) const
    {
        return {c[0] + c[1] * column + c[2] * row, c[3] + c[4] * column + c[5] * row};
    }
};

// The least-squares affine fit through three or more control points, so that flipped, offset or turned
// registrations land right. Empty, with the reason in error, for fewer points or points on one line.
std::optional<PixelToWorld> FitPixelToWorld(const std::vector<ControlPoint> &points, std::string &error);

// A picture of any size: Qt's readers with the allocation limit raised, then GDAL (TIFF and the rest).
// A null image, with the reason in error, when it cannot be decoded.
QImage ReadRasterPicture(const std::string &fileName, std::string &error);

// The left of label k of a feature's chosen labels, lines of lineHeight side by side about its centre.
int LabelColumn(int centreX, int chosen, int lineHeight, int k);

// Writes "%.15g" of a value from 1e-4 to 1e15 (which prints without an exponent) at out, at most 26
// characters; returns the end.
char *FormatFifteenDigits(char *out, double value);

// One point of a point table given on its own: position, symbol size (as POLYGON::penWidth) and canvas
// colour, attribute texts in field order.
struct TablePoint {
    double X = 0, Y = 0;
    int32_t PenWidth = 1;
    int32_t PenColour = 0;
    std::vector<std::string> Texts;
};

// Points given one at a time, so that a table of millions of points is written without holding them
// all. They are gone through twice, for the table's bounds and then to write them: Restart goes back to
// the first point (false when it cannot), Next gives the next one (false after the last).
struct PointStream {
    std::function<bool()> Restart;
    std::function<bool(TablePoint &)> Next;
};

class TabGrid : public FileGrid {
public:
    TabGrid();
    // Loads at once unless doNotLoad; firstLinesOnly and tabDelimited are the table's reading options.
    TabGrid(const std::string &fileName, bool oneRowPerVertex, bool firstLinesOnly, bool tabDelimited,
            bool asText, bool repairReferences, bool doNotLoad);
    ~TabGrid();

    // Fills the layer from the file (see the flags for the outcome). Everything a previous load
    // gave is dropped first.
    void LoadTab(const std::string &fileName, bool asText);
    // Empties the rows and the feature list.
    void ClearPolygons();

    // The overlays: true when the polylines were read.
    bool LoadConFile(const std::string &fileName);
    bool LoadIpdFile(const std::string &fileName);

    // Write the features (and the field list) as a native MapInfo table in Windows-1252. False, with the
    // reason shown and kept in WriteError, when the table could not be written whole (a feature without a
    // shape that can be written included, a data file past MapInfo's 2 GiB); the file of that name then
    // stays as it was.
    bool WriteMapInfoTab(const std::string &fileName);
    bool WriteMapInfoPoints(const std::string &fileName);
    // The same table from points given one at a time in place of Features.
    bool WriteMapInfoPoints(const std::string &fileName, const PointStream &points);
    // The layer's own file read again and written under another name; false unless loaded and vector.
    bool SaveCopy(const std::string &fileName);

    // The table's mesh as rectangles in place of the features. The outline: the whole mesh ("Total")
    // and its core, the first run of equal neighbouring cells; always true. The cells of the plan, of
    // the x-z section through the first row of y cells and of the y-z section through the first column
    // of x cells, texts their numbers along the view's axes, the world extents the view's range; false
    // when the view has no cell.
    bool BuildMeshOutline();
    bool BuildMeshPlanCells();
    bool BuildMeshSectionXZ();
    bool BuildMeshSectionYZ();

    // Draws the layer: a raster registration's picture placed by its control points, the features in
    // memory, or a table's features with their pens, symbols, labels and CoordSys caption. The image
    // form remembers the image for Redraw; false when nothing was drawn.
    bool DrawTab(QImage *image);
    bool DrawTab(QPainter &painter);
    // Draws again on the remembered image (a label menu toggle): from memory, never from the file.
    bool Redraw();
    // Map units to the drawing's pixels (y down), with world keys 0 and 1.
    int XToPixel(float x) const;
    int YToPixel(float y) const;
    // Shows RegistrationError once for the table: when it is opened, or else when it is first drawn.
    void ReportRegistrationError();
    // The drawing width and height in the screen range with the world's aspect, from the top left.
    void FitCanvasAspect();
    // The KML ground overlay of a raster registration beside its table (".kml"), the image corners
    // converted from the MGA zone to longitude and latitude; false, with the reason shown, when not
    // written (nothing is written for a layer not loaded).
    bool WriteKmlGroundOverlay(int32_t zone);
    // Where the window puts a marker of the given size centred on a map position, relative to the
    // image's top left; empty when the marker is hidden.
    std::optional<QPoint> PlaceMarker(float x, float y, QSize marker) const;

    bool Loaded = false;
    bool Vector = false;
    bool FeaturesInMemory = false;
    bool GridRaster = false;
    bool RepairReferences = false;
    int32_t XColumn = -1;
    int32_t YColumn = -1;
    bool Labels = false;
    bool CoordSysCaption = true;
    bool ClearCanvas = true;
    MinMaxMap WorldExtents;  // keys 0 and 1: x and y of the layer in map units
    bool CellEdges = false;  // drawn over a grid: the world extents are its outer cell edges
    MinMaxMap ScreenExtents; // keys 4 and 5: the drawing in pixels
    bool MarkerShown = false;
    AFile RasterImage;
    std::vector<LabelItem> LabelMenu;
    bool OneRowPerVertex = true;
    POLYGONS Features;
    std::vector<FeatureInfo> FeatureInfos; // one per feature of a table read, else empty
    std::vector<PartSpan> Parts;
    std::vector<FieldType> Fields;
    AttributeColours Colours;
    std::string CoordSys;
    std::string WriteError;
    int SkippedFeatures = 0; // by the last writer: features whose shape could not be written
    // The raster registration, fitted when the table is read.
    std::vector<ControlPoint> ControlPoints;
    std::optional<PixelToWorld> Registration;
    QSize RasterSize;
    std::string RegistrationError; // why a raster table cannot be placed
    int LabelTextHeight = 0;       // label line height in pixels; 0 takes the font's
    float DrawingWidth = 0, DrawingHeight = 0;

private:
    void ResetLayer();
    void ReadVectorTable(struct MitabDataset *dataset);
    void ReadFeatures(struct MitabDataset *dataset, int fieldCount);
    size_t RowsOfFeature(size_t f, bool perVertex) const;
    std::shared_ptr<TextBlock> RowsText(const std::string &header, bool perVertex) const;
    void CheckRasterReference(const std::string &reason);
    bool RepairRasterReference(const std::string &reference);
    bool WriteFeatures(const std::string &fileName);
    // total: the features asked for, for the message when some are not written; 0 counts the points.
    bool WritePoints(const std::string &fileName, const PointStream &points, size_t total);
    bool FailWrite(const std::string &fileName, const std::string &reason);
    // A table written; the characters that became '?' are told.
    bool Written(const std::string &fileName, size_t unmapped);
    bool BuildMeshCells(int view); // 0 plan, 1 x-z, 2 y-z
    void ReadRegistration();
    bool SetUpCanvas(QPainter &painter);
    bool DrawRaster(QPainter &painter);
    void DrawFeaturesInMemory(QPainter &painter);
    void DrawTableFeatures(QPainter &painter);
    QImage *image_ = nullptr;
    QImage picture_;
    bool registrationReported_ = false;

    bool conSignatureFound_ = false;
    int repairDepth_ = 0;
};

// A TabGrid made for writing one table: no row per vertex, no CoordSys caption, no canvas clearing,
// and the CoordSys of latitude and longitude on WGS 84 until the caller sets another.
class MITAB : public TabGrid {
public:
    MITAB();
};

// The files LoadTab reads for a table of that name, those that exist as they lie on disk: the file itself,
// a MapInfo table's companions, a survey data file's column definitions.
std::vector<std::string> TableFilesOf(const std::string &fileName);

// The image a raster registration in the folder names, as it lies on disk: '\' read as '/', the name
// matched ignoring case, an absolute reference used when it exists, every other inside the folder
// (a reference that climbs out of it, or an absolute one that does not exist, by its file name alone).
std::string ResolveRasterReference(const std::string &folder, const std::string &reference);
