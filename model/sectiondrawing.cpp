#include "model/sectiondrawing.h"

#include "core/cpustate.h"
#include "core/inlines.h"
#include "core/myutils_colour.h"
#include "model/canvas.h"
#include "model/columnpainter.h"
#include "model/emprofile.h"
#include "model/modelsection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {
constexpr int TableBins = GridHistogram::Bins;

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
    const double width = (static_cast<double>(h.Max) - h.Min) / TableBins;
    return width > 0 ? 1 / width : 0;
}

// A value's colour by the histogram's equalisation table: the value's bin of the table gives a level of
// 0-4095, whose sixteenth is the index into the colours (reversed with the scale). A value below the
// table (and NaN) takes level 0. Each value looked up is counted in its bin. Held ready for the loop
// over every layer of the section.
class EqualisedColours {
public:
    EqualisedColours(const COLOURS &colours, GridHistogram &h, bool invert)
        : table_(colours), beyond_(table_.entries[std::min(255, table_.last)]), min_(h.Min),
          binsPerUnit_(BinsPerUnit(h)), values_(h.Values.data()), counts_(h.Counts.data()), invert_(invert)
    {
    }

    TColor operator()(float value) const
    {
        const double at = (value - min_) * binsPerUnit_;
        int level = 0;
        if (at >= 0) {
            const int bin = at < TableBins - 1 ? static_cast<int>(at) : TableBins - 1;
            level = values_[bin];
            ++counts_[bin];
        }
        int index = level / 16;
        if (invert_)
            index = 255 - index;
        if (index < 0)
            return table_.entries[0];
        return index <= table_.last ? table_.entries[index] : beyond_;
    }

private:
    TableEntries table_;
    TColor beyond_; // past the end of the colours: index 255, or the last of a shorter table
    float min_;
    double binsPerUnit_;
    const int32_t *values_;
    int32_t *counts_;
    bool invert_;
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
int32_t ColumnX(const ModelSection &section, int32_t station)
{
    return std::clamp(section.StationToX(station), -FarColumn, FarColumn);
}

// How many stations ahead the layout asks for a station's layers.
constexpr size_t Ahead = 2;

enum class Column { Draw, Skip, Stop };

// A layer's box is painted when it is visible and has a value: a NaN or infinite resistivity from a
// file is no value, and the background shows there.
bool Painted(const layerDef &l)
{
    return l.Visible && std::isfinite(l.Resistivity);
}

// A run of pixel rows [top, bottom); empty when bottom <= top.
struct Rows {
    int top = 0;
    int bottom = 0;
};

// The rows a station's layer boxes paint without a gap between them; empty when they leave one.
Rows PaintedRows(const modelStation &s, int stripe)
{
    Rows run;
    bool first = true;
    for (const layerDef &l : s.Layers) {
        if (!Painted(l))
            continue;
        const int top = l.PixelTop, bottom = l.PixelTop + l.PixelHeight + stripe;
        if (bottom <= top)
            continue;
        if (first) {
            run = {top, bottom};
            first = false;
        } else if (top > run.bottom || bottom < run.top) {
            return {};
        } else {
            run.top = std::min(run.top, top);
            run.bottom = std::max(run.bottom, bottom);
        }
    }
    return run;
}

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
} // namespace

void LayOutSection(ModelSection &section, int32_t width, int32_t height, const SectionStyle &style,
                   const std::function<void(size_t)> &laidOut)
{
    ClearUpperVectorState(); // Qt drawing (text, widgets, other pictures) may have run just before
    section.ComputeExtents();
    section.ImageWidth = width;
    section.ImageHeight = height;
    const double lo = section.RLViewSet ? section.ViewMinRL : section.MinRL;
    const double hi = section.RLViewSet ? section.ViewMaxRL : section.MaxRL;
    double span = hi - lo;
    if (span == 0)
        span = 0.001;
    GridHistogram &histogram = section.LogColouring ? section.LogHistogram : section.LinearHistogram;
    if (section.Equalise)
        histogram.Counts.fill(0); // counts of this layout only
    // The vertical mapping of RLToY, taken out of the loop over a million layers.
    const double rlPixels = height / span;
    // Divisions taken out of the loop over a million layers.
    const double logScale = 255 / ColourSpan(section.ClipMinLogRes, section.ClipMaxLogRes);
    const double linearScale = 255 / ColourSpan(section.ClipMinRes, section.ClipMaxRes);
    const double pixelsPerMetre = height / span;
    // Everything the loop over a million layers reads of the section, held in locals: the layer
    // stores below would otherwise make the compiler read each of them again for every layer.
    const bool logColouring = section.LogColouring, invert = section.InvertColour;
    const float maxDepth = section.MaxSectionDepth, bottomThickness = section.BottomLayerThickness;
    const int32_t imageHeight = height;
    const double rlLo = lo;
    struct LayerColours {
        TColor linear, log;
    };
    // Lays out every station, colourOf(layer, index) giving the layer's two colours. The loop is
    // compiled once per colouring mode, so that it tests no mode per layer.
    const auto layout = [&](auto colourOf) {
        int32_t nextX = section.Stations.empty() ? 0 : ColumnX(section, section.Stations[0].Station);
        for (size_t i = 0; i < section.Stations.size(); ++i) {
            modelStation &s = section.Stations[i];
            s.PixelX = nextX;
            if (i + 1 < section.Stations.size()) {
                nextX = ColumnX(section, section.Stations[i + 1].Station);
                s.PixelWidth = nextX + 1 - s.PixelX;
            } else if (i > 0) {
                s.PixelWidth = section.Stations[i - 1].PixelWidth;
            }
            if (s.PixelWidth < 1)
                s.PixelWidth = 2;
            if (s.PixelX > width) {
                if (laidOut)
                    laidOut(i);
                break;
            }
            if (s.PixelX + s.PixelWidth < 0) {
                if (laidOut)
                    laidOut(i);
                continue;
            }
            // Each station's layers are an allocation of their own, which the processor's own
            // prefetching does not find in time: they are asked for a few stations ahead.
            if (i + Ahead < section.Stations.size()) {
                const layerDefVector &ahead = section.Stations[i + Ahead].Layers;
                const char *bytes = reinterpret_cast<const char *>(ahead.data());
                for (size_t b = 0; b < ahead.size() * sizeof(layerDef); b += 64)
                    __builtin_prefetch(bytes + b, 1);
            }
            const float surfaceRL = s.SurfaceRL;
            const size_t count = s.Layers.size();
            layerDef *layers = s.Layers.data();
            for (size_t k = 0; k < count; ++k) {
                layerDef &l = layers[k];
                const float thickness = l.Thickness < 0 ? bottomThickness : l.Thickness;
                l.PixelTop =
                    TruncSaturated<int16_t>(static_cast<float>(imageHeight - (l.TopRL - rlLo) * rlPixels));
                l.PixelMargin = 5;
                l.PixelHeight = TruncSaturated<int16_t>(thickness * pixelsPerMetre);
                if (maxDepth > 0) {
                    const float depthTop = surfaceRL - l.TopRL;
                    if (depthTop > maxDepth) {
                        l.Visible = false;
                        continue;
                    }
                    if (depthTop + thickness > maxDepth)
                        l.PixelHeight = TruncSaturated<int16_t>((maxDepth - depthTop) * pixelsPerMetre);
                }
                l.Visible = true;
                const LayerColours colours = colourOf(l, k);
                l.LinearColour = colours.linear;
                l.LogColour = colours.log;
                l.FinalColour = logColouring ? colours.log : colours.linear;
            }
            if (laidOut)
                laidOut(i);
        }
    };
    if (section.ColourByLayer) {
        // One table per layer index, its range that layer's.
        std::vector<COLOURS> layerTables;
        layout([&](const layerDef &l, size_t k) {
            while (layerTables.size() <= k) {
                COLOURS table(0, invert);
                const MinMax &range = section.LayerResRanges[static_cast<int32_t>(layerTables.size())];
                table.SetRange(range.min, range.max);
                layerTables.push_back(std::move(table));
            }
            const TColor colour = layerTables[k].ColourForValue(l.Resistivity, false);
            return LayerColours{colour, colour};
        });
    } else if (section.Thematic) {
        layout([&style](const layerDef &l, size_t) {
            const TColor colour = style.ThematicColours.ColourOf(l.LogResistivity);
            return LayerColours{colour, colour};
        });
    } else {
        const ScaledColours logColours(section.Colours, section.ClipMinLogRes, logScale, invert);
        const ScaledColours linearColours(section.Colours, section.ClipMinRes, linearScale, invert);
        if (section.Equalise) {
            const EqualisedColours equalised(section.Colours, histogram, invert);
            if (logColouring)
                layout([&](const layerDef &l, size_t) {
                    return LayerColours{linearColours(l.Resistivity), equalised(l.LogResistivity)};
                });
            else
                layout([&](const layerDef &l, size_t) {
                    return LayerColours{equalised(l.Resistivity), logColours(l.LogResistivity)};
                });
        } else {
            layout([&](const layerDef &l, size_t) {
                return LayerColours{linearColours(l.Resistivity), logColours(l.LogResistivity)};
            });
        }
    }
}

int PaintSection(ModelSection &section, QImage &image, QImage &second, bool logResistivity,
                 const SectionStyle &style)
{
    if (image.isNull())
        return 0;
    if (!section.NeedsRedraw && !second.isNull() && second.size() == image.size()) {
        image = second; // shared until the overlays draw over it
        return 0;
    }
    // The old cache is stale; dropped first, it does not make the picture copy itself when painted.
    second = QImage();
    section.LogColouring = logResistivity;
    const int W = image.width(), H = image.height();
    int drawn = 0, leftX = 0, rightX = 0;
    {
        Canvas c(image);
        c.Pen.Style = PenStyle::Clear;
        c.Pen.Color = 0xFFFFFF;
        const int stripe = style.ShowLayers ? -2 : 2;
        const TColor fade = FadeColour(style.RMSColour, style.SectionBG1);
        LuminanceCache fadeLast(style.FadeLastLum), fadeRMS(style.RMSFadeLuminance);
        const bool filter = !style.Component.empty() && section.HasComponents;
        leftX = W;
        // Rows of the next station's column that it will paint over anyway: the pixels of this station
        // under them are not written at all. Where five thousand stations share a thousand columns this
        // saves most of the work, and the picture is the same.
        const bool slow = style.SlowDrawing && section.StationDrawn;
        // Slow drawing shows each station as it is drawn, so it paints straight into the picture.
        ColumnPainter painter(c, slow, {style.SectionBGTwoColours, style.SectionBG1, style.SectionBG2});
        bool stopped = false;
        const auto drawStation = [&](size_t i) {
            const modelStation &s = section.Stations[i];
            const Column column = ColumnOf(s, W, filter, style.Component);
            if (column == Column::Stop) {
                stopped = true;
                return;
            }
            if (column == Column::Skip)
                return;
            // The next station paints the rows `covered` over the columns [coverFrom, x2) of this one:
            // those pixels are left out here.
            const int x1 = s.PixelX, x2 = s.PixelX + s.PixelWidth;
            Rows covered;
            int coverFrom = x2;
            if (!slow && i + 1 < section.Stations.size()) {
                const modelStation &next = section.Stations[i + 1];
                if (next.PixelX < x2 && next.PixelX + next.PixelWidth >= x2 &&
                    ColumnOf(next, W, filter, style.Component) == Column::Draw) {
                    covered = PaintedRows(next, stripe);
                    coverFrom = std::max(next.PixelX, x1);
                }
            }
            // Looked up only for a station that paints something: the search costs more than the rest.
            int faded = -1;
            bool any = false;
            for (size_t k = 0; k < s.Layers.size(); ++k) {
                const layerDef &l = s.Layers[k];
                if (!Painted(l))
                    continue;
                any = true;
                const int top = l.PixelTop, bottom = l.PixelTop + l.PixelHeight + stripe;
                const bool inside = top >= covered.top && bottom <= covered.bottom;
                if (inside && coverFrom == x1)
                    continue;
                TColor colour = logResistivity ? l.LogColour : l.LinearColour;
                if (k + 1 == s.Layers.size() && style.FadeLast)
                    colour = fadeLast(colour);
                if (faded < 0)
                    faded = style.RMSThresholdOn && section.EMProfile &&
                            section.EMProfile->GetStationRMSError(s.Station) > style.RMSThreshold;
                if (faded)
                    colour = style.RMSColourFade ? fadeRMS(colour) : fade;
                if (coverFrom > x1)
                    painter.Fill(x1, top, coverFrom, bottom, colour);
                if (coverFrom >= x2 || inside)
                    continue;
                if (covered.bottom <= covered.top || bottom <= covered.top || top >= covered.bottom) {
                    painter.Fill(coverFrom, top, x2, bottom, colour);
                } else {
                    painter.Fill(coverFrom, top, x2, std::min(bottom, covered.top), colour);
                    painter.Fill(coverFrom, std::max(top, covered.bottom), x2, bottom, colour);
                }
            }
            if (any) {
                ++drawn;
                leftX = std::min(leftX, s.PixelX);
                rightX = std::max(rightX, s.PixelX);
                if (slow)
                    section.StationDrawn(image);
            }
        };
        // Each station is drawn as soon as the one after it is laid out (its column may cover this
        // one's), while its layers are still in the cache from the layout.
        size_t last = section.Stations.size();
        LayOutSection(section, W, H, style, [&](size_t i) {
            if (i > 0 && !stopped)
                drawStation(i - 1);
            last = i;
        });
        if (last < section.Stations.size() && !stopped)
            drawStation(last);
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
            float east = 0, north = 0;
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
    second = image; // shared: the first overlay drawn over the picture makes the copy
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
        for (const modelStation &s : section.Stations) {
            float value = s.Conductance;
            if (bar == 1)
                value = section.EMProfile ? section.EMProfile->GetStationRMSError(s.Station) : 0.0f;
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
