// The forward-model edits from the window, headless on a project of one SQLite line: the questions,
// the writes through the central line and the close that follows only a change.

#include "app/aeminterp.h"
#include "app/forwardmodelcontroller.h"
#include "app/forwardmodelgroup.h"
#include "app/inversioncontroller.h"
#include "app/setupinversionpage.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/modelsection.h"
#include "tests/app/windowfixture.h"
#include "tests/model/invdbfixture.h"
#include "tests/support/keptfiles.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;

namespace {

// Drives the forward-model group against a real SQLite file and checks the file's bytes or rows
// afterwards. A test makes its project first, StartHeadless then opens it, and ScriptedInteraction
// holds the answers queued before each click; Group() and KeepSection() go through MainForm, so
// they are for use after the start. In the layer records read back here, field 0 is the top, field
// 1 the thickness and field 2 the resistivity.
class ForwardModelWindow : public WindowTest {
protected:
    // A project folder holding L1010.mdb: stations first to first + count - 1, row IDs from 65530,
    // three layers each (one at the station thin), and the seed model ID 1 of three layers.
    std::string MakeProject(int count, int first = 100, int thin = -1,
                            const std::vector<FloatRecord> &seed = {
                                LayerRecord(0, 20, 10), LayerRecord(20, 40, 1000), LayerRecord(60, -1, 100)})
    {
        InversionFixture db;
        db.Create();
        StationRecord s;
        const std::vector<FloatRecord> three = {LayerRecord(0, 20, 50), LayerRecord(20, 40, 60),
                                                LayerRecord(60, -1, 70)};
        // The seventh station gets row ID 65536, one more than an unsigned 16-bit number can hold,
        // so the longer projects also cover wide row IDs.
        for (int i = 0; i < count; ++i) {
            s.ID = 65530 + i;
            s.Station = first + i;
            s.East = 500000 + 10 * i;
            s.North = 7000000;
            s.Layers = first + i == thin ? std::vector<FloatRecord>{LayerRecord(0, -1, 80)} : three;
            db.AddStation(s);
        }
        db.AddControl(1, "Blocky", 1);
        db.AddModel(1, "Seed", 3, EncodeRecords(seed));
        // Closed before the copy, so that the file on disk is complete when it is copied.
        db.Close();
        const std::string project = root + "/survey";
        fs::create_directories(project);
        fs::copy_file(db.Path(), project + "/L1010.mdb");
        return project;
    }
    // The layer records of each station row by station number.
    static std::map<int, std::vector<FloatRecord>> StationLayers(const std::string &database)
    {
        std::map<int, std::vector<FloatRecord>> layers;
        const TableDump dump = DumpFile(database);
        for (const auto &row : dump.at("Station Inversions")) {
            BlobRecordReader reader(AsBytes(row[11]));
            // The entry is made before a record is read, so a station with an empty blob still
            // appears, with no layers. The station column must hold a number, and a fraction is
            // cut off: 100.5 would be filed under 100.
            auto &records = layers[static_cast<int>(*AsDouble(row[4]))];
            while (reader.Next() > 0)
                records.push_back(reader.Record());
        }
        return layers;
    }
    // The central line's section picture, kept for a person to look at.
    static QImage KeepSection(const std::string &name)
    {
        // copy() gives the image its own pixels, so a picture taken before a command stays as it
        // was when the section is drawn again.
        const QImage picture = MainForm->Data->GetDataSet(MainForm->View.CentralLine())->SectionImage.copy();
        picture.save(QString::fromStdString(KeptPath("ForwardModelWindow", name)));
        return picture;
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

    // 1e999 is beyond the range of a double and nan is not finite. -99999 is a proper number, but
    // it is the one the surface files use for a missing value, so it is refused too.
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
    // 30.5 has an exact binary form, so the stored value can be compared for equality.
    for (const auto &row : after.at("Station Inversions"))
        EXPECT_EQ(row[8], StoreValue(30.5));
}

// 50 stations give 100 records, because the height goes into the station rows and into the
// transmitter records. Blanks around the number are accepted.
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

// With no database to write to, the confirmed command reports 0 records and the program stays
// open, since the close follows a change.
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

// The seed's three layers need two surfaces, A for the top of the second layer and B for the top
// of the third. The refused attempts come first, while the database must stay byte for byte the
// same; the accepted run comes last because it sets Closing.
TEST_F(ForwardModelWindow, SyntheticModelsFollowTheSurfacesWhereTheyLieInOrder)
{
    const std::string project = MakeProject(60);
    const std::string database = project + "/L1010.mdb";
    // Surfaces A and B at 20.7 and 55.2 m on stations 100 to 129; B is missing further on.
    std::string a =
        "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,Conductance\r\n";
    std::string b = a;
    // RL is left empty and Depth is given, so the surfaces are fixed by depth below ground. B ends
    // at station 129, which leaves 130 to 159, 30 stations, without a top for the third layer.
    for (int station = 100; station < 160; ++station) {
        a += "L1010," + std::to_string(station) + ",,-99999,-99999,0,1,0,-99999,20.70,1,0\r\n";
        if (station < 130)
            b += "L1010," + std::to_string(station) + ",,-99999,-99999,0,1,0,-99999,55.20,1,0\r\n";
    }
    WriteBytes(database + "-interp1.csv", a);
    WriteBytes(database + "-interp2.csv", b);
    StartHeadless(project);
    ScriptedInteraction ui;
    SetupInversionPage &page = *MainForm->InversionCommands->Page();
    ASSERT_EQ(Group().parentWidget(), &page);
    ASSERT_EQ(page.LCEditNumbLayers->text(), QStringLiteral("3"));
    // A station a tenth of a metre apart: shown ten times deeper, the layers come into view.
    MainForm->View.VerticalExaggeration = 0.1f;
    MainForm->RefreshView(true);
    const std::string before = ReadBytes(database);
    const QImage pictureBefore = KeepSection("synthetic_before.png");

    // The window at a laptop's size with the page and its group in view.
    MainForm->resize(1366, 768);
    MainForm->PageControl1->setCurrentWidget(MainForm->TabSheetTools);
    MainForm->PageControl2->setCurrentWidget(&page);
    MainForm->grab().save(
        QString::fromStdString(KeptPath("ForwardModelWindow", "setup_inversion_1366x768.png")));

    const std::string ask = "Do you want to create synthetic model?";
    const std::string warn = "THIS WILL DESTROY EXISTING INVERSION RESULTS!!";
    // No ends the command at the first question; after Yes the second question follows, and Cancel
    // there ends it as well. Each way leaves one message.
    ui.ExpectQuestion(ask, Answer::No);
    Group().ButtonBuildSynthetic->click();
    ui.ExpectQuestion(ask, Answer::Yes);
    ui.ExpectQuestion(warn, Answer::Cancel);
    Group().ButtonBuildSynthetic->click();
    EXPECT_EQ(ui.Texts("message"), (std::vector<std::string>{"Nothing done!", "Nothing done!"}));
    // Seeds the surfaces cannot shape, and no seed at all.
    page.LCEditNumbLayers->setText(QStringLiteral("7"));
    ui.ExpectQuestion(ask, Answer::Yes);
    ui.ExpectQuestion(warn, Answer::Ok);
    Group().ButtonBuildSynthetic->click();
    // Seven layers are past the limit of 6 named in the message, and the refusal comes after both
    // questions were answered.
    EXPECT_NE(ui.Texts("message").back().find("at most 6"), std::string::npos) << ui.Texts("message").back();
    page.LCEditNumbLayers->setText(QStringLiteral("3"));
    page.LDComboBoxID->setCurrentIndex(-1);
    ui.ExpectQuestion(ask, Answer::Yes);
    ui.ExpectQuestion(warn, Answer::Ok);
    Group().ButtonBuildSynthetic->click();
    EXPECT_EQ(ui.Texts("message").back(), "Something is wrong with the seed model\r\nNothing Done!");
    // Four attempts lie behind this check: No, Cancel, seven layers and no seed.
    EXPECT_EQ(ReadBytes(database), before);
    EXPECT_FALSE(MainForm->Closing);

    page.LDComboBoxID->setCurrentIndex(0);
    page.LDComboBoxIDChange();
    ui.ExpectQuestion(ask, Answer::Yes);
    ui.ExpectQuestion(warn, Answer::Ok);
    Group().ButtonBuildSynthetic->click();
    EXPECT_TRUE(ui.AllUsed());
    // The 60 includes the 30 stations that keep the seed: their rows are written too, with the
    // seed's layers in place of the old ones.
    EXPECT_EQ(
        ui.Texts("message").back(),
        "Completed OK: 60 Records Updated\r\n30 stations kept the seed model: the surfaces they need are "
        "missing there or cross.\r\nCLOSE AND RESTART NOW");
    EXPECT_TRUE(MainForm->Closing);
    const auto layers = StationLayers(database);
    // The first and the last station where both surfaces exist. The tops are cut to whole metres,
    // 20.7 to 20 and 55.2 to 55; rounding would have given 21 for the first.
    for (int station : {100, 129}) {
        const auto &l = layers.at(station);
        ASSERT_EQ(l.size(), 3u);
        EXPECT_EQ((std::vector<float>{l[0][0], l[1][0], l[2][0]}), (std::vector<float>{0, 20, 55}))
            << station;
        // The thickness follows from the cut tops: 55 - 20 = 35, not the 34.5 between the
        // surfaces. The bottom layer has no surface below it, and its thickness is not compared.
        EXPECT_EQ((std::vector<float>{l[0][1], l[1][1]}), (std::vector<float>{20, 35})) << station;
    }
    // Station 130 is the first without B. It holds the seed's resistivities 10, 1000 and 100, not
    // the 50, 60 and 70 it was made with.
    const auto &kept = layers.at(130);
    EXPECT_EQ((std::vector<float>{kept[0][0], kept[1][0], kept[2][0]}), (std::vector<float>{0, 20, 60}));
    EXPECT_EQ((std::vector<float>{kept[0][2], kept[1][2], kept[2][2]}), (std::vector<float>{10, 1000, 100}));
    // The line was read again and drawn before the close: the picture shows the new models.
    const QImage pictureAfter = KeepSection("synthetic_after.png");
    EXPECT_NE(pictureAfter, pictureBefore);
}

// The command reads the annotation file afresh at each click, so the test can rewrite the file
// between clicks without a restart. The runs that must write nothing come before the one that
// succeeds and sets Closing.
TEST_F(ForwardModelWindow, AnnotationPointsSetALayerAlongTheLine)
{
    const std::string project = MakeProject(141, 80, 150); // stations 80 to 220, 150 of one layer
    const std::string database = project + "/L1010.mdb";
    const std::string annotations = database + std::string(AnnotationFileSuffix);
    StartHeadless(project);
    ScriptedInteraction ui;
    const std::string before = ReadBytes(database);
    // Queues both questions in the order the command asks them, clicks, and returns the text of
    // the last log entry of whatever kind. The first answer is fixed at Yes; confirm decides the
    // second.
    const auto alter = [&](Answer confirm) {
        ui.ExpectQuestion("Do you want to alter model layer res values?", Answer::Yes);
        ui.ExpectQuestion("THIS WILL PERMANENTLY ALTER EXISTING INVERSION RESULTS!!", confirm);
        Group().ButtonAlterModelRes->click();
        return ui.Log().back().text;
    };

    // No annotations, junk, and only points that cannot be used: nothing is written, the program goes on.
    EXPECT_EQ(
        alter(Answer::Ok)
            .rfind("Completed OK, Record Updated: 0\r\n" + annotations + " holds no annotation point", 0),
        0u);
    WriteBytes(annotations, "junk\r\nmore junk\r\n");
    EXPECT_NE(alter(Answer::Ok).find(annotations + " could not be read whole"), std::string::npos);
    AnnotLine points("L1010");
    points.Add("", 100, 0, 0, 0, false, 1, 90, 0, 1, 20, 0, 10, 1, 1, 0, 0, "layer 0");
    // 31111 is a mark to find in the saved text; the width under test is put in its place below.
    points.Add("", 200, 0, 0, 0, false, 1, 90, 2, 1, 31111, 0, 1000, 1, 1, 0, 0, "width past the field");
    ASSERT_TRUE(points.SaveCSV(annotations));
    // A width of 10^9 as the file holds it.
    std::string text = ReadBytes(annotations);
    // replace throws when its position is npos, so the mark must be there. The commas on both
    // sides make sure that a whole field is matched, and 7 is the length of the mark with its two
    // commas.
    ASSERT_NE(text.find(",31111,"), std::string::npos);
    text.replace(text.find(",31111,"), 7, ",1000000000,");
    WriteBytes(annotations, text);
    const std::string refused = alter(Answer::Ok);
    EXPECT_NE(refused.find("station 100: no usable layer number"), std::string::npos) << refused;
    EXPECT_NE(refused.find("station 200: no usable width"), std::string::npos) << refused;
    EXPECT_EQ(alter(Answer::Cancel), "Nothing done!");
    EXPECT_EQ(ReadBytes(database), before);
    EXPECT_FALSE(MainForm->Closing);

    // Points at 100 and 200, 10 and 1000 ohm-metres, 20 stations wide, in log steps on layer 2.
    points.annotations.clear();
    points.Add("", 100, 0, 0, 0, false, 1, 90, 2, 1, 20, 0, 10, 1, 1, 0, 0, "");
    points.Add("", 200, 0, 0, 0, false, 1, 90, 2, 1, 20, 0, 1000, 1, 1, 0, 0, "");
    ASSERT_TRUE(points.SaveCSV(annotations));
    Group().CheckBoxLogResVary->setChecked(true);
    const std::string done = alter(Answer::Ok);
    // Stations 85 to 215 are 131 in number, and station 150 has no layer 2 to change, which leaves
    // 130.
    EXPECT_EQ(
        done.rfind("Completed OK, Record Updated: 130\r\nStations left as they are:\r\n  station 150 has 1 "
                   "layers, not 2\r\nCLOSE AND RESTART NOW",
                   0),
        0u)
        << done;
    EXPECT_TRUE(MainForm->Closing);
    const auto layers = StationLayers(database);
    // The first index counts layers from 0, so [1] is layer 2. Station 84 lies just outside the
    // changed range, which runs from 15 stations before the first point to 15 past the second.
    EXPECT_EQ(layers.at(84)[1][2], 60.0f);
    EXPECT_EQ(layers.at(85)[1][2], 10.0f);
    EXPECT_EQ(layers.at(104)[1][2], 10.0f);
    // 77.4 lies 4/9 of the way from 10 to 1000 in log10: 1 + 2 * 4/9 = 1.889, and 10 to that power
    // is 77.4. The same share in even steps would be 450.
    EXPECT_NEAR(layers.at(145)[1][2], 77.4f, 0.05f);
    EXPECT_EQ(layers.at(185)[1][2], 1000.0f);
    EXPECT_EQ(layers.at(215)[1][2], 1000.0f);
    EXPECT_EQ(layers.at(216)[1][2], 60.0f);
    EXPECT_EQ(layers.at(150).size(), 1u);
    EXPECT_EQ(layers.at(150)[0][2], 80.0f);
    for (int station : {85, 145, 215})
        EXPECT_EQ(layers.at(station)[0][2], 50.0f) << station; // other layers as they were
}
