/*
 * Turns the settings of a page of pickers, check boxes and sliders into an X/Y scatter chart of
 * the document's grid, with a colour bar, a legend and a panel for one point. Controls that change
 * what is plotted lead to ButtonGoClick, which builds a request, has it planned and hands the
 * result to ShowPlot; those that change only the look redraw the points already there. A click on
 * a point fills the panel, and an edit there goes into the grid and starts a new plot. The Go
 * button's "Tag" mutes plotting while it is not zero, and RangeState tells a typed colour range
 * from a filled-in one.
 */
#include "dataviewer/xyplotpage.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/datapointpanel.h"

#include "core/constants.h"
#include "core/myutils_colour.h"
#include "core/replacingfileset.h"
#include "core/temporaries.h"
#include "core/ui/chartsketch.h"
#include "core/ui/chartticks.h"
#include "core/ui/charttools.h"
#include "core/ui/chartutils.h"
#include "core/ui/colouredpoints.h"
#include "core/ui/hourglass.h"
#include "core/ui/numberedits.h"
#include "grids/colourlut.h"
#include "grids/ui/colourbarview.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/chartimages.h"
#include "tables/filegrid.h"
#include "tables/viewerdocument.h"
#include "ui_xyplotpage.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

// The colour legend: a heading row, then each text with its colour, the cell painted in it.
class XYLegendModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The list is borrowed, not copied. The page passes nullptr before it replaces the plot that
    // owns the entries, or the view could read a list that is gone.
    void SetEntries(const std::vector<XYLegendEntry> *entries)
    {
        beginResetModel();
        entries_ = entries;
        endResetModel();
    }
    std::string Header() const { return "Values: (" + std::to_string(entries_ ? entries_->size() : 0) + ")"; }
    int rowCount(const QModelIndex &parent) const override
    {
        // Without entries the heading row alone is left; three entries give four rows.
        return parent.isValid() || !entries_ ? 1 : static_cast<int>(entries_->size()) + 1;
    }
    int columnCount(const QModelIndex &) const override { return 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const int row = index.row();
        // The heading reads "Value" while there is no list, and "Values: (3)" with a list of
        // three.
        if (row == 0) {
            if (role == Qt::DisplayRole)
                return index.column() == 0 ? ToUi(entries_ ? Header() : std::string("Value"))
                                           : QStringLiteral("Colour");
            return {};
        }
        // Row 1 is entry 0. Rows below the heading exist only while entries_ is set, so the
        // pointer is not tested again here.
        const XYLegendEntry &e = (*entries_)[static_cast<size_t>(row - 1)];
        switch (role) {
        case Qt::DisplayRole: return index.column() == 0 ? ToUi(e.text) : QString::number(e.colour);
        case Qt::BackgroundRole: return ToQColor(e.colour);
        // The text colour follows from the cell's own colour, so that it stays readable on light
        // and dark cells alike.
        case Qt::ForegroundRole: return ToQColor(ContrastColour(e.colour));
        default: return {};
        }
    }

private:
    const std::vector<XYLegendEntry> *entries_ = nullptr;
};

namespace {

QString Qs(const std::string &text)
{
    return ToUi(text);
}

} // namespace

XYPlotPage::XYPlotPage(ViewerDocument *document, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::XYPlotPage>()), document_(document)
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("TabSheetXYPlot"));
    // The grid paints its rows by the same list: a text has one colour in both.
    cache_.ShareDistinctColours(&document_->DistinctColours);
    // A typed colour range in floats; an empty end is the column's own.
    for (QLineEdit *edit : {ui_->EditColMinVal, ui_->EditColMaxVal})
        TakeRealNumbersOrNothing(edit);
    chart_ = new QCustomPlot(ui_->ChartHolder);
    FitTicksToRoom(chart_);
    chart_->setObjectName(QStringLiteral("Chart1"));
    chart_->setBackground(Qt::white);
    chart_->setCursor(Qt::CrossCursor);
    chart_->setMinimumSize(200, 150);
    ui_->chartLayout->addWidget(chart_);
    SetChartTitle(chart_, QStringLiteral("X Y Plot"));
    chart_->xAxis->setLabel(QStringLiteral("X"));
    chart_->yAxis->setLabel(QStringLiteral("Y"));
    chart_->legend->setVisible(false);
    chart_->xAxis2->setVisible(true);
    chart_->yAxis2->setVisible(true);
    chart_->xAxis2->setTickLabels(false);
    chart_->yAxis2->setTickLabels(false);
    // The top and right axes repeat the ranges of the bottom and left ones, so that their ticks
    // stand at the same places. Only the range is linked: reversal and the logarithmic scale must
    // be set on both axes of a pair, as CheckBoxInvertYClick does.
    connect(chart_->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), chart_->xAxis2,
            qOverload<const QCPRange &>(&QCPAxis::setRange));
    connect(chart_->yAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), chart_->yAxis2,
            qOverload<const QCPRange &>(&QCPAxis::setRange));
    // Coordinates are written whole, not as powers of ten.
    for (QCPAxis *axis : {chart_->xAxis, chart_->yAxis, chart_->xAxis2, chart_->yAxis2}) {
        axis->setNumberFormat(QStringLiteral("g"));
        // For large numbers format "g" changes to an exponent once there are more digits before
        // the point than the precision: with ten, 1234567890 stays whole and 12345678901 does not.
        axis->setNumberPrecision(10);
        SetAxisPattern(axis, "");
    }
    points_ = new ColouredPoints(chart_->xAxis, chart_->yAxis);
    automatic_ = new AutomaticAxes(
        chart_, [this] { chart_->rescaleAxes(); }, this);
    points_->setObjectName(QStringLiteral("Series1"));
    points_->setName(QStringLiteral("Points"));
    points_->SetPointSize(ui_->TrackBarX->value(), ui_->TrackBarY->value());
    // A label is read from the grid when it is asked for, not stored with the point. The index is
    // the point's number in the plot, and plot_.rows turns it into a grid row; with no line
    // column, or a number past the rows, the label is empty.
    points_->SetLabelText([this](int index) {
        const int line = ui_->ComboBoxLine->currentIndex();
        const size_t i = static_cast<size_t>(index);
        return line < 0 || i >= plot_.rows.size() ? QString() : Qs(document_->Grid.Cell(line, plot_.rows[i]));
    });
    new ChartTools(chart_, window());

    colourBar_ = new ColourBarView(ui_->TabSheetColourBar);
    colourBar_->setObjectName(QStringLiteral("ChartColourBar"));
    ui_->colourBarLayout->addWidget(colourBar_);
    colourBar_->SetDecimals(ui_->SpinEdit1->value());
    legend_ = new XYLegendModel(this);
    ui_->StringGridXYPlotLegend->setModel(legend_);
    ui_->StringGridXYPlotLegend->verticalHeader()->hide();
    ui_->StringGridXYPlotLegend->horizontalHeader()->hide();
    ui_->StringGridXYPlotLegend->verticalHeader()->setDefaultSectionSize(20);
    panel_ = new DataPointPanelModel(this);
    // The model may report changes while FillDataPointGrid sets its content. Those are not the
    // user's edits and must not reach dataPoint_, hence the flag.
    panel_->Edited = [this](int row) {
        if (!fillingPanel_)
            StringGridItemSetEditText(row);
    };
    ui_->StringGridItem->setModel(panel_);
    ui_->StringGridItem->horizontalHeader()->hide();
    ui_->StringGridItem->verticalHeader()->hide();
    ui_->StringGridItem->horizontalHeader()->setStretchLastSection(true);
    ui_->StringGridItem->verticalHeader()->setDefaultSectionSize(20);
    // The 3-D view is not part of this program.
    ui_->CheckBox3D->hide();
    ui_->ButtonXYTrendLine->hide();
    ui_->PanelXYPloLLeft->hide();
    ui_->PanelXYPlotRight->hide();
    // Hidden, as the 3-D check box: the chart's properties dialog on this chart.
    auto *editChart = new QPushButton(QStringLiteral("Edit Chart"), this);
    editChart->setObjectName(QStringLiteral("ButtonEditChart1"));
    editChart->hide();
    for (QLabel *label : {ui_->LabelX, ui_->LabelY}) {
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
        label->setCursor(Qt::PointingHandCursor);
    }
    ui_->LabelX->setToolTip(
        QStringLiteral("Click to squish X axis, shift+click to expand, ctrl+click to reset"));
    ui_->LabelY->setToolTip(
        QStringLiteral("Click to squish Y axis, shift+click to expand, ctrl+click to reset"));
    // Zero lets ButtonGoClick run. Connect comes last because it needs the colour bar, the models
    // and the hidden "ButtonEditChart1", which it finds by its object name.
    ButtonGo()->setProperty("Tag", 0);
    Connect();
}

void XYPlotPage::LabelXMouseDown(Qt::KeyboardModifiers modifiers)
{
    AxisLabelMouseDown({chart_->xAxis}, modifiers, true);
}

void XYPlotPage::LabelYMouseDown(Qt::KeyboardModifiers modifiers)
{
    AxisLabelMouseDown({chart_->yAxis}, modifiers, true);
}

void XYPlotPage::ButtonEditChart1Click()
{
    if (auto *tools = chart_->findChild<ChartTools *>())
        tools->MenuEditChartClick();
}

// Defined here, where ui_xyplotpage.h is included, because the unique_ptr needs the complete
// Ui::XYPlotPage type to delete it.
XYPlotPage::~XYPlotPage() = default;

QTableView *XYPlotPage::StringGridItem() const
{
    return ui_->StringGridItem;
}

QTableView *XYPlotPage::StringGridXYPlotLegend() const
{
    return ui_->StringGridXYPlotLegend;
}

QPushButton *XYPlotPage::ButtonGo() const
{
    return ui_->ButtonGo;
}

// Finds a control by its object name, as do the four lookups below. If no child of this type has
// the name, the result is nullptr.
QComboBox *XYPlotPage::Combo(const char *name) const
{
    return findChild<QComboBox *>(QLatin1String(name));
}

QCheckBox *XYPlotPage::Check(const char *name) const
{
    return findChild<QCheckBox *>(QLatin1String(name));
}

QSlider *XYPlotPage::Slider(const char *name) const
{
    return findChild<QSlider *>(QLatin1String(name));
}

QLineEdit *XYPlotPage::Edit(const char *name) const
{
    return findChild<QLineEdit *>(QLatin1String(name));
}

QWidget *XYPlotPage::Panel(const char *name) const
{
    return findChild<QWidget *>(QLatin1String(name));
}

// Asks the model for its heading cell, so the text is the one the legend shows, also while it has
// no entries.
std::string XYPlotPage::LegendHeader() const
{
    return FromUi(legend_->data(legend_->index(0, 0), Qt::DisplayRole).toString());
}

std::string XYPlotPage::GraphRangeLabel() const
{
    return FromUi(ui_->LabelGraphRange->text());
}

// Ties each control to its handler. The check boxes that plot or redraw use clicked, which
// setChecked does not send, so code can set them without starting a plot. Pickers and sliders
// report a change made by code too: there a QSignalBlocker or the Go button's Tag has to keep the
// handlers quiet.
void XYPlotPage::Connect()
{
    Ui::XYPlotPage &u = *ui_;
    const auto plot = [this] { ButtonGoClick(); };
    connect(u.ButtonGo, &QPushButton::clicked, this, plot);
    connect(u.CheckBoxTrendLine, &QCheckBox::clicked, this, plot);
    for (QCheckBox *box : {u.CheckBoxInvertColour, u.CheckBoxColByDistinct})
        connect(box, &QCheckBox::clicked, this, [this] {
            ButtonGoClick();
            Q_EMIT ColouringChanged();
        });
    // Distinct texts are coloured over their places in the list: the edits show that range, which no
    // typed one replaces.
    connect(u.CheckBoxColByDistinct, &QCheckBox::toggled, this, [this](bool distinct) {
        // toggled is sent by setChecked as well, unlike clicked, so the edits also become
        // read-only or free again when SetColouring sets the box.
        for (QLineEdit *edit : {ui_->EditColMinVal, ui_->EditColMaxVal})
            edit->setReadOnly(distinct);
    });
    connect(u.TrackBarSkip, &QSlider::valueChanged, this, plot);
    connect(u.ComboBoxFilter, &QComboBox::currentIndexChanged, this, plot);
    connect(u.ComboBoxLine, &QComboBox::currentIndexChanged, this, &XYPlotPage::ComboBoxLineChange);
    connect(u.ComboBoxX, &QComboBox::currentIndexChanged, this, &XYPlotPage::ComboBoxXChange);
    connect(u.ComboBoxY, &QComboBox::currentIndexChanged, this, &XYPlotPage::ComboBoxXChange);
    connect(u.ComboBoxColourBy, &QComboBox::currentIndexChanged, this, &XYPlotPage::ComboBoxColourByChange);
    for (ColumnRole role : {ColumnRole::X, ColumnRole::Y, ColumnRole::Line, ColumnRole::Link})
        connect(RolePicker(role), &QComboBox::currentIndexChanged, this, &XYPlotPage::RolesChanged);
    for (QCheckBox *box : {u.CheckBoxInvertX, u.CheckBoxInvertY, u.CheckBoxXLog, u.CheckBoxYLog})
        connect(box, &QCheckBox::clicked, this, &XYPlotPage::CheckBoxInvertYClick);
    connect(u.CheckBoxSquareMap, &QCheckBox::clicked, this, &XYPlotPage::CheckBoxSquareMapClick);
    connect(u.CheckBoxXYPlotFixAxis, &QCheckBox::clicked, this, &XYPlotPage::CheckBoxXYPlotFixAxisClick);
    for (QCheckBox *box : {u.CheckBoxFilter, u.CheckBoxUnSotrFilter})
        connect(box, &QCheckBox::clicked, this, &XYPlotPage::CheckBoxFilterClick);
    for (QLineEdit *edit : {u.EditColMinVal, u.EditColMaxVal})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditColMinValChange(edit); });
    connect(u.Button24, &QPushButton::clicked, this, &XYPlotPage::Button24Click);
    connect(u.Button25, &QPushButton::clicked, this, &XYPlotPage::Button25Click);
    connect(u.MemoUnits, &QPlainTextEdit::textChanged, this, &XYPlotPage::MemoUnitsChange);
    connect(u.SpinEdit1, &QSpinBox::valueChanged, colourBar_, &ColourBarView::SetDecimals);
    for (QCheckBox *box : {u.CheckBoxShowLabels, u.CheckBoxLockXYSize, u.CheckBoxTrans})
        connect(box, &QCheckBox::clicked, this, &XYPlotPage::CheckBoxShowLabelsClick);
    for (QSlider *slider : {u.TrackBarX, u.TrackBarY, u.TrackBarTrans})
        connect(slider, &QSlider::valueChanged, this, &XYPlotPage::CheckBoxShowLabelsClick);
    connect(u.ComboBoxSymbolStyle, &QComboBox::currentIndexChanged, this,
            &XYPlotPage::ComboBoxSymbolStyleChange);
    connect(u.ButtonXYTrendLine, &QPushButton::clicked, this, [this] {
        AddTrendLine(chart_);
        chart_->replot();
    });
    connect(u.ButtonClearChart1, &QPushButton::clicked, this, &XYPlotPage::ButtonClearChart1Click);
    connect(u.CheckBox3D, &QCheckBox::clicked, this, plot);
    connect(findChild<QPushButton *>(QStringLiteral("ButtonEditChart1")), &QPushButton::clicked, this,
            &XYPlotPage::ButtonEditChart1Click);
    connect(u.ButtonUpdateCSVDataPoint, &QPushButton::clicked, this,
            &XYPlotPage::ButtonUpdateCSVDataPointClick);
    connect(u.Button10, &QPushButton::clicked, this, &XYPlotPage::Button10Click);
    connect(u.ButtonSaveColourBar, &QPushButton::clicked, this, &XYPlotPage::ButtonSaveColourBarClick);
    // A double click in the first column closes the panel. The chart then has other room, so its
    // axes are set anew before it is drawn.
    connect(u.StringGridItem, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() == 0) {
            ui_->PanelXYPloLLeft->hide();
            CheckBoxSquareMapClick();
        }
    });
    // Enter in the cell editor applies the edit at once.
    connect(u.StringGridItem->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                // Enter closes the editor with SubmitModelCache, after the delegate has committed
                // the text. Escape comes with RevertModelCache and Tab with EditNextItem, and
                // neither of them writes to the grid from here.
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    ButtonUpdateCSVDataPointClick();
            });
    u.StringGridItem->installEventFilter(this);
    auto *itemMenu = new QMenu(this);
    itemMenu->setObjectName(QStringLiteral("PopupMenuDataPoint"));
    connect(itemMenu->addAction(QStringLiteral("Goto Index")), &QAction::triggered, this,
            &XYPlotPage::GotoIndex1Click);
    u.StringGridItem->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(u.StringGridItem, &QWidget::customContextMenuRequested, this,
            [this, itemMenu](const QPoint &pos) {
                itemMenu->popup(ui_->StringGridItem->viewport()->mapToGlobal(pos));
            });
    for (QWidget *label :
         {static_cast<QWidget *>(u.LabelSwapXY), static_cast<QWidget *>(u.LabelXYColourLabel),
          static_cast<QWidget *>(u.LabelXYPlotLabel), static_cast<QWidget *>(u.LabelX),
          static_cast<QWidget *>(u.LabelY)})
        label->installEventFilter(this);
    // A click: the point under it first, then the chart's own click (which clears the panel when the
    // click hit no point).
    connect(chart_, &QCustomPlot::mouseRelease, this, [this](QMouseEvent *event) {
        // A release outside the axis rectangle, on the title or the axis labels, leaves the panel
        // as it is.
        if (event->button() != Qt::LeftButton || !chart_->axisRect()->rect().contains(event->pos()))
            return;
        const int index = points_->PointAt(event->position());
        if (index >= 0)
            Series1ClickPointer(index);
        // Runs after a hit as well: DataPointShown, set by ShowDataPoint, tells it to keep the
        // panel that was filled a moment ago.
        Chart1Click();
    });
}

bool XYPlotPage::eventFilter(QObject *watched, QEvent *event)
{
    // A QLabel has no clicked signal, so presses on the labels are caught here. Returning true
    // ends the event, and the label itself does not get it.
    if (watched == ui_->LabelSwapXY && event->type() == QEvent::MouseButtonPress) {
        LabelSwapXYMouseDown();
        return true;
    }
    if ((watched == ui_->LabelX || watched == ui_->LabelY) && event->type() == QEvent::MouseButtonPress) {
        const Qt::KeyboardModifiers modifiers = static_cast<QMouseEvent *>(event)->modifiers();
        if (watched == ui_->LabelX)
            LabelXMouseDown(modifiers);
        else
            LabelYMouseDown(modifiers);
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == ui_->LabelXYColourLabel) {
            LabelXYColourLabelDblClick();
            return true;
        }
        if (watched == ui_->LabelXYPlotLabel) {
            LabelXYPlotLabelDblClick();
            return true;
        }
    }
    // Enter from an open cell editor reaches the grid before the editor's text is committed; the
    // delegate commits it and its close applies the edit.
    if (watched == ui_->StringGridItem && event->type() == QEvent::KeyPress && !CellEditorOpen()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ButtonUpdateCSVDataPointClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool XYPlotPage::CellEditorOpen() const
{
    // An open cell editor is a child of the table's viewport. A widget is not its own ancestor, so
    // focus on the table or on the viewport itself does not count as an open editor.
    const QWidget *focus = QApplication::focusWidget();
    return focus && ui_->StringGridItem->viewport()->isAncestorOf(focus);
}

void XYPlotPage::Log(const std::string &line)
{
    TimingLines.push_back(line);
    Q_EMIT Logged(line);
}

// Fills the five column pickers for a new list of names and chooses the given columns, -1 for
// none. No plot starts here, as the Tag mutes ButtonGoClick throughout. A picker index is later
// used as an index into names_, so the pickers must hold one item per name, in the same order.
// ColumnsFilled goes out last, when pickers, range state and filter list agree.
void XYPlotPage::FillColumns(const std::vector<std::string> &names, int x, int y, int line, int link,
                             int colour)
{
    names_ = names;
    // Read before the pickers change: a new choice in the colour picker runs
    // ComboBoxColourByChange, which sets RangeState to 0.
    const bool typed = RangeState == 2;
    const QStringList items = PickerItems(names);
    // The earlier value is put back at the end rather than 0, so a caller that had muted plotting
    // finds it still muted.
    const int tag = ButtonGo()->property("Tag").toInt();
    ButtonGo()->setProperty("Tag", 1);
    for (QComboBox *combo :
         {ui_->ComboBoxX, ui_->ComboBoxY, ui_->ComboBoxColourBy, ui_->ComboBoxLine, ui_->ComboBoxLinkCol}) {
        // The handlers are kept out while a picker is emptied and filled. The choices below are
        // made with signals on, so that listeners to the roles hear of the new columns.
        const QSignalBlocker block(combo);
        SetPickerItems(combo, items);
        combo->setCurrentIndex(-1);
    }
    ui_->ComboBoxX->setCurrentIndex(x);
    ui_->ComboBoxY->setCurrentIndex(y);
    ui_->ComboBoxLine->setCurrentIndex(line);
    ui_->ComboBoxLinkCol->setCurrentIndex(link);
    ui_->ComboBoxColourBy->setCurrentIndex(colour);
    // A range the user typed stays with the column it was typed for: through a reload of the table, also
    // while that column waits for its name; another column gives the data's range again.
    const int chosen = ui_->ComboBoxColourBy->currentIndex();
    // The range is tied to the column's name, not its place: one typed for "Depth" is kept if
    // "Depth" moves from column 2 to column 4, and dropped if another name is chosen. With no
    // column chosen it is kept only while choices are being restored.
    const bool sameColumn =
        chosen >= 0 ? names_[static_cast<size_t>(chosen)] == rangeColumn_ : RestoringPickerChoices::Active();
    RangeState = typed && sameColumn ? 2 : 0;
    ButtonGo()->setProperty("Tag", tag);
    cache_.Invalidate();
    dataPoint_.Clear();
    // A ticked filter lists the lines of the table as it is now, its line kept; unticked, it starts anew
    // when it is ticked.
    if (ui_->CheckBoxFilter->isChecked()) {
        FillFilterList();
    } else {
        const QSignalBlocker block(ui_->ComboBoxFilter);
        ForgetChosenTexts(ui_->ComboBoxFilter);
        SetTextListItems(ui_->ComboBoxFilter, {});
        filterItems_.clear();
    }
    Q_EMIT ColumnsFilled();
}

QComboBox *XYPlotPage::RolePicker(ColumnRole role) const
{
    // Without a default case the compiler can warn of a role that was added to the enum but not
    // here. Link leaves the switch for the return below it, so every path gives a picker.
    switch (role) {
    case ColumnRole::X: return ui_->ComboBoxX;
    case ColumnRole::Y: return ui_->ComboBoxY;
    case ColumnRole::Line: return ui_->ComboBoxLine;
    case ColumnRole::Link: break;
    }
    return ui_->ComboBoxLinkCol;
}

int XYPlotPage::RoleColumn(ColumnRole role) const
{
    return RolePicker(role)->currentIndex();
}

// A column outside the picker's items clears the choice: with five columns, 5 becomes -1 just as
// -1 does.
void XYPlotPage::SetRoleColumn(ColumnRole role, int column)
{
    QComboBox *picker = RolePicker(role);
    picker->setCurrentIndex(column >= 0 && column < picker->count() ? column : -1);
}

// Empties the chart, the legend, the colour bar and the point panel, and tells whether any points
// had been drawn.
bool XYPlotPage::ClearFigures()
{
    // Asked first, because SetPoints below empties the points.
    const bool drawn = points_->dataCount() > 0;
    RemoveTrendLine(chart_);
    // The legend model points into plot_.legend, so it has to let go before plot_ is replaced.
    legend_->SetEntries(nullptr);
    plot_ = XYPlotResult();
    // Reads plot_.coloured, so it comes after the reset and finds no colouring to show.
    ShowColourPanel();
    points_->SetPoints({}, {}, {}, {});
    dataPoint_.Clear();
    DataPointShown = false;
    FillDataPointGrid();
    SetChartTitle(chart_, QString());
    chart_->replot();
    return drawn;
}

void XYPlotPage::ShowColourPanel()
{
    // The column's name, its range, the bar and the legend tell of the colouring shown, or are empty. A
    // range the user typed stays in the edits while no colouring is shown (a reload clears the plot).
    const bool coloured = plot_.coloured;
    ui_->LabelColourBy->setText(coloured ? ui_->ComboBoxColourBy->currentText() : QString());
    // With a colouring shown, the edits are written only if the plan gave range texts. Without one
    // they are emptied, unless RangeState 2 says that the user typed them.
    if (coloured ? plot_.rangeTexts.has_value() : RangeState != 2) {
        // While this is 1, EditColMinValChange takes the new texts for the page's own and starts
        // no plot. Otherwise filling the edits would count as typing and plot again from within a
        // plot.
        RangeState = 1;
        ui_->EditColMinVal->setText(coloured ? Qs(plot_.rangeTexts->first) : QString());
        ui_->EditColMaxVal->setText(coloured ? Qs(plot_.rangeTexts->second) : QString());
        // From here on the range shown is the data's own, and the next request carries no typed
        // one.
        RangeState = 0;
    }
    colourBar_->SetColours(coloured ? plot_.colours : COLOURS());
    legend_->SetEntries(coloured ? &plot_.legend : nullptr);
}

ColourChoice XYPlotPage::Colouring() const
{
    return {ui_->ComboBoxColourBy->currentIndex(), ui_->CheckBoxColByDistinct->isChecked(),
            ui_->CheckBoxInvertColour->isChecked()};
}

void XYPlotPage::SetColouring(const ColourChoice &choice)
{
    {
        // Blocked so that the new column is not plotted with the two check boxes still at their
        // old values. A column that the picker does not have clears the choice.
        const QSignalBlocker block(ui_->ComboBoxColourBy);
        const int count = ui_->ComboBoxColourBy->count();
        ui_->ComboBoxColourBy->setCurrentIndex(choice.column >= 0 && choice.column < count ? choice.column
                                                                                           : -1);
    }
    ui_->CheckBoxColByDistinct->setChecked(choice.distinct);
    ui_->CheckBoxInvertColour->setChecked(choice.inverted);
    // One plot and one change for the three.
    ComboBoxColourByChange();
}

// To be called when the grid's cells have changed, since plans and filter lists are made with the
// help of this cache.
void XYPlotPage::GridChanged()
{
    cache_.Invalidate();
}

// Gathers the state of the controls and the context into one value, and changes nothing on the
// page. A picker without a choice passes on -1 as its column.
XYPlotRequest XYPlotPage::Request(const XYPlotContext &context) const
{
    XYPlotRequest r;
    r.lineCol = ui_->ComboBoxLine->currentIndex();
    r.xCol = ui_->ComboBoxX->currentIndex();
    r.yCol = ui_->ComboBoxY->currentIndex();
    r.colourCol = ui_->ComboBoxColourBy->currentIndex();
    r.colourTableCol = document_->TableColumn(r.colourCol);
    r.firstRow = context.firstDataRow;
    r.skip = ui_->TrackBarSkip->value();
    r.filter = ui_->CheckBoxFilter->isChecked();
    r.unsorted = ui_->CheckBoxUnSotrFilter->isChecked();
    r.highlight = ui_->CheckBoxHighlight->isChecked();
    // filterItems_ runs parallel to the filter picker, so the picker's index finds the item. With
    // neither a choice nor a waiting text, r.item stays unset.
    const int item = ui_->ComboBoxFilter->currentIndex();
    const QStringList waiting = WaitingTexts(ui_->ComboBoxFilter);
    if (item >= 0 && static_cast<size_t>(item) < filterItems_.size())
        r.item = filterItems_[static_cast<size_t>(item)];
    else if (!waiting.isEmpty())
        // The chosen line is not in the table read: none of its rows, rather than every line's.
        r.item = XYFilterItem{FromUi(waiting.front()), 0, -1};
    r.dateX = context.dateX;
    r.colouring = ColouringRule(context.rainbow);
    return r;
}

ColourRule XYPlotPage::ColouringRule(bool rainbow) const
{
    ColourRule rule;
    rule.distinct = ui_->CheckBoxColByDistinct->isChecked();
    rule.inverted = ui_->CheckBoxInvertColour->isChecked();
    rule.rainbow = rainbow;
    // Only a range the user typed goes along, as text and possibly with an empty end. In the other
    // states typedRange stays unset.
    if (RangeState == 2)
        rule.typedRange.emplace(FromUi(ui_->EditColMinVal->text()), FromUi(ui_->EditColMaxVal->text()));
    return rule;
}

ColourRule XYPlotPage::ColouringRule() const
{
    // Context is a callback that may not be set, so it is tested before it is called; without it
    // there is no rainbow.
    return ColouringRule(Context && Context().rainbow);
}

// Makes a new plot from the controls as they stand. It stops early if plotting is muted, if the
// page is not active or if the plan gives no plot, and then the points and plot_ stay as they
// were. plot_ is replaced only by a plan that succeeded.
void XYPlotPage::ButtonGoClick()
{
    // Code that changes several pickers sets the Tag first, so that their handlers end here, and
    // calls this method once when it is done.
    if (ButtonGo()->property("Tag").toInt() != 0)
        return;
    const auto start = std::chrono::steady_clock::now();
    Log("Starting,Plot XY");
    RemoveTrendLine(chart_);
    // The legend borrows its entries from plot_, which may be replaced below. ShowColourPanel
    // gives it the new list.
    legend_->SetEntries(nullptr);
    const XYPlotContext context = Context ? Context() : XYPlotContext{};
    if (!context.active)
        return;
    HourGlass busy;
    XYPlotRequest request = Request(context);
    // The chosen line's rows are those that hold it now: the grid's rows may have moved since the
    // filter list was made.
    if (request.filter && request.item && request.lineCol >= 0 && !request.highlight)
        request.item = FilterItemNow(
            FilterItems(document_->Grid, request.lineCol, context.firstDataRow, cache_), request.item->text);
    XYPlotResult result = PlanXYPlot(document_->Grid, document_->LoadedTable.get(), names_, request, cache_);
    if (!result.plotted)
        return;
    plot_ = std::move(result);
    // A new plot numbers its points anew: the panel no longer shows one of them.
    dataPoint_.Clear();
    // Must be reset with the panel: a flag left standing would make the next click beside the
    // points count as the end of an earlier hit.
    DataPointShown = false;
    FillDataPointGrid();
    ShowPlot(context);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The fixed part takes 38 characters while the seconds fit in nine, which leaves 57 for the
    // colouring's text. snprintf cuts a longer one rather than write past the end.
    char line[96];
    std::snprintf(line, sizeof line, "EXEC_TIME(sec), %9.3f, COLOURING: %s", seconds, plot_.Colouring());
    Log(line);
    Log("Ended,FormShow,,,,*****");
}

// Puts plot_ on the chart. The order matters: the points come before the axes, whose automatic
// ranges are taken from them, and the replot comes after all of it. Coordinates and colours are
// moved out of plot_, so this can be done only once for each plan; later redraws use what points_
// holds.
void XYPlotPage::ShowPlot(const XYPlotContext &context)
{
    SetChartTitle(chart_, Qs(plot_.title));
    chart_->xAxis->setLabel(Qs(plot_.xTitle));
    chart_->yAxis->setLabel(Qs(plot_.yTitle));
    points_->SetShape(ui_->ComboBoxSymbolStyle->currentIndex());
    points_->SetPointSize(ui_->TrackBarX->value(), ui_->TrackBarY->value());
    points_->SetLabelsVisible(ui_->CheckBoxShowLabels->isChecked());
    // The points take the plot's coordinates and colours; the plot keeps the rows.
    points_->SetPoints(std::move(plot_.x), std::move(plot_.y), std::move(plot_.colour),
                       ToQColors(plot_.palette));
    // The type of the ticker is the page's only mark that the X axis shows dates. When a plot of
    // numbers follows one of dates, the axis is set up again by its logarithmic check box.
    if (context.dateX) {
        auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
        ticker->setDateTimeFormat(QStringLiteral("yyyy-MM-dd\nhh:mm"));
        // The ticker reads a coordinate as seconds since the start of 1970 in UTC: 86400 is
        // labelled 1970-01-02 with 00:00 below it. In local time the labels would shift with the
        // computer's time zone.
        ticker->setDateTimeSpec(Qt::UTC);
        chart_->xAxis->setTicker(ticker);
    } else if (qSharedPointerDynamicCast<QCPAxisTickerDateTime>(chart_->xAxis->ticker())) {
        SetAxisLog(chart_->xAxis, ui_->CheckBoxXLog->isChecked());
    }
    ShowColourPanel();
    SetAxes(true);
    if (ui_->CheckBoxTrendLine->isChecked())
        AddTrendLine(chart_);
    // An empty text leaves the label of the former plot in place.
    if (!plot_.graphRange.empty())
        ui_->LabelGraphRange->setText(Qs(plot_.graphRange));
    chart_->replot();
    // The grid that finds a clicked point is made while the window waits for the user.
    QTimer::singleShot(0, points_, [points = points_] { points->PointAt(QPointF(-1, -1)); });
}

void XYPlotPage::ComboBoxLineChange()
{
    if (Context && Context().autoUpdate)
        ButtonGoClick();
}

// Serves the X and Y pickers, which plot at once only when the context asks for automatic updates.
// Otherwise the new choice waits for the Go button.
void XYPlotPage::ComboBoxXChange()
{
    if (Context && Context().autoUpdate)
        ButtonGoClick();
    // With a colour column chosen the colour panel opens, whether or not a plot was made.
    if (ui_->ComboBoxColourBy->currentIndex() >= 0)
        ui_->PanelXYPlotRight->show();
}

// A typed range belongs to the former column, so it is given up before the plot: limits of 0 to 10
// typed for one column would say nothing about the next. Unlike the X and Y pickers, this one
// plots even without automatic updates.
void XYPlotPage::ComboBoxColourByChange()
{
    RangeState = 0;
    ButtonGoClick();
    ComboBoxXChange();
    Q_EMIT ColouringChanged();
}

void XYPlotPage::LabelSwapXYMouseDown()
{
    // Muted until both pickers are set. With X on 2 and Y on 5, the first change leaves both on 5,
    // and an automatic update would plot that column against itself.
    ButtonGo()->setProperty("Tag", 1);
    const int x = ui_->ComboBoxX->currentIndex();
    ui_->ComboBoxX->setCurrentIndex(ui_->ComboBoxY->currentIndex());
    ui_->ComboBoxY->setCurrentIndex(x);
    ButtonGo()->setProperty("Tag", 0);
    ButtonGoClick();
}

void XYPlotPage::CheckBoxInvertYClick()
{
    chart_->yAxis->setRangeReversed(ui_->CheckBoxInvertY->isChecked());
    chart_->xAxis->setRangeReversed(ui_->CheckBoxInvertX->isChecked());
    // The top and right axes take only their range from their partners, so reversal and scale are
    // set on them separately.
    chart_->yAxis2->setRangeReversed(ui_->CheckBoxInvertY->isChecked());
    chart_->xAxis2->setRangeReversed(ui_->CheckBoxInvertX->isChecked());
    SetAxisLog(chart_->yAxis, ui_->CheckBoxYLog->isChecked());
    SetAxisLog(chart_->yAxis2, ui_->CheckBoxYLog->isChecked());
    // A date axis is left out, because this same call is what ShowPlot uses to end one. The check
    // box counts again when a plot of numbers follows.
    if (!qSharedPointerDynamicCast<QCPAxisTickerDateTime>(chart_->xAxis->ticker()))
        SetAxisLog(chart_->xAxis, ui_->CheckBoxXLog->isChecked());
    SetAxisLog(chart_->xAxis2, ui_->CheckBoxXLog->isChecked());
    // A logarithmic axis needs new automatic ranges, its room for the symbols in decades.
    ReplotPoints(true);
}

// Also called when a side panel opens or closes and when the titles are switched: the chart's room
// changes then, and the axes have to be set anew.
void XYPlotPage::CheckBoxSquareMapClick()
{
    ReplotPoints(true);
}

// Unticking sets the axes anew by the other rules. Ticking changes nothing at once, so the view
// stays as the user has it.
void XYPlotPage::CheckBoxXYPlotFixAxisClick()
{
    if (!ui_->CheckBoxXYPlotFixAxis->isChecked())
        ReplotPoints(true);
}

// A square map goes before fixed axes, and fixed axes before automatic ranges. anew is true for
// new data, a new scale or new room for the chart, and false when only the look of the symbols has
// changed.
void XYPlotPage::SetAxes(bool anew)
{
    if (ui_->CheckBoxSquareMap->isChecked())
        FitChartAxes(chart_, 0);
    else if (ui_->CheckBoxXYPlotFixAxis->isChecked())
        return;
    else if (anew)
        automatic_->Apply();
    else
        automatic_->Refresh();
}

// Draws the points that points_ already holds. No plan is made, so changes in the grid or the
// column pickers do not show until ButtonGoClick runs.
void XYPlotPage::ReplotPoints(bool anew)
{
    SetAxes(anew);
    chart_->replot();
}

// Unticking plots at once, now without the filter. Ticking only fills the list, and the plot
// follows when a line is chosen from it.
void XYPlotPage::CheckBoxFilterClick()
{
    if (!ui_->CheckBoxFilter->isChecked()) {
        ButtonGoClick();
        return;
    }
    if (ui_->ComboBoxLine->currentIndex() >= 0) {
        ForgetChosenTexts(ui_->ComboBoxFilter);
        FillFilterList();
    }
}

void XYPlotPage::FillFilterList()
{
    // The items and the picker's texts are replaced together, since the picker's index is used to
    // look up filterItems_. The picker's signal is blocked, so filling the list starts no plot.
    filterItems_ = FilterItems(document_->Grid, ui_->ComboBoxLine->currentIndex(),
                               Context ? Context().firstDataRow : 0, cache_);
    const QSignalBlocker block(ui_->ComboBoxFilter);
    SetTextListItems(ui_->ComboBoxFilter, ItemTexts(filterItems_));
}

// Ticks the filter and the highlight, chooses the given line and plots once. Without a line column
// nothing happens; a text that is not in the list chooses nothing, but the plot is still made.
void XYPlotPage::HighlightLine(const std::string &line)
{
    if (ui_->ComboBoxLine->currentIndex() < 0)
        return;
    // Choosing the item would otherwise plot by itself, and the call at the end would plot again.
    // That call is still needed, since no signal comes if the item was already chosen.
    ButtonGo()->setProperty("Tag", 1);
    ui_->CheckBoxFilter->setChecked(true);
    ForgetChosenTexts(ui_->ComboBoxFilter);
    FillFilterList();
    ui_->CheckBoxHighlight->setChecked(true);
    const auto it = std::find_if(filterItems_.begin(), filterItems_.end(),
                                 [&line](const XYFilterItem &item) { return item.text == line; });
    if (it != filterItems_.end())
        ui_->ComboBoxFilter->setCurrentIndex(static_cast<int>(it - filterItems_.begin()));
    ButtonGo()->setProperty("Tag", 0);
    ButtonGoClick();
}

// Handles each change of text in the two range edits. RangeState is 0 for the data's own range, 1
// while the page itself writes the edits and 2 for a range the user typed.
void XYPlotPage::EditColMinValChange(QLineEdit *sender)
{
    if (RangeState == 1) {
        sender->setStyleSheet(QStringLiteral("background: white"));
        return;
    }
    // Set before the plot, because ColouringRule passes on the texts only in this state.
    RangeState = 2;
    const int column = ui_->ComboBoxColourBy->currentIndex();
    // The name is kept rather than the index, so that FillColumns can recognise the column after a
    // reload, even at another place.
    rangeColumn_ = column >= 0 && static_cast<size_t>(column) < names_.size()
                       ? names_[static_cast<size_t>(column)]
                       : std::string();
    // Both marks go first, so that only the edit typed in last is shaded.
    ui_->EditColMinVal->setStyleSheet({});
    ui_->EditColMaxVal->setStyleSheet({});
    sender->setStyleSheet(QStringLiteral("background: #e3e3e3"));
    ButtonGoClick();
    Q_EMIT ColouringChanged();
}

// Gives up a typed range. The new plot is requested without one, and ShowColourPanel writes the
// range that the plan gives back into the edits.
void XYPlotPage::Button24Click()
{
    RangeState = 0;
    ButtonGoClick();
    Q_EMIT ColouringChanged();
}

void XYPlotPage::Button25Click()
{
    {
        // Without the block, ComboBoxColourByChange would run as well, and would plot and send
        // ColouringChanged a second time.
        const QSignalBlocker block(ui_->ComboBoxColourBy);
        ui_->ComboBoxColourBy->setCurrentIndex(-1);
    }
    ButtonGoClick();
    Q_EMIT ColourColumnCleared();
    Q_EMIT ColouringChanged();
}

void XYPlotPage::LabelXYColourLabelDblClick()
{
    // isVisibleTo asks whether the panel would show if the page did. isVisible is false for any
    // panel while the page itself is hidden, and the switch would then go wrong.
    ui_->PanelXYPlotRight->setVisible(!ui_->PanelXYPlotRight->isVisibleTo(this));
    CheckBoxSquareMapClick();
}

void XYPlotPage::MemoUnitsChange()
{
    colourBar_->SetFooter(ui_->MemoUnits->toPlainText());
}

// One handler for the symbol controls: it first brings the controls into agreement with each other
// and then passes all the settings to the points, so it does not matter which one was changed.
void XYPlotPage::CheckBoxShowLabelsClick()
{
    Ui::XYPlotPage &u = *ui_;
    u.TrackBarTrans->setEnabled(u.CheckBoxTrans->isChecked());
    if (!u.CheckBoxTrans->isChecked()) {
        // The slider's valueChanged leads back to this method, so it is blocked while its value is
        // set here.
        const QSignalBlocker block(u.TrackBarTrans);
        u.TrackBarTrans->setValue(0);
    }
    u.TrackBarY->setEnabled(!u.CheckBoxLockXYSize->isChecked());
    // With the sizes locked the second slider follows the first: 8 on TrackBarX puts 8 on
    // TrackBarY, and the user cannot move it alone.
    if (u.CheckBoxLockXYSize->isChecked()) {
        const QSignalBlocker block(u.TrackBarY);
        u.TrackBarY->setValue(u.TrackBarX->value());
    }
    points_->SetLabelsVisible(u.CheckBoxShowLabels->isChecked());
    points_->SetPointSize(u.TrackBarX->value(), u.TrackBarY->value());
    points_->SetTransparency(u.TrackBarTrans->value());
    ReplotPoints(false);
}

void XYPlotPage::ComboBoxSymbolStyleChange()
{
    points_->SetShape(ui_->ComboBoxSymbolStyle->currentIndex());
    ReplotPoints(false);
}

// Each click hides or shows the title and all four axes together; titlesShown_ keeps the state
// between clicks.
void XYPlotPage::ButtonClearChart1Click()
{
    titlesShown_ = !titlesShown_;
    if (QCPTextElement *title = ChartTitle(chart_, true))
        title->setVisible(titlesShown_);
    for (QCPAxis *axis : {chart_->xAxis, chart_->yAxis, chart_->xAxis2, chart_->yAxis2})
        axis->setVisible(titlesShown_);
    CheckBoxSquareMapClick();
}

void XYPlotPage::Series1ClickPointer(int index)
{
    ShowDataPoint(index);
}

// index is the point's number in the plot, not its grid row; dataPoint_ gets plot_.rows to find
// the row. If it cannot show the point, the panel is left as it was.
void XYPlotPage::ShowDataPoint(int index)
{
    if (index < 0 || index >= document_->Grid.RowCount())
        return;
    if (!dataPoint_.Show(index, plot_.rows, document_->Grid))
        return;
    if (!ui_->PanelXYPloLLeft->isVisibleTo(this)) {
        CheckBoxSquareMapClick();
        ui_->PanelXYPloLLeft->show();
    }
    FillDataPointGrid();
    // Tells Chart1Click, which follows on the same mouse release, not to clear the panel again.
    DataPointShown = true;
    SelectEditedItemCell();
}

// Goes from a grid row back to the point's number: if the plot holds rows 0, 10 and 20, grid row
// 10 is point 1. A row that the plot leaves out does not change the panel.
void XYPlotPage::ShowPanelRow(int gridRow)
{
    const auto it = std::find(plot_.rows.begin(), plot_.rows.end(), gridRow);
    if (it == plot_.rows.end())
        return;
    ShowDataPoint(static_cast<int>(it - plot_.rows.begin()));
    // Shown by a command, not by a click on the chart: the next chart click may clear it.
    DataPointShown = false;
}

// The panel's rows are the grid's columns, each marked in its role's colour, and a last row "Index".
void XYPlotPage::FillDataPointGrid()
{
    // Until this is false again, changes reported by the model are not taken for edits by the
    // user.
    fillingPanel_ = true;
    const XYPlotContext context = Context ? Context() : XYPlotContext{};
    DataPointPanelModel::Content content;
    content.grid = &document_->Grid;
    content.labelRow = context.labelRow;
    content.colourColumn = ui_->ComboBoxColourBy->currentIndex();
    // Each column comes with its place in HighlightColours. A picker without a choice gives -1,
    // which is passed on as it is.
    const std::pair<int, size_t> roles[] = {{ui_->ComboBoxX->currentIndex(), 0},
                                            {ui_->ComboBoxY->currentIndex(), 1},
                                            {ui_->ComboBoxLine->currentIndex(), 2},
                                            {ui_->ComboBoxLinkCol->currentIndex(), 3},
                                            {context.commandColumn, 4},
                                            {content.colourColumn, 5}};
    for (const auto &[column, colour] : roles)
        content.roles.emplace_back(column, HighlightColours[colour]);
    content.point = &dataPoint_;
    panel_->SetContent(std::move(content));
    // -2 means that no point is shown; it cannot be mistaken for a point's number, as those start
    // at 0.
    ui_->StringGridItem->setProperty("Tag", dataPoint_.Shown() ? dataPoint_.Index() : -2);
    fillingPanel_ = false;
}

// Puts the cursor back on the cell edited last, so that the user can go on from there after the
// panel has been filled anew.
void XYPlotPage::SelectEditedItemCell()
{
    QTableView *table = ui_->StringGridItem;
    // The last row is "Index" and not a column of the grid, so it is left out: with six columns
    // there are seven rows, and only 0 to 5 can be selected.
    if (EditedItemRow < 0 || EditedItemRow >= panel_->rowCount() - 1 || !table->isVisibleTo(this))
        return;
    table->setFocus();
    table->setCurrentIndex(panel_->index(EditedItemRow, 1));
}

// The flag holds for one click: a release that has just shown a point only uses it up, and the
// next one that hits no point clears the panel.
void XYPlotPage::Chart1Click()
{
    if (DataPointShown) {
        DataPointShown = false;
        return;
    }
    dataPoint_.Clear();
    FillDataPointGrid();
}

void XYPlotPage::GotoIndex1Click()
{
    // The panel's "Index" is the point's number in the plot; with a skip or a filter that is not its
    // grid row, so the row the panel shows is the one gone to.
    if (dataPoint_.Shown())
        Q_EMIT GotoGridRow(dataPoint_.GridRow());
}

// Keeps the typed value in dataPoint_ only. The grid does not change until
// ButtonUpdateCSVDataPointClick runs. The row is remembered for SelectEditedItemCell.
void XYPlotPage::StringGridItemSetEditText(int row)
{
    EditedItemRow = row;
    if (row >= 0 && row < panel_->rowCount())
        dataPoint_.SetValue(row, FromUi(panel_->index(row, 1).data().toString()));
}

// Writes the grid as it is after the edit, under a name derived from the current file. If that
// fails the user is told, and the edit in the grid stays.
bool XYPlotPage::WriteBackup()
{
    const std::string name = DataPointEdit::BackupName(document_->CurrentFileName);
    std::string reason;
    if (StringGridToCSV(&document_->Grid, name, &reason))
        return true;
    ShowError("The backup of the edited grid cannot be written to " + name + ": " + reason, "File Error");
    return false;
}

// Writes the panel's values into the grid row of the point shown. If Update reports no change,
// there is no backup and no new plot.
void XYPlotPage::ButtonUpdateCSVDataPointClick()
{
    if (!document_->LoadedTable || !dataPoint_.Shown())
        return;
    // Taken now, because the plot made in AfterPanelEdit clears dataPoint_ and the row is needed
    // afterwards to show the panel again.
    const int row = dataPoint_.GridRow();
    if (!dataPoint_.Update(document_->Grid))
        return;
    document_->CellsEdited();
    AfterPanelEdit(row);
}

void XYPlotPage::Button10Click()
{
    // Undo below is given the loaded table by reference, so without one the method has to end
    // here.
    if (!document_->LoadedTable || !dataPoint_.Shown())
        return;
    const int row = dataPoint_.GridRow();
    if (!dataPoint_.Undo(document_->Grid, *document_->LoadedTable))
        return;
    document_->GridCellsChanged();
    AfterPanelEdit(row);
}

// The grid row changed by the panel: backed up, plotted again and shown again in the panel.
void XYPlotPage::AfterPanelEdit(int row)
{
    // The cache goes first, so that neither the listeners nor the new plot work from old values.
    // The plot clears the panel, hence ShowPanelRow after it; if the new plot leaves the row out,
    // the panel stays empty.
    cache_.Invalidate();
    Q_EMIT GridEdited();
    WriteBackup();
    ButtonGoClick();
    ShowPanelRow(row);
    SelectEditedItemCell();
}

void XYPlotPage::LabelXYPlotLabelDblClick()
{
    FileDialogOptions o;
    o.caption = "Save Chart";
    o.defaultExtension = "png";
    o.filter = "PNG Image File (*.png)";
    o.confirmOverwrite = true;
    if (document_->LoadedTable)
        o.folder = document_->LoadedTable->Folder;
    const auto name = UserInteraction().SaveFile(o);
    // Closing the dialog without a name saves neither the chart nor the colour bar.
    if (!name)
        return;
    SaveChartImage(*name);
    // The colour bar does not take the name chosen above: its files are named after the document's
    // file and the colour column.
    ButtonSaveColourBarClick();
}

// Writes the chart as a PNG and, if a coordinate system is chosen, a .tab file that ties the
// picture to the chart's coordinates. It returns false after telling the user of a failure.
bool XYPlotPage::SaveChartImage(const std::string &fileName)
{
    const std::filesystem::path path(fileName);
    // The registration has the picture's folder and name with another ending: maps/plot.png goes
    // with maps/plot.tab.
    const std::string tab = (path.parent_path() / path.stem()).string() + ".tab";
    // Without a size given, toPixmap draws at the widget's own size, so the pixels that
    // coordToPixel gives below are those of the picture.
    const QImage image = chart_->toPixmap().toImage();
    const auto unwritable = [&fileName](const std::string &reason) {
        ShowError("The chart picture " + fileName + " cannot be written: " + reason, "File Error");
        return false;
    };
    // The picture waits beside its place until its registration is written, and the two go in
    // together: a new picture beside the registration of an older one would be placed wrongly.
    ReplacingFileSet set(tab, {path.extension().string(), ".tab"});
    std::string error;
    if (!set.Open(error))
        return unwritable(error);
    const std::string waiting = set.Folder() + '/' + path.filename().string();
    if (!SaveImageFile(image, waiting, "PNG", -1, error))
        return unwritable(error);
    // A callback that is not set and one that returns no choice come to the same: the picture is
    // saved without a registration.
    const std::optional<std::string> coordSys = ChooseCoordSys ? ChooseCoordSys() : std::nullopt;
    if (!coordSys) {
        // No registration: the picture alone, and one of an earlier picture of that name goes with it,
        // or it would place the new picture by the earlier chart's points.
        ReplacingFileSet alone(fileName, {path.extension().string(), ".tab"});
        if (!alone.Open(error))
            return unwritable(error);
        // The finished picture moves from the first waiting folder to that of the second set,
        // which has the picture's name as its main file. rename gives 0 on success and otherwise
        // leaves the reason in errno.
        if (std::rename(waiting.c_str(), (alone.Folder() + '/' + path.filename().string()).c_str()) != 0)
            return unwritable(std::strerror(errno));
        // If Commit succeeds the right side is not run and the result is true; otherwise the
        // message is shown and the result is false.
        return alone.Commit(error) || unwritable(error);
    }
    ChartRegistration r;
    const QCPRange x = chart_->xAxis->range(), y = chart_->yAxis->range();
    r.xMin = x.lower;
    r.xMax = x.upper;
    r.yMin = y.lower;
    r.yMax = y.upper;
    // The edges of the axis ranges are paired with their pixels. Pixel rows count downwards, so
    // the top belongs to the upper Y value: on an axis from 0 to 100 that is not reversed, 100 has
    // the smaller row.
    r.left = chart_->xAxis->coordToPixel(x.lower);
    r.right = chart_->xAxis->coordToPixel(x.upper);
    r.top = chart_->yAxis->coordToPixel(y.upper);
    r.bottom = chart_->yAxis->coordToPixel(y.lower);
    // Commit is tried only once the registration has been written, so a failure there leaves the
    // files already in place unreplaced.
    if (!WriteLinesFile(set.Folder() + '/' + TargetName(tab),
                        ChartRasterTabLines(path.filename().string(), r, *coordSys), error) ||
        !set.Commit(error)) {
        ShowError("The chart picture " + fileName + " and its registration " + tab +
                      " cannot be written: " + error,
                  "File Error");
        return false;
    }
    return true;
}

void XYPlotPage::ButtonSaveColourBarClick()
{
    const int column = ui_->ComboBoxColourBy->currentIndex();
    // Without a colour column or a table file there is nothing to name the files after, and the
    // method ends without a message. A chart can thus be saved without a colour bar.
    if (column < 0 || document_->TableFile().empty())
        return;
    const ColourBarFiles files =
        ColourBarFileNames(document_->CurrentFileName, FromUi(ui_->ComboBoxColourBy->currentText()));
    // The registration names the picture without its folder, so the two can be moved together and
    // still belong to each other.
    const std::vector<FileToWrite> pair{
        PictureToWrite(files.image, colourBar_->Image(), "BMP", -1),
        LinesToWrite(files.tab, ColourBarTabLines(std::filesystem::path(files.image).filename().string()))};
    // The registration describes the picture: the two go in together or not at all.
    std::string failed, error;
    if (!WriteFilesTogether(files.tab, pair, failed, error))
        ShowError("The colour bar " + files.image + " and its registration cannot be written: " + error,
                  "File Error");
}
