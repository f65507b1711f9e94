#pragma once
// Writes a small ER Mapper grid for tests: the header at path (".ers") and its data file beside it (the
// same name without ".ers"), columns x rows little-endian 4-byte float cells of the given size, row 0
// the northern row, the north-west corner of the north-west cell at (left, top), and nullValue as the
// header's NullCellValue. Each cell's value comes from value(column, row).

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <functional>
#include <string>

inline bool WriteErMapperGrid(const std::string &path, int columns, int rows, double left, double top,
                              double cell, float nullValue, const std::function<float(int, int)> &value)
{
    char header[1024];
    std::snprintf(header, sizeof header,
                  "DatasetHeader Begin\n\tVersion = \"7.0\"\n\tDataSetType = ERStorage\n\tDataType = Raster\n"
                  "\tByteOrder = LSBFirst\n\tCoordinateSpace Begin\n\t\tDatum = \"RAW\"\n"
                  "\t\tProjection = \"RAW\"\n\t\tCoordinateType = EN\n\tCoordinateSpace End\n"
                  "\tRasterInfo Begin\n\t\tCellType = IEEE4ByteReal\n\t\tNullCellValue = %.9g\n"
                  "\t\tCellInfo Begin\n\t\t\tXdimension = %.9g\n\t\t\tYdimension = %.9g\n"
                  "\t\tCellInfo End\n\t\tNrOfLines = %d\n\t\tNrOfCellsPerLine = %d\n"
                  "\t\tRegistrationCoord Begin\n\t\t\tEastings = %.9g\n\t\t\tNorthings = %.9g\n"
                  "\t\tRegistrationCoord End\n\t\tNrOfBands = 1\n\tRasterInfo End\nDatasetHeader End\n",
                  static_cast<double>(nullValue), cell, cell, rows, columns, left, top);
    QByteArray cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const float v = value(c, r);
            cells.append(reinterpret_cast<const char *>(&v), sizeof v);
        }
    QFile h(QString::fromStdString(path));
    QFile d(QString::fromStdString(path.substr(0, path.size() - 4)));
    return h.open(QIODevice::WriteOnly) && h.write(header) > 0 && d.open(QIODevice::WriteOnly) &&
           d.write(cells) == cells.size();
}
