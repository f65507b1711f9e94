#pragma once
// The Geosoft binary grid (".grd"): a 512-byte header and cells of 1, 2, 4 or 8 bytes (signed,
// unsigned or float), stored by rows or by columns, plain or in zlib-compressed blocks. Stored values
// become floats as value / ZMULT + ZBASE; the format's dummies become -1e32.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

struct GeosoftHeader {
    int32_t elementSize = 0; // ES: bytes per cell, plus 1024 when compressed
    int32_t signFlag = 0;    // SF: 0 unsigned, 1 signed, 2 float, 3 colour
    int32_t elements = 0;    // NE: cells per vector
    int32_t vectors = 0;     // NV: vectors
    int32_t order = 0;       // KX: 1 vectors are rows from the south, -1 columns, -2 rows from the north
    double de = 0, dv = 0, x0 = 0, y0 = 0, rotation = 0, zbase = 0, zmult = 1;
    std::array<uint8_t, 108> spare{}; // bytes 52-159: rotation, scaling, labels and projection codes
    float zmin = 0, zmax = 0;
    std::array<uint8_t, 324> user{}; // bytes 188-511: free for the user, kept as they are

    int ElementBytes() const { return elementSize > 1024 ? elementSize - 1024 : elementSize; }
    bool Compressed() const { return elementSize > 1024; }
    // The grid as rows: columns, rows and cell sizes after column-stored vectors are turned into rows.
    int32_t Columns() const { return order == -1 ? vectors : elements; }
    int32_t Rows() const { return order == -1 ? elements : vectors; }
    double CellWidth() const { return order == -1 ? dv : de; }
    double CellHeight() const { return order == -1 ? de : dv; }
    int64_t CellCount() const { return int64_t{elements} * vectors; }
};

constexpr int GeosoftHeaderBytes = 512;
// The dummy of a 4-byte float grid: the one value other software takes for an empty cell.
constexpr float GeosoftDummy = -1e32f;

// The header fields and its user area, as stored.
GeosoftHeader DecodeGeosoftHeader(const uint8_t *bytes);
// Empty when a file of fileSize bytes with this header can be read; else what it holds that is not read
// or what does not fit, in words for the user. Nothing is allocated.
std::string CheckGeosoftHeader(const GeosoftHeader &header, uint64_t fileSize);
// For a compressed grid: empty when its block table fits the header and the file, every block able to
// hold the cells it must; else the reason. Nothing of the cells' size is allocated.
std::string CheckGeosoftBlocks(int fd, uint64_t fileSize, const GeosoftHeader &header);
// True when the stored cells are the grid's floats, row after row: they are read straight into the
// cell buffer, on all cores, which then needs no preparing.
bool GeosoftCellsAsStored(const GeosoftHeader &header);
// Called once for every run of cells as it becomes final, while it is still in the cache: count cells
// from out + first, on the thread named by worker (below WorkerThreads()). Runs may come in any order.
using CellRunVisitor = std::function<void(uint64_t first, uint64_t count, size_t worker)>;
// Reads the cells of a checked header from the open file into out (CellCount floats, row after row).
// Compressed blocks are inflated on all cores. Each finished run goes to visit when one is given, so
// that a caller may scan the cells in the same pass. Empty on success, else the reason.
std::string ReadGeosoftCells(int fd, uint64_t fileSize, const GeosoftHeader &header, float *out,
                             const CellRunVisitor &visit = {});
// A plain 4-byte float header for other software: rows from the south, no rotation, no scaling; the
// spare keeps its labels and projection codes.
void EncodeGeosoftHeader(const GeosoftHeader &header, uint8_t *bytes512);
