#pragma once
// Edits for numbers that a setting keeps in a fixed size or range: what an edit shows is what is used
// and kept. A key or a paste that would make a number the setting cannot hold is refused as it is
// typed. An edit left without a number (empty, a lone sign, a number half typed) shows again what its
// setting then takes; so does a text the program puts in it from a file that the edit could not take.
// An edit left with a whole number its setting cannot take (50 where the least is 100, a 0 where only
// numbers above 0 are drawn) shows what its setting takes too, and the user is told the field, its
// range and the number used.

#include <QValidator>

#include <cfloat>
#include <string>
#include <utility>

class QLineEdit;
class QObject;
class QWidget;

// What the validators share: the text an edit left without a number shows.
class NumberValidator : public QValidator {
public:
    // The user leaves the edit: a text it cannot take becomes what its setting takes, and a number out
    // of its range is told (once the event at hand is done, so that leaving the edit is not held up).
    void fixup(QString &input) const override;
    // The same without telling: for a text the program puts in.
    void Replace(QString &input) const;
    void SetFallback(const QString &text) { fallback_ = text; }
    // The field as a message names it: "PDF Width".
    void SetField(std::string field) { field_ = std::move(field); }
    // The range as a message says it: "a whole number from 100 to 20000".
    virtual std::string RangeText() const = 0;
    // A whole number as typed, whether or not in range (not a sign alone, not half an exponent).
    virtual bool IsNumber(const QString &input) const = 0;

protected:
    // emptyStands: an empty edit is a value of its own (no limit), not a number still to come.
    NumberValidator(QString fallback, bool emptyStands, QObject *parent);
    State Empty() const { return emptyStands_ ? Acceptable : Intermediate; }

private:
    QString fallback_;
    bool emptyStands_;
    std::string field_;
};

// Whole numbers within [bottom, top]: digits after an optional minus, as the edits' readers take them,
// no blank and no plus. QIntValidator lets a number of as many digits as the top stand as
// "intermediate", and the number stored would be another. A number below a bottom above 0 is one still
// being typed while more digits can bring it into the range.
class WholeNumberValidator final : public NumberValidator {
public:
    WholeNumberValidator(int bottom, int top, QString fallback, bool emptyStands, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;
    std::string RangeText() const override;
    bool IsNumber(const QString &input) const override;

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
    std::string RangeText() const override;
    bool IsNumber(const QString &input) const override;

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
// Names the field of an edit given one of the above, for the message that tells a number out of its
// range. Every edit whose least number is above 0 has one.
void NameNumberField(QLineEdit *edit, const std::string &field);
// A stored value just put into an edit that takes numbers (a setting read at start, a configuration
// loaded): a number out of the edit's range, which the edit then shows as what its setting takes, gives
// the line that tells so, naming the key ("The setting Print.Resolution must be a whole number from 0
// to 900, not 99999. 100 is used."); anything else gives an empty line.
std::string StoredNumberRefused(const QLineEdit *edit, const std::string &key, const std::string &stored);
// The edit as the user leaves it, for a window that takes Enter before the edit does: a text that is
// no number shows what its setting takes.
void SettleNumber(QLineEdit *edit);
// The edit holds numbers of at most `characters` characters and is never narrower than the widest of
// them: set once, so the window that holds it cannot be made so small as to cut a number, and never
// grows by itself as its numbers change.
void KeepRoomForNumbers(QLineEdit *edit, int characters);
// Tells the user an error once the event at hand is done: for a refusal found while an edit is left or a
// chart is laid out, which a message box must not hold up half way. Nothing is told when context is gone.
void TellLater(QObject *context, const std::string &text, const std::string &caption);
// For a window's destructor: its controls tell it nothing more. Destroyed while shown, the window takes
// the focus from the edit that had it, which would run the edit's handlers on a window half gone.
void SilenceControls(QWidget *window);
