// Georeferenced pictures checked by GDAL, the raster tables, the histogram text and picture, and the
// pictures of a real grid that the test run keeps.

#include "core/temporaries.h"
#include "grids/griddatadb.h"
#include "tests/core/setkills.h"
#include "tests/grids/gridfixtures.h"
#include "tests/support/keptfiles.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

using namespace gridtest;

namespace {

std::string Text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The geotransform GDAL reads for a picture from one kind of registration beside it.
bool GdalGeoTransform(const std::string &path, const char *source, double gt[6], int &width, int &height)
{
    GDALAllRegister();
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
    CPLSetConfigOption("GDAL_GEOREF_SOURCES", source);
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    CPLSetConfigOption("GDAL_GEOREF_SOURCES", nullptr);
    if (!ds)
        return false;
    const bool ok = GDALGetGeoTransform(ds, gt) == CE_None;
    width = GDALGetRasterXSize(ds);
    height = GDALGetRasterYSize(ds);
    GDALClose(ds);
    return ok;
}

class GridExport : public ::testing::Test {
protected:
    std::string Path(const std::string &name) const
    {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // A grid of ne x nv cells, 12.5 m by 25 m, its first cell centred at (315000.25, 7000000.5).
    std::unique_ptr<GridDataDB> Grid(int ne, int nv, int storage)
    {
        Geosoft h;
        h.ne = ne;
        h.nv = nv;
        h.de = 12.5;
        h.dv = storage == 1 ? 25 : -25;
        h.kx = storage;
        h.x0 = 315000.25;
        h.y0 = 7000000.5;
        std::vector<float> v(static_cast<size_t>(ne) * nv);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = static_cast<float>(i % 17);
        WriteBytes(Path("g.grd"), GeosoftFile(h, Raw(v)));
        auto g = std::make_unique<GridDataDB>();
        g->SetFileName(Path("g.grd"));
        EXPECT_FALSE(g->OpenAndRender().isNull());
        return g;
    }
    QTemporaryDir dir;
    ScriptedInteraction ui;
};

} // namespace

// GDAL places the saved picture on the grid's true outer corners, by its world file and by its raster
// table alike, whatever the zoom and the storage order.
TEST_F(GridExport, SavedPicturesRegisterTheGridsCorners)
{
    struct Case {
        int ne, nv, storage, zoom;
    };
    // 150 x 120 cells draw at zoom 4, 500 x 300 at zoom 2, 1000 x 20 at zoom 1.
    const Case cases[] = {{150, 120, 1, 4}, {500, 300, 1, 2}, {1000, 20, 1, 1}, {150, 120, -2, 4}};
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << k.ne << " x " << k.nv << " storage " << k.storage);
        auto g = Grid(k.ne, k.nv, k.storage);
        ASSERT_EQ(g->Zoom, k.zoom);
        const double west = 315000.25 - 6.25, east = west + k.ne * 12.5;
        const double north = k.storage == 1 ? 7000000.5 + (k.nv - 0.5) * 25 : 7000000.5 + 12.5;
        const double south = north - k.nv * 25;
        // GDAL reads world files beside PNG pictures, and raster tables beside JPEG pictures.
        for (const char *source : {"WORLDFILE", "TABFILE"}) {
            SCOPED_TRACE(source);
            const bool tab = std::string(source) == "TABFILE";
            const std::string png = Path(std::string("pic_") + source + (tab ? ".jpg" : ".png"));
            ASSERT_TRUE(g->SaveGeoImage(png));
            // Only the registration under test stays beside the picture.
            const std::string base = png.substr(0, png.size() - 4);
            QFile::remove(QString::fromStdString(base + (tab ? ".jgw" : ".tab")));
            double gt[6] = {};
            int w = 0, h = 0;
            ASSERT_TRUE(GdalGeoTransform(png, source, gt, w, h));
            EXPECT_EQ(w, k.ne * k.zoom);
            EXPECT_EQ(h, k.nv * k.zoom);
            const double tolerance = 12.5 / 100;
            EXPECT_NEAR(gt[0], west, tolerance);
            EXPECT_NEAR(gt[3], north, tolerance);
            EXPECT_NEAR(gt[0] + gt[1] * w, east, tolerance);
            EXPECT_NEAR(gt[3] + gt[5] * h, south, tolerance);
            EXPECT_EQ(gt[2], 0);
            EXPECT_EQ(gt[4], 0);
        }
    }
}

// The companions are named after the picture's format; no BIL header is written beside a picture that
// is no BIL file.
TEST_F(GridExport, CompanionNames)
{
    auto g = Grid(10, 10, 1);
    const std::pair<const char *, const char *> cases[] = {
        {"Mag.png", "Mag.pgw"}, {"Mag.jpg", "Mag.jgw"}, {"Mag.bmp", "Mag.bpw"}, {"Mag.jpeg", "Mag.jgw"}};
    for (const auto &[picture, world] : cases) {
        ASSERT_TRUE(g->SaveGeoImage(Path(picture)));
        EXPECT_TRUE(QFile::exists(QString::fromStdString(Path(world)))) << world;
        EXPECT_NE(Text(Path("Mag.tab")).find(std::string("  File \"") + picture + "\""), std::string::npos);
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("Mag.hdr"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("Mag.bmpw"))));
}

// Failures are reported, never success: a picture into a missing folder, a raster table there.
TEST_F(GridExport, FailuresAreReported)
{
    auto g = Grid(10, 10, 1);
    EXPECT_FALSE(g->SaveGeoImage(Path("missing/Mag.png")));
    EXPECT_TRUE(ui.Saw("Unable to save image!"));
    EXPECT_FALSE(g->SaveRasterTab(Path("missing/g.tab")));
    EXPECT_TRUE(ui.Saw("the raster table could not be written"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("missing"))));
}

// The picture, its world file and its raster table replace the old ones together: when any of them
// cannot be put in place (a folder in its place), the user is told which, the old files stay as they
// were, in sight, and neither a reader of the table nor the next save hides them.
TEST_F(GridExport, APictureWhoseFilesCannotBePutInPlaceLeavesTheOldFiles)
{
    auto g = Grid(10, 10, 1);
    const std::map<std::string, std::string> old = {
        {"Mag.png", "old picture"}, {"Mag.pgw", "old world file"}, {"Mag.tab", "old table"}};
    for (const auto &[blocked, unused] : old) {
        SCOPED_TRACE("a folder in the place of " + blocked);
        const std::string folder = Path(blocked + ".d");
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        std::map<std::string, std::string> expected;
        for (const auto &[name, bytes] : old) {
            if (name == blocked) {
                std::filesystem::create_directory(folder + '/' + name);
                WriteBytes(folder + '/' + name + "/inside", "x");
                expected[name] = "<folder>";
            } else {
                WriteBytes(folder + '/' + name, bytes);
                expected[name] = bytes;
            }
        }
        const auto left = [&] {
            std::map<std::string, std::string> files;
            for (const std::string &name : FolderNames(folder))
                files[name] = std::filesystem::is_directory(folder + '/' + name) ? "<folder>"
                                                                                 : Text(folder + '/' + name);
            return files;
        };
        EXPECT_FALSE(g->SaveGeoImage(folder + "/Mag.png"));
        EXPECT_TRUE(ui.Saw("Unable to save image!"));
        EXPECT_TRUE(ui.Saw(folder + '/' + blocked)) << "the message names the file in the way";
        EXPECT_EQ(left(), expected) << "the old files in sight, no hidden folder left";
        FinishInterruptedReplacement(folder + "/Mag.tab");
        EXPECT_FALSE(g->SaveGeoImage(folder + "/Mag.png"));
        EXPECT_EQ(left(), expected) << "after a reader and a later save";
    }
}

// The grid file's own raster table: its cells are its pixels; the display limits only when the user set
// them.
TEST_F(GridExport, RasterTableOfTheGridFile)
{
    auto g = Grid(10, 4, 1);
    ASSERT_TRUE(g->SaveRasterTab(Path("g_grid.tab")));
    const std::string plain = Text(Path("g_grid.tab"));
    EXPECT_NE(plain.find("  File \"g.grd\"\r\n"), std::string::npos);
    EXPECT_NE(plain.find("  (314994.000000,7000088.000000) (0,0) Label \"Pt 1\",\r\n"), std::string::npos);
    EXPECT_NE(plain.find("  (315119.000000,7000088.000000) (10,0) Label \"Pt 2\",\r\n"), std::string::npos);
    EXPECT_NE(plain.find("  (314994.000000,6999988.000000) (0,4) Label \"Pt 3\"\r\n"), std::string::npos);
    EXPECT_NE(plain.find("\"\\Rurid\\Grid\\Display\\Type\" = \"1\""), std::string::npos);
    EXPECT_EQ(plain.find("Cell Value"), std::string::npos);
    EXPECT_EQ(plain.substr(plain.size() - 14), "end_metadata\r\n");
    g->UseSetLimits = 1;
    g->DisplayMin = 2;
    g->DisplayMax = 9;
    ASSERT_TRUE(g->SaveRasterTab(Path("g_grid.tab")));
    const std::string limited = Text(Path("g_grid.tab"));
    EXPECT_NE(limited.find("\"\\Rurid\\Grid\\Display\\Min Cell Value to Colour\" = \"2\""),
              std::string::npos);
    EXPECT_NE(limited.find("\"\\Rurid\\Grid\\Display\\Max Cell Value to Colour\" = \"9\""),
              std::string::npos);
}

TEST_F(GridExport, HistogramTextAndPicture)
{
    auto g = Grid(20, 20, 1);
    ASSERT_TRUE(g->SaveHistogramText(""));
    const std::string text = Text(Path("g.grd_histogram..xyz"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4097);
    EXPECT_EQ(text.substr(0, 36), "Index,Value,Count,Cumilative,Value\r\n");
    EXPECT_NE(text.find("\r\n0000,0000,"), std::string::npos);

    ASSERT_TRUE(g->SaveHistogramBitmap(Path("h"), false));
    const QImage picture(QString::fromStdString(Path("h_histogram.bmp")));
    ASSERT_EQ(picture.size(), QSize(1000, 600));
    // Coloured bars stand in the plot: more than white, black and grey.
    QSet<QRgb> colours;
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 800; x += 3)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 10);
}

// TMI.GRD drawn linearly, equalised and sun-shaded; the pictures stay in the build folder for a person
// to look at.
TEST_F(GridExport, RealGridPicturesKept)
{
    const std::string tmi = std::string(KORVEL_REALDATA) + "/geosoft_grd/TMI.GRD";
    if (!QFile::exists(QString::fromStdString(tmi)))
        GTEST_SKIP() << tmi << " is not here";
    // A copy, so that the companion is written beside the copy and not beside the shared file.
    const std::string copy = Path("TMI.GRD");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(tmi), QString::fromStdString(copy)));
    const auto kept = [](const char *name) {
        return QString::fromStdString(KeptPath("grid_pictures", name));
    };

    GridDataDB g;
    g.SetFileName(copy);
    const QImage linear = g.OpenAndRender();
    ASSERT_FALSE(linear.isNull());
    EXPECT_TRUE(linear.save(kept("TMI_linear.png")));

    g.Histogram.UseOwnRange = 1;
    g.RenderImage(false);
    EXPECT_NE(g.Image, linear);
    EXPECT_TRUE(g.Image.save(kept("TMI_equalised.png")));

    ASSERT_TRUE(g.MakeSunAngleGrid(45, 45));
    GridDataDB &sun = *g.SunCompanion;
    sun.Histogram.UseOwnRange = 1;
    sun.GreyScale = 1;
    sun.RenderImage(false);
    ASSERT_EQ(sun.Image.size(), linear.size());
    EXPECT_TRUE(sun.Image.save(kept("TMI_sunshaded.png")));
    std::cout << "pictures kept beside " << KeptPath("grid_pictures", "TMI_linear.png") << "\n";
}

// A save over another grid's picture killed at any step: a world file or table beside a picture is that
// picture's, never the other grid's placing the old picture at the new origin with the new cell size.
TEST_F(GridExport, ASaveKilledAtAnyStepNeverPlacesAPictureByAnothersRegistration)
{
    auto first = Grid(60, 40, 1);
    auto second = Grid(40, 30, -2);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
    const std::string out = Path("out");
    const int steps = KillTheSecondSaveAtEachStep(
        out, [&] { ASSERT_TRUE(first->SaveGeoImage(out + "/Mag.png")); },
        [&] { second->SaveGeoImage(out + "/Mag.png"); }, {"Mag.tab"});
    if (steps == 0)
        GTEST_SKIP() << "this system lets no process follow its child's steps";
    std::cout << "the save was killed at " << steps << " steps\n";
}
