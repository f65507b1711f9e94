/*
 * Draws the chosen columns as a stack of panels over shared X and Y columns, coloured by value; a
 * click marks the same position in the shown panels, lists the point's row and opens the panel in
 * a floating window. ButtonGoMultiXYClick is the centre: it matches the records to the list, fills
 * a request for PlanMultiXY and builds new axis rects from the answer. A record's index, the tag,
 * is also its row in the list. While the list's "tag" property is not 0 no plot starts, so code
 * can change several rows and plot once.
 */
#include "dataviewer/multixypage.h"
#include "dataviewer/columnpickers.h"

#include "core/mystats.h"
#include "core/myutils_colour.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartticks.h"
#include "core/ui/chartutils.h"
#include "core/ui/colouredpoints.h"
#include "core/ui/hourglass.h"
#include "core/ui/listcolumns.h"
#include "dataviewer/formxyplot.h"
#include "grids/ui/colourbarview.h"
#include "platform/uitext.h"
#include "tables/filegrid.h"
#include "tables/viewerdocument.h"
#include "ui_multixypage.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

MultiXYPage::MultiXYPage(ViewerDocument *document, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::MultiXYPage>()), document_(document)
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("TabSheetMultiXY"));
    chart_ = new QCustomPlot(ui_->PanelMultiXY);
    FitTicksToRoom(chart_);
    chart_->setObjectName(QStringLiteral("MultiXYCharts"));
    chart_->setBackground(Qt::white);
    chart_->setCursor(Qt::CrossCursor);
    // The chart's default axis rect goes, and its axes with it; each panel brings its own, so axes
    // must be reached through a record's rect.
    chart_->plotLayout()->clear();
    chart_->plotLayout()->setRowSpacing(0);
    // The panels scroll where the page is lower than they need (KeepPanelsHighEnough).
    auto *scroll = new QScrollArea(ui_->PanelMultiXY);
    scroll->setObjectName(QStringLiteral("ScrollMultiXY"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The chart fills the scroll area but never gets lower than its minimum height; that is what
    // makes the page scroll.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(chart_);
    ui_->panelLayout->addWidget(scroll);
    // Each panel at its points' extent, with room for their symbols.
    automatic_ = new AutomaticAxes(
        chart_,
        [this] {
            // Records that are not shown have no data plottable and are passed over.
            for (XYChart &record : MultiXYCharts)
                if (record.data)
                    record.data->rescaleAxes();
        },
        this);
    chart_->installEventFilter(this);
    // The columns' names in 4 columns of a quarter of the list each.
    SetListColumns(ui_->ListBoxMultiXY, 4);
    ui_->ListBoxMultiXY->installEventFilter(this);
    // The list itself receives the keys, its viewport the mouse, so the filter has to sit on both.
    ui_->ListBoxMultiXY->viewport()->installEventFilter(this);
    colourBar_ = new ColourBarView(ui_->Chart3Holder);
    colourBar_->setObjectName(QStringLiteral("Chart3"));
    colourBar_->setMinimumHeight(220);
    colourBar_->hide();
    ui_->chart3Layout->addWidget(colourBar_);
    ui_->StringGridMultiXYItem->horizontalHeader()->hide();
    ui_->StringGridMultiXYItem->verticalHeader()->hide();
    ui_->StringGridMultiXYItem->setColumnWidth(0, 139);
    ui_->StringGridMultiXYItem->setColumnWidth(1, 152);
    ui_->StringGridMultiXYItem->verticalHeader()->setDefaultSectionSize(24);
    Connect();
}

MultiXYPage::~MultiXYPage() = default;

PickerList *MultiXYPage::ListBoxMultiXY() const
{
    return ui_->ListBoxMultiXY;
}
QComboBox *MultiXYPage::ComboBoxFilterMultiXY() const
{
    return ui_->ComboBoxFilterMultiXY;
}
QComboBox *MultiXYPage::ComboBox1() const
{
    return ui_->ComboBox1;
}
QTableWidget *MultiXYPage::StringGridMultiXYItem() const
{
    return ui_->StringGridMultiXYItem;
}
QSlider *MultiXYPage::TrackBarMultiXYSize() const
{
    return ui_->TrackBarMultiXYSize;
}

QCheckBox *MultiXYPage::Check(const char *name) const
{
    return findChild<QCheckBox *>(QLatin1String(name));
}

QWidget *MultiXYPage::Panel(const char *name) const
{
    return findChild<QWidget *>(QLatin1String(name));
}

std::vector<int> MultiXYPage::ShownTags() const
{
    // Indices into MultiXYCharts, from the top panel to the bottom one.
    return shown_;
}

// The check boxes use clicked and ComboBox1 uses textActivated, which only the user sets off. The
// filter box's currentIndexChanged and the slider's valueChanged also fire when code changes them,
// so code that fills the filter box must block its signals.
void MultiXYPage::Connect()
{
    const auto plot = [this] { ButtonGoMultiXYClick(); };
    connect(ui_->ButtonGoMultiXY, &QPushButton::clicked, this, plot);
    connect(ui_->ListBoxMultiXY, &PickerList::SelectionChanged, this, plot);
    connect(ui_->CheckBoxAbs, &QCheckBox::clicked, this, plot);
    connect(ui_->CheckBoxMultiXYDefaultRanges, &QCheckBox::clicked, this, plot);
    connect(ui_->ComboBoxFilterMultiXY, &QComboBox::currentIndexChanged, this, plot);
    connect(ui_->CheckBoxFilterMultiXY, &QCheckBox::clicked, this, [this] { CheckBoxFilterMultiXYClick(); });
    connect(ui_->TrackBarMultiXYSize, &QSlider::valueChanged, this, [this] { TrackBarMultiXYSizeChange(); });
    connect(ui_->ComboBox1, &QComboBox::textActivated, this, [this](const QString &text) {
        if (!text.isEmpty())
            AutoSelectMultiXYItems(FromUi(text));
    });
    connect(ui_->ButtonShowFirstChart, &QPushButton::clicked, this, [this] { ButtonShowFirstChartClick(); });
    connect(ui_->StringGridMultiXYItem, &QTableWidget::cellDoubleClicked, this,
            [this] { StringGridMultiXYItemDblClick(); });
}

void MultiXYPage::FillColumns(const std::vector<std::string> &names)
{
    // A change of selection caused by the new items would otherwise start a plot.
    const QSignalBlocker block(ui_->ListBoxMultiXY);
    ui_->ListBoxMultiXY->SetItems(PickerItems(names));
}

// The plottables and axis rects are deleted while the records still point to them, so the records
// must be gone before anything uses them again. Whether there were panels is noted first, because
// shown_ is emptied on the way.
bool MultiXYPage::ClearFigures()
{
    const bool drawn = !shown_.empty();
    chart_->clearPlottables();
    chart_->clearItems();
    chart_->plotLayout()->clear();
    shown_.clear();
    MultiXYCharts.clear();
    MultiXYMarkedItem = -1;
    ui_->StringGridMultiXYItem->clearContents();
    ui_->PanelMultiXYPlotLeft->hide();
    colourBar_->hide();
    chart_->replot();
    return drawn;
}

// Keeps the records as long as their count and names match the list, and with them their points
// and colour tables. One differing name rebuilds them all, and the panels go first because the old
// records point into them. The colour table is selected here, when a record is made, not at each
// plot.
void MultiXYPage::MakeRecords()
{
    // Records follow the list: a table with other columns gets records of its own.
    const int count = ListCount(ui_->ListBoxMultiXY);
    bool same = static_cast<int>(MultiXYCharts.size()) == count;
    for (int i = 0; same && i < count; ++i)
        same = MultiXYCharts[static_cast<size_t>(i)].name == FromUi(ListText(ui_->ListBoxMultiXY, i));
    if (same)
        return;
    const bool rainbow = Context && Context().rainbow;
    chart_->clearPlottables();
    chart_->plotLayout()->clear();
    shown_.clear();
    MultiXYCharts.clear();
    for (int i = 0; i < count; ++i) {
        XYChart record;
        record.name = FromUi(ListText(ui_->ListBoxMultiXY, i));
        record.colours.SelectTable(rainbow ? 2 : 0, false);
        MultiXYCharts.push_back(std::move(record));
    }
}

// Plots the current choice from the table as it is now. The checks at the top return before
// anything is touched, so a missing table, X column or Y column leaves the earlier panels
// standing.
void MultiXYPage::ButtonGoMultiXYClick()
{
    // Set while code changes the selection, whose signal leads here; the code that set it plots
    // when it is done.
    if (ui_->ListBoxMultiXY->property("tag").toInt() != 0)
        return;
    TabGrid *table = document_->LoadedTable.get();
    if (!table || !Context)
        return;
    const MultiXYContext context = Context();
    // The pickers list the grid's columns; the panels read the table columns they show.
    const int xColumn = document_->TableColumn(context.xColumn);
    const int yColumn = document_->TableColumn(context.yColumn);
    if (xColumn < 0 || yColumn < 0)
        return;
    // Lives until the method returns, so the busy cursor also covers the replot and the floating
    // window's update.
    const HourGlass wait;
    ++PlotCount;
    MakeRecords();
    // The panels are made again for this plot's choice; hidden records keep their points.
    chart_->clearPlottables();
    chart_->plotLayout()->clear();
    shown_.clear();
    // What these pointers named has just been deleted. The other methods test them for null to
    // tell whether a record has a panel.
    for (XYChart &record : MultiXYCharts) {
        record.shown = false;
        record.rect = nullptr;
        record.data = record.marker = nullptr;
    }
    MultiXYRequest request;
    request.xColumn = xColumn;
    request.yColumn = yColumn;
    // The rows run from firstRow up to, but not including, endRow.
    request.firstRow = context.firstDataRow;
    request.endRow = table->RowCount;
    request.absolute = ui_->CheckBoxAbs->isChecked();
    // The leading :: calls the free function; without it the name would mean the member of the
    // same name being assigned.
    XYWindowPosFile = ::XYWindowPosFile(document_->CurrentFileName, "");
    const int filterIndex = ui_->ComboBoxFilterMultiXY->currentIndex();
    const QStringList waiting = WaitingTexts(ui_->ComboBoxFilterMultiXY);
    // The line is carried as a text, not as a place in the list: the item chosen, else the first
    // waiting text. With neither, the tick has no effect and the rows are not narrowed.
    std::optional<std::string> line;
    if (filterIndex >= 0 && static_cast<size_t>(filterIndex) < filterItems_.size())
        line = filterItems_[static_cast<size_t>(filterIndex)].text;
    else if (!waiting.isEmpty())
        line = FromUi(waiting.front());
    if (ui_->CheckBoxFilterMultiXY->isChecked() && line) {
        // The line's rows in the table as it is now: the list may have been made from the table before
        // a sort. None when no row holds the line any more.
        const int lineColumn = document_->TableColumn(context.lineColumn);
        // The first and last rows that hold the text: matches in rows 5, 6 and 9 give firstRow 5
        // and endRow 10. Rows 7 and 8 belong to other lines, so the line's column and text go into
        // the request too. With no match both stay -1, which gives 0 and 0, an empty range.
        int first = -1, last = -1;
        for (int row = std::max(context.firstDataRow, 0); lineColumn >= 0 && row < table->RowCount; ++row)
            if (table->CellView(lineColumn, row) == *line) {
                first = first < 0 ? row : first;
                last = row;
            }
        request.firstRow = std::max(first, 0);
        request.endRow = last + 1;
        request.lineColumn = lineColumn;
        request.lineText = *line;
        // A filtered plot has a position file of its own, named with the line's text.
        XYWindowPosFile = ::XYWindowPosFile(document_->CurrentFileName, *line);
    }
    const bool defaults = ui_->CheckBoxMultiXYDefaultRanges->isChecked();
    std::vector<COLOURS> colours;
    for (int i : ChosenRows(ui_->ListBoxMultiXY)) {
        if (static_cast<size_t>(i) >= MultiXYCharts.size())
            break;
        const int column = document_->TableColumn(i);
        // A listed column the table does not have gets no panel; the others are still plotted.
        if (column < 0)
            continue;
        XYChart &record = MultiXYCharts[static_cast<size_t>(i)];
        // Without statistics for the column both limits stay 0 and go to PanelColourRange like
        // that.
        float min = 0, max = 0;
        if (StatsCalculator *stats = table->GetColumnStats(column)) {
            min = stats->GetMin();
            max = stats->GetMax();
        }
        const PanelRange range = PanelColourRange(record.name, defaults, request.absolute, min, max);
        // Must come before the colours are copied below, as must the range: PlanMultiXY works with
        // the copies, the panels and the colour bar with the record.
        if (range.invertedPseudo)
            record.colours.LoadPseudoInverted();
        record.colours.SetRange(range.min, range.max);
        record.colours.Name = record.name;
        record.shown = true;
        // shown_, request.columns and colours grow together, so one index means the same panel in
        // all three. A skip between these pushes would give panels the points of another column.
        shown_.push_back(i);
        request.columns.push_back(column);
        colours.push_back(record.colours);
    }
    std::vector<PanelPoints> panels = PlanMultiXY(*table, request, colours);
    const QString xName = ListText(ui_->ListBoxMultiXY, context.xColumn);
    const QString yName = ListText(ui_->ListBoxMultiXY, context.yColumn);
    const int size = ui_->TrackBarMultiXYSize->value();
    // The marker's size is the slider's value plus the slider's "tag" property: 6 with a tag of 4
    // gives 10.
    const int markerSize = size + ui_->TrackBarMultiXYSize->property("tag").toInt();
    for (size_t p = 0; p < shown_.size(); ++p) {
        XYChart &record = MultiXYCharts[static_cast<size_t>(shown_[p])];
        // PlanMultiXY has to return one entry for each requested column, in the same order, since
        // the entries are taken by panel number.
        record.points = std::move(panels[p]);
        auto *rect = new QCPAxisRect(chart_);
        chart_->plotLayout()->addElement(static_cast<int>(p), 0, rect);
        rect->axis(QCPAxis::atBottom)->setLabel(xName);
        rect->axis(QCPAxis::atLeft)->setLabel(yName);
        rect->axis(QCPAxis::atLeft)->setRangeReversed(context.invertY);
        // The panel's title above it, on a top axis without ticks.
        QCPAxis *top = rect->axis(QCPAxis::atTop);
        top->setVisible(true);
        top->setTicks(false);
        top->setTickLabels(false);
        top->setLabel(ToUi(record.name));
        record.rect = rect;
        // The points are made before the marker because plottables on one layer are drawn in the
        // order they were made: the marker then lies on top. It stays empty until a point is
        // marked.
        record.data = new ColouredPoints(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        record.data->SetShape(context.symbolStyle);
        record.data->SetPointSize(size, size);
        record.data->SetPoints(record.points.x, record.points.y, record.points.colour,
                               ToQColors(PanelPalette(record.colours)));
        record.marker = new ColouredPoints(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        record.marker->SetShape(context.symbolStyle);
        record.marker->SetPointSize(markerSize, markerSize);
    }
    // The height comes before the axes are fitted, and both before the replot, so that the ranges
    // suit the size the panels are drawn at.
    KeepPanelsHighEnough();
    automatic_->Apply();
    chart_->replot();
    // An open window is brought up to date with the panel it showed; if that column is no longer
    // plotted, the call returns at once and the window keeps its contents.
    if (FloatingXYPlot && FloatingXYPlot->isVisible())
        ShowChartInXYPlotWindow(FloatingChartIndex);
}

// Copies one panel's points, colours, ranges and titles into the floating window, which is made at
// the first call and used again afterwards. A tag out of range or without a panel in the current
// plot changes nothing.
void MultiXYPage::ShowChartInXYPlotWindow(int tag)
{
    if (tag < 0 || static_cast<size_t>(tag) >= MultiXYCharts.size() ||
        !MultiXYCharts[static_cast<size_t>(tag)].rect)
        return;
    FloatingChartIndex = tag;
    const XYChart &record = MultiXYCharts[static_cast<size_t>(tag)];
    if (!FloatingXYPlot) {
        FloatingXYPlot = new TFormXYPlot(window());
        FloatingXYPlot->PositionFile = [this] { return XYWindowPosFile; };
        QStringList items;
        for (int i = 0; i < ListCount(ui_->ListBoxMultiXY); ++i)
            items << ListText(ui_->ListBoxMultiXY, i);
        FloatingXYPlot->SetItems(items);
        // FloatingChartIndex is read at the click, not when the connection is made, so the reused
        // window marks points of the panel it shows at that moment.
        connect(FloatingXYPlot, &TFormXYPlot::PointClicked, this,
                [this](int index) { Series1ClickPointer(FloatingChartIndex, index); });
        connect(FloatingXYPlot, &TFormXYPlot::ItemChosen, this, [this](int index) {
            PickerList *list = ui_->ListBoxMultiXY;
            // Clearing and choosing are two changes of selection; with the tag set they lead to
            // one plot, the call below.
            list->setProperty("tag", 1);
            list->clearSelection();
            ChooseListRow(list, index, true);
            list->setProperty("tag", 0);
            ButtonGoMultiXYClick();
            // The plot above still goes by the old FloatingChartIndex. The chosen column is now
            // the only panel, so showing the first one moves the window to it.
            ButtonShowFirstChartClick();
        });
    }
    colourBar_->SetColours(record.colours);
    colourBar_->SetFooter(ToUi(record.name));
    colourBar_->show();
    ui_->PanelMultiXYPlotLeft->show();
    // The panels take their room beside the colour bar, and their axes their room for the symbols,
    // before the window copies them.
    if (layout())
        layout()->activate();
    FloatingPanel panel;
    panel.title = ToUi(record.name);
    // Read only after the layout was activated; before that the axes could still have the ranges
    // of another panel size.
    const QCPRange x = record.rect->axis(QCPAxis::atBottom)->range();
    const QCPRange y = record.rect->axis(QCPAxis::atLeft)->range();
    panel.xTitle = record.rect->axis(QCPAxis::atBottom)->label();
    panel.yTitle = record.rect->axis(QCPAxis::atLeft)->label();
    panel.xMin = x.lower;
    panel.xMax = x.upper;
    panel.yMin = y.lower;
    panel.yMax = y.upper;
    panel.invertY = record.rect->axis(QCPAxis::atLeft)->rangeReversed();
    panel.x = record.points.x;
    panel.y = record.points.y;
    panel.colour = record.points.colour;
    panel.palette = ToQColors(PanelPalette(record.colours));
    panel.value = record.points.value;
    panel.shape = record.data ? record.data->Shape() : 0;
    panel.pointSize = ui_->TrackBarMultiXYSize->value();
    panel.markerSize = panel.pointSize + ui_->TrackBarMultiXYSize->property("tag").toInt();
    FloatingXYPlot->ShowPanel(panel);
    {
        // Setting the row here only reflects the panel shown; it must not be taken for a choice by
        // the user, which would plot again.
        const QSignalBlocker block(FloatingXYPlot->ComboBoxItems());
        FloatingXYPlot->ComboBoxItems()->setCurrentIndex(tag);
    }
    FloatingXYPlot->CheckBox1Click();
    FloatingXYPlot->ButtonRestorePositionClick();
    FloatingXYPlot->show();
    FloatingXYPlot->raise();
}

// The panels share their X and Y columns, so one position is right for all of them. Each marker
// holds a single point, colour index 0 in a palette of black alone, and replaces the one marked
// before.
void MultiXYPage::MarkPointOnMultiXYCharts(double x, double y)
{
    const int size = ui_->TrackBarMultiXYSize->value() + ui_->TrackBarMultiXYSize->property("tag").toInt();
    for (XYChart &record : MultiXYCharts)
        if (record.marker) {
            record.marker->SetPointSize(size, size);
            record.marker->SetPoints({x}, {y}, {0}, {QColor(Qt::black)});
        }
    chart_->replot();
    if (FloatingXYPlot)
        FloatingXYPlot->MarkPoint(x, y, size);
}

// Resizes the symbols in place, without reading the table or planning again. Larger symbols need
// higher panels and wider ranges, hence the height and the axes before the replot.
void MultiXYPage::TrackBarMultiXYSizeChange()
{
    const int size = ui_->TrackBarMultiXYSize->value();
    const int marker = size + ui_->TrackBarMultiXYSize->property("tag").toInt();
    for (XYChart &record : MultiXYCharts) {
        if (record.data)
            record.data->SetPointSize(size, size);
        if (record.marker)
            record.marker->SetPointSize(marker, marker);
    }
    KeepPanelsHighEnough();
    automatic_->Refresh();
    chart_->replot();
    if (FloatingXYPlot)
        FloatingXYPlot->SetPointSizes(size, marker);
}

void MultiXYPage::KeepPanelsHighEnough()
{
    // A panel lower than its symbols cannot show its points whole: each keeps room for its title, its
    // axis's numbers and name and two of its largest symbols, and the page scrolls to the rest.
    const int symbol =
        ui_->TrackBarMultiXYSize->value() + std::max(0, ui_->TrackBarMultiXYSize->property("tag").toInt());
    // Symbols of 10 and a font height of 15 give 20 + 45 + 20 = 85 pixels a panel, so three panels
    // need 255. With no panels the minimum is 0. A negative tag counts as 0, so the larger of
    // point and marker decides.
    const int least = 2 * symbol + 3 * chart_->fontMetrics().height() + 20;
    chart_->setMinimumHeight(static_cast<int>(shown_.size()) * least);
}

// Replaces the whole choice: rows that AutoSelectItems does not pick are unchosen. It has to
// return one flag for each name, as the loop reads one per list row.
void MultiXYPage::AutoSelectMultiXYItems(const std::string &text)
{
    PickerList *list = ui_->ListBoxMultiXY;
    std::vector<std::string> names;
    for (int i = 0; i < ListCount(list); ++i)
        names.push_back(FromUi(ListText(list, i)));
    const std::vector<bool> chosen = AutoSelectItems(names, text);
    list->setProperty("tag", 1);
    for (int i = 0; i < ListCount(list); ++i)
        ChooseListRow(list, i, chosen[static_cast<size_t>(i)]);
    list->setProperty("tag", 0);
    ButtonGoMultiXYClick();
}

// Unticking plots again at once, without the line filter. Ticking only forgets the earlier choice
// and fills the list, with signals blocked; the plot follows when a line is chosen.
void MultiXYPage::CheckBoxFilterMultiXYClick()
{
    if (!ui_->CheckBoxFilterMultiXY->isChecked()) {
        ButtonGoMultiXYClick();
        return;
    }
    const MultiXYContext context = Context ? Context() : MultiXYContext{};
    if (!document_->LoadedTable || document_->TableColumn(context.lineColumn) < 0)
        return;
    ForgetChosenTexts(ui_->ComboBoxFilterMultiXY);
    FillFilterList();
}

// Rebuilds the line list from the table, or empties it when the filter is off or there is no line
// column. filterItems_ and the box must keep the same order, because a plot looks up the chosen
// text by the box's index.
void MultiXYPage::FillFilterList()
{
    QComboBox *box = ui_->ComboBoxFilterMultiXY;
    const QSignalBlocker block(box);
    filterItems_.clear();
    if (!ui_->CheckBoxFilterMultiXY->isChecked()) {
        ForgetChosenTexts(box);
        SetTextListItems(box, {});
        return;
    }
    const TabGrid *table = document_->LoadedTable.get();
    const MultiXYContext context = Context ? Context() : MultiXYContext{};
    const int lineColumn = document_->TableColumn(context.lineColumn);
    if (table && lineColumn >= 0) {
        std::vector<std::string> cells;
        cells.reserve(static_cast<size_t>(table->RowCount));
        // Rows above the first data row are read as well, so that a place in cells is also the
        // table's row number; UniqueStrings is told where to start.
        for (int row = 0; row < table->RowCount; ++row)
            cells.push_back(table->GetCell(lineColumn, row));
        filterItems_ = UniqueStrings(cells, std::max(context.firstDataRow, 0));
    }
    SetTextListItems(box, ItemTexts(filterItems_));
}

void MultiXYPage::ButtonShowFirstChartClick()
{
    // Only an open window is moved to the topmost panel; this button never creates one.
    if (FloatingXYPlot && FloatingXYPlot->isVisible() && !shown_.empty())
        ShowChartInXYPlotWindow(shown_.front());
}

// Handles a click on a point, from the page's chart or the floating window: tag is the record,
// index the point within it. Both are checked first, as ShowDataPoint uses them unchecked.
void MultiXYPage::Series1ClickPointer(int tag, int index)
{
    if (tag < 0 || static_cast<size_t>(tag) >= MultiXYCharts.size())
        return;
    const XYChart &record = MultiXYCharts[static_cast<size_t>(tag)];
    if (index < 0 || static_cast<size_t>(index) >= record.points.x.size())
        return;
    ShowDataPoint(tag, index);
    const size_t i = static_cast<size_t>(index);
    MarkPointOnMultiXYCharts(record.points.x[i], record.points.y[i]);
    MultiXYMarkedItem = tag;
    const float value = record.points.value[i];
    // The bar's marker has to match colours ranged over absolute values: with the box ticked, -3.5
    // is marked at 3.5.
    colourBar_->SetMarker(Check("CheckBoxAbs")->isChecked() ? std::fabs(value) : value);
    colourBar_->SetColours(record.colours);
    colourBar_->SetFooter(ToUi(record.name));
    colourBar_->show();
    ui_->StringGridMultiXYItem->viewport()->update();
}

void MultiXYPage::ShowDataPoint(int tag, int index)
{
    const TabGrid *table = document_->LoadedTable.get();
    const XYChart &record = MultiXYCharts[static_cast<size_t>(tag)];
    if (!table)
        return;
    // The point's own row, whichever rows before it were left out.
    const int row = record.points.row[static_cast<size_t>(index)];
    const int labelRow = Context ? Context().labelRow : 0;
    QTableWidget *grid = ui_->StringGridMultiXYItem;
    grid->clearContents();
    // The table's columns become rows here, the name on the left and the value on the right.
    grid->setRowCount(table->ColCount);
    for (int c = 0; c < table->ColCount; ++c) {
        const std::string name = labelRow >= 0 ? table->GetCell(c, labelRow) : std::string();
        std::string value = table->GetCell(c, row);
        const float number = table->GetCellFloat(c, row);
        // A number equal to -99999 or the table's Null leaves the cell's own text; others are
        // shown with two decimals, 12.3456 as "12.35".
        if (number != -99999.0f && number != table->Null) {
            char text[64];
            std::snprintf(text, sizeof text, "%.2f", static_cast<double>(number));
            value = text;
        }
        auto *nameItem =
            new QTableWidgetItem(ToUi(name) + (c == tag ? QStringLiteral("   ------>") : QString()));
        if (c == tag) {
            QFont bold = nameItem->font();
            bold.setBold(true);
            nameItem->setFont(bold);
        }
        // The grid takes ownership of the items, and clearContents deletes them before the next
        // point is shown.
        grid->setItem(c, 0, nameItem);
        grid->setItem(c, 1, new QTableWidgetItem(ToUi(value)));
    }
    grid->setProperty("tag", index);
    ui_->PanelMultiXYPlotLeft->show();
}

void MultiXYPage::StringGridMultiXYItemDblClick()
{
    ui_->PanelMultiXYPlotLeft->hide();
}

int MultiXYPage::TagAt(const QPointF &pos) const
{
    for (int tag : shown_) {
        const XYChart &record = MultiXYCharts[static_cast<size_t>(tag)];
        // The outer rect includes the margins, so a press on a panel's title or axis numbers
        // counts as well as one among its points.
        if (record.rect && record.rect->outerRect().contains(pos.toPoint()))
            return tag;
    }
    return -1;
}

// Empties the choice with plotting held back, so the panels already drawn stay as they are.
void MultiXYPage::ClearChoice()
{
    PickerList *list = ui_->ListBoxMultiXY;
    list->setProperty("tag", 1);
    list->clearSelection();
    list->setProperty("tag", 0);
}

bool MultiXYPage::eventFilter(QObject *watched, QEvent *event)
{
    // Delete or a double click clears the column list without plotting.
    if ((watched == ui_->ListBoxMultiXY && event->type() == QEvent::KeyPress &&
         static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) ||
        (watched == ui_->ListBoxMultiXY->viewport() && event->type() == QEvent::MouseButtonDblClick)) {
        ClearChoice();
        // The event ends here; passed on, the double click would reach the list and could choose a
        // row again.
        return true;
    }
    if (watched == chart_ && event->type() == QEvent::MouseButtonPress) {
        const QPointF pos = static_cast<QMouseEvent *>(event)->position();
        const int tag = TagAt(pos);
        if (tag >= 0) {
            const XYChart &record = MultiXYCharts[static_cast<size_t>(tag)];
            const int index = record.data ? record.data->PointAt(pos) : -1;
            // A press away from any point marks nothing but still opens the panel in the window.
            if (index >= 0)
                Series1ClickPointer(tag, index);
            ShowChartInXYPlotWindow(tag);
        }
    }
    // The press is not used up: the chart still gets it for its own handling.
    return QWidget::eventFilter(watched, event);
}
