/*
 * Checks the conversions between the bytes the program stores and the QString its windows show,
 * and the registration of its fonts. ToUi reads bytes, FromUi writes UTF-8, and ToWindows1252
 * writes the older code page and counts the characters lost. The cases centre on input that is not
 * valid UTF-8.
 */
#include "platform/uitext.h"

#include <gtest/gtest.h>

TEST(UiText, DecodesUtf8AndFallsBackToWindows1252)
{
    // A text that is not valid UTF-8 is decoded byte by byte as a whole: E0 80 80 gives three
    // characters. The case with a zero byte passes its length, or the string would end at "a".
    struct Case {
        std::string bytes;
        QString expected;
    } cases[] = {
        {"plain", QStringLiteral("plain")},
        {"Z\xC3\xBCrich", QStringLiteral("Z\u00FCrich")}, // UTF-8
        {"Z\xFCrich", QStringLiteral("Z\u00FCrich")},     // Windows-1252 u-umlaut
        {"\x80 5", QStringLiteral("\u20AC 5")},           // euro sign of Windows-1252
        {"\x93quoted\x94", QStringLiteral("\u201Cquoted\u201D")},
        {"\xC3", QStringLiteral("\u00C3")},                     // truncated UTF-8 sequence
        {"\xE0\x80\x80", QStringLiteral("\u00E0\u20AC\u20AC")}, // overlong form is not UTF-8
        {std::string("a\0b", 3), QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToUi(c.bytes), c.expected) << c.bytes;
}

TEST(UiText, RoundTripsThroughUtf8)
{
    // The capital omega has no place in Windows-1252, so only UTF-8 brings this text back whole.
    const QString text = QStringLiteral("Line 100 \u00B0 \u03A9\u00B7m");
    EXPECT_EQ(ToUi(FromUi(text)), text);
    EXPECT_EQ(FromUi(QStringLiteral("\u00FC")), "\xC3\xBC");
}

TEST(UiText, Windows1252BytesForFilesThatDeclareThatCodePage)
{
    // Losses are counted by character, not byte: three and four bytes of UTF-8 give one '?' each.
    struct Case {
        std::string text, bytes;
        size_t unmapped;
    } cases[] = {
        {"plain", "plain", 0},
        {"Bohrloch \xC3\xA4", "Bohrloch \xE4", 0},                           // UTF-8 a-umlaut
        {"\xE2\x82\xAC 5 \xE2\x80\x9Cq\xE2\x80\x9D", "\x80 5 \x93q\x94", 0}, // euro and quotes
        {"Bohrloch \xE4", "Bohrloch \xE4", 0},                               // already Windows-1252
        {"\xE6\xBC\xA2 \xF0\x9F\x98\x80?", "? ??", 2}, // none in the code page; a '?' typed is no loss
    };
    for (const auto &c : cases) {
        // Starts at a value no case expects, so that a count left unwritten fails.
        size_t unmapped = 99;
        EXPECT_EQ(ToWindows1252(c.text, &unmapped), c.bytes) << c.text;
        EXPECT_EQ(unmapped, c.unmapped) << c.text;
    }
}

#include "platform/fonts.h"

#include <QFileInfo>
#include <QFontDatabase>

TEST(ProgramFonts, TahomaIsKnownWhenDebianShipsIt)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")))
        GTEST_SKIP() << "fonts-wine is not installed";
    RegisterProgramFonts();
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Tahoma")));
}
