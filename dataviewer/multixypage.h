#pragma once
// The table viewer's "Multi XY Plot" page: one panel per chosen column, stacked from the top, each
// plotting the XY plot's X and Y coloured by its own column. A click on a panel copies it into the
// floating XY plot window and shows its colour bar; a click on a point marks it on every panel. What the
// panels hold is worked out by PlanMultiXY (model/multixyplan.h).

#include "grids/colourlut.h"
#include "model/multixyplan.h"
#include "tables/uniquevalue.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class MultiXYPage;
}
class AutomaticAxes;
class ColourBarView;
class ColouredPoints;
class QCheckBox;
class QComboBox;
class QCPAxisRect;
class QCustomPlot;
class PickerList;
class QSlider;
class QTableWidget;
class TFormXYPlot;
class ViewerDocument;

// What the page reads of its window when it plots.
struct MultiXYContext {
    int xColumn = -1, yColumn = -1, lineColumn = -1;
    bool invertY = false;
    int symbolStyle = 0;
    bool rainbow = false;
    int firstDataRow = 1; // 0-based
    int labelRow = 0;     // 0-based; -1 without a label row
};

// One record per item of the column list.
struct XYChart {
    std::string name;
    COLOURS colours;
    bool shown = false;
    PanelPoints points;
    // The panel while it is shown.
    QCPAxisRect *rect = nullptr;
    ColouredPoints *data = nullptr;
    ColouredPoints *marker = nullptr;
};

class MultiXYPage : public QWidget {
    Q_OBJECT
public:
    explicit MultiXYPage(ViewerDocument *document, QWidget *parent = nullptr);
    ~MultiXYPage() override;

    std::function<MultiXYContext()> Context;

    // After a load: the list gets the column names (the filter values are made on request).
    void FillColumns(const std::vector<std::string> &names);
    // A ticked filter lists the lines of the table as it is now (the XY plot's line column), its line
    // kept by its text; unticked, the filter has no list and starts anew when it is ticked.
    void FillFilterList();
    // Another table was loaded: the figures drawn from the last one go, so that nothing shown or
    // clicked reads its rows; true when there were any.
    bool ClearFigures();

    // ---- Handlers ----
    void ButtonGoMultiXYClick();
    void ShowChartInXYPlotWindow(int tag);
    void MarkPointOnMultiXYCharts(double x, double y);
    void TrackBarMultiXYSizeChange();
    void AutoSelectMultiXYItems(const std::string &text);
    void CheckBoxFilterMultiXYClick();
    void ButtonShowFirstChartClick();
    // A point of a panel (its tag) was clicked: its row in the detail grid, the marker on every panel,
    // the panel's colour bar.
    void Series1ClickPointer(int tag, int index);
    void StringGridMultiXYItemDblClick();
    // Delete or a double click in the column list: no column chosen, nothing plotted.
    void ClearChoice();

    // ---- State the Parts name ----
    std::vector<XYChart> MultiXYCharts;
    TFormXYPlot *FloatingXYPlot = nullptr;
    int FloatingChartIndex = -1;
    int MultiXYMarkedItem = -1;
    std::string XYWindowPosFile;
    // How many plots were drawn (each run of the plot that got past its checks).
    int PlotCount = 0;

    QCustomPlot *Chart() const { return chart_; }
    ColourBarView *Chart3() const { return colourBar_; }
    PickerList *ListBoxMultiXY() const;
    QComboBox *ComboBoxFilterMultiXY() const;
    QComboBox *ComboBox1() const;
    QTableWidget *StringGridMultiXYItem() const;
    QSlider *TrackBarMultiXYSize() const;
    QCheckBox *Check(const char *name) const;
    QWidget *Panel(const char *name) const;
    // The panels shown, top to bottom, by tag.
    std::vector<int> ShownTags() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Connect();
    void MakeRecords();
    void ShowDataPoint(int tag, int index);
    int TagAt(const QPointF &pos) const;
    void KeepPanelsHighEnough();

    std::unique_ptr<Ui::MultiXYPage> ui_;
    ViewerDocument *document_;
    QCustomPlot *chart_ = nullptr;
    AutomaticAxes *automatic_ = nullptr;
    ColourBarView *colourBar_ = nullptr;
    std::vector<UniqueValue> filterItems_;
    std::vector<int> shown_;
};
