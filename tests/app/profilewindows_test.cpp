// The multi-profile and grid-sample windows on a copy of the demo project: reached from the View menu,
// filled by the main window, their settings pages bound to the panel records, their cursors, zoom and
// what they show for grids and components that are not there.

#include "app/aemgridsample.h"
#include "app/aeminterp.h"
#include "app/aemmultireviewprofile.h"
#include "app/appforms.h"
#include "app/linetoolbar.h"
#include "app/reviewcontroller.h"
#include "app/sectionimage.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartutils.h"
#include "core/ui/radiogroup.h"
#include "model/aeminterpdata.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "tests/app/windowfixture.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/ui/textroom.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

class ProfileWindows : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        StartHeadless(CopyDemo());
        ASSERT_FALSE(HasFatalFailure());
        line = MainForm->View.CentralLine();
        section = MainForm->Data->GetDataSet(line)->Section();
        ASSERT_NE(section->EMProfile, nullptr);
        multi = AEMMultiProfileForm;
        grids = AEMGridSampleForm;
    }
    void Trigger(const char *name, const char *shortcut)
    {
        QAction *item = MainForm->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(MainForm->ViewMenu->actions().contains(item));
        if (shortcut) {
            EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromLatin1(shortcut)));
        }
        item->trigger();
    }
    void MoveTo(int32_t station) { MoveOverStation(line, *section, station); }
    template <typename W> W *Find(QWidget *form, const char *name) const
    {
        W *w = form->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static size_t Points(const ChartData &c)
    {
        size_t n = 0;
        for (const ChartSeries &s : c.Series)
            n += s.Count();
        return n;
    }
    std::string GridPath(const char *name) const { return root + "/" + name; }
    // A grid of 10 m cells over the whole line, each cell's value its column.
    std::string GridOverLine(const char *name, double shiftEast = 0)
    {
        double e0 = 1e300, n0 = 1e300, e1 = -1e300, n1 = -1e300;
        for (const modelStation &s : section->Stations) {
            e0 = std::min(e0, double(s.East));
            e1 = std::max(e1, double(s.East));
            n0 = std::min(n0, double(s.North));
            n1 = std::max(n1, double(s.North));
        }
        const int cols = static_cast<int>((e1 - e0) / 10) + 5, rows = static_cast<int>((n1 - n0) / 10) + 5;
        EXPECT_TRUE(WriteGeosoftGrid(GridPath(name), cols, rows, e0 - 20 + shiftEast, n0 - 20, 10,
                                     [](int c, int) { return float(c); }));
        return GridPath(name);
    }

    int line = 0;
    ModelSection *section = nullptr;
    TAEMMultiProfileForm *multi = nullptr;
    TAEMGridSampleForm *grids = nullptr;
};

} // namespace

TEST_F(ProfileWindows, TheProfileWindowFillsItsPanelsAndFollowsThePage)
{
    Globals.Profiles[0].LinkStationRange = false;
    Globals.Profiles[2].Visible = false;
    Globals.Profiles[3].Visible = false;
    Trigger("EMProfilePlots1", "Ctrl+W");
    ASSERT_TRUE(multi->isVisible());
    EXPECT_EQ(multi->windowTitle(),
              QStringLiteral("Inversion Profile Review: Line ") + QString::fromStdString(section->LineName));
    const size_t channels = static_cast<size_t>(section->EMProfile->ChannelCount);
    ASSERT_GT(channels, 10u);
    // Every channel as a profile (with its model series beside it), one point per decay.
    const ChartData &first = multi->ProfileData()[0];
    EXPECT_EQ(first.Series.size(), 2 * channels);
    EXPECT_EQ(first.Series[1].Count(), section->EMProfile->Decays.size());
    EXPECT_GT(multi->ProfileChart(0)->graphCount(), 0);
    EXPECT_TRUE(multi->ProfileChart(1)->isVisibleTo(multi));
    EXPECT_FALSE(multi->ProfileChart(2)->isVisibleTo(multi));
    EXPECT_EQ(multi->ProfileChart(7), multi->ProfileChart(0));

    // The page shows panel 0; a new first channel refills every panel.
    auto *firstChannel = Find<QLineEdit>(multi, "EditFirstChannel");
    EXPECT_EQ(firstChannel->text(), QStringLiteral("1"));
    const uint64_t fills = multi->ProfileData()[1].Fills;
    firstChannel->setText(QStringLiteral("5"));
    Q_EMIT firstChannel->editingFinished();
    EXPECT_EQ(Globals.Profiles[0].FirstChannel, 5);
    EXPECT_EQ(multi->ProfileData()[0].Series.size(), 2 * (channels - 4));
    EXPECT_GT(multi->ProfileData()[1].Fills, fills);
    // Kept with the project's settings.
    MainForm->SaveSettings();
    EXPECT_EQ(MainForm->ReadProjectSetting("Profiles.0.FirstChannel"), "5");
    EXPECT_EQ(MainForm->ReadProjectSetting("Profiles.2.Visible"), "0");

    // Unchecking panel 2 hides its profile and decay charts; clearing "Show Decay Plots" the column.
    auto *panels = Find<QListWidget>(multi, "CheckListBoxTEMPanels");
    panels->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(Globals.Profiles[1].Visible);
    EXPECT_EQ(panels->currentRow(), 1);
    EXPECT_FALSE(multi->ProfileChart(1)->isVisibleTo(multi));
    EXPECT_FALSE(multi->GetDecayCharts()[1]->isVisibleTo(multi));
    EXPECT_TRUE(multi->GetDecayCharts()[0]->isVisibleTo(multi));
    Find<QCheckBox>(multi, "CheckBoxShowDecayPlots")->setChecked(false);
    EXPECT_FALSE(Find<QWidget>(multi, "GridPanel1")->isVisibleTo(multi));
}

// Each of the window's number edits holds a 16-bit setting: what the edit shows after typing is what
// the panel draws with and what the project keeps, never another number.
TEST_F(ProfileWindows, EveryNumberEditKeepsTheNumberItShows)
{
    Trigger("EMProfilePlots1", "Ctrl+W");
    ASSERT_TRUE(multi->isVisible());
    struct Field {
        const char *edit;
        int16_t Profile::*member;
    };
    const Field fields[] = {{"EditFirstChannel", &Profile::FirstChannel},
                            {"EditLastChannel", &Profile::LastChannel},
                            {"EditMultiStationWidth", &Profile::MultiStationWidth},
                            {"EditHighlightInterval", &Profile::HighlightInterval}};
    struct Typed {
        const char *keys, *shown;
    };
    const Typed typed[] = {
        {"40000", "4000"}, {"32767", "32767"}, {"32768", "3276"}, {"-5", "5"}, {"12x", "12"}};
    for (const Field &f : fields)
        for (const Typed &t : typed) {
            SCOPED_TRACE(std::string(f.edit) + " typed " + t.keys);
            auto *edit = Find<QLineEdit>(multi, f.edit);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(t.keys));
            EXPECT_EQ(edit->text(), QString::fromLatin1(t.shown));
            Q_EMIT edit->editingFinished();
            EXPECT_EQ(std::to_string(Globals.Profiles[0].*(f.member)), t.shown);
        }
}

TEST_F(ProfileWindows, TheSectionCursorDrivesTheDecaysMarkersAndZoom)
{
    Trigger("EMProfilePlots1", nullptr);
    multi->resize(1514, 815);
    const int32_t station = section->Stations[12].Station;
    MoveTo(station);
    EXPECT_EQ(multi->CursorStation, station);
    EXPECT_EQ(multi->DecayData()[0].Title, std::to_string(station));
    EXPECT_GT(Points(multi->DecayData()[0]), 0u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(multi->MarkerShown(i)) << i;
    EXPECT_EQ(multi->DrawStationCursor(nullptr), -99999);

    // The mouse over chart 3 hides its own marker; the others follow the nearest existing station.
    QCustomPlot *third = multi->ProfileChart(2);
    third->replot();
    const int x = static_cast<int>(third->xAxis->coordToPixel(section->Stations[20].Station + 0.5));
    multi->ChartProfile1MouseMove(third, x);
    EXPECT_EQ(multi->SourceChart, 3);
    // The window's cursor becomes the existing station the main window reviewed.
    EXPECT_EQ(multi->CursorStation, MainForm->ReviewCommands->CursorStation);
    EXPECT_NE(MainForm->ReviewCommands->CursorStation, station);
    EXPECT_FALSE(multi->MarkerShown(2));
    EXPECT_TRUE(multi->MarkerShown(0));

    // Zooming chart 3 zooms the other three to the same rectangle.
    for (QCustomPlot *p : multi->GetProfileCharts()) {
        p->resize(600, 150);
        p->replot();
    }
    const QRect r(150, 20, 200, 80);
    third->axisRect()->zoom(QRectF(r));
    multi->ChartProfile1Zoom(third, r);
    for (int i : {0, 1, 3}) {
        EXPECT_NEAR(multi->ProfileChart(i)->xAxis->range().lower, third->xAxis->range().lower, 1e-6) << i;
        EXPECT_NEAR(multi->ProfileChart(i)->xAxis->range().upper, third->xAxis->range().upper, 1e-6) << i;
    }
}

TEST_F(ProfileWindows, ComponentsThatAreNotThereGiveEmptyPanelsAndNoOtherSlot)
{
    Trigger("EMProfilePlots1", nullptr);
    // The component list is filled once, from the first line loaded.
    auto *components = Find<RadioGroup>(multi, "RadioGroupComponents");
    const QStringList firstItems = components->items();
    EXPECT_FALSE(firstItems.isEmpty());
    multi->SetComponents({"Q", "R"});
    EXPECT_EQ(components->items(), firstItems);

    // A panel of a component that no decay has is empty, and says nothing false.
    Globals.Profiles[0].Components = "NoSuchComponent";
    Globals.Component = "NoSuchComponent";
    MainForm->ReviewCommands->RefreshProfileWindow();
    EXPECT_EQ(Points(multi->ProfileData()[0]), 0u);

    // Choosing the third entry of the main window's list filters by it and keeps the one section slot.
    QComboBox *combo = MainForm->ToolBar1->ComboBoxComponents;
    combo->addItem(QStringLiteral("X"));
    combo->addItem(QStringLiteral("Y"));
    combo->setCurrentIndex(combo->count() - 1);
    EXPECT_EQ(Globals.Component, "Y");
    EXPECT_EQ(Globals.CurrentSlot, 0);
    EXPECT_EQ(MainForm->Data->GetDataSet(line)->Section(), section);
    MoveTo(section->Stations[3].Station); // the section is still reachable
    EXPECT_EQ(MainForm->ReviewCommands->CursorStation, section->Stations[3].Station);
}

TEST_F(ProfileWindows, TheGridSampleWindowSamplesItsGridsAndSaysWhatIsMissing)
{
    ScriptedInteraction ui;
    const std::string over = GridOverLine("over.grd"), far = GridOverLine("far.grd", 1e6);
    GridProfile &p0 = Globals.GridProfiles[0], &p1 = Globals.GridProfiles[1], &p2 = Globals.GridProfiles[2];
    p0.Visible = p1.Visible = p2.Visible = true;
    p0.Grids[0] = {1, "Over", {}, over, nullptr};
    p1.Grids[0] = {2, "Far", {}, far, nullptr};
    p2.Grids[1] = {1, "Missing", {}, GridPath("none.grd"), nullptr};
    Trigger("GridSamplePlots1", nullptr);
    ASSERT_TRUE(grids->isVisible());
    const ChartData &d0 = grids->ProfileData()[0];
    ASSERT_EQ(d0.Series.size(), 1u);
    EXPECT_EQ(d0.Series[0].Count(), section->Stations.size());
    EXPECT_EQ(d0.Title, "over");
    EXPECT_EQ(grids->ProfileData()[1].Title, "No grid of this panel covers the line");
    EXPECT_EQ(grids->ProfileData()[2].Title, "Grid file not found: " + GridPath("none.grd"));
    EXPECT_FALSE(grids->GetProfileCharts()[3]->isVisibleTo(grids));
    EXPECT_TRUE(ui.Texts("error").empty());

    // The page edits panel 0; a new grid file is sampled along the line shown at once.
    auto *edit = Find<QLineEdit>(grids, "EditGrid1");
    EXPECT_EQ(edit->text(), QString::fromStdString(over));
    EXPECT_EQ(Find<RadioGroup>(grids, "RadioGroupGrid1Axis")->itemIndex(), 1);
    const uint64_t fills = d0.Fills;
    edit->setText(QString::fromStdString(far));
    Q_EMIT edit->editingFinished();
    EXPECT_EQ(p0.Grids[0].file, far);
    EXPECT_GT(grids->ProfileData()[0].Fills, fills);
    EXPECT_EQ(grids->ProfileData()[0].Title, "No grid of this panel covers the line");
    MainForm->SaveSettings();
    EXPECT_EQ(MainForm->ReadProjectSetting("GridProfiles.0.Grid.0.file"), far);

    // The mouse over chart 2 hides its cursor line only.
    MoveTo(section->Stations[5].Station);
    EXPECT_EQ(grids->CursorStation, section->Stations[5].Station);
    QCustomPlot *second = grids->GetProfileCharts()[1];
    second->replot();
    grids->ChartProfile1MouseMove(
        second, static_cast<int>(second->xAxis->coordToPixel(section->Stations[8].Station + 0.5)));
    EXPECT_FALSE(grids->CursorShown(1));
    EXPECT_TRUE(grids->CursorShown(0));

    // Only panel 3 checked: it alone is shown.
    auto *panels = Find<QListWidget>(grids, "CheckListBoxTEMPanels");
    for (int i : {0, 1})
        panels->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(grids->GetProfileCharts()[2]->isVisibleTo(grids));
    EXPECT_FALSE(grids->GetProfileCharts()[0]->isVisibleTo(grids));
}

// Each of the three grid fields says how a grid is chosen; a double click asks for a grid file and
// gives it to the selected panel.
TEST_F(ProfileWindows, TheGridSampleWindowSaysHowItsGridsAreChosenAndTakesTheChoice)
{
    ScriptedInteraction ui;
    Trigger("GridSamplePlots1", nullptr);
    ASSERT_TRUE(grids->isVisible());
    const std::string over = GridOverLine("over.grd");
    struct Case {
        const char *edit;
        size_t grid;
    };
    for (const Case &c : {Case{"EditGrid1", 0}, Case{"EditGrid2", 1}, Case{"EditThirdGrid", 2}}) {
        SCOPED_TRACE(c.edit);
        auto *edit = Find<QLineEdit>(grids, c.edit);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_TRUE(edit->placeholderText().contains(QStringLiteral("Double click")));
        EXPECT_TRUE(edit->toolTip().contains(QStringLiteral("double click")));
        ui.ExpectDialog("open", over);
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), edit->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &click);
        EXPECT_TRUE(ui.AllUsed());
        EXPECT_EQ(FromUi(edit->text()), over);
        EXPECT_EQ(Globals.GridProfiles[0].Grids[c.grid].file, over);
    }
}

namespace {

// What a chart of the window draws: its points, and its title while the title shows.
size_t DrawnPoints(const QCustomPlot *chart)
{
    size_t n = 0;
    for (int i = 0; i < chart->graphCount(); ++i)
        n += static_cast<size_t>(chart->graph(i)->dataCount());
    return n;
}

QString ShownTitle(QCustomPlot *chart)
{
    const QCPTextElement *title = ChartTitle(chart, true);
    return title->visible() ? title->text() : QString();
}

} // namespace

// The window draws the line it shows as soon as a panel is ticked or a grid or setting of a panel
// changes, as a user works each control of its page, not first when the cursor reaches another line.
TEST_F(ProfileWindows, TheGridSampleWindowDrawsAtOnceWhatItsPanelsAreSetTo)
{
    ScriptedInteraction ui;
    const std::string over = GridOverLine("over.grd"), far = GridOverLine("far.grd", 1e6);
    for (GridProfile &panel : Globals.GridProfiles)
        panel.Visible = false;
    Trigger("GridSamplePlots1", nullptr);
    ASSERT_TRUE(grids->isVisible());
    const auto charts = grids->GetProfileCharts();
    auto *panels = Find<QListWidget>(grids, "CheckListBoxTEMPanels");
    auto *edit = Find<QLineEdit>(grids, "EditGrid1");
    auto *axis = Find<RadioGroup>(grids, "RadioGroupGrid1Axis");
    const auto doubleClick = [](QWidget *w) {
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &click);
    };
    const auto type = [](QLineEdit *e, const std::string &text) {
        e->selectAll();
        QTest::keyClicks(e, QString::fromStdString(text));
        Q_EMIT e->editingFinished();
    };
    const size_t stations = section->Stations.size();
    const struct Step {
        const char *what;
        std::function<void()> act;
        int chart;         // the chart looked at
        std::string title; // what its title says: the grid drawn, or why none is
        size_t points;
    } steps[] = {
        {"Panel 1 ticked", [&] { panels->item(0)->setCheckState(Qt::Checked); }, 0,
         "No grid chosen for this panel", 0},
        {"a grid chosen by a double click",
         [&] {
             ui.ExpectDialog("open", over);
             doubleClick(edit);
         },
         0, "No grid of this panel is on an axis: pick L or R for it", 0},
        {"its axis set to L", [&] { axis->button(1)->click(); }, 0, "over", stations},
        {"a grid typed that lies elsewhere", [&] { type(edit, far); }, 0,
         "No grid of this panel covers the line", 0},
        {"a grid typed that is not there", [&] { type(edit, GridPath("none.grd")); }, 0,
         "Grid file not found: " + GridPath("none.grd"), 0},
        {"the grid over the line typed again", [&] { type(edit, over); }, 0, "over", stations},
        {"Panel 2 ticked", [&] { panels->item(1)->setCheckState(Qt::Checked); }, 1,
         "No grid chosen for this panel", 0},
        {"Panel 1 ticked off and on",
         [&] {
             panels->item(0)->setCheckState(Qt::Unchecked);
             panels->item(0)->setCheckState(Qt::Checked);
         },
         0, "over", stations},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_TRUE(ui.AllUsed());
        QCustomPlot *chart = charts[static_cast<size_t>(step.chart)];
        EXPECT_TRUE(chart->isVisibleTo(grids));
        EXPECT_EQ(FromUi(ShownTitle(chart)), step.title);
        EXPECT_EQ(DrawnPoints(chart), step.points);
    }
    // The panel's options reach the drawn chart at once too.
    panels->setCurrentRow(0);
    Find<QCheckBox>(grids, "CheckBoxThick")->click();
    ASSERT_GT(charts[0]->graphCount(), 0);
    EXPECT_EQ(charts[0]->graph(0)->pen().width(), 3);
    Find<QCheckBox>(grids, "CheckBoxAutoScale")->click();
    type(Find<QLineEdit>(grids, "EditMinY"), "-30");
    type(Find<QLineEdit>(grids, "EditMaxY"), "900");
    EXPECT_DOUBLE_EQ(charts[0]->yAxis->range().lower, -30);
    EXPECT_DOUBLE_EQ(charts[0]->yAxis->range().upper, 900);
    EXPECT_EQ(DrawnPoints(charts[0]), stations);
}

// A panel or the decay plots shown after the window was filled, and the window opened after the cursor
// moved with the decay window open, show the line and the station under review at once.
TEST_F(ProfileWindows, WhatTheProfileWindowShowsLaterIsTheStationUnderReview)
{
    Globals.Profiles[2].Visible = false;
    Trigger("EMDecayShow", "Ctrl+E");
    const int32_t station = section->Stations[12].Station;
    MoveTo(station);
    Trigger("EMProfilePlots1", "Ctrl+W");
    ASSERT_TRUE(multi->isVisible());
    const auto decays = multi->GetDecayCharts();
    EXPECT_EQ(multi->DecayData()[0].Title, std::to_string(station)) << "opened";
    EXPECT_GT(DrawnPoints(decays[0]), 0u) << "opened";

    auto *decayPlots = Find<QCheckBox>(multi, "CheckBoxShowDecayPlots");
    auto *panels = Find<QListWidget>(multi, "CheckListBoxTEMPanels");
    decayPlots->click();
    ASSERT_FALSE(decayPlots->isChecked());
    const int32_t next = section->Stations[20].Station;
    MoveTo(next);
    panels->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(multi->ProfileChart(2)->isVisibleTo(multi));
    EXPECT_GT(DrawnPoints(multi->ProfileChart(2)), 0u) << "Panel 3 ticked";
    decayPlots->click();
    for (size_t k : {0u, 2u}) {
        SCOPED_TRACE("the decay plots shown: panel " + std::to_string(k + 1));
        EXPECT_TRUE(decays[k]->isVisibleTo(multi));
        EXPECT_EQ(multi->DecayData()[k].Title, std::to_string(next));
        EXPECT_GT(DrawnPoints(decays[k]), 0u);
    }
}

// A grid that is not there is named in its panel's title, however long its path: the path gives way in
// its folders, its start and the file's name kept, at the window's size and in a narrow window; the
// whole path shows on hover.
TEST_F(ProfileWindows, AMissingGridIsNamedWithItsFileNameWhole)
{
    ScriptedInteraction ui;
    const std::string folder = root + "/AEM_survey_northern_block_";
    const std::string missing = folder + std::string(150 - folder.size(), 'x') + "/grids/demo_tmi.grd";
    GridProfile &panel = Globals.GridProfiles[0];
    panel.Visible = true;
    panel.Grids[0] = {1, "TMI", {}, missing, nullptr};
    Trigger("GridSamplePlots1", nullptr);
    ASSERT_TRUE(grids->isVisible());
    QCustomPlot *chart = grids->GetProfileCharts()[0];
    const QString whole = QString::fromStdString("Grid file not found: " + missing);
    for (const int width : {1163, 700, 420}) {
        SCOPED_TRACE("the window " + std::to_string(width) + " px wide");
        grids->resize(width, 600);
        QApplication::processEvents();
        chart->replot();
        const QCPTextElement *title = ChartTitle(chart, false);
        ASSERT_NE(title, nullptr);
        ASSERT_TRUE(title->visible());
        const QString shown = title->text();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Grid file not found:"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("/demo_tmi.grd"))) << shown.toStdString();
        // Shortened in its folders: the line with the ellipsis begins with the path's start.
        const QString path = shown.mid(shown.lastIndexOf(QLatin1Char('\n')) + 1);
        const qsizetype cut = path.indexOf(QChar(0x2026));
        EXPECT_GT(cut, 0) << shown.toStdString();
        EXPECT_TRUE(QString::fromStdString(missing).startsWith(path.left(cut))) << shown.toStdString();
        const QFontMetrics metrics(title->font());
        for (const QString &row : shown.split(QLatin1Char('\n')))
            EXPECT_LE(metrics.horizontalAdvance(row), chart->width()) << row.toStdString();
        const QPoint at = title->outerRect().center();
        QHelpEvent hover(QEvent::ToolTip, at, chart->mapToGlobal(at));
        QApplication::sendEvent(chart, &hover);
        EXPECT_EQ(QString(QToolTip::text()).remove(QLatin1Char('\n')), whole)
            << QToolTip::text().toStdString();
        QToolTip::hideText();
    }
}

// The EM profile window shows its charts' tick labels apart at every size it can take, down to its
// least: its profiles and its decays, with a station under review.
TEST_F(ProfileWindows, TheProfileWindowsTickLabelsStandApartAtEverySizeItCanTake)
{
    Trigger("EMProfilePlots1", "Ctrl+W");
    ASSERT_TRUE(multi->isVisible());
    MoveTo(section->Stations[section->Stations.size() / 2].Station);
    const QSize least = multi->minimumSizeHint().expandedTo(multi->minimumSize());
    for (const QSize size : {least, QSize(least.width(), least.height() + 120),
                             QSize(least.width() + 300, least.height()), QSize(1044, 712)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        multi->resize(size);
        for (int pass = 0; pass < 4; ++pass)
            QApplication::processEvents();
        EXPECT_EQ(Lines(TickLabelsCut(*multi)), "");
        EXPECT_EQ(Lines(ChartTextsMeeting(*multi)), "");
    }
}

// The grid-sample window at its least size, one panel shown or all four: a missing grid's title names
// the file whole and keeps clear of the axes' labels, and the labels stand apart; the window cannot be
// made smaller than that.
TEST_F(ProfileWindows, TheGridSampleWindowAtItsLeastSizeShowsItsTextsWhole)
{
    ScriptedInteraction ui;
    const std::string folder = root + "/AEM_survey_northern_block_";
    const std::string missing = folder + std::string(150 - folder.size(), 'x') + "/grids/demo_tmi.grd";
    for (GridProfile &panel : Globals.GridProfiles)
        panel.Grids[0] = {1, "TMI", {}, missing, nullptr};
    Globals.GridProfiles[0].Visible = true;
    Trigger("GridSamplePlots1", nullptr);
    ASSERT_TRUE(grids->isVisible());
    for (const int shown : {1, 4}) {
        SCOPED_TRACE(std::to_string(shown) + " panels shown");
        for (int i = 0; i < 4; ++i)
            Globals.GridProfiles[static_cast<size_t>(i)].Visible = i < shown;
        grids->SyncPanelChecks();
        grids->ShowProfiles();
        grids->resize(1, 1);
        for (int pass = 0; pass < 4; ++pass)
            QApplication::processEvents();
        const QSize least = grids->size();
        EXPECT_EQ(least, grids->minimumSizeHint().expandedTo(grids->minimumSize()));
        EXPECT_EQ(Lines(TickLabelsCut(*grids)), "");
        EXPECT_EQ(Lines(ChartTextsMeeting(*grids)), "");
        for (int i = 0; i < shown; ++i) {
            QCustomPlot *chart = grids->GetProfileCharts()[static_cast<size_t>(i)];
            const QCPTextElement *title = ChartTitle(chart, false);
            ASSERT_NE(title, nullptr);
            EXPECT_TRUE(title->text().endsWith(QStringLiteral("/demo_tmi.grd")))
                << title->text().toStdString();
        }
    }
}
