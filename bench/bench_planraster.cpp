// The plan map saved for MapInfo, one whole process per measurement:
//   bench_planraster make <picture.bmp> <width> <height>   a plan map picture: 300 lines of 5,000 node
//                                                          symbols coloured along a rainbow on white
//   bench_planraster save <picture.bmp> <out.jpg>          the picture read and saved as JPEG (quality
//                                                          100) with its raster table and the colour
//                                                          bar's two files, as "Save View to MapInfo"
//                                                          does; prints the ms of the save itself
// The reference reads the same picture and writes a JPEG of quality 100 (gdal_translate).

#include "model/planmap.h"
#include "model/planraster.h"

#include <QImage>
#include <QPainter>

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Make(const std::string &file, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    const int lines = 300, nodes = 5000;
    for (int line = 0; line < lines; ++line) {
        const double y = (line + 0.5) * height / lines;
        for (int k = 0; k < nodes; k += 2) {
            const double x = (k + 0.5) * width / nodes;
            const double wander = 4 * std::sin(k / 300.0 + line);
            painter.setBrush(QColor::fromHsv((k / 20 + line * 3) % 300, 255, 230));
            painter.drawRect(QRectF(x - 2, y + wander - 2, 4, 4));
        }
    }
    painter.end();
    return picture.save(QString::fromStdString(file), "BMP") ? 0 : 1;
}

int Save(const std::string &in, const std::string &out)
{
    const QImage picture(QString::fromStdString(in));
    if (picture.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", in.c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    PlanMap plan;
    plan.Extents[0].Add(500000.0f);
    plan.Extents[0].Add(540000.0f);
    plan.Extents[1].Add(7000000.0f);
    plan.Extents[1].Add(7030000.0f);
    PlanFrame frame;
    if (!plan.Frame(picture.width(), picture.height(), frame))
        return 1;
    QImage bar(512, 29, QImage::Format_RGB32);
    bar.fill(Qt::lightGray);
    const PlanRasterResult r =
        SavePlanRaster(out, picture, frame, bar,
                       "CoordSys Earth Projection 8, 104, \"m\", 141, 0, 0.9996, 500000, 10000000", 0xFFFFFF);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!r.ok) {
        std::fprintf(stderr, "%s: %s\n", r.file.c_str(), r.reason.c_str());
        return 1;
    }
    std::printf("save, %.1f ms\n", ms);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::setlocale(LC_NUMERIC, "C");
    if (argc == 5 && std::strcmp(argv[1], "make") == 0)
        return Make(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 4 && std::strcmp(argv[1], "save") == 0)
        return Save(argv[2], argv[3]);
    std::fprintf(stderr, "usage: %s make <picture.bmp> <width> <height> | save <picture.bmp> <out.jpg>\n",
                 argv[0]);
    return 2;
}
