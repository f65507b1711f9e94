#include "model/interpline.h"
#include "tests/support/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const char *Header =
    "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,Conductance";

} // namespace

TEST(InterpLineFiles, SavedNodesReadBackForAwkwardLineNames)
{
    QTemporaryDir dir;
    const std::string names[] = {"L1010", "Line 10", "L10,A", "L\"10\" x", ""};
    for (const std::string &name : names) {
        InterpLine s;
        s.LineName = name;
        s.AddNode("", 1200, 45.5f, 500000.5f, 6100000.0f, 1, 1, 1, 3, 123.456f, 12.25f, 2, 0.5f);
        s.AddNode("", 1210, NullValue, 500010.0f, 6100000.0f, 0, 0, 0, 0, NullValue, 35.0f, 1, 0.0f);
        s.AddNode("", 1220, 40.0f, 500020.0f, 6100000.0f, 0, 0, 1, 0, 10.0f, 5.0f, 1, 0.0f);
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
    EXPECT_EQ(rows[1], "L1010,1200,-99999.00,0.0,0.0,0,1,0,-99999.000,35.00,1,0.00");

    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("a.csv")).toStdString();
    ASSERT_TRUE(s.SaveCSV(file, false));
    EXPECT_EQ(ReadAll(file),
              std::string(Header) + "\r\nL1010,1200,-99999.00,0.0,0.0,0,1,0,-99999,35.00,1,0.00\r\n");

    // Five columns only; a short row; Original 2 read as interpolated.
    std::ofstream(file) << "L7,100,20,1,2\nL7,110\nL7,120,30,1,2,1,2,5\n";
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
    std::ofstream(file) << "keep me\n";
    InterpLine empty;
    EXPECT_FALSE(empty.SaveCSV(file, false));
    EXPECT_EQ(ReadAll(file), "keep me\n");

    InterpLine s;
    s.LineName = "L1";
    s.AddNode("", 1, 2, 3, 4, 0, 0, 1, 0, 5, 6, 1, 0);
    s.Clear();
    ASSERT_TRUE(s.SaveCSV(file, false));
    EXPECT_EQ(ReadAll(file), std::string(Header) + "\r\n");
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

    const std::string file = dir.filePath(QStringLiteral("d.csv")).toStdString();
    std::ofstream(file) << Header << "\nL1,100,abc,1,2\n";
    EXPECT_FALSE(s.LoadCSV(file, nullptr, false));
    EXPECT_EQ(s.Loaded, 0);
    EXPECT_TRUE(ui.Saw("Error reading file (please check file for valid data): " + file));
    EXPECT_FALSE(s.LoadCSV(dir.filePath(QStringLiteral("missing.csv")).toStdString(), nullptr, false));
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
    const std::string text = ReadAll(file);
    EXPECT_EQ(text.rfind(Header, 0), 0u);
    EXPECT_NE(text.find("\nL1,1,"), std::string::npos);
    EXPECT_NE(text.find("\nL2,7,"), std::string::npos);

    s.Clear();
    EXPECT_EQ(s.CountNodes(), 0);
    ASSERT_TRUE(s.Reload());
    EXPECT_EQ(s.CountNodes(), 2);
}
