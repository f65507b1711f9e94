// The project's annotation groups: collection, the combined CSV, the MapInfo export (read back by
// GDAL's ogrinfo), the plan drawing and the merge of annotation files.
#include "model/annotline.h"

#include "core/temporaries.h"
#include "tables/mapinfotab.h"

#include "tests/support/killedwriters.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/tables/ogrinfo.h"

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

std::string ReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int CountOf(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::unique_ptr<annot> Member(const std::string &line, int32_t station, uint8_t type, int16_t index,
                              float east, float north, int16_t trans = 1, int32_t fg = 0, int32_t bg = 0,
                              const std::string &comment = "c")
{
    return std::make_unique<annot>(line, station, 100, east, north, false, type, 90, 0, index, 200, 50, 100,
                                   trans, 2, bg, fg, comment);
}

// A map of the export cases: "F2" as a line through three members, "F7" with one member, "E0" with
// a transparent and a filled ellipse, a conductor and a rectangle of group 0.
AnnotMap ExportCases()
{
    AnnotMap map;
    std::vector<std::unique_ptr<annot>> a, b;
    a.push_back(Member("L100", 10, 1, 2, 1000, 5000));
    a.push_back(Member("L100", 20, 2, 0, 1100, 5100, 1, 0x0000FF, 0, "loose"));
    a.push_back(Member("L100", 30, 2, 0, 1150, 5150, 0, 0x0000FF, 0x00FF00, "He said \"stop\", then left"));
    b.push_back(Member("L200", 10, 1, 2, 1200, 5200));
    b.push_back(Member("L200", 20, 1, 2, 1300, 5300));
    b.push_back(Member("L200", 30, 1, 7, 1400, 5400));
    b.push_back(Member("L200", 40, 0, 0, 1500, 5500));
    b.push_back(Member("L200", 50, 3, 0, 1600, 5600));
    map.SetLine(0, std::move(a));
    map.SetLine(1, std::move(b));
    return map;
}

const char *const MgaCoordSys = "CoordSys Earth Projection 8, 116, \"m\", 147, 0, 0.9996, 500000, 10000000";

} // namespace

TEST(AnnotMapGroups, KeysMembersAndTheGroupList)
{
    AnnotMap map = ExportCases();
    std::vector<std::string> keys;
    for (const auto &[key, members] : map.annotMapList)
        keys.push_back(key + ":" + std::to_string(members.size()));
    EXPECT_EQ(keys, (std::vector<std::string>{"C0:1", "E0:2", "F2:3", "F7:1", "R0:1"}));
    // Members in the order of their lines.
    EXPECT_EQ(map.annotMapList["F2"][0]->Line, "L100");
    EXPECT_EQ(map.GroupList(),
              (std::vector<std::pair<std::string, std::string>>{{"F2", "c (3)"}, {"F7", "c (1)"}}));

    map.SetLine(0, {}); // the line now holds nothing: only its members go
    EXPECT_EQ(map.annotMapList["F2"].size(), 2u);
    EXPECT_EQ(map.MemberCount(), 5);
    map.Clear();
    EXPECT_EQ(map.annotMapList.size(), 5u); // the keys stay
    EXPECT_EQ(map.MemberCount(), 0);
    EXPECT_TRUE(map.GroupList().empty());
    EXPECT_EQ(AnnotGroupNumber("F"), 0);
    EXPECT_EQ(AnnotGroupNumber("Fx"), 0);
    EXPECT_EQ(AnnotGroupNumber("E12"), 12);
}

TEST(AnnotMapGroups, AnEditedLineUpdatedFromMemoryEqualsReadingItsFile)
{
    TempFolder dir;
    ScriptedInteraction ui;
    AnnotLine line("L1");
    line.Add("", 10, 100, 1000.7f, 5000.2f, false, 1, 90, 0, 3, 1, 1, 1, 1, 1, 0, 0, "a \"q\", b");
    line.Add("", 20, 100, 1001, 5001, false, 0, 90, 0, 0, 1, 1, 1, 1, 1, 0, 0xFF0000, "b");
    line.Add("", 30, 100, 1002, 5002, true, 2, 90, 0, 3, 1, 1, 1, 1, 1, 0, 0, "c");
    line.SelectAt(30, 100);
    line.DeleteSelected();
    const std::string path = dir / "L1.cdi-annotation.csv";
    ASSERT_TRUE(line.SaveCSV(path));
    AnnotMap fromFile, fromMemory;
    fromFile.CollectFile(4, path, "L1.cdi-annotation.csv");
    fromMemory.SetLineFrom(4, line, "L1.cdi-annotation.csv");
    ASSERT_EQ(fromFile.MemberCount(), 2);
    EXPECT_EQ(fromFile.annotMapList["F3"][0]->East, 1000); // whole numbers, as in the file
    const std::string a = dir / "a.csv", b = dir / "b.csv";
    ASSERT_TRUE(fromFile.SaveCSV(a));
    ASSERT_TRUE(fromMemory.SaveCSV(b));
    EXPECT_EQ(ReadText(a), ReadText(b));
    EXPECT_NE(ReadText(a).find("L1.cdi-annotation.csv,10, 100,  1000,   5000,F,090,000,3,"),
              std::string::npos);
}

TEST(AnnotMapExport, GroupingQuotingAndBrushesInMifMidAndCsv)
{
    TempFolder dir;
    ScriptedInteraction ui;
    std::filesystem::create_directory(dir / "out");
    const AnnotMap map = ExportCases();
    ASSERT_TRUE(map.ExportMIF(dir / "out/Annot.tab", MgaCoordSys));
    // Everything beside the chosen table.
    for (const char *ext : {".tab", ".mif", ".mid", ".csv", ".dat", ".map", ".id"})
        EXPECT_TRUE(std::filesystem::exists(dir / ("out/Annot" + std::string(ext)))) << ext;
    const std::string mif = ReadText(dir / "out/Annot.mif");
    const std::string mid = ReadText(dir / "out/Annot.mid");
    const std::string csv = ReadText(dir / "out/Annot.csv");
    EXPECT_EQ(mif.rfind("Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\nCoordSys Earth", 0),
              0u);
    EXPECT_EQ(CountOf(mif, "Pline 3\r\n"), 1);              // F2 with three members
    EXPECT_EQ(CountOf(mif, "Point "), 2);                   // F7 with one member, the conductor
    EXPECT_EQ(CountOf(mif, "Ellipse "), 2);                 // E0 per member
    EXPECT_EQ(CountOf(mif, "Rect "), 1);                    // R0
    EXPECT_EQ(CountOf(mif, "    Brush (1,16711680,0)"), 1); // transparent: no fill, colours as 0xRRGGBB
    EXPECT_EQ(CountOf(mif, "    Brush (2,16711680,65280)"), 1);
    EXPECT_EQ(CountOf(mid, "\r\n"), 6);
    EXPECT_NE(
        mid.find(
            "\"He said \"\"stop\"\", then left\",\"L100\",30,100,1150,5150,\"Ellipse\",90,0,0,200,50,100,0,"
            "2,65280,255"),
        std::string::npos);
    // Members of the line group have no CSV rows.
    EXPECT_EQ(CountOf(csv, "\r\n"), 6);
    EXPECT_EQ(CountOf(csv, ",F,090,000,2,"), 0);
    EXPECT_EQ(CountOf(csv, ",F,090,000,7,"), 1);
    EXPECT_EQ(CountOf(csv, "\"He said \"\"stop\"\", then left\""), 1);
    EXPECT_TRUE(ui.Log().empty());
}

TEST(AnnotMapExport, GdalReadsTheMifAndTheTab)
{
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    TempFolder dir;
    ScriptedInteraction ui;
    const AnnotMap map = ExportCases();
    ASSERT_TRUE(map.ExportMIF(dir / "Annot.tab", MgaCoordSys));
    for (const char *ext : {".mif", ".tab"}) {
        SCOPED_TRACE(ext);
        const OgrInfo info = RunOgrinfo(dir / ("Annot" + std::string(ext)));
        ASSERT_TRUE(info.ran);
        EXPECT_EQ(info.features, 6);
        EXPECT_EQ(info.fieldLines.size(), 17u) << info.text;
        EXPECT_NE(info.text.find("Comment (String) = He said \"stop\", then left"), std::string::npos)
            << info.text;
        EXPECT_EQ(CountOf(info.text, "LINESTRING ("), 1) << info.text;
        // The TAB holds the line group and one position per other member; GDAL reads the MIF's ellipses
        // and rectangles as outlines.
        if (std::string(ext) == ".tab") {
            EXPECT_EQ(info.vertices, 3 + 5);
        }
        EXPECT_NE(info.text.find("TYPE (String) = Rectangle"), std::string::npos);
        EXPECT_NE(info.text.find("FGColour (Integer) = 255"), std::string::npos);
        EXPECT_NE(info.text.find("Transverse"), std::string::npos);
    }
    const OgrInfo mif = RunOgrinfo(dir / "Annot.mif");
    EXPECT_NE(mif.text.find("Comment: String (100.0)"), std::string::npos);
    EXPECT_NE(mif.text.find("Line: String (10.0)"), std::string::npos);
    EXPECT_NE(mif.text.find("East: Real"), std::string::npos);
}

// A failure is reported and the other outputs are still written; the interchange file and its data
// file only together, so that a new one never stands beside an old other (it may stand alone until
// the switch is completed, or be gone: a reader then finds no file rather than a mixed pair).
TEST(AnnotMapExport, FailuresAreReportedAndTheOthersStillWritten)
{
    const AnnotMap map = ExportCases();
    const struct {
        const char *blocked, *other;
    } cases[] = {{"Annot.mid", "Annot.mif"}, {"Annot.mif", "Annot.mid"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blocked);
        TempFolder dir;
        ScriptedInteraction ui;
        WriteBytes(dir / c.other, "old");
        std::filesystem::create_directory(dir / c.blocked); // a folder where the file should go
        WriteBytes(dir / c.blocked + "/inside", "x");
        EXPECT_FALSE(map.ExportMIF(dir / "Annot.tab", MgaCoordSys));
        EXPECT_TRUE(ui.Saw(c.blocked));
        EXPECT_TRUE(!std::filesystem::exists(dir / c.other) || ReadBytes(dir / c.other) == "old");
        EXPECT_TRUE(std::filesystem::exists(dir / "Annot.tab"));
        EXPECT_TRUE(std::filesystem::exists(dir / "Annot.csv"));
    }

    TempFolder dir;
    ScriptedInteraction again;
    EXPECT_FALSE(map.ExportMIF(dir / "missing/Annot.tab", MgaCoordSys));
    EXPECT_GE(again.Texts("error").size(), 3u); // the pair, the CSV and the table each named
    EXPECT_FALSE(map.SaveCSV(dir / "missing/_Annotation.csv"));
}

TEST(AnnotMapExport, TextsAreWrittenInTheCodePageTheMifDeclares)
{
    TempFolder dir;
    ScriptedInteraction ui;
    AnnotMap map;
    std::vector<std::unique_ptr<annot>> a;
    a.push_back(Member("L\xC3\xB6"
                       "100",
                       10, 0, 0, 1000, 5000, 1, 0, 0,
                       "Bohrloch \xC3\xA4 \xE2\x82\xAC"
                       "5"));
    a.push_back(Member("L100", 20, 0, 0, 1100, 5100, 1, 0, 0, "alt \xE4")); // a file from Windows
    map.SetLine(0, std::move(a));
    ASSERT_TRUE(map.ExportMIF(dir / "Annot.tab", MgaCoordSys));
    const std::string mid = ReadText(dir / "Annot.mid");
    EXPECT_NE(mid.find("\"Bohrloch \xE4 \x80"
                       "5\",\"L\xF6"
                       "100\""),
              std::string::npos)
        << mid;
    EXPECT_NE(mid.find("\"alt \xE4\""), std::string::npos) << mid;
    EXPECT_EQ(mid.find("\xC3"), std::string::npos) << "no UTF-8 under a Windows-1252 header";
    EXPECT_NE(ReadText(dir / "Annot.mif").find("Charset \"WindowsLatin1\""), std::string::npos);
    EXPECT_TRUE(ui.Log().empty());

    // A character the code page lacks is said, naming the file.
    AnnotMap far;
    std::vector<std::unique_ptr<annot>> b;
    b.push_back(Member("L100", 10, 0, 0, 1000, 5000, 1, 0, 0, "\xE6\xBC\xA2"));
    far.SetLine(0, std::move(b));
    ASSERT_TRUE(far.ExportMIF(dir / "Far.tab", MgaCoordSys));
    EXPECT_NE(ReadText(dir / "Far.mid").find("\"?\""), std::string::npos);
    ASSERT_EQ(ui.Texts("warning").size(), 1u);
    EXPECT_NE(ui.Texts("warning")[0].find("Far.mid"), std::string::npos) << ui.Texts("warning")[0];
    EXPECT_NE(ui.Texts("warning")[0].find("Far.tab"), std::string::npos) << ui.Texts("warning")[0];
}

TEST(AnnotMapExport, LineNamesAreWrittenWhole)
{
    TempFolder dir;
    ScriptedInteraction ui;
    const std::string name = "L1030.cdi-annotation.csv"; // the label a collected line carries
    AnnotMap map;
    std::vector<std::unique_ptr<annot>> a;
    a.push_back(Member(name, 10, 0, 0, 1000, 5000));
    a.push_back(Member(name, 20, 1, 4, 1100, 5100));
    a.push_back(Member(name, 30, 1, 4, 1200, 5200));
    map.SetLine(0, std::move(a));
    ASSERT_TRUE(map.ExportMIF(dir / "Annot.tab", MgaCoordSys));
    EXPECT_NE(ReadText(dir / "Annot.mif").find("  Line Char(24)\r\n"), std::string::npos);
    EXPECT_EQ(CountOf(ReadText(dir / "Annot.mid"), ",\"" + name + "\","), 2); // the point and the line group
    TabGrid back(dir / "Annot.tab", true, false, false, false, false, false);
    ASSERT_EQ(back.Features.size(), 2u);
    for (const auto &feature : back.Features) {
        ASSERT_GE(feature->texts.size(), 2u);
        EXPECT_EQ(feature->texts[1], name);
    }
    EXPECT_TRUE(ui.Log().empty());
}

TEST(AnnotMapExport, WithoutACoordinateSystemNothingIsWritten)
{
    TempFolder dir;
    for (const char *coordSys : {"", "   ", "Earth Projection 8, 116"}) {
        SCOPED_TRACE(coordSys);
        ScriptedInteraction ui;
        EXPECT_FALSE(ExportCases().ExportMIF(dir / "Annot.tab", coordSys));
        ASSERT_EQ(ui.Texts("error").size(), 1u);
        EXPECT_NE(ui.Texts("error")[0].find("Annot.tab"), std::string::npos);
        EXPECT_NE(ui.Texts("error")[0].find("coordinate system"), std::string::npos);
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "no file with positions in no projection";
    }
}

TEST(AnnotMapPlan, GroupsDrawAsLinesAndOthersAsCircles)
{
    AnnotMap map;
    std::vector<std::unique_ptr<annot>> m;
    m.push_back(Member("L", 1, 1, 3, 100, 900, 1, 0x0000FF)); // red
    m.push_back(Member("L", 2, 1, 3, 900, 900, 1, 0xFF0000)); // blue
    m.push_back(Member("L", 3, 1, 3, 900, 100, 1, 0x00FF00)); // green
    m.push_back(Member("L", 4, 0, 0, 500, 500, 1, 0x0000FF, 0x00FF00));
    m.push_back(Member("L", 5, 0, 0, NullValue, 500, 1, 0x0000FF, 0x00FF00)); // no position: not drawn
    map.SetLine(0, std::move(m));
    MinMaxMap extents;
    extents[0].Add(0);
    extents[0].Add(1000);
    extents[1].Add(0);
    extents[1].Add(1000);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        map.DrawOnPlan(painter, extents, 100, 100);
    }
    // Each segment in the colour of the member it ends at.
    EXPECT_EQ(image.pixel(50, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(90, 50), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(50, 50), qRgb(0, 255, 0)); // the circle's fill
    EXPECT_EQ(image.pixel(50 + 12, 50), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 50), qRgb(255, 255, 255));
}

// Circles are copied into the picture's pixels where the painter would only copy them too; a painter
// with a clip draws each through itself. Both pictures must agree, overlaps, edges and the lines of
// the groups drawn between them included.
TEST(AnnotMapPlan, CopiedCirclesMatchPaintedOnes)
{
    AnnotMap map;
    const int32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0xFFFFFF};
    for (int line = 0; line < 4; ++line) {
        std::vector<std::unique_ptr<annot>> m;
        for (int k = 0; k < 30; ++k) {
            const float east = static_cast<float>(-40 + k * 37 % 1080),
                        north = static_cast<float>(k * 53 % 1040 - 20);
            const auto type = static_cast<uint8_t>(k % 4);
            m.push_back(Member("L" + std::to_string(line), k, type,
                               static_cast<int16_t>(k % 3 == 0 ? 1 + k % 2 : 0), east, north, 1,
                               colours[(k + line) % 5], colours[(k * 3 + line) % 5]));
        }
        map.SetLine(line, std::move(m));
    }
    MinMaxMap extents;
    extents[0].Add(0);
    extents[0].Add(1000);
    extents[1].Add(0);
    extents[1].Add(1000);
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage copied(160, 120, format), painted(160, 120, format);
        for (QImage *image : {&copied, &painted}) {
            image->fill(Qt::white);
            QPainter painter(image);
            if (image == &painted)
                painter.setClipRect(image->rect());
            map.DrawOnPlan(painter, extents, image->width(), image->height());
        }
        EXPECT_EQ(copied, painted) << format;
    }
}

TEST(AnnotMerge, HeaderOnceAndDataRowsCounted)
{
    TempFolder dir;
    std::vector<std::string> files;
    for (int f = 0; f < 3; ++f) {
        std::string text = std::string(AnnotationCSVHeader) + "\r\n";
        for (int r = 0; r < 10; ++r)
            text +=
                "L" + std::to_string(f) + "," + std::to_string(r) + ",1,2,3,F,90,0,0,5,5,5,1,1,0,0,\"c\"\r\n";
        files.push_back(dir / ("f" + std::to_string(f) + "-annotation.csv"));
        WriteBytes(files.back(), text);
    }
    files.insert(files.begin() + 1, dir / "gone.csv");
    int records = -1;
    std::string error;
    ASSERT_TRUE(MergeAnnotationFiles(files, dir / "Korvel_annotation.csv", records, error));
    EXPECT_EQ(records, 30); // the data rows written; headers are not records
    const std::string merged = ReadText(dir / "Korvel_annotation.csv");
    EXPECT_EQ(CountOf(merged, "\r\n"), 31);
    EXPECT_EQ(CountOf(merged, "Line, Stn"), 1);
    EXPECT_FALSE(MergeAnnotationFiles(files, dir / "missing/x.csv", records, error));
    EXPECT_NE(error.find("missing/x.csv"), std::string::npos);
}

// Each annotation file written over an earlier one, its writer killed as it renames the new file over
// the old: the next write leaves nothing beside the file, and no other name shows while it writes.
TEST(AnnotFiles, AWriterKilledAtTheRenameLeavesNothingTheNextWriteKeeps)
{
    ScriptedInteraction ui;
    const std::string rows =
        std::string(AnnotationCSVHeader) + "\r\nL1,10,1,2,3,F,90,0,0,5,5,5,1,1,0,0,\"c\"\r\n";
    struct Writer {
        const char *what;
        const char *name;
        std::function<bool(const std::string &path)> write;
    };
    const std::vector<Writer> writers = {
        {"a line's annotations", "L1.cdi-annotation.csv",
         [](const std::string &path) {
             AnnotLine line("L1");
             line.Add("", 10, 100, 1000, 5000, false, 1, 90, 0, 3, 1, 1, 1, 1, 1, 0, 0, "a");
             return line.SaveCSV(path);
         }},
        {"the combined file", "Korvel_annotation_all.csv",
         [](const std::string &path) { return ExportCases().SaveCSV(path); }},
        {"the merged file", "Korvel_annotation.csv",
         [](const std::string &path) {
             int records = 0;
             std::string error;
             return MergeAnnotationFiles({TargetFolder(path) + "/in-annotation.csv"}, path, records, error);
         }},
    };
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.what);
        TempFolder dir;
        WriteBytes(dir / "in-annotation.csv", rows);
        ExpectKilledAtRenameLeavesNothing(dir.Path(), w.name, w.write);
    }
}
