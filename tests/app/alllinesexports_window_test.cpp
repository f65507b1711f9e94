// The all-lines exports from the main window on a copy of the demo project: the "Tau", "Depth / RL
// Slices" and "Conductance" pages, the "Export" group, the range check, and the offer to open what
// was written in the table viewer. The exports are kept for a person to open in the viewer.

#include "app/alllinesexportcontroller.h"
#include "app/conductancepage.h"
#include "app/datarangegroup.h"
#include "app/exportgroup.h"
#include "app/filesetuppage.h"
#include "app/filetoolspage.h"
#include "app/interpolationcontroller.h"
#include "app/interpolationpanel.h"
#include "app/linkcontroller.h"
#include "app/sectionimage.h"
#include "app/slicespage.h"
#include "app/statusbarpanels.h"
#include "app/taupage.h"
#include "dataviewer/tabrixmainform.h"
#include "model/aeminterpdata.h"
#include "model/alllinesexports.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "tests/app/windowfixture.h"
#include "tests/support/keptfiles.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/support/ui/textroom.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// These tests drive the main window over a project folder the way a user would: they set the
// controls, click a button, then check the files written, the messages recorded and the state of
// the window. The fixture ties the tests together, and each of them calls Start() first, because
// the helpers reach through MainForm. Replies to file dialogs and questions are queued in ui_
// before the click that asks for them, since a click runs its whole command before it returns.
// AllUsed() at the end of a test then shows that no queued reply was left over.
class AllLinesWindow : public DemoWindowTest {
protected:
    AllLinesExportController &Commands() { return *MainForm->AllLinesExportCommands; }
    // Viewer windows are counted as descendants of the main window, so a viewer opened with
    // another parent would not show in the count. The number only grows during a test as long as
    // no viewer is closed, which is why later checks compare with the earlier total.
    int Viewers() const { return static_cast<int>(MainForm->findChildren<TCSVMainForm *>().size()); }
    // Splits the file at line feeds and cuts each row at its first carriage return, so
    // "a\r\nb\r\n" gives the two rows "a" and "b". The line end after the last row adds no empty
    // row. The header counts as a row, hence the "+ 1" in the expected sizes.
    std::vector<std::string> Rows(const std::string &path) const
    {
        std::vector<std::string> rows;
        std::istringstream in(ReadBytes(path));
        for (std::string line; std::getline(in, line);)
            rows.push_back(line.substr(0, line.find('\r')));
        return rows;
    }
    // The file kept for a person to open in the table viewer.
    void Keep(const std::string &path, const std::string &name)
    {
        // Without overwrite_existing the copy would throw as soon as a file of that name is left
        // from an earlier run.
        std::filesystem::copy_file(path, KeptPath("alllinesexports", name),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ScriptedInteraction ui_;
};

// Returns the first page whose caption equals the text exactly, case included, or -1 when there is
// none. Callers therefore test for 0 or more.
int TabIndex(QTabWidget *pages, const QString &text)
{
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == text)
            return i;
    return -1;
}

// With N channels each list has N - 1 items: "from" runs from 1 to N - 1 and "to" from 2 to N. An
// index is thus not a channel number: index i means channel i + 1 in the first list and i + 2 in
// the second. The tests below that set indices rely on this shift.
TEST(TauChannelLists, EveryChannelButTheLastStartsAndEveryButTheFirstEnds)
{
    struct Case {
        int channels;
        int items; // in each list
        const char *firstFrom, *lastFrom, *firstTo, *lastTo;
    };
    // Two channels are the smallest case with a choice: one item in each list, from 1 to 2, so the
    // first and the last item are the same.
    const std::vector<Case> cases = {{20, 19, "1", "19", "2", "20"}, {2, 1, "1", "1", "2", "2"}};
    for (const Case &c : cases) {
        TauPage page;
        page.FillChannelLists(c.channels);
        ASSERT_EQ(page.ComboBoxTauFrom->count(), c.items);
        ASSERT_EQ(page.ComboBoxTauTo->count(), c.items);
        EXPECT_EQ(page.ComboBoxTauFrom->itemText(0), QLatin1String(c.firstFrom));
        EXPECT_EQ(page.ComboBoxTauFrom->itemText(c.items - 1), QLatin1String(c.lastFrom));
        EXPECT_EQ(page.ComboBoxTauTo->itemText(0), QLatin1String(c.firstTo));
        EXPECT_EQ(page.ComboBoxTauTo->itemText(c.items - 1), QLatin1String(c.lastTo));
    }
    // A choice still inside the lists stays; one past them goes.
    TauPage page;
    page.FillChannelLists(20);
    page.ComboBoxTauFrom->setCurrentIndex(4);
    // Index 15 of the "to" list is channel 17, which a refill with 10 channels no longer holds, so
    // ToChannel() falls back to 0, its value for no choice. Index 4 of the "from" list is channel
    // 5 and outlives the refill.
    page.ComboBoxTauTo->setCurrentIndex(15);
    page.FillChannelLists(10);
    EXPECT_EQ(page.FromChannel(), 5);
    EXPECT_EQ(page.ToChannel(), 0);
}

TEST_F(AllLinesWindow, ThePagesAndGroupsAreThereAndTheToolsPageFillsTheChannels)
{
    TMainForm &w = Start();
    for (const char *tab : {"Tau", "Depth / RL Slices", "Conductance", "File Tools"})
        EXPECT_GE(TabIndex(w.PageControl2, QString::fromLatin1(tab)), 0) << tab;
    EXPECT_EQ(Commands().GroupBoxExport->parentWidget(), w.TabSheetFileTools);
    EXPECT_EQ(Commands().GroupBoxAWB->parentWidget(), w.TabSheetFileSetup);
    // Bringing the tools page to the front is what fills the channel lists here; the tau tests
    // further down call TabSheetToolsShow() for the same purpose.
    w.PageControl1->setCurrentWidget(w.TabSheetTools);
    TauPage &tau = *Commands().TabSheetTau;
    ASSERT_EQ(tau.ComboBoxTauFrom->count(), 29); // the demo's 30 channels
    EXPECT_EQ(tau.ComboBoxTauTo->itemText(28), QStringLiteral("30"));
    // The upper line number is limited to the project's seven lines, the same seven that the row
    // counts of the slice and model exports are built on.
    EXPECT_EQ(tau.SpinEdit2->maximum(), 7);
    tau.RadioGroupTau_ToChannel->setItemIndex(1);
    EXPECT_EQ(Globals.TauChannelChoice, 1);
}

TEST_F(AllLinesWindow, EveryButtonShowsInsideTheWindowAtTheSmallScreenSize)
{
    TMainForm &w = Start();
    w.resize(1366, 768);
    w.PageControl1->setCurrentWidget(w.TabSheetTools);
    const std::vector<std::pair<QWidget *, std::vector<QWidget *>>> pages = {
        {Commands().TabSheetTau, {Commands().TabSheetTau->ButtonTimeConstant}},
        {w.TabSheetRLSlices, {w.TabSheetRLSlices->ButtonExecuteRLSlice, w.TabSheetRLSlices->Button6}},
        {Commands().TabSheetConductance,
         {Commands().TabSheetConductance->ButtonConductance_oneSurface,
          Commands().TabSheetConductance->ButtonConductance_twoSurfaces}},
        {w.TabSheetFileTools,
         {Commands().GroupBoxExport->ButtonExportAllLines, Commands().GroupBoxExport->ButtonSavePCDiff}},
    };
    // The control's corner is mapped into window coordinates, because its own position is relative
    // to its parent. Besides lying wholly within the window, the control must be visible and at
    // least 40 pixels wide, so a button squeezed to a sliver by the layout fails too.
    const auto inside = [&](QWidget *control) {
        const QRect r(control->mapTo(&w, QPoint(0, 0)), control->size());
        return control->isVisible() && QRect(QPoint(0, 0), w.size()).contains(r) && r.width() >= 40;
    };
    for (const auto &[page, buttons] : pages) {
        // A control on a page that is not in front is not visible, so each page is brought forward
        // before its buttons are tested. The pass of the event loop after it lets the layout
        // settle before positions are read.
        w.PageControl2->setCurrentWidget(page);
        QCoreApplication::processEvents();
        for (QWidget *button : buttons)
            EXPECT_TRUE(inside(button)) << button->objectName().toStdString();
        w.grab().save(
            QString::fromStdString(KeptPath("alllinesexports", page->objectName().toStdString() + ".png")));
    }
    w.PageControl2->setCurrentWidget(w.TabSheetFileSetup);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inside(Commands().GroupBoxAWB->ButtonAWBCheck));
    EXPECT_TRUE(inside(Commands().GroupBoxAWB->MemoAWB));
    w.grab().save(QString::fromStdString(KeptPath("alllinesexports", "TabSheetFileSetup.png")));
}

TEST_F(AllLinesWindow, TauOfTheChosenLinesIsOfferedInTheViewer)
{
    TMainForm &w = Start();
    Commands().TabSheetToolsShow();
    TauPage &tau = *Commands().TabSheetTau;
    // Index 2 is channel 3 here and index 10 of the other list is channel 12, which gives the
    // "03_12" in the suggested file name. The line numbers 3 and 5 give "003_to_005", and the
    // third line is 1020, the one the first data row starts with.
    tau.ComboBoxTauFrom->setCurrentIndex(2);
    tau.ComboBoxTauTo->setCurrentIndex(10);
    tau.SpinEdit1->setValue(3);
    tau.SpinEdit2->setValue(5);
    const std::string out = project + "/tau.csv";
    // The target already holds other text, so the check of rows[0] also proves that the export
    // replaces the old content and does not append to it.
    WriteBytes(out, "old rows\r\n");
    ui_.ExpectDialog("save", out);
    ui_.ExpectQuestion("Open File in Tabrix?\r\n" + out, Answer::Yes);
    tau.ButtonTimeConstant->click();
    EXPECT_EQ(ui_.LastFileDialog().fileName, "TAU_CH_03_12_File003_to_005.csv");
    EXPECT_EQ(ui_.LastFileDialog().caption, "Save Interpretation Points");
    const std::vector<std::string> rows = Rows(out);
    ASSERT_EQ(rows.size(), 901u); // three lines of 300 stations
    EXPECT_EQ(rows[0], "Line, Station, East, North, Tau, Ch_from, Ch_to, TauAlt, Ch_toAlt");
    EXPECT_EQ(rows[1].rfind("1020, ", 0), 0u);
    EXPECT_EQ(Viewers(), 1);
    EXPECT_EQ(w.windowTitle().toStdString().rfind("Korvel DB: v", 0), 0u);
    Keep(out, "tau.csv");

    // Answering No opens nothing; the same channel twice, or a cancelled dialog, writes nothing.
    ui_.ExpectDialog("save", out);
    ui_.ExpectQuestion("Open File in Tabrix?", Answer::No);
    tau.ButtonTimeConstant->click();
    EXPECT_EQ(Viewers(), 1);
    tau.ComboBoxTauTo->setCurrentIndex(2); // to channel 4 after from channel 3 is fine; 3 is not
    // Index 3 of the "from" list is channel 4, and so is index 2 of the "to" list: the two now
    // name the same channel.
    tau.ComboBoxTauFrom->setCurrentIndex(3);
    // The file is asked for before the two channels are compared, so a reply must be queued
    // although nothing gets written. A comparison moved ahead of the dialog would leave this reply
    // unused and fail the AllUsed() check.
    ui_.ExpectDialog("save", project + "/same.csv");
    tau.ButtonTimeConstant->click();
    // The channels are still the same, yet the message is "Nothing done!": a cancelled dialog ends
    // the command before the channels are looked at.
    ui_.ExpectDialog("save", std::nullopt);
    tau.ButtonTimeConstant->click();
    EXPECT_EQ(ui_.Texts("message"),
              (std::vector<std::string>{"Please make a sensible selection of channels!", "Nothing done!"}));
    EXPECT_FALSE(std::filesystem::exists(project + "/same.csv"));
    EXPECT_TRUE(ui_.AllUsed());
}

// A channel list without a choice is named before any file is asked for.
TEST_F(AllLinesWindow, TauWithAChannelListUnchosenSaysWhichBeforeAskingForAFile)
{
    TMainForm &w = Start();
    Commands().TabSheetToolsShow();
    TauPage &tau = *Commands().TabSheetTau;
    const std::string title = FromUi(w.windowTitle());
    // An index of -1 means that nothing is chosen in a list. With both lists unchosen, one message
    // names both.
    const struct {
        int from, to;
        const char *message;
    } cases[] = {
        {2, -1, "Nothing saved: choose a channel in To Ch first!"},
        {-1, 10, "Nothing saved: choose a channel in From Ch first!"},
        {-1, -1, "Nothing saved: choose a channel in From Ch and To Ch first!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Messages pile up in ui_ from one case to the next, and the comparison below wants
        // exactly one, so the record is emptied first.
        ui_.Clear();
        tau.ComboBoxTauFrom->setCurrentIndex(c.from);
        tau.ComboBoxTauTo->setCurrentIndex(c.to);
        tau.ButtonTimeConstant->click();
        EXPECT_EQ(ui_.Texts("message"), std::vector<std::string>{c.message});
        EXPECT_TRUE(ui_.Texts("dialog").empty()) << "no file is asked for";
        EXPECT_EQ(FromUi(w.windowTitle()), title);
    }
}

TEST_F(AllLinesWindow, SlicesOfEveryLineAreWrittenInTheProjectFolderBeforeTheWindowCloses)
{
    TMainForm &w = Start();
    SlicesPage &page = *w.TabSheetRLSlices;
    // The default range: 70 to 170 by 10.
    page.ButtonExecuteRLSlice->click();
    ASSERT_EQ(ui_.Texts("message"),
              (std::vector<std::string>{"Completed ALL Lines: RL: From 70 to 170 by 10"}));
    // Both ends of the range belong to it: 70 to 170 by 10 makes 11 files. The name carries the
    // value padded to four digits, such as RL_Slice_0070.csv, and the missing file for 180 shows
    // that the run does not go one step too far.
    for (int v = 70; v <= 170; v += 10) {
        const std::string file = project + "/" + SliceFileName("RL", v);
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(Rows(file).size(), 2101u) << file; // 7 lines of 300 stations and the header
    }
    EXPECT_FALSE(std::filesystem::exists(project + "/RL_Slice_0180.csv"));
    // A run that succeeds closes the main window, so a test that needs it afterwards has to show
    // it again.
    EXPECT_FALSE(w.isVisible());
    Keep(project + "/RL_Slice_0120.csv", "RL_Slice_0120.csv");
}

TEST_F(AllLinesWindow, SlicesShowEachValueOfEachLineAndEachFileAsItIsSaved)
{
    TMainForm &w = Start();
    SlicesPage &page = *w.TabSheetRLSlices;
    page.LabeledEditMaxRLDepth->setText(QStringLiteral("80"));
    std::vector<std::string> captions;
    // The click returns only when the run is over, when just the last caption would be left to
    // read. Collecting each change as it happens is the way to see the captions in between.
    QObject::connect(&w, &QWidget::windowTitleChanged,
                     [&](const QString &title) { captions.push_back(FromUi(title)); });
    page.ButtonExecuteRLSlice->click();
    ASSERT_EQ(ui_.Texts("message"),
              (std::vector<std::string>{"Completed ALL Lines: RL: From 70 to 80 by 10"}));
    const auto saving = std::find(captions.begin(), captions.end(), "Saving RL: 70");
    ASSERT_NE(saving, captions.end());
    // This check must come before saving[1] is read: if "Saving RL: 70" were the last caption,
    // that would reach past the end of the list. The two captions have to be neighbours, with no
    // other title set between them.
    ASSERT_NE(saving + 1, captions.end());
    EXPECT_EQ(saving[1], "Saving RL: 80");
    EXPECT_EQ(w.StatusPanels->Text(12), "Done RL Value: 80: 1060");
}

// Each paint of a label: its text and the width it was painted in.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QLabel *label) : label_(label) { label->installEventFilter(this); }
    std::vector<std::pair<QString, int>> paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == label_ && event->type() == QEvent::Paint)
            paints.emplace_back(label_->text(), label_->contentsRect().width());
        return false;
    }

private:
    QLabel *label_;
};

// On the small screen (1366 x 768) a slice run's progress shows whole in its status panel as the run
// paints it, with no pass of the event loop; so do the other commands' texts in panels 0 and 12, the
// bar staying inside the window, and a panel takes its own width again with a short text.
TEST_F(AllLinesWindow, ProgressTextsShowWholeAtTheSmallScreenSize)
{
    TMainForm &w = Start();
    w.resize(1366, 768);
    QCoreApplication::processEvents();
    const QFontMetrics metrics(w.StatusBar1->font());
    StatusBarPanels &bar = *w.StatusPanels;
    const int designed = bar.Panel(12)->parentWidget()->width();
    // The watch has to be in place before the click, since the paints of interest happen while the
    // run holds the thread. The panel's width is noted earlier still, before a long text can widen
    // it.
    PaintWatch watch(bar.Panel(12));
    w.TabSheetRLSlices->LabeledEditMaxRLDepth->setText(QStringLiteral("80"));
    w.TabSheetRLSlices->ButtonExecuteRLSlice->click();
    std::set<QString> shown;
    for (const auto &[text, width] : watch.paints)
        if (text.startsWith(QStringLiteral("Done RL Value: "))) {
            shown.insert(text);
            EXPECT_GE(width, metrics.horizontalAdvance(text)) << text.toStdString();
        }
    // The texts go into a set, so a label painted twice with the same text counts once. The values
    // 70 and 80 over seven lines make 14 different texts, and a smaller number would mean that
    // some were set but never painted.
    EXPECT_EQ(shown.size(), 2u * 7u) << "each value of each line is painted";

    // The slice run has closed the window; it must be shown and laid out again before the panels
    // are measured.
    w.show();
    QCoreApplication::processEvents();
    struct Case {
        int panel;
        std::string text;
    };
    const std::vector<Case> cases = {
        {12, "Done 250 of 250 Threshold: 0.05: 1060"}, // interpolation of all lines
        {12, "Done 250 of 250 Revert: 1060"},
        {12, "Combine Slices Record#: 150000"},
        {12, "Drill Hole: DDH-2024-0117"},
        {0, "Line_100010_inverted_2024"}, // a line's file read
    };
    for (const Case &c : cases) {
        // The width is read straight after the text is set, with no pass of the event loop between
        // them, so SetText() itself has to make the room.
        bar.SetText(c.panel, c.text);
        QLabel *label = bar.Panel(c.panel);
        EXPECT_GE(label->contentsRect().width(), metrics.horizontalAdvance(label->text())) << c.text;
        const QWidget *last = bar.Panel(StatusBarPanels::PanelCount - 1)->parentWidget();
        EXPECT_LE(last->mapTo(&w, QPoint(last->width(), 0)).x(), w.width()) << c.text;
        bar.SetText(c.panel, "");
    }
    EXPECT_LE(bar.Panel(12)->parentWidget()->width(), std::max(designed, 80));
}

// Every label of the status bar whose text does not show whole in its room, and every panel that shows
// its text other than whole: only the panels of names may, shortened with an ellipsis, the whole text on
// hover and the end of it kept.
std::vector<std::string> CutLabels(const StatusBarPanels &bar)
{
    std::vector<std::string> cut;
    for (const QLabel *label : bar.findChildren<QLabel *>())
        if (label->isVisible() && !ShowsWhole(*label))
            cut.push_back(label->objectName().toStdString() + " \"" + FromUi(label->text()) + "\"");
    for (int k = 0; k < StatusBarPanels::PanelCount; ++k) {
        const QLabel *label = bar.Panel(k);
        const std::string shown = FromUi(label->text()), whole = bar.Text(k);
        if (shown == whole)
            continue;
        // These three panels alone may differ from their full text, and then only if
        // ShowsShortened() accepts the way it was cut. A shortened number in another panel would
        // read as a different value, so there it counts as cut.
        const bool names = k == 0 || k == 1 || k == 12;
        if (!names || !ShowsShortened(*label, whole))
            cut.push_back(label->objectName().toStdString() + " \"" + shown + "\" for \"" + whole + "\"");
    }
    return cut;
}

// On the small screen, at the window's opening width and at the screen's, the read-outs of the mouse over
// a section, a run's progress at its longest (300 lines, the last numbered 13000, the threshold widened),
// a slice run's and a hole's texts all show whole together, during and after the runs, and after the
// mouse leaves; a path too long for the bar shows shortened, its file name kept and the whole on hover.
// The window keeps its width.
TEST_F(AllLinesWindow, TheLongestStatusTextsShowWholeBesideTheOtherPanelsAtTheSmallScreenSize)
{
    TMainForm &w = Start();
    w.resize(1366, 768);
    w.show();
    QCoreApplication::processEvents();
    StatusBarPanels &bar = *w.StatusPanels;
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    ASSERT_TRUE(CutLabels(bar).empty()) << CutLabels(bar).front();
    w.InterpolationCommands->PanelInterpolationControl->EditResBaseThreshold->setText(QStringLiteral("1.2"));
    const std::vector<std::string> texts = {
        LineDoneText(300, 300, CondTopTail() + "13000"),
        LineDoneText(300, 300, InterpolateAllTail() + "13000"),
        LineDoneText(300, 300, " Fix Interpolated points: 13000"),
    };
    // The threshold goes through a float, and 1.2 comes back as 1.20000004768372. Pinning the text
    // here makes sure the test really runs with this widened form, not with a short "1.2" that
    // would fit easily.
    ASSERT_EQ(texts.front(), "Done 300 of 300 Cond Top Threshold1.20000004768372: 13000");
    const std::string path = "/" + std::string(130, 'd') + "/surfaces/Grid_13000.grd";
    // The mouse over the middle of a section, near its top and its bottom, at its first and last stations.
    const int line = w.View.CentralLine();
    const ModelSection &section = *w.Data->GetDataSet(line)->Section();
    // Turns a station and a depth below the surface into the section's pixel position and calls
    // the mouse handler directly, so the result does not depend on where the real pointer is.
    const auto moveOver = [&](size_t station, float belowSurface) {
        const modelStation &st = section.Stations[station];
        w.ImageSectionMouseMove(w.SectionImageOf(line), Qt::NoButton, Qt::NoModifier,
                                section.StationToX(st.Station),
                                static_cast<int>(section.RLToY(st.SurfaceRL - belowSurface)));
    };
    // 1316 pixels: the width the window opens at on that screen.
    for (const int width : {1366, 1316}) {
        w.resize(width, 768);
        QCoreApplication::processEvents();
        // The middle station is read 40 below its surface, the first 2 below and the last 190
        // below, so the read-outs take on different lengths.
        for (const auto &[station, below] : std::vector<std::pair<size_t, float>>{
                 {section.Stations.size() / 2, 40}, {0, 2}, {section.Stations.size() - 1, 190}}) {
            moveOver(station, below);
            SCOPED_TRACE(std::to_string(width) + " at station " + std::to_string(station) + ": " +
                         bar.Text(5));
            // Proves that the move landed on the section and filled the read-outs. With those
            // panels empty, the checks for cut text below would pass without testing anything.
            ASSERT_NE(bar.Text(6).find("North: "), std::string::npos);
            for (const std::string &text : texts) {
                bar.SetText(12, text);
                for (const std::string &label : CutLabels(bar))
                    ADD_FAILURE() << "cut beside \"" << text << "\": " << label;
            }
            // A run over every line as the user starts it, the mouse still over the section.
            w.findChild<QAction *>(QStringLiteral("MenuCondTopAllLines"))->trigger();
            ASSERT_EQ(bar.Text(12).rfind("Done 7 of 7 Cond Top Threshold1.20000004768372: ", 0), 0u)
                << bar.Text(12);
            w.TabSheetRLSlices->LabeledEditMaxRLDepth->setText(QStringLiteral("80"));
            w.TabSheetRLSlices->ButtonExecuteRLSlice->click();
            ASSERT_EQ(bar.Text(12).rfind("Done RL Value: 80: ", 0), 0u) << bar.Text(12);
            for (const std::string &label : CutLabels(bar))
                ADD_FAILURE() << "cut after the runs: " << label;
            bar.SetText(12, path);
            EXPECT_EQ(bar.Panel(12)->toolTip(), ToUi(path));
            for (const std::string &label : CutLabels(bar))
                ADD_FAILURE() << "cut beside a long path: " << label;
        }
        // The mouse leaves the section: the read-outs stay as they were, whole.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w.SectionImageOf(line), &leave);
        QCoreApplication::processEvents();
        for (const std::string &label : CutLabels(bar))
            ADD_FAILURE() << width << " after the mouse left: " << label;
        // A layout could also make room for a long text by pushing the window wider, which would
        // satisfy the checks for cut text; the width must therefore be the one set above.
        EXPECT_EQ(w.width(), width);
        const QWidget *last = bar.Panel(StatusBarPanels::PanelCount - 1)->parentWidget();
        EXPECT_LE(last->mapTo(&w, QPoint(last->width(), 0)).x(), w.width());
        bar.SetText(12, "");
    }
}

TEST_F(AllLinesWindow, SliceRangeErrorsStopBeforeAnythingIsWritten)
{
    TMainForm &w = Start();
    SlicesPage &page = *w.TabSheetRLSlices;
    page.RadioGroupRLDepth->setItemIndex(1);
    page.LabeledEditMinRLDepth->setText(QStringLiteral("100"));
    page.LabeledEditMaxRLDepth->setText(QStringLiteral("100"));
    // The minimum and the maximum are both 100, which this button refuses as an empty range.
    // Button6 accepts the same pair further down and writes one file, so the two buttons do not
    // share this rule.
    page.ButtonExecuteRLSlice->click();
    // An interval of 0 would never step from the minimum to the maximum, so it is refused before
    // the first file is made.
    page.LabeledEditRLDepthInterval->setText(QStringLiteral("0"));
    page.Button6->click();
    EXPECT_EQ(ui_.Texts("message"),
              (std::vector<std::string>{"Error in setting minimun, maximum or interval!",
                                        "Error with interval value! The interval must be above 0."}));
    EXPECT_FALSE(std::filesystem::exists(project + "/Depth_Slice_0100.csv"));
    EXPECT_TRUE(w.isVisible());

    // On disk one value is one file.
    page.LabeledEditRLDepthInterval->setText(QStringLiteral("10"));
    page.Button6->click();
    EXPECT_EQ(Rows(project + "/Depth_Slice_0100.csv").size(), 2101u);
    Keep(project + "/Depth_Slice_0100.csv", "Depth_Slice_0100.csv");
}

TEST_F(AllLinesWindow, LineModelsAndPercentDifferencesFromTheExportGroup)
{
    Start();
    ExportGroup &group = *Commands().GroupBoxExport;
    const std::string models = project + "/models.csv";
    ui_.ExpectDialog("save", models);
    group.ButtonExportAllLines->click();
    const std::vector<std::string> rows = Rows(models);
    EXPECT_EQ(rows[0], "Line,Station,East,North,Rl,Depth,Thickness,Res,LogRes,filename");
    // The long form has 20 rows for each station: 7 lines of 300 stations make 42000 rows and the
    // header. With the box unchecked each station takes one row, which gives 2101.
    EXPECT_EQ(rows.size(), 1u + 7u * 300u * 20u);
    Keep(models, "models_long.csv");

    group.CheckBox1ColumnExport->setChecked(false);
    ui_.ExpectDialog("save", project + "/wide.csv");
    group.ButtonExportAllLines->click();
    EXPECT_EQ(Rows(project + "/wide.csv").size(), 1u + 7u * 300u);
    Keep(project + "/wide.csv", "models_wide.csv");

    ui_.ExpectDialog("save", project + "/pc.csv");
    group.ButtonSavePCDiff->click();
    EXPECT_EQ(Rows(project + "/pc.csv")[0], "Line, Station, East, North, pc1, pc2, pc3, RMS_Error");
    ui_.ExpectDialog("save", std::nullopt);
    group.ButtonSavePCDiff->click();
    EXPECT_EQ(ui_.Texts("message"),
              (std::vector<std::string>{"Completed ALL Lines Export to: " + models,
                                        "Completed ALL Lines Export to: " + project + "/wide.csv",
                                        "Completed Pecent Diff output", "Nothing done!"}));
    Keep(project + "/pc.csv", "percent_diff.csv");
}

TEST_F(AllLinesWindow, ExportingTheLineModelsKeepsTheTitleAndAsksUnderItsOwnCaption)
{
    TMainForm &w = Start();
    const std::string title = FromUi(w.windowTitle());
    // The title must hold the project folder before the export; otherwise the comparison
    // afterwards could pass with a title that never showed the project.
    ASSERT_NE(title.find(project), std::string::npos) << title;
    ui_.ExpectDialog("save", project + "/models.csv");
    Commands().GroupBoxExport->ButtonExportAllLines->click();
    EXPECT_EQ(ui_.LastFileDialog().caption, "Export All Line Models to CSV");
    EXPECT_EQ(ui_.Texts("message"),
              (std::vector<std::string>{"Completed ALL Lines Export to: " + project + "/models.csv"}));
    EXPECT_EQ(FromUi(w.windowTitle()), title);
    EXPECT_TRUE(ui_.AllUsed());
}

TEST_F(AllLinesWindow, ConductanceAboveTheActiveSurfaceAndBetweenTwo)
{
    TMainForm &w = Start();
    ConductancePage &page = *Commands().TabSheetConductance;
    // Cancelling leaves the display as it was.
    const int shown = w.View.Count;
    ui_.ExpectDialog("save", std::nullopt);
    page.ButtonConductance_oneSurface->click();
    EXPECT_EQ(w.View.Count, shown);
    EXPECT_EQ(ui_.LastFileDialog().fileName, "demo_Conductance.csv");

    const std::string out = project + "/conductance.csv";
    ui_.ExpectDialog("save", out);
    ui_.ExpectQuestion("Open File in Tabrix?", Answer::Yes);
    page.ButtonConductance_oneSurface->click();
    // The export changes the display, leaving one line in view, while the cancelled one above had
    // to leave the count alone.
    EXPECT_EQ(w.View.Count, 1);
    const std::vector<std::string> rows = Rows(out);
    ASSERT_EQ(rows.size(), 2101u);
    EXPECT_EQ(rows[0],
              "Line,Station,East,North,SurfaceRL,MaxLayer,MinDepth,MaxDepth,LastLayer,Thickness,Conductance");
    EXPECT_EQ(Viewers(), 1);
    Keep(out, "conductance.csv");

    // No bottom surface chosen: nothing is asked or written.
    page.ComboBoxCondTopSurface->setCurrentIndex(0);
    page.ButtonConductance_twoSurfaces->click();
    // One message comes from the cancelled dialog at the start and one from the click without a
    // surface. No reply was queued for the second click, as no file should be asked for.
    EXPECT_EQ(ui_.Texts("message"), (std::vector<std::string>{"Nothing done!", "Nothing done!"}));
    EXPECT_TRUE(ui_.AllUsed());
}

TEST_F(AllLinesWindow, AFailedWriteIsReportedWithoutSuccessOrOffer)
{
    Start();
    // A file stands where the chosen folder should be, so nothing can be written there.
    WriteBytes(project + "/notafolder", "x");
    const std::string out = project + "/notafolder/out.csv";
    ui_.ExpectDialog("save", out);
    Commands().TabSheetConductance->ButtonConductance_oneSurface->click();
    ui_.ExpectDialog("save", out);
    Commands().GroupBoxExport->ButtonExportAllLines->click();
    ui_.ExpectDialog("save", out);
    Commands().GroupBoxExport->ButtonSavePCDiff->click();
    const std::vector<std::string> errors = ui_.Texts("error");
    ASSERT_EQ(errors.size(), 3u);
    // Just the start of the message is compared, up to the path; what follows it is left open.
    for (const std::string &e : errors)
        EXPECT_EQ(e.rfind("Error saving file: " + out, 0), 0u) << e;
    EXPECT_TRUE(ui_.Texts("message").empty());
    EXPECT_EQ(Viewers(), 0);
    EXPECT_TRUE(ui_.AllUsed());
}

TEST_F(AllLinesWindow, SlicesThatCannotBeWrittenLeaveTheWindowOpen)
{
    TMainForm &w = Start();
    // A folder stands where the first slice file should be made.
    std::filesystem::create_directory(project + "/RL_Slice_0070.csv");
    // Both buttons must stop at the first file that fails: one error, no file for 80, and the
    // window still open, where a successful run of the first button would have closed it.
    for (QPushButton *button : {w.TabSheetRLSlices->ButtonExecuteRLSlice, w.TabSheetRLSlices->Button6}) {
        ui_.Clear();
        button->click();
        const std::vector<std::string> errors = ui_.Texts("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("Error saving file: " + project + "/RL_Slice_0070.csv", 0), 0u);
        EXPECT_TRUE(ui_.Texts("message").empty());
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(std::filesystem::exists(project + "/RL_Slice_0080.csv"));
    }
}

TEST_F(AllLinesWindow, TheOfferOpensOnlyFilesThatAreThere)
{
    TMainForm &w = Start();
    // No answer is queued for this call, because a file that does not exist must not even lead to
    // the question.
    EXPECT_EQ(w.LinkCommands->OfferOpenInTableViewer(project + "/never.csv", true), nullptr);
    ui_.ExpectQuestion("Open File in Tabrix?", Answer::Yes);
    ui_.ExpectQuestion("Open File in Tabrix?", Answer::Yes);
    EXPECT_NE(w.LinkCommands->OfferOpenInTableViewer(project + "/L1000.cdi", true), nullptr);
    // The same file is opened twice on purpose: each call makes a viewer of its own and does not
    // return to the one already open.
    EXPECT_NE(w.LinkCommands->OfferOpenInTableViewer(project + "/L1000.cdi", true), nullptr);
    EXPECT_EQ(Viewers(), 2);
    // The CDI preview opens the central line's file at once.
    w.TabSheetFileSetup->ButtonPreviewCDI->setEnabled(true);
    w.TabSheetFileSetup->ButtonPreviewCDI->click();
    EXPECT_EQ(Viewers(), 3);
    EXPECT_TRUE(ui_.AllUsed());
}

TEST_F(AllLinesWindow, TheRangeCheckListsTheProjectFilesAndReportsTheirRanges)
{
    TMainForm &w = Start();
    WriteBytes(project + "/a.awb", "Line,East,North\r\n1,500000,7000000\r\n1,500100,7000200\r\n");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end and leave the file empty.
    WriteBytes(project + "/b.awb", std::string("\x00\x01\x02\xff", 4));
    DataRangeGroup &group = *Commands().GroupBoxAWB;
    w.PageControl1->setCurrentWidget(w.TabSheetTools);
    w.PageControl2->setCurrentWidget(w.TabSheetFileSetup);
    group.ButtonAWBFilter->click();
    ASSERT_EQ(group.FileListBoxAWB->count(), 2);
    group.EditAWB->setText(QStringLiteral("a.*"));
    // Return in the filter box must refresh the list just as the button does: "a.*" leaves one of
    // the two files.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(group.EditAWB, &enter);
    ASSERT_EQ(group.FileListBoxAWB->count(), 1);
    group.EditAWB->setText(QStringLiteral("*.awb"));
    group.ButtonAWBFilter->click();
    group.ButtonAWBCheck->click();
    const QStringList memo = group.MemoAWB->toPlainText().split(QLatin1Char('\n'));
    // Each file takes four lines and so does the overall part: 4 + 4 + 4 = 12. That puts the
    // second file's easting at index 5 and the overall heading at index 8. The file without
    // numbers does not disturb the overall range, which stays 7000000 to 7000200 from the first
    // file.
    ASSERT_EQ(memo.size(), 12);
    EXPECT_EQ(memo[1], QStringLiteral(" Easting Min: 500000 , Max: 500100 , Range: 100"));
    EXPECT_EQ(memo[5], QStringLiteral(" Easting: no numbers found"));
    EXPECT_EQ(memo[8], QStringLiteral(" OVERALL Stats for 2 files matching *.awb"));
    EXPECT_EQ(memo[10], QStringLiteral("Northing Min: 7000000 , Max: 7000200 , Range: 200"));
    EXPECT_TRUE(ui_.Log().empty());
}

} // namespace
