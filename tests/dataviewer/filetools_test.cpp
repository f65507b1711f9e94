// The viewer window's file tools, headless: the menu items reach the splitting, record and joining
// tools, which ask and tell through Interaction and write beside the loaded file.

#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerfiletools.h"
#include "dataviewer/viewerpages.h"
#include "tables/filegrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QMenu>
#include <QSpinBox>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

size_t LineCount(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    size_t n = 0;
    std::string line;
    while (std::getline(in, line))
        ++n;
    return n;
}

} // namespace

TEST(TabrixFileTools, SplitCommandsRunFromTheToolsMenu)
{
    TableFolder dir;
    std::string text = "Fid,Line,X,Y\r\n";
    for (int i = 0; i < 250; ++i)
        text += std::to_string(i) + "," + std::to_string(100 + i / 125) + "," +
                std::to_string(500000 + i * 10) + ",7000000\r\n";
    const std::string input = dir.Write("survey.csv", text);
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(input, false));
    ASSERT_NE(form.FileTools, nullptr);

    form.Roles.line = 7;
    form.FileTools->Action("SplitFileByField11")->trigger();
    EXPECT_EQ(ui.Texts("warning"), std::vector<std::string>{"Choose a correct line field!"});
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "100_survey.csv"));

    ui.Clear();
    form.Roles.line = 1;
    form.Options()->SetChecked("CheckBoxSplitByLine_Max100Records", true);
    form.FileTools->Action("SplitFileByField11")->trigger();
    EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{"Split of file is complete"});
    EXPECT_EQ(LineCount(dir.Path() + "100_survey.csv"), 101u);
    EXPECT_EQ(LineCount(dir.Path() + "101_survey.csv"), 101u);

    form.FileTools->Action("Saveonly100recordsperline1")->trigger();
    EXPECT_EQ(LineCount(dir.Path() + "survey_100recPerLine.csv"), 201u);

    // A point every 10 m and a minimum separation of 9 m: every point starts a file of its own.
    form.Roles.x = 2;
    form.Roles.y = 3;
    ui.Clear();
    ui.ExpectDialog("input", "9");
    form.FileTools->Action("MakeLinefrompointsepdistance1")->trigger();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{"Split of file is complete"});
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "survey.csv_Line_12490.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "survey.csv_Line_12500.csv"));
}

TEST(TabrixFileTools, AddSampleJoinsByTheLinkColumnAndSavesWhereTheUserSays)
{
    TableFolder dir;
    const std::string input = dir.Write("holes.csv", "Hole,ID\r\nA,2\r\nB,1\r\n");
    const std::string samples = dir.Write("assay.csv", "ID,Cu\r\n1,0.5\r\n2,0.7\r\n");
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(input, false));
    form.Roles.link = 1;
    ui.ExpectDialog("open", samples);
    ui.ExpectDialog("save", input + "_AddSample.csv");
    form.FileTools->AddSample1Click();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(ui.LastFileDialog().fileName, input + "_AddSample.csv");
    FileGrid joined(input + "_AddSample.csv");
    EXPECT_EQ(joined.RowCells(1), (std::vector<std::string>{"A", "2", "2", "0.7"}));
    EXPECT_EQ(joined.RowCells(2), (std::vector<std::string>{"B", "1", "1", "0.5"}));
}
