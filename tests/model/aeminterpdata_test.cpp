// The project and its flight lines: the line list, loading once, and the shared view window.

#include "model/aeminterpdata.h"

#include "fileproblems.h"
#include "model/aeminterpdb.h"
#include "model/annotline.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "tests/support/scriptedinteraction.h"

#include <QTemporaryDir>

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Each test gets an empty project in a temporary folder of its own. Member order matters: data is
// declared after dir, so it is destroyed first, while the folder still exists.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings such as InterpLayer and Globals outlive a test, so they are reset on both sides
        // of it; otherwise a surface chosen in one test would decide which file the next one
        // opens.
        ResetDisplaySettings();
        // A fatal failure here makes the test framework skip the test body, so no test runs with
        // an unusable project folder.
        ASSERT_TRUE(dir.isValid());
        data.ProjectFolder = dir.path().toStdString();
    }
    void TearDown() override { ResetDisplaySettings(); }
    // Makes a file that exists but holds no line data, and returns its full path. The temporary
    // stream closes at the end of its statement, so the file is complete before a caller uses the
    // path.
    std::string Touch(const std::string &name)
    {
        const std::string path = data.ProjectFolder + "/" + name;
        std::ofstream(path) << "x\n";
        return path;
    }
    QTemporaryDir dir;
    AEMData data;
};

// Reads in binary mode so that line ends are not translated and a comparison is exact to the byte.
// A file that cannot be opened gives an empty string.
std::string FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TEST_F(ProjectTest, ListedLinesHaveDataSetsButNoDataUntilLoaded)
{
    // None of these files exists in the folder: listing a line needs only its name.
    for (const char *name : {"L1.cdi", "L2.cdi", "L3.cdi"})
        data.AddDataSet(name);
    ASSERT_EQ(data.LineCount(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(data.GetDataSet(i), nullptr);
        EXPECT_EQ(data.GetDataSet(i)->LineName, "NOLINE");
        EXPECT_FALSE(data.GetDataSet(i)->Loaded);
        EXPECT_TRUE(data.GetDataSet(i)->Active);
    }
    EXPECT_EQ(data.ItemText(1), "L2.cdi");
    EXPECT_EQ(data.IndexOf("L3.cdi"), 2);
    // With three lines the valid indexes are 0 to 2, so 3 is the first one past the end. The
    // getters answer such an index with null or an empty text.
    for (int bad : {-1, 3, 100})
        EXPECT_FALSE(data.IsValid(bad)) << bad;
    EXPECT_EQ(data.GetDataSet(3), nullptr);
    EXPECT_EQ(data.ItemText(7), "");

    data.Clear(false); // the names stay, without data sets
    EXPECT_EQ(data.LineCount(), 3);
    EXPECT_EQ(data.ItemText(0), "L1.cdi");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(data.IsValid(i));
    // The name at index 0 is still listed, but there is no data set left to load into, so the call
    // reports failure.
    EXPECT_FALSE(data.LoadDataSet(0, "L1.cdi", ReadOptionsFrom(Globals)));
    data.Clear(true);
    EXPECT_EQ(data.LineCount(), 0);
}

TEST_F(ProjectTest, AFileThatCannotBeReadLeavesTheLineListedAndNotLoaded)
{
    // Two different failures: index 0 names a file that does not exist, index 1 a file that opens
    // but whose content is not a section.
    data.AddDataSet("gone.cdi");
    data.AddDataSet("L1.xyz");
    Touch("L1.xyz");
    EXPECT_FALSE(data.LoadDataSet(0, "gone.cdi", ReadOptionsFrom(Globals)));
    EXPECT_FALSE(data.LoadDataSet(1, "L1.xyz", ReadOptionsFrom(Globals)));
    ASSERT_EQ(data.LineCount(), 2);
    for (int i = 0; i < 2; ++i) {
        AEMDataSet &line = *data.GetDataSet(i);
        EXPECT_FALSE(line.Loaded);
        // The data set and its section each carry a Loaded flag, and a failed load has to leave
        // both of them false.
        EXPECT_FALSE(line.Section()->Loaded);
        EXPECT_EQ(line.LineName, "NOLINE");
        EXPECT_TRUE(line.Active);
    }
    // Relative names are opened from the project folder.
    EXPECT_EQ(data.GetDataSet(1)->FilePath, data.ProjectFolder + "/L1.xyz");
    EXPECT_EQ(data.GetDataSet(1)->Section()->FilePath, data.ProjectFolder + "/L1.xyz");
}

TEST_F(ProjectTest, AKeptReaderBlocksAReloadUntilItIsClosed)
{
    data.AddDataSet("L1.xyz");
    AEMDataSet &line = *data.GetDataSet(0);
    // Load is called directly here, without LoadDataSet, so the full path has to be put in place
    // by hand.
    line.FilePath = Touch("L1.xyz");
    // The third argument decides whether the reader is kept: false leaves Reader null after the
    // load, true leaves it set for later use.
    line.Load(line.Section(), false, false, ReadOptionsFrom(Globals));
    EXPECT_EQ(line.Reader, nullptr);
    line.Load(line.Section(), false, true, ReadOptionsFrom(Globals));
    ASSERT_NE(line.Reader, nullptr);
    EXPECT_EQ(line.Reader->FileName, line.FilePath);
    // While a reader is held the file is not read again; the data set closes it when deleted.
    line.Section()->LineName = "kept";
    // The name set by hand is a marker: if it is still there afterwards, Load left the section
    // alone.
    line.Load(line.Section(), false, true, ReadOptionsFrom(Globals));
    EXPECT_EQ(line.Section()->LineName, "kept");
    // Releases the reader before the temporary folder is removed, since some platforms do not
    // delete an open file. The reference line dangles from here on.
    data.Clear(true);
}

TEST_F(ProjectTest, TheCurrentSurfaceAndAnnotationFilesAreNamedAfterTheDataFile)
{
    data.AddDataSet("L1.cdi");
    AEMDataSet &line = *data.GetDataSet(0);
    line.Section()->FilePath = data.ProjectFolder + "/L1.cdi";
    line.Section()->LineName = "1010";
    // Current counts from 0 and the file number from 1, so surface 1 belongs to the file ending in
    // -interp2.csv. The annotation file has no number, as a line has just one.
    InterpLayer.Current = 1;
    InterpLayer.Colours[1] = 0x0000FF;
    // No surface file exists, so the load returns false, yet Interp is still given its file name,
    // line name and colour. Edits made on a line without a file therefore know where to be saved.
    EXPECT_FALSE(data.LoadInterpretation(0, false));
    EXPECT_EQ(line.Interp->FileName, data.ProjectFolder + "/L1.cdi-interp2.csv");
    EXPECT_EQ(line.Interp->LineName, "1010");
    EXPECT_EQ(line.Interp->Colour, 0x0000FFu);
    EXPECT_FALSE(data.LoadAnnotations(0));
    EXPECT_EQ(line.Annotations->FileName, data.ProjectFolder + "/L1.cdi-annotation.csv");
    EXPECT_EQ(line.Annotations->LineName, "1010");
    // One line is listed, so 5 and -1 are both out of range, and both loaders answer with false.
    EXPECT_FALSE(data.LoadInterpretation(5, false));
    EXPECT_FALSE(data.LoadAnnotations(-1));
}

TEST_F(ProjectTest, AMovedViewWindowRedrawsTheLineInsteadOfRestoringItsOldPicture)
{
    data.AddDataSet("L1.cdi");
    ModelSection &line = *data.GetDataSet(0)->Section();
    data.ViewMinRL = -300;
    data.ViewMaxRL = 120;
    data.ViewMinStation = 1000;
    data.ViewMaxStation = 9000;
    // This first call only brings the section to the project's window. The flag is cleared after
    // it, so that the second call shows the case of an unchanged window by itself.
    data.SetViewWindow(0);
    line.NeedsRedraw = false;
    data.SetViewWindow(0);
    EXPECT_FALSE(line.NeedsRedraw) << "the same window keeps the clean picture";
    // The member pointer lets one loop move each edge of the window separately, which shows that
    // all four take part in the comparison.
    struct Move {
        const char *what;
        float AEMData::*field;
        float value;
    };
    for (const Move &move :
         {Move{"min RL", &AEMData::ViewMinRL, -250.0f}, Move{"max RL", &AEMData::ViewMaxRL, 100.0f},
          Move{"first station", &AEMData::ViewMinStation, 1500.0f},
          Move{"last station", &AEMData::ViewMaxStation, 8000.0f}}) {
        // Without this reset the flag left by the previous move would satisfy the check. The moves
        // add up: the second case starts from a min RL of -250, not -300.
        line.NeedsRedraw = false;
        data.*move.field = move.value;
        data.SetViewWindow(0);
        EXPECT_TRUE(line.NeedsRedraw) << move.what;
    }
}

TEST_F(ProjectTest, TheFirstLineDrawnSetsTheViewWindowThatLaterLinesTake)
{
    data.AddDataSet("L1.cdi");
    data.AddDataSet("L2.cdi");
    ModelSection &first = *data.GetDataSet(0)->Section();
    first.ViewMinRL = -300;
    first.ViewMaxRL = 120;
    first.ViewMinStation = 1000;
    first.ViewMaxStation = 9000;
    EXPECT_FALSE(data.ViewWindowSet);
    // No window is set yet, so the project takes over the section's own range, -300 to 120 and
    // 1000 to 9000. From the next line on the copy goes the other way, from project to section.
    data.SelectLine(0, SectionStyleFrom(Globals));
    EXPECT_TRUE(data.ViewWindowSet);
    EXPECT_FLOAT_EQ(data.ViewMinRL, -300);
    EXPECT_FLOAT_EQ(data.ViewMaxStation, 9000);
    EXPECT_TRUE(first.StationViewSet);

    ModelSection &second = *data.GetDataSet(1)->Section();
    // These values differ from the project's window on all four edges, so an edge that was not
    // copied would show up below.
    second.ViewMinRL = 0;
    second.ViewMaxRL = 50;
    second.ViewMinStation = 1;
    second.ViewMaxStation = 2;
    data.SelectLine(1, SectionStyleFrom(Globals));
    EXPECT_FLOAT_EQ(second.ViewMinRL, -300);
    EXPECT_FLOAT_EQ(second.ViewMaxRL, 120);
    EXPECT_EQ(second.ViewMinStation, 1000);
    EXPECT_EQ(second.ViewMaxStation, 9000);
    // A line listed after the window was set starts with its station view set.
    data.AddDataSet("L3.cdi");
    EXPECT_TRUE(data.GetDataSet(2)->Section()->StationViewSet);
}

TEST_F(ProjectTest, AComponentSlotThatWasNeverMadeFallsBackToTheFirstSlot)
{
    data.AddDataSet("L1.cdi");
    AEMDataSet &line = *data.GetDataSet(0);
    // Slot 0 is the one that exists; 1, 2, 7 and the negative -1 must all lead to Sections[0] and
    // not to a null or an access out of range.
    for (int slot : {0, 1, 2, 7, -1}) {
        line.CurrentSlot = static_cast<int16_t>(slot);
        EXPECT_EQ(line.Section(), line.Sections[0].get()) << slot;
    }
    // CurrentSlot is still -1 from the last pass of the loop, so the call below reaches this
    // section only through the same fallback.
    line.Sections[0]->HistogramValid = true;
    data.InvalidateHistograms(); // walks every line's current section
    EXPECT_FALSE(line.Sections[0]->HistogramValid);
}

TEST_F(ProjectTest, ClipRangesComeFromTextsOrTheDataExtents)
{
    data.AddDataSet("L1.cdi");
    ModelSection &s = *data.GetDataSet(0)->Section();
    // These extents take the place of any text that is not a number. They differ from the texts
    // used below, so each result shows where it came from.
    s.MinRes = 1;
    s.MaxRes = 1000;
    s.MinLogRes = 0;
    s.MaxLogRes = 3;
    data.SetClipRanges(0, "5", "500", "0.5", "2.5");
    EXPECT_FLOAT_EQ(s.ClipMinRes, 1e9f); // a section that is not loaded keeps its ranges
    s.Loaded = true;
    // The texts are min and max resistivity, then min and max of the log. "5" and "2.5" are taken
    // as they are; "abc" and the empty text are no numbers, so the extents 1000 and 0 are used.
    data.SetClipRanges(0, "5", "abc", "", "2.5");
    EXPECT_FLOAT_EQ(s.ClipMinRes, 5);
    EXPECT_FLOAT_EQ(s.ClipMaxRes, 1000);
    EXPECT_FLOAT_EQ(s.ClipMinLogRes, 0);
    EXPECT_FLOAT_EQ(s.ClipMaxLogRes, 2.5f);
}

TEST_F(ProjectTest, OnlyTheLineUnderTheCursorIsMarkedAndInactiveLinesDrawBlack)
{
    for (const char *name : {"L1.cdi", "L2.cdi", "L3.cdi"})
        data.AddDataSet(name);
    data.SetCurrentSection(1);
    EXPECT_FALSE(data.GetDataSet(0)->UnderCursor);
    EXPECT_TRUE(data.GetDataSet(1)->UnderCursor);
    EXPECT_FALSE(data.GetDataSet(2)->UnderCursor);

    AEMDataSet &line = *data.GetDataSet(2);
    // The picture is supplied by hand, so drawing can be checked by its pixels without loading any
    // data.
    line.SectionImage = QImage(20, 10, QImage::Format_RGB32);
    line.SectionImage.fill(Qt::white);
    line.Active = false;
    data.DrawSection(2, false, SectionStyleFrom(Globals));
    EXPECT_EQ(line.SectionImage.pixel(5, 5), qRgb(0, 0, 0));
    line.SectionImage.fill(Qt::white);
    // The cursor is a grey vertical line at x = 10, so column 3 stays white. The line is still
    // inactive here and gets its cursor all the same.
    data.DrawCursorLine(10, 2);
    EXPECT_EQ(line.SectionImage.pixel(10, 5), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(line.SectionImage.pixel(3, 5), qRgb(0xFF, 0xFF, 0xFF));
}

TEST_F(ProjectTest, SwitchingToASurfaceNeverLosesItsFile)
{
    data.AddDataSet("L1.cdi");
    AEMDataSet &line = *data.GetDataSet(0);
    line.Section()->FilePath = data.ProjectFolder + "/L1.cdi";
    line.Section()->LineName = "L1";
    const std::string header =
        "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,Conductance\r\n";
    // Two sound rows give the first surface nodes in memory. The test is about these nodes not
    // ending up in the second surface's file after the switch.
    std::ofstream(data.ProjectFolder + "/L1.cdi-interp1.csv")
        << header << "L1,100,20,1,2,0,1,0,5,6,1,0\r\nL1,110,20,1,2,0,1,0,5,6,1,0\r\n";
    const auto read = [](const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    // One row with an empty Conductance cell; a file that is no surface file at all.
    const std::string damaged = header + "L1,200,20,1,2,0,1,0,5,6,1,\r\nL1,210,20,1,2,1,1,0,5,6,1,0.5\r\n"
                                         "L1,220,20,1,2,1,1,0,5,6,1,0.5\r\n";
    // The length is passed because the text contains zero bytes; built from the pointer alone, the
    // string would end after the first 8 bytes.
    const std::string foreign = std::string("\x89PNG\r\n\x1a\n\0\0binary", 17);
    for (const bool readable : {true, false}) {
        const std::string &text = readable ? damaged : foreign;
        ScriptedInteraction ui;
        const std::string second = data.ProjectFolder + "/L1.cdi-interp2.csv";
        std::ofstream(second, std::ios::binary) << text;
        // Each pass starts again from the first surface with its two nodes, with the second one
        // switched off so that it is not shown as a reference before the switch.
        InterpLayer.Current = 0;
        InterpLayer.On[1] = 0;
        ASSERT_TRUE(data.LoadInterpretation(0, false));
        ASSERT_EQ(line.Interp->CountNodes(), 2);
        InterpLayer.Current = 1;
        InterpLayer.On[1] = 1; // shown as a reference as well: still one message
        EXPECT_EQ(data.LoadInterpretation(0, false), readable);
        // The row with the empty cell still counts, giving 3. The foreign file gives 0 and not 2,
        // so the first surface's nodes are not carried over.
        EXPECT_EQ(line.Interp->CountNodes(), readable ? 3 : 0);
        // The saving redraw after the switch.
        line.Interp->Save();
        if (readable) {
            EXPECT_TRUE(ui.Log().empty());
            // A separate object reads the file again, so the check is on what was written and not
            // on what line.Interp holds in memory. The empty Conductance cell of station 200 comes
            // back as 0.
            InterpLine back;
            ASSERT_TRUE(back.LoadCSV(second, nullptr, false));
            EXPECT_EQ(back.CountNodes(), 3);
            EXPECT_FLOAT_EQ(back.Nodes.at(200).Conductance, 0);
        } else {
            // Said once, naming the file and the reason, and the file stays as it was.
            ASSERT_EQ(ui.Log().size(), 1u);
            EXPECT_TRUE(ui.Saw(second));
            EXPECT_TRUE(ui.Saw("No row holds"));
            EXPECT_EQ(read(second), foreign);
            // Edits made after the failed read do not go over it either.
            line.Interp->AddNode("", 300, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0);
            line.Interp->Save();
            EXPECT_EQ(read(second), foreign);
        }
    }
}

// Opening a line never writes its annotation file, and a file that did not read cleanly is said, with
// what could not be used, and never saved over; the edits stay in memory.
TEST_F(ProjectTest, OpeningALineNeverRewritesItsAnnotationFile)
{
    data.AddDataSet("L1.cdi");
    AEMDataSet &line = *data.GetDataSet(0);
    ModelSection &section = *line.Section();
    section.FilePath = data.ProjectFolder + "/L1.cdi";
    section.LineName = "L1";
    // Makes 101 stations, 1000 to 2000 in steps of 10, with East equal to the station number, so
    // an annotation at East 1500 lies on station 1500.
    for (int32_t s = 1000; s <= 2000; s += 10) {
        section.AddStation(s, static_cast<float>(s), 5000.0f, 313.0f, 0);
        section.AddLayer(313.0f, -999.9f, 10.0f, uint16_t{1});
    }
    section.ComputeExtents();
    const std::string file = data.ProjectFolder + "/L1.cdi-annotation.csv";
    const std::string header = std::string(AnnotationCSVHeader) + "\r\n";
    const std::string row =
        "L1, 1200, 290,  1200,   5000,F,090,000,00,    5,    5,    5,1,1,0,0,\"kept\"\r\n";
    // Each of these equal lines splits at its commas into 15 cells, so plain prose can pass for
    // table rows. The expected message is then about rows that replace each other at one station.
    std::string prose;
    for (int i = 0; i < 60; ++i)
        prose += "Notes, on the survey, flown in, May, by, the, crew, of, the, second, aircraft, with, "
                 "care, and, skill\r\n";
    struct Case {
        const char *name;
        std::string text;
        std::string said; // empty: read cleanly
    };
    // A full row has 17 cells and ends with the comment. The second case has 18 cells in its
    // header and first data row, followed by an ordinary row; the fourth stops after StrikeLength,
    // and the last has no commas at all.
    const Case cases[] = {
        {"a row without a station takes one, silently",
         header + row + "L1,,290,1500,,F,90,0,0,5,5,5,1,1,0,0,\"x\"\r\n", ""},
        {"an extra column",
         "Line,Stn,RL,East,North,TYPE,Dip,Azimuth,Index,Width,DipExtent,StrikeLength,Trans,"
         "LineWidth,BGColour,FGColour,Comment,Author\r\n"
         "L1,,290,1500,,F,90,0,0,5,5,5,1,1,0,0,\"x\",Ann\r\n" +
             row,
         "more than 17 columns (the columns after the comment are not kept): 2."},
        {"other text", prose, "Rows replaced by a later row at the same station"},
        {"twelve columns",
         "Line,Stn,RL,East,North,TYPE,Dip,Azimuth,Index,Width,DipExtent,StrikeLength\r\n"
         "L1,1200,290,1200,5000,F,90,0,0,5,5,5\r\n",
         "the rows have 12 columns"},
        {"semicolons",
         "Line;Stn;RL;East;North;TYPE;Dip;Azimuth;Index;Width;DipExtent;StrikeLength;Trans;"
         "LineWidth;BGColour;FGColour;Comment\r\nL1;1200;290;1200;5000;F;90;0;0;5;5;5;1;1;0;0;x\r\n",
         "separated by \";\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary) << c.text;
        ScriptedInteraction ui;
        data.LoadAnnotations(0);
        // This holds for the clean case too, although its row without a station has been given one
        // in memory.
        EXPECT_EQ(FileBytes(file), c.text);
        ExpectSaidOnce(ui, file, c.said);
        // Nothing edited: nothing written and nothing said at the save after a redraw.
        line.Annotations->Save();
        EXPECT_EQ(FileBytes(file), c.text);
        EXPECT_EQ(ui.Log().size(), c.said.empty() ? 0u : 1u);
        // An edit is saved only over a file that read cleanly; otherwise it is refused aloud and kept.
        line.Annotations->Add("", 1800, 250, 1800, 5000, false, 1, 90, 0, 0, 5, 5, 5, 1, 1, 0, 0, "new");
        EXPECT_EQ(line.Annotations->Save(), c.said.empty());
        // Both sides are truth values. After a clean read the bytes have changed and said is
        // empty, so false equals false; after a refused save the bytes are equal and said is not
        // empty, so true equals true.
        EXPECT_EQ(FileBytes(file) == c.text, !c.said.empty());
        if (!c.said.empty()) {
            EXPECT_TRUE(ui.Saw("Error saving annotation file: " + file));
            EXPECT_EQ(line.Annotations->Count(false) > 0, true);
            // The flag must stay set after a refused save, or the edit in memory would count as
            // already written.
            EXPECT_TRUE(line.Annotations->Modified);
        }
    }
}
