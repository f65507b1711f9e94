// ER Mapper grids read as GDAL reads them: origin, orientation, cell types, byte order and nulls.

#include "grids/griddatadb.h"
#include "tests/grids/gridfixtures.h"
#include "tests/support/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

using namespace gridtest;

namespace {

// Every cell, the geometry and the statistics of the valid cells equal GDAL's reading of the file.
void ExpectAsGdalReads(const std::string &path)
{
    SCOPED_TRACE(path);
    const GdalRaster want = ReadWithGdal(path);
    // A failed ASSERT leaves only this helper, so a caller looping over files goes on to the next
    // one.
    ASSERT_TRUE(want.ok);
    GridDataDB g(path, true);
    ASSERT_EQ(g.Loaded, 1) << g.LastError;
    ASSERT_EQ(g.cellsPerLine, want.width);
    ASSERT_EQ(g.NoLines, want.height);
    // The tolerance grows with the coordinate, about 0.006 for a northing of 6,000,000; the added
    // 1e-9 keeps it above zero for an origin at 0.
    EXPECT_NEAR(g.ImageMinEast, want.gt[0], 1e-9 * std::fabs(want.gt[0]) + 1e-9);
    EXPECT_NEAR(g.ImageMaxNorth, want.gt[3], 1e-9 * std::fabs(want.gt[3]) + 1e-9);
    EXPECT_DOUBLE_EQ(g.xCellSize, want.gt[1]);
    // The sign is compared too: GDAL's row step is negative for a raster stored from the north,
    // and yCellSize must be negative with it.
    EXPECT_DOUBLE_EQ(g.yCellSize, want.gt[5]);
    double sum = 0;
    int64_t n = 0;
    for (int r = 0; r < want.height; ++r)
        for (int c = 0; c < want.width; ++c) {
            const double v = want.cells[static_cast<size_t>(r) * want.width + c];
            // Read at the world centre of GDAL's pixel: the same cell, the right way up.
            const float got =
                g.ValueAt(want.gt[0] + (c + 0.5) * want.gt[1], want.gt[3] + (r + 0.5) * want.gt[5]);
            // GDAL's value is narrowed to float before the exact comparison, because the grid
            // hands out floats. A not-a-number cell would fail here, as it never equals itself.
            ASSERT_EQ(got, static_cast<float>(v)) << c << "," << r;
            const bool valid = !(want.hasNoData && v == want.noData);
            ASSERT_EQ(g.IsValid(got), valid) << c << "," << r;
            if (valid) {
                sum += v;
                ++n;
            }
        }
    EXPECT_FLOAT_EQ(g.CalcMinVal, static_cast<float>(want.min));
    EXPECT_FLOAT_EQ(g.CalcMaxVal, static_cast<float>(want.max));
    // The sum takes only cells judged valid above, so a wrongly kept or dropped null shows up
    // against the mean. A grid without a valid cell would divide by zero and fail.
    EXPECT_NEAR(sum / n, want.mean, 1e-6 * std::fabs(want.mean) + 1e-9);
}

} // namespace

TEST(ErMapperRealGrids, MatchWhatGdalReads)
{
    const QDir folder(QString::fromStdString(std::string(KORVEL_REALDATA) + "/ers"));
    if (!folder.exists())
        GTEST_SKIP() << "no real-data ER Mapper grids";
    ScriptedInteraction ui;
    const QStringList headers = folder.entryList({QStringLiteral("*.ers")}, QDir::Files);
    // Without a least count, a folder that exists but is empty would pass with nothing compared.
    ASSERT_GE(headers.size(), 4);
    for (const QString &h : headers)
        ExpectAsGdalReads(folder.filePath(h).toStdString());
    EXPECT_TRUE(ui.Log().empty());
}

TEST(ErMapperGrids, FractionalOriginsByteOrderAndDamagedHeaders)
{
    ScriptedInteraction ui;
    QTemporaryDir dir;
    // The data file has the header's name without ".ers" and lies beside it, which is how it is
    // found when the header names no DataFile.
    const std::string header = dir.filePath(QStringLiteral("Mag.ers")).toStdString();
    const std::string data = dir.filePath(QStringLiteral("Mag")).toStdString();
    // Rewrites the header in place; extra goes in at the dataset level, before RasterInfo. The
    // stream is a temporary, so the file is closed and complete when the call returns.
    auto writeHeader = [&](const std::string &extra, int lines) {
        std::ofstream(header)
            << "DatasetHeader Begin\n\tVersion = \"6.0\"\n\tDataSetType = ERStorage\n\tDataType = "
               "Raster\n\tByteOrder = MSBFirst\n"
            << extra
            << "\tRasterInfo Begin\n\t\tCellType = IEEE4ByteReal\n\t\tNullCellValue = -99\n"
               "\t\tCellInfo Begin\n\t\t\tXdimension = 12.5\n\t\t\tYdimension = 12.5\n"
               "\t\tCellInfo End\n\t\tNrOfLines = "
            << lines
            << "\n\t\tNrOfCellsPerLine = 3\n\t\tNrOfBands = 1\n\t\tRegistrationCoord Begin\n"
               "\t\t\tEastings = 315000.75\n\t\t\tNorthings = 6000000.25\n"
               "\t\tRegistrationCoord End\n\tRasterInfo End\nDatasetHeader End\n";
    };
    // Big-endian floats, no header offset: cells from byte 0.
    std::vector<uint8_t> bytes;
    for (float v : {1.f, 2.f, 3.f, 4.f, -99.f, 6.f}) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        // The bytes are turned round to match the header's MSBFirst, which supposes that the test
        // runs on a little-endian machine.
        bytes.insert(bytes.end(), {b[3], b[2], b[1], b[0]});
    }
    WriteBytes(data, bytes);
    writeHeader("", 2);
    ExpectAsGdalReads(header);
    GridDataDB g(header, true);
    // The registration point is the outer corner of the first cell, while XOrigin is that cell's
    // centre, half of 12.5 further east. ImageMaxNorth stays on the edge.
    EXPECT_DOUBLE_EQ(g.XOrigin, 315000.75 + 6.25);
    EXPECT_DOUBLE_EQ(g.ImageMaxNorth, 6000000.25);
    EXPECT_FLOAT_EQ(g.GetCell(0, 0), 1); // the northern row first
    // Row 1, column 1 is the fifth value written, -99, the header's NullCellValue.
    EXPECT_FALSE(g.IsValid(g.GetCell(1, 1)));

    // More rows than the data file holds, and a missing data file: refused with the reason.
    writeHeader("", 3);
    // Three rows of three 4-byte cells need 36 bytes, and the data file holds 24.
    GridDataDB longer(header, true);
    EXPECT_EQ(longer.Loaded, 0);
    EXPECT_TRUE(ui.Saw("claims 3 x 3 cells of 4 bytes, but the data file"));
    // The line count goes back to 2 so that only the data file is at fault. The folder part of
    // DataFile is dropped: the message names "other", looked for beside the header.
    writeHeader("\tDataFile = \"../elsewhere/other\"\n", 2);
    GridDataDB missing(header, true);
    EXPECT_EQ(missing.Loaded, 0);
    EXPECT_TRUE(ui.Saw("its data file \"other\" is not beside it"));
    writeHeader("\tHeaderOffset = -4\n", 2);
    GridDataDB negative(header, true);
    EXPECT_TRUE(ui.Saw("HeaderOffset (-4) is not usable"));
}

// Float cells of NaN or an infinity are set aside as empty cells, counted in a note, and kept out of the
// range.
TEST(ErMapperGrids, CellsOfNoFiniteNumberAreSetAsideAndCounted)
{
    ScriptedInteraction ui;
    QTemporaryDir dir;
    const std::string header = dir.filePath(QStringLiteral("Odd.ers")).toStdString();
    // This header gives neither a null value nor a registration point, so cells can be set aside
    // without a null declared in the file.
    std::ofstream(header) << "DatasetHeader Begin\n\tDataSetType = ERStorage\n\tDataType = Raster\n"
                             "\tByteOrder = LSBFirst\n\tRasterInfo Begin\n\t\tCellType = IEEE4ByteReal\n"
                             "\t\tCellInfo Begin\n\t\t\tXdimension = 10\n\t\t\tYdimension = 10\n"
                             "\t\tCellInfo End\n\t\tNrOfLines = 2\n\t\tNrOfCellsPerLine = 3\n"
                             "\t\tNrOfBands = 1\n\tRasterInfo End\nDatasetHeader End\n";
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<uint8_t> bytes;
    for (const float v : {1.f, inf, std::nanf(""), 4.f, -inf, 6.f}) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        // The bytes go in as they lie in memory, which is LSBFirst on a little-endian machine.
        bytes.insert(bytes.end(), b, b + 4);
    }
    WriteBytes(dir.filePath(QStringLiteral("Odd")).toStdString(), bytes);
    GridDataDB g(header, true);
    ASSERT_EQ(g.Loaded, 1) << g.LastError;
    EXPECT_FLOAT_EQ(g.CalcMinVal, 1);
    EXPECT_FLOAT_EQ(g.CalcMaxVal, 6);
    // Cells set aside are overwritten with a finite mark, so code that walks Cells directly meets
    // no infinity or not-a-number.
    for (int64_t i = 0; i < g.CellCount(); ++i)
        EXPECT_TRUE(std::isfinite(g.Cells[i])) << i;
    // Column 1 of row 0 held the positive infinity.
    EXPECT_FALSE(g.IsValid(g.GetCell(1, 0)));
    // One warning covers all three cells, the two infinities and the not-a-number, instead of one
    // for each.
    ASSERT_EQ(ui.Texts("warning").size(), 1u);
    EXPECT_TRUE(ui.Saw(header + ": 3 of its 6 cells hold no finite number")) << ui.Texts("warning")[0];
}
