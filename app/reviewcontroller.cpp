/*
 * Keeps the decay, multi-profile and grid-sample windows on the station under review, whether it
 * comes from the mouse on a section, the step keys or a pick in one of the windows. A station goes
 * through FeedReviewWindows, which refills the decays on a change and records station and line;
 * the profiles and grids are redrawn when their line changes or they are marked out of date,
 * otherwise just their cursors move. ProfileLine and GridSampleLine remember what the windows
 * hold, with -1 forcing a fill. The windows may not exist yet, so their pointers are tested before
 * use.
 */
#include "app/reviewcontroller.h"

#include "app/sectionimage.h"
#include "app/sectionview.h"
#include "core/inlines.h"
#include "core/ui/chartlib.h"
#include "model/aeminterpdata.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/uitext.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// The cursor's line once it is a shown line, else the central one: before the mouse has been over a
// section the cursor's line is the list's first, maybe not shown.
int ReviewedLine(const AEMData &data, int cursorLine, int central)
{
    const AEMDataSet *ds = data.GetDataSet(cursorLine);
    return ds && ds->Loaded ? cursorLine : central;
}

bool SameComponentName(const std::string &a, const std::string &b)
{
    // The casts keep bytes above 127 from reaching tolower as negative numbers, for which it is
    // undefined. Equal sizes are tested first because std::equal walks the second text without a
    // check of its end.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

ReviewController::ReviewController(SectionHost &host, const ReviewControls &controls, QObject *parent)
    : QObject(parent), host_(host), c_(controls)
{
    setObjectName(QStringLiteral("ReviewController"));
}

// ---- Decay window and the cursor station ----

void ReviewController::AddDecayCommands()
{
    EMDecayShow = new QAction(QStringLiteral("&Decay Plots"), c_.ViewMenu);
    EMDecayShow->setObjectName(QStringLiteral("EMDecayShow"));
    EMDecayShow->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    c_.ViewMenu->addSeparator();
    c_.ViewMenu->addAction(EMDecayShow);
    connect(EMDecayShow, &QAction::triggered, this, &ReviewController::EMDecayShowClick);
    // "," and "." step the cursor station while a review window is open; an edit with the focus
    // keeps its own keys.
    for (const char *key : {",", "."}) {
        auto *step = new QAction(c_.Window);
        step->setObjectName(QLatin1String(key[0] == ',' ? "StepStationBackKey" : "StepStationForwardKey"));
        step->setShortcut(QKeySequence(QLatin1String(key)));
        c_.Window->addAction(step);
        // The captured key points at a string literal, which outlives the action.
        connect(step, &QAction::triggered, this, [this, key] { FormKeyPress(QLatin1Char(key[0])); });
    }
}

// Copies the fit values alone, into the first decay of the cursor's line with the same station and
// component; the measured data stay as they are. A line without a profile, or a fit that matches
// no decay, changes nothing.
void ReviewController::ApplyDecayFit(const EMDecay &fitted)
{
    // The line's own decay shows the last fit made, as the section's time-constant read-out does.
    AEMDataSet *ds = host_.LineData().GetDataSet(*c_.CursorLine);
    eMProfile *profile = ds ? ds->Section()->EMProfile.get() : nullptr;
    if (!profile)
        return;
    for (EMDecay &d : profile->Decays)
        if (d.Station == fitted.Station && d.Component == fitted.Component) {
            d.Tau = fitted.Tau;
            d.TauAlt = fitted.TauAlt;
            d.ChFrom = fitted.ChFrom;
            d.ChTo = fitted.ChTo;
            d.ChToAlt = fitted.ChToAlt;
            return;
        }
}

// Runs in full at each use of the command: the unique connections keep a second showing from
// linking a signal twice, which would make one key press step two stations.
void ReviewController::EMDecayShowClick()
{
    if (!AEMDecayForm)
        return;
    // The review windows are made after the main window: linked at their first showing.
    connect(AEMDecayForm, &TAEMDecayForm::StepBack, this, &ReviewController::StepStationBack,
            Qt::UniqueConnection);
    connect(AEMDecayForm, &TAEMDecayForm::StepForward, this, &ReviewController::StepStationForward,
            Qt::UniqueConnection);
    connect(AEMDecayForm, &TAEMDecayForm::DecayFitted, this, &ReviewController::ApplyDecayFit,
            Qt::UniqueConnection);
    connect(AEMDecayForm, &TAEMDecayForm::RefillRequested, this, &ReviewController::ReviewStationAgain,
            Qt::UniqueConnection);
    const AEMDataSet *ds = host_.LineData().GetDataSet(host_.DisplayView().CentralLine());
    const eMProfile *profile = ds ? ds->Section()->EMProfile.get() : nullptr;
    // At least 1, also for a line without a profile. FillReviewWindows corrects the number once a
    // station of a line with other channels is shown.
    DecayChannelCount = profile && profile->ChannelCount > 0 ? profile->ChannelCount : 1;
    AEMDecayForm->show();
    AEMDecayForm->raise();
    // Set before the station is shown below, so the window is laid out for the channels it is
    // about to receive.
    AEMDecayForm->SetChannelCount(DecayChannelCount);
    // Hidden, the window was not fed as the cursor moved: it opens on the station under review.
    ReviewStationAgain();
}

// Either window is enough to make stepping worthwhile; ReviewStationAtX refuses to step when both
// are closed.
bool ReviewController::IsDecayReviewOpen() const
{
    return (AEMDecayForm && AEMDecayForm->isVisible()) ||
           (AEMMultiProfileForm && AEMMultiProfileForm->isVisible());
}

// Central entry for a new station: refills the windows if the station or the line changed, then
// records both. False means the line has no data set, and then nothing is changed, the cursor
// column included.
bool ReviewController::FeedReviewWindows(int32_t station, int L)
{
    const AEMDataSet *ds = host_.LineData().GetDataSet(L);
    if (!ds)
        return false;
    const ModelSection &s = *ds->Section();
    // Compared with the values of the previous call, which are overwritten further down; moving
    // the mouse within one station therefore costs no redraw.
    if (station != CursorStation || L != stationLine_)
        FillReviewWindows(s, station, L);
    *c_.CursorX = s.StationToX(station);
    // Recorded even when no window is open, so a window opened later can start on this station.
    CursorStation = station;
    stationLine_ = L;
    return true;
}

void ReviewController::FillReviewWindows(const ModelSection &s, int32_t station, int L)
{
    if (AEMDecayForm && AEMDecayForm->isVisible()) {
        const int channels = s.EMProfile ? s.EMProfile->ChannelCount : 0;
        // Another line may come from another system with another number of channels.
        if (channels > 0 && channels != AEMDecayForm->ChannelCount())
            AEMDecayForm->SetChannelCount(channels);
        AEMDecayForm->ShowStation(s, station, Globals.Component);
    }
    // Outside the test above because the multi-profile window may be open without the decay
    // window.
    FeedMultiDecays(station, L);
}

// Skips the comparison in FeedReviewWindows, for cases where station and line are the same but the
// content is not, such as another component or a window just opened. False when the line under
// review is not loaded; the caller then has to draw by other means.
bool ReviewController::ReviewStationAgain()
{
    const AEMDataSet *ds = host_.LineData().GetDataSet(stationLine_);
    if (!ds || !ds->Loaded)
        return false;
    FillReviewWindows(*ds->Section(), CursorStation, stationLine_);
    return true;
}

// Reviews the station nearest to column x of a section. The profile and grid windows are filled
// even while hidden, so they hold this line when they are next shown.
void ReviewController::ReviewColumn(int L, int32_t x)
{
    AEMData &data = host_.LineData();
    if (!data.IsValid(L))
        return;
    const ModelSection &s = *data.GetDataSet(L)->Section();
    const int32_t station = s.NearestStation(s.XToStation(x), true);
    // Done before the feeds, because these draw the station cursors and the drawing depends on
    // SourceChart.
    ResetLinkedWindowState();
    *c_.CursorLine = static_cast<int16_t>(L);
    FeedReviewWindows(station, L);
    FeedProfileWindow(L, true);
    FeedGridSampleWindow(station, L, true);
}

// Takes a picture of the review state now and returns a function that puts it back after the lines
// have been loaded again. The function holds copies of plain values and fetches data sets and
// windows anew when it runs, so the old ones may be gone by then. It must not outlive this
// controller.
std::function<void()> ReviewController::KeepReview()
{
    struct Kept {
        int16_t cursorLine;
        int32_t cursorX, station;
        int stationLine;
        int16_t profileLine, gridLine;
        int32_t profileCursor, gridCursor;
        int profileSource, gridSource;
    };
    TAEMMultiProfileForm *profiles = AEMMultiProfileForm;
    TAEMGridSampleForm *grids = AEMGridSampleForm;
    // Filled by position: the order here has to follow the fields of Kept, as several share a type
    // and a swap would compile.
    const Kept k{*c_.CursorLine,
                 *c_.CursorX,
                 CursorStation,
                 stationLine_,
                 ProfileLine,
                 GridSampleLine,
                 profiles ? profiles->CursorStation : 0,
                 grids ? grids->CursorStation : 0,
                 profiles ? profiles->SourceChart : 0,
                 grids ? grids->SourceChart : 0};
    return [this, k] {
        const auto loaded = [this](int L) {
            const AEMDataSet *ds = host_.LineData().GetDataSet(L);
            return ds && ds->Loaded;
        };
        // Filled again from the lines and the station they showed; the lines shown before are loaded.
        // A window that showed no line is filled at its next showing.
        ProfilesDirty = true;
        // Stays -1 if the old line is no longer loaded, so the window is not taken to show a line
        // it has lost.
        ProfileLine = -1;
        if (loaded(k.profileLine))
            FeedProfileWindow(k.profileLine, true);
        // The decays after the profiles: their axes follow the profiles'.
        if (loaded(k.stationLine)) {
            FillReviewWindows(*host_.LineData().GetDataSet(k.stationLine)->Section(), k.station,
                              k.stationLine);
        } else if (TAEMMultiProfileForm *f = AEMMultiProfileForm) {
            // The line under review is gone: its decays are cleared, or the window would go on
            // showing curves of data that no longer exist.
            for (ChartData &c : f->DecayData())
                c.Series.clear();
            f->ShowDecays();
        }
        // Written directly, not through FeedReviewWindows, which would refill the windows and move
        // the cursor column.
        CursorStation = k.station;
        stationLine_ = k.stationLine;
        // Filling the grid window moves its cursor too: the chart under the mouse is set first, so that
        // its own cursor line stays hidden.
        if (AEMGridSampleForm)
            AEMGridSampleForm->SourceChart = k.gridSource;
        // Makes the kept line differ from the one recorded, otherwise FeedGridSampleWindow would
        // just move the cursor and keep the old samples.
        GridSampleLine = -1;
        if (loaded(k.gridLine))
            FeedGridSampleWindow(k.gridCursor, k.gridLine, true);
        else
            MoveGridSampleCursor(k.gridCursor, true);
        *c_.CursorLine = k.cursorLine;
        *c_.CursorX = k.cursorX;
        // Comes last because filling the decays sets this window's cursor to the station under
        // review, which may differ from the one it showed. The cursors are then drawn once more at
        // the restored place.
        if (TAEMMultiProfileForm *f = AEMMultiProfileForm) {
            f->CursorStation = k.profileCursor;
            f->SourceChart = k.profileSource;
            for (QCustomPlot *chart : f->GetProfileCharts())
                f->DrawStationCursor(chart);
        }
    };
}

// Reviews the next station from column x in the given direction. False when the line is not valid,
// when no decay review is open or when nothing could be fed; the step commands then draw nothing.
bool ReviewController::ReviewStationAtX(int32_t x, int L, bool forward)
{
    AEMData &data = host_.LineData();
    if (!data.IsValid(L) || !IsDecayReviewOpen())
        return false;
    // Redrawn before the step, so that the caller can draw the cursor line at its new column on a
    // fresh picture.
    host_.RedrawSection(L);
    const ModelSection &s = *data.GetDataSet(L)->Section();
    int32_t station = s.NearestStation(s.XToStation(x), !forward);
    // One column can be less than the distance to the next station, and the search then returns
    // the station already shown. It is repeated one unit further on: from 1000 it looks again from
    // 1001 forward or 999 back. The saturated sum stays at the end of the number range instead of
    // wrapping round.
    if (station == CursorStation)
        station = s.NearestStation(AddSaturated(station, forward ? 1 : -1), !forward);
    return FeedReviewWindows(station, L);
}

// Reviews the data station nearest to a picked position on the cursor's line and returns it, so
// that the calling window puts its cursor on real data. Without a data set the position comes back
// unchanged.
int32_t ReviewController::ReviewAtStation(int32_t station)
{
    const AEMDataSet *ds = host_.LineData().GetDataSet(*c_.CursorLine);
    if (!ds)
        return station;
    const int32_t s = ds->Section()->NearestStation(station, true);
    FeedReviewWindows(s, *c_.CursorLine);
    return s;
}

void ReviewController::StepStationForward()
{
    // The column is moved by one just to give a starting point. When the review succeeds,
    // FeedReviewWindows replaces it with the column of the station found, and that is the one
    // drawn below.
    ++*c_.CursorX;
    if (ReviewStationAtX(*c_.CursorX, *c_.CursorLine, true)) {
        host_.LineData().DrawCursorLine(*c_.CursorX, *c_.CursorLine);
        host_.ShowSectionPicture(*c_.CursorLine);
    }
}

void ReviewController::StepStationBack()
{
    --*c_.CursorX;
    if (ReviewStationAtX(*c_.CursorX, *c_.CursorLine, false)) {
        host_.LineData().DrawCursorLine(*c_.CursorX, *c_.CursorLine);
        host_.ShowSectionPicture(*c_.CursorLine);
    }
    // Sent even when no station was reviewed, with the column as it stands after the step.
    Q_EMIT CursorSteppedBack(*c_.CursorLine, *c_.CursorX);
}

// True when the key was one of the two step keys, so a caller can pass on the others.
bool ReviewController::FormKeyPress(QChar key)
{
    if (key == QLatin1Char(','))
        StepStationBack();
    else if (key == QLatin1Char('.'))
        StepStationForward();
    else
        return false;
    return true;
}

// ---- Multi-profile and grid-sample windows ----

void ReviewController::AddProfileCommands()
{
    EMProfilePlots1 = new QAction(QStringLiteral("E&M Profile Plots"), c_.ViewMenu);
    EMProfilePlots1->setObjectName(QStringLiteral("EMProfilePlots1"));
    EMProfilePlots1->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    GridSamplePlots1 = new QAction(QStringLiteral("Grid Sample Plots"), c_.ViewMenu);
    GridSamplePlots1->setObjectName(QStringLiteral("GridSamplePlots1"));
    c_.ViewMenu->addAction(EMProfilePlots1);
    c_.ViewMenu->addAction(GridSamplePlots1);
    connect(EMProfilePlots1, &QAction::triggered, this, &ReviewController::EMProfilePlots1Click);
    connect(GridSamplePlots1, &QAction::triggered, this, &ReviewController::GridSamplePlots1Click);
    // This signal also comes while SetLineComponents refills the list; the "Tag" property tells
    // the handler which case it is in.
    connect(c_.Components, &QComboBox::currentIndexChanged, this,
            &ReviewController::ComboBoxComponentsChange);
}

void ReviewController::LinkProfileWindows()
{
    // The windows are made after the main window: linked at their first showing.
    if (AEMMultiProfileForm) {
        auto *f = AEMMultiProfileForm;
        connect(f, &TAEMMultiProfileForm::StepBack, this, &ReviewController::StepStationBack,
                Qt::UniqueConnection);
        connect(f, &TAEMMultiProfileForm::StepForward, this, &ReviewController::StepStationForward,
                Qt::UniqueConnection);
        connect(f, &TAEMMultiProfileForm::RefreshRequested, this, &ReviewController::RefreshProfileWindow,
                Qt::UniqueConnection);
        connect(f, &TAEMMultiProfileForm::StationPicked, this, &ReviewController::ProfileStationPicked,
                Qt::UniqueConnection);
        connect(f, &TAEMMultiProfileForm::CentreOnStation, this, &ReviewController::CentreViewOnStation,
                Qt::UniqueConnection);
        connect(f, &TAEMMultiProfileForm::Closed, this, &ReviewController::ProfileWindowClosed,
                Qt::UniqueConnection);
    }
    if (AEMGridSampleForm) {
        connect(AEMGridSampleForm, &TAEMGridSampleForm::StationPicked, this,
                &ReviewController::GridSampleStationPicked, Qt::UniqueConnection);
        connect(AEMGridSampleForm, &TAEMGridSampleForm::PanelsChanged, this,
                &ReviewController::RefreshGridSampleWindow, Qt::UniqueConnection);
    }
}

void ReviewController::EMProfilePlots1Click()
{
    if (!AEMMultiProfileForm)
        return;
    LinkProfileWindows();
    // The panel checks are brought up to date before the window appears.
    AEMMultiProfileForm->SyncPanelChecks();
    AEMMultiProfileForm->show();
    AEMMultiProfileForm->raise();
    ProfileMarkersMade = false;
    // Marks the profiles as out of date first, so the window is drawn even if it last showed this
    // same line. The line is checked because the cursor's line may not be loaded.
    RedrawProfileWindow(ReviewedLine(host_.LineData(), *c_.CursorLine, host_.DisplayView().CentralLine()));
}

void ReviewController::ProfileWindowClosed()
{
    if (AEMMultiProfileForm)
        AEMMultiProfileForm->SyncPanelChecks();
    ProfileMarkersMade = false;
}

void ReviewController::GridSamplePlots1Click()
{
    if (!AEMGridSampleForm)
        return;
    LinkProfileWindows();
    AEMGridSampleForm->SyncPanelChecks();
    AEMGridSampleForm->show();
    AEMGridSampleForm->raise();
    // Samples again on opening, as a hidden window may have missed a change of line or grids.
    SampleGridsAgain(CursorStation,
                     ReviewedLine(host_.LineData(), *c_.CursorLine, host_.DisplayView().CentralLine()));
}

bool ReviewController::IsGridSampleOpen() const
{
    return AEMGridSampleForm && AEMGridSampleForm->isVisible();
}

// Called when a review starts from a section: neither window is the source then, so SourceChart
// goes back to 0 in both.
void ReviewController::ResetLinkedWindowState()
{
    if (AEMMultiProfileForm)
        AEMMultiProfileForm->SourceChart = 0;
    if (AEMGridSampleForm)
        AEMGridSampleForm->SourceChart = 0;
}

void ReviewController::FeedMultiDecays(int32_t station, int L)
{
    TAEMMultiProfileForm *f = AEMMultiProfileForm;
    if (!f)
        return;
    // Kept up to date while the window is hidden too, since its station cursors are drawn from it.
    f->CursorStation = station;
    const AEMDataSet *ds = host_.LineData().GetDataSet(L);
    if (ds && f->isVisible() && f->ShowDecayPlots()) {
        if (const eMProfile *profile = ds->Section()->EMProfile.get()) {
            profile->PlotMultiDecays(station, f->DecayData().data(), 4, Globals);
        } else {
            // Without a profile the charts are emptied, or the decays of the line before would
            // stay under the new station.
            for (ChartData &c : f->DecayData())
                c.Series.clear();
        }
        f->ShowDecays();
        // After the drawing, because the axes are matched to what the charts now hold.
        f->MatchDecayAxes();
    }
    // Usually the line is unchanged and this just moves the station cursors over the profiles
    // already drawn.
    FeedProfileWindow(L);
}

// Fills the profile charts with a line if the window is open (or evenHidden is set) and the line
// differs from the one held or the charts are out of date. The station cursors are drawn in either
// case. A hidden window keeps ProfilesDirty, so a change made meanwhile is drawn at a later feed.
void ReviewController::FeedProfileWindow(int L, bool evenHidden)
{
    TAEMMultiProfileForm *f = AEMMultiProfileForm;
    if (!f)
        return;
    AEMData &data = host_.LineData();
    AEMDataSet *ds = data.GetDataSet(L);
    if (ds && (evenHidden || f->isVisible()) && (L != ProfileLine || ProfilesDirty)) {
        ModelSection &s = *ds->Section();
        eMProfile *profile = s.EMProfile.get();
        auto &charts = f->ProfileData();
        // Copied at each fill because the choice of panels is held in Globals and may have changed
        // since.
        for (size_t i = 0; i < charts.size(); ++i)
            charts[i].Visible = Globals.Profiles[i].Visible;
        if (profile) {
            // Before the first drawing there is no view range: every station is taken.
            const bool set = data.ViewWindowSet;
            // Truncation goes toward zero: a view from -120.7 to 845.9 gives the range -120 to
            // 845.
            const auto first = set ? static_cast<int32_t>(std::trunc(data.ViewMinStation)) : int32_t{-99999};
            const auto last = set ? static_cast<int32_t>(std::trunc(data.ViewMaxStation)) : int32_t{-99999};
            profile->PlotProfiles(charts.data(), 4, first, last, Globals);
        } else {
            for (ChartData &c : charts) {
                c.Series.clear();
                c.Title = "No EM decays for line " + s.LineName;
            }
        }
        // May be null for a line without EM data; the charts then carry the message set above.
        f->SetProfile(profile);
        f->ShowProfiles();
        f->MatchDecayAxes();
        f->RestoreSeriesActive();
        f->setWindowTitle(QStringLiteral("Inversion Profile Review: Line ") + ToUi(s.LineName));
        ProfileMarkersMade = true;
        ProfileLine = static_cast<int16_t>(L);
        // Cleared once the charts are complete; further stations on this line now cost a cursor
        // move, not a new plot.
        ProfilesDirty = false;
    }
    // Outside the condition: the station may have changed while the line did not.
    for (QCustomPlot *chart : f->GetProfileCharts())
        f->DrawStationCursor(chart);
}

void ReviewController::RefreshProfileWindow()
{
    // A window that has shown no line yet takes the central one.
    RedrawProfileWindow(ProfileLine >= 0 ? ProfileLine : host_.DisplayView().CentralLine());
}

void ReviewController::RedrawProfileWindow(int L)
{
    // Its decays too, when the station under review is on that line.
    ProfilesDirty = true;
    // Filling the station again ends in FeedProfileWindow for the same line, and the flag just set
    // makes it redraw the profiles. Calling it below as well would be needless, so that is left
    // for other lines and for a station whose line is not loaded.
    if (L == stationLine_ && ReviewStationAgain())
        return;
    FeedProfileWindow(L);
}

// Samples the grids along a line when it is not the one shown, then moves the cursor to the
// station. The same line is not sampled twice unless GridSampleLine was set to -1 before.
bool ReviewController::FeedGridSampleWindow(int32_t station, int L, bool evenHidden)
{
    TAEMGridSampleForm *f = AEMGridSampleForm;
    AEMDataSet *ds = host_.LineData().GetDataSet(L);
    if (f && ds && (evenHidden || f->isVisible()) && L != GridSampleLine) {
        auto &records = f->ProfileData();
        // The section fills the four chart records through their base type, so it needs an array
        // of pointers instead of the records.
        std::array<ChartSink *, 4> sinks{&records[0], &records[1], &records[2], &records[3]};
        ds->Section()->LoadGridOverlay(sinks, Globals.GridProfiles);
        f->ShowProfiles();
        // Made after the charts are drawn and before the cursor is moved over them.
        f->MakeCursorImages();
        GridSampleLine = static_cast<int16_t>(L);
    }
    MoveGridSampleCursor(station, evenHidden);
    return true;
}

void ReviewController::RefreshGridSampleWindow()
{
    if (!AEMGridSampleForm)
        return;
    const AEMDataSet *shown = host_.LineData().GetDataSet(GridSampleLine);
    // The line on show is kept if it is still loaded, even when the cursor has gone to another
    // one; a changed panel should not switch the line.
    const int L = shown && shown->Loaded
                      ? GridSampleLine
                      : ReviewedLine(host_.LineData(), *c_.CursorLine, host_.DisplayView().CentralLine());
    SampleGridsAgain(AEMGridSampleForm->CursorStation, L);
}

// If the window is hidden, GridSampleLine stays -1 and a later feed fills it.
void ReviewController::SampleGridsAgain(int32_t station, int L)
{
    // The line may be the one shown: its grids are sampled again all the same.
    GridSampleLine = -1;
    FeedGridSampleWindow(station, L);
}

// Changes nothing in a hidden window unless evenHidden is set; SampleGridsAgain supplies the
// station when the window opens.
void ReviewController::MoveGridSampleCursor(int32_t station, bool evenHidden)
{
    TAEMGridSampleForm *f = AEMGridSampleForm;
    if (!f || !(evenHidden || f->isVisible()))
        return;
    f->CursorStation = station;
    for (QCustomPlot *chart : f->GetProfileCharts())
        f->DrawStationCursor(chart);
}

void ReviewController::ProfileStationPicked(int32_t station)
{
    // The pick came from the profile window, so the grid window is no longer the source when its
    // cursor is drawn below.
    if (AEMGridSampleForm)
        AEMGridSampleForm->SourceChart = 0;
    const int32_t s = ReviewAtStation(station);
    // Set here as well, since the review leaves the window alone when the picked station is the
    // one already under review.
    if (AEMMultiProfileForm)
        AEMMultiProfileForm->CursorStation = s;
    MoveGridSampleCursor(s);
}

// The counterpart of ProfileStationPicked: here the profile window gives up being the source, and
// the grid window receives the station that the review settled on.
void ReviewController::GridSampleStationPicked(int32_t station)
{
    if (AEMMultiProfileForm)
        AEMMultiProfileForm->SourceChart = 0;
    const int32_t s = ReviewAtStation(station);
    if (AEMGridSampleForm)
        AEMGridSampleForm->CursorStation = s;
    MoveGridSampleCursor(s);
}

// Shifts the view along the central line so that the nearest station lies in its middle, keeping
// the present horizontal scale. Nothing happens if the line has no data set or no picture.
void ReviewController::CentreViewOnStation(int32_t station)
{
    AEMData &data = host_.LineData();
    const int L = host_.DisplayView().CentralLine();
    const AEMDataSet *ds = data.GetDataSet(L);
    const SectionImage *image = c_.SectionImageOf(L);
    if (!ds || !image)
        return;
    const ModelSection &section = *ds->Section();
    const int32_t s = section.NearestStation(station, false);
    // The picture's width in station units: the column of s plus one picture width, turned back
    // into a station, less s. With 800 columns of 2 units each, d is 1600 and a station of 5000
    // gives a view from 4200 to 5800. An odd d loses one unit in the halving.
    const int32_t d = section.XToStation(section.StationToX(s) + image->width()) - s;
    data.ViewMinStation = static_cast<float>(s - d / 2);
    data.ViewMaxStation = static_cast<float>(s + d / 2);
    data.ViewMinRL = std::trunc(data.ViewMinRL);
    data.ViewMaxRL = std::trunc(data.ViewMaxRL);
    // Marked before the refresh: all lines share this view range, so their pictures are out of
    // date together.
    host_.MarkAllSectionsForRedraw();
    host_.RefreshView(true);
}

// Fills the component list from a section and keeps the earlier choice if the section has it, else
// takes the first. The "Tag" property steers ComboBoxComponentsChange meanwhile: 2 ignores the
// change, 1 takes over the component without redrawing, 0 is a choice by the user with all its
// effects.
void ReviewController::SetLineComponents(const ModelSection &section)
{
    // "Default" is listed once, also when stations without a component of their own are counted.
    std::vector<std::string> names;
    // Names that differ in case alone count as one; the spelling met first is kept.
    for (const std::string &n : section.GetFieldNames())
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string &m) { return SameComponentName(m, n); }))
            names.push_back(n);
    if (AEMMultiProfileForm)
        AEMMultiProfileForm->SetComponents(names);
    QComboBox *combo = c_.Components;
    // Read before the list is cleared, which empties the current text.
    const QString chosen = combo->currentText();
    combo->setProperty("Tag", 2);
    combo->clear();
    for (const std::string &n : names)
        combo->addItem(ToUi(n));
    combo->setEnabled(combo->count() > 1);
    // From here the selection is real and may reach Globals, but the windows are not to be redrawn
    // yet.
    combo->setProperty("Tag", 1);
    const int again = combo->findText(chosen);
    combo->setCurrentIndex(again >= 0 ? again : 0);
    // Called by hand because the combo box sends no signal when the index does not change: adding
    // the first name already selected index 0.
    ComboBoxComponentsChange();
    combo->setProperty("Tag", 0);
}

void ReviewController::ComboBoxComponentsChange()
{
    QComboBox *combo = c_.Components;
    // Before the first fill the property does not exist and reads as 0, a user's choice.
    const int tag = combo->property("Tag").toInt();
    if (tag == 2)
        return;
    const std::string text = FromUi(combo->currentText());
    // An empty list leaves the component in force as it was.
    if (!text.empty()) {
        Globals.Component = text;
        // The profile window may hold the right line but with curves of the former component; the
        // flag forces them to be plotted again.
        ProfilesDirty = true;
    }
    if (tag == 1)
        return;
    // Every line holds its section in slot 0 alone: the chosen component filters the stations and
    // decays drawn, it never picks another slot.
    Globals.CurrentSlot = 0;
    // Sent once the component and the slot are set, so that receivers read the new values.
    Q_EMIT ComponentChosen();
    // The decays shown are the component's too.
    ReviewStationAgain();
    // Needed when the station under review is on another line or on none that is loaded. If the
    // call above already drew the profiles, the flag is clear and this just draws the cursors.
    FeedProfileWindow(ProfileLine);
}
