#pragma once
// The records of the inversion set-up as the inversion database stores them: one model layer
// (LayDef), an initial model, an inversion control, a run (a control and initial model pair that
// has station results), and the per-line holder of all three lists (ModelControl).

#include "model/blobcodec.h"

#include <cstdint>
#include <string>
#include <vector>

struct StationRow;

// One layer of a model, kept as the 32-byte database record: eight float32 values in the stored
// order, written back byte for byte.
struct LayDef {
    float Depth_to_top = NullValue;
    float Thickness = NullValue;
    float Resistivity = NullValue;
    float FourthValue = NullValue; // 1.0 from the layer grid; carried unchanged otherwise
    float Res_Min = NullValue;
    float Res_Max = NullValue;
    float ResistivityVary = NullValue; // 1.0: the inversion may change it; 0.0: fixed
    float ThicknessVary = NullValue;

    LayDef() = default;
    // From one row of the layer grid: layer number, Resistivity, Vary, Res_Min, Res_Max, Thickness,
    // Vary, Depth_to_top. A row of another length leaves every value null.
    explicit LayDef(const std::vector<std::string> &row);

    static LayDef FromRecord(const FloatRecord &record);
    FloatRecord ToRecord() const;
};

// The LayerDefs BLOB of these layers.
Blob EncodeLayers(const std::vector<LayDef> &layers);

struct Model {
    std::int32_t ID = -1;
    std::string Name;
    std::int32_t NumLayers = 0;
    std::vector<LayDef> Layers; // top layer first

    Model() = default;
    Model(std::int32_t id, std::string name, std::int32_t numLayers);
    // One layer per layer of a database station, each a copy of the record it was read from.
    Model(std::int32_t id, std::string name, const StationRow &station);
};

struct InvControl {
    std::int32_t ID = -1;
    std::string Name;
    std::int32_t ModelID = -1;
    std::int32_t Iterations = 0;
    float Smoothness = 0;

    InvControl() = default;
    InvControl(std::int32_t id, std::string name, std::int32_t modelID, std::int32_t iterations,
               float smoothness);
};

struct ModelRun {
    std::int32_t ControlID = -1;
    std::int32_t InitialModelID = -1;
    std::string ControlName;
    std::string ModelName;
    std::string Label; // "ControlName; ModelName", the text offered to the user

    ModelRun() = default;
    ModelRun(std::int32_t controlID, std::int32_t initialModelID, std::string controlName,
             std::string modelName);
};

// The inversion set-up of one line: its controls, initial models and runs, and which control and
// initial model the line shows.
struct ModelControl {
    std::vector<InvControl> Controls;
    std::vector<Model> Models;
    std::vector<ModelRun> Runs;
    std::int32_t ControlID = 1;
    std::int32_t ModelID = 1;

    void Clear();
};
