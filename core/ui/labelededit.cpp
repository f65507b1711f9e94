#include "core/ui/labelededit.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

LabeledEdit::LabeledEdit(QWidget *parent)
    : QWidget(parent), label_(new QLabel(this)), edit_(new QLineEdit(this)),
      layout_(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
    layout_->addWidget(label_);
    layout_->addWidget(edit_);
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

void LabeledEdit::setLabelPosition(LabelPosition position)
{
    position_ = position;
    layout_->setDirection(position == LabelPosition::Above ? QBoxLayout::TopToBottom
                                                           : QBoxLayout::LeftToRight);
}

bool LabeledEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit_ && event->type() == QEvent::MouseButtonDblClick)
        Q_EMIT doubleClicked();
    return QWidget::eventFilter(watched, event);
}
