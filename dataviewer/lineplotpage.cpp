/*
 * Draws chosen columns of the loaded table as lines against one X column on two value axes, and
 * copies or saves the picture. The controls that change what is plotted lead to ButtonGoLineClick,
 * which gathers the choices into a request, lets PlanLinePlot fill plan_ while it streams the
 * points into a ChartPoints, and passes both to ShowPlan. A series of the plan and a line of the
 * points belong together by index. The lists have to be filled by FillColumns first, since the
 * request holds their row numbers as column numbers. Parsed columns are reused through cache_, so
 * a change of the grid must reach GridChanged before the next plot.
 */
#include "dataviewer/lineplotpage.h"
#include "dataviewer/columnpickers.h"

#include "core/largepages.h"
#include "core/myutils_colour.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartsketch.h"
#include "core/ui/chartticks.h"
#include "core/ui/charttools.h"
#include "core/ui/chartutils.h"
#include "core/ui/hourglass.h"
#include "core/ui/listcolumns.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/chartimages.h"
#include "tables/mapinfotab.h"
#include "tables/viewerdocument.h"
#include "ui_lineplotpage.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace {

bool IsDelete(int key)
{
    return key == Qt::Key_Delete;
}

// The smallest and largest of the values added.
struct Extent {
    // Empty is lo above hi, which ShowPlan's fit tests for. The infinities make the first value
    // set both ends: adding 5 gives 5 to 5.
    double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
    // The argument order matters for NaN: std::min and std::max return their first argument when
    // the comparison fails, so a NaN leaves the extent as it was.
    void Add(double v)
    {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Adding an empty extent changes nothing, as its infinities lose both comparisons.
    void Add(const Extent &e)
    {
        lo = std::min(lo, e.lo);
        hi = std::max(hi, e.hi);
    }
};

} // namespace

// The lines' points stored as the chart keeps them as they come from the plan, with their extents, so
// that a million points a line are written once and read once more for the ranges.
class LinePlotPage::ChartPoints : public LinePointSink {
    // Add copies blocks of LinePoint straight over QCPGraphData. Besides the size checked here,
    // that relies on x and y lying in the order of key and value.
    static_assert(sizeof(LinePoint) == sizeof(QCPGraphData) && std::is_trivially_copyable_v<QCPGraphData>);

public:
    // One line's points so far. chunk is only the copy buffer of Add, kept between calls to reuse
    // its memory; sorted holds until an x is smaller than the one before it.
    struct Line {
        QVector<QCPGraphData> points, chunk;
        Extent x, y;
        bool sorted = true;
    };
    // Indexed by series number and grown on demand, so it can be shorter than the plan's series
    // when the last ones got no points.
    std::vector<Line> lines;

    // Sets the capacity only: the size stays as it was, so Add still appends from the right place.
    void Reserve(size_t series, size_t most) override
    {
        Line &line = At(series);
        line.points.reserve(static_cast<qsizetype>(most));
        // The fresh memory of a long line is made at once. In small pages: the chart reads it in order, and
        // finding large ones may stall for longer than the whole plot takes.
        PreferSmallPages(line.points.constData(), most * sizeof(QCPGraphData));
    }
    // Can be called repeatedly for one series: each block is appended, and the order check and the
    // extents carry on from the block before.
    void Add(size_t series, std::span<const LinePoint> points) override
    {
        Line &line = At(series);
        const qsizetype at = line.points.size();
        // The points go to the line's memory in one block copy from a small buffer that stays in the
        // cache. That is grown with a copy of one point: a plain resize calls the library's constructor
        // point by point.
        line.chunk.resize(static_cast<qsizetype>(points.size()), QCPGraphData());
        std::memcpy(static_cast<void *>(line.chunk.data()), points.data(), points.size_bytes());
        line.points.append(line.chunk);
        // The check starts from the last point of the previous block: if that ended at x 7 and
        // this one begins at 5, the line is out of order. For a first block, minus infinity lets
        // any start pass. Equal x values count as in order.
        double last = at > 0 ? line.points[at - 1].key : -std::numeric_limits<double>::infinity();
        bool backwards = false;
        double lo = line.y.lo, hi = line.y.hi;
        for (const LinePoint &p : points) {
            backwards |= p.x < last;
            last = p.x;
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        line.y.lo = lo;
        line.y.hi = hi;
        line.sorted = line.sorted && !backwards;
        if (!points.empty()) {
            const auto byX = [](const LinePoint &a, const LinePoint &b) { return a.x < b.x; };
            // In a line still in order, the ends of the block are its smallest and largest x, so
            // no search is needed. sorted already includes this block, so the one that breaks the
            // order is searched: for 3, 9, 1 the ends would give 1 to 3, the search gives 1 to 9.
            // Extents of earlier blocks stay right, as those were in order when added.
            line.x.Add(line.sorted ? points.front().x
                                   : std::min_element(points.begin(), points.end(), byX)->x);
            line.x.Add(line.sorted ? points.back().x
                                   : std::max_element(points.begin(), points.end(), byX)->x);
        }
    }

private:
    // Growing the vector may move its lines, so a reference from an earlier call must not be used
    // after a call for a new series.
    Line &At(size_t series)
    {
        if (series >= lines.size())
            lines.resize(series + 1);
        return lines[series];
    }
};

// Connect comes last, so the choices set here do not set off a plot or another handler while the
// page is half built.
LinePlotPage::LinePlotPage(ViewerDocument *document, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::LinePlotPage>()), document_(document)
{
    ui_->setupUi(this);
    FitTicksToRoom(this);
    setObjectName(QStringLiteral("TabSheetLinePlot"));
    // The groups' items come after their index in the form: their choices are made here.
    ui_->RadioGroupMultiLine->setItemIndex(0);
    ui_->RadioGroupSumLines->setItemIndex(0);
    ui_->RadioGroupLinePlotLegend->setItemIndex(1);
    // SaveChartImage reads 0 as BMP, 1 as JPEG and anything else as PNG, so the page starts with
    // PNG.
    ui_->RadioGroupImageFormat->setItemIndex(2);
    QCustomPlot *chart = ui_->Chart2;
    chart->setBackground(Qt::white);
    SetChartTitle(chart, QStringLiteral("Line Plot"));
    chart->xAxis->setLabel(QStringLiteral("X"));
    chart->yAxis->setLabel(QStringLiteral("Y"));
    chart->yAxis2->setVisible(true);
    for (QCPAxis *axis : {chart->xAxis, chart->yAxis})
        axis->grid()->setPen(QPen(QColor(200, 200, 200), 0, Qt::DotLine));
    chart->yAxis2->grid()->setVisible(true);
    chart->yAxis2->grid()->setPen(QPen(QColor(192, 192, 192), 0, Qt::DashDotDotLine));
    chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Thick lines drawn segment by segment: stroked as one outline, a line that swings up and down
    // within every pixel column costs seconds.
    chart->setPlottingHint(QCP::phFastPolylines, true);
    // QCustomPlot drags and zooms only the bottom and left axes unless told otherwise; with the
    // right axis listed too, its lines move along with the others.
    chart->axisRect()->setRangeDragAxes({chart->xAxis, chart->yAxis, chart->yAxis2});
    chart->axisRect()->setRangeZoomAxes({chart->xAxis, chart->yAxis, chart->yAxis2});
    SetLegendPosition(chart, ui_->RadioGroupLinePlotLegend->itemIndex());
    // window() is looked up once, here and again in Connect, so the parent passed in should
    // already be inside its window. Without a parent the page counts as its own window.
    new ChartTools(chart, window());
    sketch_ = new ChartSketch(chart);
    for (QListView *list :
         std::initializer_list<QListView *>{ui_->ListBoxY, ui_->ListBoxYSecondAxis, ui_->ListBoxIndividual})
        SetListColumns(list, 4);
    // These labels act as buttons, hence the underline and the hand. QLabel has no clicked signal,
    // so eventFilter catches the press.
    for (QLabel *label : {ui_->LabelLineX, ui_->LabelLineY}) {
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
        label->setCursor(Qt::PointingHandCursor);
    }
    Connect();
}

// Defined here because ui_lineplotpage.h, included above, completes the form's class, which must
// be complete where it is deleted.
LinePlotPage::~LinePlotPage() = default;

QCustomPlot *LinePlotPage::Chart2() const
{
    return ui_->Chart2;
}

QComboBox *LinePlotPage::ComboBoxX2() const
{
    return ui_->ComboBoxX2;
}

PickerList *LinePlotPage::ListBoxY() const
{
    return ui_->ListBoxY;
}

PickerList *LinePlotPage::ListBoxYSecondAxis() const
{
    return ui_->ListBoxYSecondAxis;
}

QListWidget *LinePlotPage::ListBoxIndividual() const
{
    return ui_->ListBoxIndividual;
}

QComboBox *LinePlotPage::ComboBoxFilterLinePlot() const
{
    return ui_->ComboBoxFilterLinePlot;
}

// Searches all descendants by object name and gives null when no RadioGroup has that name. Button
// and Label work the same way for their types.
RadioGroup *LinePlotPage::Radio(const char *name) const
{
    return findChild<RadioGroup *>(QLatin1String(name));
}

QPushButton *LinePlotPage::Button(const char *name) const
{
    return findChild<QPushButton *>(QLatin1String(name));
}

QCheckBox *LinePlotPage::CheckBoxInvertMultiXY_Y() const
{
    return ui_->CheckBoxInvertMultiXY_Y;
}

QLabel *LinePlotPage::Label(const char *name) const
{
    return findChild<QLabel *>(QLatin1String(name));
}

void LinePlotPage::Connect()
{
    Ui::LinePlotPage &u = *ui_;
    // Takes no arguments, so it fits signals that carry an index as well as those that carry
    // nothing.
    const auto plot = [this] { ButtonGoLineClick(); };
    connect(u.ButtonGoLine, &QPushButton::clicked, this, plot);
    for (QListView *list :
         std::initializer_list<QListView *>{u.ListBoxY, u.ListBoxYSecondAxis, u.ListBoxIndividual}) {
        connect(list, &QAbstractItemView::clicked, this, plot);
        connect(list, &QAbstractItemView::doubleClicked, this, [this, list] { ListBoxYDblClick(list); });
        // The filter is what turns the Delete key into clearing the list's choice.
        list->installEventFilter(this);
    }
    u.ComboBoxX2->installEventFilter(this);
    // This signal also comes when code changes the index, which is why FillColumns and
    // ComboBoxX2KeyDown block the box's signals.
    connect(u.ComboBoxX2, &QComboBox::currentIndexChanged, this, plot);
    connect(u.RadioGroupSumLines, &RadioGroup::itemIndexChanged, this, plot);
    connect(u.RadioGroupMultiLine, &RadioGroup::itemIndexChanged, this,
            &LinePlotPage::RadioGroupMultiLineClick);
    connect(u.RadioGroupLinePlotLegend, &RadioGroup::itemIndexChanged, this,
            &LinePlotPage::RadioGroupLinePlotLegendClick);
    connect(u.CheckBoxInvertMultiXY_Y, &QCheckBox::clicked, this,
            &LinePlotPage::CheckBoxInvertMultiXY_YClick);
    connect(u.ButtonSaveChartImage, &QPushButton::clicked, this, [this] { ButtonSaveChartImageClick(); });
    connect(u.Button13, &QPushButton::clicked, this, &LinePlotPage::Button13Click);
    connect(u.Button16, &QPushButton::clicked, this, &LinePlotPage::Button16Click);
    connect(u.Button8, &QPushButton::clicked, this, &LinePlotPage::Button8Click);
    for (QLabel *label : {u.LabelLineX, u.LabelLineY})
        label->installEventFilter(this);
    connect(u.Chart2, &QCustomPlot::mousePress, this, [this] { Q_EMIT ChartSelected(ui_->Chart2); });

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu5"));
    const char *const texts[] = {"None", "1 Column", "2 Columns", "3 Columns", "4 Columns", "5 Columns"};
    const int tags[] = {0, 1, 2, 3, 4, 0};
    for (int i = 0; i < 6; ++i) {
        QAction *action = menu->addAction(QLatin1String(texts[i]));
        action->setObjectName(QStringLiteral("N%1Column1").arg(i));
        const int tag = tags[i];
        // In the window's name: its commands are the window's, wherever their controls are.
        connect(action, &QAction::triggered, window(), [this, tag] { N1Column1Click(tag); });
    }
    // The signal is sent only while the list has the custom context menu policy. Its position is
    // local to the widget, and popup wants screen coordinates.
    connect(u.ListBoxY, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &pos) { menu->popup(ui_->ListBoxY->mapToGlobal(pos)); });
}

// Handles Delete in the X box and the lists, and presses on the two axis labels. Returning true
// ends the event here, so the widget itself does not act on it too; everything else goes to the
// base class.
bool LinePlotPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == ui_->ComboBoxX2 && IsDelete(key)) {
            ComboBoxX2KeyDown(key);
            return true;
        }
        if (auto *list = qobject_cast<QListView *>(watched); list && IsDelete(key)) {
            ListBoxYSecondAxisKeyDown(list, key);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == ui_->LabelLineX || watched == ui_->LabelLineY)) {
        const Qt::KeyboardModifiers modifiers = static_cast<QMouseEvent *>(event)->modifiers();
        if (watched == ui_->LabelLineX)
            LabelLineXMouseDown(modifiers);
        else
            LabelLineYMouseDown(modifiers);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Signals are blocked while the pickers are refilled, so nothing is plotted from a half-filled
// page. The chart itself is not touched here; new lines appear at the next ButtonGoLineClick.
void LinePlotPage::FillColumns(const std::vector<std::string> &names, int x, int filter)
{
    names_ = names;
    const QStringList items = PickerItems(names);
    for (QComboBox *combo : {ui_->ComboBoxX2, ui_->ComboBoxFilterLinePlot}) {
        const QSignalBlocker block(combo);
        SetPickerItems(combo, items);
    }
    for (PickerList *list : {ui_->ListBoxY, ui_->ListBoxYSecondAxis}) {
        const QSignalBlocker block(list);
        list->SetItems(items);
    }
    // The blockers in the loop ended with each pass, so choosing the X column needs its own, or
    // the change of index would plot at once.
    const QSignalBlocker blockX(ui_->ComboBoxX2);
    ChoosePickerEntry(ui_->ComboBoxX2, x);
    ChoosePickerEntry(ui_->ComboBoxFilterLinePlot, filter);
    // A shared cache is kept by its owner, which has just parsed the columns it shows.
    if (cache_ == &ownCache_)
        cache_->Invalidate();
    // Grouped, the lines are those of the table as it is now; the lines chosen stay chosen.
    if (ui_->RadioGroupMultiLine->itemIndex() > 0)
        FillLineList();
}

// Fills filterItems_ and the rows of ListBoxIndividual together. They must stay parallel, because
// ButtonGoLineClick looks up a chosen row in filterItems_ by its number. Without a filter column
// both become empty.
void LinePlotPage::FillLineList()
{
    const int col = ui_->ComboBoxFilterLinePlot->currentIndex();
    const LinePlotContext context = Context ? Context() : LinePlotContext{};
    filterItems_ = col >= 0 ? LineFilterItems(document_->Grid, col, context.firstDataRow, *cache_)
                            : std::vector<XYFilterItem>();
    const QSignalBlocker block(ui_->ListBoxIndividual);
    SetTextListItems(ui_->ListBoxIndividual, ItemTexts(filterItems_));
}

// Unlike FillColumns, this also empties a cache that is shared. Nothing is redrawn: the chart
// keeps its lines until the next plot reads the grid again.
void LinePlotPage::GridChanged()
{
    cache_->Invalidate();
}

// The plan goes together with the curves, so that plan_ does not describe lines that are gone. The
// result is EmptyChart's.
bool LinePlotPage::ClearFigures()
{
    plan_ = LinePlotPlan();
    return EmptyChart(ui_->Chart2);
}

// Does nothing while plotting is suspended, no table is loaded or the page is not active, so
// handlers may call it freely. It draws before it returns, which SaveEachItemFrom relies on. When
// the window has set no Context, the defaults of LinePlotContext apply.
void LinePlotPage::ButtonGoLineClick()
{
    const LinePlotContext context = Context ? Context() : LinePlotContext{};
    TabGrid *table = document_->LoadedTable.get();
    if (context.suspended || !table || !context.active)
        return;
    RemoveTrendLine(ui_->Chart2);
    LinePlotRequest r;
    r.xCol = ui_->ComboBoxX2->currentIndex();
    r.left = ChosenRows(ui_->ListBoxY);
    r.right = ChosenRows(ui_->ListBoxYSecondAxis);
    // A negative index becomes 0 before the cast. The items of the group must stand in the order
    // of the LineGrouping values; the same holds for SumLines below.
    r.grouping = static_cast<LineGrouping>(std::max(ui_->RadioGroupMultiLine->itemIndex(), 0));
    r.filterCol = ui_->ComboBoxFilterLinePlot->currentIndex();
    // The chosen lines' rows are those that hold them now: the grid's rows may have moved since the
    // list of lines was made. A chosen line the table read lacks has none.
    std::vector<XYFilterItem> chosen;
    for (int i : ChosenRows(ui_->ListBoxIndividual))
        if (static_cast<size_t>(i) < filterItems_.size())
            chosen.push_back(filterItems_[static_cast<size_t>(i)]);
    for (const QString &text : WaitingTexts(ui_->ListBoxIndividual))
        chosen.push_back({FromUi(text), 0, -1});
    // The column is read again only when there is a filter column and a chosen line. Otherwise
    // this stays empty, and without a filter column the chosen items go on as they are.
    const std::vector<XYFilterItem> now =
        r.filterCol >= 0 && !chosen.empty()
            ? LineFilterItems(document_->Grid, r.filterCol, context.firstDataRow, *cache_)
            : std::vector<XYFilterItem>();
    for (const XYFilterItem &item : chosen)
        r.texts.push_back(r.filterCol >= 0 ? FilterItemNow(now, item.text) : item);
    r.firstRow = context.firstDataRow;
    r.sumLines = static_cast<SumLines>(std::max(ui_->RadioGroupSumLines->itemIndex(), 0));
    r.dateX = context.dateX;
    r.rainbow = context.rainbow;
    r.dashRight = context.dashRight;
    r.nullValue = table->Null;
    // Lives until the method ends, so it spans the drawing in ShowPlan as well as the planning.
    HourGlass busy;
    ChartPoints points;
    plan_ = PlanLinePlot(document_->Grid, names_, std::filesystem::path(table->FileName).filename().string(),
                         r, *cache_, points);
    ShowPlan(points);
}

// Replaces the curves with those of plan_ and empties the points as it hands them over, so a
// ChartPoints can be shown only once.
void LinePlotPage::ShowPlan(ChartPoints &points)
{
    QCustomPlot *chart = ui_->Chart2;
    chart->clearPlottables();
    chart->xAxis->setLabel(ToUi(plan_.xTitle));
    // Lines tied to both value axes: the right axis shows the left one's range.
    disconnect(chart->yAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), chart->yAxis2, nullptr);
    // With nothing to plot the old curves are gone and the X label is new, but the title, the
    // value axis labels and the ranges stay as they were.
    if (!plan_.plotted) {
        chart->replot();
        return;
    }
    SetChartTitle(chart, ToUi(plan_.title));
    chart->yAxis->setLabel(ToUi(plan_.leftTitle));
    chart->yAxis2->setLabel(ToUi(plan_.rightTitle));
    chart->yAxis2->setTickLabels(true);
    // The date ticker takes keys as seconds since the epoch. Set to UTC, a key of 3600 reads
    // 01:00:00 on any machine; in local time it would shift with the zone.
    if (plan_.dateX) {
        auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
        ticker->setDateTimeSpec(Qt::UTC);
        ticker->setDateTimeFormat(QStringLiteral("yyyy-MM-dd\nhh:mm:ss"));
        // Only a date ticker left from an earlier plot is replaced; any other ticker stays in
        // place.
        chart->xAxis->setTicker(ticker);
    } else if (chart->xAxis->ticker().dynamicCast<QCPAxisTickerDateTime>()) {
        chart->xAxis->setTicker(QSharedPointer<QCPAxisTicker>::create());
    }
    bool tied = false;
    Extent xExtent, leftExtent, rightExtent;
    for (size_t i = 0; i < plan_.series.size(); ++i) {
        const LineSeriesPlan &s = plan_.series[i];
        // A line tied to both axes is drawn once, against the left one; the right axis then only
        // repeats the range.
        QCPAxis *valueAxis = s.rightAxis && !s.bothAxes ? chart->yAxis2 : chart->yAxis;
        tied = tied || s.bothAxes;
        // The graph registers itself with the chart, which owns it from then on; clearPlottables
        // deletes it at the next plan.
        auto *graph = new QCPGraph(chart->xAxis, valueAxis);
        graph->setName(ToUi(s.title));
        graph->setProperty("Tag", s.column);
        QPen pen(ToQColor(s.colour), 3);
        if (s.dashed)
            pen.setStyle(Qt::DashLine);
        graph->setPen(pen);
        // Thick lines of a million points are drawn several times faster without smoothing.
        graph->setAntialiased(false);
        // A series without an entry in the points still gets its graph, which stays empty and adds
        // nothing to the extents.
        if (i < points.lines.size()) {
            ChartPoints::Line &line = points.lines[i];
            xExtent.Add(line.x);
            (valueAxis == chart->yAxis ? leftExtent : rightExtent).Add(line.y);
            // With sorted true the chart skips its own sort and trusts the order, and it finds
            // visible points by binary search on the key. A wrong true would make parts of the
            // line vanish.
            graph->data()->set(line.points, line.sorted);
            // The chart's container shares the vector's memory. Letting go of it here leaves the
            // chart as the only holder, so a later change there need not copy the points.
            line.points = {};
        }
        if (!s.inLegend)
            graph->removeFromLegend();
    }
    // An axis without points still has lo above hi and keeps its range. A single value of 5 gives
    // 4 to 6, while 2 and 8 give exactly 2 to 8, with no margin.
    const auto fit = [](QCPAxis *axis, const Extent &e) {
        if (e.lo > e.hi)
            return;
        // A range of one value is shown around it.
        axis->setRange(e.lo == e.hi ? QCPRange(e.lo - 1, e.hi + 1) : QCPRange(e.lo, e.hi));
    };
    fit(chart->xAxis, xExtent);
    fit(chart->yAxis, leftExtent);
    fit(chart->yAxis2, rightExtent);
    // The right range is copied once by hand, as the connection acts only on later changes. The
    // disconnect near the top undoes it at the next plan; without that, connections would pile up
    // and an untied right axis would still follow the left.
    if (tied) {
        chart->yAxis2->setRange(chart->yAxis->range());
        connect(chart->yAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), chart->yAxis2,
                qOverload<const QCPRange &>(&QCPAxis::setRange));
    }
    chart->replot();
}

// Ungrouped (0) plots at once. Grouped, with a filter column, it only refills the list of lines
// and waits for a pick there. Grouping 2 lets several lines be chosen, the others one.
void LinePlotPage::RadioGroupMultiLineClick()
{
    const int grouping = ui_->RadioGroupMultiLine->itemIndex();
    ui_->ListBoxIndividual->setSelectionMode(grouping == 2 ? QAbstractItemView::MultiSelection
                                                           : QAbstractItemView::SingleSelection);
    if (grouping > 0 && ui_->ComboBoxFilterLinePlot->currentIndex() >= 0) {
        // Comes before the refill, which would otherwise keep the lines chosen under the previous
        // grouping.
        ForgetChosenTexts(ui_->ListBoxIndividual);
        FillLineList();
        return;
    }
    if (grouping == 0)
        ButtonGoLineClick();
}

void LinePlotPage::ComboBoxX2KeyDown(int key)
{
    if (!IsDelete(key))
        return;
    {
        // The blocker ends with its scope, before the plot. Without it the change of index would
        // plot once and the call below a second time.
        const QSignalBlocker block(ui_->ComboBoxX2);
        ui_->ComboBoxX2->setCurrentIndex(-1);
    }
    ButtonGoLineClick();
}

// Clearing a selection from code sends no clicked signal, so the plot has to be asked for. Only
// the list that had the key is cleared.
void LinePlotPage::ListBoxYSecondAxisKeyDown(QListView *list, int key)
{
    if (!IsDelete(key))
        return;
    list->clearSelection();
    ButtonGoLineClick();
}

void LinePlotPage::ListBoxYDblClick(QListView *list)
{
    list->clearSelection();
    ButtonGoLineClick();
}

// Only the two Y lists follow the menu; the list of lines keeps the 4 columns set in the
// constructor.
void LinePlotPage::N1Column1Click(int tag)
{
    for (PickerList *list : {ui_->ListBoxY, ui_->ListBoxYSecondAxis})
        SetListColumns(list, tag);
}

void LinePlotPage::RadioGroupLinePlotLegendClick()
{
    SetLegendPosition(ui_->Chart2, ui_->RadioGroupLinePlotLegend->itemIndex());
}

// Reversal is a setting of the axis apart from its range, and ShowPlan does not reset it, so it
// holds for later plots as well.
void LinePlotPage::CheckBoxInvertMultiXY_YClick()
{
    const bool inverted = ui_->CheckBoxInvertMultiXY_Y->isChecked();
    ui_->Chart2->yAxis->setRangeReversed(inverted);
    ui_->Chart2->yAxis2->setRangeReversed(inverted);
    ui_->Chart2->replot();
}

void LinePlotPage::Button8Click()
{
    QApplication::clipboard()->setImage(ui_->Chart2->toPixmap().toImage());
}

// Gives the name of the written file, or an empty string when nothing was saved. The result of
// SaveChartImage can be dropped, as it has already shown the error.
std::string LinePlotPage::ButtonSaveChartImageClick()
{
    std::string name;
    SaveChartImage(name);
    return name;
}

// False means only that writing failed. With no table or no Y column chosen there is nothing to
// save: that returns true with saved empty, so a run over many items goes on.
bool LinePlotPage::SaveChartImage(std::string &saved)
{
    saved.clear();
    const TabGrid *table = document_->LoadedTable.get();
    if (!table)
        return true;
    std::vector<std::string> yNames;
    for (const PickerList *list : {ui_->ListBoxY, ui_->ListBoxYSecondAxis})
        for (int i : ChosenRows(list))
            yNames.push_back(FromUi(ListText(list, i)));
    if (yNames.empty())
        return true;
    const int x = ui_->ComboBoxX2->currentIndex();
    const std::string xName =
        x >= 0 && x < ui_->ComboBoxX2->count() ? FromUi(ui_->ComboBoxX2->itemText(x)) : "";
    std::string filterName, filterText;
    const std::vector<int> texts = ChosenRows(ui_->ListBoxIndividual);
    // Only grouping 1 puts the line's text into the file name, since a single line is chosen
    // there; under grouping 2 there may be several.
    const bool filtered = ui_->RadioGroupMultiLine->itemIndex() == 1 &&
                          ui_->ComboBoxFilterLinePlot->currentIndex() >= 0 && !texts.empty();
    if (filtered) {
        filterName = FromUi(ui_->ComboBoxFilterLinePlot->currentText());
        filterText = FromUi(ui_->ListBoxIndividual->item(texts.front())->text());
    }
    // A null pointer marks a part that was not chosen. A chosen X column with an empty name is
    // still passed, as a pointer to an empty string.
    const LineChartFiles files =
        LineChartFileNames(table->FileName, xName.empty() && x < 0 ? nullptr : &xName, yNames,
                           filtered ? &filterName : nullptr, filtered ? &filterText : nullptr);
    // The same index picks the file name, the format and the quality below: 95 for JPEG, and -1,
    // Qt's value for the default, for the others.
    const int format = ui_->RadioGroupImageFormat->itemIndex();
    const std::string &name = format == 0 ? files.bmp : format == 1 ? files.jpg : files.png;
    Q_EMIT Status(name);
    std::string reason;
    if (!SaveImageFile(ui_->Chart2->toPixmap().toImage(), name,
                       format == 0   ? "BMP"
                       : format == 1 ? "JPEG"
                                     : "PNG",
                       format == 1 ? 95 : -1, reason)) {
        ShowError("The chart picture " + name + " cannot be written: " + reason, "File Error");
        return false;
    }
    saved = name;
    return true;
}

// Plots and saves one picture per row, from the current row to the end: with current 3 in a list
// of 6, rows 3, 4 and 5. It stops at the first picture that cannot be written, so one error is
// shown instead of one per row. The user's selection is not restored.
void LinePlotPage::SaveEachItemFrom(QListView *list, int current)
{
    HourGlass busy;
    for (int p = current; p < ListCount(list); ++p) {
        // Needed where several rows may be chosen, or each picture would also hold the lines of
        // the rows before it.
        list->clearSelection();
        ChooseListRow(list, p, true);
        ButtonGoLineClick();
        if (std::string name; !SaveChartImage(name))
            break;
    }
}

// Starts at the current row, which is -1 when there is none. The list's rows are grid columns,
// hence the test against ColCount.
void LinePlotPage::Button13Click()
{
    const int current = ui_->ListBoxYSecondAxis->currentIndex().row();
    if (document_->LoadedTable && current >= 0 && current < document_->Grid.ColCount())
        SaveEachItemFrom(ui_->ListBoxYSecondAxis, current);
}

void LinePlotPage::Button16Click()
{
    const int current = ui_->ListBoxIndividual->currentRow();
    if (document_->LoadedTable && current >= 0)
        SaveEachItemFrom(ui_->ListBoxIndividual, current);
}

void LinePlotPage::LabelLineXMouseDown(Qt::KeyboardModifiers modifiers)
{
    AxisLabelMouseDown({ui_->Chart2->xAxis}, modifiers);
}

// Both value axes are passed in one call, so that the left and right scales are treated alike.
void LinePlotPage::LabelLineYMouseDown(Qt::KeyboardModifiers modifiers)
{
    AxisLabelMouseDown({ui_->Chart2->yAxis, ui_->Chart2->yAxis2}, modifiers);
}
