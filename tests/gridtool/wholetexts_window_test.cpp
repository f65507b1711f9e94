// The grid tool on a copy of the real grids, on a screen of 1366 x 768: on its own, as its program opens
// it, and as the main program opens it on a grid; each of its pages and the windows and dialogs of its
// menus. No text shows cut, and each automatic plot shows its points whole.

#include "core/ui/chartlib.h"
#include "core/ui/chartutils.h"
#include "core/ui/setranges.h"
#include "grids/griddatadb.h"
#include "gridtool/gridpanel.h"
#include "gridtool/mosvane_multiprofileform.h"
#include "gridtool/mosvaneform.h"
#include "gridtool/mosvaneform_controls.h"
#include "platform/uitext.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/support/ui/textroom.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QListWidget>
#include <QRect>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class MosvaneWholeTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string missing = SmallScreenMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        const fs::path real(KORVEL_REALDATA);
        if (!fs::exists(real / "geosoft_grd"))
            GTEST_SKIP() << "no real-data folder at " << KORVEL_REALDATA;
        previous_ = qgetenv("KORVEL_SETTINGS_DIR");
        qputenv("KORVEL_SETTINGS_DIR", QByteArray::fromStdString(settings_.Path()));
        // A survey's folder deep in a long path.
        folder_ = grids_ / std::string(150, 'm');
        fs::create_directory(folder_);
        for (const char *sub : {"geosoft_grd", "ers"})
            for (const auto &entry : fs::directory_iterator(real / sub))
                if (entry.is_regular_file() && entry.path().extension() != ".log")
                    fs::copy_file(entry.path(), fs::path(folder_) / entry.path().filename());
    }
    void TearDown() override { qputenv("KORVEL_SETTINGS_DIR", previous_); }

    void ExpectWhole(QWidget &window, const std::string &name)
    {
        for (const std::string &cut : CutTextsAndSymbols(window))
            if (reported_.insert(cut).second)
                ADD_FAILURE() << name << ": " << cut;
    }

    TempFolder settings_;
    TempFolder grids_;
    std::string folder_;
    QByteArray previous_;
    std::set<std::string> reported_;
};

// As its program opens it (maximised), on a folder whose name is long: the folder, every grid, one grid,
// then with the histogram, the colour bar and the sun dial its View menu shows.
TEST_F(MosvaneWholeTexts, OnItsOwnOnTheRealGrids)
{
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, std::vector<std::string>{folder_});
    form.show();
    QApplication::processEvents();
    ExpectWhole(form, "the folder");
    form.FileListBox1()->selectAll();
    QApplication::processEvents();
    ExpectWhole(form, "every grid");
    form.FileListBox1()->clearSelection();
    form.FileListBox1()->setCurrentRow(0);
    QApplication::processEvents();
    ExpectWhole(form, "one grid");
    for (const char *name : {"ViewHistogram1", "ViewColourBar1", "SunAngleMenu1"}) {
        QAction *view = form.findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(view, nullptr) << name;
        view->trigger();
        QApplication::processEvents();
        ExpectWhole(form, name);
    }
}

// The Grid Profile window as it opens (1048 x 716) over every grid of the long-named folder, a profile
// dragged across the first: one chart a grid, each titled with its grid's path shortened at its start so
// that the file name shows, the whole path on hover over the title; no text, tick label or point cut.
TEST_F(MosvaneWholeTexts, TheGridProfileWindowOnEveryGrid)
{
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, std::vector<std::string>{folder_});
    form.show();
    QApplication::processEvents();
    form.FileListBox1()->selectAll();
    QApplication::processEvents();
    form.Controls().MenuDrawProfile->setChecked(true);
    form.MenuDrawProfileClick();
    ASSERT_TRUE(form.ProfileShowing());
    ASSERT_FALSE(form.DisplayedPanels().empty());
    GridPanel *first = form.DisplayedPanels().front();
    const GridDataDB &grid = *first->Grid();
    const int y = grid.ImageHeight / 2;
    form.ImageMouseDown(first, Qt::LeftButton, grid.ImageWidth / 10, y);
    form.ImageMouseUp(first, Qt::LeftButton, grid.ImageWidth * 9 / 10, y);
    TMultiProfileForm &window = *form.ProfileWindow();
    QApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(1048, 716));
    ASSERT_GE(window.Charts().size(), 2u);
    ASSERT_EQ(window.Charts().size(), form.DisplayedPanels().size());
    for (size_t i = 0; i < window.Charts().size(); ++i) {
        QCustomPlot *chart = window.Charts()[i];
        chart->replot();
        const QCPTextElement *title = ChartTitle(chart, false);
        ASSERT_NE(title, nullptr);
        const QString whole = ToUi(form.DisplayedPanels()[i]->Grid()->FileName);
        SCOPED_TRACE(whole.toStdString());
        ASSERT_TRUE(whole.startsWith(ToUi(folder_)));
        const QString name = whole.mid(whole.lastIndexOf(QLatin1Char('/')) + 1);
        EXPECT_TRUE(title->text().endsWith(name)) << title->text().toStdString();
        // Shortened in its folders: its start kept before the ellipsis.
        const qsizetype cut = title->text().indexOf(QChar(0x2026));
        EXPECT_GE(cut, 0) << title->text().toStdString();
        EXPECT_TRUE(whole.startsWith(title->text().left(cut))) << title->text().toStdString();
        EXPECT_LE(QFontMetrics(title->font()).horizontalAdvance(title->text()), chart->width());
        const QPoint at = title->outerRect().center();
        QHelpEvent hover(QEvent::ToolTip, at, chart->mapToGlobal(at));
        QApplication::sendEvent(chart, &hover);
        // The tip holds the whole path, broken into lines (after its separators where it can) that fit
        // the screen: the tip lies wholly on it.
        EXPECT_EQ(QString(QToolTip::text()).remove(QLatin1Char('\n')), whole);
        const QWidget *tip = nullptr;
        for (const QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("QTipLabel"))
                tip = w;
        ASSERT_NE(tip, nullptr);
        const QRect screen = chart->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(tip->frameGeometry()))
            << "tip " << tip->frameGeometry().width() << " x " << tip->frameGeometry().height() << " at "
            << tip->x() << "," << tip->y();
        EXPECT_TRUE(QToolTip::text().endsWith(QLatin1Char('\n') + name) ||
                    QToolTip::text().endsWith(QLatin1Char('/') + name))
            << "the file name is broken: " << QToolTip::text().toStdString();
        QToolTip::hideText();
    }
    ExpectWhole(window, "Grid Profile");
    for (const std::string &cut : TickLabelsCut(window))
        ADD_FAILURE() << "Grid Profile: " << cut;
}

} // namespace
