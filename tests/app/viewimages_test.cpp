// Pictures of the view (clipboard and image files in the project folder) and the plan-plot viewer:
// one table viewer kept for the Print page's plan table, following the central line and the cursor.

#include "app/aeminterp.h"
#include "app/aemmultireviewprofile.h"
#include "app/aemplanmap.h"
#include "app/appforms.h"
#include "app/linetoolbar.h"
#include "app/linkcontroller.h"
#include "app/planmapcontroller.h"
#include "app/planpicture.h"
#include "app/planprintpage.h"
#include "app/sectionimage.h"
#include "app/viewimagecontroller.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartutils.h"
#include "dataviewer/mappage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/xyplotpage.h"
#include "model/aeminterpdata.h"
#include "model/planmap.h"
#include "tables/mapinfotab.h"
#include "tests/app/plansurfaces.h"
#include "tests/app/windowfixture.h"
#include "tests/support/keptfiles.h"
#include "tests/support/mapinfopoints.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

QImage Clipboard()
{
    return QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
}

QImage Grab(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The plan table of the demo: every station of every line with its line number and position.
std::string WritePlanTable(const std::string &project, const std::string &name)
{
    std::string out = "Line,East,North\r\n";
    for (const char *line : {"L1000", "L1010", "L1020", "L1030", "L1040", "L1050", "L1060"}) {
        std::ifstream in(project + "/" + line + ".cdi");
        std::string row;
        std::getline(in, row);
        while (std::getline(in, row)) {
            std::vector<std::string> f;
            for (size_t at = 0, end = 0; end != std::string::npos; at = end + 1)
                f.push_back(row.substr(at, (end = row.find(',', at)) - at));
            out += std::string(line + 1) + "," + f[6] + "," + f[7] + "\r\n";
        }
    }
    const std::string file = project + "/" + name;
    WriteBytes(file, out);
    return file;
}

// A MapInfo point table (no line column) over the demo's area.
std::string WritePlanPoints(const std::string &project)
{
    const std::string path = project + "/planpoints.tab";
    WritePointTable(path,
                    {{500000.0, 7000000.0, "P"}, {507000.0, 7000600.0, "P"}, {503000.0, 7003000.0, "P"}});
    return path;
}

class ViewImages : public DemoWindowTest {
protected:
    ScriptedInteraction ui;
};

} // namespace

TEST(ViewImageFile, IsNamedAfterTheProjectFolderInsideIt)
{
    const struct {
        const char *folder;
        int tag;
        const char *file;
    } cases[] = {
        {"/data/Survey/Block7", 1, "/data/Survey/Block7/Block7_KORVEL_Sections.PNG"},
        {"/data/Survey/Block7/", 0, "/data/Survey/Block7/Block7_KORVEL_Sections.JPG"},
        {"/data/Survey/Block7", 2, "/data/Survey/Block7/Block7_KORVEL_Sections.BMP"},
        {"/data/Survey/Block7", 5, "/data/Survey/Block7/Block7_KORVEL_Sections.PNG"},
        {"", 1, ""}, // no project open: never a name at the root
        {"/", 1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ViewImageFileName(c.folder, c.tag), c.file) << c.folder << " " << c.tag;
}

// The three items write the window's picture into the project folder, whatever the working folder,
// and put the same picture on the clipboard; the clipboard items copy the central section and the
// window; the multi-profile window's "Section to Clipboard" copies the main window.
TEST_F(ViewImages, TheViewGoesToTheClipboardAndIntoImagesInTheProjectFolder)
{
    fs::rename(project, root + "/Block7");
    project = root + "/Block7";
    TMainForm &w = Start();
    ViewImageController &v = *w.ViewImageCommands;
    const fs::path before = fs::current_path();
    fs::current_path(root);
    const struct {
        QAction *item;
        const char *file;
        const char *format;
    } cases[] = {
        {v.SaveViewToFile1, "Block7_KORVEL_Sections.JPG", "jpeg"},
        {v.SaveViewToFile2, "Block7_KORVEL_Sections.PNG", "png"},
        {v.SaveViewToFile3, "Block7_KORVEL_Sections.BMP", "bmp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        QGuiApplication::clipboard()->clear();
        c.item->trigger();
        const QImage grab = Grab(w);
        EXPECT_EQ(Clipboard(), grab);
        QImageReader reader(QString::fromStdString(project + "/" + c.file));
        EXPECT_EQ(reader.format(), QByteArray(c.format));
        EXPECT_EQ(reader.size(), grab.size());
    }
    EXPECT_FALSE(fs::exists(root + "/Block7_KORVEL_Sections.PNG")) << "never the working folder";
    fs::current_path(before);
    EXPECT_TRUE(ui.Log().empty());

    const AEMDataSet *central = w.Data->GetDataSet(w.View.CentralLine());
    ASSERT_NE(central, nullptr);
    QGuiApplication::clipboard()->clear();
    v.ImageToClipboard1->trigger();
    EXPECT_EQ(Clipboard(), central->SectionImage.convertToFormat(QImage::Format_RGB32));

    QGuiApplication::clipboard()->clear();
    v.CurrentViewtoClipboard1->trigger();
    EXPECT_EQ(Clipboard(), Grab(w));

    QGuiApplication::clipboard()->clear();
    auto *capture =
        AEMMultiProfileForm->findChild<QAction *>(QStringLiteral("Capturemainwindowtoclipboard1"));
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    capture->trigger();
    EXPECT_EQ(Clipboard(), Grab(w));
    EXPECT_TRUE(ui.Log().empty());

    // A central line without a picture cannot be copied: said so, the clipboard left as it was.
    const_cast<AEMDataSet *>(central)->SectionImage = QImage();
    v.ImageToClipboard1->trigger();
    EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{"Failed to copy image to clipboard!"});
    EXPECT_EQ(Clipboard(), Grab(w));
}

// A target that cannot be written (here a folder stands in the image's name, which stops root too)
// is reported with its name, and nothing is written in its place.
TEST_F(ViewImages, AViewImageThatCannotBeWrittenIsReportedWithItsName)
{
    TMainForm &w = Start();
    const std::string target = project + "/demo_KORVEL_Sections.PNG";
    fs::create_directory(target);
    w.ViewImageCommands->SaveViewToFile2->trigger();
    const std::vector<std::string> errors = ui.Texts("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("The view image " + target + " cannot be written", 0), 0u) << errors[0];
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(fs::is_empty(target));
}

// "View Plan Map": nothing for an empty or wrong name, also with the viewer open; one viewer made
// once, hidden when closed and reloaded when pressed again; the central line of three is shown.
TEST_F(ViewImages, PlanViewerIsMadeOnceReloadedAndShowsTheCentralLine)
{
    TMainForm &w = Start();
    LinkController &links = *w.LinkCommands;
    PlanPrintPage &page = *w.TabSheetPrintSetup3;
    const std::string table = WritePlanTable(project, "plan.csv");
    const auto viewers = [&w] { return w.findChildren<TCSVMainForm *>().size(); };

    for (const char *name : {"", "missing.csv"}) {
        page.EditPlanMapFile->setText(QString::fromLatin1(name));
        page.ButtonPrintPlanMap->click();
        EXPECT_EQ(viewers(), 0) << name;
    }
    EXPECT_FALSE(links.ShowLineInTableViewer());
    EXPECT_FALSE(links.MarkPositionInTableViewer(503000, 7000500));

    // Three sections round L1030: L1040 is the line loaded last, L1030 the central one.
    for (QAction *item : w.SectCountItems)
        if (item->objectName() == QStringLiteral("SectCount3"))
            w.SectCount1Click(item);
    w.ToolBar1->SetCurrentLine(3);
    w.FilesComboBoxChange();
    ASSERT_EQ(w.Data->GetDataSet(w.View.CentralLine())->LineName, "1030");
    ASSERT_NE(w.CurrentLineName, "1030") << "the line loaded last is another";
    page.LabeledEditCSVLeft->setText(QStringLiteral("40"));
    page.LabeledEditCSVTop->setText(QStringLiteral("50"));
    page.LabeledEditCSVWidth->setText(QStringLiteral("700"));
    page.LabeledEditCSVHeight->setText(QStringLiteral("500"));
    // A double click on the plan table's box chooses the file.
    ui.ExpectDialog("open", table);
    QTest::mouseDClick(page.EditPlanMapFile, Qt::LeftButton);
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(ui.LastFileDialog().filter, "File Type (*.csv)");
    EXPECT_EQ(page.EditPlanMapFile->text(), QString::fromStdString(table));
    page.EditPlanMapFile->setText(QStringLiteral("plan.csv")); // the project's
    page.ButtonPrintPlanMap->click();
    ASSERT_EQ(viewers(), 1);
    TCSVMainForm *viewer = links.PlanViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->Document.CurrentFileName, table);
    EXPECT_EQ(viewer->geometry().topLeft(), QPoint(40, 50)) << "the size is kept above the viewer's least";
    viewer->setGeometry(QRect(QPoint(60, 70), viewer->size()));
    page.ButtonSaveCSVPosition->click();
    EXPECT_EQ(page.LabeledEditCSVLeft->text(), QStringLiteral("60"));
    EXPECT_EQ(page.LabeledEditCSVTop->text(), QStringLiteral("70"));
    XYPlotPage &plot = *viewer->XYPlot();
    EXPECT_TRUE(plot.Check("CheckBoxFilter")->isChecked());
    EXPECT_TRUE(plot.Check("CheckBoxHighlight")->isChecked());
    EXPECT_EQ(plot.Combo("ComboBoxFilter")->currentText(), QStringLiteral("1030"));
    ASSERT_NE(ChartTitle(plot.Chart1(), false), nullptr);
    EXPECT_EQ(ChartTitle(plot.Chart1(), false)->text(), QStringLiteral("Survey Line Location"));
    EXPECT_EQ(plot.Chart1()->yAxis->tickLabelRotation(), -90);
    // Kept for a person to look at: the central line highlighted among all the others.
    viewer->grab().save(QString::fromStdString(KeptPath("planviewer", "central_line.png")));

    // A wrong name with the viewer open leaves it as it is.
    page.EditPlanMapFile->setText(QString::fromStdString(project + "/gone.csv"));
    links.ViewCSVPlanMap1->trigger();
    EXPECT_EQ(viewer->Document.CurrentFileName, table);

    // Closed, it hides; pressed again, the same window shows the file as it is now.
    viewer->close();
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_FALSE(links.ShowLineInTableViewer());
    const size_t rows = viewer->Document.Grid.RowCount();
    std::ofstream(table, std::ios::app) << "1070,510000.0,7001000.0\r\n";
    page.EditPlanMapFile->setText(QString::fromStdString(table));
    page.ButtonPrintPlanMap->click();
    EXPECT_EQ(links.PlanViewer(), viewer);
    EXPECT_EQ(viewers(), 1);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->Document.Grid.RowCount(), rows + 1);
    EXPECT_TRUE(ui.Texts("error").empty());

    // The printed sheet gets the viewer's plot while it shows, nothing once it is hidden.
    QImage sheet(300, 200, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        EXPECT_TRUE(links.PaintPlanPlot(painter, QRect(10, 10, 280, 180)));
    }
    int painted = 0;
    for (int y = 0; y < sheet.height(); y += 2)
        for (int x = 0; x < sheet.width(); x += 2)
            painted += sheet.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(painted, 100);
    EXPECT_EQ(sheet.pixel(5, 5), qRgb(255, 255, 255)) << "nothing outside the rectangle";
    viewer->close();
    QPainter painter(&sheet);
    EXPECT_FALSE(links.PaintPlanPlot(painter, QRect(0, 0, 10, 10)));
}

// A plan table that is a MapInfo point table: the section's and the plan map's cursor move the marker
// of its shown map to the position under the mouse; hidden, the viewer is left alone.
TEST_F(ViewImages, CursorMovesMarkTheShownViewersMapOnly)
{
    WritePlanDemoSurfaces(project, 10);
    TMainForm &w = Start();
    LinkController &links = *w.LinkCommands;
    w.TabSheetPrintSetup3->EditPlanMapFile->setText(QString::fromStdString(WritePlanPoints(project)));
    w.TabSheetPrintSetup3->ButtonPrintPlanMap->click();
    TCSVMainForm *viewer = links.PlanViewer();
    ASSERT_NE(viewer, nullptr);
    viewer->resize(800, 600);
    viewer->Pages()->setCurrentWidget(viewer->Map());
    MapPanel *panel = viewer->Map()->PanelMap();
    ASSERT_TRUE(panel->PictureShown());
    EXPECT_TRUE(links.ShowLineInTableViewer()) << "a table without lines shows the annotations";

    const int line = w.View.CentralLine();
    const auto move = [&w, line](int x) {
        w.ImageSectionMouseMove(w.SectionImageOf(line), Qt::NoButton, Qt::NoModifier, x, 40);
    };
    move(30);
    ASSERT_TRUE(panel->MarkerShown());
    const QRect first = panel->MarkerRect();
    move(500);
    EXPECT_NE(panel->MarkerRect(), first) << "the marker follows the section's cursor";

    // Over the plan map: the marker goes where the viewer's own map places that position.
    AEMPlanMapForm->resize(900, 700);
    w.PlanMapCommands->PlanMapShowClick();
    PlanFrame frame;
    const QImage &picture = std::as_const(*AEMPlanMapForm->Image()).Picture();
    ASSERT_TRUE(w.PlanMapCommands->Plan->Frame(picture.width(), picture.height(), frame));
    const QPoint over = AEMPlanMapForm->Image()->FromPicture(frame.Column(507000.0), frame.Row(7000600.0));
    w.PlanMapCommands->ImagePlanMouseMove(over.x(), over.y());
    const QPoint mark = panel->MarkerRect().center();
    ASSERT_TRUE(viewer->MarkMapPosition(507000.0f, 7000600.0f));
    EXPECT_LE((panel->MarkerRect().center() - mark).manhattanLength(), 2);

    viewer->close();
    const QRect hidden = panel->MarkerRect();
    move(30);
    EXPECT_EQ(panel->MarkerRect(), hidden);
    EXPECT_FALSE(links.MarkPositionInTableViewer(503000, 7000500));
}

// A plan table that is binary or empty is reported by the viewer with its name and reason; nothing is
// written and the viewer stays usable.
TEST_F(ViewImages, ABinaryOrEmptyPlanTableIsShownWithoutHarm)
{
    TMainForm &w = Start();
    LinkController &links = *w.LinkCommands;
    std::string binary(4096, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 131) % 256);
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {{"binary.csv", binary}, {"empty.csv", ""}};
    const auto files = [this] {
        return std::distance(fs::directory_iterator(project), fs::directory_iterator());
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(project + "/" + c.name, c.bytes);
        const auto before = files();
        w.TabSheetPrintSetup3->EditPlanMapFile->setText(QString::fromStdString(project + "/" + c.name));
        w.TabSheetPrintSetup3->ButtonPrintPlanMap->click();
        ASSERT_NE(links.PlanViewer(), nullptr);
        EXPECT_TRUE(links.PlanViewer()->isVisible());
        EXPECT_TRUE(links.ShowLineInTableViewer());
        EXPECT_FALSE(links.MarkPositionInTableViewer(503000, 7000500));
        EXPECT_EQ(files(), before);
        EXPECT_EQ(ReadBytes(project + "/" + c.name), c.bytes);
    }
    EXPECT_EQ(
        ui.Texts("error"),
        (std::vector<std::string>{
            "Cannot open " + project +
                "/binary.csv: it is a binary file, not a text table.\r\nThe table shown stays as it was.",
            "Cannot open " + project +
                "/empty.csv: the file is empty.\r\nThe table shown stays as it was."}));
    EXPECT_TRUE(ui.Texts("question").empty());
}
