// The interpretation file repairs from the window, headless on a copy of the demo project: "Correct
// Coordinates" in the Interpretation menu and the Station / RL removal of the File Tools page.

#include "app/aeminterp.h"
#include "app/filetoolspage.h"
#include "app/interprepairscontroller.h"
#include "app/interprepairsgroup.h"
#include "core/ui/radiogroup.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "tests/app/windowfixture.h"
#include "tests/support/keptfiles.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// Rows end in CR LF, here and in StaleNodes; the column removal test steps from row to row by
// searching for that pair.
const std::string Header =
    "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,Conductance\r\n";

// The helpers take their paths from MainForm, so a test has to call Start() before it uses File or
// StaleNodes.
class InterpRepairs : public DemoWindowTest {
protected:
    // The surface is a zero-based index into the suffixes: surface 2 is the file whose name ends
    // in "-interp3.csv".
    std::string File(int line, int surface) const
    {
        return MainForm->Data->FullPath(MainForm->Data->ItemText(line)) +
               std::string(InterpFileSuffixes[static_cast<size_t>(surface)]);
    }
    // Nodes at the 20th and 200th station of the line with coordinates that are not the line's.
    std::string StaleNodes(int line) const
    {
        // The line is read into a data set of its own, so the sets the window holds are left as
        // they are.
        const auto set = std::make_unique<AEMDataSet>(false);
        set->FilePath = MainForm->Data->FullPath(MainForm->Data->ItemText(line));
        set->Section()->FilePath = set->FilePath;
        EXPECT_TRUE(set->Load(set->Section(), false, false, ReadOptionsFrom(Globals)));
        const ModelStations &st = set->Section()->Stations;
        std::string text = Header;
        // The indexes count from zero, and at() throws on a line of 200 stations or fewer. The RL
        // is cut to a whole number and lowered by 40, so a surface at 312.7 gives 272.00. East 1.0
        // and North 2.0 are the marks a repair has to replace.
        for (size_t k : {size_t{20}, size_t{200}})
            text += set->Section()->LineName + "," + std::to_string(st.at(k).Station) + "," +
                    std::to_string(int(st.at(k).SurfaceRL) - 40) +
                    ".00,1.0,2.0,0,1,0,10.000,40.00,1,0.00\r\n";
        return text;
    }
    // Maps each file name to its bytes, for the project folder itself and not its subfolders. The
    // settings file is left out, so that a saved setting does not count as a change to the data.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const auto &entry : fs::directory_iterator(project))
            if (entry.is_regular_file() && entry.path().filename() != "Korvel.ini")
                files[entry.path().filename().string()] = ReadBytes(entry.path().string());
        return files;
    }
};

} // namespace

TEST_F(InterpRepairs, CorrectCoordinatesRewritesTheCurrentSurfaceOfEveryLineAndNoOtherFile)
{
    TMainForm &form = Start();
    form.AutoInterpolate1->setChecked(false); // ticked by default
    ScriptedInteraction ui;
    // The paths made with File(line, 2) are the repaired ones only while this surface is current,
    // hence the assertion that follows.
    form.PanelIntSurfaceSelect->RadioGroup1->setItemIndex(2);
    ASSERT_EQ(InterpLayer.Current, 2);
    const int central = form.View.CentralLine();
    // A set, because the central line may itself be 0, 1 or 5. The expected counts come from its
    // size: four different lines give 4 done, 3 skipped of the project's 7, and 8 rows.
    const std::set<int> lines = {0, 1, 5, central};
    for (int line : lines)
        WriteBytes(File(line, 2), StaleNodes(line));
    WriteBytes(File(0, 0), StaleNodes(0)); // surface A: not the current one
    // Brings the stale nodes into memory as well, so that the save at the end of the test can show
    // whether the repair refreshed them there too.
    form.Data->LoadInterpretation(central, false);
    QAction *item = form.findChild<QAction *>(QStringLiteral("CorrectCoordinates1"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(form.InterpretationMenu->actions().contains(item));

    // Cancel changes nothing.
    const auto before = Snapshot();
    ui.ExpectQuestion("reload all Interp files based on station value", Answer::Cancel);
    item->trigger();
    EXPECT_TRUE(ui.Saw("Nothing done!"));
    EXPECT_EQ(Snapshot(), before);

    ui.ExpectQuestion("reload all Interp files based on station value", Answer::Ok);
    item->trigger();
    EXPECT_TRUE(ui.AllUsed());
    const auto after = Snapshot();
    ASSERT_EQ(after.size(), before.size()); // no file made for the lines without one
    for (const auto &[name, bytes] : before) {
        // The suffix is 12 characters long, and the length test keeps the start position from
        // wrapping below zero. A file must differ exactly when it has this suffix, so the stale
        // file of surface A has to stay stale.
        const bool current = name.size() > 12 && name.compare(name.size() - 12, 12, "-interp3.csv") == 0;
        EXPECT_EQ(after.at(name) != bytes, current) << name;
    }
    EXPECT_TRUE(ui.Saw("Completed update for files: -interp3.csv"));
    EXPECT_TRUE(ui.Saw(std::to_string(lines.size()) + " lines done, " + std::to_string(7 - lines.size()) +
                       " skipped, " + std::to_string(2 * lines.size()) + " rows written"));
    // Searching backwards from position 0 can match only at the start, so this tests a prefix: the
    // usual title has to be there after the repair.
    EXPECT_EQ(FromUi(form.windowTitle()).rfind("Korvel DB: v", 0), 0u);
    EXPECT_FALSE(form.Closing);

    InterpLine repaired;
    ASSERT_TRUE(repaired.LoadCSV(File(central, 2), nullptr, false));
    const ModelSection &section = *form.Data->GetDataSet(central)->Section();
    for (const auto &[station, node] : repaired.Nodes) {
        double east = 0, north = 0;
        // The expected position comes from the line's own geometry at the node's station. The
        // comparison allows for float rounding, as the nodes have been through the text of the
        // file.
        section.StationPosition(station, east, north);
        EXPECT_FLOAT_EQ(node.East, east) << station;
        EXPECT_FLOAT_EQ(node.North, north) << station;
    }
    // The line on screen took the repaired file: its next save keeps the new coordinates.
    const std::string repairedBytes = ReadBytes(File(central, 2));
    form.SaveAndRedraw();
    EXPECT_EQ(ReadBytes(File(central, 2)), repairedBytes);
}

TEST_F(InterpRepairs, CorrectCoordinatesReadsTheModelAloneNotTheDecaysBesideIt)
{
    TMainForm &form = Start();
    form.AutoInterpolate1->setChecked(false);
    ScriptedInteraction ui;
    form.PanelIntSurfaceSelect->RadioGroup1->setItemIndex(0);
    // A line not on screen whose ".tem" is damaged: reading it would stop the repair with a message.
    int line = 0;
    // Stops at the first line whose data is not in memory; the repair has to read that one from
    // disk. If all were loaded the test would prove nothing, so it fails there.
    while (line < form.Data->LineCount() && form.Data->GetDataSet(line)->Loaded)
        ++line;
    ASSERT_LT(line, form.Data->LineCount());
    const std::string lineFile = form.Data->FullPath(form.Data->ItemText(line));
    const std::string tem = fs::path(lineFile).replace_extension(".tem").string();
    ASSERT_TRUE(fs::is_regular_file(tem));
    WriteBytes(File(line, 0), StaleNodes(line));
    // The length is given because the text starts with a zero byte; without it the string would be
    // empty.
    WriteBytes(tem, std::string("\0\x01\x02 binary", 10));

    ui.ExpectQuestion("reload all Interp files based on station value", Answer::Ok);
    form.InterpRepairCommands->CorrectCoordinates1Click();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_FALSE(ui.Saw(tem));
    // Only this line has a file for the current surface, and StaleNodes wrote two rows into it, so
    // the other 6 of the 7 lines are skipped.
    EXPECT_TRUE(ui.Saw("1 lines done, 6 skipped, 2 rows written"));
    InterpLine repaired;
    ASSERT_TRUE(repaired.LoadCSV(File(line, 0), nullptr, false));
    ASSERT_EQ(repaired.Nodes.size(), 2u);
    // 1.0 is the East that StaleNodes wrote, so any other value shows that the node was given a
    // new position.
    for (const auto &[station, node] : repaired.Nodes)
        EXPECT_NE(node.East, 1.0f) << station;
}

TEST_F(InterpRepairs, RemovingAColumnAsksNamingTheFileCountAndClosesOnlyAfterAChange)
{
    TMainForm &form = Start();
    ScriptedInteraction ui;
    InterpRepairsGroup *group = form.InterpRepairCommands->Group;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->parentWidget(), form.TabSheetFileTools);
    // The page at a laptop's size, kept for a person to look at.
    form.resize(1366, 768);
    form.PageControl1->setCurrentWidget(form.TabSheetTools);
    form.PageControl2->setCurrentWidget(form.TabSheetFileTools);
    form.grab().save(QString::fromStdString(KeptPath("InterpRepairs", "file_tools_1366x768.png")));
    const std::string a = File(0, 0), b = File(1, 0);
    WriteBytes(a, StaleNodes(0));
    WriteBytes(b, StaleNodes(1));
    const std::string binary = project + "/binary.csv", empty = project + "/empty.csv";
    // The explicit length of 5 keeps the two zero bytes, which are what makes this file count as
    // binary.
    WriteBytes(binary, std::string("L,1\0\0", 5));
    WriteBytes(empty, "");
    const auto before = Snapshot();

    // No file chosen, Cancel on the question, and files that cannot be emptied: nothing changes and
    // the program goes on.
    ui.ExpectDialog("open", std::nullopt);
    group->ButtonRemoveStationFromInterpCSVFiles->click();
    ui.ExpectDialog("open", a + "\n" + b);
    ui.ExpectQuestion("Empty the Station column of 2 interpretation files?", Answer::Cancel);
    group->ButtonRemoveStationFromInterpCSVFiles->click();
    EXPECT_TRUE(ui.Saw("Nothing done!"));
    ui.ExpectDialog("open", binary + "\n" + empty);
    // The question counts the chosen files, not the usable ones: both are refused only after the
    // answer.
    ui.ExpectQuestion("Empty the RL column of 2 interpretation files?", Answer::Ok);
    group->ButtonRemoveRLFromInterpCSVFiles->click();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_TRUE(ui.Saw("Nothing changed.\r\n" + binary + ": the file is not text."));
    EXPECT_TRUE(ui.Saw(empty + ": the file is empty."));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(form.Closing);
    EXPECT_EQ(ui.LastFileDialog().caption, "Select .csv Files");
    EXPECT_EQ(ui.LastFileDialog().fileName, "*.csv");

    // The unusable file stands between two good ones, so the run has to carry on past it. The
    // question speaks of 3 files, the result of 2, with two rows in each.
    ui.ExpectDialog("open", a + "\n" + binary + "\n" + b);
    ui.ExpectQuestion("Empty the Station column of 3 interpretation files?", Answer::Ok);
    group->ButtonRemoveStationFromInterpCSVFiles->click();
    EXPECT_TRUE(ui.Saw("Completed OK: the Station column emptied in 2 of 3 files (4 rows)."));
    EXPECT_TRUE(ui.Saw("CLOSE AND RESTART NOW"));
    EXPECT_TRUE(form.Closing);
    for (const std::string &file : {a, b}) {
        std::string expected = before.at(fs::path(file).filename().string());
        // Only the Station cells went: the rest of each row is as it was.
        size_t at = expected.find("\r\n") + 2;
        while (at < expected.size()) {
            // Station is the second column, so its cell lies between the first two commas of the
            // row: "L1010,345,272.00" becomes "L1010,,272.00".
            const size_t first = expected.find(',', at) + 1;
            expected.erase(first, expected.find(',', first) - first);
            // The search starts at the beginning of the shortened row and moves past its line end.
            // It relies on the last row ending in CR LF too, which brings the position to the
            // file's size and ends the loop.
            at = expected.find("\r\n", at) + 2;
        }
        EXPECT_EQ(ReadBytes(file), expected) << file;
    }
}
