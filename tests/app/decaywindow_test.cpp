// The decay review window on a copy of the demo project: reached from the View menu, fed by the mouse
// over a section, stepped by key, with its tau fit, axis locks and what it says when data is missing.

#include "app/aemgridsample.h"
#include "app/aeminterp.h"
#include "app/aemmultireviewprofile.h"
#include "app/aemreviewdecay.h"
#include "app/appforms.h"
#include "app/helppage.h"
#include "app/reviewcontroller.h"
#include "app/sectionimage.h"
#include "core/ui/chartlib.h"
#include "model/aeminterpdata.h"
#include "model/emprofile.h"
#include "model/modelsection.h"
#include "tests/app/windowfixture.h"
#include "tests/support/killedwriters.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/ui/textroom.h"
#include "tests/support/ui/typing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRectF>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

QStringList Items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList Numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

class DecayWindow : public WindowTest {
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
        ASSERT_GT(section->EMProfile->Decays.size(), 10u);
        form = AEMDecayForm;
    }
    // The View menu's item, as a user reaches it.
    void OpenFromMenu()
    {
        QAction *item = MainForm->findChild<QAction *>(QStringLiteral("EMDecayShow"));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(MainForm->ViewMenu->actions().contains(item));
        EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
        item->trigger();
        ASSERT_TRUE(form->isVisible());
    }
    // A mouse move over the section at the station's column.
    void MoveTo(int32_t station) { MoveOverStation(line, *section, station); }
    int32_t StationAt(size_t i) const { return section->Stations[i].Station; }

    int line = 0;
    ModelSection *section = nullptr;
    TAEMDecayForm *form = nullptr;
    // A control of the window by its name.
    template <typename W> W *Find(const char *name) const
    {
        W *w = form->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

} // namespace

TEST_F(DecayWindow, TauChannelLists)
{
    struct Case {
        int channels;
        QStringList from, to;
    } cases[] = {{20, Numbers(1, 19), Numbers(2, 20)},
                 {2, {QStringLiteral("1")}, {QStringLiteral("2")}},
                 {1, {}, {}},
                 {0, {}, {}}};
    for (const Case &c : cases) {
        form->SetChannelCount(c.channels);
        EXPECT_EQ(Items(Find<QComboBox>("ComboBoxTauFrom")), c.from) << c.channels;
        EXPECT_EQ(Items(Find<QComboBox>("ComboBoxTauTo")), c.to) << c.channels;
        EXPECT_EQ(form->ChannelCount(), c.channels);
    }
    // The chosen channels stay while the lists still hold them.
    form->SetChannelCount(20);
    Find<QComboBox>("ComboBoxTauFrom")->setCurrentIndex(2);
    Find<QComboBox>("ComboBoxTauTo")->setCurrentIndex(15);
    form->SetChannelCount(10);
    EXPECT_EQ(Find<QComboBox>("ComboBoxTauFrom")->currentText(), QStringLiteral("3"));
    EXPECT_EQ(Find<QComboBox>("ComboBoxTauTo")->currentIndex(), -1);
}

TEST_F(DecayWindow, MouseMovesFeedTheWindowOncePerStation)
{
    // Hidden, the window is not fed.
    MoveTo(StationAt(5));
    EXPECT_EQ(form->DecayChart().Fills, 0u);
    OpenFromMenu();
    EXPECT_EQ(form->ChannelCount(), 30);
    EXPECT_EQ(Items(Find<QComboBox>("ComboBoxTauFrom")), Numbers(1, 29));

    MoveTo(StationAt(10));
    EXPECT_EQ(MainForm->ReviewCommands->CursorStation, StationAt(10));
    const uint64_t fills = form->DecayChart().Fills;
    EXPECT_EQ(form->DecayChart().Title, std::to_string(StationAt(10)));
    EXPECT_EQ(form->DecayChart().Series[0].Count(), 30u);
    EXPECT_EQ(form->windowTitle(),
              QStringLiteral("Inversion Decay Review: Line ") + QString::fromStdString(section->LineName));
    EXPECT_EQ(Find<QLineEdit>("EditMaxRes")->text(),
              QString::number(static_cast<long long>(section->MaxRes)));
    EXPECT_TRUE(Find<QPlainTextEdit>("MemoDecay")
                    ->toPlainText()
                    .startsWith(QStringLiteral("STATION: ") + QString::number(StationAt(10))));
    EXPECT_TRUE(Find<QPlainTextEdit>("MemoModel")->toPlainText().startsWith(QStringLiteral("Station: ")));
    EXPECT_EQ(form->ModelChart().Title, std::to_string(StationAt(10)));
    EXPECT_GE(form->ModelChart().Series[0].Count(), 2u);
    EXPECT_TRUE(form->MissingText().isEmpty());

    MoveTo(StationAt(10));
    EXPECT_EQ(form->DecayChart().Fills, fills); // the same station: no refill
    MoveTo(StationAt(11));
    EXPECT_EQ(form->DecayChart().Fills, fills + 1);
    EXPECT_EQ(form->DecayChart().Title, std::to_string(StationAt(11)));
}

TEST_F(DecayWindow, TauFitFollowsTheChosenChannels)
{
    OpenFromMenu();
    MoveTo(StationAt(20));
    Find<QCheckBox>("CheckBoxTau")->click();
    EXPECT_TRUE(Find<QComboBox>("ComboBoxTauFrom")->isEnabled());
    EXPECT_FALSE(Find<QLabel>("LabelTau")->isHidden());
    Find<QComboBox>("ComboBoxTauFrom")->setCurrentText(QStringLiteral("3"));
    Find<QComboBox>("ComboBoxTauTo")->setCurrentText(QStringLiteral("10"));

    const EMDecay *own = nullptr;
    for (const EMDecay &d : section->EMProfile->Decays)
        if (d.Station == StationAt(20))
            own = &d;
    ASSERT_NE(own, nullptr);
    EMDecay expected = *own;
    ASSERT_TRUE(expected.ComputeTau(2, 9, section->EMProfile->Times));
    ASSERT_NE(expected.Tau, 0);
    char label[32];
    std::snprintf(label, sizeof label, "Tau: %5.2f", double(expected.TauAlt));
    EXPECT_EQ(Find<QLabel>("LabelTau")->text(), QString::fromLatin1(label));
    // The fuchsia segment joins the first fit's end channels.
    const ChartSeries &tau = form->TauChart().Series[0];
    ASSERT_EQ(tau.Count(), 2u);
    EXPECT_EQ(tau.X[0], section->EMProfile->Times[size_t(expected.ChFrom - 1)].time);
    EXPECT_EQ(tau.X[1], section->EMProfile->Times[size_t(expected.ChTo - 1)].time);
    EXPECT_EQ(tau.PointColours[0], 0xFF00FFu);
    // The line's own decay holds the fit: the section's time-constant read-out shows it.
    EXPECT_EQ(section->EMProfile->GetStationTau(StationAt(20)), expected.TauAlt);

    // A station with a decay shorter than the range: the window says so instead of fitting.
    EMDecay *shorter = &section->EMProfile->Decays[40];
    ASSERT_NE(shorter->Station, StationAt(20));
    shorter->Samples.resize(5);
    MainForm->ReviewCommands->FeedReviewWindows(shorter->Station, line);
    EXPECT_TRUE(Find<QLabel>("LabelTau")->text().isEmpty());
    EXPECT_EQ(form->TauChart().Series[0].Count(), 0u);
    EXPECT_TRUE(form->MissingText().contains(QStringLiteral("5 channels")));

    // Switched off: the fit goes.
    MoveTo(StationAt(20));
    Find<QCheckBox>("CheckBoxTau")->click();
    EXPECT_EQ(form->TauChart().Series[0].Count(), 0u);
    EXPECT_FALSE(Find<QComboBox>("ComboBoxTauTo")->isEnabled());
}

TEST_F(DecayWindow, MissingDataIsSaid)
{
    OpenFromMenu();
    Find<QCheckBox>("CheckBoxTau")->click();
    Find<QComboBox>("ComboBoxTauFrom")->setCurrentText(QStringLiteral("3"));
    Find<QComboBox>("ComboBoxTauTo")->setCurrentText(QStringLiteral("10"));
    MoveTo(StationAt(3));
    ASSERT_EQ(form->TauChart().Series[0].Count(), 2u);

    // A station without a decay: empty decay charts, and no fit left over from the previous station.
    eMProfile &profile = *section->EMProfile;
    const int32_t station = StationAt(4);
    std::erase_if(profile.Decays, [&](const EMDecay &d) { return d.Station == station; });
    profile.SortByStation();
    MoveTo(station);
    EXPECT_EQ(form->DecayChart().Series[0].Count(), 0u);
    EXPECT_EQ(form->TauChart().Series[0].Count(), 0u);
    EXPECT_TRUE(Find<QLabel>("LabelTau")->text().isEmpty());
    EXPECT_EQ(form->MissingText(), QStringLiteral("No decay at station ") + QString::number(station));

    // Not-a-number and zero values draw without a crash.
    profile.Decays[6].Samples[0].observed = std::numeric_limits<float>::quiet_NaN();
    profile.Decays[6].Samples[1].observed = 0;
    MoveTo(profile.Decays[6].Station);
    EXPECT_EQ(form->DecayChart().Series[0].Count(), 30u);

    // A line whose ".tem" holds no decays for it.
    profile.Decays.clear();
    profile.SortByStation();
    MoveTo(StationAt(8));
    EXPECT_EQ(form->MissingText(),
              QStringLiteral("No EM decays for line ") + QString::fromStdString(section->LineName));
}

TEST_F(DecayWindow, KeysStepTheCursorStation)
{
    OpenFromMenu();
    MoveTo(StationAt(10));
    MainForm->ReviewCommands->FormKeyPress(QLatin1Char('.'));
    EXPECT_EQ(MainForm->ReviewCommands->CursorStation, StationAt(11));
    MainForm->ReviewCommands->FormKeyPress(QLatin1Char(','));
    EXPECT_EQ(MainForm->ReviewCommands->CursorStation, StationAt(10));
    // The arrow keys of the decay window step the same way.
    form->FormKeyDown(Qt::Key_Right);
    EXPECT_EQ(MainForm->ReviewCommands->CursorStation, StationAt(11));
    form->FormKeyDown(Qt::Key_Left);
    EXPECT_EQ(MainForm->ReviewCommands->CursorStation, StationAt(10));

    // At the last station a step forward keeps it, and the window is not refilled.
    const int32_t lastStation = section->Stations.back().Station;
    MoveTo(lastStation);
    const uint64_t fills = form->DecayChart().Fills;
    MainForm->ReviewCommands->FormKeyPress(QLatin1Char('.'));
    EXPECT_EQ(MainForm->ReviewCommands->CursorStation, lastStation);
    EXPECT_EQ(form->DecayChart().Fills, fills);

    // With no review window open nothing steps.
    form->hide();
    MainForm->ReviewCommands->FormKeyPress(QLatin1Char(','));
    EXPECT_EQ(MainForm->ReviewCommands->CursorStation, lastStation);
}

// Esc opens a review window as its menu item does, linked to the sections: the decay window's arrow
// keys and a station picked in the profile windows move the cursor station.
TEST_F(DecayWindow, EscOpensEachReviewWindowLinkedToTheSections)
{
    QListWidget *esc = MainForm->TabSheetHelp->CheckListBoxEscKey;
    ASSERT_EQ(esc->count(), 5);
    struct Case {
        int item; // of the Esc list: 1 "Profile View", 3 "Decay Plot", 4 "Grid Profile View"
        QWidget *window;
        std::function<void(int32_t)> pick; // the window asks for the station
    };
    const std::vector<Case> cases = {
        {3, AEMDecayForm, [this](int32_t) { form->FormKeyDown(Qt::Key_Right); }},
        {1, AEMMultiProfileForm, [](int32_t s) { Q_EMIT AEMMultiProfileForm->StationPicked(s); }},
        {4, AEMGridSampleForm, [](int32_t s) { Q_EMIT AEMGridSampleForm->StationPicked(s); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_NE(c.window, nullptr);
        for (int i = 0; i < esc->count(); ++i)
            esc->item(i)->setCheckState(i == c.item ? Qt::Checked : Qt::Unchecked);
        MainForm->EscapeKey();
        ASSERT_TRUE(c.window->isVisible());
        MoveTo(StationAt(10));
        c.pick(StationAt(11));
        EXPECT_EQ(MainForm->ReviewCommands->CursorStation, StationAt(11));
        MainForm->EscapeKey();
        EXPECT_FALSE(c.window->isVisible());
    }
}

TEST_F(DecayWindow, AxisLocksAndLimits)
{
    OpenFromMenu();
    MoveTo(StationAt(10));
    Find<QLineEdit>("EditMinY")->setText(QStringLiteral("1"));
    Find<QLineEdit>("EditMaxY")->setText(QStringLiteral("1000"));
    Find<QCheckBox>("CBLockAll")->click();
    for (QCheckBox *box : {Find<QCheckBox>("CBMaxY"), Find<QCheckBox>("CBMinY"), Find<QCheckBox>("CBMaxX"),
                           Find<QCheckBox>("CBMinX")})
        EXPECT_TRUE(box->isChecked());
    QCPRange y = form->Chart(1)->yAxis->range();
    EXPECT_DOUBLE_EQ(y.lower, 1);
    EXPECT_DOUBLE_EQ(y.upper, 1000);
    // Cleared, all limits follow the data again.
    Find<QCheckBox>("CBLockAll")->click();
    for (QCheckBox *box : {Find<QCheckBox>("CBMaxY"), Find<QCheckBox>("CBMinY"), Find<QCheckBox>("CBMaxX"),
                           Find<QCheckBox>("CBMinX")})
        EXPECT_FALSE(box->isChecked());
    EXPECT_NE(form->Chart(1)->yAxis->range().upper, 1000);
    // A fixed log-axis minimum of 0 would break the axis: it is not applied.
    Find<QLineEdit>("EditMinY")->setText(QStringLiteral("0"));
    Find<QCheckBox>("CBMinY")->click();
    EXPECT_GT(form->Chart(1)->yAxis->range().lower, 0);

    // Depth limit: a text that is no number gives the bottom layer 600 m.
    Find<QLineEdit>("EditMaxZ")->setText(QStringLiteral("x"));
    form->EditMaxZKeyDown(Qt::Key_Return);
    EXPECT_EQ(form->Series1Tag, 600);
    Find<QLineEdit>("EditMaxZ")->setText(QStringLiteral("250"));
    form->EditMaxZKeyDown(Qt::Key_Return);
    EXPECT_EQ(form->Series1Tag, 250);
    EXPECT_DOUBLE_EQ(form->Chart(3)->yAxis->range().upper, 250);
    EXPECT_TRUE(form->Chart(3)->yAxis->rangeReversed());
}

// The model's resistivity axis over seven decades, the whole range the limits allow: its tick labels
// (and those of every chart of the window) stand apart and inside their charts, at the window's
// opening size.
TEST_F(DecayWindow, TickLabelsStandApartOnTheLogResistivityAxis)
{
    OpenFromMenu();
    MoveTo(StationAt(10));
    Find<QLineEdit>("EditMinRes")->setText(QStringLiteral("0.001"));
    Find<QLineEdit>("EditMaxRes")->setText(QStringLiteral("10000"));
    Find<QCheckBox>("CBMinRes")->setChecked(true);
    Find<QCheckBox>("CBMaxRes")->setChecked(true);
    form->CBMinResClick();
    QApplication::processEvents();
    const QCPRange res = form->Chart(3)->xAxis->range();
    ASSERT_NEAR(res.lower, 0.001, 1e-9);
    ASSERT_NEAR(res.upper, 10000, 1e-3);
    ASSERT_EQ(form->Chart(3)->xAxis->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_EQ(Lines(TickLabelsCut(*form)), "");
    EXPECT_GE(form->Chart(3)->xAxis->tickVector().size(), 2);
}

// The charts take the room their rows of controls leave, and the tau fit's title stands whole inside the
// decay chart, clear of its axes, wherever the fit starts: at the first channel (the chart's left edge)
// or further in.
TEST_F(DecayWindow, TheChartsTakeTheRoomAndTheTauTitleStandsInside)
{
    OpenFromMenu();
    MoveTo(StationAt(20));
    QApplication::processEvents();
    const struct {
        const char *panel, *chart, *rows[3];
    } panels[] = {{"PanelChart1", "Chart1", {"RowAxes", "RowAxesX", "RowTau"}},
                  {"PanelChart3", "Chart3", {"RowDepth", "RowRes", nullptr}}};
    for (const auto &[panelName, chartName, rows] : panels) {
        SCOPED_TRACE(panelName);
        const QWidget *panel = Find<QWidget>(panelName);
        const QWidget *chart = Find<QWidget>(chartName);
        ASSERT_TRUE(panel && chart);
        int needed = 0;
        for (const char *row : rows) {
            if (row == nullptr)
                continue;
            const QLayout *layout = panel->findChild<QLayout *>(QString::fromLatin1(row));
            ASSERT_NE(layout, nullptr) << row;
            needed += layout->sizeHint().height() + panel->layout()->spacing();
        }
        EXPECT_LE(panel->height() - chart->height(), needed)
            << "the chart gets " << chart->height() << " of " << panel->height() << " px";
    }

    Find<QCheckBox>("CheckBoxTau")->click();
    QCustomPlot &decay = *form->Chart(1);
    for (const char *from : {"1", "3"}) {
        SCOPED_TRACE(std::string("from channel ") + from);
        Find<QComboBox>("ComboBoxTauFrom")->setCurrentText(QString::fromLatin1(from));
        Find<QComboBox>("ComboBoxTauTo")->setCurrentText(QStringLiteral("10"));
        QApplication::processEvents();
        decay.replot();
        const QCPItemText *title = nullptr;
        for (int i = 0; i < decay.itemCount(); ++i)
            if (auto *text = qobject_cast<QCPItemText *>(decay.item(i)))
                title = text;
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->text().startsWith(QStringLiteral("Tau: "))) << title->text().toStdString();
        const QRectF box(title->topLeft->pixelPosition(), title->bottomRight->pixelPosition());
        // Inside the plot with a pixel to spare: not over an axis line.
        const QRectF inside = QRectF(decay.axisRect()->rect()).adjusted(1, 1, -1, -1);
        EXPECT_TRUE(inside.contains(box))
            << "title at " << box.left() << ", " << box.top() << " - " << box.right() << ", " << box.bottom()
            << "; plot " << inside.left() << ", " << inside.top() << " - " << inside.right() << ", "
            << inside.bottom();
    }
}

TEST_F(DecayWindow, LegendSwitchesSeriesAcrossStations)
{
    OpenFromMenu();
    MoveTo(StationAt(10));
    QCustomPlot *chart = form->Chart(1);
    QCPAbstractLegendItem *observed = nullptr;
    for (int i = 0; i < chart->legend->itemCount(); ++i)
        if (auto *item = qobject_cast<QCPPlottableLegendItem *>(chart->legend->item(i));
            item && item->plottable()->name() == QStringLiteral("Observed"))
            observed = item;
    ASSERT_NE(observed, nullptr);
    Q_EMIT chart->legendClick(chart->legend, observed, nullptr);
    MoveTo(StationAt(12));
    int shown = 0, hidden = 0;
    for (int i = 0; i < chart->plottableCount(); ++i)
        if (chart->plottable(i)->name() == QStringLiteral("Observed"))
            (chart->plottable(i)->visible() ? shown : hidden)++;
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(hidden, 1);
}

// The chart saved as a picture replaces an earlier one whole: a save killed as it puts the picture in
// place leaves the earlier one and nothing in sight, and the next save leaves nothing beside it.
TEST_F(DecayWindow, TheSavedChartReplacesAnEarlierOneWhole)
{
    OpenFromMenu();
    MoveTo(StationAt(5));
    ScriptedInteraction ui;
    const std::string folder = root + "/charts";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    ExpectKilledAtRenameLeavesNothing(folder, "decay.bmp", [&](const std::string &path) {
        ui.Clear();
        ui.ExpectDialog("save", path);
        form->Chart1DblClick();
        return !ui.Saw("Error saving file") && !QImage(QString::fromStdString(path)).isNull();
    });
}

// The window opened while another review window follows the cursor shows the station under review, also
// when it was moved to while the window was closed; a change of how the station is drawn ("Dont Plot
// Skipped", the depth of the last layer) shows at once, not first at the next station.
TEST_F(DecayWindow, TheStationUnderReviewShowsAsTheWindowOpensAndItsSettingsChange)
{
    // A channel the inversion did not use at the station looked at.
    const int32_t station = StationAt(10);
    for (EMDecay &decay : section->EMProfile->Decays)
        if (decay.Station == station)
            decay.Samples[3].use = 0;
    MainForm->findChild<QAction *>(QStringLiteral("EMProfilePlots1"))->trigger();
    const auto shows = [this](int32_t s) {
        EXPECT_EQ(form->DecayChart().Title, std::to_string(s));
        EXPECT_EQ(form->ModelChart().Title, std::to_string(s));
        EXPECT_TRUE(Find<QPlainTextEdit>("MemoDecay")
                        ->toPlainText()
                        .startsWith(QStringLiteral("STATION: ") + QString::number(s)));
    };
    MoveTo(StationAt(5));
    OpenFromMenu();
    {
        SCOPED_TRACE("opened");
        shows(StationAt(5));
    }
    form->close();
    MoveTo(station);
    OpenFromMenu();
    {
        SCOPED_TRACE("opened again after a move");
        shows(station);
    }
    const size_t channels = static_cast<size_t>(section->EMProfile->ChannelCount);
    EXPECT_EQ(form->DecayChart().Series[0].Count(), channels);
    Find<QCheckBox>("CheckBoxSkip")->click();
    EXPECT_EQ(form->DecayChart().Series[0].Count(), channels - 1) << "the skipped channel is still drawn";
    QLineEdit *depth = Find<QLineEdit>("EditMaxZ");
    depth->selectAll();
    QTest::keyClicks(depth, QStringLiteral("250"));
    QTest::keyClick(depth, Qt::Key_Return);
    ASSERT_FALSE(form->ModelChart().Series.empty() || form->ModelChart().Series[0].Y.empty());
    EXPECT_FLOAT_EQ(static_cast<float>(form->ModelChart().Series[0].Y.back()), 250.0f)
        << "the last layer does not reach the depth applied";
    shows(station);
}

// Limits typed into the window's edits and applied with Enter, as a user does: a limit its axis cannot
// draw (at or below 0 on a logarithmic axis, not above the other end, a depth or resistivity of 0) is
// told with the field and what it takes, and the edit shows what the axis draws, never a number it
// ignores.
TEST_F(DecayWindow, LimitsTheAxesCannotDrawAreToldAndTheEditsShowWhatIsDrawn)
{
    ScriptedInteraction ui;
    OpenFromMenu();
    MoveTo(StationAt(10));
    // Drawn, and each limit's edit showing its axis's end, as the user sees it before a box is ticked.
    for (int n : {1, 2, 3})
        form->Chart(n)->replot();
    QApplication::processEvents();
    const auto typed = [this](const char *name, const char *keys) {
        QLineEdit *edit = Find<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(keys));
        QTest::keyClick(edit, Qt::Key_Return);
        // Drawn, and the edits whose limits follow the data written again.
        for (int n : {1, 2, 3})
            form->Chart(n)->replot();
        QApplication::processEvents();
        return edit;
    };
    const auto toldOnce = [&ui](const std::string &part) {
        const std::vector<std::string> errors = ui.Texts("error");
        ASSERT_EQ(errors.size(), 1u) << part;
        EXPECT_NE(errors[0].find(part), std::string::npos) << errors[0];
    };
    const auto number = [](const QLineEdit *edit) { return edit->text().toDouble(); };

    struct Case {
        const char *box, *edit, *keys;
        const char *told;
        // The axis end the edit shows afterwards.
        std::function<double()> drawn;
        bool released;
    };
    const auto y = [this] { return form->Chart(1)->yAxis->range(); };
    const auto x = [this] { return form->Chart(1)->xAxis->range(); };
    const std::vector<Case> cases = {
        {"CBMaxY", "EditMaxY", "-40000", "Max Y must be a number above 0 on a logarithmic axis, not -40000.",
         [&] { return y().upper; }, true},
        {"CBMinY", "EditMinY", "0", "Min Y must be a number above 0 on a logarithmic axis, not 0.",
         [&] { return y().lower; }, true},
        {"CBMaxX", "EditMaxX", "-3", "Max X must be a number above the axis's least value",
         [&] { return x().upper; }, true},
        {"CBMaxY", "EditMaxY", "5000", nullptr, [&] { return y().upper; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.keys);
        if (!Find<QCheckBox>(c.box)->isChecked())
            Find<QCheckBox>(c.box)->click();
        QApplication::processEvents();
        ui.Clear();
        QLineEdit *edit = typed(c.edit, c.keys);
        if (c.told)
            toldOnce(c.told);
        else
            EXPECT_TRUE(ui.Texts("error").empty());
        EXPECT_EQ(Find<QCheckBox>(c.box)->isChecked(), !c.released);
        EXPECT_DOUBLE_EQ(number(edit), QString::number(c.drawn()).toDouble())
            << "the edit shows another number than the axis draws";
    }

    // The model chart: its depth and resistivities are above 0, refused as the edit is left.
    ui.Clear();
    QLineEdit *depth = typed("EditMaxZ", "0");
    toldOnce("Max Depth must be a number above 0, not 0. 600 is used.");
    EXPECT_EQ(depth->text(), QStringLiteral("600"));
    EXPECT_DOUBLE_EQ(form->Chart(3)->yAxis->range().upper, 600);
    EXPECT_FLOAT_EQ(form->Series1Tag, 600);
    // Left without Enter: the depth of the last layer is what the edit shows, never the 0 typed.
    ui.Clear();
    TypeInto(depth, QStringLiteral("0"));
    Leave(depth);
    QApplication::processEvents();
    toldOnce("Max Depth must be a number above 0, not 0.");
    EXPECT_FLOAT_EQ(form->Series1Tag, 600);
    for (const auto &[name, shown] : {std::pair{"EditMinRes", "0.1"}, {"EditMaxRes", "100"}}) {
        ui.Clear();
        QLineEdit *res = typed(name, "0");
        toldOnce(std::string(name == std::string("EditMinRes") ? "Min Res" : "Max Res") +
                 " must be a number above 0, not 0.");
        EXPECT_EQ(res->text(), QString::fromLatin1(shown));
    }
    const QCPRange res = form->Chart(3)->xAxis->range();
    EXPECT_FLOAT_EQ(static_cast<float>(res.lower), 0.1f);
    EXPECT_DOUBLE_EQ(res.upper, 100);
    // Max Res applied with Enter as Min Res is: the resistivity shown is the one drawn.
    typed("EditMaxRes", "250");
    EXPECT_DOUBLE_EQ(form->Chart(3)->xAxis->range().upper, 250);
}
