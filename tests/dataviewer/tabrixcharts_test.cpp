// The viewer's chart pages, headless: the LAS Plots page (charts side by side on one depth scale), the
// LINE PLOT page (lines, grouping, saved images, sketches and axis labels) and the Histogram page.

#include "core/ui/chartlib.h"
#include "core/ui/chartutils.h"
#include "dataviewer/lasplotspage.h"
#include "dataviewer/tabrixmainform.h"
#include "tests/support/keptfiles.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <filesystem>

#include <gtest/gtest.h>

namespace {

const std::string Las = "~Version\r\n VERS. 2.0 :\r\n WRAP. NO :\r\n~Well\r\n NULL. -999.25 :\r\n"
                        "~Curve\r\n DEPT.M :\r\n GR.API :\r\n RES.OHMM :\r\n SP.MV :\r\n"
                        "~A\r\n"
                        "100 10 1 -5\r\n"
                        "101 20 2 0\r\n"
                        "102 30 -999.25 5\r\n"
                        "103 40 4 10\r\n"
                        "104 50 5 15\r\n";

} // namespace

TEST(TabrixLasPlots, LasTableOpensWithEveryLogSideBySideOnOneDepthScale)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    form.resize(1200, 800);
    form.show();
    ASSERT_TRUE(form.OpenFile(dir.Write("well.las", Las), false));
    LasPlotsPage *page = form.LasPlots();
    ASSERT_EQ(form.Pages()->currentWidget(), page);
    ASSERT_EQ(page->ListBoxLASLogs()->count(), 4);
    EXPECT_FALSE(page->ListBoxLASLogs()->item(0)->isSelected());
    EXPECT_EQ(page->ComboBoxLASY()->currentIndex(), 0);
    ASSERT_EQ(page->Charts().size(), 3u);
    QApplication::processEvents();
    const int width = page->Charts()[0]->width();
    for (QCustomPlot *chart : page->Charts()) {
        EXPECT_NEAR(chart->width(), width, 1);
        EXPECT_EQ(chart->yAxis->range().lower, 100);
        EXPECT_EQ(chart->yAxis->range().upper, 104);
        EXPECT_TRUE(chart->yAxis->rangeReversed());
        EXPECT_FALSE(chart->legend->visible());
    }
    EXPECT_NEAR(width * 3, page->PanelLASPlots()->width(), 3);
    EXPECT_EQ(ChartTitle(page->Charts()[1], false)->text(), QStringLiteral("RES"));

    // Zooming one chart moves the depth scale of the others.
    page->Charts()[1]->yAxis->setRange(101, 102.5);
    for (QCustomPlot *chart : page->Charts()) {
        EXPECT_EQ(chart->yAxis->range().lower, 101);
        EXPECT_EQ(chart->yAxis->range().upper, 102.5);
    }

    // A resize keeps the charts and lays them out again.
    const std::vector<QCustomPlot *> before = page->Charts();
    form.resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(page->Charts(), before);
    EXPECT_NEAR(page->Charts()[0]->width() * 3, page->PanelLASPlots()->width(), 3);

    // One chart: three curves, a legend, the first log's title.
    page->CheckBoxOneLASChart()->click();
    ASSERT_EQ(page->Charts().size(), 1u);
    QCustomPlot *one = page->Charts()[0];
    EXPECT_EQ(one->graphCount(), 3);
    EXPECT_TRUE(one->legend->visible());
    EXPECT_EQ(ChartTitle(one, false)->text(), QStringLiteral("GR"));
    page->CheckBoxOneLASChart()->click();

    // Log axis: SP's values at or below 0 are left out and the chart says so.
    page->CheckBoxLAS_Log10()->click();
    QCustomPlot *sp = page->Charts()[2];
    EXPECT_EQ(sp->xAxis->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_EQ(sp->graph(0)->dataCount(), 3);
    EXPECT_TRUE(ChartTitle(sp, false)->text().contains(QStringLiteral("2 values at or below 0")));
    EXPECT_EQ(page->Charts()[0]->yAxis->scaleType(), QCPAxis::stLinear);

    // Only the depth chosen: no chart.
    for (int i = 1; i < 4; ++i)
        page->ListBoxLASLogs()->item(i)->setSelected(false);
    page->ButtonGO_LASPlots()->click();
    EXPECT_TRUE(page->Charts().empty());
}

TEST(TabrixLasPlots, RealLasFileKeepsAPicture)
{
    const std::string file = std::string(KORVEL_REALDATA) + "/las/sample_2.0.las";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "no real LAS file at " << file;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    form.resize(1366, 768);
    form.show();
    ASSERT_TRUE(form.OpenFile(file, false));
    LasPlotsPage *page = form.LasPlots();
    ASSERT_FALSE(page->Charts().empty());
    QApplication::processEvents();
    ASSERT_EQ(page->LastPlan().curves.size(), 7u);
    EXPECT_EQ(page->LastPlan().curves.front().value.size(), 3u);
    EXPECT_EQ(page->Charts().front()->yAxis->range().lower, 1669.75);
    EXPECT_TRUE(form.grab().save(QString::fromStdString(KeptPath("dataviewer", "las_plots_sample_2.0.png"))));
}
