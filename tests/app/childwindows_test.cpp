// The plan window, the annotation editor and the navigation palette reach their controllers by
// signals alone: each runs here with a stand-in for the main window that counts the display steps
// asked of it.

#include "app/aemannotation.h"
#include "app/aemplanmap.h"
#include "app/annotationcontroller.h"
#include "app/filetoolspage.h"
#include "app/helppage.h"
#include "app/imagebox.h"
#include "app/linetoolbar.h"
#include "app/navigationcontroller.h"
#include "app/planmapcontroller.h"
#include "app/planmapgroup.h"
#include "app/planpicture.h"
#include "app/sectionediting.h"
#include "app/sectionview.h"
#include "app/statusbarpanels.h"
#include "app/toolnavigation.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace {

// Runs three controllers against small real widgets and a host that implements SectionHost without
// drawing. Each test builds a CountingHost and a HostParts, hands the controller their widgets,
// state and callbacks, then works the child window through its own handlers or buttons. What comes
// back is read from signal spies, widget state, the shared data and the host's call counts. The
// controllers keep working on the host and parts during the test, so both are declared before the
// controller and destroyed after it.
class CountingHost : public SectionHost {
public:
    void SaveAndRedraw() override { ++calls["SaveAndRedraw"]; }
    void MarkAllSectionsForRedraw() override { ++calls["MarkAllSectionsForRedraw"]; }
    void RedrawView() override { ++calls["RedrawView"]; }
    void RefreshView(bool) override { ++calls["RefreshView"]; }
    void RedrawSection(int) override { ++calls["RedrawSection"]; }
    void ShowSectionPicture(int) override { ++calls["ShowSectionPicture"]; }
    // The two getters count nothing, so a controller may look at the data or the view and still
    // leave the call map empty.
    AEMData &LineData() override { return data; }
    SectionView &DisplayView() override { return view; }

    // Reading a step with operator[] adds it with a count of 0, so a test that checks empty() must
    // not have looked up a step before.
    std::map<std::string, int> calls;
    AEMData data;
    SectionView view;
};

// The window's share of what a controller is given: its menu, pages and the state it reads.
struct HostParts {
    QObject window;
    QMenu menu;
    // Members are initialised in the order they are declared, so menu has to stay above this line.
    QAction *labels = menu.addAction(QStringLiteral("Show Filename"));
    PlanMapGroup group;
    StatusBarPanels panels;
    LineToolBar toolBar;
    QTabWidget pages;
    std::string folder;
    bool closing = false;
    bool ready = true;
    uint32_t green = 0, red = 0;
    int32_t east = 0, north = 0;
    std::map<int32_t, MinMax> extents;
    // Starts as an empty map and not as a null pointer, so a controller finds a map behind the
    // pointer from the start.
    std::unique_ptr<AnnotMap> annotations = std::make_unique<AnnotMap>();
    SectionEditor editor;
};

TEST(ChildWindowSignals, ThePlanWindowReachesItsControllerWithoutTheMainWindow)
{
    CountingHost host;
    HostParts parts;
    TAEMPlanMapForm form;
    // The global pointer is set before the controller is built and cleared at the end of the test,
    // because the form is a local and the pointer would otherwise outlive it.
    AEMPlanMapForm = &form;
    PlanMapController plan(
        host, {&parts.menu, parts.labels, &parts.group, &parts.panels, &parts.toolBar, &parts.pages, nullptr},
        {parts.folder, parts.folder, parts.closing, parts.ready, parts.green, parts.red, parts.east,
         parts.north, parts.extents, parts.annotations, [](int) {}, [](const std::string &, bool) {}},
        &parts.window);
    ASSERT_FALSE(plan.IsShown());
    QSignalSpy pressed(&plan, &PlanMapController::MapPressed);

    // One point is put in first, so the empty list afterwards can only come from the click.
    host.data.PointsToMap.push_back({});
    form.ClearXYZPoints1Click();
    EXPECT_TRUE(host.data.PointsToMap.empty());

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the flag and the signal count can be read
    // at once. No release is sent, which leaves PlanLeftDown set.
    QCoreApplication::sendEvent(form.Image(), &press);
    EXPECT_TRUE(plan.PlanLeftDown);
    EXPECT_EQ(pressed.count(), 1);
    AEMPlanMapForm = nullptr;
}

TEST(ChildWindowSignals, TheAnnotationEditorReachesItsControllerWithoutTheMainWindow)
{
    CountingHost host;
    HostParts parts;
    QAction *offset = parts.menu.addAction(QStringLiteral("Text Offset"));
    QAction *overlap = parts.menu.addAction(QStringLiteral("Avoid Overlapping Text"));
    FileToolsPage tools;
    TAEMAnnotForm editor;
    AEMAnnotForm = &editor;
    AnnotationController annotations(host, {&parts.menu, parts.labels, offset, overlap, &tools},
                                     {parts.folder, parts.folder, parts.annotations,
                                      [&parts]() -> SectionEditor & { return parts.editor; }, [](int) {},
                                      [] {}},
                                     &parts.window);
    // Nothing is written into the working folder.
    annotations.AutoSaveAnnotationcsv1->setChecked(false);
    // The spy is in place before the editor opens, so it counts both the opening and the closing.
    QSignalSpy toggled(&annotations, &AnnotationController::EditorToggled);

    annotations.ToggleAnnotationEditor();
    ASSERT_TRUE(annotations.IsAnnotationEditorOpen());
    // Opening already redraws at least once. This count is the baseline that the close has to
    // exceed.
    const int saves = host.calls["SaveAndRedraw"];
    EXPECT_GE(saves, 1);

    // Typing starts the apply timer; the editor's own close (F6, its close button) closes it.
    editor.AnnotWidthEditKeyPress();
    EXPECT_TRUE(annotations.Timer1->isActive());
    editor.FormClose();
    EXPECT_FALSE(annotations.IsAnnotationEditorOpen());
    EXPECT_FALSE(annotations.View2->isChecked());
    EXPECT_GT(host.calls["SaveAndRedraw"], saves);
    ASSERT_EQ(toggled.count(), 2);
    // The second signal is the close, and its first argument is the new state, false.
    EXPECT_EQ(toggled.at(1).at(0).toBool(), false);
    AEMAnnotForm = nullptr;
}

TEST(ChildWindowSignals, TheNavigationPaletteReachesItsControllerWithoutTheMainWindow)
{
    CountingHost host;
    HostParts parts;
    QWidget window;
    QMenu view, project, exaggeration;
    ImageBox xScale, yScale;
    HelpPage help;
    bool viewChanged = false;
    NavigationController navigation(
        host,
        {&window, &view, &project, &parts.toolBar, &xScale, &yScale, &exaggeration, &help, &parts.pages},
        {parts.editor, parts.extents, viewChanged, parts.folder, [](int) {},
         [](int) -> SectionImage * { return nullptr; }},
        &window);
    TFormNavigation palette;
    // The palette's buttons are clicked only after this link. The palette is declared later than
    // the controller and is therefore destroyed first.
    navigation.LinkPalette(palette);
    QSignalSpy up(&navigation, &NavigationController::PageUpSections);
    QSignalSpy down(&navigation, &NavigationController::PageDownSections);
    QSignalSpy chosen(&navigation, &NavigationController::LineChosen);

    // Point comes last, so the click on button 11 that follows the loop is a real change from
    // Point to Pan, and the Point button has to come up.
    const std::pair<int, SectionTool> modes[] = {
        {10, SectionTool::Erase}, {11, SectionTool::Pan}, {9, SectionTool::Point}};
    for (const auto &[button, tool] : modes) {
        palette.ClickButton(button);
        EXPECT_EQ(parts.editor.Tool, tool) << button;
    }
    palette.ClickButton(11);
    EXPECT_TRUE(navigation.ToolButtonPan->isChecked());
    EXPECT_FALSE(navigation.ToolButtonPoint->isChecked());

    palette.ClickButton(5); // "Page Up Sections"
    palette.ClickButton(8); // "Page Down Sections"
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(down.count(), 1);

    // The line of least RL is chosen in the tool bar's list and reported.
    parts.toolBar.SetLines({"L1000", "L1010"});
    // The extents are filled after the controller was built, so it has to read the live map. Entry
    // 2 names L1010, which is item 1 of the list L1000, L1010.
    parts.extents[2].minLabel = "L1010";
    palette.ClickButton(15);
    EXPECT_EQ(parts.toolBar.CurrentLine(), 1);
    EXPECT_EQ(chosen.count(), 1);

    // With no line drawn the view buttons ask nothing of the sections.
    for (int button : {0, 1, 2, 3, 4, 6, 7, 12})
        palette.ClickButton(button);
    // The map covers the whole test, so the tool, page and line buttons clicked earlier asked no
    // display step of the host either.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(viewChanged);

    navigation.NavigationWindow1->trigger();
    EXPECT_TRUE(palette.isVisible());
    palette.ClickButton(17);
    EXPECT_FALSE(palette.isVisible());
}

} // namespace
