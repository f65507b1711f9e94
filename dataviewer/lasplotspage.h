#pragma once
// The table viewer's "LAS Plots" page: well-log curves against depth, one chart per chosen log side by
// side on one depth scale, or all in one chart. What to plot is worked out by PlanLasPlots
// (model/lasplotplan.h); the page keeps its charts until the next plot and lets its layout size them.

#include "model/lasplotplan.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class LasPlotsPage;
}
class QCheckBox;
class QComboBox;
class QCPRange;
class QCustomPlot;
class PickerList;
class QPushButton;
class QSpinBox;
class ViewerDocument;

// What the page reads of its window when it plots.
struct LasPlotsContext {
    bool rainbow = false;
    bool active = true; // the page is the one shown
};

class LasPlotsPage : public QWidget {
    Q_OBJECT
public:
    LasPlotsPage(ViewerDocument *document, QWidget *parent = nullptr);
    ~LasPlotsPage() override;

    // Set by the window: read at every plot.
    std::function<LasPlotsContext()> Context;
    // Makes the loaded table from the data grid when none is loaded.
    std::function<void()> MakeTable;

    // After a load: the log list and the depth picker get the names; depth is chosen (-1: none).
    void FillColumns(const std::vector<std::string> &names, int depth);
    // Every log but the first column chosen.
    void SelectAllLogs();
    // Another table was loaded: the figures drawn from the last one go, so that nothing shown or
    // clicked reads its rows; true when there were any.
    bool ClearFigures();

    // ---- Handlers ----
    void ButtonGO_LASPlotsClick();
    // Every chart takes the sender's depth range.
    void LASChartScroll(QCustomPlot *sender);

    PickerList *ListBoxLASLogs() const;
    QComboBox *ComboBoxLASY() const;
    QPushButton *ButtonGO_LASPlots() const;
    QCheckBox *CheckBoxOneLASChart() const;
    QSpinBox *EditFilterWidth() const;
    QCheckBox *CheckBoxLAS_Log10() const;
    QWidget *PanelLASPlots() const;
    // The charts of the last plot, left to right.
    const std::vector<QCustomPlot *> &Charts() const { return charts_; }
    const LasPlotPlan &LastPlan() const { return plan_; }

Q_SIGNALS:
    // A chart was pressed: the chart pop-up menu acts on it.
    void ChartSelected(QCustomPlot *chart);

private:
    void Connect();
    QCustomPlot *NewChart(const std::string &title, bool legend);
    // The chart's curves get their points of the depth range.
    void ShowDepthRange(QCustomPlot *chart, const QCPRange &range);

    std::unique_ptr<Ui::LasPlotsPage> ui_;
    ViewerDocument *document_;
    std::vector<QCustomPlot *> charts_;
    LasPlotPlan plan_;
    bool syncing_ = false;
};
