#pragma once
// One grid of float cells on a regular world grid, read from a Geosoft ".grd" file: its header,
// extents and cells, and the value at a world position. What the data model samples along a line.

#include <cstdint>
#include <string>
#include <vector>

class GridDataDB {
public:
    // Sets the file name and the extension that chooses the reader (".grd").
    void SetFileName(const std::string &fileName, const std::string &extension);
    // Reads the header only and computes the extents; Loaded stays as it was. False when the file is
    // missing, short, of another format or holds cells other than 4-byte floats.
    bool ReadGridHeader(const std::string &fileName);
    // Reads the header and every cell; returns Loaded.
    bool ReadGrid(const std::string &fileName);
    // The cell holding the world position; -1e32 outside the grid.
    float ValueAt(double east, double north) const;
    int XToColumn(double x) const;
    int YToRow(double y) const;

    std::vector<float> Cells; // row after row, row 0 first
    uint8_t Loaded = 0;
    float NoDataValue = -1e32f;
    int32_t cellStorage = 0;
    int32_t dataType = 0;
    int32_t cellsPerLine = 0;
    int32_t NoLines = 0;
    int32_t StorageType = 1;
    double xCellSize = 0;
    double yCellSize = 0;
    double XOrigin = 0;
    double YOrigin = 0;
    float ReadMinVal = 0;
    float ReadMaxVal = 0;
    // Cell centres ("Grid") and the outer edges of the outer cells ("Image").
    double GridMinEast = 0, GridMaxEast = 0, GridMinNorth = 0, GridMaxNorth = 0;
    double ImageMinEast = 0, ImageMaxEast = 0, ImageMinNorth = 0, ImageMaxNorth = 0;
    std::string FileName;
    std::string FileExt;

private:
    bool Read(const std::string &fileName, bool cells);
    void ComputeExtents();
};

// True when xmin <= x <= xmax and ymin <= y <= ymax.
bool GridExtentsContain(double xmin, double xmax, double ymin, double ymax, double x, double y);
