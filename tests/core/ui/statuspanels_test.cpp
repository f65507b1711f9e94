// How status panels share a short bar, and how a text too long for its panel is shortened.

#include "core/ui/statuspanels.h"

#include <QChar>
#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The digits of every number of a text, in order: a shortened text may drop a number, never cut one.
std::vector<QString> Numbers(const QString &text)
{
    std::vector<QString> numbers;
    QString number;
    for (const QChar c : text + QLatin1Char(' ')) {
        if (c.isDigit() || (c == QLatin1Char('.') && !number.isEmpty())) {
            number += c;
        } else if (!number.isEmpty()) {
            numbers.push_back(number);
            number.clear();
        }
    }
    return numbers;
}

TEST(ShortenedStatusText, KeepsTheEndAndTheNumbersWholeAndFitsItsRoom)
{
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 9));
    struct Case {
        QString text;
        QString end; // what the shortened text must end with
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Shaded: /data/") + QString(120, QLatin1Char('d')) +
             QStringLiteral("/Mag_13000.grd.SunAngle"),
         QStringLiteral("/Mag_13000.grd.SunAngle")},
        {QStringLiteral("Done 300 of 300 Cond Top Threshold1.20000004768372: 13000"),
         QStringLiteral(": 13000")},
        {QStringLiteral("Interp: L13000.cdi-interp1 - 1234"), QStringLiteral(" - 1234")},
        {QStringLiteral("Cancelled: nothing written; kept: Mag_1_TRIM.grd, Mag_2_TRIM.grd, Mag_3_TRIM.grd"),
         QStringLiteral(", Mag_3_TRIM.grd")},
    };
    for (const Case &c : cases) {
        const int whole = metrics.horizontalAdvance(c.text);
        EXPECT_EQ(ShortenedText(c.text, metrics, whole), c.text);
        for (const int width :
             {whole - 1, whole * 3 / 4, whole / 2, metrics.horizontalAdvance(QChar(0x2026) + c.end)}) {
            SCOPED_TRACE(c.text.toStdString() + " in " + std::to_string(width));
            const QString shown = ShortenedText(c.text, metrics, width);
            EXPECT_LE(metrics.horizontalAdvance(shown), width);
            EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(c.end)) << shown.toStdString();
            // Every number shown is one of the text's, whole.
            const std::vector<QString> all = Numbers(c.text);
            for (const QString &number : Numbers(shown))
                EXPECT_NE(std::find(all.begin(), all.end(), number), all.end())
                    << number.toStdString() << " in " << shown.toStdString();
        }
        EXPECT_LE(ShortestTextWidth(c.text, metrics), metrics.horizontalAdvance(QChar(0x2026) + c.end));
    }
}

TEST(StatusPanelWidths, NamesGiveWayToTheirEndsBeforeAnyReadoutIsCut)
{
    // Panels: a read-out, a path, a label; the path may be shortened to 60.
    const std::vector<int> designed = {100, 100, 20}, needed = {120, 400, 40}, shortest = {0, 60, 0};
    const std::vector<size_t> giving = {1, 2};
    struct Case {
        int room;
        std::vector<int> least;
    };
    const std::vector<Case> cases = {
        {600, {120, 400, 40}}, // all whole
        {300, {120, 140, 40}}, // the path shortened
        {200, {120, 60, 20}},  // the path at its end, then the label cut to its designed least
    };
    for (const Case &c : cases)
        EXPECT_EQ(SharedLeastWidths(designed, needed, c.room, giving, shortest), c.least) << c.room;
}

} // namespace
