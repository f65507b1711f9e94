#pragma once
// Typing into an edit as a user does: what it holds selected, the keys one by one as key presses, then
// the edit left for another control, which is when an edit settles what it shows.

#include <QString>

#include <functional>
#include <string>

class QLineEdit;

// Selects all the edit holds and types the keys ('\b' is Backspace); the text the edit shows then.
QString TypeInto(QLineEdit *edit, const QString &keys);
// The user leaves the edit: the edit loses the focus to another control.
void Leave(QLineEdit *edit);

// Whether the text shown is the number the program uses, to a float's seven digits.
bool SameNumber(const std::string &shown, double used);
// Types the keys into the edit and leaves it: the edit then shows `shown`, and `used` (what the program
// draws, writes or reads with, asked after the edit is left) is that number.
void ExpectTypedNumber(QLineEdit *edit, const char *keys, const char *shown,
                       const std::function<double()> &used);
