// A line's annotations drawn over its section image.
#include "model/annotline.h"

#include "core/inlines.h"
#include "model/canvas.h"
#include "model/modelsection.h"
#include "tables/textcase.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels beyond this distance are off any picture; an absurd extent or a dip near flat is cut here so
// the raster engine never sees coordinates it cannot hold.
constexpr double AnnotPixelLimit = 1e6;

// The clamp comes before the cast because converting a double outside int's range is undefined.
int AnnotClampPixel(double v)
{
    return static_cast<int>(std::clamp(v, -AnnotPixelLimit, AnnotPixelLimit));
}

// The end of a line from (x, y) shortened along its own direction to stay within the pixel limit.
void AnnotShortenEnd(int x, int y, double &x2, double &y2)
{
    // Both parts shrink by one factor, so the slope survives; clamping x and y separately would
    // bend the line. With dx = 4e6 and dy = 1000, k is 0.25 and the end lies at x + 1e6, y + 250.
    const double dx = x2 - x, dy = y2 - y;
    const double longest = std::max(std::abs(dx), std::abs(dy));
    if (longest > AnnotPixelLimit) {
        const double k = AnnotPixelLimit / longest;
        x2 = x + dx * k;
        y2 = y + dy * k;
    }
}

} // namespace

// Drawing also changes the line: it resets both tolerances to the section's scale and can rename
// and reposition annotations. A null image returns before any of that.
int AnnotLine::Draw(QImage &image, ModelSection &section)
{
    if (image.isNull())
        return 0;
    Canvas canvas(image);
    // Both tolerances are what five pixels span at this scale, but at least 1 station and 5 RL. At
    // 2 stations per pixel the station tolerance is 10.
    StationTolerance = TruncSaturated<int16_t>(
        std::max<int64_t>(1, int64_t{section.XToStation(100)} - section.XToStation(95)));
    RLTolerance = TruncSaturated<int16_t>(
        std::max<int64_t>(5, TruncSaturated<int32_t>(section.YToRL(95) - section.YToRL(100))));
    const int h = canvas.TextHeight("X");
    // TextOffset is in stations and becomes a pixel distance here. The other two levels are two
    // text heights apart, room for both label lines, and can be negative: d0 = 10 with h = 12
    // gives -14 and -38, above the mark.
    const int d0 = section.StationToX(500) - section.StationToX(500 - TextOffset);
    const int d1 = d0 - 2 * h, d2 = d1 - 2 * h;
    int count = 0;
    for (auto &[key, ap] : annotations) {
        annot &a = *ap;
        ++count;
        int d = d0;
        // The first entry takes d1, the second d2, the third d0. Deleted entries are counted too,
        // so deleting one does not shift its neighbours' labels.
        if (AvoidOverlap)
            d = count % 3 == 0 ? d0 : count % 3 == 1 ? d1 : d2;
        canvas.Pen.Mode = PenMode::Copy;
        // The position is recomputed from the map key, for deleted entries as well.
        if (!SameText(a.Line, section.LineName)) {
            a.Line = section.LineName;
            section.StationPosition(key, a.East, a.North);
        }
        if (a.Deleted)
            continue;
        const int x = AnnotClampPixel(section.StationToX(key));
        const int y = AnnotClampPixel(section.RLToY(static_cast<float>(a.RL)));
        if (a.RL == -99999)
            continue;
        const int r = a.Selected ? 5 : 3;
        const int hp =
            a.DipExtent == AnnotNullExtent
                ? d
                : AnnotClampPixel(TruncSaturated<int32_t>(section.RLToY(0) - section.RLToY(a.DipExtent)));
        const int wp = a.Width == AnnotNullExtent ? d : section.StationToX(0) - section.StationToX(a.Width);
        double x2 = x, y2 = y + static_cast<double>(hp);
        // Dips of 0 and 180 would divide by a zero or near-zero tangent; they and anything outside
        // keep the vertical end set above.
        if (a.Dip > 0 && a.Dip < 180) {
            // The line runs down its depth extent; without one, down the same height as its mark's box.
            const float depth = a.DipExtent == AnnotNullExtent ? section.YToRL(y) - section.YToRL(y + hp)
                                                               : static_cast<float>(a.DipExtent);
            // With a depth of 100, a dip of 45 ends about 100 stations further on, 135 about 100
            // back, and 90 practically at the same station.
            const float angle = static_cast<float>(a.Dip * 3.14159 / 180);
            const float along = static_cast<float>(key) + depth / std::tan(angle);
            x2 = section.StationToX(TruncSaturated<int32_t>(along));
        }
        canvas.MoveTo(x, y);
        // The mask drops the upper byte that sign extension fills in old files: 0xFFFF8000 becomes
        // 0xFF8000.
        canvas.Pen = CanvasPen{static_cast<TColor>(a.FGColour) & 0xFFFFFFu, std::max<int>(1, a.LineWidth),
                               PenStyle::Solid, PenMode::Copy};
        if (a.TYPE == 1) {
            AnnotShortenEnd(x, y, x2, y2);
            canvas.LineTo(static_cast<int>(x2), static_cast<int>(y2));
        }
        canvas.Brush = a.Trans != 0
                           ? CanvasBrush{0, BrushStyle::Clear}
                           : CanvasBrush{static_cast<TColor>(a.BGColour) & 0xFFFFFFu, BrushStyle::Solid};
        // The shape is centred on the mark. Sizes may be negative, hence the absolute value: x =
        // 200 with wp = -30 spans 185 to 215.
        const int left = AnnotClampPixel(x - std::abs(wp) / 2.0),
                  right = AnnotClampPixel(x + std::abs(wp) / 2.0);
        const int top = AnnotClampPixel(y - std::abs(hp) / 2.0),
                  bottom = AnnotClampPixel(y + std::abs(hp) / 2.0);
        if (a.TYPE == 2)
            canvas.Ellipse(left, top, right, bottom);
        else if (a.TYPE == 3)
            canvas.Rectangle(left, top, right, bottom);
        if (ShowText) {
            // Masking keeps the index inside the four codes whatever the type byte holds.
            const std::string code = AnnotGroupCodes[a.TYPE & 3];
            const std::string text1 = ForwardModelLabels ? "Layer: " + std::to_string(a.Azimuth) +
                                                               "   Res: " + std::to_string(a.StrikeLength)
                                                         : a.Comment;
            const std::string text2 = ForwardModelLabels ? "Group Index: " + code + std::to_string(a.Index)
                                                         : std::to_string(a.Index);
            canvas.Font.Color = 0xFFFFFF;
            canvas.Brush = CanvasBrush{0, BrushStyle::Solid};
            canvas.TextOut(x - canvas.TextWidth(text1) / 2, y + d, text1, true);
            canvas.TextOut(x - canvas.TextWidth(text2) / 2, y + d + h, text2, true);
        }
        const bool whiteMark = a.BGColour == 0;
        canvas.Pen = CanvasPen{0, 1, PenStyle::Solid, whiteMark ? PenMode::White : PenMode::Black};
        canvas.Brush = a.Selected ? CanvasBrush{whiteMark ? 0xFFFFFFu : 0u, BrushStyle::Solid}
                                  : CanvasBrush{0, BrushStyle::Clear};
        // Drawn last, the mark stays on top of its shape and label.
        canvas.RoundRect(x - r - 1, y - r - 1, x + r + 1, y + r + 1, 10, 10);
    }
    canvas.Pen.Mode = PenMode::Copy;
    return count;
}
