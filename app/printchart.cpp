#include "app/printchart.h"
#include "app/printsheet.h"

#include "core/ui/chartlib.h"
#include "core/ui/chartview.h"

#include <QFontMetrics>
#include <QMargins>
#include <QPainter>
#include <QPicture>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Preview units a chart keeps clear of the edges of its slot, along which the sheet draws its frame and
// the slots around it lie: its outermost labels and its title stand apart from them.
constexpr double chartInset = 3;
// Device pixels a tick label keeps off its axis line, however small the chart is drawn: the line is at
// least a pixel wide at every size.
constexpr double labelClearance = 1.5;

// The legends shown inside an axis rect.
std::vector<QCPLegend *> LegendsOf(const QCPAxisRect &rect)
{
    std::vector<QCPLegend *> legends;
    for (int i = 0; i < rect.insetLayout()->elementCount(); ++i)
        if (auto *legend = qobject_cast<QCPLegend *>(rect.insetLayout()->elementAt(i));
            legend && legend->visible() && legend->itemCount() > 0)
            legends.push_back(legend);
    return legends;
}

// The least plot between a chart's axes on a sheet: a line of labels up and its longest label across, and
// room for its legends. The chart library's own least plot, which the windows keep, is higher than a strip
// of a sheet.
QSize LeastPlot(const QCPAxisRect &rect)
{
    QSize plot(1, 1);
    for (QCPAxis *axis : rect.axes()) {
        if (!axis->visible())
            continue;
        const QFontMetrics metrics(axis->tickLabelFont());
        if (axis->orientation() == Qt::Vertical)
            plot.setHeight(std::max(plot.height(), metrics.height()));
        else
            for (const QString &label : axis->tickVectorLabels())
                plot.setWidth(std::max(plot.width(), metrics.horizontalAdvance(label)));
    }
    const QMargins around = rect.insetLayout()->margins();
    for (const QCPLegend *legend : LegendsOf(rect))
        plot = plot.expandedTo(legend->minimumOuterSizeHint().grownBy(around));
    return plot;
}

// The chart laid out at a size, as a redraw at that size would.
void LayOut(QCustomPlot &chart, int width, int height)
{
    chart.plotLayout()->setOuterRect(QRect(0, 0, width, height));
    for (const QCPLayoutElement::UpdatePhase phase :
         {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins, QCPLayoutElement::upLayout})
        chart.plotLayout()->update(phase);
}

// What a sheet's layout changes in a chart's axes, put back as the window's chart had it.
class SheetLayout {
public:
    explicit SheetLayout(QCustomPlot &chart)
    {
        for (QCPAxisRect *rect : chart.axisRects()) {
            rects_.push_back({rect, rect->minimumSize(), rect->margins()});
            for (QCPAxis *axis : rect->axes())
                axes_.emplace_back(axis, axis->tickLabelPadding());
            for (QCPLegend *legend : LegendsOf(*rect))
                legends_.push_back({legend, rect, legend->wrap(), legend->fillOrder()});
        }
    }
    ~SheetLayout()
    {
        for (const Rect &r : rects_) {
            r.rect->setMinimumSize(r.least);
            r.rect->setMargins(r.margins);
        }
        for (const auto &[axis, padding] : axes_)
            axis->setTickLabelPadding(padding);
        for (const Legend &l : legends_) {
            l.legend->setWrap(l.wrap);
            l.legend->setFillOrder(l.order, true);
        }
    }
    SheetLayout(const SheetLayout &) = delete;
    SheetLayout &operator=(const SheetLayout &) = delete;

    // For a layout drawn at `pixels` device pixels a layout unit: legends in as many columns as the plot
    // of the chart as now laid out holds, so a long list of channels takes a few rows of a strip; plots as
    // low as a line of labels and their legends; labels clear of their axis lines, and a side of fixed width
    // (the EM profiles line up with the section) wider by what its labels move out.
    void Set(double pixels)
    {
        for (const Legend &l : legends_) {
            int widest = 1;
            for (int i = 0; i < l.legend->itemCount(); ++i)
                if (const QCPAbstractLegendItem *item = l.legend->item(i))
                    widest = std::max(widest, item->minimumOuterSizeHint().width());
            const QMargins around = l.rect->insetLayout()->margins() + l.legend->margins();
            const int room = l.rect->width() - around.left() - around.right() + l.legend->columnSpacing();
            const int columns =
                std::clamp(room / (widest + l.legend->columnSpacing()), 1, l.legend->itemCount());
            l.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, false);
            l.legend->setWrap(columns);
            l.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
        }
        const int least = static_cast<int>(std::ceil(labelClearance / std::max(pixels, 1e-6)));
        for (const Rect &r : rects_) {
            r.rect->setMinimumSize(LeastPlot(*r.rect));
            QMargins margins = r.margins;
            for (QCPAxis *axis : r.rect->axes()) {
                const auto own = std::find_if(axes_.begin(), axes_.end(),
                                              [axis](const auto &a) { return a.first == axis; });
                const int padding = std::max(own->second, least);
                axis->setTickLabelPadding(padding);
                const int more = padding - own->second;
                if (!axis->visible() || !axis->tickLabels() || more <= 0)
                    continue;
                for (const QCP::MarginSide side : {QCP::msLeft, QCP::msRight, QCP::msTop, QCP::msBottom})
                    if (QCPAxis::marginSideToAxisType(side) == axis->axisType() &&
                        !(r.rect->autoMargins() & side))
                        QCP::setMarginValue(margins, side,
                                            std::max(QCP::getMarginValue(margins, side),
                                                     QCP::getMarginValue(r.margins, side) + more));
            }
            r.rect->setMargins(margins);
        }
    }

private:
    struct Rect {
        QCPAxisRect *rect;
        QSize least;
        QMargins margins;
    };
    struct Legend {
        QCPLegend *legend;
        QCPAxisRect *rect;
        int wrap;
        QCPLayoutGrid::FillOrder order;
    };
    std::vector<Rect> rects_;
    std::vector<std::pair<QCPAxis *, int>> axes_;
    std::vector<Legend> legends_;
};

} // namespace

// Laid out at the size of the slot, less its inset, in preview units (larger with the Resolution option,
// which makes its texts smaller; larger again where the slot is smaller than the chart's title, axes and
// labels need, which would squeeze them into each other), recorded as drawing commands and played back
// scaled into the slot, so a PDF keeps the chart as vectors.
void PaintChart(QCustomPlot *chart, QPainter &painter, const QRect &slot, double scale, int resolution)
{
    const int inset = static_cast<int>(std::ceil(chartInset * scale));
    const QRect room = slot.adjusted(inset, inset, -inset, -inset);
    if (room.width() <= 0 || room.height() <= 0)
        return;
    const double devicePixels = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    double layout =
        (1.0 + std::clamp(resolution, 0, PrintRange::mostResolution) / 100.0) / std::max(scale, 1e-3);
    QPicture picture;
    int width = 1, height = 1;
    {
        SheetLayout sheet(*chart);
        // The labels a layout keeps change its margins a little: laid out again until the size holds.
        for (int pass = 0; pass < 4; ++pass) {
            width = std::max(1, static_cast<int>(std::lround(room.width() * layout)));
            height = std::max(1, static_cast<int>(std::lround(room.height() * layout)));
            // Its title and ticks were fitted to the window's chart at its last redraw, a hidden window's
            // maybe a tiny one, or to the last sheet: fitted to the slot for the sheet, then to the window
            // again. The legends' columns are counted on the plot laid out in the slot.
            FitChartToWidth(chart, width);
            LayOut(*chart, width, height);
            sheet.Set(devicePixels / layout);
            picture = QPicture();
            {
                QCPPainter recorder(&picture);
                chart->toPainter(&recorder, width, height);
            }
            const QSize least = chart->plotLayout()->minimumOuterSizeHint();
            const double grow = std::max(static_cast<double>(least.width()) / width,
                                         static_cast<double>(least.height()) / height);
            if (grow <= 1)
                break;
            layout *= grow;
        }
    }
    FitChartToWidth(chart, chart->viewport().width());
    // A picture plays back at its own resolution: scaled to the target's first.
    const double dpiX =
        picture.logicalDpiX() / static_cast<double>(std::max(painter.device()->logicalDpiX(), 1));
    const double dpiY =
        picture.logicalDpiY() / static_cast<double>(std::max(painter.device()->logicalDpiY(), 1));
    painter.translate(room.topLeft());
    painter.scale(room.width() / static_cast<double>(width), room.height() / static_cast<double>(height));
    painter.scale(dpiX, dpiY);
    painter.setClipRect(QRect(0, 0, width, height), Qt::IntersectClip);
    painter.drawPicture(0, 0, picture);
}
