// The printed sheet and the Print page: the sheet's geometry read back from its log, the option
// sheets stored in and loaded from configurations, the preview and its timer, the printers and the
// PDF of every line. The preview and the PDFs are kept for a person to look at.

#include "app/aemgridsample.h"
#include "app/aemmultireviewprofile.h"
#include "app/linetoolbar.h"
#include "app/linkcontroller.h"
#include "app/planprintpage.h"
#include "app/printchart.h"
#include "app/printcontroller.h"
#include "app/printpage.h"
#include "app/printsheet.h"
#include "app/reviewcontroller.h"
#include "app/sectionimage.h"
#include "core/myutils_registry.h"
#include "core/ui/chartlib.h"
#include "dataviewer/tabrixmainform.h"
#include "model/chartdata.h"
#include "model/globalobject.h"
#include "platform/registry.h"
#include "tests/app/windowfixture.h"
#include "tests/support/drawnpage.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/keptfiles.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/support/ui/textroom.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Charts that only record where they were asked to paint, filling their slot with a colour.
struct ChartRecorder {
    std::vector<std::pair<int, QRect>> painted;
    PrintChart Chart(int index, bool visible, QColor fill = Qt::transparent)
    {
        return {visible, [this, index, fill](QPainter &p, const QRect &r, double, int) {
                    painted.emplace_back(index, r);
                    if (fill.alpha())
                        p.fillRect(r, fill);
                }};
    }
};

std::vector<std::string> Matching(const std::vector<std::string> &log, const std::string &start)
{
    std::vector<std::string> out;
    for (const std::string &line : log)
        if (line.rfind(start, 0) == 0)
            out.push_back(line);
    return out;
}

std::vector<std::string> Compose(QImage &image, const PrintOptions &options, const PrintSources &sources,
                                 int width = 1122, int height = 795)
{
    std::vector<std::string> log;
    QPainter painter(&image);
    ComposePrintPage(painter, width, height, options, sources, log);
    return log;
}

QImage Sheet()
{
    return QImage(1122, 795, QImage::Format_RGB32);
}

bool HasColour(const QImage &image, const QRect &area, QRgb colour)
{
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

TEST(PrintSheet, DefaultOptionsOnThePreviewGiveTheBandsOfTheSheet)
{
    QImage image = Sheet();
    ChartRecorder grid, tem;
    PrintSources sources;
    for (int i = 0; i < 4; ++i) {
        sources.gridProfiles[static_cast<size_t>(i)] = grid.Chart(i, true);
        sources.temProfiles[static_cast<size_t>(i)] = tem.Chart(i, true);
    }
    QImage section(50, 20, QImage::Format_RGB32);
    section.fill(Qt::red);
    sources.section = &section;
    const std::vector<std::string> log = Compose(image, PrintOptions(), sources);
    EXPECT_EQ(log[0], "Page Width 1122");
    EXPECT_EQ(log[1], "Page Height 795");
    EXPECT_EQ(log[4], "Canvas:, Rect:(l,t,r,b), 0, 0, 1122, 795");
    EXPECT_EQ(log[5], "Screen Width 1107");
    EXPECT_EQ(log[6], "Screen Height 780");
    // Inner height 765: the profile band takes 25 % (15 to 206), the EM band the rest down to the
    // bottom margin (206 to 780), and nothing is left for the section.
    const std::vector<std::string> profiles = Matching(log, "GRDProfIDX:");
    ASSERT_EQ(profiles.size(), 4u);
    const std::regex rect(R"(.*Rect:, (-?\d+), (-?\d+), (-?\d+), (-?\d+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(profiles[0], m, rect));
    EXPECT_EQ(m[2], "15");
    ASSERT_TRUE(std::regex_match(profiles[3], m, rect));
    EXPECT_EQ(std::stoi(m[4]), 15 + 4 * (191 / 4));
    const std::vector<std::string> tems = Matching(log, "TEMProfIDX;");
    ASSERT_EQ(tems.size(), 4u);
    ASSERT_TRUE(std::regex_match(tems[0], m, rect));
    EXPECT_EQ(m[2], "206");
    ASSERT_TRUE(std::regex_match(tems[3], m, rect));
    EXPECT_EQ(std::stoi(m[4]), 206 + 4 * (574 / 4));
    EXPECT_FALSE(HasColour(image, image.rect(), qRgb(255, 0, 0))) << "the model band is empty";
    EXPECT_EQ(grid.painted.size(), 4u);
    EXPECT_EQ(tem.painted.size(), 4u);
    // The silver ring between the frames, white inside.
    EXPECT_EQ(image.pixel(5, 400) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(image.pixel(1115, 5) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(image.pixel(300, 400) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(log.back(), " ");
    image.save(QString::fromStdString(KeptPath("print", "sheet_defaults.png")));
}

TEST(PrintSheet, VisibleChartsShareTheBandInPanelOrder)
{
    struct Case {
        std::array<bool, 4> visible;
        std::string height;
        std::vector<std::pair<int, int>> slots; // panel index, top
        int slot;
    };
    const std::vector<Case> cases = {
        // Three of four in a 191 high band: slots of 63, the hidden panel leaves no gap.
        {{true, false, true, true}, "25", {{0, 15}, {2, 78}, {3, 141}}, 63},
        {{false, false, false, true}, "25", {{3, 15}}, 191},
        {{false, false, false, false}, "25", {}, 0},
        // A band of 10 or less holds no chart.
        {{true, true, true, true}, "1", {}, 0},
        // Not a whole number: the default 25 %.
        {{true, true, false, false}, "abc", {{0, 15}, {1, 110}}, 95},
    };
    for (const Case &c : cases) {
        QImage image = Sheet();
        ChartRecorder grid;
        PrintSources sources;
        for (int i = 0; i < 4; ++i)
            sources.gridProfiles[static_cast<size_t>(i)] = grid.Chart(i, c.visible[static_cast<size_t>(i)]);
        PrintOptions options;
        options.gridProfileHeight = c.height;
        const std::vector<std::string> log = Compose(image, options, sources);
        ASSERT_EQ(grid.painted.size(), c.slots.size()) << c.height;
        ASSERT_EQ(Matching(log, "GRDProfIDX:").size(), c.slots.size());
        for (size_t k = 0; k < c.slots.size(); ++k) {
            EXPECT_EQ(grid.painted[k].first, c.slots[k].first);
            EXPECT_EQ(grid.painted[k].second.top(), c.slots[k].second);
            EXPECT_EQ(grid.painted[k].second.height(), c.slot);
            const QRect &r = grid.painted[k].second;
            EXPECT_EQ(Matching(log, "GRDProfIDX:")[k], "GRDProfIDX:, " + std::to_string(c.slots[k].first) +
                                                           ", Rect:, 15, " + std::to_string(r.top()) + ", " +
                                                           std::to_string(r.right() + 1) + ", " +
                                                           std::to_string(r.bottom() + 1));
        }
    }
}

TEST(PrintSheet, PlaceholdersTakeTheCentralLineAndOtherTextStaysAsTyped)
{
    PrintSources sources;
    sources.fileEntry = "L1001.cdi";
    sources.lineName = "1001";
    sources.today = QDate(2024, 3, 5);
    const auto picture = [&](const std::string &file, const std::string &line) {
        PrintOptions options;
        options.fileCaption = file;
        options.lineCaption = line;
        QImage image = Sheet();
        Compose(image, options, sources);
        return image;
    };
    const QImage typed = picture("L1001.cdi", "Line : 1001");
    for (const char *file : {"<FILE>", "<file>", "<FiLe>"})
        for (const char *line : {"<LINENO>", "<lineno>"})
            EXPECT_EQ(picture(file, line), typed) << file << " " << line;
    // Anything else is printed as it is: the placeholder inside other text is not replaced.
    EXPECT_NE(picture("File <FILE>", "<LINENO>"), typed);
    EXPECT_NE(picture("<FILE>", "Line <LINENO>"), typed);
}

TEST(PrintSheet, TitleBlockLinesAreLoggedFromTheBottomUp)
{
    PrintOptions options;
    options.titleTop = {" Company ", "Location"};
    options.notes = {"first", "second"};
    QImage image = Sheet();
    const std::vector<std::string> log = Compose(image, options, PrintSources());
    const std::vector<std::string> rows = Matching(log, "Title Block;");
    ASSERT_EQ(rows.size(), 4u);
    const std::regex row(R"(Title Block; (\d), Text: (.*), X,Y, (\d+), (\d+))");
    std::smatch m[4];
    for (size_t i = 0; i < 4; ++i)
        ASSERT_TRUE(std::regex_match(rows[i], m[i], row)) << rows[i];
    EXPECT_EQ(m[0][1], "1");
    EXPECT_EQ(m[0][2], "second");
    EXPECT_EQ(m[1][2], "first");
    EXPECT_EQ(m[2][2], "Location");
    EXPECT_EQ(m[3][2], "Company") << "trimmed";
    // Centred on one column, each row above the one before.
    EXPECT_EQ(m[0][3], m[3][3]);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_LT(std::stoi(m[i][4]), std::stoi(m[i - 1][4]));
    EXPECT_LT(std::stoi(m[0][4]), 780);
}

TEST(PrintSheet, BoxesOutlineTheBandsButPrintNoChartsAndStillTheSection)
{
    QImage image = Sheet();
    ChartRecorder grid, plan;
    PrintSources sources;
    sources.gridProfiles[0] = grid.Chart(0, true);
    QImage section(50, 20, QImage::Format_RGB32);
    section.fill(Qt::red);
    sources.section = &section;
    int planCalls = 0;
    sources.plan = [&] {
        ++planCalls;
        PlanPlotView view;
        view.shown = true;
        view.kind = PlanPlotView::Kind::Chart;
        view.paint = plan.Chart(0, true).paint;
        return view;
    };
    PrintOptions options;
    options.boxes = true;
    options.temProfileHeight = "50";
    options.modelHeight = "25";
    const std::vector<std::string> log = Compose(image, options, sources);
    EXPECT_TRUE(grid.painted.empty());
    EXPECT_TRUE(plan.painted.empty());
    EXPECT_EQ(Matching(log, "GRDProfIDX:").size(), 1u);
    EXPECT_EQ(Matching(log, "PlanChart;, 1, Rect:").size(), 1u);
    EXPECT_EQ(planCalls, 1);
    // The model band runs from 75 % to 100 % of the inner height.
    EXPECT_TRUE(HasColour(image, QRect(20, 15 + 765 * 3 / 4 + 5, 300, 100), qRgb(255, 0, 0)));
}

TEST(PrintSheet, ThePlanBandShowsTheViewerOnlyWhenItIsShown)
{
    struct Case {
        bool shown;
        PlanPlotView::Kind kind;
        bool logged, blue;
    };
    const std::vector<Case> cases = {{false, PlanPlotView::Kind::Map, false, false},
                                     {true, PlanPlotView::Kind::Map, true, true},
                                     {true, PlanPlotView::Kind::None, true, false}};
    for (const Case &c : cases) {
        PrintSources sources;
        sources.plan = [&] {
            PlanPlotView view;
            view.shown = c.shown;
            view.kind = c.kind;
            view.mapSize = QSize(200, 100);
            view.paint = [](QPainter &p, const QRect &r, double, int) { p.fillRect(r, Qt::blue); };
            return view;
        };
        QImage image = Sheet();
        const std::vector<std::string> log = Compose(image, PrintOptions(), sources);
        const std::vector<std::string> planLines = Matching(log, "PlanChart;");
        ASSERT_EQ(planLines.size(), c.logged ? 1u : 0u);
        EXPECT_EQ(HasColour(image, image.rect(), qRgb(0, 0, 255)), c.blue);
        if (!c.logged || !c.blue)
            continue;
        // The map keeps its 2:1 shape at the top left of the band shrunk by 15.
        const std::regex rect(R"(PlanChart;, 1, Rect:, (\d+), (\d+), (\d+), (\d+))");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(planLines[0], m, rect));
        const int left = std::stoi(m[1]) + 15, top = std::stoi(m[2]) + 15;
        const int width = std::stoi(m[3]) - 15 - left;
        EXPECT_EQ(image.pixel(left + 1, top + 1) & 0xFFFFFF, 0x0000FFu);
        EXPECT_EQ(image.pixel(left + width - 2, top + width / 2 - 2) & 0xFFFFFF, 0x0000FFu);
        EXPECT_NE(image.pixel(left + width / 2, top + width / 2 + 3) & 0xFFFFFF, 0x0000FFu);
    }
}

// Each field of the title block and each line of the text block at the longest a survey gives it, one at
// a time, stands whole in its cell or row, apart from the others and off the rules between them: on the
// preview, a landscape PDF page and a portrait printer's page.
TEST(PrintSheet, EveryTitleBlockFieldStandsWholeInItsCell)
{
    const auto designed = [] {
        PrintOptions o;
        o.titleTop = {"Company", "Location", "Description"};
        o.notes = {"Notes"};
        o.author = "Author : Palvo Drenwick";
        o.drawn = "Drawn : DRENWICK GEOPHYSICS";
        o.datum = "Datum : GDA 94";
        o.projection = "Projection : MGA Zone 53";
        o.textBlock = {"Text Block Description"};
        return o;
    };
    struct Case {
        const char *name;
        std::function<void(PrintOptions &, PrintSources &)> set;
    };
    const std::vector<Case> cases = {
        {"as designed", [](PrintOptions &, PrintSources &) {}},
        {"a short projection beside the drafter",
         [](PrintOptions &o, PrintSources &) { o.projection = "MGA 53"; }},
        {"a long projection",
         [](PrintOptions &o, PrintSources &) {
             o.projection = "Projection : GDA2020 / MGA zone 53 (EPSG:7853)";
         }},
        {"a long datum and author",
         [](PrintOptions &o, PrintSources &) {
             o.datum = "Datum : Geocentric Datum of Australia 2020";
             o.author = "Author : Palvo Drenwick and Associates";
         }},
        {"a long file entry",
         [](PrintOptions &, PrintSources &s) {
             s.fileEntry = "L1000_layered_earth_inversion_2024-06-30_v2.cdi";
         }},
        {"long notes and line",
         [](PrintOptions &o, PrintSources &s) {
             o.notes = {"Conductivities from the 2024 layered-earth inversion, 30 layers, smooth model",
                        "Drill holes within 200 m of the line"};
             s.lineName = "1000 (reflown 2024-07-02, block B)";
         }},
        {"long head lines",
         [](PrintOptions &o, PrintSources &) {
             o.titleTop = {"Drenwick Geophysics Pty Ltd", "Musgrave Province, South Australia",
                           "Airborne EM conductivity sections with magnetic and radiometric profiles"};
         }},
        {"a long text block line",
         [](PrintOptions &o, PrintSources &) {
             o.textBlock = {
                 "Text Block Description",
                 "Flown June 2024 at 35 m terrain clearance, 200 m line spacing, 25 Hz base frequency"};
         }},
        {"larger fonts",
         [](PrintOptions &o, PrintSources &) {
             o.titleFontSize = "14";
             o.textBlockFontSize = "11";
         }},
        {"Boxes", [](PrintOptions &o, PrintSources &) { o.boxes = true; }},
    };
    const struct {
        const char *name;
        QSize device;
        int dpi;
        QSize drawing;
    } outputs[] = {{"preview", {1122, 795}, 96, {1122, 795}},
                   {"PDF", {842, 595}, 72, {1470, 1039}},
                   {"portrait printer", {9921, 14032}, 1200, {9921, 14032}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrintOptions options = designed();
        PrintSources sources;
        sources.fileEntry = "L1000.cdi";
        sources.lineName = "1000";
        c.set(options, sources);
        for (const auto &output : outputs) {
            SCOPED_TRACE(output.name);
            DrawnPage page(output.device, output.dpi);
            std::vector<std::string> log;
            {
                QPainter painter(&page);
                painter.setWindow(QRect(QPoint(0, 0), output.drawing));
                ComposePrintPage(painter, output.drawing.width(), output.drawing.height(), options, sources,
                                 log);
            }
            const QRectF frame(QPointF(15, 15),
                               QPointF(output.drawing.width() - 15, output.drawing.height() - 15));
            EXPECT_EQ(Lines(TextsNotWhole(page, frame)), "");
            std::map<std::string, int> found;
            for (const DrawnPage::Text &text : page.Texts())
                ++found[text.text.toStdString()];
            for (const std::string &field : {options.drawn, options.projection, options.author, options.datum,
                                             sources.fileEntry, "Line : " + sources.lineName})
                EXPECT_EQ(found[field], 1) << field;
        }
    }
}

// A chart's legend on the sheet is laid out for its slot alone: the same slot after the window was drawn
// very wide or very narrow (a preview right after the window redraws, a second one, each sheet of a batch)
// holds the same columns of channels, each name at the same place.
TEST(PrintChart, TheLegendDependsOnTheSlotNotOnTheLastLayout)
{
    QCustomPlot chart;
    for (int i = 0; i < 12; ++i) {
        QCPGraph *graph = chart.addGraph();
        graph->setName(QStringLiteral("Channel %1").arg(i + 1, 2, 10, QLatin1Char('0')));
        graph->setData({0.0, 1.0, 2.0}, {1.0 * i, 2.0 * i, 1.5 * i});
    }
    chart.legend->setVisible(true);
    chart.rescaleAxes();
    const auto drawn = [&chart](QSize window) {
        (void)chart.toPixmap(window.width(), window.height()); // laid out at the window's size, as a redraw
        DrawnPage page(QSize(1122, 795), 96);
        {
            QPainter painter(&page);
            PaintChart(&chart, painter, QRect(15, 15, 700, 200), 1.0, 100);
        }
        std::vector<std::string> texts;
        for (const DrawnPage::Text &text : page.Texts()) {
            char at[48];
            std::snprintf(at, sizeof at, " at %.1f, %.1f", text.box.left(), text.box.top());
            texts.push_back(text.text.toStdString() + at);
        }
        return texts;
    };
    const std::vector<std::string> afterWide = drawn({3000, 300});
    const std::vector<std::string> afterNarrow = drawn({150, 300});
    EXPECT_NE(std::find_if(afterWide.begin(), afterWide.end(),
                           [](const std::string &t) { return t.rfind("Channel 12 at", 0) == 0; }),
              afterWide.end());
    EXPECT_EQ(afterWide, afterNarrow);
    EXPECT_EQ(drawn({3000, 300}), afterWide);
}

TEST(PrintSheet, DamagedOptionsNeitherHangNorLeaveTheSheet)
{
    PrintOptions options;
    options.gridProfileHeight = "2147483647";
    options.temProfileHeight = "2147483647";
    options.modelHeight = "-2147483648";
    options.planHeight = "99999999999";
    options.titleFontSize = "999999999";
    options.textBlockFontSize = "-4";
    options.textBlock.assign(10000, "a line of the text block");
    options.notes.assign(500, "note");
    options.lines = true;
    options.debugText = true;
    ChartRecorder grid;
    PrintSources sources;
    sources.gridProfiles[1] = grid.Chart(1, true, Qt::green);
    QImage image = Sheet();
    QElapsedTimer clock;
    clock.start();
    const std::vector<std::string> log = Compose(image, options, sources);
    // A second on an idle machine; a sheet that walks the damaged heights takes hours.
    EXPECT_LT(clock.elapsed(), 60000);
    for (const auto &[index, r] : grid.painted) {
        EXPECT_GE(r.top(), 15);
        EXPECT_LE(r.bottom(), 780);
    }
    EXPECT_EQ(log.back(), " ");
}

// The Print page of the main window on a copy of the demo project.
class PrintWindow : public DemoWindowTest {
protected:
    TMainForm &StartPrint()
    {
        TMainForm &form = Start();
        form.PageControl1->setCurrentWidget(form.TabSheetPrint);
        return form;
    }
    PrintController &Commands() { return *MainForm->PrintCommands; }
    PrintPage &Page() { return *MainForm->TabSheetPrintSetup1; }
    std::vector<std::string> MemoLog() const
    {
        std::vector<std::string> lines;
        for (const QString &line : MainForm->TabSheetPrintSetup1->MemoPrint->toPlainText().split(u'\n'))
            lines.push_back(line.toStdString());
        return lines;
    }
    void ChooseConfiguration(const std::string &name)
    {
        const auto found =
            Page().FileListBoxPrintSetup->findItems(QString::fromStdString(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        Page().FileListBoxPrintSetup->setCurrentItem(found[0]);
    }
    ScriptedInteraction ui_;
};

// The output of a poppler tool, or nothing when it is not installed.
std::optional<std::string> Poppler(const char *tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        return std::nullopt;
    return process.readAllStandardOutput().toStdString();
}

std::string InfoValue(const std::string &info, const std::string &key)
{
    std::istringstream in(info);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0) {
            const size_t start = line.find_first_not_of(' ', key.size() + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    return {};
}

// One A4 landscape page with the sheet's title; the rest of the document information in its XMP.
void ExpectSheetPdf(const std::string &path)
{
    const auto info = Poppler("pdfinfo", {QString::fromStdString(path)});
    if (!info) {
        ADD_FAILURE() << "pdfinfo is missing: install poppler-utils";
        return;
    }
    EXPECT_EQ(InfoValue(*info, "Pages"), "1") << path;
    EXPECT_EQ(InfoValue(*info, "Title"), "EM Profile Plots");
    EXPECT_NE(InfoValue(*info, "Page size").find("(A4)"), std::string::npos) << *info;
    const std::string size = InfoValue(*info, "Page size");
    const double w = std::stod(size), h = std::stod(size.substr(size.find('x') + 1));
    EXPECT_GT(w, h) << "landscape";
    const auto meta = Poppler("pdfinfo", {QStringLiteral("-meta"), QString::fromStdString(path)});
    ASSERT_TRUE(meta);
    for (const char *text :
         {"Drenwick Geophysics", "<pdf:Keywords>Korvel</pdf:Keywords>", "EM Profile Plots"})
        EXPECT_NE(meta->find(text), std::string::npos) << text;
}

TEST_F(PrintWindow, ThePageHoldsItsFiveSheetsAndTheOutputs)
{
    TMainForm &form = StartPrint();
    EXPECT_EQ(form.PageControl3->indexOf(form.TabSheetPrintSetup1), 0);
    QTabWidget *sheets = Page().PageControlPrint;
    std::vector<std::string> titles;
    for (int i = 0; i < sheets->count(); ++i)
        titles.push_back(sheets->tabText(i).toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Settings", "Plan Map", "Text Block", "Titles Block",
                                                "Configuration"}));
    EXPECT_EQ(sheets->widget(1), form.TabSheetPrintSetup3);
    for (QPushButton *button : {Page().ButtonPrintPreview, Page().ButtonPrintDefault, Page().ButtonPrint,
                                Page().ButtonSavePDF, Page().ButtonSaveAllPDF})
        EXPECT_TRUE(button->isVisibleTo(&form)) << button->objectName().toStdString();
}

TEST_F(PrintWindow, ConfigurationsStoreAllFourSheetsAndLoadThemBack)
{
    StartPrint();
    Page().EditTBAuth->setText(QStringLiteral("Author : Somebody"));
    Page().MemoTBNotes->setPlainText(QStringLiteral("one\ntwo"));
    Page().EditGridProfileHeight->setText(QStringLiteral("30"));
    MainForm->TabSheetPrintSetup3->EditPlanMapFile->setText(QStringLiteral("plan.csv"));
    const std::string saved = project + "/first.cfg";
    ui_.ExpectDialog("save", saved);
    Page().ButtonSaveConfig->click();
    EXPECT_EQ(ui_.LastFileDialog().fileName, "PrintSetup_.cfg");
    EXPECT_EQ(ui_.LastFileDialog().folder, project);
    // One file, sorted, with the keys of every sheet.
    std::vector<std::string> keys;
    std::istringstream in(ReadBytes(saved));
    for (std::string line; std::getline(in, line);)
        keys.push_back(line.substr(0, line.find('=')));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), [](const std::string &a, const std::string &b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    }));
    for (const char *key :
         {"Print.EditGridProfileHeight", "Print.Resolution", "Plan.FileName", "TextBlock.Lines",
          "TextBlock.1", "Title1.Top.3", "Title3.Notes.2", "Title4.Author", "Title8.Page"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    ASSERT_EQ(Page().FileListBoxPrintSetup->count(), 1);

    // Overwrite asked, answered Cancel, then Cancel in the save dialog: nothing changes.
    const std::string before = ReadBytes(saved);
    Page().EditTBAuth->setText(QStringLiteral("Author : Nobody"));
    ChooseConfiguration("first.cfg");
    ui_.ExpectQuestion("Overwrite: first.cfg?", Answer::Cancel);
    ui_.ExpectDialog("save", std::nullopt);
    Page().ButtonOverwritePrintConfig->click();
    EXPECT_EQ(ReadBytes(saved), before);
    // OK keeps the chosen file.
    ui_.ExpectQuestion("Overwrite: first.cfg?", Answer::Ok);
    Page().ButtonOverwritePrintConfig->click();
    EXPECT_NE(ReadBytes(saved).find("Title4.Author=Author : Nobody"), std::string::npos);

    // Loading sets every sheet back; a key missing from the file empties its control.
    Page().EditTBAuth->setText(QStringLiteral("changed"));
    Page().EditGridProfileHeight->setText(QStringLiteral("99"));
    MainForm->TabSheetPrintSetup3->EditPlanMapFile->clear();
    std::ofstream(project + "/partial.cfg") << "Print.EditGridProfileHeight=12\r\n";
    MainForm->PrintCommands->ListConfigurations();
    ChooseConfiguration("first.cfg");
    ui_.Clear();
    Page().ButtonLoadPrintConfig->click();
    EXPECT_EQ(Page().EditTBAuth->text(), QStringLiteral("Author : Nobody"));
    EXPECT_EQ(Page().EditGridProfileHeight->text(), QStringLiteral("30"));
    EXPECT_EQ(Page().MemoTBNotes->toPlainText(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(MainForm->TabSheetPrintSetup3->EditPlanMapFile->text(), QStringLiteral("plan.csv"));
    ChooseConfiguration("partial.cfg");
    Page().ButtonLoadPrintConfig->click();
    EXPECT_EQ(Page().EditGridProfileHeight->text(), QStringLiteral("12"));
    EXPECT_TRUE(Page().EditTBAuth->text().isEmpty());
    EXPECT_TRUE(ui_.Texts("message").empty());

    // Nothing chosen.
    Page().FileListBoxPrintSetup->clearSelection();
    Page().FileListBoxPrintSetup->setCurrentItem(nullptr);
    Page().ButtonLoadPrintConfig->click();
    EXPECT_EQ(ui_.Texts("message"), std::vector<std::string>{"Select a config from the list!"});
    EXPECT_TRUE(ui_.AllUsed());
}

TEST_F(PrintWindow, DamagedConfigurationsLoadWithoutHarm)
{
    StartPrint();
    std::ofstream(project + "/junk.cfg") << "\x01\x02 no equals here\r\n=\r\n==x\r\nTitle.FontSize=abc\r\n";
    std::ofstream(project + "/huge.cfg") << "TextBlock.Lines=999999999\r\nTextBlock.1=only one\r\n";
    Commands().ListConfigurations();
    for (const char *name : {"junk.cfg", "huge.cfg"}) {
        ChooseConfiguration(name);
        Page().ButtonLoadPrintConfig->click();
        Page().ButtonPrintPreview->click();
        EXPECT_EQ(Page().ImagePrintPreview->Picture().size(), QSize(1122, 795)) << name;
    }
    EXPECT_LE(Page().MemoTextBlock->blockCount(), 10000);
}

// A configuration written by hand with numbers the sheet does not draw: each is refused by its name and
// range as it is loaded, and the page shows, and the sheet draws, what is used in its place.
TEST_F(PrintWindow, NumbersOutOfRangeInAConfigurationAreRefusedByNameAsItLoads)
{
    StartPrint();
    std::ofstream(project + "/hand.cfg") << "Print.Resolution=99999\r\nTitle.FontSize=0\r\n"
                                            "Print.EditGridProfileHeight=-20\r\nPrint.PlanHeight=30\r\n";
    Commands().ListConfigurations();
    ChooseConfiguration("hand.cfg");
    ui_.Clear();
    Page().ButtonLoadPrintConfig->click();
    const std::vector<std::string> warnings = ui_.Texts("warning");
    ASSERT_EQ(warnings.size(), 1u);
    for (const char *part :
         {"hand.cfg",
          "The setting Print.Resolution must be a whole number from 0 to 900, not 99999. 100 is used.",
          "The setting Title.FontSize must be a whole number from 1 to 200, not 0. 11 is used.",
          "The setting Print.EditGridProfileHeight must be a whole number from 0 to 100, not -20. 25 is "
          "used."})
        EXPECT_NE(warnings[0].find(part), std::string::npos) << part << " in " << warnings[0];
    EXPECT_EQ(warnings[0].find("PlanHeight"), std::string::npos) << "a number in range is refused";
    EXPECT_EQ(Page().EditPrintRes->text(), QStringLiteral("100"));
    EXPECT_EQ(Page().EditTBFontSize->text(), QStringLiteral("11"));
    EXPECT_EQ(Page().EditGridProfileHeight->text(), QStringLiteral("25"));
    EXPECT_EQ(Page().EditPlanHeight->text(), QStringLiteral("30"));
    const PrintOptions o = Page().Options();
    EXPECT_EQ(PrintNumber(o.resolution, -1), 100);
    EXPECT_EQ(PrintNumber(o.titleFontSize, -1), 11);
}

TEST_F(PrintWindow, QuickKeysRebuildThePreviewOnceHalfASecondAfterTheFirst)
{
    StartPrint();
    // No redraw touches the page before the first preview.
    MainForm->RedrawView();
    EXPECT_TRUE(Page().ImagePrintPreview->Picture().isNull());
    EXPECT_TRUE(Page().MemoPrint->toPlainText().isEmpty());
    EXPECT_FALSE(Commands().PreviewLive);

    // The timer's ticks, timed as they come and not when the rebuild they start has ended: the sheet
    // takes a while to draw.
    struct Ticks : QObject {
        QElapsedTimer clock;
        int count = 0;
        qint64 first = -1;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Timer && count++ == 0)
                first = clock.elapsed();
            return false;
        }
    } ticks;
    QTimer *timer = Commands().Timer4;
    timer->installEventFilter(&ticks);
    Page().EditTBAuth->setFocus();
    // The keys of a burst come while the event loop is held, so that no tick can fall between them
    // however slow the machine is; the pauses between them are at least as long as asked for, so a
    // countdown started again by a later key would have more time left than the first key's has.
    ticks.clock.start();
    QTest::keyClick(Page().EditTBAuth, 'a');
    const qint64 firstLeft = timer->remainingTime();
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    ASSERT_TRUE(timer->isActive());
    for (const auto &[key, pauseMs] :
         std::vector<std::pair<char, unsigned long>>{{'b', 200}, {'c', 0}, {'d', 100}, {'e', 0}}) {
        QThread::msleep(pauseMs);
        const qint64 passed = sinceFirst.elapsed();
        QTest::keyClick(Page().EditTBAuth, key);
        ASSERT_TRUE(timer->isActive()) << key;
        // Timers are coarse: a start may move the deadline by 5% of the interval.
        EXPECT_LE(timer->remainingTime(), std::max<qint64>(firstLeft - passed, 0) + 30)
            << key << " first " << firstLeft << " passed " << passed << " ticks " << ticks.count << " now "
            << sinceFirst.elapsed();
    }
    ASSERT_TRUE(QTest::qWaitFor([&ticks] { return ticks.count > 0; }, 30000));
    // One rebuild, half a second after the first key, and nothing left to start a second one.
    EXPECT_EQ(ticks.count, 1);
    EXPECT_GE(ticks.first, 450);
    EXPECT_FALSE(timer->isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks.count, 1);
    EXPECT_TRUE(Commands().PreviewLive);
    EXPECT_EQ(Page().ImagePrintPreview->Picture().size(), QSize(1122, 795));
    // A tick of a check box starts it too.
    Page().CheckBoxPrintDebugBoxes->click();
    EXPECT_TRUE(Commands().Timer4->isActive());
    Commands().Timer4->stop();

    // Live: every redraw makes the preview again.
    Page().MemoPrint->clear();
    MainForm->RedrawView();
    EXPECT_EQ(MemoLog().front(), "Page Width 1122");
    Page().ImagePrintPreview->Picture().save(QString::fromStdString(KeptPath("print", "preview.png")));
}

TEST_F(PrintWindow, PdfSizeComesFromTheEditsWithinBoundsAndThePreviewKeepsItsOwn)
{
    StartPrint();
    RecordingShell shell;
    struct Case {
        const char *width, *height;
        const char *pageWidth, *pageHeight;
    };
    const std::vector<Case> cases = {{"abc", "", "Page Width 1470", "Page Height 1039"},
                                     {"-5", "99999999", "Page Width 1470", "Page Height 1039"},
                                     {"2000", "1400", "Page Width 2000", "Page Height 1400"}};
    for (const Case &c : cases) {
        Page().EditWidth->setText(QString::fromLatin1(c.width));
        Page().EditHeight->setText(QString::fromLatin1(c.height));
        Page().ButtonSavePDF->click();
        const std::vector<std::string> log = MemoLog();
        EXPECT_NE(std::find(log.begin(), log.end(), c.pageWidth), log.end()) << c.width;
        EXPECT_NE(std::find(log.begin(), log.end(), c.pageHeight), log.end()) << c.height;
        EXPECT_NE(std::find(log.begin(), log.end(), "Resolution 72"), log.end());
        Page().ButtonPrintPreview->click();
        EXPECT_EQ(MemoLog().front(), "Page Width 1122");
        EXPECT_EQ(MemoLog()[1], "Page Height 795");
    }
    EXPECT_TRUE(ui_.Texts("error").empty());
}

TEST_F(PrintWindow, SaveToPdfReplacesTheLinesFileAndOpensIt)
{
    StartPrint();
    RecordingShell shell;
    const std::string name = Commands().PdfFileName();
    EXPECT_EQ(name, "Line_" + Commands().CentralLineName() + ".pdf");
    const std::string path = project + "/" + name;
    std::ofstream(path) << "an old file";
    Page().ButtonSavePDF->click();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_NE(ReadBytes(path).rfind("%PDF", 0), std::string::npos);
    EXPECT_EQ(shell.urls.size(), 1u);
    ExpectSheetPdf(path);
    std::filesystem::copy_file(path, KeptPath("print", "save_to_pdf.pdf"),
                               std::filesystem::copy_options::overwrite_existing);

    // Page 1 at the PDF's own 72 dpi: the silver ring at the edge, white inside, the inner frame
    // where the sheet puts it (15 drawing units of the logged width across 842 points).
    const std::string png = root + "/page";
    if (!Poppler("pdftoppm",
                 {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), QString::fromStdString(path), QString::fromStdString(png)}))
        GTEST_SKIP() << "pdftoppm is missing";
    const QImage page(QString::fromStdString(png + ".png"));
    ASSERT_EQ(page.size(), QSize(842, 595));
    EXPECT_EQ(page.pixel(3, 300) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(page.pixel(838, 300) & 0xFFFFFF, 0xC0C0C0u);
    const std::vector<std::string> log = MemoLog();
    const auto widthLine = std::find_if(log.begin(), log.end(),
                                        [](const std::string &l) { return l.rfind("Page Width ", 0) == 0; });
    ASSERT_NE(widthLine, log.end());
    const int frame = static_cast<int>(15 * 842.0 / std::stoi(widthLine->substr(11)));
    EXPECT_LT(qGray(page.pixel(frame, 300)), 128);
    EXPECT_LT(qGray(page.pixel(842 - frame - 1, 300)), 128);
    // Inside the frame the charts fill the plot area; the right column is white.
    EXPECT_EQ(page.pixel(842 - frame - 4, 300) & 0xFFFFFF, 0xFFFFFFu);
    page.save(QString::fromStdString(KeptPath("print", "save_to_pdf_page1.png")));
}

TEST_F(PrintWindow, LineNamesBecomeOneFileNameInTheProjectFolder)
{
    StartPrint();
    RecordingShell shell;
    AEMDataSet *central = MainForm->Data->GetDataSet(MainForm->View.CentralLine());
    ASSERT_NE(central, nullptr);
    for (const auto &[line, file] : std::vector<std::pair<std::string, std::string>>{
             {"../x", "Line_.._x.pdf"}, {"a/b", "Line_a_b.pdf"}, {"c:d*?", "Line_c_d__.pdf"}}) {
        central->LineName = line;
        EXPECT_EQ(Commands().PdfFileName(), file);
        Page().ButtonSavePDF->click();
        EXPECT_TRUE(std::filesystem::exists(project + "/" + file)) << line;
    }
    EXPECT_FALSE(std::filesystem::exists(root + "/x.pdf"));
    EXPECT_FALSE(std::filesystem::exists(root + "/Line_..pdf"));
    EXPECT_FALSE(std::filesystem::exists(project + "/Line_a"));

    // A PDF that can't be replaced is reported by name, and left as it was.
    central->LineName = "locked";
    const std::string locked = project + "/Line_locked.pdf";
    std::ofstream(locked) << "kept";
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    Page().ButtonSavePDF->click();
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadBytes(locked), "kept");
    ASSERT_EQ(ui_.Texts("error").size(), 1u);
    EXPECT_NE(ui_.Texts("error")[0].find("Line_locked.pdf"), std::string::npos);
}

TEST_F(PrintWindow, BothPrintButtonsPrintOneLandscapeSheet)
{
    StartPrint();
    const std::string byDefault = root + "/default.pdf";
    Commands().DefaultPrinterSetup = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(byDefault));
    };
    Page().ButtonPrintDefault->click();
    ASSERT_TRUE(std::filesystem::exists(byDefault));
    EXPECT_EQ(InfoValue(Poppler("pdfinfo", {QString::fromStdString(byDefault)}).value_or(""), "Pages"), "1");
    EXPECT_EQ(MemoLog().front().rfind("Page Width ", 0), 0u);
    const int width = std::stoi(MemoLog()[0].substr(11)), height = std::stoi(MemoLog()[1].substr(12));
    EXPECT_GT(width, height);

    const std::string chosen = root + "/chosen.pdf";
    ui_.ExpectDialog("print", chosen);
    Page().ButtonPrint->click();
    ASSERT_TRUE(std::filesystem::exists(chosen));
    for (const std::string &pdf : {byDefault, chosen}) {
        const std::string info = Poppler("pdfinfo", {QString::fromStdString(pdf)}).value_or("");
        EXPECT_EQ(InfoValue(info, "Pages"), "1") << pdf;
        const std::string size = InfoValue(info, "Page size");
        ASSERT_NE(size.find('x'), std::string::npos) << info;
        EXPECT_GT(std::stod(size), std::stod(size.substr(size.find('x') + 1))) << "landscape: " << size;
    }
    std::filesystem::copy_file(chosen, KeptPath("print", "print_dialog.pdf"),
                               std::filesystem::copy_options::overwrite_existing);
    // Cancelled: nothing printed.
    const std::string none = root + "/none.pdf";
    ui_.ExpectDialog("print", std::nullopt);
    Page().ButtonPrint->click();
    EXPECT_TRUE(ui_.AllUsed());
    EXPECT_FALSE(std::filesystem::exists(none));
    EXPECT_TRUE(ui_.Texts("error").empty());
}

TEST_F(PrintWindow, SaveAllPdfWritesOneFilePerLineNamedAfterIt)
{
    TMainForm &form = StartPrint();
    RecordingShell shell;
    form.SectCount1Click(form.SectCount3);
    ASSERT_EQ(form.View.Count, 3);
    const int shown = form.View.CentralLine();
    std::ofstream(project + "/Line_1010.pdf") << "old";
    // One that can't be replaced is skipped, the run goes on, and it is listed at the end.
    const std::string locked = project + "/Line_1020.pdf";
    std::ofstream(locked) << "kept";
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    Page().ButtonSaveAllPDF->click();
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadBytes(locked), "kept");
    EXPECT_TRUE(shell.urls.empty()) << "nothing is opened";
    // The view comes back as it was.
    EXPECT_EQ(form.View.Count, 3);
    EXPECT_EQ(form.View.CentralLine(), shown);
    const AllLinesReport &report = Commands().LastAllLinesReport;
    EXPECT_EQ(report.LinesDone, form.Data->LineCount() - 1);
    ASSERT_EQ(report.Skipped.size(), 1u);
    EXPECT_NE(report.Skipped[0].second.find("Line_1020.pdf"), std::string::npos);
    const std::vector<std::string> warnings = ui_.Texts("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Line_1020.pdf"), std::string::npos) << warnings[0];
    for (int line = 0; line < form.Data->LineCount(); ++line) {
        const std::string name = form.Data->GetDataSet(line)->LineName;
        if (name == "1020")
            continue;
        const std::string path = project + "/Line_" + name + ".pdf";
        ASSERT_TRUE(std::filesystem::exists(path)) << name;
        EXPECT_NE(std::find(report.FilesWritten.begin(), report.FilesWritten.end(), path),
                  report.FilesWritten.end());
        // Each sheet's title block names its own line.
        const auto text = Poppler("pdftotext", {QString::fromStdString(path), QStringLiteral("-")});
        ASSERT_TRUE(text) << "pdftotext is missing: install poppler-utils";
        EXPECT_NE(text->find("Line : " + name), std::string::npos) << *text;
        EXPECT_NE(text->find("L" + name + ".cdi"), std::string::npos) << *text;
    }
    EXPECT_NE(ReadBytes(project + "/Line_1010.pdf"), "old");
    ExpectSheetPdf(project + "/Line_1030.pdf");
    std::filesystem::copy_file(project + "/Line_1030.pdf", KeptPath("print", "save_all_1030.pdf"),
                               std::filesystem::copy_options::overwrite_existing);
}

// The page of a sheet's PDF at 72 dpi cut to a rectangle of the sheet, given in drawing units of a
// sheet drawingWidth wide; a null image when pdftoppm is missing.
QImage PdfArea(const std::string &pdf, const QRect &area, int drawingWidth)
{
    const std::string png = pdf + "-page";
    if (!Poppler("pdftoppm",
                 {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), QString::fromStdString(pdf), QString::fromStdString(png)}))
        return {};
    const QImage page(QString::fromStdString(png + ".png"));
    const double scale = page.width() / static_cast<double>(drawingWidth);
    // Clear of the band's edges, where the frame's lines fall.
    return page.copy(QRect(
        QPoint(static_cast<int>(area.left() * scale) + 3, static_cast<int>(area.top() * scale) + 3),
        QPoint(static_cast<int>(area.right() * scale) - 3, static_cast<int>(area.bottom() * scale) - 3)));
}

// The rectangles of the EM profile charts in the last sheet's log, joined.
QRect ProfileBand(const std::vector<std::string> &log)
{
    QRect band;
    for (const std::string &line : Matching(log, "TEMProfIDX;, ")) {
        int index = 0, left = 0, top = 0, right = 0, bottom = 0;
        if (std::sscanf(line.c_str(), "TEMProfIDX;, %d, Rect:, %d, %d, %d, %d", &index, &left, &top, &right,
                        &bottom) == 5)
            band = band.united(QRect(QPoint(left, top), QPoint(right, bottom)));
    }
    return band;
}

// Each sheet prints the EM profiles of its own line, with no live preview: the band of a line in
// "Save ALL PDF" is the one its own sheet prints once the mouse has shown that line in the profile
// window, and lines whose data differ print different bands, also with the window closed.
TEST_F(PrintWindow, EachSheetPrintsTheProfilesOfItsOwnLine)
{
    TMainForm &form = StartPrint();
    RecordingShell shell;
    form.ReviewCommands->EMProfilePlots1Click();
    ASSERT_TRUE(AEMMultiProfileForm->isVisible());
    ASSERT_FALSE(Commands().PreviewLive);
    const std::vector<std::string> names = {"1000", "1030"};
    const auto bandsOfAllLines = [&] {
        Page().ButtonSaveAllPDF->click();
        const std::vector<std::string> log = MemoLog();
        const QRect band = ProfileBand(log);
        const auto width = Matching(log, "Page Width ");
        std::vector<QImage> bands;
        if (band.isEmpty() || width.empty()) {
            ADD_FAILURE() << "no profile band in the sheet's log";
            return bands;
        }
        for (const std::string &name : names)
            bands.push_back(
                PdfArea(project + "/Line_" + name + ".pdf", band, std::stoi(width[0].substr(11))));
        return bands;
    };
    const std::vector<QImage> all = bandsOfAllLines();
    ASSERT_EQ(all.size(), names.size());
    if (all[0].isNull())
        GTEST_SKIP() << "pdftoppm is missing";
    EXPECT_TRUE(all[0] != all[1]) << "lines whose EM data differ print the same profiles";
    all[0].save(QString::fromStdString(KeptPath("print", "profile_band_1000.png")));
    all[1].save(QString::fromStdString(KeptPath("print", "profile_band_1030.png")));

    // A single sheet of each, as "Save ALL PDF" shows it, after the mouse went over it.
    form.SectCount1Click(form.SectCount1);
    for (size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(names[k]);
        const int line = form.ToolBar1->Find("L" + names[k] + ".cdi");
        ASSERT_GE(line, 0);
        form.ToolBar1->SetCurrentLine(line);
        form.FilesComboBoxChange();
        SectionImage *image = form.SectionImageOf(line);
        ASSERT_NE(image, nullptr);
        form.ImageSectionMouseMove(image, Qt::NoButton, Qt::NoModifier, 200, 10);
        form.ImageSectionMouseMove(image, Qt::NoButton, Qt::NoModifier, 10, 10);
        ASSERT_TRUE(Commands().SaveLinePdf(false).Done);
        const QRect band = ProfileBand(MemoLog());
        const std::string width = Matching(MemoLog(), "Page Width ").at(0);
        EXPECT_TRUE(PdfArea(project + "/Line_" + names[k] + ".pdf", band, std::stoi(width.substr(11))) ==
                    all[k])
            << "the line's own sheet prints other profiles than Save ALL PDF";
    }

    // Closed, the window still follows the sheets it prints.
    AEMMultiProfileForm->close();
    EXPECT_TRUE(bandsOfAllLines() == all) << "the closed window's profiles are not the lines'";
}

// The EM profile band of a line's PDF, placed as the last sheet's log places it; null without pdftoppm.
QImage BandOf(const std::string &pdf, const std::vector<std::string> &log)
{
    const QRect band = ProfileBand(log);
    const auto width = Matching(log, "Page Width ");
    if (band.isEmpty() || width.empty()) {
        ADD_FAILURE() << "no profile band in the sheet's log";
        return {};
    }
    return PdfArea(pdf, band, std::stoi(width[0].substr(11)));
}

// A sheet lays the profile window's charts out at the size of their band, whatever the window showed
// last and at what size: from a fresh start, the first line prints the band of its "Save ALL PDF" sheet
// in "Save to PDF" after "Save ALL PDF" with no mouse move, after a second "Save to PDF" and in a
// second "Save ALL PDF", the review windows closed or open. "Save ALL PDF" leaves them showing what
// they showed before it: the line and station the mouse showed, or no decays while none was shown.
TEST_F(PrintWindow, TheFirstLinePrintsTheSameBandAfterEveryOutput)
{
    enum class Output { SaveAll, Save };
    // The first line's section, or another's; or the first line's section and then a grid-sample
    // chart, whose own cursor line the mouse hides.
    enum class Mouse { None, OverTheLine, OverANeighbour, OverAGridChart };
    struct Case {
        bool windowsOpen;
        Mouse mouse; // before the first output
        std::vector<Output> outputs;
    };
    using enum Output;
    using enum Mouse;
    const std::vector<Case> cases = {
        {false, None, {SaveAll, Save, Save, SaveAll}}, {true, OverTheLine, {SaveAll, Save, Save, SaveAll}},
        {false, None, {Save, Save, SaveAll, Save}},    {true, None, {SaveAll, Save, SaveAll, Save}},
        {true, OverANeighbour, {SaveAll, Save}},       {true, OverAGridChart, {SaveAll, SaveAll}},
    };
    QImage expected; // the first line's band in a fresh window's "Save ALL PDF"
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        const Case &c = cases[k];
        DestroyApplicationForms();
        std::filesystem::remove_all(project);
        project = CopyDemo();
        TMainForm &form = StartPrint();
        RecordingShell shell;
        const int first = form.View.CentralLine();
        ASSERT_EQ(form.Data->GetDataSet(first)->LineName, "1000");
        const std::string pdf = project + "/Line_1000.pdf";
        const auto settle = [] {
            // The user's pause between two commands: the windows' queued redraws run.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
        };
        const std::vector<QWidget *> reviews = {AEMMultiProfileForm, AEMGridSampleForm};
        if (c.windowsOpen) {
            form.ReviewCommands->EMProfilePlots1Click();
            form.ReviewCommands->GridSamplePlots1Click();
        }
        int reviewed = first;
        if (c.mouse == OverANeighbour) {
            form.SectCount1Click(form.SectCount3);
            ASSERT_EQ(form.View.CentralLine(), first);
            for (const int line : form.View.Lines())
                if (line != first && form.SectionImageOf(line))
                    reviewed = line;
            ASSERT_NE(reviewed, first);
        }
        bool stationShown = c.mouse != None;
        if (stationShown)
            form.ImageSectionMouseMove(form.SectionImageOf(reviewed), Qt::NoButton, Qt::NoModifier, 150, 40);
        settle();
        if (c.mouse == OverAGridChart) {
            QCustomPlot *chart = AEMGridSampleForm->GetProfileCharts()[0];
            chart->replot();
            AEMGridSampleForm->ChartProfile1MouseMove(chart, chart->width() / 2);
            settle();
            ASSERT_FALSE(AEMGridSampleForm->CursorShown(0));
        }
        for (size_t step = 0; step < c.outputs.size(); ++step) {
            const Output output = c.outputs[step];
            std::vector<QImage> shown;
            std::vector<QString> titles;
            for (QWidget *w : reviews) {
                shown.push_back(w->grab().toImage());
                titles.push_back(w->windowTitle());
            }
            (output == SaveAll ? Page().ButtonSaveAllPDF : Page().ButtonSavePDF)->click();
            ASSERT_TRUE(ui_.Texts("warning").empty());
            ASSERT_EQ(form.View.CentralLine(), first);
            const QImage band = BandOf(pdf, MemoLog());
            if (band.isNull())
                GTEST_SKIP() << "pdftoppm is missing";
            if (expected.isNull())
                expected = band;
            EXPECT_TRUE(band == expected) << (output == SaveAll ? "Save ALL PDF" : "Save to PDF");
            band.save(QString::fromStdString(
                KeptPath("print", "first_band_" + std::to_string(k) + "_" + std::to_string(step) + ".png")));
            settle();
            if (output == Save) {
                stationShown = true;
                continue;
            }
            if (!c.windowsOpen)
                continue;
            if (!stationShown) {
                for (const ChartData &decays : AEMMultiProfileForm->DecayData())
                    EXPECT_TRUE(decays.Series.empty()) << "decays of a station no mouse showed";
                continue;
            }
            if (c.mouse == OverAGridChart) {
                EXPECT_FALSE(AEMGridSampleForm->CursorShown(0))
                    << "the chart under the mouse shows its cursor";
            }
            for (size_t w = 0; w < reviews.size(); ++w) {
                EXPECT_EQ(reviews[w]->windowTitle(), titles[w]);
                EXPECT_TRUE(reviews[w]->grab().toImage() == shown[w])
                    << reviews[w]->objectName().toStdString() << " shows another view after Save ALL PDF";
            }
        }
    }
}

// Every chart printed shows its tick labels apart and inside the room it is drawn in, whatever the size
// of its band: the grid-profile strips and the EM profiles in the preview and the PDF, at the Resolution
// options that make their layout smaller and larger, in bands of several heights.
TEST_F(PrintWindow, PrintedChartsShowTheirTickLabelsApartAndInside)
{
    TMainForm &form = StartPrint();
    RecordingShell shell;
    form.ReviewCommands->EMProfilePlots1Click();
    form.ReviewCommands->GridSamplePlots1Click();
    form.ImageSectionMouseMove(form.SectionImageOf(form.View.CentralLine()), Qt::NoButton, Qt::NoModifier,
                               150, 40);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    std::vector<QCustomPlot *> charts;
    for (const auto &window :
         {AEMGridSampleForm->GetProfileCharts(), AEMMultiProfileForm->GetProfileCharts()})
        for (QCustomPlot *chart : window)
            if (chart)
                charts.push_back(chart);
    const struct {
        const char *resolution, *gridHeight;
    } cases[] = {{"100", "25"}, {"0", "25"}, {"900", "25"}, {"100", "10"}, {"100", "60"}};
    for (const auto &[resolution, gridHeight] : cases) {
        SCOPED_TRACE(std::string("resolution ") + resolution + ", strips " + gridHeight + "%");
        Page().EditPrintRes->setText(QString::fromLatin1(resolution));
        Page().EditGridProfileHeight->setText(QString::fromLatin1(gridHeight));
        const std::pair<const char *, std::function<void()>> outputs[] = {
            {"Print Preview", [&] { Commands().ButtonPrintPreviewClick(); }},
            {"Save to PDF", [&] { ASSERT_TRUE(Commands().SaveLinePdf(false).Done); }}};
        for (const auto &[output, print] : outputs) {
            int drawn = 0;
            EXPECT_EQ(Lines(TickLabelsCutAsDrawn(charts, print, &drawn)), "") << output;
            EXPECT_GE(drawn, 2) << output << ": the strips and profiles were not printed";
        }
    }
    // The windows' own charts are laid out at their own size again.
    for (QWidget *window :
         {static_cast<QWidget *>(AEMGridSampleForm), static_cast<QWidget *>(AEMMultiProfileForm)})
        EXPECT_EQ(Lines(TickLabelsCut(*window)), "") << window->objectName().toStdString();
}

// A magnetic grid over the demo's lines, added to the project as a user adds one: 100 m cells of a field
// some hundreds of nanotesla about 57000, so the strips' labels are as long as a survey's.
std::string AddDemoGrid(const std::string &project)
{
    std::filesystem::create_directories(project + "/grids");
    const std::string path = project + "/grids/demo_tmi.grd";
    EXPECT_TRUE(WriteGeosoftGrid(path, 120, 80, 496000, 6996000, 100, [](int c, int r) {
        return static_cast<float>(57000 + 300 * std::sin(c * 0.07) * std::cos(r * 0.05));
    }));
    return path;
}

// The charts' slots of a sheet's log, in drawing units, as the panels its texts must stay in.
std::vector<PagePanel> SlotsOf(const std::vector<std::string> &log)
{
    std::vector<PagePanel> panels;
    for (const char *kind : {"GRDProfIDX:, ", "TEMProfIDX;, ", "PlanChart;, "})
        for (const std::string &line : Matching(log, kind)) {
            int index = 0, left = 0, top = 0, right = 0, bottom = 0;
            if (std::sscanf(line.c_str() + std::strlen(kind), "%d, Rect:, %d, %d, %d, %d", &index, &left,
                            &top, &right, &bottom) == 5)
                panels.push_back({line.substr(0, line.find(", Rect")),
                                  QRectF(QPointF(left, top), QPointF(right, bottom))});
        }
    return panels;
}

// One printed sheet as an output draws it: the size of its device and its resolution, and the drawing
// units spread over it.
struct SheetOutput {
    std::string name;
    QSize device;
    int dpi = 96;
    QSize drawing;
};

// The size of the drawing a sheet's log gives.
QSize DrawingOf(const std::vector<std::string> &log)
{
    const auto width = Matching(log, "Page Width "), height = Matching(log, "Page Height ");
    if (width.empty() || height.empty())
        return {};
    return {std::stoi(width[0].substr(11)), std::stoi(height[0].substr(12))};
}

// The Print page on the demo with the magnetic grid in its strips, the EM profiles shown and the title block
// at the long values of a real survey; each sheet drawn on a recording page of the size and resolution of
// the output's device.
class PrintedPage : public PrintWindow {
protected:
    // A fresh window with the grid in the first `strips` panels of the grid-sample window.
    TMainForm &OpenWithGridStrips(int strips)
    {
        DestroyApplicationForms();
        std::filesystem::remove_all(project);
        project = CopyDemo();
        const std::string grid = AddDemoGrid(project);
        TMainForm &form = StartPrint();
        for (int i = 0; i < 4; ++i) {
            GridProfile &panel = Globals.GridProfiles[static_cast<size_t>(i)];
            panel.Visible = i < strips;
            panel.Titles = true;
            panel.Grids[0].axis = 1;
            panel.Grids[0].file = grid;
        }
        form.ReviewCommands->GridSamplePlots1Click();
        AEMGridSampleForm->SyncPanelChecks();
        form.ReviewCommands->EMProfilePlots1Click();
        form.ImageSectionMouseMove(form.SectionImageOf(form.View.CentralLine()), Qt::NoButton, Qt::NoModifier,
                                   150, 40);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(AEMGridSampleForm->ProfileData()[0].Title, "demo_tmi");
        // The title block as a survey fills it, each field at its longest.
        Page().MemoTBTop->setPlainText(QStringLiteral("Drenwick Geophysics Pty Ltd\nMusgrave Province, South "
                                                      "Australia\nAEM conductivity sections and magnetics"));
        Page().MemoTBNotes->setPlainText(QStringLiteral(
            "Conductivities from the 2024 layered-earth inversion\nMagnetics: demo_tmi, 100 m cells"));
        Page().EditTBAuth->setText(QStringLiteral("Author : Palvo Drenwick"));
        Page().EditTBDrawn->setText(QStringLiteral("Drawn : DRENWICK GEOPHYSICS"));
        Page().EditTBDatum->setText(QStringLiteral("Datum : GDA 94"));
        Page().EditTBProj->setText(QStringLiteral("Projection : MGA Zone 53"));
        Page().MemoTextBlock->setPlainText(QStringLiteral(
            "Text Block Description\nFlown June 2024 at 35 m terrain clearance, 200 m line spacing"));
        return form;
    }

    // The texts of the sheet as the output draws it that are not whole, apart and off the lines, and the
    // texts expected on it, each as many times as given, that it draws another number of times.
    std::vector<std::string> TextsCut(const SheetOutput &output, const std::map<std::string, int> &expected)
    {
        if (output.drawing.isEmpty())
            return {"no drawing size for " + output.name};
        DrawnPage page(output.device, output.dpi);
        Commands().Log.clear();
        {
            QPainter painter(&page);
            Commands().ComposePrintPage(painter, output.drawing.width(), output.drawing.height());
        }
        const QRectF frame(QPointF(15, 15),
                           QPointF(output.drawing.width() - 15, output.drawing.height() - 15));
        std::vector<std::string> cut = TextsNotWhole(page, frame, SlotsOf(Commands().Log));
        std::map<std::string, int> found;
        for (const DrawnPage::Text &text : page.Texts())
            ++found[text.text.toStdString()];
        for (const auto &[text, count] : expected)
            if (found[text] != count)
                cut.push_back("\"" + text + "\" drawn " + std::to_string(found[text]) + " times, not " +
                              std::to_string(count));
        return cut;
    }
    // The texts a sheet of the demo shows: each strip's title and the title block's fields, or the bands'
    // names in their place where the charts are left out for the bands' outlines.
    static std::map<std::string, int> Expected(int strips, bool boxes = false)
    {
        std::map<std::string, int> texts = {{"Drawn : DRENWICK GEOPHYSICS", 1},
                                            {"Projection : MGA Zone 53", 1},
                                            {"Line : 1000", 1},
                                            {"L1000.cdi", 1}};
        if (boxes) {
            texts["PROFILE PLOTS"] = texts["TEM PLOTS"] = texts["Plan PLOT"] = 1;
            texts["demo_tmi"] = 0;
        } else {
            texts["demo_tmi"] = strips;
        }
        return texts;
    }

    // The preview as the user makes it.
    SheetOutput Preview()
    {
        Page().ButtonPrintPreview->click();
        const QImage &preview = Page().ImagePrintPreview->Picture();
        return {"Print Preview", preview.size(), preview.logicalDpiX(), DrawingOf(MemoLog())};
    }
    // "Save to PDF" at the drawing size typed into the page: an A4 page of points turned to landscape.
    SheetOutput Pdf(const char *width, const char *height)
    {
        Page().EditWidth->setText(QString::fromLatin1(width));
        Page().EditHeight->setText(QString::fromLatin1(height));
        EXPECT_TRUE(Commands().SaveLinePdf(false).Done);
        const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
        return {std::string("Save to PDF ") + width + " x " + height,
                QSize(static_cast<int>(std::lround(a4.height())), static_cast<int>(std::lround(a4.width()))),
                72, DrawingOf(MemoLog())};
    }
};

// Each output at its size: the preview, "Save to PDF" at two sizes, the default printer, and the print
// dialog at every shape of paper it offers, landscape and portrait; with one grid strip and with three.
TEST_F(PrintedPage, EveryTextIsWholeApartAndOffTheLinesOnEveryOutput)
{
    // Printed through the print dialog as a user prints; the others are drawn as the printer lays them out.
    const std::vector<QPageSize::PageSizeId> printed = {QPageSize::A4, QPageSize::Legal,
                                                        QPageSize::EnvelopeDL};
    // The papers of the print dialog, one of each shape (to a tenth in the ratio of its sides): the sheet
    // scales with the paper, so papers of one shape lay it out alike.
    std::vector<QPageSize::PageSizeId> candidates = printed, papers;
    for (int id = 0; id <= QPageSize::LastPageSize; ++id)
        candidates.push_back(static_cast<QPageSize::PageSizeId>(id));
    std::set<long> shapes;
    for (const QPageSize::PageSizeId paper : candidates) {
        const QSizeF size = QPageSize(paper).size(QPageSize::Point);
        if (QPageSize(paper).isValid() && !size.isEmpty() &&
            shapes
                .insert(std::lround(10 * std::max(size.width(), size.height()) /
                                    std::min(size.width(), size.height())))
                .second)
            papers.push_back(paper);
    }
    ASSERT_GE(papers.size(), 8u);
    for (const int strips : {3, 1}) {
        SCOPED_TRACE(std::to_string(strips) + " grid strips");
        OpenWithGridStrips(strips);
        RecordingShell shell;
        std::vector<SheetOutput> outputs = {Preview(), Pdf("1122", "795"), Pdf("1470", "1039")};
        Commands().DefaultPrinterSetup = [&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(root + "/default.pdf"));
        };
        Page().ButtonPrintDefault->click();
        outputs.push_back({"Print to default Printer", DrawingOf(MemoLog()),
                           QPrinter(QPrinter::HighResolution).resolution(), DrawingOf(MemoLog())});
        int printedPages = 0;
        for (const QPageSize::PageSizeId paper : papers)
            for (const bool landscape : {true, false}) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setPageSize(QPageSize(paper));
                printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
                const QSize page(printer.width(), printer.height());
                const std::string name = "Print... " + QPageSize::key(paper).toStdString() +
                                         (landscape ? " landscape" : " portrait");
                outputs.push_back({name, page, printer.resolution(), page});
                if (std::find(printed.begin(), printed.end(), paper) == printed.end())
                    continue;
                PrinterChoice choice;
                choice.outputFile = root + "/chosen.pdf";
                choice.paper = QPageSize::key(paper).toStdString();
                choice.landscape = landscape;
                ui_.ExpectPrinter(choice);
                Page().ButtonPrint->click();
                EXPECT_EQ(DrawingOf(MemoLog()), page) << name << ": the print dialog's page is another";
                ++printedPages;
            }
        EXPECT_EQ(printedPages, 2 * static_cast<int>(printed.size()));
        EXPECT_TRUE(ui_.AllUsed());
        EXPECT_TRUE(ui_.Texts("error").empty());
        for (const SheetOutput &output : outputs)
            EXPECT_EQ(Lines(TextsCut(output, Expected(strips))), "") << output.name;
    }
}

// The options that change what the sheet holds and how large: its band names, the charts' print resolution,
// the bands' heights with the section picture, the title and text block fonts, the charts' legends and the
// plan viewer's chart in the plan band; each in the preview and the PDF.
TEST_F(PrintedPage, EveryTextIsWholeApartAndOffTheLinesWithEveryOption)
{
    TMainForm &form = OpenWithGridStrips(3);
    RecordingShell shell;
    // A plan table of a few stations of the central line and its neighbour, shown in the plan viewer.
    std::ofstream(project + "/plan.csv")
        << "Line,East,North\r\n1000,500000,7000000\r\n1000,503000,7000001\r\n"
           "1000,505980,6999998\r\n1010,500000,7000200\r\n1010,505980,7000198\r\n";
    // The legend of each panel of both windows ticked or cleared, as its settings page does it.
    const auto TickLegends = [](bool on) {
        for (QWidget *window :
             {static_cast<QWidget *>(AEMGridSampleForm), static_cast<QWidget *>(AEMMultiProfileForm)}) {
            auto *panels = window->findChild<QListWidget *>(QStringLiteral("CheckListBoxTEMPanels"));
            auto *legend = window->findChild<QCheckBox *>(QStringLiteral("CheckBoxLegend"));
            ASSERT_TRUE(panels && legend);
            for (int i = 0; i < panels->count(); ++i) {
                panels->setCurrentRow(i);
                if (legend->isChecked() != on)
                    legend->click();
            }
        }
    };
    std::map<std::string, int> shows; // texts a case shows beside those of every sheet, and how often
    struct Case {
        const char *name;
        std::function<void()> set;
    };
    const auto edit = [](QLineEdit *field, const char *text) {
        return [field, text] { field->setText(QString::fromLatin1(text)); };
    };
    const std::vector<Case> cases = {
        {"Boxes", [&] { Page().CheckBoxPrintDebugBoxes->setChecked(true); }},
        {"Boxes with the section", [&] { Page().EditModelHeight->setText(QStringLiteral("25")); }},
        {"no boxes", [&] { Page().CheckBoxPrintDebugBoxes->setChecked(false); }},
        {"resolution 100", edit(Page().EditPrintRes, "100")},
        {"resolution 900", edit(Page().EditPrintRes, "900")},
        {"strips of 10 %",
         [&] {
             Page().EditPrintRes->setText(QStringLiteral("0"));
             Page().EditGridProfileHeight->setText(QStringLiteral("10"));
         }},
        {"strips of 60 %",
         [&] {
             Page().EditGridProfileHeight->setText(QStringLiteral("60"));
             Page().EditTEMProfileHeight->setText(QStringLiteral("20"));
             Page().EditModelHeight->setText(QStringLiteral("20"));
         }},
        {"title font 11", edit(Page().EditTBFontSize, "11")},
        {"title font 14, text block 11",
         [&] {
             Page().EditTBFontSize->setText(QStringLiteral("14"));
             Page().EditTextBlockFontSize->setText(QStringLiteral("11"));
         }},
        {"legends",
         [&] {
             Page().EditTBFontSize->setText(QStringLiteral("8"));
             TickLegends(true);
             // Each EM panel lists its channels: one of them by a time no other channel shares.
             std::map<std::string, int> listed;
             for (const ChartSeries &series : AEMMultiProfileForm->ProfileData()[0].Series)
                 if (series.InLegend)
                     ++listed[series.Title];
             std::string channel;
             for (const auto &[title, count] : listed)
                 if (count == 1 && !title.empty())
                     channel = title;
             ASSERT_FALSE(channel.empty());
             ASSERT_TRUE(AEMMultiProfileForm->GetProfileCharts()[0]->legend->visible());
             shows[channel] = 4;
         }},
        {"the plan viewer's chart",
         [&] {
             TickLegends(false);
             form.TabSheetPrintSetup3->EditPlanMapFile->setText(QStringLiteral("plan.csv"));
             form.TabSheetPrintSetup3->ButtonPrintPlanMap->click();
             ASSERT_NE(form.LinkCommands->PlanViewer(), nullptr);
             shows["Survey Line Location"] = 1;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shows.clear();
        c.set();
        std::map<std::string, int> expected = Expected(3, Page().CheckBoxPrintDebugBoxes->isChecked());
        expected.insert(shows.begin(), shows.end());
        for (const SheetOutput &output : {Preview(), Pdf("1470", "1039")})
            EXPECT_EQ(Lines(TextsCut(output, expected)), "") << output.name;
    }
}

// The lines read only for their sheets are freed again, with the review window following every
// line, and read again when shown; the lines shown before stay as they were.
TEST_F(PrintWindow, SaveAllPdfHoldsOneLineAtATimeAndShowsFreedLinesAgain)
{
    TMainForm &form = StartPrint();
    RecordingShell shell;
    form.SectCount1Click(form.SectCount3);
    form.ToolBar1->SetCurrentLine(3);
    form.FilesComboBoxChange();
    form.ReviewCommands->EMProfilePlots1Click();
    const std::vector<int> shown = form.View.Lines();
    std::vector<int> loadedBefore;
    for (int line = 0; line < form.Data->LineCount(); ++line)
        if (form.Data->GetDataSet(line)->Loaded)
            loadedBefore.push_back(line);
    ASSERT_LT(loadedBefore.size(), static_cast<size_t>(form.Data->LineCount()));
    Page().ButtonSaveAllPDF->click();
    EXPECT_EQ(Commands().LastAllLinesReport.LinesDone, form.Data->LineCount());
    EXPECT_EQ(form.View.Lines(), shown);
    int freed = -1;
    for (int line = 0; line < form.Data->LineCount(); ++line) {
        const AEMDataSet &ds = *form.Data->GetDataSet(line);
        const bool before = std::find(loadedBefore.begin(), loadedBefore.end(), line) != loadedBefore.end();
        EXPECT_EQ(ds.Loaded, before) << line;
        if (before)
            continue;
        freed = line;
        EXPECT_TRUE(ds.Section()->Stations.empty()) << line;
        EXPECT_TRUE(ds.SectionImage.isNull()) << line;
        EXPECT_FALSE(ds.LineName.empty()) << line;
    }
    ASSERT_GE(freed, 0);
    form.ToolBar1->SetCurrentLine(freed);
    form.FilesComboBoxChange();
    const AEMDataSet &again = *form.Data->GetDataSet(freed);
    EXPECT_TRUE(again.Loaded);
    EXPECT_FALSE(again.Section()->Stations.empty());
    EXPECT_FALSE(again.SectionImage.isNull());
    EXPECT_TRUE(Commands().SaveLinePdf(false).Done);
}

// Counts the saves of a file of a folder: each is a temporary beside it renamed over it, whatever the
// temporary's name. Each rename has its own cookie, so the kernel never merges one save's event with
// the next.
class FileSaves {
public:
    explicit FileSaves(const std::string &path)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::filesystem::path(path).filename().string())
    {
        const std::string folder = std::filesystem::path(path).parent_path().string();
        EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO), 0) << folder;
    }
    ~FileSaves() { close(fd_); }
    FileSaves(const FileSaves &) = delete;
    FileSaves &operator=(const FileSaves &) = delete;
    int Count()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;)
            for (char *at = buffer; at < buffer + got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if (event->len > 0 && name_ == event->name)
                    ++count_;
                at += sizeof(inotify_event) + event->len;
            }
        return count_;
    }

private:
    int fd_;
    std::string name_;
    int count_ = 0;
};

// Showing each line notes it and its section ranges in the settings; the pass saves them once, with
// the line shown again at its end.
TEST_F(PrintWindow, SaveAllPdfSavesTheSettingsOnceWithTheLineShownAtTheEnd)
{
    TMainForm &form = StartPrint();
    RecordingShell shell;
    form.ToolBar1->SetCurrentLine(2);
    form.FilesComboBoxChange();
    const std::string shownFile = RegReadString("Startup.File", "Korvel");
    ASSERT_FALSE(shownFile.empty());
    ASSERT_EQ(form.ReadProjectSetting("Startup.File"), shownFile);
    FileSaves projectSaves(form.ProjectSettingsWritePath());
    FileSaves registrySaves(RegistryFilePath("Korvel"));
    Page().ButtonSaveAllPDF->click();
    EXPECT_EQ(Commands().LastAllLinesReport.LinesDone, form.Data->LineCount());
    EXPECT_TRUE(ui_.Texts("error").empty());
    EXPECT_EQ(projectSaves.Count(), 1);
    EXPECT_EQ(registrySaves.Count(), 1);
    EXPECT_EQ(RegReadString("Startup.File", "Korvel"), shownFile);
    EXPECT_EQ(form.ReadProjectSetting("Startup.File"), shownFile);
    // Straight to the files again once the pass is over.
    form.ToolBar1->SetCurrentLine(0);
    form.FilesComboBoxChange();
    EXPECT_GT(projectSaves.Count(), 1);
    EXPECT_GT(registrySaves.Count(), 1);
    EXPECT_NE(RegReadString("Startup.File", "Korvel"), shownFile);
}

// A project whose Korvel.ini is a link to a file shared with other projects keeps the link; the
// settings saved, alone or at the end of a pass over every line, land in the shared file.
TEST_F(PrintWindow, ProjectSettingsAreSavedThroughTheirLink)
{
    TMainForm &form = StartPrint();
    RecordingShell shell;
    const std::string ini = form.ProjectSettingsWritePath(), shared = root + "/shared/Korvel.ini";
    ASSERT_EQ(ini, project + "/Korvel.ini");
    std::filesystem::create_directories(root + "/shared");
    std::filesystem::rename(ini, shared);
    std::filesystem::create_symlink("../shared/Korvel.ini", ini);
    const auto expectSaved = [&](const char *when) {
        EXPECT_TRUE(std::filesystem::is_symlink(ini)) << when;
        std::error_code ec;
        EXPECT_EQ(std::filesystem::read_symlink(ini, ec).string(), "../shared/Korvel.ini") << when;
        const std::string file = RegReadString("Startup.File", "Korvel");
        EXPECT_NE(ReadBytes(shared).find("Startup.File=" + file + "\r\n"), std::string::npos) << when;
        EXPECT_EQ(FolderNames(root + "/shared"), std::vector<std::string>{"Korvel.ini"}) << when;
    };
    form.ToolBar1->SetCurrentLine(2);
    form.FilesComboBoxChange();
    expectSaved("a line shown");
    form.ToolBar1->SetCurrentLine(1);
    form.FilesComboBoxChange();
    const std::string shownFile = RegReadString("Startup.File", "Korvel");
    Page().ButtonSaveAllPDF->click();
    EXPECT_TRUE(ui_.Texts("error").empty());
    EXPECT_EQ(form.ReadProjectSetting("Startup.File"), shownFile);
    expectSaved("a pass over every line");
}

// "Print to File" prints into a file that takes the old one's place only once the print has ended
// whole; a link there keeps leading to the file printed.
TEST_F(PrintWindow, PrintToFileReplacesTheFileOnlyWhenThePrintEndsWhole)
{
    StartPrint();
    const std::string out = root + "/out", chosen = out + "/chosen.pdf";
    std::filesystem::create_directories(out);
    WriteBytes(chosen, "old pdf");
    {
        // Cut short as by a full disk: no write past a few kilobytes.
        const auto was = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit before = limit;
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ui_.ExpectDialog("print", chosen);
        Page().ButtonPrint->click();
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, was);
    }
    EXPECT_TRUE(ReadBytes(chosen) == "old pdf") << "the old PDF is kept";
    EXPECT_EQ(FolderNames(out), std::vector<std::string>{"chosen.pdf"});
    const std::vector<std::string> errors = ui_.Texts("error");
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [](const std::string &e) { return e.find("not printed") != std::string::npos; }));

    ui_.ExpectDialog("print", chosen);
    Page().ButtonPrint->click();
    EXPECT_EQ(ReadBytes(chosen).rfind("%PDF-", 0), 0u);
    if (const auto info = Poppler("pdfinfo", {QString::fromStdString(chosen)})) {
        EXPECT_EQ(InfoValue(*info, "Pages"), "1");
    }
    EXPECT_EQ(FolderNames(out), std::vector<std::string>{"chosen.pdf"});

    std::filesystem::create_directories(root + "/shared");
    const std::string linked = out + "/linked.pdf";
    std::filesystem::create_symlink("../shared/linked.pdf", linked);
    ui_.ExpectDialog("print", linked);
    Page().ButtonPrint->click();
    EXPECT_TRUE(std::filesystem::is_symlink(linked));
    EXPECT_EQ(ReadBytes(root + "/shared/linked.pdf").rfind("%PDF-", 0), 0u);
    EXPECT_EQ(FolderNames(root + "/shared"), std::vector<std::string>{"linked.pdf"});
    EXPECT_TRUE(ui_.AllUsed());
}

TEST_F(PrintWindow, ThePlanBandShowsThePlanViewerWhileItIsShown)
{
    TMainForm &form = StartPrint();
    // A small plan table: a few stations of the central line and of its neighbour.
    std::ofstream(project + "/plan.csv")
        << "Line,East,North\r\n1000,500000,7000000\r\n1000,503000,7000001\r\n"
           "1000,505980,6999998\r\n1010,500000,7000200\r\n1010,505980,7000198\r\n";
    form.TabSheetPrintSetup3->EditPlanMapFile->setText(QStringLiteral("plan.csv"));
    form.TabSheetPrintSetup3->ButtonPrintPlanMap->click();
    ASSERT_NE(form.LinkCommands->PlanViewer(), nullptr);
    ASSERT_TRUE(form.LinkCommands->PlanViewer()->isVisible());
    Page().ButtonPrintPreview->click();
    const std::vector<std::string> planLines = Matching(MemoLog(), "PlanChart;, 1, Rect:, ");
    ASSERT_EQ(planLines.size(), 1u);
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(planLines[0].c_str(), "PlanChart;, 1, Rect:, %d, %d, %d, %d", &left, &top, &right,
                          &bottom),
              4);
    EXPECT_EQ(top, 15);
    const QImage &preview = Page().ImagePrintPreview->Picture();
    int painted = 0;
    for (int y = top + 2; y < bottom - 2; y += 2)
        for (int x = left + 2; x < right - 2; x += 2)
            painted += (preview.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu;
    EXPECT_GT(painted, 200) << "the viewer's chart is in the band";
    preview.save(QString::fromStdString(KeptPath("print", "preview_with_plan.png")));

    // Hidden, the band stays empty.
    form.LinkCommands->PlanViewer()->close();
    Page().ButtonPrintPreview->click();
    EXPECT_TRUE(Matching(MemoLog(), "PlanChart;").empty());
}

} // namespace
