#pragma once
// How the text panels of a status bar share its width: each keeps room for its whole text while the bar
// has it, and where the bar is short they give room back, in a set order, down to their designed least
// widths. The bar never asks the window for more than those.

#include <cstddef>
#include <utility>
#include <vector>

class QLabel;

// The width a label needs to show its whole text: the text in the label's own font, its frame, margin
// and indent.
int LabelTextWidth(const QLabel &label);

// The order in which the panels give way: the one written longest ago first, so that the newest texts
// show whole; panels not written yet keep the order they start in.
class PanelRecency {
public:
    explicit PanelRecency(std::vector<size_t> startOrder) : order_(std::move(startOrder)) {}
    void Written(size_t k);
    const std::vector<size_t> &GivingOrder() const { return order_; }

private:
    std::vector<size_t> order_;
};

// The least width of each panel: its needed width, but not below its designed least width. While the
// panels together ask for more than room, the panels in giving order first give up the room their
// texts leave empty, then the room their texts use down to their designed least widths. A panel not
// named in giving keeps what it has.
std::vector<int> SharedLeastWidths(const std::vector<int> &designedLeast, const std::vector<int> &needed,
                                   int room, const std::vector<size_t> &giving);
