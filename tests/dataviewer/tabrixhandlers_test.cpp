// The table viewer window, headless: laying out wide tables, the roles of survey tables, grids behind
// raster tables, the about box and version check, the grid's hint and cursor, the status bar, the
// keyboard and wheel font shortcuts and the grid-only record tools.

#include "core/ui/formabout.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "platform/registry.h"
#include "platform/uitext.h"
#include "tables/ui/stringgridview.h"
#include "tests/support/cannedhttp.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/ui/textroom.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QApplication>
#include <QChar>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

QAction *ViewerAction(TCSVMainForm &form, const char *name)
{
    return form.findChild<QAction *>(QLatin1String(name));
}

// The header row counts among the rows, so 4 rows give 3 of data. A data cell is c % 9 + 1 letters
// long: column 8 holds nine, column 9 only one, and column 11999 three, so neighbouring columns
// need different widths.
std::string WideTable(int columns, int rows)
{
    std::string text;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            text += (r == 0 ? "Col" + std::to_string(c) : std::string(static_cast<size_t>(c % 9 + 1), 'w')) +
                    (c + 1 < columns ? "," : "\r\n");
    return text;
}

} // namespace

TEST(TabrixLayout, AWideTableOpensWithItsColumnsLaidOutOnce)
{
    constexpr int columns = 12000;
    TableFolder dir;
    const std::string path = dir.Write("wide.csv", WideTable(columns, 4));
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    // Set before OpenFile, because the fitting under test happens while the file is being opened.
    form.Options()->SetChecked("CheckBoxAutoResizeCol", true);
    int layouts = 0;
    // Counts the grid's width signals. Fitting that signalled for each column would bring this to
    // 12000 instead of 1.
    QObject::connect(&form.Document.Grid, &StringGrid::WidthsChanged, [&layouts] { ++layouts; });
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(form.OpenFile(path, false));
    // A loose limit, meant to catch work that grows with the square of the column count rather
    // than to measure speed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(layouts, 1) << "the columns are fitted, and laid out, all at once";
    const QHeaderView *header = form.StringGrid()->horizontalHeader();
    ASSERT_EQ(form.Document.Grid.ColCount(), columns);
    // The first and last columns, and the pair 8 and 9 where the text length drops from nine
    // letters to one. The header view must hold the same widths as the document's grid.
    for (const int c : {0, 8, 9, columns - 1}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(header->sectionSize(c), form.Document.Grid.ColWidth(c));
    }
    // The headings Col8 and Col9 are equally long, so the difference can only come from the data
    // cells.
    EXPECT_GT(form.Document.Grid.ColWidth(8), form.Document.Grid.ColWidth(9)) << "fitted to their texts";

    // "Resize all columns same as this one" sets them all in one step too.
    layouts = 0;
    // The menu action takes its reference column from PopupCell, which holds column then row, so
    // this must be set before the trigger. No real popup is opened.
    form.PopupCell = QPoint(8, 1);
    ViewerAction(form, "ResizeAllSame1")->trigger();
    EXPECT_EQ(layouts, 1);
    // Column 8 is left out because it is the reference the others are compared with.
    for (const int c : {0, 9, columns - 1})
        EXPECT_EQ(header->sectionSize(c), form.Document.Grid.ColWidth(8)) << c;
}

// A survey table of any format that holds coordinate and line columns gets them as its roles.
TEST(TabrixRoles, LasAndCsvTablesGoThroughRoleDetection)
{
    const std::string las = "~Version Information\r\n VERS.   2.0 : CWLS LOG ASCII STANDARD\r\n"
                            " WRAP.   NO  : One line per depth step\r\n~Curve Information\r\n"
                            " DEPT.M : depth\r\n EASTING.M : east\r\n NORTHING.M : north\r\n LINE. : line\r\n"
                            "~A  DEPT EASTING NORTHING LINE\r\n"
                            "10.0 500000 7000000 1001\r\n10.5 500010 7000000 1001\r\n";
    const std::string csv = "DEPT,EASTING,NORTHING,LINE\r\n10.0,500000,7000000,1001\r\n";
    struct Case {
        const char *name;
        // A reference, not a copy: the strings must outlive the cases, as the two locals above do.
        const std::string &text;
    };
    const Case cases[] = {{"hole.las", las}, {"hole.csv", csv}};
    TableFolder dir;
    ScriptedInteraction ui;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each file, so roles found in the first cannot make the second pass.
        TCSVMainForm form(nullptr, false);
        ASSERT_TRUE(form.OpenFile(dir.Write(c.name, c.text), false));
        EXPECT_EQ(form.RoleColumn(ColumnRole::X), 1);
        EXPECT_EQ(form.RoleColumn(ColumnRole::Y), 2);
        EXPECT_EQ(form.RoleColumn(ColumnRole::Line), 3);
    }
}

// A MapInfo table that registers a grid rather than a picture opens the grid in the grid tool: the host
// program's window when one listens, else the grid tool program beside the viewer.
TEST(TabrixGridTool, ARasterTableOfAGridOpensTheGrid)
{
    TableFolder dir;
    // The content is no real grid. The test only follows the path that is handed on, which must be
    // the full one although the table names just "survey.grd".
    const std::string grid = dir.Write("survey.grd", "a grid");
    const std::string tab = dir.Write(
        "survey.tab", "!table\r\n!version 300\r\n!charset WindowsLatin1\r\n\r\nDefinition Table\r\n"
                      "  File \"survey.grd\"\r\n  Type \"RASTER\"\r\n"
                      "  (500000,7000000) (0,0) Label \"Pt 1\",\r\n"
                      "  (501000,7000000) (100,0) Label \"Pt 2\",\r\n"
                      "  (500000,6999000) (0,100) Label \"Pt 3\"\r\n"
                      "  CoordSys Earth Projection 8, 33, \"m\", 135, 0, 0.9996, 500000, 10000000\r\n"
                      "  Units \"m\"\r\n");
    ScriptedInteraction ui;
    RecordingShell shell;
    {
        TCSVMainForm form(nullptr, false);
        std::vector<std::string> asked;
        // Having a listener on this signal is what makes the form ask the host instead of starting
        // a program, so it is connected before the file is opened.
        QObject::connect(&form, &TCSVMainForm::OpenGridRequested,
                         [&asked](const std::string &file) { asked.push_back(file); });
        ASSERT_TRUE(form.OpenFile(tab, false));
        EXPECT_EQ(asked, std::vector<std::string>{grid});
        // The shell is shared by the blocks of this test and its list keeps growing, so it must
        // still be empty here for the count of 1 below to hold.
        EXPECT_TRUE(shell.started.empty());
    }
    {
        // Makes the viewer appear to run from the temporary folder, so the tool is looked for
        // there. An empty file of the right name is enough, as the shell only records the start.
        shell.programFile = dir.Path() + "tabrix";
        const std::string tool = dir.Write("mosvane", "");
        TCSVMainForm form(nullptr, false);
        ASSERT_TRUE(form.OpenFile(tab, false));
        ASSERT_EQ(shell.started.size(), 1u);
        EXPECT_EQ(shell.started[0].program, tool);
        EXPECT_EQ(shell.started[0].arguments, std::vector<std::string>{grid});
    }
    {
        // A plain CSV opens no grid.
        TCSVMainForm form(nullptr, false);
        std::vector<std::string> asked;
        QObject::connect(&form, &TCSVMainForm::OpenGridRequested,
                         [&asked](const std::string &file) { asked.push_back(file); });
        ASSERT_TRUE(form.OpenFile(dir.Write("plain.csv", "a,b\r\n1,2\r\n"), false));
        EXPECT_TRUE(asked.empty());
    }
}

TEST(TabrixAbout, TheAboutBoxIsShownAndANewerVersionIsNamedOnItsItem)
{
    ScriptedInteraction ui;
    // Written before any form exists, and left in place for all three forms of the loop, each of
    // which makes its own request.
    RegistryKey("Korvel").WriteString("Version.CheckAddress", "https://korvel.example/versioninfo.txt");
    struct Case {
        const char *body;
        const char *caption;
    };
    // A version above the running one, one below it, and an answer without the expected key. Only
    // the first may change the caption.
    const Case cases[] = {
        {"Korv_v3=v99.0.0.1\r\n", "About --> New Version Available"},
        {"Korv_v3=v0.0.0.1\r\n", "About"},
        {"nothing here\r\n", "About"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        CannedHttp http(c.body);
        TCSVMainForm form(nullptr, false);
        form.show();
        // The request has gone out by the time show() returns, but its answer waits for the event
        // loop. That gap lets the next check see the caption as it was before.
        EXPECT_EQ(http.requests, 1);
        EXPECT_EQ(FromUi(ViewerAction(form, "MenuAbout")->text()), "About")
            << "nothing known before the answer";
        SpinEvents();
        EXPECT_EQ(FromUi(ViewerAction(form, "MenuAbout")->text()), c.caption);
    }
    RegistryKey("Korvel").WriteString("Version.CheckAddress", "");

    TCSVMainForm form(nullptr, false);
    bool shown = false;
    // The box is modal, so the trigger below does not return until it is closed. The timer is
    // queued first and fires inside the box's own event loop, where it notes the box and rejects
    // it.
    QTimer::singleShot(0, [&shown] {
        if (auto *about = qobject_cast<TFormAbout *>(QApplication::activeModalWidget())) {
            shown = true;
            about->reject();
        }
    });
    ViewerAction(form, "MenuAbout")->trigger();
    EXPECT_TRUE(shown);
}

TEST(TabrixGridHints, TheHintNamesTheCellAndTheLinkColumnShowsAHand)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    form.resize(800, 600);
    ASSERT_TRUE(form.OpenFile(dir.Write("links.csv", "Name,Link\r\nfirst,a.csv\r\nsecond,b.csv\r\n"), false));
    form.SetRoleColumn(ColumnRole::Link, 1);
    StringGridView *view = form.StringGrid();
    // Model rows leave out the header while the hint counts it, and the hint counts from 1: model
    // cell (1, 1) reads "Col: 2, Row: 3", and cell (0, 0) reads "Col: 1, Row: 2".
    const QPoint link = view->visualRect(view->model()->index(1, 1)).center();
    const QPoint name = view->visualRect(view->model()->index(0, 0)).center();

    form.StringGridMouseMove(link);
    EXPECT_EQ(FromUi(view->toolTip()), "b.csv (Col: 2, Row: 3)");
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
    form.show();
    // Sent to the viewport, where an item view receives its tooltip events. The event needs the
    // position twice, local and global.
    QHelpEvent tip(QEvent::ToolTip, link, view->viewport()->mapToGlobal(link));
    QApplication::sendEvent(view->viewport(), &tip);
    EXPECT_EQ(FromUi(QToolTip::text()), "b.csv (Col: 2, Row: 3)") << "the hint is what the grid shows";
    QToolTip::hideText();
    form.StringGridMouseMove(name);
    EXPECT_EQ(FromUi(view->toolTip()), "first (Col: 1, Row: 2)");
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
    // Beyond the last of the two columns and two rows, so the old hint must be cleared rather than
    // linger.
    form.StringGridMouseMove(QPoint(790, 590));
    EXPECT_EQ(FromUi(view->toolTip()), "");
}

TEST(TabrixStatusBar, ShowsItsTextListsTheMapPanelOnAClickAndCopiesOnADoubleClick)
{
    ScriptedInteraction ui;
    RecordingShell shell;
    TCSVMainForm form(nullptr, false);
    auto *panel = form.findChild<QLabel *>(QStringLiteral("StatusBarPanel"));
    ASSERT_NE(panel, nullptr);
    form.SetStatusText("Sum: 12");
    EXPECT_EQ(FromUi(panel->text()), "Sum: 12");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(panel, &press);
    // The escaped bytes are the UTF-8 form of the ellipsis character. The click replaces the
    // status text itself, so this is also what the double click copies.
    EXPECT_EQ(form.StatusText(), "PanelMap ControlCount: 0 They are\xE2\x80\xA6");
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &twice);
    ASSERT_EQ(shell.clipboard.size(), 1u);
    EXPECT_EQ(shell.clipboard[0], form.StatusText());
}

// On the small screen a text wider than the bar (a saved file's path of 150 characters) shows shortened
// with its file name, whole on hover and whole on the clipboard, and the window keeps its width.
TEST(TabrixStatusBar, ALongTextShowsShortenedWithItsFileNameAndWholeOnHover)
{
    ScriptedInteraction ui;
    RecordingShell shell;
    TCSVMainForm form(nullptr, false);
    form.resize(1366, 700);
    form.show();
    QApplication::processEvents();
    auto *panel = form.findChild<QLabel *>(QStringLiteral("StatusBarPanel"));
    ASSERT_NE(panel, nullptr);
    // 7 + 230 + 29 = 266 characters, which leaves about 5 pixels each in a window 1366 wide.
    const std::string text = "Saved /" + std::string(230, 'd') + "/MuppetTown_13000_sampled.csv";
    form.SetStatusText(text);
    // Lets any pending layout run first. A label that demanded room for its whole text would widen
    // the window only then, and the width check would miss it.
    QApplication::processEvents();
    EXPECT_EQ(form.width(), 1366);
    // The form keeps the full text apart from the shortened one in the label. The clipboard check
    // below relies on that.
    EXPECT_EQ(form.StatusText(), text);
    const QString shown = panel->text();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/MuppetTown_13000_sampled.csv"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(ShowsWhole(*panel)) << shown.toStdString();
    EXPECT_TRUE(ShowsShortened(*panel, text)) << shown.toStdString();
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &twice);
    ASSERT_EQ(shell.clipboard.size(), 1u);
    EXPECT_EQ(shell.clipboard[0], text);
    // A short text shows whole, with no tip.
    form.SetStatusText("Sum: 12");
    EXPECT_EQ(FromUi(panel->text()), "Sum: 12");
    EXPECT_TRUE(panel->toolTip().isEmpty());
}

// Ctrl with the keypad's 0 or Insert sets the font back to 10 points: the grid's on the data page, the
// memo's elsewhere. Ctrl with the wheel zooms the memo's font on the Text page.
TEST(TabrixFonts, KeysResetAndTheWheelZoomsTheFontOfThePageInFront)
{
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    auto *pages = form.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    QPlainTextEdit *memo = form.Text()->Memo();
    struct Case {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool resets;
    };
    // Both zeros arrive as Qt::Key_0, and only the keypad modifier tells them apart. The last two
    // cases guard against resetting on too little.
    const Case cases[] = {
        {"Ctrl+keypad 0", Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier, true},
        {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier, true},
        {"Ctrl+0 of the main keys", Qt::Key_0, Qt::ControlModifier, false},
        {"Insert alone", Qt::Key_Insert, Qt::NoModifier, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pages->setCurrentWidget(form.CsvData());
        // The starting sizes, 14 here and 20 for the memo, differ from 10 and from each other, so
        // a reset, or a mix-up of the two fonts, shows.
        form.Document.Grid.Font.setPointSize(14);
        QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
        // Sent straight to the widget, so the result does not hang on which one has the keyboard
        // focus.
        QApplication::sendEvent(form.StringGrid(), &key);
        EXPECT_EQ(form.Document.Grid.Font.pointSize(), c.resets ? 10 : 14);

        pages->setCurrentWidget(form.Text());
        QFont font = memo->font();
        font.setPointSize(20);
        memo->setFont(font);
        QApplication::sendEvent(memo, &key);
        EXPECT_EQ(memo->font().pointSize(), c.resets ? 10 : 20);
    }

    pages->setCurrentWidget(form.Text());
    QFont font = memo->font();
    font.setPointSize(12);
    memo->setFont(font);
    form.Document.Grid.Font.setPointSize(10);
    // The first argument is true for zooming in, one point a step, and the return value tells
    // whether the wheel was used.
    EXPECT_TRUE(form.FormMouseWheel(true, Qt::ControlModifier));
    EXPECT_EQ(memo->font().pointSize(), 13);
    EXPECT_EQ(form.Document.Grid.Font.pointSize(), 10) << "the grid keeps its font on the Text page";
    EXPECT_FALSE(form.FormMouseWheel(true, Qt::NoModifier));
    // 6 points is the floor for the memo: a further step down is refused and returns false,
    // leaving the font as it is.
    font.setPointSize(6);
    memo->setFont(font);
    EXPECT_FALSE(form.FormMouseWheel(false, Qt::ControlModifier));
    EXPECT_EQ(memo->font().pointSize(), 6);
    pages->setCurrentWidget(form.CsvData());
    EXPECT_TRUE(form.FormMouseWheel(false, Qt::ControlModifier));
    EXPECT_EQ(form.Document.Grid.Font.pointSize(), 9);
}

TEST(TabrixRecordTools, SplitRecordsOnCharSplitsPathsInTheGridOnly)
{
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir.Write("paths.csv", "Path,Size,Date,Extra\r\n"
                                                     "C:\\data\\line1.csv,10,x,y\r\n"
                                                     "plain,20,x,y\r\n"
                                                     "\\\\server\\share\\,30,x,y\r\n"),
                              false));
    // The path is cut after its last backslash, and the two parts take the place of the second and
    // third columns. The headings stay, and the fourth column goes.
    ViewerAction(form, "SplitRecordsonChar1")->trigger();
    const StringGrid &grid = form.Document.Grid;
    ASSERT_EQ(grid.ColCount(), 3);
    // "plain" has no backslash, so its row keeps 20 and x. A path that ends in a backslash gives
    // an empty file name.
    const std::vector<std::vector<std::string>> expected = {
        {"Path", "Size", "Date"},
        {"C:\\data\\line1.csv", "C:\\data\\", "line1.csv"},
        {"plain", "20", "x"},
        {"\\\\server\\share\\", "\\\\server\\share\\", ""},
    };
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(grid.Row(row), expected[static_cast<size_t>(row)]) << row;
    // The grid now shows "C:\data\" in this cell, so reading 10 proves that the split wrote to the
    // grid alone.
    EXPECT_EQ(form.Document.LoadedTable->GetCell(1, 1), "10") << "the table is unchanged";
}

// Opening a large file asks the large-file question once, whatever the answer and however the file is
// opened.
TEST(TabrixLargeFiles, OneOpenAsksTheQuestionOnce)
{
    TableFolder dir;
    std::string head = "a,b\n";
    // Only the first 70000 bytes are real rows. Resizing then extends the file with zero bytes to
    // 50000001, which is quicker than writing that many rows.
    while (head.size() < 70000)
        head += "1,2\n";
    const std::string big = dir.Write("big.csv", head);
    std::filesystem::resize_file(big, 50000001);
    struct Case {
        const char *how;
        Answer answer;
        bool argument;
    } cases[] = {
        {"menu, first lines", Answer::No, false},
        {"menu, whole file", Answer::Yes, false},
        {"argument, first lines", Answer::No, true},
        {"cancelled", Answer::Cancel, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // New for each case, so its log holds the questions of this one opening only.
        ScriptedInteraction ui;
        TCSVMainForm form(nullptr, false);
        ui.ExpectQuestion("Do you want to load Large File?", c.answer);
        if (c.argument)
            form.OpenFileArgument(big);
        else
            form.OpenFile(big, false);
        // Gives a second question that was merely queued the chance to appear before the count.
        QApplication::processEvents();
        int asked = 0;
        // Each comparison adds 0 or 1, so other messages logged during the opening do not disturb
        // the count.
        for (const auto &entry : ui.Log())
            asked += entry.caption == "Large File Warning!";
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(ui.AllUsed());
    }
}
