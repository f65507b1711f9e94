// The line-file tools in the main window on a copy of the example project: the two imports from the
// File menu, the cleaning and the limited export on the "File Tools" page, and the slice combiner on
// the "Depth / RL Slices" page, each reached through its controls.

#include "app/aeminterp.h"
#include "app/cleanfilesgroup.h"
#include "app/combineslicesgroup.h"
#include "app/filetoolspage.h"
#include "app/limitedexportgroup.h"
#include "app/linefilecontroller.h"
#include "app/slicespage.h"
#include "model/aeminterpdata.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "tests/app/windowfixture.h"
#include "tests/support/keptfiles.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTest>

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// Rows keep the order of the list and repeats are kept too, so comparing the result with a Names
// value checks order and count as well as content.
Names Items(const QListWidget *list)
{
    Names names;
    for (int i = 0; i < list->count(); ++i)
        names.push_back(FromUi(list->item(i)->text()));
    return names;
}

// Selecting a row from code does not emit itemClicked, so the signal a mouse click would send is
// emitted by hand. The row must exist, because item() returns null outside the list.
void Click(QListWidget *list, int row)
{
    list->setCurrentRow(row);
    Q_EMIT list->itemClicked(list->item(row));
}

// Only newline characters are counted: a "\r\n" ending counts once, and a last line without an
// ending is not counted.
size_t LineCount(const std::string &path)
{
    const std::string text = ReadBytes(path);
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A MODCON record: East in 2, North/Station in 3, the rest numbers.
std::string ModconRecord(const std::string &north, size_t fields = 118)
{
    // Four fields are written here, numbered 0 to 3, so the loop starts at 4 and the record ends
    // with exactly the number asked for. Each filler is a 1 followed by its index: field 4 is 14
    // and field 117 is 1117.
    std::string line = "1,2,500000.0," + north;
    for (size_t i = 4; i < fields; ++i)
        line += ",1" + std::to_string(i);
    return line + "\r\n";
}

// A GPX file of two stations of three layers; field 5 holds the line number given.
std::string GpxText(const std::string &line)
{
    // Field 2 runs 300, 295, 290 for each station, which makes six rows. The line text is inserted
    // without quoting, so a case can put slashes, quotes or a carriage return straight into the
    // record.
    std::string text;
    for (const char *station : {"S1", "S2"})
        for (int layer = 0; layer < 3; ++layer)
            text += "x,10," + std::to_string(300 - 5 * layer) + "," + station + ",401216.6," + line +
                    ",7000000.0,310.5\r\n";
    return text;
}

// A directory iterator gives entries in no fixed order, so the names go into a set. Subfolders
// appear by name, but their contents are not visited.
std::set<std::string> FolderEntries(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Opens the project copy made by the base fixture in a headless window and keeps the controller
// through which the tests reach every group.
class LineFileTools : public DemoWindowTest {
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        // An ASSERT that fails in the base SetUp returns only from there. Without this check the
        // window would be started on a project that may not be ready.
        if (HasFatalFailure())
            return;
        StartHeadless(project);
        commands = MainForm->LineFileCommands;
        ASSERT_NE(commands, nullptr);
    }
    // Borrowed from the main form, so tests must not delete it. It stays null if SetUp stops
    // early, but then GoogleTest does not run the test body.
    LineFileController *commands = nullptr;
};

} // namespace

TEST_F(LineFileTools, ImportsFromTheFileMenuWriteLayerFilesBesideTheirInputs)
{
    ScriptedInteraction ui;
    // Both items are in the File menu, below Exit.
    const QList<QAction *> items = MainForm->FileMenu->actions();
    // Fatal on purpose, since the lines below index the list up to 3.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], MainForm->MenuExit);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2], commands->ImportWierdXYZ1);
    EXPECT_EQ(items[3], commands->ImportGPXCDIs1);

    // MODCON: two inputs alike in their first five characters, and one without a record.
    const std::string imports = root + "/imports";
    fs::create_directory(imports);
    WriteBytes(imports + "/AB123_one.xyz", ModconRecord("7000001.0"));
    WriteBytes(imports + "/AB123_two.xyz", ModconRecord("7000002.0") + ModconRecord("7000003.0"));
    // A MODCON record here has 118 fields. These two have 117 and 119, one to either side, so
    // neither is accepted and bad.xyz yields no layer file.
    WriteBytes(imports + "/bad.xyz", ModconRecord("7", 117) + ModconRecord("7", 119));
    // Both inputs map to Line_AB123.lay, so the second one raises the question. No keeps the 27
    // rows from the single record of the first file; Yes replaces them with 2 x 27 = 54 rows from
    // the second, and the leading North value tells which file won.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        ui.ExpectDialog("open",
                        imports + "/AB123_one.xyz\n" + imports + "/AB123_two.xyz\n" + imports + "/bad.xyz");
        ui.ExpectQuestion("Line_AB123.lay was written from another file of this import", answer);
        commands->ImportWierdXYZ1->trigger();
        EXPECT_TRUE(ui.AllUsed());
        const std::string rows = ReadBytes(imports + "/Line_AB123.lay");
        EXPECT_EQ(LineCount(imports + "/Line_AB123.lay"), answer == Answer::Yes ? 54u : 27u);
        EXPECT_EQ(rows.substr(0, 9), answer == Answer::Yes ? "7000002.0" : "7000001.0");
    }
    EXPECT_EQ(FolderEntries(imports),
              (std::set<std::string>{"AB123_one.xyz", "AB123_two.xyz", "bad.xyz", "Line_AB123.lay"}));
    EXPECT_EQ(FromUi(MainForm->windowTitle()).rfind("Korvel DB: v", 0), 0u);
    EXPECT_EQ(FromUi(MainForm->windowTitle()).back(), ':');

    // GPX: the line number from the file makes one name inside the input's folder, or none.
    struct Case {
        std::string field;
        std::string layerFile; // empty: refused
    };
    // Slashes and dots are dropped from the field, so "../../x" becomes x and "a/b" becomes ab. If
    // nothing usable is left, as with the quoted carriage return, the import reports an error and
    // writes nothing.
    const std::vector<Case> cases = {
        {"1001", "Line_1001.lay"},
        {"../../x", "Line_x.lay"},
        {"a/b", "Line_ab.lay"},
        {"", ""},
        {"\"\r\"", ""},
    };
    const std::string gpx = root + "/gpx";
    fs::create_directory(gpx);
    // Taken once both work folders exist, so a later difference can only be something written
    // outside the gpx folder, which is what a field such as "../../x" might cause.
    const auto outside = FolderEntries(root);
    for (const Case &c : cases) {
        // Emptied for each case, or the layer file of the case before would still be there and
        // spoil the exact folder comparison.
        for (const std::string &name : FolderEntries(gpx))
            fs::remove(gpx + "/" + name);
        WriteBytes(gpx + "/line.dat", GpxText(c.field));
        ui.Clear();
        ui.ExpectDialog("open", gpx + "/line.dat");
        commands->ImportGPXCDIs1->trigger();
        if (c.layerFile.empty()) {
            EXPECT_EQ(FolderEntries(gpx), std::set<std::string>{"line.dat"}) << c.field;
            ASSERT_EQ(ui.Texts("error").size(), 1u) << c.field;
            EXPECT_NE(ui.Texts("error")[0].find(gpx + "/line.dat"), std::string::npos);
        } else {
            EXPECT_EQ(FolderEntries(gpx), (std::set<std::string>{"line.dat", c.layerFile})) << c.field;
            // Each station has three layers in the input but gives two rows here, so the count is
            // 1 + 2 x 2 = 5.
            EXPECT_EQ(LineCount(gpx + "/" + c.layerFile), 5u); // the header and two rows per station
        }
        EXPECT_EQ(FolderEntries(root), outside) << c.field;
    }
}

TEST_F(LineFileTools, CleaningCopiesTheListedFilesIntoCLEANWithoutRepeats)
{
    ScriptedInteraction ui;
    CleanFilesGroup *group = commands->CleanGroup;
    ASSERT_EQ(group->parentWidget(), MainForm->TabSheetFileTools);
    EXPECT_EQ(FromUi(group->Edit2->text()), "*0.CDI");

    // A click before the first filter changes nothing.
    group->FileListBox2->addItem(QStringLiteral("L1000.cdi"));
    Click(group->FileListBox2, 0);
    EXPECT_EQ(group->ListBoxSeq_Key->count(), 0);

    WriteBytes(project + "/X9990.cdi",
               "Line,Station,Res\r\n1,100,5\r\n1,100,5\r\n1,100,6\r\n1,101,6\r\n1,101,6\r\n");
    commands->EditCombFileFilterKeyDown(group, Qt::Key_Return);
    // The mask is in capitals yet finds the lower-case .cdi files. The row added by hand earlier
    // is gone, since filtering rebuilds the list, and X9990.cdi lands at row 7 for the click
    // below.
    EXPECT_EQ(Items(group->FileListBox2), (Names{"L1000.cdi", "L1010.cdi", "L1020.cdi", "L1030.cdi",
                                                 "L1040.cdi", "L1050.cdi", "L1060.cdi", "X9990.cdi"}));
    Click(group->FileListBox2, 7);
    EXPECT_EQ(Items(group->ListBoxSeq_Key), (Names{"Line", "Station", "Res"}));
    EXPECT_EQ(Items(group->ListBoxSeq_field), (Names{"Line", "Station", "Res"}));
    // Station is the key and Res the compared field. A row is dropped when both match the row
    // before: 100,5 loses its repeat, 100,6 stays because Res changed, 101,6 stays because Station
    // changed, and its repeat goes. Five rows become three.
    group->ListBoxSeq_Key->item(1)->setSelected(true);
    group->ListBoxSeq_field->item(2)->setSelected(true);
    group->Button13->click();
    EXPECT_EQ(ReadBytes(project + "/CLEAN/X9990.cdi"),
              "Line,Station,Res\r\n1,100,5\r\n1,100,6\r\n1,101,6\r\n");
    // L1000.cdi was never clicked, so this also shows that the button handles the whole list and
    // not just the current row.
    EXPECT_EQ(ReadBytes(project + "/CLEAN/L1000.cdi"), ReadBytes(project + "/L1000.cdi")); // no repeats there
    ASSERT_EQ(ui.Texts("notice"), Names{"Process Compete"});
    EXPECT_EQ(ui.Log().back().caption, "Clean CDI Files");

    // A listed file inside CLEAN would be its own output: refused, the file as it was.
    const std::string cleaned = ReadBytes(project + "/CLEAN/X9990.cdi");
    group->FileListBox2->clear();
    group->FileListBox2->addItem(QStringLiteral("CLEAN/X9990.cdi"));
    ui.Clear();
    group->Button13->click();
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find("CLEAN/X9990.cdi is the output file itself"), std::string::npos);
    EXPECT_EQ(ReadBytes(project + "/CLEAN/X9990.cdi"), cleaned);
}

TEST_F(LineFileTools, LimitedExportWritesEachLineWithASurfaceIntoPartial)
{
    ScriptedInteraction ui;
    LimitedExportGroup *group = commands->LimitedGroup;
    ASSERT_EQ(group->parentWidget(), MainForm->TabSheetFileTools);
    EXPECT_EQ(group->ComboBoxLimitTop->count(), 5);
    // An index of -1 means that nothing is chosen in the box yet.
    EXPECT_EQ(group->ComboBoxLimitBot->currentIndex(), -1);

    group->ButtonExportLimited->click();
    EXPECT_EQ(ui.Texts("message"), Names{"Select a surface first!"});
    // The choice is checked before any output is prepared, so a refused export does not even
    // create the folder.
    EXPECT_FALSE(fs::exists(project + "/Partial"));

    // Surface B of the first line, 60 m below its ground.
    const ModelSection &section = *MainForm->Data->GetDataSet(0)->Section();
    std::string surface = "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,"
                          "Conductance\r\n";
    // One point per station, 60 below its own ground level: a station with ground at 300 gets 240.
    // The surface therefore covers the whole line.
    for (const modelStation &s : section.Stations)
        surface += "1000," + std::to_string(s.Station) + "," + std::to_string(s.SurfaceRL - 60) +
                   ",0,0,0,1,0,0,0,0,0\r\n";
    WriteBytes(project + "/L1000.cdi-interp2.csv", surface);
    // Index 1 is surface B, which is read from the file ending in -interp2.csv. Only L1000 has
    // one, so of the seven lines one is done and six are skipped.
    group->ComboBoxLimitTop->setCurrentIndex(1);
    for (int run = 0; run < 2; ++run) {
        ui.Clear();
        group->ButtonExportLimited->click();
        ASSERT_EQ(ui.Texts("message").size(), 1u);
        EXPECT_EQ(ui.Texts("message")[0].rfind("Completed ALL Lines\n1 lines done, 6 skipped", 0), 0u)
            << ui.Texts("message")[0];
        EXPECT_NE(ui.Texts("message")[0].find("no file of surface B"), std::string::npos);
        EXPECT_EQ(FolderEntries(project + "/Partial"), (std::set<std::string>{"Korvel.ini", "L1000"}));
        EXPECT_GT(LineCount(project + "/Partial/L1000"), 300u);
        // Puts a marker in the settings file after the first export. The second run must find the
        // file there and leave it alone, while the line itself is exported again.
        if (run == 0)
            WriteBytes(project + "/Partial/Korvel.ini", "kept");
    }
    EXPECT_EQ(ReadBytes(project + "/Partial/Korvel.ini"), "kept");
}

TEST_F(LineFileTools, CombineGroupOnTheSlicesPageJoinsTheListedFiles)
{
    ScriptedInteraction ui;
    CombineSlicesGroup *group = commands->CombineGroup;
    ASSERT_EQ(group->parentWidget(), MainForm->TabSheetRLSlices);
    const Names slices = {"RL_Slice_0070.csv", "RL_Slice_0080.csv", "RL_Slice_0090.csv", "RL_Slice_0100.csv",
                          "RL_Slice_0110.csv", "RL_Slice_0120.csv", "RL_Slice_0130.csv", "RL_Slice_0140.csv",
                          "RL_Slice_0150.csv", "RL_Slice_0160.csv", "RL_Slice_0170.csv"};
    for (size_t i = 0; i < slices.size(); ++i) {
        // Ten stations per slice, with a resistivity of 100 for the first file, 200 for the second
        // and so on, so each value in the combined table can be traced to its file. The
        // "RL_Slice_" prefix is nine characters long, so substr(9, 4) is the level, such as 0070.
        std::string text =
            "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,"
            "Conductance\r\n";
        for (int station = 1000; station < 1010; ++station)
            text += "1000," + std::to_string(station) + "," + slices[i].substr(9, 4) +
                    ",500000.0,7000000.0,0,0,2," + std::to_string(100 * (i + 1)) + ",10.00,3,0.50\r\n";
        WriteBytes(project + "/" + slices[i], text);
    }

    // Clicks before the first filter do nothing.
    group->FileListBox1->addItem(QStringLiteral("RL_Slice_0070.csv"));
    Click(group->FileListBox1, 0);
    EXPECT_EQ(group->ListBoxCombineSlices->count(), 0);

    // Enter in the mask applies it too; letter case does not matter.
    group->EditCombFileFilter->setText(QStringLiteral("rl_slice_01*.CSV"));
    QTest::keyClick(group->EditCombFileFilter, Qt::Key_Return);
    // The first three slices, 0070 to 0090, do not match "01*", so the expected list starts at the
    // fourth.
    EXPECT_EQ(Items(group->FileListBox1), Names(slices.begin() + 3, slices.end()));
    group->EditCombFileFilter->setText(QStringLiteral("RL_Slice*.csv"));
    group->ButtonFilter->click();
    EXPECT_EQ(Items(group->FileListBox1), slices);
    // The start position counts from 1: characters 10 to 13 of RL_Slice_0070.csv are 0070. The
    // label puts the column number 01 in front.
    group->CSpinEditStart->setValue(10);
    group->CSpinEditLength->setValue(4);
    Click(group->FileListBox1, 0);
    EXPECT_EQ(FromUi(group->LabelSampleFiledName->text()), "01_0070");
    // The clicked file comes first, then those above it going backwards, then those below it going
    // forwards: 0120, 0110 down to 0070, then 0130 up to 0170. The columns of the output follow
    // this order.
    Click(group->FileListBox1, 5);
    EXPECT_EQ(FromUi(group->LabelSampleFiledName->text()), "01_0120");
    const Names order = Items(group->ListBoxCombineSlices);
    EXPECT_EQ(order.front(), "RL_Slice_0120.csv");
    EXPECT_EQ(order[5], "RL_Slice_0070.csv");
    EXPECT_EQ(order[6], "RL_Slice_0130.csv");
    ASSERT_EQ(group->ListBoxFieldNames->count(), 12);
    EXPECT_EQ(group->ComboBoxCombineField->count(), 12);

    // Nothing chosen: said, and nothing asked of the files.
    ui.ExpectDialog("save", root + "/combined.csv");
    group->ButtonCombineSlices->click();
    EXPECT_EQ(ui.Texts("error"), Names{"No key fields selected - nothing done!"});

    group->ListBoxFieldNames->item(0)->setSelected(true);
    group->ListBoxFieldNames->item(1)->setSelected(true);
    group->ComboBoxCombineField->setCurrentIndex(8); // Resistivity
    group->CheckBoxOutputAsLogValue->setChecked(true);
    // A file that is gone by the time of the run is left out without failing it, and the numbering
    // closes the gap: 08 is 0140 and 09 is 0160.
    fs::remove(project + "/RL_Slice_0150.csv"); // listed, then deleted
    ui.Clear();
    ui.ExpectDialog("save", root + "/combined.csv");
    group->ButtonCombineSlices->click();
    EXPECT_EQ(ui.Texts("message"), Names{"Completed Successfully"});
    EXPECT_EQ(ui.LastFileDialog().caption, "Save Interpretation Points");
    // copy_file fails if the target already exists, so overwriting has to be requested for a
    // repeated test run.
    fs::copy_file(root + "/combined.csv", KeptPath("LineFileTools", "combined_slices.csv"),
                  fs::copy_options::overwrite_existing);
    const std::string table = ReadBytes(root + "/combined.csv");
    EXPECT_EQ(
        table.substr(0, table.find("\r\n")),
        "Line,Station,01_Log_0120,02_Log_0110,03_Log_0100,04_Log_0090,05_Log_0080,06_Log_0070,07_Log_0130,"
        "08_Log_0140,09_Log_0160,10_Log_0170");
    // The header and one row for each of the ten stations, however many slices are joined.
    EXPECT_EQ(LineCount(root + "/combined.csv"), 11u);
    // Values are base-10 logarithms in column order. Slice 0120 is the sixth file, so 600 gives
    // 2.778151; 0070 has 100 and gives 2.000; 0160 has 1000 and gives 3.000. The first value has
    // six decimals, the later ones three after a space.
    EXPECT_NE(
        table.find(
            "\r\n1000,1000,2.778151, 2.699, 2.602, 2.477, 2.301, 2.000, 2.845, 2.903, 3.000, 3.041\r\n"),
        std::string::npos)
        << table;
}
