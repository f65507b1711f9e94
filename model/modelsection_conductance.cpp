// Along-line products of a section: the conductance between interpretation surfaces, and the running
// mean that smooths the model from station to station.

#include "model/interpline.h"
#include "model/modelsection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The live node of a surface at exactly that station; none when there is no such node. A look-up
// must never add a node to the surface.
dot *NodeAt(InterpLine *surface, int32_t station)
{
    if (!surface)
        return nullptr;
    const auto it = surface->Nodes.find(station);
    return it == surface->Nodes.end() || it->second.Deleted != 0 ? nullptr : &it->second;
}

struct ConductanceSum {
    float minDepth = 0;
    float maxDepth = 0;
    int maxLayer = 0;
    int lastLayer = -1;
    double thickness = 0;
    double conductance = 0;
};

// Integrates thickness / resistivity over the depths between the limits, walking the layers from the
// top. A layer without a resistivity adds its thickness but no conductance: it has no conductivity
// to count, and borrowing the layer above's would invent one.
void Integrate(std::span<const layerDef> layers, int sectionLayers, ConductanceSum &r)
{
    if (!(r.minDepth >= 0 && r.minDepth < r.maxDepth))
        return;
    double d = 0;
    bool first = true;
    for (int j = 0; j < r.maxLayer && j < sectionLayers; ++j) {
        const layerDef &layer = layers[static_cast<size_t>(j)];
        const double t = std::fabs(layer.Thickness);
        d += t;
        const double c = layer.Resistivity > 0 ? 1.0 / layer.Resistivity : 0.0;
        if (d <= r.minDepth)
            continue;
        const bool reachesEnd = d >= r.maxDepth;
        double part = 0;
        if (reachesEnd)
            part = r.maxDepth - std::max<double>(r.minDepth, d - t);
        else
            part = first ? d - r.minDepth : t;
        first = false;
        r.conductance += c * part;
        r.thickness += part;
        r.lastLayer = j;
        if (reachesEnd)
            break;
    }
}

std::string ConductanceRow(const ModelSection &section, const modelStation &s, const ConductanceSum &r)
{
    char buf[640];
    std::snprintf(buf, sizeof buf, ",%10d,%8.1f,%9.1f,%.2f,%d,%.2f,%.2f,%d,%.2f,%.4f", s.Station, s.East,
                  s.North, static_cast<double>(s.SurfaceRL), r.maxLayer, static_cast<double>(r.minDepth),
                  static_cast<double>(r.maxDepth), r.lastLayer + 1, r.thickness, r.conductance);
    return section.LineName + buf;
}

} // namespace

void ModelSection::ComputeConductance(std::vector<std::string> *rows, InterpLine *upper, InterpLine *lower)
{
    if (!upper)
        return;
    if (rows && rows->empty())
        rows->push_back("Line,Station,East,North,SurfaceRL,MaxLayer,MinDepth,MaxDepth,LastLayer,Thickness,"
                        "Conductance");
    for (modelStation &s : Stations) {
        s.Conductance = 0;
        ConductanceSum r;
        dot *top = NodeAt(upper, s.Station);
        // A station where a bounding surface has no node has no limits: it keeps zeros.
        if (!lower) {
            if (top) {
                r.maxDepth = top->Depth;
                r.maxLayer = top->Layer + 2;
            }
        } else if (dot *bottom = NodeAt(lower, s.Station); top && bottom) {
            r.minDepth = top->Depth;
            r.maxDepth = bottom->Depth;
            r.maxLayer = bottom->Layer + 2;
        }
        r.maxLayer = std::min(r.maxLayer, static_cast<int>(s.LayerCount()));
        Integrate(LayersOf(s), LayerCount, r);
        s.Conductance = static_cast<float>(r.conductance);
        if (top)
            top->Conductance = s.Conductance;
        if (rows)
            rows->push_back(ConductanceRow(*this, s, r));
    }
}

void ModelSection::MovingAverage(int32_t n)
{
    // An empty window has no mean.
    if (n < 1)
        return;
    const int64_t h = n / 2;
    const int64_t count = static_cast<int64_t>(Stations.size());
    for (int64_t i = 0; i < count - 2 * h; ++i) {
        modelStation &centre = Stations[static_cast<size_t>(i + h)];
        // Only the layers every station of the window has can be averaged; on a uniform section that is
        // the section's layer count.
        size_t layers = LayerCount < 1 ? 0 : static_cast<size_t>(LayerCount);
        for (int64_t k = i; k < i + n; ++k)
            layers = std::min(layers, Stations[static_cast<size_t>(k)].LayerCount());
        for (size_t j = 0; j < layers; ++j) {
            double thickness = 0;
            double resistivity = 0;
            for (int64_t k = i; k < i + n; ++k) {
                const layerDef &layer = LayersOf(Stations[static_cast<size_t>(k)])[j];
                thickness += layer.Thickness;
                resistivity += layer.Resistivity;
            }
            layerDef &layer = LayersOf(centre)[j];
            // The bottom layer's thickness marks the open half-space and is kept.
            if (j + 1 < layers)
                layer.Thickness = static_cast<float>(thickness / n);
            layer.Resistivity = static_cast<float>(resistivity / n);
            layer.LogResistivity = layer.Resistivity > 0 ? std::log10(layer.Resistivity) : 0.0f;
        }
        if (layers == 0)
            continue;
        double above = 0;
        for (layerDef &layer : LayersOf(centre)) {
            layer.TopRL = static_cast<float>(centre.SurfaceRL - above);
            above += layer.Thickness;
        }
    }
    ExtentsComputed = false;
}
