// Every question of the program opens over the window it belongs to, wholly on the screen: over the
// window that asked, or over the main window where it is placed on the main window, whichever window is
// active and with a window that stays on top shown; never in the screen's corner under the tool bar.
// On the screen of a small laptop (1366 x 768), with the grid tool and the table viewer opened in the
// main program's process, whose windows the main window keeps on the screen.

#include "app/aeminterp.h"
#include "app/aemplanmap.h"
#include "app/annotationcontroller.h"
#include "app/colourrangepanel.h"
#include "app/linkcontroller.h"
#include "app/planmapcontroller.h"
#include "core/myutils_registry.h"
#include "core/ui/charttools.h"
#include "dataviewer/tabrixmainform.h"
#include "gridtool/mosvaneform.h"
#include "platform/ui/qtinteraction.h"
#include "tests/app/windowfixture.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/ui/everyquestion.h"
#include "tests/support/ui/shownmodal.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class QuestionPlacement : public DemoWindowTest {
protected:
    // The main window, the plan map that stays on top over its lower part, the grid tool with its
    // profile window (which stays on top too) and the table viewer, each where a user may have put it,
    // their middles apart. Sizes below a window's least size are its least size.
    TMainForm &OpenEveryProgram()
    {
        TMainForm &form = Start();
        form.setGeometry(20, 20, 1300, 700);
        {
            ScriptedInteraction ui;
            ui.ExpectDialog("open", std::string(KORVEL_FIXTURES) + "/none.grd");
            form.LinkCommands->MenuGeosoftGridClick();
        }
        grids = form.LinkCommands->GridTool;
        form.findChild<QAction *>(QStringLiteral("Tabrix1"))->trigger();
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *viewer = qobject_cast<TCSVMainForm *>(window))
                tables = viewer;
        plan = AEMPlanMapForm;
        if (grids == nullptr || tables == nullptr || plan == nullptr)
            return form;
        grids->setGeometry(10, 300, 740, 450);
        if (auto *profile = grids->findChild<QAction *>(QStringLiteral("MenuDrawProfile"))) {
            profile->setChecked(true);
            grids->MenuDrawProfileClick();
        }
        tables->setGeometry(320, 10, 1040, 560);
        plan->show();
        plan->setGeometry(260, 430, 1092, 300);
        return form;
    }

    TMosvaneForm *grids = nullptr;
    TCSVMainForm *tables = nullptr;
    TAEMPlanMapForm *plan = nullptr;
};

TEST_F(QuestionPlacement, EveryKindOfQuestionOpensOverTheWindowThatAsked)
{
    TMainForm &form = OpenEveryProgram();
    ASSERT_TRUE(grids && tables && plan);
    ASSERT_TRUE(grids->ProfileShowing());
    RealQuestions real;
    QWidget *const askers[] = {&form, plan, grids, tables};
    for (QWidget *asking : askers)
        ExpectEveryQuestionOver(*asking);
}

// The program's own dialogs stand over the window they are placed on, with and without the plan map
// (which stays on top) shown: the choosers of the main program over its main window, also when the plan
// map asks for one, those of the grid tool and of the table viewer over the window that asked.
TEST_F(QuestionPlacement, TheProgramsOwnDialogsOpenOverTheirWindow)
{
    TMainForm &form = OpenEveryProgram();
    ASSERT_TRUE(grids && tables && plan);
    RegWriteString("Startup.Recent", project, "Korvel");
    RealQuestions real;
    const auto action = [&form](const char *name) {
        return [&form, name] { form.findChild<QAction *>(QLatin1String(name))->trigger(); };
    };
    ChartTools *chart = tables->findChild<ChartTools *>();
    ASSERT_NE(chart, nullptr);
    const struct {
        const char *what;
        std::function<void()> open;
        QWidget *asking, *owner;
    } cases[] = {
        {"Select From List", action("SelectProject1"), &form, &form},
        {"Select Project Directory", action("MenuOpenDirectory"), &form, &form},
        {"Choose Projection/Datum", [&] { form.AnnotationCommands->ChooseAnnotationCoordSys(); }, &form,
         &form},
        {"Choose Projection/Datum asked by the plan map", [&] { form.PlanMapCommands->ChooseProjection(); },
         plan, &form},
        {"Set Ranges", action("MenuCTBarSetRange"), &form, &form},
        {"About", action("MenuAbout"), &form, &form},
        {"Print Help", [&] { form.findChild<QPushButton *>(QStringLiteral("ButtonPrintHelp"))->click(); },
         &form, &form},
        {"the grid tool's Line Label?", [&] { grids->MenuSaveProfilesClick(); }, grids, grids},
        {"the grid tool's About", [&] { grids->MenuAboutClick(); }, grids, grids},
        {"the table viewer's About", [&] { tables->MenuAboutClick(); }, tables, tables},
        {"the table viewer's chart editor", [&] { chart->MenuEditChartClick(); }, tables, tables},
    };
    for (const bool planShown : {true, false}) {
        plan->setVisible(planShown);
        for (const auto &c : cases) {
            // Only the plan map is hidden on purpose; every other window must be there to ask.
            if (c.asking == plan && !planShown)
                continue;
            SCOPED_TRACE(std::string(c.what) + (planShown ? " with" : " without") + " the plan map shown");
            ASSERT_TRUE(c.asking->isVisible()) << "no window showing to ask over";
            ExpectAskedOver(c.open, *c.asking, *c.owner);
        }
    }
}

// The file dialog's "replace the file?" stands over the file dialog, leaving its "Look in" row and
// the name typed to be read; the dialog itself over the window that asked.
TEST_F(QuestionPlacement, TheReplaceBoxOpensOverItsFileDialog)
{
    TMainForm &form = OpenEveryProgram();
    ASSERT_TRUE(plan != nullptr);
    const std::string existing = root + "/picture.png";
    std::ofstream(existing) << "taken";
    RealQuestions real;
    for (QWidget *asking : {static_cast<QWidget *>(&form), static_cast<QWidget *>(plan)}) {
        SCOPED_TRACE(std::string("asked by ") + asking->metaObject()->className());
        bool replaceAsked = false;
        const auto save = [this] {
            UserInteraction().SaveFile({"Save View To File", root, "", "PNG (*.png)", "png", true});
        };
        ExpectAskedOver(save, *asking, *asking);
        QApplication::setActiveWindow(asking);
        WhileModalShown(save, [&](QDialog &files) {
            auto *dialog = qobject_cast<QFileDialog *>(&files);
            ASSERT_NE(dialog, nullptr);
            // The name of a file that is there typed, and Enter pressed.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("picture.png"));
            replaceAsked =
                WhileModalShown([name] { QTest::keyClick(name, Qt::Key_Return); },
                                [&](QDialog &replace) {
                                    EXPECT_NE(qobject_cast<QMessageBox *>(&replace), nullptr);
                                    ExpectQuestionOver(replace, *dialog);
                                    const QWidget *lookIn =
                                        dialog->findChild<QWidget *>(QStringLiteral("lookInCombo"));
                                    ASSERT_NE(lookIn, nullptr);
                                    const QRect row(lookIn->mapToGlobal(QPoint(0, 0)), lookIn->size());
                                    EXPECT_FALSE(replace.frameGeometry().intersects(row))
                                        << "the replace box covers the \"Look in\" row";
                                });
        });
        EXPECT_TRUE(replaceAsked) << "no replace box showed";
    }
}

// F8 shows the range panel over the sections; the notice that a range typed there is not kept without
// the lock stands over the main window's middle, clear of the panel's "Min:" and "Max" rows it speaks of,
// wherever the main window stands: where the screen pushes the notice from the window's middle (the
// window at an edge of the screen, partly past it), the notice moves on to leave the rows to be read.
TEST_F(QuestionPlacement, TheNoticeOfATypedRangeLeavesTheRangePanelToBeRead)
{
    TMainForm &form = Start();
    const struct {
        const char *where;
        QRect geometry;
        bool histogram; // the panel taller, with its histogram
    } places[] = {
        {"at the screen's top left", QRect(20, 20, 1300, 700), false},
        {"against the screen's right edge", QRect(1366 - 1300, 20, 1300, 700), false},
        {"half past the screen's right edge", QRect(1366 - 650, 20, 1300, 700), false},
        {"half past the screen's right edge, low", QRect(1366 - 650, 20, 1300, 420), false},
        {"mostly past the screen's right edge, low", QRect(1366 - 400, 40, 1300, 420), false},
        {"at the screen's left edge, low", QRect(-560, 20, 1300, 420), false},
        {"at the screen's bottom edge", QRect(20, 420, 1300, 700), false},
        {"half past the screen's right edge, with the histogram", QRect(1366 - 650, 20, 1300, 700), true},
        {"at the screen's top left, with the histogram", QRect(20, 20, 1300, 700), true},
    };
    ColourRangePanel &panel = *form.PanelResRange;
    for (const auto &place : places) {
        SCOPED_TRACE(std::string("the main window ") + place.where);
        form.setGeometry(place.geometry);
        QApplication::setActiveWindow(&form);
        if (!panel.isVisible())
            QTest::keyClick(&form, Qt::Key_F8);
        ASSERT_TRUE(panel.isVisible()) << "F8 did not show the range panel";
        ASSERT_FALSE(panel.Locked());
        if (panel.HistogramChart->isVisible() != place.histogram)
            QTest::mouseClick(panel.ButtonHideShowHistogram, Qt::LeftButton);
        panel.MinResEdit->selectAll();
        QTest::keyClicks(panel.MinResEdit, QStringLiteral("2"));
        panel.MaxResEdit->selectAll();
        QTest::keyClicks(panel.MaxResEdit, QStringLiteral("300"));
        RealQuestions real;
        const auto row = [](std::initializer_list<const QWidget *> widgets) {
            QRect r;
            for (const QWidget *w : widgets)
                r |= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
            return r;
        };
        const QRect minRow = row({panel.LabelMinRes, panel.MinResEdit}),
                    maxRow = row({panel.LabelMaxRes, panel.MaxResEdit});
        const QRect screen = form.screen()->availableGeometry();
        bool notice = false;
        EXPECT_TRUE(WhileModalShown([&] { QTest::mouseClick(panel.ButtonResRangeApply, Qt::LeftButton); },
                                    [&](QDialog &shown) {
                                        notice =
                                            shown.windowTitle() == QStringLiteral("Section Colour Settings");
                                        const QRect framed = shown.frameGeometry();
                                        EXPECT_TRUE(screen.contains(framed))
                                            << "the notice leaves the screen";
                                        EXPECT_FALSE(framed.intersects((minRow | maxRow) & screen))
                                            << "the notice covers the \"Min:\" or \"Max\" row";
                                        // Where the middle of the window leaves them clear, it stands there.
                                        if (!QRect(QPoint(0, 0), framed.size())
                                                 .translated(form.frameGeometry().center() -
                                                             QRect(QPoint(0, 0), framed.size()).center())
                                                 .intersects(minRow | maxRow) &&
                                            screen.contains(form.frameGeometry()))
                                            ExpectQuestionOver(shown, form);
                                    }));
        EXPECT_TRUE(notice) << "the notice of the typed range did not show";
    }
}

} // namespace
