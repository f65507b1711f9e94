#pragma once
// Grid values sampled along the line under the cursor: up to four panels of up to three grids each,
// with the page that edits the panel records and a cursor line that follows the review cursor.
// Created at start-up and only shown and hidden; the main window fills the chart records.

#include "app/panelbinding.h"
#include "app/reviewpanels.h"
#include "model/chartdata.h"

#include <QWidget>

#include <array>
#include <memory>

namespace Ui {
class TAEMGridSampleForm;
}
class QAction;
class QCPItemStraightLine;
class QCustomPlot;
class QLineEdit;
class QMenuBar;

class TAEMGridSampleForm : public QWidget {
    Q_OBJECT
public:
    explicit TAEMGridSampleForm(QWidget *parent = nullptr);
    ~TAEMGridSampleForm() override;

    std::array<QCustomPlot *, 4> GetProfileCharts() const;
    // What the main window fills through the grid overlay, one record per panel.
    std::array<ChartData, 4> &ProfileData() { return data_; }
    // Draws the filled records; a visible panel with nothing to show says so in its title.
    void ShowProfiles();
    void SyncPanelChecks();
    void LayoutPanels();
    // Remakes the cursor lines when a chart's plot height changed since they were made.
    void MakeCursorImages();
    // The pixel column of the cursor station, -99999 when the chart is not one of the four.
    int DrawStationCursor(QCustomPlot *chart);
    int SelectedPanel() const;
    // Whether chart i (0 to 3) shows its cursor line.
    bool CursorShown(int chart) const;

    void CheckListBoxTEMPanelsDblClick();
    void RadioGroupGrid1AxisClick();
    void EditGrid1DblClick(QLineEdit *edit);
    void Settings1Click();
    void ChartProfile1MouseMove(QCustomPlot *chart, int x);

    int32_t CursorStation = 0;
    int SourceChart = 0;
    bool CursorImagesMade = false;
    int CursorHeight = -1;
    QMenuBar *MainMenu = nullptr;
    QAction *Settings1 = nullptr;

Q_SIGNALS:
    // The mouse is over station s of a chart: the main window reviews the nearest station.
    void StationPicked(int32_t station);
    // A panel was shown or hidden, or its grids or settings changed: the main window samples the line
    // again, so that the panels show what their settings now say.
    void PanelsChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int TagOf(const QCustomPlot *chart) const;

    std::unique_ptr<Ui::TAEMGridSampleForm> ui_;
    PanelBinding page_;
    PanelListPage panels_{page_};
    std::array<ChartData, 4> data_;
    std::array<QCPItemStraightLine *, 4> cursors_{};
};

extern TAEMGridSampleForm *AEMGridSampleForm;
