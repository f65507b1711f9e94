// The commands that read the table's file again, rather than the table in memory, after another program
// rewrote the file with its columns in another order: the file is loaded again first, so that every
// point, line and record comes from the column the user chose by name; where a reload would take the
// grid's edits away the command is refused, naming the file. Nothing is ever read with the column
// numbers of the table as it was loaded.

#include "dataviewer/gisoutputscontroller.h"
#include "dataviewer/meshpage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/testingpage.h"
#include "dataviewer/viewerfiletools.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/workspacepage.h"
#include "dataviewer/xyplotpage.h"
#include "grids/colourlut.h"
#include "model/meshtools.h"
#include "tables/filegrid.h"
#include "tables/gdftools.h"
#include "tables/mapinfotab.h"
#include "tables/polygon.h"
#include "tables/stringgrid.h"
#include "tests/dataviewer/tabrixtesting.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/tables/tablefiles.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Named: the unity build puts this file beside others with helpers of the same names.
namespace readagain {
namespace {

const char *const Projection = "CoordSys Earth Projection 1, 104";

struct Reading {
    std::string line;
    long x = 0, y = 0;
    std::string mag;
};

// Two survey lines 990 m apart, each of two readings 10 m apart; MAG 5 to 8.
const std::vector<Reading> Survey = {{"1", 500000, 7000000, "5"},
                                     {"1", 500010, 7000001, "6"},
                                     {"2", 501000, 7000002, "7"},
                                     {"2", 501010, 7000003, "8"}};

// The survey as loaded (LINE,X,Y,MAG), or as another program wrote it again (MAG,Y,LINE,X).
std::string SurveyText(const std::vector<Reading> &readings, bool reordered)
{
    std::string text = reordered ? "MAG,Y,LINE,X\r\n" : "LINE,X,Y,MAG\r\n";
    for (const Reading &r : readings) {
        const std::string x = std::to_string(r.x), y = std::to_string(r.y);
        text +=
            reordered ? r.mag + "," + y + "," + r.line + "," + x : r.line + "," + x + "," + y + "," + r.mag;
        text += "\r\n";
    }
    return text;
}

// A record of the reordered file, as its cells.
std::vector<std::string> ReorderedCells(const Reading &r)
{
    return {r.mag, std::to_string(r.y), r.line, std::to_string(r.x)};
}

struct Feature {
    std::vector<std::pair<double, double>> vertices;
    std::vector<std::string> texts;
    TColor colour = 0;
};

// A MapInfo table read back by the program's own reader.
std::vector<Feature> ReadTab(const std::string &path)
{
    MITAB back;
    back.LoadTab(path, false);
    std::vector<Feature> features;
    for (const auto &p : back.Features) {
        Feature f;
        const std::vector<double> xs = p->XCoords(-1), ys = p->YCoords(-1);
        for (size_t i = 0; i < xs.size() && i < ys.size(); ++i)
            f.vertices.emplace_back(xs[i], ys[i]);
        f.texts = p->texts;
        f.colour = static_cast<TColor>(p->penColour);
        features.push_back(std::move(f));
    }
    return features;
}

// The feature's vertices lie at the X and Y of the readings, in order, as closely as the table's
// stored coordinates allow.
void ExpectAt(const Feature &feature, const std::vector<Reading> &readings)
{
    ASSERT_EQ(feature.vertices.size(), readings.size());
    for (size_t i = 0; i < readings.size(); ++i) {
        EXPECT_NEAR(feature.vertices[i].first, static_cast<double>(readings[i].x), 0.01) << "vertex " << i;
        EXPECT_NEAR(feature.vertices[i].second, static_cast<double>(readings[i].y), 0.01) << "vertex " << i;
    }
}

// The file written anew with the text, its time stamp two seconds after the one given.
void WriteAfter(const std::string &file, const std::string &text, fs::file_time_type stamp)
{
    WriteBytes(file, text);
    fs::last_write_time(file, stamp + std::chrono::seconds(2));
}

// A closed square around the first survey line.
void WriteAreaOfFirstLine(const std::string &path)
{
    MITAB area;
    area.CoordSys = Projection;
    area.Fields.push_back(FieldType::Named("Name", 1, 10));
    auto p = std::make_unique<POLYGON>();
    for (const auto &[x, y] :
         {std::pair{499990.0, 6999990.0}, std::pair{500020.0, 6999990.0}, std::pair{500020.0, 7000010.0},
          std::pair{499990.0, 7000010.0}, std::pair{499990.0, 6999990.0}})
        p->AddPoint(x, y);
    p->texts = {"first"};
    area.Features.push_back(std::move(p));
    ASSERT_TRUE(area.WriteMapInfoTab(path)) << area.WriteError;
}

std::string Picked(TCSVMainForm &form, const char *combo)
{
    return form.XYPlot()->Combo(combo)->currentText().toStdString();
}

// A window on the survey file, the pickers on LINE, X and Y as found, coloured by MAG.
struct SurveyWindow : ViewerOnFile {
    explicit SurveyWindow(const std::vector<Reading> &readings)
        : ViewerOnFile("survey.csv", SurveyText(readings, false))
    {
        EXPECT_TRUE(opened);
        form.SetColouring({ColumnNamed(form, "MAG"), false, false});
        form.GisOutputs->ChooseCoordSys = [] { return std::optional<std::string>(Projection); };
    }
    std::string Path(const std::string &name) const { return dir.Path() + name; }
};

} // namespace

// LINE,X,Y,MAG is opened and coloured by MAG; another program writes it again as MAG,Y,LINE,X. Every
// command that reads the file with the columns chosen takes X, Y, LINE and MAG by name: the MapInfo
// lines and points lie where the readings do, the records inside a polygon are those whose X and Y lie
// in it, the files split by line are named by LINE. The window shows the file as it is now.
TEST(ReadAgain, EveryCommandTakesItsPointsLinesAndRecordsFromTheColumnsChosenByName)
{
    std::vector<Reading> longLine;
    for (int i = 0; i < 101; ++i)
        longLine.push_back({"1", 500000 + 10L * i, 7000000 + i, std::to_string(i)});
    longLine.push_back({"2", 600000, 7100000, "500"});
    longLine.push_back({"2", 600010, 7100001, "501"});

    struct Command {
        const char *name;
        std::vector<Reading> readings;
        std::function<void(SurveyWindow &)> run;
        std::function<void(SurveyWindow &)> check;
    };
    const Command commands[] = {
        {"Save MapInfo Lines / Points - Includes Colouring", Survey,
         [](SurveyWindow &w) {
             w.ui.ExpectDialog("save", w.Path("lines.tab"));
             TriggerAction(w.form, "SaveMapInfoLinesPoints1");
         },
         [](SurveyWindow &w) {
             const std::vector<Feature> lines = ReadTab(w.Path("lines.tab"));
             ASSERT_EQ(lines.size(), 2u);
             ExpectAt(lines[0], {Survey[0], Survey[1]});
             ExpectAt(lines[1], {Survey[2], Survey[3]});
             EXPECT_EQ(lines[0].texts.at(0), "1");
             EXPECT_EQ(lines[1].texts.at(0), "2");
             EXPECT_NE(lines[0].colour, lines[1].colour) << "coloured by MAG 5 and 7";
         }},
        {"Save MapInfo Points ALL Columns - Includes Colouring", Survey,
         [](SurveyWindow &w) {
             w.ui.ExpectDialog("save", w.Path("points.tab"));
             TriggerAction(w.form, "SaveMapInfoLinesPoints2");
         },
         [](SurveyWindow &w) {
             const std::vector<Feature> points = ReadTab(w.Path("points.tab"));
             ASSERT_EQ(points.size(), Survey.size());
             for (size_t i = 0; i < points.size(); ++i) {
                 SCOPED_TRACE("reading " + std::to_string(i));
                 ExpectAt(points[i], {Survey[i]});
                 EXPECT_EQ(points[i].texts.at(1), Survey[i].mag) << "the file's first column, MAG";
             }
         }},
        {"Save inside polygon from ASCII", Survey,
         [](SurveyWindow &w) {
             WriteAreaOfFirstLine(w.Path("area.tab"));
             w.ui.ExpectDialog("open", w.Path("area.tab"));
             w.ui.ExpectDialog("save", w.Path("inside.csv"));
             TriggerAction(w.form, "SaveInsidepolygonfromASCII1");
         },
         [](SurveyWindow &w) {
             const FileGrid inside(w.Path("inside.csv"));
             ASSERT_EQ(inside.RowCount, 3);
             EXPECT_EQ(inside.RowCells(1), ReorderedCells(Survey[0]));
             EXPECT_EQ(inside.RowCells(2), ReorderedCells(Survey[1]));
         }},
        {"Split File By Line Field", Survey,
         [](SurveyWindow &w) { TriggerAction(w.form, "SplitFileByField11"); },
         [](SurveyWindow &w) {
             EXPECT_EQ(FolderNames(w.dir.Path()),
                       (std::vector<std::string>{"1_survey.csv", "2_survey.csv", "survey.csv"}));
             const FileGrid second(w.Path("2_survey.csv"));
             ASSERT_EQ(second.RowCount, 3);
             EXPECT_EQ(second.RowCells(1), ReorderedCells(Survey[2]));
             EXPECT_EQ(second.RowCells(2), ReorderedCells(Survey[3]));
         }},
        {"Split File By Line Field - Dont Save Line Field", Survey,
         [](SurveyWindow &w) { TriggerAction(w.form, "SplitFileByLineFieldDontSaveLineField1"); },
         [](SurveyWindow &w) {
             const FileGrid first(w.Path("1_survey.csv"));
             ASSERT_EQ(first.RowCount, 3);
             EXPECT_EQ(first.RowCells(0), (std::vector<std::string>{"MAG", "Y", "X"}));
             EXPECT_EQ(first.RowCells(1), (std::vector<std::string>{"5", "7000000", "500000"}));
         }},
        {"Save only 100 records per line", longLine,
         [](SurveyWindow &w) { TriggerAction(w.form, "Saveonly100recordsperline1"); },
         [&longLine](SurveyWindow &w) {
             const FileGrid kept(w.Path("survey_100recPerLine.csv"));
             ASSERT_EQ(kept.RowCount, 1 + 100 + 2);
             EXPECT_EQ(kept.RowCells(100), ReorderedCells(longLine[99]));
             EXPECT_EQ(kept.RowCells(101), ReorderedCells(longLine[101]));
         }},
        {"Make Line Fields From Point Separation", Survey,
         [](SurveyWindow &w) {
             w.ui.ExpectDialog("input", "50");
             TriggerAction(w.form, "MakeLinefrompointsepdistance1");
         },
         [](SurveyWindow &w) {
             // A new line where a reading lies more than 50 m from the one before: between the lines.
             for (const char *name : {"survey.csv_Line_10000.csv", "survey.csv_Line_10010.csv"}) {
                 const FileGrid part(w.Path(name));
                 EXPECT_EQ(part.RowCount, 3) << name;
             }
             EXPECT_FALSE(fs::exists(w.Path("survey.csv_Line_10020.csv")));
         }},
    };
    for (const Command &command : commands) {
        SCOPED_TRACE(command.name);
        SurveyWindow w(command.readings);
        RewriteFile(w.file, SurveyText(command.readings, true));

        command.run(w);
        EXPECT_TRUE(w.ui.AllUsed());
        EXPECT_EQ(w.ui.Texts("error"), std::vector<std::string>{});
        command.check(w);
        // The window shows the file it read, its choices on their names.
        EXPECT_EQ(GridRows(w.form.Document.Grid), RowsOpenedAfresh(w.file)) << "the table shown";
        EXPECT_EQ(Picked(w.form, "ComboBoxX"), "X");
        EXPECT_EQ(Picked(w.form, "ComboBoxY"), "Y");
        EXPECT_EQ(Picked(w.form, "ComboBoxLine"), "LINE");
        EXPECT_EQ(Picked(w.form, "ComboBoxColourBy"), "MAG");
    }
}

// The commands that read the whole of the loaded file again (no column of it chosen) write what the
// file holds now, and the window then shows that file: output and table agree.
TEST(ReadAgain, EveryCommandReadingTheWholeFileLeavesTheWindowShowingTheFileItRead)
{
    const std::string mesh = "8 6 5\n500000 7000000 300\n40 20 6*10\n30 4*10 30\n5 5 10 20 40\n";
    // Another program's mesh: 4 x 3 cells of 20 m, 2 layers.
    const std::string otherMesh = "4 3 2\n500000 7000000 300\n4*20\n3*20\n5 5\n";
    std::string gravity = "1,10,100,2020-01-01,1,10:00,-34 30,138 15 36.00";
    for (int i = 8; i < 24; ++i)
        gravity += "," + std::to_string(i);
    std::string otherGravity = gravity;
    otherGravity.replace(otherGravity.find("-34 30"), 6, "-35 15");
    const std::string dfnHead = "DEFN   ST=RECD,RT=COMM;RT:A4;COMMENTS:A76\r\n";
    const std::string station = "DEFN 1 ST=RECD,RT=;Stn:I5:NULL=-9999:NAME=Station\r\n";
    const std::string magnetic = "DEFN 2 ST=RECD,RT=;Mag:F10:UNITS=nT:x:NAME=Magnetic field\r\n";

    struct Command {
        const char *name;
        const char *file;
        std::string loaded, rewritten;
        std::function<void(TCSVMainForm &, ScriptedInteraction &, const std::string &file)> run;
        std::function<void(TCSVMainForm &, const std::string &file)> check;
    };
    const auto meshPage = [](TCSVMainForm &form, const std::string &file) {
        auto *page = form.findChild<MeshPage *>();
        page->ChooseCoordSys = [] { return std::optional<std::string>(Projection); };
        page->Edit("LabeledEditMesh")->setText(QString::fromStdString(file));
        return page;
    };
    const Command commands[] = {
        {"Gravity CSV Fix - Decimal Lat Long", "gravity.csv", gravity + "\r\n", otherGravity + "\r\n",
         [](TCSVMainForm &form, ScriptedInteraction &, const std::string &) {
             TriggerAction(form, "GravityCSVFix1");
         },
         [](TCSVMainForm &, const std::string &file) {
             const FileGrid fixed(file + "_DecimalLatLong.csv");
             EXPECT_EQ(fixed.GetCell(24, 1), "-35.2500000");
         }},
        {"Save .i3 files", "t.dfn", dfnHead + station, dfnHead + magnetic + station,
         [](TCSVMainForm &form, ScriptedInteraction &ui, const std::string &file) {
             ui.ExpectDialog("save", file + ".i3");
             TriggerAction(form, "Savei3files1");
         },
         [&](TCSVMainForm &, const std::string &file) {
             std::string expected;
             for (const std::string &entry :
                  I3Entries({"DEFN   ST=RECD,RT=COMM;RT:A4;COMMENTS:A76",
                             magnetic.substr(0, magnetic.size() - 2), station.substr(0, station.size() - 2)}))
                 expected += entry + "\r\n";
             EXPECT_EQ(ReadBytes(file + ".i3"), expected);
         }},
        {"Floor Model File", "model.mod", "0.2 a\r\n0.7 b\r\n", "0.9 c\r\n0.1 d\r\n0.3 e\r\n",
         [](TCSVMainForm &form, ScriptedInteraction &, const std::string &) {
             form.findChild<MeshPage *>()->ButtonFloorModelClick();
         },
         [](TCSVMainForm &, const std::string &file) {
             EXPECT_EQ(ReadBytes(fs::path(file).parent_path().string() + "/model_0.5.mod"),
                       "0.9 c\r\n-1\r\n-1\r\n");
         }},
        {"Create Bounds File", "site.msh", mesh, otherMesh,
         [&](TCSVMainForm &form, ScriptedInteraction &ui, const std::string &file) {
             ui.ExpectDialog("save", file + ".bnd");
             meshPage(form, file)->Button21Click();
         },
         [](TCSVMainForm &, const std::string &file) {
             const std::string bounds = ReadBytes(file + ".bnd");
             EXPECT_EQ(std::count(bounds.begin(), bounds.end(), '\n'), 4 * 3 * 2);
         }},
        {"Export MapInfo Bounds", "site.msh", mesh, otherMesh,
         [&](TCSVMainForm &form, ScriptedInteraction &, const std::string &file) {
             meshPage(form, file)->Button22Click();
         },
         [](TCSVMainForm &, const std::string &file) {
             const std::vector<Feature> outline =
                 ReadTab(fs::path(file).parent_path().string() + "/site_mesh_outline.tab");
             ASSERT_EQ(outline.size(), 2u);
             EXPECT_EQ(outline[1].texts, std::vector<std::string>{"Core 20.00 X, 20.00 Y"});
         }},
        {"Export XY Rectangles", "site.msh", mesh, otherMesh,
         [&](TCSVMainForm &form, ScriptedInteraction &, const std::string &file) {
             meshPage(form, file)->Button26Click();
         },
         [](TCSVMainForm &, const std::string &file) {
             EXPECT_EQ(ReadTab(fs::path(file).parent_path().string() + "/site_mesh_XY_cells.tab").size(),
                       12u);
         }},
        {"Display Mesh", "site.msh", mesh, otherMesh,
         [&](TCSVMainForm &form, ScriptedInteraction &, const std::string &file) {
             meshPage(form, file)->Button27Click();
         },
         [&](TCSVMainForm &form, const std::string &file) {
             // Each view is the drawing of the mesh the file holds now, not of the one loaded.
             const auto drawn = [](const std::string &meshFile, QSize size, int view) {
                 std::array<QImage, 3> views;
                 for (QImage &v : views) {
                     v = QImage(size, QImage::Format_RGB32);
                     v.fill(Qt::white);
                 }
                 std::string error;
                 EXPECT_TRUE(DrawMeshViews(meshFile, views[0], views[1], views[2], error)) << error;
                 return views[static_cast<size_t>(view)];
             };
             const std::string loaded = fs::path(file).parent_path().string() + "/loaded.msh";
             WriteBytes(loaded, mesh);
             for (int view = 0; view < 3; ++view) {
                 SCOPED_TRACE("view " + std::to_string(view));
                 const QLabel *shown = form.findChild<MeshPage *>()->MeshImage(view);
                 ASSERT_NE(shown, nullptr);
                 const QImage picture = shown->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
                 EXPECT_EQ(picture, drawn(file, picture.size(), view));
                 EXPECT_NE(picture, drawn(loaded, picture.size(), view));
             }
         }},
    };
    for (const Command &command : commands) {
        SCOPED_TRACE(command.name);
        ViewerOnFile viewer(command.file, command.loaded);
        ASSERT_TRUE(viewer.opened);
        // The Text tab holds the file as it was loaded.
        viewer.form.Pages()->setCurrentWidget(viewer.form.Text());
        viewer.form.Pages()->setCurrentWidget(viewer.form.CsvData());
        RewriteFile(viewer.file, command.rewritten);

        command.run(viewer.form, viewer.ui, viewer.file);
        EXPECT_TRUE(viewer.ui.AllUsed());
        EXPECT_EQ(viewer.ui.Texts("error"), std::vector<std::string>{});
        command.check(viewer.form, viewer.file);
        EXPECT_EQ(GridRows(viewer.form.Document.Grid), RowsOpenedAfresh(viewer.file)) << "the table shown";
    }
}

// A MapInfo table coloured by its field Value is written again by another program with its fields the
// other way round: the re-coloured copy takes each feature's colour from Value, by name.
TEST(ReadAgain, ARecolouredCopyTakesItsColoursFromTheFieldChosenByName)
{
    TableFolder dir;
    ScriptedInteraction ui;
    const auto write = [&dir](bool valueFirst) {
        MITAB source;
        source.CoordSys = Projection;
        FieldType name = FieldType::Named("Name", 1, 10), value = FieldType::Named("Value", 5, 0);
        source.Fields =
            valueFirst ? std::vector<FieldType>{value, name} : std::vector<FieldType>{name, value};
        for (const auto &[text, v] : {std::pair{"low", "1"}, std::pair{"high", "9"}}) {
            auto p = std::make_unique<POLYGON>();
            p->AddPoint(0, 0);
            p->AddPoint(1, 1);
            p->texts = valueFirst ? std::vector<std::string>{v, text} : std::vector<std::string>{text, v};
            source.Features.push_back(std::move(p));
        }
        ASSERT_TRUE(source.WriteMapInfoTab(dir.Path() + "lines.tab")) << source.WriteError;
    };
    write(false);
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir.Path() + "lines.tab", false));
    form.SetColouring({ColumnNamed(form, "Value"), false, false});
    ASSERT_EQ(form.Colouring().column, 1);
    const fs::file_time_type loaded = fs::last_write_time(dir.Path() + "lines.tab");
    write(true);
    fs::last_write_time(dir.Path() + "lines.tab", loaded + std::chrono::seconds(2));

    ui.ExpectDialog("save", dir.Path() + "coloured.tab");
    TriggerAction(form, "saveMIcopy1");
    EXPECT_EQ(ui.Texts("notice"), std::vector<std::string>{"Saved to File: " + dir.Path() + "coloured.tab"});
    EXPECT_EQ(form.XYPlot()->Combo("ComboBoxColourBy")->currentText(), QStringLiteral("Value"));
    const std::vector<Feature> copy = ReadTab(dir.Path() + "coloured.tab");
    ASSERT_EQ(copy.size(), 2u);
    const COLOURS plain(0, false);
    EXPECT_EQ(copy[0].colour, plain.GetColour(0)) << "Value 1, the low end";
    EXPECT_EQ(copy[1].colour, plain.GetColour(255)) << "Value 9, the high end";
}

// The commands that write the grid's rows, edits and all, into the file's lines are refused once the
// file changed: a reload would take the edits away. The message names the file; nothing is written, and
// the grid keeps its edits.
TEST(ReadAgain, CommandsThatWriteTheGridsEditsIntoTheFileRefuseAChangedFileAndKeepTheEdits)
{
    struct Command {
        const char *name;
        const char *file;
        std::string loaded, rewritten;
        // Makes the grid's edits, then runs the command; the file it would write.
        std::function<std::string(TCSVMainForm &, ScriptedInteraction &, const std::string &file)> edit, run;
        std::function<void(TCSVMainForm &)> kept;
    };
    const std::string ip = "Line,C1X,C1Y,P1Y,Value,PltPt\r\n100,500,12345.67,2,7,3.5\r\n100,501,1,,8,4\r\n";
    const std::string wor = "!Workspace\r\n!Version 600\r\nOpen Table \"roads.tab\" As roads\r\n";
    const Command commands[] = {
        {"Save to File Fixed Width", "survey.csv", SurveyText(Survey, false), SurveyText(Survey, true),
         [](TCSVMainForm &form, ScriptedInteraction &, const std::string &) {
             form.Document.Grid.SetCell(3, 1, "55");
             form.Document.CellsEdited();
             return std::string();
         },
         [](TCSVMainForm &form, ScriptedInteraction &ui, const std::string &file) {
             ui.ExpectDialog("save", file + "_fixed.csv");
             TriggerAction(form, "SaveFixedWidth1");
             return file + "_fixed.csv";
         },
         [](TCSVMainForm &form) { EXPECT_EQ(form.Document.Grid.Cell(3, 1), "55"); }},
        {"Testing: save the fixed northings formatted", "ip.dat", ip,
         "PltPt,Value,P1Y,C1Y,C1X,Line\r\n3.5,7,2,12345.67,500,100\r\n",
         [](TCSVMainForm &form, ScriptedInteraction &, const std::string &) {
             form.findChild<TestingPage *>()->Button14()->click();
             return std::string();
         },
         [](TCSVMainForm &form, ScriptedInteraction &, const std::string &file) {
             form.findChild<TestingPage *>()->Button15()->click();
             return fs::path(file).parent_path().string() + "/ip_coord_fixed.dat";
         },
         [](TCSVMainForm &form) { EXPECT_EQ(form.Document.Grid.Cell(2, 1), "6712345.7"); }},
        {"FIX WORKSPACE", "site.wor", wor,
         "!Workspace\r\n!Version 600\r\nOpen Table \"towns.tab\" As towns\r\nOpen Table \"roads.tab\" As "
         "roads\r\n",
         [](TCSVMainForm &, ScriptedInteraction &, const std::string &) { return std::string(); },
         [](TCSVMainForm &form, ScriptedInteraction &, const std::string &) {
             form.findChild<WorkspacePage *>()->ButtonFixWorClick();
             return std::string();
         },
         [](TCSVMainForm &form) {
             EXPECT_TRUE(form.findChild<WorkspacePage *>()->MemoFixedWor()->toPlainText().isEmpty())
                 << "no fixed workspace made of the check of another file";
         }},
    };
    for (const Command &command : commands) {
        SCOPED_TRACE(command.name);
        ViewerOnFile viewer(command.file, command.loaded);
        ASSERT_TRUE(viewer.opened);
        TCSVMainForm &form = viewer.form;
        command.edit(form, viewer.ui, viewer.file);
        const auto before = GridRows(form.Document.Grid);
        RewriteFile(viewer.file, command.rewritten);

        const std::string output = command.run(form, viewer.ui, viewer.file);
        EXPECT_TRUE(viewer.ui.AllUsed());
        const std::vector<std::string> errors = viewer.ui.Texts("error");
        EXPECT_EQ(errors.size(), 1u);
        for (const std::string &error : errors)
            EXPECT_NE(error.find(viewer.file + " has changed since it was loaded"), std::string::npos)
                << error;
        if (!output.empty()) {
            EXPECT_FALSE(fs::exists(output)) << output;
        }
        EXPECT_EQ(GridRows(form.Document.Grid), before) << "the grid as it was";
        command.kept(form);
    }
}

// The file gone, replaced by a link, unreadable, or changed and changed back; a table parsed from text:
// the MapInfo points are written from the file as it is now, or nothing is written, the reason told and
// the table shown as it was.
TEST(ReadAgain, AFileGoneReplacedOrUnreadableIsToldAndNothingIsReadFromAnotherColumn)
{
    struct Case {
        const char *name;
        std::function<void(SurveyWindow &)> change;
        // Empty when the points are written.
        std::string told;
    };
    const Case cases[] = {
        {"deleted", [](SurveyWindow &w) { fs::remove(w.file); }, "the file does not exist"},
        {"replaced by a link to a reordered copy",
         [](SurveyWindow &w) {
             const fs::file_time_type loaded = fs::last_write_time(w.file);
             fs::create_directory(w.Path("elsewhere"));
             WriteAfter(w.Path("elsewhere/copy.csv"), SurveyText(Survey, true), loaded);
             fs::remove(w.file);
             fs::create_symlink(w.Path("elsewhere/copy.csv"), w.file);
         },
         ""},
        {"replaced by a link round in a loop",
         [](SurveyWindow &w) {
             fs::remove(w.file);
             fs::create_symlink(w.file, w.file);
         },
         "a symbolic link that leads round in a loop"},
        {"emptied", [](SurveyWindow &w) { RewriteFile(w.file, ""); }, "the file is empty"},
        {"reordered with the time of change it was loaded with",
         [](SurveyWindow &w) { RewriteFile(w.file, SurveyText(Survey, true), 0); }, ""},
        {"changed and changed back",
         [](SurveyWindow &w) {
             RewriteFile(w.file, SurveyText(Survey, true));
             RewriteFile(w.file, SurveyText(Survey, false));
         },
         ""},
        {"a table parsed from the Text tab",
         [](SurveyWindow &w) {
             w.form.Text()->Memo()->setPlainText(QString::fromStdString(SurveyText(Survey, true)));
             w.form.ButtonMemoLoadClick(0);
         },
         "The table has no file to read the records from"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SurveyWindow w(Survey);
        c.change(w);
        const auto before = GridRows(w.form.Document.Grid);

        w.ui.ExpectDialog("save", w.Path("points.tab"));
        TriggerAction(w.form, "SaveMapInfoLinesPoints2");
        EXPECT_TRUE(w.ui.AllUsed());
        if (c.told.empty()) {
            EXPECT_EQ(w.ui.Texts("error"), std::vector<std::string>{});
            const std::vector<Feature> points = ReadTab(w.Path("points.tab"));
            EXPECT_EQ(points.size(), Survey.size());
            for (size_t i = 0; i < points.size() && i < Survey.size(); ++i) {
                SCOPED_TRACE("reading " + std::to_string(i));
                ExpectAt(points[i], {Survey[i]});
            }
            EXPECT_EQ(GridRows(w.form.Document.Grid), RowsOpenedAfresh(w.file)) << "the table shown";
            continue;
        }
        const std::vector<std::string> errors = w.ui.Texts("error");
        EXPECT_EQ(errors.size(), 1u);
        for (const std::string &error : errors)
            EXPECT_NE(error.find(c.told), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(w.Path("points.tab"))) << "nothing written";
        EXPECT_EQ(GridRows(w.form.Document.Grid), before) << "the table as it was";
        EXPECT_EQ(Picked(w.form, "ComboBoxX"), "X");
    }
}

// Text parsed on the Text tab is a table without a file, though it keeps the last file's name: no
// command reads that file for it, and nothing is written from it.
TEST(ReadAgain, ATableParsedFromTextReadsNoFile)
{
    const std::string wor = "!Workspace\r\n!Version 600\r\nOpen Table \"roads.tab\" As roads\r\n";
    struct Command {
        const char *name;
        // The last file loaded: the survey unless named.
        const char *file;
        std::string text;
        std::function<void(ViewerOnFile &)> run;
    };
    const auto workspacePage = [](ViewerOnFile &w) { return w.form.findChild<WorkspacePage *>(); };
    const Command commands[] = {
        {"Load file direct to spreadsheet",
         nullptr,
         {},
         [](ViewerOnFile &w) { TriggerAction(w.form, "MenuLoadfiledirecttogrid"); }},
        {"Split File By Line Field",
         nullptr,
         {},
         [](ViewerOnFile &w) { TriggerAction(w.form, "SplitFileByField11"); }},
        {"Gravity CSV Fix - Decimal Lat Long",
         nullptr,
         {},
         [](ViewerOnFile &w) { TriggerAction(w.form, "GravityCSVFix1"); }},
        {"Floor Model File",
         nullptr,
         {},
         [](ViewerOnFile &w) { w.form.findChild<MeshPage *>()->ButtonFloorModelClick(); }},
        // No check of the workspace last loaded: its results stay as they were, and no fixed workspace is
        // saved (no save dialog).
        {"Check File Paths", "site.wor", wor, [&](ViewerOnFile &w) { workspacePage(w)->ButtonWORClick(0); }},
        {"Test Relative Paths", "site.wor", wor,
         [&](ViewerOnFile &w) { workspacePage(w)->ButtonWORClick(1); }},
    };
    for (const Command &command : commands) {
        SCOPED_TRACE(command.name);
        std::optional<SurveyWindow> survey;
        std::optional<ViewerOnFile> other;
        ViewerOnFile &w = command.file ? other.emplace(command.file, command.text) : survey.emplace(Survey);
        ASSERT_TRUE(w.opened);
        const std::vector<std::string> files = FolderNames(w.dir.Path());
        WorkspacePage *page = workspacePage(w);
        const auto checked = GridRows(page->GridWOR);
        w.form.Text()->Memo()->setPlainText(QStringLiteral("LINE,X,Y\n9,1,2\n"));
        w.form.ButtonMemoLoadClick(0);
        const auto parsed = GridRows(w.form.Document.Grid);
        ASSERT_EQ(parsed.size(), 2u);

        command.run(w);
        EXPECT_TRUE(w.ui.AllUsed());
        EXPECT_EQ(FolderNames(w.dir.Path()), files) << "nothing written";
        EXPECT_EQ(GridRows(w.form.Document.Grid), parsed) << "the parsed table stays";
        EXPECT_EQ(GridRows(page->GridWOR), checked) << "no check of the last file";
    }
}

} // namespace readagain
