/*
 * Collects surface nodes line by line and derives from them the value ranges, click boxes, plot
 * placement, colour ranges and points file of a plan map. CollectLine or CollectSurface fills a
 * line's cache through FillLine, then Register moves the nodes into Points and widens Extents by
 * the line's ranges. Clear moves the nodes back, so Points tells which lines are collected while
 * lines_ keeps boxes and ranges for the next collection. Frame turns the East and North extents
 * into a PlanFrame, which converts between metres and pixels. HitAt and PlanHitBoxes consider only
 * lines present in Points.
 */
#include "model/planmap.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "model/interpline.h"
#include "model/xypoints.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

// Nodes closer than this to the last boxed node of their line get no box of their own.
constexpr float PlanBoxSpacing = 100.0f;
constexpr int32_t PlanBoxHalf = 50;
constexpr int32_t PlanSearchHalf = 200;

// The guarded range of one axis: a single value (or none) is shown in the middle of a range as wide
// as the other axis's, so the plot keeps a sound shape and never divides by zero.
void PlanAxis(const MinMax &axis, double otherExtent, double &min, double &extent)
{
    const double spread = static_cast<double>(axis.max) - static_cast<double>(axis.min);
    if (spread > 0.0001) {
        min = axis.min;
        extent = spread;
        return;
    }
    // With one easting of 5000 and a north spread of 800 the axis runs 800 m from 4600, so the
    // node lands in the middle. When both axes are single values, each gets 100 m.
    extent = otherExtent > 0.0001 ? otherExtent : 100.0;
    min = static_cast<double>(axis.min) - extent / 2;
}

// Besides the null value this turns away NaN and infinity, which would otherwise reach the East
// and North ranges and the plot's scale.
bool PlanPlaced(const PlanNode &node)
{
    return node.East != NullValue && node.North != NullValue && std::isfinite(node.East) &&
           std::isfinite(node.North);
}

// Null and non-finite values are left out, so one node without a reading does not stretch the
// colour range of the whole map.
void PlanAddValue(MinMax &range, float v)
{
    if (v != NullValue && std::isfinite(v))
        range.Add(v);
}

} // namespace

int PlanFrame::Column(double east) const
{
    return TruncSaturated((east - MinEast) * Scale);
}

// North grows upwards while rows grow downwards, hence the subtraction: MinNorth falls on row
// Height and the northern edge on row 0.
int PlanFrame::Row(double north) const
{
    return TruncSaturated(Height - (north - MinNorth) * Scale);
}

int32_t PlanFrame::EastAt(double x) const
{
    return TruncSaturated<int32_t>(MinEast + x / Scale);
}

// Undoes Row: y = 0 gives the northern edge and y = Height gives MinNorth, cut to whole metres.
int32_t PlanFrame::NorthAt(double y) const
{
    return TruncSaturated<int32_t>(MinNorth + (Height - y) / Scale);
}

MAPPLAN PlanFrame::Mapping() const
{
    // MAPPLAN is filled in single precision, so a northing of some 7,000,000 m is held only to the
    // nearest half metre; Column and Row work in double.
    MAPPLAN plan;
    plan.world[0].Add(static_cast<float>(MinEast));
    plan.world[0].Add(static_cast<float>(MinEast + EastExtent));
    plan.world[1].Add(static_cast<float>(MinNorth));
    plan.world[1].Add(static_cast<float>(MinNorth + NorthExtent));
    plan.screen[4].Add(0);
    plan.screen[4].Add(static_cast<float>(Width));
    plan.screen[5].Add(0);
    plan.screen[5].Add(static_cast<float>(Height));
    plan.xScale = static_cast<float>(Width);
    plan.yScale = static_cast<float>(Height);
    return plan;
}

void PlanMap::Clear()
{
    for (int key : {0, 1, 2, 3, 7})
        Extents[key].Reset();
    // The nodes go back to their caches before Points is emptied, so that Register can hand them
    // out again without reading the file. Moving a vector keeps its buffer, so symbols kept for
    // that buffer's address still match afterwards.
    for (auto &[line, nodes] : Points)
        lines_[line].Nodes = std::move(nodes);
    Points.clear();
    PointsCollected = false;
}

// Rebuilds all that is derived from the nodes but leaves Points alone. The caller has to erase the
// line from Points before Register, or a refill that yields no nodes would leave the old ones in
// place.
void PlanMap::FillLine(LineCache &cache, const std::string &label, const dots &nodes)
{
    cache.Nodes.clear();
    cache.Boxes.clear();
    cache.Ranges.clear();
    // Dropped explicitly because the kept symbols are recognised by buffer address and node count,
    // and a new buffer may happen to match both.
    cache.SymbolsKept = false;
    cache.Nodes.reserve(nodes.size());
    double lastEast = -99999, lastNorth = -99999;
    bool first = true;
    for (const auto &[station, d] : nodes) {
        if (d.Deleted)
            continue;
        // The values are matched to PlanNode's fields by position, so a change of order there has
        // to be made here too.
        const PlanNode node{d.Line,  station,       d.East,     d.North,    d.RL,           d.Resistivity,
                            d.Depth, d.Conductance, d.EndPoint, d.Original, d.EndPointMode, d.Layer};
        // A node without a position cannot be placed on the plan, nor stretch its ranges.
        if (!PlanPlaced(node))
            continue;
        cache.Nodes.push_back(node);
        cache.Ranges[0].Add(static_cast<float>(node.East));
        cache.Ranges[1].Add(static_cast<float>(node.North));
        PlanAddValue(cache.Ranges[2], node.RL);
        PlanAddValue(cache.Ranges[3], node.Resistivity);
        PlanAddValue(cache.Ranges[7], node.Depth);
        // The first node is boxed as well: a line of one station can be picked too.
        if (first || d.DistanceTo(lastEast, lastNorth) > PlanBoxSpacing) {
            // With nodes 60 m apart at 0, 60 and 120 m, the first and third get boxes: 60 m is
            // within the spacing, 120 m is beyond it. The distance is measured from the last boxed
            // node, not from the previous one.
            const int32_t e = TruncSaturated<int32_t>(node.East), n = TruncSaturated<int32_t>(node.North);
            cache.Boxes.push_back(
                {e - PlanBoxHalf, e + PlanBoxHalf, n - PlanBoxHalf, n + PlanBoxHalf, station, label});
            lastEast = node.East;
            lastNorth = node.North;
            first = false;
        }
    }
    // The bounds start inside out, so the first box sets all four.
    int32_t x1 = INT32_MAX, y1 = INT32_MAX, x2 = INT32_MIN, y2 = INT32_MIN;
    for (const PlanHitBox &box : cache.Boxes) {
        x1 = std::min(x1, box.x1);
        y1 = std::min(y1, box.y1);
        x2 = std::max(x2, box.x2);
        y2 = std::max(y2, box.y2);
    }
    // The two-point constructor takes both corners as inside, so right() and bottom() give back x2
    // and y2 exactly. A line without boxes gets a null rectangle, which HitAt skips.
    cache.Reach = cache.Boxes.empty() ? QRect() : QRect(QPoint(x1, y1), QPoint(x2, y2));
}

int PlanMap::Register(int line, LineCache &cache, const std::string &label)
{
    // The nodes live in Points while the line is collected and in its cache otherwise: moved, never
    // copied, so a collection over unchanged files costs little.
    if (!cache.Nodes.empty())
        Points[line] = std::move(cache.Nodes);
    // A moved-from vector has no guaranteed content; clearing it makes sure the next Register
    // finds it empty and leaves Points as it is.
    cache.Nodes.clear();
    const auto it = Points.find(line);
    if (it == Points.end() || it->second.empty()) {
        // An empty entry is removed, so a line found in Points has at least one node.
        if (it != Points.end())
            Points.erase(it);
        return 0;
    }
    // Ranges are only widened here, and Clear is what resets them. RL is handled apart because its
    // ends also carry the line's label.
    for (int key : {0, 1, 3, 7}) {
        const auto r = cache.Ranges.find(key);
        // FillLine creates an entry even when each of its values was null, so the count has to be
        // checked as well as the key.
        if (r == cache.Ranges.end() || r->second.count == 0)
            continue;
        Extents[key].Add(r->second.min);
        Extents[key].Add(r->second.max);
    }
    if (const auto rl = cache.Ranges.find(2); rl != cache.Ranges.end() && rl->second.count > 0) {
        Extents[2].AddLabelled(rl->second.min, label);
        Extents[2].AddLabelled(rl->second.max, label);
    }
    PointsCollected = true;
    return static_cast<int>(it->second.size());
}

int PlanMap::CollectLine(int line, const std::string &label, const std::string &surfaceFile, bool reread)
{
    LineCache &cache = lines_[line];
    std::error_code error;
    const std::filesystem::path path(surfaceFile);
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path, error));
    // The time is asked for only when the size was obtained: a second call that succeeds would
    // clear the first one's error.
    const auto time = error ? 0 : std::filesystem::last_write_time(path, error).time_since_epoch().count();
    // A file read before and unchanged since (size and time to the nanosecond) is not read again.
    const bool unchanged = !reread && !error && cache.Size >= 0 && cache.File == surfaceFile &&
                           cache.Size == size && cache.Time == time && cache.Label == label;
    if (!unchanged) {
        InterpLine surface;
        const bool read = !error && surface.LoadCSV(surfaceFile, nullptr, false);
        FillLine(cache, label, read ? surface.Nodes : dots());
        // Takes out the nodes of the previous reading, which Register would otherwise keep if the
        // new file gave none.
        Points.erase(line);
        cache.File = surfaceFile;
        cache.Label = label;
        // A file that did not read is read again next time: it may have been mended.
        cache.Size = read ? size : -1;
        cache.Time = time;
    }
    // For an unchanged file this either moves the nodes back after a Clear or finds them still in
    // Points, and adds the ranges again in both cases.
    return Register(line, cache, label);
}

int PlanMap::CollectSurface(int line, const std::string &label, const dots &nodes)
{
    LineCache &cache = lines_[line];
    FillLine(cache, label, nodes);
    Points.erase(line);
    cache.Label = label;
    cache.Size = -1; // the next full collection reads the file
    return Register(line, cache, label);
}

// PointsCollected is not set here, so base points alone are enough for Frame to place a plot, but
// no nodes are drawn.
void PlanMap::WidenBy(const XYPoints &basePoints)
{
    for (int key : {0, 1}) {
        auto it = basePoints.ranges.find(key);
        if (it == basePoints.ranges.end() || it->second.count == 0)
            continue;
        Extents[key].Add(it->second.min);
        Extents[key].Add(it->second.max);
    }
}

std::vector<std::string> PlanMap::ReferenceLines() const
{
    const auto it = Extents.find(2);
    const MinMax rl = it == Extents.end() ? MinMax{} : it->second;
    return {"Min RL ref", rl.minLabel, FloatToStr(rl.min), "Max RL ref", rl.maxLabel, FloatToStr(rl.max)};
}

int PlanMap::NodeCount() const
{
    size_t n = 0;
    for (const auto &[line, nodes] : Points)
        n += nodes.size();
    return static_cast<int>(n);
}

std::string PlanMap::PointsCSV(int surface) const
{
    if (!PointsCollected)
        return {};
    std::string text = "Line, Station, RL, East, North, EndPoint, Original, EndPointMode, Surface, ResValue, "
                       "Depth, Layer\r\n";
    char buf[512]; // five floats of up to 48 characters each and the whole numbers
    for (const auto &[line, nodes] : Points) {
        for (const PlanNode &node : nodes) {
            // A name holding the separator or a quote is quoted, so the row keeps its columns.
            if (node.Line.find_first_of(",\"\r\n") == std::string::npos) {
                text += node.Line;
            } else {
                text += '"';
                // A quote inside the name is doubled, so A"1 is written as "A""1".
                for (char c : node.Line)
                    text.append(c == '"' ? 2 : 1, c);
                text += '"';
            }
            // The order of the values follows the header line. The format starts with a comma
            // because the name has already been written.
            const int n = std::snprintf(
                buf, sizeof buf, ",%d,%6.2f,%7.1f,%8.1f,%d,%d,%d,%d,%7.2f,%7.2f,%d\r\n", node.Station,
                static_cast<double>(node.RL), node.East, node.North, node.EndPoint != 0 ? 1 : 0,
                node.Original != 0 ? 1 : 0, static_cast<int>(node.EndPointMode), surface,
                static_cast<double>(node.Resistivity), static_cast<double>(node.Depth),
                static_cast<int>(node.Layer));
            // snprintf returns a negative number on failure and the full length when the text was
            // cut. The clamp appends nothing in the first case and at most the 511 characters
            // present in the second.
            text.append(buf, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf) - 1)));
        }
    }
    return text;
}

const std::vector<PlanHitBox> &PlanMap::PlanHitBoxes(int line) const
{
    // Static because a reference is returned, and it has to outlive the call.
    static const std::vector<PlanHitBox> none;
    const auto it = lines_.find(line);
    // The boxes outlast Clear in the cache, so the line must also be in Points to show them.
    return it == lines_.end() || !Points.count(line) ? none : it->second.Boxes;
}

const PlanHitBox *PlanMap::HitAt(int32_t east, int32_t north) const
{
    // Of the boxes within reach the nearest wins: lines flown 200 m apart or closer all reach the
    // square, and the first of them in line order would rarely be the one clicked. Ties go to the
    // first in line order.
    const int64_t e = east, n = north;
    const PlanHitBox *best = nullptr;
    int64_t bestDistance = 0;
    for (const auto &[line, nodes] : Points) {
        const auto cache = lines_.find(line);
        if (cache == lines_.end())
            continue;
        // The rectangle's vertical axis is north, so top() is the southernmost metre and bottom()
        // the northernmost.
        const QRect &reach = cache->second.Reach;
        if (reach.isNull() || reach.left() > e + PlanSearchHalf || reach.right() < e - PlanSearchHalf ||
            reach.top() > n + PlanSearchHalf || reach.bottom() < n - PlanSearchHalf)
            continue;
        for (const PlanHitBox &box : cache->second.Boxes) {
            // For a click at east 1000 a box centred on 1240 starts at 1190 and is within the
            // limit of 1200; one centred on 1260 starts at 1210 and is passed over.
            if (box.x1 > e + PlanSearchHalf || box.x2 < e - PlanSearchHalf || box.y1 > n + PlanSearchHalf ||
                box.y2 < n - PlanSearchHalf)
                continue;
            const int64_t dx = (int64_t{box.x1} + box.x2) / 2 - e, dy = (int64_t{box.y1} + box.y2) / 2 - n;
            const int64_t distance = dx * dx + dy * dy;
            if (!best || distance < bestDistance) {
                // The pointer leads into the line's cache and holds until that line is filled
                // again.
                best = &box;
                bestDistance = distance;
            }
        }
    }
    return best;
}

bool PlanMap::Frame(int width, int height, PlanFrame &frame) const
{
    const auto e = Extents.find(0), n = Extents.find(1);
    if (e == Extents.end() || n == Extents.end() || e->second.count == 0 || n->second.count == 0 ||
        width < 1 || height < 1)
        return false;
    const double spreadE = static_cast<double>(e->second.max) - e->second.min;
    const double spreadN = static_cast<double>(n->second.max) - n->second.min;
    PlanAxis(e->second, spreadN, frame.MinEast, frame.EastExtent);
    PlanAxis(n->second, spreadE, frame.MinNorth, frame.NorthExtent);
    // The tighter axis sets the scale. An area of 2000 by 1000 m on 800 by 600 pixels gives the
    // smaller of 0.4 and 0.6, so the plot is 800 by 400 and the lowest 200 rows stay free.
    frame.Scale = std::min(width / frame.EastExtent, height / frame.NorthExtent);
    frame.Width = frame.EastExtent * frame.Scale;
    frame.Height = frame.NorthExtent * frame.Scale;
    return true;
}

float PlanMap::NodeValue(const PlanNode &node, PlanValue value)
{
    switch (value) {
    case PlanValue::Resistivity: return node.Resistivity;
    case PlanValue::LogResistivity: return node.Resistivity > 0 ? std::log10(node.Resistivity) : node.RL;
    case PlanValue::Conductance: return node.Conductance;
    case PlanValue::Depth: return node.Depth;
    case PlanValue::RL:
    case PlanValue::None: break;
    }
    return node.RL;
}

PlanBarRange PlanMap::BarRange(const PlanStyle &style) const
{
    // An empty range (nothing collected) shows 0 to 100, like no value at all.
    const auto range = [this](int key) {
        const auto it = Extents.find(key);
        if (it != Extents.end() && it->second.count > 0)
            return it->second;
        MinMax none;
        none.Add(0);
        none.Add(100);
        return none;
    };
    switch (style.Value) {
    case PlanValue::RL: return {range(2).min, range(2).max, " m", "RL"};
    case PlanValue::Resistivity: return {range(3).min, range(3).max, " ohm.m", "Res"};
    case PlanValue::LogResistivity:
        // The ends are put on the same log scale as the node values: 10 to 1000 ohm.m becomes 1 to
        // 3.
        return {static_cast<float>(SafeLog10(range(3).min)), static_cast<float>(SafeLog10(range(3).max)),
                " log10(ohm.m)", "Log Res"};
    // FillLine gathers no range for conductance, so its ends come from the style.
    case PlanValue::Conductance: return {style.ConductanceMin, style.ConductanceMax, " S", "Conductance"};
    case PlanValue::Depth: return {range(7).min, range(7).max, " m", "Depth"};
    case PlanValue::None: break;
    }
    return {0, 100, "", ""};
}

void PlanMap::ColourRange(const PlanStyle &style, float &min, float &max) const
{
    // Only Stretch spreads the colours between the track bars. The clip modes keep the data's
    // range, and DrawNodes compares each value with the track bars itself.
    if (style.Mode == PlanColourMode::Stretch) {
        min = style.TrackMin;
        max = style.TrackMax;
        return;
    }
    const PlanBarRange r = BarRange(style);
    min = r.Min;
    max = r.Max;
}

QRect PlanMap::Zoomed(const QRect &picture, int direction)
{
    // The size is divided by the factor, and half the change is taken off the left and top. A
    // picture of 1000 by 600 at 0, 0 grows to 1250 by 750 at -125, -75. Any direction other than 1
    // shrinks.
    const double f = direction == 1 ? 0.8 : 1.25;
    const int width = TruncSaturated(picture.width() / f), height = TruncSaturated(picture.height() / f);
    const int left = TruncSaturated(picture.left() - (width - picture.width()) * 0.5);
    const int top = TruncSaturated(picture.top() - (height - picture.height()) * 0.5);
    return {left, top, width, height};
}
