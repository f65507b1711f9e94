#include "platform/ui/messagetext.h"

#include "platform/ui/screenplacement.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// A label whose text wraps at its blanks and after a path's separators, and inside a word only where
// that word alone is wider than the label (a folder's long name): no character is put in, so a copy of
// the text is the text as written. A label sets its wrap mode again each time it lays its text out anew
// (after a change of font or style too), so the mode is set after each layout, before the label is
// measured or drawn.
class WrappingLabel final : public QLabel {
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override
    {
        const int high = QLabel::heightForWidth(width);
        return WrapAnywhereWhereNeeded() ? QLabel::heightForWidth(width) : high;
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::heightForWidth(std::max(1, width()));
        WrapAnywhereWhereNeeded();
        QLabel::paintEvent(event);
    }

private:
    // Whether the mode was set now.
    bool WrapAnywhereWhereNeeded() const
    {
        QTextDocument *document = findChild<QTextDocument *>();
        if (document == nullptr ||
            document->defaultTextOption().wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere)
            return false;
        QTextOption option = document->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document->setDefaultTextOption(option);
        return true;
    }
};

// The width of the text's longest line, unwrapped.
int NaturalWidth(const QLabel &label)
{
    const QFontMetricsF metrics(label.font());
    qreal widest = 0;
    for (const QString &line : label.text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QMargins margins = label.contentsMargins();
    return static_cast<int>(std::ceil(widest)) + 2 + margins.left() + margins.right() + 2 * label.margin();
}

int Spacing(const QLayout &layout, QStyle::PixelMetric metric)
{
    if (layout.spacing() >= 0)
        return layout.spacing();
    const QWidget *owner = layout.parentWidget();
    const int style = owner != nullptr ? owner->style()->pixelMetric(metric, nullptr, owner) : -1;
    return style >= 0 ? style : 6;
}

} // namespace

int CaptionWidth(const QString &caption)
{
    // The title bar shows the program's name after the caption, as Qt gives it to the window system.
    QString title = caption;
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !title.endsWith(program))
        title += (title.isEmpty() ? QString() : QStringLiteral(" \u2014 ")) + program;
    // Window managers set a title in a bold face about the program's size, beside the window's icon and
    // up to three buttons, each about as wide as the title bar is high, with room between them.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

MessageText::MessageText(QWidget &dialog, const QString &text, QWidget *beside)
    : dialog_(&dialog), beside_(beside), row_(new QWidget(&dialog)), area_(new QScrollArea(row_)),
      label_(new WrappingLabel(text))
{
    row_->setObjectName(QStringLiteral("MessageRow"));
    auto *row = new QHBoxLayout(row_);
    row->setContentsMargins(0, 0, 0, 0);
    if (beside != nullptr)
        row->addWidget(beside, 0, Qt::AlignTop);
    row->addWidget(area_, 1, Qt::AlignTop);
    label_->setObjectName(QStringLiteral("MessageText"));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Its own least width is its longest word's: a path wraps inside its names instead (as the label is
    // told at each fit), so the label takes the width of its room.
    label_->setMinimumWidth(1);
    // Selected with the mouse and copied; the buttons keep the keyboard.
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    area_->setObjectName(QStringLiteral("MessageArea"));
    area_->setFrameShape(QFrame::NoFrame);
    area_->setFocusPolicy(Qt::NoFocus);
    area_->setWidgetResizable(true);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setWidget(label_);
    area_->viewport()->setAutoFillBackground(false);
    label_->setAutoFillBackground(false);
}

void MessageText::Fit()
{
    if (dialog_->layout() == nullptr)
        return;
    const QLayout &layout = *dialog_->layout();
    // On the screen of the window it belongs to, framed as that window is until it has a frame itself.
    const QWidget *owner = dialog_->parentWidget() != nullptr ? dialog_->parentWidget()->window() : nullptr;
    if (owner != nullptr && !owner->isVisible())
        owner = nullptr;
    const QScreen *screen = owner != nullptr ? owner->screen() : dialog_->screen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    frame_ = FrameOf(dialog_);
    QMargins frame = frame_;
    if (frame.isNull() && owner != nullptr)
        frame = FrameOf(owner);
    const int mostWidth = available.width() - frame.left() - frame.right();
    const int mostHeight = available.height() - frame.top() - frame.bottom();

    // The rows above and below the text's, laid out one under another.
    const QMargins margins = layout.contentsMargins();
    int otherWidth = 0, otherHeight = margins.top() + margins.bottom(), rows = 0;
    for (int i = 0; i < layout.count(); ++i) {
        const QLayoutItem *item = layout.itemAt(i);
        if (item == nullptr || item->isEmpty())
            continue;
        ++rows;
        if (item->widget() == row_)
            continue;
        const QSize hint = item->sizeHint().expandedTo(item->minimumSize());
        otherWidth = std::max(otherWidth, hint.width());
        otherHeight += hint.height();
    }
    otherHeight += Spacing(layout, QStyle::PM_LayoutVerticalSpacing) * std::max(rows - 1, 0);
    const QWidget *beside = beside_ && !beside_->isHidden() ? beside_.data() : nullptr;
    const QSize besideSize = beside != nullptr ? beside->sizeHint() : QSize();
    const int aroundWidth =
        margins.left() + margins.right() +
        (beside != nullptr ? besideSize.width() + Spacing(*row_->layout(), QStyle::PM_LayoutHorizontalSpacing)
                           : 0);
    const int leastWidth =
        std::max(otherWidth + margins.left() + margins.right(), CaptionWidth(dialog_->windowTitle()));

    // As wide as the longest line up to the width a message takes before it wraps, or wider for what
    // else the dialog holds; never wider than the screen.
    const int natural = NaturalWidth(*label_);
    const auto widthFor = [&](int text) {
        return std::max(std::min(std::max(aroundWidth + text, leastWidth), mostWidth), aroundWidth + 1);
    };
    int width = widthFor(std::min(natural, std::min(available.width() / 2, 500)));
    int high = label_->heightForWidth(width - aroundWidth);
    // The room the text's row has on the screen: a text taller than that is shown as wide as the screen
    // lets it before it is scrolled.
    const int room = std::max(mostHeight - otherHeight, 3 * label_->fontMetrics().lineSpacing());
    if (std::max(high, besideSize.height()) > room && natural > width - aroundWidth) {
        width = widthFor(natural);
        high = label_->heightForWidth(width - aroundWidth);
    }
    const QSize text(width - aroundWidth, std::min(high, room));
    // A scroll area keeps a scroll bar it once showed while its text would fit without it: so it shows
    // one exactly where the text is scrolled.
    const Qt::ScrollBarPolicy bar = high > room ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (area_->verticalScrollBarPolicy() != bar)
        area_->setVerticalScrollBarPolicy(bar);
    if (area_->minimumSize() != text || area_->maximumSize() != text)
        area_->setFixedSize(text);
    const QSize size(width, otherHeight + std::max(text.height(), besideSize.height()));
    if (dialog_->minimumSize() != size || dialog_->maximumSize() != size)
        dialog_->setFixedSize(size);
}

void MessageText::Refit(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::Show:
    case QEvent::LayoutRequest:
    case QEvent::FontChange:
    case QEvent::StyleChange: Fit(); break;
    case QEvent::Move:
        if (FrameOf(dialog_) != frame_)
            Fit();
        break;
    default: break;
    }
}
