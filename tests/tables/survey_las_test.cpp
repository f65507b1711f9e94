/*
 * Checks how FileGrid turns LAS well logs into a table: curve names become row 0, units row 1, and
 * data start at row 2, while the header text moves to HeaderLines. The cases cover null values,
 * wrapped data, files that are refused or only reported, and later parses of a grid already read.
 * Because the header has left the lines by then, a second parse has to rely on what the first one
 * kept. Messages raised during reading are caught by a ScriptedInteraction that is created before
 * the grid.
 */
#include "tables/columntools.h"
#include "tables/filegrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Cells = std::vector<std::string>;

TEST(LasFiles, CurveNamesAndUnitsBecomeTheFirstRowsAndTheHeaderIsSetAside)
{
    ScriptedInteraction ui;
    const FileGrid t(Fixture("curves.las"));
    EXPECT_TRUE(t.IsLas);
    EXPECT_FLOAT_EQ(t.Null, -999.0f);
    ASSERT_EQ(t.RowCount, 4);
    EXPECT_EQ(t.RowCells(0), (Cells{"DEPT", "GR", "CALI"}));
    // The unit ends at its first blank: API codes after it are no part of it.
    EXPECT_EQ(t.RowCells(1), (Cells{"M", "API", "IN"}));
    EXPECT_EQ(t.RowCells(2), (Cells{"100.0", "55.2", "8.5"}));
    EXPECT_EQ(t.RowCells(3), (Cells{"100.5", "-999.00", "8.6"}));
    // Cell calls take the column first and then the row, so this is GR in the second data row. The
    // cell text is "-999.00" while Null is -999.0: the match is by number, not by spelling.
    EXPECT_TRUE(t.IsNullCell(1, 3));
    EXPECT_EQ(t.ColCount, 3);
    EXPECT_EQ(t.HeaderRow, 0);
    EXPECT_EQ(t.FirstDataRow, 2);
    // The ~A line is the last one set aside; everything after it is data.
    EXPECT_EQ(t.HeaderLines.Count(), 14u);
    EXPECT_EQ(t.HeaderLines.Get(13), "~A  DEPT     GR    CALI");
    EXPECT_EQ(t.GetLine(0), "DEPT,GR,CALI");
    EXPECT_TRUE(ui.Log().empty());
}

TEST(LasFiles, NullLinesEmptyUnitsAndMissingSections)
{
    TableFolder dir;
    {
        ScriptedInteraction ui;
        const FileGrid t(dir.Write("a.las", "~V\nNULL.  -999.00 : null value\n~C\nDEPT.   : d\nGR.API : g\n\n"
                                            "CALI.IN: c\n~A\n1 2 3\n"));
        EXPECT_FLOAT_EQ(t.Null, -999.0f);
        EXPECT_EQ(t.RowCells(0), (Cells{"DEPT", "GR", "CALI"}));
        // DEPT has no unit but keeps an empty cell, so that API and IN stay under their own
        // curves. The blank line between the curves adds no column.
        EXPECT_EQ(t.RowCells(1), (Cells{"", "API", "IN"}));
        EXPECT_EQ(t.RowCells(2), (Cells{"1", "2", "3"}));
        EXPECT_TRUE(ui.Log().empty());
    }
    {
        // No null line: the LAS default.
        const FileGrid t(dir.Write("b.las", "~C\nDEPT.M : d\n~A\n1\n"));
        EXPECT_FLOAT_EQ(t.Null, -999.25f);
    }
    // The first text has curves but no ~A section, the second has neither. Both leave a grid
    // without rows, and their lines remain only in HeaderLines.
    for (const char *text : {"~V\n VERS. 2.0 :\n~C\n DEPT.M : d\n 1\n", "~V\n VERS. 2.0 :\n 1 2\n"}) {
        ScriptedInteraction ui;
        const FileGrid t(dir.Write("c.las", text));
        EXPECT_EQ(t.RowCount, 0) << text;
        EXPECT_EQ(t.Lines.Count(), 0u) << text;
        EXPECT_GT(t.HeaderLines.Count(), 0u) << text;
        EXPECT_TRUE(ui.Saw("No ~Curve and ~A sections")) << text;
    }
    {
        ScriptedInteraction ui;
        const FileGrid t(
            dir.Write("d.las", "~V\n VERS. 3.0 : v3\n~Log_Definition\nDEPT.M : d\n~Log_Data\n1\n"));
        EXPECT_EQ(t.RowCount, 0);
        EXPECT_TRUE(ui.Saw("LAS version 3 files are not read"));
    }
}

TEST(LasFiles, WrappedDataAreUnwrappedOneRowPerDepthStep)
{
    ScriptedInteraction ui;
    const FileGrid t(Fixture("wrapped.las"));
    ASSERT_EQ(t.RowCount, 4);
    EXPECT_EQ(t.RowCells(0), (Cells{"DEPT", "A", "B", "C"}));
    // A depth step may span several lines in the file but becomes one row, with the depth first
    // and then one value per curve.
    EXPECT_EQ(t.RowCells(2), (Cells{"910.0", "1.0", "2.0", "3.0"}));
    EXPECT_EQ(t.RowCells(3), (Cells{"909.5", "4.0", "-999.25", "6.0"}));
    EXPECT_TRUE(t.IsNullCell(2, 3));
    EXPECT_TRUE(ui.Log().empty());
}

TEST(LasFiles, WrappedDataThatDoNotFitTheCurvesAreRefusedNotMisread)
{
    ScriptedInteraction ui;
    const FileGrid t(Fixture("wrapped_broken.las"));
    // Only the rows of names and units are left. No data row is kept, since values split at the
    // wrong place would land under the wrong curves.
    EXPECT_EQ(t.RowCount, 2);
    EXPECT_EQ(t.RowCells(0), (Cells{"DEPT", "A", "B"}));
    EXPECT_TRUE(ui.Saw("do not hold one value per curve for every depth step"));
}

TEST(LasFiles, DataLinesWithTheWrongNumberOfValuesAreReported)
{
    TableFolder dir;
    ScriptedInteraction ui;
    // In "2 2.5101130.188" two values have run together, so the line holds two values instead of
    // three.
    const FileGrid t(
        dir.Write("runon.las", "~C\nDEPT.M : d\nA.  : a\nB.  : b\n~A\n1 2 3\n2 2.5101130.188\n3 4 5\n"));
    // Unlike wrapped data that do not fit, the faulty line is kept: two heading rows and three
    // data rows. The message counts grid rows from 0, so the second data line is row 3.
    EXPECT_EQ(t.RowCount, 5);
    EXPECT_EQ(t.ColCount, 3);
    ASSERT_EQ(ui.Log().size(), 1u);
    EXPECT_EQ(ui.Log()[0].text,
              "1 data lines of " + t.FileName +
                  " do not hold one value per curve (3 curves; first at row 3): their values "
                  "may stand in the wrong columns.");
}

TEST(LasFiles, ASecondParseKeepsTheCurvesAndTheData)
{
    // Each edit ends in a new parse of the lines the first parse left.
    const std::vector<std::pair<std::string, std::function<void(FileGrid &)>>> edits = {
        {"parse again", [](FileGrid &t) { t.ParseTable(); }},
        {"replace", [](FileGrid &t) { t.ReplaceAllText("8.5", "8.7"); }},
        {"tab delimiter",
         [](FileGrid &t) {
             // The file separates its values with blanks, yet the same four columns are expected
             // after the switch to tabs.
             t.TabDelimited = true;
             t.ParseTable();
         }},
        {"lat long", [](FileGrid &t) { AddLatLong(t, 55, 1, 2); }},
    };
    // Each edit gets a newly written file and a new grid, so no edit sees the result of another.
    for (const auto &[name, edit] : edits) {
        TableFolder dir;
        ScriptedInteraction ui;
        FileGrid t(dir.Write("pos.las", "~V\nNULL.  -999.00 : null value\n~C\nDEPT.M : d\nE.M : east\n"
                                        "N.M : north\nCALI.IN : c\n~A\n"
                                        "100.0 500000 7000000 8.5\n100.5 500010 7000010 -999.00\n"));
        edit(t);
        SCOPED_TRACE(name);
        ASSERT_EQ(t.RowCount, 4);
        EXPECT_EQ(t.RowCells(1)[0], "M");
        EXPECT_EQ(t.GetCellDouble(1, 3), 500010.0);
        EXPECT_FLOAT_EQ(t.Null, -999.0f);
        EXPECT_TRUE(t.IsNullCell(3, 3));
        EXPECT_EQ(t.HeaderRow, 0);
        EXPECT_EQ(t.FirstDataRow, 2);
        // The lines left for the second parse have no section marks. They must not be taken for a
        // LAS file that lacks its sections.
        EXPECT_FALSE(ui.Saw("No ~Curve"));
        if (name == "lat long") {
            // Two columns are added after the four of the file: Long at 4 and the latitude at 5.
            // The inputs 1 and 2 are the columns E and N.
            EXPECT_EQ(t.ColCount, 6);
            EXPECT_EQ(t.RowCells(0)[4], "Long");
            EXPECT_NEAR(t.GetCellDouble(5, 2), -27.12, 0.01);
        } else {
            EXPECT_EQ(t.ColCount, 4);
            EXPECT_EQ(t.RowCells(0), (Cells{"DEPT", "E", "N", "CALI"}));
            // The first data row is the only place where "8.5" occurs, so the replacement changes
            // just this cell.
            EXPECT_EQ(t.GetCellDouble(3, 2), name == "replace" ? 8.7 : 8.5);
        }
    }
}

} // namespace
