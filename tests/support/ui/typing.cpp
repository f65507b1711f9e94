/*
 * Drives a line edit through focus and key events sent to it directly, so that ExpectTypedNumber
 * can type, leave, and then compare both the text shown and its value with what the program uses.
 */
#include "tests/support/ui/typing.h"

#include "core/myutils_convert.h"
#include "platform/uitext.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <gtest/gtest.h>

QString TypeInto(QLineEdit *edit, const QString &keys)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &in);
    // The first key replaces the whole selection; without it the keys would be mixed into the old
    // text.
    edit->selectAll();
    QTest::keyClicks(edit, keys);
    return edit->text();
}

void Leave(QLineEdit *edit)
{
    // Sent to the edit itself, so that it leaves whether or not its window is the active one.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

bool SameNumber(const std::string &shown, double used)
{
    double v = 0;
    // The tolerance is relative: 250000 allows 0.25, but 0 allows only 0.
    return TryParseDouble(shown, v) && (v == used || std::fabs(v - used) <= 1e-6 * std::fabs(used));
}

void ExpectTypedNumber(QLineEdit *edit, const char *keys, const char *shown,
                       const std::function<double()> &used)
{
    SCOPED_TRACE(std::string("typed ") + keys);
    ASSERT_NE(edit, nullptr);
    TypeInto(edit, QString::fromLatin1(keys));
    Leave(edit);
    EXPECT_EQ(FromUi(edit->text()), shown);
    EXPECT_PRED2(SameNumber, FromUi(edit->text()), used()) << "used as another number than it shows";
}
