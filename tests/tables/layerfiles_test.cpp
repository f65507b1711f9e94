// Layer files from the two foreign model formats, names made from file text, the file lists of the
// tools and the copy without sequential repeats.

#include "tables/layerfiles.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A MODCON record of the given number of fields: East in 2, North/Station in 3, layer tops in 5..,
// bottoms in 33.., conductivities in 61.., RLs in 89...
std::string ModconLine(size_t fields, const std::string &conductivity0 = "20")
{
    std::vector<std::string> f(fields, "0");
    f[2] = "500100.5";
    f[3] = "7000200.0";
    for (int k = 0; k < 27 && 89 + k < static_cast<int>(fields); ++k) {
        f[static_cast<size_t>(5 + k)] = std::to_string(10 * k) + ".7";
        f[static_cast<size_t>(33 + k)] = std::to_string(10 * k + 12) + ".9";
        f[static_cast<size_t>(61 + k)] = "50";
        f[static_cast<size_t>(89 + k)] = std::to_string(300 - 10 * k);
    }
    f[61] = conductivity0;
    std::string line;
    for (size_t i = 0; i < fields; ++i)
        line += (i ? "," : "") + f[i];
    return line + "\r\n";
}

Lines FileLines(const std::string &path)
{
    Lines lines;
    std::string text = ReadBytes(path), line;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

} // namespace

TEST(ModconImport, OnlyRecordsOf118FieldsGiveTheirTwentySevenLayers)
{
    TempFolder dir;
    WriteBytes(dir / "short.xyz", ModconLine(117) + ModconLine(119) + "header text\r\n");
    EXPECT_TRUE(ModconLayerRows(dir / "short.xyz").empty());

    struct Case {
        std::string conductivity;
        std::string resistivity;
    };
    for (const Case &c : {Case{"20", "50.000"}, Case{"0", "100000.000"}, Case{"abc", "100000.000"}}) {
        WriteBytes(dir / "one.xyz", ModconLine(117) + ModconLine(118, c.conductivity) + ModconLine(119));
        const Lines rows = ModconLayerRows(dir / "one.xyz");
        ASSERT_EQ(rows.size(), 27u) << c.conductivity;
        // Station and North both from field 3; thickness = whole bottom - whole top + 4.
        EXPECT_EQ(rows[0], "7000200.0,500100.5,7000200.0,300," + c.resistivity + ",16,1");
        EXPECT_EQ(rows[26], "7000200.0,500100.5,7000200.0,40,20.000,16,27");
    }
    EXPECT_EQ(ModconLayerFile("/data/survey/AB12345678.xyz"), "/data/survey/Line_AB123.lay");
    EXPECT_EQ(ModconLayerFile("/data/x.xyz"), "/data/Line_x.lay");
}

TEST(GpxImport, EachLayerFollowedByOneOfItsStationGivesARow)
{
    TempFolder dir;
    // Fields: 1 conductivity, 2 layer elevation, 3 station key, 4 East, 5 line, 6 North, 7 RL.
    std::string text;
    for (int layer = 0; layer < 30; ++layer)
        text += "x,10," + std::to_string(300 - 5 * layer) + ".5,S1,401216.6,1001,7000000.0,310.5\r\n";
    for (int layer = 0; layer < 3; ++layer)
        text += "x,0," + std::to_string(200 - 7 * layer) + ",S2,401316.6,1002,7000010.0,305.0\r\n";
    WriteBytes(dir / "line.dat", text);
    const GpxLayers got = GpxCdiLayerRows(dir / "line.dat");
    ASSERT_EQ(got.Rows.size(), 1u + 29u + 2u); // the header, 29 rows of S1, 2 of S2
    EXPECT_EQ(got.Rows[0], "Station,East,North,RL,Res,Thickness,Layer");
    EXPECT_EQ(got.Rows[1], " 7017,401216.6,7000000.0,310.5,100.000,9,1");
    EXPECT_EQ(got.Rows[29], " 7017,401216.6,7000000.0,310.5,100.000,9,29");
    EXPECT_EQ(got.Rows[30], " 7117,401316.6,7000010.0,305.0,100000.000,11,1"); // the counter starts again
    EXPECT_EQ(got.Rows[31], " 7117,401316.6,7000010.0,305.0,100000.000,11,2");
    EXPECT_EQ(got.LineField, "1002");
}

TEST(LayerNames, FileTextGivesOneFileNameComponentOrNothing)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1001", "1001"}, {" 1001 ", "1001"}, {"../../x", "x"}, {"a/b", "ab"},    {"a\\b", "ab"},
        {"", ""},         {"\n", ""},         {"..", ""},       {"L1\r\n", "L1"}, {"1.5", "1.5"},
    };
    for (const auto &[text, name] : cases)
        EXPECT_EQ(LayerNamePart(text), name) << text;
}

TEST(ToolFileLists, MatchTheMaskIgnoringCaseSortedAndFilesOnly)
{
    TempFolder dir;
    for (const char *name : {"b20.cdi", "A10.CDI", "c30.Cdi", "d31.cdi", "x.txt"})
        WriteBytes(dir / name, "h\n");
    std::filesystem::create_directory(dir / "CLEAN0.cdi");
    EXPECT_EQ(FolderFilesMatching(dir.Path(), "*0.CDI"), (Lines{"A10.CDI", "b20.cdi", "c30.Cdi"}));
    EXPECT_TRUE(FolderFilesMatching(dir / "missing", "*").empty());
    EXPECT_EQ(FirstLineFields(dir / "x.txt"), Lines{"h"});
}

TEST(SequentialRepeats, DropLinesRepeatingTheKeyAndValueOfTheLineBefore)
{
    TempFolder dir;
    const std::string input = "Line,Station,Res\r\n"
                              "1,100,5\r\n"
                              "1,100,5\r\n"
                              "1,100,6\r\n"
                              "1,100,6\r\n"
                              "1,101,6\r\n"
                              "1,101,6\r\n"
                              "1,100,6\r\n";
    WriteBytes(dir / "in.cdi", input);
    struct Case {
        int key, value;
        Lines kept;
    };
    const std::vector<Case> cases = {
        // No field chosen: exact repeats of the line before go.
        {-1, -1, {"Line,Station,Res", "1,100,5", "1,100,6", "1,101,6", "1,100,6"}},
        // Key Station, value Res: a repeat only when both repeat.
        {1, 2, {"Line,Station,Res", "1,100,5", "1,100,6", "1,101,6", "1,100,6"}},
        // Key Station, value Line: every line of a station after its first repeats Line.
        {1, 0, {"Line,Station,Res", "1,100,5", "1,101,6", "1,100,6"}},
    };
    for (const Case &c : cases) {
        std::string error;
        ASSERT_TRUE(CopyWithoutSequentialRepeats(dir / "in.cdi", dir / "out.cdi", c.key, c.value, error))
            << error;
        EXPECT_EQ(FileLines(dir / "out.cdi"), c.kept) << c.key << "," << c.value;
    }

    // An output that is the input itself (by name or through a link) is refused, the input unchanged.
    std::filesystem::create_directory(dir / "CLEAN");
    WriteBytes(dir / "CLEAN/in.cdi", input);
    std::filesystem::create_symlink(dir / "CLEAN/in.cdi", dir / "link.cdi");
    for (const std::string &output : {dir / "CLEAN/../CLEAN/in.cdi", dir / "link.cdi"}) {
        std::string error;
        EXPECT_FALSE(CopyWithoutSequentialRepeats(dir / "CLEAN/in.cdi", output, -1, -1, error));
        EXPECT_NE(error.find("CLEAN/in.cdi"), std::string::npos) << error;
        EXPECT_EQ(ReadBytes(dir / "CLEAN/in.cdi"), input);
    }
    std::string error;
    EXPECT_FALSE(CopyWithoutSequentialRepeats(dir / "none.cdi", dir / "o.cdi", -1, -1, error));
    EXPECT_NE(error.find("none.cdi"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "o.cdi"));
}
