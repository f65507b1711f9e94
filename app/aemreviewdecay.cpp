/*
 * Shows one station's decay, the misfit between observed and modelled values, and the layered
 * model, with an optional two-channel tau fit over the decay. ShowStation fills the chart data
 * members from a section, keeps its own copies of the decay and the times, and passes on to
 * PlotDecay or straight to DrawCharts, which turns the data into plots. The axis limits run in a
 * circle: ticked boxes fix an end through FixAxisEnds, and after each replot the unticked edits
 * are given the range just drawn. Stepping to another station and refilling the charts are asked
 * for by signals. Closing only hides the window, so its state lasts.
 */
#include "app/aemreviewdecay.h"
#include "app/reviewpanels.h"

#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
#include "core/typednumbers.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartticks.h"
#include "core/ui/chartutils.h"
#include "core/ui/chartview.h"
#include "core/ui/numberedits.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "model/sectionstyle.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "ui_aemreviewdecay.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMargins>
#include <QSizeF>

#include <algorithm>
#include <cmath>

TAEMDecayForm *AEMDecayForm = nullptr;

namespace {

// The limits of the resistivity and depth axes of the model chart for a text that is no number.
constexpr double defaultMinRes = 0.1;
constexpr double defaultMaxRes = 100;
constexpr double defaultMaxZ = 600;
// The characters of the widest number a limit edit shows: the axes' limits, from the data's floats, are
// written with six significant digits and an exponent of two ("-1.23457e-05"), the largest resistivity
// in whole numbers below 10^12; a number typed is held to as many.
constexpr int limitCharacters = 12;

// TColor keeps red in its low byte, as DrawCharts unpacks it, so 0x0000FF elsewhere here is red,
// not blue; this value reads the same either way round.
constexpr TColor Fuchsia = 0xFF00FF;

std::string Text(const QLineEdit *edit)
{
    return FromUi(edit->text());
}

QString Lines(const std::vector<std::string> &lines)
{
    QStringList out;
    for (const std::string &l : lines)
        out << ToUi(l);
    return out.join(QLatin1Char('\n'));
}

// Scale and ticker have to change together: evenly spaced ticks on a logarithmic axis would crowd
// at its upper end. The shared pointer frees the ticker that is replaced.
void SetLogAxis(QCPAxis *axis, bool log)
{
    axis->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    if (log)
        axis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
    else
        axis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
}

} // namespace

// The order matters: the tau series must exist before a handler can reach PlotDecay, which takes
// it by index 0, and the charts are set up before the handlers are connected to their titles and
// selection rectangles. DrawCharts comes last and shows the still empty charts with their titles
// and limits.
TAEMDecayForm::TAEMDecayForm(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::TAEMDecayForm>())
{
    ui_->setupUi(this);
    FitTicksToRoom(this);
    // After the ticks are fitted, which may change the plot's margins.
    connect(ui_->Chart1, &QCustomPlot::afterLayout, this, &TAEMDecayForm::PlaceTauMark);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ui_->PageControl1->setTabVisible(0, false);
    ui_->PageControl1->setCurrentWidget(ui_->TabSheetDecay);
    // Hidden until CheckBoxTauClick shows it with the fit.
    ui_->LabelTau->setVisible(false);
    ui_->Splitter1->setStretchFactor(0, 3);
    ui_->Splitter1->setStretchFactor(1, 1);
    ui_->Splitter2->setStretchFactor(0, 3);
    ui_->Splitter2->setStretchFactor(1, 2);
    decayChart_.SeriesAt(0).Title = "Observed";
    decayChart_.SeriesAt(1).Title = "Model";
    decayChart_.Title = "DECAY PLOT";
    differenceChart_.SeriesAt(0).Title = "Percent Diff";
    differenceChart_.SeriesAt(1).Title = "Weight Diff";
    differenceChart_.SeriesAt(0).Colour = 0x0000FF;
    differenceChart_.SeriesAt(1).Colour = 0x008000;
    decayChart_.SeriesAt(0).Colour = 0x0000FF;
    decayChart_.SeriesAt(1).Colour = 0x008000;
    for (ChartSeries &s : decayChart_.Series)
        s.PenWidth = 2;
    differenceChart_.SeriesAt(0).PenWidth = 2;
    modelChart_.LegendVisible = false;
    tauChart_.AddSeries("Tau", Fuchsia).PenWidth = 2;
    SetupCharts();
    ConnectHandlers();
    DrawCharts();
}

TAEMDecayForm::~TAEMDecayForm() = default;

// Numbers 1 to 4 pick a chart by name; every other number, 5 included, gives the model profile
// chart, so the result is never an out-of-range failure.
QCustomPlot *TAEMDecayForm::Chart(int n) const
{
    switch (n) {
    case 1: return ui_->Chart1;
    case 2: return ui_->Chart2;
    case 3: return ui_->Chart3;
    case 4: return ui_->ChartObsProfile;
    default: return ui_->ChartModProfile;
    }
}

void TAEMDecayForm::SetupCharts()
{
    QCustomPlot *c1 = ui_->Chart1, *c2 = ui_->Chart2, *c3 = ui_->Chart3;
    ChartTitle(c1, true)->setText(QStringLiteral("DECAY PLOT"));
    c1->legend->setVisible(true);
    // The legend sits below the chart, its items side by side.
    c1->axisRect()->insetLayout()->take(c1->legend);
    // Taking the legend out of the inset layout leaves it without a layout but does not delete it;
    // adding it here gives it a place and an owner again.
    c1->plotLayout()->addElement(2, 0, c1->legend);
    c1->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    // A stretch factor near zero holds the legend's row to its least height, and the plot gets the
    // rest.
    c1->plotLayout()->setRowStretchFactor(2, 0.001);
    c1->xAxis->setLabel(QStringLiteral("Time (msec)"));
    c1->yAxis->setLabel(QStringLiteral("Magnitude"));
    SetLogAxis(c1->yAxis, true);
    EnableLegendSwitching(c1);

    c2->xAxis->setLabel(QStringLiteral("Time (msec)"));
    c2->yAxis->setLabel(QStringLiteral("Percentage"));
    c2->legend->setVisible(true);
    EnableLegendSwitching(c2);
    differenceChart_.LeftAxis = ChartAxis{false, -25, 25, true, "0"};

    c3->xAxis->setLabel(QStringLiteral("Log Resistivity (ohm m)"));
    SetLogAxis(c3->xAxis, true);
    // A logarithmic axis needs a lower end above 0 from the start, because DrawCharts begins the
    // layer bars at that end.
    c3->xAxis->setRange(0.1, 100);
    c3->yAxis->setLabel(QStringLiteral("DEPTH (m)"));
    c3->yAxis->setRangeReversed(true);
    c3->yAxis->setRange(0, 600);

    ChartTitle(ui_->ChartObsProfile, true)->setText(QStringLiteral("OBSERVED DATA"));
    ChartTitle(ui_->ChartModProfile, true)->setText(QStringLiteral("MODEL DATA"));
    ui_->ChartModProfile->xAxis->setLabel(QStringLiteral("Station"));
    for (QCustomPlot *p : {ui_->ChartObsProfile, ui_->ChartModProfile}) {
        SetLogAxis(p->xAxis, true);
        SetLogAxis(p->yAxis, true);
        // In this mode each chart zooms itself to the dragged rectangle; ConnectHandlers adds only
        // the zoom of the other chart.
        p->setSelectionRectMode(QCP::srmZoom);
    }
}

void TAEMDecayForm::ConnectHandlers()
{
    // The clicked signal comes from the user's action only, not from setChecked. FixAxisEnds can
    // therefore untick a box, and CBLockAllClick set four of them, without these handlers running
    // again inside the call.
    const auto click = [this](QCheckBox *box, void (TAEMDecayForm::*handler)()) {
        connect(box, &QCheckBox::clicked, this, handler);
    };
    click(ui_->CBMaxY, &TAEMDecayForm::CBMaxYClick);
    click(ui_->CBMinY, &TAEMDecayForm::CBMinYClick);
    click(ui_->CBMaxX, &TAEMDecayForm::CBMaxXClick);
    click(ui_->CBMinX, &TAEMDecayForm::CBMinXClick);
    click(ui_->CBLockAll, &TAEMDecayForm::CBLockAllClick);
    click(ui_->CBMaxZ, &TAEMDecayForm::CBMaxZClick);
    click(ui_->CBMinRes, &TAEMDecayForm::CBMinResClick);
    // Both resistivity boxes share one handler, since it applies the two ends together.
    click(ui_->CBMaxRes, &TAEMDecayForm::CBMinResClick);
    click(ui_->CheckBoxTau, &TAEMDecayForm::CheckBoxTauClick);
    click(ui_->CheckBoxSkip, &TAEMDecayForm::CheckBoxSkipClick);
    // Each limit edit takes numbers only, each with the limit a text that is no number stands for. The
    // decay charts' limits may be any number, and are checked against their axis as they are applied
    // (FixAxisEnds); the model chart's resistivity axis is logarithmic and its depth runs down from 0,
    // so their limits take numbers above 0 only.
    for (QLineEdit *e : {ui_->EditMaxY, ui_->EditMinY, ui_->EditMinX, ui_->EditMaxX})
        TakeRealNumbers(e, 0);
    TakeRealNumbers(ui_->EditMinRes, defaultMinRes, {.aboveZero = true});
    TakeRealNumbers(ui_->EditMaxRes, defaultMaxRes, {.aboveZero = true});
    TakeRealNumbers(ui_->EditMaxZ, defaultMaxZ, {.aboveZero = true});
    // The limits change with every station: each edit has room for the widest, so the window keeps its
    // least size, and never grows by itself past the screen.
    for (const auto &[e, name] : LimitEdits()) {
        NameNumberField(e, name);
        KeepRoomForNumbers(e, limitCharacters);
    }
    // These limits take effect on Enter, not while typing. The signal carries no key, so the
    // handler is given Return; the edit is captured by value because the loop variable is gone
    // when the signal comes.
    for (QLineEdit *e :
         {ui_->EditMaxY, ui_->EditMinY, ui_->EditMinX, ui_->EditMaxX, ui_->EditMinRes, ui_->EditMaxRes})
        connect(e, &QLineEdit::returnPressed, this, [this, e] { EditMaxYKeyDown(e, Qt::Key_Return); });
    connect(ui_->EditMaxZ, &QLineEdit::returnPressed, this, [this] { EditMaxZKeyDown(Qt::Key_Return); });
    // Key 0 is neither Return nor Enter, so typing only updates the depth kept in Series1Tag and
    // does not redraw. The signal is not sent for setText, so the value Chart3AfterDraw writes
    // does not come back through here.
    connect(ui_->EditMaxZ, &QLineEdit::textEdited, this, [this] { EditMaxZKeyDown(0); });
    // Left with a number it cannot take, the edit shows what it takes: the depth follows that.
    connect(ui_->EditMaxZ, &QLineEdit::editingFinished, this, [this] { EditMaxZKeyDown(0); });
    connect(ui_->ComboBoxTauFrom, &QComboBox::currentIndexChanged, this,
            &TAEMDecayForm::ComboBoxTauFromChange);
    connect(ui_->ComboBoxTauTo, &QComboBox::currentIndexChanged, this, &TAEMDecayForm::ComboBoxTauFromChange);
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this, &TAEMDecayForm::PageControl1Change);
    connect(ui_->Chart1, &QCustomPlot::afterReplot, this, &TAEMDecayForm::Chart1AfterDraw);
    connect(ui_->Chart3, &QCustomPlot::afterReplot, this, &TAEMDecayForm::Chart3AfterDraw);
    connect(ChartTitle(ui_->Chart1, true), &QCPTextElement::clicked, this, &TAEMDecayForm::Chart1ClickTitle);
    connect(ui_->Chart1, &QCustomPlot::mouseDoubleClick, this, &TAEMDecayForm::Chart1DblClick);
    // The tau controls pass the arrow keys on to the window.
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui_->ComboBoxTauFrom, ui_->ComboBoxTauTo, ui_->CheckBoxTau})
        w->installEventFilter(this);

    // The two profile charts zoom together.
    for (QCustomPlot *p : {ui_->ChartObsProfile, ui_->ChartModProfile}) {
        connect(p, &QCustomPlot::mousePress, this,
                [this](QMouseEvent *e) { ChartObsProfileMouseDown(e->position().toPoint()); });
        connect(p, &QCustomPlot::mouseRelease, this,
                [this](QMouseEvent *e) { ChartObsProfileMouseUp(e->position().toPoint()); });
        connect(p->selectionRect(), &QCPSelectionRect::accepted, this,
                [this, p](const QRect &r, QMouseEvent *) {
                    if (p == ui_->ChartObsProfile)
                        ChartObsProfileZoom(r);
                    else
                        ChartModProfileZoom(r);
                });
        connect(p, &QCustomPlot::mouseDoubleClick, this, [this, p] {
            if (p == ui_->ChartObsProfile)
                ChartObsProfileUndoZoom();
            else
                ChartModProfileUndoZoom();
        });
    }
}

// Decay charts, model chart, texts and the missing-data message are all filled before the tau fit,
// because PlotDecay may replace that message with its own. The station need not have a decay: the
// model is still shown and the decay part says what is lacking.
void TAEMDecayForm::ShowStation(const ModelSection &section, int32_t station,
                                const std::string &componentFilter)
{
    const eMProfile *profile = section.EMProfile.get();
    const EMDecay *decay = nullptr;
    if (profile) {
        decay = profile->PlotDecay(station, decayChart_, differenceChart_, componentFilter);
        times_ = profile->Times;
    } else {
        // Without a profile nothing would overwrite the series, and the previous line's curves
        // would stay on the charts.
        for (ChartData *c : {&decayChart_, &differenceChart_})
            for (ChartSeries &s : c->Series)
                s.Clear();
        times_.clear();
    }
    // Series1Tag carries the depth last taken from the Max Depth edit, so a refill after a new
    // depth draws the model with it.
    section.PlotStationModel(station, modelChart_, 0, Series1Tag, SectionStyleFrom(Globals));
    setWindowTitle(QStringLiteral("Inversion Decay Review: Line ") + ToUi(section.LineName));
    // Truncated to a whole number, as many digits as the edit holds.
    const double maxRes = std::trunc(static_cast<double>(section.MaxRes));
    // The bound also keeps the conversion to an integer in range: 1234.7 is shown as 1234, while
    // 3e12 goes to the other branch and is shown as 3e+12, as would be an infinity or a NaN in its
    // own form.
    ui_->EditMaxRes->setText(std::abs(maxRes) < 1e12 ? QString::number(static_cast<long long>(maxRes))
                                                     : QString::number(maxRes));
    CBMinResClick();

    std::vector<std::string> lines;
    eMProfile::ListDecay(decay, station, times_, lines, false);
    ui_->MemoDecay->setPlainText(Lines(lines));
    lines.clear();
    section.StationInfoText(station, lines, false);
    ui_->MemoModel->setPlainText(Lines(lines));

    // Two cases are told apart: the line has no decays at all, or it has some but none for this
    // station.
    if (!profile || profile->Decays.empty())
        missing_ = "No EM decays for line " + section.LineName;
    else if (!decay)
        missing_ = "No decay at station " + std::to_string(station);
    else
        missing_.clear();
    ui_->LabelMissing->setText(ToUi(missing_));

    // The window keeps its own copy: the line may be unloaded while the window stays open.
    if (decay)
        decay_ = *decay;
    else
        decay_.reset();
    // Either branch draws the charts once, as PlotDecay ends in DrawCharts itself. With the box
    // unticked the tau series is already empty, cleared by CheckBoxTauClick.
    tauShown_ = ui_->CheckBoxTau->isChecked();
    if (tauShown_)
        PlotDecay();
    else
        DrawCharts();
}

// The first list leaves out the last channel and the second leaves out the first, so a later
// channel remains to choose: for n = 5 they offer 1 to 4 and 2 to 5. With n below 2 both are
// empty. The same row is therefore a different channel in each list, and PlotDecay reads the text,
// not the index.
void TAEMDecayForm::SetChannelCount(int n)
{
    channelCount_ = n;
    // Read before the lists are cleared, which resets both indexes to -1.
    const int from = ui_->ComboBoxTauFrom->currentIndex(), to = ui_->ComboBoxTauTo->currentIndex();
    // Clearing, adding and selecting all send currentIndexChanged; without the lock PlotDecay
    // would run on half-filled lists.
    tauListsLocked_ = true;
    ui_->ComboBoxTauFrom->clear();
    ui_->ComboBoxTauTo->clear();
    for (int i = 0; i < n; ++i) {
        if (i < n - 1)
            ui_->ComboBoxTauFrom->addItem(QString::number(i + 1));
        if (i > 0)
            ui_->ComboBoxTauTo->addItem(QString::number(i + 1));
    }
    // A former choice is kept by its row; one that no longer exists becomes no choice, for which
    // PlotDecay draws no fit.
    ui_->ComboBoxTauFrom->setCurrentIndex(from < ui_->ComboBoxTauFrom->count() ? from : -1);
    ui_->ComboBoxTauTo->setCurrentIndex(to < ui_->ComboBoxTauTo->count() ? to : -1);
    tauListsLocked_ = false;
}

// Fits tau on the window's own copy of the decay, which ComputeTau fills in, then hands the two
// end points to DrawCharts as a series. The old fit is cleared first, so every early way out
// leaves a chart without one.
void TAEMDecayForm::PlotDecay()
{
    if (tauListsLocked_)
        return;
    ChartSeries &tau = tauChart_.SeriesAt(0);
    tau.Clear();
    tau.Title = "Tau";
    ui_->LabelTau->clear();
    // Without a decay nothing may stay of the previous station's fit.
    if (!decay_ || !tauShown_ || ui_->ComboBoxTauFrom->currentIndex() < 0 ||
        ui_->ComboBoxTauTo->currentIndex() < 0) {
        DrawCharts();
        return;
    }
    const int from = ui_->ComboBoxTauFrom->currentText().toInt(),
              to = ui_->ComboBoxTauTo->currentText().toInt();
    // The lists show channels counted from 1 while ComputeTau takes them from 0: a choice of 3 and
    // 7 is passed as 2 and 6.
    if (from >= 1 && to >= 1 &&
        decay_->ComputeTau(static_cast<unsigned>(from - 1), static_cast<unsigned>(to - 1), times_,
                           Globals.DecayFraction)) {
        char text[64];
        // The number is padded to five places, so 1.234 gives two blanks after the colon and then
        // 1.23.
        std::snprintf(text, sizeof text, "Tau: %5.2f", static_cast<double>(decay_->TauAlt));
        ui_->LabelTau->setText(QString::fromLatin1(text));
        tau.Title = text;
        if (decay_->Tau != 0) {
            for (int ch : {decay_->ChFrom, decay_->ChTo}) {
                // ChFrom and ChTo count from 1. A channel of 0 would wrap to a huge index, which
                // the size checks below turn away together with channels past the samples or
                // times.
                const auto j = static_cast<size_t>(ch - 1);
                if (j < decay_->Samples.size() && j < times_.size())
                    tau.Add(times_[j].time, decay_->Samples[j].observed, Fuchsia);
            }
        }
        // Sent only after a successful fit, when the copy holds its results.
        Q_EMIT DecayFitted(*decay_);
    } else if (from >= 1 && to >= 1) {
        missing_ = "The decay has " + std::to_string(decay_->Samples.size()) +
                   " channels; the fit needs channel " + std::to_string(to);
        ui_->LabelMissing->setText(ToUi(missing_));
    }
    DrawCharts();
}

// Runs at each layout of the decay chart because the mark is placed in pixels: a resize or a new
// axis range moves its data point, kept in tauAt_, to another pixel.
void TAEMDecayForm::PlaceTauMark()
{
    // The fit starts at the chart's first channel as often as not, at its left edge and near its top:
    // the title stays whole inside the plot, a blank away from its edges, rather than over the axis.
    if (!tauMark_)
        return;
    const QCustomPlot &chart = *ui_->Chart1;
    const QRectF inside = chart.axisRect()->rect();
    const QPointF point(chart.xAxis->coordToPixel(tauAt_.x()), chart.yAxis->coordToPixel(tauAt_.y()));
    // A position that is not finite cannot be held inside the plot, so the mark is hidden until a
    // later layout gives a usable one.
    tauMark_->setVisible(std::isfinite(point.x()) && std::isfinite(point.y()));
    if (!tauMark_->visible())
        return;
    const QFontMetricsF metrics(tauMark_->font());
    const QMargins padding = tauMark_->padding();
    const QSizeF box = metrics.size(0, tauMark_->text()) +
                       QSizeF(padding.left() + padding.right(), padding.top() + padding.bottom());
    const double gap = metrics.horizontalAdvance(QLatin1Char(' '));
    // Aligned left and bottom: the title runs right of and above its corner.
    const double x = std::max(inside.left() + gap, std::min(point.x(), inside.right() - gap - box.width()));
    // Pixels grow downwards and y is the title's bottom edge, so the upper bound must add its
    // height: with the top at 30 and a height of 20, a point at 35 gives 54.
    const double y = std::min(inside.bottom() - gap, std::max(point.y(), inside.top() + gap + box.height()));
    tauMark_->position->setCoords(x, y);
}

QString TAEMDecayForm::MissingText() const
{
    return ToUi(missing_);
}

void TAEMDecayForm::DrawCharts()
{
    // The tau line is added to a copy; added to decayChart_ itself, it would pile up with each
    // drawing.
    ChartData chart1 = decayChart_;
    if (!tauChart_.Series.empty() && tauChart_.Series[0].Count() > 0)
        chart1.Series.push_back(tauChart_.Series[0]);
    ChartLook pointers{true, 6};
    ShowChartData(chart1, ui_->Chart1, pointers);
    // The tau line's title beside its first point, placed at each layout (PlaceTauMark).
    ui_->Chart1->clearItems();
    // Clearing the items has deleted the old mark, and PlaceTauMark would otherwise follow a
    // dangling pointer at the next layout.
    tauMark_ = nullptr;
    if (chart1.Series.size() > 2) {
        const ChartSeries &t = chart1.Series[2];
        tauMark_ = new QCPItemText(ui_->Chart1);
        tauMark_->position->setType(QCPItemPosition::ptAbsolute);
        tauMark_->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
        tauMark_->setText(ToUi(t.Title));
        tauMark_->setColor(QColor(255, 0, 255));
        // Reading the first point is sound because the tau series is added only when it has
        // points.
        tauAt_ = QPointF(t.X[0], t.Y[0]);
    }
    ShowChartData(differenceChart_, ui_->Chart2, pointers);
    // Has to follow ShowChartData, since it scales the axes to the plotted data before fixing any
    // end.
    ApplyDecayLimits();

    // The model chart: a coloured bar from the left edge out to each layer's resistivity.
    QCustomPlot *c3 = ui_->Chart3;
    c3->clearPlottables();
    ChartTitle(c3, true)->setText(ToUi(modelChart_.Title));
    const ChartSeries &steps = modelChart_.SeriesAt(0);
    const double left = c3->xAxis->range().lower;
    // Points come in pairs, the top and bottom of one layer at its resistivity. For (50, 0), (50,
    // 20), (200, 20), (200, 60) the bars reach 50 over depths 0 to 20 and 200 over 20 to 60.
    // Testing k + 1 drops an unpaired last point and copes with an empty series.
    for (size_t k = 0; k + 1 < steps.Count(); k += 2) {
        // Written as a negation so that NaN is skipped too; neither it nor a value of 0 or less
        // has a place on the logarithmic axis.
        if (!(steps.X[k] > 0))
            continue;
        auto *bar = new QCPCurve(c3->xAxis, c3->yAxis);
        const TColor tc = k < steps.PointColours.size() ? steps.PointColours[k] : 0x808080;
        const QColor colour(static_cast<int>(tc & 0xFF), static_cast<int>((tc >> 8) & 0xFF),
                            static_cast<int>((tc >> 16) & 0xFF));
        // The corners run top left, top right, bottom right, bottom left. A curve keeps this
        // order, where a graph would sort the points by resistivity and lose the shape.
        bar->setData({left, steps.X[k], steps.X[k + 1], left},
                     {steps.Y[k], steps.Y[k], steps.Y[k + 1], steps.Y[k + 1]});
        bar->setPen(QPen(Qt::black, 1));
        bar->setBrush(colour);
        bar->removeFromLegend();
    }
    c3->legend->setVisible(false);
    // Comes after the bars are added, because an unticked Max Depth scales the axis to them; it
    // also queues the replot.
    CBMaxZClick();
}

std::vector<std::pair<QLineEdit *, std::string>> TAEMDecayForm::LimitEdits() const
{
    return {{ui_->EditMaxY, "Max Y"},    {ui_->EditMinY, "Min Y"},     {ui_->EditMinX, "Min X"},
            {ui_->EditMaxX, "Max X"},    {ui_->EditMaxZ, "Max Depth"}, {ui_->EditMinRes, "Min Res"},
            {ui_->EditMaxRes, "Max Res"}};
}

// Needs at least one axis, already scaled to its data. Limits are judged against the first axis
// and then applied to all of them. The boxes are read afresh at each step, so an end released
// early no longer counts in the later ones.
void TAEMDecayForm::FixAxisEnds(const std::vector<QCPAxis *> &axes, const FixedEnd &low, const FixedEnd &high)
{
    // The axes were scaled to their data: a fixed end replaces the data's own.
    const QCPAxis *first = axes.front();
    const bool log = first->scaleType() == QCPAxis::stLogarithmic;
    // A number still being typed stands for the limit of a text that is no number, as once it is left.
    const auto value = [](const FixedEnd &end) {
        return end.edit->hasAcceptableInput() ? StrToFloatDefault(Text(end.edit), end.fallback)
                                              : end.fallback;
    };
    const double min = value(low), max = value(high);
    std::string refusal;
    // An end the axis cannot take is released: its box is cleared, and its edit shows the axis's own end
    // again at the next drawing; the user is told why.
    const auto release = [&refusal](const FixedEnd &end, const std::string &range, const char *own) {
        end.box->setChecked(false);
        // A later release overwrites the text, so the user gets at most one message per call.
        refusal = OutOfRangeText(end.name, range, FromUi(end.edit->text().trimmed())) +
                  " The axis takes its data's own " + own + ".";
    };
    if (log && low.box->isChecked() && !(min > 0))
        release(low, "a number above 0 on a logarithmic axis", "minimum");
    if (log && high.box->isChecked() && !(max > 0))
        release(high, "a number above 0 on a logarithmic axis", "maximum");
    QCPRange r = first->range();
    if (low.box->isChecked())
        r.lower = min;
    if (high.box->isChecked())
        r.upper = max;
    // With data from 1 to 100 and only the minimum ticked at 500, the range would be 500 to 100
    // and the minimum is released. With both ticked, as 50 and 20, the maximum gives way and the
    // minimum stays. The negated test also catches NaN.
    if (!(r.upper > r.lower)) {
        const QCPRange own = first->range();
        if (high.box->isChecked()) {
            release(high,
                    low.box->isChecked()
                        ? "a number above " + low.name + " (" + FromUi(low.edit->text().trimmed()) + ")"
                        : "a number above the axis's least value (" + FromUi(QString::number(own.lower)) +
                              ")",
                    "maximum");
        } else {
            release(low,
                    "a number below the axis's greatest value (" + FromUi(QString::number(own.upper)) + ")",
                    "minimum");
        }
    }
    for (QCPAxis *axis : axes) {
        // Each axis starts from its own range, so an end that is not fixed still follows that
        // axis's data.
        QCPRange own = axis->range();
        if (low.box->isChecked())
            own.lower = min;
        if (high.box->isChecked())
            own.upper = max;
        // An axis whose own data leave no room for the fixed end keeps its range rather than being
        // turned upside down.
        if (own.upper > own.lower)
            axis->setRange(own);
    }
    if (!refusal.empty())
        TellLater(this, refusal, FromUi(windowTitle()));
}

// Rescaling comes first so that an end whose box was just unticked returns to the data; hidden
// curves do not count in it.
void TAEMDecayForm::ApplyDecayLimits()
{
    QCustomPlot *c1 = ui_->Chart1, *c2 = ui_->Chart2;
    c1->xAxis->rescale(true);
    c1->yAxis->rescale(true);
    c2->xAxis->rescale(true);
    FixAxisEnds({c1->yAxis}, {ui_->CBMinY, ui_->EditMinY, "Min Y", 0},
                {ui_->CBMaxY, ui_->EditMaxY, "Max Y", 0});
    // The time axes of both charts take the same limits, so a fixed time span lines up in the two.
    FixAxisEnds({c1->xAxis, c2->xAxis}, {ui_->CBMinX, ui_->EditMinX, "Min X", 0},
                {ui_->CBMaxX, ui_->EditMaxX, "Max X", 0});
    c2->yAxis->setRange(-25, 25);
    // Queued replots are drawn once control returns to the event loop, and several requests before
    // then cost one drawing. Chart1AfterDraw then updates the edits.
    c1->replot(QCustomPlot::rpQueuedReplot);
    c2->replot(QCustomPlot::rpQueuedReplot);
}

// All four decay limits are applied in one pass, so the handlers of the four boxes do the same.
// Ticking a box holds the number its edit shows, normally the end last drawn.
void TAEMDecayForm::CBMaxYClick()
{
    ApplyDecayLimits();
}

void TAEMDecayForm::CBMinYClick()
{
    ApplyDecayLimits();
}

void TAEMDecayForm::CBMaxXClick()
{
    ApplyDecayLimits();
}

void TAEMDecayForm::CBMinXClick()
{
    ApplyDecayLimits();
}

void TAEMDecayForm::CBLockAllClick()
{
    const bool lock = ui_->CBLockAll->isChecked();
    // setChecked does not send clicked, so the limits are applied once, below, and not once per
    // box.
    for (QCheckBox *box : {ui_->CBMaxY, ui_->CBMinY, ui_->CBMaxX, ui_->CBMinX})
        box->setChecked(lock);
    ApplyDecayLimits();
}

// Gives each unticked edit the end just drawn, to six significant digits: 0.012345678 appears as
// 0.0123457. Ticked edits are left alone, as they hold the user's number. Setting the text here
// starts no new drawing.
void TAEMDecayForm::Chart1AfterDraw()
{
    const QCPRange y = ui_->Chart1->yAxis->range(), x = ui_->Chart1->xAxis->range();
    const std::pair<QCheckBox *, std::pair<QLineEdit *, double>> pairs[] = {
        {ui_->CBMinY, {ui_->EditMinY, y.lower}},
        {ui_->CBMaxY, {ui_->EditMaxY, y.upper}},
        {ui_->CBMinX, {ui_->EditMinX, x.lower}},
        {ui_->CBMaxX, {ui_->EditMaxX, x.upper}},
    };
    for (const auto &[box, edit] : pairs)
        if (!box->isChecked())
            edit.first->setText(QString::number(edit.second));
}

void TAEMDecayForm::CBMaxZClick()
{
    QCPAxis *depth = ui_->Chart3->yAxis;
    if (ui_->CBMaxZ->isChecked()) {
        // The edit takes depths above 0 only.
        const double maxZ = StrToFloatDefault(Text(ui_->EditMaxZ), defaultMaxZ);
        depth->setRange(0, maxZ);
    } else {
        depth->rescale(true);
        // Depth is counted from the surface, so the axis starts at 0 even if the shallowest bar
        // does not.
        depth->setRangeLower(0);
    }
    ui_->Chart3->replot(QCustomPlot::rpQueuedReplot);
}

void TAEMDecayForm::Chart3AfterDraw()
{
    if (!ui_->CBMaxZ->isChecked())
        ui_->EditMaxZ->setText(QString::number(ui_->Chart3->yAxis->range().upper));
}

// Applies both resistivity ends at once; like the decay limits, they are laid over an axis first
// rescaled to its data.
void TAEMDecayForm::CBMinResClick()
{
    QCPAxis *res = ui_->Chart3->xAxis;
    res->rescale(true);
    FixAxisEnds({res}, {ui_->CBMinRes, ui_->EditMinRes, "Min Res", defaultMinRes},
                {ui_->CBMaxRes, ui_->EditMaxRes, "Max Res", defaultMaxRes});
    ui_->Chart3->replot(QCustomPlot::rpQueuedReplot);
}

// Takes the typed depth into Series1Tag, and on Enter also applies it. The depth has to be stored
// before the refill is asked for, because ShowStation passes Series1Tag on when it plots the
// model.
void TAEMDecayForm::EditMaxZKeyDown(int key)
{
    // The depth the edit shows, to the metre's fraction as the axis takes it; a number still being typed
    // ("0" of "0.5") is none yet.
    if (ui_->EditMaxZ->hasAcceptableInput())
        Series1Tag = StrToFloatDefault(Text(ui_->EditMaxZ), defaultMaxZ);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CBMaxZClick();
        // The last layer reaches the depth applied.
        Q_EMIT RefillRequested();
        ui_->EditMaxZ->setCursorPosition(0);
        ui_->EditMaxZ->selectAll();
    }
}

void TAEMDecayForm::EditMaxYKeyDown(QLineEdit *edit, int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // Max Res as well as Min Res: the resistivity shown is the one drawn.
    if (edit == ui_->EditMinRes || edit == ui_->EditMaxRes)
        CBMinResClick();
    else
        ApplyDecayLimits();
    edit->setCursorPosition(0);
    edit->selectAll();
}

void TAEMDecayForm::CheckBoxTauClick()
{
    const bool on = ui_->CheckBoxTau->isChecked();
    ui_->ComboBoxTauFrom->setEnabled(on);
    ui_->ComboBoxTauTo->setEnabled(on);
    ui_->LabelTau->setVisible(on);
    // The shown station's fit follows at once, without waiting for the next station.
    tauShown_ = on;
    if (on)
        PlotDecay();
    if (!on) {
        // Emptying the series is what removes the line and its title, as DrawCharts adds them only
        // for a series with points.
        tauChart_.SeriesAt(0).Clear();
        DrawCharts();
    }
}

void TAEMDecayForm::ComboBoxTauFromChange()
{
    if (!tauListsLocked_)
        PlotDecay();
}

void TAEMDecayForm::CheckBoxSkipClick()
{
    // The tag goes with decayChart_ into the profile's PlotDecay; the refill is needed because the
    // data already plotted were taken under the old setting.
    decayChart_.SeriesAt(0).Tag = ui_->CheckBoxSkip->isChecked() ? 1 : 0;
    Q_EMIT RefillRequested();
}

void TAEMDecayForm::Chart1ClickTitle()
{
    QCPAxis *y = ui_->Chart1->yAxis;
    SetLogAxis(y, y->scaleType() != QCPAxis::stLogarithmic);
    // A full redraw rescales the axis for its new scale and checks the fixed ends again: a Min Y
    // ticked at -5 is released on the change to logarithmic.
    DrawCharts();
}

void TAEMDecayForm::Chart1DblClick()
{
    FileDialogOptions options;
    options.caption = "Save Chart";
    options.filter = "Windows Bitmap (*.bmp)";
    options.defaultExtension = "bmp";
    options.confirmOverwrite = true;
    std::string reason;
    // A cancelled dialog gives no file, and nothing is saved or reported.
    if (const auto file = UserInteraction().SaveFile(options))
        if (!SaveImageFile(ui_->Chart1->toPixmap().toImage(), *file, "BMP", -1, reason))
            ShowError("Error saving file: " + *file + "\n" + reason);
}

void TAEMDecayForm::FormKeyDown(int key)
{
    if (key == Qt::Key_Left)
        Q_EMIT StepBack();
    else if (key == Qt::Key_Right)
        Q_EMIT StepForward();
}

void TAEMDecayForm::keyPressEvent(QKeyEvent *event)
{
    if (StationStepKey(event, [this](int key) { FormKeyDown(key); })) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Returning true keeps the key from the watched control; otherwise an arrow would also change the
// channel chosen in a tau list.
bool TAEMDecayForm::eventFilter(QObject *watched, QEvent *event)
{
    if (StationStepKey(event, [this](int key) { FormKeyDown(key); }))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TAEMDecayForm::PageControl1Change()
{
    if (ui_->PageControl1->currentWidget() == ui_->TabSheetDecay) {
        CBMinResClick();
        CBMaxZClick();
    }
}

// The dragged chart has zoomed itself; this gives the other one the same rectangle. It is in
// pixels and read through the other chart's own axes, so both show matching parts only while their
// plot areas line up. The flag stops a zoom from setting off another.
void TAEMDecayForm::CoupleZoom(QCustomPlot *to, const QRect &pixels)
{
    if (zoomInProgress_)
        return;
    zoomInProgress_ = true;
    to->axisRect()->zoom(QRectF(pixels));
    to->replot(QCustomPlot::rpQueuedReplot);
    zoomInProgress_ = false;
}

void TAEMDecayForm::ChartObsProfileZoom(const QRect &pixels)
{
    CoupleZoom(ui_->ChartModProfile, pixels);
}

void TAEMDecayForm::ChartModProfileZoom(const QRect &pixels)
{
    CoupleZoom(ui_->ChartObsProfile, pixels);
}

// Goes back to the full data in one step, however many zooms came before, and for both charts so
// that they stay together.
void TAEMDecayForm::ChartObsProfileUndoZoom()
{
    for (QCustomPlot *p : {ui_->ChartObsProfile, ui_->ChartModProfile}) {
        p->rescaleAxes();
        p->replot(QCustomPlot::rpQueuedReplot);
    }
}

void TAEMDecayForm::ChartModProfileUndoZoom()
{
    ChartObsProfileUndoZoom();
}

// The press fills the first two places of zoomRect_ and the release the last two, in the chart's
// pixels, whichever profile chart was used.
void TAEMDecayForm::ChartObsProfileMouseDown(const QPoint &at)
{
    zoomRect_[0] = at.x();
    zoomRect_[1] = at.y();
}

void TAEMDecayForm::ChartObsProfileMouseUp(const QPoint &at)
{
    zoomRect_[2] = at.x();
    zoomRect_[3] = at.y();
}

void TAEMDecayForm::FormClose()
{
    hide();
}

void TAEMDecayForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    // Ignoring the event keeps Qt from closing the window itself after FormClose has hidden it.
    event->ignore();
}
