#include "app/inversioncontroller.h"
#include "app/setupinversionpage.h"
#include "model/aeminterpdb.h"
#include "platform/registry.h"
#include "tests/app/windowfixture.h"
#include "tests/model/invdbfixture.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"

#include "tests/support/keptfiles.h"
#include "tests/support/tempfolder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace {

// One line's database: stations of run (control 1, model 1) with row IDs 7, 70000 and 70001 (the
// first and last not inverted yet), readings 0 to 12, the control "Blocky", and the initial models
// 1 "Seed" and 70000 "Deep".
void MakeLine(const std::string &path, const std::string &lineName = "L1010")
{
    InversionFixture db(path);
    db.Create(lineName);
    // Row IDs 70000 and 70001 do not fit in 16 bits; cut to that size, 70000 would become 4464 and
    // name another row.
    AddStationsAcross16Bits(db, lineName);
    // Plot points run from 100 to 112, so a skip of 5 picks 100, 105 and 110.
    for (int id = 0; id <= 12; ++id)
        db.Insert("Readings Data Table",
                  {{"ReadingID", std::int64_t(id)}, {"TxLine", lineName}, {"PlotPoint", 100.0 + id}});
    db.AddControl(1, "Blocky", 1);
    // The model IDs leave a wide gap, so a position in the page's list cannot be mistaken for an
    // ID. "Deep" has two layers, which gives its grid three rows with the heading.
    db.AddModel(1, "Seed", 1, EncodeRecords(std::vector<FloatRecord>{LayerRecord(0, 10, 100)}));
    db.AddModel(70000, "Deep", 2,
                EncodeRecords(std::vector<FloatRecord>{LayerRecord(0, 20, 200), LayerRecord(20, -1, 300)}));
    db.Close();
}

// Rows of one table of a database file.
std::vector<std::vector<StoreValue>> Rows(const std::string &path, const std::string &table)
{
    // A table that does not exist gives the same empty result as a table without rows.
    const TableDump dump = DumpFile(path);
    const auto found = dump.find(table);
    return found == dump.end() ? std::vector<std::vector<StoreValue>>{} : found->second;
}

class InversionWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        project = root + "/proj";
        std::filesystem::create_directories(project);
        line = project + "/L1010.mdb";
        // The outer value is remembered before it is cleared; otherwise a program set on the
        // tester's machine would be used by tests that expect none.
        previousProgram = qgetenv(InversionProgramVariable);
        qunsetenv(InversionProgramVariable);
    }
    void TearDown() override
    {
        qputenv(InversionProgramVariable, previousProgram);
        qunsetenv("INVERSION_STANDIN_LOG");
        WindowTest::TearDown();
    }
    // The database has to be in the project folder by now, since the window reads its lines from
    // there.
    InversionController &Start()
    {
        StartHeadless(project);
        return *MainForm->InversionCommands;
    }
    // Fetched from MainForm on each call, so after the forms are destroyed and made again it gives
    // the page of the new window.
    SetupInversionPage &Page() { return *MainForm->InversionCommands->Page(); }
    // The index is a position in the list, not a model ID: with MakeLine's data, 1 is model 70000.
    // The handler is called as well, because a combo box sends no change signal when the index it
    // already has is set again.
    void ChooseModel(int index)
    {
        Page().LDComboBoxID->setCurrentIndex(index);
        Page().LDComboBoxIDChange();
    }
    AEMDataSet &Central() { return *MainForm->Data->GetDataSet(MainForm->View.CentralLine()); }

    std::string project, line;
    QByteArray previousProgram;
};

// Polls every 20 ms for a file that a separately running process makes, and gives up with false
// once the time has passed. The steady clock keeps a change of the system time from stretching or
// cutting the wait.
bool WaitFor(const std::string &path, int seconds = 30)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

TEST_F(InversionWindowTest, ThePageShowsTheCentralLinesRecordsAndUpdateChangesThatIDOnly)
{
    MakeLine(line);
    ScriptedInteraction ui;
    InversionController &inv = Start();
    SetupInversionPage &page = Page();
    ASSERT_EQ(page.ICComboBoxID->count(), 1);
    EXPECT_EQ(page.ICEditName->text(), QStringLiteral("Blocky"));
    EXPECT_EQ(page.ICEditIter->text(), QStringLiteral("10"));
    EXPECT_EQ(page.ICEditSmooth->text(), QStringLiteral("0.5"));
    ASSERT_EQ(page.LDComboBoxID->count(), 2);
    EXPECT_EQ(page.LDComboBoxID->itemText(1), QStringLiteral("70000"));
    EXPECT_EQ(page.LCEditName->text(), QStringLiteral("Seed"));
    ASSERT_EQ(inv.ComboBoxModelRuns()->count(), 1);
    EXPECT_EQ(inv.ComboBoxModelRuns()->currentText(), QStringLiteral("Blocky; Seed"));
    // The run list sits in the window's tool bar.
    EXPECT_EQ(MainForm->findChild<QComboBox *>(QStringLiteral("ComboBoxModelRuns")), inv.ComboBoxModelRuns());
    EXPECT_EQ(MainForm->PageControl2->indexOf(&page) >= 0, true);

    ChooseModel(1);
    EXPECT_EQ(page.LCEditName->text(), QStringLiteral("Deep"));
    EXPECT_EQ(page.LCStringGridModel->rowCount(), 3);
    // The five numbers regenerate the grid; the example's model goes over ID 70000.
    page.LCEditNumbConst->setText(QStringLiteral("2"));
    page.LCEditThickMult->setText(QStringLiteral("1.5"));
    page.LCEditTopLayer->setText(QStringLiteral("10"));
    page.LCEditRes->setText(QStringLiteral("100"));
    page.LCEditNumbLayers->setText(QStringLiteral("5"));
    // Five layers and the heading. The thicknesses are 10 twice, then 15 and 22.5 by the factor
    // 1.5, and the last layer has no end, shown as "*". Its top is their sum, 57.5.
    ASSERT_EQ(page.LCStringGridModel->rowCount(), 6);
    EXPECT_EQ(page.LCStringGridModel->item(5, 5)->text(), QStringLiteral("*"));
    EXPECT_EQ(page.LCStringGridModel->item(5, 7)->text(), QStringLiteral("57.5"));
    // Double clicks toggle data cells only.
    page.LCStringGridModelDblClick(2, 2);
    // These three clicks must do nothing: they fall on the heading row, on the column of layer
    // numbers and at a position of 9. The heading still reads "Vary" and the number still reads
    // "2".
    page.LCStringGridModelDblClick(0, 2);
    page.LCStringGridModelDblClick(2, 0);
    page.LCStringGridModelDblClick(9, 2);
    EXPECT_EQ(page.LCStringGridModel->item(2, 2)->text(), QStringLiteral("No"));
    EXPECT_EQ(page.LCStringGridModel->item(0, 2)->text(), QStringLiteral("Vary"));
    EXPECT_EQ(page.LCStringGridModel->item(2, 0)->text(), QStringLiteral("2"));

    const auto before = Rows(line, "Initial Inversion Models");
    page.LCButtonUpdateModel->click();
    EXPECT_TRUE(ui.Saw("CLOSE AND RESTART NOW"));
    EXPECT_TRUE(MainForm->Closing);
    const auto after = Rows(line, "Initial Inversion Models");
    // Still two rows: the update replaced one and added none. The columns are ID, name, number of
    // layers and layer records, in that order.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0]); // model 1 untouched
    EXPECT_EQ(*AsInteger(after[1][0]), 70000);
    EXPECT_EQ(*AsInteger(after[1][2]), 5);
    const auto bytes = AsBytes(after[1][3]);
    // Each layer is stored as a record of 32 bytes, so five take 160.
    ASSERT_EQ(bytes.size(), 5u * 32u);
    // The fifth record starts at byte 128 and its second float, at 132, holds the marker value of
    // a last layer without an end.
    EXPECT_EQ(ReadFloatLE(bytes.data() + 4 * 32 + 4), -99999.0f);
    // Grid row 2 is the second record, starting at byte 32; the float at byte 56 is its vary flag,
    // and 0 stands for "No".
    EXPECT_EQ(ReadFloatLE(bytes.data() + 1 * 32 + 24), 0.0f); // the toggled "No"
    // Written and loaded again: the page shows the line as it is now.
    EXPECT_TRUE(Central().Section()->Loaded);
    EXPECT_EQ(Central().Section()->Stations.size(), 3u);
    ChooseModel(1);
    EXPECT_EQ(page.LCEditNumbConst->text(), QStringLiteral("2"));
    EXPECT_EQ(page.LCEditThickMult->text(), QStringLiteral("1.5"));
    // The grid is now filled from the stored records, not from the five numbers, so the last row
    // reads 45 and 57 where it read "*" and 57.5 before.
    EXPECT_EQ(page.LCStringGridModel->item(5, 5)->text(), QStringLiteral("45"));
    EXPECT_EQ(page.LCStringGridModel->item(5, 7)->text(), QStringLiteral("57"));
}

TEST_F(InversionWindowTest, SaveNewAddsTheNextIDAndNothingIsWrittenOrClosedWithoutAChange)
{
    MakeLine(line);
    ScriptedInteraction ui;
    Start();
    SetupInversionPage &page = Page();

    // Invalid controls and models write nothing and say so; the program goes on.
    const TableDump before = DumpFile(line);
    page.ICEditIter->setText(QStringLiteral("0"));
    page.IDButtonNew->click();
    // The iterations are made valid again, so the next refusal can come only from the negative
    // smoothness.
    page.ICEditIter->setText(QStringLiteral("7"));
    page.ICEditSmooth->setText(QStringLiteral("-1"));
    page.ButtonSaveNewInvControl->click();
    page.LCEditNumbLayers->setText(QStringLiteral("0"));
    page.LCButtonSaveModel->click();
    // One warning for each of the three presses: no iterations, negative smoothness, no layers.
    EXPECT_EQ(ui.Texts("warning").size(), 3u);
    for (const std::string &text : ui.Texts("warning"))
        EXPECT_NE(text.find("Nothing was written"), std::string::npos) << text;
    EXPECT_TRUE(SameTables(DumpFile(line), before));

    // A model deleted behind the page's back: the update changes no row, says so, and does not close.
    {
        // A second connection renames model 70000 to ID 5. It has to commit and go out of scope
        // before the page writes, or its transaction would still hold the file.
        std::string error;
        auto store = SqliteStore::Open(line, error);
        ASSERT_TRUE(store->BeginWrite());
        ASSERT_EQ(store->Update("Initial Inversion Models", {{"ID", std::int64_t(5)}},
                                {{StoreCondition::Kind::Equal, "ID", std::int64_t(70000)}}),
                  1);
        ASSERT_TRUE(store->CommitWrite());
    }
    // The page has not read the line again, so its list still offers 70000.
    ChooseModel(1);
    // A valid number has to replace the 0 typed above; with 0 layers the press would be refused
    // before it reached the database.
    page.LCEditNumbLayers->setText(QStringLiteral("3"));
    // Drops the earlier warnings, so that the count of one below belongs to this press alone.
    ui.Clear();
    page.LCButtonUpdateModel->click();
    EXPECT_FALSE(MainForm->Closing);
    ASSERT_EQ(ui.Texts("warning").size(), 1u);
    EXPECT_NE(ui.Texts("warning")[0].find("holds no initial model of ID 70000"), std::string::npos);
    EXPECT_TRUE(Central().Section()->Loaded); // the line is loaded again all the same

    // A control: saved new as last + 1, reported, and the program goes on.
    page.ICEditSmooth->setText(QStringLiteral("0.75"));
    ui.Clear();
    page.ButtonSaveNewInvControl->click();
    const auto controls = Rows(line, "Inversion Control");
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(*AsInteger(controls[1][0]), 2);
    EXPECT_EQ(*AsInteger(controls[1][2]), 1); // the chosen model: the first after the reload
    EXPECT_EQ(AsText(controls[1][8]), "1,1");
    EXPECT_TRUE(ui.Saw("Inversion control 2 added"));
    EXPECT_FALSE(MainForm->Closing);
    EXPECT_EQ(Page().ICComboBoxID->count(), 2); // refilled from the reloaded line

    // Save As New Model takes the ID after the last one listed (5 -> 6).
    page.LCButtonSaveModel->click();
    const auto models = Rows(line, "Initial Inversion Models");
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(*AsInteger(models[2][0]), 6);
    // Unlike a new control, a new model makes the program close.
    EXPECT_TRUE(MainForm->Closing);
}

TEST_F(InversionWindowTest, AllLinesReportsTheLineWhereTheNewIDIsTakenAndOverwritesNothing)
{
    MakeLine(line);
    const std::string second = project + "/L1020.mdb";
    MakeLine(second, "L1020");
    {
        InversionFixture db(second);
        std::string error;
        auto store = SqliteStore::Open(second, error);
        ASSERT_TRUE(store->BeginWrite());
        // The central line L1010 lists 70000 as its last model, so the page will hand out 70001.
        // Storing that ID in L1020 beforehand makes the new model clash in this database only.
        ASSERT_TRUE(store->Insert("Initial Inversion Models", {{"ID", std::int64_t(70001)},
                                                               {"Name", std::string("Kept")},
                                                               {"NumLayers", std::int64_t(1)},
                                                               {"LayerDefs", Blob(32, 0)}}));
        ASSERT_TRUE(store->CommitWrite());
    }
    const auto secondBefore = Rows(second, "Initial Inversion Models");
    ScriptedInteraction ui;
    Start();
    Page().LCEditName->setText(QStringLiteral("Everywhere"));
    Page().Button4->click();
    // There is one report for the whole run, not one message per line, so both the success and the
    // refusal have to be found in it.
    ASSERT_EQ(ui.Texts("warning").size(), 1u);
    const std::string report = ui.Texts("warning")[0];
    EXPECT_NE(report.find("1 lines done, 1 skipped"), std::string::npos) << report;
    EXPECT_NE(report.find("L1020"), std::string::npos) << report;
    EXPECT_NE(report.find("ID 70001 is stored already"), std::string::npos) << report;
    EXPECT_NE(report.find("CLOSE AND RESTART NOW"), std::string::npos);
    // One line was changed, and that is enough to close, although the other was skipped.
    EXPECT_TRUE(MainForm->Closing);
    // Whole rows are compared, so the model named "Kept" must have its name and layers as they
    // were.
    EXPECT_EQ(Rows(second, "Initial Inversion Models"), secondBefore);
    const auto models = Rows(line, "Initial Inversion Models");
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(AsText(models[2][1]), "Everywhere");
}

TEST_F(InversionWindowTest, QueuesTakeEverySkipthReadingOnceAndTheScriptGoesIntoTheProjectFolder)
{
    MakeLine(line);
    ScriptedInteraction ui;
    Start();
    SetupInversionPage &page = Page();
    // Only whole numbers stay in the skip edit.
    for (const char *typed : {"5a", "-99999", ""}) {
        page.INVEditSkip->setText(QString::fromLatin1(typed));
        page.INVEditSkipChange(page.INVEditSkip->text());
        EXPECT_EQ(page.INVEditSkip->text(), QStringLiteral("1")) << typed;
    }
    page.INVEditSkip->setText(QStringLiteral("5"));
    page.INVEditSkipChange(QStringLiteral("5"));
    page.ButtonSetupInversionJob->click();
    // Of the 13 readings, a step of 5 reaches 0, 5 and 10; the next, 15, is past the end.
    EXPECT_EQ(page.LabelCount->text(), QStringLiteral("Number of Stations ready for inversion = 3"));
    auto queue = Rows(line, "Process Control Table");
    ASSERT_EQ(queue.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(AsText(queue[i][0]), "L1010");
        EXPECT_EQ(*AsDouble(queue[i][1]), 100.0 + 5 * double(i)); // readings 0, 5, 10
    }
    // A second press queues nothing twice, says so and leaves the label.
    page.LabelCount->setText(QStringLiteral("kept"));
    // The label is set to a text the page would not write itself, so it shows whether this press
    // touched it.
    page.ButtonSetupInversionJob->click();
    EXPECT_EQ(Rows(line, "Process Control Table").size(), 3u);
    EXPECT_TRUE(ui.Saw("No stations were queued"));
    EXPECT_EQ(page.LabelCount->text(), QStringLiteral("kept"));

    // The remaining stations (rows 7 and 70001 at 0 iterations), and the script for later.
    const std::string program = root + "/bin/inv prog";
    qputenv(InversionProgramVariable, QByteArray::fromStdString(program));
    page.ButtonSetupRemainingInversions->click();
    EXPECT_EQ(page.LabelCount->text(), QStringLiteral("Number of Stations ready for inversion = 1"));
    const std::string script = project + "/CompleteInversionRun.bat";
    // The program's path holds a space, so both paths must stand in quotes. Nothing exists at that
    // path, which does not matter here: the script is only written, not run.
    EXPECT_EQ(ReadBytes(script), "\"" + program + "\" EMProcess=\"" + line + "\"\r\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "CompleteInversionRun.bat"));
    // Nothing left to queue: no script.
    std::filesystem::remove(script);
    // The script was deleted just before, so if it is absent afterwards this press wrote none.
    page.ButtonSetupRemainingInversions->click();
    EXPECT_FALSE(std::filesystem::exists(script));
}

TEST_F(InversionWindowTest, AScriptNameQuotingCannotCarryIsRefused)
{
    // In a batch file a double quote would end the quoted argument early and a percent sign begins
    // a variable, so this name cannot be written there unchanged. The path is set before MakeLine
    // and Start, which both depend on it.
    line = project + "/L\"1%.mdb";
    MakeLine(line);
    ScriptedInteraction ui;
    Start();
    // The program's path needs no special care, so the refusal must come from the database's name.
    qputenv(InversionProgramVariable, "/opt/inv/run");
    Page().ButtonSetupRemainingInversions->click();
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find("script was not written"), std::string::npos);
    EXPECT_NE(ui.Texts("error")[0].find("L\"1%.mdb"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(project + "/CompleteInversionRun.bat"));
}

TEST_F(InversionWindowTest, TheProgramIsChosenOnceAndAProgramThatCannotRunLeavesTheLineLoaded)
{
    MakeLine(line);
    std::filesystem::create_directories(root + "/folder");
    std::ofstream(root + "/plain") << "text";
    ScriptedInteraction ui;
    // Records each start it is asked for and answers with startSucceeds, so no process runs in
    // this test.
    RecordingShell shell;
    InversionController &inv = Start();

    // Asked for when unset, then kept in the setting.
    ui.ExpectDialog("open", root + "/gone");
    EXPECT_EQ(inv.InversionProgram(), root + "/gone");
    EXPECT_EQ(RegistryKey("Korvel").Read(InversionProgramSetting).text, root + "/gone");
    // Only one dialog was scripted, so this second call has to find the kept value without asking.
    EXPECT_EQ(inv.InversionProgram(), root + "/gone");
    EXPECT_TRUE(ui.AllUsed());

    // The first four cases let the shell succeed, so their errors must come from checks made
    // before the start. The last is a real executable whose start is made to fail.
    struct Case {
        std::string program;
        std::string reason;
        bool starts;
    };
    for (const Case &c : std::vector<Case>{{root + "/gone", "does not exist", true},
                                           {root + "/folder", "is a folder", true},
                                           {root + "/plain", "not an executable", true},
                                           {"inversion", "full path", true},
                                           {KORVEL_INVERSION_STANDIN, "could not be started", false}}) {
        // The variable goes before the setting kept above: each message names this case's program,
        // not the one chosen in the dialog.
        qputenv(InversionProgramVariable, QByteArray::fromStdString(c.program));
        shell.startSucceeds = c.starts;
        ui.Clear();
        Page().ButtonRunInversionJob->click();
        ASSERT_EQ(ui.Texts("error").size(), 1u) << c.program;
        const std::string text = ui.Texts("error")[0];
        EXPECT_EQ(text.rfind("Unable to run '" + c.program + " EMProcess=" + line + "'", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // After each refusal or failed start the line has to be in memory, or the user could not
        // go on working with it.
        EXPECT_TRUE(Central().Section()->Loaded) << c.program;
        EXPECT_TRUE(Central().Loaded) << c.program;
    }
    EXPECT_EQ(shell.started.size(), 1u); // only the executable was handed to the shell

    // With a writable copy beside the line, the program is given the copy: the store really used.
    std::filesystem::copy_file(line, line + ".sqlite");
    shell.startSucceeds = true;
    ui.Clear();
    Page().ButtonRunInversionJob->click();
    EXPECT_TRUE(ui.Texts("error").empty());
    // The list still holds the failed start of the loop, so this start is the second, at index 1.
    ASSERT_EQ(shell.started.size(), 2u);
    EXPECT_EQ(shell.started[1].program, KORVEL_INVERSION_STANDIN);
    // The argument is handed over as one plain string without quotes, as no shell takes it apart.
    EXPECT_EQ(shell.started[1].arguments, std::vector<std::string>{"EMProcess=" + line + ".sqlite"});
    EXPECT_EQ(shell.started[1].workingFolder, project);
}

TEST_F(InversionWindowTest, TheProgramGetsExactlyOneArgumentWhateverTheFileIsCalled)
{
    const std::string log = root + "/args.log";
    qputenv("INVERSION_STANDIN_LOG", QByteArray::fromStdString(log));
    qputenv(InversionProgramVariable, KORVEL_INVERSION_STANDIN);
    int n = 0;
    // Spaces, quotes, a semicolon, an ampersand, a leading dash and command substitutions all mean
    // something to a command line. If one were interpreted, the touch commands would leave files x
    // or y behind.
    for (const std::string name : {"L 1;$(touch x).mdb", "L'2\" `touch y`.mdb", "-L3 & z.mdb"}) {
        SCOPED_TRACE(name);
        // Each name gets a folder of its own, so the list of files checked below belongs to one
        // run.
        project = root + "/p" + std::to_string(n++);
        std::filesystem::create_directories(project);
        line = project + "/" + name;
        MakeLine(line);
        {
            InversionFixture db(line);
            std::string error;
            auto store = SqliteStore::Open(line, error);
            ASSERT_TRUE(store->Insert("Process Control Table", {{"Line", std::string("L1010")},
                                                                {"Station", 104.0},
                                                                {"ControlID", std::int64_t(1)},
                                                                {"InitialModelID", std::int64_t(70000)}}));
        }
        ScriptedInteraction ui;
        Start();
        Page().ButtonRunInversionJob->click();
        EXPECT_TRUE(ui.Texts("error").empty());
        // The press does not wait for the program, so its marker file is the sign that it has
        // finished. If it never comes, the failure file is printed instead.
        ASSERT_TRUE(WaitFor(line + ".done")) << ReadBytes(line + ".failed");
        // The log holds each argument followed by a zero byte, then the working folder, so a split
        // argument would show up as an extra zero byte. That byte is built separately, since a
        // literal would end at it.
        const std::string expected = "EMProcess=" + line + std::string(1, '\0') + "cwd=" + project;
        EXPECT_EQ(ReadBytes(log), expected);
        std::set<std::string> files;
        for (const auto &entry : std::filesystem::directory_iterator(project))
            files.insert(entry.path().filename().string());
        // Settings, database and marker, nothing more: a script, a copy or a leftover journal
        // would fail here.
        EXPECT_EQ(files, (std::set<std::string>{"Korvel.ini", name, name + ".done"}));
        for (const char *stray : {"x", "y", "z"})
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / stray));
        // The window has to be gone before the next pass points project at another folder and
        // starts again.
        DestroyApplicationForms();
    }
}

TEST_F(InversionWindowTest, TheStandInsRunOnceChosenShowsItsModels)
{
    MakeLine(line);
    qputenv(InversionProgramVariable, KORVEL_INVERSION_STANDIN);
    ScriptedInteraction ui;
    InversionController &inv = Start();
    ChooseModel(1); // model 70000
    Page().INVEditSkip->setText(QStringLiteral("5"));
    // The queue takes the model chosen above, so readings 100, 105 and 110 wait for an inversion
    // with model 70000.
    Page().ButtonSetupInversionJob->click();
    // While this program holds the database the stand-in cannot take it.
    {
        // The command is declared after the database it works on, so it is destroyed first.
        // Leaving the block gives up the lock, without which the run below would fail as well.
        AEMDB held(line);
        AEMDB::WriteCommand command(held);
        ASSERT_TRUE(held.SetAllDTM(100).Ran()); // the command's transaction holds the lock
        QProcess standIn;
        // Started directly and not through the page, because the page does not wait and so could
        // not show the exit code.
        standIn.start(QStringLiteral(KORVEL_INVERSION_STANDIN),
                      {QString::fromStdString("EMProcess=" + line)});
        ASSERT_TRUE(standIn.waitForFinished(30000));
        EXPECT_EQ(standIn.exitCode(), 4);
        EXPECT_TRUE(std::filesystem::exists(line + ".failed"));
    }
    Page().ButtonRunInversionJob->click();
    ASSERT_TRUE(WaitFor(line + ".done"));
    // The results are only in the database so far; the window shows the new run once it has read
    // the line again.
    MainForm->Reload1Click();
    ASSERT_EQ(inv.ComboBoxModelRuns()->count(), 2);
    EXPECT_EQ(inv.ComboBoxModelRuns()->itemText(1), QStringLiteral("Blocky; Deep"));
    EXPECT_EQ(inv.ComboBoxModelRuns()->currentIndex(), 0);
    inv.ComboBoxModelRuns()->setCurrentIndex(1);
    inv.ComboBoxModelRunsChange();
    EXPECT_EQ(inv.ComboBoxModelRuns()->currentIndex(), 1); // still the run shown
    const ModelSection &section = *Central().Section();
    ASSERT_EQ(section.Stations.size(), 3u);
    // The second of the stations 100, 105 and 110 that were queued.
    EXPECT_EQ(section.Stations[1].Station, 105);
    EXPECT_FLOAT_EQ(section.Stations[1].LayerRecords[0].Resistivity, 220.0f);
    // All three queued rows must be gone after the run, or the next one would invert them again.
    EXPECT_TRUE(Rows(line, "Process Control Table").empty());
}

// Under a virtual X server (tests/app/xvfb_setupinversion.sh) the filled page on a 1366 x 768
// screen, kept for a person to look at; skipped on the offscreen platform.
TEST_F(InversionWindowTest, ScreenshotOfTheFilledPage)
{
    // The checks below read the real screen, which the offscreen platform does not have.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display (xvfb_setupinversion.sh)";
    MakeLine(line);
    const std::string second = project + "/L1020.mdb";
    MakeLine(second, "L1020");
    ScriptedInteraction ui;
    // The forms are made and shown here instead of through Start, since the window has to be
    // really on the screen, and maximized, to be grabbed.
    CreateApplicationForms({project});
    MainForm->FormShow();
    MainForm->showMaximized();
    SetupInversionPage &page = Page();
    MainForm->PageControl1->setCurrentWidget(MainForm->TabSheetTools);
    MainForm->PageControl2->setCurrentWidget(&page);
    page.INVEditSkip->setText(QStringLiteral("5"));
    page.ButtonSetupInversionJob->click();
    ChooseModel(1);
    page.LCEditNumbConst->setText(QStringLiteral("2"));
    page.LCEditThickMult->setText(QStringLiteral("1.5"));
    page.LCEditTopLayer->setText(QStringLiteral("10"));
    page.LCEditRes->setText(QStringLiteral("100"));
    page.LCEditNumbLayers->setText(QStringLiteral("8"));
    page.LCStringGridModelDblClick(3, 6);
    // Grabbed once the window system shows the window (it is painted as it is exposed) and the queued
    // repaints have run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm, 60000));
    // Handling one round of events can queue further repaints, so a single pass might grab a page
    // that is half painted.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    // The variable, when set, names the picture file; otherwise it goes to the folder of kept
    // files.
    const QByteArray asked = qgetenv("KORVEL_SCREENSHOT");
    const std::string shot =
        asked.isEmpty() ? KeptPath("xvfb", "setup_inversion.png") : std::string(asked.constData());
    // Window 0 stands for the whole screen, so the picture also shows whether the main window fits
    // on it.
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    ASSERT_TRUE(screen.save(QString::fromStdString(shot)));
    // Every control of the page is inside the screen.
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    for (QWidget *control :
         std::initializer_list<QWidget *>{page.LCButtonUpdateModel, page.Button4, page.ButtonRunInversionJob,
                                          page.ButtonSetupRemainingInversions, page.LCStringGridModel}) {
        // A control's own position counts from its parent, so its corner is mapped to screen
        // coordinates before the two rectangles are compared.
        const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
        EXPECT_TRUE(visible.contains(at)) << control->objectName().toStdString();
        EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
        // Not hidden under the edge of the scrolled tools page either (the grid may be cut).
        if (control != page.LCStringGridModel) {
            // A control can lie within the screen and still be clipped by the scrolled page around
            // it. Its visible region equals its full rectangle only when no part is cut off.
            EXPECT_EQ(control->visibleRegion().boundingRect(), control->rect())
                << control->objectName().toStdString();
        }
    }
    std::printf("Screenshot: %s\n", shot.c_str());
}

TEST_F(InversionWindowTest, BadDatabasesGetAClearMessageAndNothingIsWrittenOrStarted)
{
    // Each case makes its file at the path it is given, under a name the messages can be searched
    // for.
    struct Case {
        std::string name;
        std::function<void(const std::string &)> make;
    };
    const std::string realdata = std::string(KORVEL_REALDATA) + "/mdb/adox_jet4.mdb";
    std::vector<Case> cases{{"L1.mdb",
                             [](const std::string &path) { // the queue's tables are missing
                                 InversionFixture db(path);
                                 // The list names the tables to leave out; the rest are made and
                                 // filled as for a usable line.
                                 db.Create("L1010", {"Process Control Table", "Readings Data Table"});
                                 AddStationsAcross16Bits(db);
                                 db.AddControl(1, "Blocky", 1);
                                 db.AddModel(1, "Seed", 1, Blob(32, 0));
                             }},
                            {"L2.mdb",
                             [](const std::string &path) { // cut off after its first page
                                 MakeLine(path);
                                 std::filesystem::resize_file(path, 1024);
                             }},
                            {"L3.mdb", [](const std::string &path) { // SQLite without any of the tables
                                 InversionFixture db(path);
                                 db.Create("", {"Location Lookup Table", "Station Inversions",
                                                "Inversion Control", "Initial Inversion Models",
                                                "Process Control Table", "Readings Data Table"});
                             }}};
    // The sample is optional: without it the other three cases still run and the output says what
    // was skipped.
    if (std::filesystem::exists(realdata)) // an Access database of another program
        cases.push_back(
            {"L4.mdb", [&](const std::string &path) { std::filesystem::copy_file(realdata, path); }});
    else
        std::printf("no Access sample in %s: that case is skipped\n", realdata.c_str());
    RecordingShell shell;
    qputenv(InversionProgramVariable, KORVEL_INVERSION_STANDIN);
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        project = root + "/bad" + std::to_string(n++);
        std::filesystem::create_directories(project);
        line = project + "/" + c.name;
        c.make(line);
        // Taken before the window opens the project, so a write made while merely loading the line
        // would show up as well.
        const std::string before = ReadBytes(line);
        ScriptedInteraction ui;
        Start();
        Page().INVEditSkip->setText(QStringLiteral("1"));
        Page().ButtonSetupInversionJob->click();
        Page().ButtonSetupRemainingInversions->click();
        EXPECT_TRUE(ReadBytes(line) == before); // (not printed: a database's bytes)
        std::set<std::string> files;
        for (const auto &entry : std::filesystem::directory_iterator(project))
            files.insert(entry.path().filename().string());
        files.erase("Korvel.ini"); // the project's settings
        // Not even a script, a converted copy or a journal may be left beside the database.
        EXPECT_EQ(files, (std::set<std::string>{c.name}));
        // Said, naming the file or what to choose.
        bool named = false;
        // One message that names the file or says that nothing was done is enough; the others may
        // say anything.
        for (const auto &shown : ui.Log())
            named = named || shown.text.find(c.name) != std::string::npos ||
                    shown.text.find("Nothing was") != std::string::npos;
        EXPECT_TRUE(named);
        // The presses above only queue, so no program may have been started.
        EXPECT_TRUE(shell.started.empty());
        // The next case uses another folder, so this window has to go first.
        DestroyApplicationForms();
    }
}

TEST_F(InversionWindowTest, TheStartIsNotWaitedForWhateverTheProgramDoes)
{
    MakeLine(line);
    qputenv(InversionProgramVariable, KORVEL_INVERSION_STANDIN);
    ScriptedInteraction ui;
    Start();
    for (const char *mode : {"slow", "fail", "crash"}) {
        // The program inherits the environment as it is when it starts, so the mode has to be set
        // before the press.
        qputenv("INVERSION_STANDIN_MODE", mode);
        const auto start = std::chrono::steady_clock::now();
        Page().ButtonRunInversionJob->click();
        // The press must return within two seconds in each mode. A program that fails or crashes
        // later was still started, so there is no error message either.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << mode;
        EXPECT_TRUE(ui.Texts("error").empty()) << mode;
        MainForm->Reload1Click(); // the line is read again while the program may still run
        EXPECT_TRUE(Central().Section()->Loaded) << mode;
    }
    qunsetenv("INVERSION_STANDIN_MODE");
}
