#pragma once
// One interpretation surface of a line: its nodes keyed by station.

#include "core/constants.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ModelSection;
class QImage;

// One interpretation node.
class dot {
public:
    std::string Line{NoLineName};
    int32_t Station = -99999;
    float RL = NullValue;
    float East = NullValue;
    float North = NullValue;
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
    // Marks every node deleted and the surface not loaded; the entries stay.
    void Clear();
    int CountNodes() const;
    // Stores a node under its station, replacing any node there (live or deleted); the node's line is
    // the surface's LineName. Returns a copy of the stored node.
    dot AddNode(const std::string &line, int32_t station, float rl, float east, float north, uint8_t endPoint,
                uint8_t selected, uint8_t original, int16_t endPointMode, float resistivity, float depth,
                int16_t layer, float conductance);
    // Replaces the surface by the file's nodes; false when the file cannot be read.
    bool LoadCSV(const std::string &fileName, ModelSection *section, bool recompute);
    // Writes the surface to its own file.
    void Save();
    void SaveCSV(const std::string &fileName, bool append);
    // Samples a grid along the line into the surface; false when the grid cannot be read.
    bool LoadGrid(const std::string &gridFileName, ModelSection &section);
    // Draws the surface over a section image; returns the number of nodes drawn.
    int Draw(QImage &image, ModelSection &section, bool onlyOriginal, bool grey);

    dots Nodes;
    uint8_t ShowNodes = 0;
    uint8_t ShowInterpolated = 0;
    int16_t StationTolerance = 0;
    float RLTolerance = 0.0f;
    std::string LineName;
    int16_t SurfaceIndex = 0;
    uint8_t Loaded = 0;
    TColor Colour = 0;
    std::string FileName;
};
