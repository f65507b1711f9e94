/*
 * Reads a picture file through GDAL into a four-byte-per-pixel Qt image, or just asks for its
 * size. Both functions open the file by the same restricted helper and close the dataset
 * themselves on each path after a successful open.
 */
#include "tables/gdallayer.h"

#include <QImageReader>

#include <gdal.h>

#include <cstdint>

namespace {

// A raster table's image, read-only, by the picture formats alone: a file that only claims to be a
// picture must not lead GDAL to other files (a virtual raster, a URL, an archive) or open them for
// writing.
GDALDatasetH OpenPicture(const std::string &fileName)
{
    RegisterGdalDrivers();
    static const char *const pictureDrivers[] = {"PNG", "JPEG", "BMP", "GTiff", "GIF", nullptr};
    return GDALOpenEx(fileName.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, pictureDrivers, nullptr, nullptr);
}

} // namespace

QImage ReadPictureThroughGdal(const std::string &fileName, std::string &error)
{
    GDALDatasetH dataset = OpenPicture(fileName);
    if (!dataset) {
        error = CPLGetLastErrorMsg();
        return {};
    }
    const int width = GDALGetRasterXSize(dataset), height = GDALGetRasterYSize(dataset);
    const int bands = GDALGetRasterCount(dataset);
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull() || bands < 1) {
        error = image.isNull() ? "not enough memory" : "it holds no image band";
        GDALClose(dataset);
        return {};
    }
    // White also sets alpha to 255. The reads below write just the first three bytes of each
    // pixel, so without this the alpha would be undefined.
    image.fill(Qt::white);
    CPLErr result = CE_None;
    if (bands >= 3) {
        int bandMap[3] = {1, 2, 3};
        // Pixel step 4 and band step 1 interleave the bands: red lands in byte 0, green in byte 1
        // and blue in byte 2 of each pixel.
        result = GDALDatasetRasterIO(dataset, GF_Read, 0, 0, width, height, image.bits(), width, height,
                                     GDT_Byte, 3, bandMap, 4, image.bytesPerLine(), 1);
    } else {
        // A picture of two bands also comes here, and its second band is not read.
        GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
        std::vector<uint8_t> row(static_cast<size_t>(width));
        GDALColorTableH table = GDALGetRasterColorTable(band);
        for (int y = 0; y < height && result == CE_None; ++y) {
            result = GDALRasterIO(band, GF_Read, 0, y, width, 1, row.data(), width, 1, GDT_Byte, 0, 0);
            uint8_t *out = image.scanLine(y);
            for (int x = 0; x < width; ++x, out += 4) {
                // Without a colour table, or for an index outside it, the value itself becomes
                // grey: 200 gives 200, 200, 200.
                const GDALColorEntry *entry = table ? GDALGetColorEntry(table, row[x]) : nullptr;
                out[0] = entry ? static_cast<uint8_t>(entry->c1) : row[x];
                out[1] = entry ? static_cast<uint8_t>(entry->c2) : row[x];
                out[2] = entry ? static_cast<uint8_t>(entry->c3) : row[x];
            }
        }
    }
    // The message is fetched before closing, since closing may change GDAL's last error.
    if (result != CE_None)
        error = CPLGetLastErrorMsg();
    GDALClose(dataset);
    return result == CE_None ? image : QImage();
}

QSize PictureSizeThroughGdal(const std::string &fileName)
{
    GDALDatasetH dataset = OpenPicture(fileName);
    if (!dataset)
        return {};
    const QSize size(GDALGetRasterXSize(dataset), GDALGetRasterYSize(dataset));
    GDALClose(dataset);
    return size;
}
