// Drill holes placed on a line and drawn on its section.

#include "model/drilling.h"

#include "core/geomutils.h"
#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "grids/colourlut.h"
#include "model/canvas.h"
#include "model/modelsection.h"
#include "tables/filegrid.h"

#include <QPolygon>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Stations per box of the placer: a hole far from a box skips all of its segments.
constexpr size_t ChunkStations = 32;
// Labels reach this far beside a hole; a hole further off the picture draws nothing on it.
constexpr int LabelReach = 400;

std::string Printed(const char *format, auto... values)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

bool IsMissing(float value, float nullValue)
{
    return std::isnan(value) || value == nullValue;
}

// The drawn log's depths and values from row 2 on, read from the table once per column choice;
// cells that are not numbers read as NaN (missing). Min and max are those of the values not missing.
DHLogColumn *LogColumn(DHLogs &logs, int logNumber, float nullValue)
{
    FileGrid &t = *logs.table;
    const int depthColumn = t.FindTextColumn("depth", 0);
    const int valueColumn = depthColumn + logNumber;
    if (depthColumn < 0 || !t.IsValidColumn(valueColumn))
        return nullptr;
    DHLogColumn &c = logs.column;
    if (c.DepthColumn != depthColumn || c.ValueColumn != valueColumn) {
        c = DHLogColumn();
        c.DepthColumn = depthColumn;
        c.ValueColumn = valueColumn;
        const float nan = std::nanf("");
        for (int r = 2; r < t.RowCount; ++r) {
            c.Depths.push_back(StrToFloatDefault(t.CellView(depthColumn, r), nan));
            c.Values.push_back(StrToFloatDefault(t.CellView(valueColumn, r), nan));
        }
    }
    const auto nullBits = std::bit_cast<uint32_t>(nullValue);
    if (!c.RangeKnown || c.RangeNull != nullBits) {
        c.Min = std::numeric_limits<float>::max();
        c.Max = std::numeric_limits<float>::lowest();
        for (float v : c.Values)
            if (!IsMissing(v, nullValue)) {
                c.Min = std::min(c.Min, v);
                c.Max = std::max(c.Max, v);
            }
        c.RangeKnown = true;
        c.RangeNull = nullBits;
    }
    return &c;
}

// The strip's colours for the range and its options, worked out again only when none of the few
// kept was made for them.
const std::vector<TColor> &StripColours(DHLogColumn &c, COLOURS &colours, DHLogColumn::Strip wanted)
{
    constexpr size_t KeptStrips = 3;
    for (const DHLogColumn::Strip &kept : c.Strips)
        if (kept == wanted)
            return kept.colours;
    colours.SetRange(wanted.lo, wanted.hi);
    wanted.colours.assign(c.Values.size(), 0);
    for (size_t i = 0; i < c.Values.size(); ++i) {
        const float v = c.Values[i];
        if (IsMissing(v, wanted.nullValue))
            continue;
        const float shown = wanted.log10 ? static_cast<float>(SafeLog10(v)) : v;
        wanted.colours[i] = colours.ColourForValue(shown, wanted.invert);
    }
    if (c.Strips.size() < KeptStrips) {
        c.Strips.push_back(std::move(wanted));
        return c.Strips.back().colours;
    }
    DHLogColumn::Strip &replaced = c.Strips[c.NextStrip];
    c.NextStrip = (c.NextStrip + 1) % KeptStrips;
    replaced = std::move(wanted);
    return replaced.colours;
}

} // namespace

LinePlacer::LinePlacer(const ModelSection &section) : section_(section)
{
    const ModelStations &s = section.Stations;
    for (size_t first = 0; first < s.size(); first += ChunkStations) {
        // Each box ends on the next box's first station, so that it holds the segment between them.
        const size_t last = std::min(first + ChunkStations, s.size() - 1);
        Chunk c{first, last, s[first].East, s[first].East, s[first].North, s[first].North};
        for (size_t i = first + 1; i <= last; ++i) {
            c.minEast = std::min(c.minEast, s[i].East);
            c.maxEast = std::max(c.maxEast, s[i].East);
            c.minNorth = std::min(c.minNorth, s[i].North);
            c.maxNorth = std::max(c.maxNorth, s[i].North);
        }
        chunks_.push_back(c);
        whole_.minEast = std::min(whole_.minEast, c.minEast);
        whole_.maxEast = std::max(whole_.maxEast, c.maxEast);
        whole_.minNorth = std::min(whole_.minNorth, c.minNorth);
        whole_.maxNorth = std::max(whole_.maxNorth, c.maxNorth);
        if (last + 1 == s.size())
            break;
    }
}

bool LinePlacer::Chunk::Reaches(double east, double north, double reach) const
{
    return east >= minEast - reach && east <= maxEast + reach && north >= minNorth - reach &&
           north <= maxNorth + reach;
}

bool LinePlacer::Place(double east, double north, float radius, HolePlacement &place) const
{
    // Most holes of a survey lie far from any one line.
    if (!(radius >= 0) || chunks_.empty() || !whole_.Reaches(east, north, radius))
        return false;
    const ModelStations &s = section_.Stations;
    double best = static_cast<double>(radius) * radius;
    double reach = radius;
    bool found = false;
    for (const Chunk &c : chunks_) {
        if (!c.Reaches(east, north, reach))
            continue;
        // The segments of the box, or its lone station when the line has only one.
        const size_t end = c.last > c.first ? c.last : c.first + 1;
        for (size_t i = c.first; i < end; ++i) {
            const modelStation &a = s[i];
            const modelStation &b = s[std::min(i + 1, c.last)];
            double t = 0;
            const double d = NearestOnSegment(a, b, east, north, t);
            // The radius itself counts as near; of equal places the first along the line wins.
            if (d < best || (!found && d <= best)) {
                best = d;
                reach = std::sqrt(best);
                found = true;
                place.Station = StationAt(a, b, t);
                place.LineEast = a.East + t * (b.East - a.East);
                place.LineNorth = a.North + t * (b.North - a.North);
            }
        }
    }
    if (found)
        place.Distance = std::sqrt(best);
    return found;
}

std::string HoleLabel(const DrillHole &hole, const HolePlacement &place, const DH &options)
{
    const DHCollar &c = hole.Collar;
    if (!options.ShowDistOffLine)
        return c.HoleID;
    // The side is the compass point from the line towards the collar.
    VEC v;
    v.Set(place.LineEast, place.LineNorth, c.East, c.North);
    return Printed("%s (offline %.0fm %s)", c.HoleID.c_str(), place.Distance, v.DirectionText(false).c_str());
}

namespace {

struct PlacedHole {
    DrillHole *hole;
    HolePlacement place;
    int x; // the hole's column on the picture
};

// The holes the line passes within the search radius whose drawing may reach a picture of that
// width, in list order; none when the options show no hole.
std::vector<PlacedHole> PlaceHoles(const ModelSection &section, DrillHoles &holes, const DH &o, int width)
{
    std::vector<PlacedHole> placed;
    // The switch that once chose placement by East keeps its meaning for the user: off shows no hole.
    if (!o.ShowHoles || !o.EWLineDirection || holes.Holes.empty())
        return placed;
    const LinePlacer placer(section);
    const float radius = static_cast<float>(o.SearchRadius);
    // Every hole is an allocation of its own, and most lie far from the line: the time goes on
    // waiting for each collar from memory unless it is asked for a few holes ahead.
    constexpr size_t fetchAhead = 16;
    for (size_t i = 0; i < holes.Holes.size(); ++i) {
        if (i + fetchAhead < holes.Holes.size())
            __builtin_prefetch(&holes.Holes[i + fetchAhead]->Collar.East);
        const std::unique_ptr<DrillHole> &owned = holes.Holes[i];
        HolePlacement place;
        if (!placer.Place(owned->Collar.East, owned->Collar.North, radius, place))
            continue;
        const int x = section.StationToX(place.Station);
        if (x >= -o.GraphWidth - LabelReach && x <= width + LabelReach)
            placed.push_back({owned.get(), place, x});
    }
    return placed;
}

void DrawPlacedHoles(Canvas &canvas, const ModelSection &section, const std::vector<PlacedHole> &placed,
                     DH &o)
{
    canvas.Font = CanvasFont{"Arial", 14, 0, false, 0};
    const int h = canvas.TextHeight("X");
    COLOURS colours(0, false);
    const TColor graphColour = static_cast<TColor>(static_cast<int32_t>(o.GraphColour)) & 0xFFFFFFu;
    const int rlZero = TruncSaturated<int>(section.RLToY(0));
    const int width = canvas.Width(), height = canvas.Height();
    QPolygon wiggle;
    std::vector<float> rows;
    // RLToY's mapping taken out of the loop over the samples: the same form, so the same pixels.
    const double rlLo = section.RLViewSet ? section.ViewMinRL : section.MinRL;
    const double rlHi = section.RLViewSet ? section.ViewMaxRL : section.MaxRL;
    const double rlPixels = section.ImageHeight / (rlHi - rlLo == 0 ? 0.001 : rlHi - rlLo);
    const auto toRow = [&](float rl) {
        return static_cast<float>(section.ImageHeight - (rl - rlLo) * rlPixels);
    };
    for (const PlacedHole &placedHole : placed) {
        DrillHole &hole = *placedHole.hole;
        const DHCollar &c = hole.Collar;
        const HolePlacement &place = placedHole.place;
        const int x = placedHole.x;
        // Rows far off the picture are held a hundred million pixels out: the vertical strokes clip
        // the same, and the label offsets added to them stay inside int.
        constexpr int farRows = 100'000'000;
        const int y = std::clamp(TruncSaturated<int>(section.RLToY(c.RL)), -farRows, farRows);
        const int eoh = TruncSaturated<int>(c.EOH);
        const int hp = eoh == -99999
                           ? 0
                           : std::clamp(TruncSaturated<int>(rlZero - section.RLToY(static_cast<float>(eoh))),
                                        -farRows, farRows);

        canvas.Pen = CanvasPen{0, 2, PenStyle::Solid, PenMode::Copy};
        canvas.MoveTo(x, y);
        canvas.LineTo(x, y + hp);
        if (hole.HasLogs) {
            canvas.Brush.Style = BrushStyle::Clear;
            canvas.Rectangle(x - 8, y, x + 8, y + hp);
        }
        if (o.ShowHoleIDs) {
            const std::string label = HoleLabel(hole, place, o);
            canvas.Font = CanvasFont{"Arial", 14, 14, true, 0};
            canvas.RotatedText(x - h / 2, y - 2 * h, o.HoleIDAngle, label);
            const std::string end = Printed("%.1fm", static_cast<double>(c.EOH));
            canvas.Font = CanvasFont{"Arial", 12, 0, false, 0};
            if (end != hole.EndLabel) {
                hole.EndLabel = end;
                hole.EndLabelWidth = canvas.TextWidth(end);
            }
            const int w = hole.EndLabelWidth;
            canvas.Font.Height = 12;
            canvas.RotatedText(x - h / 2, y + hp + w, 90, end);
        }
        canvas.Pen = CanvasPen{0, 1, PenStyle::Solid, PenMode::Copy};
        canvas.Brush.Style = BrushStyle::Clear;
        canvas.RoundRect(x - 4, y - 4, x + 4, y + 4, 10, 10);

        if (!hole.HasLogs || !o.ShowLogs || !hole.Logs.table)
            continue;
        DHLogColumn *log = LogColumn(hole.Logs, o.LogNoToPlot, o.NullValue);
        if (!log)
            continue;
        const float min = log->Min, max = log->Max;
        const FileGrid &t = *hole.Logs.table;
        o.LogLabels[0] = t.GetCell(log->ValueColumn, 0);
        o.LogLabels[1] = t.GetCell(log->ValueColumn, 1);
        float lo, hi;
        if (o.ManualRange) {
            lo = o.MinVal;
            hi = o.MaxVal;
        } else if (o.Log10) {
            lo = o.IndivStats ? static_cast<float>(SafeLog10(min)) : section.MinLogRes;
            hi = o.IndivStats ? static_cast<float>(SafeLog10(max)) : section.MaxLogRes;
        } else {
            lo = o.IndivStats ? min : section.MinRes;
            hi = o.IndivStats ? max : section.MaxRes;
        }
        o.LogLabels[2] = Printed("%.2f", static_cast<double>(lo));
        o.LogLabels[3] = Printed("%.2f", static_cast<double>(hi));

        // Each sample's row, worked out once for the strip and the trace.
        const size_t n = log->Values.size();
        rows.resize(n);
        for (size_t i = 0; i < n; ++i)
            rows[i] = toRow(c.RL - log->Depths[i]);
        assert(n == 0 || std::isnan(rows[0]) || rows[0] == section.RLToY(c.RL - log->Depths[0]));
        if (o.DisplayOption != 1) {
            const std::vector<TColor> &strip =
                StripColours(*log, colours, {lo, hi, o.NullValue, o.Log10, o.Invert, {}});
            // The strip's boxes are written straight into the pixels, as FillSolid does, without
            // asking the picture for them again for each of hundreds of boxes.
            qsizetype stride = 0;
            auto *bits = reinterpret_cast<uchar *>(canvas.Pixels(stride));
            const int left = std::max(x - 8, 0), right = std::min(x + 8, width);
            for (size_t i = 0; i + 1 < n; ++i) {
                if (IsMissing(log->Values[i], o.NullValue) || std::isnan(log->Depths[i]) ||
                    std::isnan(log->Depths[i + 1]))
                    continue;
                const int y1 = TruncSaturated<int>(rows[i]);
                const int y2 = TruncSaturated<int>(rows[i + 1] + 1.0f);
                // Samples closer than a pixel row cover no pixel.
                if (y2 <= y1 || y2 <= 0 || y1 >= height)
                    continue;
                if (!bits) {
                    canvas.FillSolid(x - 8, y1, x + 8, y2, strip[i]);
                    continue;
                }
                const QRgb pixel = SolidPixel(strip[i]);
                for (int row = std::max(y1, 0); row < std::min(y2, height) && left < right; ++row) {
                    auto *line = reinterpret_cast<QRgb *>(bits + row * stride);
                    std::fill(line + left, line + right, pixel);
                }
            }
        }
        const float range = max - min;
        if (o.DisplayOption == 0 || !(range > 0))
            continue;
        wiggle.clear();
        for (size_t i = 0; i + 1 < n; ++i) {
            const float v = log->Values[i];
            if (IsMissing(v, o.NullValue) || std::isnan(log->Depths[i]))
                continue;
            wiggle << QPoint(TruncSaturated<int>((v - min) / range * o.GraphWidth) + x + 8,
                             TruncSaturated<int>(rows[i]));
        }
        log->Trace.Draw(canvas, wiggle, graphColour);
    }
    canvas.Pen = CanvasPen{0, 1, PenStyle::Solid, PenMode::Copy};
    canvas.Brush.Style = BrushStyle::Clear;
}

} // namespace

int DrawHolesOnSection(Canvas &canvas, const ModelSection &section, DrillHoles &holes, DH &options)
{
    if (!options.ShowHoles || !options.EWLineDirection || holes.Holes.empty())
        return 0;
    const std::vector<PlacedHole> placed = PlaceHoles(section, holes, options, canvas.Width());
    DrawPlacedHoles(canvas, section, placed, options);
    return static_cast<int>(placed.size());
}

int DrawHolesOnSection(QImage &image, const ModelSection &section, DrillHoles &holes, DH &options)
{
    const std::vector<PlacedHole> placed = PlaceHoles(section, holes, options, image.width());
    if (placed.empty())
        return 0;
    Canvas canvas(image);
    DrawPlacedHoles(canvas, section, placed, options);
    return static_cast<int>(placed.size());
}
