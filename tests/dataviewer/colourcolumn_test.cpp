// The viewer keeps the colour column and its two ticks once: XY PLOT's colour picker, "Use Distinct"
// and "Invert". A colour command from the pop-up of any grid chooses them there; a change there colours
// the data grid; and the plot and the outputs that colour take them from there.

#include "core/ui/colouredpoints.h"
#include "dataviewer/datagridlook.h"
#include "dataviewer/gisoutputscontroller.h"
#include "dataviewer/statspage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "grids/colourlut.h"
#include "tables/ui/stringgridview.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// EAST, NORTH and LINE are found as X, Y and line when the file is opened; B is coloured by.
const std::string ColourSurvey = "LINE,EAST,NORTH,A,B,C\r\n"
                                 "L1,500000,7000000,1,10,x\r\n"
                                 "L2,500100,7000100,2,20,y\r\n"
                                 "L2,500200,7000200,3,30,x\r\n";

constexpr int ColourB = 4;

void TriggerColourItem(TCSVMainForm &form, const char *action)
{
    QAction *a = form.findChild<QAction *>(QLatin1String(action));
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
}

QCheckBox *Tick(TCSVMainForm &form, const char *name)
{
    return form.XYPlot()->Check(name);
}

// The data grid's background of a data row, as its painter gives it.
std::optional<TColor> RowColour(TCSVMainForm &form, int row)
{
    return StyleCell(form.Look, 0, row, form.Document.Grid.Cell(0, row)).background;
}

} // namespace

TEST(ColourColumn, AColourCommandFromAnyGridChoosesThePickerAndTicksThatEveryReaderTakes)
{
    struct Command {
        const char *action;
        bool distinct;
        bool inverted;
    };
    const Command commands[] = {{"SetColourColumn1", false, false},
                                {"SetColourInverted1", false, true},
                                {"SetColourDistinct1", true, false},
                                {"SetColourDistinctInverted1", true, true}};
    struct Source {
        const char *name;
        int page; // 0 data grid, 1 Stats, 2 Distinct Values
        bool turned;
    };
    const Source sources[] = {{"the data grid", 0, false},
                              {"the Stats page", 1, false},
                              {"the Stats page turned round", 1, true},
                              {"the Distinct Values page", 2, false},
                              {"the Distinct Values page turned round", 2, true}};
    for (const Command &command : commands)
        for (const Source &source : sources) {
            SCOPED_TRACE(std::string(command.action) + " from " + source.name);
            TableFolder dir;
            ScriptedInteraction ui;
            TCSVMainForm form(nullptr, false);
            ASSERT_TRUE(form.OpenFile(dir.Write("survey.csv", ColourSurvey), false));
            // The ticks stand the other way first: the command sets both.
            Tick(form, "CheckBoxColByDistinct")->setChecked(!command.distinct);
            Tick(form, "CheckBoxInvertColour")->setChecked(!command.inverted);
            QWidget *pages[] = {form.CsvData(), form.Stats(), form.Distinct()};
            form.Pages()->setCurrentWidget(pages[source.page]);
            if (source.turned)
                form.ActiveGrid()->SetTransposed(true);
            // The Stats grid's first column holds the statistic names.
            form.PopupCell = QPoint(source.page == 1 ? ColourB + 1 : ColourB, 1);
            TriggerColourItem(form, command.action);

            EXPECT_EQ(form.XYPlot()->Combo("ComboBoxColourBy")->currentIndex(), ColourB) << "the picker";
            EXPECT_EQ(Tick(form, "CheckBoxColByDistinct")->isChecked(), command.distinct) << "Use Distinct";
            EXPECT_EQ(Tick(form, "CheckBoxInvertColour")->isChecked(), command.inverted) << "Invert";
            EXPECT_EQ(form.Look.colour, ColourB) << "the grid's rows";
            EXPECT_EQ(form.Look.distinct, command.distinct);
            EXPECT_EQ(form.Look.invertColour, command.inverted);
            EXPECT_EQ(LabelColour(form.Look, ColourB), HighlightColours[5]) << "the header colour";

            form.Pages()->setCurrentWidget(form.XYPlot());
            form.XYPlot()->ButtonGoClick();
            EXPECT_TRUE(form.XYPlot()->LastPlot().coloured) << "the XY plot";

            // Save Copy Re-Colour colours the copy by the column, as the plot draws the row of 10.
            const std::string copy = dir.Path() + "copy.tab";
            ui.ExpectDialog("save", copy);
            TriggerColourItem(form, "saveMIcopy1");
            const TabGrid &table = *form.Document.LoadedTable;
            EXPECT_EQ(table.Colours.SelectedIndex, ColourB) << "the re-coloured copy's column";
            const std::vector<int> &rows = form.XYPlot()->XYPlotRows();
            const auto point = std::find(rows.begin(), rows.end(), 1);
            ASSERT_NE(point, rows.end());
            const QColor drawn =
                form.XYPlot()->Series1()->PointColour(static_cast<int>(point - rows.begin()));
            ASSERT_TRUE(table.Colours.ColourOfText);
            EXPECT_EQ(table.Colours.ColourOfText("10"), MakeRGB(drawn.red(), drawn.green(), drawn.blue()))
                << "the re-coloured copy's colours";
        }
}

TEST(ColourColumn, ThePickerAndTicksOnXYPlotColourTheGridAndClearTakesTheColoursAway)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir.Write("survey.csv", ColourSurvey), false));
    QComboBox *picker = form.XYPlot()->Combo("ComboBoxColourBy");
    ASSERT_EQ(picker->currentIndex(), -1);
    const std::optional<TColor> plain = RowColour(form, 1);

    picker->setCurrentIndex(ColourB);
    EXPECT_EQ(form.Look.colour, ColourB);
    EXPECT_EQ(LabelColour(form.Look, ColourB), HighlightColours[5]) << "the header colour";
    const std::optional<TColor> coloured = RowColour(form, 1);
    ASSERT_TRUE(coloured.has_value());
    EXPECT_NE(coloured, plain) << "the row is coloured by its value";

    Tick(form, "CheckBoxInvertColour")->click();
    EXPECT_TRUE(form.Look.invertColour);
    EXPECT_NE(RowColour(form, 1), coloured) << "the colours inverted";
    Tick(form, "CheckBoxColByDistinct")->click();
    EXPECT_TRUE(form.Look.distinct);

    // A picked column chosen by a command of the grid moves the picker too.
    form.Pages()->setCurrentWidget(form.CsvData());
    form.PopupCell = QPoint(3, 1);
    TriggerColourItem(form, "SetColourColumn1");
    EXPECT_EQ(picker->currentIndex(), 3);
    EXPECT_EQ(LabelColour(form.Look, 3), HighlightColours[5]);
    EXPECT_NE(LabelColour(form.Look, ColourB), HighlightColours[5])
        << "ColourB is no longer the colour column";

    form.XYPlot()->findChild<QPushButton *>(QStringLiteral("Button25"))->click();
    EXPECT_EQ(picker->currentIndex(), -1) << "Clear";
    EXPECT_EQ(form.Look.colour, -1) << "the grid is no longer coloured";
    EXPECT_EQ(RowColour(form, 1), plain);
    EXPECT_NE(LabelColour(form.Look, 3), HighlightColours[5]);
}
