// Survey files to MapInfo flight-path and point tables, checked with GDAL's own reader.

#include "grids/maketab.h"

#include "core/myutils_registry.h"
#include "grids/colourlut.h"
#include "tables/mapinfotab.h"
#include "tables/mitablayer.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/tables/ogrinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Line 1000 twice (3000 m and a point), then 1010, then 1000 again; one row without a northing.
const char *const Survey = "Line,East,North,Mag,Class\n"
                           "1000,500000,7000000,10,sand\n"
                           "1000,503000,7000000,20,sand\n"
                           "1010,500000,7001000,30,clay\n"
                           "1010,500000,,35,clay\n"
                           "1000,510000,7002000,40,rock\n";

// Values of one attribute in the order ogrinfo lists the features.
std::vector<std::string> Attribute(const OgrInfo &info, const std::string &field)
{
    // Collects by one regular expression over the whole ogrinfo text. The name must be the first
    // thing on its line and be followed by a type in brackets and " = ", so a longer name that
    // ends the same way is not taken. The field goes into the pattern unescaped: pass plain names
    // only.
    std::vector<std::string> out;
    const std::regex pattern("\\n\\s*" + field + " \\([A-Za-z]+\\) = ([^\\n]*)");
    for (auto it = std::sregex_iterator(info.text.begin(), info.text.end(), pattern);
         it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// Each test gets its own fixture object, and so its own folder with a new survey file and a new
// maker.
class MakeTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegWriteString("ProjectionFile", "", "ProjectionChooser");
        input = folder / "survey.csv";
        WriteBytes(input, Survey);
        ReadSurvey(maker);
    }
    // The survey file, East and North from its columns 1 and 2, the names from its first line.
    void ReadSurvey(MakeTab &m) const
    {
        // Columns count from 0, so 1 is East. The line field is left alone: a maker set up by this
        // alone writes points, as PointTablesWithLinkOrAllColumns expects.
        m.InputFile = input;
        m.XField = 1;
        m.YField = 2;
        m.HeaderRow = 0;
    }
    // Anything beside the survey file counts, so a single companion file of a table or a forgotten
    // temporary is enough to give false.
    bool NoTableLeft() const
    {
        for (const auto &entry : fs::directory_iterator(folder.Path()))
            if (entry.path().filename() != "survey.csv")
                return false;
        return true;
    }

    // Declared first and therefore destroyed last: the folder outlives both the maker and the
    // interaction object.
    TempFolder folder;
    ScriptedInteraction ui;
    std::string input;
    MakeTab maker;
};

} // namespace

TEST_F(MakeTabTest, FlightPathOnePolylinePerRunOfALine)
{
    maker.LineField = 0;
    maker.ColourField = 3;
    maker.ExtraFields = {4};
    maker.CoordSys = "";
    // Lower case here, "MGA Zone 55 (GDA94)" in the real data test: both ways of writing the name
    // have to be found.
    maker.ProjectionName = "mga zone 55";
    ASSERT_TRUE(maker.Run()) << maker.LogText();
    // The suffix is added to the full input name, extension included: survey.csv_FlightPath.tab.
    EXPECT_EQ(maker.OutputFile, input + "_FlightPath.tab");
    EXPECT_NE(maker.LogText().find("Path Completed OK"), std::string::npos);
    EXPECT_NE(maker.LogText().find("Calculating stats for colour lookup for Index: 3"), std::string::npos);
    // The row without a northing holds 35, which lies between 10 and 40, so these figures do not
    // tell whether it was counted.
    EXPECT_NE(maker.LogText().find("Stats: Min: 10.000\n\tStats: Max: 40.000"), std::string::npos);

    MITAB back;
    back.LoadTab(maker.OutputFile, false);
    // Stops the test on a wrong count, since features 0 and 2 are indexed below.
    ASSERT_EQ(back.Features.size(), 3u);
    EXPECT_NE(back.CoordSys.find("8, 116"), std::string::npos) << back.CoordSys;
    // The first and last line differ in colour: the colour column's minimum and maximum.
    EXPECT_NE(back.Features[0]->penColour, back.Features[2]->penColour);

    // Skipping comes only after the checks made with the program's own reader, so those count on a
    // machine without ogrinfo too.
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    const OgrInfo info = RunOgrinfo(maker.OutputFile);
    ASSERT_TRUE(info.ran);
    EXPECT_EQ(info.features, 3);
    EXPECT_EQ(Attribute(info, "Line"), (std::vector<std::string>{"1000", "1010", "1000"}));
    EXPECT_EQ(Attribute(info, "Class"), (std::vector<std::string>{"sand", "clay", "rock"}));
    // 503000 - 500000 = 3000 m gives 3 for the first run. The other two keep one usable point
    // each, so their length is 0.
    EXPECT_EQ(Attribute(info, "Length_km"), (std::vector<std::string>{"3", "0", "0"}));
    EXPECT_NE(info.text.find("LINESTRING (500000 7000000,503000 7000000)"), std::string::npos) << info.text;
    EXPECT_NE(info.text.find("POINT (500000 7001000)"), std::string::npos);
}

TEST_F(MakeTabTest, PointTablesWithLinkOrAllColumns)
{
    const struct {
        bool all;
        const char *log;
        std::vector<std::string> fields; // names ogrinfo lists
    } cases[] = {
        {false, "Points Completed OK", {"Link"}},
        {true,
         "Points Completed - All Fields - OK : # Points : 4",
         {"Link", "Line", "East", "North", "Mag", "Class"}},
    };
    for (const auto &c : cases) {
        // A new maker for each case, so that neither the log nor the output name of the case
        // before can satisfy the checks.
        MakeTab m;
        ReadSurvey(m);
        m.AllFields = c.all;
        m.LinkField = 4;
        m.OutputFile = folder / (c.all ? "all.tab" : "link.tab");
        ASSERT_TRUE(m.Run()) << m.LogText();
        EXPECT_FALSE(m.FlightPath);
        EXPECT_NE(m.LogText().find(c.log), std::string::npos) << m.LogText();
        // Goes on instead of skipping, so that the second case still runs and has its log checked.
        if (!HaveOgrinfo())
            continue;
        const OgrInfo info = RunOgrinfo(m.OutputFile);
        // Five data rows less the one without a northing.
        EXPECT_EQ(info.features, 4);
        ASSERT_EQ(info.fieldLines.size(), c.fields.size()) << info.text;
        // The colon is compared as well, so a longer name with the same beginning fails. What
        // ogrinfo prints after it, the type and width, is not looked at.
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(info.fieldLines[i].substr(0, c.fields[i].size() + 1), c.fields[i] + ":");
        EXPECT_EQ(Attribute(info, "Link"), (std::vector<std::string>{"sand", "sand", "clay", "rock"}));
        if (c.all) {
            // 35 is missing because its row is dropped whole, not written with an empty position.
            EXPECT_EQ(Attribute(info, "Mag"), (std::vector<std::string>{"10", "20", "30", "40"}));
        }
    }
}

// Text fields are as wide as their longest value (a link of a few characters takes a few bytes a
// record, so that ten million points stay within what a table can hold); the line name keeps its 20.
TEST_F(MakeTabTest, TextFieldsAreAsWideAsTheirLongestValue)
{
    // The widths follow from the survey: "sand" takes 4, "500000" 6, "7000000" 7 and "10" 2. Line
    // is 20 wide as the name of a flight path but only 4 ("1000") when copied as an ordinary
    // column.
    const struct {
        int32_t lineField;
        bool all;
        std::vector<int32_t> extra;
        std::vector<std::pair<std::string, int>> widths; // Char fields in order
    } cases[] = {
        {0, false, {3}, {{"Line", 20}, {"Link", 4}, {"Mag", 2}}},
        {-1, false, {}, {{"Link", 4}}},
        {-1, true, {}, {{"Link", 4}, {"Line", 4}, {"East", 6}, {"North", 7}, {"Mag", 2}, {"Class", 4}}},
    };
    for (const auto &c : cases) {
        MakeTab m;
        ReadSurvey(m);
        m.LineField = c.lineField;
        m.LinkField = 4;
        m.AllFields = c.all;
        m.ExtraFields = c.extra;
        m.OutputFile = folder / "widths.tab";
        ASSERT_TRUE(m.Run()) << m.LogText();
        // Lives for one pass only, so the table is closed before the next case writes the same
        // widths.tab again.
        MitabDatasetPtr read(mitab_c_open(m.OutputFile));
        ASSERT_TRUE(read) << MitabLastError();
        std::vector<std::pair<std::string, int>> widths;
        for (int f = 0; f < mitab_c_get_field_count(read.get()); ++f)
            if (mitab_c_get_field_type(read.get(), f) == 1)
                widths.emplace_back(mitab_c_get_field_name(read.get(), f),
                                    mitab_c_get_field_width(read.get(), f));
        EXPECT_EQ(widths, c.widths) << "line field " << c.lineField << (c.all ? ", all fields" : "");
        int64_t features = 0;
        // -1 both starts the walk and ends it: passed in it asks for the first feature, returned
        // it means there are no more.
        for (int64_t id = mitab_c_next_feature_id(read.get(), -1); id != -1;
             id = mitab_c_next_feature_id(read.get(), id))
            ++features;
        // Without a line field each of the 4 usable rows is a point; with one, the 3 runs are the
        // features.
        EXPECT_EQ(features, c.lineField < 0 ? 4 : 3);
    }
}

TEST_F(MakeTabTest, OutputNamesFollowTheInput)
{
    const struct {
        int lineField;
        const char *suffix;
    } cases[] = {{2, "_FlightPath.tab"}, {-1, "_Points.tab"}};
    for (const auto &c : cases) {
        MakeTab m;
        m.InputFile = input;
        m.LineField = c.lineField;
        // Called without Run: the check of the names alone fills in OutputFile and sets FlightPath
        // from the line field, and 0 means that it passed.
        EXPECT_EQ(m.CheckFileNames(), 0);
        EXPECT_EQ(m.OutputFile, input + c.suffix);
        EXPECT_EQ(m.FlightPath, c.lineField != -1);
    }
}

TEST_F(MakeTabTest, ColourStatisticsGivenByTheCallerAreNotRecomputed)
{
    maker.LineField = 0;
    maker.ColourField = 3;
    // 0 to 100 is wider than the file's own 10 to 40, so a maximum replaced from the file would
    // show as 40.
    maker.ColourStatistics.AddValue(0, false);
    maker.ColourStatistics.AddValue(100, false);
    EXPECT_EQ(maker.CheckFields(), 0);
    EXPECT_EQ(maker.LogText().find("Calculating stats"), std::string::npos);
    EXPECT_EQ(maker.ColourStatistics.GetMax(), 100);
}

TEST_F(MakeTabTest, BadInputGivesAMessageFalseAndNoTable)
{
    // Each case spoils one setting of an otherwise good maker. The survey's columns are 0 to 4, so
    // the extra column 5 is the first one past the end.
    const struct {
        const char *name;
        std::function<void(MakeTab &)> set;
        const char *message;
    } cases[] = {
        {"no x field", [](MakeTab &m) { m.XField = -1; }, "Invalid X or Y field references"},
        {"column past the file", [](MakeTab &m) { m.ColourField = 9; },
         "Invalid colour field reference: column 9"},
        {"extra column past the file", [](MakeTab &m) { m.ExtraFields = {5}; },
         "Invalid field reference: column 5"},
        {"missing input", [](MakeTab &m) { m.InputFile += ".gone"; },
         "Invalid input filename - DOES NOT EXISTS"},
        {"empty input", [](MakeTab &m) { m.InputFile.clear(); }, "Invalid input filename: "},
        {"minus projection", [](MakeTab &m) { m.CoordSys = "-1"; }, "Invalid projection string:"},
        {"unknown projection", [](MakeTab &m) { m.CoordSys = "Lambert Zone 99 of Nowhere"; },
         "\tSearched for: Lambert Zone 99 of Nowhere\n\tFound: \n"},
        {"clause GDAL cannot read", [](MakeTab &m) { m.CoordSys = "CoordSys Nonsense"; },
         "could not be written"},
        {"unwritable folder", [&](MakeTab &m) { m.OutputFile = folder / "no/such/folder/out.tab"; },
         "could not be written"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MakeTab m;
        m.InputFile = input;
        m.XField = 1;
        m.YField = 2;
        m.LineField = 0;
        // Has to come after the good values, which would otherwise overwrite the fault.
        c.set(m);
        EXPECT_FALSE(m.Run());
        EXPECT_NE(m.LogText().find(c.message), std::string::npos) << m.LogText();
        EXPECT_EQ(m.LogText().find("Completed"), std::string::npos);
        // The cases share one folder, so a file left by one of them also fails those after it; the
        // scoped name of the first failure shows the culprit.
        EXPECT_TRUE(NoTableLeft());
    }
}

TEST(MakeTabRealData, MuppetTownMagneticSurveyFlightPath)
{
    const std::string dat = std::string(KORVEL_REALDATA) + "/aseg_gdf/Example_AeroMag_MuppetTown_2009.dat";
    if (!fs::exists(dat))
        GTEST_SKIP() << "the real data folder is absent";
    TempFolder folder;
    ScriptedInteraction ui;
    RegWriteString("ProjectionFile", "", "ProjectionChooser");
    MakeTab m;
    m.InputFile = dat;
    // Named explicitly, because the default name would put the table beside the survey in the real
    // data folder.
    m.OutputFile = folder / "muppet.tab";
    m.FirstDataRow = 0; // no header line
    m.LineField = 1;
    m.XField = 5;
    m.YField = 6;
    m.ColourField = 10;
    m.CoordSys = "";
    m.ProjectionName = "MGA Zone 55 (GDA94)";
    ASSERT_TRUE(m.Run()) << m.LogText();
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    const OgrInfo info = RunOgrinfo(m.OutputFile);
    // One flight line of 1050 readings (the file's last, cut-short line has no coordinates), 4.32 km.
    EXPECT_EQ(info.features, 1);
    EXPECT_EQ(info.vertices, 1050);
    EXPECT_EQ(Attribute(info, "Line"), std::vector<std::string>{"10010"});
    EXPECT_EQ(Attribute(info, "Length_km"), std::vector<std::string>{"4.32"});
    EXPECT_NE(info.text.find("GDA94"), std::string::npos);
}

TEST_F(MakeTabTest, ColourRunsFromTheTablesLowEndAndInvertTurnsItOnce)
{
    // Lines of the smallest (10) and the largest (40) colour value; "Invert" swaps their colours, it
    // does not cancel itself out.
    WriteBytes(input, "Line,East,North,Mag\n1,0,0,10\n1,10,0,20\n2,0,5,40\n2,10,5,30\n");
    maker.LineField = 0;
    maker.ColourField = 3;
    maker.CoordSys = "";
    maker.ProjectionName = "mga zone 55";
    std::vector<int32_t> colours[2];
    for (const bool invert : {false, true}) {
        maker.InvertColours = invert;
        maker.OutputFile = input + (invert ? "_inverted.tab" : "_plain.tab");
        // The same maker runs twice, so the log is emptied to show only the run that failed.
        maker.Log.clear();
        ASSERT_TRUE(maker.Run()) << maker.LogText();
        MITAB back;
        back.LoadTab(maker.OutputFile, false);
        ASSERT_EQ(back.Features.size(), 2u);
        // The flag is the index: 0 holds the plain colours, 1 the inverted ones.
        colours[invert] = {back.Features[0]->penColour, back.Features[1]->penColour};
    }
    const COLOURS plain(0, false);
    EXPECT_EQ(static_cast<TColor>(colours[0][0]), plain.GetColour(0));
    EXPECT_EQ(static_cast<TColor>(colours[0][1]), plain.GetColour(255));
    // Compared with the plain run: an inversion applied twice would give the same pair again,
    // unswapped, and fail both checks.
    EXPECT_EQ(colours[1][0], colours[0][1]);
    EXPECT_EQ(colours[1][1], colours[0][0]);
}
