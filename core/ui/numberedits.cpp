#include "core/ui/numberedits.h"

#include "core/myutils_convert.h"
#include "core/typednumbers.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QMetaObject>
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

void NumberValidator::Replace(QString &input) const
{
    int pos = 0;
    if (validate(input, pos) != Acceptable)
        input = emptyStands_ ? QString() : fallback_;
}

void NumberValidator::fixup(QString &input) const
{
    const QString typed = input.trimmed();
    int pos = 0;
    if (validate(input, pos) == Acceptable)
        return;
    Replace(input);
    if (!IsNumber(typed))
        return;
    // A number the edit held while it was typed, out of the range: told with what is used instead.
    auto *edit = qobject_cast<QLineEdit *>(parent());
    std::string field = field_;
    if (field.empty())
        field = edit && !edit->toolTip().isEmpty() ? FromUi(edit->toolTip()) : std::string("The number");
    const std::string used = input.isEmpty() ? std::string("none") : FromUi(input);
    const std::string text = OutOfRangeText(field, RangeText(), FromUi(typed)) + " " + used + " is used.";
    const std::string caption = edit && !edit->window()->windowTitle().isEmpty()
                                    ? FromUi(edit->window()->windowTitle())
                                    : std::string("Number");
    TellLater(edit ? static_cast<QObject *>(edit) : const_cast<NumberValidator *>(this), text, caption);
}

void TellLater(QObject *context, const std::string &text, const std::string &caption)
{
    QMetaObject::invokeMethod(
        context, [text, caption] { ShowError(text, caption); }, Qt::QueuedConnection);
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

bool WholeNumberValidator::IsNumber(const QString &input) const
{
    bool whole = false;
    (void)input.toLongLong(&whole);
    return whole && !input.startsWith(QLatin1Char('+'));
}

std::string WholeNumberValidator::RangeText() const
{
    return WholeRangeText(bottom_, top_);
}

RealNumberValidator::RealNumberValidator(Range range, QString fallback, bool emptyStands, QObject *parent)
    : NumberValidator(std::move(fallback), emptyStands, parent), range_(range)
{
}

namespace {

// A real number whole, as the readers of these settings take it.
const QRegularExpression &WholeReal()
{
    static const QRegularExpression whole(
        QStringLiteral(R"(^[ \t]*-?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?[ \t]*$)"));
    return whole;
}

// A limit as a message says it: 6 significant digits, as the number is shown.
std::string LimitText(double value)
{
    return FromUi(QString::number(value));
}

} // namespace

bool RealNumberValidator::IsNumber(const QString &input) const
{
    return WholeReal().match(input).hasMatch();
}

std::string RealNumberValidator::RangeText() const
{
    const bool bottom = range_.bottom > -FLT_MAX, top = range_.top < FLT_MAX;
    if (range_.aboveZero && range_.bottom <= 0)
        return "a number above 0" + (top ? " and up to " + LimitText(range_.top) : std::string());
    if (bottom && top)
        return "a number from " + LimitText(range_.bottom) + " to " + LimitText(range_.top);
    if (bottom)
        return "a number of at least " + LimitText(range_.bottom);
    return top ? "a number up to " + LimitText(range_.top) : "a number";
}

QValidator::State RealNumberValidator::validate(QString &input, int &) const
{
    const QRegularExpression &whole = WholeReal();
    static const QRegularExpression begun(
        QStringLiteral(R"(^[ \t]*-?(\d*\.?\d*|(\d+\.?\d*|\.\d+)[eE][-+]?)[ \t]*$)"));
    const QString text = input.trimmed();
    if (text.isEmpty())
        return Empty();
    for (const QChar c : input)
        if (c.unicode() > 127)
            return Invalid;
    if (!whole.match(input).hasMatch()) {
        if (!begun.match(input).hasMatch() ||
            (text.startsWith(QLatin1Char('-')) && (range_.bottom >= 0 || range_.aboveZero)))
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
        // A number out of the range, put in by the program, is replaced as well as any other text the
        // edit could not take: one below a least above 0 would stand as if still being typed.
        if (!typed && (state == QValidator::Invalid ||
                       (state == QValidator::Intermediate && validator->IsNumber(text.trimmed())))) {
            QString shown = text.trimmed();
            if (validator->validate(shown, pos) != QValidator::Acceptable)
                validator->Replace(shown);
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

void NameNumberField(QLineEdit *edit, const std::string &field)
{
    if (auto *validator = dynamic_cast<NumberValidator *>(const_cast<QValidator *>(edit->validator())))
        validator->SetField(field);
}

std::string StoredNumberRefused(const QLineEdit *edit, const std::string &key, const std::string &stored)
{
    const auto *validator = dynamic_cast<const NumberValidator *>(edit->validator());
    const QString text = ToUi(stored).trimmed();
    if (validator == nullptr || text.isEmpty() || !validator->IsNumber(text) ||
        edit->text().trimmed() == text)
        return {};
    const std::string shown = edit->text().isEmpty() ? std::string("none") : FromUi(edit->text());
    return OutOfRangeText("The setting " + key, validator->RangeText(), FromUi(text)) + " " + shown +
           " is used.";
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

void KeepRoomForNumbers(QLineEdit *edit, int characters)
{
    edit->setMaxLength(characters);
    // The widest number of that many characters: digits, but for one exponent mark and one sign of the
    // exponent, where those are wider (a leading minus, a point and blanks are narrower).
    const QFontMetrics metrics = edit->fontMetrics();
    int digit = 0;
    for (const QChar c : QStringLiteral("0123456789"))
        digit = std::max(digit, metrics.horizontalAdvance(c));
    const auto wider = [&metrics, digit](const QString &marks) {
        int most = digit;
        for (const QChar c : marks)
            most = std::max(most, metrics.horizontalAdvance(c));
        return most - digit;
    };
    const int widest = digit * characters + wider(QStringLiteral("eE")) + wider(QStringLiteral("+-"));
    // One pixel more for the cursor after the last character.
    const int least = std::max(edit->minimumWidth(), widest + WidthBesideText(edit) + 1);
    if (edit->maximumWidth() < least)
        edit->setMaximumWidth(least);
    edit->setMinimumWidth(least);
}

void SilenceControls(QWidget *window)
{
    for (QObject *child : window->findChildren<QObject *>())
        child->disconnect(window);
}
