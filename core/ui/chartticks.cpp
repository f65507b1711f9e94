#include "core/ui/chartticks.h"

#include "core/ui/chartlib.h"

#include <QFontMetrics>
#include <QMargins>
#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr char kFitted[] = "fitTicksToRoom";
// An axis rect's least margins as it was made, which the end labels' room never goes below.
constexpr char kMargins[] = "fitTicksMargins";

struct Extent {
    double from, to; // pixels along the axis, from < to
};

// Whether a label is drawn: not blank, at a tick of the range (an axis draws none beyond it).
bool Shown(const QCPRange &range, double tick, const QString &label)
{
    return !label.trimmed().isEmpty() && range.contains(tick);
}

// Where each label of an axis lies in the chart, as the axis places it beside its tick: outside its axis
// rect, past the ticks' outer length and the label padding. Labels that are blank or out of range have none.
std::vector<QRectF> LabelBoxes(const QCPAxis &axis, const QVector<double> &ticks,
                               const QVector<QString> &labels)
{
    const QFontMetrics metrics(axis.tickLabelFont());
    const bool turned = std::abs(axis.tickLabelRotation()) == 90;
    const QRect rect = axis.axisRect()->rect();
    const double distance = axis.offset() + axis.tickLabelPadding() +
                            (axis.ticks() ? std::max({axis.tickLengthOut(), axis.subTickLengthOut(), 0}) : 0);
    std::vector<QRectF> boxes;
    for (qsizetype i = 0; i < std::min(ticks.size(), labels.size()); ++i) {
        // An empty or one-value range has no place for any.
        const double at = axis.coordToPixel(ticks[i]);
        if (!Shown(axis.range(), ticks[i], labels[i]) || !std::isfinite(at))
            continue;
        QSizeF size = metrics.boundingRect(QRect(), Qt::TextDontClip | Qt::AlignCenter, labels[i]).size();
        if (turned)
            size.transpose();
        const double w = size.width(), h = size.height();
        switch (axis.axisType()) {
        case QCPAxis::atLeft: boxes.emplace_back(rect.left() - distance - w, at - h / 2, w, h); break;
        case QCPAxis::atRight:
            boxes.emplace_back(rect.left() + rect.width() + distance, at - h / 2, w, h);
            break;
        case QCPAxis::atTop: boxes.emplace_back(at - w / 2, rect.top() - distance - h, w, h); break;
        case QCPAxis::atBottom:
            boxes.emplace_back(at - w / 2, rect.top() + rect.height() + distance, w, h);
            break;
        }
    }
    return boxes;
}

// Where each tick label lies along its axis, in order: centred on its tick, as the axis draws it upright or
// turned a quarter (upright figures on a plan's northings).
std::vector<Extent> LabelExtents(const QCPAxis &axis, const QVector<double> &ticks,
                                 const QVector<QString> &labels)
{
    const bool horizontal = axis.orientation() == Qt::Horizontal;
    std::vector<Extent> extents;
    for (const QRectF &box : LabelBoxes(axis, ticks, labels))
        extents.push_back(horizontal ? Extent{box.left(), box.right()} : Extent{box.top(), box.bottom()});
    std::sort(extents.begin(), extents.end(),
              [](const Extent &a, const Extent &b) { return a.from < b.from; });
    return extents;
}

// Whether labels, in order along the axis, stand apart: a blank between neighbours across.
bool StandApart(const QCPAxis &axis, const std::vector<Extent> &extents)
{
    // Figures side by side need a blank between them to read as two numbers; lines one above another
    // only must not overlap.
    const bool sideBySide = (axis.orientation() == Qt::Horizontal) == (axis.tickLabelRotation() == 0);
    const double gap =
        sideBySide ? QFontMetrics(axis.tickLabelFont()).horizontalAdvance(QLatin1Char(' ')) : 0;
    for (size_t i = 1; i < extents.size(); ++i)
        if (extents[i - 1].to + gap > extents[i].from)
            return false;
    return true;
}

// Whether the labels with `count` ticks stand apart: a blank between neighbours across, none overlapping up.
bool LabelsStandApart(QCPAxis &axis, QCPAxisTicker &ticker, int count)
{
    ticker.setTickCount(count);
    QVector<double> ticks;
    QVector<QString> labels;
    const QString format = axis.numberFormat();
    ticker.generate(axis.range(), axis.parentPlot()->locale(),
                    format.isEmpty() ? QLatin1Char('g') : format[0], axis.numberPrecision(), ticks, nullptr,
                    &labels);
    return StandApart(axis, LabelExtents(axis, ticks, labels));
}

// An axis whose labels are laid out upright or turned a quarter, as LabelExtents measures them.
bool ShowsLabels(const QCPAxis &axis)
{
    const double rotation = std::abs(axis.tickLabelRotation());
    return axis.visible() && axis.tickLabels() && (rotation == 0 || rotation == 90) && axis.ticker();
}

// An axis whose ticker sets how many ticks it takes.
bool Labelled(const QCPAxis &axis)
{
    return ShowsLabels(axis) && !axis.ticker().dynamicCast<QCPAxisTickerText>();
}

// Which of an axis's labels a layout keeps: those at `first`, `first + every`, ... counted along the
// labelled ticks in range; the others are left blank.
struct KeptLabels {
    int first = 0, every = 1;
    bool all() const { return first == 0 && every == 1; }
    bool keeps(int labelled) const { return labelled >= first && (labelled - first) % every == 0; }
};

// The labels of the list that a choice keeps, counted along those shown; the other shown ones blank.
QVector<QString> Kept(const QCPRange &range, const QVector<double> &ticks, QVector<QString> labels,
                      KeptLabels kept)
{
    int labelled = 0;
    for (qsizetype i = 0; i < std::min(ticks.size(), labels.size()); ++i)
        if (Shown(range, ticks[i], labels[i]) && !kept.keeps(labelled++))
            labels[i].clear();
    return labels;
}

// The ticks of an axis's own ticker at the count it was fitted to, with the labels KeptLabels keeps: for
// a room too small for all the labels even its fewest ticks bring (two labels of a strip a few lines
// high, a log axis's decades each with its own label).
class SomeLabels : public QCPAxisTicker {
public:
    SomeLabels(QSharedPointer<QCPAxisTicker> own, int count, KeptLabels kept)
        : own_(std::move(own)), count_(count), kept_(kept)
    {
    }
    void generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
                  QVector<double> &ticks, QVector<double> *subTicks, QVector<QString> *tickLabels) override
    {
        const int was = own_->tickCount();
        own_->setTickCount(count_);
        own_->generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
        own_->setTickCount(was);
        if (tickLabels != nullptr)
            *tickLabels = Kept(range, ticks, *tickLabels, kept_);
    }

private:
    QSharedPointer<QCPAxisTicker> own_;
    int count_;
    KeptLabels kept_;
};

// The fewest labels to leave out, as the axis is laid out now, for the others to stand apart, inside
// the chart and clear of `across` (the labels of the axes across it, which meet its own at the corners of
// the plot); none kept when not one label has room.
KeptLabels LabelsToKeep(const QCPAxis &axis, const std::vector<QRectF> &across)
{
    const QVector<double> ticks = axis.tickVector();
    const QVector<QString> labels = axis.tickVectorLabels();
    const QRect room = axis.parentPlot()->viewport();
    const bool horizontal = axis.orientation() == Qt::Horizontal;
    const double from = horizontal ? room.left() : room.top(),
                 to = horizontal ? room.right() + 1 : room.bottom() + 1;
    const auto fits = [&](const QVector<QString> &shown) {
        const std::vector<Extent> extents = LabelExtents(axis, ticks, shown);
        if (!StandApart(axis, extents) || !std::all_of(extents.begin(), extents.end(), [&](const Extent &e) {
                return e.from >= from && e.to <= to;
            }))
            return false;
        for (const QRectF &box : LabelBoxes(axis, ticks, shown))
            for (const QRectF &other : across)
                if (box.intersects(other))
                    return false;
        return true;
    };
    int count = 0;
    for (qsizetype i = 0; i < std::min(ticks.size(), labels.size()); ++i)
        count += Shown(axis.range(), ticks[i], labels[i]) ? 1 : 0;
    for (int every = 1; every <= count; ++every)
        for (int first = 0; first < every; ++first)
            if (fits(Kept(axis.range(), ticks, labels, {first, every})))
                return {first, every};
    return {count, 1};
}

// The boxes of the labels an axis keeps, widened by a pixel: labels of two axes keep that much apart.
std::vector<QRectF> KeptBoxes(const QCPAxis &axis, KeptLabels kept)
{
    const QVector<double> ticks = axis.tickVector();
    std::vector<QRectF> boxes =
        LabelBoxes(axis, ticks, Kept(axis.range(), ticks, axis.tickVectorLabels(), kept));
    for (QRectF &box : boxes)
        box.adjust(-1, -1, 1, 1);
    return boxes;
}

// Each axis whose labels still run together at its fewest ticks, reach past the chart's edge or meet the
// labels of an axis across it in a corner, keeps only some of them, for this layout alone: its own ticker
// is back in place at once, so the next layout starts from all of them. Where labels of two axes meet,
// the upright axis gives way (the stations or eastings along the bottom say where a strip lies), unless
// that would leave it no label at all: then the axis along gives way.
void ThinLabels(QCustomPlot &chart, const std::map<QCPAxisTicker *, int> &counts)
{
    for (QCPAxisRect *rect : chart.axisRects()) {
        std::vector<std::pair<QCPAxis *, KeptLabels>> along, upright;
        std::vector<QRectF> acrossAlong, acrossUpright;
        for (QCPAxis *axis : rect->axes(QCPAxis::atTop | QCPAxis::atBottom))
            if (ShowsLabels(*axis)) {
                along.emplace_back(axis, LabelsToKeep(*axis, {}));
                const std::vector<QRectF> boxes = KeptBoxes(*axis, along.back().second);
                acrossUpright.insert(acrossUpright.end(), boxes.begin(), boxes.end());
            }
        bool alongGivesWay = false;
        for (QCPAxis *axis : rect->axes(QCPAxis::atLeft | QCPAxis::atRight))
            if (ShowsLabels(*axis)) {
                KeptLabels kept = LabelsToKeep(*axis, acrossUpright);
                std::vector<QRectF> boxes = KeptBoxes(*axis, kept);
                if (boxes.empty()) {
                    kept = LabelsToKeep(*axis, {});
                    boxes = KeptBoxes(*axis, kept);
                    alongGivesWay = alongGivesWay || !boxes.empty();
                }
                upright.emplace_back(axis, kept);
                acrossAlong.insert(acrossAlong.end(), boxes.begin(), boxes.end());
            }
        if (alongGivesWay)
            for (auto &[axis, kept] : along)
                kept = LabelsToKeep(*axis, acrossAlong);
        std::vector<std::pair<QCPAxis *, KeptLabels>> thinned = along;
        thinned.insert(thinned.end(), upright.begin(), upright.end());
        if (std::all_of(thinned.begin(), thinned.end(), [](const auto &a) { return a.second.all(); }))
            continue;
        // Every labelled axis of the rect is made again: each at the count it was fitted to.
        std::vector<std::pair<QCPAxis *, QSharedPointer<QCPAxisTicker>>> own;
        for (const auto &[axis, kept] : thinned) {
            QSharedPointer<QCPAxisTicker> ticker = axis->ticker();
            const auto fitted = counts.find(ticker.data());
            own.emplace_back(axis, ticker);
            axis->setTicker(QSharedPointer<QCPAxisTicker>(
                new SomeLabels(ticker, fitted == counts.end() ? ticker->tickCount() : fitted->second, kept)));
        }
        rect->update(QCPLayoutElement::upPreparation);
        for (const auto &[axis, ticker] : own)
            axis->setTicker(ticker);
    }
}

// The most ticks, up to its ticker's own count, whose labels have room on each labelled axis; axes that
// share a ticker take the fewest any of them has room for.
std::map<QCPAxisTicker *, int> RoomyCounts(QCustomPlot &chart)
{
    std::map<QCPAxisTicker *, int> counts;
    for (QCPAxisRect *rect : chart.axisRects())
        for (QCPAxis *axis : rect->axes()) {
            if (!Labelled(*axis))
                continue;
            QCPAxisTicker &ticker = *axis->ticker();
            const int own = ticker.tickCount();
            int count = std::max(own, 1);
            while (count > 1 && !LabelsStandApart(*axis, ticker, count))
                --count;
            ticker.setTickCount(own);
            const auto [at, fresh] = counts.emplace(&ticker, count);
            if (!fresh)
                at->second = std::min(at->second, count);
        }
    return counts;
}

// Widens each axis rect's least margins by what its end labels reach past the chart, and gives back
// what they no longer need, never below the margins it was made with; true when one changed.
bool FitMargins(QCustomPlot &chart)
{
    const QRect room = chart.viewport();
    bool changed = false;
    for (QCPAxisRect *rect : chart.axisRects()) {
        if (!rect->property(kMargins).isValid())
            rect->setProperty(kMargins,
                              QRect(rect->minimumMargins().left(), rect->minimumMargins().top(),
                                    rect->minimumMargins().right(), rect->minimumMargins().bottom()));
        const QRect designed = rect->property(kMargins).toRect();
        // A chart not yet given its size (an axis rect of none) has no edges to fit to.
        if (rect->width() <= 0 || rect->height() <= 0)
            continue;
        double left = -1e9, right = -1e9, top = -1e9, bottom = -1e9; // how far labels reach past each edge
        double reach = 0; // the most a label reaches beyond its tick: no margin needs more
        for (QCPAxis *axis : rect->axes()) {
            if (!Labelled(*axis))
                continue;
            const std::vector<Extent> extents =
                LabelExtents(*axis, axis->tickVector(), axis->tickVectorLabels());
            if (extents.empty())
                continue;
            for (const Extent &e : extents)
                reach = std::max(reach, (e.to - e.from) / 2);
            if (axis->orientation() == Qt::Horizontal) {
                left = std::max(left, room.left() - extents.front().from);
                right = std::max(right, extents.back().to - (room.right() + 1));
            } else {
                top = std::max(top, room.top() - extents.front().from);
                bottom = std::max(bottom, extents.back().to - (room.bottom() + 1));
            }
        }
        const QMargins now = rect->margins();
        const int most = static_cast<int>(std::ceil(reach)) + 1;
        const auto side = [most](int designedSide, int nowSide, double past) {
            return past < -1e8 ? designedSide
                               : std::clamp(nowSide + static_cast<int>(std::ceil(past)), designedSide,
                                            std::max(designedSide, most));
        };
        const QMargins wanted(side(designed.x(), now.left(), left), side(designed.y(), now.top(), top),
                              side(designed.width(), now.right(), right),
                              side(designed.height(), now.bottom(), bottom));
        if (wanted != rect->minimumMargins()) {
            rect->setMinimumMargins(wanted);
            changed = true;
        }
    }
    return changed;
}

void Fit(QCustomPlot &chart)
{
    // The ticks are made once the counts are set, and the counts go back to the tickers' own at once:
    // the axes draw the ticks made, and a ticker shared with another chart, or the next layout at
    // another size, starts again from its own count.
    std::map<QCPAxisTicker *, int> previous;
    for (int round = 0; round < 4; ++round) {
        const std::map<QCPAxisTicker *, int> counts = RoomyCounts(chart);
        std::vector<std::pair<QCPAxisTicker *, int>> own;
        for (const auto &[ticker, count] : counts) {
            own.emplace_back(ticker, ticker->tickCount());
            ticker->setTickCount(count);
        }
        const bool fewer = std::any_of(own.begin(), own.end(),
                                       [&](const auto &t) { return counts.at(t.first) != t.second; });
        if (fewer)
            chart.plotLayout()->update(QCPLayoutElement::upPreparation);
        // Fewer ticks bring other labels and margins: laid out again until they settle.
        const bool margins = FitMargins(chart);
        if (margins) {
            chart.plotLayout()->update(QCPLayoutElement::upPreparation);
            chart.plotLayout()->update(QCPLayoutElement::upMargins);
            chart.plotLayout()->update(QCPLayoutElement::upLayout);
        } else if (fewer) {
            chart.plotLayout()->update(QCPLayoutElement::upMargins);
            chart.plotLayout()->update(QCPLayoutElement::upLayout);
        }
        for (const auto &[ticker, count] : own)
            ticker->setTickCount(count);
        const bool settled = !margins && (!fewer || counts == previous);
        previous = counts;
        if (settled)
            break;
    }
    ThinLabels(chart, previous);
}

} // namespace

void FitTicksToRoom(QCustomPlot *chart)
{
    if (chart == nullptr || chart->property(kFitted).toBool())
        return;
    chart->setProperty(kFitted, true);
    QObject::connect(chart, &QCustomPlot::afterLayout, chart, [chart] { Fit(*chart); });
}

std::vector<QRectF> TickLabelBoxes(const QCPAxis &axis)
{
    return LabelBoxes(axis, axis.tickVector(), axis.tickVectorLabels());
}

void FitTicksToRoom(QWidget *window)
{
    if (window != nullptr)
        for (QCustomPlot *chart : window->findChildren<QCustomPlot *>())
            FitTicksToRoom(chart);
}
