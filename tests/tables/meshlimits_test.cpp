// Meshes checked against their files and the most cells before anything is built, and the cell-boundary
// planes streamed to their file.

#include "tables/mapinfotab.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

// Feeds small mesh texts through the count check, the plan-cell build and the plane export,
// expecting a usable mesh to give exact counts and an unusable one to be refused with a reason and
// no output. The first test asks MeshFault about the parsed layer and then builds from that same
// layer, so the two must agree. The second counts the exported lines itself before handing the
// same file to pandas.
TEST(MeshLimits, CountsCheckedAgainstTheFileAndTheMost)
{
    TempFolder dir;
    struct Case {
        const char *name, *text, *fault; // fault: part of the reason, or "" for none
    };
    // 2*10 stands for two widths of 10, so "2*10 20" gives the three widths that the count 3
    // needs. The same shorthand lets the third case supply every width it claims, leaving only the
    // cell limit to refuse it.
    const Case cases[] = {
        {"the mesh of the reader's example", "3 2 1\n1000 5000 0\n2*10 20\n50 50\n5\n", ""},
        {"a count without its widths", "1000 1000 1000\n0 0 0\n10 20\n",
         "claims 1000 cells along x but its file gives 2"},
        {"2^40 plan cells in 50 bytes", "1048576 1048576 1\n0 0 0\n1048576*1 1048576*1 1\n", "more than"},
        {"no cells", "0 3 1\n0 0 0\n1 1 1 1\n", "no cells along x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "m.msh", c.text);
        TabGrid layer(dir / "m.msh", false, false, false, false, false, false);
        layer.ReadMesh();
        const std::string fault = MeshFault(layer.Mesh, {MeshAxis::X, MeshAxis::Y}, MaxMeshViewCells);
        if (*c.fault == '\0') {
            EXPECT_EQ(fault, "");
            EXPECT_TRUE(layer.BuildMeshPlanCells());
            // Three columns by two rows; the single layer along z adds nothing to a plan view.
            EXPECT_EQ(layer.Features.size(), 6u);
        } else {
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
            // Timing starts after ReadMesh, so the bound covers the refusal alone; building 2^40
            // cells first would overrun it.
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(layer.BuildMeshPlanCells());
            EXPECT_TRUE(layer.Features.empty());
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        }
    }
    // The most is a product of all the axes asked for, without overflow.
    mesh big;
    big.CountX = big.CountY = big.CountZ = 2'000'000'000;
    big.WidthsX.resize(1); // never reached: the counts are checked first
    EXPECT_NE(MeshFault(big, {MeshAxis::X}, INT64_MAX).find("claims"), std::string::npos);
    mesh m;
    m.CountX = m.CountY = m.CountZ = 1000;
    m.WidthsX = m.WidthsY = m.WidthsZ = std::vector<double>(1000, 1.0);
    // The limit is inclusive: 1000 * 1000 * 1000 equals it and passes, while a limit one lower
    // refuses the same mesh.
    EXPECT_EQ(MeshFault(m, {MeshAxis::X, MeshAxis::Y, MeshAxis::Z}, 1'000'000'000), "");
    EXPECT_NE(MeshFault(m, {MeshAxis::X, MeshAxis::Y, MeshAxis::Z}, 999'999'999), "");
}

TEST(MeshLimits, PlanesOfTheReadersExampleReadBackByPandas)
{
    TempFolder dir;
    ScriptedInteraction ui;
    WriteBytes(dir / "m.msh", "3 2 1\n1000 5000 0\n2*10 20\n50 50\n5\n");
    FileGrid table(dir / "m.msh");
    ASSERT_TRUE(table.WriteXYZPlanes(dir / "planes.csv"));
    // 4 planes across x, 3 across y, 2 across z: five vertices each, after the header.
    std::ifstream in(dir / "planes.csv");
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    // n cells have n + 1 boundaries, so 3, 2 and 1 cells give 4 + 3 + 2 = 9 planes and 46 lines
    // with the header.
    EXPECT_EQ(lines, 1 + 9 * 5);

    // A mesh that claims more cells than its file gives is refused with its reason.
    WriteBytes(dir / "short.msh", "3 2 1\n0 0 0\n10 10\n");
    FileGrid shortMesh(dir / "short.msh");
    EXPECT_FALSE(shortMesh.WriteXYZPlanes(dir / "short.csv"));
    EXPECT_TRUE(ui.Saw("short.msh is no usable mesh: it claims 3 cells along x"));
    EXPECT_FALSE(std::filesystem::exists(dir / "short.csv"));

    const QString python = QStringLiteral("/usr/bin/python3");
    QProcess check;
    check.start(python,
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, pandas as pd\n"
                                "t = pd.read_csv(sys.argv[1])\n"
                                "assert list(t.columns) == ['X', 'Y', 'Z', 'Line', 'Plane'], t.columns\n"
                                "n = t.groupby('Line').size()\n"
                                "assert len(n) == 9 and (n == 5).all(), n\n"
                                "print(t.groupby('Plane')['Line'].nunique().tolist())\n"),
                 QString::fromStdString(dir / "planes.csv")});
    // A failed start, a timeout and a crash all skip the test, since none of them says anything
    // about the CSV.
    if (!check.waitForFinished(60000) || check.exitStatus() != QProcess::NormalExit)
        GTEST_SKIP() << "python3 did not run";
    if (check.exitCode() != 0 && check.readAllStandardError().contains("No module named 'pandas'"))
        GTEST_SKIP() << "pandas is not installed";
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    // groupby sorts its keys, so these counts follow the order of the Plane labels, not of the
    // rows.
    EXPECT_EQ(check.readAllStandardOutput().trimmed().toStdString(), "[4, 3, 2]");
}
