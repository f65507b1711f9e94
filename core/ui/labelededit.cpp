/*
 * Works out the width a line edit needs for a given text, and joins a caption and an edit into one
 * widget that passes text, focus and size policy through to the edit. The edit holds the text
 * itself; its signals are relayed, and an event filter adds a double click signal.
 */
#include "core/ui/labelededit.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

int LineEditWidthFor(const QLineEdit &edit, const QString &text)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QMargins margins = edit.textMargins();
    // The edit keeps two pixels beside its text on each side, and one for the cursor after it.
    const int contents =
        edit.fontMetrics().horizontalAdvance(text) + 2 * 2 + 1 + margins.left() + margins.right();
    // The style's frame around the contents, as the edit lays its text out inside it.
    const QRect inner = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    // Only the difference of the two widths counts, so the edit's present size drops out where the
    // style's inset is fixed: 100 outside and 96 inside add 4, as 300 and 296 would.
    return contents + (edit.width() - inner.width());
}

void ShowWidest(QLineEdit &edit, const QString &widest)
{
    const int width = LineEditWidthFor(edit, widest);
    edit.setMinimumWidth(width);
    // A maximum below the new minimum would contradict it, so it is raised to match; a larger one
    // stays.
    if (edit.maximumWidth() < width)
        edit.setMaximumWidth(width);
}

LabeledEdit::LabeledEdit(QWidget *parent)
    : QWidget(parent), label_(new QLabel(this)), edit_(new QLineEdit(this)),
      layout_(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
    layout_->addWidget(label_);
    layout_->addWidget(edit_);
    // A mnemonic in the caption moves the focus to the edit, and the focus proxy does the same
    // when the whole control is given the focus.
    label_->setBuddy(edit_);
    setFocusProxy(edit_);
    setSizePolicy(edit_->sizePolicy());
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textChanged, this, &LabeledEdit::textChanged);
    connect(edit_, &QLineEdit::editingFinished, this, &LabeledEdit::editingFinished);
}

QString LabeledEdit::text() const
{
    return edit_->text();
}

void LabeledEdit::setText(const QString &text)
{
    edit_->setText(text);
}

QString LabeledEdit::caption() const
{
    return label_->text();
}

void LabeledEdit::setCaption(const QString &caption)
{
    label_->setText(caption);
}

void LabeledEdit::setWidestValue(const QString &widest)
{
    ShowWidest(*edit_, widest);
}

void LabeledEdit::setLabelPosition(LabelPosition position)
{
    position_ = position;
    // The label was added first, so it comes above or to the left in either direction.
    layout_->setDirection(position == LabelPosition::Above ? QBoxLayout::TopToBottom
                                                           : QBoxLayout::LeftToRight);
}

bool LabeledEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The signal goes out before the edit handles the event, which still reaches it afterwards.
    if (watched == edit_ && event->type() == QEvent::MouseButtonDblClick)
        Q_EMIT doubleClicked();
    return QWidget::eventFilter(watched, event);
}
