// Every output of the viewer that includes the colouring writes each record in the colour the XY plot
// draws it: by distinct texts (a text column and a number column, inverted), and by value over a typed
// range; as the table was opened and after F5 with a new text. Each output is read back with GDAL's
// ogrinfo, and each feature's colour is checked against the plotted colour of its record's text.

#include "dataviewer/gisoutputscontroller.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/xyplotpage.h"
#include "grids/colourlut.h"
#include "tables/mapinfotab.h"
#include "tests/dataviewer/plottedcolours.h"
#include "tests/dataviewer/tabrixtesting.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/ogrinfo.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QString>
#include <QTabWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// Named: the unity build puts this file beside others with helpers of the same names.
namespace outputcolours {
namespace {

// Each line of one rock, two records long: every output writes it as a line. L9 has one record: the
// lines' outputs write it as a point, its colour on the symbol.
const std::string Rocks = "LINE,EAST,NORTH,ROCK,MAG\r\n"
                          "L1,500000,7000000,shale,55\r\n"
                          "L1,500010,7000001,shale,55\r\n"
                          "L2,500000,7000100,granite,6\r\n"
                          "L2,500010,7000101,granite,6\r\n"
                          "L9,500005,7000150,quartz,3\r\n"
                          "L3,500000,7000200,basalt,9\r\n"
                          "L3,500010,7000201,basalt,9\r\n"
                          "L4,500000,7000300,chert,5\r\n"
                          "L4,500010,7000301,chert,5\r\n";
const std::string NewRock = "L5,500000,7000400,gneiss,7\r\nL5,500010,7000401,gneiss,7\r\n";

// The plot drawn again, and the colours of its texts.
std::map<std::string, TColor> PlotAgain(TCSVMainForm &form)
{
    form.Pages()->setCurrentWidget(form.XYPlot());
    form.XYPlot()->ButtonGoClick();
    return PlottedColours(form);
}

// One feature as ogrinfo lists it: its fields and the colour of its style (pen or symbol).
struct Feature {
    std::map<std::string, std::string> fields;
    std::optional<TColor> colour;
    bool symbol = false; // a point's symbol, not a pen
};

std::vector<Feature> ReadFeatures(const std::string &path)
{
    const OgrInfo info = RunOgrinfo(path);
    EXPECT_TRUE(info.ran) << path;
    std::vector<Feature> features;
    std::istringstream lines(info.text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos)
            continue;
        line = line.substr(start);
        if (line.rfind("OGRFeature(", 0) == 0) {
            features.emplace_back();
        } else if (!features.empty() && line.rfind("Style = ", 0) == 0) {
            features.back().symbol = line.rfind("Style = SYMBOL(", 0) == 0;
            const size_t c = line.find("c:#");
            if (c != std::string::npos) {
                const auto channel = [&](size_t k) {
                    return std::stoi(line.substr(c + 3 + 2 * k, 2), nullptr, 16);
                };
                features.back().colour = MakeRGB(channel(0), channel(1), channel(2));
            }
        } else if (!features.empty()) {
            const size_t open = line.find(" ("), equals = line.find(") = ");
            if (open != std::string::npos && equals != std::string::npos && open < equals)
                features.back().fields[line.substr(0, open)] = line.substr(equals + 4);
        }
    }
    return features;
}

} // namespace

TEST(OutputColours, EveryOutputThatIncludesTheColouringWritesEachRecordInItsPlottedColour)
{
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    struct Colouring {
        const char *name;
        const char *column;
        std::function<void(TCSVMainForm &, int)> choose;
    };
    const Colouring colourings[] = {
        {"the rock names, Use Distinct", "ROCK",
         [](TCSVMainForm &form, int col) { ChooseColouring(form, col, "SetColourDistinct1"); }},
        {"MAG, Distinct Inverted", "MAG",
         [](TCSVMainForm &form, int col) { ChooseColouring(form, col, "SetColourDistinctInverted1"); }},
        {"MAG by value over a range typed from 0 to 10", "MAG",
         [](TCSVMainForm &form, int col) {
             ChooseColouring(form, col, "SetColourColumn1");
             TypeRangeEnd(form, "EditColMinVal", QStringLiteral("0"));
             TypeRangeEnd(form, "EditColMaxVal", QStringLiteral("10"));
         }},
    };
    struct Output {
        const char *name;
        const char *action;
        bool lineColumn; // the line picker keeps LINE
        const char *lineField;
    };
    const Output outputs[] = {
        {"MapInfo Lines / Points, lines", "SaveMapInfoLinesPoints1", true, "Line"},
        {"MapInfo Lines / Points, points without a line column", "SaveMapInfoLinesPoints1", false, "Link"},
        {"MapInfo Points ALL Columns", "SaveMapInfoLinesPoints2", true, "Link"},
        {"Flight Path From ASCII", "MenuSaveFlightPath", true, "Line"},
        {"Flight Path From Table Grid", "SaveFlightPathFromTableGrid1", true, "Line"},
    };
    for (const Colouring &colouring : colourings) {
        SCOPED_TRACE(colouring.name);
        ViewerOnFile viewer("rocks.csv", Rocks);
        ASSERT_TRUE(viewer.opened);
        TCSVMainForm &form = viewer.form;
        GisOutputsController *gis = form.GisOutputs;
        gis->ChooseCoordSys = [] {
            return std::optional<std::string>(
                "CoordSys Earth Projection 8, 33, \"m\", 135, 0, 0.9996, 500000, "
                "10000000");
        };
        const int line = ColumnNamed(form, "LINE");
        const int colourColumn = ColumnNamed(form, colouring.column);
        form.SetRoleColumn(ColumnRole::X, ColumnNamed(form, "EAST"));
        form.SetRoleColumn(ColumnRole::Y, ColumnNamed(form, "NORTH"));
        form.SetRoleColumn(ColumnRole::Line, line);
        colouring.choose(form, colourColumn);

        for (const bool reloaded : {false, true}) {
            SCOPED_TRACE(reloaded ? "after F5 with a new text" : "as opened");
            if (reloaded) {
                RewriteFile(viewer.file, Rocks + NewRock);
                ASSERT_TRUE(form.ReloadClick());
            }
            const std::map<std::string, TColor> plotted = PlotAgain(form);
            ASSERT_EQ(plotted.size(), reloaded ? 6u : 5u) << Describe(plotted);
            // The colour text of each line: every record of a line holds the same one.
            std::map<std::string, std::string> textOfLine;
            for (int row = 1; row < form.Document.Grid.RowCount(); ++row)
                textOfLine[form.Document.Grid.Cell(line, row)] = form.Document.Grid.Cell(colourColumn, row);

            for (const Output &output : outputs) {
                SCOPED_TRACE(output.name);
                form.SetRoleColumn(ColumnRole::Line, output.lineColumn ? line : -1);
                const std::string out = viewer.dir.Path() + output.action +
                                        (output.lineColumn ? "" : "_points") + (reloaded ? "_again" : "") +
                                        ".tab";
                viewer.ui.ExpectDialog("save", out);
                gis->Action(output.action)->trigger();
                EXPECT_TRUE(viewer.ui.AllUsed());
                const std::vector<Feature> features = ReadFeatures(out);
                ASSERT_FALSE(features.empty());
                std::set<std::string> texts;
                for (const Feature &feature : features) {
                    const auto lineText = feature.fields.find(output.lineField);
                    ASSERT_NE(lineText, feature.fields.end()) << output.lineField;
                    const std::string &text = textOfLine.at(lineText->second);
                    texts.insert(text);
                    if (lineText->second == "L9") {
                        EXPECT_TRUE(feature.symbol) << "the line of one record is written as a point";
                    }
                    ASSERT_TRUE(feature.colour.has_value());
                    EXPECT_EQ(*feature.colour, plotted.at(text))
                        << lineText->second << " (" << text
                        << ") is written in another colour than plotted: " << Describe(plotted);
                }
                EXPECT_EQ(texts.size(), plotted.size()) << "every text is written";
            }
            form.SetRoleColumn(ColumnRole::Line, line);
        }
    }
}

// A MapInfo table of rock outcrops coloured Distinct by its ROCK field; "Save Copy - Re-Colour" writes
// each feature in the colour the plot draws its rock, also after another program added a rock and F5.
TEST(OutputColours, ARecolouredCopyTakesEachFeaturesPlottedColour)
{
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    TableFolder folder;
    const auto write = [&folder](const std::vector<std::string> &rocks) {
        MITAB source;
        source.CoordSys = "CoordSys Earth Projection 1, 104";
        source.Fields = {FieldType::Named("ROCK", 1, 10)};
        double y = 0;
        for (const std::string &rock : rocks) {
            auto p = std::make_unique<POLYGON>();
            p->AddPoint(0, y);
            p->AddPoint(1, y + 0.5);
            p->texts = {rock};
            source.Features.push_back(std::move(p));
            y += 1;
        }
        ASSERT_TRUE(source.WriteMapInfoTab(folder.Path() + "outcrops.tab"));
    };
    write({"shale", "granite", "basalt", "chert"});
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(folder.Path() + "outcrops.tab", false));
    form.SetRoleColumn(ColumnRole::X, ColumnNamed(form, "MI_X"));
    form.SetRoleColumn(ColumnRole::Y, ColumnNamed(form, "MI_Y"));
    ChooseColouring(form, ColumnNamed(form, "ROCK"), "SetColourDistinct1");

    for (const bool reloaded : {false, true}) {
        SCOPED_TRACE(reloaded ? "after F5 with a new rock" : "as opened");
        if (reloaded) {
            write({"shale", "granite", "basalt", "chert", "gneiss"});
            ASSERT_TRUE(form.ReloadClick());
        }
        const std::map<std::string, TColor> plotted = PlotAgain(form);
        ASSERT_EQ(plotted.size(), reloaded ? 5u : 4u) << Describe(plotted);
        const std::string copy = folder.Path() + (reloaded ? "again.tab" : "copy.tab");
        ui.ExpectDialog("save", copy);
        form.GisOutputs->Action("saveMIcopy1")->trigger();
        EXPECT_TRUE(ui.AllUsed());
        const std::vector<Feature> features = ReadFeatures(copy);
        ASSERT_EQ(features.size(), plotted.size());
        for (const Feature &feature : features) {
            const std::string &rock = feature.fields.at("ROCK");
            ASSERT_TRUE(feature.colour.has_value());
            EXPECT_EQ(*feature.colour, plotted.at(rock))
                << rock << " is written in another colour than plotted: " << Describe(plotted);
        }
    }
}

} // namespace outputcolours
