// The check the window tests use for texts cut by their room and points cut by their plot's frame.

#include "core/ui/chartlib.h"
#include "tests/support/ui/textroom.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const QString Text = QStringLiteral("Graph Range:  6100.5942");

int Advance(const QWidget &widget, const QString &text)
{
    return widget.fontMetrics().horizontalAdvance(text);
}

} // namespace

// A label is cut when its room is narrower than its text, or when its window's edge or a parent cuts
// it off; a text the program shortened shows whole when its tip holds the whole text.
TEST(TextRoom, LabelsAgainstTheirRoom)
{
    struct Case {
        const char *what;
        int width;      // the label's, beyond its text's advance
        int left;       // where the label starts in its 300-pixel window
        bool shortened; // the label shows "…6100.5942"
        bool tip;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"wide enough", 4, 10, false, false, false},
        {"two pixels too narrow", -2, 10, false, false, true},
        {"past the window's right edge", 4, 290, false, false, true},
        {"shortened, its whole text on hover", 4, 10, true, true, false},
        {"shortened, no tip", 4, 10, true, false, true},
    };
    for (const Case &c : cases) {
        QWidget window;
        window.resize(300, 60);
        auto *label = new QLabel(&window);
        label->setObjectName(QStringLiteral("LabelGraphRange"));
        label->setText(c.shortened ? QString(QChar(0x2026)) + QStringLiteral("6100.5942") : Text);
        if (c.tip)
            label->setToolTip(Text);
        label->setGeometry(c.left, 10, Advance(*label, label->text()) + c.width, 20);
        window.show();
        QApplication::processEvents();
        const std::vector<std::string> cuts = CutTextsShown(window);
        EXPECT_EQ(cuts.size(), c.cut ? 1u : 0u) << c.what << "\n" << Lines(cuts);
        EXPECT_EQ(ShowsWhole(*label), !c.cut) << c.what;
        if (c.cut && !cuts.empty()) {
            EXPECT_EQ(cuts[0].rfind("LabelGraphRange \"", 0), 0u) << cuts[0];
        }
    }
}

// A check box counts its box and a grid its cell's margins; a cell that the view shortens is whole when
// its tip holds the whole text. The sweep opens the second tab to find the cut there.
TEST(TextRoom, ButtonsItemsAndTheTabsOfAWindow)
{
    QWidget window;
    window.resize(400, 300);
    auto *tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 0, 400, 300);
    auto *first = new QWidget;
    auto *box = new QCheckBox(QStringLiteral("Show Labels"), first);
    box->setGeometry(5, 5, Advance(*box, box->text()) + 2, 20); // room for the text, not the box
    tabs->addTab(first, QStringLiteral("First"));
    auto *second = new QWidget;
    auto *table = new QTableWidget(1, 2, second);
    table->setObjectName(QStringLiteral("StringGridItem"));
    table->setGeometry(5, 5, 300, 200);
    table->setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("B")});
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("GDA94LAT")));
    table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("GDA94LON")));
    table->item(0, 1)->setToolTip(QStringLiteral("GDA94LON"));
    for (int column : {0, 1})
        table->setColumnWidth(column, 30);
    tabs->addTab(second, QStringLiteral("Second"));
    window.show();
    QApplication::processEvents();

    const std::vector<std::string> cuts = CutTexts(window);
    ASSERT_EQ(cuts.size(), 2u) << Lines(cuts);
    EXPECT_EQ(cuts[0].rfind("First: QCheckBox \"Show Labels\"", 0), 0u) << cuts[0];
    EXPECT_EQ(cuts[1].rfind("Second: StringGridItem item \"GDA94LAT\"", 0), 0u) << cuts[1];
    EXPECT_EQ(tabs->currentIndex(), 0) << "the page shown at the start is shown again";

    box->resize(box->sizeHint());
    table->resizeColumnToContents(0);
    EXPECT_EQ(Lines(CutTexts(window)), "");
}

// A control crushed in height cuts its text as surely as one too narrow: each kind at the height its text
// needs is whole, and a few pixels lower it is named, "in height". A label of two lines needs two rows.
TEST(TextRoom, ControlsCrushedInHeight)
{
    struct Case {
        const char *what;
        std::function<QWidget *(QWidget *)> make;
    };
    const std::vector<Case> cases = {
        {"label", [](QWidget *parent) { return new QLabel(Text, parent); }},
        {"label of two lines",
         [](QWidget *parent) { return new QLabel(Text + QStringLiteral("\nDepth Ext"), parent); }},
        {"push button", [](QWidget *parent) { return new QPushButton(QStringLiteral("OK"), parent); }},
        {"check box", [](QWidget *parent) { return new QCheckBox(QStringLiteral("Show Logs"), parent); }},
        {"radio button", [](QWidget *parent) { return new QRadioButton(QStringLiteral("Manual"), parent); }},
        {"line edit", [](QWidget *parent) { return new QLineEdit(QStringLiteral("19.99"), parent); }},
        {"picker",
         [](QWidget *parent) {
             auto *box = new QComboBox(parent);
             box->addItem(QStringLiteral("Section"));
             return box;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(400, 200);
        QWidget *control = c.make(&window);
        control->setObjectName(QStringLiteral("Crushed"));
        const QSize hint = control->sizeHint();
        control->setGeometry(10, 10, hint.width() + 10, hint.height());
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(Lines(CutTextsShown(window)), "") << "at its size hint, " << hint.height() << " px high";
        const int crushed = control->fontMetrics().height() / 2;
        control->resize(hint.width() + 10, crushed);
        QApplication::processEvents();
        const std::vector<std::string> cuts = CutTextsShown(window);
        ASSERT_EQ(cuts.size(), 1u) << Lines(cuts);
        EXPECT_EQ(cuts[0].rfind("Crushed", 0), 0u) << cuts[0];
        EXPECT_NE(cuts[0].find("(in height)"), std::string::npos) << cuts[0];
        // Whole in height, yet its parent is lower than it: the parent's edge cuts the text.
        control->resize(hint.width() + 10, hint.height());
        auto *frame = new QWidget(&window);
        frame->setGeometry(0, 100, 390, crushed);
        control->setParent(frame);
        control->move(0, 0);
        control->show();
        QApplication::processEvents();
        EXPECT_EQ(CutTextsShown(window).size(), 1u) << Lines(CutTextsShown(window));
    }
}

// A sweep that finds no text proves nothing: a window with none shown, or not shown at all, is named.
TEST(TextRoom, AWindowThatShowsNoTextIsNamed)
{
    QWidget window;
    window.setObjectName(QStringLiteral("Empty"));
    window.resize(200, 100);
    auto *label = new QLabel(QStringLiteral("Depth Ext"), &window);
    label->hide();
    window.show();
    QApplication::processEvents();
    for (const std::vector<std::string> &cuts : {CutTextsShown(window), CutTexts(window)}) {
        ASSERT_EQ(cuts.size(), 1u) << Lines(cuts);
        EXPECT_EQ(cuts[0], "Empty: no text shows, so nothing was checked");
    }
    label->show();
    EXPECT_EQ(Lines(CutTexts(window)), "");
    window.hide();
    EXPECT_EQ(CutTexts(window).size(), 1u) << "a window not shown shows nothing";

    // A page of a chart alone shows no text; the window shows some on another page.
    QTabWidget tabs;
    tabs.resize(200, 100);
    tabs.addTab(new QLabel(QStringLiteral("Depth Ext")), QStringLiteral("Values"));
    tabs.addTab(new QWidget, QStringLiteral("Chart"));
    tabs.show();
    QApplication::processEvents();
    EXPECT_EQ(Lines(CutTexts(tabs)), "");
}

// A path in an edit too narrow for it gives way as a path does: whole while the edit shows its end, the
// file's name; cut when it shows the path's start, or when even the name does not fit. A value is never
// let off so.
TEST(TextRoom, APathInAnEditShowsItsEnd)
{
    const QString path = QStringLiteral("/home/geophysicist/") + QString(120, QLatin1Char('s')) +
                         QStringLiteral("/Surface_1060.grd");
    struct Case {
        const char *what;
        QString text;
        int width;
        bool atStart;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"a path showing its end", path, 200, false, false},
        {"a path showing its start", path, 200, true, true},
        {"a path whose name does not fit", path, 60, false, true},
        {"a number", QStringLiteral("123456789012345678901234567890"), 60, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(300, 60);
        auto *edit = new QLineEdit(c.text, &window);
        edit->setGeometry(5, 5, c.width, edit->sizeHint().height());
        if (c.atStart)
            edit->setCursorPosition(0);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(CutTextsShown(window).size(), c.cut ? 1u : 0u) << Lines(CutTextsShown(window));
    }
}

// A point whose symbol reaches past the plot area is named; with the axes widened it is not.
TEST(TextRoom, PointsAgainstThePlotArea)
{
    QCustomPlot plot;
    plot.resize(300, 200);
    QCPGraph *graph = plot.addGraph();
    graph->setData({1, 2, 3}, {10, 20, 30});
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 20));
    plot.xAxis->setRange(1, 3);
    plot.yAxis->setRange(0, 40);
    const std::vector<std::string> outside = PointsOutside(*graph);
    ASSERT_EQ(outside.size(), 2u) << Lines(outside);
    EXPECT_NE(outside[0].find("point 0 "), std::string::npos) << outside[0];
    EXPECT_NE(outside[1].find("point 2 "), std::string::npos) << outside[1];
    plot.xAxis->setRange(0, 4);
    EXPECT_EQ(Lines(PointsOutside(*graph)), "");
    graph->data()->clear();
    EXPECT_EQ(PointsOutside(*graph).size(), 1u) << "a graph without points is not a whole plot";
}
