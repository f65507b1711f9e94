// The spreadsheet export: the workbook is a zip of XML parts; the test reads the sheet back with zlib.

#include "tables/filegrid.h"
#include "tables/xlsxexport.h"
#include "tests/support/processes.h"
#include "tests/support/tempfolder.h"
#include "tests/tables/tablefiles.h"
#include "tests/tables/xlsxparts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Checks the spreadsheet export, from the naming of sheets to the workbook on disk. Tables are
// written as CSV into a temporary folder, opened as a grid, exported and unzipped, so the
// assertions look at the raw XML text. The last test repeats the export, killing it one step later
// each round, and then runs it again to see that the leftovers go.
TEST(XlsxExport, SheetNamesAreMadeValid)
{
    EXPECT_EQ(ValidSheetName("survey.csv"), "survey.csv");
    // Each forbidden character becomes its own underscore, so the adjacent ] and : give two in a
    // row.
    EXPECT_EQ(ValidSheetName("a[1]:b*c?d/e\\f.csv"), "a_1__b_c_d_e_f.csv");
    EXPECT_EQ(ValidSheetName(std::string(40, 'x')), std::string(31, 'x'));
    EXPECT_EQ(ValidSheetName("'quoted'"), "quoted");
    EXPECT_EQ(ValidSheetName(""), "Sheet1");
}

TEST(XlsxExport, TableReadsBackFromTheWorkbook)
{
    TableFolder folder;
    FileGrid table(folder.Write("t.csv", "Line,East,Note\r\n10,512345.5,\"a, b\"\r\n20,-1e3,<&>\r\n"));
    const std::string out = folder.Path() + "t.xlsx";
    std::string error;
    ASSERT_TRUE(WriteTableXlsx(table, out, "t:[1].csv", error)) << error;
    const auto parts = xlsxparts::Unzip(ReadBytes(out));
    ASSERT_TRUE(parts.count("xl/workbook.xml"));
    EXPECT_NE(parts.at("xl/workbook.xml").find("name=\"t__1_.csv\""), std::string::npos);
    const std::string sheet = parts.at("xl/worksheets/sheet1.xml");
    // Cells are checked as stored: -1e3 is written as the number -1000, the CSV quotes around "a,
    // b" are gone, and markup characters are escaped.
    for (const char *part :
         {"<v>512345.5</v>", "<v>-1000</v>", "<t>a, b</t>", "<t>&lt;&amp;&gt;</t>", "<t>Line</t>"})
        EXPECT_NE(sheet.find(part), std::string::npos) << part << "\n" << sheet;
    // The header takes row 1, so the Note of the second data row is cell C3.
    EXPECT_NE(sheet.find("r=\"C3\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out + ".part"));
}

TEST(XlsxExport, UnwritableTargetIsReported)
{
    TableFolder folder;
    FileGrid table(folder.Write("t.csv", "a\r\n1\r\n"));
    std::string error;
    EXPECT_FALSE(WriteTableXlsx(table, folder.Path() + "no/such/folder/t.xlsx", "t", error));
    EXPECT_FALSE(error.empty());
}

TEST(XlsxExport, AnExportKilledAtEachStepLeavesTheOldWorkbookOrTheNewAndTheNextExportClearsItsScratch)
{
    TableFolder folder;
    FileGrid table(folder.Write("t.csv", "Line,East\r\n10,512345.5\r\n20,512400\r\n"));
    const std::string out = folder.Path() + "t.xlsx";
    // The system's temporary folder, where the export keeps its scratch files.
    const SystemTempFolder temp;
    const auto exportTable = [&] {
        std::string error;
        return WriteTableXlsx(table, out, "t", error);
    };
    const std::vector<std::string> project = {"t.csv", "t.xlsx"};
    int killed = 0;
    // The loop has no bound of its own: step grows until the export ends or cannot be traced.
    for (int step = 1;; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        // The previous round finished with a full export, so the old content has to be put back.
        WriteBytes(out, "old");
        const StepKill kill = KilledAtStep(exportTable, step);
        if (kill == StepKill::CannotTrace || kill == StepKill::Ended)
            break;
        ++killed;
        const std::string left = ReadBytes(out);
        if (left != "old") {
            const auto parts = xlsxparts::Unzip(left);
            // 512400 stands in the last row, so a sheet cut short before it fails. Testing count
            // first keeps at() from throwing when Unzip returns an empty map.
            EXPECT_TRUE(parts.count("xl/worksheets/sheet1.xml") &&
                        parts.at("xl/worksheets/sheet1.xml").find("<v>512400</v>") != std::string::npos)
                << "neither the old workbook nor the new";
        }
        // Dot-named leftovers are tolerated straight after a kill, but not after the next export.
        for (const std::string &name : FolderNames(folder.Path()))
            EXPECT_TRUE(name[0] == '.' || name == "t.csv" || name == "t.xlsx")
                << name << " was left in sight";
        EXPECT_TRUE(exportTable()); // the next export
        EXPECT_EQ(FolderNames(temp.Path()), std::vector<std::string>{}) << "a scratch folder was left";
        EXPECT_EQ(FolderNames(folder.Path()), project);
    }
    if (killed == 0)
        GTEST_SKIP() << "the system lets no test follow a child's steps";
}
