#pragma once
// The files written beside a chart picture: the MapInfo raster registration of an XY chart saved as an
// image (its plot area tied to the axes' values) and of a colour bar (a unit square in a non-earth
// system), and the names a colour bar's files get.

#include "core/replacingfileset.h"

#include <QImage>

#include <string>
#include <vector>

// The axes' limits and where they lie on the picture, in pixels.
struct ChartRegistration {
    double xMin = 0, xMax = 0; // bottom axis
    double yMin = 0, yMax = 0; // left axis
    double left = 0, right = 0, top = 0, bottom = 0;
};

// The first seven lines of a raster table: the header, a separating line (its text as given), the
// definition and the image's file name without folder.
std::vector<std::string> RasterTabHead(const std::string &imageName, const std::string &separator);

// The 15 lines of the raster table of an XY chart picture: its file name without folder, four control
// points at the plot area's corners, the coordinate-system clause as chosen.
std::vector<std::string> ChartRasterTabLines(const std::string &imageName, const ChartRegistration &r,
                                             const std::string &coordSys);

// The 12 lines of a colour bar picture's raster table.
std::vector<std::string> ColourBarTabLines(const std::string &imageName);

struct ColourBarFiles {
    std::string image; // "<folder>/<table>_CBar_<column>.bmp"
    std::string tab;
};
// The colour bar's files beside the table file: the column's name made safe for a file name. Only the
// name part is changed: the folder stays as it is.
ColourBarFiles ColourBarFileNames(const std::string &tableFile, const std::string &columnName);

// Writes the lines, each ended by CR LF, to a file beside the name and renames it over the name, so a
// failure leaves no half-written file. False with the reason in error.
bool WriteLinesFile(const std::string &fileName, const std::vector<std::string> &lines, std::string &error);

// Files of a set written together (WriteFilesTogether): lines as WriteLinesFile writes them, and a
// picture in the format (with the quality, -1 the format's own) as SaveImageFile writes it, with its
// reason when it cannot be.
FileToWrite LinesToWrite(std::string path, std::vector<std::string> lines);
FileToWrite PictureToWrite(std::string path, QImage picture, std::string format, int quality);

// The line chart's pictures beside the table file: "<table>_CHART_" + the X column's name ("Series"
// without one) + the Y columns' names joined by "_", then "_Filt_<column>_onVal_<text>" when filtered;
// every name made safe for a file name, so the pictures stay in the table's folder. The three names end
// in ".bmp", ".jpg" and ".png".
struct LineChartFiles {
    std::string bmp, jpg, png;
};
LineChartFiles LineChartFileNames(const std::string &tableFile, const std::string *xName,
                                  const std::vector<std::string> &yNames, const std::string *filterName,
                                  const std::string *filterText);
