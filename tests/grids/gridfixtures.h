/*
 * Builds the bytes of Geosoft grids in memory, puts them on disk and reads rasters back through
 * GDAL. A test describes the header in a Geosoft, turns its cells into bytes with Raw, joins the
 * two in GeosoftFile and passes the result to WriteBytes. ReadWithGdal takes no part in that path:
 * it opens a raster by name and returns its cells and statistics as doubles.
 */
#pragma once
// Small grid files written for the tests: Geosoft grids of any element type, order and compression,
// with the header laid out field by field, and a reader of rasters through GDAL for comparisons.

#include <cpl_conv.h>
#include <gdal.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace gridtest {

// Grows the buffer only when the value would end past it, so header fields land in the existing
// 512 bytes while the later tables extend the file. Copying bytes instead of casting a pointer
// allows offsets such as 20, where a double is not aligned.
template <typename T> void Put(std::vector<uint8_t> &bytes, size_t offset, T value)
{
    if (bytes.size() < offset + sizeof value)
        bytes.resize(offset + sizeof value);
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

struct Geosoft {
    int32_t es = 4, sf = 2, ne = 0, nv = 0, kx = 1;
    double de = 1, dv = 1, x0 = 0, y0 = 0, rot = 0, zbase = 0, zmult = 1;
    float zmin = 0, zmax = 0;
    bool compressed = false;
    int vectorsPerBlock = 0; // 0: one block
};

// The header and the stored elements (raw, already in their element type) as a Geosoft file.
inline std::vector<uint8_t> GeosoftFile(const Geosoft &g, const std::vector<uint8_t> &raw)
{
    std::vector<uint8_t> f(512, 0);
    Put<int32_t>(f, 0, g.compressed ? g.es + 1024 : g.es);
    Put<int32_t>(f, 4, g.sf);
    Put<int32_t>(f, 8, g.ne);
    Put<int32_t>(f, 12, g.nv);
    Put<int32_t>(f, 16, g.kx);
    Put<double>(f, 20, g.de);
    Put<double>(f, 28, g.dv);
    Put<double>(f, 36, g.x0);
    Put<double>(f, 44, g.y0);
    Put<double>(f, 52, g.rot);
    Put<double>(f, 60, g.zbase);
    Put<double>(f, 68, g.zmult);
    Put<float>(f, 160, g.zmin);
    Put<float>(f, 164, g.zmax);
    if (!g.compressed) {
        f.insert(f.end(), raw.begin(), raw.end());
        return f;
    }
    const size_t vectorBytes = static_cast<size_t>(g.ne) * g.es;
    const int vpb = g.vectorsPerBlock > 0 ? g.vectorsPerBlock : g.nv;
    // Rounds up so that a short last block counts: 10 vectors at 4 per block give (10 + 3) / 4 = 3
    // blocks, the last holding 2. Needs nv above zero and raw holding all ne * nv elements.
    const int blocks = (g.nv + vpb - 1) / vpb;
    std::vector<std::vector<uint8_t>> packed;
    for (int b = 0; b < blocks; ++b) {
        const size_t from = b * vpb * vectorBytes;
        const size_t bytes = std::min(raw.size() - from, vpb * vectorBytes);
        uLongf size = compressBound(bytes);
        std::vector<uint8_t> block(16 + size);
        compress2(block.data() + 16, &size, raw.data() + from, bytes, 6);
        // compress2 has replaced the worst-case bound in size with the real length; the 16 bytes
        // ahead of the data stay zero and count in the block's stored size.
        block.resize(16 + size);
        packed.push_back(block);
    }
    Put<uint32_t>(f, 512, 0xf8e7d8c7u);
    Put<int32_t>(f, 516, 2);
    Put<int32_t>(f, 520, blocks);
    Put<int32_t>(f, 524, vpb);
    // Offsets of 8 bytes come first, then sizes of 4. With 3 blocks the sizes start at 552 and the
    // first block at 564, exactly where the last Put leaves the end of the buffer, so the blocks
    // can simply be appended.
    int64_t offset = 528 + 12 * blocks;
    for (int b = 0; b < blocks; ++b) {
        Put<int64_t>(f, 528 + 8 * b, offset);
        Put<int32_t>(f, 528 + 8 * blocks + 4 * b, static_cast<int32_t>(packed[b].size()));
        offset += static_cast<int64_t>(packed[b].size());
    }
    for (const auto &block : packed)
        f.insert(f.end(), block.begin(), block.end());
    return f;
}

template <typename T> std::vector<uint8_t> Raw(const std::vector<T> &values)
{
    std::vector<uint8_t> raw(values.size() * sizeof(T));
    std::memcpy(raw.data(), values.data(), raw.size());
    return raw;
}

inline void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A raster's first band as GDAL reads it: rows from the top of its picture, and its geotransform.
struct GdalRaster {
    int width = 0, height = 0;
    double gt[6] = {};
    std::vector<double> cells;
    bool hasNoData = false;
    double noData = 0;
    double min = 0, max = 0, mean = 0, sd = 0;
    // Stays false when the open or the reading of the cells fails; the geotransform and the
    // statistics do not affect it.
    bool ok = false;
};

inline GdalRaster ReadWithGdal(const std::string &path)
{
    GDALAllRegister();
    // Keeps GDAL from saving the computed statistics in a side file next to the raster; the option
    // stays set after this call.
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
    GdalRaster r;
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!ds)
        return r;
    r.width = GDALGetRasterXSize(ds);
    r.height = GDALGetRasterYSize(ds);
    GDALGetGeoTransform(ds, r.gt);
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    int has = 0;
    r.noData = GDALGetRasterNoDataValue(band, &has);
    r.hasNoData = has != 0;
    r.cells.resize(static_cast<size_t>(r.width) * r.height);
    r.ok = GDALRasterIO(band, GF_Read, 0, 0, r.width, r.height, r.cells.data(), r.width, r.height,
                        GDT_Float64, 0, 0) == CE_None;
    GDALComputeRasterStatistics(band, FALSE, &r.min, &r.max, &r.mean, &r.sd, nullptr, nullptr);
    GDALClose(ds);
    return r;
}

} // namespace gridtest
