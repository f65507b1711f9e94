// The recording page the print tests read: each way a text can fail to show whole is found, and a page
// drawn cleanly passes, at the page's drawing units whatever the device's resolution.

#include "tests/support/drawnpage.h"

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Joined(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &line : lines)
        out += line + "\n";
    return out;
}

} // namespace

TEST(DrawnPage, FindsEachWayATextIsNotWhole)
{
    struct Case {
        const char *name;
        std::function<void(QPainter &)> draw;
        const char *found; // part of the one kind of fault expected; empty: none
    };
    const std::vector<Case> cases = {
        {"apart, inside, off the lines",
         [](QPainter &p) {
             p.drawText(QPointF(20, 30), QStringLiteral("first"));
             p.drawText(QPointF(120, 30), QStringLiteral("second"));
             p.drawLine(QPointF(10, 50), QPointF(190, 50));
             // A legend's box hides the grid line drawn before it; its text stands on the box.
             p.drawLine(QPointF(10, 75), QPointF(190, 75));
             p.fillRect(QRectF(15, 60, 80, 30), Qt::white);
             p.drawText(QPointF(20, 80), QStringLiteral("legend"));
         },
         ""},
        {"nothing drawn", [](QPainter &p) { p.drawLine(QPointF(10, 50), QPointF(190, 50)); },
         "nothing checked"},
        {"out of the frame", [](QPainter &p) { p.drawText(QPointF(180, 30), QStringLiteral("outside")); },
         "out of the frame"},
        {"out of its panel", [](QPainter &p) { p.drawText(QPointF(5, 30), QStringLiteral("spills over")); },
         "out of the slot"},
        {"cut by a clip",
         [](QPainter &p) {
             p.setClipRect(QRectF(0, 0, 200, 25));
             p.drawText(QPointF(20, 30), QStringLiteral("cut"));
         },
         "cut by its clip"},
        {"painted over",
         [](QPainter &p) {
             p.drawText(QPointF(20, 30), QStringLiteral("hidden"));
             p.fillRect(QRectF(25, 20, 100, 40), Qt::white);
         },
         "painted over"},
        {"overlapping",
         [](QPainter &p) {
             p.drawText(QPointF(20, 30), QStringLiteral("first"));
             p.drawText(QPointF(30, 32), QStringLiteral("second"));
         },
         "overlaps"},
        {"on a line",
         [](QPainter &p) {
             p.drawText(QPointF(20, 30), QStringLiteral("crossed"));
             p.drawLine(QPointF(10, 27), QPointF(190, 27));
         },
         "stands on the line"},
        {"on a scaled line",
         [](QPainter &p) {
             p.scale(0.5, 0.5);
             p.drawText(QPointF(40, 60), QStringLiteral("crossed"));
             p.drawLine(QPointF(20, 54), QPointF(380, 54));
         },
         "stands on the line"},
    };
    // The same drawing on a 96 dpi picture and, in the same drawing units, on a 600 dpi page.
    for (const int dpi : {96, 600}) {
        SCOPED_TRACE(dpi);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const double perUnit = dpi / 96.0;
            DrawnPage page(QSize(static_cast<int>(200 * perUnit), static_cast<int>(100 * perUnit)), dpi);
            {
                QPainter painter(&page);
                painter.setWindow(0, 0, 200, 100);
                QFont font = painter.font();
                font.setPixelSize(12);
                painter.setFont(font);
                c.draw(painter);
            }
            const std::vector<std::string> faults =
                TextsNotWhole(page, QRectF(0, 0, 200, 100), {{"the slot", QRectF(10, 0, 180, 100)}});
            if (std::string(c.found).empty()) {
                EXPECT_EQ(Joined(faults), "");
                EXPECT_EQ(page.Texts().size(), 3u);
                continue;
            }
            ASSERT_FALSE(faults.empty());
            for (const std::string &fault : faults)
                EXPECT_NE(fault.find(c.found), std::string::npos) << fault;
        }
    }
}
