/*
 * Checks how a surface is written to its CSV file and read back, and when a file must be kept from
 * being overwritten. Saving turns the live nodes into rows under a fixed header; loading turns
 * rows into nodes and names those it cannot take. A file that was not taken in full is remembered
 * in UnreadFile, and later saves to it are refused so that its rows are not lost. Save writes to
 * FileName and hands any problem back as text, while SaveCSV and LoadCSV return a bool and report
 * through the interaction object that the tests script.
 */
#include "fileproblems.h"
#include "interpfixture.h"
#include "model/interpline.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// This is the exact first row of a saved file. Fields count from 0, so Resistivity is field 8 and
// Conductance field 11, and the rows in the tests below follow this order.
const char *Header =
    "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,Conductance";

} // namespace

TEST(InterpLineFiles, SavedNodesReadBackForAwkwardLineNames)
{
    QTemporaryDir dir;
    // A comma or a quote in a name would split or end the field unless the writer quotes it and
    // the reader undoes that. The empty name has to survive as well.
    const std::string names[] = {"L1010", "Line 10", "L10,A", "L\"10\" x", ""};
    for (const std::string &name : names) {
        InterpLine s;
        s.LineName = name;
        s.AddNode("", 1200, 45.5f, 500000.5f, 6100000.0f, 1, 1, 1, 3, 123.456f, 12.25f, 2, 0.5f);
        s.AddNode("", 1210, NullValue, 500010.0f, 6100000.0f, 0, 0, 0, 0, NullValue, 35.0f, 1, 0.0f);
        s.AddNode("", 1220, 40.0f, 500020.0f, 6100000.0f, 0, 0, 1, 0, 10.0f, 5.0f, 1, 0.0f);
        // Deleted nodes are left out of the file, so two of the three come back.
        s.Nodes.at(1220).Deleted = 1;
        const std::string file = dir.filePath(QStringLiteral("L1010.mdb-interp1.csv")).toStdString();
        ASSERT_TRUE(s.SaveCSV(file, false));
        EXPECT_EQ(s.Loaded, 1);

        InterpLine r;
        ASSERT_TRUE(r.LoadCSV(file, nullptr, false)) << name;
        EXPECT_EQ(r.LineName, name);
        ASSERT_EQ(r.CountNodes(), 2) << name;
        for (int32_t st : {1200, 1210}) {
            const dot &a = s.Nodes.at(st);
            const dot &b = r.Nodes.at(st);
            EXPECT_EQ(b.Line, name);
            EXPECT_EQ(b.Selected, 0);
            EXPECT_FLOAT_EQ(b.RL, a.RL);
            // East is written with one decimal, so the value read back can be off by half of that,
            // 0.05. Resistivity has three decimals and a tighter limit.
            EXPECT_NEAR(b.East, a.East, 0.05);
            EXPECT_EQ(b.EndPoint, a.EndPoint);
            EXPECT_EQ(b.Original, a.Original);
            EXPECT_EQ(b.EndPointMode, a.EndPointMode);
            EXPECT_NEAR(b.Resistivity, a.Resistivity, 0.001);
            EXPECT_FLOAT_EQ(b.Depth, a.Depth);
            EXPECT_EQ(b.Layer, a.Layer);
            EXPECT_FLOAT_EQ(b.Conductance, a.Conductance);
        }
    }
}

TEST(InterpLineFiles, NullResistivityFormsAndLegacyRows)
{
    InterpLine s;
    s.LineName = "L1010";
    s.AddNode("", 1200, NullValue, 0, 0, 0, 0, 1, 0, NullValue, 35, 1, 0);
    std::vector<std::string> rows;
    s.AppendCSVRows(rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], Header);
    // AppendCSVRows gives the null resistivity three decimals like other values, while the saved
    // file below holds the bare -99999. The null RL keeps its two decimals in both.
    EXPECT_EQ(rows[1], "L1010,1200,-99999.00,0.0,0.0,0,1,0,-99999.000,35.00,1,0.00");

    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("a.csv")).toStdString();
    ASSERT_TRUE(s.SaveCSV(file, false));
    EXPECT_EQ(ReadBytes(file),
              std::string(Header) + "\r\nL1010,1200,-99999.00,0.0,0.0,0,1,0,-99999,35.00,1,0.00\r\n");

    // Five columns only; a short row; Original 2 read as interpolated.
    std::ofstream(file) << "L7,100,20,1,2\nL7,110\nL7,120,30,1,2,1,2,5\n";
    // With no header the first line is read as a node. Station 110 has two fields and gives none,
    // so two nodes remain. Fields absent after North take defaults, here EndPoint 0 and Original
    // 1.
    InterpLine r;
    ASSERT_TRUE(r.LoadCSV(file, nullptr, false));
    EXPECT_EQ(r.CountNodes(), 2);
    EXPECT_EQ(r.Nodes.at(100).EndPoint, 0);
    EXPECT_EQ(r.Nodes.at(100).Original, 1);
    EXPECT_EQ(r.Nodes.at(120).Original, 0);
    EXPECT_EQ(r.Nodes.at(120).EndPointMode, 5);
}

TEST(InterpLineFiles, EmptySurfaceLeavesTheFileAndClearedWritesHeaderOnly)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("b.csv")).toStdString();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // surface is asked to save.
    std::ofstream(file) << "keep me\n";
    InterpLine empty;
    EXPECT_FALSE(empty.SaveCSV(file, false));
    EXPECT_EQ(ReadBytes(file), "keep me\n");

    InterpLine s;
    s.LineName = "L1";
    s.AddNode("", 1, 2, 3, 4, 0, 0, 1, 0, 5, 6, 1, 0);
    // Clear leaves the node's entry, flagged as deleted. That entry sets this surface apart from
    // the empty one above, so the save goes ahead and writes the header alone.
    s.Clear();
    ASSERT_TRUE(s.SaveCSV(file, false));
    EXPECT_EQ(ReadBytes(file), std::string(Header) + "\r\n");
    // A header-only file gives an empty surface that keeps its name.
    InterpLine r;
    r.LineName = "L1";
    ASSERT_TRUE(r.LoadCSV(file, nullptr, false));
    EXPECT_EQ(r.CountNodes(), 0);
    EXPECT_EQ(r.LineName, "L1");
}

TEST(InterpLineFiles, FailuresAreReported)
{
    ScriptedInteraction ui;
    QTemporaryDir dir;
    InterpLine s;
    s.LineName = "L1";
    s.AddNode("", 1, 2, 3, 4, 0, 0, 1, 0, 5, 6, 1, 0);
    const std::string bad = dir.filePath(QStringLiteral("no/such/folder/c.csv")).toStdString();
    EXPECT_FALSE(s.SaveCSV(bad, false));
    EXPECT_EQ(s.Loaded, 0);
    EXPECT_TRUE(ui.Saw("Error saving file: " + bad));

    // Text that holds no interpretation row is some other file: refused, named, and kept.
    const std::string file = dir.filePath(QStringLiteral("d.csv")).toStdString();
    std::ofstream(file) << "PK\x03\x04 not a surface\n\x01\x02\n";
    // The refused load leaves the surface's own node in place. The file now counts as unread, so
    // the SaveCSV below does not replace it even though there is a node to write.
    EXPECT_FALSE(s.LoadCSV(file, nullptr, false));
    EXPECT_EQ(s.Loaded, 0);
    EXPECT_EQ(s.CountNodes(), 1);
    EXPECT_TRUE(ui.Saw("Error reading file (please check file for valid data): " + file));
    EXPECT_TRUE(ui.Saw("No row holds a line name"));
    EXPECT_FALSE(s.SaveCSV(file, false));
    EXPECT_EQ(ReadBytes(file), "PK\x03\x04 not a surface\n\x01\x02\n");
    EXPECT_FALSE(s.LoadCSV(dir.filePath(QStringLiteral("missing.csv")).toStdString(), nullptr, false));

    // A file that is there but cannot be opened is said at once, with the reason.
    const std::string folder = dir.filePath(QStringLiteral("g.csv")).toStdString();
    // A folder with the name of a CSV file exists but cannot be opened as a file, which is a
    // different failure from a missing one.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    ScriptedInteraction again;
    EXPECT_FALSE(s.LoadCSV(folder, nullptr, false));
    ASSERT_EQ(again.Log().size(), 1u);
    EXPECT_TRUE(again.Saw("Error reading file (please check file for valid data): " + folder + "\n"));
    EXPECT_EQ(s.UnreadFile, folder);
}

TEST(InterpLineFiles, AppendKeepsTheOldRowsAndReloadUndoesClear)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("e.csv")).toStdString();
    InterpLine s;
    s.LineName = "L1";
    s.FileName = file;
    s.AddNode("", 1, 2, 3, 4, 0, 0, 1, 0, 5, 6, 1, 0);
    ASSERT_TRUE(s.SaveCSV(file, false));
    InterpLine t;
    t.LineName = "L2";
    t.AddNode("", 7, 2, 3, 4, 0, 0, 1, 0, 5, 6, 1, 0);
    ASSERT_TRUE(t.SaveCSV(file, true));
    const std::string text = ReadBytes(file);
    EXPECT_EQ(text.rfind(Header, 0), 0u);
    EXPECT_NE(text.find("\nL1,1,"), std::string::npos);
    EXPECT_NE(text.find("\nL2,7,"), std::string::npos);

    s.Clear();
    EXPECT_EQ(s.CountNodes(), 0);
    // Clear changed the memory and not the file, so Reload brings the nodes back. There are two,
    // because the file now also holds L2's row for station 7 and a read without a section takes
    // rows of other lines.
    ASSERT_TRUE(s.Reload());
    EXPECT_EQ(s.CountNodes(), 2);
}

TEST(InterpLineFiles, CellsThatAreNotUsableNumbersTakeTheirColumnsDefault)
{
    struct Case {
        const char *row;
        int32_t station;
        float rl;
        uint8_t endPoint, original;
        int16_t mode, layer;
        float resistivity, conductance;
    };
    const float null = NullValue;
    // Whole-number columns drop decimals: station 100.7 reads as 100, mode 2.9 as 2 and layer 2.5
    // as 2. An EndPoint of 2 or -1 and an Original of 3 read as 0, and nan or inf counts as no
    // number.
    const Case cases[] = {
        {"L1,100,20,1,2,1,1,3,50,4,2,", 100, 20, 1, 1, 3, 2, 50, 0},      // empty Conductance
        {"L1,100,,1,2,0,1,0,50,4,2,7", 100, null, 0, 1, 0, 2, 50, 7},     // empty RL
        {"L1,100,abc,1,2,2,1,0,x,4,2,1", 100, null, 0, 1, 0, 2, null, 1}, // only 1 is an end point
        {"L1,100,nan,1,2,-1,3,0,inf,4,2,1", 100, null, 0, 0, 0, 2, null, 1},
        {"L1,100.7,20,1,2,1.0,1,2.9,50,4,2.5,1", 100, 20, 1, 1, 2, 2, 50, 1},
        {"L1,100,20,1,2,1,1,0,50,4,-99999,1", 100, 20, 1, 1, 0, 1, 50, 1}, // the layer's null
        {"L1,100,20,1,2,1,1,0,50,4", 100, 20, 1, 1, 0, 1, null, 0},        // 8 to 10 need eleven fields
    };
    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("f.csv")).toStdString();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        ScriptedInteraction ui;
        std::ofstream(file) << Header << "\r\n" << c.row << "\r\n";
        InterpLine r;
        ASSERT_TRUE(r.LoadCSV(file, nullptr, false));
        // Defaults are put in without a message, unlike the out-of-range numbers further down that
        // leave a whole row unread.
        EXPECT_TRUE(ui.Log().empty());
        ASSERT_EQ(r.CountNodes(), 1);
        const dot &d = r.Nodes.begin()->second;
        EXPECT_EQ(d.Station, c.station);
        EXPECT_FLOAT_EQ(d.RL, c.rl);
        EXPECT_FLOAT_EQ(d.East, 1);
        EXPECT_EQ(d.EndPoint, c.endPoint);
        EXPECT_EQ(d.Original, c.original);
        EXPECT_EQ(d.EndPointMode, c.mode);
        EXPECT_EQ(d.Layer, c.layer);
        EXPECT_FLOAT_EQ(d.Resistivity, c.resistivity);
        EXPECT_FLOAT_EQ(d.Conductance, c.conductance);
    }
}

// Rows carry printf's rounding exactly: halfway binary values, negatives that round to zero, large
// coordinates and values past the int range of the layer and mode columns.
TEST(InterpLineFiles, RowsRoundAsPrintfDoes)
{
    // Among the values picked by hand, 0.125 lies exactly halfway at two decimals, and -0.004 has
    // to keep its sign and give -0.00.
    std::vector<float> values = {0.125f, 2.675f,     -0.004f,   -0.005f, 1e7f + 0.5f, -0.0f,  0.0f,
                                 2.5f,   0.5f,       0.25f,     -0.25f,  0.0625f,     1.375f, 6123456.78f,
                                 1e-7f,  99999.995f, -123.455f, 3.4e38f, 1e12f,       -1e15f, 1e16f};
    // Every magnitude from tiny to past what a whole number of thousandths holds, of both signs.
    std::mt19937 random(20241215);
    for (int i = 0; i < 20000; ++i) {
        // The mask keeps the sign and the 23 fraction bits of a random word, and the exponent
        // field is set to a value from 97 to 166. Less the bias of 127, that spans magnitudes from
        // 2^-30 to just under 2^40. The field cannot reach 255, so no infinity or NaN arises.
        const uint32_t bits = (random() & 0x807FFFFFu) | ((97u + random() % 70u) << 23);
        float v = 0;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    for (const float v : values) {
        InterpLine s;
        s.LineName = "L1";
        // AddNode raises the layer of -2, so the expected row takes the layer from the stored node
        // instead of repeating the argument.
        s.AddNode("", -7, v, v, v, 1, 0, 1, -3, v, v, -2, v);
        std::vector<std::string> rows;
        s.AppendCSVRows(rows);
        ASSERT_EQ(rows.size(), 2u);
        char expected[512];
        const double d = v;
        std::snprintf(expected, sizeof expected, "L1,-7,%.2f,%.1f,%.1f,1,1,-3,%.3f,%.2f,%d,%.2f", d, d, d, d,
                      d, s.Nodes.at(-7).Layer, d);
        EXPECT_EQ(rows[1], expected) << v;
    }
}

// Rows the reader cannot take are named, the others read, and the file is never saved over: a save
// would drop those rows (or store their numbers changed).
TEST(InterpLineFiles, RowsNotReadAreNamedAndTheFileIsKept)
{
    struct Case {
        const char *name;
        std::string text;
        bool loads;
        std::vector<int32_t> stations;
        std::string said;
    };
    const std::string head = std::string(Header) + "\r\n";
    const std::string good = "L1,100,20,1,2,1,1,0,50,4,2,0\r\n";
    // Rows are counted from 1 with the header included; in the first case the blank row 4 is
    // counted but not named. 1e308 is past a station's range, 1e39 past the largest float, about
    // 3.4e38, and 40000 and -40000 past 16 bits. The binary text is built with its length of 13,
    // since it would otherwise end at its first zero byte.
    const Case cases[] = {
        {"fewer than five fields",
         head + good + "L1,110,20\r\n\r\nL1,120,20,1,2\r\n",
         true,
         {100, 120},
         "Rows not read: 3."},
        {"station past its range", head + "L1,1e308,20,1,2\r\n" + good, true, {100}, "Rows not read: 2."},
        {"RL past a float", head + good + "L1,110,1e39,1,2\r\n", true, {100}, "Rows not read: 3."},
        {"mode and layer past 16 bits",
         head + "L1,110,20,1,2,1,1,40000,50,4,2,0\r\n" + good + "L1,120,20,1,2,1,1,0,50,4,-40000,0\r\n",
         true,
         {100},
         "Rows not read: 2, 4."},
        {"no station",
         head + good + "L1,-99999,20,1,2\r\nL1,x,20,1,2\r\n",
         true,
         {100},
         "Rows not read: 3, 4."},
        {"a first row that is no header", "L1,110,1e39,1,2\r\n" + good, true, {100}, "Rows not read: 1."},
        {"binary with a row of five fields",
         std::string("\x01\0\0,1,2,3,4\r\n", 13) + good,
         false,
         {},
         "not text"},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.filePath(QStringLiteral("r%1.csv").arg(n++)).toStdString();
        // Binary mode keeps the line ends as given on every platform, which matters because the
        // file is compared byte for byte with c.text below.
        std::ofstream(file, std::ios::binary) << c.text;
        ScriptedInteraction ui;
        InterpLine s;
        s.LineName = "L1";
        s.FileName = file;
        EXPECT_EQ(s.LoadCSV(file, nullptr, false), c.loads);
        std::vector<int32_t> stations;
        for (const auto &[station, node] : s.Nodes)
            if (node.Deleted == 0)
                stations.push_back(station);
        EXPECT_EQ(stations, c.stations);
        ExpectSaidOnce(ui, file, c.said);
        EXPECT_EQ(s.UnreadFile, file);

        // Nothing changed since the read: nothing to say, nothing written.
        EXPECT_EQ(s.Save(), "");
        // Save skips a surface without changes, but SaveCSV is an outright request to write and
        // has to refuse.
        EXPECT_FALSE(s.SaveCSV(file, false));
        // An edit is not saved over the file, and the caller hears why.
        s.AddNode("", 500, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0);
        const std::string why = s.Save();
        EXPECT_NE(why.find(file), std::string::npos);
        EXPECT_NE(why.find("not saved"), std::string::npos);
        EXPECT_EQ(ReadBytes(file), c.text);
        // The refusal does not undo the edit: node 500 stays live in memory.
        EXPECT_EQ(s.Nodes.at(500).Deleted, 0);
    }
}

// The save step tells its caller what went wrong, with the file and the reason, and the surface keeps
// the edit for the next save.
TEST(InterpLineFiles, SaveSaysWhyAWriteFailed)
{
    ScriptedInteraction ui;
    QTemporaryDir dir;
    // The folder is not made yet, so the first write fails for a reason outside the surface.
    const QString folder = dir.filePath(QStringLiteral("gone"));
    const std::string file = (folder + QStringLiteral("/L1.cdi-interp1.csv")).toStdString();
    InterpLine s;
    s.LineName = "L1";
    s.FileName = file;
    EXPECT_EQ(s.Save(), ""); // no entries: nothing to write
    s.AddNode("", 100, 20, 1, 2, 0, 0, 1, 0, 5, 6, 1, 0);
    const std::string why = s.Save();
    EXPECT_EQ(why.rfind("Error saving file: " + file + "\n", 0), 0u) << why;
    EXPECT_GT(why.size(), ("Error saving file: " + file + "\n").size()); // the reason follows
    EXPECT_TRUE(ui.Log().empty());                                       // the caller says it
    EXPECT_EQ(s.CountNodes(), 1);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The same call now succeeds with no new edit, so the failed save must have left the surface
    // counted as changed.
    EXPECT_EQ(s.Save(), "");
    InterpLine back;
    ASSERT_TRUE(back.LoadCSV(file, nullptr, false));
    EXPECT_EQ(back.CountNodes(), 1);
}

// A line's surface file holding rows of another line: those rows are named and none of them becomes a
// node of this line, and the file is kept from being saved over (a save would drop them).
class InterpLineOtherRows : public InterpSection {};

TEST_F(InterpLineOtherRows, RowsOfAnotherLineAreNamedAndNotTaken)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("L1.cdi-interp1.csv")).toStdString();
    // With the header as row 1, the rows of L2000 are 3 and 5. The name l1 differs from L1 in case
    // alone, so its row is taken and its node gets the surface's spelling.
    const std::string text = std::string(Header) + "\r\nL1,1100,150,1100,1900\r\nL2000,1200,150,1200,1800\r\n"
                                                   "l1,1300,150,1300,1700\r\nL2000,1400,150,1400,1600\r\n";
    std::ofstream(file, std::ios::binary) << text;
    ScriptedInteraction ui;
    InterpLine s;
    s.LineName = section.LineName;
    s.FileName = file;
    ASSERT_TRUE(s.LoadCSV(file, &section, false));
    std::vector<int32_t> stations;
    for (const auto &[station, node] : s.Nodes)
        if (node.Deleted == 0) {
            stations.push_back(station);
            EXPECT_EQ(node.Line, "L1");
        }
    EXPECT_EQ(stations, (std::vector<int32_t>{1100, 1300}));
    ExpectSaidOnce(ui, file, "Rows of another line than L1, not taken: 3, 5 (the first names line L2000).");
    EXPECT_EQ(s.UnreadFile, file);
    s.AddNode("", 1500, 150, 1500, 1500, 0, 0, 1, 0, 1, 1, 1, 0);
    EXPECT_NE(s.Save().find("not saved"), std::string::npos);
    EXPECT_EQ(ReadBytes(file), text);

    // Read without a section, or for a surface of no line, the rows name the surface's line as before.
    for (const std::string &name : {std::string("L1"), std::string(NoLineName)}) {
        // Rows are checked against the line when there is both a section and a surface with a line
        // name. The first pass lacks the section and the second the name, so all four rows are
        // taken and the file does not count as unread.
        InterpLine free;
        free.LineName = name;
        ASSERT_TRUE(free.LoadCSV(file, name == "L1" ? nullptr : &section, false));
        EXPECT_EQ(free.CountNodes(), 4) << name;
        EXPECT_EQ(free.UnreadFile, "") << name;
    }
}
