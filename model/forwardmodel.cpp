/*
 * Works out new layer models for a section's stations and writes them to the database. One path
 * cuts a seed model at the depths of interpreted surfaces; another turns annotation points into
 * resistivities per station and layer and puts them over the existing layers; a third sets one
 * constant height. The planning functions only compute values, while the writing ones add up the
 * rows written and stop at the first write that did not run. PlanLayerChanges relies on the
 * station order that GroupAlterationPoints gives its points.
 */
#include "model/forwardmodel.h"

#include "core/inlines.h"
#include "model/aeminterpdb.h"
#include "model/annotline.h"
#include "model/interpline.h"
#include "model/modelsection.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

// The whole text must be one number apart from blanks around it: " 30.5 " gives 30.5, while "30,5"
// and "12 m" give nothing because parsing stops before the end. Values beyond the float range are
// refused too, as they could not survive a conversion to float.
std::optional<double> ParseConstant(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || !std::isfinite(value) ||
        std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return value;
}

SurfaceDepths DepthsAtStation(const std::array<const InterpLine *, 5> &surfaces, std::int32_t station)
{
    SurfaceDepths depths;
    // This marks a surface with no usable depth; ShapeSyntheticModel tests for the same number, so
    // the two must change together. Only a node at exactly this station counts, with no
    // interpolation between nodes.
    depths.fill(-99999);
    for (size_t s = 0; s < surfaces.size(); ++s) {
        if (surfaces[s] == nullptr)
            continue;
        const auto node = surfaces[s]->Nodes.find(station);
        if (node != surfaces[s]->Nodes.end() && node->second.Deleted == 0 && node->second.Depth != NullValue)
            depths[s] = TruncSaturated<std::int32_t>(node->second.Depth);
    }
    return depths;
}

std::optional<Model> ShapeSyntheticModel(const Model &seed, const SurfaceDepths &depths)
{
    const int n = seed.NumLayers;
    // A model of n layers has n - 1 boundaries, so the upper limit also bounds the indices into
    // the depths below.
    if (n < 1 || n > MaxSyntheticLayers)
        return std::nullopt;
    // Surfaces that are missing, or cross so that a layer would be empty or upside down.
    std::int32_t above = 0;
    for (int k = 1; k < n; ++k) {
        const std::int32_t d = depths[static_cast<size_t>(k - 1)];
        // Starting from 0, the first surface must lie below the ground and each next one below the
        // last: depths of 10, 25, 25 are refused for four layers.
        if (d == -99999 || d <= above)
            return std::nullopt;
        above = d;
    }
    Model shaped = seed;
    // Gives the layer list exactly the length the loop below indexes, even if the seed's list
    // differs from its NumLayers.
    shaped.Layers.resize(static_cast<size_t>(n));
    std::int32_t top = 0;
    // Three layers with depths 10 and 25 get tops 0, 10 and 25 and thicknesses 10 and 15. The last
    // layer has no lower surface and keeps the seed's thickness.
    for (int k = 1; k <= n; ++k) {
        LayDef &layer = shaped.Layers[static_cast<size_t>(k - 1)];
        layer.Depth_to_top = static_cast<float>(top);
        if (k < n) {
            const std::int32_t bottom = depths[static_cast<size_t>(k - 1)];
            layer.Thickness = static_cast<float>(bottom - top);
            top = bottom;
        }
    }
    return shaped;
}

// The annotation's fields serve another purpose here: Azimuth holds the layer number, StrikeLength
// the resistivity and Width the length of the stretch. Deleted entries are dropped silently,
// unusable ones are listed with the first reason found.
AlterationGroups GroupAlterationPoints(const AnnotLine &annotations)
{
    AlterationGroups result;
    for (const auto &[station, entry] : annotations.annotations) {
        if (!entry || entry->Deleted)
            continue;
        const annot &a = *entry;
        // The file's larger numbers stop at the 16-bit field's end: such a value is not the one written.
        constexpr int16_t fieldEnd = std::numeric_limits<int16_t>::max();
        std::string why;
        if (a.Azimuth < 1 || a.Azimuth == fieldEnd)
            why = "no usable layer number (Azimuth " + std::to_string(a.Azimuth) + ")";
        else if (a.StrikeLength <= 0 || a.StrikeLength == AnnotNullExtent || a.StrikeLength == fieldEnd)
            why = "no usable resistivity (StrikeLength " + std::to_string(a.StrikeLength) + ")";
        else if (a.Width < 0 || a.Width == fieldEnd)
            why = "no usable width (Width " + std::to_string(a.Width) + ")";
        if (!why.empty()) {
            result.Unusable.push_back("station " + std::to_string(a.Stn) + ": " + why);
            continue;
        }
        // The null width of an annotation that was never given one is no stretch at all.
        const std::int32_t width = a.Width == AnnotNullExtent ? 0 : a.Width;
        result.Groups[a.GroupKey()].push_back({a.Stn, a.Azimuth, static_cast<double>(a.StrikeLength), width});
    }
    // Points at the same station keep the order in which the annotations gave them.
    for (auto &[key, points] : result.Groups)
        std::stable_sort(
            points.begin(), points.end(),
            [](const AlterationPoint &x, const AlterationPoint &y) { return x.Station < y.Station; });
    return result;
}

// The stations must be in increasing order for the binary search. The result holds one value per
// station and layer, so a later assignment replaces an earlier one.
LayerChanges PlanLayerChanges(const AlterationGroups &groups, const std::vector<std::int32_t> &stations,
                              bool logVary)
{
    LayerChanges changes;
    // Each existing station from first to last once, in increasing order: never past the line's ends.
    const auto walk = [&](std::int64_t first, std::int64_t last, auto &&visit) {
        auto it = std::lower_bound(stations.begin(), stations.end(), first,
                                   [](std::int32_t s, std::int64_t v) { return s < v; });
        for (; it != stations.end() && *it <= last; ++it)
            visit(*it);
    };
    for (const auto &[key, points] : groups.Groups) {
        for (size_t i = 0; i < points.size(); ++i) {
            const AlterationPoint &p = points[i];
            if (i > 0) {
                const AlterationPoint &q = points[i - 1];
                // Points at 1000 with width 100 and at 1200 with width 40 give 1000 + 50 - 5 =
                // 1045 and 1200 - 20 + 5 = 1185. The sums are 64-bit so that stations near the
                // 32-bit limits do not overflow.
                const std::int64_t s0 = std::int64_t(q.Station) + q.Width / 2 - 5;
                const std::int64_t s1 = std::int64_t(p.Station) - p.Width / 2 + 5;
                // Stretches that meet or overlap leave nothing between them to interpolate.
                if (s1 > s0) {
                    // GroupAlterationPoints refuses resistivities of 0 or less, so the logarithm
                    // is finite. Halfway between 10 and 1000 the logarithmic form gives 100, the
                    // linear one 505.
                    const double r0 = logVary ? std::log10(q.Resistivity) : q.Resistivity;
                    const double r1 = logVary ? std::log10(p.Resistivity) : p.Resistivity;
                    const double span = static_cast<double>(s1 - s0);
                    walk(s0, s1, [&](std::int32_t s) {
                        const double v = r0 + (r1 - r0) * static_cast<double>(s - s0) / span;
                        changes[{s, p.Layer}] = logVary ? std::pow(10.0, v) : v;
                    });
                }
            }
            // Runs after the interpolation leading up to this point, so the point's own value
            // replaces the interpolated one where the two overlap.
            walk(std::int64_t(p.Station) - p.Width / 2 - 5, std::int64_t(p.Station) + p.Width / 2 + 5,
                 [&](std::int32_t s) {
                     changes[{s, p.Layer}] = p.Resistivity;
                 });
        }
    }
    return changes;
}

namespace {

// A writer's rows added to a total; false when the writer did not run.
bool Add(const WriteCount &count, WriteCount &total)
{
    if (!count.Ran()) {
        // The failed count takes the place of the total, so the caller sees its status and not the
        // rows added before it.
        total = count;
        return false;
    }
    total.Rows += count.Rows;
    return true;
}

} // namespace

WriteCount WriteConstantHeliZ(AEMDB &db, double height)
{
    WriteCount total{WriteStatus::Done, 0};
    // The second update is made only if the first one ran, and the rows of both are added
    // together.
    if (Add(db.SetAllHeliZ(height), total))
        Add(db.UpdateTxStationConfig(static_cast<float>(height)), total);
    return total;
}

WriteCount WriteSyntheticModels(AEMDB &db, const ModelSection &section, const Model &seed,
                                const std::array<const InterpLine *, 5> &surfaces, int &kept)
{
    WriteCount total{WriteStatus::Done, 0};
    for (const modelStation &station : section.Stations) {
        const std::optional<Model> shaped =
            ShapeSyntheticModel(seed, DepthsAtStation(surfaces, station.Station));
        // Counts the stations that get the seed unchanged because their surfaces are unusable. It
        // adds to the caller's number without resetting it.
        kept += shaped ? 0 : 1;
        if (!Add(db.UpdateStationModel(shaped ? &*shaped : &seed, station.Identifier), total))
            break;
    }
    return total;
}

WriteCount WriteLayerChanges(AEMDB &db, const ModelSection &section, const LayerChanges &changes,
                             std::int32_t modelID, const std::string &modelName,
                             std::vector<std::string> &tooFew)
{
    WriteCount total{WriteStatus::Done, 0};
    Model model(modelID, modelName, 0);
    for (const modelStation &s : section.Stations) {
        // The changes are ordered by station and then layer, so the smallest possible layer number
        // finds the station's first entry.
        auto it = changes.lower_bound({s.Station, INT_MIN});
        if (it == changes.end() || it->first.first != s.Station)
            continue;
        model.NumLayers = static_cast<std::int32_t>(s.LayerRecords.size());
        // Starts from the station's own layers, so those without a planned change are written back
        // as they were.
        model.Layers = s.LayerRecords;
        bool changed = false;
        for (; it != changes.end() && it->first.first == s.Station; ++it) {
            const int layer = it->first.second;
            if (layer > model.NumLayers) {
                tooFew.push_back("station " + std::to_string(s.Station) + " has " +
                                 std::to_string(model.NumLayers) + " layers, not " + std::to_string(layer));
                // Only this change is left out; the station's other layers are still handled.
                continue;
            }
            model.Layers[static_cast<size_t>(layer - 1)].Resistivity = static_cast<float>(it->second);
            changed = true;
        }
        // A station whose changes were all refused is not written.
        if (changed && !Add(db.UpdateStationModel(&model, s.Identifier), total))
            break;
    }
    return total;
}
