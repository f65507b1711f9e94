// The LAS and ASEG-GDF files that other programs wrote (../shared/realdata): each loads with the right
// column names, row count and null value, or is refused with a clear message.

#include "tables/filegrid.h"
#include "tests/support/scriptedinteraction.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::string RealFile(const std::string &name)
{
    // KORVEL_REALDATA is a macro that must hold the folder's path as a string. The folder may be
    // absent, so each test checks for it before it opens a file.
    return std::string(KORVEL_REALDATA) + "/" + name;
}

bool HaveRealData()
{
    return std::filesystem::is_directory(KORVEL_REALDATA);
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and let the test run on.
#define SKIP_WITHOUT_REALDATA()                                                                              \
    if (!HaveRealData())                                                                                     \
    GTEST_SKIP() << "no real-data folder at " << KORVEL_REALDATA

// What one file has to give after loading. Row 0 holds the column names, so rows counts the names
// row too, and the units row where there is one.
struct Expected {
    const char *file;
    std::vector<std::string> firstNames; // the first cells of row 0
    int columns;                         // cells of row 0
    int rows;                            // RowCount
    float null;
    const char *message; // part of the one message expected, or nullptr for none
};

void Check(const Expected &e)
{
    SCOPED_TRACE(e.file);
    // Made before the FileGrid, so that a message raised while the file loads is already caught in
    // its log.
    ScriptedInteraction ui;
    const FileGrid t(RealFile(e.file));
    EXPECT_EQ(t.RowCount, e.rows);
    EXPECT_EQ(t.CellCount(0), e.columns);
    // GetCell takes the column first and then the row. Only the leading names are listed; the
    // number of columns is checked above.
    for (size_t i = 0; i < e.firstNames.size(); ++i)
        EXPECT_EQ(t.GetCell(static_cast<int>(i), 0), e.firstNames[i]);
    EXPECT_FLOAT_EQ(t.Null, e.null);
    if (e.message) {
        // An ASSERT leaves Check at once, so Log()[0] is not read from an empty log. The caller's
        // loop still goes on to the next file.
        ASSERT_EQ(ui.Log().size(), 1u);
        EXPECT_NE(ui.Log()[0].text.find(e.message), std::string::npos) << ui.Log()[0].text;
    } else {
        // The text after << is evaluated only when the expectation fails, which means the log has
        // an entry, so the index is valid.
        EXPECT_TRUE(ui.Log().empty()) << ui.Log()[0].text;
    }
}

TEST(RealLasFiles, LoadOrAreRefused)
{
    SKIP_WITHOUT_REALDATA();
    // A file can load and still report something, as the run-on file does: its rows are kept and
    // one message is logged. The version 3 file is refused, which leaves no rows and no cells,
    // with the null value still at -999.25.
    const Expected cases[] = {
        {"las/sample_2.0.las",
         {"DEPT", "DT", "RHOB", "NPHI", "SFLU", "SFLA", "ILM", "ILD"},
         8,
         5,
         -999.25f,
         nullptr},
        {"las/data_characters.las", {"TIME", "DATE", "DEPT", "ARC_GR_UNC_RT"}, 4, 4, -999.25f, nullptr},
        {"las/null_policy_ERR.las", {"DEPT", "DT", "RHOB"}, 8, 5, -999.25f, nullptr},
        {"las/null_policy_runon.las", {"DEPT", "C01"}, 7, 7, -999.25f, "3 data lines of"},
        {"las/sample_wrapped_v12.las", {"DEPT", "DT", "RHOB"}, 36, 7, -999.25f, nullptr},
        {"las/sample_3.0.las", {}, 0, 0, -999.25f, "LAS version 3 files are not read"},
    };
    for (const Expected &e : cases)
        Check(e);
}

TEST(RealLasFiles, KeepUnitsNullsAndUnwrappedValues)
{
    SKIP_WITHOUT_REALDATA();
    ScriptedInteraction ui;
    const FileGrid sample(RealFile("las/sample_2.0.las"));
    // In a LAS table row 0 holds the names and row 1 the units, so the first data row is row 2.
    EXPECT_EQ(sample.RowCells(1),
              (std::vector<std::string>{"M", "US/M", "K/M3", "V/V", "OHMM", "OHMM", "OHMM", "OHMM"}));
    EXPECT_EQ(sample.GetCell(0, 2), "1670.000");
    const FileGrid wrapped(RealFile("las/sample_wrapped_v12.las"));
    // In the wrapped file one depth's 36 values are spread over several lines and are joined into
    // one row. Column 35 is therefore the last value of the first depth, and rows 2 to 6 are five
    // depths.
    EXPECT_EQ(wrapped.GetCell(0, 2), "910.000000");
    EXPECT_EQ(wrapped.GetCell(35, 2), "0.0000");
    EXPECT_TRUE(wrapped.IsNullCell(1, 2));
    EXPECT_EQ(wrapped.GetCell(0, 6), "909.500000");
    const FileGrid err(RealFile("las/null_policy_ERR.las"));
    // A cell that is no number reads as -99999, not as the file's own null of -999.25, so the two
    // can be told apart.
    EXPECT_FLOAT_EQ(err.GetCellFloat(2, 4), -99999.0f) << "'ERR' is no number";
}

TEST(RealGdfFiles, TakeTheirColumnNamesFromTheirDefinitions)
{
    SKIP_WITHOUT_REALDATA();
    // These files share one null value and have no units row. Two of them load with one message
    // about a data row, and their row counts are checked all the same.
    const Expected cases[] = {
        {"aseg_gdf/Example_Gravity_NeverNeverLand_1904.dat",
         {"FLTLINE", "SERIAL", "GA_STATION"},
         26,
         266,
         -99999.99f,
         nullptr},
        {"aseg_gdf/Example_AeroMag_MuppetTown_2009.dat",
         {"BGS_JOB", "LINE", "FLIGHT", "DATE"},
         17,
         1052,
         -99999.99f,
         "1 data rows of"},
        {"aseg_gdf/Example_Rad256_SeasameSt_2008.dat",
         {"FLTLINE", "FLIGHT", "DATE", "FIDUCIAL"},
         270,
         85,
         -99999.99f,
         "1 data rows of"},
        {"aseg_gdf/Tempest-AusAEM-2020.dat", {"Line", "Flight", "Fiducial"}, 114, 1278, -99999.99f, nullptr},
        {"aem/AusAEM_02_NT&WA_AEM_Tranche1_GA_vsum_inversion.dat",
         {"uniqueid", "survey", "date"},
         188,
         101,
         -99999.99f,
         nullptr},
        {"aem/Mugrave_WB_MGA52.dat", {"GA_Project", "Job_No", "Fiducial"}, 132, 39, -99999.99f, nullptr},
        {"aem/bhmar-skytem_synthetic_5_layer.dat",
         {"Flight", "Line", "Fiducial"},
         143,
         102,
         -99999.99f,
         nullptr},
    };
    for (const Expected &e : cases)
        Check(e);
}

TEST(RealGdfFiles, NameRepeatedFieldsByTheirIndex)
{
    SKIP_WITHOUT_REALDATA();
    ScriptedInteraction ui;
    const FileGrid t(RealFile("aem/bhmar-skytem_synthetic_5_layer.dat"));
    // A field that repeats takes one column for each value. Columns 16 to 33 are 18 values, named
    // _01 to _18, and columns 14 to 269 of the second file are 256 values, named _001 to _256. The
    // index is padded to the width of the highest one, so Thickness_4 has a single digit.
    EXPECT_EQ(t.GetCell(16, 0), "LMZ_01");
    EXPECT_EQ(t.GetCell(33, 0), "LMZ_18");
    EXPECT_EQ(t.GetCell(142, 0), "Thickness_4");
    EXPECT_EQ(t.ColumnFormats[16].Text, "E16.5");
    const FileGrid rad(RealFile("aseg_gdf/Example_Rad256_SeasameSt_2008.dat"));
    EXPECT_EQ(rad.GetCell(14, 0), "RAW_SPEC_001");
    EXPECT_EQ(rad.GetCell(269, 0), "RAW_SPEC_256");
}

} // namespace
