/*
 * Samples this process's memory counters into a text log and scrolling charts, and adds a
 * processor and memory report on request. The button and Timer1 both end in Button1Click, which
 * reads the counters from /proc/self and passes them to SampleProcessMemory for the log, the
 * series and the subtitles. SetUpCharts has to run before the first sample, as it creates what the
 * samples are drawn into. The load figures are differences between two readings, so the previous
 * ones are kept at file level.
 */
#include "core/ui/formmemmon.h"

#include "core/myutils_convert.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartticks.h"
#include "platform/uitext.h"
#include "ui_formmemmon.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

namespace {

// The processor-load state is shared by every monitor window, as one report follows the last.
CpuTicks lastMachineTicks;
bool haveMachineTicks = false;
ProgramTimes lastProgramTimes;

// Width of the x axis, and how far behind the newest sample points are kept: at sample 250, points
// with a key below 150 are removed.
constexpr int ShownSamples = 100;

} // namespace

TFormMemMon::TFormMemMon(QWidget *owner)
    : QWidget(owner, Qt::Window), ui_(std::make_unique<Ui::TFormMemMon>())
{
    ui_->setupUi(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFormMemMon::Button1Click);
    connect(ui_->Button1, &QPushButton::clicked, this, &TFormMemMon::Button1Click);
    connect(ui_->CheckBox1, &QCheckBox::toggled, this, &TFormMemMon::CheckBox1Click);
    connect(ui_->RadioGroup1, &RadioGroup::itemIndexChanged, this, &TFormMemMon::RadioGroup1Click);
    // Mouse events in a text edit go to its viewport, so a filter on the memo itself would miss
    // the double click.
    ui_->Memo1->viewport()->installEventFilter(this);
    SetUpCharts();
    // The signals report later changes only; these two calls take over the interval and the tick
    // the form starts with.
    RadioGroup1Click();
    CheckBox1Click();
}

TFormMemMon::~TFormMemMon() = default;

void TFormMemMon::SetUpCharts()
{
    // A second call would add another set of charts and clear the log.
    if (chartsBuilt_)
        return;
    chartsBuilt_ = true;
    ui_->Memo1->clear();
    const QPen grid(QColor(0x00, 0x80, 0x00), 0, Qt::SolidLine);
    // The order of the names fixes the index: entry i of charts_, series_, subTitles_ and the
    // sampled counters all belong to name i.
    for (const char *name : ProcessCounterNames) {
        auto *chart = new QCustomPlot(ui_->GridPanel1);
        FitTicksToRoom(chart);
        chart->setBackground(Qt::black);
        // The axis rect fills cell (0, 0) of a new plot; the inserted row pushes it down and
        // leaves room for the titles.
        chart->plotLayout()->insertRow(0);
        auto *title = new QCPTextElement(chart, QString::fromLatin1(name), QFont(font().family(), 12));
        title->setTextColor(Qt::white);
        auto *subTitle = new QCPTextElement(chart, QString(), QFont(font().family(), 12));
        subTitle->setTextColor(Qt::white);
        subTitle->setTextFlags(Qt::AlignRight | Qt::AlignVCenter);
        // A grid of its own lets name and value share a row without giving the chart below a
        // second column.
        auto *titles = new QCPLayoutGrid;
        chart->plotLayout()->addElement(0, 0, titles);
        titles->addElement(0, 0, title);
        titles->addElement(0, 1, subTitle);
        for (QCPAxis *axis : {chart->xAxis, chart->yAxis}) {
            axis->grid()->setPen(grid);
            axis->setBasePen(Qt::NoPen);
            axis->setTickPen(Qt::NoPen);
            axis->setSubTickPen(Qt::NoPen);
            axis->setTickLabels(false);
        }
        chart->yAxis->setRange(0, 100);
        chart->xAxis->setRange(0, ShownSamples);
        QCPGraph *series = chart->addGraph();
        series->setPen(QPen(QColor(0x00, 0xFF, 0x00), 2));
        chart->setMinimumHeight(60);
        ui_->GridPanel1->layout()->addWidget(chart);
        charts_.push_back(chart);
        series_.push_back(series);
        subTitles_.push_back(subTitle);
    }
    QStringList names;
    for (const char *name : ProcessCounterNames)
        names << QString::fromLatin1(name);
    ui_->Memo1->appendPlainText(names.join(QLatin1Char(',')));
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    setWindowTitle(QStringLiteral("Memory Monitor: ") + program);
    // Numbering starts at the right edge of the first x range, so the first point appears at x =
    // 100 and the trace moves left from there.
    sampleNumber_ = ShownSamples;
}

void TFormMemMon::Button1Click()
{
    // Always this program itself, never another copy that happens to have the same name.
    SampleProcessMemory(CountersFromProc(ReadProcText("/proc/self/status"), ReadProcText("/proc/self/stat")));
}

void TFormMemMon::SampleProcessMemory(const ProcessCounters &counters)
{
    ui_->Memo1->appendPlainText(ToUi(CounterLine(counters)));
    ui_->Memo1->verticalScrollBar()->setValue(ui_->Memo1->verticalScrollBar()->maximum());
    for (size_t i = 0; i < series_.size(); ++i) {
        // A counter without a value adds no point and reads "n/a", but sampleNumber_ still
        // advances, so the charts stay on one common x scale.
        if (counters[i]) {
            series_[i]->addData(sampleNumber_, static_cast<double>(*counters[i]));
            // Only the shown samples are kept, so a monitor left open for days stays small.
            series_[i]->data()->removeBefore(sampleNumber_ - ShownSamples);
            // Fits the y axis to the points in the visible x range, shrinking it as well as
            // growing it. The previous sample left that range ending at the current sampleNumber_,
            // so the new point is counted in.
            series_[i]->rescaleValueAxis(false, true);
        }
        subTitles_[i]->setText(counters[i] ? ToUi(FormatMemoryK(*counters[i])) : QStringLiteral("n/a"));
    }
    ++sampleNumber_;
    for (QCustomPlot *chart : charts_) {
        if (sampleNumber_ > ShownSamples)
            chart->xAxis->setRange(sampleNumber_ - ShownSamples, sampleNumber_);
        // Queued, so that several requests made before the event loop runs again end in one
        // drawing.
        chart->replot(QCustomPlot::rpQueuedReplot);
    }
}

void TFormMemMon::CheckBox1Click()
{
    if (ui_->CheckBox1->isChecked())
        Timer1->start();
    else
        Timer1->stop();
}

void TFormMemMon::RadioGroup1Click()
{
    const int index = ui_->RadioGroup1->itemIndex();
    bool ok = false;
    // No chosen item, text that isn't a number, and zero or less all fall back to 1000 ms. If the
    // timer is running, setInterval restarts it with the new interval.
    const int interval = index >= 0 ? ui_->RadioGroup1->items().value(index).toInt(&ok) : 0;
    Timer1->setInterval(ok && interval > 0 ? interval : 1000);
}

void TFormMemMon::Memo1DblClick()
{
    QPlainTextEdit *memo = ui_->Memo1;
    const auto machine = CpuTicksFromStat(ReadProcText("/proc/stat"));
    // The machine's load since the last report (the first: since the machine started).
    memo->appendPlainText(QStringLiteral("CPU Usage"));
    memo->appendPlainText(
        ToUi(PercentText(machine ? CpuBusyPercent(haveMachineTicks ? lastMachineTicks : CpuTicks{}, *machine)
                                 : std::nullopt)));
    // The baseline moves only after a successful reading; when /proc/stat can't be read, the next
    // report is measured from the last good one.
    if (machine) {
        lastMachineTicks = *machine;
        haveMachineTicks = true;
    }
    const ProgramTimes now = CurrentProgramTimes();
    memo->appendPlainText(QStringLiteral("LAST CPU"));
    memo->appendPlainText(QString::number(now.system));
    memo->appendPlainText(QStringLiteral("LAST System CPU"));
    memo->appendPlainText(QString::number(now.kernel));
    memo->appendPlainText(QStringLiteral("LAST USER CPU"));
    memo->appendPlainText(QString::number(now.user));
    // The program's load since the previous report; none on the first, nor when no time passed.
    memo->appendPlainText(QStringLiteral("CPU_CurrentValue"));
    memo->appendPlainText(
        ToUi(PercentText(ProgramLoadPercent(lastProgramTimes, now, QThread::idealThreadCount()))));
    lastProgramTimes = now;
    // Read afresh for the memory text alone, without adding a sample to the log or charts; a
    // missing counter is passed on as 0.
    const ProcessCounters mine =
        CountersFromProc(ReadProcText("/proc/self/status"), ReadProcText("/proc/self/stat"));
    memo->appendPlainText(
        ToUi(SystemMemoryText(SystemMemoryFromMeminfo(ReadProcText("/proc/meminfo")), mine[2].value_or(0))));
}

bool TFormMemMon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->Memo1->viewport() && event->type() == QEvent::MouseButtonDblClick)
        Memo1DblClick();
    // The event isn't swallowed here, so the memo still handles the double click in its own way.
    return QWidget::eventFilter(watched, event);
}

std::pair<double, double> TFormMemMon::AxisWindow(int chart) const
{
    // at() throws for a chart number that is out of range, a negative one included, since the cast
    // turns that into a huge index.
    const QCPRange range = charts_.at(static_cast<size_t>(chart))->xAxis->range();
    return {range.lower, range.upper};
}

int TFormMemMon::PointCount(int chart) const
{
    return series_.at(static_cast<size_t>(chart))->dataCount();
}

QString TFormMemMon::LogText() const
{
    return ui_->Memo1->toPlainText();
}
