/*
 * Runs the row of controls above the sections: a combo box of line names, the current surface's
 * name and description, tool buttons and the log read-out. What the user does reaches the window
 * as signals, some straight from the controls and some through an event filter on them, while the
 * setters fill the controls without raising those signals. Keys and wheel turns made elsewhere can
 * be handed in and are replayed on the combo box. The combo box's Tag property is the shared state
 * that says whether a choice is held back.
 */
#include "app/linetoolbar.h"

#include "core/inlines.h"
#include "core/myutils_colour.h"
#include "platform/uitext.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

LineToolBar::LineToolBar(QWidget *parent) : QFrame(parent)
{
    setupUi(this);
    // activated and textEdited answer only to the user, so SetCurrentLine and ShowSurface can
    // change the controls from code without a signal going back to the window.
    connect(FilesComboBox, &QComboBox::activated, this, &LineToolBar::LineChosen);
    FilesComboBox->installEventFilter(this);
    LabelDHLogInfo->installEventFilter(this);
    LabelImageInterpColour2->installEventFilter(this);
    connect(EditInterpLayerDesc, &QLineEdit::textEdited, this, &LineToolBar::DescriptionEdited);
}

void LineToolBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    PlaceLogInfo();
}

// Adds up the widths to choose the row. Items without a widget, such as a spacer, and hidden
// controls take no part. With two controls of 300 and 200, a label of 150 and a spacing of 6 the
// row needs 300 + 200 + 150 + 2 * 6 = 662, so an inner width of 640 sends the label to the second
// row.
void LineToolBar::PlaceLogInfo()
{
    int row = 0;
    int shown = 0;
    for (int i = 0; i < toolBarLayout->count(); ++i) {
        const QWidget *item = toolBarLayout->itemAt(i)->widget();
        if (item && item != LabelDHLogInfo && !item->isHidden()) {
            row += std::max(item->minimumSize().width(), item->sizeHint().width());
            ++shown;
        }
    }
    row += LabelDHLogInfo->sizeHint().width() + toolBarLayout->spacing() * shown;
    const QMargins margins = toolBarRows->contentsMargins();
    const bool second = row > contentsRect().width() - margins.left() - margins.right();
    QBoxLayout *now = second ? toolBarSecondRow : toolBarLayout;
    if (now->indexOf(LabelDHLogInfo) >= 0)
        return;
    (second ? toolBarLayout : toolBarSecondRow)->removeWidget(LabelDHLogInfo);
    // In the first row before the tool buttons, as designed; alone at the start of the second.
    now->insertWidget(second ? 0 : toolBarLayout->indexOf(EditInterpLayerDesc) + 1, LabelDHLogInfo);
}

void ShowSurfaceLabel(QLabel *label, const std::string &name, uint32_t colour)
{
    label->setText(ToUi(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ToQColor(colour));
    palette.setColor(QPalette::Window, ToQColor(ContrastColour(colour)));
    label->setPalette(palette);
}

void LineToolBar::ShowSurface(const std::string &name, uint32_t colour, const std::string &description)
{
    ShowSurfaceLabel(LabelImageInterpColour2, name, colour);
    EditInterpLayerDesc->setText(ToUi(description));
}

bool LineToolBar::eventFilter(QObject *watched, QEvent *event)
{
    // The Tag is cleared before the combo box sees the key, so the choice that key makes is no
    // longer held.
    if (watched == FilesComboBox && event->type() == QEvent::KeyPress)
        FilesComboBoxKeyDown();
    // A double click also ends in a button release, so it raises LogLabelReleased as well.
    if (watched == LabelDHLogInfo && event->type() == QEvent::MouseButtonDblClick)
        Q_EMIT LogLabelDoubleClicked();
    if (watched == LabelDHLogInfo && event->type() == QEvent::MouseButtonRelease)
        Q_EMIT LogLabelReleased(static_cast<QMouseEvent *>(event)->button());
    if (watched == LabelImageInterpColour2 && event->type() == QEvent::MouseButtonRelease)
        Q_EMIT SurfaceNameReleased(static_cast<QMouseEvent *>(event)->button());
    return QFrame::eventFilter(watched, event);
}

bool LineToolBar::PassKeyToLines(const QKeyEvent &event)
{
    if (!FilesComboBox->isEnabled() || !isEnabled())
        return false;
    FilesComboBox->setFocus();
    // The copy passes through eventFilter too, so a key press handed on also clears the Tag.
    QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.text());
    QCoreApplication::sendEvent(FilesComboBox, &copy);
    return true;
}

void LineToolBar::PassWheelToLines(const QWheelEvent &event)
{
    if (!isEnabled())
        return;
    FilesComboBox->setFocus();
    // A wheel turn does not clear the Tag in eventFilter, so a held choice stays held.
    QWheelEvent copy(event.position(), event.globalPosition(), event.pixelDelta(), event.angleDelta(),
                     event.buttons(), Qt::NoModifier, event.phase(), event.inverted());
    QCoreApplication::sendEvent(FilesComboBox, &copy);
}

void LineToolBar::FilesComboBoxKeyDown()
{
    FilesComboBox->setProperty("Tag", 0);
}

bool LineToolBar::ChoiceHeld() const
{
    // A Tag that was never set reads as 0, which counts as not held.
    return FilesComboBox->property("Tag").toInt() == 1;
}

void LineToolBar::SetLines(const std::vector<std::string> &names)
{
    QStringList items;
    items.reserve(static_cast<int>(names.size()));
    for (const auto &name : names)
        items.append(ToUi(name));
    // The former choice goes with the old items; a caller that wants it back looks it up with Find
    // and sets it again.
    FilesComboBox->clear();
    FilesComboBox->addItems(items);
}

int LineToolBar::LineCount() const
{
    return FilesComboBox->count();
}

int LineToolBar::CurrentLine() const
{
    return FilesComboBox->currentIndex();
}

void LineToolBar::SetCurrentLine(int index)
{
    FilesComboBox->setCurrentIndex(index);
}

std::string LineToolBar::CurrentName() const
{
    return FromUi(FilesComboBox->currentText());
}

int LineToolBar::Find(const std::string &name) const
{
    return FilesComboBox->findText(ToUi(name), Qt::MatchExactly);
}

void LineToolBar::SetLineTotal(int lines)
{
    // Zero lines leave the bar as it is; nothing is disabled here.
    if (lines > 0)
        setEnabled(true);
}

std::string LineToolBar::SurfaceDescription() const
{
    return FromUi(EditInterpLayerDesc->text());
}

void LineToolBar::AddTools(const std::vector<QAction *> &tools)
{
    // Before the spacer that keeps the controls to the left.
    int at = toolBarLayout->count() - 1;
    for (QAction *tool : tools) {
        auto *button = new QToolButton(this);
        button->setDefaultAction(tool);
        button->setAutoRaise(true);
        // With six items, the spacer at 5, two tools go in at 5 and 6 and the spacer moves to 7,
        // so the tools keep their order.
        toolBarLayout->insertWidget(at++, button);
    }
}

void LineToolBar::SetLogInfo(const std::string &text)
{
    LabelDHLogInfo->setText(ToUi(text));
    PlaceLogInfo();
}
