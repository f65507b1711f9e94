/*
 * Moves layer definitions between three forms: a text row of eight fields, a record of eight
 * floats, and LayDef. Records are what EncodeLayers packs into a blob, while a Model gathers the
 * layers of one station or starts with default ones. The remaining constructors tie a control and
 * an initial model into a labelled run.
 */
#include "model/inversionrecords.h"

#include "core/myutils_convert.h"
#include "model/inversionstore.h"
#include "model/linerows.h"

// A row of any other length leaves the layer at its defaults. The text order differs from the
// record order, field 0 is not used, and FourthValue has no text field, so it is set to 1.
LayDef::LayDef(const std::vector<std::string> &row)
{
    if (row.size() != 8)
        return;
    auto number = [&](int i) { return StrToFloatDefault(row[i], NullValue); };
    auto vary = [&](int i) { return EqualIgnoringCase(row[i], "yes") ? 1.0f : 0.0f; };
    Depth_to_top = number(7);
    Thickness = number(5);
    Resistivity = number(1);
    FourthValue = 1.0f;
    Res_Min = number(3);
    Res_Max = number(4);
    ResistivityVary = vary(2);
    ThicknessVary = vary(6);
}

// The positions must match ToRecord exactly; a change in one without the other swaps values
// silently.
LayDef LayDef::FromRecord(const FloatRecord &r)
{
    LayDef layer;
    layer.Depth_to_top = r[0];
    layer.Thickness = r[1];
    layer.Resistivity = r[2];
    layer.FourthValue = r[3];
    layer.Res_Min = r[4];
    layer.Res_Max = r[5];
    layer.ResistivityVary = r[6];
    layer.ThicknessVary = r[7];
    return layer;
}

FloatRecord LayDef::ToRecord() const
{
    return {Depth_to_top, Thickness, Resistivity,     FourthValue,
            Res_Min,      Res_Max,   ResistivityVary, ThicknessVary};
}

Blob EncodeLayers(const std::vector<LayDef> &layers)
{
    std::vector<FloatRecord> records;
    records.reserve(layers.size());
    for (const LayDef &layer : layers)
        records.push_back(layer.ToRecord());
    return EncodeRecords(records);
}

// A negative count becomes 0 before it sizes Layers; cast directly, -1 would ask for an enormous
// vector.
Model::Model(std::int32_t id, std::string name, std::int32_t numLayers)
    : ID(id), Name(std::move(name)), NumLayers(numLayers < 0 ? 0 : numLayers), Layers(std::size_t(NumLayers))
{
}

Model::Model(std::int32_t id, std::string name, const StationRow &station)
    : ID(id), Name(std::move(name)), NumLayers(std::int32_t(station.Layers.size()))
{
    // A layer without a record still takes a default entry, so Layers keeps the station's order
    // and length.
    for (const LayerRow &layer : station.Layers)
        Layers.push_back(layer.HasRecord ? layer.Record : LayDef());
}

InvControl::InvControl(std::int32_t id, std::string name, std::int32_t modelID, std::int32_t iterations,
                       float smoothness)
    : ID(id), Name(std::move(name)), ModelID(modelID), Iterations(iterations), Smoothness(smoothness)
{
}

// Label is built from the members, since the parameters have been moved from; both names must
// therefore be declared before Label.
ModelRun::ModelRun(std::int32_t controlID, std::int32_t initialModelID, std::string controlName,
                   std::string modelName)
    : ControlID(controlID), InitialModelID(initialModelID), ControlName(std::move(controlName)),
      ModelName(std::move(modelName)), Label(ControlName + "; " + ModelName)
{
}

void ModelControl::Clear()
{
    Controls.clear();
    Models.clear();
    Runs.clear();
}
