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
#include "tables/ui/stringgridview.h"
#include "tests/dataviewer/tabrixtesting.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QApplication>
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

// The plotted rows' colour texts, each with the colour the plot draws it in. Every plotted row is also
// checked against the data grid: its background is the plotted colour at the grid's luminance.
std::map<std::string, TColor> PlottedColours(TCSVMainForm &form)
{
    std::map<std::string, TColor> colours;
    form.Pages()->setCurrentWidget(form.XYPlot());
    const XYPlotResult &plot = form.XYPlot()->LastPlot();
    EXPECT_TRUE(plot.coloured) << "the plot is coloured";
    const int col = form.Colouring().column;
    for (size_t i = 0; i < plot.rows.size(); ++i) {
        const int row = plot.rows[i];
        const std::string text = form.Document.Grid.Cell(col, row);
        const QColor drawn = form.XYPlot()->Series1()->PointColour(static_cast<int>(i));
        const TColor plotted = MakeRGB(drawn.red(), drawn.green(), drawn.blue());
        const CellStyle painted = StyleCell(form.Look, col, row, text);
        EXPECT_EQ(painted.background, ColourWithLuminance(plotted, 200))
            << "grid row " << row << " (" << text << ") is painted in another colour than it is plotted";
        const auto [at, added] = colours.emplace(text, plotted);
        EXPECT_EQ(at->second, plotted) << "one text, two colours: " << text;
    }
    return colours;
}

std::string Describe(const std::map<std::string, TColor> &colours)
{
    std::ostringstream out;
    for (const auto &[text, colour] : colours)
        out << text << "=#" << std::hex << colour << std::dec << " ";
    return out.str();
}

// Every text is plotted, each in a colour no other text has.
void ExpectOwnColours(const std::map<std::string, TColor> &colours, const std::set<std::string> &texts)
{
    std::set<std::string> plotted;
    std::set<TColor> distinct;
    for (const auto &[text, colour] : colours) {
        plotted.insert(text);
        distinct.insert(colour);
    }
    EXPECT_EQ(plotted, texts);
    EXPECT_EQ(distinct.size(), colours.size()) << "texts share a colour: " << Describe(colours);
}

// The colour column chosen from the data grid's pop-up, as a user does it.
void ColourDistinctBy(TCSVMainForm &form, int column, const char *command = "SetColourDistinct1")
{
    form.Pages()->setCurrentWidget(form.CsvData());
    form.PopupCell = QPoint(column, 1);
    TriggerAction(form, command);
}

// The cell typed over in the data grid: editing allowed, the text typed into the cell's editor, Enter.
void TypeCell(TCSVMainForm &form, int col, int row, const QString &text)
{
    form.Pages()->setCurrentWidget(form.CsvData());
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
             ColourDistinctBy(form, 3);
         },
         {"basalt", "chert", "granite", "shale"}},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        ViewerOnFile viewer("survey.csv", way.first);
        ASSERT_TRUE(viewer.opened);
        TCSVMainForm &form = viewer.form;
        form.show();
        QApplication::setActiveWindow(&form);
        // The roles of a table whose names the title row hides are chosen by hand.
        form.SetRoleColumn(ColumnRole::X, 1);
        form.SetRoleColumn(ColumnRole::Y, 2);
        ColourDistinctBy(form, 3);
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
    ColourDistinctBy(form, flight, "SetColourDistinctInverted1");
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

} // namespace distinctcolours
