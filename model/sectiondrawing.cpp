#include "model/sectiondrawing.h"

#include "core/cpustate.h"
#include "core/inlines.h"
#include "core/myutils_colour.h"
#include "model/canvas.h"
#include "model/columnpainter.h"
#include "model/emprofile.h"
#include "model/modelsection.h"
#include "model/placeboxes.h"
#include "model/sectionpicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr int ColourTableBins = GridHistogram::Bins;

double ColourSpan(double lo, double hi)
{
    const double span = hi - lo;
    return span <= 0 ? 0.001 : span;
}

// A colour table's entries as the per-layer look-ups read them: an empty table reads as one black entry.
struct TableEntries {
    explicit TableEntries(const COLOURS &colours)
        : entries(colours.Entries.empty() ? &none : colours.Entries.data()),
          last(colours.Entries.empty() ? 0 : static_cast<int>(colours.Entries.size()) - 1)
    {
    }
    static constexpr TColor none = 0;
    const TColor *entries;
    int last; // index of the last entry
};

// A value's entry of a colour table on a 0-255 scale starting at lo, with scale = 255 / ColourSpan(lo,
// hi) worked out once per drawing. Below the scale (and NaN) gives the first entry, above it the last;
// a reversed scale runs 255 down to 0 (255, not 256: the reversed scale must reach the first colour).
// Written without a branch on the value: it runs for every layer of every station.
class ScaledColours {
public:
    ScaledColours(const COLOURS &colours, float lo, double scale, bool invert)
        : table_(colours), lo_(lo), scale_(scale), top_(invert ? 255.0 : table_.last), invert_(invert)
    {
    }

    TColor operator()(float value) const
    {
        double at = (value - lo_) * scale_;
        at = at > 0 ? at : 0.0; // NaN too
        at = at < top_ ? at : top_;
        int index = static_cast<int>(at);
        if (invert_)
            index = 255 - index;
        return table_.entries[std::min(index, table_.last)];
    }

    // Colours the places of count layers from the field of each, four at a time where the processor
    // allows, with the steps of the one-value form.
    void Colour(const layerDef *layers, float layerDef::*field, LayerPlace *places, size_t count) const
    {
        size_t k = 0;
#if defined(__SSE2__)
        const __m128 lo = _mm_set1_ps(lo_);
        const __m128d scale = _mm_set1_pd(scale_), top = _mm_set1_pd(top_), zero = _mm_setzero_pd();
        const auto indices = [&](__m128 values) {
            const __m128 from = _mm_sub_ps(values, lo);
            // max and min give their second operand for NaN, as the comparisons above do.
            const auto clamp = [&](__m128d at) { return _mm_min_pd(_mm_max_pd(at, zero), top); };
            const __m128i low = _mm_cvttpd_epi32(clamp(_mm_mul_pd(_mm_cvtps_pd(from), scale)));
            const __m128i high =
                _mm_cvttpd_epi32(clamp(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(from, from)), scale)));
            __m128i four = _mm_unpacklo_epi64(low, high);
            if (invert_)
                four = _mm_sub_epi32(_mm_set1_epi32(255), four);
            // The lower of each index and the last entry.
            const __m128i last = _mm_set1_epi32(table_.last);
            const __m128i above = _mm_cmpgt_epi32(four, last);
            return _mm_or_si128(_mm_and_si128(above, last), _mm_andnot_si128(above, four));
        };
        for (; k + 4 <= count; k += 4) {
            alignas(16) int32_t at[4];
            _mm_store_si128(reinterpret_cast<__m128i *>(at),
                            indices(_mm_setr_ps(layers[k].*field, layers[k + 1].*field, layers[k + 2].*field,
                                                layers[k + 3].*field)));
            for (int j = 0; j < 4; ++j)
                places[k + j].Colour = table_.entries[at[j]];
        }
#endif
        for (; k < count; ++k)
            places[k].Colour = (*this)(layers[k].*field);
    }

private:
    TableEntries table_;
    float lo_;
    double scale_;
    double top_; // the highest index before reversing
    bool invert_;
};

// The bins per unit of value of the histogram's table, 0 for an empty range.
double BinsPerUnit(const GridHistogram &h)
{
    const double width = (static_cast<double>(h.Max) - h.Min) / ColourTableBins;
    return width > 0 ? 1 / width : 0;
}

// A value's colour by the histogram's equalisation table: the value's bin of the table gives a level of
// 0-4095, whose sixteenth is the index into the colours (reversed with the scale). A value below the
// table (and NaN) takes level 0. Each value looked up is counted in its bin of counts, when given. The
// colour of every bin is worked out once per drawing (when the drawing equalises), so that the loop over
// the layers reads one table.
class EqualisedColours {
public:
    EqualisedColours(const COLOURS &colours, const GridHistogram &h, int32_t *counts, bool invert, bool used)
        : min_(h.Min), binsPerUnit_(BinsPerUnit(h)), counts_(counts)
    {
        if (!used)
            return;
        const TableEntries table(colours);
        const TColor beyond = table.entries[std::min(255, table.last)]; // index 255, or the last entry
        const auto colourOf = [&](int level) {
            int index = level / 16;
            if (invert)
                index = 255 - index;
            if (index < 0)
                return table.entries[0];
            return index <= table.last ? table.entries[index] : beyond;
        };
        below_ = colourOf(0);
        for (size_t b = 0; b < binColours_.size(); ++b)
            binColours_[b] = colourOf(h.Values[b]);
    }

    // Colours the places of count layers from the field of each.
    void Colour(const layerDef *layers, float layerDef::*field, LayerPlace *places, size_t count)
    {
        // In locals: the stores to the places and counts would otherwise make the loop read them again.
        const float min = min_;
        const double binsPerUnit = binsPerUnit_;
        const TColor *colours = binColours_.data(), below = below_;
        int32_t *counts = counts_;
        for (size_t k = 0; k < count; ++k) {
            const double at = (layers[k].*field - min) * binsPerUnit;
            TColor colour = below;
            if (at >= 0) {
                const int bin = at < ColourTableBins - 1 ? static_cast<int>(at) : ColourTableBins - 1;
                colour = colours[bin];
                if (counts)
                    ++counts[bin];
            }
            places[k].Colour = colour;
        }
    }

private:
    float min_;
    double binsPerUnit_;
    int32_t *counts_;
    TColor below_ = 0;
    std::array<TColor, ColourTableBins> binColours_{};
};

TColor FadeColour(uint8_t index, TColor background)
{
    switch (index) {
    case 1: return 0xC0C0C0;
    case 2: return 0xFFFFFF;
    case 3: return 0x000000;
    default: return background;
    }
}

// The general number form with that many significant digits.
std::string General(double value, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*G", digits, value);
    std::string s = text;
    const size_t e = s.find('E');
    if (e != std::string::npos) { // "1.5E+07" -> "1.5E7"
        std::string exponent = s.substr(e + 1);
        const bool negative = exponent[0] == '-';
        exponent.erase(0, exponent.find_first_not_of("+-0"));
        s = s.substr(0, e + 1) + (negative ? "-" : "") + (exponent.empty() ? "0" : exponent);
    }
    return s;
}
// ColourWithLuminance at one luminance, remembered per colour: a section's colours come from a table of
// a few hundred, while the conversion (a dozen divisions) would otherwise run for every box painted.
class LuminanceCache {
public:
    explicit LuminanceCache(int luminance) : luminance_(luminance)
    {
        keys_.fill(Unused);
        values_.fill(ColourWithLuminance(Unused, luminance));
    }

    TColor operator()(TColor colour)
    {
        const size_t slot = static_cast<uint32_t>(colour * 2654435761u) >> (32 - Bits);
        if (keys_[slot] != colour) {
            keys_[slot] = colour;
            values_[slot] = ColourWithLuminance(colour, luminance_);
        }
        return values_[slot];
    }

private:
    static constexpr int Bits = 10;
    static constexpr TColor Unused = 0xFFFFFFFFu; // not a colour; its value is filled in all the same
    int luminance_;
    std::array<TColor, size_t(1) << Bits> keys_, values_;
};

// A station's left column, held where sums and differences of columns cannot overflow: station
// numbers near the ends of the 32-bit range map far outside any image.
constexpr int32_t FarColumn = 1 << 29;
int32_t ColumnX(const ModelSection::StationScale &scale, int32_t station)
{
    return std::clamp(scale.X(station), -FarColumn, FarColumn);
}

enum class Column { Draw, Skip, Stop };

// A run of pixel rows [top, bottom); empty when bottom <= top.
struct Rows {
    int top = 0;
    int bottom = 0;
};

// What the cover test needs of a station's painted boxes, gathered while its layers are placed.
struct StationRows {
    // The rows the boxes paint without a gap between them, in layer order as the next station's
    // drawing would see them; empty when they leave one.
    Rows run;
    // The rows of all its boxes together; empty without a box of any height.
    Rows extent;
    bool any = false; // a layer is shown at all
};

// Gathers a station's rows from its shown layers, top layer first, in locals of its own: written
// straight into the station's rows, each step would be stored again beside the stores to the places.
class RowsGatherer {
public:
    explicit RowsGatherer(int stripe) : stripe_(stripe) {}

    void Add(const LayerPlace &p)
    {
        any_ = true;
        const int top = p.Top, bottom = p.Top + p.Height + stripe_;
        if (bottom <= top)
            return;
        if (first_) {
            runTop_ = extentTop_ = top;
            runBottom_ = extentBottom_ = bottom;
            first_ = false;
            return;
        }
        extentTop_ = std::min(extentTop_, top);
        extentBottom_ = std::max(extentBottom_, bottom);
        if (gap_ || top > runBottom_ || bottom < runTop_) {
            gap_ = true;
            return;
        }
        runTop_ = std::min(runTop_, top);
        runBottom_ = std::max(runBottom_, bottom);
    }

    StationRows Rows() const
    {
        StationRows rows;
        rows.any = any_;
        if (!first_) {
            rows.extent = {extentTop_, extentBottom_};
            if (!gap_)
                rows.run = {runTop_, runBottom_};
        }
        return rows;
    }

private:
    int stripe_;
    bool first_ = true, gap_ = false, any_ = false;
    int runTop_ = 0, runBottom_ = 0, extentTop_ = 0, extentBottom_ = 0;
};

// Whether a station's column is drawn: left of the image or of another component it is skipped, and
// the first station right of the image ends the drawing.
Column ColumnOf(const modelStation &s, int width, bool filter, const std::string &component)
{
    if (s.PixelX + s.PixelWidth < 0)
        return Column::Skip;
    if (s.PixelX > width)
        return Column::Stop;
    if (filter && s.Component != component)
        return Column::Skip;
    return Column::Draw;
}

// Colours one station's layers with colourOf(layer, index), those below the depth cut too: a station
// chart shows them.
template <typename ColourOf>
void ColourRun(const layerDef *layers, LayerPlace *places, size_t count, ColourOf &&colourOf)
{
    for (size_t k = 0; k < count; ++k)
        places[k].Colour = colourOf(layers[k], k);
}

// The colouring of a section in its current mode: by layer, thematic, or by the colour table,
// equalised or scaled, on the linear or the log values. Only the colour that is used is worked out.
class SectionColours {
public:
    SectionColours(const ModelSection &section, const SectionStyle &style, int32_t *counts)
        : section_(section), style_(style), invert_(section.InvertColour),
          scaled_(section.Colours, section.LogColouring ? section.ClipMinLogRes : section.ClipMinRes,
                  255 / (section.LogColouring ? ColourSpan(section.ClipMinLogRes, section.ClipMaxLogRes)
                                              : ColourSpan(section.ClipMinRes, section.ClipMaxRes)),
                  section.InvertColour),
          equalised_(section.Colours, section.LogColouring ? section.LogHistogram : section.LinearHistogram,
                     counts, section.InvertColour,
                     !section.ColourByLayer && !section.Thematic && section.Equalise)
    {
        if (section.ColourByLayer)
            mode_ = Mode::ByLayer;
        else if (section.Thematic)
            mode_ = Mode::Thematic;
        else if (section.Equalise)
            mode_ = section.LogColouring ? Mode::EqualisedLog : Mode::EqualisedLinear;
        else
            mode_ = section.LogColouring ? Mode::ScaledLog : Mode::ScaledLinear;
    }

    // The loop over the layers is compiled once per mode, so that it tests no mode per layer.
    void Colour(const layerDef *layers, LayerPlace *places, size_t count)
    {
        switch (mode_) {
        case Mode::ByLayer:
            ColourRun(layers, places, count, [this](const layerDef &l, size_t k) {
                return LayerTable(k).ColourForValue(l.Resistivity, false);
            });
            break;
        case Mode::Thematic:
            ColourRun(layers, places, count, [this](const layerDef &l, size_t) {
                return style_.ThematicColours.ColourOf(l.LogResistivity);
            });
            break;
        case Mode::EqualisedLog: equalised_.Colour(layers, &layerDef::LogResistivity, places, count); break;
        case Mode::EqualisedLinear: equalised_.Colour(layers, &layerDef::Resistivity, places, count); break;
        case Mode::ScaledLog: scaled_.Colour(layers, &layerDef::LogResistivity, places, count); break;
        case Mode::ScaledLinear: scaled_.Colour(layers, &layerDef::Resistivity, places, count); break;
        }
    }

private:
    enum class Mode { ByLayer, Thematic, EqualisedLog, EqualisedLinear, ScaledLog, ScaledLinear };

    // One table per layer index, its range that layer's; made when a layer of that index is first met.
    const COLOURS &LayerTable(size_t k)
    {
        while (layerTables_.size() <= k) {
            COLOURS table(0, invert_);
            const auto range = section_.LayerResRanges.find(static_cast<int32_t>(layerTables_.size()));
            const MinMax none;
            const MinMax &r = range == section_.LayerResRanges.end() ? none : range->second;
            table.SetRange(r.min, r.max);
            layerTables_.push_back(std::move(table));
        }
        return layerTables_[k];
    }

    const ModelSection &section_;
    const SectionStyle &style_;
    bool invert_;
    Mode mode_ = Mode::ScaledLinear;
    ScaledColours scaled_;
    EqualisedColours equalised_;
    std::vector<COLOURS> layerTables_;
};

// The pixel place of every station and layer for an image of one size, one station at a time in
// ascending order; the colours separately, so that a station another one paints over needs none.
class SectionLayout {
public:
    // How far ahead of a station's layers the store is fetched while it is placed.
    static constexpr size_t PrefetchBytes = 1024;
    // How many stations ahead FetchAhead looks.
    static constexpr size_t FetchDistance = 8;

    SectionLayout(ModelSection &section, int32_t width, int32_t height, const SectionStyle &style, int stripe)
        : section_(section), width_(width), stripe_(stripe), columns_(section.StationToXScale()),
          colours_(section, style, section.Equalise ? Histogram(section).Counts.data() : nullptr)
    {
        xAt_.fill(SIZE_MAX);
        const double lo = section.RLViewSet ? section.ViewMinRL : section.MinRL;
        const double hi = section.RLViewSet ? section.ViewMaxRL : section.MaxRL;
        double span = hi - lo;
        if (span == 0)
            span = 0.001;
        // The vertical mapping of RLToY, taken out of the loop over a million layers.
        rlPixels_ = height / span;
        rlLo_ = lo;
        imageHeight_ = height;
        maxDepth_ = section.MaxSectionDepth;
        bottomThickness_ = section.BottomLayerThickness;
        nextX_ = section.Stations.empty() ? 0 : XOf(0);
        // The outlines tell a station's rows only for boxes that run on into the next one's top (which
        // the stripe below each box ensures when the layers are not shown) and without a depth cut.
        if (maxDepth_ <= 0 && stripe >= 2 && rlPixels_ > 0 && bottomThickness_ >= 0 &&
            section.ExtentsComputed && section.Outlines.size() == section.Stations.size())
            outlines_ = section.Outlines.data();
    }

    // Places station i (called for 0, 1, 2, ... in turn): its column, and the rows of its layers when
    // the column is not left or right of the image, into places (one per layer of the station). Stop:
    // the column lies right of the image, and the stations after it are not placed.
    Column Place(size_t i, StationRows &rows, LayerPlace *places)
    {
        bool placed = false;
        return Place(i, rows, places, false, placed);
    }

    // As Place, but when outlined is true and the station's outline tells its rows, they are taken from
    // it and its layers are not placed: placed comes back false, and PlaceLayers must run before the
    // station is coloured or drawn. The run then holds only rows that the boxes surely paint, and the
    // extent all the rows they may paint, which is all the cover test needs.
    Column Place(size_t i, StationRows &rows, LayerPlace *places, bool outlined, bool &placed)
    {
        placed = false;
        ModelStations &stations = section_.Stations;
        modelStation &s = stations[i];
        s.Coloured = false;
        s.PixelX = nextX_;
        if (i + 1 < stations.size()) {
            nextX_ = XOf(i + 1);
            s.PixelWidth = nextX_ + 1 - s.PixelX;
        } else if (i > 0) {
            s.PixelWidth = stations[i - 1].PixelWidth;
        }
        if (s.PixelWidth < 1)
            s.PixelWidth = 2;
        rows = {};
        if (s.PixelX > width_)
            return Column::Stop;
        if (s.PixelX + s.PixelWidth < 0)
            return Column::Skip;
        placed = !(outlined && RowsFromOutline(i, rows));
        if (placed)
            PlaceLayers(s, rows, places, true);
        else
            FetchAhead(i);
        return Column::Draw;
    }

    // Places the layers of a station placed from its outline.
    void PlaceLayers(size_t i, LayerPlace *places) const
    {
        StationRows rows;
        PlaceLayers(section_.Stations[i], rows, places, false);
    }

    // Colours the station's layers in places (one per layer), the store's own run by default.
    void Colour(modelStation &s, LayerPlace *places = nullptr)
    {
        colours_.Colour(section_.Layers.data() + s.FirstLayer,
                        places ? places : section_.Places.data() + s.FirstLayer, s.NumLayers);
        s.Coloured = true;
    }

private:
    static GridHistogram &Histogram(ModelSection &section)
    {
        GridHistogram &h = section.LogColouring ? section.LogHistogram : section.LinearHistogram;
        h.Counts.fill(0); // counts of this layout only
        return h;
    }

    // The rows of a station from its outline alone, when it tells them. Truncation moves each box's
    // top and its height by less than a row, so where less than half a pixel lies between one layer's
    // bottom and the next one's top, a box ends at most two rows short of the next one's top, which
    // the stripe of two rows below it closes, and at most two rows past it. The boxes then surely
    // paint from the first one's top to the last one's bottom without a gap, and end no further down
    // than that or two rows below the last one's top, stripe included.
    bool RowsFromOutline(size_t i, StationRows &rows) const
    {
        if (!outlines_)
            return false;
        const LayerOutline &o = outlines_[i];
        if (!(o.slack * rlPixels_ <= 0.5))
            return false;
        const float top = BoxTopRow(o.firstTopRL, imageHeight_, rlLo_, rlPixels_),
                    lastTop = BoxTopRow(o.lastTopRL, imageHeight_, rlLo_, rlPixels_);
        const double lastHeight =
            BoxHeightRows(o.lastThickness < 0 ? bottomThickness_ : o.lastThickness, rlPixels_);
        // Far from the ends of 16 bits, so that no box between them is cut off there.
        constexpr float Far = 16000;
        if (!(top >= -Far && lastTop <= Far && lastHeight <= Far))
            return false;
        // Inside 16 bits, as the checks above and tops that do not rise make them, truncation is all
        // that saturating to 16 bits does.
        const int lastTopRow = static_cast<int>(lastTop);
        const int lastBottom = lastTopRow + static_cast<int>(lastHeight) + stripe_;
        rows.any = true;
        rows.run = {static_cast<int>(top), lastBottom};
        rows.extent = {rows.run.top, std::max(lastBottom, lastTopRow + 2 + stripe_)};
        return true;
    }

    // Asks for the layers of the station a few places on when the one after it starts a column further
    // on: that station is drawn (unless it lies beyond the picture), and its layers, which the stations
    // left out between make the processor skip, are then on their way when it is placed.
    void FetchAhead(size_t i)
    {
        const ModelStations &stations = section_.Stations;
        const size_t at = i + FetchDistance;
        if (at + 1 >= stations.size())
            return;
        if (XOf(at + 1) <= XOf(at))
            return;
        const modelStation &s = stations[at];
        FetchStore(s.FirstLayer * sizeof(layerDef), (size_t(s.FirstLayer) + s.NumLayers) * sizeof(layerDef));
    }

    // The left column of station j.
    int32_t XOf(size_t j)
    {
        const size_t at = j % XsKept;
        if (xAt_[at] != j) {
            xAt_[at] = j;
            xs_[at] = ColumnX(columns_, section_.Stations[j].Station);
        }
        return xs_[at];
    }

    // Asks for the bytes [from, to) of the layer store, as far as it reaches.
    void FetchStore(size_t from, size_t to) const
    {
        const auto *store = reinterpret_cast<const char *>(section_.Layers.data());
        to = std::min(to, section_.Layers.size() * sizeof(layerDef));
        for (size_t at = from; at < to; at += 64)
            __builtin_prefetch(store + at);
    }

    void PlaceLayers(const modelStation &s, StationRows &rows, LayerPlace *places, bool fetchNext) const
    {
        const layerDef *layers = section_.Layers.data() + s.FirstLayer;
        const size_t count = s.NumLayers;
        // The stations after this one follow it in the store: when they are placed in turn, their
        // layers are asked for ahead, so that the walk does not wait for memory at each page the
        // processor would not fetch ahead.
        if (fetchNext)
            FetchStore((s.FirstLayer + count) * sizeof(layerDef) + PrefetchBytes,
                       (s.FirstLayer + 2 * count) * sizeof(layerDef) + PrefetchBytes);
        RowsGatherer gather(stripe_);
        if (maxDepth_ <= 0) {
            // Without a depth cut the boxes of all layers are worked out together; they are gathered
            // one by one only when they do not make one run.
            BoxRun run;
            PlaceBoxes(layers, places, count, imageHeight_, rlLo_, rlPixels_, bottomThickness_, stripe_, run);
            if (run.whole) {
                // Field by field from the registers: copying one field of rows into the other would
                // read back stores still on their way to memory.
                rows.any = true;
                rows.run.top = rows.extent.top = run.top;
                rows.run.bottom = rows.extent.bottom = run.bottom;
                return;
            }
            for (size_t k = 0; k < count; ++k) {
                // A NaN or infinite resistivity from a file is no value: the background shows there.
                if (!std::isfinite(layers[k].Resistivity))
                    places[k].Height = LayerPlace::Hidden;
                else
                    gather.Add(places[k]);
            }
            rows = gather.Rows();
            return;
        }
        // Everything the loop reads of the section is held in members or locals: the stores to the
        // places would otherwise make the compiler read each of them again for every layer.
        const float surfaceRL = s.SurfaceRL, maxDepth = maxDepth_, bottomThickness = bottomThickness_;
        const double rlPixels = rlPixels_, rlLo = rlLo_;
        const int32_t imageHeight = imageHeight_;
        for (size_t k = 0; k < count; ++k) {
            const layerDef &l = layers[k];
            LayerPlace &p = places[k];
            const float thickness = l.Thickness < 0 ? bottomThickness : l.Thickness;
            p.Top = TruncSaturated<int16_t>(BoxTopRow(l.TopRL, imageHeight, rlLo, rlPixels));
            p.Height = TruncSaturated<int16_t>(BoxHeightRows(thickness, rlPixels));
            const float depthTop = surfaceRL - l.TopRL;
            if (depthTop > maxDepth) {
                p.Height = LayerPlace::Hidden;
                continue;
            }
            if (depthTop + thickness > maxDepth)
                p.Height = TruncSaturated<int16_t>((maxDepth - depthTop) * rlPixels);
            if (!std::isfinite(l.Resistivity)) {
                p.Height = LayerPlace::Hidden;
                continue;
            }
            gather.Add(p);
        }
        rows = gather.Rows();
    }

    ModelSection &section_;
    int32_t width_;
    int stripe_;
    ModelSection::StationScale columns_;
    SectionColours colours_;
    double rlPixels_ = 0, rlLo_ = 0;
    int32_t imageHeight_ = 0;
    float maxDepth_ = 0, bottomThickness_ = 0;
    int32_t nextX_ = 0;
    const LayerOutline *outlines_ = nullptr; // when they can tell the stations' rows
    // The columns of the last stations asked for, each worked out once although both the walk and
    // FetchAhead ask for it: station j's at j % XsKept when xAt_ holds j there.
    static constexpr size_t XsKept = 16;
    std::array<int32_t, XsKept> xs_{};
    std::array<size_t, XsKept> xAt_;
};

// The RMS errors of a section's stations for a drawing that asks for them in ascending station order:
// one table per drawing, walked along, instead of a hashed look-up per station that then reaches into
// the station's decay.
class RMSErrorWalk {
public:
    explicit RMSErrorWalk(const eMProfile *profile)
    {
        if (profile)
            errors_ = profile->StationRMSErrors();
    }

    // As eMProfile::GetStationRMSError; asking for a station below the last one starts over.
    float operator()(int32_t station)
    {
        if (at_ > 0 && errors_[at_ - 1].first >= station)
            at_ = 0;
        while (at_ < errors_.size() && errors_[at_].first < station)
            ++at_;
        return at_ < errors_.size() && errors_[at_].first == station ? errors_[at_].second : 0.0f;
    }

private:
    std::span<const std::pair<int32_t, float>> errors_; // the profile's own table
    size_t at_ = 0; // the first entry not below the last station asked for
};

// The colours a column's boxes may fade to, and which stations fade.
struct ColumnFades {
    ColumnFades(const ModelSection &section, const SectionStyle &style)
        : fade(FadeColour(style.RMSColour, style.SectionBG1)), last(style.FadeLastLum),
          rms(style.RMSFadeLuminance),
          rmsErrors(style.RMSThresholdOn && section.EMProfile ? section.EMProfile.get() : nullptr),
          threshold(style.RMSThresholdOn && section.EMProfile), rmsThreshold(style.RMSThreshold)
    {
    }
    // True for a station whose RMS error is above the threshold while the threshold is on.
    bool Faded(int32_t station) { return threshold && rmsErrors(station) > rmsThreshold; }

    TColor fade; // of a poorly fitted station, unless faded by luminance
    LuminanceCache last, rms;
    RMSErrorWalk rmsErrors;
    bool threshold;
    float rmsThreshold;
};

// Paints a station's layer boxes over its columns up to paintTo, leaving out the rows `covered` over
// the columns from coverFrom on that the next station paints; true when the station has a layer
// shown. Each column takes its boxes from the top layer down, as painting the boxes one after another
// gives.
bool DrawColumn(const modelStation &s, const LayerPlace *places, const SectionStyle &style,
                ColumnPainter &painter, ColumnFades &fades, Rows covered, int coverFrom, int paintTo,
                int stripe)
{
    const int x1 = s.PixelX;
    const size_t count = s.NumLayers;
    size_t first = 0;
    while (first < count && !places[first].Shown())
        ++first;
    if (first == count)
        return false;
    // Looked up only for a station with a layer shown: the search costs more than the rest.
    const bool faded = fades.Faded(s.Station), plain = !faded && !style.FadeLast;
    const auto colourOf = [&](size_t k) {
        TColor colour = places[k].Colour;
        if (plain)
            return colour;
        if (k + 1 == count && style.FadeLast)
            colour = fades.last(colour);
        if (faded)
            colour = style.RMSColourFade ? fades.rms(colour) : fades.fade;
        return colour;
    };
    // Paints every shown box whole through fill(top, bottom, colour), in the colour colour(k) gives.
    const auto paintWhole = [&](auto &&fill, auto &&colour) {
        for (size_t k = first; k < count; ++k) {
            const LayerPlace l = places[k];
            if (l.Shown())
                fill(l.Top, l.Top + l.Height + stripe, colour(k));
        }
    };
    // Paints the shown boxes down a column through fill: whole, or only their rows outside the covered
    // ones.
    const auto paintColumn = [&](bool whole, auto &&fill) {
        if (whole) {
            paintWhole(fill, colourOf);
            return;
        }
        for (size_t k = first; k < count; ++k) {
            const LayerPlace &l = places[k];
            const int top = l.Top, bottom = l.Top + l.Height + stripe;
            if ((top >= covered.top && bottom <= covered.bottom) || !l.Shown())
                continue;
            if (bottom <= covered.top || top >= covered.bottom) {
                fill(top, bottom, colourOf(k));
            } else {
                fill(top, std::min(bottom, covered.top), colourOf(k));
                fill(std::max(top, covered.bottom), bottom, colourOf(k));
            }
        }
    };
    // Only the columns inside the picture: a station far off the line's range spans millions.
    const int end = std::min(paintTo, painter.Width());
    for (int x = std::max(x1, 0); x < end; ++x) {
        const bool whole = x < coverFrom || covered.bottom <= covered.top;
        ColumnPainter::Column column = painter.Take(x);
        const auto fillHeld = [&](int top, int bottom, TColor colour) {
            column.Fill(top, bottom, SolidPixel(colour));
        };
        if (column.Held() && whole && plain) {
            // What most columns are, compiled on its own: every box whole in its layout colour.
            paintWhole(fillHeld, [&](size_t k) { return places[k].Colour; });
            painter.Put(column);
        } else if (column.Held()) {
            paintColumn(whole, fillHeld);
            painter.Put(column);
        } else {
            paintColumn(whole, [&](int top, int bottom, TColor colour) {
                painter.Fill(x, top, x + 1, bottom, colour);
            });
        }
    }
    return true;
}

// The stripe left below each layer's box: with the layers shown, the boxes end 2 pixels short.
int StripeOf(const SectionStyle &style)
{
    return style.ShowLayers ? -2 : 2;
}

// Two runs of places for the drawing's current and next station, kept from one drawing to the next;
// here and ahead point into them. Grown when a station has more layers than they hold.
class ScratchRuns {
public:
    ScratchRuns() { Point(); }
    LayerPlace *here = nullptr, *ahead = nullptr;
    void Fit(uint32_t layers)
    {
        if (layers <= capacity_)
            return;
        runs_[0].resize(layers);
        runs_[1].resize(layers);
        Point();
    }
    void Swap()
    {
        std::swap(here, ahead);
        hereFirst_ = !hereFirst_;
    }

private:
    void Point()
    {
        here = runs_[hereFirst_ ? 0 : 1].data();
        ahead = runs_[hereFirst_ ? 1 : 0].data();
        capacity_ = runs_[0].size();
    }
    static inline thread_local std::array<std::vector<LayerPlace>, 2> runs_;
    bool hereFirst_ = true;
    size_t capacity_ = 0; // of each run, held here: asked for at every station
};

void StartLayout(ModelSection &section, int32_t width, int32_t height)
{
    ClearUpperVectorState(); // Qt drawing (text, widgets, other pictures) may have run just before
    section.ComputeExtents();
    section.ImageWidth = width;
    section.ImageHeight = height;
}
} // namespace

void LayOutSection(ModelSection &section, int32_t width, int32_t height, const SectionStyle &style,
                   const std::function<void(size_t)> &laidOut)
{
    StartLayout(section, width, height);
    SectionLayout layout(section, width, height, style, StripeOf(style));
    for (modelStation &s : section.Stations)
        s.Coloured = false;
    StationRows rows;
    for (size_t i = 0; i < section.Stations.size(); ++i) {
        modelStation &s = section.Stations[i];
        const Column column = layout.Place(i, rows, section.Places.data() + s.FirstLayer);
        if (column == Column::Draw)
            layout.Colour(s);
        if (laidOut)
            laidOut(i);
        if (column == Column::Stop)
            break;
    }
}

std::vector<TColor> LayerColours(const ModelSection &section, const modelStation &station,
                                 const SectionStyle &style)
{
    std::vector<LayerPlace> places(section.PlacesOf(station).begin(), section.PlacesOf(station).end());
    if (!station.Coloured) {
        // Worked out as the drawing would have, counting nothing.
        SectionColours colours(section, style, nullptr);
        colours.Colour(section.LayersOf(station).data(), places.data(), places.size());
    }
    std::vector<TColor> out;
    out.reserve(places.size());
    for (const LayerPlace &p : places)
        out.push_back(p.Colour);
    return out;
}

int PaintSection(ModelSection &section, QImage &image, QImage &second, bool logResistivity,
                 const SectionStyle &style)
{
    if (image.isNull())
        return 0;
    if (!section.NeedsRedraw && !second.isNull() && second.size() == image.size()) {
        RestoreCleanCopy(image, second);
        return 0;
    }
    // The old copy is stale; let go of first, it does not make the picture copy itself when painted.
    QImage spare = ReadyForDrawing(image, second);
    section.LogColouring = logResistivity;
    const int W = image.width(), H = image.height();
    int drawn = 0, leftX = 0, rightX = 0;
    {
        Canvas c(image);
        c.Pen.Style = PenStyle::Clear;
        c.Pen.Color = 0xFFFFFF;
        const int stripe = StripeOf(style);
        ColumnFades fades(section, style);
        const bool filter = !style.Component.empty() && section.HasComponents;
        leftX = W;
        const bool slow = style.SlowDrawing && section.StationDrawn;
        // Slow drawing shows each station as it is drawn, so it paints straight into the picture.
        ColumnPainter painter(c, slow, {style.SectionBGTwoColours, style.SectionBG1, style.SectionBG2});
        StartLayout(section, W, H);
        SectionLayout layout(section, W, H, style, stripe);
        ModelStations &stations = section.Stations;
        const auto counted = [&](const modelStation &s) {
            ++drawn;
            leftX = std::min(leftX, s.PixelX);
            rightX = std::max(rightX, s.PixelX);
        };
        // Each station is placed before the one before it is coloured and drawn: its column may cover
        // that one's. Rows of the next station's column that it will paint over anyway are not written
        // at all, and a station it covers whole is neither coloured nor drawn. Where five thousand
        // stations share a thousand columns this saves most of the work, and the picture is the same.
        // A station is placed into a scratch run first and its places are written to the store only
        // when it is drawn: most stations of a long line are covered and never reach the store.
        // The rows of the two stations swap by pointer: copying them whole would read back stores that
        // the placing has only just made.
        StationRows rowsA, rowsB;
        StationRows *rows = &rowsA, *nextRows = &rowsB;
        ScratchRuns scratch;
        size_t placedCount = 0; // stations placed (and so marked not coloured) so far
        // Whether the current and the next station's layers are placed; most stations another one
        // covers are told so by their outlines, and their layers are never read.
        bool placedHere = false, placedAhead = false;
        const auto place = [&](size_t i, StationRows &into, bool ahead) {
            scratch.Fit(stations[i].NumLayers);
            placedCount = i + 1;
            return layout.Place(i, into, ahead ? scratch.ahead : scratch.here, !slow,
                                ahead ? placedAhead : placedHere);
        };
        Column column = stations.empty() ? Column::Stop : place(0, *rows, false);
        for (size_t i = 0; i < stations.size(); ++i) {
            modelStation &s = stations[i];
            const bool last = i + 1 == stations.size();
            Column next = Column::Stop;
            if (!last && column != Column::Stop)
                next = place(i + 1, *nextRows, true);
            if (column == Column::Stop)
                break;
            LayerPlace *here = scratch.here;
            if (column == Column::Draw && filter && s.Component != style.Component)
                column = Column::Skip;
            if (column == Column::Draw) {
                // The next station paints the rows `covered` over the columns [coverFrom, x2) of this one:
                // those pixels are left out here.
                const int x1 = s.PixelX, x2 = s.PixelX + s.PixelWidth;
                Rows covered;
                int coverFrom = x2;
                if (!slow && !last) {
                    const modelStation &n = stations[i + 1];
                    if (n.PixelX < x2 && n.PixelX + n.PixelWidth >= x2 && next == Column::Draw &&
                        !(filter && n.Component != style.Component)) {
                        covered.top = nextRows->run.top;
                        covered.bottom = nextRows->run.bottom;
                        coverFrom = std::max(n.PixelX, x1);
                    }
                }
                // All the rows this station may paint lie under the next one's: only the columns left of
                // the next one show it.
                const Rows extent = rows->extent;
                const bool underNext = extent.bottom <= extent.top ||
                                       (extent.top >= covered.top && extent.bottom <= covered.bottom);
                const bool hidden = coverFrom == x1 && underNext;
                if (hidden) {
                    if (rows->any)
                        counted(s);
                } else {
                    // Drawn from the scratch run, which is in the cache, and then kept in the store.
                    if (!placedHere)
                        layout.PlaceLayers(i, here);
                    layout.Colour(s, here);
                    const bool shown = DrawColumn(s, here, style, painter, fades, covered, coverFrom,
                                                  underNext ? coverFrom : x2, stripe);
                    std::copy_n(here, s.NumLayers, section.Places.data() + s.FirstLayer);
                    if (shown) {
                        counted(s);
                        if (slow)
                            section.StationDrawn(image);
                    }
                }
            }
            column = next;
            std::swap(rows, nextRows);
            scratch.Swap();
            placedHere = placedAhead;
        }
        // The stations right of the picture were never placed.
        for (size_t i = placedCount; i < stations.size(); ++i)
            stations[i].Coloured = false;
        painter.Finish();

        c.Font.Color = 0xFFFFFF;
        c.Font.Size = 12;
        c.Brush.Color = 0;
        std::string title = "Line: " + section.LineName + " ";
        const int titleX = W / 2 - c.TextWidth(title) / 2;
        if (style.ShowFileName)
            title += "  " + section.FilePath;
        c.TextOut(titleX, 1, title, true);
        const int titleW = c.TextWidth(title);
        const std::string arrow = section.Bearing < 0 || section.Bearing > 180 ? "  <---  " : "  --->  ";

        if (drawn > 0) {
            int leftStation = section.XToStation(leftX);
            const int rightStation = section.XToStation(rightX);
            double east = 0, north = 0;
            section.StationPosition(leftStation, east, north);
            while (std::atoi(General(east, 6).c_str()) == NullValue && leftStation < rightStation)
                section.StationPosition(++leftStation, east, north);
            const std::string left = "| " + General(east, 6) + " mE, " + General(north, 7) + " mN";
            section.StationPosition(rightStation, east, north);
            const std::string right = General(east, 6) + " mE, " + General(north, 7) + " mN |";
            const int th = c.TextHeight("X");
            const int leftW = c.TextWidth(left), rightW = c.TextWidth(right);
            if (titleX > leftX + leftW + 3 || titleX + titleW + 3 < leftX) {
                if (style.ShowCoords)
                    c.TextOut(leftX, 1, left, true);
                if (style.ShowLineDir)
                    c.TextOut(leftX, th, section.LeftDirectionLabel + arrow, true);
            }
            if ((rightX - rightW - 3 > titleX + titleW || titleX > rightX) &&
                rightX - rightW - 3 > leftX + leftW) {
                if (style.ShowCoords)
                    c.TextOut(rightX - rightW, 1, right, true);
                if (style.ShowLineDir) {
                    const std::string label = section.RightDirectionLabel + arrow;
                    c.TextOut(rightX - c.TextWidth(label), th, label, true);
                }
            }
        }
        c.Font.Size = 8;
    }
    KeepCleanCopy(image, second, spare);
    section.NeedsRedraw = false;
    return drawn;
}

void PaintValueBars(const ModelSection &section, QImage &image, const SectionStyle &style)
{
    if (image.isNull())
        return;
    Canvas c(image);
    const int W = image.width();
    const bool filter = !style.Component.empty() && section.HasComponents;
    static const char *const names[] = {"Conductance", "RMS Error", "TAU"};
    int offset = 0;
    for (size_t bar = 0; bar < style.ColourBars.size(); ++bar) {
        const ColourBarRange &range = style.ColourBars[bar];
        if (!range.On)
            continue;
        c.Pen.Style = PenStyle::Clear;
        c.Pen.Color = 0xFFFFFF;
        c.Font.Size = 12;
        const int h = c.TextHeight("X");
        COLOURS colours(0, false);
        c.Font.Color = 0xFFFFFF;
        c.Font.Size = 10;
        const float blue = bar == 1 ? 0.0f : range.Min;
        const float red = bar == 1 ? style.RMSThreshold : range.Max;
        colours.SetRange(blue, red);
        c.Brush.Color = style.SectionBG1;
        c.Rectangle(0, 2 * h + offset, W, 3 * h + offset + 4);
        MinMax seen;
        RMSErrorWalk rmsErrors(bar == 1 ? section.EMProfile.get() : nullptr);
        for (const modelStation &s : section.Stations) {
            float value = s.Conductance;
            if (bar == 1)
                value = rmsErrors(s.Station);
            else if (bar == 2)
                value = section.EMProfile ? section.EMProfile->GetStationTau(s.Station) : 0.0f;
            seen.Add(value);
            const Column column = ColumnOf(s, W, filter, style.Component);
            if (column == Column::Stop)
                break;
            if (column == Column::Skip)
                continue;
            c.Brush.Color = colours.ColourForValue(value, false);
            c.Rectangle(s.PixelX, 2 * h + offset + 2, s.PixelX + s.PixelWidth, 3 * h + offset + 2);
        }
        c.Brush.Color = 0;
        char text[200];
        std::snprintf(text, sizeof text, "BAR: %s: Blue %.1f, Red %.1f (Range %.1f to %.1f)", names[bar],
                      static_cast<double>(blue), static_cast<double>(red), static_cast<double>(seen.min),
                      static_cast<double>(seen.max));
        c.TextOut(W / 2 - c.TextWidth(text) / 2, offset + h + 2, text, true);
        offset += 2 * h + 4;
    }
}
