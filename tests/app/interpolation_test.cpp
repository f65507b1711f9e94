// The surface commands of the main window, driven headless on a copy of the demo project (seven lines
// of 300 stations over 20 layers): the automatic surfaces, the interpolation settings kept in step
// between the menus and the floating panel, the commands over all lines, the resistive-base threshold
// and the section settings the surfaces depend on.

#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/interpolationcontroller.h"
#include "app/interpolationpanel.h"
#include "app/linetoolbar.h"
#include "app/statusbarpanels.h"
#include "core/ui/radiogroup.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "tests/app/windowfixture.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Runs surface commands through the window's actions, panel and handlers, and checks the results
// in the InterpLine held in memory, in the CSV file beside the line, or in both, as the two must
// agree after a save. WriteTwoNodes prepares such files, CountRows and Snapshot read them back,
// and Item finds a menu action by its object name. The window must be started before the helpers
// that use MainForm are called. Surfaces count from 0 here, so surface 0 is the file ending in
// -interp1.csv.
class SurfaceCommands : public DemoWindowTest {
protected:
    std::string SurfaceFile(int line, int surface = 0) const
    {
        return MainForm->Data->FullPath(MainForm->Data->ItemText(line)) +
               std::string(InterpFileSuffixes[static_cast<size_t>(surface)]);
    }
    // Two user nodes of a line's current surface, 10 and 50 stations in, written before the command.
    void WriteTwoNodes(int line)
    {
        const auto temporary = MainForm->InterpolationCommands->MakeLineDataSet(line);
        const ModelStations &st = temporary->Section()->Stations;
        // A failed ASSERT leaves this function, not the test that called it. Station index 50 is
        // read below, so the line must have more stations than that.
        ASSERT_GT(st.size(), 60u);
        std::ofstream out(SurfaceFile(line), std::ios::binary);
        out << "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,"
               "Conductance\r\n";
        // Indexes 10 and 50 have 39 stations between them, 11 to 49, which is the number of
        // interpolated rows the all-lines test expects. Each node lies 40 m below the surface and
        // has 1 in the Original column.
        for (size_t k : {size_t{10}, size_t{50}})
            out << temporary->Section()->LineName << "," << st[k].Station << "," << st[k].SurfaceRL - 40
                << ",-99999,-99999,0,1,0,-99999,-99999,1,0\r\n";
    }
    struct Rows {
        int original = 0;
        int interpolated = 0;
    };
    // Sorts the rows by their seventh cell, Original: 0 is an interpolated node, another value an
    // original one. A file with a header and no rows gives 0 and 0.
    static Rows CountRows(const std::string &file)
    {
        Rows rows;
        std::istringstream text(ReadBytes(file));
        std::string line;
        std::getline(text, line); // the header
        while (std::getline(text, line)) {
            int column = 0;
            std::string field;
            std::istringstream cells(line);
            // A cell is read before column is tested, so on a full row the loop stops with column
            // at 6 and the seventh cell in field. A short row such as L1,500 ends at 2 and counts
            // as neither.
            while (std::getline(cells, field, ',') && column < 6)
                ++column;
            if (column == 6)
                (field == "0" ? rows.interpolated : rows.original)++;
        }
        return rows;
    }
    // Every file of the project but the settings file, which each drawing rewrites.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const auto &entry : fs::directory_iterator(project))
            if (entry.is_regular_file() && entry.path().filename() != "Korvel.ini")
                files[entry.path().filename().string()] = ReadBytes(entry.path().string());
        return files;
    }
    QAction *Item(const char *name) const
    {
        // findChild gives null for an unknown name. The check then reports that name, but callers
        // use the pointer at once, so the name must match an existing action.
        QAction *item = MainForm->findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(item, nullptr) << name;
        return item;
    }
    // Panel 12 is shared: all-lines commands write their progress there, and at other times it
    // shows the grid surface.
    std::string Panel12() const { return MainForm->StatusPanels->Text(12); }
};

// The cases run on one window in this order. The first writes the surface file, so the two that
// must change nothing have real content to compare with.
TEST_F(SurfaceCommands, TheLayerNumberAskedForPicksThatLayerTheBasementOrTheConductiveTop)
{
    TMainForm &form = Start();
    ScriptedInteraction ui;
    const int line = form.View.CentralLine();
    InterpLine &work = *form.Data->GetDataSet(line)->Interp;
    const int stations = static_cast<int>(form.Data->GetDataSet(line)->Section()->Stations.size());
    // mode is the EndPointMode expected in the nodes: 0 for a layer top, 99 for the basement, 999
    // for the conductive top. sameAsItem names the menu action that must give the same file as the
    // number typed.
    struct Case {
        const char *name;
        std::optional<std::string> answer;
        int nodes; // -1: the surface and its file stay as they were
        int mode;
        const char *sameAsItem;
    } cases[] = {
        {"1: the top layer", "1", stations, 0, "TopofLayer11"},
        {"not a number: nothing", "abc", -1, 0, nullptr},
        {"cancelled: nothing", std::nullopt, -1, 0, nullptr},
        {"100: the resistive basement", "100", stations, 99, "ResistiveBasement1"},
        {"1000: the conductive top", "1000", stations, 999, "CondTop1"},
        {"3: the third layer", "3", stations, 0, "TopofLayer31"},
        {"0: an empty surface", "0", 0, 0, nullptr},
        {"beyond the 20 layers: an empty surface", "21", 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = fs::exists(SurfaceFile(line)) ? ReadBytes(SurfaceFile(line)) : "";
        ui.ExpectDialog("input", c.answer);
        form.InterpolationCommands->opofLayer1Click();
        EXPECT_TRUE(ui.AllUsed());
        const std::string after = ReadBytes(SurfaceFile(line));
        if (c.nodes < 0) {
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(work.CountNodes(), c.nodes);
        EXPECT_EQ(CountRows(SurfaceFile(line)).original, c.nodes);
        for (const auto &[station, node] : work.Nodes) {
            // Deleted nodes stay in the map with a mark, so their mode is not compared.
            if (node.Deleted == 0) {
                EXPECT_EQ(node.EndPointMode, c.mode) << station;
            }
        }
        if (c.sameAsItem) {
            // The menu action runs over the surface just made; equal bytes show that both ways
            // give the same result.
            Item(c.sameAsItem)->trigger();
            EXPECT_EQ(ReadBytes(SurfaceFile(line)), after);
        }
    }
}

// One window goes through the cases in turn, so each row expects what the earlier rows left
// behind. After Depth in the menu, for example, the gap caption stays at Depth through two changes
// in the panel, while GapMode follows them to 0 and then 4.
TEST_F(SurfaceCommands, MenusAndPanelKeepTheInterpolationSettingsInStep)
{
    TMainForm &form = Start();
    form.AutoInterpolate1->setChecked(false); // ticked by default
    ScriptedInteraction ui;
    InterpolationPanel &panel = *form.InterpolationCommands->PanelInterpolationControl;
    EXPECT_EQ(FromUi(form.InterpolationCommands->InterpolateGapsMenu->title()),
              "Interpolate Gaps as (Custom)");
    // GapMode and the panel's index count differently: index 0, 1, 2, 3, 4 is mode 1, 2, 0, 3, 4.
    // Custom is therefore mode 2 at index 1.
    EXPECT_EQ(form.InterpolationCommands->GapMode(), 2);
    EXPECT_EQ(panel.RadioGroupInterpolationGap->itemIndex(), 1);
    enum Source { PanelFactor, MenuFactor, PanelGap, MenuGap };
    struct Case {
        const char *name;
        Source source;
        int value; // a factor, or a gap index
        // The caption reads 1 Station when the factor came from the menu and 1 Stations when it
        // came from the panel, so both forms are expected.
        const char *factorTitle, *gapTitle;
        int factor, gapMode;
    } cases[] = {
        {"factor 10 in the panel", PanelFactor, 10, "Interpolate Factor (10 Stations)",
         "Interpolate Gaps as (Custom)", 10, 2},
        {"factor 1 in the panel", PanelFactor, 1, "Interpolate Factor (1 Stations)",
         "Interpolate Gaps as (Custom)", 1, 2},
        {"factor 20 in the menu", MenuFactor, 20, "Interpolate Factor (20 Stations)",
         "Interpolate Gaps as (Custom)", 20, 2},
        {"factor 1 in the menu", MenuFactor, 1, "Interpolate Factor (1 Station)",
         "Interpolate Gaps as (Custom)", 1, 2},
        {"Depth in the menu", MenuGap, 3, "Interpolate Factor (1 Station)", "Interpolate Gaps as (Depth)", 1,
         3},
        {"Null in the panel leaves the caption", PanelGap, 2, "Interpolate Factor (1 Station)",
         "Interpolate Gaps as (Depth)", 1, 0},
        {"Resistive Base in the panel", PanelGap, 4, "Interpolate Factor (1 Station)",
         "Interpolate Gaps as (Depth)", 1, 4},
        {"Nothing in the menu", MenuGap, 0, "Interpolate Factor (1 Station)", "Interpolate Gaps as (Nothing)",
         1, 1},
    };
    const QStringList factors = panel.RadioGroupInterpolationFactor->items();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.source == PanelFactor)
            panel.RadioGroupInterpolationFactor->setItemIndex(
                static_cast<int>(factors.indexOf(QString::number(c.value))));
        else if (c.source == MenuFactor)
            Item(("InterpolateAmount" + std::to_string(c.value)).c_str())->trigger();
        else if (c.source == PanelGap)
            panel.RadioGroupInterpolationGap->setItemIndex(c.value);
        else
            form.InterpolationCommands->GapItems[static_cast<size_t>(c.value)]->trigger();
        EXPECT_EQ(FromUi(form.InterpolationCommands->InterpolateFactorMenu->title()), c.factorTitle);
        EXPECT_EQ(FromUi(form.InterpolationCommands->InterpolateGapsMenu->title()), c.gapTitle);
        EXPECT_EQ(form.InterpolationFactor, c.factor);
        for (int n : {1, 2, 4, 8, 10, 20})
            EXPECT_EQ(Item(("InterpolateAmount" + std::to_string(n)).c_str())->isChecked(), n == c.factor)
                << n;
        EXPECT_EQ(FromUi(factors.at(panel.RadioGroupInterpolationFactor->itemIndex())),
                  std::to_string(c.factor));
        EXPECT_EQ(form.InterpolationCommands->GapMode(), c.gapMode);
        const int gapIndex = c.gapMode == 0 ? 2 : c.gapMode == 2 ? 1 : c.gapMode == 1 ? 0 : c.gapMode;
        EXPECT_EQ(panel.RadioGroupInterpolationGap->itemIndex(), gapIndex);
    }
    // Automatic interpolation: the panel's box, the menu item and the status label agree.
    QLabel *label = form.StatusPanels->LabelSBAuto;
    // The setting was switched off at the start, so this click turns it on, and the trigger below
    // turns it off again from the menu side.
    panel.CheckBoxAutoInterpolate->click();
    EXPECT_TRUE(form.AutoInterpolate1->isChecked());
    EXPECT_EQ(FromUi(label->text()), "AUTO INT: ON");
    EXPECT_TRUE(label->font().bold());
    form.AutoInterpolate1->trigger();
    EXPECT_FALSE(panel.CheckBoxAutoInterpolate->isChecked());
    EXPECT_EQ(FromUi(label->text()), "AUTO INT: off");
    EXPECT_FALSE(label->font().bold());
    EXPECT_EQ(form.AutoInterpolate1->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+F9")));
    // The panel is shown and hidden from the View menu and by its OK button.
    form.InterpolationCommands->ViewInterpolationControl1->trigger();
    EXPECT_TRUE(panel.isVisible());
    panel.Button2->click();
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(SurfaceCommands, BadThresholdThicknessAndDepthInputsKeepTheValuesInUse)
{
    TMainForm &form = Start();
    ScriptedInteraction ui;
    QLineEdit *edit = form.InterpolationCommands->PanelInterpolationControl->EditResBaseThreshold;
    EXPECT_EQ(FromUi(edit->text()), "0.1000");
    edit->setText(QStringLiteral("0.5"));
    EXPECT_FLOAT_EQ(Globals.ResBaseThreshold, 0.5f);
    // An empty box or a lone minus also occurs while a number is being typed, so the last good
    // threshold must stay in use until the text is a number again.
    for (const char *text : {"abc", "", "-"}) {
        edit->setText(QLatin1String(text));
        EXPECT_FLOAT_EQ(Globals.ResBaseThreshold, 0.5f) << text;
    }
    struct Case {
        const char *name;
        QAction *item;
        const char *typed;
        // An accepted value is kept as the action's tag; -1 can stand for no change because
        // negative input is refused.
        int tag; // -1: the value before
        bool refused;
    } cases[] = {
        {"thickness past 16 bits", form.BottomLayerThickness1, "40000", -1, true},
        {"negative thickness", form.BottomLayerThickness1, "-10", -1, true},
        {"thickness in range", form.BottomLayerThickness1, "32767", 32767, false},
        {"depth past 16 bits", form.MaxSectionDepth1, "70000", -1, true},
        {"negative depth", form.MaxSectionDepth1, "-1", -1, true},
        {"depth in range", form.MaxSectionDepth1, "150", 150, false},
    };
    // In a signed 16-bit number 40000 would wrap to -25536 and 70000 to 4464, the second looking
    // like a proper depth. 32767 is the largest value that fits.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log must hold this case's messages alone, or an error from an earlier case would
        // count.
        ui.Clear();
        const std::string caption = FromUi(c.item->text());
        const int before = TMainForm::TagOf(c.item);
        ui.ExpectDialog("input", c.typed);
        c.item->trigger();
        EXPECT_EQ(TMainForm::TagOf(c.item), c.tag < 0 ? before : c.tag);
        EXPECT_EQ(!ui.Texts("error").empty(), c.refused);
        if (c.refused) {
            EXPECT_EQ(FromUi(c.item->text()), caption);
        }
    }
    EXPECT_EQ(form.Data->GetDataSet(form.View.CentralLine())->Section()->MaxSectionDepth, 150);
}

TEST_F(SurfaceCommands, InterpolateAndRevertAllLinesRewriteEveryLinesCurrentSurfaceFileAndNoOther)
{
    TMainForm &form = Start();
    form.AutoInterpolate1->setChecked(false); // ticked by default
    ScriptedInteraction ui;
    const int count = form.Data->LineCount();
    ASSERT_EQ(count, 7);
    const int lineWithoutFile = 3;
    for (int line = 0; line < count; ++line)
        if (line != lineWithoutFile)
            WriteTwoNodes(line);
    std::ofstream(SurfaceFile(0, 1), std::ios::binary) << "Line,Station\r\n"; // surface B: not current
    // One line read and then no longer displayed: it is in memory with its surface as it was.
    const int shown = form.View.CentralLine();
    const int hidden = shown == 2 ? 4 : 2;
    form.ToolBar1->SetCurrentLine(hidden);
    form.FilesComboBoxChange();
    form.ToolBar1->SetCurrentLine(shown);
    form.FilesComboBoxChange();
    ASSERT_TRUE(form.Data->GetDataSet(hidden)->Loaded);
    // The files were written after the window had started, so both lines read their surfaces again
    // to hold the two nodes in memory.
    form.Data->LoadInterpretation(hidden, false);
    form.Data->LoadInterpretation(shown, false);
    EXPECT_EQ(form.Data->GetDataSet(hidden)->Interp->CountNodes(), 2);

    const auto before = Snapshot();
    Item("InterpolateAllLines1")->trigger();
    EXPECT_TRUE(ui.Saw("Completed ALL Lines"));
    // The line without a file is counted as done too. The number is 0.1 as a float, widened to
    // double and shown with 15 digits.
    EXPECT_EQ(Panel12().rfind("Done 7 of 7 Threshold: 0.100000001490116: ", 0), 0u) << Panel12();
    const auto interpolated = Snapshot();
    ASSERT_EQ(interpolated.size(), before.size()); // no file made
    for (const auto &[name, bytes] : before) {
        const bool current = name.size() > 12 && name.compare(name.size() - 12, 12, "-interp1.csv") == 0;
        EXPECT_EQ(interpolated.at(name) != bytes, current) << name;
    }
    EXPECT_FALSE(fs::exists(SurfaceFile(lineWithoutFile)));
    for (int line = 0; line < count; ++line) {
        if (line == lineWithoutFile)
            continue;
        SCOPED_TRACE(line);
        const Rows rows = CountRows(SurfaceFile(line));
        EXPECT_EQ(rows.original, 2);
        EXPECT_EQ(rows.interpolated, 39);
    }
    // The lines in memory hold what their files hold, so a later save keeps the result.
    for (int line : {shown, hidden})
        EXPECT_EQ(form.Data->GetDataSet(line)->Interp->CountNodes(), 41) << line;
    form.ToolBar1->SetCurrentLine(hidden);
    form.FilesComboBoxChange();
    // Saving writes what is in memory. Had the hidden line kept just its two old nodes, this save
    // would wipe the 39 interpolated rows from its file.
    form.SaveAndRedraw();
    EXPECT_EQ(CountRows(SurfaceFile(hidden)).interpolated, 39);

    Item("RevertAllLines1")->trigger();
    const auto reverted = Snapshot();
    for (const auto &[name, bytes] : before) {
        const bool current = name.size() > 12 && name.compare(name.size() - 12, 12, "-interp1.csv") == 0;
        // Compared with the interpolated files and not with the first ones, since a file saved by
        // the program may be laid out otherwise than the one the test wrote.
        EXPECT_EQ(reverted.at(name) != interpolated.at(name), current) << name;
    }
    for (int line = 0; line < count; ++line) {
        if (line == lineWithoutFile)
            continue;
        SCOPED_TRACE(line);
        const Rows rows = CountRows(SurfaceFile(line));
        EXPECT_EQ(rows.original, 2);
        EXPECT_EQ(rows.interpolated, 0);
    }
    for (int line : {shown, hidden})
        EXPECT_EQ(form.Data->GetDataSet(line)->Interp->CountNodes(), 2) << line;
}

// The progress text shows the threshold the command works with: the float widened to double, in the
// general format with 15 significant digits.
TEST_F(SurfaceCommands, CondTopAllLinesShowsTheThresholdWidenedToDouble)
{
    TMainForm &form = Start();
    ScriptedInteraction ui;
    // The typed digits differ from the float behind them: 1.2 is held as 1.2000000476837 and a
    // little more, shown to 15 digits. The last value is small enough for the exponent form,
    // written E-6 with no leading zero, while -0.00025 stays in plain decimals.
    const std::pair<const char *, const char *> cases[] = {{"1.2", "1.20000004768372"},
                                                           {"0.3000", "0.300000011920929"},
                                                           {"-0.00025", "-0.000250000011874363"},
                                                           {"0.0000012", "1.20000004244503E-6"}};
    for (const auto &[typed, shown] : cases) {
        SCOPED_TRACE(typed);
        form.InterpolationCommands->PanelInterpolationControl->EditResBaseThreshold->setText(
            QLatin1String(typed));
        Item("MenuCondTopAllLines")->trigger();
        EXPECT_TRUE(ui.Saw("Completed ALL lines for cond top"));
        EXPECT_EQ(Panel12().rfind("Done 7 of 7 Cond Top Threshold" + std::string(shown) + ": ", 0), 0u)
            << Panel12();
    }
}

TEST_F(SurfaceCommands, AutoDepthAllLinesPutsANodeOnEveryStationOfEveryLine)
{
    TMainForm &form = Start();
    ScriptedInteraction ui;
    form.InterpolationCommands->AlternateMode1->setChecked(true);
    // Text that is no depth must not write anything; the missing file is checked before the second
    // attempt makes one.
    ui.ExpectDialog("input", "not a depth");
    form.InterpolationCommands->AutoDEPTHAllLines1Click();
    EXPECT_FALSE(fs::exists(SurfaceFile(0)));
    ui.ExpectDialog("input", "30");
    form.InterpolationCommands->AutoDEPTHAllLines1Click();
    EXPECT_TRUE(ui.Saw("Completed ALL Lines for a Depth of: 30"));
    for (int line = 0; line < form.Data->LineCount(); ++line) {
        SCOPED_TRACE(line);
        const AEMDataSet *ds = form.Data->GetDataSet(line);
        ASSERT_TRUE(ds->Loaded); // the command keeps the lines
        EXPECT_EQ(CountRows(SurfaceFile(line)).original, static_cast<int>(ds->Section()->Stations.size()));
    }
    // The status panel shows the grid surface again, here none.
    EXPECT_EQ(Panel12(), "");
}

TEST_F(SurfaceCommands, WithAutoInterpolateAMouseEditIsInterpolatedBeforeItIsSaved)
{
    TMainForm &form = Start();
    form.AutoInterpolate1->setChecked(false); // ticked by default
    ScriptedInteraction ui;
    const int line = form.View.CentralLine();
    const ModelSection &section = *form.Data->GetDataSet(line)->Section();
    // Clicks at station index k, 40 m below the surface, by passing move, press and release to the
    // window's handlers in the order a mouse gives them. Station and level are first turned into
    // pixels of the section picture.
    auto click = [&](size_t k) {
        const modelStation &st = section.Stations[k];
        const int x = section.StationToX(st.Station), y = static_cast<int>(section.RLToY(st.SurfaceRL - 40));
        form.ImageSectionMouseMove(form.SectionImageOf(line), Qt::NoButton, Qt::NoModifier, x, y);
        form.ImageSectionMouseDown(form.SectionImageOf(line), Qt::LeftButton, Qt::NoModifier, x, y);
        form.ImageSectionMouseUp(form.SectionImageOf(line), Qt::LeftButton, Qt::NoModifier, x, y);
    };
    click(20);
    click(60);
    EXPECT_EQ(CountRows(SurfaceFile(line)).interpolated, 0);
    form.AutoInterpolate1->trigger();
    // Switching the setting on interpolates and saves by itself, with no further edit. Between
    // indexes 20 and 60 lie 39 stations; the bound is lower because a click lands on whole pixels.
    EXPECT_GT(CountRows(SurfaceFile(line)).interpolated, 30);
    click(100);
    const Rows rows = CountRows(SurfaceFile(line));
    EXPECT_EQ(rows.original, 3);
    // The node at index 100 adds a second gap of 39 stations, so about 78 rows are expected.
    EXPECT_GT(rows.interpolated, 70);
    // Revert with automatic interpolation on shows no change: the save interpolates again.
    Item("Reverttooriginal1")->trigger();
    EXPECT_EQ(CountRows(SurfaceFile(line)).interpolated, rows.interpolated);
}

} // namespace

// The layer top of every line is the same surface as the one the displayed lines get, each node with
// the model's layer and resistivity where it sits.
TEST_F(SurfaceCommands, AutoSurfaceAllLinesFillsEachNodeFromTheSectionAsTheDisplayedLinesCommandDoes)
{
    TMainForm &form = Start();
    ScriptedInteraction ui;
    const int line = form.View.CentralLine();
    ui.ExpectDialog("input", std::string("3"));
    form.InterpolationCommands->opofLayer1Click();
    const std::string displayed = ReadBytes(SurfaceFile(line));
    // Removed so that the comparison below cannot pass on the file the first command wrote.
    fs::remove(SurfaceFile(line));
    ui.ExpectDialog("input", std::string("3"));
    form.InterpolationCommands->AutoSurfaceAllLines1Click();
    EXPECT_EQ(ReadBytes(SurfaceFile(line)), displayed);
    const ModelSection &section = *form.Data->GetDataSet(line)->Section();
    // Read from the file into a fresh object, so the node values checked are the saved ones and
    // not those in memory.
    InterpLine back;
    ASSERT_TRUE(back.LoadCSV(SurfaceFile(line), nullptr, false));
    ASSERT_GT(back.CountNodes(), 0);
    for (const auto &[station, node] : back.Nodes) {
        float depth = 0;
        int32_t layer = 0;
        const float resistivity = section.ResistivityAtDepth(station, node.RL, depth, layer);
        EXPECT_EQ(node.Layer, layer) << station;
        EXPECT_NEAR(node.Resistivity, resistivity, 0.001f) << station;
        // Without this, a node and a section value that were both null would pass the comparison
        // above.
        EXPECT_NE(node.Resistivity, NullValue) << station;
    }
}

// A surface whose file did not read cleanly is not saved over; the command's result stays in memory and
// the user hears that it was not saved, and where.
TEST_F(SurfaceCommands, AnEditThatIsNotSavedIsSaidAndKept)
{
    TMainForm &form = Start();
    const int line = form.View.CentralLine();
    WriteTwoNodes(line);
    {
        // Two cells are too few for a node. This is the fourth row of the file, after the header
        // and the two nodes, hence the 4 in the message.
        std::ofstream(SurfaceFile(line), std::ios::app | std::ios::binary) << "L1,500\r\n";
    }
    const std::string text = ReadBytes(SurfaceFile(line));
    {
        // This interaction ends with its block, so the message about the bad row is not in the log
        // checked later.
        ScriptedInteraction opening;
        form.Data->LoadInterpretation(line, false);
        EXPECT_TRUE(opening.Saw("Rows not read: 4."));
    }
    ScriptedInteraction ui;
    ui.ExpectDialog("input", std::string("3"));
    form.InterpolationCommands->opofLayer1Click();
    EXPECT_TRUE(ui.Saw("The surface was not saved to " + SurfaceFile(line)));
    // The file keeps its two nodes and the bad row byte for byte, while the surface in memory has
    // a node for each station.
    EXPECT_EQ(ReadBytes(SurfaceFile(line)), text);
    EXPECT_EQ(form.Data->GetDataSet(line)->Interp->CountNodes(),
              static_cast<int>(form.Data->GetDataSet(line)->Section()->Stations.size()));
}
