// Every window fits a 1366 x 768 screen and opens inside the screen's available area, below the main
// window's menus and tool bar; the annotation editor centred on the main window.

#include "app/aemannotation.h"
#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/linetoolbar.h"
#include "app/linkcontroller.h"
#include "app/windowplacement.h"
#include "gridtool/mosvaneform.h"
#include "platform/ui/screenplacement.h"
#include "tests/app/windowfixture.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/ui/everyquestion.h"
#include "tests/support/ui/textroom.h"

#include <QAction>
#include <QApplication>
#include <QRect>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, AWindowIsMovedAndShrunkIntoTheAreaAndClearOfTheToolBar)
{
    const QRect area(0, 0, 1366, 728);
    const QMargins frame(4, 24, 4, 4);
    struct Case {
        const char *name;
        QRect window;
        int clearBelow;
        QRect placed;
        int leastHeight = 0;
    };
    const Case cases[] = {
        {"inside stays", QRect(100, 200, 400, 300), INT_MIN, QRect(100, 200, 400, 300)},
        {"below the screen comes up", QRect(100, 600, 400, 300), INT_MIN, QRect(100, 424, 400, 300)},
        {"right of the screen comes left", QRect(1200, 100, 400, 300), INT_MIN, QRect(962, 100, 400, 300)},
        {"left of and above the screen", QRect(-50, -10, 400, 300), INT_MIN, QRect(4, 24, 400, 300)},
        {"taller than the screen shrinks", QRect(10, 30, 400, 900), INT_MIN, QRect(10, 24, 400, 700)},
        {"wider than the screen shrinks", QRect(10, 30, 1500, 300), INT_MIN, QRect(4, 30, 1358, 300)},
        {"over the tool bar goes below it", QRect(10, 30, 400, 300), 80, QRect(10, 104, 400, 300)},
        {"below the tool bar stays", QRect(10, 200, 400, 300), 80, QRect(10, 200, 400, 300)},
        {"too tall for the room below the tool bar shrinks", QRect(10, 30, 400, 700), 80,
         QRect(10, 104, 400, 620)},
        {"but not below its least size", QRect(10, 30, 400, 700), 80, QRect(10, 44, 400, 680), 680},
        {"least size taller than the screen: its top inside", QRect(10, 300, 400, 900), INT_MIN,
         QRect(10, 24, 400, 800), 800},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlaceInside(c.window, frame, area, QSize(100, c.leastHeight), c.clearBelow), c.placed)
            << c.name;
}

class WindowPlacementOnScreen : public DemoWindowTest {};

TEST_F(WindowPlacementOnScreen, EveryWindowFitsTheSmallScreenAndOpensInsideTheAvailableArea)
{
    TMainForm &form = Start();
    // The windows reached from the menus, beside those made at start-up.
    form.findChild<QAction *>(QStringLiteral("Tabrix1"))->trigger();
    form.findChild<QAction *>(QStringLiteral("Memory1"))->trigger();
    {
        ScriptedInteraction ui;
        ui.ExpectDialog("open", std::string(KORVEL_FIXTURES) + "/none.grd");
        form.LinkCommands->MenuGeosoftGridClick();
    }
    // The grid tool at its tallest: with the sun dial.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *grids = qobject_cast<TMosvaneForm *>(window)) {
            QAction *sun = grids->findChild<QAction *>(QStringLiteral("SunAngleMenu1"));
            ASSERT_NE(sun, nullptr);
            sun->trigger();
            const QWidget *dial = grids->findChild<QWidget *>(QStringLiteral("ShapeSunAngle"));
            ASSERT_TRUE(dial && dial->isVisibleTo(grids));
        }
    // A changed minimum travels up the widgets one pass of the event loop at a time.
    for (int pass = 0; pass < 8; ++pass)
        QApplication::processEvents();
    // A plain window opened at the screen's corner, over the main window's menus.
    QWidget plain(nullptr, Qt::Window);
    plain.setGeometry(0, 0, 300, 200);
    plain.show();
    const QRect area = form.screen()->availableGeometry();
    const int toolBarBottom = form.ToolBar1->mapToGlobal(QPoint(0, form.ToolBar1->height())).y();
    int shown = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isWindow() || window->windowType() == Qt::Popup)
            continue;
        SCOPED_TRACE(window->metaObject()->className());
        const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
        // Room for a title bar and a desktop panel.
        EXPECT_LE(least.width(), 1366 - 20);
        EXPECT_LE(least.height(), 768 - 60);
        if (!window->isVisible() || window == &form)
            continue;
        ++shown;
        // The test's screen is small: a window whose least size is larger than it cannot be inside.
        const QRect g = window->geometry();
        EXPECT_GE(g.left(), area.left());
        EXPECT_GE(g.top(), area.top());
        if (least.width() <= area.width()) {
            EXPECT_LE(g.right(), area.right());
        }
        if (least.height() <= area.height()) {
            EXPECT_LE(g.bottom(), area.bottom());
        }
        // Below the tool bar, unless that would take it past the bottom of the screen.
        EXPECT_GE(g.top(), std::min(toolBarBottom, area.bottom() - g.height() - 10)); // less a frame
    }
    EXPECT_GE(shown, 4);
    EXPECT_GE(plain.y(), toolBarBottom);
    EXPECT_LE(plain.y(), toolBarBottom + 40) << "its frame's top just below the tool bar";
    EXPECT_EQ(plain.size(), QSize(300, 200));
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window != &form)
            window->close();
}

// F6 opens the annotation editor centred on the main window, wherever the main window stands (as far as
// the screen lets it, below the tool bar); moved by the user, it opens again where it was left.
class AnnotationEditorPlace : public DemoWindowTest {};

TEST_F(AnnotationEditorPlace, TheEditorOpensCentredOnTheMainWindow)
{
    ASSERT_EQ(SmallScreenMissing(), "");
    for (const QRect &place :
         {QRect(20, 20, 1300, 700), QRect(400, 200, 900, 520), QRect(10, 30, 800, 500)}) {
        SCOPED_TRACE("the main window at " + std::to_string(place.x()) + "," + std::to_string(place.y()));
        DestroyApplicationForms();
        TMainForm &form = Start();
        form.setGeometry(place);
        QApplication::setActiveWindow(&form);
        QTest::keyClick(&form, Qt::Key_F6);
        ASSERT_NE(AEMAnnotForm, nullptr);
        ASSERT_TRUE(AEMAnnotForm->isVisible()) << "F6 did not open the editor";
        ExpectQuestionOver(*AEMAnnotForm, form);
        EXPECT_GE(AEMAnnotForm->geometry().top(),
                  form.ToolBar1->mapToGlobal(QPoint(0, form.ToolBar1->height())).y());
        // Moved aside, closed and opened again.
        AEMAnnotForm->move(form.geometry().topLeft() + QPoint(30, 300));
        const QPoint left = AEMAnnotForm->pos();
        QTest::keyClick(&form, Qt::Key_F6);
        ASSERT_FALSE(AEMAnnotForm->isVisible());
        QTest::keyClick(&form, Qt::Key_F6);
        ASSERT_TRUE(AEMAnnotForm->isVisible());
        EXPECT_EQ(AEMAnnotForm->pos(), left);
        QTest::keyClick(&form, Qt::Key_F6);
    }
}

} // namespace
