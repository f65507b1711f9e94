// The plan map saved for MapInfo: the raster tables' bytes, the control points against the frame the
// map is drawn with, the files a chosen name gives, and names and folders that cannot be written.

#include "model/planmap.h"
#include "model/planraster.h"
#include "tests/core/setkills.h"
#include "tests/support/tempfolder.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace {

const char *const Utm54 = "CoordSys Earth Projection 8, 104, \"m\", 141, 0, 0.9996, 500000, 10000000";

// A plan whose data span the given metres East and North from 500000, 7000000.
PlanMap PlanSpanning(double east, double north)
{
    PlanMap plan;
    plan.Extents[0].Add(500000.0f);
    plan.Extents[0].Add(static_cast<float>(500000.0 + east));
    plan.Extents[1].Add(7000000.0f);
    plan.Extents[1].Add(static_cast<float>(7000000.0 + north));
    return plan;
}

std::string Joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

// The control points of a registration: world East, North and pixel column, row.
struct ControlPoint {
    double east, north;
    int column, row;
};
std::vector<ControlPoint> Points(const std::vector<std::string> &lines)
{
    std::vector<ControlPoint> points;
    for (const std::string &line : lines) {
        ControlPoint p{};
        if (std::sscanf(line.c_str(), "  (%lf,%lf) (%d,%d)", &p.east, &p.north, &p.column, &p.row) == 4)
            points.push_back(p);
    }
    return points;
}

std::set<std::string> FilesIn(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

QImage Filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(PlanRaster, RegistrationBytesForAFixedExtentAndSizeWithAYellowBackground)
{
    PlanFrame frame;
    ASSERT_TRUE(PlanSpanning(10000, 5000).Frame(800, 600, frame));
    const TColor yellow = 0x00FFFF; // red and green in the colour integer's low bytes
    const std::string expected =
        "!table\r\n"
        "!version 300\r\n"
        "!charset WindowsLatin1\r\n"
        " \r\n"
        "Definition Table\r\n"
        "  File \"Plan.JPG\"\r\n"
        "  Type \"RASTER\"\r\n"
        "  (500000.0,7005000.0) (0,0) Label \"Pt 1\",\r\n"
        "  (510000.0,7005000.0) (800,0) Label \"Pt 2\",\r\n"
        "  (500000.0,6997500.0) (0,600) Label \"Pt 3\"\r\n"
        "CoordSys Earth Projection 8, 104, \"m\", 141, 0, 0.9996, 500000, 10000000\r\n"
        "  Units \"m\"\r\n"
        "  RasterStyle 4 1\r\n"
        "  RasterStyle 7 16776960\r\n";
    EXPECT_EQ(Joined(WriteRasterTab("Plan.JPG", 800, 600, frame, Utm54, yellow)), expected);

    EXPECT_EQ(Joined(WriteColourBarRasterTab("Plan_colourbar.bmp")), "!table\r\n"
                                                                     "!version 300\r\n"
                                                                     "!charset WindowsLatin1\r\n"
                                                                     " \r\n"
                                                                     "Definition Table\r\n"
                                                                     "  File \"Plan_colourbar.bmp\"\r\n"
                                                                     "  Type \"RASTER\"\r\n"
                                                                     "  (0,0) (0,0) Label \"Pt 1\",\r\n"
                                                                     "  (533,0) (533,0) Label \"Pt 2\",\r\n"
                                                                     "  (533,28) (533,28) Label \"Pt 3\"\r\n"
                                                                     "  CoordSys NonEarth Units \"m\"\r\n"
                                                                     "  Units \"m\"\r\n"
                                                                     "  RasterStyle 4 1\r\n"
                                                                     "  RasterStyle 7 15790320\r\n");
}

TEST(PlanRaster, BackgroundIsWrittenAsRedGreenBlueNotAsTheColourInteger)
{
    const struct {
        TColor colour;
        uint32_t mapInfo;
    } cases[] = {
        {0xFFFFFF, 16777215}, {0x000000, 0}, {0x0000FF, 0xFF0000}, {0xFF0000, 0x0000FF}, {0x123456, 0x563412},
    };
    PlanFrame frame;
    ASSERT_TRUE(PlanSpanning(100, 100).Frame(10, 10, frame));
    for (const auto &c : cases)
        EXPECT_EQ(WriteRasterTab("m.bmp", 10, 10, frame, Utm54, c.colour).back(),
                  "  RasterStyle 7 " + std::to_string(c.mapInfo))
            << std::hex << c.colour;
}

// Every position the map draws lies where the registration places it: the control points span the
// whole picture at the frame's one scale, whatever the picture's shape.
TEST(PlanRaster, ControlPointsPlaceEveryDrawnPositionWithinOnePixel)
{
    const struct {
        double east, north;
        int width, height;
        double pt2East, pt3North; // offsets from the west edge and the top
    } cases[] = {
        {10000, 5000, 800, 600, 10000, -7500}, // wider world: the plot fills the width
        {10000, 5000, 500, 800, 10000, -16000},
        {3000, 9000, 1000, 600, 15000, -9000}, // taller world: the plot fills the height
        {10000, 5000, 400, 200, 10000, -5000},
    };
    std::mt19937 random(7);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        PlanFrame frame;
        ASSERT_TRUE(PlanSpanning(c.east, c.north).Frame(c.width, c.height, frame));
        const auto points = Points(WriteRasterTab("m.bmp", c.width, c.height, frame, Utm54, 0xFFFFFF));
        ASSERT_EQ(points.size(), 3u);
        const double top = 7000000.0 + c.north;
        EXPECT_NEAR(points[0].east, 500000.0, 0.05);
        EXPECT_NEAR(points[0].north, top, 0.05);
        EXPECT_NEAR(points[1].east - 500000.0, c.pt2East, 0.05);
        EXPECT_NEAR(points[2].north - top, c.pt3North, 0.05);
        EXPECT_EQ(points[1].column, c.width);
        EXPECT_EQ(points[2].row, c.height);
        std::uniform_real_distribution<double> e(500000.0, 500000.0 + c.east), n(7000000.0, top);
        for (int k = 0; k < 200; ++k) {
            const double east = e(random), north = n(random);
            const double column =
                (east - points[0].east) / (points[1].east - points[0].east) * points[1].column;
            const double row =
                (points[0].north - north) / (points[0].north - points[2].north) * points[2].row;
            EXPECT_LE(std::abs(column - frame.Column(east)), 1.0) << east;
            EXPECT_LE(std::abs(row - frame.Row(north)), 1.0) << north;
        }
    }
}

TEST(PlanRaster, AChosenNameGivesThePictureItsTableAndTheColourBarsTwoFiles)
{
    PlanFrame frame;
    ASSERT_TRUE(PlanSpanning(10000, 5000).Frame(400, 300, frame));
    const QImage picture = Filled(400, 300, qRgb(255, 255, 0));
    const QImage bar = Filled(512, 29, qRgb(10, 20, 30));
    const struct {
        const char *name;
        std::set<std::string> files;
        const char *format; // of the picture; none written for other extensions
    } cases[] = {
        {"Plan.JPG", {"Plan.JPG", "Plan.tab", "Plan_colourbar.bmp", "Plan_colourbar.tab"}, "jpeg"},
        {"Plan.bmp", {"Plan.bmp", "Plan.tab", "Plan_colourbar.bmp", "Plan_colourbar.tab"}, "bmp"},
        {"Plan.png", {"Plan.tab", "Plan_colourbar.bmp", "Plan_colourbar.tab"}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const PlanRasterResult r = SavePlanRaster(folder / c.name, picture, frame, bar, Utm54, 0x00FFFF);
        ASSERT_TRUE(r.ok) << r.file << ": " << r.reason;
        EXPECT_EQ(FilesIn(folder.Path()), c.files);
        EXPECT_EQ(r.written.size(), c.files.size());
        if (c.format) {
            QImageReader reader(QString::fromStdString(folder / c.name));
            EXPECT_EQ(reader.format(), QByteArray(c.format));
            EXPECT_EQ(reader.size(), picture.size());
        }
        const std::string tab = ReadBytes(folder / "Plan.tab");
        EXPECT_NE(tab.find(std::string("  File \"") + c.name + "\"\r\n"), std::string::npos) << tab;
        EXPECT_EQ(ReadBytes(folder / "Plan_colourbar.tab"),
                  Joined(WriteColourBarRasterTab("Plan_colourbar.bmp")));
        EXPECT_EQ(QImage(QString::fromStdString(folder / "Plan_colourbar.bmp")).size(), bar.size());

        // Saved again, larger: both files of each pair are the new ones, and nothing else is left.
        PlanFrame larger;
        ASSERT_TRUE(PlanSpanning(10000, 5000).Frame(800, 600, larger));
        const QImage second = Filled(800, 600, qRgb(0, 0, 255));
        const PlanRasterResult again = SavePlanRaster(folder / c.name, second, larger, bar, Utm54, 0x00FFFF);
        ASSERT_TRUE(again.ok) << again.file << ": " << again.reason;
        EXPECT_EQ(FilesIn(folder.Path()), c.files);
        EXPECT_EQ(ReadBytes(folder / "Plan.tab"),
                  Joined(WriteRasterTab(c.name, 800, 600, larger, Utm54, 0x00FFFF)));
        if (c.format) {
            EXPECT_EQ(QImageReader(QString::fromStdString(folder / c.name)).size(), second.size());
        }
    }
}

TEST(PlanRaster, NamesAndFoldersThatCannotBeWrittenAreReportedAndWriteNothingElsewhere)
{
    PlanFrame frame;
    ASSERT_TRUE(PlanSpanning(1000, 1000).Frame(100, 100, frame));
    const QImage picture = Filled(100, 100, qRgb(255, 255, 255));
    const QImage bar = Filled(512, 29, qRgb(0, 0, 0));

    TempFolder folder;
    const PlanRasterResult quoted = SavePlanRaster(folder / "Pl\"an.bmp", picture, frame, bar, Utm54, 0);
    EXPECT_FALSE(quoted.ok);
    EXPECT_NE(quoted.reason.find("double quote"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(folder.Path()));

    const PlanRasterResult gone = SavePlanRaster(folder / "missing/Plan.jpg", picture, frame, bar, Utm54, 0);
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.file, folder / "missing/Plan.jpg");
    EXPECT_TRUE(fs::is_empty(folder.Path()));

    std::string locked = folder / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (QFile probe(QString::fromStdString(locked + "/probe")); probe.open(QIODevice::WriteOnly)) {
        // Running as root, where a read-only folder is written all the same: a file stands where the
        // folder should be.
        probe.remove();
        fs::permissions(locked, fs::perms::owner_all);
        fs::remove(locked);
        WriteBytes(locked, "a file");
    }
    // A picture name that is not an image: the first file written is the table.
    const PlanRasterResult readOnly = SavePlanRaster(locked + "/Plan.png", picture, frame, bar, Utm54, 0);
    EXPECT_FALSE(readOnly.ok);
    EXPECT_EQ(readOnly.file, locked + "/Plan.tab");
    EXPECT_FALSE(readOnly.reason.empty());
    EXPECT_TRUE(readOnly.written.empty());
    if (fs::is_directory(locked)) {
        EXPECT_TRUE(fs::is_empty(locked));
        fs::permissions(locked, fs::perms::owner_all);
    }
    EXPECT_EQ(FilesIn(folder.Path()), std::set<std::string>{"locked"});
}

// A picture and its table replace the old ones together: when the table cannot be put in place the
// old picture stays, not a new picture beside the old table that would place it wrongly.
TEST(PlanRaster, APairThatCannotBePutInPlaceLeavesItsOldFiles)
{
    PlanFrame frame;
    ASSERT_TRUE(PlanSpanning(1000, 1000).Frame(100, 100, frame));
    const QImage picture = Filled(100, 100, qRgb(255, 255, 255));
    const QImage bar = Filled(512, 29, qRgb(0, 0, 0));
    const std::set<std::string> all{"Plan.bmp", "Plan.tab", "Plan_colourbar.bmp", "Plan_colourbar.tab"};
    const struct {
        const char *blocked;                 // a folder where this table should go
        std::set<std::string> kept, renewed; // files as they were, and files written anew
    } cases[] = {
        {"Plan.tab", {"Plan.bmp", "Plan_colourbar.bmp", "Plan_colourbar.tab"}, {}},
        {"Plan_colourbar.tab", {"Plan_colourbar.bmp"}, {"Plan.bmp", "Plan.tab"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blocked);
        TempFolder folder;
        for (const std::string &name : all)
            if (name != c.blocked)
                WriteBytes(folder / name, "old " + name);
        fs::create_directory(folder / c.blocked);
        WriteBytes(folder / c.blocked + "/inside", "x");
        const PlanRasterResult r = SavePlanRaster(folder / "Plan.bmp", picture, frame, bar, Utm54, 0);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.file, folder / c.blocked);
        EXPECT_FALSE(r.reason.empty());
        EXPECT_EQ(r.written.size(), c.renewed.size());
        EXPECT_EQ(FilesIn(folder.Path()), all) << "no hidden folder is left";
        for (const std::string &name : c.kept)
            EXPECT_TRUE(ReadBytes(folder / name) == "old " + name) << name << " was replaced";
        for (const std::string &name : c.renewed)
            EXPECT_TRUE(ReadBytes(folder / name) != "old " + name) << name << " was not written";
    }
}

// A save over an earlier one killed at any step: each picture with its table is one save's, or the
// table is not there yet; a reader of the tables then finds each pair whole.
TEST(PlanRaster, ASaveKilledAtAnyStepLeavesEachPictureWithItsOwnTable)
{
    PlanFrame small, large;
    ASSERT_TRUE(PlanSpanning(1000, 1000).Frame(100, 80, small));
    ASSERT_TRUE(PlanSpanning(20000, 9000).Frame(300, 200, large));
    const QImage first = Filled(100, 80, qRgb(255, 255, 255)), second = Filled(300, 200, qRgb(0, 0, 255));
    const QImage firstBar = Filled(512, 29, qRgb(0, 0, 0)), secondBar = Filled(533, 28, qRgb(9, 9, 9));
    TempFolder folder;
    const std::string chosen = folder / "Plan.bmp";
    const int steps = KillTheSecondSaveAtEachStep(
        folder.Path(), [&] { ASSERT_TRUE(SavePlanRaster(chosen, first, small, firstBar, Utm54, 0).ok); },
        [&] { SavePlanRaster(chosen, second, large, secondBar, Utm54, 0); },
        {"Plan.tab", "Plan_colourbar.tab"});
    if (steps == 0)
        GTEST_SKIP() << "this system lets no process follow its child's steps";
    std::cout << "the save was killed at " << steps << " steps\n";
}
