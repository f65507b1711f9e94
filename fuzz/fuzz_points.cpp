// The point files of the plan: an even first byte makes the rest a ".lst" table of East and North
// points (the plan's base points), an odd one a ".xyz" file of East, North and value points. The
// points are drawn on a small plan.
#include "fuzz/fuzzsupport.h"
#include "model/canvas.h"
#include "model/planmap.h"
#include "model/xypoints.h"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(0);
    if (data[0] % 2 == 0) {
        XYPoints base;
        if (!base.LoadFile(fuzz::Write("base.lst", text)))
            return 0;
        PlanMap plan;
        plan.WidenBy(base);
        plan.DrawBackground(image, PlanStyle(), &base);
    } else {
        XYZPoints points;
        if (!LoadPointsFile(points, fuzz::Write("points.xyz", text)))
            return 0;
        Canvas canvas(image);
        DrawPoints(points, &canvas, -1000, 1000, -1000, 1000, image.width(), image.height());
        DrawPoints(points, &canvas, 0, 0, 5, 5, image.width(), image.height());
    }
    return 0;
}
