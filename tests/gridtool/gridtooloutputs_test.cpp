// The grid tool's outputs without a window: their names beside the grid, trimmed and shifted copies,
// station files along survey lines, the details report and the raw-record dumps.

#include "gridtool/gridtooloutputs.h"

#include "grids/griddatadb.h"
#include "grids/polygoncells.h"
#include "tables/mapinfotab.h"
#include "tests/grids/polygontables.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QFile>

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using gridtest::Box;
using gridtest::Region;
using gridtest::WriteMif;

namespace {

// A grid's name taken apart as the tool takes apart an existing grid's path.
AFile Parts(const std::string &path)
{
    AFile file;
    file.fullPath = path;
    file.folder = path.substr(0, path.rfind('/') + 1);
    file.fileName = path.substr(file.folder.size());
    file.baseName = file.fileName.substr(0, file.fileName.rfind('.'));
    file.extension = file.fileName.substr(file.baseName.size());
    return file;
}

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(GridToolOutputs, NamesStayBesideTheGridAndCarryTheColourOptions)
{
    const AFile mag = Parts("/data/area4_tvh/mag.grd");
    struct Case {
        bool grey, equalised, inverted;
        const char *name;
    };
    for (const Case &c : {Case{true, true, false, "/data/area4_tvh/mag_H_grey.bmp"},
                          Case{true, false, false, "/data/area4_tvh/mag_L_grey.bmp"},
                          Case{false, true, false, "/data/area4_tvh/mag_H.bmp"},
                          Case{false, false, false, "/data/area4_tvh/mag_L.bmp"},
                          Case{false, false, true, "/data/area4_tvh/mag_L_inv.bmp"},
                          Case{true, true, true, "/data/area4_tvh/mag_H_grey_inv.bmp"}})
        EXPECT_EQ(SavedImageName(mag, c.grey, c.equalised, c.inverted), c.name);
    EXPECT_EQ(ShiftedGridName(mag), "/data/area4_tvh/mag.grd_ORI_MOVED.grd");
    EXPECT_EQ(TrimmedGridName(mag, 20), "/data/area4_tvh/mag_LRTrim_20.grd");

    struct ClipCase {
        const char *grid;
        bool autoNames;
        const char *name;
    };
    for (const ClipCase &c : {ClipCase{"/data/area4_tvh/mag.grd", true, "/data/area4_tvh/mag4_tvhC.grd"},
                              ClipCase{"/data/area4_tvh/mag.grd", false, "/data/area4_tvh/mag_CLIP.grd"},
                              ClipCase{"/data/area_tvh/mag.grd", true, "/data/area_tvh/mag_CLIP.grd"},
                              // The last digit lies in a folder above: the suffix ends at its folder's end.
                              ClipCase{"/data/2024/survey/mag.grd", true, "/data/2024/survey/mag4C.grd"},
                              // Any extension is taken off whole, not four characters.
                              ClipCase{"/data/area4_tvh/mag.ers", false, "/data/area4_tvh/mag_CLIP.grd"},
                              ClipCase{"/data/b7/mag.g", true, "/data/b7/mag7C.grd"}})
        EXPECT_EQ(ClipGridName(Parts(c.grid), c.autoNames), c.name) << c.grid;

    for (const auto &[text, margin] :
         std::vector<std::pair<std::string, int>>{{"20", 20}, {"0", 0}, {"-3", -3}, {"abc", 0}, {"", 0}})
        EXPECT_EQ(WholeNumberOrZero(text), margin) << text;
}

TEST(GridToolOutputs, TrimmedCopyBlanksTheMarginColumnsOfEveryRowOnly)
{
    TempFolder folder;
    const std::string source = folder / "mag.grd";
    ASSERT_TRUE(WriteGeosoftGrid(source, 30, 4, 1000, 2000, 10, [](int c, int r) { return c + 100.0f * r; }));
    const std::string before = ReadAll(source);
    ScriptedInteraction ui;
    struct Case {
        int margin;
        int blankLeft, blankRight; // columns blanked at each side
    };
    for (const Case &c :
         {Case{5, 5, 5}, Case{1, 1, 1}, Case{15, 15, 15}, Case{20, 30, 30}, Case{40, 30, 30}}) {
        const std::string out = TrimmedGridName(AFile(source, ""), c.margin);
        ASSERT_TRUE(WriteTrimmedCopy(source, c.margin, out)) << c.margin;
        GridDataDB trimmed(out, true);
        ASSERT_TRUE(trimmed.Loaded);
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 30; ++col) {
                const bool blank = col < c.blankLeft || col >= 30 - c.blankRight;
                EXPECT_EQ(trimmed.IsValid(trimmed.GetCell(col, r)), !blank) << c.margin << " " << col;
                if (!blank) {
                    EXPECT_EQ(trimmed.GetCell(col, r), col + 100.0f * r);
                }
            }
    }
    // A margin of nothing writes nothing.
    for (int margin : {0, -2}) {
        const std::string out = folder / ("none" + std::to_string(margin) + ".grd");
        EXPECT_FALSE(WriteTrimmedCopy(source, margin, out));
        EXPECT_FALSE(fs::exists(out));
    }
    EXPECT_EQ(ReadAll(source), before) << "the source grid is never changed";
}

TEST(GridToolOutputs, ShiftedCopyMovesOnlyTheCopyAndAFullFolderLeavesNothing)
{
    TempFolder folder;
    const std::string source = folder / "mag.grd";
    ASSERT_TRUE(
        WriteGeosoftGrid(source, 6, 5, 1000, 2000, 10, [](int c, int) { return static_cast<float>(c); }));
    ScriptedInteraction ui;
    GridDataDB shown(source, true);
    shown.ComputeMinMax();
    const std::string out = ShiftedGridName(shown.FileParts);
    // Twice: each copy lies the offset north of the grid as read, never twice the offset.
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(WriteShiftedCopy(shown, 25.0, out));
        EXPECT_EQ(shown.YOrigin, 2000.0);
        GridDataDB copy(out, true);
        EXPECT_EQ(copy.YOrigin, 2025.0);
        EXPECT_EQ(copy.XOrigin, 1000.0);
        EXPECT_EQ(copy.GetCell(3, 2), 3.0f);
    }
    // A folder that cannot hold the file: the message names it, and no file or remnant is left.
    const std::string blocked = folder / "mag.grd/sub/out.grd";
    EXPECT_FALSE(WriteShiftedCopy(shown, 25.0, blocked));
    EXPECT_TRUE(ui.Saw(blocked));
    EXPECT_FALSE(WriteTrimmedCopy(source, 2, blocked));
    EXPECT_EQ(shown.YOrigin, 2000.0);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator{}), 2);
}

TEST(GridToolOutputs, StationAnswersAreCheckedWithTheirOwnMessages)
{
    struct Case {
        const char *direction, *lineSpacing, *stationSpacing, *start, *problem;
        bool northSouth;
    };
    for (const Case &c :
         {Case{"NS", "200", "50", "529000", "", true}, Case{"ew", "100", "25", "6000000", "", false},
          Case{" Ew ", "100", "25", "1", "", false},
          Case{"NE", "200", "50", "529000", "Incorrect line direction - must be NS or EW!", true},
          Case{"NS", "0", "50", "529000", "Incorrect line spacing - must be positive integer", true},
          Case{"NS", "2.5", "50", "529000", "Incorrect line spacing - must be positive integer", true},
          Case{"NS", "200", "-50", "529000", "Incorrect station spacing - must be positive integer", true},
          Case{"NS", "200", "50", "abc", "Incorrect Start Line - must be positive integer", true}}) {
        StationLines lines;
        EXPECT_EQ(CheckStationAnswers(c.direction, c.lineSpacing, c.stationSpacing, c.start, lines),
                  c.problem)
            << c.direction << " " << c.lineSpacing << " " << c.stationSpacing << " " << c.start;
        if (!*c.problem) {
            EXPECT_EQ(lines.northSouth, c.northSouth);
        }
    }
}

class StationFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cells of 50 m from East 528800 to 529500 and North 7000000 to 7000400; cell (c, r) holds c + 10 r.
        for (const char *name : {"mag.grd", "rad.grd"})
            ASSERT_TRUE(WriteGeosoftGrid(folder / name, 15, 9, 528800, 7000000, 50,
                                         [](int c, int r) { return c + 10.0f * r; }));
        // One block from west of the grid to East 529050, reaching past its northern edge; one around 529400.
        WriteMif(tablePath, {Region{{Box(528550, 7000090, 529050, 7000900)}, "A", 1},
                             Region{{Box(529390, 7000140, 529410, 7000260)}, "B", 2}});
        std::string problem;
        table = OpenPolygonTable(tablePath, problem);
        ASSERT_TRUE(table) << problem;
    }
    TempFolder folder;
    const std::string tablePath = folder / "blocks.mif";
    std::unique_ptr<TabGrid> table;
    ScriptedInteraction ui;
};

TEST_F(StationFiles, LinesFromTheStartLineHoldTheStationsInsideThePolygonsOnTheGrid)
{
    GridDataDB mag(folder / "mag.grd", true);
    const std::vector<StationFile> files = StationFilesOf(mag, *table, StationLines{true, 200, 50, 528600});
    // Lines from 528600 (west of the grid) every 200 m below the grid's last East 529500: 528600 lies off
    // the grid and 529200 outside the polygons, so neither gives a file.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, folder / "mag_528800E.stn");
    EXPECT_EQ(files[1].name, folder / "mag_529000E.stn");
    EXPECT_EQ(files[2].name, folder / "mag_529400E.stn");
    // Stations every 50 m from North 7000000 below the last row's 7000400: block A holds 7000100 to
    // 7000350, block B 7000150 to 7000250.
    EXPECT_EQ(files[1].stations, 6);
    EXPECT_EQ(files[1].text.substr(0, 82), "  7000100 529000.0 7000100.0    24.0000\r\n"
                                           "  7000150 529000.0 7000150.0    34.0000\r\n");
    EXPECT_EQ(files[2].stations, 3);
    for (const StationFile &f : files)
        EXPECT_EQ(f.text.find("e+32"), std::string::npos) << f.name;

    // East-west lines: the files are named by their North; stations are Easts.
    const std::vector<StationFile> ew = StationFilesOf(mag, *table, StationLines{false, 100, 100, 7000000});
    ASSERT_FALSE(ew.empty());
    EXPECT_EQ(ew.front().name, folder / "mag_7000100N.stn");
    EXPECT_EQ(ew.front().stations, 3);
    EXPECT_EQ(ew.front().text.substr(0, 41), "   528800 528800.0 7000100.0    20.0000\r\n");
}

TEST_F(StationFiles, EachGridKeepsItsOwnSetAndAFailedSetLeavesNothing)
{
    GridDataDB mag(folder / "mag.grd", true), rad(folder / "rad.grd", true);
    const StationLines lines{true, 200, 50, 528600};
    std::string problem;
    std::vector<StationFile> magFiles = StationFilesOf(mag, *table, lines);
    ASSERT_TRUE(WriteStationFiles(magFiles, problem)) << problem;
    ASSERT_TRUE(WriteStationFiles(StationFilesOf(rad, *table, lines), problem)) << problem;
    for (const char *name : {"mag_528800E.stn", "mag_529400E.stn", "rad_528800E.stn", "rad_529400E.stn"})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_EQ(ReadAll(folder / "mag_528800E.stn"), magFiles[0].text);

    // The second file's folder cannot be made: the first file of the set is taken back.
    magFiles[0].name = folder / "fresh.stn";
    magFiles[1].name = folder / "mag.grd/x.stn";
    EXPECT_FALSE(WriteStationFiles(magFiles, problem));
    EXPECT_NE(problem.find("mag.grd/x.stn"), std::string::npos) << problem;
    EXPECT_FALSE(fs::exists(folder / "fresh.stn"));

    // A set over older station files that fails at its last file (its folder cannot be made, or a
    // folder stands in its place) leaves the older files as they were, and nothing beside them.
    fs::create_directory(folder / "blocked.stn");
    const std::vector<std::string> before = FolderNames(folder.Path());
    for (const std::string &last : {folder / "mag.grd/x.stn", folder / "blocked.stn"}) {
        SCOPED_TRACE(last);
        std::vector<StationFile> again = StationFilesOf(mag, *table, lines);
        ASSERT_GE(again.size(), 2u);
        for (StationFile &f : again)
            f.text = "new\r\n";
        again.back().name = last;
        EXPECT_FALSE(WriteStationFiles(again, problem));
        EXPECT_NE(problem.find(last), std::string::npos) << problem;
        EXPECT_NE(problem.find("No station file of the set was replaced."), std::string::npos) << problem;
        EXPECT_EQ(ReadAll(folder / "mag_528800E.stn"), magFiles[0].text);
        EXPECT_EQ(FolderNames(folder.Path()), before);
    }
}

// A station file that is a link to a file elsewhere stays a link; the file it leads to is written.
TEST_F(StationFiles, AStationFileThatIsALinkIsWrittenWhereItLeads)
{
    fs::create_directories(folder / "shared");
    fs::create_symlink("shared/a.stn", folder / "a.stn");
    WriteBytes(folder / "shared/a.stn", "old\r\n");
    std::string problem;
    ASSERT_TRUE(WriteStationFiles({{folder / "a.stn", "new\r\n", 1}}, problem)) << problem;
    EXPECT_TRUE(fs::is_symlink(folder / "a.stn"));
    EXPECT_EQ(ReadAll(folder / "shared/a.stn"), "new\r\n");
    EXPECT_EQ(FolderNames(folder / "shared"), std::vector<std::string>{"a.stn"});
}

TEST_F(StationFiles, DetailsReadTheSameTwiceAndCountTheCellsInsideThePolygons)
{
    GridDataDB mag(folder / "mag.grd", true);
    const std::vector<std::string> once = GridDetailsLines({&mag}, tablePath);
    EXPECT_EQ(GridDetailsLines({&mag}, tablePath), once);
    ASSERT_FALSE(once.empty());
    EXPECT_EQ(once.front(), "GRID DETAILS - DOUBLE CLICK TO HIDE");
    const auto at = std::find(once.begin(), once.end(), "INSIDE POLYGTON STATISTICS");
    ASSERT_NE(at, once.end());
    EXPECT_EQ(*(at + 1), tablePath);
    // Each cell inside either block counted once, as the point test of each polygon finds them.
    auto inside = mag.InsidePolygonStats(tablePath, true);
    ASSERT_TRUE(inside);
    int64_t counted = 0;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 15; ++c)
            for (const auto &polygon : table->Features)
                if (polygon->ContainsPoint(528800 + 50.0 * c, 7000000 + 50.0 * r)) {
                    ++counted;
                    break;
                }
    EXPECT_EQ(inside->Count(), counted);
    EXPECT_GE(counted, 10);

    // An overlay that no longer exists: the grid reports alone.
    const std::vector<std::string> plain = GridDetailsLines({&mag}, folder / "gone.tab");
    EXPECT_EQ(std::find(plain.begin(), plain.end(), "INSIDE POLYGTON STATISTICS"), plain.end());
    EXPECT_LT(plain.size(), once.size());
}

TEST(GridToolOutputs, RecordDumpsShowTheFirstRecordsOfTheFile)
{
    TempFolder folder;
    const std::string path = folder / "raw.grd";
    const float values[] = {1.5f, -2.0f, std::numeric_limits<float>::quiet_NaN()};
    const int32_t number = 123456;
    std::string bytes(reinterpret_cast<const char *>(values), sizeof values);
    bytes.append(reinterpret_cast<const char *>(&number), 4);
    bytes += "xy"; // half a record: left out
    WriteBytes(path, bytes);
    ScriptedInteraction ui;
    std::vector<std::string> lines;
    ASSERT_TRUE(RecordDumpLines(path, RecordDump::Floats, lines));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], path);
    EXPECT_EQ(lines[1], "Float Record      1:      0: 1.5");
    EXPECT_EQ(lines[2], "Float Record      2:      1: -2");
    EXPECT_EQ(lines[3], "Float Record      3:      2: NAN");
    EXPECT_EQ(lines[5], "EOF:");
    ASSERT_TRUE(RecordDumpLines(path, RecordDump::FloatOffsets, lines));
    EXPECT_EQ(lines[1], "Float Record      2:      4: -2");
    ASSERT_TRUE(RecordDumpLines(path, RecordDump::Integers, lines));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "Float Record      4:     12: 123456");
    EXPECT_FALSE(RecordDumpLines(folder / "missing.grd", RecordDump::Floats, lines));
    EXPECT_TRUE(ui.Saw("Can't perform one of the following file operations: Open, Seek, Read, Close."));
}
