// Drawing a surface over its section image: the polyline, then the node markers.
#include "model/interpline.h"

#include "core/inlines.h"
#include "model/canvas.h"
#include "model/modelsection.h"
#include "platform/uitext.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr TColor GreyPen = 0x808080;
constexpr TColor SilverBrush = 0xC0C0C0;

// Pixels are kept in a 16-bit range: a null RL lies far outside the image, and painting there must
// neither overflow nor cost anything.
struct Pixel {
    int x, y;
};
Pixel PixelOf(const ModelSection &section, const dot &d)
{
    return {TruncSaturated<int16_t>(section.StationToX(d.Station)),
            TruncSaturated<int16_t>(section.RLToY(d.RL))};
}

bool SameLineName(const std::string &a, const std::string &b)
{
    // The byte lengths are compared first, which spares the conversion for most differing names.
    return a.size() == b.size() && ToUi(a).compare(ToUi(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// A node that has taken the section's name matches from then on, so later calls leave its East and
// North alone.
void InterpLine::AdoptLine(const ModelSection &section)
{
    for (auto &[station, node] : Nodes)
        if (!SameLineName(node.Line, section.LineName)) {
            node.Line = section.LineName;
            section.StationPosition(node.Station, node.East, node.North);
        }
}

// Runs over the nodes twice, so that the markers lie on top of the finished line. The count
// returned comes from the line pass, which heeds onlyOriginal; the marker pass does not.
int InterpLine::Draw(QImage &image, ModelSection &section, bool onlyOriginal, bool grey)
{
    // Hits are tested in the units of the last drawing, so they follow the zoom.
    StationTolerance = TruncSaturated<int16_t>(section.XToStation(100) - section.XToStation(95));
    // Five pixels' worth of RL, but at least 5: where five pixels span only 2, the tolerance is
    // still 5. Both tolerances are set before the image is tested, so a null image updates them
    // too.
    RLTolerance = std::max(section.YToRL(95) - section.YToRL(100), 5.0f);
    if (image.isNull())
        return 0;

    Canvas canvas(image);
    canvas.Pen.Mode = static_cast<PenMode>(std::clamp(RasterMode, 0, 15));
    canvas.Pen.Width = grey ? 1 : PenWidth;
    canvas.Pen.Color = grey ? GreyPen : Colour;
    canvas.Pen.Style = PenStyle::Solid;
    canvas.Brush.Color = Colour;

    // A grey drawing leaves the nodes' lines and positions unchanged.
    if (!grey)
        AdoptLine(section);
    int count = 0;
    bool penDown = false;
    for (const auto &[station, node] : Nodes) {
        if (node.Deleted != 0 || (onlyOriginal && node.Original != 1))
            continue;
        const Pixel p = PixelOf(section, node);
        // The first node drawn starts the line even when it is an end node. After a break only a
        // node that is no end starts a new piece: with B an end node, A, B, C, D gives the pieces
        // A-B and C-D.
        if (count == 0 || (!penDown && node.EndPoint == 0)) {
            canvas.MoveTo(p.x, p.y);
            penDown = true;
        }
        // A null RL breaks the line here, before LineTo could draw towards a point far outside the
        // image.
        if (node.RL == NullValue)
            penDown = false;
        if (penDown) {
            canvas.LineTo(p.x, p.y);
            if (node.EndPoint == 1)
                penDown = false;
        }
        ++count;
    }

    if (ShowNodes != 0) {
        bool first = true;
        for (const auto &[station, node] : Nodes) {
            if (node.Deleted != 0)
                continue;
            bool end = node.EndPoint != 0 || first;
            first = false;
            // From here penDown being false means that the previous live node was an end node. The
            // node after it is marked as an end as well, so both sides of a gap show their mode.
            if (!penDown) {
                end = true;
                penDown = true;
            }
            const Pixel p = PixelOf(section, node);
            canvas.MoveTo(p.x, p.y);
            if (!grey && node.RL != NullValue) {
                // Set again for each node, because a selected one leaves the solid brush behind.
                canvas.Pen = CanvasPen{0, 1, PenStyle::Solid, PenMode::Not};
                canvas.Brush = CanvasBrush{0, BrushStyle::Clear};
                canvas.Font.Color = 0;
                int e = 3;
                if (node.Selected != 0) {
                    e = 5;
                    canvas.Brush = CanvasBrush{SilverBrush, BrushStyle::Solid};
                }
                if (node.Original == 1 && !end) {
                    canvas.InvertRect(p.x - e, p.y - e, p.x + e, p.y + e);
                } else if (node.Original == 1) {
                    canvas.RoundRect(p.x - e - 1, p.y - e - 1, p.x + e + 1, p.y + e + 1, 10, 10);
                    char mode[16];
                    std::snprintf(mode, sizeof mode, "%i", node.EndPointMode);
                    canvas.TextOut(p.x, p.y + 20, mode);
                } else if (ShowInterpolated != 0) {
                    canvas.Ellipse(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
                }
            }
            // Runs for nodes without a marker too, so a grey or null end node still affects the
            // next one.
            if (node.EndPoint != 0)
                penDown = false;
        }
    }
    return count;
}
