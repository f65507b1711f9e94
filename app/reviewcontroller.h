#pragma once
// The review windows' link: the station under the cursor on a section drives the decay window, the
// multi-profile window and the grid-sample window; the cursor steps one station at a time by key; the
// tool bar's component list filters what the sections and the profiles show.

#include "app/aemgridsample.h"
#include "app/aemmultireviewprofile.h"
#include "app/aemreviewdecay.h"
#include "app/sectionhost.h"

#include <QObject>

#include <cstdint>
#include <functional>

class EMDecay;
class ModelSection;
class QAction;
class QComboBox;
class QMenu;
class QWidget;
class SectionImage;

// What the review link reaches of the window besides its host interface.
struct ReviewControls {
    QWidget *Window = nullptr; // takes the station-step keys
    QMenu *ViewMenu = nullptr;
    QComboBox *Components = nullptr; // the tool bar's component list
    int32_t *CursorX = nullptr;      // the cursor's pixel column, set by the mouse and by the steps
    int16_t *CursorLine = nullptr;   // the line the cursor is on
    // The image that shows a line; none for a line not shown.
    std::function<SectionImage *(int line)> SectionImageOf;
};

class ReviewController : public QObject {
    Q_OBJECT
public:
    ReviewController(SectionHost &host, const ReviewControls &controls, QObject *parent);

    // View > Decay Plots and the "," and "." keys. The view menu lists them apart from the profile
    // commands (AddProfileCommands), with other commands between.
    void AddDecayCommands();
    // View > EM Profile Plots and Grid Sample Plots, and the component list.
    void AddProfileCommands();

    // ---- Decay window and the cursor station ----
    void EMDecayShowClick();
    bool IsDecayReviewOpen() const;
    // Fills the review windows for the station of line L; true.
    bool FeedReviewWindows(int32_t station, int L);
    // The review windows filled again at the station under review, after a change of what they show
    // (a window opened, a setting of how a station is drawn, the component); false when no station of
    // a loaded line is under review.
    bool ReviewStationAgain();
    // The review windows at the station under pixel column x of line L, as the mouse there shows
    // them, hidden ones filled too: a printed sheet takes its charts from them.
    void ReviewColumn(int L, int32_t x);
    // What the review windows show now (lines, station, cursors); the step returned shows it again,
    // after a run that brought them to one line after another.
    std::function<void()> KeepReview();
    // The station at a pixel column of line L, stepped past CursorStation; false when nothing was fed.
    bool ReviewStationAtX(int32_t x, int L, bool forward);
    int32_t ReviewAtStation(int32_t station);
    void StepStationForward();
    void StepStationBack();
    // "," steps back, "." forward; true when the key was one of them.
    bool FormKeyPress(QChar key);
    // A tau fit made in the decay window, written into the line's own decay.
    void ApplyDecayFit(const EMDecay &fitted);

    // ---- Multi-profile and grid-sample windows ----
    void LinkProfileWindows();
    void EMProfilePlots1Click();
    void GridSamplePlots1Click();
    void ProfileWindowClosed();
    bool IsGridSampleOpen() const;
    void ResetLinkedWindowState();
    // The multi-profile window's cursor station and decay panels, then its profiles.
    void FeedMultiDecays(int32_t station, int L);
    // A hidden window is filled only when asked to be.
    void FeedProfileWindow(int L, bool evenHidden = false);
    void RefreshProfileWindow();
    bool FeedGridSampleWindow(int32_t station, int L, bool evenHidden = false);
    // The grid-sample window samples the line it shows again (the reviewed line when it shows none),
    // after its panels or their grids changed.
    void RefreshGridSampleWindow();
    void MoveGridSampleCursor(int32_t station, bool evenHidden = false);
    void ProfileStationPicked(int32_t station);
    void GridSampleStationPicked(int32_t station);
    void CentreViewOnStation(int32_t station);
    // The component lists from a line loaded for display.
    void SetLineComponents(const ModelSection &section);
    void ComboBoxComponentsChange();

    QAction *EMDecayShow = nullptr;
    QAction *EMProfilePlots1 = nullptr;
    QAction *GridSamplePlots1 = nullptr;
    int32_t CursorStation = 0;
    int16_t DecayChannelCount = 1;
    int16_t ProfileLine = -1;
    bool ProfilesDirty = false;
    bool ProfileMarkersMade = false;
    int16_t GridSampleLine = -1;

Q_SIGNALS:
    // A chosen component filters every displayed line: the window redraws them all.
    void ComponentChosen();
    // The cursor stepped back to column x of the line: the status read-out follows it.
    void CursorSteppedBack(int line, int32_t x);

private:
    // The profile window filled again for line L, with the decays of the station under review.
    void RedrawProfileWindow(int L);
    // The decay window and the multi-profile window's decays at the station of line L (section s);
    // the cursor and the station under review stay as they are.
    void FillReviewWindows(const ModelSection &s, int32_t station, int L);
    // The grid-sample window fed line L at station, sampled again even when it shows that line.
    void SampleGridsAgain(int32_t station, int L);

    SectionHost &host_;
    ReviewControls c_;
    // The line of CursorStation: the same station number on another line is another station.
    int stationLine_ = -1;
};
