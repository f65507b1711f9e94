// The plan map window over a copy of the example project with a surface on every line: collecting,
// an edit that reaches the map, picking a line by mouse, the pause box, the clip box, zoom, the
// cursor cross, the points file, and bad input.

#include "app/aeminterp.h"
#include "app/aemplanmap.h"
#include "app/annotationcontroller.h"
#include "app/appforms.h"
#include "app/colourbox.h"
#include "app/colouringpage.h"
#include "app/linetoolbar.h"
#include "app/navigationcontroller.h"
#include "app/planmapcontroller.h"
#include "app/planmapgroup.h"
#include "app/planpicture.h"
#include "app/sectionimage.h"
#include "app/settingskeys.h"
#include "app/surfaceselectpanel.h"
#include "core/myutils_convert.h"
#include "dataviewer/tabrixmainform.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "model/planmap.h"
#include "platform/uitext.h"
#include "tables/mapinfotab.h"
#include "tests/app/plansurfaces.h"
#include "tests/app/windowfixture.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class PlanWindow : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        project = CopyDemo();
        WritePlanDemoSurfaces(project, 10);
    }
    // Starts headless and shows the plan window at a known size.
    TMainForm &Open()
    {
        StartHeadless(project);
        MainForm->AutoInterpolate1->setChecked(false);
        AEMPlanMapForm->resize(900, 700);
        MainForm->PlanMapCommands->PlanMapShowClick();
        return *MainForm;
    }
    PlanMap &Plan() { return *MainForm->PlanMapCommands->Plan; }
    QImage &Picture() { return AEMPlanMapForm->Image()->Picture(); }
    PlanFrame Frame()
    {
        PlanFrame frame;
        EXPECT_TRUE(Plan().Frame(Picture().width(), Picture().height(), frame));
        return frame;
    }
    // The widget position of a world position on the map picture.
    QPoint At(float east, float north)
    {
        const PlanFrame frame = Frame();
        return AEMPlanMapForm->Image()->FromPicture(frame.Column(east), frame.Row(north));
    }
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held)
    {
        PlanPicture *image = AEMPlanMapForm->Image();
        QMouseEvent event(type, QPointF(p), image->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(image, &event);
    }
    // Pixels of the map that differ from the background.
    int Coloured()
    {
        const QRgb background = Picture().pixel(Picture().width() - 1, Picture().height() - 1);
        int n = 0;
        for (int y = 0; y < Picture().height(); y += 2)
            for (int x = 0; x < Picture().width(); x += 2)
                n += Picture().pixel(x, y) != background;
        return n;
    }

    ScriptedInteraction ui;
    std::string project;
};

std::vector<int32_t> PlanStations(const std::vector<PlanNode> &nodes)
{
    std::vector<int32_t> s;
    for (const PlanNode &n : nodes)
        s.push_back(n.Station);
    return s;
}

} // namespace

TEST_F(PlanWindow, CollectsEveryLineDrawsItAndFillsTheReferenceRanges)
{
    TMainForm &form = Open();
    ASSERT_TRUE(AEMPlanMapForm->isVisible());
    ASSERT_TRUE(Plan().PointsCollected);
    EXPECT_EQ(Plan().Points.size(), 7u);
    EXPECT_EQ(Plan().Points.at(0).size(), 30u);
    EXPECT_GT(Coloured(), 500);
    // The lowest RL belongs to the last line (60 m below ground less 6 m), the jump buttons read it.
    EXPECT_EQ(form.PlanExtents[2].minLabel, "L1060.cdi");
    const QStringList memo =
        form.TabSheet4Colouring->GroupBoxPlanMap->Memo1->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(memo.size(), 6);
    EXPECT_EQ(FromUi(memo[0]), "Min RL ref");
    EXPECT_EQ(FromUi(memo[1]), "L1060.cdi");
    form.NavigationCommands->ButtonGotoMinRLLineClick();
    EXPECT_EQ(form.ToolBar1->CurrentName(), "L1060.cdi");
    // The whole plot lies inside the picture.
    const PlanFrame frame = Frame();
    EXPECT_LE(frame.Width, Picture().width());
    EXPECT_LE(frame.Height, Picture().height());
}

TEST_F(PlanWindow, AnEditOnTheCentralLineChangesOnlyThatLinesNodes)
{
    TMainForm &form = Open();
    const int central = form.View.CentralLine();
    const std::map<int, std::vector<PlanNode>> before = Plan().Points;
    AEMDataSet *ds = form.Data->GetDataSet(central);
    ModelSection &section = *ds->Section();
    // A click on the section adds a node there; the saved surface reaches the map at once.
    const modelStation &st = section.Stations[15];
    const QPoint p(section.StationToX(st.Station), static_cast<int>(section.RLToY(st.SurfaceRL - 40)));
    form.ImageSectionMouseMove(form.SectionImageOf(central), Qt::NoButton, Qt::NoModifier, p.x(), p.y());
    form.ImageSectionMouseDown(form.SectionImageOf(central), Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    form.ImageSectionMouseUp(form.SectionImageOf(central), Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    const int32_t added = section.XToStation(p.x());
    ASSERT_EQ(ds->Interp->Nodes.count(added), 1u);
    for (const auto &[line, nodes] : before) {
        const std::vector<int32_t> now = PlanStations(Plan().Points.at(line));
        if (line != central) {
            EXPECT_EQ(now, PlanStations(nodes)) << line;
            continue;
        }
        EXPECT_EQ(now.size(), nodes.size() + 1);
        EXPECT_NE(std::find(now.begin(), now.end(), added), now.end());
    }
    // The sections' cursor shows as a cross centred on the map.
    const dot &node = ds->Interp->Nodes.at(added);
    form.PlanMapCommands->MarkPlanCursor(node.East, node.North);
    QWidget *cross = AEMPlanMapForm->CursorMark();
    EXPECT_TRUE(cross->isVisible());
    EXPECT_EQ(cross->geometry().center(), At(node.East, node.North) + AEMPlanMapForm->Image()->pos());
}

// The map shows the current surface of every line: a change of the current surface collects and
// draws all lines again from that surface's files, not only the lines shown in the sections.
TEST_F(PlanWindow, AChangeOfTheCurrentSurfaceRedrawsEveryLineFromThatSurface)
{
    WritePlanDemoSurfaces(project, 3, "-interp2.csv");
    TMainForm &form = Open();
    ASSERT_EQ(Plan().Points.size(), 7u);
    const int shownBefore = Coloured();
    struct Case {
        int surface;
        size_t nodesPerLine; // 0: the surface has no files, nothing is drawn
    };
    for (const Case c : {Case{1, 100}, Case{2, 0}, Case{0, 30}}) {
        SCOPED_TRACE(c.surface);
        form.PanelIntSurfaceSelect->RadioGroup1->setItemIndex(c.surface);
        ASSERT_EQ(InterpLayer.Current, c.surface);
        EXPECT_EQ(Plan().PointsCollected, c.nodesPerLine > 0);
        EXPECT_EQ(Plan().Points.size(), c.nodesPerLine > 0 ? 7u : 0u);
        for (const auto &[line, nodes] : Plan().Points)
            EXPECT_EQ(nodes.size(), c.nodesPerLine) << line;
        if (c.nodesPerLine == 0)
            EXPECT_EQ(Coloured(), 0);
        else
            EXPECT_GT(Coloured(), c.nodesPerLine > 30 ? shownBefore : 0);
    }
    EXPECT_EQ(Coloured(), shownBefore);
}

TEST_F(PlanWindow, AClickOrADragOnTheMapSelectsTheLineUnderItAndTheSectionsFollow)
{
    TMainForm &form = Open();
    struct Case {
        int line;
        bool drag;
    } cases[] = {{5, false}, {1, true}};
    for (const Case &c : cases) {
        const PlanNode node = Plan().Points.at(c.line)[12]; // a copy: picking a line collects it again
        const QPoint p = At(node.East, node.North);
        Send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        if (c.drag) {
            Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
            Send(QEvent::MouseMove, p + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
            Send(QEvent::MouseButtonRelease, p + QPoint(1, 0), Qt::LeftButton, Qt::NoButton);
        } else {
            Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
            Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
            Send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
            Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        }
        EXPECT_EQ(form.View.CentralLine(), c.line);
        EXPECT_EQ(form.ToolBar1->CurrentLine(), c.line);
        EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1Line);
        // The sections are centred near the picked place: a box's station lies within 100 m of it.
        const float middle = (form.Data->ViewMinStation + form.Data->ViewMaxStation) / 2;
        EXPECT_NEAR(middle, node.Station, 150) << c.line;
        EXPECT_GT(form.Data->ViewMaxStation, form.Data->ViewMinStation);
        EXPECT_EQ(form.StatusPanels->Text(5).rfind("East: ", 0), 0u);
    }
    // Far from every line nothing happens.
    const int central = form.View.CentralLine();
    form.CursorEast = 0;
    form.CursorNorth = 0;
    form.PlanMapCommands->SelectLineAtPlanCursor();
    EXPECT_EQ(form.View.CentralLine(), central);
}

TEST_F(PlanWindow, PauseHoldsEveryDrawingAndClipKeepsTheTrackBars)
{
    Open();
    TAEMPlanMapForm &map = *AEMPlanMapForm;
    // The window's controls are its own: reached by their names.
    auto *CheckBoxMapPause = map.findChild<QCheckBox *>(QStringLiteral("CheckBoxMapPause"));
    auto *CheckBoxClipRL = map.findChild<QCheckBox *>(QStringLiteral("CheckBoxClipRL"));
    auto *TrackBarMin = map.findChild<QSlider *>(QStringLiteral("TrackBarMin"));
    auto *TrackBarMax = map.findChild<QSlider *>(QStringLiteral("TrackBarMax"));
    auto *LabelRLClipMin = map.findChild<QLabel *>(QStringLiteral("LabelRLClipMin"));
    auto *MenuMapVal = map.findChild<QAction *>(QStringLiteral("MenuMapVal"));
    auto *MenuMapDepth = map.findChild<QAction *>(QStringLiteral("MenuMapDepth"));
    auto *BitBtnZoomIn = map.findChild<QPushButton *>(QStringLiteral("BitBtnZoomIn"));
    auto *BitBtnZoomOut = map.findChild<QPushButton *>(QStringLiteral("BitBtnZoomOut"));
    for (QObject *control : std::initializer_list<QObject *>{CheckBoxMapPause, CheckBoxClipRL, TrackBarMin,
                                                             TrackBarMax, LabelRLClipMin, MenuMapVal,
                                                             MenuMapDepth, BitBtnZoomIn, BitBtnZoomOut})
        ASSERT_NE(control, nullptr);
    CheckBoxMapPause->click();
    map.BitBtn1Click();
    EXPECT_EQ(Coloured(), 0);  // a new picture, nothing drawn on it
    CheckBoxMapPause->click(); // clearing draws at once
    EXPECT_GT(Coloured(), 500);

    // RL ends are whole metres of the data; with "Clip" ticked a new data item keeps the positions.
    const int low = TrackBarMin->minimum();
    EXPECT_EQ(TrackBarMin->value(), low);
    CheckBoxClipRL->click();
    TrackBarMin->setValue(low + 5);
    map.Timer1Timer();
    EXPECT_EQ(FromUi(LabelRLClipMin->text()), std::to_string(low + 5));
    MenuMapVal->trigger();
    EXPECT_EQ(TrackBarMin->value(), low + 5);
    EXPECT_EQ(FromUi(LabelRLClipMin->text()), std::to_string(low + 5));
    // Without it the bars go to the new item's ends.
    CheckBoxClipRL->click();
    MenuMapDepth->trigger();
    EXPECT_EQ(TrackBarMin->value(), 60);
    EXPECT_EQ(TrackBarMax->value(), 60);

    // The zoom buttons grow and shrink the picture about its centre, nothing redrawn.
    const QRect before = map.Image()->geometry();
    BitBtnZoomIn->click();
    EXPECT_EQ(map.Image()->geometry(), PlanMap::Zoomed(before, 1));
    BitBtnZoomOut->click();
    EXPECT_EQ(map.Image()->geometry(), PlanMap::Zoomed(PlanMap::Zoomed(before, 1), -1));
}

// A right click on a MapInfo table of the window's list offers its label fields; a choice draws the map
// again with that field labelled (or none), and the choice holds for every later drawing.
TEST_F(PlanWindow, TableListOffersTheLabelFieldsOfATable)
{
    Open();
    TAEMPlanMapForm &map = *AEMPlanMapForm;
    const PlanFrame frame = Frame();
    const double y = frame.MinNorth + frame.NorthExtent / 2;
    MITAB tab;
    tab.CoordSys = "CoordSys Earth Projection 8, 33, \"m\", 141, 0, 0.9996, 500000, 10000000";
    tab.Fields = {FieldType::Named("Name", 1, 20), FieldType::Named("Code", 1, 10)};
    auto line = std::make_unique<POLYGON>();
    line->AddPoint(frame.MinEast, y);
    line->AddPoint(frame.MinEast + frame.EastExtent, y);
    line->texts = {"Alpha Creek", "Z9"};
    tab.Features.push_back(std::move(line));
    ASSERT_TRUE(tab.WriteMapInfoTab(project + "/creek.tab")) << tab.WriteError;

    auto *list = map.findChild<QListWidget *>(QStringLiteral("FileListBox1"));
    auto *menu = map.findChild<QMenu *>(QStringLiteral("LabelMenu"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(menu) << "the table list offers no label menu";
    map.ListTabFiles(project);
    ASSERT_EQ(list->count(), 1);
    const QImage before = Picture();
    list->item(0)->setSelected(true);
    const QImage named = Picture();
    EXPECT_NE(named, before) << "the table is drawn";

    const QPoint at = list->visualItemRect(list->item(0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &event);
    ASSERT_TRUE(menu->isVisible());
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Name"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Code"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("MI_ItemIndex"));
    EXPECT_TRUE(items[0]->isChecked());
    menu->hide();

    items[0]->trigger();
    const QImage unlabelled = Picture();
    EXPECT_NE(unlabelled, named) << "the name is no longer labelled";
    items[1]->trigger();
    const QImage coded = Picture();
    EXPECT_NE(coded, unlabelled);
    EXPECT_NE(coded, named);
    // A later drawing reads the table again and keeps the choice.
    map.BitBtn1Click();
    EXPECT_EQ(Picture(), coded);
}

TEST_F(PlanWindow, BadBaseAndPointFilesAndOneStationLinesGiveASoundPicture)
{
    // Every line with one station.
    for (const auto &entry : fs::directory_iterator(project))
        if (entry.path().string().find("-interp1.csv") != std::string::npos)
            fs::remove(entry.path());
    WritePlanDemoSurfaces(project, 1000);
    WriteBytes(project + "/base.lst", "East,North\r\n500100,7000400\r\nnot,numbers\r\n,\r\n");
    WriteBytes(project + "/junk.lst", "some words only\r\n");
    const std::string xyz = project + "/points.xyz";
    WriteBytes(xyz, "East,North,Value\r\n500050,7000300,1\r\ntext,here,x\r\n500200,7000500,2\r\n");
    TMainForm &form = Open();
    EXPECT_EQ(Plan().NodeCount(), 7);
    form.PlanMapCommands->LoadPlanBaseFiles();
    EXPECT_TRUE(form.PlanMapCommands->PlanBaseLoaded);
    EXPECT_EQ(form.Data->PlanPoints.points.size(), 1u);
    ui.ExpectDialog("open", xyz);
    AEMPlanMapForm->LoadXYZpoints1Click();
    EXPECT_EQ(form.Data->PointsToMap.size(), 2u);
    EXPECT_GT(Coloured(), 7);
    for (const auto &[line, nodes] : Plan().Points) {
        const PlanFrame frame = Frame();
        const int x = frame.Column(nodes[0].East), y = frame.Row(nodes[0].North);
        EXPECT_GE(x, 0);
        EXPECT_LE(x, Picture().width());
        EXPECT_GE(y, 0);
        EXPECT_LE(y, Picture().height());
    }
    AEMPlanMapForm->ClearXYZPoints1Click();
    EXPECT_TRUE(form.Data->PointsToMap.empty());
}

TEST_F(PlanWindow, BackgroundColourAndSectionLabelItems)
{
    TMainForm &form = Open();
    form.TabSheet4Colouring->GroupBoxPlanMap->ColorBoxPlanMapBG->SelectColour(0x00FFFF); // yellow
    AEMPlanMapForm->BitBtn1Click();
    EXPECT_EQ(Picture().pixel(Picture().width() - 1, Picture().height() - 1) & 0xFFFFFFu, 0xFFFF00u);
    form.CollectSettings();
    EXPECT_EQ(form.Settings->Int("PlanMap.BGColour"), 0x00FFFF);

    struct Case {
        QAction *item;
        bool *flag;
    } cases[] = {{form.ShowFilename1, &Globals.ShowFileName},
                 {form.PlanMapCommands->ShowLineDirectionArrows1, &Globals.ShowLineDir},
                 {form.PlanMapCommands->ShowLineEndCoordinates1, &Globals.ShowCoords}};
    for (const Case &c : cases) {
        ASSERT_TRUE(c.item->isEnabled());
        const bool before = c.item->isChecked();
        c.item->trigger();
        EXPECT_EQ(*c.flag, !before) << FromUi(c.item->objectName());
        c.item->trigger();
        EXPECT_EQ(*c.flag, before) << FromUi(c.item->objectName());
    }
}

TEST_F(PlanWindow, AnAnnotationSavedOnALineIsDrawnOnTheShownPlan)
{
    TMainForm &form = Open();
    AEMPlanMapForm->ShowAnnotationItem()->setChecked(true);
    AEMPlanMapForm->ShowAnnotation1Click();
    form.AnnotationCommands->CollectAnnotations();
    const QImage before = Picture().copy();

    // An ungrouped ellipse on a station of the central line (a circle on the plan), saved as the
    // editor saves it.
    const int central = form.View.CentralLine();
    AEMDataSet *ds = form.Data->GetDataSet(central);
    ASSERT_NE(ds, nullptr);
    const modelStation &st = ds->Section()->Stations[15];
    ds->Annotations->AddCopy(annot(form.Data->ItemText(central), st.Station,
                                   static_cast<int32_t>(st.SurfaceRL - 40), st.East, st.North, false, 2, 90,
                                   0, 0, 100, 100, 100, 1, 2, 0xFF00FF, 0x00FF00, "Target"));
    form.AnnotationCommands->AnnotationsSaved(central);
    ASSERT_EQ(form.Annotations->MemberCount(), 1);

    int changed = 0;
    for (int y = 0; y < Picture().height(); ++y)
        for (int x = 0; x < Picture().width(); ++x)
            changed += Picture().pixel(x, y) != before.pixel(x, y);
    EXPECT_GT(changed, 0) << "the plan was not drawn again with the annotation";

    // Hidden again: the picture is the one without it.
    AEMPlanMapForm->ShowAnnotationItem()->setChecked(false);
    AEMPlanMapForm->ShowAnnotation1Click();
    EXPECT_EQ(Picture(), before);
}

// The collected nodes of the current surface go into the file the user names, one row per node with
// the surface's number, and the file is offered in the table viewer.
TEST_F(PlanWindow, SavePointsWritesEveryCollectedNodeOfTheCurrentSurfaceAndOffersTheFile)
{
    WritePlanDemoSurfaces(project, 3, "-interp2.csv");
    TMainForm &form = Open();
    ASSERT_EQ(form.Data->ItemText(0), "L1000.cdi");
    auto *item = AEMPlanMapForm->findChild<QAction *>(QStringLiteral("SavePointstoCSV1"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    const auto viewers = [&form] { return form.findChildren<TCSVMainForm *>().size(); };
    struct Case {
        int surface;
        Answer open;
        const char *number; // the Surface column
        size_t rows;
        qsizetype viewers;
    };
    for (const Case c : {Case{0, Answer::Yes, "1", 7 * 30, 1}, Case{1, Answer::No, "2", 7 * 100, 1}}) {
        SCOPED_TRACE(c.surface);
        form.PanelIntSurfaceSelect->RadioGroup1->setItemIndex(c.surface);
        ASSERT_EQ(InterpLayer.Current, c.surface);
        const std::string out = project + "/points" + c.number + ".csv";
        ui.ExpectDialog("save", out);
        ui.ExpectQuestion("Open File in Tabrix?\r\n" + out, c.open);
        item->trigger();
        EXPECT_TRUE(ui.AllUsed());
        EXPECT_TRUE(ui.Texts("error").empty());
        EXPECT_EQ(ui.LastFileDialog().caption, "Save Interpretation Points");
        EXPECT_EQ(ui.LastFileDialog().defaultExtension, "csv");
        EXPECT_TRUE(ui.LastFileDialog().confirmOverwrite);
        // Every row ends in CR LF.
        std::vector<std::string> rows;
        const std::string text = ReadBytes(out);
        for (size_t at = 0, end = 0; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            rows.push_back(text.substr(at, end - at));
        ASSERT_GE(rows.size(), 2u);
        EXPECT_TRUE(text.ends_with("\r\n"));
        EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), rows.size());
        EXPECT_EQ(rows[0], "Line, Station, RL, East, North, EndPoint, Original, EndPointMode, Surface, "
                           "ResValue, Depth, Layer");
        // The first station of the first line: 60 m below its ground of 326.65 m, at its northing as
        // the section file gives it.
        EXPECT_EQ(rows[1], std::string("1000,500000,266.65,500000.0,7000000.2,0,1,0,") + c.number +
                               ",  10.00,  60.00,1");
        EXPECT_EQ(rows.size(), c.rows + 1);
        EXPECT_EQ(viewers(), c.viewers);
    }
}

// Nothing is written after a cancelled dialog or before the plan has collected its nodes; a target
// that cannot be written is reported with its name and nothing is offered.
TEST_F(PlanWindow, SavePointsWritesNothingWhenCancelledUncollectedOrUnwritable)
{
    TMainForm &form = Open();
    struct Case {
        const char *name;
        std::optional<std::string> target; // none: the dialog is cancelled
        bool collected;
        bool reported;
    } cases[] = {
        {"cancelled", std::nullopt, true, false},
        {"unwritable", project + "/no such folder/points.csv", true, true},
        {"not collected", project + "/points.csv", false, false},
    };
    const auto files = [this] {
        return std::distance(fs::directory_iterator(project), fs::directory_iterator());
    };
    const auto before = files();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        if (!c.collected)
            form.PlanMapCommands->ForgetCollectedData();
        ASSERT_EQ(Plan().PointsCollected, c.collected);
        ui.ExpectDialog("save", c.target);
        AEMPlanMapForm->SavePointstoCSV1Click(); // an offer would be a question nobody expects
        EXPECT_TRUE(ui.AllUsed());
        EXPECT_EQ(files(), before);
        const std::vector<std::string> errors = ui.Texts("error");
        ASSERT_EQ(errors.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_NE(errors[0].find("Error saving file: " + *c.target), std::string::npos) << errors[0];
        }
        EXPECT_EQ(form.findChildren<TCSVMainForm *>().size(), 0);
    }
}

// "Save View to MapInfo": the chosen name gives the picture (BMP or JPEG), its raster table and the
// colour bar's two files; a cancelled dialog or projection writes nothing and says nothing; a name
// with a double quote or a folder that cannot be written is reported and never followed by "Saved".
TEST_F(PlanWindow, SaveViewToMapInfoWritesThePictureAndTheColourBarWithTheirTables)
{
    TMainForm &form = Open();
    for (const char *name : {"SaveViewtoMapInfo1", "SaveAnnotation1"}) {
        auto *item = AEMPlanMapForm->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled()) << name;
    }
    const std::string clause = "CoordSys Earth Projection 8, 104, \"m\", 141, 0, 0.9996, 500000, 10000000";
    int projectionsAsked = 0;
    bool chooseProjection = true;
    form.PlanMapCommands->ChooseProjection = [&]() -> std::optional<std::string> {
        ++projectionsAsked;
        return chooseProjection ? std::optional<std::string>(clause) : std::nullopt;
    };
    const std::string out = project + "/out";
    fs::create_directory(out);
    const auto files = [&out] {
        std::set<std::string> names;
        for (const auto &entry : fs::directory_iterator(out))
            names.insert(entry.path().filename().string());
        return names;
    };
    struct Case {
        const char *name;
        std::optional<std::string> target; // none: the save dialog is cancelled
        bool projection;                   // OK in the projection chooser
        std::set<std::string> files;
        int asked;           // projections asked
        const char *message; // the error's start, or "Saved", or nothing
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, true, {}, 0, nullptr},
        {"projection cancelled", out + "/Plan.JPG", false, {}, 1, nullptr},
        {"jpeg",
         out + "/Plan.JPG",
         true,
         {"Plan.JPG", "Plan.tab", "Plan_colourbar.bmp", "Plan_colourbar.tab"},
         1,
         "Saved"},
        {"png",
         out + "/Other.png",
         true,
         {"Plan.JPG", "Plan.tab", "Plan_colourbar.bmp", "Plan_colourbar.tab", "Other.tab",
          "Other_colourbar.bmp", "Other_colourbar.tab"},
         1,
         "Saved"},
        {"quote",
         out + "/Pl\"an.bmp",
         true,
         {"Plan.JPG", "Plan.tab", "Plan_colourbar.bmp", "Plan_colourbar.tab", "Other.tab",
          "Other_colourbar.bmp", "Other_colourbar.tab"},
         0,
         "Unable to save image!\r\n"},
        {"no folder",
         out + "/gone/Plan.bmp",
         true,
         {"Plan.JPG", "Plan.tab", "Plan_colourbar.bmp", "Plan_colourbar.tab", "Other.tab",
          "Other_colourbar.bmp", "Other_colourbar.tab"},
         1,
         "Unable to save image!\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        projectionsAsked = 0;
        chooseProjection = c.projection;
        ui.ExpectDialog("save", c.target);
        AEMPlanMapForm->findChild<QAction *>(QStringLiteral("SaveViewtoMapInfo1"))->trigger();
        EXPECT_TRUE(ui.AllUsed());
        EXPECT_EQ(files(), c.files);
        EXPECT_EQ(projectionsAsked, c.asked);
        const std::vector<std::string> errors = ui.Texts("error"), messages = ui.Texts("message");
        if (!c.message) {
            EXPECT_TRUE(errors.empty() && messages.empty());
        } else if (std::string(c.message) == "Saved") {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(messages, std::vector<std::string>{"Saved"});
        } else {
            EXPECT_TRUE(messages.empty()) << "no \"Saved\" after a failure";
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].rfind(c.message + *c.target, 0), 0u) << errors[0];
        }
    }
    EXPECT_EQ(ui.LastFileDialog().defaultExtension, "bmp");
    EXPECT_EQ(ui.LastFileDialog().fileName, "MapImage");
    EXPECT_EQ(form.PlanMapCommands->PlanProjection, clause);
    const std::string tab = ReadBytes(out + "/Plan.tab");
    EXPECT_NE(tab.find("\r\n" + clause + "\r\n"), std::string::npos) << tab;
    EXPECT_TRUE(tab.ends_with("  RasterStyle 7 16777215\r\n")) << "white background";
    EXPECT_EQ(QImage(QString::fromStdString(out + "/Plan.JPG")).size(), Picture().size());
}

// GDAL reads the saved table: under its geotransform every line's end nodes lie within one pixel of
// where the map drew them.
TEST_F(PlanWindow, GdalPlacesTheSavedJpegSoThatEveryLineEndLiesWithinOnePixel)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdalinfo")).isEmpty())
        GTEST_SKIP() << "gdalinfo is not installed";
    TMainForm &form = Open();
    form.PlanMapCommands->ChooseProjection = [] {
        return std::optional<std::string>(
            "CoordSys Earth Projection 8, 104, \"m\", 141, 0, 0.9996, 500000, 10000000");
    };
    const std::string file = project + "/Plan.jpg";
    ui.ExpectDialog("save", file);
    AEMPlanMapForm->SaveViewtoMapInfo1Click();
    ASSERT_TRUE(ui.Saw("Saved"));
    QProcess gdal;
    gdal.start(QStringLiteral("gdalinfo"), {QStringLiteral("-json"), QString::fromStdString(file)});
    ASSERT_TRUE(gdal.waitForFinished(30000));
    const QJsonArray t =
        QJsonDocument::fromJson(gdal.readAllStandardOutput())[QStringLiteral("geoTransform")].toArray();
    ASSERT_EQ(t.size(), 6) << "no geotransform from the table";
    const PlanFrame frame = Frame();
    int ends = 0;
    for (const auto &[line, nodes] : Plan().Points) {
        for (const PlanNode *node : {&nodes.front(), &nodes.back()}) {
            // The pixel GDAL gives the node's position (no rotation terms).
            const double column = (node->East - t[0].toDouble()) / t[1].toDouble();
            const double row = (node->North - t[3].toDouble()) / t[5].toDouble();
            EXPECT_LE(std::abs(column - frame.Column(node->East)), 1.0) << line;
            EXPECT_LE(std::abs(row - frame.Row(node->North)), 1.0) << line;
            ++ends;
        }
    }
    EXPECT_EQ(ends, 14);
}
