/*
 * Builds the raster tables that tie a chart picture or a colour bar to coordinates, forms the
 * names of files saved beside a table, and writes lines to disk. Both table builders start from
 * the same head and add control points and closing lines. The two wrappers at the end write
 * nothing themselves: each packs its content into a function that does so when it is called with a
 * file name.
 */
#include "tables/chartimages.h"

#include "core/inlines.h"
#include "core/myutils_colour.h"
#include "core/replacingfiledevice.h"
#include "platform/uitext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace {

std::string ControlPoint(double x, double y, double column, double row, int number, bool comma)
{
    // Whole pixels, as a picture's pixels are counted; a position beyond any picture is clamped.
    const auto pixel = [](double p) {
        // Casting a NaN or a value too large for long long is undefined, so both are dealt with
        // first. The cast drops the fraction: 99.7 gives 99.
        return std::isfinite(p) ? static_cast<long long>(std::clamp(p, -1e9, 1e9)) : 0LL;
    };
    char text[256];
    std::snprintf(text, sizeof text, "  (%.1f,%.1f) (%lld,%lld) Label \"Pt %d\"%s", x, y, pixel(column),
                  pixel(row), number, comma ? "," : "");
    return text;
}

} // namespace

std::vector<std::string> RasterTabHead(const std::string &imageName, const std::string &separator)
{
    return {"!table",           "!version 300",     "!charset WindowsLatin1",
            separator,          "Definition Table", "  File \"" + imageName + "\"",
            "  Type \"RASTER\""};
}

std::vector<std::string> ChartRasterTabLines(const std::string &imageName, const ChartRegistration &r,
                                             const std::string &coordSys)
{
    const double x1 = std::min(r.xMin, r.xMax), x2 = std::max(r.xMin, r.xMax);
    const double y1 = std::min(r.yMin, r.yMax), y2 = std::max(r.yMin, r.yMax);
    const double c1 = std::min(r.left, r.right), c2 = std::max(r.left, r.right);
    const double r1 = std::min(r.top, r.bottom), r2 = std::max(r.top, r.bottom);
    std::vector<std::string> lines = RasterTabHead(imageName, "");
    // Picture rows grow downwards and y values upwards, so the top row goes with the largest y.
    // Limits 0 to 100 and 0 to 50 on a plot area from (40,20) to (440,220) give "(0.0,50.0)
    // (40,20)" here. The points run clockwise, and the last takes no comma because it ends the
    // list.
    lines.push_back(ControlPoint(x1, y2, c1, r1, 1, true));
    lines.push_back(ControlPoint(x2, y2, c2, r1, 2, true));
    lines.push_back(ControlPoint(x2, y1, c2, r2, 3, true));
    lines.push_back(ControlPoint(x1, y1, c1, r2, 4, false));
    lines.push_back(coordSys);
    lines.push_back("  Units \"m\"");
    lines.push_back("  RasterStyle 4 1");
    lines.push_back("  RasterStyle 7 16777215");
    return lines;
}

std::vector<std::string> ColourBarTabLines(const std::string &imageName)
{
    std::vector<std::string> lines = RasterTabHead(imageName, "");
    // Three corners are enough to fix the unit square; pixel row 0 is its top edge, y = 1.
    lines.push_back("  (0,1) (0,0) Label \"Pt 1\",");
    lines.push_back("  (1,1) (1,0) Label \"Pt 2\",");
    lines.push_back("  (0,0) (0,1) Label \"Pt 3\"");
    lines.push_back("  CoordSys NonEarth Units \"m\"");
    lines.push_back("  Units \"m\"");
    return lines;
}

namespace {

std::string FolderOf(const std::filesystem::path &table)
{
    // A bare file name has no parent, and a "/" before it would point to the root folder.
    return table.has_parent_path() ? table.parent_path().string() + "/" : std::string();
}

} // namespace

ColourBarFiles ColourBarFileNames(const std::string &tableFile, const std::string &columnName)
{
    const std::filesystem::path table(tableFile);
    const std::string folder = FolderOf(table);
    // The name part only: the folder's separators are not file-name characters to replace.
    const std::string base =
        SanitiseFileNameFrom(table.stem().string() + "_CBar_" + SanitiseName(columnName), 1);
    return {folder + base + ".bmp", folder + base + ".tab"};
}

LineChartFiles LineChartFileNames(const std::string &tableFile, const std::string *xName,
                                  const std::vector<std::string> &yNames, const std::string *filterName,
                                  const std::string *filterText)
{
    const std::filesystem::path table(tableFile);
    std::string name =
        table.stem().string() + "_CHART_" + (xName ? SanitiseName(*xName) : std::string("Series"));
    // No separator stands between the X name and the first Y name: X "East" with Y "Mag" and "Alt"
    // gives "EastMag_Alt".
    for (size_t i = 0; i < yNames.size(); ++i)
        name += (i ? "_" : "") + SanitiseName(yNames[i]);
    // The filter part needs both pointers; with either null it is left out.
    if (filterName && filterText)
        name += "_Filt_" + SanitiseName(*filterName) + "_onVal_" + SanitiseName(*filterText);
    // The name part only: the folder's separators are not file-name characters to replace.
    const std::string base = FolderOf(table) + SanitiseFileNameFrom(name, 1);
    return {base + ".bmp", base + ".jpg", base + ".png"};
}

bool WriteLinesFile(const std::string &fileName, const std::vector<std::string> &lines, std::string &error)
{
    ReplacingFileDevice file(fileName);
    bool ok = file.open(QIODevice::WriteOnly);
    // The first failure ends the loop, and a short write counts as one, so commit is reached only
    // with every line written.
    for (size_t i = 0; ok && i < lines.size(); ++i) {
        const std::string line = lines[i] + "\r\n";
        ok = file.write(line.data(), static_cast<qint64>(line.size())) == static_cast<qint64>(line.size());
    }
    if (ok && file.commit())
        return true;
    // The reason is taken before cancelWriting, while it still belongs to the step that failed.
    error = FromUi(file.errorString());
    file.cancelWriting();
    return false;
}

FileToWrite LinesToWrite(std::string path, std::vector<std::string> lines)
{
    // The function owns the lines, so it can run after the caller's are gone. It writes to the
    // name it is called with, not to path.
    return {std::move(path), [lines = std::move(lines)](const std::string &to, std::string &error) {
                return WriteLinesFile(to, lines, error);
            }};
}

FileToWrite PictureToWrite(std::string path, QImage picture, std::string format, int quality)
{
    // The format is kept as a string of its own so that c_str() is valid whenever the function
    // runs.
    return {std::move(path), [picture = std::move(picture), format = std::move(format),
                              quality](const std::string &to, std::string &error) {
                return SaveImageFile(picture, to, format.c_str(), quality, error);
            }};
}
