// The about box with the version check answered by a stand-in client, and the memory monitor fed with
// fixed counters.

#include "core/ui/formabout.h"
#include "core/ui/formmemmon.h"
#include "core/ui/radiogroup.h"
#include "platform/registry.h"
#include "tests/support/cannedhttp.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

TEST(AboutBox, ShowsANewerVersionOnlyAsCheckedPlainText)
{
    RegistryKey("Korvel").WriteString("Version.CheckAddress", "https://korvel.example/versioninfo.txt");
    struct Case {
        const char *body;
        bool shown;
        const char *text;
    };
    const Case cases[] = {
        {"Korv_v3=v99.0.0.1\r\n", true, "New Version Available: v99.0.0.1"},
        {"Korv_v3=v0.0.0.1\r\n", false, ""},                              // older: not new
        {"Other=v99.0.0.1\r\n", false, ""},                               // no line: unknown
        {"Korv_v3=<a href=\"https://x.example\">v99</a>\r\n", false, ""}, // markup is no version
    };
    for (const Case &c : cases) {
        CannedHttp http(c.body);
        TFormAbout about;
        about.FormShow();
        EXPECT_FALSE(about.LinkShown()) << c.body; // nothing known before the answer
        SpinEvents();
        EXPECT_EQ(http.requests, 1);
        EXPECT_EQ(about.LinkShown(), c.shown) << c.body;
        EXPECT_EQ(about.LinkText().toStdString(), c.text) << c.body;
        for (const QLabel *label : about.findChildren<QLabel *>())
            if (!label->pixmap().isNull() || label->objectName() == QLatin1String("ImageIcon"))
                continue;
            else
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
    RegistryKey("Korvel").WriteString("Version.CheckAddress", "");
}

TEST(MemoryMonitor, ChartsTheLastHundredSamples)
{
    TFormMemMon monitor;
    monitor.Timer1->stop();
    ProcessCounters counters;
    counters[2] = int64_t(5) << 30; // 5 GB: more than 32 bits hold
    monitor.SampleProcessMemory(counters);
    EXPECT_EQ(monitor.PointCount(2), 1);
    EXPECT_EQ(monitor.PointCount(3), 0); // a counter that is not available draws nothing
    EXPECT_EQ(monitor.AxisWindow(2), std::make_pair(1.0, 101.0));
    for (int i = 0; i < 149; ++i)
        monitor.SampleProcessMemory(counters);
    EXPECT_EQ(monitor.SampleNumber(), 250);
    EXPECT_EQ(monitor.AxisWindow(0), std::make_pair(150.0, 250.0));
    EXPECT_LE(monitor.PointCount(2), 101);
    EXPECT_TRUE(monitor.LogText().contains(QStringLiteral("5368709120")));
}

TEST(MemoryMonitor, IntervalsCheckAndTheReportWithoutTimePassing)
{
    TFormMemMon monitor;
    EXPECT_TRUE(monitor.Timer1->isActive());
    EXPECT_EQ(monitor.Timer1->interval(), 1000);
    auto *group = monitor.findChild<RadioGroup *>(QStringLiteral("RadioGroup1"));
    ASSERT_TRUE(group);
    group->setItemIndex(5);
    EXPECT_EQ(monitor.Timer1->interval(), 5000);
    monitor.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(false);
    EXPECT_FALSE(monitor.Timer1->isActive());
    const int before = monitor.SampleNumber();
    monitor.Button1Click();
    EXPECT_EQ(monitor.SampleNumber(), before + 1);
    // Two reports at once: the second has no time to measure over and says so instead of dividing by 0.
    monitor.Memo1DblClick();
    monitor.Memo1DblClick();
    const QString log = monitor.LogText();
    EXPECT_TRUE(log.contains(QStringLiteral("CPU_CurrentValue\n")));
    EXPECT_FALSE(log.contains(QStringLiteral("inf"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("nan"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Total Phys Mem: ")));
}
