// Colouring by "Use Distinct" gives every text of the colour column a colour of its own, made from the
// texts as the table and the grid hold them now, whichever way they changed: the file read again (F5,
// a logging tick, Load direct, a load mode), a cell typed over, another label row, another file. Every
// row is painted in the data grid in the colour it is plotted with.

#include "core/myutils_colour.h"
#include "core/ui/colouredpoints.h"
#include "dataviewer/datagridlook.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "grids/colourlut.h"
#include "tables/distinctcolours.h"
#include "tables/ui/stringgridview.h"
#include "tests/dataviewer/plottedcolours.h"
#include "tests/dataviewer/tabrixtesting.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Named: the unity build puts this file beside others with helpers of the same names.
namespace distinctcolours {
namespace {

const std::string Logged = "LINE,X,Y,MAG\r\nL1,1,10,5\r\nL1,2,20,6\r\nL2,3,30,7\r\n";

// The cell typed over in the data grid: editing allowed, the text typed into the cell's editor, Enter.
void TypeCell(TCSVMainForm &form, int col, int row, const QString &text)
{
    form.Pages()->setCurrentWidget(form.CsvData());
    if (!form.findChild<QAction *>(QStringLiteral("MenuAllowEditing"))->isChecked())
        TriggerAction(form, "MenuAllowEditing");
    StringGridView *view = form.StringGrid();
    const StringGridModel *model = view->Model();
    const QModelIndex cell = model->index(model->ModelRow(row), col);
    view->setFocus();
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

// The window shown with X and Y on columns 1 and 2, coloured by column 3 with the grid's command.
void ShowColouredByColumn3(TCSVMainForm &form, const char *command = "SetColourDistinct1")
{
    form.show();
    QApplication::setActiveWindow(&form);
    form.SetRoleColumn(ColumnRole::X, 1);
    form.SetRoleColumn(ColumnRole::Y, 2);
    ChooseColouring(form, 3, command);
}

// The data grid painted, every painter's look-up made as the screen makes it.
void PaintGrid(TCSVMainForm &form)
{
    form.Pages()->setCurrentWidget(form.CsvData());
    form.StringGrid()->grab();
}

} // namespace

// MAG 5, 6 and 7 coloured Distinct by MAG; then the texts change each way a user meets. Every text shown
// has its own colour, in the plot and in the grid alike.
TEST(DistinctColours, EveryTextKeepsItsOwnColourInTheGridAndThePlotWhateverChangedTheTexts)
{
    const std::string gained = Logged + "L2,4,40,9\r\n";
    struct Way {
        const char *name;
        std::string first;                                            // the file as it is opened
        std::function<void(TCSVMainForm &, const std::string &)> run; // file: the table's file
        std::set<std::string> texts;
    };
    const auto gain = [gained](std::function<void(TCSVMainForm &)> then) {
        return [gained, then](TCSVMainForm &form, const std::string &file) {
            RewriteFile(file, gained);
            then(form);
        };
    };
    const std::set<std::string> withNine{"5", "6", "7", "9"};
    const Way ways[] = {
        {"F5 after the file gained MAG 9", Logged, gain([](TCSVMainForm &form) { form.ReloadClick(); }),
         withNine},
        {"a logging tick after the logger appended MAG 9", Logged,
         gain([](TCSVMainForm &form) { form.Timer1Timer(); }), withNine},
        {"Load direct after the file gained MAG 9", Logged,
         gain([](TCSVMainForm &form) { TriggerAction(form, "MenuLoadfiledirecttogrid"); }), withNine},
        {"a load mode after the file gained MAG 9", Logged,
         gain([](TCSVMainForm &form) { TriggerAction(form, "MenuLoadStrictComma"); }), withNine},
        {"MAG 6 typed over with 55",
         Logged,
         [](TCSVMainForm &form, const std::string &) { TypeCell(form, 3, 2, QStringLiteral("55")); },
         {"5", "55", "7"}},
        {"the title row above the names made no label row",
         "Survey 12,,,\r\nLINE,X,Y,MAG\r\nL1,1,10,5\r\nL1,2,20,6\r\nL2,3,30,7\r\n",
         [](TCSVMainForm &form, const std::string &) { form.CsvData()->CSpinEditLabels()->setValue(2); },
         {"5", "6", "7"}},
        {"another file opened and coloured by the column at the same place",
         Logged,
         [](TCSVMainForm &form, const std::string &file) {
             const std::string other = std::filesystem::path(file).parent_path().string() + "/other.csv";
             std::ofstream(other, std::ios::binary)
                 << "LINE,X,Y,ROCK\r\nK1,1,1,shale\r\nK1,2,2,granite\r\nK2,3,3,basalt\r\nK2,4,4,chert\r\n";
             ASSERT_TRUE(form.OpenFile(other, false));
             ChooseColouring(form, 3);
         },
         {"basalt", "chert", "granite", "shale"}},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        ViewerOnFile viewer("survey.csv", way.first);
        ASSERT_TRUE(viewer.opened);
        TCSVMainForm &form = viewer.form;
        // The roles of a table whose names the title row hides are chosen by hand.
        ShowColouredByColumn3(form);
        const std::map<std::string, TColor> before = PlottedColours(form);
        ExpectOwnColours(before, {"5", "6", "7"});

        way.run(form, viewer.file);
        ASSERT_TRUE(form.Colouring().distinct);
        ASSERT_EQ(form.Colouring().column, 3);
        const std::map<std::string, TColor> after = PlottedColours(form);
        ExpectOwnColours(after, way.texts);
    }
}

// The real magnetic survey coloured Distinct (inverted) by its flight number; another program adds
// records of flights 5 and 10 to the file; F5. Flights 1, 5 and 10 each have their own colour, in the
// grid as in the plot.
TEST(DistinctColours, ARealSurveyReadAgainGivesEachNewFlightItsOwnColour)
{
    const std::string source = std::string(KORVEL_REALDATA) + "/aseg_gdf/Example_AeroMag_MuppetTown_2009";
    if (!std::filesystem::exists(source + ".dat"))
        GTEST_SKIP() << "no real-data file " << source << ".dat";
    const auto read = [](const std::string &name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string records = read(source + ".dat");
    TableFolder folder;
    folder.Write("MuppetTown.dfn", read(source + ".dfn"));
    const std::string file = folder.Write("MuppetTown.dat", records);
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(file, false));
    const int flight = ColumnNamed(form, "FLIGHT");
    ASSERT_GE(flight, 0);
    ASSERT_GE(form.RoleColumn(ColumnRole::X), 0);
    ASSERT_GE(form.RoleColumn(ColumnRole::Y), 0);
    ChooseColouring(form, flight, "SetColourDistinctInverted1");
    ExpectOwnColours(PlottedColours(form), {"1"});

    // Two records flown again on flights 5 and 10, put in before the file's last, unfinished record;
    // the fields keep their widths.
    const size_t first = records.find('\n') + 1;
    std::string again =
        records.substr(0, first) + records.substr(first, records.find('\n', first) + 1 - first);
    const size_t second = again.find('\n') + 1;
    again.replace(again.find(" 1 2009"), 7, " 5 2009");
    again.replace(again.find(" 1 2009", second), 7, "10 2009");
    records.insert(records.rfind('\n') + 1, again);
    RewriteFile(file, records);
    ASSERT_TRUE(form.ReloadClick());
    ASSERT_EQ(form.Colouring(), (ColourChoice{flight, true, true}));
    ExpectOwnColours(PlottedColours(form), {"1", "5", "10"});
}

// A range typed into the colour edits (Min 0, Max 3) before the colouring turns Distinct, from the plot's
// tick or the grid's command: five texts cannot share the four places of that range. Each text keeps a
// colour of its own, the grid paints each row as it is plotted, and the edits show the list's range,
// which typing does not change.
TEST(DistinctColours, ARangeTypedBeforeUseDistinctGivesWayToTheListsRange)
{
    const std::string file =
        "LINE,X,Y,MAG\r\nL1,1,10,5\r\nL1,2,20,55\r\nL2,3,30,6\r\nL2,4,40,7\r\nL3,5,50,9\r\n";
    struct Way {
        const char *name;
        std::function<void(TCSVMainForm &)> distinct;
    };
    const Way ways[] = {
        {"\"Use Distinct\" ticked on the plot",
         [](TCSVMainForm &form) {
             form.Pages()->setCurrentWidget(form.XYPlot());
             form.XYPlot()->Check("CheckBoxColByDistinct")->click();
         }},
        {"\"Distinct\" chosen from the grid's pop-up", [](TCSVMainForm &form) { ChooseColouring(form, 3); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        ViewerOnFile viewer("survey.csv", file);
        ASSERT_TRUE(viewer.opened);
        TCSVMainForm &form = viewer.form;
        ShowColouredByColumn3(form, "SetColourColumn1");
        TypeRangeEnd(form, "EditColMinVal", QStringLiteral("0"));
        TypeRangeEnd(form, "EditColMaxVal", QStringLiteral("3"));
        ASSERT_EQ(form.XYPlot()->RangeState, 2);

        way.distinct(form);
        ASSERT_TRUE(form.Colouring().distinct);
        const std::map<std::string, TColor> colours = PlottedColours(form);
        ExpectOwnColours(colours, {"5", "55", "6", "7", "9"});
        QLineEdit *min = form.XYPlot()->Edit("EditColMinVal");
        QLineEdit *max = form.XYPlot()->Edit("EditColMaxVal");
        EXPECT_EQ(min->text(), QStringLiteral("0"));
        EXPECT_EQ(max->text(), QStringLiteral("5")) << "the number of distinct texts";

        // Typed while the colouring is Distinct: the edits and the colours stay.
        TypeRangeEnd(form, "EditColMaxVal", QStringLiteral("2"));
        EXPECT_EQ(max->text(), QStringLiteral("5"));
        EXPECT_EQ(PlottedColours(form), colours);
    }
}

// A fiducial column whose texts all differ, coloured Distinct. Cells typed in the data grid, in another
// column and in that one, are followed by the one list: it is not made from the whole column again,
// and every text shown keeps a colour of its own in the grid and the plot.
TEST(DistinctColours, ACellTypedInTheGridIsFollowedWithoutMakingTheListAgain)
{
    std::string file = "LINE,X,Y,FID\r\n";
    for (int r = 0; r < 40; ++r)
        file += "L1," + std::to_string(r) + "," + std::to_string(r * 2) + ",F" + std::to_string(1000 + r) +
                "\r\n";
    ViewerOnFile viewer("survey.csv", file);
    ASSERT_TRUE(viewer.opened);
    TCSVMainForm &form = viewer.form;
    ShowColouredByColumn3(form);
    PlottedColours(form);
    PaintGrid(form);
    const DistinctColourList &list = form.Document.DistinctColours;
    ASSERT_EQ(list.Count(), 40u);
    const uint64_t made = list.TimesMade();

    struct Edit {
        const char *name;
        int col, row;
        QString text;
        size_t listed; // texts in the list after it: the table's, and those typed
        size_t shown;  // texts the grid shows
    };
    const Edit edits[] = {
        {"a Y typed", 2, 5, QStringLiteral("77"), 40, 40},
        {"a new fiducial typed over F1002", 3, 3, QStringLiteral("F0999"), 41, 40},
        {"the same fiducial typed over F1010", 3, 11, QStringLiteral("F0999"), 41, 39},
        {"one of them typed back", 3, 3, QStringLiteral("F1002"), 41, 40},
        {"the other typed back", 3, 11, QStringLiteral("F1010"), 40, 40},
    };
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.name);
        TypeCell(form, edit.col, edit.row, edit.text);
        PaintGrid(form);
        EXPECT_EQ(list.Count(), edit.listed);
        const std::map<std::string, TColor> colours = PlottedColours(form);
        EXPECT_EQ(colours.size(), edit.shown);
        ExpectNoSharedColour(colours);
        EXPECT_EQ(list.TimesMade(), made) << "the list was made from the whole column again";
    }
}

} // namespace distinctcolours
