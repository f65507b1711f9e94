#pragma once
// What the viewer window's colouring tests read and do as a user would: the colours the XY plot draws
// its rows' texts in (checked against the data grid's painting of the same rows), the colouring chosen
// from the grid's pop-up, and a range typed into the plot's colour edits.

#include "core/myutils_colour.h"
#include "core/ui/colouredpoints.h"
#include "dataviewer/datagridlook.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "grids/colourlut.h"
#include "tests/dataviewer/tabrixtesting.h"

#include <QColor>
#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

// The plotted rows' colour texts, each with the colour the plot draws it in. Every plotted row is also
// checked against the data grid: its background is the plotted colour at the grid's luminance.
inline std::map<std::string, TColor> PlottedColours(TCSVMainForm &form)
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

inline std::string Describe(const std::map<std::string, TColor> &colours)
{
    std::ostringstream out;
    for (const auto &[text, colour] : colours)
        out << text << "=#" << std::hex << colour << std::dec << " ";
    return out.str();
}

// No two texts are drawn in one colour.
inline void ExpectNoSharedColour(const std::map<std::string, TColor> &colours)
{
    std::set<TColor> distinct;
    for (const auto &[text, colour] : colours)
        distinct.insert(colour);
    EXPECT_EQ(distinct.size(), colours.size()) << "texts share a colour: " << Describe(colours);
}

// Every text is plotted, each in a colour no other text has.
inline void ExpectOwnColours(const std::map<std::string, TColor> &colours, const std::set<std::string> &texts)
{
    std::set<std::string> plotted;
    for (const auto &[text, colour] : colours)
        plotted.insert(text);
    EXPECT_EQ(plotted, texts);
    ExpectNoSharedColour(colours);
}

// The colour column chosen from the data grid's pop-up, as a user does it.
inline void ChooseColouring(TCSVMainForm &form, int column, const char *command = "SetColourDistinct1")
{
    form.Pages()->setCurrentWidget(form.CsvData());
    form.PopupCell = QPoint(column, 1);
    TriggerAction(form, command);
}

// The colour edit's text replaced by keys typed into it, as a user types it.
inline void TypeRangeEnd(TCSVMainForm &form, const char *edit, const QString &text)
{
    form.Pages()->setCurrentWidget(form.XYPlot());
    QLineEdit *box = form.XYPlot()->Edit(edit);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}
