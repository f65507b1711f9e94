#pragma once
// The decay review of the station under the cursor: the measured and modelled decay, the percent
// differences, the station's model against depth and both as text, with a time-constant fit between
// two chosen channels. Created at start-up and only shown and hidden.

#include "model/chartdata.h"
#include "model/emprofile.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ui {
class TAEMDecayForm;
}
class ModelSection;
class QCheckBox;
class QCPAxis;
class QCPItemText;
class QCustomPlot;
class QLineEdit;

class TAEMDecayForm : public QWidget {
    Q_OBJECT
public:
    explicit TAEMDecayForm(QWidget *parent = nullptr);
    ~TAEMDecayForm() override;

    // Fills the charts and texts for the station of the section's line (the main window's feed). The
    // window keeps copies of what it shows, never pointers into a line that may be unloaded.
    void ShowStation(const ModelSection &section, int32_t station, const std::string &componentFilter);
    // Refills the tau channel lists for n channels.
    void SetChannelCount(int n);
    // Draws the tau fit of the shown decay.
    void PlotDecay();

    void PageControl1Change();
    void Chart1AfterDraw();
    void CBMaxYClick();
    void CBMinYClick();
    void CBMaxXClick();
    void CBMinXClick();
    void CBLockAllClick();
    void CBMaxZClick();
    void Chart3AfterDraw();
    void CBMinResClick();
    void EditMaxZKeyDown(int key);
    // Enter in a limit edit applies it and selects its text.
    void EditMaxYKeyDown(QLineEdit *edit, int key);
    void CheckBoxTauClick();
    void ComboBoxTauFromChange();
    void CheckBoxSkipClick();
    void Chart1ClickTitle();
    void Chart1DblClick();
    void FormKeyDown(int key);
    // One profile chart zoomed to a pixel rectangle or undid its zoom: the other follows.
    void ChartObsProfileZoom(const QRect &pixels);
    void ChartModProfileZoom(const QRect &pixels);
    void ChartObsProfileUndoZoom();
    void ChartModProfileUndoZoom();
    void ChartObsProfileMouseDown(const QPoint &at);
    void ChartObsProfileMouseUp(const QPoint &at);
    void FormClose();

    // What the charts show, as filled (for the window's own drawing and for tests).
    const ChartData &DecayChart() const { return decayChart_; }
    const ChartData &DifferenceChart() const { return differenceChart_; }
    const ChartData &ModelChart() const { return modelChart_; }
    const ChartData &TauChart() const { return tauChart_; }
    // The decay shown, none before the first station with one.
    const EMDecay *Decay() const { return decay_ ? &*decay_ : nullptr; }
    bool TauShown() const { return tauShown_; }
    int ChannelCount() const { return channelCount_; }
    // The text that says what the shown station lacks; empty when nothing is missing.
    QString MissingText() const;
    QCustomPlot *Chart(int n) const;

    // Depth given to the bottom of the last layer in the model chart.
    float Series1Tag = 600;

Q_SIGNALS:
    // Left and Right arrows: the main window steps its cursor station.
    void StepBack();
    void StepForward();
    // A tau fit was made on the shown decay; the line's own decay takes the results.
    void DecayFitted(const EMDecay &decay);
    // A setting of how the station is drawn changed ("Dont Plot Skipped", the depth of the last
    // layer): the main window shows the station again.
    void RefillRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ConnectHandlers();
    void SetupCharts();
    void DrawCharts();
    void ApplyDecayLimits();
    // A limit of an axis: its box, which fixes it, its edit, its name and the limit a text that is no
    // number stands for.
    struct FixedEnd {
        QCheckBox *box;
        QLineEdit *edit;
        std::string name;
        double fallback;
    };
    // Fixes the ends of the axes (scaled to their data) whose boxes are ticked; an end the first axis
    // cannot take (at or below 0 on a logarithmic axis, or not above the other end) is released and told.
    void FixAxisEnds(const std::vector<QCPAxis *> &axes, const FixedEnd &low, const FixedEnd &high);
    // The edits of the limits and their names.
    std::vector<std::pair<QLineEdit *, std::string>> LimitEdits() const;
    void CoupleZoom(QCustomPlot *to, const QRect &pixels);
    void PlaceTauMark();

    std::unique_ptr<Ui::TAEMDecayForm> ui_;
    std::array<int32_t, 4> zoomRect_{};
    bool zoomInProgress_ = false;
    int channelCount_ = 0;
    std::optional<EMDecay> decay_;
    eMTimes times_;
    bool tauShown_ = false;
    bool tauListsLocked_ = false; // CheckBoxTau's Tag: the lists are being refilled
    ChartData decayChart_;
    ChartData differenceChart_;
    ChartData modelChart_;
    ChartData tauChart_;
    std::string missing_;
    // The tau line's title on the decay chart and the first point of the line, in the chart's units.
    QPointer<QCPItemText> tauMark_;
    QPointF tauAt_;
};

extern TAEMDecayForm *AEMDecayForm;
