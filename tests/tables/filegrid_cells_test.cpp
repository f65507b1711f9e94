/*
 * Checks a table read from delimited text: reading cells as text or numbers, editing them, saving,
 * and reading a mesh from the same kind of file. The tests write a small file into a TableFolder
 * and load it by the path that Write returns. The table holds parsed cells beside the raw lines,
 * and the edit tests pin down which calls change both and which leave the line behind. Mesh fields
 * are checked after an explicit ReadMesh, which loading does not replace here.
 */
#include "tables/filegrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <clocale>

#include <fstream>
#include <gtest/gtest.h>

namespace {

using Cells = std::vector<std::string>;

TEST(FileGridCells, OutOfRangeReadsEmptyAndNumbersFallBackToTheNullMark)
{
    TableFolder dir;
    const FileGrid t(dir.Write("c.csv", "name,value\nA,12.5\nB\nC,x\nD,-99999.99\n"));
    // The column comes first, then the row: this is column 3 of the heading, which has two cells.
    EXPECT_EQ(t.GetCell(3, 0), "");
    EXPECT_EQ(t.GetCell(-1, 1), "");
    EXPECT_EQ(t.GetCell(0, 99), "");
    EXPECT_FLOAT_EQ(t.GetCellFloat(1, 1), 12.5f);
    EXPECT_FLOAT_EQ(t.GetCellFloat(1, 2), -99999.0f);
    EXPECT_FLOAT_EQ(t.GetCellFloat(1, 3), -99999.0f);
    EXPECT_DOUBLE_EQ(t.GetCellDouble(1, 1), 12.5);
    EXPECT_DOUBLE_EQ(t.GetCellDouble(1, 3), -99999.0);
    // "12.5" is no whole number and "A" no number at all, so both give the caller's fallback of 7
    // rather than a truncated 12.
    EXPECT_EQ(t.GetCellInt(1, 1, 7), 7);
    EXPECT_EQ(t.GetCellInt(0, 1, 7), 7);
    // In delimited text the null is -99999.99, so an empty cell (read as -99999) is not null.
    EXPECT_FALSE(t.IsNullCell(1, 2));
    EXPECT_TRUE(t.IsNullCell(1, 4));
    // Valid means that the cell exists, so one holding the null mark still counts.
    EXPECT_TRUE(t.IsValidCell(1, 4));
    EXPECT_FALSE(t.IsValidCell(2, 0));
    EXPECT_FALSE(t.IsValidRow(5));
}

TEST(FileGridCells, NumbersReadTheSameUnderACommaLocale)
{
    TableFolder dir;
    const FileGrid t(dir.Write("n.csv", "12.5,-3.25e2\n"));
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE locale";
    EXPECT_FLOAT_EQ(t.GetCellFloat(0, 0), 12.5f);
    EXPECT_DOUBLE_EQ(t.GetCellDouble(1, 0), -325.0);
    // The locale belongs to the whole process, so it must be put back for later tests; the checks
    // above are EXPECTs, which do not return before this line.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FileGridCells, EditsChangeCellsAndOnlyAppendsReachTheRawLine)
{
    TableFolder dir;
    FileGrid t(dir.Write("e.csv", "a,b,c,d,e\n1,2\n"));
    // Column 5 is just past the five cells, so it is appended, its space kept inside one cell.
    // Column 7 below would leave a gap and is ignored.
    t.SetCellOrAppend(5, 0, "f g");
    EXPECT_EQ(t.RowCells(0), (Cells{"a", "b", "c", "d", "e", "f g"}));
    EXPECT_EQ(t.GetLine(0), "a,b,c,d,e,f g");
    t.SetCellOrAppend(7, 0, "no");
    EXPECT_EQ(t.CellCount(0), 6);
    t.SetCellOrAppend(1, 1, "two");
    EXPECT_EQ(t.GetCell(1, 1), "two");
    EXPECT_EQ(t.GetLine(1), "1,2");
    t.SetCell(4, 1, "absent");
    EXPECT_EQ(t.CellCount(1), 2);
    t.SetCell(0, 1, "one");
    t.ClearColumn(1);
    EXPECT_EQ(t.RowCells(1), (Cells{"one", ""}));
    EXPECT_EQ(t.GetCell(1, 0), "");
    t.DeleteRow(0);
    // Cells and lines move up together, yet the line still reads "1,2" while its cells are "one"
    // and "".
    EXPECT_EQ(t.GetLine(0), "1,2");
    EXPECT_EQ(t.GetCell(0, 0), "one");
    EXPECT_EQ(t.RowCount, 2) << "the caller sets RowCount after a delete";
}

TEST(FileGridEdits, ReplaceAllTextIgnoresCaseButAnswersWhetherTheCaseMatched)
{
    TableFolder dir;
    FileGrid t(dir.Write("r.csv", "ABC,1\nxAbCx,2\n"));
    // False although both rows change: "ABC" and "AbC" match only when case is ignored.
    EXPECT_FALSE(t.ReplaceAllText("abc", "x"));
    EXPECT_EQ(t.RowCells(0), (Cells{"x", "1"}));
    EXPECT_EQ(t.GetCell(0, 1), "xxx");
    EXPECT_TRUE(t.ReplaceAllText("xxx", "y z"));
    // The space in the new text splits the cell, so the row grows from two cells to three.
    EXPECT_EQ(t.RowCells(1), (Cells{"y", "z", "2"}));
    EXPECT_FALSE(t.ReplaceAllText("", "q"));
    EXPECT_EQ(t.RowCount, 2);
}

TEST(FileGridEdits, RemoveSequentialDuplicatesKeepsTheFirstOfEachRun)
{
    TableFolder dir;
    FileGrid t(dir.Write("d.csv", "k,v\n1,A\n1,a\n2,a\n1,a\n1,a\n1,b\n"));
    EXPECT_FALSE(t.RemoveSequentialDuplicates(0, 5));
    // Both columns are compared, ignoring case: "1,a" goes after "1,A", but stays after "2,a"
    // because only neighbouring rows count.
    EXPECT_TRUE(t.RemoveSequentialDuplicates(0, 1));
    ASSERT_EQ(t.RowCount, 5);
    const Cells expected[] = {{"k", "v"}, {"1", "A"}, {"2", "a"}, {"1", "a"}, {"1", "b"}};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(t.RowCells(row), expected[row]) << row;
        EXPECT_EQ(t.GetLine(row), expected[row][0] + "," + expected[row][1]) << row;
    }
}

TEST(FileGridEdits, SaveLinesWritesCrLfAndReportsAFailure)
{
    TableFolder dir;
    FileGrid t(dir.Write("s.csv", "a,b\nc\n"));
    t.SetCellOrAppend(1, 1, "d");
    const std::string out = dir.Path() + "out.csv";
    EXPECT_TRUE(t.SaveLines(out));
    EXPECT_EQ(ReadBytes(out), "a,b\r\nc,d\r\n");

    // Made after the successful save, so the log holds just the failure.
    ScriptedInteraction ui;
    const std::string missing = dir.Path() + "no/such/folder/out.csv";
    EXPECT_FALSE(t.SaveLines(missing));
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_EQ(ui.Log()[0].caption, "File Error");
    const std::string named = "Can't write file: " + missing + ": ";
    EXPECT_EQ(ui.Texts("error")[0].rfind(named, 0), 0u) << ui.Texts("error")[0];
    EXPECT_GT(ui.Texts("error")[0].size(), named.size()) << "a reason follows the file";
}

TEST(FileGridMesh, ReadsCountsOriginsAndRepeatedWidths)
{
    TableFolder dir;
    FileGrid t(dir.Write("mesh.msh", "3 2 1\n1000 5000 0\n2*10 20\n50 50\n5\n7 8\n"));
    t.ReadMesh();
    EXPECT_EQ(t.Mesh.CountX, 3);
    EXPECT_EQ(t.Mesh.CountY, 2);
    EXPECT_EQ(t.Mesh.CountZ, 1);
    EXPECT_DOUBLE_EQ(t.Mesh.OriginX, 1000);
    EXPECT_EQ(t.Mesh.WidthsX, (std::vector<double>{10, 10, 20}));
    EXPECT_EQ(t.Mesh.WidthsY, (std::vector<double>{50, 50}));
    EXPECT_EQ(t.Mesh.WidthsZ, (std::vector<double>{5}));
    EXPECT_EQ(t.Mesh.ValueCount, 8);
    EXPECT_TRUE(t.Mesh.Loaded);
    double x = 0, y = 0, z = 0;
    // Widths are added up to the node: x is 1000+10+10, y is 5000+50, and z goes down from the
    // origin, 0-5.
    MeshNodeXYZ(t.Mesh, 2, 1, 1, x, y, z);
    EXPECT_DOUBLE_EQ(x, 1020);
    EXPECT_DOUBLE_EQ(y, 5050);
    EXPECT_DOUBLE_EQ(z, -5);
    // More widths asked for than the lists hold: the whole list.
    MeshNodeXY(t.Mesh, 9, 9, x, y);
    EXPECT_DOUBLE_EQ(x, 1040);
    EXPECT_DOUBLE_EQ(y, 5100);
}

TEST(FileGridMesh, ACorruptRepeatCannotExhaustMemory)
{
    TableFolder dir;
    FileGrid t(dir.Write("bad.msh", "2000000000 1 1\n0 0 0\n2000000000*1 x*2 0*5 3*y\n"));
    t.ReadMesh();
    // The count and the repeat both ask for 2000000000 widths, but at most 1048576 may be kept.
    EXPECT_LE(t.Mesh.WidthsX.size(), size_t(1) << 20);
    EXPECT_TRUE(t.Mesh.WidthsY.empty());
    EXPECT_TRUE(t.Mesh.Loaded);
}

} // namespace
