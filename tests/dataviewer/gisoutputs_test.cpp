// The viewer window's GIS outputs run headless from their menu items and page, the dialogs scripted:
// what is asked, what is written and what the user is told.

#include "dataviewer/gisoutputscontroller.h"
#include "dataviewer/outputtoolspage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "grids/colourlut.h"
#include "tables/filegrid.h"
#include "tables/mapinfotab.h"
#include "tables/polygon.h"
#include "tests/grids/gridfixtures.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/ogrinfo.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Two lines of two records, each pair 100 m apart, in columns 0 to 4. The tests pick columns by
// these indexes and count on four points, two paths of 0.1 km and Station values 1 to 4, and one
// compares the file byte for byte with this text, so a change here reaches most of the expected
// numbers below.
const char *const GisSurvey = "Line,East,North,Station,Cond\r\n"
                              "100,500000,7000000,1,5\r\n"
                              "100,500100,7000000,2,7\r\n"
                              "200,500000,7001000,3,9\r\n"
                              "200,500000,7001100,4,11\r\n";

// The colour of a written feature's style as ogrinfo shows it ("#ff0000"); empty when it has none.
std::string StyleColour(const std::string &style)
{
    // The first colour in the style is taken. Skipping two characters drops "c:" and keeps the
    // hash with its six digits, so "PEN(w:1px,c:#ff0000)" gives "#ff0000".
    const size_t at = style.find("c:#");
    return at == std::string::npos ? std::string() : style.substr(at + 2, 7);
}

// A TColor holds red in its lowest byte and blue in its third, the reverse of the written form:
// 0x0000FF becomes "#ff0000". Taking the bytes from the low end gives text that compares directly
// with StyleColour.
std::string HexColour(TColor colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

// GoogleTest builds a new fixture for each test, so folder, window, script and counters start
// afresh and no test sees another's files or picks.
class GisWindow : public ::testing::Test {
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can use gis and the
    // loaded table without checking them again.
    void SetUp() override
    {
        input = folder.Write("survey.csv", GisSurvey);
        ASSERT_TRUE(form.OpenFile(input, false));
        gis = form.GisOutputs;
        ASSERT_NE(gis, nullptr);
        // Stands in for the coordinate system chooser. It reads chooserAnswer when it is called,
        // so a test can change the answer between commands; an empty optional is a cancelled
        // chooser. The count shows how far a command got before it stopped.
        gis->ChooseCoordSys = [this]() -> std::optional<std::string> {
            ++chooserShown;
            return chooserAnswer;
        };
        // The picks follow the load because they are indexes into the loaded table's columns. An
        // index of -1 leaves a combo box with nothing selected, so the tests start without a link
        // or colour column.
        Pick("ComboBoxLine", 0);
        Pick("ComboBoxX", 1);
        Pick("ComboBoxY", 2);
        Pick("ComboBoxLinkCol", -1);
        Pick("ComboBoxColourBy", -1);
    }
    void Pick(const char *combo, int index) { form.XYPlot()->Combo(combo)->setCurrentIndex(index); }
    void Trigger(const char *action) { gis->Action(action)->trigger(); }
    std::string Path(const std::string &name) const { return folder.Path() + name; }

    // Members are destroyed in reverse order: the window goes first, then the script that answers
    // its dialogs, then the folder with the files it opened.
    TableFolder folder;
    ScriptedInteraction ui;
    TCSVMainForm form{nullptr, false};
    GisOutputsController *gis = nullptr;
    std::string input;
    int chooserShown = 0;
    // A transverse Mercator system with its central meridian at 135 degrees, which is zone 53, the
    // zone the tests below type in for the same eastings.
    std::optional<std::string> chooserAnswer =
        std::string("CoordSys Earth Projection 8, 33, \"m\", 135, 0, 0.9996, 500000, 10000000");
};

} // namespace

TEST_F(GisWindow, EveryCommandHasItsMenuItem)
{
    const auto *menu = form.menuBar()->findChild<QMenu *>(QStringLiteral("MapInfoMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("&MapInfo"));
    // Action() looks a command up by these names, and the other tests trigger commands through the
    // same names. The name is printed on failure because the loop would not otherwise show which
    // one is gone.
    for (const char *name : {"MenuSaveMITabpoints", "SaveMITabALLPoints1", "saveMIcopy1",
                             "MenuSaveMapInfoTabHeader", "SaveMapInfoLinesPoints1", "SaveMapInfoLinesPoints2",
                             "MenuSaveFlightPath", "SaveFlightPathFromTableGrid1", "MIImageSaveKML1",
                             "MenuSaveInsidePolygon", "SaveInsidepolygonfromASCII1", "AddCoordinatesMenu",
                             "AddLatLong1", "MenuSamplegridvalues", "ExtractHoleIDs1"})
        EXPECT_NE(gis->Action(name), nullptr) << name;
    EXPECT_NE(form.Pages()->findChild<OutputToolsPage *>(QStringLiteral("TabSheetOutputTools")), nullptr);
}

// Follows the order in which the command asks: first the X and Y picks are checked, then the file
// name is asked, then the coordinate system, and only then is the table written. Each part stops
// it one step further on or lets it finish.
TEST_F(GisWindow, PointTableSaveSequence)
{
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    // Cancelled in the dialog, then in the chooser: nothing written, nothing said.
    ui.ExpectDialog("save", std::nullopt);
    Trigger("MenuSaveMITabpoints");
    // The file name is given this time and the chooser is cancelled, so the command stops at its
    // last question, before a file is created.
    chooserAnswer.reset();
    ui.ExpectDialog("save", Path("p.tab"));
    Trigger("MenuSaveMITabpoints");
    EXPECT_TRUE(ui.Texts("message").empty());
    EXPECT_TRUE(ui.Texts("error").empty());
    EXPECT_FALSE(fs::exists(Path("p.tab")));
    // One, not two: the first attempt ended at the save dialog and did not reach the chooser.
    EXPECT_EQ(chooserShown, 1);

    // An empty name is no file name.
    ui.ExpectDialog("save", std::string());
    Trigger("MenuSaveMITabpoints");
    // Still one, so the empty name ended the command before the chooser, just as a cancelled
    // dialog does.
    EXPECT_EQ(chooserShown, 1);

    chooserAnswer = "CoordSys Earth Projection 1, 104";
    Pick("ComboBoxLinkCol", 3);
    ui.ExpectDialog("save", Path("p.tab"));
    Trigger("MenuSaveMITabpoints");
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(ui.LastFileDialog().fileName, "survey_POINTS.tab");
    EXPECT_EQ(ui.LastFileDialog().folder, folder.Path());
    // The log has not been cleared since the start, so this single message also shows that the
    // three attempts before it said nothing.
    EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{"Completed OK"});
    const OgrInfo info = RunOgrinfo(Path("p.tab"));
    EXPECT_EQ(info.features, 4);
    // East, North and the link column. Station holds numbers but is written as text 254 characters
    // wide.
    ASSERT_EQ(info.fieldLines.size(), 3u);
    EXPECT_NE(info.fieldLines[2].find("Station: String (254.0)"), std::string::npos) << info.fieldLines[2];

    // No X: told, nothing asked.
    ui.Clear();
    // No dialog is scripted from here on: the missing X has to be found before a file name is
    // asked.
    Pick("ComboBoxX", -1);
    Trigger("MenuSaveMITabpoints");
    EXPECT_EQ(ui.Texts("error"),
              std::vector<std::string>{"Error! make sure the X and Y are selected correclty!"});
}

// Takes the same command through its question answered with No, a run without prompts, a write
// that fails, and a table that has no file of its own.
TEST_F(GisWindow, AllColumnsAsksForStatisticsOrWritesWithoutPrompts)
{
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    // Answering No ends the command there. The statistics stay uncalculated and no save dialog is
    // scripted.
    ui.ExpectQuestion("Calculate stats and continue?", Answer::No);
    Trigger("SaveMITabALLPoints1");
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_FALSE(form.Document.LoadedTable->StatsReady);

    // No prompts: the proposed name beside the table, no dialog, no chooser, no message. A table
    // already there is replaced by the whole new one.
    const std::string target = Path("survey_POINTS_ALL.tab");
    // The old content is no MapInfo table, so the features that ogrinfo counts afterwards can only
    // come from a full replacement.
    folder.Write("survey_POINTS_ALL.tab", "old");
    form.Options()->SetChecked("CheckBoxNoPromptsMIPoints", true);
    ui.Clear();
    Trigger("SaveMITabALLPoints1");
    EXPECT_TRUE(ui.Log().empty());
    EXPECT_EQ(chooserShown, 0);
    const OgrInfo info = RunOgrinfo(target);
    EXPECT_EQ(info.features, 4);
    EXPECT_EQ(info.fieldLines.size(), 7u); // East, North and the five columns

    // A table that cannot be written leaves the one there as it was.
    const std::string before = ReadBytes(target);
    // X now points at column 0, and the four records get "x" there, which is no number. With no
    // usable position left the write fails, and the bytes read just before must still be in the
    // file.
    Pick("ComboBoxX", 0);
    form.Document.LoadedTable->SetCell(0, 1, "x");
    form.Document.LoadedTable->SetCell(0, 2, "x");
    form.Document.LoadedTable->SetCell(0, 3, "x");
    form.Document.LoadedTable->SetCell(0, 4, "x");
    Trigger("SaveMITabALLPoints1");
    // The log was cleared before the successful run, which added nothing to it, so this one error
    // belongs to the failed write.
    EXPECT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_EQ(ReadBytes(target), before);

    // Text parsed on the Text tab of a new window has no folder to write beside: the name is asked.
    TCSVMainForm parsed(nullptr, false);
    // The option is set again because this is a second window; the tick in the fixture's window
    // does not carry over to it.
    parsed.Options()->SetChecked("CheckBoxNoPromptsMIPoints", true);
    parsed.Document.ParseText("E,N\r\n500000,7000000\r\n", true, nullptr, "");
    parsed.XYPlot()->FillColumns({"E", "N"}, 0, 1, -1, -1);
    ui.ExpectDialog("save", std::nullopt);
    parsed.GisOutputs->Action("SaveMITabALLPoints1")->trigger();
    EXPECT_TRUE(ui.AllUsed());
    // A name built from an empty table name would be this one, relative to the working directory,
    // so the check looks there and not in the test folder.
    EXPECT_FALSE(fs::exists("_POINTS_ALL.tab"));
}

// The page's pickers follow the picker names, which a load without the automatic set-up gives too; the
// same table again keeps the choice.
TEST_F(GisWindow, VectorPageListsATableLoadedWithoutTheSetUp)
{
    TCSVMainForm plain(nullptr, false);
    plain.Options()->SetChecked("CheckBoxAutoXYPlot", false);
    ASSERT_TRUE(plain.OpenFile(input, false));
    QComboBox *start = plain.GisOutputs->Page()->ComboBoxPX1();
    // One entry for each column of the survey, though the plot set-up that would normally choose
    // columns was switched off before the load.
    ASSERT_EQ(start->count(), 5);
    EXPECT_EQ(start->itemText(1), QStringLiteral("East"));
    start->setCurrentIndex(1);
    // Loading the same file again must keep index 1. A combo box that is simply cleared and filled
    // anew loses its selection.
    ASSERT_TRUE(plain.OpenFile(input, true));
    EXPECT_EQ(start->count(), 5);
    EXPECT_EQ(start->currentIndex(), 1);
}

// The two ends follow their starts differently: X2 takes the same column as X1 (1 gives 1), Y2 the
// column after Y1 (2 gives 3).
TEST_F(GisWindow, VectorPageEndsFollowTheStart)
{
    OutputToolsPage *page = gis->Page();
    ASSERT_EQ(page->ComboBoxPX1()->count(), 5);
    page->ComboBoxPX1()->setCurrentIndex(1);
    // The handler is called directly after the index is set, because it works from the start
    // picker's current choice.
    page->ComboBoxPX1Change();
    EXPECT_EQ(page->ComboBoxPX2()->currentIndex(), 1);
    page->ComboBoxPY1()->setCurrentIndex(2);
    page->ComboBoxPY1Change();
    EXPECT_EQ(page->ComboBoxPY2()->currentIndex(), 3);
    // Y1 the last column: there is no next one, and the save tells so.
    page->ComboBoxPY1()->setCurrentIndex(4);
    page->ComboBoxPY1Change();
    EXPECT_EQ(page->ComboBoxPY2()->currentIndex(), -1);
    page->Button7()->click();
    EXPECT_EQ(ui.Texts("error"),
              std::vector<std::string>{"Error! make sure the X and Y are selected correclty!"});

    // The skip stands in the middle so that the checks on the pickers above still run without
    // ogrinfo; only the written table needs it.
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    // The start is set before its end, since an end follows its start and would otherwise lose its
    // own choice. X1 is still East, so the first record runs from (500000, 7000000) to (1,
    // 7000000).
    page->ComboBoxPY1()->setCurrentIndex(2);
    page->ComboBoxPY2()->setCurrentIndex(2);
    page->ComboBoxPX2()->setCurrentIndex(3); // Station as X2: ends 1..4 m east of nowhere near
    ui.ExpectDialog("save", Path("v.tab"));
    page->Button7()->click();
    EXPECT_EQ(ui.LastFileDialog().fileName, "survey_MapInfo.tab");
    EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{"Saving MI table - Completed OK"});
    // One feature for each record, as every record holds both of its ends.
    EXPECT_EQ(RunOgrinfo(Path("v.tab")).features, 4);
}

// One command is run from the table and one from the grid; with the same picks they must propose
// the same name and write the same paths.
TEST_F(GisWindow, FlightPathsFromTheTableAndTheGrid)
{
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    Pick("ComboBoxColourBy", 4);
    for (const char *action : {"MenuSaveFlightPath", "SaveFlightPathFromTableGrid1"}) {
        SCOPED_TRACE(action);
        // The log and the scripted answers are cleared for each command, so the exact message list
        // below holds for the second pass too.
        ui.Clear();
        const std::string out = Path(std::string(action) + ".tab");
        ui.ExpectDialog("save", out);
        Trigger(action);
        EXPECT_EQ(ui.LastFileDialog().fileName, "survey_FlightPath.tab");
        EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{"Completed OK"});
        const OgrInfo info = RunOgrinfo(out);
        // One path for each line number, 100 and 200, with two vertices each. The records of a
        // path lie 100 m apart, hence a length of 0.1 km.
        EXPECT_EQ(info.features, 2);
        EXPECT_EQ(info.vertices, 4);
        EXPECT_NE(info.text.find("Length_km (Real) = 0.1"), std::string::npos);
    }
    ui.Clear();
    // A flight path needs the line column as well, so its message names Line where the one for
    // points names only X and Y.
    Pick("ComboBoxLine", -1);
    Trigger("MenuSaveFlightPath");
    EXPECT_EQ(ui.Texts("error"),
              std::vector<std::string>{"Error! make sure the Line, X and Y are selected correclty!"});
}

TEST_F(GisWindow, ZoneBoxCancelStopsAndAZoneAddsLatLong)
{
    // Taken before the first attempt, so that the two refused inputs can be shown to leave the
    // grid at its width.
    const int columns = form.Document.Grid.ColCount();
    ui.ExpectDialog("input", std::nullopt);
    Trigger("AddLatLong1");
    EXPECT_EQ(form.Document.Grid.ColCount(), columns);
    // Text that is no number is told as an error, whereas the cancelled box above is silent; that
    // is why the count below is one after two attempts.
    ui.ExpectDialog("input", "fifty");
    Trigger("AddLatLong1");
    EXPECT_EQ(form.Document.Grid.ColCount(), columns);
    EXPECT_EQ(ui.Texts("error").size(), 1u);

    // A zone's central meridian is zone * 6 - 183, here 53 * 6 - 183 = 135. The first record's
    // easting equals the false easting of 500000, so its longitude is exactly 135.
    ui.ExpectDialog("input", "53");
    Trigger("AddLatLong1");
    EXPECT_TRUE(ui.AllUsed());
    // The new columns go to the end, longitude before latitude, so the indexes of the columns
    // already picked do not move.
    ASSERT_EQ(form.Document.Grid.ColCount(), columns + 2);
    EXPECT_EQ(form.Document.Grid.Cell(columns, 0), "Long");
    EXPECT_EQ(form.Document.Grid.Cell(columns + 1, 0), "Lat");
    // 500000 E on the central meridian of zone 53; 12 decimals.
    EXPECT_EQ(form.Document.Grid.Cell(columns, 1), "135.000000000000");
    EXPECT_EQ(form.XYPlot()->Combo("ComboBoxX")->currentIndex(), 1); // the user's choices stay
}

TEST_F(GisWindow, AddCoordinatesOffersTheCopyAndShowsTheNewColumns)
{
    // The link column holds the station numbers by which the records are matched to the station
    // file.
    Pick("ComboBoxLinkCol", 3);
    // The station file cancelled: the table is still offered as "_COORDS.csv", unchanged.
    ui.ExpectDialog("open", std::nullopt);
    ui.ExpectDialog("save", Path("plain_COORDS.csv"));
    Trigger("AddCoordinatesMenu");
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(ui.LastFileDialog().fileName, "survey_COORDS.csv");
    EXPECT_EQ(FileGrid(Path("plain_COORDS.csv")).ColCount, 5);

    // Four stations with the same numbers as the survey's Station column. Their coordinates are
    // small and unlike the survey's, so a value taken from the wrong column would show.
    const std::string stations = folder.Write("line.stn", "Station,East,North,Elev\r\n1,1,10,100\r\n"
                                                          "2,2,20,200\r\n3,3,30,300\r\n4,4,40,400\r\n");
    ui.ExpectDialog("open", stations);
    ui.ExpectDialog("save", Path("survey_COORDS.csv"));
    Trigger("AddCoordinatesMenu");
    EXPECT_TRUE(ui.AllUsed());
    // The grid shows the merged columns, so saving the grid keeps them.
    ASSERT_EQ(form.Document.Grid.ColCount(), 8);
    EXPECT_EQ(form.Document.Grid.Cell(7, 0), "Elev");
    // Column 6 is the added North and row 2 the record with Station 2, whose northing in the
    // station file is 20.
    EXPECT_EQ(FileGrid(Path("survey_COORDS.csv")).GetCell(6, 2), "20");

    // The loaded file itself is not overwritten by the copy.
    ui.ExpectDialog("open", std::nullopt);
    ui.ExpectDialog("save", input);
    Trigger("AddCoordinatesMenu");
    EXPECT_EQ(ReadBytes(input), GisSurvey);
    // The log has not been cleared in this test so far, so the one error also shows that the two
    // earlier copies raised none.
    EXPECT_EQ(ui.Texts("error").size(), 1u);

    // A name the system refuses (a folder stands there) is told once, with its reason.
    ui.Clear();
    std::filesystem::create_directory(Path("taken"));
    ui.ExpectDialog("open", std::nullopt);
    ui.ExpectDialog("save", Path("taken"));
    Trigger("AddCoordinatesMenu");
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    // EISDIR is what a POSIX system reports when a folder is opened for writing. Building the text
    // with strerror keeps the check independent of the system's wording.
    EXPECT_NE(ui.Texts("error")[0].find(std::strerror(EISDIR)), std::string::npos) << ui.Texts("error")[0];
}

// The first two records lie on the first two cells of the grid's first row. The other two lie 1000
// m and more to the north, beyond its two rows.
TEST_F(GisWindow, SamplingAGridTwiceAddsTwoColumns)
{
    // 3 x 2 cells of 100 m from (500000, 7000000); the last cell blank.
    gridtest::Geosoft g;
    g.ne = 3;
    g.nv = 2;
    g.de = g.dv = 100;
    g.x0 = 500000;
    g.y0 = 7000000;
    // Values run along x first: 1.5, 2.25 and 3 belong to the row at 7000000, and 4, 5 and the
    // blank to the next row.
    gridtest::WriteBytes(Path("mag.grd"),
                         gridtest::GeosoftFile(g, gridtest::Raw<float>({1.5f, 2.25f, 3, 4, 5, -1e32f})));
    // Has the right extension but no grid inside, so it gets past the file dialog and is refused
    // when it is read.
    folder.Write("bad.grd", "not a grid");

    ui.ExpectDialog("open", std::nullopt);
    Trigger("MenuSamplegridvalues");
    EXPECT_EQ(form.StatusText(), "No grid selected - Nothing done!");
    ui.ExpectDialog("open", Path("bad.grd"));
    Trigger("MenuSamplegridvalues");
    EXPECT_EQ(form.StatusText(), "Problem with grid file - Nothing done!");

    const int columns = form.Document.Grid.ColCount();
    // The second pass samples the same file again. It must add another column under the same
    // heading and leave the first one standing.
    for (int k = 0; k < 2; ++k) {
        ui.ExpectDialog("open", Path("mag.grd"));
        Trigger("MenuSamplegridvalues");
    }
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(form.StatusText(), "Completed grid sample - save file to keep changes");
    ASSERT_EQ(form.Document.Grid.ColCount(), columns + 2);
    for (int c : {columns, columns + 1}) {
        // The heading is the grid's file name without its extension, so "mag.grd" gives "mag" both
        // times.
        EXPECT_EQ(form.Document.Grid.Cell(c, 0), "mag");
        EXPECT_EQ(form.Document.Grid.Cell(c, 1), "1.50");
        EXPECT_EQ(form.Document.Grid.Cell(c, 2), "2.25");
        // Outside the grid: the table's null, not the grid's marker of 33 digits.
        EXPECT_EQ(form.Document.Grid.Cell(c, 3), "-99999.99");
    }
}

TEST_F(GisWindow, HoleIdsFromAListOfPaths)
{
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    // Three kinds of path: Windows separators with a suffix after the hole's name, Unix
    // separators, and a quoted relative path. The file ID drops suffix and extension, so
    // "DH001_log.las" gives "DH001", and the folder ID of the quoted path is "x".
    const std::string list = folder.Write("holes.txt", "C:\\logs\\b\\DH001_log.las\r\n/a/b/DH002.las\r\n"
                                                       "\"../x/DH003.las\"\r\n");
    ASSERT_TRUE(form.OpenFile(list, false));
    ui.ExpectDialog("save", Path("ids.tab"));
    Trigger("ExtractHoleIDs1");
    EXPECT_EQ(ui.LastFileDialog().fileName, "holes_HoleIDs.tab");
    EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{"Completed OK"});
    const OgrInfo info = RunOgrinfo(Path("ids.tab"));
    // The list has no heading row, so three features mean that its first path was taken as a
    // record too.
    EXPECT_EQ(info.features, 3);
    EXPECT_NE(info.text.find("Hole_ID_file (String) = DH001"), std::string::npos);
    EXPECT_NE(info.text.find("Hole_ID_dir (String) = x"), std::string::npos);
    // Nothing but the table's own files is written.
    for (const auto &entry : fs::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        // A MapInfo table is a set of files with one base name, hence the prefix. survey.csv is
        // there because the fixture writes it before each test.
        EXPECT_TRUE(name.rfind("ids.", 0) == 0 || name == "holes.txt" || name == "survey.csv") << name;
    }
}

// These two commands show the log of the run and not a plain "Completed OK", so the checks look
// for a phrase within the single message.
TEST_F(GisWindow, ColouredTablesFromTheMakerShowItsLog)
{
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    Pick("ComboBoxColourBy", 4);
    ui.ExpectDialog("save", Path("lines.tab"));
    Trigger("SaveMapInfoLinesPoints1");
    EXPECT_EQ(ui.LastFileDialog().fileName, "survey_FlightPath.tab");
    ASSERT_EQ(ui.Texts("message").size(), 1u);
    EXPECT_NE(ui.Texts("message")[0].find("Path Completed OK"), std::string::npos) << ui.Texts("message")[0];
    EXPECT_EQ(RunOgrinfo(Path("lines.tab")).features, 2);

    ui.Clear();
    ui.ExpectDialog("save", Path("all.tab"));
    Trigger("SaveMapInfoLinesPoints2");
    ASSERT_EQ(ui.Texts("message").size(), 1u);
    EXPECT_NE(ui.Texts("message")[0].find("Points Completed - All Fields - OK : # Points : 4"),
              std::string::npos);
    // This command writes a point for each of the four records, where the one before it wrote a
    // path for each of the two lines.
    EXPECT_EQ(RunOgrinfo(Path("all.tab")).features, 4);
}

// Writes a vector table, opens it in the window, saves a re-coloured copy and reads that copy back
// to compare its pens with the plot's own colour table.
TEST_F(GisWindow, ReColouredCopyTakesThePlotsColours)
{
    // A vector table of two lines valued 1 and 9.
    MITAB source;
    source.CoordSys = "CoordSys Earth Projection 1, 104";
    FieldType name, value;
    name.SetName("Name");
    name.TypeCode = 1;
    name.Width = 10;
    value.SetName("Value");
    value.TypeCode = 5;
    source.Fields = {name, value};
    // Both features have the same shape and differ only in their texts, so a difference in colour
    // can come only from the value column.
    for (const auto &[text, v] : {std::pair{"low", "1"}, std::pair{"high", "9"}}) {
        auto p = std::make_unique<POLYGON>();
        p->AddPoint(0, 0);
        p->AddPoint(1, 1);
        p->texts = {text, v};
        // The table takes ownership of the feature here, so its points and texts have to be filled
        // in beforehand; p is empty afterwards.
        source.Features.push_back(std::move(p));
    }
    ASSERT_TRUE(source.WriteMapInfoTab(Path("lines.tab")));
    ASSERT_TRUE(form.OpenFile(Path("lines.tab"), false));
    Pick("ComboBoxColourBy", 1);
    // The limits equal the two values, which puts 1 at the bottom of the colour range and 9 at the
    // top: entries 0 and 255 of the table.
    form.XYPlot()->Edit("EditColMinVal")->setText(QStringLiteral("1"));
    form.XYPlot()->Edit("EditColMaxVal")->setText(QStringLiteral("9"));

    ui.ExpectDialog("save", std::nullopt);
    gis->Action("saveMIcopy1")->trigger();
    EXPECT_EQ(ui.Texts("notice"), std::vector<std::string>{"Nothing Done!"});
    // The command brings the plot page to the front even when the save is then cancelled.
    EXPECT_EQ(form.Pages()->currentWidget(), form.XYPlot());

    ui.Clear();
    ui.ExpectDialog("save", Path("coloured.tab"));
    gis->Action("saveMIcopy1")->trigger();
    EXPECT_EQ(ui.LastFileDialog().fileName, "lines_Coloured.tab");
    EXPECT_EQ(ui.Texts("notice"), std::vector<std::string>{"Saved to File: " + Path("coloured.tab")});
    MITAB back;
    back.LoadTab(Path("coloured.tab"), false);
    ASSERT_EQ(back.Features.size(), 2u);
    // "Invert" unticked: the low end of the table for the low value, as the plot shows it.
    const COLOURS plain(0, false);
    EXPECT_EQ(static_cast<TColor>(back.Features[0]->penColour), plain.GetColour(0));
    EXPECT_EQ(static_cast<TColor>(back.Features[1]->penColour), plain.GetColour(255));

    // A table that is no MapInfo vector table cannot be copied.
    ASSERT_TRUE(form.OpenFile(input, false));
    ui.Clear();
    ui.ExpectDialog("save", Path("copy.tab"));
    gis->Action("saveMIcopy1")->trigger();
    EXPECT_EQ(ui.Texts("notice"), std::vector<std::string>{"Nothing Done!"});
    // The notice has the same text as the one after a cancelled dialog, so the caption is checked
    // as well.
    EXPECT_EQ(ui.Log().back().caption, "Save Failed");
}

// Every written point shows its record's colour on its symbol, which is what a point shows: the
// re-coloured copy of a point table, and a line of one record among the flight paths.
TEST_F(GisWindow, EveryWrittenPointShowsItsRecordsColourOnItsSymbol)
{
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    // Points valued 1 and 9, drawn red and blue.
    MITAB source;
    source.CoordSys = "CoordSys Earth Projection 1, 104";
    source.Fields = {FieldType::Named("Name", 1, 10), FieldType::Named("Value", 5, 0)};
    // TColor keeps red in the low byte: 0x0000FF is red and 0xFF0000 is blue, which come back from
    // ogrinfo as "#ff0000" and "#0000ff".
    for (const auto &[text, v, colour] :
         {std::tuple{"low", "1", TColor{0x0000FF}}, std::tuple{"high", "9", TColor{0xFF0000}}}) {
        auto p = std::make_unique<POLYGON>();
        p->AddPoint(500000, 7000000);
        p->texts = {text, v};
        p->penColour = static_cast<int32_t>(colour);
        source.Features.push_back(std::move(p));
    }
    ASSERT_TRUE(source.WriteMapInfoPoints(Path("points.tab"))) << source.WriteError;
    // Line 300 has one record, of the same Cond as line 100.
    const std::string lines = folder.Write("lines.csv", "Line,East,North,Station,Cond\r\n"
                                                        "100,500000,7000000,1,5\r\n"
                                                        "100,500100,7000000,2,5\r\n"
                                                        "200,500000,7001000,3,9\r\n"
                                                        "200,500000,7001100,4,9\r\n"
                                                        "300,500500,7002000,5,5\r\n");
    const COLOURS plain(0, false);
    // The colour of each feature written; for the flight paths, line 300's point against line 100.
    struct Case {
        const char *name;
        std::string input;
        const char *action;
        int colourColumn;
        std::function<void(const std::vector<std::string> &)> check;
    };
    // Compares the colours with each other and not with fixed values. The size is asserted first
    // because the next lines index up to 2, and a shorter list must end the check there.
    const auto sameAsLine100 = [](const std::vector<std::string> &colours) {
        ASSERT_EQ(colours.size(), 3u);
        EXPECT_NE(colours[0], colours[1]) << "Cond 5 and 9";
        EXPECT_EQ(colours[2], colours[0]) << "line 300 in the colour of its Cond";
    };
    const Case cases[] = {
        {"Save Copy - Re-Colour by Value", Path("points.tab"), "saveMIcopy1", 1,
         [&](const std::vector<std::string> &colours) {
             EXPECT_EQ(colours, (std::vector<std::string>{HexColour(plain.GetColour(0)),
                                                          HexColour(plain.GetColour(255))}));
         }},
        {"Save Copy - Re-Colour without a colour column", Path("points.tab"), "saveMIcopy1", -1,
         [](const std::vector<std::string> &colours) {
             // Without a colour column the copy keeps the colours the points were written with, in
             // their original order.
             EXPECT_EQ(colours, (std::vector<std::string>{"#ff0000", "#0000ff"})) << "their own colours";
         }},
        {"Save MapInfo Lines", lines, "SaveMapInfoLinesPoints1", 4, sameAsLine100},
        {"Save Flight Path From ASCII", lines, "MenuSaveFlightPath", 4, sameAsLine100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(form.OpenFile(c.input, false));
        // Only the survey text needs its line and coordinate columns picked; the copy works on the
        // features of the table itself. Comparing with a std::string compares the characters,
        // where two char pointers would compare addresses.
        if (c.action != std::string("saveMIcopy1")) {
            Pick("ComboBoxLine", 0);
            Pick("ComboBoxX", 1);
            Pick("ComboBoxY", 2);
        }
        Pick("ComboBoxColourBy", c.colourColumn);
        form.XYPlot()->Edit("EditColMinVal")->setText(QStringLiteral("1"));
        form.XYPlot()->Edit("EditColMaxVal")->setText(QStringLiteral("9"));
        ui.Clear();
        // The column number is part of the name because two cases run the same command: they write
        // "saveMIcopy11.tab" and "saveMIcopy1-1.tab", so neither can pass on the other's file.
        const std::string out = Path(std::string(c.action) + std::to_string(c.colourColumn) + ".tab");
        ui.ExpectDialog("save", out);
        Trigger(c.action);
        EXPECT_TRUE(ui.Texts("error").empty());
        const OgrInfo info = RunOgrinfo(out);
        // Asserted first, so that a failed ogrinfo run is reported as such and not as an empty
        // list of colours.
        ASSERT_TRUE(info.ran);
        std::vector<std::string> colours;
        for (const std::string &style : info.styles)
            colours.push_back(StyleColour(style));
        c.check(colours);
        // The points are symbols, the lines pens.
        for (const std::string &style : info.styles) {
            // Line features have no SYMBOL part in their style and are passed over; a point must
            // carry the expected symbol besides its colour.
            if (style.find("SYMBOL(") != std::string::npos) {
                EXPECT_NE(style.find("font-sym-35"), std::string::npos) << style;
            }
        }
    }
}

TEST_F(GisWindow, TabHeaderOfADefinedDatAndKmlZoneCancel)
{
    // The definitions share the data file's base name and folder. Their widths match the rows: 10
    // characters for Fid and 8 for Mag, each with one decimal, so F10.1 has to come out as
    // "Decimal (10, 1)".
    folder.Write("line7.dfn", "DEFN 1 ST=RECD,RT=;Fid:F10.1\r\nDEFN 2 ST=RECD,RT=;Mag:F8.1\r\n");
    const std::string dat = folder.Write("line7.dat", "      12.0     1.5\r\n      13.0     2.5\r\n");
    ASSERT_TRUE(form.OpenFile(dat, false));
    ASSERT_TRUE(form.Document.LoadedTable->HasDefinitions);
    Trigger("MenuSaveMapInfoTabHeader");
    // The header's name is the whole data file name, extension included, followed by "_.tab".
    EXPECT_NE(ReadBytes(Path("line7.dat_.tab")).find("Fid      Decimal (10, 1);"), std::string::npos);

    ASSERT_TRUE(form.OpenFile(input, false));
    // The plain survey has no column definitions to build a header from, so the user gets a
    // warning that names the file.
    Trigger("MenuSaveMapInfoTabHeader");
    ASSERT_EQ(ui.Texts("warning").size(), 1u);
    EXPECT_NE(ui.Texts("warning")[0].find("survey.csv"), std::string::npos);

    // A raster registration: the zone box cancelled writes no overlay; a zone writes it beside.
    QImage picture(40, 20, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before it is saved.
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(QString::fromStdString(Path("area7.jpg"))));
    // The three points fix the scale: 20 pixels across for 2000 m and 10 pixels down for 1000 m,
    // so 100 m a pixel both ways. The 40 by 20 picture therefore covers eastings 400000 to 404000
    // and northings 6998000 to 7000000.
    const std::string raster = folder.Write(
        "area7.tab", "!table\r\n!version 300\r\n!charset WindowsLatin1\r\n\r\nDefinition Table\r\n"
                     "  File \"area7.jpg\"\r\n  Type \"RASTER\"\r\n"
                     "  (401000.0,6999500.0) (10,5) Label \"Pt 1\",\r\n"
                     "  (403000.0,6999500.0) (30,5) Label \"Pt 2\",\r\n"
                     "  (403000.0,6998500.0) (30,15) Label \"Pt 3\"\r\n"
                     "  CoordSys Earth Projection 8, 33, \"m\", 135, 0, 0.9996, 500000, 10000000\r\n"
                     "  Units \"m\"\r\n");
    ASSERT_TRUE(form.OpenFile(raster, false));
    ui.ExpectDialog("input", std::nullopt);
    Trigger("MIImageSaveKML1");
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_FALSE(fs::exists(Path("area7.kml")));
    // The zone that matches the registration's central meridian of 135 degrees.
    ui.ExpectDialog("input", "53");
    Trigger("MIImageSaveKML1");
    // The overlay names the picture by its bare file name, so it finds it only while both stand in
    // the same folder.
    EXPECT_NE(ReadBytes(Path("area7.kml")).find("<href>area7.jpg</href>"), std::string::npos);
}
