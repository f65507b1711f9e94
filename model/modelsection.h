#pragma once
// A line's model section: its stations in ascending station order, each with its layers from the top
// down, the section's extents, clip and view ranges, per-layer value ranges, colour table and
// histograms, its EM decays and its two reference lines, and the conversions between station, RL and
// image pixel. The layers of all stations lie in one store per section, station after station: a line
// of thousands of stations with tens of layers each is a few allocations, not one per station.

#include "core/constants.h"
#include "core/geomutils.h"
#include "core/inlines.h"
#include "grids/colourlut.h"
#include "grids/gridhistogram.h"
#include "model/inversionrecords.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct BarChart;
struct PickOptions;
struct SectionStyle;

class CDI;
class ChartSink;
class GridProfile;
class InterpLine;
class LineDirections;
class QImage;
class eMProfile;

// One layer of a station as read. The layers of every station of a section lie in one store, station
// after station, so that loading, the layout and the drawing walk memory in order.
class layerDef {
public:
    layerDef() = default;
    // Thickness below 0 marks the open bottom half-space.
    layerDef(float topRL, float thickness, float resistivity, uint16_t layerNumber);

    float TopRL = 0;
    float Thickness = 0;
    float Resistivity = 0;    // ohm-metres; 0 or below: no value
    float LogResistivity = 0; // log10 of the resistivity when it is above 0, else 0
    uint16_t LayerNumber = 0;
};

// Where the section layout put a layer and the colour it paints the layer in; one per layer of the
// store, filled by the layout.
struct LayerPlace {
    // The height of a layer that is not painted: below the depth cut, or without a value.
    static constexpr int16_t Hidden = INT16_MIN;
    int16_t Top = 0;
    int16_t Height = 0;
    TColor Colour = 0;
    bool Shown() const { return Height != Hidden; }
};

// What the drawing needs of a station's layers as a whole to tell, without reading them, whether the
// next station paints over it: the top RL of the first and the last layer and the thickness of the
// last (below 0 for the open half-space), and how far any layer's bottom lies from the next layer's
// top in metres. Slack is NaN unless every layer has a value, finite RLs and thicknesses, no layer
// but the last is open, and the tops do not rise from one layer to the next.
struct LayerOutline {
    float firstTopRL = 0;
    float lastTopRL = 0;
    float lastThickness = 0;
    float slack = NAN;
};
// The outline of a run of layers.
LayerOutline OutlineOf(std::span<const layerDef> layers);

// A layer is conductive when its resistivity is above 0 and its log resistivity below the threshold.
// The first walks down from the top and gives the first conductive layer (the bottom layer when there
// is none); the second walks up from the bottom to the first conductive layer and gives the layer just
// below it (the top layer when there is none). None without layers.
const layerDef *FindFirstConductiveLayer(std::span<const layerDef> layers, float threshold);
const layerDef *FindLayerBelowConductor(std::span<const layerDef> layers, float threshold);

// One station of a section; its layers are a run of the section's layer store.
class modelStation {
public:
    modelStation(int32_t station, double east, double north, float surfaceRL, int32_t identifier,
                 std::string component);

    size_t LayerCount() const { return NumLayers; }

    int32_t PixelX = 1;
    int32_t PixelWidth = 1;
    double East = 0;
    double North = 0;
    int32_t Station = 0;
    float SurfaceRL = 0;
    // The run of the section's layer store that holds this station's layers, top layer first.
    uint32_t FirstLayer = 0;
    uint32_t NumLayers = 0;
    // The database record of each layer, for stations read from an inversion database (empty
    // otherwise); kept beside the layers so that other lines pay nothing for it.
    std::vector<LayDef> LayerRecords;
    // The station's ordinal in its section file, or the row ID of its inversion database record
    // (which the station-model update needs back whole, so it is not cut to 16 bits).
    int32_t Identifier = 0;
    std::string Component = "Default";
    float Conductance = 0;
    // False when the last drawing left the colours of its layers out, the next station painting
    // over the whole column.
    bool Coloured = true;
};
using ModelStations = std::vector<modelStation>;

// The station number a fraction t of the way from a to b, truncated.
int32_t StationAt(const modelStation &a, const modelStation &b, double t);
// The point of the segment from a to b nearest in plan to (east, north): t receives its fraction of
// the way from a (0) to b (1); returns the squared distance to it.
double NearestOnSegment(const modelStation &a, const modelStation &b, double east, double north, double &t);
using ComponentStationCounts = std::map<std::string, int>;

class ModelSection {
public:
    ModelSection();
    ~ModelSection();
    ModelSection(const ModelSection &) = delete;
    ModelSection &operator=(const ModelSection &) = delete;

    // ---- Life cycle ----
    // Deletes every station with its layers.
    void ClearStations();
    // Empties the stations before a new load: not loaded, extents not computed.
    void Clear();
    // Clears the histogram-valid flag and the four colouring switches after it.
    void ResetFlags();

    // ---- Stations and their layers ----
    // Appends a station without layers.
    modelStation &AddStation(int32_t station, double east, double north, float surfaceRL, int32_t identifier,
                             std::string component = "Default");
    // Appends a copy of a station with those layers (its own run in the store is not read).
    modelStation &AddStation(const modelStation &station, std::span<const layerDef> layers);
    // Appends a layer to the last station.
    layerDef &AddLayer(float topRL, float thickness, float resistivity, uint16_t layerNumber);
    // As AddLayer, for a reader: the layer's LogResistivity is left for SetLogResistivities, which
    // takes the logarithms of the whole line at once.
    layerDef &AddReadLayer(float topRL, float thickness, float resistivity, uint16_t layerNumber);
    // Every layer's LogResistivity from its resistivity.
    void SetLogResistivities();
    // Removes the last station with its layers.
    void DropLastStation();
    // Puts the stations into ascending order, keeping stations of equal number in their order, with
    // the store following them.
    void SortStations();
    std::span<layerDef> LayersOf(const modelStation &s)
    {
        return {Layers.data() + s.FirstLayer, s.NumLayers};
    }
    std::span<const layerDef> LayersOf(const modelStation &s) const
    {
        return {Layers.data() + s.FirstLayer, s.NumLayers};
    }
    std::span<LayerPlace> PlacesOf(const modelStation &s)
    {
        return {Places.data() + s.FirstLayer, s.NumLayers};
    }
    std::span<const LayerPlace> PlacesOf(const modelStation &s) const
    {
        return {Places.data() + s.FirstLayer, s.NumLayers};
    }

    // ---- Extents and ranges ----
    void ResetExtents();
    // Does nothing while the extents are computed.
    void ComputeExtents();
    // Clip ranges = data ranges.
    void ResetClipRanges();
    void SetDrawParameters(uint16_t a, uint16_t b)
    {
        DrawParameter1 = a;
        DrawParameter2 = b;
    }
    void SetInvertColour(bool invert) { InvertColour = invert; }
    void SetBottomLayerThickness(int16_t metres) { BottomLayerThickness = metres; }
    void SetMaxSectionDepth(int16_t metres) { MaxSectionDepth = metres; }

    // ---- Coordinates (integer results truncate toward zero) ----
    // StationToX's mapping, x = (station - lo) / span * width, worked out once for a walk over many
    // stations.
    struct StationScale {
        double lo = 0, span = 1;
        int32_t width = 0;
        int32_t X(int32_t station) const { return TruncSaturated<int32_t>((station - lo) / span * width); }
    };
    StationScale StationToXScale() const;
    int32_t StationToX(int32_t station) const { return StationToXScale().X(station); }
    int32_t XToStation(int32_t x) const;
    float YToRL(int32_t y) const;
    float RLToY(float rl) const;
    // The position of a station on the line, between stations by metres along the segment; returns
    // the conductance of the station found (0 when none). East and North are -99999 outside the line.
    float StationPosition(int32_t station, double &east, double &north) const;

    // ---- Station look-ups (the list ascends by station number) ----
    const modelStation *FindStation(int32_t station) const;
    modelStation *FindStation(int32_t station);
    // -1 when absent.
    int32_t StationIndex(int32_t station) const;
    // The station itself when it exists; the first (last) station at or beyond the ends; otherwise the
    // nearest existing station below (downwards) or above it.
    int32_t NearestStation(int32_t station, bool downwards) const;
    const modelStation *StationAtOrAfter(int32_t station) const;
    // -99999 outside the line; otherwise the surface RL of the nearer station of the bracketing pair.
    float SurfaceRLAtStation(int32_t station) const;
    // Inverse look-ups from a coordinate: the station of the place on the line at that coordinate and
    // the other coordinate there; -99999 when the coordinate is outside the section's extents.
    void StationAtEast(double east, int32_t &station, double &north) const;
    void StationAtNorth(double north, int32_t &station, double &east) const;
    void StationAtEastNorth(double east, double north, int32_t &station) const;

    // ---- Layer look-ups ----
    // The resistivity at an RL below a station; depth and layer receive the depth below the surface
    // and the layer number. -99999 outside the line or above the surface.
    float ResistivityAtDepth(int32_t station, float rl, float &depth, int32_t &layer) const;
    // True when the options skip stations above the RMS threshold and the station's RMS error is above
    // it.
    bool StationAboveRMSThreshold(int32_t station, const PickOptions &options) const;
    // "Default" and then the component names, in name order.
    std::vector<std::string> GetFieldNames() const;

    // ---- Readers of section files ----
    // Each reads the file at path into the section, keeping the path as the section's file, and
    // returns the loaded flag. The ".cdi" readers, unless withDecays is false, read the decays of the
    // ".tem" file beside it too.
    // ".cdi", one row per station and layer, columns found by title: the RL at the top of each layer.
    bool LoadCDI(const std::string &path, const CDI &options, bool withDecays = true);
    // ".cdi", one row per station and layer, columns found by title: RL and Depth at each layer's bottom.
    bool LoadCDIDepth(const std::string &path, const CDI &options, bool withDecays = true);
    // ".cdi", one row per station: the conductivities of all its layers in a run of columns given by
    // index, the layer thickness constant, read from a column or growing downwards.
    bool LoadCDIFlat(const std::string &path, const CDI &options, bool withDecays = true);
    // The model tables of other inversion programs, one row per station and layer with the RL of each
    // layer's top: ".mtm" (titles in row 28) and ".ipm" (titles in row 0).
    bool LoadMTM(const std::string &path);
    bool LoadIPM(const std::string &path);
    // ".awb": one row per station with a five-layer model in fixed columns, the terrain RL in "TOPO".
    bool LoadAWB(const std::string &path);
    // A section grid (".grd") with its station file (".sct", grdreader.h) and the profile file that
    // names; a missing companion file is a failed load that leaves the section as it was.
    bool LoadGRD(const std::string &path);
    // The measured decays of the ".tem" file beside the section file, when there is one.
    void LoadTEMDecays();

    // ---- Along-line products ----
    // The conductance of the model between the surfaces, per station: from the ground down to upper
    // alone, or from upper down to lower. Stored in each station and in upper's node there; with rows,
    // the header goes into an empty list and one row per station follows. Nothing without upper.
    void ComputeConductance(std::vector<std::string> *rows, InterpLine *upper, InterpLine *lower);
    // Smooths thickness and resistivity with a running mean over n stations, in place (later windows
    // see stations already smoothed), and rebuilds each smoothed station's layer tops.
    void MovingAverage(int32_t n);

    // ---- Exports (CSV) ----
    // Each writes a new file with its header, or in append mode adds its rows (without a header) to
    // the end of the file; false, with the reason shown, when the file cannot be written.
    // One row per station: the system RL, the surface and, per layer of the section, resistivity, log
    // resistivity, depth, top RL and thickness (empty for layers the station lacks).
    bool ExportWide(const std::string &file, bool append) const;
    std::string WideHeader() const;
    // The wide header of that many layers, with or without the file-name column.
    static std::string WideHeader(int layers, bool fileNameColumn);
    // The wide rows alone, each with its line end, added to the text.
    void AppendWideRows(std::string &rows) const;
    // One row per station and layer.
    bool ExportLong(const std::string &file, bool append) const;
    std::string LongHeader() const;
    void AppendLongRows(std::string &rows) const;
    // The long rows of the layers above upper alone, or between upper and lower; false without upper.
    // rows, when given, receives the number of rows written.
    bool ExportLimited(const std::string &file, const InterpLine *upper, const InterpLine *lower, bool append,
                       int64_t *rows = nullptr) const;
    // The listing of one station's layers with their depths; the list is cleared first unless append.
    void StationInfoText(int32_t station, std::vector<std::string> &lines, bool append) const;

    // ---- Charts ----
    // Empties the series, titles the chart with the station number and, when the station exists,
    // draws its model as steps of resistivity (x) against depth (y), each layer in its final colour;
    // the open bottom layer reaches down to bottomDepth.
    void PlotStationModel(int32_t station, ChartSink &chart, int series, float bottomDepth,
                          const SectionStyle &style) const;
    // The grids of each visible panel sampled at the stations, one series per grid on chart k for
    // panel k; a panel's title names the grids that reach the line. A grid is read once and kept in
    // its panel entry until the entry names another file; one that cannot be read is reported and
    // the next is taken.
    void LoadGridOverlay(std::span<ChartSink *const> charts, std::span<GridProfile> panels);

    // ---- Drawing: sectiondrawing.h ----
    // Fills chart with the distribution of the (log) resistivities over the clip range in bins
    // classes, each bar in the colour of its class centre; the title is the line name. No bars for 0
    // bins.
    void PlotHistogram(BarChart &chart, int32_t bins, bool useLog);
    // Build the equalisation table of the linear (log) histogram; false for an empty section or an
    // inverted range. A table is built once for its range and kept until the histogram-valid flag is
    // cleared or the range it starts from changes.
    bool EqualiseHistogram(float fraction);
    bool EqualiseLogHistogram(float fraction);

    // ---- Fields ----
    ModelStations Stations;         // ascending station number
    std::vector<layerDef> Layers;   // every station's layers, station after station
    std::vector<LayerPlace> Places; // the layout of each layer of the store
    // One per station, worked out with the extents (and so trusted only while they are computed).
    std::vector<LayerOutline> Outlines;
    int32_t MinStation = 999999999;
    double MinEast = 1e9;
    double MinNorth = 1e9;
    float MinRL = 1e9f;
    int32_t MaxStation = -999999999;
    float MinRes = 1e9f;
    float MinLogRes = 1e9f;
    double MaxEast = -1e9;
    double MaxNorth = -1e9;
    float MaxRL = -1e9f;
    float MaxRes = -1e9f;
    float MaxLogRes = -1e9f;
    double FirstEast = -1e9;
    double LastEast = -1e9;
    double FirstNorth = -1e9;
    double LastNorth = -1e9;
    float ClipMinRes = 1e9f;
    float ClipMinLogRes = 1e9f;
    float ClipMaxRes = -1e9f;
    float ClipMaxLogRes = -1e9f;
    float ViewMinRL = 1e9f;
    float ViewMaxRL = -1e9f;
    int32_t ViewMinStation = 999999999;
    int32_t ViewMaxStation = -999999999;
    uint16_t DrawParameter1 = 0;
    uint16_t DrawParameter2 = 0;
    int16_t BottomLayerThickness = 200;
    int16_t MaxSectionDepth = 0; // 0: no limit
    // The file listed its stations in descending order; the list itself always ascends.
    bool Reversed = false;
    MinMaxMap LayerResRanges; // by layer index, 0 the top layer
    MinMaxMap LayerLogResRanges;
    std::string LineName;
    bool NeedsRedraw = true;
    COLOURS Colours;
    std::string FilePath;
    bool Loaded = false;
    bool FileNameColumn = false;
    bool ExtentsComputed = false;
    int32_t ImageWidth = 10;
    int32_t ImageHeight = 10;
    GridHistogram LinearHistogram;
    GridHistogram LogHistogram;
    bool HistogramValid = false;
    bool Equalise = false;
    bool LogColouring = false;
    bool Thematic = false;
    bool ColourByLayer = false;
    bool RLViewSet = false;
    bool StationViewSet = false;
    bool ClipLocked = false;
    bool InvertColour = false;
    int16_t LayerCount = -99;
    std::unique_ptr<eMProfile> EMProfile;
    float Bearing = 0;
    std::string LeftDirectionLabel;
    std::string RightDirectionLabel;
    std::unique_ptr<InterpLine> FlightHeightLine; // RL of the EM system per station
    std::unique_ptr<InterpLine> GridSurfaceLine;  // surface sampled from a grid
    bool UseLineDirections = false;
    // Bearings come from this table when it is loaded; set by whoever reads the line.
    const LineDirections *Directions = nullptr;
    // Set by ComputeExtents: the line's bearing should come from a table and none is loaded, so the
    // window switches the direction arrows off.
    bool LineDirectionsMissing = false;
    bool ConductivityData = false; // the values read were conductivities
    std::string FileExtension;
    ComponentStationCounts ComponentCounts;
    bool HasComponents = false;
    // Called with the picture after each drawn station while slow drawing is on, so a window can show
    // the drawing grow.
    std::function<void(const QImage &)> StationDrawn;

private:
    struct Span {
        double lo, hi;
    };
    Span StationSpan() const;
    Span RLSpan() const;
    // Index of the first station whose number is not below the given one.
    size_t LowerBound(int32_t station) const;
    // Of the consecutive pair (i, i + 1), when their numbers bracket the station (either order), the
    // one nearer to it (the first on a tie); none otherwise.
    const modelStation *NearerInPair(size_t i, int32_t station) const;
    // The consecutive pairs (first, end) that can bracket the station: a few around it when the list
    // was found ascending by the last ComputeExtents, else all of them. Look-ups along a whole line
    // then cost a binary search each, not a walk of the line.
    std::pair<size_t, size_t> PairsAround(int32_t station) const;
    size_t ascendingCount_ = 0; // the station count when the list was last found ascending
    void ComputeBearing();
    bool EqualiseTable(bool log, float fraction);
    // The starting range each table was last built from (NaN: not built).
    std::array<float, 2> linearTableFrom_{std::nanf(""), std::nanf("")};
    std::array<float, 2> logTableFrom_{std::nanf(""), std::nanf("")};
};
