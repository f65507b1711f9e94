/*
 * Draws a colour table as a vertical bar with ticks, labels, a footer and an optional marker. The
 * widget and the image share one painting function, so their layout follows the same rules; the
 * image call passes no marker. The widget's setters store a value and ask for a repaint, and the
 * paint then reads all the stored values together.
 */
#include "grids/ui/colourbarview.h"

#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
#include "platform/uitext.h"

#include <QPainter>

#include <algorithm>

void PaintColourBar(QPainter &painter, const QRect &area, const COLOURS &colours, int decimals,
                    const QString &footer, float marker)
{
    painter.fillRect(area, Qt::white);
    const QFontMetrics metrics(painter.font());
    // Two newlines in the footer make three text lines plus 4 pixels; an empty footer takes no
    // room from the bar.
    const int footerHeight =
        footer.isEmpty() ? 0 : metrics.height() * (static_cast<int>(footer.count(QLatin1Char('\n'))) + 1) + 4;
    // Half a text line is kept free above and below the bar, because the labels at its two ends
    // are centred on the end rows and stick out past them.
    const int margin = metrics.height() / 2 + 2;
    const QRect bar(area.left() + 6, area.top() + margin, std::max(area.width() / 3, 12),
                    std::max(area.height() - 2 * margin - footerHeight, 1));
    if (colours.Valid == 1) {
        // One line per pixel row, the maximum at the top.
        for (int y = 0; y < bar.height(); ++y) {
            // t falls from 1 on the top row to 0 on the bottom one. A bar one pixel high would
            // divide by zero, so it takes the maximum's colour.
            const double t = bar.height() > 1 ? 1.0 - static_cast<double>(y) / (bar.height() - 1) : 1.0;
            const double v =
                colours.GetMin() + t * (static_cast<double>(colours.GetMax()) - colours.GetMin());
            painter.setPen(ToQColor(colours.ColourForValue(static_cast<float>(v), false)));
            painter.drawLine(bar.left(), bar.top() + y, bar.right(), bar.top() + y);
        }
        painter.setPen(Qt::black);
        // About one interval per two text heights, from 1 to 10: a bar of 200 pixels with 16-pixel
        // text gives 200 / 32 = 6 intervals and so 7 labels.
        const int ticks = std::clamp(bar.height() / (metrics.height() * 2), 1, 10);
        for (int k = 0; k <= ticks; ++k) {
            const double t = static_cast<double>(k) / ticks;
            // QRect's bottom() is top + height - 1, so t = 1 lands exactly on the bar's top row.
            const int y = bar.bottom() - static_cast<int>(t * (bar.height() - 1));
            const double v =
                colours.GetMin() + t * (static_cast<double>(colours.GetMax()) - colours.GetMin());
            painter.drawLine(bar.right() + 1, y, bar.right() + 4, y);
            painter.drawText(QPoint(bar.right() + 7, y + metrics.ascent() / 2),
                             ToUi(FloatToStrWidth(v, 0, std::clamp(decimals, 0, 10))));
        }
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    if (colours.Valid == 1 && marker != NullValue) {
        // A marker outside the range is drawn at the nearer end: with a range of 0 to 10, a marker
        // of 12 gives t = 1, the top row.
        const double t = std::clamp((static_cast<double>(marker) - colours.GetMin()) /
                                        (static_cast<double>(colours.GetMax()) - colours.GetMin()),
                                    0.0, 1.0);
        const int y = bar.bottom() - static_cast<int>(t * (bar.height() - 1));
        painter.setPen(QPen(Qt::black, 3));
        painter.drawLine(bar.left() - 4, y, bar.right() + 1, y);
    }
    if (!footer.isEmpty())
        painter.drawText(QRect(area.left() + 2, bar.bottom() + 4, area.width() - 4, footerHeight),
                         Qt::AlignLeft | Qt::AlignTop, footer);
}

QImage ColourBarImage(const COLOURS &colours, const QSize &size, int decimals, const QString &footer)
{
    // An empty size becomes one pixel by one, as a painter cannot open on a null image.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter painter(&image);
    PaintColourBar(painter, image.rect(), colours, decimals, footer);
    return image;
}

ColourBarView::ColourBarView(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(80, 120);
}

void ColourBarView::SetColours(const COLOURS &colours)
{
    colours_ = colours;
    hasColours_ = true;
    update();
}

void ColourBarView::SetFooter(const QString &footer)
{
    footer_ = footer;
    update();
}

void ColourBarView::SetMarker(float value)
{
    if (value == NullValue)
        return;
    marker_ = value;
    update();
}

void ColourBarView::SetDecimals(int decimals)
{
    decimals_ = decimals;
    update();
}

QImage ColourBarView::Image() const
{
    return ColourBarImage(hasColours_ ? colours_ : COLOURS(), size(), decimals_, footer_);
}

void ColourBarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintColourBar(painter, rect(), hasColours_ ? colours_ : COLOURS(), decimals_, footer_, marker_);
}
