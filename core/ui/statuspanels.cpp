#include "core/ui/statuspanels.h"

#include <QBoxLayout>
#include <QChar>
#include <QFontMetrics>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace {

const QChar Ellipsis(0x2026);

bool InNumber(const QString &text, qsizetype i)
{
    if (i < 0 || i >= text.size())
        return false;
    const QChar c = text[i];
    if (c.isDigit())
        return true;
    // A decimal point or an exponent's sign between digits.
    const bool digitBefore = i > 0 && text[i - 1].isDigit(),
               digitAfter = i + 1 < text.size() && text[i + 1].isDigit();
    return (c == QLatin1Char('.') && (digitBefore || digitAfter)) ||
           ((c == QLatin1Char('E') || c == QLatin1Char('e')) && digitBefore && digitAfter);
}

// A cut before position i leaves every number whole.
bool MayCutAt(const QString &text, qsizetype i)
{
    return !(InNumber(text, i - 1) && InNumber(text, i));
}

// Where the kept end starts: a path's file name with the separator in front of it, else the last word with
// the marks in front of it
// (" - 12", ": 10010").
qsizetype TailStart(const QString &text)
{
    const qsizetype slash = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        return slash;
    qsizetype start = text.lastIndexOf(QLatin1Char(' ')) + 1;
    while (start > 0 && !text[start - 1].isLetterOrNumber())
        --start;
    return start;
}

} // namespace

int LabelTextWidth(const QLabel &label)
{
    return LabelTextWidth(label, label.text());
}

int LabelTextWidth(const QLabel &label, const QString &text)
{
    const QFontMetrics metrics = label.fontMetrics();
    int indent = label.indent();
    // A framed label with no indent of its own sets its text in by half an 'x'.
    if (indent < 0)
        indent = label.frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    // The text's laid-out width, as the label measures itself: at times a pixel more than its advance.
    return metrics.size(0, text).width() + indent + 2 * (label.frameWidth() + label.margin());
}

void PanelRecency::Written(size_t k)
{
    const auto at = std::find(order_.begin(), order_.end(), k);
    if (at != order_.end())
        std::rotate(at, at + 1, order_.end());
    else
        order_.push_back(k);
}

std::vector<size_t> PanelRecency::GivingOrder(size_t first, size_t end) const
{
    std::vector<size_t> giving;
    for (const size_t k : order_)
        if (k >= first && k < end)
            giving.push_back(k - first);
    return giving;
}

std::vector<int> SharedLeastWidths(const std::vector<int> &designedLeast, const std::vector<int> &needed,
                                   int room, const std::vector<size_t> &giving,
                                   const std::vector<int> &shortest)
{
    std::vector<int> least(designedLeast.size());
    const auto need = [&needed](size_t k) { return k < needed.size() ? needed[k] : 0; };
    const auto shortestOf = [&shortest](size_t k) { return k < shortest.size() ? shortest[k] : 0; };
    int excess = -room;
    for (size_t k = 0; k < least.size(); ++k) {
        least[k] = std::max(designedLeast[k], need(k));
        excess += least[k];
    }
    // First the room texts leave empty, below the designed least widths if need be, so that no text is
    // shortened while another may be kept whole; then the texts that may be shortened, down to their
    // ends; only then every panel, which cuts texts.
    enum class Pass { Empty, Shorten, Cut };
    for (const Pass pass : {Pass::Empty, Pass::Shorten, Pass::Cut})
        for (const size_t k : giving) {
            if (k >= least.size() || (pass == Pass::Shorten && shortestOf(k) <= 0))
                continue;
            const int floor = pass == Pass::Empty     ? std::min(least[k], need(k))
                              : pass == Pass::Shorten ? std::min(least[k], shortestOf(k))
                                                      : designedLeast[k];
            const int given = std::clamp(excess, 0, std::max(least[k] - floor, 0));
            least[k] -= given;
            excess -= given;
        }
    return least;
}

std::vector<int> FitPanelRow(const std::vector<RowPanel> &panels, int room, const std::vector<size_t> &giving)
{
    std::vector<int> designed, needed, shortest, around;
    for (const RowPanel &p : panels) {
        designed.push_back(p.designed);
        needed.push_back(std::max(p.needed, p.keeps));
        // What the panel needs beside its name: frame, margins, other controls.
        around.push_back(p.name ? p.needed - p.name->fontMetrics().horizontalAdvance(*p.whole) : 0);
        shortest.push_back(
            p.name ? std::max(around.back() + ShortestTextWidth(*p.whole, p.name->fontMetrics()), p.keeps)
                   : 0);
    }
    const std::vector<int> least = SharedLeastWidths(designed, needed, room, giving, shortest);
    for (size_t i = 0; i < panels.size(); ++i)
        if (panels[i].name)
            ShowShortenedText(*panels[i].name, *panels[i].whole, least[i] - around[i]);
    return least;
}

void PlacePanelRows(QBoxLayout &first, QBoxLayout &second, const std::vector<QWidget *> &panels,
                    const std::vector<int> &stretch, size_t secondFrom, bool twoRows)
{
    for (size_t k = secondFrom; k < panels.size(); ++k) {
        const int at = static_cast<int>(k), weight = k < stretch.size() ? stretch[k] : 0;
        if (twoRows) {
            first.removeWidget(panels[k]);
            second.insertWidget(at - static_cast<int>(secondFrom), panels[k], weight);
        } else {
            second.removeWidget(panels[k]);
            first.insertWidget(at, panels[k], weight);
        }
    }
}

int ShortestTextWidth(const QString &text, const QFontMetrics &metrics)
{
    return std::min(metrics.horizontalAdvance(text),
                    metrics.horizontalAdvance(Ellipsis + text.mid(TailStart(text))));
}

QString ShortenedText(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const auto fits = [&](qsizetype head, qsizetype tail) {
        return metrics.horizontalAdvance(text.left(head) + Ellipsis + text.mid(tail)) <= width;
    };
    const qsizetype tail = TailStart(text);
    // As much of the start as fits beside the whole end; else as much of the end as fits alone.
    for (qsizetype head = tail; head >= 0; --head)
        if (MayCutAt(text, head) && fits(head, tail))
            return text.left(head) + Ellipsis + text.mid(tail);
    for (qsizetype from = tail + 1; from <= text.size(); ++from)
        if (MayCutAt(text, from) && fits(0, from))
            return Ellipsis + text.mid(from);
    return Ellipsis;
}

void ShowShortenedText(QLabel &label, const QString &whole, int textRoom)
{
    const QString shown = ShortenedText(whole, label.fontMetrics(), textRoom);
    if (label.text() != shown)
        label.setText(shown);
    const QString tip = shown == whole ? QString() : whole;
    if (label.toolTip() != tip)
        label.setToolTip(tip);
}
