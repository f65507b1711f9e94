// Number edits typed into key by key: a key that would make a number its setting cannot hold is
// refused, and an edit left without a number shows what its setting then takes.

#include "core/ui/numberedits.h"
#include "tests/support/ui/typing.h"

#include <QLineEdit>

#include <climits>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using EditSetup = std::function<void(QLineEdit *)>;

// The last argument is the number shown when the edit is left without a usable one. The variants
// that keep the last number go back to that instead, and the "or nothing" ones allow an empty
// edit.
const EditSetup Short200 = [](QLineEdit *e) { TakeWholeNumbers(e, 0, INT16_MAX, 200); };
const EditSetup SignedShortKept = [](QLineEdit *e) { TakeWholeNumbersKeepingLast(e, INT16_MIN, INT16_MAX); };
const EditSetup PdfSize = [](QLineEdit *e) { TakeWholeNumbers(e, 100, 20000, 1470); };
const EditSetup PlaceOrNothing = [](QLineEdit *e) { TakeWholeNumbersOrNothing(e, INT_MIN, INT_MAX); };
const EditSetup Float0 = [](QLineEdit *e) { TakeRealNumbers(e, 0); };
const EditSetup FloatKept = [](QLineEdit *e) { TakeRealNumbersKeepingLast(e); };
// The true shuts out the lower bound itself: 0 may be typed on the way to 0.07, but an edit left
// at 0 goes back to its last number.
const EditSetup PositiveKept = [](QLineEdit *e) { TakeRealNumbersKeepingLast(e, {0, 1e6, true}); };
const EditSetup FloatOrNothing = [](QLineEdit *e) { TakeRealNumbersOrNothing(e); };

TEST(NumberEdits, KeysThatWouldMakeANumberTheSettingCannotHoldAreRefusedAsTheyAreTyped)
{
    struct Case {
        const char *name;
        const EditSetup *setup;
        const char *start, *keys;
        const char *typed; // what the edit shows after the keys
        const char *left;  // what it shows once the user has left it
    };
    // A key is judged by the whole text it would make. For 40000 the edit accepts 4000 and refuses
    // the last 0, as 40000 is above 32767. A number below the range may stand while more digits
    // can bring it in, so 50 is accepted from 100 upwards and replaced by 1470 on leaving. The
    // first accepted key replaces the starting text, whereas "abc" is refused throughout and
    // leaves the 1.
    const Case cases[] = {
        {"16-bit: a fifth digit past the top", &Short200, "500", "40000", "4000", "4000"},
        {"16-bit: the top itself", &Short200, "500", "32767", "32767", "32767"},
        {"16-bit: one past the top", &Short200, "500", "32768", "3276", "3276"},
        {"16-bit from 0: no minus", &Short200, "500", "-5", "5", "5"},
        {"16-bit: letters", &Short200, "500", "12x", "12", "12"},
        {"16-bit: emptied shows its default", &Short200, "500", "\b", "", "200"},
        {"signed 16-bit: the bottom", &SignedShortKept, "6", "-32768", "-32768", "-32768"},
        {"signed 16-bit: past the bottom", &SignedShortKept, "6", "-32769", "-3276", "-3276"},
        {"kept: emptied shows the last number", &SignedShortKept, "6", "\b", "", "6"},
        {"kept: a lone minus shows the last number", &SignedShortKept, "6", "-", "-", "6"},
        {"range from 100: digits on the way", &PdfSize, "1122", "2000", "2000", "2000"},
        {"range from 100: one that cannot grow into it", &PdfSize, "1122", "50000", "5000", "5000"},
        {"range from 100: left below it", &PdfSize, "1122", "50", "50", "1470"},
        {"or nothing: emptied stays empty", &PlaceOrNothing, "30", "\b", "", ""},
        {"or nothing: past 32 bits", &PlaceOrNothing, "30", "99999999999", "999999999", "999999999"},
        {"float: past its range", &Float0, "1", "1e39", "1e3", "1e3"},
        {"float: the largest exponent it holds", &Float0, "1", "-3e38", "-3e38", "-3e38"},
        {"float: a decimal", &Float0, "1", "0.01", "0.01", "0.01"},
        {"float: half an exponent shows the default", &Float0, "1", "2e", "2e", "0"},
        {"float: no comma", &Float0, "1", "2,5", "25", "25"},
        {"float: no letters", &Float0, "1", "abc", "1", "1"},
        {"float kept: emptied shows the last number", &FloatKept, "1.5", "\b", "", "1.5"},
        {"above 0: a zero on the way", &PositiveKept, ".05", "0.07", "0.07", "0.07"},
        {"above 0: left at zero shows the last", &PositiveKept, ".05", "0", "0", ".05"},
        {"above 0: no minus", &PositiveKept, ".05", "-1", "1", "1"},
        {"float or nothing: emptied stays empty", &FloatOrNothing, "3", "\b", "", ""},
        {"float or nothing: a lone minus is nothing", &FloatOrNothing, "3", "-", "-", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit;
        // The text goes in before the setup, which takes it as the last number; this is why an
        // emptied edit that started with 6 shows 6 again.
        edit.setText(QString::fromLatin1(c.start));
        (*c.setup)(&edit);
        // Checked before the edit is left, because leaving may replace an unfinished text such as
        // 2e with the default.
        EXPECT_EQ(TypeInto(&edit, QString::fromLatin1(c.keys)), QString::fromLatin1(c.typed));
        Leave(&edit);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.left));
    }
}

// A text the program puts in, read from a file, that the edit could not take shows what its setting
// takes; an empty one (nothing chosen yet) stays empty, and a number stays as it was written.
TEST(NumberEdits, ATextSetFromAFileThatTheEditCouldNotTakeShowsWhatItsSettingTakes)
{
    struct Case {
        const char *name;
        const EditSetup *setup;
        const char *set, *shown;
    };
    // Here the setup runs on an empty edit, so the kept variant has no earlier number and falls
    // back to 0. Whole numbers lose the blanks around them, while real numbers keep their
    // spelling, blanks and exponent included.
    const Case cases[] = {
        {"letters: the default", &Short200, "far", "200"},
        {"out of range: the default", &Short200, "40000", "200"},
        {"blanks around a whole number go", &Short200, " 25 ", "25"},
        {"empty stays", &Short200, "", ""},
        {"letters with a value kept: the last number", &SignedShortKept, "x", "0"},
        {"a float written with blanks stays", &Float0, "  -999.25", "  -999.25"},
        {"a float past its range: the default", &Float0, "1e39", "0"},
        {"an exponent as written stays", &Float0, "1e+07", "1e+07"},
        {"letters where empty is a value: empty", &FloatOrNothing, "top", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit;
        (*c.setup)(&edit);
        edit.setText(QString::fromLatin1(c.set));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
    }
    // The last number follows every number the program shows.
    QLineEdit edit;
    // The 17 is set by the program and not typed, and must still become the last number; otherwise
    // x would show 0, as in the table above.
    TakeWholeNumbersKeepingLast(&edit, INT16_MIN, INT16_MAX);
    edit.setText(QStringLiteral("17"));
    edit.setText(QStringLiteral("x"));
    EXPECT_EQ(edit.text(), QStringLiteral("17"));
}

} // namespace
