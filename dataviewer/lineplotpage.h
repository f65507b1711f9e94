#pragma once
// The table viewer's "LINE PLOT" page: columns of the data grid as lines against an X column or the row
// number, on a left and a right value axis, grouped by the texts of a filter column, with sum and
// difference lines, pictures saved one by one or in batches, the legend's place, the lists' column
// layout, sketches over the chart and the "X:"/"Y:" range shortcuts. What to plot is worked out by
// PlanLinePlot (model/lineplotplan.h).

#include "model/lineplotplan.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class LinePlotPage;
}
class ChartSketch;
class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLabel;
class PickerList;
class QListView;
class QListWidget;
class QPushButton;
class RadioGroup;
class ViewerDocument;

// What the page reads of its window when it plots.
struct LinePlotContext {
    int firstDataRow = 0; // 0-based
    bool rainbow = false;
    bool dashRight = true;
    bool dateX = false;
    bool active = true;     // the page is the one shown
    bool suspended = false; // another plot is being set up
};

class LinePlotPage : public QWidget {
    Q_OBJECT
public:
    LinePlotPage(ViewerDocument *document, QWidget *parent = nullptr);
    ~LinePlotPage() override;

    // Set by the window: read at every plot.
    std::function<LinePlotContext()> Context;

    // After a load: the pickers get the names; x and the filter column are chosen (-1: none).
    void FillColumns(const std::vector<std::string> &names, int x, int filter);
    // The columns parsed by another page over the same grid are read from its cache instead of parsed
    // again: a column shown on the XY plot costs nothing here. That page and the grid's signals keep the
    // cache current; cache outlives the page.
    void ShareCache(XYPlotCache *cache) { cache_ = cache; }
    // The grid's texts or rows changed: the parsed columns are read again at the next plot.
    void GridChanged();
    // Another table was loaded: the figures drawn from the last one go, so that nothing shown or
    // clicked reads its rows; true when there were any.
    bool ClearFigures();

    // ---- Handlers ----
    void ButtonGoLineClick();
    void RadioGroupMultiLineClick();
    // Delete in the X picker: no X column, then a plot.
    void ComboBoxX2KeyDown(int key);
    // Delete in a list: every item unchosen, then a plot.
    void ListBoxYSecondAxisKeyDown(QListView *list, int key);
    void ListBoxYDblClick(QListView *list);
    void Button13Click();
    void Button16Click();
    void Button8Click();
    // The lists' column count: the tags 0, 1, 2, 3, 4 and 0 of "None" to "5 Columns".
    void N1Column1Click(int tag);
    void RadioGroupLinePlotLegendClick();
    void CheckBoxInvertMultiXY_YClick();
    // The chart as a picture named from the current choices, in the chosen format; the file's name, or
    // empty when nothing was written (a picture that cannot be written is told with its reason).
    std::string ButtonSaveChartImageClick();
    void LabelLineXMouseDown(Qt::KeyboardModifiers modifiers);
    void LabelLineYMouseDown(Qt::KeyboardModifiers modifiers);

    QCustomPlot *Chart2() const;
    ChartSketch *Sketch() const { return sketch_; }
    QComboBox *ComboBoxX2() const;
    PickerList *ListBoxY() const;
    PickerList *ListBoxYSecondAxis() const;
    QListWidget *ListBoxIndividual() const;
    QComboBox *ComboBoxFilterLinePlot() const;
    RadioGroup *Radio(const char *name) const;
    QPushButton *Button(const char *name) const;
    QCheckBox *CheckBoxInvertMultiXY_Y() const;
    QLabel *Label(const char *name) const;
    // The last plot's series without their points: those are in the chart.
    const LinePlotPlan &LastPlan() const { return plan_; }
    const std::vector<XYFilterItem> &FilterTexts() const { return filterItems_; }

Q_SIGNALS:
    // A status-bar text: the name of a picture being saved.
    void Status(const std::string &text);
    // The chart was pressed: the chart pop-up menu acts on it.
    void ChartSelected(QCustomPlot *chart);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Connect();
    // The filter column's lines, from the table as it is now, into the grouping's list; the lines chosen
    // stay chosen by their texts.
    void FillLineList();
    class ChartPoints;
    void ShowPlan(ChartPoints &points);
    // Each item from current to the last becomes the list's only choice, is plotted and saved; a
    // picture that cannot be written ends the pass, its reason told.
    void SaveEachItemFrom(QListView *list, int current);
    // False when the picture could not be written, which is told; name is empty when there was none
    // to write.
    bool SaveChartImage(std::string &name);

    std::unique_ptr<Ui::LinePlotPage> ui_;
    ViewerDocument *document_;
    ChartSketch *sketch_ = nullptr;
    XYPlotCache ownCache_;
    XYPlotCache *cache_ = &ownCache_;
    LinePlotPlan plan_;
    std::vector<std::string> names_;
    std::vector<XYFilterItem> filterItems_;
};
