// The viewer keeps each column role (X, Y, line, link) once: a role chosen from the pop-up of any grid
// or in its picker on XY PLOT is the column every reader takes, also after the grid is made again from
// the table. After a load or reload the page in front and the status bar describe the table now loaded.

#include "core/ui/colouredpoints.h"
#include "dataviewer/datagridlook.h"
#include "dataviewer/gisoutputscontroller.h"
#include "dataviewer/statspage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerfiletools.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/welllogtools.h"
#include "dataviewer/xyplotpage.h"
#include "tables/ui/stringgridview.h"
#include "tests/dataviewer/tabrixtesting.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QTabWidget>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// EAST, NORTH and LINE are found as X, Y and line when the file is opened; A, B and C are chosen.
const std::string RolesSurvey = "LINE,EAST,NORTH,A,B,C\r\n"
                                "L1,500000,7000000,1,10,one.txt\r\n"
                                "L2,500100,7000100,2,20,two.txt\r\n"
                                "L2,500200,7000200,3,30,three.txt\r\n";

// A role command from the pop-up of the page's grid, on the page's column that shows the table column.
void RoleFromPopup(TCSVMainForm &form, QWidget *page, const char *action, int tableColumn)
{
    form.Pages()->setCurrentWidget(page);
    // The Stats grid's first column holds the statistic names.
    form.PopupCell = QPoint(page == form.Stats() ? tableColumn + 1 : tableColumn, 1);
    TriggerAction(form, action);
}

std::vector<double> Numbers(const TCSVMainForm &form, int col)
{
    std::vector<double> values;
    for (int row = 1; row < form.Document.Grid.RowCount(); ++row)
        values.push_back(std::stod(form.Document.Grid.Cell(col, row)));
    return values;
}

} // namespace

TEST(ColumnRoles, ARoleSetAnywhereIsTheColumnEveryReaderTakes)
{
    struct Role {
        const char *action;
        const char *picker;
        const char *column;
        // The colour the role gives its header (its place among the roles).
        int colour;
        // A reader of the role other than the picker and the header colours: checks it takes the column.
        std::function<void(TCSVMainForm &, TableFolder &, int)> reader;
    };
    const auto plot = [](bool x) {
        return [x](TCSVMainForm &form, TableFolder &, int col) {
            form.Pages()->setCurrentWidget(form.XYPlot());
            form.XYPlot()->ButtonGoClick();
            const ColouredPoints *points = form.XYPlot()->Series1();
            std::vector<double> plotted;
            for (int i = 0; i < points->dataCount(); ++i)
                plotted.push_back(x ? points->dataMainKey(i) : points->dataMainValue(i));
            EXPECT_EQ(plotted, Numbers(form, col)) << "the XY plot";
        };
    };
    const Role roles[] = {
        {"SetXcolumn1", "ComboBoxX", "A", 0, plot(true)},
        {"SetYcolumn1", "ComboBoxY", "B", 1, plot(false)},
        {"SetLinecolumn1", "ComboBoxLine", "A", 2,
         [](TCSVMainForm &form, TableFolder &dir, int) {
             form.FileTools->Action("SplitFileByField11")->trigger();
             for (const char *value : {"1", "2", "3"})
                 EXPECT_TRUE(std::filesystem::exists(dir.Path() + value + "_survey.csv"))
                     << "the split by line writes a file per value of the line column: " << value;
         }},
        {"SetLinkcolumn1", "ComboBoxLinkCol", "C", 3,
         [](TCSVMainForm &form, TableFolder &dir, int col) {
             dir.Write("one.txt", "linked");
             RecordingShell shell;
             form.StringGridDblClick(col, 1, false);
             EXPECT_EQ(shell.clipboard, std::vector<std::string>{"one.txt"})
                 << "a double click on the link column shows its file";
         }},
    };
    enum class From { DataGrid, StatsPage, DistinctPage, Picker };
    const std::pair<From, const char *> sources[] = {
        {From::DataGrid, "the data grid's pop-up"},
        {From::StatsPage, "the Stats page's pop-up"},
        {From::DistinctPage, "the Distinct Values page's pop-up"},
        {From::Picker, "its picker"}};
    for (const Role &role : roles)
        for (const auto &[from, name] : sources) {
            SCOPED_TRACE(std::string(role.action) + " from " + name);
            TableFolder dir;
            ScriptedInteraction ui;
            TCSVMainForm form(nullptr, false);
            ASSERT_TRUE(form.OpenFile(dir.Write("survey.csv", RolesSurvey), false));
            const int col = ColumnNamed(form, role.column);
            QComboBox *picker = form.XYPlot()->Combo(role.picker);
            ASSERT_NE(picker->currentIndex(), col);
            switch (from) {
            case From::DataGrid: RoleFromPopup(form, form.CsvData(), role.action, col); break;
            case From::StatsPage: RoleFromPopup(form, form.Stats(), role.action, col); break;
            case From::DistinctPage: RoleFromPopup(form, form.Distinct(), role.action, col); break;
            case From::Picker: picker->setCurrentIndex(col); break;
            }
            EXPECT_EQ(picker->currentIndex(), col) << "the picker";
            EXPECT_EQ(RoleColour(form.Look, col), HighlightColours[static_cast<size_t>(role.colour)])
                << "the header colour";
            role.reader(form, dir, col);
        }
}

// A file of LINE,X,Y,A,B,C with 3 rows is rewritten as C,B,A,Y,X,LINE with 2 rows and loaded again by
// each way of reloading while an analysis page is in front: the page shows the new table, and a role
// command on its column "X" makes X the X column.
TEST(ColumnRoles, AReloadRefreshesTheAnalysisPageInFront)
{
    const std::string before = "LINE,X,Y,A,B,C\r\nL1,1,10,5,6,7\r\nL1,2,20,5,6,7\r\nL2,3,30,5,6,7\r\n";
    const std::string after = "C,B,A,Y,X,LINE\r\n7,6,5,40,4,L9\r\n7,6,5,50,5,L9\r\n";
    const std::vector<std::string> newNames{"C", "B", "A", "Y", "X", "LINE"};
    struct Reload {
        const char *name;
        std::function<void(TCSVMainForm &)> run;
    };
    const Reload reloads[] = {
        {"F5", [](TCSVMainForm &form) { form.ReloadClick(); }},
        {"the Reload item", [](TCSVMainForm &form) { TriggerAction(form, "MenuReload"); }},
        {"the logging file's reload", [](TCSVMainForm &form) { form.Timer1Timer(); }},
    };
    for (const bool stats : {true, false})
        for (const Reload &reload : reloads) {
            SCOPED_TRACE(std::string(stats ? "Stats" : "Distinct Values") + " in front, " + reload.name);
            TableFolder dir;
            ScriptedInteraction ui;
            TCSVMainForm form(nullptr, false);
            const std::string file = dir.Write("roles.csv", before);
            ASSERT_TRUE(form.OpenFile(file, false));
            QWidget *page = stats ? static_cast<QWidget *>(form.Stats()) : form.Distinct();
            form.Pages()->setCurrentWidget(page);
            dir.Write("roles.csv", after);
            // The logging reload goes by the file's time stamp, kept in whole seconds.
            std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) +
                                                       std::chrono::seconds(2));
            reload.run(form);
            ASSERT_EQ(form.Pages()->currentWidget(), page);
            ASSERT_EQ(form.Document.Grid.Row(0), newNames);

            const StringGrid &grid = stats ? form.Stats()->Grid : form.Distinct()->Grid;
            const int names = stats ? 1 : 0;
            ASSERT_EQ(grid.ColCount(), 6 + names);
            // The Distinct Values grid follows each name with its count of distinct values.
            for (int col = 0; col < 6; ++col)
                EXPECT_TRUE(grid.Cell(col + names, 0).starts_with(newNames[static_cast<size_t>(col)]))
                    << grid.Cell(col + names, 0);
            if (stats) {
                int count = -1;
                for (int row = 0; row < grid.RowCount(); ++row)
                    if (grid.Cell(0, row) == "count")
                        count = row;
                ASSERT_GE(count, 0);
                EXPECT_EQ(grid.Cell(5, count), "2") << "the rows of the new table";
            } else {
                EXPECT_EQ(grid.Cell(5, 1), "L9") << "the lines of the new table";
            }

            form.PopupCell = QPoint(4 + names, 1); // the page's column "X"
            TriggerAction(form, "SetXcolumn1");
            EXPECT_EQ(form.XYPlot()->Combo("ComboBoxX")->currentIndex(), 4) << "X is the column named X";
            EXPECT_EQ(RoleColour(form.Look, 4), HighlightColours[0]);
        }
}

// The status bar's statistics of a selection belong to the table they were made of.
TEST(ColumnRoles, AnotherFileClearsTheSelectionStatistics)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir.Write("first.csv", RolesSurvey), false));
    form.Pages()->setCurrentWidget(form.CsvData());
    StringGridView *view = form.StringGrid();
    const StringGridModel *model = view->Model();
    view->selectionModel()->select(
        QItemSelection(model->index(model->ModelRow(1), 3), model->index(model->ModelRow(3), 4)),
        QItemSelectionModel::ClearAndSelect);
    form.SelectionStats();
    ASSERT_NE(form.StatusText().find("Mean"), std::string::npos) << form.StatusText();

    ASSERT_TRUE(form.OpenFile(dir.Write("second.csv", "P,Q\r\n1,2\r\n"), false));
    EXPECT_EQ(form.StatusText(), "");
}

// JOB, left of every role, is deleted; then each command that makes the data grid again from the table
// (which brings JOB back) runs: every role, the colour and the command column stay on their columns,
// the headers show them, and the plot draws EAST against NORTH.
TEST(ColumnRoles, ACommandThatRebuildsTheGridKeepsEveryRoleOnItsColumn)
{
    const std::string survey = "JOB,LINE,EAST,NORTH,A,B,C\r\n"
                               "J1,1,500000,7000000,5,10,1\r\n"
                               "J1,2,500100,7000100,6,20,2\r\n"
                               "J2,2,500200,7000200,7,30,3\r\n";
    struct Command {
        const char *name;
        std::function<void(TCSVMainForm &, TableFolder &, ScriptedInteraction &)> run;
    };
    const Command commands[] = {
        {"Add Lat/Long",
         [](TCSVMainForm &form, TableFolder &, ScriptedInteraction &ui) {
             ui.ExpectDialog("input", "55");
             form.GisOutputs->Action("AddLatLong1")->trigger();
         }},
        {"Add Coordinates",
         [](TCSVMainForm &form, TableFolder &dir, ScriptedInteraction &ui) {
             ui.ExpectDialog("open", dir.Write("line.stn", "Station,E,N,Elev\r\n1,1,10,100\r\n2,2,20,200\r\n"
                                                           "3,3,30,300\r\n"));
             ui.ExpectDialog("save", dir.Path() + "survey_COORDS.csv");
             form.GisOutputs->Action("AddCoordinatesMenu")->trigger();
         }},
        {"Slowness to Velocity",
         [](TCSVMainForm &form, TableFolder &, ScriptedInteraction &) {
             EXPECT_TRUE(form.WellLogTools->Formula_Slowness_to_VelocityClick());
         }},
        {"Remove Sequential Duplicates",
         [](TCSVMainForm &form, TableFolder &, ScriptedInteraction &) {
             form.PopupCell = QPoint(ColumnNamed(form, "A"), 1);
             form.RemoveSequentialDuplicates1Click();
         }},
        {"Load file direct to grid",
         [](TCSVMainForm &form, TableFolder &, ScriptedInteraction &) {
             TriggerAction(form, "MenuLoadfiledirecttogrid");
         }},
    };
    struct Role {
        const char *picker;
        const char *column;
        int colour;
    };
    const Role roles[] = {{"ComboBoxX", "EAST", 0},
                          {"ComboBoxY", "NORTH", 1},
                          {"ComboBoxLine", "LINE", 2},
                          {"ComboBoxLinkCol", "C", 3},
                          {"ComboBoxColourBy", "B", 5}};
    for (const Command &command : commands) {
        SCOPED_TRACE(command.name);
        TableFolder dir;
        ScriptedInteraction ui;
        TCSVMainForm form(nullptr, false);
        ASSERT_TRUE(form.OpenFile(dir.Write("survey.csv", survey), false));
        form.SetRoleColumn(ColumnRole::Link, ColumnNamed(form, "C"));
        RoleFromPopup(form, form.CsvData(), "SetColourColumn1", ColumnNamed(form, "B"));
        RoleFromPopup(form, form.CsvData(), "SetCommandColumn1", ColumnNamed(form, "A"));
        form.StringGrid()->setCurrentIndex(form.StringGrid()->Model()->index(0, 0));
        form.DeleteClick(1);
        ASSERT_EQ(ColumnNamed(form, "JOB"), -1);
        ASSERT_EQ(form.XYPlot()->Combo("ComboBoxX")->currentText(), QStringLiteral("EAST"));

        command.run(form, dir, ui);
        EXPECT_TRUE(ui.AllUsed());
        for (const Role &role : roles) {
            EXPECT_EQ(form.XYPlot()->Combo(role.picker)->currentText().toStdString(), role.column)
                << role.picker;
            EXPECT_EQ(RoleColour(form.Look, ColumnNamed(form, role.column)),
                      HighlightColours[static_cast<size_t>(role.colour)])
                << "the header of " << role.column;
        }
        EXPECT_EQ(form.CommandColumn, ColumnNamed(form, "A"));
        EXPECT_EQ(RoleColour(form.Look, ColumnNamed(form, "A")), HighlightColours[4]);

        form.Pages()->setCurrentWidget(form.XYPlot());
        form.XYPlot()->ButtonGoClick();
        const ColouredPoints *points = form.XYPlot()->Series1();
        std::vector<double> x, y;
        for (int i = 0; i < points->dataCount(); ++i) {
            x.push_back(points->dataMainKey(i));
            y.push_back(points->dataMainValue(i));
        }
        EXPECT_EQ(x, Numbers(form, ColumnNamed(form, "EAST"))) << "the plotted X";
        EXPECT_EQ(y, Numbers(form, ColumnNamed(form, "NORTH"))) << "the plotted Y";
    }
}
