/*
 * Judges an edit's text and accepts only whole numbers in a range; an empty text, or a lone minus
 * where negatives are allowed, counts as unfinished, and fixup replaces it with the fallback.
 */
#include "core/ui/wholenumbervalidator.h"

WholeNumberValidator::WholeNumberValidator(int bottom, int top, int fallback, QObject *parent)
    : QValidator(parent), bottom_(bottom), top_(top), fallback_(fallback)
{
}

QValidator::State WholeNumberValidator::validate(QString &input, int &) const
{
    if (input.isEmpty() || (input == QStringLiteral("-") && bottom_ < 0))
        return Intermediate;
    // Digits after an optional minus, as the edit's reader takes them: no blank, no plus.
    for (qsizetype i = input.startsWith(QLatin1Char('-')) ? 1 : 0; i < input.size(); ++i)
        if (!input[i].isDigit() || input[i].unicode() > 127)
            return Invalid;
    bool whole = false;
    // Too many digits for 64 bits clear whole; a number just past int still parses and fails the
    // range test.
    const qlonglong value = input.toLongLong(&whole);
    if (!whole || value < bottom_ || value > top_)
        return Invalid;
    return Acceptable;
}

void WholeNumberValidator::fixup(QString &input) const
{
    int pos = 0;
    if (validate(input, pos) != Acceptable)
        input = QString::number(fallback_);
}
