/*
 * Measures whether the texts and points shown by live widgets fit the room they have, and returns
 * a line of text for each that does not. Finder picks the measure by the widget's class and
 * gathers the cuts. CutTexts drives it through Visit, which switches tabs and stacked pages so
 * that texts on pages not showing at first are measured too, then puts the pages back. The chart
 * checks work without Finder, on pixel positions taken after a replot or from within a chart's
 * layout signal. Finder also counts the texts it measured, because an empty list of cuts means
 * nothing when no text was looked at.
 */
#include "tests/support/ui/textroom.h"

#include "core/ui/chartlib.h"
#include "core/ui/chartticks.h"
#include "core/ui/colouredpoints.h"
#include "platform/uitext.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The single ellipsis character; three full stops in a row do not count as a shortened text.
constexpr QChar Ellipsis(0x2026);

// The part of a widget, in its own coordinates, that can show on the screen: clipped by each parent up
// to its window. Inside a scroll area the user scrolls to the rest, so the clipping stops at its viewport.
QRect ShownRect(const QWidget &widget)
{
    QRect shown = widget.rect();
    for (const QWidget *parent = widget.isWindow() ? nullptr : widget.parentWidget(); parent != nullptr;
         parent = parent->isWindow() ? nullptr : parent->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        // A viewport is known by its parent being the scroll area that owns it. Leaving before the
        // clipping means that neither the viewport nor anything above it takes from the widget.
        if (area != nullptr && area->viewport() == parent)
            break;
        // The parent's rectangle in the widget's coordinates. A widget 120 wide at x 10 in a
        // parent 100 wide spans 0 to 119 while the parent spans -10 to 89, so 90 pixels show.
        shown &= QRect(widget.mapFrom(parent, QPoint(0, 0)), parent->size());
    }
    return shown;
}

// The width a text's longest line needs and the height of its lines; a button shows '&' before its
// shortcut letter as a line under it.
QSize Extent(const QFontMetrics &metrics, QString text, bool mnemonic)
{
    // Keeps the character after each '&': "&Save" is measured as "Save", and "&&" as the one '&'
    // that is drawn.
    if (mnemonic)
        text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The last line counts with its height only, as no line follows to be spaced from. Three lines
    // with a spacing of 17 and a height of 16 need 2 * 17 + 16 = 50.
    return {widest, metrics.lineSpacing() * (static_cast<int>(lines.size()) - 1) + metrics.height()};
}

std::string Name(const QObject &object)
{
    // Widgets without an object name go by their class name, so that a cut can still be traced to
    // a kind of widget.
    const QString name = object.objectName();
    return (name.isEmpty() ? QString::fromLatin1(object.metaObject()->className()) : name).toStdString();
}

// Gathers the cuts of the widgets passed to Widget(), which hands each to the method for its
// class. It keeps no widget between calls, only the texts of the cuts and the count, so one Finder
// can serve a whole window or a single label.
class Finder {
public:
    std::vector<std::string> cuts;
    int checked = 0; // texts measured, cut or whole

    // A text laid out `need` pixels wide and `high` pixels high in `room` (the widget's coordinates) by
    // `align`: cut when the room is too narrow or too low, or the screen shows less of the widget than
    // the text takes.
    void Text(const QWidget &widget, const QString &text, int need, int high, const QRect &room,
              Qt::Alignment align, const std::string &what = {})
    {
        ++checked;
        // Without a vertical flag alignedRect would put the text at the top of the room and
        // misjudge which rows a parent clips.
        if (!(align & Qt::AlignVertical_Mask))
            align |= Qt::AlignVCenter;
        // Where the text would lie, even if larger than the room: 120 pixels centred in a room
        // from 0 to 99 lie from -10 to 109, which the tests against the shown part then see.
        const QRect laid = QStyle::alignedRect(widget.layoutDirection(),
                                               align & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask),
                                               QSize(need, high), room);
        const QRect shown = ShownRect(widget);
        // An advance ends in the glyph's blank side bearing, and a line's height holds the leading below
        // its lowest glyph: a parent's edge may take that one pixel.
        const bool narrow =
            need > room.width() || laid.left() < shown.left() - 1 || laid.right() > shown.right() + 1;
        // The height is also given one pixel against the room itself, which the width is not: 17
        // high in a room of 16 passes, 101 wide in a room of 100 is cut.
        const bool low =
            high > room.height() + 1 || laid.top() < shown.top() - 1 || laid.bottom() > shown.bottom() + 1;
        // A text is reported once, with its width first; its height is named only when the width
        // fits. A widget wholly clipped away counts as too narrow.
        if (shown.isEmpty() || narrow) {
            // The overlap of the room and the shown part. The right edge of a QRect is its last
            // pixel, hence the 1: a room from 0 to 99 with 0 to 79 shown has 80. Without overlap
            // it is zero or less, which Add() writes as 0.
            const int has = std::min(room.right(), shown.right()) - std::max(room.left(), shown.left()) + 1;
            Add(widget, text, need, has, what);
        } else if (low) {
            const int has = std::min(room.bottom(), shown.bottom()) - std::max(room.top(), shown.top()) + 1;
            Add(widget, text, high, has, what + " (in height)");
        }
    }

    void Add(const QObject &widget, const QString &text, int need, int has, const std::string &what = {})
    {
        cuts.push_back(Name(widget) + what + " \"" + text.toStdString() + "\" needs " + std::to_string(need) +
                       " px, has " + std::to_string(std::max(has, 0)));
    }

    void Label(const QLabel &label)
    {
        const QString text = label.text();
        if (text.isEmpty())
            return;
        // A shortened text fits by design, so measuring it would find nothing; it is a cut when no
        // tooltip is there to give the rest. The text as shown is still measured below.
        if (text.contains(Ellipsis) && label.toolTip().isEmpty())
            cuts.push_back(Name(label) + " \"" + text.toStdString() +
                           "\" shortened without its whole text on hover");
        // A wrapped label gives way in width by adding rows, so only the height those rows need is
        // compared. WrappedLinesCut() looks for single lines that are still too wide.
        if (label.wordWrap()) {
            ++checked;
            if (label.heightForWidth(label.width()) > label.height())
                Add(label, text, label.heightForWidth(label.width()), label.height(), " (rows, in height)");
            return;
        }
        const auto [room, need] = LabelRoom(label);
        Text(label, text, need.width(), need.height(), room, label.alignment());
    }

    void Button(const QAbstractButton &button)
    {
        const QString text = button.text();
        if (text.isEmpty())
            return;
        const QStyle &style = *button.style();
        if (qobject_cast<const QToolButton *>(&button) != nullptr) {
            // A button that shows only its icon hides its text, so there is nothing to cut. For
            // the others the size hint already holds the icon and the style's margins, so the
            // width is compared with the whole button and not with an inner rectangle.
            if (static_cast<const QToolButton &>(button).toolButtonStyle() != Qt::ToolButtonIconOnly)
                Text(button, text, button.sizeHint().width(),
                     Extent(button.fontMetrics(), text, true).height(), button.rect(), Qt::AlignHCenter);
            return;
        }
        // The style works out the contents rectangle from this option, so it must carry the
        // button's own size, state, text and icon.
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = text;
        option.icon = button.icon();
        option.iconSize = button.iconSize();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        Qt::Alignment align = Qt::AlignHCenter;
        QSize need = Extent(button.fontMetrics(), text, true);
        // The box or circle beside the text needs its own height.
        if (qobject_cast<const QCheckBox *>(&button) != nullptr) {
            contents = QStyle::SE_CheckBoxContents;
            align = Qt::AlignLeft;
            need.setHeight(
                std::max(need.height(), style.pixelMetric(QStyle::PM_IndicatorHeight, &option, &button)));
        } else if (qobject_cast<const QRadioButton *>(&button) != nullptr) {
            contents = QStyle::SE_RadioButtonContents;
            align = Qt::AlignLeft;
            need.setHeight(std::max(
                need.height(), style.pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, &button)));
        }
        // The icon stands beside the text with a gap of 4 pixels: a text 60 wide with an icon of
        // 16 needs 80, and the taller of the two sets the height.
        if (!button.icon().isNull())
            need = QSize(need.width() + button.iconSize().width() + 4,
                         std::max(need.height(), button.iconSize().height()));
        Text(button, text, need.width(), need.height(), style.subElementRect(contents, &option, &button),
             align);
    }

    void Picker(const QComboBox &box)
    {
        // An editable box shows its text in a line edit of its own, which the search through the
        // child widgets finds and Edit() measures.
        if (box.isEditable() || box.currentText().isEmpty())
            return;
        QStyleOptionComboBox option;
        option.initFrom(&box);
        option.editable = false;
        option.currentText = box.currentText();
        QRect room =
            box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
        // One pixel at each side of the style's edit field is not counted as room for the text.
        room.adjust(1, 0, -1, 0);
        // The icon of the chosen entry takes its width and a 4 pixel gap from the left of the
        // field.
        if (!box.itemIcon(box.currentIndex()).isNull())
            room.setLeft(room.left() + box.iconSize().width() + 4);
        Text(box, box.currentText(), box.fontMetrics().horizontalAdvance(box.currentText()),
             box.fontMetrics().height(), room, Qt::AlignLeft);
    }

    void Edit(const QLineEdit &edit)
    {
        const QString text = edit.displayText();
        // A tooltip that repeats the whole text makes a cut one harmless, as the user can read it
        // by hovering.
        if (text.isEmpty() || edit.toolTip() == edit.text())
            return;
        // A path in an edit gives way as a path does: the edit shows its end, the file's name, and
        // scrolls to the rest.
        if (const qsizetype name = text.lastIndexOf(QLatin1Char('/')) + 1;
            name > 0 && edit.echoMode() == QLineEdit::Normal && edit.cursorPosition() == text.size()) {
            Text(edit, text, edit.fontMetrics().horizontalAdvance(text.mid(name)),
                 edit.fontMetrics().height(), EditRoom(edit), Qt::AlignRight);
            return;
        }
        Text(edit, text, edit.fontMetrics().horizontalAdvance(text), edit.fontMetrics().height(),
             EditRoom(edit), edit.alignment());
    }

    static QRect EditRoom(const QLineEdit &edit)
    {
        QStyleOptionFrame option;
        option.initFrom(&edit);
        // The style sets the contents in by this line width, so an edit without a frame must pass
        // 0 or its room would come out too small.
        option.lineWidth =
            edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
        const QMargins margins = edit.textMargins();
        // The edit keeps two pixels of its own beside its text.
        return edit.style()
            ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
            .adjusted(margins.left() + 2, 0, -margins.right() - 2, 0);
    }

    void Items(const QAbstractItemView &view)
    {
        const QAbstractItemModel *model = view.model();
        if (model == nullptr)
            return;
        const QRect viewport = view.viewport()->rect();
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.font = view.font();
        // Measures one cell. Only cells that reach into the viewport count, since the others are
        // not on show; a cell partly scrolled out is judged by its full rectangle.
        const auto item = [&](const QModelIndex &index) {
            const QRect rect = view.visualRect(index);
            if (!rect.intersects(viewport))
                return;
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                return;
            ++checked;
            const QVariant font = index.data(Qt::FontRole);
            // A model may give an item a font of its own, for instance a larger one, which then
            // decides the height instead of the view's font.
            const int high = QFontMetrics(font.isValid() ? font.value<QFont>() : view.font()).height();
            if (high > rect.height() + 1)
                Add(view, text, high, rect.height(), " item (in height)");
            // A tooltip with the whole text excuses a cell that is too narrow, but not one too
            // low, which is why the height is tested first.
            if (index.data(Qt::ToolTipRole).toString() == text)
                return;
            // The delegate's size hint is used rather than the bare text width, so that whatever
            // the delegate adds around the text counts too.
            option.rect = rect;
            const int need = view.itemDelegateForIndex(index)->sizeHint(option, index).width();
            if (need > rect.width())
                Add(view, text, need, rect.width(), " item");
        };
        const QModelIndex root = view.rootIndex();
        if (const auto *table = qobject_cast<const QTableView *>(&view)) {
            // rowAt() and columnAt() give -1 where the cells end before the viewport does; the
            // loops then run to the model's last row or column. In an empty table that last row is
            // 0 - 1 = -1, so the loop from 0 does not start.
            const int lastRow = table->rowAt(viewport.bottom()),
                      lastColumn = table->columnAt(viewport.right());
            for (int row = std::max(table->rowAt(0), 0);
                 row <= (lastRow < 0 ? model->rowCount(root) - 1 : lastRow); ++row)
                for (int column = std::max(table->columnAt(0), 0);
                     column <= (lastColumn < 0 ? model->columnCount(root) - 1 : lastColumn); ++column)
                    if (!table->isRowHidden(row) && !table->isColumnHidden(column))
                        item(model->index(row, column, root));
        } else if (const auto *tree = qobject_cast<const QTreeView *>(&view)) {
            // Walks the rows as they are laid out, from the one at the top of the viewport down to
            // its lower edge; indexBelow() enters expanded branches and passes over collapsed
            // ones. An empty tree gives an invalid index at once.
            for (QModelIndex index = tree->indexAt(QPoint(1, 1));
                 index.isValid() && tree->visualRect(index).top() <= viewport.bottom();
                 index = tree->indexBelow(index))
                for (int column = 0; column < model->columnCount(index.parent()); ++column)
                    if (!tree->isColumnHidden(column))
                        item(index.siblingAtColumn(column));
        } else if (const auto *list = qobject_cast<const QListView *>(&view)) {
            // Rows are tried from the first and item() drops those out of view. The bound of 10000
            // keeps a very long list from taking the test's time, so rows beyond it are not
            // measured.
            for (int row = 0; row < std::min(model->rowCount(root), 10000); ++row)
                if (!list->isRowHidden(row))
                    item(model->index(row, list->modelColumn(), root));
        }
    }

    void Header(const QHeaderView &header)
    {
        const QAbstractItemModel *model = header.model();
        if (model == nullptr)
            return;
        const bool across = header.orientation() == Qt::Horizontal;
        const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
        for (int visual = 0; visual < header.count(); ++visual) {
            // Sections may have been moved by the user, so the place in the header is turned into
            // the model's section number before the model is asked.
            const int section = header.logicalIndex(visual);
            const int at = header.sectionViewportPosition(section);
            // Skips sections scrolled out at either end: one at -80 with a size of 80 ends at 0
            // and shows nothing.
            if (header.isSectionHidden(section) || at >= (across ? header.width() : header.height()) ||
                at + header.sectionSize(section) <= 0)
                continue;
            const QString text = model->headerData(section, header.orientation(), Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            ++checked;
            const int high = header.fontMetrics().height();
            // A section's size runs along the header, so it is the width of a column's heading but
            // the height of a row's. The room for the text's height and, below, for its width swap
            // accordingly.
            const int room = across ? header.height() : header.sectionSize(section);
            if (high > room + 1)
                Add(header, text, high, room, " section (in height)");
            if (model->headerData(section, header.orientation(), Qt::ToolTipRole).toString() == text)
                continue;
            int need = header.fontMetrics().horizontalAdvance(text) + 2 * margin;
            // The sorted column also draws its arrow, set off by one more margin. A text of 50
            // with margins of 4 needs 58, and with an arrow of 10 it needs 72.
            if (header.isSortIndicatorShown() && header.sortIndicatorSection() == section)
                need += header.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header) + margin;
            const int has = across ? header.sectionSize(section) : header.width();
            if (need > has)
                Add(header, text, need, has, " section");
        }
    }

    void Widget(const QWidget &widget)
    {
        // The header must be tried before the item view: QHeaderView is itself a
        // QAbstractItemView, and Items() would look at cells instead of headings. Widgets of other
        // classes are passed over and do not raise the count.
        if (const auto *label = qobject_cast<const QLabel *>(&widget))
            Label(*label);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
            Button(*button);
        else if (const auto *box = qobject_cast<const QComboBox *>(&widget))
            Picker(*box);
        else if (const auto *edit = qobject_cast<const QLineEdit *>(&widget))
            Edit(*edit);
        else if (const auto *header = qobject_cast<const QHeaderView *>(&widget))
            Header(*header);
        else if (const auto *view = qobject_cast<const QAbstractItemView *>(&widget))
            Items(*view);
    }

    // The room a label has for its text and the size the text takes when not wrapped.
    // WrappedLinesCut() uses the same room, so both checks agree on the label's margins and
    // indent.
    static std::pair<QRect, QSize> LabelRoom(const QLabel &label)
    {
        // As the label lays its text out: inside its margin, set in on its aligned side by its indent.
        QRect room =
            label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
        const QFontMetrics metrics = label.fontMetrics();
        int indent = label.indent();
        // A negative indent leaves the choice to the label: half the width of an 'x' when it has a
        // frame, otherwise none.
        if (indent < 0)
            indent = label.frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
        // Mirrors the alignment for right-to-left layouts, so that the indent is taken from the
        // side the text really stands on.
        const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        const QString text = label.text();
        QSize need;
        // Markup must be laid out as a document, or its tags would be measured as text. In
        // automatic mode Qt's own guess decides, as it does for the label.
        if (label.textFormat() == Qt::RichText ||
            (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            QTextDocument document;
            // A document has a margin by default, which would add to both sizes.
            document.setDocumentMargin(0);
            document.setDefaultFont(label.font());
            document.setHtml(text);
            const int wide = static_cast<int>(std::ceil(document.idealWidth()));
            // The height is right only once the width is set. Rounding the ideal width up keeps
            // the longest line from wrapping for a fraction of a pixel and adding a row.
            document.setTextWidth(wide);
            need = QSize(wide, static_cast<int>(std::ceil(document.size().height())));
        } else {
            need = Extent(metrics, text, false);
        }
        return {room, need};
    }
};

// A widget that shows pages one at a time, as the user switches them.
struct Pages {
    // The functions below hold this widget as a plain pointer, so none may be called once it is
    // deleted; Visit() guards for that.
    QWidget *widget = nullptr;
    int count = 0;
    std::function<int()> current;
    std::function<void(int)> show;
    // Whether the user can switch to the page; a disabled tab is not visited.
    std::function<bool(int)> open;
    std::function<QString(int)> name;
};

// Tells whether a widget switches pages, and gives tab widgets, stacks and bare tab bars one set
// of functions so that Visit() need not know the class. Other widgets give nothing.
std::optional<Pages> PagesOf(QWidget *widget)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(widget))
        return Pages{widget,
                     tabs->count(),
                     [tabs] { return tabs->currentIndex(); },
                     [tabs](int i) { tabs->setCurrentIndex(i); },
                     [tabs](int i) { return tabs->isTabEnabled(i); },
                     [tabs](int i) { return tabs->tabText(i); }};
    // A tab widget holds a stack and a tab bar of its own. Both are left out here and below, or
    // the same pages would be visited again through its parts.
    if (auto *stack = qobject_cast<QStackedWidget *>(widget);
        stack && !qobject_cast<QTabWidget *>(stack->parentWidget()))
        return Pages{widget,
                     stack->count(),
                     [stack] { return stack->currentIndex(); },
                     [stack](int i) { stack->setCurrentIndex(i); },
                     [](int) { return true; },
                     [stack](int i) { return stack->widget(i)->objectName(); }};
    if (auto *bar = qobject_cast<QTabBar *>(widget); bar && !qobject_cast<QTabWidget *>(bar->parentWidget()))
        return Pages{widget,
                     bar->count(),
                     [bar] { return bar->currentIndex(); },
                     [bar](int i) { bar->setCurrentIndex(i); },
                     [bar](int i) { return bar->isTabEnabled(i); },
                     [bar](int i) { return bar->tabText(i); }};
    return std::nullopt;
}

// What the visits of a window's pages found: each cut once, and how many texts they measured.
struct Visits {
    // Shared by the whole recursion, so that a switcher is driven once and not again from inside
    // the pages of another.
    std::set<QWidget *> visited;
    // Cuts without the page names before them: a text outside the pages shows on each of them, but
    // is listed only for the first.
    std::set<std::string> seen;
    std::vector<std::string> cuts;
    int checked = 0;
};

// Shows each page of the first switcher not yet visited and visits the window again on each, so that a
// cut is named with the pages it shows on; with every switcher visited, collects what shows. A page
// may show no text (a chart's): the window as a whole must show some.
void Visit(QWidget &window, const std::string &path, Visits &visits)
{
    std::set<QWidget *> &visited = visits.visited;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // A switcher on a page not showing is passed over for now; the visit made while its page
        // shows finds it.
        if (!widget->isVisible() || visited.count(widget) != 0)
            continue;
        const std::optional<Pages> pages = PagesOf(widget);
        if (!pages || pages->count < 2)
            continue;
        // Marked before its pages are shown, or the visit inside would take it up again without
        // end. Marks stay, so switchers side by side are not tried in every combination: two of 3
        // pages each, both in view throughout, take 3 + 1 + 1 = 5 looks and not 9.
        visited.insert(widget);
        // Showing a page may make or remove widgets: the list is not used after this.
        const QPointer<QWidget> guard(widget);
        const int was = pages->current();
        for (int i = 0; i < pages->count && guard; ++i) {
            if (!pages->open(i))
                continue;
            pages->show(i);
            // Lets the new page be laid out; before that its widgets may still have old sizes.
            QApplication::processEvents();
            // The page's name goes before the cuts found on it, without its shortcut mark: a tab
            // "&Data" gives "Data: ", and a switcher inside it adds its own name after that.
            Visit(window, path + pages->name(i).remove(QLatin1Char('&')).toStdString() + ": ", visits);
        }
        // Puts back the page that showed before, so that the rest of the sweep and the test find
        // the window as it was.
        if (guard) {
            pages->show(was);
            QApplication::processEvents();
        }
        // The visits inside have measured what shows with each page, so measuring again here would
        // only repeat it.
        return;
    }
    Finder finder;
    for (const QWidget *widget : window.findChildren<QWidget *>())
        if (widget->isVisible())
            finder.Widget(*widget);
    visits.checked += finder.checked;
    // insert() tells whether the cut is new, and only then is it listed, with the pages that led
    // to it.
    for (const std::string &cut : finder.cuts)
        if (visits.seen.insert(cut).second)
            visits.cuts.push_back(path + cut);
}

// What a check says of a window that shows no text at all: a sweep that checks nothing proves nothing.
std::string NothingShown(const QWidget &root)
{
    return Name(root) + ": no text shows, so nothing was checked";
}

} // namespace

// Looks only at what shows now and switches no page. The root itself is not measured, only the
// widgets inside it.
std::vector<std::string> CutTextsShown(const QWidget &root)
{
    Finder finder;
    for (const QWidget *widget : root.findChildren<QWidget *>())
        if (widget->isVisible())
            finder.Widget(*widget);
    if (finder.checked == 0)
        finder.cuts.push_back(NothingShown(root));
    return finder.cuts;
}

std::vector<std::string> CutTexts(QWidget &window)
{
    // Pending layout work is done first, so that the first look sees final sizes.
    QApplication::processEvents();
    Visits visits;
    Visit(window, "", visits);
    if (visits.checked == 0)
        visits.cuts.push_back(NothingShown(window));
    return visits.cuts;
}

// Empty when the screen is at least 1366 x 768, otherwise the reason with the way to run the
// tests. Both sides must reach: 1920 x 700 is refused for its height.
std::string SmallScreenMissing()
{
    const QSize screen = QApplication::primaryScreen()->size();
    if (screen.width() >= 1366 && screen.height() >= 768)
        return {};
    return "the screen is " + std::to_string(screen.width()) + " x " + std::to_string(screen.height()) +
           "; run with QT_QPA_PLATFORM=offscreen:configfile=" KORVEL_SOURCE_DIR
           "/tests/support/screen_1366x768.json (as CTest does)";
}

std::vector<std::string> CutTextsAndSymbols(QWidget &window)
{
    std::vector<std::string> cuts = CutTexts(window);
    // By now the pages are back as they were, so this covers the charts in view at that point and
    // not those on other pages.
    for (QCustomPlot *plot : window.findChildren<QCustomPlot *>()) {
        if (!plot->isVisible())
            continue;
        for (int g = 0; g < plot->graphCount(); ++g) {
            QCPGraph &graph = *plot->graph(g);
            // A graph without data would be reported as having no point, and one drawn as a bare
            // line has no symbols to cut, so both are left out here.
            if (graph.visible() && !graph.data()->isEmpty() && !graph.scatterStyle().isNone())
                for (const std::string &point : PointsOutside(graph))
                    cuts.push_back(Name(*plot) + " " + point);
        }
    }
    return cuts;
}

// Puts the one label through the same measure as a sweep, whether or not it is visible. An empty
// label has nothing to cut and counts as whole.
bool ShowsWhole(const QLabel &label)
{
    Finder finder;
    finder.Label(label);
    return finder.cuts.empty();
}

// Shortened properly means three things: an ellipsis shows, the tooltip holds the whole text, and
// the last part after a slash or blank is kept. For "/data/run/a.txt" the label must end in
// "a.txt". With neither slash nor blank, npos + 1 is 0 and the whole text would have to stand at
// the end.
bool ShowsShortened(const QLabel &label, const std::string &whole)
{
    const QString shown = label.text();
    return shown.contains(Ellipsis) && label.toolTip() == ToUi(whole) &&
           shown.endsWith(ToUi(whole.substr(whole.find_last_of("/ ") + 1)));
}

std::vector<std::string> PointsOutside(QCPAbstractPlottable &plottable, double symbolWidth,
                                       double symbolHeight)
{
    QCPPlottableInterface1D *data = plottable.interface1D();
    // A plot without points gives a line instead of an empty list, so that a test cannot pass on a
    // chart that drew nothing.
    if (data == nullptr || data->dataCount() == 0)
        return {Name(plottable) + ": no point plotted"};
    // Brings the axis rectangle and the pixel positions up to date with the present ranges and
    // size.
    plottable.parentPlot()->replot();
    const QRect area = plottable.keyAxis()->axisRect()->rect();
    const double halfWidth = symbolWidth / 2, halfHeight = symbolHeight / 2;
    std::vector<std::string> outside;
    for (int i = 0; i < data->dataCount(); ++i) {
        const double key = data->dataMainKey(i), value = data->dataMainValue(i);
        if (std::isnan(key) || std::isnan(value))
            continue; // a gap in the line, not a point
        double x = 0, y = 0;
        plottable.coordsToPixels(key, value, x, y);
        // Written as "not wholly inside", so that a position that is not a number, for which each
        // comparison is false, is reported too. A symbol 8 wide at x 53 reaches to 49 and is
        // outside an area that starts at 50.
        if (!(x - halfWidth >= area.left() && x + halfWidth <= area.right() && y - halfHeight >= area.top() &&
              y + halfHeight <= area.bottom()))
            outside.push_back(Name(plottable) + " point " + std::to_string(i) + " at (" + std::to_string(x) +
                              ", " + std::to_string(y) + ") with half size " + std::to_string(halfWidth) +
                              " x " + std::to_string(halfHeight) + " in the plot area from (" +
                              std::to_string(area.left()) + ", " + std::to_string(area.top()) + ") to (" +
                              std::to_string(area.right()) + ", " + std::to_string(area.bottom()) + ")");
    }
    return outside;
}

std::vector<std::string> PointsOutside(QCPGraph &graph)
{
    // Without a symbol the size is 0, and only the middle of each point must lie in the plot area.
    const double size = graph.scatterStyle().isNone() ? 0 : graph.scatterStyle().size();
    return PointsOutside(graph, size, size);
}

std::vector<std::string> PointsOutside(ColouredPoints &points)
{
    return PointsOutside(points, points.PointWidth(), points.PointHeight());
}

std::string Lines(const std::vector<std::string> &lines)
{
    std::string all;
    for (const std::string &line : lines)
        all += line + "\n";
    return all;
}

// Finds what the height check of wrapped labels cannot: a word with no place to break runs past
// the side while the rows still fit in height. Marked-up texts are left out, as the layout used
// here would take their tags for words.
std::vector<std::string> WrappedLinesCut(const QWidget &root)
{
    std::vector<std::string> cuts;
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        const QString text = label->text();
        if (!label->isVisible() || !label->wordWrap() || text.isEmpty() || Qt::mightBeRichText(text))
            continue;
        const auto [room, need] = Finder::LabelRoom(*label);
        // Wrapped at blanks, or as the label's own text layout wraps (a label whose text can be selected
        // keeps one).
        const QTextDocument *document = label->findChild<QTextDocument *>();
        const QTextOption::WrapMode mode =
            document != nullptr ? document->defaultTextOption().wrapMode() : QTextOption::WordWrap;
        // A text layout handles one paragraph, so a text is split at its own line breaks first.
        for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, label->font());
            QTextOption option;
            option.setWrapMode(mode);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // The width must be set before the next line is made, because it decides where
                // this line ends and the next one starts.
                line.setLineWidth(room.width());
                // Rounded up, so that a line of 100.2 pixels counts as 101 and does not pass in a
                // room of 100.
                const int width = static_cast<int>(std::ceil(line.naturalTextWidth()));
                if (width > room.width())
                    cuts.push_back(Name(*label) + " line \"" +
                                   paragraph.mid(line.textStart(), line.textLength()).toStdString() +
                                   "\" needs " + std::to_string(width) + " px, has " +
                                   std::to_string(room.width()));
            }
            layout.endLayout();
        }
    }
    return cuts;
}

namespace {

// The tick labels of a chart as it is laid out now, in the room `chart`.
void AddTickLabelsCut(const QCustomPlot *plot, const QRect &chart, std::vector<std::string> &cuts)
{
    for (QCPAxisRect *rect : plot->axisRects())
        for (QCPAxis *axis : rect->axes()) {
            if (!axis->visible() || !axis->tickLabels())
                continue;
            const bool across = axis->orientation() == Qt::Horizontal;
            // Labels turned by a quarter run along the other direction. The extent along the axis
            // is thus the text's width for an upright label on a horizontal axis or a turned one
            // on a vertical axis, and its height in the other two cases; `across != turned` says
            // which.
            const bool turned = std::abs(axis->tickLabelRotation()) == 90;
            const QFontMetrics metrics(axis->tickLabelFont());
            const QVector<double> ticks = axis->tickVector();
            const QVector<QString> labels = axis->tickVectorLabels();
            struct Shown {
                double from, to;
                QString text;
            };
            std::vector<Shown> shown;
            for (qsizetype i = 0; i < std::min(ticks.size(), labels.size()); ++i) {
                // Ticks outside the axis range are not drawn, and blank labels have nothing to
                // collide with.
                if (labels[i].trimmed().isEmpty() || !axis->range().contains(ticks[i]))
                    continue;
                const QRect box =
                    metrics.boundingRect(QRect(), Qt::TextDontClip | Qt::AlignCenter, labels[i]);
                // The label is taken as centred on its tick: at pixel 200 with a width of 30 it
                // covers 185 to 215.
                const double at = axis->coordToPixel(ticks[i]),
                             half = (across != turned ? box.width() : box.height()) / 2.0;
                shown.push_back({at - half, at + half, labels[i]});
            }
            // Pixels on a vertical axis fall as values rise, and a range may be reversed. Sorting
            // by position lets the loop below compare each label with its neighbour only.
            std::sort(shown.begin(), shown.end(),
                      [](const Shown &a, const Shown &b) { return a.from < b.from; });
            const std::string name =
                Name(*plot) + " axis " + std::to_string(static_cast<int>(axis->axisType()));
            // Labels set end to end need at least a blank between them to read as two; labels
            // stacked above each other may touch. With a blank of 4, labels ending at 215 and
            // starting at 218 run together.
            const double gap = across != turned ? metrics.horizontalAdvance(QLatin1Char(' ')) : 0;
            for (size_t i = 1; i < shown.size(); ++i)
                if (shown[i - 1].to + gap > shown[i].from)
                    cuts.push_back(name + " tick labels \"" + shown[i - 1].text.toStdString() + "\" and \"" +
                                   shown[i].text.toStdString() + "\" run together (" +
                                   std::to_string(shown[i].from - shown[i - 1].to) + " px apart)");
            // Only the size of `chart` is used, with positions counted from 0, so a label may
            // leave the plot area but not the chart.
            const double end = across ? chart.width() : chart.height();
            for (const Shown &label : shown)
                if (label.from < 0 || label.to > end)
                    cuts.push_back(name + " tick label \"" + label.text.toStdString() +
                                   "\" reaches past the chart's edge");
        }
}

} // namespace

std::vector<std::string> TickLabelsCut(const QWidget &root)
{
    std::vector<std::string> cuts;
    for (QCustomPlot *plot : root.findChildren<QCustomPlot *>()) {
        if (!plot->isVisible())
            continue;
        // The ticks and their labels are made anew for the present size, or the check would judge
        // an earlier layout.
        plot->replot();
        AddTickLabelsCut(plot, plot->rect(), cuts);
    }
    return cuts;
}

std::vector<std::string> ChartTextsMeeting(const QWidget &root)
{
    std::vector<std::string> meeting;
    for (QCustomPlot *plot : root.findChildren<QCustomPlot *>()) {
        if (!plot->isVisible())
            continue;
        plot->replot();
        struct Text {
            std::string what;
            QRectF box;
        };
        // All tick labels and titles of one chart, each with its box in the chart's pixels, so
        // that labels of different axes and titles can be compared with one another.
        std::vector<Text> texts;
        for (QCPAxisRect *rect : plot->axisRects())
            for (QCPAxis *axis : rect->axes())
                if (axis->visible() && axis->tickLabels())
                    for (const QRectF &box : TickLabelBoxes(*axis))
                        texts.push_back({"axis " + std::to_string(static_cast<int>(axis->axisType())), box});
        for (int i = 0; i < plot->plotLayout()->elementCount(); ++i)
            if (const auto *title = qobject_cast<QCPTextElement *>(plot->plotLayout()->elementAt(i));
                title != nullptr && title->visible() && !title->text().isEmpty())
                texts.push_back({"title \"" + title->text().toStdString() + "\"",
                                 QFontMetricsF(title->font())
                                     .boundingRect(QRectF(title->rect()), Qt::AlignCenter, title->text())});
        const QRectF chart = plot->rect();
        const auto name = [&](const Text &t) {
            return Name(*plot) + " " + t.what + " at " + std::to_string(static_cast<int>(t.box.x())) + "," +
                   std::to_string(static_cast<int>(t.box.y()));
        };
        for (size_t i = 0; i < texts.size(); ++i) {
            // A pixel of rounding aside.
            if (!chart.adjusted(-1, -1, 1, 1).contains(texts[i].box))
                meeting.push_back(name(texts[i]) + " reaches past the chart's edge");
            // Labels of one axis share the same `what` and are not compared here;
            // AddTickLabelsCut() looks at those. Each box is drawn in by a pixel per side, so an
            // overlap of 2 pixels passes and one of 3 is reported.
            for (size_t j = i + 1; j < texts.size(); ++j)
                if (texts[i].what != texts[j].what &&
                    texts[i].box.adjusted(1, 1, -1, -1).intersects(texts[j].box.adjusted(1, 1, -1, -1)))
                    meeting.push_back(name(texts[i]) + " meets " + name(texts[j]));
        }
    }
    return meeting;
}

// Checks the tick labels in each layout that `draw` causes, rather than in one asked for here.
// This catches layouts that exist only for a moment, such as a chart drawn at another size into a
// picture.
std::vector<std::string> TickLabelsCutAsDrawn(const std::vector<QCustomPlot *> &charts,
                                              const std::function<void()> &draw, int *drawn)
{
    std::vector<std::string> cuts;
    std::vector<QMetaObject::Connection> watches;
    int layouts = 0;
    for (QCustomPlot *plot : charts)
        if (plot != nullptr)
            // Connected last, so it sees the layout every earlier handler of the chart settled on.
            watches.push_back(
                QObject::connect(plot, &QCustomPlot::afterLayout, plot, [plot, &cuts, &layouts] {
                    // The viewport is the room of the layout under way, which differs from the
                    // widget's rectangle while the chart is drawn at another size. No replot is
                    // asked for here, as the chart is in the middle of one.
                    AddTickLabelsCut(plot, plot->viewport(), cuts);
                    ++layouts;
                }));
    draw();
    // The handlers refer to locals of this function, so they must be gone before it returns; a
    // later replot would otherwise write to them.
    for (const QMetaObject::Connection &watch : watches)
        QObject::disconnect(watch);
    // Lets the caller see that layouts took place; with 0 the empty list only says that nothing
    // was looked at.
    if (drawn != nullptr)
        *drawn = layouts;
    return cuts;
}
