// A reload of the table's file, whichever way it comes, keeps the colouring (the colour column, "Use
// Distinct" and "Invert") on its column by name as it keeps the roles, and the colour panel of XY PLOT
// tells only of the colouring shown. A load that fails changes nothing; a logging file that cannot be
// read at one tick is tried again silently at the next.

#include "core/myutils_colour.h"
#include "core/ui/colouredpoints.h"
#include "dataviewer/datagridlook.h"
#include "dataviewer/mappage.h"
#include "dataviewer/statspage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "grids/ui/colourbarview.h"
#include "tables/ui/stringgridview.h"
#include "tests/dataviewer/plottedcolours.h"
#include "tests/dataviewer/tabrixtesting.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QTabWidget>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Named: the unity build puts this file beside others with helpers of the same names.
namespace reloadcolouring {
namespace {

// LINE, X and Y are found as the line, X and Y columns when the file is opened.
const std::string Logged = "LINE,X,Y,MAG,B\r\nL1,1,10,5,1\r\nL1,2,20,7,2\r\nL2,3,30,9,3\r\n";
// The logger's next version: the columns in another order, and a row whose MAG reaches 10.
const std::string Appended =
    "B,MAG,Y,X,LINE\r\n1,5,10,1,L1\r\n2,7,20,2,L1\r\n3,9,30,3,L2\r\n4,10,40,4,L2\r\n";

std::string PanelText(TCSVMainForm &form, const char *name)
{
    if (const auto *label = form.XYPlot()->findChild<QLabel *>(QLatin1String(name)))
        return label->text().toStdString();
    return form.XYPlot()->Edit(name)->text().toStdString();
}

// The colour panel of XY PLOT: the column's name, the range (none for an empty edit) and whether the bar
// shows colours.
struct ColourPanel {
    std::string name;
    std::optional<double> min, max;
    bool bar = false;
    bool operator==(const ColourPanel &) const = default;
};

std::optional<double> Figure(const std::string &text)
{
    return text.empty() ? std::nullopt : std::optional<double>(std::stod(text));
}

ColourPanel Panel(TCSVMainForm &form)
{
    return {PanelText(form, "LabelColourBy"), Figure(PanelText(form, "EditColMinVal")),
            Figure(PanelText(form, "EditColMaxVal")), form.XYPlot()->ChartColourBar()->Colours().Valid != 0};
}

std::ostream &operator<<(std::ostream &out, const ColourPanel &p)
{
    return out << "{" << p.name << ", " << p.min.value_or(-1) << ", " << p.max.value_or(-1) << ", bar "
               << p.bar << "}";
}

// The names of a CSV text's first line.
std::vector<std::string> Names(const std::string &text)
{
    std::vector<std::string> names;
    std::string line = text.substr(0, text.find('\r'));
    for (size_t start = 0;;) {
        const size_t comma = line.find(',', start);
        names.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos)
            return names;
        start = comma + 1;
    }
}

std::vector<double> PlottedX(const TCSVMainForm &form)
{
    const ColouredPoints *points = form.XYPlot()->Series1();
    std::vector<double> x;
    for (int i = 0; i < points->dataCount(); ++i)
        x.push_back(points->dataMainKey(i));
    return x;
}

} // namespace

// MAG is coloured by, distinct and inverted, from the data grid's pop-up; then the file is read again
// each way. The colouring stays on MAG (by name where the logger moved it), the grid and the plot
// colour by it, the roles stay on their names, and the colour panel tells of the new data.
TEST(ReloadColouring, EveryReloadKeepsTheColouringOnItsColumnByName)
{
    struct Way {
        const char *name;
        // The file's next text; empty leaves it as it is.
        std::string next;
        std::function<void(TCSVMainForm &)> run;
    };
    const Way ways[] = {
        {"F5", Appended, [](TCSVMainForm &form) { form.ReloadClick(); }},
        {"the Reload item", Appended, [](TCSVMainForm &form) { TriggerAction(form, "MenuReload"); }},
        {"the Reload button", Appended, [](TCSVMainForm &form) { form.CsvData()->ButtonReload()->click(); }},
        {"the logging reload", Appended, [](TCSVMainForm &form) { form.Timer1Timer(); }},
        {"Load file direct", Appended,
         [](TCSVMainForm &form) { TriggerAction(form, "MenuLoadfiledirecttogrid"); }},
        {"Load using Strict Comma", Appended,
         [](TCSVMainForm &form) { TriggerAction(form, "MenuLoadStrictComma"); }},
        {"Load using White Space", Appended,
         [](TCSVMainForm &form) { TriggerAction(form, "MenuLoadWhiteSpace"); }},
        {"List All Nodes", Appended, [](TCSVMainForm &form) { TriggerAction(form, "MITabListAllNodes"); }},
        {"another label row", "",
         [](TCSVMainForm &form) {
             form.CsvData()->CSpinEditLabels()->setValue(2);
             form.CsvData()->CSpinEditLabels()->setValue(1);
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        ViewerOnFile viewer("survey.log.csv", Logged);
        ASSERT_TRUE(viewer.opened);
        TCSVMainForm &form = viewer.form;
        const std::string &file = viewer.file;
        form.Pages()->setCurrentWidget(form.CsvData());
        form.PopupCell = QPoint(ColumnNamed(form, "MAG"), 1);
        TriggerAction(form, "SetColourDistinctInverted1");
        form.Pages()->setCurrentWidget(form.XYPlot());
        ASSERT_TRUE(form.XYPlot()->LastPlot().coloured);
        // Distinct texts: the range is their places, 0 to the number of texts.
        ASSERT_EQ(Panel(form), (ColourPanel{"MAG", 0, 3, true}));
        form.Pages()->setCurrentWidget(form.CsvData());

        if (!way.next.empty())
            RewriteFile(file, way.next);
        way.run(form);
        ASSERT_EQ(form.Document.Grid.Row(0), Names(way.next.empty() ? Logged : way.next));

        const int mag = ColumnNamed(form, "MAG");
        const ColourChoice colouring = form.Colouring();
        EXPECT_EQ(colouring.column, mag) << "the colour column";
        EXPECT_TRUE(colouring.distinct) << "Use Distinct";
        EXPECT_TRUE(colouring.inverted) << "Invert";
        EXPECT_EQ(form.Look.colour, mag) << "the grid's rows";
        EXPECT_TRUE(form.Look.distinct && form.Look.invertColour);
        EXPECT_EQ(LabelColour(form.Look, mag), HighlightColours[5]) << "the header colour";
        EXPECT_EQ(form.RoleColumn(ColumnRole::X), ColumnNamed(form, "X"));
        EXPECT_EQ(form.RoleColumn(ColumnRole::Y), ColumnNamed(form, "Y"));
        EXPECT_EQ(form.RoleColumn(ColumnRole::Line), ColumnNamed(form, "LINE"));

        form.Pages()->setCurrentWidget(form.XYPlot());
        EXPECT_TRUE(form.XYPlot()->LastPlot().coloured) << "the XY plot";
        EXPECT_EQ(Panel(form), (ColourPanel{"MAG", 0, way.next.empty() ? 3 : 4, true})) << "the colour panel";
    }
}

// MAG coloured by value over a range typed into the colour edits, 0 to 10. The range is the user's for
// that column: every reload of the file keeps it (the edits show it, the plot and the grid colour by
// it), also a tick that misses MAG before the one that has it again. Another colour column, "Reset" or
// another file give the data's range again. (A load mode finds the roles anew and chooses the colour
// column again: the range goes with it.)
TEST(ReloadColouring, ARangeTypedForTheColourColumnStaysThroughEveryReload)
{
    const std::string other = "LINE,X,Y,MAG\r\nL7,1,10,2\r\nL7,2,20,4\r\n";
    struct Way {
        const char *name;
        std::function<void(TCSVMainForm &, const std::string &)> run;
        // The colour panel after it: the typed range, or the data's.
        ColourPanel panel;
    };
    const auto reloaded = [](std::function<void(TCSVMainForm &)> run) {
        return [run](TCSVMainForm &form, const std::string &file) {
            RewriteFile(file, Appended);
            run(form);
        };
    };
    const auto openOther = [other](bool autoPlot) {
        return [other, autoPlot](TCSVMainForm &form, const std::string &file) {
            form.Options()->SetChecked("CheckBoxAutoXYPlot", autoPlot);
            const std::string path = std::filesystem::path(file).parent_path() / "other.csv";
            std::ofstream(path, std::ios::binary) << other;
            ASSERT_TRUE(form.OpenFile(path, false));
            // The new table's MAG, by value as the user chooses it, unless it is coloured by it still.
            if (form.Colouring().column != ColumnNamed(form, "MAG"))
                ChooseColouring(form, ColumnNamed(form, "MAG"), "SetColourColumn1");
        };
    };
    const ColourPanel typed{"MAG", 0, 10, true};
    const Way ways[] = {
        {"F5", reloaded([](TCSVMainForm &form) { form.ReloadClick(); }), typed},
        {"the Reload item", reloaded([](TCSVMainForm &form) { TriggerAction(form, "MenuReload"); }), typed},
        {"the logging reload", reloaded([](TCSVMainForm &form) { form.Timer1Timer(); }), typed},
        {"Load file direct",
         reloaded([](TCSVMainForm &form) { TriggerAction(form, "MenuLoadfiledirecttogrid"); }), typed},
        {"a tick without MAG, then one with it",
         [](TCSVMainForm &form, const std::string &file) {
             RewriteFile(file, "LINE,X,Y,B\r\nL1,1,10,1\r\n");
             form.Timer1Timer();
             RewriteFile(file, Appended);
             form.Timer1Timer();
         },
         typed},
        {"another colour column, then MAG again",
         [](TCSVMainForm &form, const std::string &) {
             ChooseColouring(form, ColumnNamed(form, "B"), "SetColourColumn1");
             ChooseColouring(form, ColumnNamed(form, "MAG"), "SetColourColumn1");
         },
         {"MAG", 5, 9, true}},
        {"Reset",
         [](TCSVMainForm &form, const std::string &) {
             form.XYPlot()->findChild<QPushButton *>(QStringLiteral("Button24"))->click();
         },
         {"MAG", 5, 9, true}},
        {"another file opened", openOther(true), {"MAG", 2, 4, true}},
        {"another file opened without the set-up of its columns", openOther(false), {"MAG", 2, 4, true}},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        ViewerOnFile viewer("survey.log.csv", Logged);
        ASSERT_TRUE(viewer.opened);
        TCSVMainForm &form = viewer.form;
        form.SetRoleColumn(ColumnRole::X, ColumnNamed(form, "X"));
        form.SetRoleColumn(ColumnRole::Y, ColumnNamed(form, "Y"));
        ChooseColouring(form, ColumnNamed(form, "MAG"), "SetColourColumn1");
        TypeRangeEnd(form, "EditColMinVal", QStringLiteral("0"));
        TypeRangeEnd(form, "EditColMaxVal", QStringLiteral("10"));
        ASSERT_EQ(Panel(form), typed);
        const std::map<std::string, TColor> before = PlottedColours(form);
        ASSERT_EQ(before.size(), 3u) << Describe(before);

        form.Pages()->setCurrentWidget(form.CsvData());
        way.run(form, viewer.file);
        const std::map<std::string, TColor> after = PlottedColours(form);
        EXPECT_EQ(Panel(form), way.panel) << "the colour panel";
        if (way.panel == typed) {
            EXPECT_EQ(form.XYPlot()->RangeState, 2) << "the range typed";
            for (const char *text : {"5", "7", "9"})
                EXPECT_EQ(after.at(text), before.at(text))
                    << "MAG " << text << " is coloured by another range";
        } else {
            EXPECT_EQ(form.XYPlot()->RangeState, 0) << "the data's range";
        }
    }
}

// A changed file loaded direct is a new table: the roles take their names, the XY plot draws the new
// rows and a role command on a page's column takes the column the page shows.
TEST(ReloadColouring, AChangedFileLoadedDirectIsANewTable)
{
    const std::string before = "LINE,X,Y,A,B,C\r\nL1,1,10,5,6,7\r\nL1,2,20,5,6,7\r\nL2,3,30,5,6,7\r\n";
    const std::string after = "C,B,A,Y,X,LINE\r\n7,6,5,40,4,L9\r\n7,6,5,50,5,L9\r\n";
    ViewerOnFile viewer("roles.csv", before);
    ASSERT_TRUE(viewer.opened);
    TCSVMainForm &form = viewer.form;
    const std::string &file = viewer.file;
    ASSERT_EQ(form.Pages()->currentWidget(), form.XYPlot());
    ASSERT_EQ(PlottedX(form), (std::vector<double>{1, 2, 3}));

    RewriteFile(file, after);
    TriggerAction(form, "MenuLoadfiledirecttogrid");
    ASSERT_EQ(form.Document.Grid.Row(0), (std::vector<std::string>{"C", "B", "A", "Y", "X", "LINE"}));
    EXPECT_EQ(form.XYPlot()->Combo("ComboBoxX")->currentText(), QStringLiteral("X"));
    EXPECT_EQ(form.XYPlot()->Combo("ComboBoxY")->currentText(), QStringLiteral("Y"));
    EXPECT_EQ(form.XYPlot()->Combo("ComboBoxLine")->currentText(), QStringLiteral("LINE"));
    EXPECT_EQ(PlottedX(form), (std::vector<double>{4, 5})) << "the XY plot of the new rows";

    form.Pages()->setCurrentWidget(form.Distinct());
    form.PopupCell = QPoint(4, 1); // Distinct Values' column "X"
    TriggerAction(form, "SetXcolumn1");
    EXPECT_EQ(form.XYPlot()->Combo("ComboBoxX")->currentText(), QStringLiteral("X"));
}

// With the colour column cleared, or gone from the reloaded file, the colour panel is empty.
TEST(ReloadColouring, TheColourPanelTellsOnlyOfTheColouringShown)
{
    struct Way {
        const char *name;
        std::function<void(TCSVMainForm &, const std::string &)> run;
    };
    const Way ways[] = {
        {"Clear",
         [](TCSVMainForm &form, const std::string &) {
             form.XYPlot()->findChild<QPushButton *>(QStringLiteral("Button25"))->click();
         }},
        {"F5 of a file without MAG",
         [](TCSVMainForm &form, const std::string &file) {
             RewriteFile(file, "LINE,X,Y,B\r\nL1,1,10,1\r\nL1,2,20,2\r\n");
             form.ReloadClick();
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        ViewerOnFile viewer("survey.csv", Logged);
        ASSERT_TRUE(viewer.opened);
        TCSVMainForm &form = viewer.form;
        const std::string &file = viewer.file;
        form.SetColouring({ColumnNamed(form, "MAG"), false, false});
        ASSERT_EQ(Panel(form), (ColourPanel{"MAG", 5, 9, true}));

        way.run(form, file);
        form.Pages()->setCurrentWidget(form.XYPlot());
        EXPECT_EQ(form.Colouring().column, -1);
        EXPECT_FALSE(form.XYPlot()->LastPlot().coloured);
        EXPECT_EQ(Panel(form), ColourPanel{}) << "the colour panel";
    }
}

// The file is removed; then each way of loading it again fails with its message, and nothing changes:
// the user's X, the plot, the page in front, the grid and the load options ticked.
TEST(ReloadColouring, ALoadThatFailsChangesNothing)
{
    struct Way {
        const char *name;
        // The load option chosen while the file was there.
        const char *before;
        std::function<void(TCSVMainForm &)> run;
    };
    const auto item = [](const char *action) {
        return [action](TCSVMainForm &form) { TriggerAction(form, action); };
    };
    const Way ways[] = {
        {"F5", nullptr, [](TCSVMainForm &form) { form.ReloadClick(); }},
        {"the Reload item", nullptr, item("MenuReload")},
        {"the Reload button", nullptr, [](TCSVMainForm &form) { form.CsvData()->ButtonReload()->click(); }},
        {"the logging reload", nullptr, [](TCSVMainForm &form) { form.Timer1Timer(); }},
        {"Load file direct", nullptr, item("MenuLoadfiledirecttogrid")},
        {"Load using Strict Comma", nullptr, item("MenuLoadStrictComma")},
        {"Load using Tab Delimited", nullptr, item("MenuLoadusingTabDelimitedValues")},
        {"Load using White Space", "MenuLoadStrictComma", item("MenuLoadWhiteSpace")},
        {"List All Nodes", nullptr, item("MITabListAllNodes")},
    };
    const char *options[] = {"MenuLoadWhiteSpace", "MenuLoadusingTabDelimitedValues", "MenuLoadStrictComma",
                             "MITabListAllNodes", "MenuLoadHeaderOnly"};
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        ViewerOnFile viewer("survey.csv", Logged);
        ASSERT_TRUE(viewer.opened);
        TCSVMainForm &form = viewer.form;
        ScriptedInteraction &ui = viewer.ui;
        const std::string &file = viewer.file;
        if (way.before)
            TriggerAction(form, way.before);
        form.SetRoleColumn(ColumnRole::X, ColumnNamed(form, "MAG"));
        form.Pages()->setCurrentWidget(form.XYPlot());
        ASSERT_EQ(PlottedX(form), (std::vector<double>{5, 7, 9}));
        std::filesystem::remove(file);
        std::vector<bool> ticked;
        for (const char *option : options)
            ticked.push_back(form.findChild<QAction *>(QLatin1String(option))->isChecked());

        way.run(form);
        EXPECT_EQ(ui.Texts("error").size(), 1u);
        for (const std::string &error : ui.Texts("error"))
            EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
        EXPECT_EQ(form.RoleColumn(ColumnRole::X), ColumnNamed(form, "MAG")) << "the user's X";
        EXPECT_EQ(form.Pages()->currentWidget(), form.XYPlot()) << "the page in front";
        EXPECT_EQ(PlottedX(form), (std::vector<double>{5, 7, 9})) << "the plot";
        EXPECT_EQ(form.Document.Grid.RowCount(), 4) << "the grid";
        EXPECT_EQ(form.Document.Grid.Row(1), (std::vector<std::string>{"L1", "1", "10", "5", "1"}));
        for (size_t i = 0; i < std::size(options); ++i)
            EXPECT_EQ(form.findChild<QAction *>(QLatin1String(options[i]))->isChecked(), ticked[i])
                << options[i];
    }
}

// The logger truncates its file and writes it again within one second; a tick falls between the two
// writes. The empty file is told of once, and the complete file is loaded at the next tick. A file that
// stays unreadable is told of once however often the timer looks; a file written again within the
// loaded table's second is read again.
TEST(ReloadColouring, ALoggingFileRewrittenWithinItsSecondIsLoadedAtTheNextTick)
{
    ViewerOnFile viewer("mylog.csv", Logged);
    ASSERT_TRUE(viewer.opened);
    TCSVMainForm &form = viewer.form;
    ScriptedInteraction &ui = viewer.ui;
    const std::string &file = viewer.file;

    RewriteFile(file, "");
    form.Timer1Timer();
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find("the file is empty"), std::string::npos) << ui.Texts("error")[0];
    EXPECT_EQ(form.Document.Grid.RowCount(), 4) << "the table stays";

    RewriteFile(file, Appended, 0); // the same second
    form.Timer1Timer();
    EXPECT_EQ(form.Document.Grid.Row(0), (std::vector<std::string>{"B", "MAG", "Y", "X", "LINE"}));
    EXPECT_EQ(form.Document.Grid.RowCount(), 5) << "the complete file at the next tick";
    EXPECT_EQ(ui.Texts("error").size(), 1u);

    // Written again with the time of change the table was loaded with: its size and its inode's time
    // of change still tell it apart, and the tick loads it.
    RewriteFile(file, Logged, 0);
    form.Timer1Timer();
    EXPECT_EQ(form.Document.Grid.RowCount(), 4) << "the file as it is now";
    form.Timer1Timer();
    EXPECT_EQ(form.Document.Grid.RowCount(), 4);

    RewriteFile(file, "");
    for (int tick = 0; tick < 4; ++tick)
        form.Timer1Timer();
    EXPECT_EQ(ui.Texts("error").size(), 2u) << "a file that stays empty is told of once";
    std::filesystem::remove(file);
    for (int tick = 0; tick < 3; ++tick)
        form.Timer1Timer();
    EXPECT_EQ(ui.Texts("error").size(), 2u);
    EXPECT_EQ(form.Document.Grid.RowCount(), 4) << "the table stays";
    // F5 is asked for: it tells why.
    form.ReloadClick();
    EXPECT_EQ(ui.Texts("error").size(), 3u);

    // Back with a stamp apart from every one above.
    RewriteFile(file, Appended, 10);
    form.Timer1Timer();
    EXPECT_EQ(form.Document.Grid.RowCount(), 5) << "the file back";
    EXPECT_EQ(ui.Texts("error").size(), 3u);
}

// The status bar describes the selection of the grid in front; with a page in front that shows no
// grid it is empty.
TEST(ReloadColouring, TheStatusBarIsEmptyWithAPageWithoutAGridInFront)
{
    ViewerOnFile viewer("data.csv", Logged);
    ASSERT_TRUE(viewer.opened);
    TCSVMainForm &form = viewer.form;
    const std::vector<QWidget *> pages{form.XYPlot(), form.Text(), form.Options(), form.Map()};
    for (QWidget *page : pages) {
        form.Pages()->setCurrentWidget(form.CsvData());
        StringGridView *view = form.StringGrid();
        const StringGridModel *model = view->Model();
        view->selectionModel()->select(
            QItemSelection(model->index(model->ModelRow(1), 1), model->index(model->ModelRow(3), 1)),
            QItemSelectionModel::ClearAndSelect);
        form.SelectionStats();
        ASSERT_NE(form.StatusText().find("Mean"), std::string::npos);
        form.Pages()->setCurrentWidget(page);
        EXPECT_EQ(form.StatusText(), "") << page->objectName().toStdString();
    }
}

// Each colour option of the Options page recolours the grid at once and the plot when it is shown.
TEST(ReloadColouring, AColourOptionRecoloursTheGridAndThePlotAtOnce)
{
    for (const char *option : {"CheckBoxCLUTRainBow"}) {
        SCOPED_TRACE(option);
        ViewerOnFile viewer("data.csv", Logged);
        ASSERT_TRUE(viewer.opened);
        TCSVMainForm &form = viewer.form;
        form.SetColouring({ColumnNamed(form, "MAG"), false, false});
        const auto rowColour = [&form] {
            return StyleCell(form.Look, 0, 2, form.Document.Grid.Cell(0, 2)).background;
        };
        const std::optional<TColor> before = rowColour();
        ASSERT_EQ(form.Pages()->currentWidget(), form.XYPlot());
        ASSERT_TRUE(form.XYPlot()->LastPlot().coloured);
        const std::vector<TColor> plotted = form.XYPlot()->LastPlot().palette;
        form.Pages()->setCurrentWidget(form.Options());
        QCheckBox *box = form.Options()->findChild<QCheckBox *>(QLatin1String(option));
        ASSERT_NE(box, nullptr);
        box->click();
        EXPECT_NE(rowColour(), before) << "the grid";
        form.Pages()->setCurrentWidget(form.XYPlot());
        EXPECT_NE(form.XYPlot()->LastPlot().palette, plotted) << "the plot";
        form.Pages()->setCurrentWidget(form.Options());
        box->click();
        EXPECT_EQ(rowColour(), before) << "the grid, the option back";
    }
}

} // namespace reloadcolouring
