/*
 * Holds the stations of one line with their layers and answers questions by station number,
 * coordinate, RL or pixel. The layers of all stations share one flat vector, Layers, in which
 * FirstLayer and NumLayers mark each station's run, and Places is kept at the same length. Filling
 * goes from a station to its layers, then SetLogResistivities where AddReadLayer was used, then
 * SortStations. ComputeExtents follows, since it takes ranges, outlines and bearing from the
 * finished store. The look-ups rest on those ranges, and the binary searches on ascending station
 * numbers.
 */
#include "model/modelsection.h"

#include "core/inlines.h"
#include "core/log10floats.h"
#include "model/emprofile.h"
#include "model/interpline.h"
#include "model/linedirections.h"
#include "model/sectionstyle.h"
#include "model/temreader.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// ---- layerDef, modelStation ----

layerDef::layerDef(float topRL, float thickness, float resistivity, uint16_t layerNumber)
    : TopRL(topRL), Thickness(thickness), Resistivity(resistivity),
      LogResistivity(resistivity > 0 ? static_cast<float>(std::log10(resistivity)) : 0.0f),
      LayerNumber(layerNumber)
{
}

modelStation::modelStation(int32_t station, double east, double north, float surfaceRL, int32_t identifier,
                           std::string component)
    : East(east), North(north), Station(station), SurfaceRL(surfaceRL), Identifier(identifier),
      Component(std::move(component))
{
}

namespace {

// The threshold is compared with the base-10 logarithm: 1 means a resistivity below 10. A layer
// without a positive resistivity carries a logarithm of 0 and would pass such a threshold, hence
// the first test.
bool IsConductive(const layerDef &layer, float threshold)
{
    return layer.Resistivity > 0 && layer.LogResistivity < threshold;
}

// A zero span would divide by zero.
double NonZero(double span, double replacement)
{
    return span == 0 ? replacement : span;
}

} // namespace

// Searches from the top down. When no layer is conductive the deepest one is returned, so null
// means an empty run and not a missing conductor.
const layerDef *FindFirstConductiveLayer(std::span<const layerDef> layers, float threshold)
{
    if (layers.empty())
        return nullptr;
    for (const layerDef &layer : layers)
        if (IsConductive(layer, threshold))
            return &layer;
    return &layers.back();
}

// Searches from the bottom up, so the deepest conductive layer counts: if layers 1 and 3 of five
// are conductive, the result is layer 4. A conductor in last place is returned itself, and without
// a conductor the top layer is returned.
const layerDef *FindLayerBelowConductor(std::span<const layerDef> layers, float threshold)
{
    if (layers.empty())
        return nullptr;
    for (size_t i = layers.size(); i-- > 0;)
        if (IsConductive(layers[i], threshold))
            return i + 1 < layers.size() ? &layers[i + 1] : &layers[i];
    return &layers.front();
}

// ---- ModelSection: life cycle ----

ModelSection::ModelSection()
    : Colours(0, false), EMProfile(std::make_unique<eMProfile>()),
      FlightHeightLine(std::make_unique<InterpLine>()), GridSurfaceLine(std::make_unique<InterpLine>())
{
    ResetFlags();
    ResetExtents();
}

// Defaulted here, where the included headers make eMProfile and InterpLine complete types, as
// deleting them through unique_ptr requires.
ModelSection::~ModelSection() = default;

// The four lists go together because stations refer to layers by index. Clearing alone would keep
// the memory, so shrink_to_fit asks for its release.
void ModelSection::ClearStations()
{
    Stations.clear();
    Stations.shrink_to_fit();
    Layers.clear();
    Layers.shrink_to_fit();
    Places.clear();
    Places.shrink_to_fit();
    Outlines.clear();
    Outlines.shrink_to_fit();
}

// The new station's run begins at the present end of the store, and AddLayer or AddReadLayer
// extend it. The returned reference lasts only until the station list next grows.
modelStation &ModelSection::AddStation(int32_t station, double east, double north, float surfaceRL,
                                       int32_t identifier, std::string component)
{
    modelStation &s =
        Stations.emplace_back(station, east, north, surfaceRL, identifier, std::move(component));
    s.FirstLayer = static_cast<uint32_t>(Layers.size());
    return s;
}

// Adds a copy of a station with its complete run; the FirstLayer and NumLayers it brought are
// replaced, as they refer to another store. The span must not view this section's own Layers,
// because the insert may move them.
modelStation &ModelSection::AddStation(const modelStation &station, std::span<const layerDef> layers)
{
    modelStation &s = Stations.emplace_back(station);
    s.FirstLayer = static_cast<uint32_t>(Layers.size());
    s.NumLayers = static_cast<uint32_t>(layers.size());
    Layers.insert(Layers.end(), layers.begin(), layers.end());
    Places.resize(Layers.size());
    return s;
}

// Assigning a freshly constructed layer over the one just added fills in the logarithm, which
// AddReadLayer leaves out.
layerDef &ModelSection::AddLayer(float topRL, float thickness, float resistivity, uint16_t layerNumber)
{
    layerDef &layer = AddReadLayer(topRL, thickness, resistivity, layerNumber);
    layer = layerDef(topRL, thickness, resistivity, layerNumber);
    return layer;
}

// Adds to the last station, so at least one must exist. LogResistivity is left for
// SetLogResistivities, which works out the logarithms in bulk. A run has to stay contiguous: once
// the station has layers, its run must end where the store ends, otherwise the call throws before
// changing anything.
layerDef &ModelSection::AddReadLayer(float topRL, float thickness, float resistivity, uint16_t layerNumber)
{
    modelStation &s = Stations.back();
    // A station put into the list by hand starts its run where the store ends.
    if (s.NumLayers == 0)
        s.FirstLayer = static_cast<uint32_t>(Layers.size());
    else if (s.FirstLayer + s.NumLayers != Layers.size())
        throw std::logic_error("layers are added to the station at the end of the store only");
    ++s.NumLayers;
    Places.emplace_back();
    layerDef &layer = Layers.emplace_back();
    layer.TopRL = topRL;
    layer.Thickness = thickness;
    layer.Resistivity = resistivity;
    layer.LayerNumber = layerNumber;
    return layer;
}

void ModelSection::SetLogResistivities()
{
    // The values pass through a small stack buffer in blocks, because the resistivities lie spread
    // among the other layer fields while Log10Floats takes a plain array.
    constexpr size_t Chunk = 1024;
    float values[Chunk];
    for (size_t from = 0; from < Layers.size(); from += Chunk) {
        const size_t n = std::min(Chunk, Layers.size() - from);
        // A layer without a value takes no logarithm: 1 stands in for it.
        for (size_t i = 0; i < n; ++i)
            values[i] = Layers[from + i].Resistivity > 0 ? Layers[from + i].Resistivity : 1.0f;
        Log10Floats(values, values, n);
        for (size_t i = 0; i < n; ++i) {
            layerDef &layer = Layers[from + i];
            layer.LogResistivity = layer.Resistivity > 0 ? values[i] : 0.0f;
        }
    }
}

// Needs at least one station. The layers are cut off only when the station's run is the tail of
// the store; elsewhere, removing them would shift the runs of other stations.
void ModelSection::DropLastStation()
{
    const modelStation &s = Stations.back();
    if (s.NumLayers > 0 && s.FirstLayer + s.NumLayers == Layers.size()) {
        Layers.resize(s.FirstLayer);
        Places.resize(s.FirstLayer);
    }
    Stations.pop_back();
}

void ModelSection::SortStations()
{
    const auto before = [](const modelStation &a, const modelStation &b) { return a.Station < b.Station; };
    // The sort is stable, so stations with the same number keep their file order, on which the
    // duplicate rule of SurfaceRLAtStation depends.
    if (!std::is_sorted(Stations.begin(), Stations.end(), before))
        std::stable_sort(Stations.begin(), Stations.end(), before);
    // A file listed in descending order, or out of order, leaves the store in file order: it is
    // copied once into station order, so that the layout walks memory forwards.
    bool inOrder = true;
    size_t next = 0;
    for (const modelStation &s : Stations) {
        if (s.NumLayers == 0)
            continue;
        // Each run has to start where the previous one ended. Three stations read in descending
        // order with two layers each have runs starting at 4, 2 and 0 after sorting, so the first
        // one already fails.
        inOrder = inOrder && s.FirstLayer == next;
        next = s.FirstLayer + s.NumLayers;
    }
    // The second condition catches layers past the last run that belong to no station; the rebuild
    // leaves them behind.
    if (inOrder && next == Layers.size())
        return;
    std::vector<layerDef> layers;
    layers.reserve(Layers.size());
    for (modelStation &s : Stations) {
        // The run must be taken before FirstLayer is overwritten, since LayersOf finds it through
        // that index in the old store.
        const auto run = LayersOf(s);
        s.FirstLayer = static_cast<uint32_t>(layers.size());
        layers.insert(layers.end(), run.begin(), run.end());
    }
    Layers = std::move(layers);
    Places.assign(Layers.size(), LayerPlace{});
}

// Only the data and the two state flags go; view, clip and colouring settings stay for the next
// load.
void ModelSection::Clear()
{
    ClearStations();
    Loaded = false;
    ExtentsComputed = false;
}

void ModelSection::ResetFlags()
{
    HistogramValid = false;
    Equalise = false;
    LogColouring = false;
    Thematic = false;
    ColourByLayer = false;
}

// ---- Extents ----

void ModelSection::ResetExtents()
{
    // The ranges start inverted, so the first value met sets both ends. With no stations they stay
    // inverted, and range tests such as the one in SurfaceRLAtStation reject ordinary station
    // numbers.
    MinStation = 999999999;
    MaxStation = -999999999;
    MinEast = MinNorth = 1e9;
    MaxEast = MaxNorth = -1e9;
    MinRL = MinRes = MinLogRes = 1e9f;
    MaxRL = MaxRes = MaxLogRes = -1e9f;
    FirstEast = LastEast = FirstNorth = LastNorth = -1e9;
    // A locked clip range and a view that is already set survive the reset, so recomputing the
    // extents does not undo them.
    if (!ClipLocked) {
        ClipMinRes = ClipMinLogRes = 1e9f;
        ClipMaxRes = ClipMaxLogRes = -1e9f;
    }
    if (!StationViewSet) {
        ViewMinStation = MinStation;
        ViewMaxStation = MaxStation;
        ViewMinRL = MinRL;
        ViewMaxRL = MaxRL;
    }
    ExtentsComputed = false;
    ImageWidth = ImageHeight = 10;
    DrawParameter1 = 0;
    Bearing = 0;
    LeftDirectionLabel.clear();
    RightDirectionLabel.clear();
    NeedsRedraw = true;
}

// Sums up one station's run. The slack is set only for a regular run: finite values, tops that do
// not rise with depth and no negative thickness above the last layer. An irregular run keeps the
// default slack of LayerOutline, and an empty one keeps all defaults.
LayerOutline OutlineOf(std::span<const layerDef> layers)
{
    LayerOutline outline;
    if (layers.empty())
        return outline;
    outline.firstTopRL = layers.front().TopRL;
    outline.lastTopRL = layers.back().TopRL;
    outline.lastThickness = layers.back().Thickness;
    double slack = 0;
    bool regular = std::isfinite(outline.lastTopRL) && std::isfinite(outline.lastThickness) &&
                   std::isfinite(layers.back().Resistivity);
    for (size_t k = 0; regular && k + 1 < layers.size(); ++k) {
        const layerDef &l = layers[k], &next = layers[k + 1];
        regular = std::isfinite(l.TopRL) && std::isfinite(l.Thickness) && l.Thickness >= 0 &&
                  std::isfinite(l.Resistivity) && next.TopRL <= l.TopRL;
        // The largest mismatch between a layer's base and the next top. A top at 100 with
        // thickness 10 above a top at 89.5 gives 0.5, whether the mismatch is a gap or an overlap.
        slack = std::max(slack, std::abs(double(l.TopRL) - l.Thickness - next.TopRL));
    }
    if (regular)
        outline.slack = static_cast<float>(slack);
    return outline;
}

// Does nothing while ExtentsComputed is set. Clear and ResetExtents drop that flag; adding,
// dropping or sorting stations does not.
void ModelSection::ComputeExtents()
{
    if (ExtentsComputed)
        return;
    ResetExtents();
    LayerResRanges.clear();
    LayerLogResRanges.clear();
    // By layer index; a map look-up per layer costs more than the rest of the walk.
    std::vector<std::pair<MinMax, MinMax>> layerRanges;
    Outlines.clear();
    Outlines.reserve(Stations.size());
    for (size_t i = 0; i < Stations.size(); ++i) {
        const modelStation &s = Stations[i];
        MinStation = std::min(MinStation, s.Station);
        MaxStation = std::max(MaxStation, s.Station);
        MinEast = std::min(MinEast, s.East);
        MaxEast = std::max(MaxEast, s.East);
        MinNorth = std::min(MinNorth, s.North);
        MaxNorth = std::max(MaxNorth, s.North);
        if (i == 0) {
            FirstEast = s.East;
            FirstNorth = s.North;
        }
        if (i + 1 == Stations.size()) {
            LastEast = s.East;
            LastNorth = s.North;
        }
        const auto layers = LayersOf(s);
        Outlines.push_back(OutlineOf(layers));
        // Stations may differ in layer count, so the list grows to the longest run met so far.
        if (layers.size() > layerRanges.size())
            layerRanges.resize(layers.size());
        for (size_t k = 0; k < layers.size(); ++k) {
            const layerDef &layer = layers[k];
            // A NaN or infinite number from a file is no value: in a range it would leave every
            // other value at one end of the colour scale.
            if (layer.Thickness > 0 && std::isfinite(layer.TopRL - layer.Thickness))
                MinRL = std::min(MinRL, layer.TopRL - layer.Thickness);
            if (std::isfinite(layer.TopRL))
                MaxRL = std::max(MaxRL, layer.TopRL);
            if (!std::isfinite(layer.Resistivity))
                continue;
            MinRes = std::min(MinRes, layer.Resistivity);
            MaxRes = std::max(MaxRes, layer.Resistivity);
            MinLogRes = std::min(MinLogRes, layer.LogResistivity);
            MaxLogRes = std::max(MaxLogRes, layer.LogResistivity);
            layerRanges[k].first.Add(layer.Resistivity);
            layerRanges[k].second.Add(layer.LogResistivity);
        }
    }
    // An index at which no finite resistivity was counted gets no entry in either map, so the two
    // maps hold the same keys.
    for (size_t k = 0; k < layerRanges.size(); ++k)
        if (layerRanges[k].first.count > 0) {
            LayerResRanges.emplace(static_cast<int32_t>(k), std::move(layerRanges[k].first));
            LayerLogResRanges.emplace(static_cast<int32_t>(k), std::move(layerRanges[k].second));
        }
    if (!ClipLocked)
        ResetClipRanges();
    MinRL -= BottomLayerThickness; // so that the bottom half-space shows
    // Remembers the station count for which ascending order was found, or 0. PairsAround compares
    // it with the current count, so a list that has since changed length is walked in full instead
    // of searched.
    ascendingCount_ =
        std::is_sorted(Stations.begin(), Stations.end(),
                       [](const modelStation &a, const modelStation &b) { return a.Station < b.Station; })
            ? Stations.size()
            : 0;
    ExtentsComputed = true;
    if (!StationViewSet) {
        ViewMinStation = MinStation;
        ViewMaxStation = MaxStation;
        ViewMinRL = MinRL;
        ViewMaxRL = MaxRL;
    }
    // From now on ResetExtents leaves the view alone, and a later recompute keeps what the user
    // sees.
    StationViewSet = RLViewSet = true;
    ComputeBearing();
}

// A loaded direction table decides when there is one; otherwise the bearing runs between the
// line's end stations. If the table lacks the line, or directions are wanted but no table is
// loaded, the bearing of 0 and the empty labels from ResetExtents remain.
void ModelSection::ComputeBearing()
{
    const bool tableLoaded = Directions && Directions->IsLoaded();
    if (UseLineDirections || tableLoaded) {
        float direction = 0;
        if (tableLoaded && Directions->GetDirection(LineName, direction)) {
            Bearing = direction;
            VEC unit;
            unit.length = 1;
            unit.bearing = direction;
            unit.SetDirectionLabels();
            // Bearings below 0 or above 180 put the start label on the left: 270 does, 90 puts the
            // end label there.
            const bool startLeft = Bearing < 0 || Bearing > 180;
            LeftDirectionLabel = startLeft ? unit.startLabel : unit.endLabel;
            RightDirectionLabel = startLeft ? unit.endLabel : unit.startLabel;
        }
    } else {
        VEC v;
        // Reversing swaps the ends of the vector, and the labels below are swapped along with it.
        if (Reversed)
            v.Set(LastEast, LastNorth, FirstEast, FirstNorth);
        else
            v.Set(FirstEast, FirstNorth, LastEast, LastNorth);
        Bearing = static_cast<float>(v.bearing);
        LeftDirectionLabel = Reversed ? v.startLabel : v.endLabel;
        RightDirectionLabel = Reversed ? v.endLabel : v.startLabel;
    }
    LineDirectionsMissing = UseLineDirections && !tableLoaded;
}

void ModelSection::ResetClipRanges()
{
    ClipMinRes = MinRes;
    ClipMaxRes = MaxRes;
    ClipMinLogRes = MinLogRes;
    ClipMaxLogRes = MaxLogRes;
}

// ---- Coordinates ----

ModelSection::Span ModelSection::StationSpan() const
{
    if (StationViewSet)
        return {static_cast<double>(ViewMinStation), static_cast<double>(ViewMaxStation)};
    return {static_cast<double>(MinStation), static_cast<double>(MaxStation)};
}

ModelSection::Span ModelSection::RLSpan() const
{
    if (RLViewSet)
        return {ViewMinRL, ViewMaxRL};
    return {MinRL, MaxRL};
}

ModelSection::StationScale ModelSection::StationToXScale() const
{
    const Span s = StationSpan();
    // Stations that all share one number give a span of 0, which is replaced so that the scale can
    // still divide by it.
    return {s.lo, NonZero(s.hi - s.lo, 0.001), ImageWidth};
}

// The inverse of the station scale: with stations 1000 to 2000 on an image 200 wide, x = 50 gives
// 1250. Fractions are cut off, not rounded.
int32_t ModelSection::XToStation(int32_t x) const
{
    const Span s = StationSpan();
    return TruncSaturated<int32_t>(s.lo +
                                   static_cast<double>(x) / NonZero(ImageWidth, 0.001) * (s.hi - s.lo));
}

// Pixel rows count downwards while RL counts upwards, so row 0 is the top of the span. With RL 0
// to 100 on a height of 200, row 50 gives 75, and RLToY takes 75 back to 50.
float ModelSection::YToRL(int32_t y) const
{
    const Span s = RLSpan();
    return static_cast<float>(s.hi - static_cast<double>(y) / NonZero(ImageHeight, 0.001) * (s.hi - s.lo));
}

float ModelSection::RLToY(float rl) const
{
    const Span s = RLSpan();
    // The layout repeats this form for every layer; both must give the same pixel.
    return static_cast<float>(ImageHeight - (rl - s.lo) * (ImageHeight / NonZero(s.hi - s.lo, 0.001)));
}

// Returns the conductance and fills in the position. Outside the line the result is 0 with both
// coordinates at NullValue, so the caller has to look at the coordinates to tell that from a real
// 0.
float ModelSection::StationPosition(int32_t station, double &east, double &north) const
{
    east = north = NullValue;
    if (station < MinStation || station > MaxStation)
        return 0;
    const auto [first, end] = PairsAround(station);
    for (size_t i = first; i < end; ++i) {
        const modelStation &a = Stations[i], &b = Stations[i + 1];
        for (const modelStation *s : {&a, &b})
            if (s->Station == station) {
                east = s->East;
                north = s->North;
                return s->Conductance;
            }
        const bool between =
            (a.Station < station && station < b.Station) || (b.Station < station && station < a.Station);
        if (!between)
            continue;
        // The base is the end with the lower number, so d is positive even where the list
        // descends.
        const modelStation &base = a.Station < b.Station ? a : b;
        const modelStation &other = a.Station < b.Station ? b : a;
        const double d = static_cast<double>(station) - base.Station;
        const double dx = other.East - base.East, dy = other.North - base.North;
        // The difference in station numbers is used as a distance in coordinate units along the
        // segment's direction. From station 100 at east 0 towards station 200 at east 100, station
        // 130 lies at east 30. Two stations at one place give a zero step, and the replaced length
        // avoids 0 / 0.
        const double len = NonZero(std::sqrt(dx * dx + dy * dy), 0.0001);
        east = base.East + dx / len * d;
        north = base.North + dy / len * d;
        // The conductance is not interpolated: it is that of the pair's first station in list
        // order.
        return a.Conductance;
    }
    // One station forms no pair, so the loop above did not run for it.
    if (Stations.size() == 1 && Stations[0].Station == station) {
        east = Stations[0].East;
        north = Stations[0].North;
        return Stations[0].Conductance;
    }
    return 0;
}

// ---- Station look-ups ----

size_t ModelSection::LowerBound(int32_t station) const
{
    // The first station whose number is not below the given one, or the list size when there is
    // none. This is a binary search and needs ascending stations, as do the look-ups built on it.
    return static_cast<size_t>(
        std::lower_bound(Stations.begin(), Stations.end(), station,
                         [](const modelStation &s, int32_t n) { return s.Station < n; }) -
        Stations.begin());
}

const modelStation *ModelSection::FindStation(int32_t station) const
{
    const size_t i = LowerBound(station);
    return i < Stations.size() && Stations[i].Station == station ? &Stations[i] : nullptr;
}

modelStation *ModelSection::FindStation(int32_t station)
{
    return const_cast<modelStation *>(std::as_const(*this).FindStation(station));
}

int32_t ModelSection::StationIndex(int32_t station) const
{
    const size_t i = LowerBound(station);
    return i < Stations.size() && Stations[i].Station == station ? static_cast<int32_t>(i) : -1;
}

// An existing station is returned as it is, and numbers beyond the line are held to its ends. With
// stations 10, 20 and 30, asking for 24 gives 20 downwards and 30 upwards.
int32_t ModelSection::NearestStation(int32_t station, bool downwards) const
{
    if (FindStation(station))
        return station;
    if (station <= MinStation)
        return MinStation;
    if (station >= MaxStation)
        return MaxStation;
    // Inside the line and not a station: the neighbour below or above in the ascending list.
    const size_t i = LowerBound(station);
    if (downwards)
        return i > 0 ? Stations[i - 1].Station : MinStation;
    return i < Stations.size() ? Stations[i].Station : MaxStation;
}

// Beyond the last station this still gives the last one, because NearestStation holds the number
// to MaxStation.
const modelStation *ModelSection::StationAtOrAfter(int32_t station) const
{
    return FindStation(NearestStation(station, false));
}

// Gives a half-open range of pair indexes, pair i being Stations[i] and Stations[i + 1]. For
// stations 10, 20, 20, 30 the number 20 gives {0, 3}, all three pairs, and 15 gives {0, 1}, the
// first pair only. Fewer than two stations give an empty range.
std::pair<size_t, size_t> ModelSection::PairsAround(int32_t station) const
{
    const size_t n = Stations.size();
    if (n < 2)
        return {0, 0};
    // Without a known ascending order the binary search does not apply, so all pairs are offered
    // and the callers test each one themselves.
    if (ascendingCount_ != n)
        return {0, n - 1};
    // Pair i brackets the station only when Stations[i] <= station <= Stations[i + 1].
    const size_t lower = LowerBound(station);
    // The first station past it: station numbers repeat rarely, so a step forward beats a second search.
    size_t upper = lower;
    while (upper < n && Stations[upper].Station == station)
        ++upper;
    return {lower == 0 ? 0 : lower - 1, std::min(upper, n - 1)};
}

// Null when the pair does not bracket the station, in either direction. At equal distance the
// first station of the pair wins: 15 between 10 and 20 gives 10.
const modelStation *ModelSection::NearerInPair(size_t i, int32_t station) const
{
    const modelStation &a = Stations[i], &b = Stations[i + 1];
    if (!((a.Station <= station && station <= b.Station) || (b.Station <= station && station <= a.Station)))
        return nullptr;
    // Widened to 64 bits so that the difference of two extreme station numbers cannot overflow.
    const int64_t da = std::llabs(static_cast<int64_t>(station) - a.Station);
    const int64_t db = std::llabs(static_cast<int64_t>(station) - b.Station);
    return db < da ? &b : &a;
}

float ModelSection::SurfaceRLAtStation(int32_t station) const
{
    if (station < MinStation || station > MaxStation)
        return NullValue;
    float rl = NullValue;
    // The last bracketing pair wins: with duplicate station numbers the later pair decides.
    const auto [first, end] = PairsAround(station);
    for (size_t i = first; i < end; ++i)
        if (const modelStation *s = NearerInPair(i, station))
            rl = s->SurfaceRL;
    if (Stations.size() == 1 && Stations[0].Station == station)
        rl = Stations[0].SurfaceRL;
    return rl;
}

namespace {

// Where a coordinate lies along one segment: 0 at a, 1 at b; nothing when it lies outside it.
bool Fraction(double value, double a, double b, double &t)
{
    // Both ends are excluded, and a segment with equal ends contains nothing, so the division
    // below never meets a zero span.
    const bool inside = (a < value && value < b) || (b < value && value < a);
    if (!inside)
        return false;
    t = (value - a) / (b - a);
    return true;
}

} // namespace

// The difference is formed in double, so it cannot overflow; a fraction of 0.25 between stations
// 100 and 200 gives 125.
int32_t StationAt(const modelStation &a, const modelStation &b, double t)
{
    return TruncSaturated<int32_t>(a.Station + t * (static_cast<double>(b.Station) - a.Station));
}

// Projects the position onto the segment and returns the squared distance, which is enough for
// comparing. From (0, 0) to (10, 0), the position (4, 3) gives t = 0.4 and 9. Positions beyond an
// end are held to that end, and a segment without length uses a.
double NearestOnSegment(const modelStation &a, const modelStation &b, double east, double north, double &t)
{
    const double dx = b.East - a.East, dy = b.North - a.North;
    const double len2 = dx * dx + dy * dy;
    t = len2 > 0 ? std::clamp(((east - a.East) * dx + (north - a.North) * dy) / len2, 0.0, 1.0) : 0.0;
    const double px = a.East + t * dx - east, py = a.North + t * dy - north;
    return px * px + py * py;
}

namespace {

// The station where the line passes a coordinate (one of East or North), and the other coordinate
// there: a station at exactly that coordinate, else the first pair of stations it lies between.
void StationAtCoordinate(const ModelStations &stations, double value, double modelStation::*given,
                         double modelStation::*other, int32_t &station, double &otherValue)
{
    // A hit on b is left to the next round, where b is the a of its own pair. If nothing matches,
    // the outputs keep what the caller put there.
    for (size_t i = 0; i < stations.size(); ++i) {
        const modelStation &a = stations[i];
        if (a.*given == value) {
            station = a.Station;
            otherValue = a.*other;
            return;
        }
        if (i + 1 == stations.size())
            break;
        const modelStation &b = stations[i + 1];
        double t = 0;
        if (b.*given != value && Fraction(value, a.*given, b.*given, t)) {
            station = StationAt(a, b, t);
            otherValue = a.*other + t * (b.*other - a.*other);
            return;
        }
    }
}

} // namespace

void ModelSection::StationAtEast(double east, int32_t &station, double &north) const
{
    // Preset so that a coordinate off the line leaves both outputs at NullValue.
    station = static_cast<int32_t>(NullValue);
    north = NullValue;
    if (!Stations.empty() && east >= MinEast && east <= MaxEast)
        StationAtCoordinate(Stations, east, &modelStation::East, &modelStation::North, station, north);
}

void ModelSection::StationAtNorth(double north, int32_t &station, double &east) const
{
    station = static_cast<int32_t>(NullValue);
    east = NullValue;
    if (!Stations.empty() && north >= MinNorth && north <= MaxNorth)
        StationAtCoordinate(Stations, north, &modelStation::North, &modelStation::East, station, east);
}

// A position outside the box around the stations is refused even when it lies close to the line;
// the box comes from ComputeExtents.
void ModelSection::StationAtEastNorth(double east, double north, int32_t &station) const
{
    station = static_cast<int32_t>(NullValue);
    if (Stations.empty() || east < MinEast || east > MaxEast || north < MinNorth || north > MaxNorth)
        return;
    // The nearest place on the line: each segment's nearest point to the position.
    double best = -1;
    for (size_t i = 0; i < Stations.size(); ++i) {
        const modelStation &a = Stations[i];
        // An exact hit ends the search and gives that station's own number without interpolation.
        if (a.East == east && a.North == north) {
            station = a.Station;
            return;
        }
        if (i + 1 == Stations.size())
            break;
        double t = 0;
        const double dist = NearestOnSegment(a, Stations[i + 1], east, north, t);
        // Strictly less, so of equally near segments the earlier one is kept; the negative start
        // value means none has been measured yet.
        if (best < 0 || dist < best) {
            best = dist;
            station = StationAt(a, Stations[i + 1], t);
        }
    }
}

// ---- Layer look-ups ----

float ModelSection::ResistivityAtDepth(int32_t station, float rl, float &depth, int32_t &layer) const
{
    // On a NullValue result layer stays at its null value too, but depth may hold the negative
    // depth of the last station tried.
    depth = NullValue;
    layer = static_cast<int32_t>(NullValue);
    if (station < MinStation || station > MaxStation)
        return NullValue;
    // True with the result when the RL lies at or below the station's surface.
    const auto below = [&](const modelStation &s, float &result) {
        depth = s.SurfaceRL - rl;
        const auto layers = LayersOf(s);
        if (depth < 0 || layers.empty())
            return false;
        // An RL exactly on a boundary belongs to the layer below it: with tops at 100, 90 and 70,
        // an RL of 90 or 85 falls in the second layer.
        for (size_t k = 0; k + 1 < layers.size(); ++k)
            if (layers[k].TopRL >= rl && rl > layers[k + 1].TopRL) {
                layer = layers[k].LayerNumber;
                result = layers[k].Resistivity;
                return true;
            }
        layer = layers.back().LayerNumber; // in the half-space
        result = layers.back().Resistivity;
        return true;
    };
    float result = NullValue;
    if (Stations.size() == 1 && Stations[0].Station == station)
        return below(Stations[0], result) ? result : NullValue;
    // Above the surface at one pair's station: a later pair may still hold the station.
    const auto [first, end] = PairsAround(station);
    // The first pair that gives a value wins, unlike SurfaceRLAtStation, where the last one does.
    for (size_t i = first; i < end; ++i)
        if (const modelStation *s = NearerInPair(i, station); s && below(*s, result))
            return result;
    return NullValue;
}

// Does not exclude a station unless the option is on, and an error exactly at the threshold still
// passes.
bool ModelSection::StationAboveRMSThreshold(int32_t station, const PickOptions &options) const
{
    if (!options.SkipAboveRMSThreshold || !EMProfile)
        return false;
    return EMProfile->GetStationRMSError(station) > options.RMSThreshold;
}

std::vector<std::string> ModelSection::GetFieldNames() const
{
    // "Default" leads the list even when no components were counted.
    std::vector<std::string> names{"Default"};
    for (const auto &[name, count] : ComponentCounts)
        names.push_back(name);
    return names;
}

void ModelSection::LoadTEMDecays()
{
    ReadTEMDecays(*this, FilePath);
}
