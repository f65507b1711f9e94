// The plan window and the annotation editor reach their controllers by signals alone: each runs here
// with a stand-in for the main window that counts the display steps asked of it.

#include "app/aemannotation.h"
#include "app/aemplanmap.h"
#include "app/annotationcontroller.h"
#include "app/filetoolspage.h"
#include "app/linetoolbar.h"
#include "app/planmapcontroller.h"
#include "app/planmapgroup.h"
#include "app/planpicture.h"
#include "app/sectionediting.h"
#include "app/sectionview.h"
#include "app/statusbarpanels.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTabWidget>

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace {

class CountingHost : public SectionHost {
public:
    void SaveAndRedraw() override { ++calls["SaveAndRedraw"]; }
    void MarkAllSectionsForRedraw() override { ++calls["MarkAllSectionsForRedraw"]; }
    void RedrawView() override { ++calls["RedrawView"]; }
    void RefreshView(bool) override { ++calls["RefreshView"]; }
    void RedrawSection(int) override { ++calls["RedrawSection"]; }
    void ShowSectionPicture(int) override { ++calls["ShowSectionPicture"]; }
    AEMData &LineData() override { return data; }
    SectionView &DisplayView() override { return view; }

    std::map<std::string, int> calls;
    AEMData data;
    SectionView view;
};

// The window's share of what a controller is given: its menu, pages and the state it reads.
struct HostParts {
    QObject window;
    QMenu menu;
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
    std::unique_ptr<AnnotMap> annotations = std::make_unique<AnnotMap>();
    SectionEditor editor;
};

TEST(ChildWindowSignals, ThePlanWindowReachesItsControllerWithoutTheMainWindow)
{
    CountingHost host;
    HostParts parts;
    TAEMPlanMapForm form;
    AEMPlanMapForm = &form;
    PlanMapController plan(
        host, {&parts.menu, parts.labels, &parts.group, &parts.panels, &parts.toolBar, &parts.pages, nullptr},
        {parts.folder, parts.folder, parts.closing, parts.ready, parts.green, parts.red, parts.east,
         parts.north, parts.extents, parts.annotations, [](int) {}},
        &parts.window);
    ASSERT_FALSE(plan.IsShown());
    QSignalSpy pressed(&plan, &PlanMapController::MapPressed);

    host.data.PointsToMap.push_back({});
    form.ClearXYZPoints1Click();
    EXPECT_TRUE(host.data.PointsToMap.empty());

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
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
    QSignalSpy toggled(&annotations, &AnnotationController::EditorToggled);

    annotations.ToggleAnnotationEditor();
    ASSERT_TRUE(annotations.IsAnnotationEditorOpen());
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
    EXPECT_EQ(toggled.at(1).at(0).toBool(), false);
    AEMAnnotForm = nullptr;
}

} // namespace
