#pragma once
// The table viewer's "Histogram" page: the counts of one column's values in bins of equal width between
// two limits, the running count on the right axis, the values below and above manual limits as two
// coloured bars, and the column's statistics beside the chart. The counting is PlanHistogram's
// (model/histogramplan.h).

#include "dataviewer/datagridlook.h"
#include "model/histogramplan.h"
#include "tables/stringgrid.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class HistogramPage;
}
class QCheckBox;
class QCPBars;
class QCPGraph;
class QCustomPlot;
class QLabel;
class QLineEdit;
class PickerList;
class QPushButton;
class QSpinBox;
class RadioGroup;
class StringGridView;
class ViewerDocument;

// What the page reads of its window when it draws.
struct HistogramContext {
    int firstDataRow = 0; // 0-based
    bool active = true;   // the page is the one shown
};

class HistogramPage : public QWidget {
    Q_OBJECT
public:
    // roles: the window's column roles, read when the statistics grid is painted.
    HistogramPage(ViewerDocument *document, const DataGridLook *roles, QWidget *parent = nullptr);
    ~HistogramPage() override;

    std::function<HistogramContext()> Context;

    void FillColumns(const std::vector<std::string> &names);
    void GridChanged();
    // Another table was loaded: the figures drawn from the last one go, so that nothing shown or
    // clicked reads its rows; true when there were any.
    bool ClearFigures();
    // A histogram file: its bars drawn as the running-count line; false, with the reason, when it cannot
    // be read.
    bool ShowHistogramFile(const std::string &fileName, std::string &reason);

    // ---- Handlers ----
    void ButtonHistGoClick();
    void CheckBoxHistAutoLimitsClick();
    // Enter in a limit edit: draws, then selects the edit's whole text.
    void LabeledEditHistMinKeyDown(QLineEdit *edit, int key);
    void Label2DblClick();
    void RadioGroupLinePlotLegendClick();

    StringGrid Grid; // the statistics
    QCustomPlot *Chart4() const;
    QCPBars *Series5() const { return bars_; }
    QCPGraph *Series6() const { return cumulative_; }
    // The outlier bars: below the lower limit, above the upper one (empty without outliers).
    QCPBars *BelowBar() const { return below_; }
    QCPBars *AboveBar() const { return above_; }
    PickerList *ListBoxHistogram() const;
    QSpinBox *SpinEditHistBins() const;
    QCheckBox *CheckBoxHistAutoLimits() const;
    QCheckBox *CheckBoxShowOutliers() const;
    QLineEdit *LabeledEditHistMin() const;
    QLineEdit *LabeledEditHistMax() const;
    QLabel *Label2() const;
    RadioGroup *LegendGroup() const;
    StringGridView *StringGridHistogramStats() const { return statsView_; }
    const HistogramPlan &LastPlan() const { return plan_; }

    // The address the bin-width link opens.
    static constexpr const char *BinWidthPage =
        "https://en.wikipedia.org/wiki/Histogram#Number_of_bins_and_width";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Connect();

    std::unique_ptr<Ui::HistogramPage> ui_;
    ViewerDocument *document_;
    StringGridView *statsView_ = nullptr;
    // The table column whose statistics the grid holds, for the colour of its role.
    std::vector<int> statsColumns_;
    QCPBars *bars_ = nullptr;
    QCPBars *below_ = nullptr;
    QCPBars *above_ = nullptr;
    QCPGraph *cumulative_ = nullptr;
    XYPlotCache cache_;
    HistogramPlan plan_;
};
