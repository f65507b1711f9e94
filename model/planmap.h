#pragma once
// The plan map without its window: the current-surface nodes of every line collected from their
// files, the ranges they span, the boxes that find the line under a click, the plot's placement on a
// picture, the node colours and the colour bar. The window only hosts the pictures drawn here.

#include "core/constants.h"
#include "core/geomutils.h"
#include "model/interpline.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Progress;
class XYPoints;

// One node of a line's surface as the plan needs it.
struct PlanNode {
    std::string Line; // the line name the node carries
    int32_t Station = 0;
    double East = NullValue;
    double North = NullValue;
    float RL = NullValue;
    float Resistivity = NullValue;
    float Depth = NullValue;
    float Conductance = 0.0f;
    uint8_t EndPoint = 0;
    uint8_t Original = 1;
    int16_t EndPointMode = 0;
    int16_t Layer = 31073; // the 16-bit form of the null value
};

// A 100 m square about a node, kept to find the line under a click.
struct PlanHitBox {
    int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    int32_t Station = 0;
    std::string FileName; // the line list's item text
};

// The value that colours the nodes (the "Select Data" items); None colours by RL over 0 to 100.
enum class PlanValue { None = -1, RL, Resistivity, LogResistivity, Conductance, Depth };
// The colour modes of the colour bar: "Alll", "Stretch", "Clip", "Transparent  Clip".
enum class PlanColourMode { All, Stretch, Clip, TransparentClip };

struct PlanStyle {
    PlanValue Value = PlanValue::RL;
    PlanColourMode Mode = PlanColourMode::All;
    float TrackMin = 0; // the two track-bar positions
    float TrackMax = 100;
    int SizeX = 5; // half width and half height of a node symbol, pixels
    int SizeY = 5;
    int Rotation = 0; // degrees, -90 to 90
    TColor Background = 0xFFFFFF;
    float ConductanceMin = 0; // the conductance bar's range
    float ConductanceMax = 1;
};

// Where the plot lies on a picture: from its top left, one scale for both axes, so that a metre is as
// many pixels across as down and the whole plot fits inside the picture.
struct PlanFrame {
    double MinEast = 0, MinNorth = 0;
    double EastExtent = 1, NorthExtent = 1; // guarded: never 0
    double Scale = 1;                       // pixels per metre
    double Width = 0, Height = 0;           // of the plot, pixels

    int Column(double east) const;
    int Row(double north) const;
    // The whole metres at a picture position.
    int32_t EastAt(double x) const;
    int32_t NorthAt(double y) const;
    // The same scaling for drawing code that takes a MAPPLAN.
    MAPPLAN Mapping() const;
};

// What the colour bar shows: the range, its unit and name, and the track bars' limits.
struct PlanBarRange {
    float Min = 0, Max = 100;
    std::string Unit, Name;
};

class PlanMap {
public:
    // Empties the collection: the ranges 0, 1, 2, 3 and 7 reset, no nodes and no boxes. Lines read
    // before are kept aside and are not read again while their files stay unchanged.
    void Clear();
    // Reads one line's current-surface file into the collection, replacing what the line had (its
    // nodes and its boxes), and widens the ranges; label names the line (its item text). Returns the
    // number of nodes. A missing or unreadable file gives none. A file read before is read again only
    // when it changed on disk, or always with reread (after an edit, which may land within the file
    // system's time resolution).
    int CollectLine(int line, const std::string &label, const std::string &surfaceFile, bool reread = false);
    // The same from a surface in memory (the line's working surface just saved).
    int CollectSurface(int line, const std::string &label, const dots &nodes);
    // The base points widen the East and North ranges.
    void WidenBy(const XYPoints &basePoints);
    // The six reference lines of the lowest and highest RL and the lines they came from.
    std::vector<std::string> ReferenceLines() const;
    int NodeCount() const;
    // The collected nodes as a points file: a header, then one row per node, lines in index order and
    // nodes in station order, each with the surface number (1 to 5). Empty while nothing is collected.
    std::string PointsCSV(int surface) const;

    // Ranges by key: 0 East, 1 North, 2 RL (labelled with the lines of its ends), 3 resistivity, 7 depth.
    MinMaxMap Extents;
    bool PointsCollected = false;
    // Nodes of each collected line in station order, by line index.
    std::map<int, std::vector<PlanNode>> Points;

    // The box search: of the boxes that overlap the 400 m square about the point, the one nearest to
    // it (the first in line order on a tie); none when no box is within reach.
    const PlanHitBox *HitAt(int32_t east, int32_t north) const;
    const std::vector<PlanHitBox> &PlanHitBoxes(int line) const;

    // The plot on a picture of that size; false while the East or North range is empty.
    bool Frame(int width, int height, PlanFrame &frame) const;

    // The colour range of the nodes in the style, and the node's value.
    void ColourRange(const PlanStyle &style, float &min, float &max) const;
    static float NodeValue(const PlanNode &node, PlanValue value);
    // The range, unit and name the colour bar shows for the style's value (the data's, not the
    // track bars').
    PlanBarRange BarRange(const PlanStyle &style) const;

    // Fills the picture with the background and sets the base points as grey pixels.
    void DrawBackground(QImage &picture, const PlanStyle &style, const XYPoints *basePoints) const;
    // Draws the nodes of every line (line -1) or of one line over the picture; progress steps once per
    // line and afterLine runs after each line. Each line's symbols are kept while its nodes, the plot's
    // placement and the colouring stay, so a redraw only paints them (call from one thread at a time).
    void DrawNodes(QImage &picture, const PlanStyle &style, int line, Progress *progress = nullptr,
                   const std::function<void()> &afterLine = {}) const;
    // The colour bar: 256 stripes, the range's ends with its unit and the value's name.
    void DrawColourBar(QImage &bar, const PlanStyle &style, TColor face) const;

    // A zoomed picture keeps its centre: direction 1 grows it by 1 / 0.8, -1 shrinks it by 1 / 1.25.
    static QRect Zoomed(const QRect &picture, int direction);

private:
    // A line's node symbols on the picture, in drawing order: neighbours of one colour on one row
    // merged into one box, off-picture ones left out.
    struct SymbolBox {
        int x1, y1, x2, y2;
        QRgb pixel;
    };
    // What the symbols were placed and coloured for.
    struct SymbolKey {
        double MinEast = 0, MinNorth = 0, Scale = 0, Height = 0;
        int Width = 0, PictureHeight = 0, SizeX = 0, SizeY = 0;
        PlanValue Value = PlanValue::None;
        PlanColourMode Mode = PlanColourMode::All;
        float TrackMin = 0, TrackMax = 0, Min = 0, Max = 0;
        const PlanNode *Nodes = nullptr;
        size_t Count = 0;
        bool operator==(const SymbolKey &) const = default;
    };
    struct LineCache {
        std::string File;
        std::string Label;
        int64_t Size = -1;
        int64_t Time = 0;
        std::vector<PlanNode> Nodes;
        MinMaxMap Ranges;
        std::vector<PlanHitBox> Boxes;
        QRect Reach; // the boxes' bounds: a search far from it skips the line
        mutable bool SymbolsKept = false;
        mutable SymbolKey SymbolsFor;
        mutable std::vector<SymbolBox> Symbols;
    };
    static void FillLine(LineCache &cache, const std::string &label, const dots &nodes);
    int Register(int line, LineCache &cache, const std::string &label);
    std::map<int, LineCache> lines_;
};
