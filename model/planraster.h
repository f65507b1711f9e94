#pragma once
// The plan map saved for MapInfo: the picture, its raster table placing it by the same frame the map
// was drawn with (so picture and registration always agree), and the colour bar with its own table.

#include "core/constants.h"
#include "model/planmap.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

// The lines of the raster table of a plan picture of width x height pixels drawn with the frame:
// three control points at the picture's top left, top right and bottom left corners, the
// coordinate-system clause as chosen, and the background as the transparent colour in MapInfo's
// numbering (red x 65536 + green x 256 + blue).
std::vector<std::string> WriteRasterTab(const std::string &imageName, int width, int height,
                                        const PlanFrame &frame, const std::string &coordSys,
                                        TColor background);
// The lines of the colour bar's raster table: its pixels are its coordinates in a non-earth system.
std::vector<std::string> WriteColourBarRasterTab(const std::string &imageName);

// The four files of a chosen name: the picture itself (none for an extension other than ".bmp" or
// ".jpg", case ignored), its ".tab", and "<name>_colourbar.bmp" and ".tab" in the same folder.
struct PlanRasterFiles {
    std::string image; // empty: no picture is written
    std::string tab;
    std::string barImage;
    std::string barTab;
};
PlanRasterFiles PlanRasterFileNames(const std::string &chosen);

struct PlanRasterResult {
    bool ok = false;
    std::string file;   // the file that failed
    std::string reason; // why
    std::vector<std::string> written;
};
// Writes the files of PlanRasterFileNames: the picture with its table, then the colour bar with its
// table, each pair put in place together; stops at the first failure, which leaves that pair's old
// files as they were (the pair before it stays written). A name holding a double quote, which a
// raster table cannot name, is refused before anything is written.
PlanRasterResult SavePlanRaster(const std::string &chosen, const QImage &picture, const PlanFrame &frame,
                                const QImage &colourBar, const std::string &coordSys, TColor background);
