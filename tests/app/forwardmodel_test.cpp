// The forward-model edits from the window, headless on a project of one SQLite line: the questions,
// the writes through the central line and the close that follows only a change.

#include "app/aeminterp.h"
#include "app/forwardmodelcontroller.h"
#include "app/forwardmodelgroup.h"
#include "model/aeminterpdata.h"
#include "model/modelsection.h"
#include "tests/app/windowfixture.h"
#include "tests/model/invdbfixture.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class ForwardModelWindow : public WindowTest {
protected:
    // A project folder holding L1010.mdb: stations 100 to 100 + count - 1, row IDs from 65530, three
    // layers each.
    std::string MakeProject(int count)
    {
        InversionFixture db;
        db.Create();
        StationSpec s;
        s.Layers = {LayerRecord(0, 20, 50), LayerRecord(20, 40, 60), LayerRecord(60, -1, 70)};
        for (int i = 0; i < count; ++i) {
            s.ID = 65530 + i;
            s.Station = 100 + i;
            s.East = 500000 + 10 * i;
            s.North = 7000000;
            db.AddStation(s);
        }
        db.AddControl(1, "Blocky", 1);
        db.AddModel(1, "Seed", 3, EncodeRecords(s.Layers));
        db.Close();
        const std::string project = root + "/survey";
        fs::create_directories(project);
        fs::copy_file(db.Path(), project + "/L1010.mdb");
        return project;
    }
    ForwardModelGroup &Group() const { return *MainForm->ForwardModelCommands->Group; }
};

} // namespace

TEST_F(ForwardModelWindow, DTMIsWrittenOnlyFromAFiniteNumberAfterOK)
{
    const std::string project = MakeProject(5);
    const std::string database = project + "/L1010.mdb";
    StartHeadless(project);
    ScriptedInteraction ui;
    const std::string before = ReadBytes(database);

    for (const char *text : {"abc", "", "1e999", "nan", "30,5", "-99999"}) {
        Group().EditDTMConstant->setText(QString::fromLatin1(text));
        Group().ButtonDTMConstant->click();
        EXPECT_EQ(ui.Texts("message").back(), "Enter a valid value for DTM first.") << text;
    }
    Group().EditDTMConstant->setText(QStringLiteral("30.5"));
    ui.ExpectQuestion("THIS WILL PERMANENTLY ALTER ALL RESULTS!!", Answer::Cancel);
    Group().ButtonDTMConstant->click();
    EXPECT_EQ(ui.Texts("message").back(), "Nothing done!");
    EXPECT_EQ(ReadBytes(database), before);
    EXPECT_FALSE(MainForm->Closing);

    ui.ExpectQuestion("THIS WILL PERMANENTLY ALTER ALL RESULTS!!", Answer::Ok);
    Group().ButtonDTMConstant->click();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(ui.Texts("message").back(), "5 Records Updated\r\nCLOSE AND RESTART NOW");
    EXPECT_TRUE(MainForm->Closing);
    const TableDump after = DumpFile(database);
    for (const auto &row : after.at("Station Inversions"))
        EXPECT_EQ(row[8], StoreValue(30.5));
}

TEST_F(ForwardModelWindow, HeliZCountsTheColumnAndTheTransmitterRecords)
{
    const std::string project = MakeProject(50);
    StartHeadless(project);
    ScriptedInteraction ui;
    Group().EditHeliZConstant->setText(QStringLiteral("x"));
    Group().ButtonHeliZConstant->click();
    EXPECT_EQ(ui.Texts("message").back(), "Enter a valid value for HeliZ first.");
    Group().EditHeliZConstant->setText(QStringLiteral(" 30 "));
    ui.ExpectQuestion("THIS WILL PERMANENTLY ALTER ALL RESULTS!!", Answer::Ok);
    Group().ButtonHeliZConstant->click();
    EXPECT_EQ(ui.Texts("message").back(), "100 Records Updated\r\nCLOSE AND RESTART NOW");
    EXPECT_TRUE(MainForm->Closing);
}

TEST_F(ForwardModelWindow, WithoutADatabaseNothingIsWrittenAndTheProgramGoesOn)
{
    const std::string project =
        CopyProject(fs::path(KORVEL_SOURCE_DIR) / "examples" / "demo", "demo"); // section files only
    StartHeadless(project);
    ScriptedInteraction ui;
    const int central = MainForm->View.CentralLine();
    Group().EditDTMConstant->setText(QStringLiteral("30"));
    ui.ExpectQuestion("THIS WILL PERMANENTLY ALTER ALL RESULTS!!", Answer::Ok);
    Group().ButtonDTMConstant->click();
    EXPECT_EQ(ui.Log().back().text.rfind("0 Records Updated: ", 0), 0u) << ui.Log().back().text;
    EXPECT_FALSE(MainForm->Closing);
    EXPECT_TRUE(MainForm->Data->GetDataSet(central)->Section()->Loaded); // read again for the display

    // Adding noise is not offered: it says so and changes nothing.
    EXPECT_TRUE(Group().ButtonAddNoise->isHidden());
    ui.Clear();
    MainForm->ForwardModelCommands->ButtonAddNoiseClick();
    EXPECT_EQ(ui.Texts("message"),
              std::vector<std::string>{
                  "Adding synthetic noise to the observed data is not available: nothing was changed."});
    EXPECT_FALSE(MainForm->Closing);
}
