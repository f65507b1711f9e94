/*
 * Saves option pages, single edits and window positions, loads them into fresh widgets and
 * compares the two. Name-value text, option files and the registry store are the places the states
 * pass through. A control takes part through two settings: the tag property, which names its kind,
 * and the tool tip, which serves as its key. Tests that touch files or the registry run on the
 * TempSettings fixture and use its path and byte helpers, while a ScriptedInteraction created
 * before the call answers dialogs and records error messages. The last two tests check the radio
 * group and the labelled edit by themselves.
 */
#include "core/myutils_registry.h"
#include "core/namevaluelist.h"
#include "core/ui/formstate.h"
#include "core/ui/labelededit.h"
#include "core/ui/radiogroup.h"
#include "tests/core/tempsettings.h"
#include "tests/support/scriptedinteraction.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

using FormState = TempSettings;

namespace {

// The parent must already have a layout, because the new control is added to it at once. The
// parent owns the control, so the returned pointer is good for as long as the parent lives. The
// hint becomes the key of the stored value: an edit hinted Section.Title that shows x is saved as
// Section.Title=x.
template <class W> W *Tagged(QWidget *parent, int tag, const char *hint)
{
    auto *w = new W(parent);
    w->setProperty("tag", tag);
    w->setToolTip(QString::fromUtf8(hint));
    parent->layout()->addWidget(w);
    return w;
}

// An option page as the windows lay them out: tagged controls on a tab page, one more inside a panel,
// one without a tag and one whose tag names another kind.
struct Page {
    Page()
    {
        // The page has no parent until addTab hands it to the tab widget, which then deletes it
        // along with its controls. The tab widget is needed for more than ownership: controls on a
        // widget that is not a tab page are not walked.
        page = new QWidget;
        new QVBoxLayout(page);
        check = Tagged<QCheckBox>(page, TagCheckBox, "Opt.A");
        edit = Tagged<QLineEdit>(page, TagEdit, "Section.Title");
        labeled = Tagged<LabeledEdit>(page, TagLabeledEdit, "DH.Collar");
        radio = Tagged<RadioGroup>(page, TagRadioGroup, "Section.Colours");
        radio->setItems({QStringLiteral("Rainbow"), QStringLiteral("Grey"), QStringLiteral("Spectrum")});
        memo = Tagged<QPlainTextEdit>(page, TagMemo, "Notes");
        untagged = Tagged<QLineEdit>(page, 0, "Untagged");
        // A line edit with the tag of a check box. Neither saving nor loading may treat it as one,
        // so no Wrong.Kind pair appears in the expected texts.
        wrongKind = Tagged<QLineEdit>(page, TagCheckBox, "Wrong.Kind");
        auto *panel = new QFrame(page);
        page->layout()->addWidget(panel);
        new QVBoxLayout(panel);
        // Tag and hint are in order here, so being one level below the page is the one thing that
        // keeps this box from being saved.
        inPanel = Tagged<QCheckBox>(panel, TagCheckBox, "Panel.Check");
        tabs.addTab(page, QStringLiteral("Options"));
    }

    // Gives every control a state that a new page does not have, so a control that failed to come
    // back differs in the comparison. The texts include hard cases for the format: an equals sign
    // inside a value and an empty line in the memo.
    void Fill()
    {
        check->setChecked(true);
        edit->setText(QStringLiteral("Line 1010 = north"));
        labeled->setText(QStringLiteral("/data/collars.csv"));
        radio->setItemIndex(2);
        memo->setPlainText(QStringLiteral("first\n\nthird = 3"));
        untagged->setText(QStringLiteral("not saved"));
        wrongKind->setText(QStringLiteral("not saved either"));
        inPanel->setChecked(true);
    }

    // Owns the page and, through it, the controls that the pointers below refer to.
    QTabWidget tabs;
    QWidget *page;
    QCheckBox *check, *inPanel;
    QLineEdit *edit, *untagged, *wrongKind;
    LabeledEdit *labeled;
    RadioGroup *radio;
    QPlainTextEdit *memo;
};

// Compares the five controls that the name-value text carries. The panel's box, the untagged edit
// and the one of the wrong kind are left out, since they are not restored and would differ.
void ExpectSameStates(const Page &a, const Page &b)
{
    EXPECT_EQ(a.check->isChecked(), b.check->isChecked());
    EXPECT_EQ(a.edit->text(), b.edit->text());
    EXPECT_EQ(a.labeled->text(), b.labeled->text());
    EXPECT_EQ(a.radio->itemIndex(), b.radio->itemIndex());
    EXPECT_EQ(a.memo->toPlainText(), b.memo->toPlainText());
}

QString Lines(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(u'\n');
}

} // namespace

TEST(FormStateValues, APageRestoresFromItsNameValueText)
{
    Page saved;
    saved.Fill();
    NameValueList list;
    // Unknown.Key belongs to no control and must survive, as saving adds to the list and does not
    // replace it. Panel.Check is 1 so that the later load has a value for the panel's box and must
    // still leave it unticked.
    list.SetText("Unknown.Key=kept\r\nPanel.Check=1\r\n");
    ControlsToValues(saved.page, &list);
    // Sorting frees the expected text from the order in which the controls were visited.
    list.Sort();
    // Notes.2 is absent, but Notes.Lines=3 still gives the number of lines, so the empty one
    // returns to its place. In "Notes.3=third = 3" the first equals sign ends the key and the
    // second belongs to the value.
    EXPECT_EQ(list.Text(), "DH.Collar=/data/collars.csv\r\n"
                           "Notes.1=first\r\n" // the empty second line leaves no pair
                           "Notes.3=third = 3\r\n"
                           "Notes.Lines=3\r\n"
                           "Opt.A=1\r\n"
                           "Panel.Check=1\r\n"
                           "Section.Colours=2\r\n"
                           "Section.Title=Line 1010 = north\r\n"
                           "Unknown.Key=kept\r\n");

    Page restored;
    ValuesToControls(restored.page, &list);
    ExpectSameStates(saved, restored);
    EXPECT_FALSE(restored.inPanel->isChecked()) << "controls inside a panel are not visited";
    EXPECT_TRUE(restored.untagged->text().isEmpty());
    EXPECT_TRUE(restored.wrongKind->text().isEmpty());
}

TEST(FormStateValues, MissingOrBadValuesGiveEmptyTextsAndItemZero)
{
    Page page;
    page.Fill();
    page.radio->setItemIndex(1);
    struct Case {
        const char *text;
        int radio;
    };
    // With three items, 7 comes down to 2, the last index, while -1 is kept because it stands for
    // no choice. A text that is not a number gives 0, as a missing key does, and a blank before
    // the number does no harm.
    for (const Case c : {Case{"", 0}, Case{"Section.Colours=x\r\n", 0}, Case{"Section.Colours=-1\r\n", -1},
                         Case{"Section.Colours=7\r\n", 2}, Case{"Section.Colours= 1\r\n", 1}}) {
        NameValueList list;
        list.SetText(c.text);
        ValuesToControls(page.page, &list);
        EXPECT_EQ(page.radio->itemIndex(), c.radio) << c.text;
        // The page is filled once, before the loop, so the empty list of the first case is what
        // clears these controls. A key that is missing from the list therefore resets its control
        // and does not leave it alone.
        EXPECT_FALSE(page.check->isChecked());
        EXPECT_TRUE(page.edit->text().isEmpty());
        EXPECT_TRUE(page.labeled->text().isEmpty());
        EXPECT_TRUE(page.memo->toPlainText().isEmpty());
    }
    NameValueList huge;
    // The stored count must not be believed blindly: two billion lines would exhaust memory, so
    // the text has to stay under a million characters. The one line present is still found under
    // its zero-padded number.
    huge.SetText("Notes.Lines=2000000000\r\nNotes.01=only\r\n");
    ValuesToControls(page.page, &huge);
    EXPECT_TRUE(page.memo->toPlainText().startsWith(QStringLiteral("only\n")));
    EXPECT_LT(page.memo->toPlainText().size(), 1000000);
}

TEST(FormStateValues, OnlyATabPageIsWalked)
{
    Page page;
    page.Fill();
    // This widget has a layout and a properly tagged check box, and lacks just the tab widget
    // around it. The list must stay empty after the walk, and the call with a null list must pass
    // without effect.
    QWidget loose;
    new QVBoxLayout(&loose);
    Tagged<QCheckBox>(&loose, TagCheckBox, "Opt.A")->setChecked(true);
    NameValueList list;
    ControlsToValues(&loose, &list);
    ControlsToValues(page.page, nullptr);
    EXPECT_EQ(list.Count(), 0u);
    list.SetText("Section.Title=changed");
    ValuesToControls(&loose, &list);
    EXPECT_EQ(page.edit->text(), QStringLiteral("Line 1010 = north"));
}

TEST_F(FormState, AMemoSavedToAFileNumbersItsLinesAndComesBackInOrder)
{
    struct Case {
        int lines;
        std::string expected;
    };
    // The line numbers are padded to the width of the count. With 3 lines they have one digit,
    // with 10 lines two, so that in a file sorted by key Notes.10 follows Notes.09 and does not
    // land between Notes.1 and Notes.2.
    const Case cases[] = {
        {3, "Notes.1=line 1\r\nNotes.2=line 2\r\nNotes.3=line 3\r\nNotes.Lines=3\r\nOpt.A=1\r\n"},
        {10,
         "Notes.01=line 1\r\nNotes.02=line 2\r\nNotes.03=line 3\r\nNotes.04=line 4\r\nNotes.05=line 5\r\n"
         "Notes.06=line 6\r\nNotes.07=line 7\r\nNotes.08=line 8\r\nNotes.09=line 9\r\nNotes.10=line 10\r\n"
         "Notes.Lines=10\r\nOpt.A=1\r\n"},
    };
    // The page of the example: a ticked check box and a memo.
    struct SmallPage {
        SmallPage()
        {
            auto *page = new QWidget;
            new QVBoxLayout(page);
            check = Tagged<QCheckBox>(page, TagCheckBox, "Opt.A");
            memo = Tagged<QPlainTextEdit>(page, TagMemo, "Notes");
            tabs.addTab(page, QStringLiteral("Options"));
        }
        QWidget *page() { return tabs.widget(0); }
        QTabWidget tabs;
        QCheckBox *check;
        QPlainTextEdit *memo;
    };
    for (const auto &c : cases) {
        SmallPage saved;
        saved.check->setChecked(true);
        saved.memo->setPlainText(Lines(c.lines));
        const std::string file = Path("options.cfg");
        // The last argument, false, writes the page's values alone; true would merge them into the
        // pairs already in the file.
        ASSERT_TRUE(SaveFormControls(saved.page(), file, false));
        EXPECT_EQ(ReadBytes(file), c.expected);
        SmallPage restored;
        LoadFormControls(restored.page(), file);
        EXPECT_EQ(restored.memo->toPlainText(), Lines(c.lines));
        EXPECT_TRUE(restored.check->isChecked());
    }
}

// The page is not filled, so Opt.A=1 in the file must give way to 0, while Title1.Text, which no
// control claims, stays. Empty edits leave no pair at all. The second save, without merging, drops
// Title1.Text, and an empty file name makes the save fail.
TEST_F(FormState, MergingKeepsTheFileLinesThatThePageDoesNotKnow)
{
    const std::string file = Path("print.cfg");
    WriteBytes(file, "Title1.Text=Block A\nOpt.A=1\n");
    Page page;
    ASSERT_TRUE(SaveFormControls(page.page, file, true));
    EXPECT_EQ(ReadBytes(file), "Notes.Lines=0\r\nOpt.A=0\r\nSection.Colours=-1\r\nTitle1.Text=Block A\r\n");
    ASSERT_TRUE(SaveFormControls(page.page, file, false));
    EXPECT_EQ(ReadBytes(file), "Notes.Lines=0\r\nOpt.A=0\r\nSection.Colours=-1\r\n");
    EXPECT_FALSE(SaveFormControls(page.page, "", false));
}

TEST_F(FormState, ADamagedOptionFileKeepsTheDesignValuesAndIsNotOverwritten)
{
    const std::string file = Path("damaged.cfg");
    // The length is passed because the text holds zero bytes; built from the literal alone, the
    // string would end after the first 9 bytes and look like a good file.
    const std::string bytes("Opt.A=1\r\n\0\0\0\x7f junk", 17);
    WriteBytes(file, bytes);
    Page page;
    page.Fill();
    ScriptedInteraction ui;
    LoadFormControls(page.page, file);
    EXPECT_TRUE(page.check->isChecked());
    EXPECT_EQ(page.edit->text(), QStringLiteral("Line 1010 = north"));
    // Merging would have to read the file first, and so would storing a single text. Both must
    // give up and leave the bytes as they were, which is compared below.
    EXPECT_FALSE(SaveFormControls(page.page, file, true));
    EXPECT_FALSE(SaveControlText(page.edit, file, "Title"));
    EXPECT_EQ(ReadBytes(file), bytes);
    // One message comes from the load and one from each of the two refused saves, in that order.
    ASSERT_EQ(ui.Texts("error").size(), 3u);
    EXPECT_EQ(ui.Texts("error")[0], "\"" + file + "\" is not a text file. Its settings are not used.");
    EXPECT_EQ(ui.Texts("error")[1], "\"" + file + "\" is not a text file. The file was left unchanged.");

    // Drops the three recorded messages, so the count of 1 below belongs to the save into a
    // missing folder.
    ui.Clear();
    EXPECT_FALSE(SaveFormControls(page.page, Path("no/such/folder.cfg"), false));
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find("The settings were not saved."), std::string::npos);
}

// The registry store holds less than the option files: check boxes as True or False and the texts
// of edits. The restored radio group therefore keeps the -1 of a new page.
TEST_F(FormState, APageRestoresFromTheRegistryStore)
{
    Page saved;
    saved.Fill();
    SaveControlsToRegistry(saved.page, "Tabrix");
    EXPECT_EQ(RegReadString("Opt.A", "Tabrix"), "True");
    EXPECT_EQ(RegReadString("Section.Colours", "Tabrix"), "") << "radio groups are not stored";
    EXPECT_EQ(RegReadString("Notes", "Tabrix"), "") << "memos are not stored";
    EXPECT_EQ(RegReadString("Panel.Check", "Tabrix"), "");

    Page restored;
    LoadControlsFromRegistry("Tabrix", restored.page);
    EXPECT_TRUE(restored.check->isChecked());
    EXPECT_EQ(restored.edit->text(), saved.edit->text());
    EXPECT_EQ(restored.labeled->text(), saved.labeled->text());
    EXPECT_EQ(restored.radio->itemIndex(), -1);
    EXPECT_FALSE(restored.inPanel->isChecked()) << "a missing value would have ticked it";

    saved.check->setChecked(false);
    SaveControlsToRegistry(saved.page, "Tabrix");
    EXPECT_EQ(RegReadString("Opt.A", "Tabrix"), "False");
    LoadControlsFromRegistry("Tabrix", restored.page);
    EXPECT_FALSE(restored.check->isChecked());
}

TEST_F(FormState, RegistryValuesThatAreMissingTickBoxesAndKeepEditTexts)
{
    struct Case {
        const char *stored; // nullptr: never written
        bool ticked;
    };
    // The case without a stored value has to come first, because later cases write the same key
    // and the store lasts for the whole test. Case does not matter in TRUE, the digit 1 does not
    // count as ticked, and an empty value acts like a missing one.
    for (const Case c :
         {Case{nullptr, true}, Case{"False", false}, Case{"TRUE", true}, Case{"1", false}, Case{"", true}}) {
        if (c.stored)
            RegWriteString("Opt.A", c.stored, "Mosvane");
        Page page;
        page.edit->setText(QStringLiteral("design text"));
        // Starts from the opposite state, so the expected one can come from the load alone.
        page.check->setChecked(!c.ticked);
        LoadControlsFromRegistry("Mosvane", page.page);
        EXPECT_EQ(page.check->isChecked(), c.ticked) << (c.stored ? c.stored : "(missing)");
        EXPECT_EQ(page.edit->text(), QStringLiteral("design text"));
    }
}

TEST_F(FormState, AWindowIsRestoredOntoTheDesktop)
{
    const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
    // One past the last column. QRect::right() would give one less and shift the expected
    // positions by a pixel.
    const int right = desk.x() + desk.width();
    struct Case {
        int left, top, width, height;
        int wantLeft, wantTop;
    };
    // On a desktop 800 wide that starts at 0, a window 300 wide saved at 850 comes back at 500, so
    // that its right edge meets 800. On the left, 8 pixels outside are accepted and 200 are not.
    const Case cases[] = {
        {40, 30, 300, 200, 40, 30},                     // on the desktop: as saved
        {right + 50, 30, 300, 200, right - 300, 30},    // right edge meets the desktop's
        {desk.x() - 8, 30, 300, 200, desk.x() - 8, 30}, // a little off to the left is fine
        {desk.x() - 200, 30, 300, 200, desk.x(), 30},   // further is pulled back
        {40, desk.y() + desk.height() + 5, 300, 200, 40, desk.y() + desk.height() - 200},
        {40, desk.y() - 31, 300, 200, 40, desk.y()},
    };
    for (const auto &c : cases) {
        QWidget saved;
        saved.setToolTip(QStringLiteral("MainForm"));
        saved.move(c.left, c.top);
        saved.resize(c.width, c.height);
        SaveWindowPosition(&saved, "Korvel");
        QWidget restored;
        restored.setToolTip(QStringLiteral("MainForm"));
        RestoreWindowPosition("Korvel", &restored);
        EXPECT_EQ(restored.pos(), QPoint(c.wantLeft, c.wantTop)) << c.left << "," << c.top;
        EXPECT_EQ(restored.size(), QSize(c.width, c.height));
    }
    EXPECT_EQ(RegReadString("MainForm.Width", "Korvel"), "300");

    // Values edited by hand, out of every range.
    RegWriteString("Odd.Width", "-2147483648", "Korvel");
    // The width and height cannot be used, so the window keeps its 300 by 200. Adding a width to a
    // left of 2147483647 goes beyond an int, yet the position must still end up on the desktop.
    RegWriteString("Odd.Height", "tall", "Korvel");
    RegWriteString("Odd.Left", "2147483647", "Korvel");
    RegWriteString("Odd.Top", "-2147483648", "Korvel");
    QWidget odd;
    odd.setToolTip(QStringLiteral("Odd"));
    odd.resize(300, 200);
    RestoreWindowPosition("Korvel", &odd);
    EXPECT_TRUE(desk.contains(odd.pos())) << odd.x() << "," << odd.y();
    EXPECT_EQ(odd.size(), QSize(300, 200));

    QWidget unsaved;
    unsaved.setToolTip(QStringLiteral("Never.Saved"));
    unsaved.setGeometry(20, 25, 320, 240);
    RestoreWindowPosition("Korvel", &unsaved);
    EXPECT_EQ(unsaved.geometry(), QRect(20, 25, 320, 240));
}

// A missing file and a missing key differ: without the file the edit keeps its text, while a file
// that lacks the key empties it. Keys are found whatever their case, so c finds C.
TEST_F(FormState, OneControlTextKeptInANameValueFile)
{
    const std::string file = Path("InterpLayer_Readme.txt");
    QLineEdit edit;
    edit.setText(QStringLiteral("unchanged"));
    LoadControlText(&edit, file, "A");
    EXPECT_EQ(edit.text(), QStringLiteral("unchanged")) << "no file: nothing";

    WriteBytes(file, "C=conductor\nA=old\n");
    edit.setText(QStringLiteral("Top of fresh rock"));
    ASSERT_TRUE(SaveControlText(&edit, file, "B"));
    // The old pairs come back in key order with the new B after them, not sorted in between.
    EXPECT_EQ(ReadBytes(file), "A=old\r\nC=conductor\r\nB=Top of fresh rock\r\n");
    LoadControlText(&edit, file, "c");
    EXPECT_EQ(edit.text(), QStringLiteral("conductor"));
    LoadControlText(&edit, file, "E");
    EXPECT_TRUE(edit.text().isEmpty());
}

TEST_F(FormState, ChoosingAFileForAnEditStartsAtTheFileItNames)
{
    const std::string collars = Path("collars.csv");
    WriteBytes(collars, "Hole,East,North\r\n");
    LabeledEdit labeled;
    labeled.setText(QString::fromStdString(collars));
    ScriptedInteraction ui;
    ui.ExpectDialog("open", Path("other.csv"));
    ChooseFileForEdit(&labeled, "*.csv");
    EXPECT_EQ(ui.LastFileDialog().filter, "File Type (*.csv)");
    EXPECT_EQ(ui.LastFileDialog().folder, dir_.path().toStdString());
    EXPECT_EQ(ui.LastFileDialog().fileName, "collars.csv");
    EXPECT_EQ(labeled.text().toStdString(), Path("other.csv"));

    QLineEdit edit;
    edit.setText(QStringLiteral("C:\\Data\\gone.grd"));
    // No value stands for a cancelled dialog. The folder named in the edit does not exist here, so
    // the dialog is given no starting folder.
    ui.ExpectDialog("open", std::nullopt);
    ChooseFileForEdit(&edit, "*.grd");
    EXPECT_TRUE(ui.LastFileDialog().folder.empty());
    EXPECT_EQ(edit.text(), QStringLiteral("C:\\Data\\gone.grd")) << "cancel keeps the text";
    QCheckBox notAnEdit;
    ChooseFileForEdit(&notAnEdit, "*.grd"); // no dialog: the strict interaction fails on one
    EXPECT_TRUE(ui.AllUsed());
}

TEST(FormStateWidgets, ARadioGroupKeepsItsIndexWithinItsItems)
{
    RadioGroup group;
    std::vector<int> changes;
    QObject::connect(&group, &RadioGroup::itemIndexChanged, [&](int i) { changes.push_back(i); });
    EXPECT_EQ(group.itemIndex(), -1);
    group.setItems({QStringLiteral("Linear"), QStringLiteral("Log"), QStringLiteral("Sym log")});
    group.setItemIndex(1);
    EXPECT_TRUE(group.button(1)->isChecked());
    group.setItemIndex(9);
    EXPECT_EQ(group.itemIndex(), 2);
    group.setItemIndex(-5);
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_EQ(group.button(2)->isChecked(), false);
    group.button(0)->click(); // the user's choice
    EXPECT_EQ(group.itemIndex(), 0);
    group.setItemIndex(0);
    // The click counts as a change like a call does. Calls are recorded with the index after
    // limiting, so 9 is reported as 2 and -5 as -1.
    EXPECT_EQ(changes, (std::vector<int>{1, 2, -1, 0})) << "setting the same index again is no change";
    group.setItemIndex(2);
    // Index 2 no longer exists with two items, so the choice moves to the last one left.
    group.setItems({QStringLiteral("Linear"), QStringLiteral("Log")});
    EXPECT_EQ(group.itemIndex(), 1);
    EXPECT_TRUE(group.button(1)->isChecked());
}

TEST(FormStateWidgets, ALabeledEditIsOneControlWithItsCaption)
{
    LabeledEdit labeled;
    labeled.setCaption(QStringLiteral("Collar file"));
    int texts = 0, doubleClicks = 0;
    QObject::connect(&labeled, &LabeledEdit::textChanged, [&] { ++texts; });
    QObject::connect(&labeled, &LabeledEdit::doubleClicked, [&] { ++doubleClicks; });
    labeled.setText(QStringLiteral("/data/collars.csv"));
    EXPECT_EQ(labeled.edit()->text(), QStringLiteral("/data/collars.csv"));
    EXPECT_EQ(labeled.label()->text(), QStringLiteral("Collar file"));
    EXPECT_EQ(texts, 1);
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the count can be checked at once. The
    // inner edit receives the double click, and the outer control has to report it.
    QCoreApplication::sendEvent(labeled.edit(), &click);
    EXPECT_EQ(doubleClicks, 1);
}
