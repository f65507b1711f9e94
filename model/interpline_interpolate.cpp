// Filling a surface from the model: interpolation between the user's nodes, and the automatic
// surfaces that pick a whole line (a layer top, the resistive basement, the conductive top, a
// constant RL or depth).
#include "model/interpline.h"

#include "model/modelsection.h"
#include "model/sectionstyle.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int16_t ModeBasement = 99;
constexpr int16_t ModeConductiveTop = 999;

// The layer an interpolated node may follow at a station; none for a station without layers.
const layerDef *CandidateLayer(std::span<const layerDef> layers, int mode, int16_t endPointMode,
                               float threshold)
{
    if (layers.empty())
        return nullptr;
    if (mode <= 1 || endPointMode < 1)
        return &layers.front();
    if (endPointMode == ModeBasement)
        return FindLayerBelowConductor(layers, threshold);
    if (endPointMode == ModeConductiveTop)
        return FindFirstConductiveLayer(layers, threshold);
    for (const layerDef &layer : layers)
        if (layer.LayerNumber == endPointMode)
            return &layer;
    return &layers.back();
}

// The RL at a station on the straight line from a towards b.
float StraightLine(const dot &a, const dot &b, int32_t station)
{
    const double dx = static_cast<double>(b.Station) - a.Station;
    const double dy = static_cast<double>(b.RL) - a.RL;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double slope = std::tan(std::acos(dx / (len == 0 ? 0.0001 : len)));
    const double along = static_cast<double>(station) - a.Station;
    return static_cast<float>(a.RL < b.RL ? a.RL + slope * along : a.RL - slope * along);
}

// A node's model values at an RL below a station.
struct ModelValues {
    float rl = NullValue;
    float resistivity = NullValue;
    float depth = NullValue;
    int32_t layer = static_cast<int32_t>(NullValue);
};

ModelValues At(const ModelSection &section, int32_t station, float rl)
{
    ModelValues v;
    v.rl = rl;
    v.resistivity = section.ResistivityAtDepth(station, rl, v.depth, v.layer);
    return v;
}

// A node deeper than the section's maximum depth is lifted to it.
ModelValues Clipped(const ModelSection &section, const modelStation &st, ModelValues v)
{
    const int m = section.MaxSectionDepth;
    if (m != 0 && v.depth > static_cast<float>(m))
        return At(section, st.Station, st.SurfaceRL - static_cast<float>(m));
    return v;
}

int16_t Layer16(int32_t layer)
{
    return static_cast<int16_t>(std::clamp<int32_t>(layer, INT16_MIN, INT16_MAX));
}

} // namespace

void InterpLine::interpolate(int32_t step, const ModelSection &section, int8_t mode,
                             const PickOptions &options)
{
    step = std::max(step, 1);
    const ModelStations &stations = section.Stations;
    const size_t n = stations.size();
    if (n == 0)
        return;
    const float threshold = options.ResBaseThreshold;
    const dotlist originals = OriginalNodes();
    for (size_t k = 0; k + 1 < originals.size(); ++k) {
        dot a = originals[k];
        const dot &b = originals[k + 1];
        if (mode == 1 && a.EndPoint == 1)
            continue;
        // Every step-th station strictly between the two nodes, counted from the first after a, up
        // to the line's last station when b lies there.
        size_t i = static_cast<size_t>(
            std::upper_bound(stations.begin(), stations.end(), a.Station,
                             [](int32_t s, const modelStation &st) { return s < st.Station; }) -
            stations.begin());
        for (; i < n && stations[i].Station < b.Station; i += static_cast<size_t>(step)) {
            const modelStation &st = stations[i];
            const int32_t s = st.Station;
            // A station without layers gets no node; the stations after it still do.
            const auto layers = section.LayersOf(st);
            const layerDef *candidate = CandidateLayer(layers, mode, a.EndPointMode, threshold);
            if (!candidate)
                continue;
            ModelValues v;
            uint8_t endPoint = 0;
            bool becomesA = true;
            if (mode == 4 || mode == 5) {
                const layerDef *l = mode == 4 ? FindLayerBelowConductor(layers, threshold)
                                              : FindFirstConductiveLayer(layers, threshold);
                v = {l->TopRL, l->Resistivity, st.SurfaceRL - l->TopRL, l->LayerNumber};
                becomesA = false;
            } else if (mode == 3) {
                v = At(section, s, st.SurfaceRL - a.Depth);
            } else if (a.EndPoint == 1 && a.EndPointMode >= 1 && mode != 0) {
                // Follows the layer, except where the model fits the data badly: there the straight
                // line towards b holds for that station alone.
                if (section.StationAboveRMSThreshold(s, options) && a.EndPointMode != 1)
                    v = Clipped(section, st, At(section, s, StraightLine(a, b, s)));
                else
                    v = Clipped(section, st, At(section, s, candidate->TopRL));
                endPoint = 1;
            } else if (a.EndPoint == 0 || mode != 0) {
                v = Clipped(section, st, At(section, s, StraightLine(a, b, s)));
            } else {
                v = ModelValues{}; // a gap after an end node: a node without an RL breaks the line
                endPoint = 1;
            }
            // Only a deleted or interpolated node gives way; the user's nodes stay.
            const auto there = Nodes.find(s);
            if (there == Nodes.end() || there->second.Deleted == 1 || there->second.Original == 0) {
                const dot made = AddNode(LineName, s, v.rl, st.East, st.North, 0, 0, 0, 0, v.resistivity,
                                         v.depth, Layer16(v.layer), 0);
                if (becomesA) {
                    a = made;
                    a.EndPoint = endPoint;
                }
            }
            a.EndPointMode = originals[k].EndPointMode;
        }
    }
}

void InterpLine::AutoPickLayerTop(int32_t index, const ModelSection &section, bool twoEnds,
                                  const PickOptions &options)
{
    Clear();
    const ModelStations &stations = section.Stations;
    const size_t n = stations.size();
    if (n == 0)
        return;
    const float threshold = options.ResBaseThreshold;
    const auto skipped = [&](size_t i) {
        return section.StationAboveRMSThreshold(stations[i].Station, options);
    };
    const auto put = [&](const modelStation &st, float rl, float depth, float res, int32_t layer,
                         uint8_t endPoint, int16_t mode) {
        AddNode(LineName, st.Station, rl, st.East, st.North, endPoint, 0, 1, mode, res, depth, Layer16(layer),
                0);
    };
    // The basement or the conductive top; false for a station without layers.
    const auto searched = [&](const modelStation &st, int16_t which) {
        const auto layers = section.LayersOf(st);
        const layerDef *l = which == ModeBasement ? FindLayerBelowConductor(layers, threshold)
                                                  : FindFirstConductiveLayer(layers, threshold);
        if (l)
            put(st, l->TopRL, st.SurfaceRL - l->TopRL, l->Resistivity, l->LayerNumber, 1, which);
        return l != nullptr;
    };
    // The top of the layer at the index, no deeper than the section's maximum depth; false when the
    // station has too few layers (a negative index never matches).
    const auto layerTop = [&](const modelStation &st, uint8_t endPoint, int16_t mode) {
        if (index < 0 || st.LayerCount() <= static_cast<uint32_t>(index))
            return false;
        float rl = section.LayersOf(st)[static_cast<size_t>(index)].TopRL;
        float depth = st.SurfaceRL - rl;
        const int m = section.MaxSectionDepth;
        if (m != 0 && depth > static_cast<float>(m)) {
            rl = st.SurfaceRL - static_cast<float>(m);
            depth = static_cast<float>(m);
        }
        const ModelValues v = At(section, st.Station, rl);
        put(st, rl, depth, v.resistivity, v.layer, endPoint, mode);
        return true;
    };
    const auto byIndex = [&](const modelStation &st, uint8_t endPoint, int16_t mode) {
        if (index == ModeBasement || index == ModeConductiveTop)
            searched(st, static_cast<int16_t>(index));
        else
            layerTop(st, endPoint, mode);
    };
    if (!twoEnds) {
        // The last station is picked even when it fails the RMS test, so a line always ends somewhere.
        for (size_t i = 0; i < n; ++i)
            if (!skipped(i) || i + 1 == n)
                byIndex(stations[i], 0, 0);
        return;
    }
    const int16_t mode = static_cast<int16_t>(std::clamp<int32_t>(index + 1, INT16_MIN, INT16_MAX));
    size_t first = 0;
    while (first + 1 < n && skipped(first))
        ++first;
    byIndex(stations[first], 1, mode);
    size_t last = n - 1;
    while (last > 0 && skipped(last))
        --last;
    // At the far end a station with layers enough takes the layer top whatever the index.
    const modelStation &end = stations[last];
    if (!layerTop(end, 0, mode) && (index == ModeBasement || index == ModeConductiveTop))
        searched(end, static_cast<int16_t>(index));
}

namespace {

// A node at an RL at each station, or at the first and last only.
template <typename RLAt>
void PickLevel(InterpLine &surface, const ModelSection &section, bool twoEnds, RLAt rlAt)
{
    surface.Clear();
    const ModelStations &stations = section.Stations;
    for (size_t i = 0; i < stations.size(); ++i) {
        if (twoEnds && i != 0 && i + 1 != stations.size())
            continue;
        const modelStation &st = stations[i];
        const float rl = rlAt(st);
        const ModelValues v = At(section, st.Station, rl);
        surface.AddNode(surface.LineName, st.Station, rl, st.East, st.North, 1, 0, 1, 0, v.resistivity,
                        st.SurfaceRL - rl, Layer16(v.layer), 0);
    }
}

} // namespace

void InterpLine::AutoPickRL(float rl, const ModelSection &section, bool twoEnds)
{
    PickLevel(*this, section, twoEnds, [rl](const modelStation &) { return rl; });
}

void InterpLine::AutoPickDepth(float depth, const ModelSection &section, bool twoEnds)
{
    PickLevel(*this, section, twoEnds, [depth](const modelStation &st) { return st.SurfaceRL - depth; });
}
