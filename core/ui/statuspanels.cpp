#include "core/ui/statuspanels.h"

#include <QChar>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

int LabelTextWidth(const QLabel &label)
{
    const QFontMetrics metrics = label.fontMetrics();
    int indent = label.indent();
    // A framed label with no indent of its own sets its text in by half an 'x'.
    if (indent < 0)
        indent = label.frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    return metrics.horizontalAdvance(label.text()) + indent + 2 * (label.frameWidth() + label.margin());
}

void PanelRecency::Written(size_t k)
{
    const auto at = std::find(order_.begin(), order_.end(), k);
    if (at != order_.end())
        std::rotate(at, at + 1, order_.end());
    else
        order_.push_back(k);
}

std::vector<int> SharedLeastWidths(const std::vector<int> &designedLeast, const std::vector<int> &needed,
                                   int room, const std::vector<size_t> &giving)
{
    std::vector<int> least(designedLeast.size());
    const auto need = [&needed](size_t k) { return k < needed.size() ? needed[k] : 0; };
    int excess = -room;
    for (size_t k = 0; k < least.size(); ++k) {
        least[k] = std::max(designedLeast[k], need(k));
        excess += least[k];
    }
    // First the panels give up room their texts leave empty, below their designed least widths if need
    // be, so that no text is cut while another may be kept whole; only then room their texts use, down
    // to their designed least widths.
    for (const bool cutting : {false, true})
        for (const size_t k : giving) {
            if (k >= least.size())
                continue;
            const int floor = cutting ? designedLeast[k] : std::min(least[k], need(k));
            const int given = std::clamp(excess, 0, std::max(least[k] - floor, 0));
            least[k] -= given;
            excess -= given;
        }
    return least;
}
