// The main window's "Geosoft Grid" command: one grid tool window, made on first use and kept, that
// opens the chosen grids and never reads the main program's own command line.

#include "app/linkcontroller.h"
#include "core/myutils_files.h"
#include "gridtool/gridpanel.h"
#include "gridtool/mosvaneform.h"
#include "tests/app/windowfixture.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/scriptedinteraction.h"

#include <QAction>

TEST_F(DemoWindowTest, GeosoftGridOpensTheChosenGridInOneKeptWindow)
{
    TMainForm &main = Start();
    const std::string grid = root + "/grids/a.grd";
    std::filesystem::create_directories(root + "/grids");
    ASSERT_TRUE(
        WriteGeosoftGrid(grid, 8, 6, 0, 0, 1, [](int c, int r) { return static_cast<float>(c * r); }));
    const std::string before = CurrentDirectoryText();
    ScriptedInteraction ui;
    EXPECT_EQ(main.MenuGeosoftGrid->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
    ui.ExpectDialog("open", std::nullopt);
    main.MenuGeosoftGrid->trigger();
    EXPECT_EQ(main.LinkCommands->GridTool, nullptr) << "nothing chosen, nothing made";

    ui.ExpectDialog("open", grid);
    main.MenuGeosoftGrid->trigger();
    ASSERT_NE(main.LinkCommands->GridTool, nullptr);
    TMosvaneForm *tool = main.LinkCommands->GridTool;
    EXPECT_TRUE(tool->isVisible());
    // The tool shows the grid's folder, not the project the main program was started on.
    EXPECT_EQ(tool->Folder, root + "/grids");
    EXPECT_EQ(tool->GridFileName, grid);
    EXPECT_EQ(tool->DisplayedPanels().size(), 1u);
    EXPECT_EQ(CurrentDirectoryText(), before);

    tool->close();
    ui.ExpectDialog("open", grid);
    main.MenuGeosoftGrid->trigger();
    EXPECT_EQ(main.LinkCommands->GridTool, tool);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->DisplayedPanels().size(), 1u);
    EXPECT_TRUE(ui.AllUsed());
}
