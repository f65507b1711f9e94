#pragma once
// Edits for numbers that a setting keeps in a fixed size or range: what an edit shows is what is used
// and kept. A key or a paste that would make a number the setting cannot hold is refused as it is
// typed. An edit left without a number (empty, a lone sign, a number half typed) shows again what its
// setting then takes; so does a text the program puts in it from a file that the edit could not take.

#include <QValidator>

#include <cfloat>

class QLineEdit;
class QWidget;

// What the validators share: the text an edit left without a number shows.
class NumberValidator : public QValidator {
public:
    void fixup(QString &input) const override;
    void SetFallback(const QString &text) { fallback_ = text; }

protected:
    // emptyStands: an empty edit is a value of its own (no limit), not a number still to come.
    NumberValidator(QString fallback, bool emptyStands, QObject *parent);
    State Empty() const { return emptyStands_ ? Acceptable : Intermediate; }

private:
    QString fallback_;
    bool emptyStands_;
};

// Whole numbers within [bottom, top]: digits after an optional minus, as the edits' readers take them,
// no blank and no plus. QIntValidator lets a number of as many digits as the top stand as
// "intermediate", and the number stored would be another. A number below a bottom above 0 is one still
// being typed while more digits can bring it into the range.
class WholeNumberValidator final : public NumberValidator {
public:
    WholeNumberValidator(int bottom, int top, QString fallback, bool emptyStands, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

private:
    int bottom_, top_;
};

// Real numbers within a range, a float's unless told: digits with an optional '.', an optional minus
// and exponent, blanks around them, as the readers of these settings take them; "1e39" is no float.
class RealNumberValidator final : public NumberValidator {
public:
    struct Range {
        double bottom = -FLT_MAX, top = FLT_MAX;
        // Only numbers above 0: a 0 is one still being typed ("0.05").
        bool aboveZero = false;
    };
    RealNumberValidator(Range range, QString fallback, bool emptyStands, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

private:
    Range range_;
};

// The edit takes whole numbers within [bottom, top] only; left without one it shows `fallback`, the
// value its setting takes for a text that is no number.
void TakeWholeNumbers(QLineEdit *edit, int bottom, int top, int fallback);
// The same for a setting that keeps its value for a text that is no number: left without one, the
// edit shows the last number it showed.
void TakeWholeNumbersKeepingLast(QLineEdit *edit, int bottom, int top);
// Whole numbers or nothing: an empty edit stands for a value of its own (nothing to do).
void TakeWholeNumbersOrNothing(QLineEdit *edit, int bottom, int top);
// Real numbers, with the setting's default, or its value kept, for an edit left without one.
void TakeRealNumbers(QLineEdit *edit, double fallback, RealNumberValidator::Range range = {});
void TakeRealNumbersKeepingLast(QLineEdit *edit, RealNumberValidator::Range range = {});
// Real numbers or nothing: an empty edit stands for a value of its own (the data's own range).
void TakeRealNumbersOrNothing(QLineEdit *edit, RealNumberValidator::Range range = {});
// The edit as the user leaves it, for a window that takes Enter before the edit does: a text that is
// no number shows what its setting takes.
void SettleNumber(QLineEdit *edit);
// The edit is never narrower than the number it shows: as its text changes its least width follows (and
// its greatest, where that was less), so the window that holds it cannot be made so small as to cut it.
void ShowNumbersWhole(QLineEdit *edit);
// For a window's destructor: its controls tell it nothing more. Destroyed while shown, the window takes
// the focus from the edit that had it, which would run the edit's handlers on a window half gone.
void SilenceControls(QWidget *window);
