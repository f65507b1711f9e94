#pragma once
// The multi-profile review of the line under the cursor: up to four panels of channel or time-constant
// profiles along the line, each with the decays around the cursor station beside it, and the page
// that edits the panel records. Created at start-up and only shown and hidden; the main window fills
// the chart records and asks the window to draw them.

#include "app/panelbinding.h"
#include "app/reviewpanels.h"
#include "model/chartdata.h"

#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TAEMMultiProfileForm;
}
class QCPItemStraightLine;
class QCustomPlot;
class QMenuBar;
class QAction;
class eMProfile;

class TAEMMultiProfileForm : public QWidget {
    Q_OBJECT
public:
    explicit TAEMMultiProfileForm(QWidget *parent = nullptr);
    ~TAEMMultiProfileForm() override;

    std::array<QCustomPlot *, 4> GetProfileCharts() const;
    std::array<QCustomPlot *, 4> GetDecayCharts() const;
    // Profile chart i, ChartProfile1 for any other index.
    QCustomPlot *ProfileChart(int i) const;
    // What the main window fills: one record per panel, visible as its panel.
    std::array<ChartData, 4> &ProfileData() { return profileData_; }
    std::array<ChartData, 4> &DecayData() { return decayData_; }
    // Draws the filled records.
    void ShowProfiles();
    void ShowDecays();

    void SetProfile(const eMProfile *profile) { profile_ = profile; }
    const eMProfile *ShownProfile() const { return profile_; }
    // Fills the component list once per run.
    void SetComponents(const std::vector<std::string> &names);
    void SyncPanelChecks();
    void LayoutPanels();
    void RestoreSeriesActive();
    void RefreshProfiles();
    void MatchDecayAxes();
    // The pixel column of the cursor station on the chart, -99999 when it is not one of the profile
    // charts; its marker is hidden on the chart the mouse is over.
    int DrawStationCursor(QCustomPlot *chart);
    bool ShowDecayPlots() const;
    int SelectedPanel() const;
    // Whether profile chart i (0 to 3) shows its station marker.
    bool MarkerShown(int chart) const;

    void RadioGroupComponentsClick();
    void CheckListBoxTEMPanelsClick();
    void Settings1Click();
    void PriorStation1Click();
    void NextStation1Click();
    void CaptureWindowtoClipboard1Click();
    void Capturemainwindowtoclipboard1Click();
    void ChartProfile1Zoom(QCustomPlot *chart, const QRect &pixels);
    void ChartProfile1UndoZoom(QCustomPlot *chart);
    void ChartProfile1MouseMove(QCustomPlot *chart, int x);
    void ChartProfile1Click(QCustomPlot *chart);
    void ChartProfile1DblClick();
    void FormKeyDown(int key);
    void FormClose();

    int32_t CursorStation = -99999;
    // Tag (1 to 4) of the profile chart the mouse last moved over; 0 when the cursor came from elsewhere.
    int SourceChart = 0;
    bool ComponentsSet = false;
    QMenuBar *MainMenu = nullptr;
    QAction *Settings1 = nullptr;
    QAction *PriorStation1 = nullptr;
    QAction *NextStation1 = nullptr;
    QAction *CaptureWindowtoClipboard1 = nullptr;
    QAction *Capturemainwindowtoclipboard1 = nullptr;

Q_SIGNALS:
    void StepBack();
    void StepForward();
    // The panel settings changed, or a panel or the decay plots were shown: the main window refills the
    // profiles and the decays.
    void RefreshRequested();
    // The mouse is over station s of a profile chart: the main window reviews the nearest station.
    void StationPicked(int32_t station);
    void CentreOnStation(int32_t station);
    void CaptureMainWindow();
    void Closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetupCharts();
    void ConnectHandlers();
    int TagOf(const QCustomPlot *chart) const;

    std::unique_ptr<Ui::TAEMMultiProfileForm> ui_;
    PanelBinding page_;
    PanelListPage panels_{page_};
    std::array<int32_t, 4> zoomRect_{};
    bool zoomInProgress_ = false;
    const eMProfile *profile_ = nullptr;
    std::array<ChartData, 4> profileData_;
    std::array<ChartData, 4> decayData_;
    std::array<QCPItemStraightLine *, 4> markers_{};
};

extern TAEMMultiProfileForm *AEMMultiProfileForm;
