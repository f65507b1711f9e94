/*
 * Builds the text of two raster tables and saves them beside their pictures. SavePlanRaster
 * derives the output paths from the chosen name, gathers pictures and table lines into two sets of
 * files, and puts the plan's set in place before the colour bar's. The table builders do no file
 * work themselves and are handed a bare picture name, so a table stays valid when its folder is
 * moved. Failures are returned in the result, not thrown by this code.
 */
#include "model/planraster.h"

#include "core/inlines.h"
#include "core/myutils_colour.h"
#include "core/replacingfileset.h"
#include "tables/chartimages.h"
#include "tables/textcase.h"

#include <cstdio>
#include <filesystem>

namespace {

// The pixel argument is passed for every format; one without %d, as for the first point, simply
// ignores it.
std::string Point(const char *format, double east, double north, int pixel)
{
    char text[160];
    std::snprintf(text, sizeof text, format, east, north, pixel);
    return text;
}

} // namespace

std::vector<std::string> WriteRasterTab(const std::string &imageName, int width, int height,
                                        const PlanFrame &frame, const std::string &coordSys,
                                        TColor background)
{
    // The picture's top left is the plot's: the plot starts there and has one scale across and down.
    const double west = frame.MinEast, top = frame.MinNorth + frame.Height / frame.Scale;
    std::vector<std::string> lines = RasterTabHead(imageName, " ");
    lines.push_back(Point("  (%8.1f,%9.1f) (0,0) Label \"Pt 1\",", west, top, 0));
    lines.push_back(Point("  (%8.1f,%9.1f) (%d,0) Label \"Pt 2\",", west + width / frame.Scale, top, width));
    // Rows count downwards while northings grow upwards, hence the minus. This last point has no
    // trailing comma, which ends the list of points.
    lines.push_back(Point("  (%8.1f,%9.1f) (0,%d) Label \"Pt 3\"", west, top - height / frame.Scale, height));
    lines.push_back(coordSys);
    lines.push_back("  Units \"m\"");
    lines.push_back("  RasterStyle 4 1");
    // The mask keeps the 24 colour bits: a background of 0x0000FF, red in the low byte, is written
    // as 16711680.
    lines.push_back("  RasterStyle 7 " + std::to_string(SwapRedBlue(background) & 0xFFFFFF));
    return lines;
}

std::vector<std::string> WriteColourBarRasterTab(const std::string &imageName)
{
    // Pixel and world coordinates are the same numbers, so these points place a bar of any size.
    std::vector<std::string> lines = RasterTabHead(imageName, " ");
    lines.push_back("  (0,0) (0,0) Label \"Pt 1\",");
    lines.push_back("  (533,0) (533,0) Label \"Pt 2\",");
    lines.push_back("  (533,28) (533,28) Label \"Pt 3\"");
    lines.push_back("  CoordSys NonEarth Units \"m\"");
    lines.push_back("  Units \"m\"");
    lines.push_back("  RasterStyle 4 1");
    lines.push_back("  RasterStyle 7 15790320");
    return lines;
}

PlanRasterFiles PlanRasterFileNames(const std::string &chosen)
{
    const std::filesystem::path path(chosen);
    const std::string extension = path.extension().string();
    // Only the last extension is dropped: "maps/a.v2.bmp" gives "maps/a.v2.tab" and
    // "maps/a.v2_colourbar.bmp".
    const std::string base = (path.parent_path() / path.stem()).string();
    PlanRasterFiles files;
    if (SameText(extension, ".bmp") || SameText(extension, ".jpg"))
        files.image = chosen;
    files.tab = base + ".tab";
    files.barImage = base + "_colourbar.bmp";
    files.barTab = base + "_colourbar.tab";
    return files;
}

PlanRasterResult SavePlanRaster(const std::string &chosen, const QImage &picture, const PlanFrame &frame,
                                const QImage &colourBar, const std::string &coordSys, TColor background)
{
    PlanRasterResult result;
    const PlanRasterFiles files = PlanRasterFileNames(chosen);
    // Records the failure in the shared result and returns a copy of it; ok is still false at that
    // point.
    const auto fail = [&result](const std::string &file, const std::string &reason) {
        result.file = file;
        result.reason = reason;
        return result;
    };
    if (chosen.find('"') != std::string::npos)
        return fail(chosen, "a raster table cannot name a file whose name holds a double quote");
    // Checked even when no picture file will be written, because the table takes its control
    // points from the picture's width and height.
    if (picture.isNull())
        return fail(chosen, "there is no plan map picture");
    const auto name = [](const std::string &file) { return std::filesystem::path(file).filename().string(); };
    // Each picture with its table, in place together or not at all: a picture beside the table of
    // another would be placed wrongly.
    std::vector<FileToWrite> plan;
    if (!files.image.empty()) {
        // A non-empty image path has one of two extensions, so whatever is not ".jpg" here is a
        // bitmap.
        const bool jpeg = SameText(std::filesystem::path(files.image).extension().string(), ".jpg");
        plan.push_back(PictureToWrite(files.image, picture, jpeg ? "JPEG" : "BMP", jpeg ? 100 : -1));
    }
    plan.push_back(LinesToWrite(files.tab, WriteRasterTab(name(chosen), picture.width(), picture.height(),
                                                          frame, coordSys, background)));
    const std::vector<FileToWrite> bar{
        PictureToWrite(files.barImage, colourBar, "BMP", -1),
        LinesToWrite(files.barTab, WriteColourBarRasterTab(name(files.barImage)))};
    const auto together = [&](const std::string &tab, const std::vector<FileToWrite> &set) {
        std::string failed, reason;
        if (!WriteFilesTogether(tab, set, failed, reason)) {
            fail(failed, reason);
            return false;
        }
        // Paths are listed only after the whole set succeeded, so written never holds half a pair.
        for (const FileToWrite &file : set)
            result.written.push_back(file.path);
        return true;
    };
    // The || keeps the bar from being tried after the plan failed. If the bar fails, ok is false
    // although written already holds the plan's files.
    if (!together(files.tab, plan) || !together(files.barTab, bar))
        return result;
    result.ok = true;
    return result;
}
