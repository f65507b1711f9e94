// The viewer's mesh, compositing and workspace pages, headless: each command from its page with the
// dialogs scripted, the files it writes read back, and pictures of the pages kept for a person to see.

#include "dataviewer/compositingpage.h"
#include "dataviewer/meshpage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/workspacepage.h"
#include "platform/uitext.h"
#include "tables/ui/stringgridview.h"
#include "tests/support/keptfiles.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/tables/ogrinfo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// Drives three tool pages of one hidden-dialog main window and checks what they leave on screen,
// in messages and on disk. A test writes its small inputs into a temporary folder, builds the
// window, fetches a page by its type and calls the page's click handlers directly. An answer for a
// file dialog is queued before the handler that asks for it, and the messages are looked up
// afterwards. Steps within a test build on one another: a loaded table, a filled edit box or a
// fixed workspace is used by later commands, so their order matters. Written files are compared
// byte for byte, by line count or through outside tools.
const char *const Mga54 = "CoordSys Earth Projection 8, 33, \"m\", 141, 0, 0.9996, 500000, 10000000";

// A mesh of 8 x 6 cells in plan with a core of 10 m cells, and 5 layers.
const char *const MeshText = "8 6 5\n500000 7000000 300\n40 20 6*10\n30 4*10 30\n5 5 10 20 40\n";

// Looks the page up by its class among the window's descendants, so no object name is needed. The
// result is null when the window has no such page, and it stays owned by the window.
template <class Page> Page *PageOf(TCSVMainForm &form)
{
    return form.findChild<Page *>();
}

// Counts pixels of exactly this colour; blended shades at the edges of lines or letters do not
// count, which is why callers compare with a loose lower bound.
int CountColour(const QImage &image, QRgb colour)
{
    // The mask drops the alpha byte, so 0xFFFF0000 and 0x00FF0000 both count as red; each
    // comparison adds 0 or 1.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

} // namespace

// One walk through the page's commands on a single mesh, ending with a mesh that must be refused;
// the messages gather in one record until it is cleared before that last part.
TEST(TabrixMeshPage, BoundsExportsViewsAndFloorFromThePage)
{
    // Declared before the window, so the folder is destroyed after it: locals go in reverse order.
    TempFolder dir;
    ScriptedInteraction ui;
    WriteBytes(dir / "site.msh", MeshText);
    TCSVMainForm form(nullptr, false);
    form.resize(1366, 768);
    MeshPage *page = PageOf<MeshPage>(form);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(form.Pages()->tabText(form.Pages()->indexOf(page)), QStringLiteral("3D"));
    // This default text, leading space included, is what the bounds file repeats for a top-layer
    // cell further down.
    EXPECT_EQ(page->Edit("LabeledEditTopLayer")->text(), QStringLiteral(" -2.70000E-01 -1.70000E-01"));
    page->Edit("LabeledEditMesh")->setText(QString::fromStdString(dir / "site.msh"));

    // Create Bounds File: the dialog offers "<mesh>_bounds.bnd" beside the mesh; the defaults stand in
    // for the grids that are not given, and the notice says so.
    ui.ExpectDialog("save", std::nullopt);
    // An answer of nullopt is a cancelled dialog: the command reports that it did nothing, but the
    // folder and name it offered are still recorded and can be checked.
    page->Button21Click();
    EXPECT_TRUE(ui.Saw("Nothing Done!"));
    EXPECT_EQ(ui.LastFileDialog().folder, dir.Path() + "/");
    EXPECT_EQ(ui.LastFileDialog().fileName, "site_bounds.bnd");
    ui.ExpectDialog("save", dir / "site_bounds.bnd");
    page->Button21Click();
    // 8 x 6 x 5 cells make 240, and the file has one line for each.
    EXPECT_TRUE(ui.Saw("240 cells"));
    EXPECT_TRUE(ui.Saw("No topography grid is given: 200 is used everywhere."));
    const std::string bounds = ReadBytes(dir / "site_bounds.bnd");
    // Tops 500, 495, 490, 480, 460 against 120: all top-layer.
    EXPECT_EQ(std::count(bounds.begin(), bounds.end(), '\n'), 240);
    // Two numbers of 13 characters, each with its leading space, and the two line-end characters
    // make 28, so this also checks that lines end in CR LF.
    EXPECT_EQ(bounds.substr(0, 28), " -2.70000E-01 -1.70000E-01\r\n");

    // The exports need the mesh loaded as the table; their names are fixed, the projection chosen.
    ASSERT_TRUE(form.OpenFile(dir / "site.msh", false));
    // With the box empty the command has to take the mesh from the table just loaded; the box is
    // checked below to see that it was filled in.
    page->Edit("LabeledEditMesh")->clear();
    int chosen = 0;
    // The first request for a projection is cancelled and later ones get Mga54. So the first
    // Button22Click writes nothing, while the second one and Button26Click go through.
    page->ChooseCoordSys = [&chosen]() -> std::optional<std::string> {
        return ++chosen == 1 ? std::nullopt : std::optional<std::string>(Mga54);
    };
    page->Button22Click();
    EXPECT_FALSE(fs::exists(dir / "site_mesh_outline.tab")) << "cancelled";
    // The box is filled even though the projection was cancelled, so the mesh is settled before
    // the projection is asked for.
    EXPECT_EQ(FromUi(page->Edit("LabeledEditMesh")->text()), dir / "site.msh")
        << "the loaded table is the mesh";
    page->Button22Click();
    page->Button26Click();
    EXPECT_TRUE(ui.Saw("Completed OK: " + dir / "site_mesh_outline.tab"));
    EXPECT_TRUE(ui.Saw("Completed OK: " + dir / "site_mesh_XY_cells.tab"));
    // The contents of the map files are checked when ogrinfo is installed; without it the
    // completion messages alone speak for them.
    if (HaveOgrinfo()) {
        const OgrInfo outline = RunOgrinfo(dir / "site_mesh_outline.tab");
        EXPECT_EQ(outline.features, 2);
        EXPECT_NE(outline.text.find("Region (String) = Core 10.00 X, 10.00 Y"), std::string::npos)
            << outline.text;
        const OgrInfo cells = RunOgrinfo(dir / "site_mesh_XY_cells.tab");
        // One feature for each of the 8 x 6 cells in plan. A rectangle takes 5 vertices because
        // its ring repeats the first corner to close.
        EXPECT_EQ(cells.features, 48);
        EXPECT_EQ(cells.vertices, 48 * 5);
        // 141 is the longitude in Mga54, so the chosen projection reached the file.
        EXPECT_NE(cells.text.find("PARAMETER[\"Longitude of natural origin\",141"), std::string::npos);
        EXPECT_NE(cells.text.find("X: String (35.0)"), std::string::npos);
    }

    ui.ExpectDialog("save", dir / "site_mesh_vectors.csv");
    page->Button23Click();
    EXPECT_EQ(ui.LastFileDialog().folder, dir.Path() + "/");
    EXPECT_EQ(ui.LastFileDialog().fileName, "site_mesh_vectors.csv");
    EXPECT_TRUE(ui.Saw("Mesh to 3D Lines Completed OK!"));
    const std::string planes = ReadBytes(dir / "site_mesh_vectors.csv");
    // 8, 6 and 5 cells are bounded by 9, 7 and 6 planes; 22 planes at five lines each and the
    // heading make 111 lines.
    EXPECT_EQ(std::count(planes.begin(), planes.end(), '\n'), 1 + (9 + 7 + 6) * 5);

    // Display Mesh: three pictures, the core in red over the plan's cells; each can be dragged.
    form.show();
    page->Button27Click();
    for (int v = 0; v < 3; ++v) {
        QLabel *image = page->MeshImage(v);
        ASSERT_NE(image, nullptr) << v;
        // The black pixels show that a picture was really drawn and the label is not just blank.
        EXPECT_GT(CountColour(image->pixmap().toImage(), qRgb(0, 0, 0)), 100) << v;
    }
    EXPECT_GT(CountColour(page->MeshImage(0)->pixmap().toImage(), qRgb(255, 0, 0)), 40);
    // Pure red belongs to the plan view; the first section must have none.
    EXPECT_EQ(CountColour(page->MeshImage(1)->pixmap().toImage(), qRgb(255, 0, 0)), 0);
    QLabel *xy = page->MeshImage(0);
    const QPoint before = xy->pos();
    // The three events are built before any is sent, so their global positions all come from the
    // label's starting place. Built one by one, the release would be worked out from a label that
    // had already moved.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), xy->mapToGlobal(QPointF(20, 20)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A move has no button of its own but reports the left one as held; the release below is the
    // other way round, as Qt delivers them.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 50), xy->mapToGlobal(QPointF(60, 50)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(60, 50), xy->mapToGlobal(QPointF(60, 50)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(xy, &press);
    QApplication::sendEvent(xy, &move);
    QApplication::sendEvent(xy, &release);
    // From (20, 20) to (60, 50) is a shift of 40 across and 30 down, and the label must follow by
    // just that.
    EXPECT_EQ(xy->pos() - before, QPoint(40, 30)) << "dragged";
    form.Pages()->setCurrentWidget(page);
    for (int v = 0; v < 3; ++v) {
        page->PageControl6()->setCurrentIndex(v);
        // Lets the tab change be laid out and painted before the window is grabbed.
        QApplication::processEvents();
        const char *names[] = {"mesh_xy.png", "mesh_xz.png", "mesh_yz.png"};
        EXPECT_TRUE(form.grab().save(QString::fromStdString(KeptPath("TabrixMeshPage", names[v]))));
    }

    // A mesh that claims a thousand million cells is refused by every command, and nothing is written.
    WriteBytes(dir / "huge.msh", "1000 1000 1000\n0 0 0\n10 20\n");
    page->Edit("LabeledEditMesh")->setText(QString::fromStdString(dir / "huge.msh"));
    // Empties the record so that the error count below covers just the three refused commands.
    ui.Clear();
    page->Button27Click();
    ui.ExpectDialog("save", dir / "huge_bounds.bnd");
    page->Button21Click();
    EXPECT_FALSE(fs::exists(dir / "huge_bounds.bnd"));
    page->Button26Click();
    const auto errors = ui.Texts("error");
    // One error for each of the three commands; a command that failed silently or complained twice
    // would change the count.
    ASSERT_EQ(errors.size(), 3u);
    for (const std::string &e : errors)
        EXPECT_NE(e.find("claims 1000 cells along x but its file gives 2 widths"), std::string::npos) << e;
}

// The typed floor becomes part of the file name, so the test covers both the flooring and the
// texts that must not get into a path.
TEST(TabrixMeshPage, FloorModelNamesItsCopyFromTheTypedFloor)
{
    TempFolder dir;
    ScriptedInteraction ui;
    WriteBytes(dir / "model.mod", "value other\r\n0.5 a\r\n0.7 b\r\n0.2 c\r\n");
    TCSVMainForm form(nullptr, false);
    MeshPage *page = PageOf<MeshPage>(form);
    page->ButtonFloorModelClick();
    EXPECT_TRUE(ui.Log().empty()) << "no table, nothing happens";
    ASSERT_TRUE(form.OpenFile(dir / "model.mod", false));
    page->Edit("LabeledEditModelFloor")->setText(QStringLiteral("0.50"));
    page->ButtonFloorModelClick();
    // 0.5 and 0.2 are at or below the floor and their whole lines become -1, the second column
    // included; 0.7 and the heading stay. The name keeps the text as typed, 0.50, not the number
    // 0.5.
    EXPECT_EQ(ReadBytes(dir / "model_0.50.mod"), "value other\r\n-1\r\n0.7 b\r\n-1\r\n");
    EXPECT_TRUE(ui.Saw("2 values replaced"));
    for (const char *bad : {"../../x", "sub/0.5", ".."}) {
        // Cleared in each round, so an earlier refusal cannot satisfy the check for the next text.
        ui.Clear();
        page->Edit("LabeledEditModelFloor")->setText(QLatin1String(bad));
        page->ButtonFloorModelClick();
        EXPECT_TRUE(ui.Saw("model.mod was not floored: the floor text")) << bad;
    }
    // Nothing was written for the refused texts, beside the model or above it.
    std::set<std::string> files;
    // Comparing the full listing also catches a file under an unexpected name.
    for (const auto &e : fs::directory_iterator(dir.Path()))
        files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"model.mod", "model_0.50.mod"}));
    // Seen from the folder, ../../x.mod would lie two levels up.
    EXPECT_FALSE(fs::exists(fs::path(dir.Path()).parent_path().parent_path() / "x.mod"));
}

// The same six rows are composited without and then with a hole column, which shows what the hole
// column changes.
TEST(TabrixCompositingPage, IntervalsFromTheDataGridAndSaved)
{
    TempFolder dir;
    ScriptedInteraction ui;
    WriteBytes(dir / "holes.csv",
               "Hole,From,To,Lith\r\nH1,1,2,A\r\nH1,2,3,A\r\nH1,3,4,A\r\nH1,4,5,B\r\nH1,5,6,B\r\n"
               "H2,0,1,b\r\n");
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir / "holes.csv", false));
    CompositingPage *page = PageOf<CompositingPage>(form);
    ASSERT_NE(page, nullptr);
    form.Pages()->setCurrentWidget(page);
    form.show();
    ASSERT_EQ(page->ComboBoxDepth()->count(), 4);
    // One more entry than the four columns: an extra one stands first, so index 1 below is the
    // Hole column.
    EXPECT_EQ(page->ComboBoxHoleID()->count(), 5);
    EXPECT_EQ(page->ComboBoxDepth()->itemText(3), QStringLiteral("Lith"));

    page->ComboBoxDepth()->setCurrentIndex(3); // the last column cannot be the depth
    page->ComboBoxCompositing()->setCurrentIndex(3);
    page->ButtonGoCompositingClick();
    EXPECT_TRUE(ui.Saw("Select appropriate fields!"));

    page->ComboBoxDepth()->setCurrentIndex(1);
    page->CheckBoxComposotingFromTo()->setChecked(true);
    page->ButtonGoCompositingClick();
    // The heading and two intervals. Values are compared without regard to case, so with no hole
    // column chosen the b of H2 runs on from the B of H1.
    ASSERT_EQ(page->Result.RowCount(), 3);
    EXPECT_EQ(page->Result.Row(1), (std::vector<std::string>{"H1", "1", "2", "A", "1", "4"}));
    // The interval starts at 4 in H1 and takes its end from the last row joined to it, the H2 row
    // ending at 1. The other cells are those of its first row.
    EXPECT_EQ(page->Result.Row(2), (std::vector<std::string>{"H1", "4", "5", "B", "4", "1"}));
    page->ComboBoxHoleID()->setCurrentIndex(1);
    page->ButtonGoCompositingClick();
    // With the hole column chosen a new hole starts a new interval even where the value is the
    // same: H1 now ends at 6 and H2 runs from 0 to 1.
    ASSERT_EQ(page->Result.RowCount(), 4);
    EXPECT_EQ(page->Result.Row(3), (std::vector<std::string>{"H2", "0", "1", "b", "0", "1"}));
    // The view's model leaves out the heading, so four grid rows are three model rows.
    EXPECT_EQ(page->StringGridDepthFromTo()->model()->rowCount(), 3);
    form.resize(1366, 768);
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString::fromStdString(KeptPath("TabrixCompositingPage", "intervals.png"))));

    ui.ExpectDialog("save", dir / "intervals.csv");
    page->PopupMenu()->actions().front()->trigger();
    EXPECT_EQ(ui.LastFileDialog().folder, dir.Path() + "/");
    EXPECT_EQ(ReadBytes(dir / "intervals.csv"), "Hole,From,To,Lith,Depth_from,Depth_to\r\nH1,1,2,A,1,4\r\n"
                                                "H1,4,5,B,4,6\r\nH2,0,1,b,0,1\r\n");
}

namespace {

// A workspace over a small tree: one table found as written, one found under the workspace's folder, one
// found only through the pair lists, one not at all.
struct WorkspaceTree {
    TempFolder dir;
    // The workspace's text is kept beside its path so that a test can add to it, write it again
    // and later compare the fixed file with it.
    std::string wor, text;
    WorkspaceTree()
    {
        // Some names differ in letter case from the references below: towns.tab is Towns.tab on
        // disk, and lakes is referred to without its extension, which is .TAB here.
        for (const char *f : {"gis/roads.tab", "gis/roads.dat", "ws/local/lakes.TAB", "ws/local/lakes.dat",
                              "mnt/data/Towns.tab", "mnt/data/Towns.map"}) {
            // The folders have to exist before a file can be written into them.
            fs::create_directories(fs::path(dir / f).parent_path());
            WriteBytes(dir / f, "x");
        }
        wor = dir / "ws/site.wor";
        text = "!Workspace\r\n!Version 600\r\n!Charset WindowsLatin1\r\n"
               "Open Table \"" +
               dir / "gis/roads.tab" +
               "\" As roads Interactive\r\n"
               "Open Table \"local\\lakes\" As lakes Interactive\r\n"
               "Open Table \"T:\\DATA\\towns.tab\" As towns Interactive\r\n"
               "Open Table \"missing.tab\" As missing Interactive\r\n"
               "Map From towns,lakes,roads\r\n";
        WriteBytes(wor, text);
    }
};

} // namespace

TEST(TabrixWorkspacePage, ALoadedWorkspaceIsCheckedOnItsPage)
{
    WorkspaceTree tree;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    form.resize(1366, 768);
    WorkspacePage *page = PageOf<WorkspacePage>(form);
    ASSERT_NE(page, nullptr);
    page->GridFromTo.SetRow(1, {"t:\\data\\", tree.dir / "mnt/data/"});
    ASSERT_TRUE(form.OpenFile(tree.wor, false));
    EXPECT_EQ(form.Pages()->currentWidget(), page);
    // A heading and one row for each Open Table, in file order: roads, lakes, towns, missing. Cell
    // takes the column first, then the row.
    ASSERT_EQ(page->GridWOR.RowCount(), 5);
    EXPECT_EQ(page->GridWOR.Row(0)[15], "FOKtext");
    EXPECT_EQ(page->GridWOR.Cell(6, 1), "OK");
    EXPECT_EQ(page->GridWOR.Cell(4, 2), "relative .tab");
    EXPECT_EQ(page->GridWOR.Cell(6, 3), "");
    // The path found has the letter case of the file on disk, Towns.tab, not that of the
    // reference.
    EXPECT_EQ(page->GridWOR.Cell(15, 3), tree.dir / "mnt/data/Towns.tab");
    EXPECT_EQ(page->GridWOR.Cell(15, 4), "");
    EXPECT_EQ(form.StatusText(), "Not all files could be re-mapped - WORKSPACE HAS MISSING FILE LINKS!!!");
    EXPECT_EQ(page->MemoCopyWORBatch()->toPlainText().split(QLatin1Char('\n')).at(3),
              QString::fromStdString("DESTDIR='" + tree.dir.Path() + "/ws/'"));

    // Green where a test holds, red where not, white entries; the hint is the cell's text.
    form.show();
    page->PageControlWOR()->setCurrentIndex(0);
    QApplication::processEvents();
    const QImage files = page->StringGridWOR()->viewport()->grab().toImage();
    EXPECT_GT(CountColour(files, qRgb(0, 255, 0)), 200);
    EXPECT_GT(CountColour(files, qRgb(255, 0, 0)), 200);
    // Model row 2 is grid row 3, the towns table, since the model does not count the heading.
    const QRect cell = page->StringGridWOR()->visualRect(page->StringGridWOR()->model()->index(2, 15));
    page->StringGridWORMouseMove(cell.center());
    EXPECT_EQ(FromUi(page->StringGridWOR()->viewport()->toolTip()), tree.dir.Path() + "/mnt/data/Towns.tab");
    EXPECT_TRUE(form.grab().save(QString::fromStdString(KeptPath("TabrixWorkspacePage", "files.png"))));

    // "Find Directory" opens the folder of the cell last under the mouse: the file's own folder, the
    // nearest one above a missing path, nothing for an empty cell.
    {
        RecordingShell shell;
        // The command takes no cell of its own but uses the one the mouse was last over, so the
        // move has to come first.
        const auto findAt = [&](int row, int col) {
            const QRect r =
                page->StringGridWOR()->visualRect(page->StringGridWOR()->model()->index(row, col));
            page->StringGridWORMouseMove(r.center());
            page->FindDirectory1Click();
        };
        findAt(2, 15);
        findAt(3, 15);
        // Two calls but one start: the second cell, of the missing table, is empty and opens
        // nothing.
        ASSERT_EQ(shell.started.size(), 1u);
        EXPECT_EQ(shell.started[0].arguments, std::vector<std::string>{tree.dir / "mnt/data"});
        EXPECT_TRUE(page->StringGridWOR()->viewport()->toolTip().isEmpty());
        page->GridWOR.SetCell(15, 3, tree.dir / "mnt/gone/deeper/x.tab");
        findAt(2, 15);
        ASSERT_EQ(shell.started.size(), 2u);
        // Neither mnt/gone nor mnt/gone/deeper exists, so the search climbs to mnt.
        EXPECT_EQ(shell.started[1].arguments, std::vector<std::string>{tree.dir / "mnt"});
        EXPECT_TRUE(shell.clipboard.empty());
    }

    // A workspace without a table reference: one empty row, the script's head, no status.
    form.SetStatusText("");
    WriteBytes(tree.dir / "ws/empty.wor", "!Workspace\r\nMap From x\r\n");
    ASSERT_TRUE(form.OpenFile(tree.dir / "ws/empty.wor", false));
    // The heading and one blank row, not a heading alone.
    EXPECT_EQ(page->GridWOR.RowCount(), 2);
    EXPECT_EQ(page->GridWOR.Cell(0, 1), "");
    EXPECT_EQ(page->MemoCopyWORBatch()->toPlainText().count(QLatin1Char('\n')), 5);
    EXPECT_EQ(form.StatusText(), "");
}

// Takes a workspace from the pair list to a fixed copy and a shell script, then really runs the
// script and looks at what it copied.
TEST(TabrixWorkspacePage, TestRelativePathsWritesTheFixedWorkspaceAndItsScript)
{
    WorkspaceTree tree;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    WorkspacePage *page = PageOf<WorkspacePage>(form);
    // A name a shell would run if it were not quoted.
    const std::string hostile = "it's $(touch pwned); `touch pwned2`";
    // The table has to exist on disk, or the script would have nothing of that name to copy.
    WriteBytes(tree.dir / ("ws/" + hostile + ".tab"), "x");
    tree.text += "Open Table \"" + hostile + "\" As h\r\n";
    WriteBytes(tree.wor, tree.text);
    ASSERT_TRUE(form.OpenFile(tree.wor, false));
    // There is no fixed text yet, so saving is refused and no dialog is needed.
    EXPECT_FALSE(page->ButtonSaveWorkSpaceClick());
    EXPECT_TRUE(ui.Saw("press FIX WORKSPACE first"));
    form.SetStatusText("before");
    // Button 1 works from the relative-path list; the other pair list is left as it was.
    page->GridFrToRelativePaths.SetRow(1, {"T:\\DATA\\", tree.dir / "mnt/data/"});
    ui.ExpectDialog("save", std::nullopt);
    page->ButtonWORClick(1);
    EXPECT_EQ(ui.LastFileDialog().fileName, "site.wor_FIXED_.wor");
    EXPECT_EQ(ui.LastFileDialog().folder, tree.dir.Path() + "/ws/");
    // A cancelled dialog must not fall back on writing the offered name.
    EXPECT_FALSE(fs::exists(tree.wor + "_FIXED_.wor"));

    fs::create_directories(tree.dir / "out");
    const std::string fixed = tree.dir / "out/site_FIXED_.wor";
    ui.ExpectDialog("save", fixed);
    page->ButtonWORClick(1);
    EXPECT_EQ(form.StatusText(), "before") << "Test Relative Paths sets no status";
    EXPECT_EQ(FromUi(page->EditFolderName()->text()), tree.dir.Path() + "/ws/");
    // The fixed workspace differs from the original in the re-mapped path only.
    std::string expected = tree.text;
    const std::string from = "T:\\DATA\\towns.tab";
    // The pair replaces the front of the path alone, so towns.tab keeps the workspace's spelling.
    expected.replace(expected.find(from), from.size(), tree.dir.Path() + "/mnt/data/towns.tab");
    EXPECT_EQ(ReadBytes(fixed), expected);

    const std::string script = fixed + "_copy.sh";
    ASSERT_TRUE(fs::exists(script));
    QProcess sh;
    // With -n the shell just parses the script, so a quoting mistake shows up before anything is
    // run.
    sh.start(QStringLiteral("sh"), {QStringLiteral("-n"), QString::fromStdString(script)});
    ASSERT_TRUE(sh.waitForFinished(30000));
    EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
    // Run from the workspace's folder inside the tree, so a file made by a badly quoted name would
    // land where the search below finds it.
    sh.setWorkingDirectory(QString::fromStdString(tree.dir / "ws"));
    sh.start(QStringLiteral("sh"), {QString::fromStdString(script)});
    ASSERT_TRUE(sh.waitForFinished(30000));
    EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString() << ReadBytes(script);
    std::set<std::string> copied;
    for (const auto &e : fs::recursive_directory_iterator(tree.dir / "out"))
        if (e.is_regular_file())
            copied.insert(fs::relative(e.path(), tree.dir / "out").generic_string());
    // Tables given by absolute path are copied under their full path without the leading slash:
    // /a/gis/roads.tab goes to a/gis/roads.tab below the target. Relative ones keep their relative
    // place.
    const std::string gis = fs::path(tree.dir / "gis").relative_path().generic_string();
    const std::string data = fs::path(tree.dir / "mnt/data").relative_path().generic_string();
    EXPECT_EQ(copied, (std::set<std::string>{"site_FIXED_.wor", "site_FIXED_.wor_copy.sh", gis + "/roads.tab",
                                             gis + "/roads.dat", "local/lakes.TAB", "local/lakes.dat",
                                             hostile + ".tab"}));
    EXPECT_TRUE(ui.Saw("characters a shell treats specially"));
    EXPECT_TRUE(ui.Saw(hostile));
    // rfind from position 0 matches at the start of the name alone, so the table whose own name
    // has pwned in its middle is not counted, while pwned and pwned2 are.
    for (const auto &e : fs::recursive_directory_iterator(tree.dir.Path()))
        EXPECT_NE(e.path().filename().string().rfind("pwned", 0), 0u)
            << e.path() << " was made by the script";

    // Save Workspace writes the memo, a hand edit included, with the workspace's line ends.
    page->MemoFixedWor()->setPlainText(QStringLiteral("!Workspace\nedited"));
    ui.ExpectDialog("save", tree.dir / "out/edited.wor");
    EXPECT_TRUE(page->ButtonSaveWorkSpaceClick());
    EXPECT_EQ(ui.LastFileDialog().folder, tree.dir.Path() + "/ws/");
    EXPECT_EQ(ui.LastFileDialog().fileName, "site.wor_FIXED_.wor");
    // The memo holds bare line feeds; the file gets CR LF between its lines, and nothing is added
    // after the last.
    EXPECT_EQ(ReadBytes(tree.dir / "out/edited.wor"), "!Workspace\r\nedited");
    // A folder that cannot be written: the message names the file.
    ui.ExpectDialog("save", tree.dir / "no/such/folder/x.wor");
    EXPECT_FALSE(page->ButtonSaveWorkSpaceClick());
    EXPECT_TRUE(ui.Saw("Unable To Save Workspace!\r\n" + tree.dir.Path() + "/no/such/folder/x.wor"));
}

// Both pair lists share a layout and a file format, so the file saved from one is loaded into the
// other.
TEST(TabrixWorkspacePage, PairListsAddLoadAndSave)
{
    TempFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    WorkspacePage *page = PageOf<WorkspacePage>(form);
    EXPECT_EQ(page->GridFromTo.Row(0), (std::vector<std::string>{"From String", "To String"}));
    const int rows = page->GridFromTo.RowCount();
    page->ButtonAddRowClick();
    EXPECT_EQ(page->GridFromTo.RowCount(), rows + 1);
    page->GridFromTo.SetRow(1, {"C:\\GIS\\", "/mnt/gis/"});
    ui.ExpectDialog("save", dir / "pairs.csv");
    page->ButtonSaveFromToListClick();
    EXPECT_EQ(ui.LastFileDialog().fileName, "ReplaceStrings_List.csv");
    // The heading line is 27 characters and the pair 19, together 46; just this start is compared,
    // since the list has more rows. The headings are quoted, the paths are not.
    EXPECT_EQ(ReadBytes(dir / "pairs.csv").substr(0, 46),
              "\"From String\",\"To String\"\r\nC:\\GIS\\,/mnt/gis/\r\n");

    // The relative-path list's own menu acts on that list.
    const int relativeRows = page->GridFrToRelativePaths.RowCount();
    page->RelativePathsMenu()->actions().at(0)->trigger();
    EXPECT_EQ(page->GridFrToRelativePaths.RowCount(), relativeRows + 1);
    // Still the single row added earlier: the relative-path menu left this list alone.
    EXPECT_EQ(page->GridFromTo.RowCount(), rows + 1);
    ui.ExpectDialog("open", dir / "pairs.csv");
    page->RelativePathsMenu()->actions().at(1)->trigger();
    EXPECT_EQ(page->GridFrToRelativePaths.Cell(1, 1), "/mnt/gis/");
    EXPECT_EQ(page->GridFrToRelativePaths.ColCount(), 2);
}

// A replacement is put inside a quoted name, so a quote or line break in it could end the name and
// begin a statement of its own.
TEST(TabrixWorkspacePage, FixWorkspaceRefusesARewriteThatWouldAddAStatement)
{
    WorkspaceTree tree;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    WorkspacePage *page = PageOf<WorkspacePage>(form);
    // Put in place of T:\DATA\, this would close the table's name, add a Run Application line and
    // open another quoted name that towns.tab completes.
    page->GridFromTo.SetRow(1, {"T:\\DATA\\", "x\" As t\r\nRun Application \"evil.mbx\r\nOpen Table \""});
    ASSERT_TRUE(form.OpenFile(tree.wor, false));
    page->ButtonFixWorClick();
    EXPECT_EQ(FromUi(page->MemoFixedWor()->toPlainText()).find("Run Application"), std::string::npos);
    // The refused reference stays in the fixed text as it was, rather than being dropped or half
    // replaced.
    EXPECT_NE(FromUi(page->MemoFixedWor()->toPlainText()).find("T:\\DATA\\towns.tab"), std::string::npos);
    EXPECT_TRUE(ui.Saw("hold a double quote or a line break"));
    // The notice shows the old path and the text it would have become, so the user can find the
    // pair at fault.
    EXPECT_TRUE(ui.Saw("T:\\DATA\\towns.tab -> x\" As t"));
}
