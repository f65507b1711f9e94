#pragma once
// One interpretation surface of a line: its nodes keyed by station.

#include "core/constants.h"
#include "core/geomutils.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class ModelSection;
class QImage;
struct PickOptions;

// One interpretation node.
class dot {
public:
    dot() = default;
    // A Layer below 1 is stored as 1; Deleted starts at 0.
    dot(const std::string &line, int32_t station, float rl, double east, double north, uint8_t endPoint,
        uint8_t selected, uint8_t original, int16_t endPointMode, float resistivity, float depth,
        int16_t layer, float conductance);
    // Planar distance to a map point.
    double DistanceTo(double east, double north) const;

    std::string Line{NoLineName};
    int32_t Station = -99999;
    float RL = NullValue;
    double East = NullValue;
    double North = NullValue;
    uint8_t Selected = 0;
    uint8_t Deleted = 0;
    uint8_t EndPoint = 0;
    float Resistivity = NullValue;
    float Conductance = 0.0f;
    float Depth = NullValue;
    int16_t Layer = 31073; // the 16-bit form of the null value
    int16_t EndPointMode = 0;
    uint8_t Original = 1;
};

using dots = std::map<int32_t, dot>;
using dotlist = std::vector<dot>;

class InterpLine {
public:
    // Editing. Selections and most operations consider live nodes (Deleted 0); each says otherwise.
    // Marks every node deleted and the surface not loaded; the entries stay.
    void Clear();
    int CountNodes() const;
    // Stores a node under its station, replacing any node there (live or deleted); the node's line is
    // the surface's LineName. Returns a copy of the stored node.
    dot AddNode(const std::string &line, int32_t station, float rl, double east, double north,
                uint8_t endPoint, uint8_t selected, uint8_t original, int16_t endPointMode, float resistivity,
                float depth, int16_t layer, float conductance);
    // Selects the live nodes whose tolerance box strictly contains the point; true when any was.
    bool SelectAt(int32_t station, float rl, bool onlyOriginal);
    // Selects the live nodes whose tolerance box overlaps the rectangle (s1 <= s2, top >= bottom).
    void SelectInRect(int32_t s1, int32_t s2, float top, float bottom);
    // Sets Selected of every live node to the flag.
    void SelectAll(uint8_t flag);
    // Selects a live node, then skips n entries (deleted ones count); n below 1 acts as 1.
    void SelectEveryNth(int n);
    // Marks every selected node deleted (deleted ones included); returns how many.
    int DeleteSelected();
    // First selected node in station order, deleted or not; the default node when none is.
    dot FirstSelected() const;
    void ToggleEndPoint();
    void SetEndPointMode(int16_t mode);
    // Makes every node an ordinary user node.
    void FixInterpolated();
    // Marks the interpolated nodes deleted.
    void Revert();
    // Marks deleted every node deeper than the maximum; nothing when the maximum is 0 or less.
    void DeleteBelowDepth(int32_t maxDepth);
    // Raises RL and reduces Depth by the amount, of the selected nodes or of all.
    void NudgeSelected(float amount, bool onlySelected);
    dotlist OriginalNodes() const;
    // Every selected node, deleted ones included.
    dotlist SelectedNodes() const;
    // Stores each node under its own station as it is, Line included.
    void PasteNodes(dotlist nodes);
    // Nodes of another line (pasted) take the section's line name and its position at their station.
    void AdoptLine(const ModelSection &section);

    // Replaces the surface by the file's nodes; false when the file cannot be read. A cell that is not
    // a number takes its column's default. A file that is there but cannot be read (or holds no
    // interpretation rows) is reported and becomes UnreadFile; the surface keeps its nodes. Rows the
    // reader cannot take (too few fields, a number past its column's range, no station) are reported
    // by number; the other rows are read and the file becomes UnreadFile all the same.
    bool LoadCSV(const std::string &fileName, ModelSection *section, bool recompute);
    // Reads the surface's own file again, without a section (the undo of Clear).
    bool Reload();
    // Writes the surface to its own file. Returns why it was not written, naming the file; empty when
    // it was, or when there was nothing to write (no entries, or UnreadFile and nothing changed since
    // that read).
    std::string Save();
    // Writes the header and the live nodes through a temporary file, so a failed write never leaves
    // a half-written file; a surface without entries writes nothing, and nothing is written over
    // UnreadFile. False when nothing was written.
    bool SaveCSV(const std::string &fileName, bool append);
    // Adds the header (to an empty list) and one row per live node.
    void AppendCSVRows(std::vector<std::string> &rows) const;
    // The live nodes' rows, each with its line end, added to the text. A null resistivity is
    // "-99999" in the file form and "-99999.000" in the list form of AppendCSVRows.
    void AppendRowsText(std::string &out, bool listForm) const;
    // The first line of a surface file.
    static std::string_view CSVHeader();
    // Replaces the surface by the polyline vertices of a DXF file, X read as station (mode 0), East (1)
    // or North (2) and Y as RL. False when the file is missing or unreadable (the surface unchanged).
    bool ImportDXF(const std::string &fileName, ModelSection &section, int mode);
    // Samples a grid along the line into the surface, each value taken as value x factor + offset;
    // false when the grid cannot be read.
    bool LoadGrid(const std::string &gridFileName, ModelSection &section, float factor, float offset);
    // Draws the surface over a section image with RasterMode and PenWidth (a grey one with width 1);
    // returns the number of nodes drawn.
    int Draw(QImage &image, ModelSection &section, bool onlyOriginal, bool grey);

    // Filling from the model (the section's stations and layers; the basement and conductive-top
    // searches use the options' resistive-base threshold).
    // Adds interpolated nodes on every step-th station between consecutive Original nodes; the gap
    // mode says what fills a gap: 0 null nodes after an end node, 1 nothing after an end node, 2 the
    // end node's layer mode, 3 the start node's depth, 4 the resistive basement, 5 the conductive
    // top; otherwise a straight line. A station without layers gets no node.
    void interpolate(int32_t step, const ModelSection &section, int8_t mode, const PickOptions &options);
    // Replaces the surface by Original nodes on the top of the layer at the index (0 the top layer),
    // the resistive basement (99) or the conductive top (999), at every station or at the two ends.
    void AutoPickLayerTop(int32_t index, const ModelSection &section, bool twoEnds,
                          const PickOptions &options);
    // Replaces the surface by end nodes at one RL, or at one depth below the ground.
    void AutoPickRL(float rl, const ModelSection &section, bool twoEnds);
    void AutoPickDepth(float depth, const ModelSection &section, bool twoEnds);

    dots Nodes;
    uint8_t ShowNodes = 0;
    uint8_t ShowInterpolated = 0;
    int16_t StationTolerance = 0;
    float RLTolerance = 0.0f;
    std::string LineName;
    int16_t SurfaceIndex = 0;
    uint8_t Loaded = 0;
    TColor Colour = 0;
    int RasterMode = 4; // the pen's mode, one of canvas.h's PenMode (0-15)
    int PenWidth = 1;
    std::string FileName;
    // A surface file that is there but did not read cleanly: never saved over until it reads, or a
    // user replaces the surface from another file.
    std::string UnreadFile;
    // The rows UnreadFile gave, as SaveCSV writes them: an edit since is not in any file.
    std::string ReadRows;
    MinMaxMap Ranges; // key 0 East, 1 North, 2 RL, 3 Resistivity, 7 Depth of the nodes added

private:
    std::string RowsText() const;
    bool WriteCSV(const std::string &fileName, bool append, std::string &error);
};
