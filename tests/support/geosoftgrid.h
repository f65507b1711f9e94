#pragma once
// Writes a small Geosoft ".grd" grid of 4-byte float cells for tests: columns x rows cells of the given
// size, the centre of cell (0, 0) at (x0, y0), each cell's value from value(column, row).

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

inline bool WriteGeosoftGrid(const std::string &path, int columns, int rows, double x0, double y0,
                             double cell, const std::function<float(int, int)> &value)
{
    QByteArray bytes(512, '\0');
    auto put = [&](int offset, const auto &v) { std::memcpy(bytes.data() + offset, &v, sizeof v); };
    put(0, int32_t{4});
    put(4, int32_t{2}); // floats
    put(8, int32_t{columns});
    put(12, int32_t{rows});
    put(16, int32_t{1});
    put(20, cell);
    put(28, cell);
    put(36, x0);
    put(44, y0);
    put(68, 1.0); // unscaled
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const float v = value(c, r);
            bytes.append(reinterpret_cast<const char *>(&v), sizeof v);
        }
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
