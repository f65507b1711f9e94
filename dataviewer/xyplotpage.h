#pragma once
// The table viewer's "XY PLOT" page: one column of the data grid against another as coloured points,
// with the line filter, the colour legend and bar, the data-point panel that edits a clicked point's
// grid row, and the chart and colour-bar pictures. What to plot is worked out by PlanXYPlot
// (model/xyplotplan.h); the panel's logic is DataPointEdit (tables/datapointedit.h).

#include "model/xyplotplan.h"
#include "tables/datapointedit.h"
#include "tables/viewerrules.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ui {
class XYPlotPage;
}
class AutomaticAxes;
class ColouredPoints;
class ColourBarView;
class QCustomPlot;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTableView;
class ViewerDocument;
class DataPointPanelModel;
class XYLegendModel;

// What the page reads of its window when it plots.
struct XYPlotContext {
    int firstDataRow = 0; // 0-based
    int labelRow = 0;     // 0-based; -1 without a label row
    int commandColumn = -1;
    bool rainbow = false;
    bool dateX = false;
    bool autoUpdate = false;
    bool active = true; // the page is the one shown
};

class XYPlotPage : public QWidget {
    Q_OBJECT
public:
    XYPlotPage(ViewerDocument *document, QWidget *parent = nullptr);
    ~XYPlotPage() override;

    // Set by the window: read at every plot.
    std::function<XYPlotContext()> Context;
    // Asks for the coordinate system of a saved chart picture; nothing when the user cancels.
    std::function<std::optional<std::string>()> ChooseCoordSys;

    // After a load: the column pickers get the names; the roles found select X, Y, line, link and colour.
    void FillColumns(const std::vector<std::string> &names, int x, int y, int line, int link,
                     int colour = -1);
    // The role's column: the item chosen in its picker, -1 for none.
    int RoleColumn(ColumnRole role) const;
    // Chooses the role's column in its picker, as the user would: RolesChanged follows, and the plot
    // when it updates itself.
    void SetRoleColumn(ColumnRole role, int column);
    // The colour column and its two ticks ("Use Distinct", "Invert"): the choices of ComboBoxColourBy,
    // CheckBoxColByDistinct and CheckBoxInvertColour.
    ColourChoice Colouring() const;
    // Chooses them as the user would, at once: ColouringChanged follows, and the plot.
    void SetColouring(const ColourChoice &choice);
    // How the colour column's texts become colours, the range typed in the edits included: what the
    // plot, the data grid and the coloured outputs all colour by. The colour table is the window's
    // option (Context).
    ColourRule ColouringRule() const;
    // The window shows a survey line in a table of all lines: every row plotted, that line's rows red.
    void HighlightLine(const std::string &line);
    // The grid's texts or rows changed: the parsed columns are read again at the next plot.
    void GridChanged();
    // Another table was loaded: the points, legend and clicked point of the last one go, so that a
    // click reads no row of it; true when points were shown.
    bool ClearFigures();

    // ---- Handlers ----
    void ButtonGoClick();
    void ComboBoxLineChange();
    void ComboBoxXChange();
    void ComboBoxColourByChange();
    void LabelSwapXYMouseDown();
    void CheckBoxInvertYClick();
    void CheckBoxSquareMapClick();
    void CheckBoxXYPlotFixAxisClick();
    // The axes as the user chose them: a 1:1 map fitted to the points; automatic axes at the data's
    // extent with room for the symbols at each end, set anew (`anew`) or kept as the user moved them;
    // fixed axes left alone. Every change that replots the points sets its axes here first.
    void SetAxes(bool anew);
    void ReplotPoints(bool anew);
    void CheckBoxFilterClick();
    void EditColMinValChange(QLineEdit *sender);
    void Button24Click();
    void Button25Click();
    void LabelXYColourLabelDblClick();
    void MemoUnitsChange();
    void CheckBoxShowLabelsClick();
    void ComboBoxSymbolStyleChange();
    void ButtonClearChart1Click();
    void Series1ClickPointer(int index);
    void Chart1Click();
    void ShowDataPoint(int index);
    void StringGridItemSetEditText(int row);
    // "Goto Index" of the panel's pop-up: the data grid is shown with the panel's row on top.
    void GotoIndex1Click();
    void ButtonUpdateCSVDataPointClick();
    void Button10Click();
    void LabelXYPlotLabelDblClick();
    void ButtonSaveColourBarClick();
    // The "X:" and "Y:" labels: the axis range widened by 5 % (Shift: narrowed; Ctrl: the data's).
    void LabelXMouseDown(Qt::KeyboardModifiers modifiers);
    void LabelYMouseDown(Qt::KeyboardModifiers modifiers);
    // The hidden "Edit Chart" button: the chart's properties dialog.
    void ButtonEditChart1Click();
    // The XY chart as a PNG with its raster registration, the two put in place together (the picture
    // alone when no projection is chosen); true when they were written.
    bool SaveChartImage(const std::string &fileName);

    // ---- State the Parts name ----
    const std::vector<int> &XYPlotRows() const { return plot_.rows; }
    // The last plot's rows, colours and legend; its coordinates and colours went to Series1.
    const XYPlotResult &LastPlot() const { return plot_; }
    XYPlotCache &Cache() { return cache_; }
    const DataPointEdit &DataPoint() const { return dataPoint_; }
    int EditedItemRow = -1;
    bool DataPointShown = false;
    // The range state of the colour edits: 0 from the data, 1 being written, 2 typed.
    int RangeState = 0;
    // Another table is shown: a range typed for the last one's colour column is forgotten; true when
    // there was one.
    bool ForgetTypedRange() { return std::exchange(RangeState, 0) == 2; }
    // The lines "Starting,Plot XY", "EXEC_TIME(sec), ...", "Ended,FormShow,,,,*****" of every plot.
    std::vector<std::string> TimingLines;

    QCustomPlot *Chart1() const { return chart_; }
    ColouredPoints *Series1() const { return points_; }
    ColourBarView *ChartColourBar() const { return colourBar_; }
    QTableView *StringGridItem() const;
    QTableView *StringGridXYPlotLegend() const;
    QPushButton *ButtonGo() const;
    QComboBox *Combo(const char *name) const;
    QCheckBox *Check(const char *name) const;
    QSlider *Slider(const char *name) const;
    QLineEdit *Edit(const char *name) const;
    QWidget *Panel(const char *name) const;
    std::string LegendHeader() const;
    std::string GraphRangeLabel() const;

Q_SIGNALS:
    // The column of the X, Y, line or link picker changed, by the user or by a command.
    void RolesChanged();
    // The pickers list the table's columns again, each role on its column (FillColumns).
    void ColumnsFilled();
    // The colour column, one of its ticks or the typed range changed, by the user or by a command.
    void ColouringChanged();
    // "Clear" took the colour column away: no column is to colour by, whichever was chosen before.
    void ColourColumnCleared();
    // A line for the window's log.
    void Logged(const std::string &line);
    // Cells of the data grid were changed by the panel.
    void GridEdited();
    void GotoGridRow(int gridRow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *RolePicker(ColumnRole role) const;
    bool CellEditorOpen() const;
    void Connect();
    XYPlotRequest Request(const XYPlotContext &context) const;
    ColourRule ColouringRule(bool rainbow) const;
    void ShowPlot(const XYPlotContext &context);
    void ShowColourPanel();
    void FillFilterList();
    void ShowPanelRow(int gridRow);
    void FillDataPointGrid();
    bool WriteBackup();
    void AfterPanelEdit(int row);
    void SelectEditedItemCell();
    void Log(const std::string &line);

    std::unique_ptr<Ui::XYPlotPage> ui_;
    ViewerDocument *document_;
    QCustomPlot *chart_ = nullptr;
    AutomaticAxes *automatic_ = nullptr;
    ColouredPoints *points_ = nullptr;
    ColourBarView *colourBar_ = nullptr;
    XYLegendModel *legend_ = nullptr;
    DataPointPanelModel *panel_ = nullptr;
    XYPlotCache cache_;
    XYPlotResult plot_;
    DataPointEdit dataPoint_;
    std::vector<XYFilterItem> filterItems_;
    std::vector<std::string> names_;
    // The name of the colour column the range was typed for.
    std::string rangeColumn_;
    bool fillingPanel_ = false;
    bool titlesShown_ = true;
};
