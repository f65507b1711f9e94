// Annotations in the main window on a copy of the example project: the editor opened with F6, an
// annotation placed, dragged and deleted with the mouse, each step checked in the line's file and
// the combined "_Annotation.csv"; applying the editor's values, the typing timer, the exports and
// the merge of annotation files.

#include "app/aemannotation.h"
#include "app/aeminterp.h"
#include "app/annotationcontroller.h"
#include "app/annotcolourgrid.h"
#include "app/appforms.h"
#include "app/sectionimage.h"
#include "core/ui/labelededit.h"
#include "core/ui/radiogroup.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "tests/app/windowfixture.h"
#include "tests/support/keptfiles.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/support/ui/textroom.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Splits the bytes at '\n' and drops one trailing '\r' from each row. A closing newline adds no
// extra row, so a file with the header and one annotation gives 2 rows and an empty file gives
// none.
std::vector<std::string> FileRows(const std::string &path)
{
    std::vector<std::string> rows;
    std::stringstream s(ReadBytes(path));
    std::string line;
    while (std::getline(s, line)) {
        // Without this, rows of a CRLF file would keep their '\r' and would not compare equal to
        // AnnotationCSVHeader.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        rows.push_back(line);
    }
    return rows;
}

// The editor's controls are its own: the tests reach them by their names.
struct EditorControls {
    // findChild gives null when no child has both that name and that type, so a renamed or retyped
    // control shows up as a null pointer here. SetUp checks each of them before a test can use
    // one.
    explicit EditorControls(const QWidget &editor)
        : AnnotTypeRG(editor.findChild<RadioGroup *>(QStringLiteral("AnnotTypeRG"))),
          AnnotCommentEdit(editor.findChild<LabeledEdit *>(QStringLiteral("AnnotCommentEdit"))),
          AnnotColorGrid(editor.findChild<AnnotColourGrid *>(QStringLiteral("AnnotColorGrid"))),
          AnnotDipEdit(editor.findChild<QSpinBox *>(QStringLiteral("AnnotDipEdit"))),
          AnnotAzEdit(editor.findChild<LabeledEdit *>(QStringLiteral("AnnotAzEdit"))),
          AnnotIndexEdit(editor.findChild<LabeledEdit *>(QStringLiteral("AnnotIndexEdit"))),
          AnnotWidthEdit(editor.findChild<LabeledEdit *>(QStringLiteral("AnnotWidthEdit"))),
          AnnotDepthExtEdit(editor.findChild<LabeledEdit *>(QStringLiteral("AnnotDepthExtEdit"))),
          AnnotStrikeExtEdit(editor.findChild<LabeledEdit *>(QStringLiteral("AnnotStrikeExtEdit"))),
          AnnotTransCB(editor.findChild<QCheckBox *>(QStringLiteral("AnnotTransCB"))),
          AnnotLineWidthSpinEdit(editor.findChild<QSpinBox *>(QStringLiteral("AnnotLineWidthSpinEdit"))),
          ButtonApply(editor.findChild<QPushButton *>(QStringLiteral("ButtonApply"))),
          ValueListEditor(editor.findChild<QTableWidget *>(QStringLiteral("ValueListEditor"))),
          Button12(editor.findChild<QPushButton *>(QStringLiteral("Button12")))
    {
    }
    // Borrowed pointers: the controls belong to the editor's widget tree, so they must not be
    // deleted here or used once the editor is gone.
    RadioGroup *AnnotTypeRG;
    LabeledEdit *AnnotCommentEdit;
    AnnotColourGrid *AnnotColorGrid;
    QSpinBox *AnnotDipEdit;
    LabeledEdit *AnnotAzEdit;
    LabeledEdit *AnnotIndexEdit;
    LabeledEdit *AnnotWidthEdit;
    LabeledEdit *AnnotDepthExtEdit;
    LabeledEdit *AnnotStrikeExtEdit;
    QCheckBox *AnnotTransCB;
    QSpinBox *AnnotLineWidthSpinEdit;
    QPushButton *ButtonApply;
    QTableWidget *ValueListEditor;
    QPushButton *Button12;
};

// Starts the window on a fresh copy of the project for each test and ties the helpers to its
// central line: the mouse calls, the expected file names and the expected rows refer to that same
// line and section.
class AnnotationWindow : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A failed ASSERT in a called function returns from that function alone, so the check is
        // repeated here and after StartHeadless. Without it, set-up would go on with a window that
        // may not exist.
        ASSERT_FALSE(HasFatalFailure());
        project = CopyDemo();
        StartHeadless(project);
        ASSERT_FALSE(HasFatalFailure());
        line = MainForm->View.CentralLine();
        ds = MainForm->Data->GetDataSet(line);
        ASSERT_NE(ds, nullptr);
        section = ds->Section();
        editor = AEMAnnotForm;
        ASSERT_NE(editor, nullptr);
        // Built after the null check because the constructor takes the editor by reference.
        controls = std::make_unique<EditorControls>(*editor);
        // Stops at the first control not found, which makes a missing control a set-up failure
        // instead of a null dereference inside a test.
        for (QObject *control : std::initializer_list<QObject *>{
                 controls->AnnotTypeRG, controls->AnnotCommentEdit, controls->AnnotColorGrid,
                 controls->AnnotDipEdit, controls->AnnotAzEdit, controls->AnnotIndexEdit,
                 controls->AnnotWidthEdit, controls->AnnotDepthExtEdit, controls->AnnotStrikeExtEdit,
                 controls->AnnotTransCB, controls->AnnotLineWidthSpinEdit, controls->ButtonApply,
                 controls->ValueListEditor, controls->Button12})
            ASSERT_NE(control, nullptr);
    }
    // The line's own file sits at the section's FilePath with the annotation suffix added; Label()
    // adds the same suffix to the line's list text, which is how the combined file names it.
    std::string LineFile() const { return section->FilePath + std::string(AnnotationFileSuffix); }
    std::string Combined() const { return project + "/_Annotation.csv"; }
    std::string Label() const { return MainForm->Data->ItemText(line) + std::string(AnnotationFileSuffix); }
    // Gives the pixel of station k at a depth below the ground. The depth is taken from the
    // surface level first: with SurfaceRL 300 and depth 40 the point is at RL 260. k is not
    // range-checked, so the caller must know that the section has that many stations.
    QPoint Pixel(size_t k, float depth) const
    {
        const modelStation &st = section->Stations[k];
        return {section->StationToX(st.Station), static_cast<int>(section->RLToY(st.SurfaceRL - depth))};
    }
    // Down, Move and Up call the window's handlers directly and not through Qt's event queue, so
    // their effect can be checked as soon as they return. The section image is looked up again at
    // each call, so a redraw between calls leaves no stale pointer.
    void Down(QPoint p)
    {
        MainForm->ImageSectionMouseDown(MainForm->SectionImageOf(line), Qt::LeftButton, Qt::NoModifier, p.x(),
                                        p.y());
    }
    void Move(QPoint p)
    {
        MainForm->ImageSectionMouseMove(MainForm->SectionImageOf(line), Qt::LeftButton, Qt::NoModifier, p.x(),
                                        p.y());
    }
    void Up(QPoint p)
    {
        MainForm->ImageSectionMouseUp(MainForm->SectionImageOf(line), Qt::LeftButton, Qt::NoModifier, p.x(),
                                      p.y());
    }
    // A press and release on one pixel, with no move between. On an empty place this puts an
    // annotation there with the editor's values; on an existing one it picks it.
    void Click(QPoint p)
    {
        Down(p);
        Up(p);
    }
    // Goes back from the pixel to the station, so it gives what the window itself works out from
    // the click, which pixel rounding may set apart from the station passed to Pixel(). The tests
    // use the result as the key into the line's annotations.
    int32_t StationAt(QPoint p) const { return section->XToStation(p.x()); }
    // The start of a row of the line's file, and of the combined file, for an annotation at p.
    std::string LineRow(QPoint p) const
    {
        // The station is padded to 5 places and the level to 4, with the fraction cut off: station
        // 1000 at RL 239.7 gives ", 1000, 239,". The row is searched for this text, as other
        // columns come before it.
        char buf[64];
        std::snprintf(buf, sizeof buf, ",%5d,%4d,", StationAt(p), static_cast<int>(section->YToRL(p.y())));
        return buf;
    }
    std::string CombinedRow(QPoint p) const
    {
        // The combined file does not pad the station: the same point gives ",1000, 239,". The
        // label goes in front, so this is the very start of the row and is matched at position 0.
        char buf[64];
        std::snprintf(buf, sizeof buf, ",%d,%4d,", StationAt(p), static_cast<int>(section->YToRL(p.y())));
        return Label() + buf;
    }

    // Scripts the answers to dialogs and keeps the messages shown. As a member it exists before
    // SetUp runs, and so before the window starts.
    ScriptedInteraction ui;
    std::string project;
    int line = -1;
    AEMDataSet *ds = nullptr;
    ModelSection *section = nullptr;
    TAEMAnnotForm *editor = nullptr;
    std::unique_ptr<EditorControls> controls;
};

} // namespace

// Follows one annotation through its life. Each step rereads both files, so a change kept in
// memory but not saved would fail.
TEST_F(AnnotationWindow, PlaceDragAndDeleteEachSavedToTheLineAndTheCombinedFile)
{
    MainForm->AnnotationCommands->View2->trigger(); // F6
    ASSERT_TRUE(MainForm->AnnotationCommands->IsAnnotationEditorOpen());
    EXPECT_TRUE(MainForm->AnnotationCommands->View2->isChecked());
    EXPECT_TRUE(MainForm->Show1->isChecked());
    controls->AnnotTypeRG->setItemIndex(2);
    EXPECT_EQ(FromUi(controls->AnnotCommentEdit->text()), "Ellipse"); // a type-name comment follows the type
    // The quotes and the comma make the CSV quoting matter: the row must hold the comment in
    // quotes with each inner quote doubled, or the comma would split it into two columns.
    controls->AnnotCommentEdit->setText(QStringLiteral("Target \"A\", west"));
    controls->AnnotColorGrid->SetForegroundIndex(12); // blue
    controls->AnnotColorGrid->SetBackgroundIndex(11); // yellow
    // Choosing a type, a comment and colours writes nothing; the file first appears when an
    // annotation is placed.
    EXPECT_FALSE(fs::exists(LineFile()));

    // Placed.
    const QPoint a = Pixel(20, 40);
    Click(a);
    std::vector<std::string> rows = FileRows(LineFile());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], AnnotationCSVHeader);
    EXPECT_NE(rows[1].find(LineRow(a)), std::string::npos) << rows[1];
    // Type 2 is written as C. The background comes before the foreground, as numbers with red in
    // the lowest byte: yellow is 65535 (0x00FFFF) and blue is 16711680 (0xFF0000).
    EXPECT_NE(rows[1].find(",C,090,000,00,  100,  100,  100,1,1,65535,16711680,\"Target \"\"A\"\", west\""),
              std::string::npos)
        << rows[1];
    std::vector<std::string> combined = FileRows(Combined());
    ASSERT_EQ(combined.size(), 2u);
    // rfind with position 0 can match only at the start of the row, so a result of 0 means that
    // the row begins with the text.
    EXPECT_EQ(combined[1].rfind(CombinedRow(a), 0), 0u) << combined[1];

    // Dragged: the line's file holds it at the new place only.
    const QPoint b = Pixel(45, 80);
    // The press must be on the placed annotation's own pixel for the drag to take hold of it; a
    // press elsewhere would act on another place.
    Down(a);
    Move(a + QPoint(3, 3));
    Move(b);
    Up(b);
    rows = FileRows(LineFile());
    // Still the header and one row: a drag that left the old entry behind would give 3.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[1].find(LineRow(b)), std::string::npos) << rows[1];
    combined = FileRows(Combined());
    ASSERT_EQ(combined.size(), 2u);
    EXPECT_EQ(combined[1].rfind(CombinedRow(b), 0), 0u) << combined[1];
    EXPECT_EQ(MainForm->Annotations->MemberCount(), 1);

    // Deleted by a double click: the header stays in the line's file, the combined file is empty.
    Click(b);
    // The handler is given no position, so it relies on the click at b just before it to say which
    // annotation is meant.
    MainForm->ImageSectionDblClick(MainForm->SectionImageOf(line));
    EXPECT_EQ(FileRows(LineFile()), std::vector<std::string>{AnnotationCSVHeader});
    EXPECT_EQ(ReadBytes(Combined()), "");
    EXPECT_EQ(MainForm->Annotations->MemberCount(), 0);
    EXPECT_TRUE(ui.Texts("error").empty());
}

// Goes from one selected annotation to two and back to one. The editor keeps its values between
// the steps, so later expectations depend on what earlier steps typed.
TEST_F(AnnotationWindow, ApplyWithOneOrSeveralSelectedAndTheGroupList)
{
    MainForm->AnnotationCommands->ToggleAnnotationEditor();
    const QPoint a = Pixel(20, 40), b = Pixel(40, 40);
    Click(a);
    Click(b);
    AnnotLine &annotations = *ds->Annotations;
    // Count(false) counts the whole line, Count(true) the selected annotations.
    ASSERT_EQ(annotations.Count(false), 2);
    // One selected (the last placed): every value of the editor.
    MainForm->AnnotationCommands->DeselectAnnotations(-1);
    // Selected in the data itself, with no further click. at() throws if no annotation is held at
    // that station.
    annotations.annotations.at(StationAt(b))->Selected = true;
    // The fields are filled with the guard on, and it is taken off before the button is clicked,
    // so the values are applied together by that one click.
    editor->SetGuard(true);
    controls->AnnotTypeRG->setItemIndex(3);
    controls->AnnotDipEdit->setValue(45);
    controls->AnnotAzEdit->setText(QStringLiteral("30"));
    controls->AnnotIndexEdit->setText(QStringLiteral("4"));
    controls->AnnotWidthEdit->setText(QStringLiteral("250"));
    controls->AnnotDepthExtEdit->setText(QStringLiteral("60"));
    controls->AnnotStrikeExtEdit->setText(QStringLiteral("x")); // not a number: 100
    controls->AnnotTransCB->setChecked(false);
    controls->AnnotLineWidthSpinEdit->setValue(3);
    controls->AnnotCommentEdit->setText(QStringLiteral("north contact"));
    editor->SetGuard(false);
    controls->ButtonApply->click();
    const annot &one = *annotations.annotations.at(StationAt(b));
    EXPECT_EQ(std::make_tuple(one.TYPE, one.Dip, one.Azimuth, one.Index, one.Width, one.DipExtent,
                              one.StrikeLength),
              std::make_tuple(uint8_t{3}, int16_t{45}, int16_t{30}, int16_t{4}, int16_t{250}, int16_t{60},
                              int16_t{100}));
    EXPECT_EQ(std::make_tuple(one.Trans, one.LineWidth, one.Comment),
              std::make_tuple(int16_t{0}, int16_t{3}, std::string("north contact")));
    // Two selected: their group index only.
    MainForm->AnnotationCommands->SelectAll2Click();
    editor->SetGuard(true);
    controls->AnnotIndexEdit->setText(QStringLiteral("7"));
    // Must reach neither annotation while two are selected. It stays in the editor, though, and is
    // applied further down, when a alone is selected.
    controls->AnnotCommentEdit->setText(QStringLiteral("ignored"));
    editor->SetGuard(false);
    MainForm->AnnotationCommands->ApplyAnnotationEdit();
    EXPECT_EQ(annotations.annotations.at(StationAt(a))->Index, 7);
    EXPECT_EQ(annotations.annotations.at(StationAt(b))->Comment, "north contact");
    // The numbered groups are listed; clicking one assigns the selected annotation to it.
    MainForm->AnnotationCommands->DeselectAnnotations(-1);
    // With a alone selected, the next apply writes the whole editor again: a leaves group 7 for
    // index 0 and takes the comment "ignored".
    annotations.annotations.at(StationAt(a))->Selected = true;
    editor->SetGuard(true);
    controls->AnnotIndexEdit->setText(QStringLiteral("0"));
    editor->SetGuard(false);
    MainForm->AnnotationCommands->ApplyAnnotationEdit();
    EXPECT_EQ(annotations.annotations.at(StationAt(a))->Index, 0);
    // Index 0 is no group, so a is not listed. What remains is b's group: letter R for type 3 with
    // index 7, and its comment with the number of members, 1.
    ASSERT_EQ(controls->ValueListEditor->rowCount(), 1);
    EXPECT_EQ(FromUi(controls->ValueListEditor->item(0, 0)->text()), "R7");
    EXPECT_EQ(FromUi(controls->ValueListEditor->item(0, 1)->text()), "north contact (1)");
    editor->ValueListEditorSelectCell(0);
    EXPECT_EQ(annotations.annotations.at(StationAt(a))->Index, 7);
    EXPECT_EQ(FromUi(controls->AnnotIndexEdit->text()), "7");
    // Both annotations are in R7 now, so the count is 2, and the text shown is a's comment.
    EXPECT_EQ(FromUi(controls->ValueListEditor->item(0, 1)->text()), "ignored (2)");
    // The groups follow the files.
    EXPECT_NE(ReadBytes(Combined()).find(",R,045,030,7,"), std::string::npos);
}

// Every value edit of the editor shows the widest value its file can hold whole, beside the others at the
// editor's opening size: the demo's palaeochannel as a click shows it, and every field at its widest, in
// both the editor's modes.
TEST_F(AnnotationWindow, EveryValueEditShowsTheWidestValueItsFileHolds)
{
    MainForm->AnnotationCommands->ToggleAnnotationEditor();
    // Lets the editor be shown and laid out before its visibility and its text widths are looked
    // at.
    QCoreApplication::processEvents();
    ASSERT_TRUE(editor->isVisible());
    // The minimum is the widest text of a 16-bit value: "-32768" has six characters, "32767" five.
    const int16_t widest = std::numeric_limits<int16_t>::min();
    const struct Case {
        const char *what;
        annot record;
    } cases[] = {
        {"the demo's palaeochannel", annot("1000", 503720, 239, 503720, 7000003, true, 0, 90, 0, 1, 840, 80,
                                           31073, 1, 2, 0, 16777215, "Palaeochannel")},
        {"every field at its widest", annot("1000", 503720, 239, 503720, 7000003, true, 0, 90, widest, widest,
                                            widest, widest, widest, 1, 2, 0, 0, "Palaeochannel")},
    };
    for (const bool layers : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (layers ? ", forward-model labels" : ""));
            // The mode is set first because it changes which controls are shown and how they are
            // captioned; the events are then processed again so that the new layout is the one
            // measured.
            editor->SetLayerMode(layers);
            editor->ShowRecord(c.record);
            QCoreApplication::processEvents();
            // Compared as text, so a failure prints which texts are cut instead of a bare count.
            EXPECT_EQ(Lines(CutTextsShown(*editor)), "");
        }
}

// A 16-bit field takes no value its file cannot hold: a key that would make one is refused as typed, so
// what is saved is what the field shows; a field left empty shows, and saves, its default.
TEST_F(AnnotationWindow, EveryNumberFieldSavesTheValueItShows)
{
    MainForm->AnnotationCommands->ToggleAnnotationEditor();
    QCoreApplication::processEvents();
    const QPoint at = Pixel(20, 40);
    Click(at);
    AnnotLine &annotations = *ds->Annotations;
    ASSERT_EQ(annotations.Count(false), 1);
    MainForm->AnnotationCommands->DeselectAnnotations(-1);
    // A reference to the stored annotation, not a copy. The table below refers to its members in
    // turn, so each apply is seen there at once; the annotation must not be deleted or replaced
    // while the loops run.
    annot &saved = *annotations.annotations.at(StationAt(at));
    saved.Selected = true;
    const struct Field {
        LabeledEdit *edit;
        const int16_t &value;
        const char *fallback;
    } fields[] = {
        {controls->AnnotAzEdit, saved.Azimuth, "0"},
        {controls->AnnotIndexEdit, saved.Index, "0"},
        {controls->AnnotWidthEdit, saved.Width, "100"},
        {controls->AnnotDepthExtEdit, saved.DipExtent, "100"},
        {controls->AnnotStrikeExtEdit, saved.StrikeLength, "100"},
    };
    // Keys are judged one at a time: in "40000" the fifth would make 40000, above 32767, so 4000
    // stays; in "32768" the final 8 is refused, leaving 3276. "-32768" is accepted whole, being
    // the lowest value. A letter is skipped without ending the entry, so "12a3" gives 123.
    const struct Typed {
        const char *keys, *shown;
    } typed[] = {
        {"40000", "4000"}, {"-40000", "-4000"}, {"32767", "32767"}, {"-32768", "-32768"}, {"32768", "3276"},
        {"99999", "9999"}, {"12a3", "123"},     {" 7+", "7"},       {"", nullptr}, // left empty: its default
    };
    // The editor active, so that leaving a field moves the keyboard focus as a click elsewhere does.
    QApplication::setActiveWindow(editor);
    // Two modes, five fields and nine entries make 90 rounds on the same annotation; each starts
    // by clearing what the round before left in the field.
    for (const bool layers : {false, true})
        for (const Field &f : fields)
            for (const Typed &t : typed) {
                SCOPED_TRACE(FromUi(f.edit->caption()) + " typed \"" + t.keys + "\"");
                editor->SetLayerMode(layers);
                f.edit->edit()->setFocus();
                f.edit->edit()->selectAll();
                QTest::keyClick(f.edit->edit(), Qt::Key_Delete);
                // Sent as key presses because the refusal happens per key; a text set by code
                // would not take that path.
                QTest::keyClicks(f.edit->edit(), QString::fromLatin1(t.keys));
                const QString shown = QString::fromLatin1(t.shown != nullptr ? t.shown : "");
                EXPECT_EQ(f.edit->text().toStdString(), shown.toStdString());
                // Leaving the field applies it, as the Apply button does.
                controls->ButtonApply->setFocus();
                controls->ButtonApply->click();
                // An empty field is checked twice: empty while it is typed in, then its default
                // after the apply, for example 100 for the width and 0 for the azimuth.
                const QString kept = t.shown != nullptr ? shown : QString::fromLatin1(f.fallback);
                EXPECT_EQ(f.edit->text().toStdString(), kept.toStdString());
                EXPECT_EQ(QString::number(f.value).toStdString(), kept.toStdString());
            }
}

// The editor's "Annotation" button drops down the main window's annotation menu, and an item chosen
// there does what it does from the menu bar.
TEST_F(AnnotationWindow, TheEditorsAnnotationButtonDropsDownTheAnnotationMenu)
{
    MainForm->AnnotationCommands->ToggleAnnotationEditor();
    // Two annotations with none selected, so the count of 2 at the end can come only from the menu
    // item.
    Click(Pixel(20, 40));
    Click(Pixel(40, 40));
    AnnotLine &annotations = *ds->Annotations;
    MainForm->AnnotationCommands->DeselectAnnotations(-1);
    ASSERT_EQ(annotations.Count(true), 0);
    auto *button = editor->findChild<QToolButton *>(QStringLiteral("ToolButton1"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(FromUi(button->text()), "Annotation");
    QMenu *dropped = nullptr;
    // Owned here, so that it cannot tick after the test when no menu opened.
    QTimer choose;
    // An open menu can hold the click in an event loop of its own, so the choice is made by a
    // repeating timer that is started before the click and looks for the menu every 10 ms.
    choose.setInterval(10);
    QObject::connect(&choose, &QTimer::timeout, [&choose, &dropped] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before any key is sent, so events handled during the key press cannot bring a
        // second tick into this code.
        choose.stop();
        dropped = menu;
        for (QAction *item : menu->actions())
            if (item->objectName() == QLatin1String("SelectAll2"))
                menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    choose.start();
    QTest::mouseClick(button, Qt::LeftButton);
    // The menu may drop down once the click has been handled.
    ASSERT_TRUE(QTest::qWaitFor([&dropped] { return dropped != nullptr; }, 60000)) << "no menu dropped down";
    // The button shows the main window's own menu object, not a copy with the same items.
    EXPECT_EQ(dropped, MainForm->AnnotationMenu);
    EXPECT_EQ(annotations.Count(true), 2);
}

TEST_F(AnnotationWindow, TypingAppliesOnceAfterTheTimerAndNewResetsTheEditor)
{
    MainForm->AnnotationCommands->ToggleAnnotationEditor();
    const QPoint a = Pixel(20, 40);
    Click(a);
    // Placing an annotation saves at once and must leave the timer idle, or the check after the
    // first key would prove nothing.
    ASSERT_FALSE(MainForm->AnnotationCommands->Timer1->isActive());
    QTest::keyClicks(controls->AnnotCommentEdit->edit(), QStringLiteral("x"));
    QTimer &timer = *MainForm->AnnotationCommands->Timer1;
    ASSERT_TRUE(timer.isActive());
    // A while passes with the event loop held, so that the timer cannot tick before the second key.
    const int first = timer.remainingTime();
    const QDeadlineTimer bound(60000);
    // The remaining time follows the clock even while no events are handled. With 500 ms left at
    // first, the loop ends at 440 or less; the 60-second bound keeps a stuck timer from hanging
    // the test.
    while (timer.remainingTime() > first - 60 && !bound.hasExpired())
        QThread::msleep(5);
    const int before = timer.remainingTime();
    QTest::keyClicks(controls->AnnotCommentEdit->edit(), QStringLiteral("y"));
    // A restart would put the remaining time back near its full length, above the value read
    // before the key.
    EXPECT_LE(timer.remainingTime(), before); // a running timer is not restarted
    // The tick's handler is called directly, so the test need not wait for the rest of the
    // interval.
    MainForm->AnnotationCommands->Timer1Timer();
    EXPECT_FALSE(MainForm->AnnotationCommands->Timer1->isActive());
    // Both keys arrive in one apply, added to the comment "Fault" that the annotation was placed
    // with.
    EXPECT_EQ(ds->Annotations->annotations.at(StationAt(a))->Comment, "Faultxy");
    EXPECT_NE(ReadBytes(LineFile()).find("\"Faultxy\""), std::string::npos);

    // Closed within the 500 ms: the tick still stops the timer.
    QTest::keyClicks(controls->AnnotCommentEdit->edit(), QStringLiteral("z"));
    editor->close();
    EXPECT_FALSE(MainForm->AnnotationCommands->IsAnnotationEditorOpen());
    EXPECT_FALSE(MainForm->AnnotationCommands->View2->isChecked());
    MainForm->AnnotationCommands->Timer1Timer();
    EXPECT_FALSE(MainForm->AnnotationCommands->Timer1->isActive());

    // "New": the defaults; a comment that is no type name stays when the type changes.
    MainForm->AnnotationCommands->ToggleAnnotationEditor();
    controls->Button12->click();
    EXPECT_EQ(controls->AnnotTypeRG->itemIndex(), 1);
    EXPECT_EQ(controls->AnnotDipEdit->value(), 90);
    EXPECT_EQ(FromUi(controls->AnnotWidthEdit->text()), "100");
    EXPECT_EQ(FromUi(controls->AnnotCommentEdit->text()), "Fault");
    EXPECT_TRUE(controls->AnnotTransCB->isChecked());
    // "New" also clears the selection, so the changes to comment and type below have no selected
    // annotation to go to.
    EXPECT_EQ(ds->Annotations->Count(true), 0);
    controls->AnnotCommentEdit->setText(QStringLiteral("mine"));
    controls->AnnotTypeRG->setItemIndex(2);
    EXPECT_EQ(FromUi(controls->AnnotCommentEdit->text()), "mine");
    // Forward-model labels rename and hide the controls that have no meaning there.
    MainForm->AnnotationCommands->ForwardModelLabels1->trigger();
    EXPECT_EQ(FromUi(controls->AnnotAzEdit->caption()), "Layer");
    EXPECT_EQ(FromUi(controls->AnnotStrikeExtEdit->caption()), "Res");
    EXPECT_TRUE(controls->AnnotDipEdit->isHidden());
    // The mode belongs to the line's annotations as well as to the editor, so both must change
    // together.
    EXPECT_TRUE(ds->Annotations->ForwardModelLabels);
}

TEST_F(AnnotationWindow, ExportsAskForTheProjectionAndLandBesideTheChosenFile)
{
    MainForm->AnnotationCommands->ToggleAnnotationEditor();
    Click(Pixel(20, 40));
    int asked = 0;
    std::optional<std::string> answer = "CoordSys Earth Projection 1, 104";
    // Captures by reference, so the test can change the answer between exports; an empty answer
    // stands for a cancelled choice. The locals end with the test body, so nothing may call this
    // after it.
    MainForm->AnnotationCommands->ChooseAnnotationCoordSys = [&] {
        ++asked;
        return answer;
    };
    // The quick export asks only the first time.
    MainForm->AnnotationCommands->ExportAnnotationsToDefaultTab();
    MainForm->AnnotationCommands->ExportAnnotationsToDefaultTab();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(fs::exists(project + "/Korvel_Annotation.tab"));
    EXPECT_TRUE(fs::exists(project + "/Korvel_Annotation.mif"));
    // One notice for each export, so the second one ran although it did not ask for the
    // projection.
    EXPECT_EQ(ui.Texts("notice").size(), 2u);
    EXPECT_TRUE(ui.Saw("Saved to Korvel_Annotation.tab"));

    // Through the save dialog, into another folder; a cancelled choice writes nothing.
    const std::string elsewhere = root + "/gis";
    fs::create_directory(elsewhere);
    ui.ExpectDialog("save", elsewhere + "/Targets.tab");
    answer = std::nullopt;
    MainForm->AnnotationCommands->SaveAnnotationtoMapInfo1Click();
    // The file name was given but the projection was not. Nothing being written also shows that
    // this export does not fall back on the projection chosen for the quick one.
    EXPECT_FALSE(fs::exists(elsewhere + "/Targets.tab"));
    ui.ExpectDialog("save", elsewhere + "/Targets.tab");
    answer = "CoordSys Earth Projection 1, 104";
    MainForm->AnnotationCommands->SaveAnnotationtoMapInfo1Click();
    for (const char *ext : {".tab", ".mif", ".mid", ".csv"})
        EXPECT_TRUE(fs::exists(elsewhere + "/Targets" + ext)) << ext;
    // The companion files go to the folder chosen in the dialog and not to the project folder.
    EXPECT_FALSE(fs::exists(project + "/Targets.mif"));
    EXPECT_TRUE(ui.Saw("Saved to " + elsewhere + "/Targets.tab"));
    EXPECT_TRUE(ui.AllUsed());
}

TEST_F(AnnotationWindow, CombineReportsTheDataRowsWritten)
{
    std::vector<std::string> files;
    for (int f = 0; f < 3; ++f) {
        std::string text = std::string(AnnotationCSVHeader) + "\r\n";
        // Ten data rows in each of three files, below a header of its own that must not be counted
        // or repeated.
        for (int r = 0; r < 10; ++r)
            text += "L1," + std::to_string(r) + ",1,2,3,F,90,0,0,5,5,5,1,1,0,0,\"c\"\r\n";
        files.push_back(project + "/f" + std::to_string(f) + "-annotation.csv");
        WriteBytes(files.back(), text);
    }
    ASSERT_NE(MainForm->findChild<QPushButton *>(QStringLiteral("ButtonCombineAnnotFiles")), nullptr);
    // Several chosen files are given as one text split by newlines. The second does not exist and
    // is passed over, without ending the merge of the files after it.
    ui.ExpectDialog("open", files[0] + "\n" + project + "/gone.csv\n" + files[1] + "\n" + files[2]);
    ui.ExpectDialog("save", project + "/Korvel_annotation.csv");
    MainForm->findChild<QPushButton *>(QStringLiteral("ButtonCombineAnnotFiles"))->click();
    // One header and 3 x 10 data rows make 31 rows; the message counts the data rows alone, hence
    // 30.
    EXPECT_EQ(FileRows(project + "/Korvel_annotation.csv").size(), 31u);
    EXPECT_TRUE(ui.Saw("Completed OK - 30 records"));
    EXPECT_EQ(ui.LastFileDialog().fileName, "Korvel_annotation.csv");
    // Cancelled: nothing happens.
    ui.ExpectDialog("open", std::nullopt);
    // No save dialog is scripted for this call: a cancelled open must end the command before it
    // asks where to save.
    MainForm->AnnotationCommands->ButtonCombineAnnotFilesClick();
    EXPECT_TRUE(ui.AllUsed());
}

// Places one annotation of each of four types and keeps a picture of the section. The picture is
// not compared with another one; what is checked is the number drawn, that the image can be saved
// and the number of groups.
TEST_F(AnnotationWindow, ScreenshotOfASectionWithAnnotations)
{
    MainForm->AnnotationCommands->ToggleAnnotationEditor();
    struct Mark {
        int type;
        size_t station;
        float depth;
        const char *comment;
        int fg, bg;
        bool filled;
    };
    // Pixel() does not check its index and the marks go up to station 70, so a shorter section has
    // to stop the test here.
    ASSERT_GT(section->Stations.size(), 80u);
    const Mark marks[] = {{0, 10, 30, "EM conductor", 9, 0, false},
                          {1, 30, 10, "Fault F1", 11, 0, false},
                          {2, 50, 60, "Ellipse \"E\", deep", 14, 10, true},
                          {3, 70, 40, "Target box", 12, 11, false}};
    for (const Mark &m : marks) {
        editor->SetGuard(true);
        controls->AnnotTypeRG->setItemIndex(m.type);
        controls->AnnotCommentEdit->setText(QString::fromUtf8(m.comment));
        controls->AnnotDipEdit->setValue(m.type == 1 ? 60 : 90);
        // The box means transparent, the opposite of filled, so the value is turned round.
        controls->AnnotTransCB->setChecked(!m.filled);
        controls->AnnotColorGrid->SetForegroundIndex(m.fg);
        controls->AnnotColorGrid->SetBackgroundIndex(m.bg);
        // The marks share index 1 but differ in type. Groups are told apart by type and index
        // together, which is why four are expected at the end and not one.
        controls->AnnotIndexEdit->setText(QStringLiteral("1"));
        editor->SetGuard(false);
        Click(Pixel(m.station, m.depth));
    }
    MainForm->AnnotationCommands->DeselectAnnotations(-1);
    MainForm->RedrawView();
    EXPECT_EQ(ds->AnnotationsDrawn, 4);
    // A QImage copy shares its pixels until one side is changed, so this keeps the picture as it
    // was drawn even if the section is drawn again.
    const QImage picture = ds->SectionImage;
    ASSERT_FALSE(picture.isNull());
    const std::string shot = KeptPath("Annotations", "annotated_section.png");
    EXPECT_TRUE(picture.save(ToUi(shot)));
    EXPECT_EQ(MainForm->Annotations->GroupList().size(), 4u);
}
