#include "core/ui/numberedits.h"

#include "core/myutils_convert.h"
#include "platform/uitext.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <string>
#include <utility>

NumberValidator::NumberValidator(QString fallback, bool emptyStands, QObject *parent)
    : QValidator(parent), fallback_(std::move(fallback)), emptyStands_(emptyStands)
{
}

void NumberValidator::fixup(QString &input) const
{
    int pos = 0;
    if (validate(input, pos) != Acceptable)
        input = emptyStands_ ? QString() : fallback_;
}

WholeNumberValidator::WholeNumberValidator(int bottom, int top, QString fallback, bool emptyStands,
                                           QObject *parent)
    : NumberValidator(std::move(fallback), emptyStands, parent), bottom_(bottom), top_(top)
{
}

QValidator::State WholeNumberValidator::validate(QString &input, int &) const
{
    if (input.isEmpty())
        return Empty();
    if (input == QStringLiteral("-") && bottom_ < 0)
        return Intermediate;
    for (qsizetype i = input.startsWith(QLatin1Char('-')) ? 1 : 0; i < input.size(); ++i)
        if (!input[i].isDigit() || input[i].unicode() > 127)
            return Invalid;
    bool whole = false;
    const qlonglong value = input.toLongLong(&whole);
    if (!whole || value > top_)
        return Invalid;
    if (value >= bottom_)
        return Acceptable;
    // Below a bottom above 0: still being typed while a digit more may reach the range.
    if (value < 0 || bottom_ > top_)
        return Invalid;
    if (value == 0)
        return Intermediate;
    for (qlonglong low = value, span = 1; low <= top_; low *= 10, span *= 10)
        if (low + span - 1 >= bottom_)
            return Intermediate;
    return Invalid;
}

RealNumberValidator::RealNumberValidator(Range range, QString fallback, bool emptyStands, QObject *parent)
    : NumberValidator(std::move(fallback), emptyStands, parent), range_(range)
{
}

QValidator::State RealNumberValidator::validate(QString &input, int &) const
{
    static const QRegularExpression whole(
        QStringLiteral(R"(^[ \t]*-?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?[ \t]*$)"));
    static const QRegularExpression begun(
        QStringLiteral(R"(^[ \t]*-?(\d*\.?\d*|(\d+\.?\d*|\.\d+)[eE][-+]?)[ \t]*$)"));
    const QString text = input.trimmed();
    if (text.isEmpty())
        return Empty();
    for (const QChar c : input)
        if (c.unicode() > 127)
            return Invalid;
    if (!whole.match(input).hasMatch()) {
        if (!begun.match(input).hasMatch() || (text.startsWith(QLatin1Char('-')) && range_.bottom >= 0))
            return Invalid;
        return Intermediate;
    }
    double value = 0;
    if (!TryParseDouble(input.toStdString(), value) || value > range_.top || value < range_.bottom)
        return Invalid;
    if (range_.aboveZero && !(value > 0))
        return value == 0 ? Intermediate : Invalid;
    return Acceptable;
}

namespace {

// The validator on its edit. A text the program puts in (a value read from a file) that the edit could
// not take as typed shows what its setting takes instead; an empty one, nothing chosen yet, stays. With
// keepLast, the fallback follows the value kept: each number typed, and each text the program shows.
void Attach(QLineEdit *edit, NumberValidator *validator, bool keepLast)
{
    edit->setValidator(validator);
    const auto follow = [edit, validator, keepLast] {
        QString text = edit->text();
        int pos = 0;
        const QValidator::State state = validator->validate(text, pos);
        const bool typed = edit->isModified();
        if (!typed && state == QValidator::Invalid) {
            QString shown = text.trimmed();
            if (validator->validate(shown, pos) != QValidator::Acceptable)
                validator->fixup(shown);
            if (shown != text)
                edit->setText(shown); // back here with the text shown
            return;
        }
        if (keepLast && !text.trimmed().isEmpty() && (state == QValidator::Acceptable || !typed))
            validator->SetFallback(text);
    };
    QObject::connect(edit, &QLineEdit::textChanged, validator, follow);
    follow();
}

QString LastOrZero(const QLineEdit *edit, const QValidator &validator)
{
    QString text = edit->text();
    int pos = 0;
    return validator.validate(text, pos) == QValidator::Acceptable ? text : QStringLiteral("0");
}

} // namespace

void TakeWholeNumbers(QLineEdit *edit, int bottom, int top, int fallback)
{
    Attach(edit, new WholeNumberValidator(bottom, top, QString::number(fallback), false, edit), false);
}

void TakeWholeNumbersKeepingLast(QLineEdit *edit, int bottom, int top)
{
    auto *validator = new WholeNumberValidator(bottom, top, QString(), false, edit);
    validator->SetFallback(LastOrZero(edit, *validator));
    Attach(edit, validator, true);
}

void TakeWholeNumbersOrNothing(QLineEdit *edit, int bottom, int top)
{
    Attach(edit, new WholeNumberValidator(bottom, top, QString(), true, edit), false);
}

void TakeRealNumbers(QLineEdit *edit, double fallback, RealNumberValidator::Range range)
{
    Attach(edit, new RealNumberValidator(range, ToUi(FloatToStr(fallback)), false, edit), false);
}

void TakeRealNumbersKeepingLast(QLineEdit *edit, RealNumberValidator::Range range)
{
    auto *validator = new RealNumberValidator(range, QString(), false, edit);
    validator->SetFallback(LastOrZero(edit, *validator));
    Attach(edit, validator, true);
}

void TakeRealNumbersOrNothing(QLineEdit *edit, RealNumberValidator::Range range)
{
    Attach(edit, new RealNumberValidator(range, QString(), true, edit), false);
}

void SettleNumber(QLineEdit *edit)
{
    const QValidator *validator = edit->validator();
    if (validator == nullptr || edit->hasAcceptableInput())
        return;
    QString text = edit->text();
    validator->fixup(text);
    edit->setText(text);
}

namespace {

// The edit's width beside the room its text has: its frame, its text margins and the two pixels it keeps
// on each side of the text.
int WidthBesideText(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = QRect(0, 0, 1000, std::max(edit->height(), edit->sizeHint().height()));
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return option.rect.width() - contents.width() + margins.left() + margins.right() + 4;
}

} // namespace

void ShowNumbersWhole(QLineEdit *edit)
{
    const int designed = edit->minimumWidth();
    const auto fit = [edit, designed] {
        // One pixel more for the cursor after the last digit.
        const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + WidthBesideText(edit) + 1;
        const int least = std::max(designed, needed);
        if (edit->maximumWidth() < least)
            edit->setMaximumWidth(least);
        if (edit->minimumWidth() != least)
            edit->setMinimumWidth(least);
    };
    QObject::connect(edit, &QLineEdit::textChanged, edit, fit);
    fit();
}

void SilenceControls(QWidget *window)
{
    for (QObject *child : window->findChildren<QObject *>())
        child->disconnect(window);
}
