// The viewer's TEM Profile page, headless: a TEM table with its channel file opens on the page and is
// plotted; components, colours, the decay under the mouse, the Y limit boxes, printing, and tables that
// lack what the profile needs.

#include "core/myutils_colour.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartutils.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/temprofilepage.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "grids/colourlut.h"
#include "platform/uitext.h"
#include "tests/support/keptfiles.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// A TEM table of three channels with components X and Z (Z also written "z") at stations 100 to 104,
// and its channel file of three windows.
std::string TemText(int stations = 5, double scale = 1)
{
    std::string text =
        "/ test line\r\nChannelFile:three.chn\r\nOperator: someone\r\nDate: 2024-05-01\r\n"
        "Loop: 100x100\r\nSystem: ground\r\nStn,Line,Easting,Northing,RL,C,Current,CH1,CH2,CH3\r\n";
    for (int s = 0; s < stations; ++s)
        for (const char *c : {"X", s % 2 ? "z" : "Z"}) {
            const double base = (c[0] == 'X' ? 1 : 10) * (s + 1) * scale;
            text += std::to_string(100 + s) + ",1000,500000,7000000,250," + c + ",2.5," +
                    std::to_string(base * 100) + "," + std::to_string(base * 10) + "," +
                    std::to_string(base) + "\r\n";
        }
    return text;
}

struct TemWindow {
    TableFolder folder;
    ScriptedInteraction ui;
    TCSVMainForm form{nullptr, false};
    TemProfilePage *page = form.TemProfile();

    explicit TemWindow(const std::string &text = TemText(), const std::string &name = "L100.tem")
    {
        folder.Write("three.chn", "Centre Width\r\n0.1 0.05\r\n0.2 0.05\r\n0.4 0.1\r\n");
        form.resize(1200, 800);
        form.show();
        EXPECT_TRUE(form.OpenFile(folder.Write(name, text), false));
    }
    std::vector<int> Chosen() const { return ChosenRows(page->ListBoxTEM()); }
    void Choose(std::vector<int> items) const
    {
        const QSignalBlocker block(page->ListBoxTEM());
        page->ListBoxTEM()->clearSelection();
        for (int i : items)
            ChooseListRow(page->ListBoxTEM(), i, true);
        page->ButtonGOTEMClick();
    }
    QCPGraph *Graph(int i) const { return page->ChartTEM()->graph(i); }
    void MoveTo(double station)
    {
        QCustomPlot *chart = page->ChartTEM();
        const QRect area = chart->axisRect()->rect();
        const int x = static_cast<int>(chart->xAxis->coordToPixel(station)) - 2;
        page->ChartTEMMouseMove(QPoint(x, area.center().y()));
        QApplication::processEvents();
    }
};

} // namespace

TEST(TemProfilePage, TemTableOpensOnThePagePlottedByComponent)
{
    TemWindow w;
    ASSERT_EQ(w.form.Pages()->currentWidget(), w.page);
    // The header's components as they are written: X, Z and z.
    ASSERT_EQ(w.page->ComboBoxComp()->count(), 3);
    EXPECT_EQ(w.page->ComboBoxComp()->currentText(), QStringLiteral("X"));
    EXPECT_EQ(w.Chosen(), (std::vector<int>{7, 8, 9}));
    ASSERT_EQ(w.page->ChartTEM()->graphCount(), 3);
    EXPECT_EQ(w.Graph(0)->name(), QStringLiteral("CH1"));
    EXPECT_TRUE(ChartTitle(w.page->ChartTEM(), false)->text().endsWith(QStringLiteral(";  Component: X")));
    EXPECT_EQ(w.Graph(0)->dataCount(), 5);
    // Component Z: the rows reading Z and z alike.
    w.page->ComboBoxComp()->setCurrentIndex(1);
    ASSERT_EQ(w.page->ChartTEM()->graphCount(), 3);
    EXPECT_EQ(w.Graph(2)->dataCount(), 5);
    // CH3 of Z at station 101 is 20: on the pseudo scale of cutoff 1, log10(20) + 1.
    EXPECT_NEAR(w.Graph(2)->data()->at(1)->value, std::log10(20.0) + 1, 1e-5);
    // The profile has the chart menu.
    EXPECT_NE(w.page->ChartTEM()->findChild<QAction *>(QStringLiteral("MenuEditChart")), nullptr);
    EXPECT_EQ(w.page->ChartTEM()->contextMenuPolicy(), Qt::CustomContextMenu);
    // Two components: a filter width above 1 filters nothing.
    w.page->SpinEditTEMFilter()->setValue(3);
    EXPECT_EQ(w.Graph(2)->dataCount(), 5);
}

TEST(TemProfilePage, LineColoursAndWidths)
{
    TemWindow w;
    // The pseudo-colour table (earlier tests may have left the rainbow option stored).
    w.form.Options()->findChild<QCheckBox *>(QStringLiteral("CheckBoxCLUTRainBow"))->setChecked(false);
    w.Choose({7});
    ASSERT_EQ(w.page->ChartTEM()->graphCount(), 1);
    EXPECT_EQ(w.Graph(0)->pen().color(), QColor(Qt::black));
    EXPECT_EQ(w.Graph(0)->pen().width(), 2);
    w.Choose({7, 9});
    COLOURS inverted(0, true);
    inverted.SetRange(1, 2);
    EXPECT_EQ(w.Graph(0)->pen().color(), ToQColor(inverted.ColourForValue(1, false)));
    EXPECT_EQ(w.Graph(1)->pen().color(), ToQColor(inverted.ColourForValue(2, false)));
    EXPECT_NE(w.Graph(0)->pen().color(), w.Graph(1)->pen().color());
    EXPECT_EQ(w.Graph(1)->pen().width(), 2);
    w.page->CheckBoxTEMBW()->setChecked(true);
    w.page->ButtonGOTEMClick();
    EXPECT_EQ(w.Graph(1)->pen().color(), QColor(Qt::black));
    EXPECT_EQ(w.Graph(1)->pen().width(), 1);
    // No channel chosen: the profile is emptied.
    w.Choose({});
    EXPECT_EQ(w.page->ChartTEM()->graphCount(), 0);
}

TEST(TemProfilePage, DecayUnderTheMouseOnTheSharedScale)
{
    TemWindow w;
    w.MoveTo(102);
    QCustomPlot *decay = w.page->ChartDecay();
    ASSERT_EQ(decay->graphCount(), 1);
    QCPGraph *g = decay->graph(0);
    ASSERT_EQ(g->dataCount(), 3);
    EXPECT_FLOAT_EQ(static_cast<float>(g->data()->at(0)->key), 0.1f);
    EXPECT_FLOAT_EQ(static_cast<float>(g->data()->at(2)->key), 0.4f);
    EXPECT_EQ(g->pen().color(), QColor(Qt::blue));
    EXPECT_EQ(ChartTitle(decay, false)->text(), QStringLiteral("Station: 102.00"));
    EXPECT_EQ(decay->yAxis->range(), w.page->ChartTEM()->yAxis->range());
    // Beside the plot area nothing changes.
    w.page->ChartTEMMouseMove(QPoint(1, 1));
    QApplication::processEvents();
    EXPECT_EQ(ChartTitle(decay, false)->text(), QStringLiteral("Station: 102.00"));
    // Many moves before the window is idle are shown once, at the last.
    for (double s : {100.0, 101.0, 103.0})
        w.page->ChartTEMMouseMove(QPoint(static_cast<int>(w.page->ChartTEM()->xAxis->coordToPixel(s)) - 2,
                                         w.page->ChartTEM()->axisRect()->rect().center().y()));
    QApplication::processEvents();
    EXPECT_EQ(ChartTitle(decay, false)->text(), QStringLiteral("Station: 103.00"));
}

TEST(TemProfilePage, YLimitBoxes)
{
    TemWindow w;
    w.page->CheckBoxTEMAutoRange()->setChecked(false);
    w.page->ButtonGOTEMClick();
    QCPAxis *y = w.page->ChartTEM()->yAxis;
    const double top = y->range().upper;
    // The box shows the current minimum.
    w.ui.ExpectDialog("input", "2");
    w.page->ButtonTEMSetMinClick();
    EXPECT_DOUBLE_EQ(y->range().lower, 2);
    EXPECT_DOUBLE_EQ(y->range().upper, top);
    // -1: the minimum from the data again.
    w.ui.ExpectDialog("input", "-1");
    w.page->ButtonTEMSetMinClick();
    EXPECT_NEAR(y->range().lower, 1, 0.5);
    w.ui.ExpectDialog("input", "5");
    w.page->ButtonTEMSetMaxClick();
    EXPECT_DOUBLE_EQ(y->range().upper, 5);
    // Cancelled: nothing.
    w.ui.ExpectDialog("input", std::nullopt);
    w.page->ButtonTEMSetMaxClick();
    EXPECT_DOUBLE_EQ(y->range().upper, 5);
    EXPECT_TRUE(w.ui.AllUsed());
}

TEST(TemProfilePage, RangeOfOneTableOnlyWithoutAutoRange)
{
    TemWindow w(TemText(5, 1000));
    w.page->CheckBoxTEMAutoRange()->setChecked(false);
    w.page->LabeledEditLinearCutoff()->setText(QStringLiteral("0"));
    const double big = w.page->ChartTEM()->yAxis->range().upper;
    EXPECT_NEAR(big, 5 * 1000 * 100, 1);
    ASSERT_TRUE(w.form.OpenFile(w.folder.Write("L200.tem", TemText(5, 1)), false));
    w.page->LabeledEditLinearCutoff()->setText(QStringLiteral("0"));
    w.page->ButtonGOTEMClick();
    // The second table's own values, not the first's.
    EXPECT_NEAR(w.page->ChartTEM()->yAxis->range().upper, 5 * 100, 1e-3);
}

TEST(TemProfilePage, PrintsAfterConfirmation)
{
    TemWindow w;
    const std::string pdf = KeptPath("tabrix", "tem_profile_print.pdf");
    std::filesystem::remove(pdf);
    w.page->PrintOutputFile = ToUi(pdf);
    w.ui.ExpectQuestion("print to the default printer", Answer::Cancel);
    EXPECT_FALSE(w.page->ButtonTEM_PrintClick());
    EXPECT_FALSE(std::filesystem::exists(pdf));
    w.ui.ExpectQuestion("print to the default printer", Answer::Ok);
    EXPECT_TRUE(w.page->ButtonTEM_PrintClick());
    std::ifstream in(pdf, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}

TEST(TemProfilePage, TablesLackingWhatTheProfileNeeds)
{
    // A plain table without a station column or X: nothing is drawn, no crash, and the last table's
    // profile went when this table came.
    TemWindow w;
    ASSERT_TRUE(w.form.OpenFile(w.folder.Write("plain.csv", "A,B\r\n1,2\r\n"), false));
    w.form.Pages()->setCurrentWidget(w.page);
    EXPECT_EQ(w.page->ComboBoxComp()->count(), 0);
    w.form.XYPlot()->Combo("ComboBoxX")->setCurrentIndex(-1);
    w.Choose({1});
    EXPECT_EQ(w.page->ChartTEM()->graphCount(), 0);
    // The XY plot's X column stands for the station.
    w.form.XYPlot()->Combo("ComboBoxX")->setCurrentIndex(0);
    w.Choose({1});
    EXPECT_EQ(w.page->ChartTEM()->graphCount(), 1);
    // More channels than channel times: the decay's extra points at time 0.
    TemWindow few(TemText(), "L300.tem");
    few.folder.Write("three.chn", "Centre Width\r\n0.1 0.05\r\n");
    ASSERT_TRUE(few.form.OpenFile(few.folder.Path() + "L300.tem", false));
    few.Choose({7, 8, 9});
    few.MoveTo(101);
    ASSERT_EQ(few.page->ChartDecay()->graphCount(), 1);
    QCPGraph *g = few.page->ChartDecay()->graph(0);
    ASSERT_EQ(g->dataCount(), 3);
    EXPECT_DOUBLE_EQ(g->data()->at(0)->key, 0);
    // A wider table loaded after a plot: the list follows it and plotting its new channels works.
    std::string wide = "Stn,C1,C2,C3,C4,C5,C6,C7,C8,C9,C10,C11,C12\r\n";
    for (int s = 0; s < 4; ++s) {
        wide += std::to_string(s);
        for (int c = 1; c <= 12; ++c)
            wide += "," + std::to_string(c * (s + 1));
        wide += "\r\n";
    }
    ASSERT_TRUE(few.form.OpenFile(few.folder.Write("wide.csv", wide), false));
    few.form.Pages()->setCurrentWidget(few.page);
    EXPECT_EQ(ListCount(few.page->ListBoxTEM()), 13);
    EXPECT_EQ(few.page->ComboBoxComp()->count(), 0);
    few.form.XYPlot()->Combo("ComboBoxX")->setCurrentIndex(0);
    few.Choose({11, 12});
    EXPECT_EQ(few.page->ChartTEM()->graphCount(), 2);
}
