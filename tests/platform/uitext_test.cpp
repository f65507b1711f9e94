#include "platform/uitext.h"

#include <gtest/gtest.h>

TEST(UiText, DecodesUtf8AndFallsBackToWindows1252)
{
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
    const QString text = QStringLiteral("Line 100 \u00B0 \u03A9\u00B7m");
    EXPECT_EQ(ToUi(FromUi(text)), text);
    EXPECT_EQ(FromUi(QStringLiteral("\u00FC")), "\xC3\xBC");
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
