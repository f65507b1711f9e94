#pragma once
// How the text panels of a status bar share its width: each keeps room for its whole text while the bar
// has it, and where the bar is short they give room back, in a set order: first the room their texts
// leave empty, then the panels whose texts may be shortened (paths, lists of names, messages) down to
// their designed least widths, showing an ellipsis and their whole text on hover, and only where that is
// not enough the other panels. The bar never asks the window for more than the designed least widths.

#include <cstddef>
#include <utility>
#include <vector>

class QBoxLayout;
class QFontMetrics;
class QLabel;
class QString;
class QWidget;

// The width a label needs to show a text whole: the text in the label's own font, its frame, margin and
// indent. Without a text, the label's own.
int LabelTextWidth(const QLabel &label);
int LabelTextWidth(const QLabel &label, const QString &text);

// The order in which the panels give way: the one written longest ago first, so that the newest texts
// show whole; panels not written yet keep the order they start in.
class PanelRecency {
public:
    explicit PanelRecency(std::vector<size_t> startOrder) : order_(std::move(startOrder)) {}
    void Written(size_t k);
    const std::vector<size_t> &GivingOrder() const { return order_; }
    // The order among the panels first..end of a row, by their places in that row.
    std::vector<size_t> GivingOrder(size_t first, size_t end) const;

private:
    std::vector<size_t> order_;
};

// The least width of each panel: its needed width, but not below its designed least width. While the
// panels together ask for more than room, the panels in giving order first give up the room their
// texts leave empty, then the panels that may be shortened the room their texts use down to their
// shortest (`shortest`, by index: the width of the text shortened to its end; 0 where a panel's text is
// not shortened), and last every panel down to its designed least width. A panel not named in giving
// keeps what it has.
std::vector<int> SharedLeastWidths(const std::vector<int> &designedLeast, const std::vector<int> &needed,
                                   int room, const std::vector<size_t> &giving,
                                   const std::vector<int> &shortest = {});

// A panel of a row: its designed least width and the width its whole content needs; one that shows a
// name that may be shortened names its label and whole text. keeps: the width the panel keeps whatever
// its text (room for a control over it).
struct RowPanel {
    int designed = 0;
    int needed = 0;
    QLabel *name = nullptr;
    const QString *whole = nullptr;
    int keeps = 0;
};

// The panels' least widths in a row of room (SharedLeastWidths, giving by row place), with each name
// shown shortened to what its panel gets.
std::vector<int> FitPanelRow(const std::vector<RowPanel> &panels, int room,
                             const std::vector<size_t> &giving);

// The panels from one on in a second row, or back at the end of the first; each keeps its stretch.
void PlacePanelRows(QBoxLayout &first, QBoxLayout &second, const std::vector<QWidget *> &panels,
                    const std::vector<int> &stretch, size_t secondFrom, bool twoRows);

// The width of a text shortened as far as it goes: an ellipsis and its end. The text's own where that is
// no shorter.
int ShortestTextWidth(const QString &text, const QFontMetrics &metrics);

// A text shortened to a width: its start and its end kept (a path's file name, the last name of a list,
// a run's line), an ellipsis between them, never cut inside a number. The whole text where it fits.
QString ShortenedText(const QString &text, const QFontMetrics &metrics, int width);

// Shows a text on a status label, shortened to the room for the text when it needs more; the whole text
// is then the label's tooltip.
void ShowShortenedText(QLabel &label, const QString &whole, int textRoom);
