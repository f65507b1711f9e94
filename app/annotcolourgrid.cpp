/*
 * Draws a palette of sixteen cells and keeps two chosen indices, one for each mouse button.
 * Painting and hit testing both take their geometry from CellRect, so a click lands on the cell
 * that was drawn there. Clicks and program calls go through the same two setters, which clamp the
 * index, schedule a repaint and emit Changed.
 */
#include "app/annotcolourgrid.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The lowest byte of a TColor is red, the reverse of the usual RGB notation: 0x000080 gives (128,
// 0, 0), maroon.
QColor AnnotQColor(TColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

AnnotColourGrid::AnnotColourGrid(QWidget *parent) : QWidget(parent)
{
    setToolTip(QStringLiteral("Left click for line colour, right click for fill colour"));
}

const std::array<TColor, 16> &AnnotColourGrid::Colours()
{
    // Black, maroon, green, olive, navy, purple, teal, grey, silver, red, lime, yellow, blue, fuchsia,
    // aqua, white (0x00BBGGRR).
    static const std::array<TColor, 16> colours = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                   0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                   0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return colours;
}

int AnnotColourGrid::IndexOf(TColor colour)
{
    const auto &c = Colours();
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i] == colour)
            return static_cast<int>(i);
    return 15;
}

void AnnotColourGrid::SetForegroundIndex(int index)
{
    // The clamp keeps ForegroundColor's unchecked array access in range. Changed is emitted even
    // when the index stays the same, so a slot must not set it again unconditionally.
    foreground_ = std::clamp(index, 0, 15);
    update();
    Q_EMIT Changed();
}

void AnnotColourGrid::SetBackgroundIndex(int index)
{
    background_ = std::clamp(index, 0, 15);
    update();
    Q_EMIT Changed();
}

QSize AnnotColourGrid::sizeHint() const
{
    return {8 * 22, 2 * 20};
}

QSize AnnotColourGrid::minimumSizeHint() const
{
    return {8 * 14, 2 * 14};
}

QRect AnnotColourGrid::CellRect(int index) const
{
    // Integer division leaves a strip outside the cells: a width of 180 gives cells of 22 and 4
    // spare pixels at the right, where CellAt returns -1.
    const int w = width() / 8, h = height() / 2;
    return {(index % 8) * w, (index / 8) * h, w, h};
}

int AnnotColourGrid::CellAt(QPoint p) const
{
    for (int i = 0; i < 16; ++i)
        if (CellRect(i).contains(p))
            return i;
    return -1;
}

void AnnotColourGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(std::max(7, height() / 2 - 8));
    painter.setFont(font);
    for (int i = 0; i < 16; ++i) {
        const QRect r = CellRect(i).adjusted(1, 1, -1, -1);
        const TColor c = Colours()[static_cast<size_t>(i)];
        painter.fillRect(r, AnnotQColor(c));
        painter.setPen(Qt::gray);
        // A one-pixel pen draws one pixel beyond the rectangle's right and bottom, hence the
        // reduced size.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        QString mark;
        if (i == foreground_)
            mark += QStringLiteral("FG");
        if (i == background_)
            mark += mark.isEmpty() ? QStringLiteral("BG") : QStringLiteral("/BG");
        if (mark.isEmpty())
            continue;
        // The mark in the colour that stands out from the cell.
        const int brightness = static_cast<int>((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF));
        // The channel sum runs from 0 to 765: red (255) gets white text, grey (384) black.
        painter.setPen(brightness > 380 ? Qt::black : Qt::white);
        painter.drawText(r, Qt::AlignCenter, mark);
    }
}

void AnnotColourGrid::mousePressEvent(QMouseEvent *event)
{
    const int cell = CellAt(event->position().toPoint());
    if (cell < 0)
        return;
    if (event->button() == Qt::LeftButton)
        SetForegroundIndex(cell);
    else if (event->button() == Qt::RightButton)
        SetBackgroundIndex(cell);
}
