#pragma once
// ER Mapper grids: a text header (".ers") of "Key = Value" lines in nested "Name Begin" ... "Name End"
// blocks, beside a raw data file of cells, rows from the north, bands interleaved by line. The first
// band is read, in any of the integer and float cell types and either byte order.

#include <cstdint>
#include <string>
#include <string_view>

struct ErsHeader {
    std::string dataFile; // where the cells are; empty when the header names a file that is not there
    bool bigEndian = false;
    std::string cellType;
    int cellBytes = 0;
    int64_t columns = 0, rows = 0, bands = 1;
    int64_t headerOffset = 0;
    double xdim = 0, ydim = 0;
    double registrationX = 0, registrationY = 0; // world position of the registration cell's corner
    double registrationCellX = 0, registrationCellY = 0;
    bool hasNull = false;
    double nullValue = -1e32;

    // The north-west corner of the north-west cell.
    double Left() const { return registrationX - registrationCellX * xdim; }
    double Top() const { return registrationY + registrationCellY * ydim; }
};

// Reads the header's keys; the data file is looked for beside headerPath. Empty when the header
// describes cells that can be read, else the reason in words for the user.
std::string ParseErsHeader(std::string_view text, const std::string &headerPath, ErsHeader &header);
// Empty when a data file of that size holds every cell of the first band.
std::string CheckErsData(const ErsHeader &header, uint64_t dataFileSize);
// The first band's cells, rows from the north, as floats.
std::string ReadErsCells(int fd, const ErsHeader &header, float *out);
