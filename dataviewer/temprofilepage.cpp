/*
 * Turns the page's controls into a plotted profile and answers the mouse over it. The pickers and
 * buttons lead to ButtonGOTEMClick, which gathers a request, has PlanTemProfile work out the
 * series, scale and range, and keeps the result in profile_. The decay chart and the Y limits read
 * that kept result later, so it has to match what chart_ shows. After a load, FillColumns has to
 * come before ChooseTemChannels, which selects rows in the list just filled.
 */
#include "dataviewer/temprofilepage.h"
#include "dataviewer/columnpickers.h"

#include "core/myutils_colour.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartticks.h"
#include "core/ui/charttools.h"
#include "core/ui/chartutils.h"
#include "core/ui/chartview.h"
#include "core/ui/hourglass.h"
#include "core/ui/numberedits.h"
#include "core/ui/templotaxis.h"
#include "grids/colourlut.h"
#include "platform/interaction.h"
#include "platform/ui/printing.h"
#include "platform/uitext.h"
#include "tables/filegrid.h"
#include "tables/temheader.h"
#include "tables/viewerdocument.h"
#include "ui_temprofilepage.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Six significant digits are kept, so the text can differ from the value: 1234567 becomes
// 1.23457e+06.
std::string AxisValueText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

TemProfilePage::TemProfilePage(ViewerDocument *document, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TemProfilePage>()), document_(document)
{
    // The widgets exist only after setupUi, so each line that reaches through ui_ has to follow
    // it.
    ui_->setupUi(this);
    setObjectName(QStringLiteral("TabSheetTEM"));
    // Empty, the profile is linear throughout.
    TakeRealNumbersOrNothing(ui_->LabeledEditLinearCutoff);
    chart_ = new QCustomPlot(ui_->ChartHolder);
    FitTicksToRoom(chart_);
    chart_->setObjectName(QStringLiteral("ChartTEM"));
    chart_->setBackground(Qt::white);
    chart_->setCursor(Qt::CrossCursor);
    chart_->setMinimumSize(300, 200);
    chart_->legend->setVisible(true);
    chart_->xAxis->setLabel(QStringLiteral("Station"));
    // Profiles of 10^5 stations per channel: plain polylines, without smoothing their edges.
    chart_->setPlottingHint(QCP::phFastPolylines, true);
    chart_->setNotAntialiasedElements(QCP::aePlottables);
    ui_->chartLayout->addWidget(chart_);
    EnableLegendSwitching(chart_);
    // The chart menu (edit, copy, trend line, legend) on the profile.
    new ChartTools(chart_, window(), false);
    decay_ = new QCustomPlot(ui_->DecayHolder);
    FitTicksToRoom(decay_);
    decay_->setObjectName(QStringLiteral("ChartDecay"));
    decay_->setBackground(Qt::white);
    decay_->setMinimumSize(150, 200);
    decay_->legend->setVisible(false);
    decay_->xAxis->setLabel(QStringLiteral("Time"));
    SetChartTitle(decay_, QStringLiteral("Decay"));
    ui_->decayLayout->addWidget(decay_);
    ui_->ChartSplitter->setStretchFactor(0, 3);
    ui_->ChartSplitter->setStretchFactor(1, 1);
    // Without tracking, Qt reports mouse moves only while a button is held down, and no decay
    // would follow a hovering mouse.
    chart_->setMouseTracking(true);
    chart_->installEventFilter(this);
    moveTimer_.setSingleShot(true);
    // A timeout of zero fires once the events already waiting have been handled, so drawing the
    // decay does not hold up a stream of moves.
    moveTimer_.setInterval(0);
    connect(&moveTimer_, &QTimer::timeout, this, [this] { ShowDecay(lastMove_); });
    // Connected last, so that setting up the controls starts no plot before both charts exist.
    Connect();
}

// Defaulted here because the unique_ptr needs the full Ui class to delete it, and the header only
// declares that class.
TemProfilePage::~TemProfilePage() = default;

QComboBox *TemProfilePage::ComboBoxComp() const
{
    return ui_->ComboBoxComp;
}
QComboBox *TemProfilePage::ComboBoxTEMPlotType() const
{
    return ui_->ComboBoxTEMPlotType;
}
PickerList *TemProfilePage::ListBoxTEM() const
{
    return ui_->ListBoxTEM;
}
QLineEdit *TemProfilePage::LabeledEditLinearCutoff() const
{
    return ui_->LabeledEditLinearCutoff;
}
QCheckBox *TemProfilePage::CheckBoxTEMBW() const
{
    return ui_->CheckBoxTEMBW;
}
QCheckBox *TemProfilePage::CheckBoxTEMAutoRange() const
{
    return ui_->CheckBoxTEMAutoRange;
}
QSpinBox *TemProfilePage::SpinEditTEMFilter() const
{
    return ui_->SpinEditTEMFilter;
}
QPushButton *TemProfilePage::ButtonGOTEM() const
{
    return ui_->ButtonGOTEM;
}

// Sends the plotting controls to one handler that reads them all afresh, so no signal has to carry
// its value. The signals differ in reach: clicked and activated do not answer a state set by code,
// while currentIndexChanged, textChanged and valueChanged do. Code that sets those pickers without
// wanting a plot has to block their signals.
void TemProfilePage::Connect()
{
    const auto plot = [this] { ButtonGOTEMClick(); };
    connect(ui_->ButtonGOTEM, &QPushButton::clicked, this, plot);
    connect(ui_->ComboBoxComp, &QComboBox::currentIndexChanged, this, plot);
    connect(ui_->LabeledEditLinearCutoff, &QLineEdit::textChanged, this, plot);
    connect(ui_->SpinEditTEMFilter, &QSpinBox::valueChanged, this, plot);
    connect(ui_->ListBoxTEM, &PickerList::SelectionChanged, this, plot);
    connect(ui_->CheckBoxTEMBW, &QCheckBox::clicked, this, plot);
    connect(ui_->CheckBoxTEMAutoRange, &QCheckBox::clicked, this, plot);
    connect(ui_->ComboBoxTEMPlotType, &QComboBox::activated, this, plot);
    connect(ui_->ButtonTEMSetMin, &QPushButton::clicked, this, [this] { ButtonTEMSetMinClick(); });
    connect(ui_->ButtonTEMSetMax, &QPushButton::clicked, this, [this] { ButtonTEMSetMaxClick(); });
    connect(ui_->ButtonTEM_Print, &QPushButton::clicked, this, [this] { ButtonTEM_PrintClick(); });
}

void TemProfilePage::FillColumns(const std::vector<std::string> &names)
{
    // Both blockers last until the method returns, so refilling the pickers starts no plot. The
    // chart takes up the new columns at the next ButtonGOTEMClick.
    const QSignalBlocker blockList(ui_->ListBoxTEM);
    const QSignalBlocker blockComp(ui_->ComboBoxComp);
    ui_->ListBoxTEM->SetItems(PickerItems(names));
    const TabGrid *table = document_->LoadedTable.get();
    // The component chosen stays chosen while the table holds it; a table set up anew shows its first.
    QComboBox *box = ui_->ComboBoxComp;
    SetTextListItems(box,
                     table && table->IsTem && table->Tem ? ItemTexts(table->Tem->Components) : QStringList());
    // The first component is chosen only when none is chosen and none is waited for. A waiting
    // text keeps the index at -1, and ButtonGOTEMClick then asks for that text instead.
    if (box->currentIndex() < 0 && WaitingTexts(box).isEmpty() && box->count() > 0)
        box->setCurrentIndex(0);
}

void TemProfilePage::ChooseTemChannels()
{
    const TabGrid *table = document_->LoadedTable.get();
    if (!table || !table->Tem)
        return;
    // Blocked because the rows are chosen one at a time, and each could otherwise set off a plot
    // of a half-made choice.
    const QSignalBlocker block(ui_->ListBoxTEM);
    ui_->ListBoxTEM->clearSelection();
    const int first = table->Tem->FirstChannelColumn;
    const int last = table->Tem->LastChannelColumn;
    // Both ends are included and the list's length is the limit: first 5, last 40 and a list of 30
    // rows choose rows 5 to 29. A first column below 0 chooses nothing.
    for (int i = std::max(first, 0); first >= 0 && i <= last && i < ListCount(ui_->ListBoxTEM); ++i)
        ChooseListRow(ui_->ListBoxTEM, i, true);
}

bool TemProfilePage::ClearFigures()
{
    // Emptied together with the charts, so that ShowDecay finds no series to search.
    profile_ = TemProfile();
    // Each chart is emptied before the answers are joined; calling both within the || would leave
    // the decay standing whenever the profile had something to clear.
    const bool profile = EmptyChart(chart_);
    const bool decay = EmptyChart(decay_);
    return profile || decay;
}

// Plots the controls as they stand. A hidden page, a lacking table or an unusable station column
// leaves the last figure as it was, while an empty channel choice clears the chart.
void TemProfilePage::ButtonGOTEMClick()
{
    // With no Context set, the defaults apply: the page counts as shown, and there is no X column
    // to fall back on.
    const TemProfileContext context = Context ? Context() : TemProfileContext{};
    const TabGrid *table = document_->LoadedTable.get();
    if (!context.active || !table)
        return;
    const TEMHeader *header = table->Tem.get();
    TemProfileRequest request;
    // The pickers list the grid's columns; the profile reads the table columns they show.
    request.stationColumn = header && header->StationColumn >= 0 ? header->StationColumn
                                                                 : document_->TableColumn(context.xColumn);
    // Tested before anything is cleared, so the old chart and the old profile_ stay together.
    if (!table->IsValidColumn(request.stationColumn))
        return;
    request.filterWidth = ui_->SpinEditTEMFilter->value();
    RemoveTrendLine(chart_);
    ClearChartSeries(chart_);
    request.channelColumns = document_->TableColumns(ChosenRows(ui_->ListBoxTEM));
    const int n = static_cast<int>(request.channelColumns.size());
    // Emptied ahead of the early return below, or the mouse would still find points of series no
    // longer drawn.
    profile_ = TemProfile();
    if (n == 0) {
        chart_->replot();
        return;
    }
    const HourGlass wait;
    const bool bw = ui_->CheckBoxTEMBW->isChecked();
    COLOURS colours(context.rainbow ? 2 : 0, true);
    // The range runs from 1 to the number of channels, and series j takes the colour at j + 1: of
    // 20 channels the first stands at 1 and the last at 20.
    colours.SetRange(1, static_cast<float>(n));
    request.byComponent = ui_->ComboBoxComp->count() > 0;
    // A chosen component the table read lacks has no rows.
    const QString component = ui_->ComboBoxComp->currentIndex() >= 0
                                  ? ui_->ComboBoxComp->currentText()
                                  : WaitingTexts(ui_->ComboBoxComp).value(0);
    request.component = FromUi(component);
    request.componentColumn = header ? header->ComponentColumn : -1;
    // A table without a component column holds one component.
    request.componentCount = header ? header->Count() : 1;
    // The plot type is known by its text, so an item renamed in the form would no longer count as
    // linear.
    request.linear = ui_->ComboBoxTEMPlotType->currentText() == QLatin1String("Linear");
    request.cutoffText = FromUi(ui_->LabeledEditLinearCutoff->text());
    request.firstRow = context.firstDataRow;
    profile_ = PlanTemProfile(*table, request);

    const QString path = ToUi(document_->CurrentFileName);
    SetChartTitle(chart_, request.byComponent ? path + QStringLiteral(";  Component: ") + component : path);
    // The loop reads one series for each chosen channel, so the plan has to hold n of them, empty
    // ones included.
    for (int j = 0; j < n; ++j) {
        const TemSeries &s = profile_.series[static_cast<size_t>(j)];
        QCPGraph *graph = chart_->addGraph();
        graph->setName(ListText(ui_->ListBoxTEM, s.column));
        graph->setProperty("tag", s.column);
        const QColor colour =
            bw ? QColor(Qt::black) : ToQColor(colours.ColourForValue(static_cast<float>(j + 1), false));
        graph->setPen(QPen(colour, bw ? 1 : 2));
        // Kept in the order added: a line runs from station to station as the rows do.
        QVector<QCPGraphData> points;
        points.reserve(static_cast<int>(s.x.size()));
        for (size_t i = 0; i < s.x.size(); ++i)
            points.append(QCPGraphData(s.x[i], s.y[i]));
        // Passing true tells QCustomPlot that the points are sorted already, which keeps it from
        // sorting them. Stations 3, 1, 2 are then joined in that order, not as 1, 2, 3.
        graph->data()->set(points, true);
    }
    chart_->xAxis->rescale(true);
    // The axis takes its scale from the plan, as SetDecayAxis and SetYLimit do, so the labels of
    // both charts follow one scale.
    TemPlotAxis axis(profile_.scale);
    axis.SetAxis(chart_->yAxis, ui_->CheckBoxTEMAutoRange->isChecked(), profile_.range.min,
                 profile_.range.max);
    chart_->replot();
}

bool TemProfilePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == chart_ && event->type() == QEvent::MouseMove)
        ChartTEMMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
    // The move is only watched, not consumed, so the chart still receives it.
    return QWidget::eventFilter(watched, event);
}

void TemProfilePage::ChartTEMMouseMove(const QPoint &pos)
{
    // Each move replaces the one before and restarts the timer: three moves in a row give one
    // decay, drawn for the third.
    lastMove_ = pos;
    moveTimer_.start();
}

// Looks for a plotted point at the mouse's station and draws the decay there. When none is found,
// the decay drawn before stays.
void TemProfilePage::ShowDecay(const QPoint &pos)
{
    const QRect area = chart_->axisRect()->rect();
    if (pos.x() < area.left() || pos.x() > area.right())
        return;
    QCPAxis *xAxis = chart_->xAxis;
    QCPAxis *yAxis = chart_->yAxis;
    // The search spans the whole height of the axis, so the mouse's own height does not matter,
    // but points beyond the visible range are not found.
    const double y1 = yAxis->pixelToCoord(area.bottom());
    const double y2 = yAxis->pixelToCoord(area.top());
    // Pixels count downwards and an axis can be reversed, so the two ends are put in order first.
    const double yLo = std::min(y1, y2), yHi = std::max(y1, y2);
    int hit = -1;
    // A strip five pixels wide from the mouse on; the last series drawn (on top) first.
    for (int px = pos.x(); px <= pos.x() + 4 && hit < 0; ++px) {
        // Each pass covers one pixel, half to either side: a mouse at 200 tries 199.5 to 200.5
        // first and 203.5 to 204.5 last.
        const double a = xAxis->pixelToCoord(px - 0.5);
        const double b = xAxis->pixelToCoord(px + 0.5);
        for (auto s = profile_.series.rbegin(); s != profile_.series.rend() && hit < 0; ++s)
            hit = FindPointInStrip(*s, std::min(a, b), std::max(a, b), yLo, yHi);
    }
    if (hit < 0)
        return;
    const TabGrid *table = document_->LoadedTable.get();
    static const std::vector<float> none;
    // DecayAt gets the whole profile and the number found, not the series it was found in.
    const TemDecay decay = DecayAt(profile_, hit, table && table->Tem ? table->Tem->WindowCentres : none);
    decay_->clearPlottables();
    QCPGraph *graph = decay_->addGraph();
    graph->setPen(QPen(Qt::blue, 2));
    QVector<QCPGraphData> points;
    for (size_t i = 0; i < decay.time.size(); ++i)
        points.append(QCPGraphData(decay.time[i], decay.value[i]));
    // Here false lets QCustomPlot sort by time, unlike the profile: times 3, 1, 2 are joined as 1,
    // 2, 3.
    graph->data()->set(points, false);
    if (!decay.title.empty())
        SetChartTitle(decay_, ToUi(decay.title));
    decay_->xAxis->rescale(true);
    SetDecayAxis();
    decay_->replot();
}

void TemProfilePage::SetDecayAxis()
{
    // SetAxis readies the axis for the plan's scale; whatever range it leaves is replaced below.
    TemPlotAxis axis(profile_.scale);
    axis.SetAxis(decay_->yAxis, ui_->CheckBoxTEMAutoRange->isChecked(), profile_.range.min,
                 profile_.range.max);
    // The profile's range, so both charts share the scale.
    decay_->yAxis->setRange(chart_->yAxis->range());
    // The ticker is shared by pointer, so both axes use the same object.
    decay_->yAxis->setTicker(chart_->yAxis->ticker());
}

void TemProfilePage::ButtonTEMSetMinClick()
{
    SetYLimit(true);
}

void TemProfilePage::ButtonTEMSetMaxClick()
{
    SetYLimit(false);
}

// Changes one end of the profile's Y axis and keeps the other. Cancelling the prompt leaves the
// axis alone.
void TemProfilePage::SetYLimit(bool minimum)
{
    QCPAxis *axis = chart_->yAxis;
    const QCPRange range = axis->range();
    const double current = minimum ? range.lower : range.upper;
    std::string text = AxisValueText(current);
    const std::string word = minimum ? "Minimum" : "Maximum";
    if (!UserInteraction().InputText("Enter Y Axis " + word, word + ": (-1 to reset)", text))
        return;
    double value = 0;
    switch (AxisLimitAnswer(text, current, value)) {
    case AxisLimit::Unchanged: return;
    case AxisLimit::Automatic: {
        // Rescaling moves both ends, so the end not asked about is put back from the range saved
        // above. With 1 to 50 shown and data from 0.2 to 80, resetting the minimum gives 0.2 to
        // 50. Hidden graphs do not count.
        axis->rescale(true);
        const QCPRange automatic = axis->range();
        axis->setRange(minimum ? QCPRange(automatic.lower, range.upper)
                               : QCPRange(range.lower, automatic.upper));
        break;
    }
    case AxisLimit::Fixed:
        // QCPRange swaps ends given in the wrong order: with 1 to 50 shown, a minimum of 80 gives
        // 50 to 80.
        axis->setRange(minimum ? QCPRange(value, range.upper) : QCPRange(range.lower, value));
        break;
    }
    // On a scale that is not linear the labels are set again, after the range has its final ends.
    if (!profile_.scale.linear)
        TemPlotAxis(profile_.scale).SetLogAxisLabels(axis);
    // Only the profile is redrawn; the decay takes over the new range at the next point found
    // under the mouse.
    chart_->replot();
}

// False means either that the user declined, which shows no message, or that printing failed,
// which does.
bool TemProfilePage::ButtonTEM_PrintClick()
{
    if (UserInteraction().Ask("Are you sure you want to print to the default printer?", "Confirm Print Job",
                              Buttons::OkCancel, Answer::Cancel) != Answer::Ok)
        return false;
    QPrinter printer;
    if (!PrintOutputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PrintOutputFile);
    }
    // The page layout is settled before PrintPages runs, because the drawing step measures the
    // printable area.
    printer.setPageOrientation(QPageLayout::Landscape);
    // Margins of 15 and 10 millimetres, as the chart's page margins.
    printer.setPageMargins(QMarginsF(15, 10, 15, 10), QPageLayout::Millimeter);
    QCPPainter painter;
    std::string why;
    const PrintOutcome printed = PrintPages(
        printer, painter,
        [&] {
            const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
            // The smaller ratio fits the whole chart and keeps its proportions: a page of 2000 by
            // 1400 and a chart of 800 by 400 give 2.5, not 3.5, and a print of 2000 by 1000.
            const double scale =
                std::min(page.width() / double(chart_->width()), page.height() / double(chart_->height()));
            painter.scale(scale, scale);
            // The chart is laid out at its size on screen, and the painter's scale enlarges it to
            // the page.
            chart_->toPainter(&painter, chart_->width(), chart_->height());
        },
        why);
    if (printed != PrintOutcome::Printed) {
        ShowError(std::string("Unable to print the TEM profile: the printer ") +
                      (printed == PrintOutcome::NotStarted ? "could not be opened" : "reported an error") +
                      (why.empty() ? "." : " (" + why + ")."),
                  "Print");
        return false;
    }
    return true;
}
