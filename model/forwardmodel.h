#pragma once
// The computations behind the forward-model edits of a line's inversion database: the constant a
// user types, the synthetic model of a station shaped by the interpretation surfaces, and the layer
// resistivities that annotation points set along the line. No database is touched here.

#include "model/inversionrecords.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AEMDB;
class AnnotLine;
class InterpLine;
class ModelSection;
struct WriteCount;

// A constant for every station: a finite number written with '.', blanks around it allowed, that
// a float32 column can hold. Nothing for any other text ("30,5", "nan", "1e999", "abc").
std::optional<double> ParseConstant(std::string_view text);

// Seed models of more layers cannot take a top from each of the five surfaces.
inline constexpr int MaxSyntheticLayers = 6;

// The depths of surfaces A to E at one station, truncated to whole metres; -99999 where a surface
// has no node there.
using SurfaceDepths = std::array<std::int32_t, 5>;
SurfaceDepths DepthsAtStation(const std::array<const InterpLine *, 5> &surfaces, std::int32_t station);

// The seed model with layer k's top at the depth of surface k - 1 (0 for the top layer) and its
// thickness down to surface k; the bottom layer keeps the seed's own thickness. Nothing when the
// surfaces the model needs are missing at the station or do not lie deeper one after the other:
// the station then keeps the seed unchanged.
std::optional<Model> ShapeSyntheticModel(const Model &seed, const SurfaceDepths &depths);

// One annotation point as the resistivity alteration reads it.
struct AlterationPoint {
    std::int32_t Station = 0;
    int Layer = 0;          // counted from 1
    double Resistivity = 0; // ohm-metres
    std::int32_t Width = 0; // stations around the point that take its own value
};

// The points of a line's annotations that are not deleted, grouped by their key (type code and
// index, "F3") in key order, each group in station order. Points the alteration cannot use (no layer
// number, no resistivity above 0, a negative width, or a number the file held past what the field
// keeps) are left out and listed by station with why.
struct AlterationGroups {
    std::map<std::string, std::vector<AlterationPoint>> Groups;
    std::vector<std::string> Unusable;
};
AlterationGroups GroupAlterationPoints(const AnnotLine &annotations);

// The resistivity each (station, layer) of the line ends with: every point's own stretch takes its
// value, and the stations between two points of a group their interpolation (in log10 with
// logVary), later writes over earlier ones, groups in key order. stations are the line's existing
// station numbers in ascending order; the walk never leaves them.
using LayerChanges = std::map<std::pair<std::int32_t, int>, double>;
LayerChanges PlanLayerChanges(const AlterationGroups &groups, const std::vector<std::int32_t> &stations,
                              bool logVary);

// The writers of the two model edits, on a line read with every station and its database open; both
// run inside the caller's transaction and stop at the first write that fails.

// HeliZ of every station and the height (third float) of its transmitter record: the rows of both.
WriteCount WriteConstantHeliZ(AEMDB &db, double height);

// Each station of the section gets its synthetic model, or the seed where the surfaces do not shape
// one (counted in kept), by its database row ID.
WriteCount WriteSyntheticModels(AEMDB &db, const ModelSection &section, const Model &seed,
                                const std::array<const InterpLine *, 5> &surfaces, int &kept);

// Each station a change reaches is written once, with its own layers and the changed resistivities.
// A change of a layer the station does not have leaves the station as it is and is listed in tooFew.
WriteCount WriteLayerChanges(AEMDB &db, const ModelSection &section, const LayerChanges &changes,
                             std::int32_t modelID, const std::string &modelName,
                             std::vector<std::string> &tooFew);
