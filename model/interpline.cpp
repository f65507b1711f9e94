#include "model/interpline.h"

#include <cmath>

dot::dot(const std::string &line, int32_t station, float rl, double east, double north, uint8_t endPoint,
         uint8_t selected, uint8_t original, int16_t endPointMode, float resistivity, float depth,
         int16_t layer, float conductance)
    : Line(line), Station(station), RL(rl), East(east), North(north), Selected(selected), EndPoint(endPoint),
      Resistivity(resistivity), Conductance(conductance), Depth(depth), Layer(layer < 1 ? int16_t{1} : layer),
      EndPointMode(endPointMode), Original(original)
{
}

double dot::DistanceTo(double east, double north) const
{
    const double de = East - east;
    const double dn = North - north;
    return std::sqrt(de * de + dn * dn);
}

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

dot InterpLine::AddNode(const std::string &, int32_t station, float rl, double east, double north,
                        uint8_t endPoint, uint8_t selected, uint8_t original, int16_t endPointMode,
                        float resistivity, float depth, int16_t layer, float conductance)
{
    const dot node(LineName, station, rl, east, north, endPoint, selected, original, endPointMode,
                   resistivity, depth, layer, conductance);
    // Files and picks come in station order: the end of the list is where a node goes first.
    auto at = Nodes.end();
    if (!Nodes.empty() && std::prev(at)->first >= station)
        at = Nodes.lower_bound(station);
    Nodes.insert_or_assign(at, station, node);
    // The ranges are for drawing, where a float's half metre does not show.
    Ranges[0].Add(static_cast<float>(east));
    Ranges[1].Add(static_cast<float>(north));
    Ranges[2].Add(rl);
    // A null resistivity would stretch the plan map's colour range to -99999.
    if (resistivity != NullValue)
        Ranges[3].Add(resistivity);
    Ranges[7].Add(depth);
    return node;
}
