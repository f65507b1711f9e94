/*
 * Keeps two versions of the colour limits: the texts standing in the edits and the pair last
 * accepted. Typed() compares the two. The buttons, the lock and Enter all end in the Changed
 * signal with a Tag, and nothing is applied here. The accepted pair moves on only through
 * AcceptTyped, which SetTexts calls itself but a button press does not, so the owner has to call
 * it once it takes typed limits over.
 */
#include "app/colourrangepanel.h"

#include "core/myutils_convert.h"
#include "core/ui/numberedits.h"
#include "platform/interaction.h"
#include "platform/ui/screenplacement.h"
#include "platform/uitext.h"

#include <QKeyEvent>

ColourRangePanel::ColourRangePanel(QWidget *parent) : QFrame(parent)
{
    setupUi(this);
    hide();
    for (QPushButton *button : {ButtonResRangeOK, ButtonResRangeCancel, ButtonResRangeApply})
        connect(button, &QPushButton::clicked, this, [this, button] { ButtonResRangeClick(button); });
    // Connected to clicked, not toggled, so only the user's own tick reaches the handler and
    // SetLocked can set the box without applying a range.
    connect(CheckBoxDefaultRes, &QCheckBox::clicked, this, &ColourRangePanel::CheckBoxDefaultResClick);
    connect(ButtonResetResRange, &QPushButton::clicked, this, &ColourRangePanel::ResetClicked);
    connect(ButtonHideShowHistogram, &QPushButton::clicked, this, [this] {
        ButtonHideShowHistogramClick(parentWidget() ? parentWidget()->height() : height() + 10);
    });
    connect(ButtonInvertColour, &QPushButton::clicked, this, &ColourRangePanel::InvertClicked);
    connect(ButtonHistEq, &QPushButton::clicked, this, &ColourRangePanel::EqualiseClicked);
    // Empty, a limit is the central line's own.
    for (QLineEdit *edit : {MinResEdit, MaxResEdit})
        TakeRealNumbersOrNothing(edit);
    for (QObject *watched : {static_cast<QObject *>(MinResEdit), static_cast<QObject *>(MaxResEdit),
                             static_cast<QObject *>(LabelLogResistivity)})
        watched->installEventFilter(this);
    resize(width(), MinimumHeight);
}

bool ColourRangePanel::eventFilter(QObject *watched, QEvent *event)
{
    // The event is not consumed here; it falls through to the base class after the signal.
    if (watched == LabelLogResistivity && event->type() == QEvent::MouseButtonDblClick)
        Q_EMIT LogDoubleClicked();
    if ((watched == MinResEdit || watched == MaxResEdit) && event->type() == QEvent::KeyPress) {
        auto *edit = static_cast<QLineEdit *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter ends here, so neither the edit nor a parent of the panel handles it a second time.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            MinResEditKeyDown(edit, key);
            return true;
        }
        // The filter runs before the edit takes the key, so the limit still holds its old text
        // while LimitTyped is handled.
        MinResEditKeyDown(edit, key);
    }
    return QFrame::eventFilter(watched, event);
}

void ColourRangePanel::MinResEditKeyDown(QLineEdit *edit, int key)
{
    // Sent for every key pressed in a limit, even one that leaves the text as it is, such as an
    // arrow.
    Q_EMIT LimitTyped();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // The text is settled before the range is applied, so whoever handles Changed reads the
    // settled text.
    SettleNumber(edit);
    ButtonResRangeClick(ButtonResRangeApply);
    edit->selectAll();
}

void ColourRangePanel::ButtonResRangeClick(QPushButton *sender)
{
    if (!sender)
        return;
    // A button without a Tag property would read as 0 and so act as OK.
    const int tag = sender->property("Tag").toInt();
    // Unlocked, every drawing gives each line the central line's own range again: limits typed and
    // applied are replaced at once, so the user is told why and how to keep them.
    if (tag != 1 && !Locked() && Typed()) {
        // The notice names the limits typed here: it leaves them to be read.
        const QuestionsKeepClear clear(*this);
        UserInteraction().TimedNotice(
            "The typed range " + FromUi(MinResEdit->text()) + " to " + FromUi(MaxResEdit->text()) +
                " is not kept: without \"Lock Resistivity Range\" each line is coloured over the central "
                "line's own range. Tick \"Lock Resistivity Range\" to colour every line over a typed range.",
            "Section Colour Settings", 6000, MessageKind::Information);
    }
    // Sent last, and for Cancel too. A receiver may call AcceptTyped, after which Typed() is
    // false, so the test for the notice has to come first.
    Q_EMIT Changed(tag);
}

void ColourRangePanel::CheckBoxDefaultResClick()
{
    // Reports the same Tag as Apply but goes round ButtonResRangeClick, so unlocking shows no
    // notice about limits that are not kept.
    Q_EMIT Changed(ButtonResRangeApply->property("Tag").toInt());
}

bool ColourRangePanel::Typed() const
{
    // Emptied limits ask for the central line's own range, which needs no lock.
    const std::string min = FromUi(MinResEdit->text()), max = FromUi(MaxResEdit->text());
    // The comparison is of text, not of numbers: with "10.00000" accepted, a typed "10" counts as
    // typed although the value is equal.
    return (!min.empty() && min != acceptedMin_) || (!max.empty() && max != acceptedMax_);
}

void ColourRangePanel::Toggle()
{
    // isHidden() tells whether the panel itself was hidden, so the toggle also works while the
    // page around it is not on the screen.
    setVisible(isHidden());
    if (!isHidden())
        raise();
}

void ColourRangePanel::FollowButton(int tag)
{
    // Tags 0 and 1 close the panel, 2 leaves it open, and a hidden panel is never opened by this.
    setVisible(!isHidden() && tag >= 2);
}

void ColourRangePanel::ButtonHideShowHistogramClick(int pageHeight)
{
    const bool show = HistogramChart->isHidden();
    HistogramChart->setVisible(show);
    resize(width(), show ? MaximumHeight : MinimumHeight);
    ButtonHideShowHistogram->setText(show ? QStringLiteral("Hide Histogram <<")
                                          : QStringLiteral("Show Histogram >>"));
    // Uses the height just set, so the resize must come first. On a page 600 high the panel's top
    // goes to 600 - 427 - 10 = 163 with the histogram and to 600 - 172 - 10 = 418 without it.
    move(x(), pageHeight - height() - 10);
    Q_EMIT HistogramToggled();
}

void ColourRangePanel::ShowMode(bool log)
{
    LabelLogResistivity->setText(log ? QStringLiteral("Log Resistivity") : QStringLiteral("Resistivity"));
}

bool ColourRangePanel::Locked() const
{
    return CheckBoxDefaultRes->isChecked();
}

void ColourRangePanel::SetLocked(bool locked)
{
    CheckBoxDefaultRes->setChecked(locked);
}

float ColourRangePanel::EditedMin(float fallback) const
{
    return StrToFloatDefault(FromUi(MinResEdit->text()), fallback);
}

float ColourRangePanel::EditedMax(float fallback) const
{
    return StrToFloatDefault(FromUi(MaxResEdit->text()), fallback);
}

void ColourRangePanel::AcceptTyped()
{
    acceptedMin_ = FromUi(MinResEdit->text());
    acceptedMax_ = FromUi(MaxResEdit->text());
}

float ColourRangePanel::TypedMin(float fallback) const
{
    return StrToFloatDefault(acceptedMin_, fallback);
}

float ColourRangePanel::TypedMax(float fallback) const
{
    return StrToFloatDefault(acceptedMax_, fallback);
}

void ColourRangePanel::SetTexts(const std::string &min, const std::string &max)
{
    MinResEdit->setText(ToUi(min));
    MaxResEdit->setText(ToUi(max));
    // Accepted at once, so that limits written by the program do not count as typed.
    AcceptTyped();
}

void ColourRangePanel::ShowRange(float min, float max)
{
    SetTexts(FloatToStrWidth(min, 0, 5), FloatToStrWidth(max, 0, 5));
}

void ColourRangePanel::ShowEqualise(bool on)
{
    // setChecked does not send clicked, so showing the state does not ask for another
    // equalisation.
    ButtonHistEq->setChecked(on);
}

BarChartView *ColourRangePanel::ShownHistogram() const
{
    // Callers must expect null. The test is on the chart alone: a closed panel whose histogram was
    // left open still returns it.
    return HistogramChart->isHidden() ? nullptr : HistogramChart;
}
