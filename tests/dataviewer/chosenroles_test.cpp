// The roles and the colouring the user chose are kept by name while the window shows one file: a logging
// tick that reads a header half written leaves the roles whose columns it lacks without one, and they
// take their columns again when the file is read whole. A table that arrives by Open, a recent file or a
// drop is a new table: nothing chosen for the last one comes back on it.

#include "core/ui/colouredpoints.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/histogrampage.h"
#include "dataviewer/lasplotspage.h"
#include "dataviewer/lineplotpage.h"
#include "dataviewer/multixypage.h"
#include "dataviewer/rangespage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/updatepage.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "tests/dataviewer/tabrixtesting.h"
#include "tests/support/scriptedinteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// Named: the unity build puts this file beside others with helpers of the same names.
namespace chosenroles {
namespace {

const std::string Whole =
    "LINE,X,Y,MAG,FID,PATH\r\nL1,1,10,5,1,a.txt\r\nL1,2,20,6,2,b.txt\r\nL2,3,30,7,3,c.txt\r\n";
// The logger's new file: its first write, and the whole of it a moment later.
const std::string HalfHeader = "LINE,X";
const std::string Rewritten =
    "LINE,X,Y,MAG,FID,PATH\r\nL3,4,40,8,4,d.txt\r\nL3,5,50,9,5,e.txt\r\nL4,6,60,5,6,f.txt\r\n";

void Popup(TCSVMainForm &form, const char *command, const std::string &column)
{
    form.Pages()->setCurrentWidget(form.CsvData());
    form.PopupCell = QPoint(ColumnNamed(form, column), 1);
    TriggerAction(form, command);
}

// The name of the column a role holds; empty for none.
std::string NameOf(const TCSVMainForm &form, int column)
{
    return column >= 0 && column < form.Document.Grid.ColCount() ? form.Document.Grid.Cell(column, 0)
                                                                 : std::string();
}

void Drop(TCSVMainForm &form, const std::string &file)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window's handler: outside a drag the application lets no drop through.
    static_cast<QObject &>(form).event(&drop);
}

} // namespace

// The user's roles: X, Y and line as found, the link on PATH, the command column on FID, coloured
// Distinct-Inverted by MAG. The logger starts its file anew and a tick reads only "LINE,X"; then the
// whole file arrives, each way.
TEST(ChosenRoles, AHeaderHalfWrittenAtATickLosesNoRoleOfTheFileShown)
{
    // What each role holds at the end, by name; empty for none.
    struct Roles {
        std::string y, colour, link, command;
        bool operator==(const Roles &) const = default;
    };
    struct Way {
        const char *name;
        // After the tick that read the half-written header.
        std::function<void(TCSVMainForm &, ScriptedInteraction &, const std::string &)> run;
        Roles expected;
    };
    const Roles chosen{"Y", "MAG", "PATH", "FID"};
    const Roles none{};
    const auto whole = [](std::function<void(TCSVMainForm &)> then) {
        return [then](TCSVMainForm &form, ScriptedInteraction &, const std::string &file) {
            RewriteFile(file, Rewritten);
            then(form);
        };
    };
    // The half-written file opened anew, then read whole at the next tick.
    const auto anew =
        [](std::function<void(TCSVMainForm &, ScriptedInteraction &, const std::string &)> open) {
            return [open](TCSVMainForm &form, ScriptedInteraction &ui, const std::string &file) {
                open(form, ui, file);
                ASSERT_EQ(form.Document.Grid.Row(0), (std::vector<std::string>{"LINE", "X"}));
                RewriteFile(file, Rewritten);
                form.Timer1Timer();
            };
        };
    const Way ways[] = {
        {"the next logging tick", whole([](TCSVMainForm &form) { form.Timer1Timer(); }), chosen},
        {"F5", whole([](TCSVMainForm &form) { form.ReloadClick(); }), chosen},
        {"Load direct", whole([](TCSVMainForm &form) { TriggerAction(form, "MenuLoadfiledirecttogrid"); }),
         chosen},
        {"a tick after the user chose anew meanwhile: Y on LINE, the colouring cleared",
         [](TCSVMainForm &form, ScriptedInteraction &, const std::string &file) {
             Popup(form, "SetYcolumn1", "LINE");
             form.XYPlot()->findChild<QPushButton *>(QStringLiteral("Button25"))->click();
             RewriteFile(file, Rewritten);
             form.Timer1Timer();
         },
         {"LINE", "", "PATH", "FID"}},
        {"Open, then a tick", anew([](TCSVMainForm &form, ScriptedInteraction &ui, const std::string &file) {
             ui.ExpectDialog("open", file);
             form.Open1Click();
         }),
         none},
        {"a recent file, then a tick",
         anew([](TCSVMainForm &form, ScriptedInteraction &, const std::string &file) {
             form.RecentFileMenuClick(file);
         }),
         none},
        {"a drop, then a tick",
         anew([](TCSVMainForm &form, ScriptedInteraction &, const std::string &file) { Drop(form, file); }),
         none},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        ViewerOnFile viewer("logger.csv", Whole);
        ASSERT_TRUE(viewer.opened);
        TCSVMainForm &form = viewer.form;
        const std::string &file = viewer.file;
        ASSERT_EQ(NameOf(form, form.RoleColumn(ColumnRole::Y)), "Y");
        Popup(form, "SetLinkcolumn1", "PATH");
        Popup(form, "SetCommandColumn1", "FID");
        Popup(form, "SetColourDistinctInverted1", "MAG");

        RewriteFile(file, HalfHeader);
        form.Timer1Timer();
        ASSERT_EQ(form.Document.Grid.Row(0), (std::vector<std::string>{"LINE", "X"}));
        EXPECT_EQ(form.RoleColumn(ColumnRole::Y), -1) << "no column Y to plot";
        EXPECT_EQ(form.Colouring().column, -1) << "no column MAG to colour by";

        way.run(form, viewer.ui, file);
        ASSERT_EQ(form.Document.Grid.Row(0),
                  (std::vector<std::string>{"LINE", "X", "Y", "MAG", "FID", "PATH"}));
        EXPECT_EQ(NameOf(form, form.RoleColumn(ColumnRole::X)), "X");
        EXPECT_EQ(NameOf(form, form.RoleColumn(ColumnRole::Line)), "LINE");
        const Roles now{NameOf(form, form.RoleColumn(ColumnRole::Y)), NameOf(form, form.Colouring().column),
                        NameOf(form, form.RoleColumn(ColumnRole::Link)), NameOf(form, form.CommandColumn)};
        EXPECT_EQ(now.y, way.expected.y) << "Y";
        EXPECT_EQ(now.colour, way.expected.colour) << "the colour column";
        EXPECT_EQ(now.link, way.expected.link) << "the link column";
        EXPECT_EQ(now.command, way.expected.command) << "the command column";
        if (way.expected == chosen) {
            EXPECT_TRUE(form.Colouring().distinct && form.Colouring().inverted) << "Use Distinct, Invert";
            EXPECT_EQ(form.Look.colour, ColumnNamed(form, "MAG")) << "the grid's rows";
            form.Pages()->setCurrentWidget(form.XYPlot());
            const ColouredPoints *points = form.XYPlot()->Series1();
            std::vector<double> x;
            for (int i = 0; i < points->dataCount(); ++i)
                x.push_back(points->dataMainKey(i));
            EXPECT_EQ(x, (std::vector<double>{4, 5, 6})) << "the plot";
            EXPECT_TRUE(form.XYPlot()->LastPlot().coloured) << "coloured by MAG";
        }
    }
}

// The column pickers of the pages: each chooses MAG. A tick reads the half-written header, then the whole
// file arrives at the next tick (MAG is chosen again), or the file is opened anew first (it is not).
TEST(ChosenRoles, EveryPagesColumnPickerTakesItsColumnBackWithTheWholeHeader)
{
    const auto combo = [](std::function<QComboBox *(TCSVMainForm &)> box) {
        return std::make_pair([box](TCSVMainForm &form) { box(form)->setCurrentText(QStringLiteral("MAG")); },
                              [box](TCSVMainForm &form) {
                                  return box(form)->currentIndex() < 0
                                             ? std::vector<std::string>()
                                             : std::vector<std::string>{
                                                   box(form)->currentText().toStdString()};
                              });
    };
    const auto list = [](std::function<PickerList *(TCSVMainForm &)> picker) {
        return std::make_pair(
            [picker](TCSVMainForm &form) {
                for (int row = 0; row < ListCount(picker(form)); ++row)
                    if (ListText(picker(form), row) == QStringLiteral("MAG"))
                        ChooseListRow(picker(form), row, true);
            },
            [picker](TCSVMainForm &form) {
                std::vector<std::string> names;
                for (int row : ChosenRows(picker(form)))
                    names.push_back(ListText(picker(form), row).toStdString());
                return names;
            });
    };
    struct Picker {
        const char *name;
        std::pair<std::function<void(TCSVMainForm &)>,
                  std::function<std::vector<std::string>(TCSVMainForm &)>>
            choose;
    };
    const Picker pickers[] = {
        {"Ranges: the field", combo([](TCSVMainForm &form) { return form.Ranges()->ComboBoxRangeField(); })},
        {"Update: the field", combo([](TCSVMainForm &form) { return form.Update()->ComboBoxUPDField(); })},
        {"Line Plot: the left axis", list([](TCSVMainForm &form) { return form.LinePlot()->ListBoxY(); })},
        {"Histogram: the columns",
         list([](TCSVMainForm &form) { return form.Histogram()->ListBoxHistogram(); })},
        {"Multi XY: the columns", list([](TCSVMainForm &form) { return form.MultiXY()->ListBoxMultiXY(); })},
    };
    const std::vector<std::string> mag{"MAG"};
    for (const Picker &picker : pickers)
        for (const bool opened : {false, true}) {
            SCOPED_TRACE(std::string(picker.name) + (opened ? ", the file opened anew" : ", the next tick"));
            ViewerOnFile viewer("logger.csv", Whole);
            ASSERT_TRUE(viewer.opened);
            TCSVMainForm &form = viewer.form;
            picker.choose.first(form);
            ASSERT_EQ(picker.choose.second(form), mag);

            RewriteFile(viewer.file, HalfHeader);
            form.Timer1Timer();
            ASSERT_EQ(form.Document.Grid.Row(0), (std::vector<std::string>{"LINE", "X"}));
            EXPECT_TRUE(picker.choose.second(form).empty()) << "no column MAG";
            if (opened) {
                ASSERT_TRUE(form.OpenFile(viewer.file, false));
            }
            RewriteFile(viewer.file, Rewritten);
            form.Timer1Timer();
            ASSERT_EQ(form.Document.Grid.ColCount(), 6);
            EXPECT_EQ(picker.choose.second(form), opened ? std::vector<std::string>() : mag);
        }
}

// The plot pages' pickers that start on a role (the Line Plot's X and filter column, the LAS plots'
// depth) keep the column the user chose whenever the file shown is read again; a table opened anew
// starts them on its roles.
TEST(ChosenRoles, ThePlotPagesKeepTheColumnsChosenWheneverTheFileIsReadAgain)
{
    struct Picker {
        const char *name;
        std::function<QComboBox *(TCSVMainForm &)> box;
        const char *chosen, *role;
    };
    const Picker pickers[] = {
        {"Line Plot: X", [](TCSVMainForm &form) { return form.LinePlot()->ComboBoxX2(); }, "FID", "X"},
        {"Line Plot: the filter column",
         [](TCSVMainForm &form) { return form.LinePlot()->ComboBoxFilterLinePlot(); }, "PATH", "LINE"},
        {"LAS plots: the depth", [](TCSVMainForm &form) { return form.LasPlots()->ComboBoxLASY(); }, "MAG",
         "Y"},
    };
    struct Way {
        const char *name;
        std::function<void(TCSVMainForm &, const std::string &)> run;
    };
    const Way ways[] = {
        {"F5", [](TCSVMainForm &form, const std::string &) { TriggerAction(form, "MenuReload"); }},
        {"a logging tick after a new reading",
         [](TCSVMainForm &form, const std::string &file) {
             RewriteFile(file, Whole + "L2,4,40,8,4,d.txt\r\n");
             form.Timer1Timer();
         }},
        {"a tick reading a header half written, then the whole file",
         [](TCSVMainForm &form, const std::string &file) {
             RewriteFile(file, HalfHeader);
             form.Timer1Timer();
             RewriteFile(file, Rewritten);
             form.Timer1Timer();
         }},
    };
    for (const Picker &picker : pickers)
        for (const Way &way : ways) {
            SCOPED_TRACE(std::string(picker.name) + ", " + way.name);
            ViewerOnFile viewer("logger.csv", Whole);
            ASSERT_TRUE(viewer.opened);
            TCSVMainForm &form = viewer.form;
            ASSERT_EQ(picker.box(form)->currentText().toStdString(), picker.role) << "a new table";
            picker.box(form)->setCurrentText(QString::fromLatin1(picker.chosen));
            way.run(form, viewer.file);
            EXPECT_EQ(picker.box(form)->currentText().toStdString(), picker.chosen);
            way.run(form, viewer.file);
            EXPECT_EQ(picker.box(form)->currentText().toStdString(), picker.chosen) << "read again twice";

            ASSERT_TRUE(form.OpenFile(viewer.file, false));
            EXPECT_EQ(picker.box(form)->currentText().toStdString(), picker.role) << "opened anew";
        }
}

} // namespace chosenroles
