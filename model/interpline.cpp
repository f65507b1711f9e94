#include "model/interpline.h"

void InterpLine::Clear()
{
    for (auto &[station, node] : Nodes)
        node.Deleted = 1;
    Loaded = 0;
}

int InterpLine::CountNodes() const
{
    int n = 0;
    for (const auto &[station, node] : Nodes)
        n += node.Deleted == 0;
    return n;
}

dot InterpLine::AddNode(const std::string &, int32_t station, float rl, float east, float north,
                        uint8_t endPoint, uint8_t selected, uint8_t original, int16_t endPointMode,
                        float resistivity, float depth, int16_t layer, float conductance)
{
    dot node;
    node.Line = LineName;
    node.Station = station;
    node.RL = rl;
    node.East = east;
    node.North = north;
    node.EndPoint = endPoint;
    node.Selected = selected;
    node.Original = original;
    node.EndPointMode = endPointMode;
    node.Resistivity = resistivity;
    node.Depth = depth;
    node.Layer = layer;
    node.Conductance = conductance;
    Nodes[station] = node;
    return node;
}

bool InterpLine::LoadCSV(const std::string &, ModelSection *, bool)
{
    // The file reader comes with the interpretation files; until then nothing is read.
    Loaded = 0;
    return false;
}

void InterpLine::Save()
{
    SaveCSV(FileName, false);
}

void InterpLine::SaveCSV(const std::string &, bool) {}

bool InterpLine::LoadGrid(const std::string &, ModelSection &)
{
    return false;
}

int InterpLine::Draw(QImage &, ModelSection &, bool, bool)
{
    return 0;
}
