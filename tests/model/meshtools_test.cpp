// The bounds file of a mesh against its surfaces, refused meshes, and the floored model file.

#include "model/meshtools.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The bounds as one letter per cell, top ("T") or bottom ("B").
std::string Letters(const std::string &file)
{
    // Works because the tests use the bare texts "T" and "B" as bounds; line breaks and anything
    // else in the file are passed over. Bounds made of numbers have to be compared with ReadBytes.
    std::string out;
    for (const char c : ReadBytes(file))
        if (c == 'T' || c == 'B')
            out += c;
    return out;
}

} // namespace

TEST(MeshBounds, CellOrderAndTheTopAgainstTheSeparator)
{
    TempFolder dir;
    ScriptedInteraction ui;
    // Cells of 10 m centred on the mesh corners: column c lies at x = 10 c, row r at y = 10 r.
    ASSERT_TRUE(WriteGeosoftGrid(dir / "topo.grd", 2, 2, 0, 0, 10, [](int, int) { return 100.0f; }));
    ASSERT_TRUE(WriteGeosoftGrid(dir / "rl.grd", 2, 2, 0, 0, 10, [](int c, int r) {
        // Values by row, then column: 99 and 96 at y = 0, 150 and 97.5 at y = 10. The separator of
        // 150 lies above the topography of 100, so a whole column of cells falls below it.
        return std::array<float, 4>{99, 96, 150, 97.5f}[static_cast<size_t>(r * 2 + c)];
    }));
    struct Case {
        const char *name;
        const char *mesh;
        const char *expected;
    };
    // Cells run down z first, then along x, then along y. In the second mesh "2*10" stands for two
    // widths of 10, and its four columns give TB (99), TT (96), BB (150) and TT (97.5, with the
    // lower top at 98).
    const Case cases[] = {
        // Tops 100, 99, 97 over a separator of 99 at x = 0 (99 itself is below) and 96 at x = 10.
        {"2 x 1 x 3", "2 1 3\n0 0 0\n10 10\n10\n1 2 3\n", "TBBTTT"},
        // y outermost: (x0, y0) (x1, y0) (x0, y1) (x1, y1); tops 100 and 98.
        {"2 x 2 x 2", "2 2 2\n0 0 0\n2*10\n2*10\n2 2\n", "TBTTBBTT"},
        // The origin's z lifts every top: 105 and 104 over 99.
        {"z origin", "1 1 2\n0 0 5\n10\n10\n1 1\n", "TT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "mesh.msh", c.mesh);
        // The last two texts are the levels used in place of a missing topography or separator
        // grid. Both grids can be read here, so neither level plays a part and no notes are
        // expected.
        const MeshBoundsJob job{dir / "mesh.msh", dir / "topo.grd", dir / "rl.grd", "T", "B", "200", "120"};
        const MeshBoundsOutcome out = CreateMeshBounds(job, dir / "mesh_bounds.bnd");
        ASSERT_TRUE(out.written) << out.error;
        EXPECT_EQ(Letters(dir / "mesh_bounds.bnd"), c.expected);
        EXPECT_EQ(out.lines, static_cast<int64_t>(std::string(c.expected).size()));
        EXPECT_TRUE(out.notes.empty());
    }
    // Each line is the bounds text exactly as typed, leading blank included.
    WriteBytes(dir / "mesh.msh", "1 1 2\n0 0 0\n10\n10\n1 1\n");
    // Two cells with tops at 100 and 99 over a separator of 99: the first is above it and the
    // second, being equal, is below, so each text is written once.
    const MeshBoundsJob typed{dir / "mesh.msh",
                              dir / "topo.grd",
                              dir / "rl.grd",
                              " -2.70000E-01 -1.70000E-01",
                              " -1.0 1.0",
                              "200",
                              "120"};
    ASSERT_TRUE(CreateMeshBounds(typed, dir / "typed.bnd").written);
    EXPECT_EQ(ReadBytes(dir / "typed.bnd"), " -2.70000E-01 -1.70000E-01\r\n -1.0 1.0\r\n");
}

TEST(MeshBounds, DefaultsWhereGridsAreMissingAndSaidSo)
{
    TempFolder dir;
    ScriptedInteraction ui;
    // Tops at 200, 150, 100 and 50 below the default topography.
    WriteBytes(dir / "mesh.msh", "1 1 4\n0 0 0\n10\n10\n50 50 50 50\n");
    struct Case {
        const char *topo, *rl;
        const char *expected;
    };
    // The tops 200 and 150 lie above 120, and 100 and 50 below it. Against -80 all four lie above.
    const Case cases[] = {
        {"200", "120", "TTBB"},
        {"200", "abc", "TTTT"}, // a text is -80, not the edit's 120
        {"x", "abc", "TTBB"},   // topography 0: tops 0, -50, -100, -150 against -80
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.topo) + "/" + c.rl);
        // The two grids are missing in different ways: no topography file is named at all, while
        // the separator's file is named but does not exist. Each case falls back on its level text
        // and adds its own note.
        const MeshBoundsJob job{dir / "mesh.msh", "", dir / "missing.grd", "T", "B", c.topo, c.rl};
        const MeshBoundsOutcome out = CreateMeshBounds(job, dir / "b.bnd");
        ASSERT_TRUE(out.written) << out.error;
        EXPECT_EQ(Letters(dir / "b.bnd"), c.expected);
        // Both notes are indexed below, topography first, so their number is settled here.
        ASSERT_EQ(out.notes.size(), 2u);
        EXPECT_NE(out.notes[0].find("No topography grid"), std::string::npos) << out.notes[0];
        EXPECT_NE(out.notes[1].find("missing.grd cannot be read"), std::string::npos) << out.notes[1];
    }
    EXPECT_TRUE(ui.Texts("error").empty()) << "the notes say it, once, in the window's words";
}

TEST(MeshBounds, RefusedMeshesAndTextsWriteNothing)
{
    TempFolder dir;
    ScriptedInteraction ui;
    struct Case {
        const char *mesh, *top, *reason;
    };
    // The repeat form lets a short file claim 1000 x 1000 x 1000 = 1000000000 cells, ten times the
    // limit. The first mesh claims as many, but the reason expected is its missing widths. An
    // empty file reads as a mesh of zero cells, and the last mesh is sound, so its refusal comes
    // from the empty text alone.
    const Case cases[] = {
        {"1000 1000 1000\n0 0 0\n10\n", "T", "claims 1000 cells along x but its file gives 1 widths"},
        {"1000 1000 1000\n0 0 0\n1000*1 1000*1 1000*1\n", "T", "more than 100000000 cells"},
        {"0 0 0\n1 2 3\n", "T", "no cells along x"},
        {"", "T", "no cells along x"},
        {"1 1 1\n0 0 0\n1 1 1\n", "", "a bounds text is empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mesh);
        WriteBytes(dir / "mesh.msh", c.mesh);
        const MeshBoundsJob job{dir / "mesh.msh", "", "", c.top, "B", "200", "120"};
        const MeshBoundsOutcome out = CreateMeshBounds(job, dir / "refused.bnd");
        EXPECT_FALSE(out.written);
        EXPECT_NE(out.error.find(c.reason), std::string::npos) << out.error;
        EXPECT_FALSE(std::filesystem::exists(dir / "refused.bnd"));
    }
}

TEST(FloorModel, ValuesAtOrBelowTheFloorReplacedHeadersKept)
{
    TempFolder dir;
    WriteBytes(dir / "model.mod", "Resistivity model\r\n0.5 1\n0.4\n0.6 x\n-1e3 2\n\n0.50000001\n");
    int64_t replaced = 0;
    std::string error;
    ASSERT_TRUE(FloorModelFile(dir / "model.mod", 0.5, "-1", dir / "out.mod", replaced, error)) << error;
    EXPECT_EQ(ReadBytes(dir / "out.mod"),
              "Resistivity model\r\n-1\r\n-1\r\n0.6 x\r\n-1\r\n\r\n0.50000001\r\n");
    EXPECT_EQ(replaced, 3);
    EXPECT_FALSE(FloorModelFile(dir / "none.mod", 0.5, "-1", dir / "o.mod", replaced, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);

    struct Name {
        const char *floor, *expected;
    };
    // The floor goes into the name as typed, so 0.5 and 0.50 give two different files and an empty
    // text is accepted. A null expected name marks a refusal: path separators of either kind,
    // "..", and a line break.
    const Name names[] = {{"0.5", "model_0.5.mod"}, {"0.50", "model_0.50.mod"}, {"", "model_.mod"},
                          {"../x", nullptr},        {"a/b", nullptr},           {"..", nullptr},
                          {"a\\b", nullptr},        {"1\n2", nullptr}};
    for (const Name &n : names) {
        SCOPED_TRACE(n.floor);
        // The message of an earlier refusal would otherwise satisfy the check in a later round.
        error.clear();
        const std::string name = FlooredModelName(dir / "model.mod", n.floor, error);
        if (n.expected) {
            EXPECT_EQ(name, dir / n.expected);
        } else {
            EXPECT_EQ(name, "");
            EXPECT_NE(error.find("cannot be part of a file name"), std::string::npos);
        }
    }
}
