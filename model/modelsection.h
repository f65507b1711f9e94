#pragma once
// A line's model section: its extents, clip and view ranges, and its two reference lines.

#include <cstdint>
#include <memory>
#include <string>

class InterpLine;
class QImage;

class ModelSection {
public:
    ModelSection();
    ~ModelSection();
    ModelSection(const ModelSection &) = delete;
    ModelSection &operator=(const ModelSection &) = delete;

    // Empties the stations before a new load: not loaded, extents not computed.
    void Clear();
    void ResetExtents();
    // Does nothing while the extents are computed.
    void ComputeExtents();
    // Clip ranges = data ranges.
    void ResetClipRanges();
    // Draws the section into its image and the second image; returns what the layout reports.
    int Draw(QImage &image, QImage &second, bool logResistivity);
    // Draws the value bars (conductance, RMS error, time constant) above the section.
    void DrawValueBars(QImage &image);

    int32_t MinStation = 999999999;
    int32_t MaxStation = -999999999;
    float MinRL = 1e9f;
    float MaxRL = -1e9f;
    float MinRes = 1e9f;
    float MaxRes = -1e9f;
    float MinLogRes = 1e9f;
    float MaxLogRes = -1e9f;
    float ClipMinRes = 1e9f;
    float ClipMinLogRes = 1e9f;
    float ClipMaxRes = -1e9f;
    float ClipMaxLogRes = -1e9f;
    float ViewMinRL = 1e9f;
    float ViewMaxRL = -1e9f;
    int32_t ViewMinStation = 999999999;
    int32_t ViewMaxStation = -999999999;
    int16_t BottomLayerThickness = 200;
    std::string LineName;
    bool NeedsRedraw = true;
    std::string FilePath;
    bool Loaded = false;
    bool ExtentsComputed = false;
    bool HistogramValid = false;
    bool RLViewSet = false;
    bool StationViewSet = false;
    bool ClipLocked = false;
    std::unique_ptr<InterpLine> FlightHeightLine; // RL of the EM system per station
    std::unique_ptr<InterpLine> GridSurfaceLine;  // surface sampled from a grid
    bool UseLineDirections = false;
};
