// The grid tool's overlays, digitised polygon and profiles, headless: tenement and overlay tables drawn
// from memory, the polygon saved as a MapInfo table that others read, the faults of a cancelled or
// failed save, and profiles sampled along one line on every grid and saved under a safe name.

#include "core/myutils_registry.h"
#include "core/ui/chartlib.h"
#include "gridtool/gridpanel.h"
#include "gridtool/mosvane_multiprofileform.h"
#include "gridtool/mosvaneform.h"
#include "gridtool/mosvaneform_controls.h"
#include "platform/uitext.h"
#include "tables/mapinfotab.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// Drives the main window through its menu handlers and mouse events, then checks the form's state,
// the drawn pixels and the files left on disk. The fixture writes small ramp grids and square
// tables into a temporary folder, shows them in a form, and turns fractions of a picture into
// clicks. Answers to dialogs are queued in a ScriptedInteraction before the call that raises them,
// so the order of those two steps matters. Most of what is tested hangs on state in the form that
// outlives a click: the digitised polygon, the overlay's file name, the cached tables and the
// profile line.
constexpr const char *MgaZone53 =
    "CoordSys Earth Projection 8, 33, \"m\", 135, 0, 0.9996, 500000, 10000000 Bounds (-7745844.29, "
    "2035.05) (8745844.29, 19997964.94)";

// Each test gets a new instance, and so fresh folders; nothing written by one test is there for
// the next.
class GridOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment belongs to the whole process, so the old value is kept for TearDown to
        // put back. The variable is set here, before a test body makes its form or touches a
        // setting.
        previous_ = qgetenv("KORVEL_SETTINGS_DIR");
        qputenv("KORVEL_SETTINGS_DIR", QByteArray::fromStdString(settings_.Path()));
    }
    void TearDown() override { qputenv("KORVEL_SETTINGS_DIR", previous_); }

    // A ramp: cell (c, r) of a grid 10 m a cell from (x0, y0) holds c + 100 r.
    std::string Grid(const std::string &name, int columns = 40, int rows = 30, double x0 = 1000,
                     double y0 = 2000)
    {
        const std::string path = folder / name;
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in
        // a function that returns a string. After a failed write the path is still returned and
        // the test goes on.
        EXPECT_TRUE(WriteGeosoftGrid(path, columns, rows, x0, y0, 10,
                                     [](int c, int r) { return static_cast<float>(c + 100 * r); }));
        return path;
    }

    // A table of one square region from (x0, y0) to (x1, y1).
    static void SquareTable(const std::string &path, double x0, double y0, double x1, double y1)
    {
        ScriptedInteraction quiet;
        MITAB table;
        table.CoordSys = MgaZone53;
        FieldType name;
        name.SetName("Name");
        name.TypeCode = 1;
        name.Width = 10;
        table.Fields = {name};
        auto square = std::make_unique<POLYGON>();
        // Five points for four corners: the first is repeated to close the ring. From (1100, 2100)
        // to (1200, 2200) the points run (1100, 2100), (1200, 2100), (1200, 2200), (1100, 2200),
        // (1100, 2100).
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}})
            square->AddPoint(x, y);
        // One text for each entry in Fields, in the same order. It must be set before the move
        // below, which leaves square null.
        square->texts = {"E 53/1"};
        table.Features.push_back(std::move(square));
        // A failure here returns from this helper only; the calling test carries on without its
        // table.
        ASSERT_TRUE(table.WriteMapInfoTab(path)) << table.WriteError;
    }

    void ShowGrids(TMosvaneForm &form, const std::vector<std::string> &names)
    {
        form.setWindowState(Qt::WindowNoState);
        form.resize(1170, 780);
        form.show();
        QCoreApplication::processEvents();
        form.SetFolder(folder.Path());
        // Selection adds up over the names, so several grids can be shown together. A name that is
        // not in the list matches no item and is passed over silently; it shows up only when a
        // test looks at the displayed panels.
        for (const std::string &name : names)
            for (QListWidgetItem *item : form.FileListBox1()->findItems(ToUi(name), Qt::MatchExactly))
                item->setSelected(true);
    }

    // Pixels of the drawn picture that the overlays changed.
    static int OverlayPixels(const GridDataDB &grid)
    {
        // Compares the picture as shown with the copy in SavedImage, pixel by pixel, each
        // difference adding one. Zero therefore means that no overlay has left a mark. The bounds
        // come from Image, so SavedImage has to be at least as large.
        int changed = 0;
        for (int y = 0; y < grid.Image.height(); ++y)
            for (int x = 0; x < grid.Image.width(); ++x)
                changed += grid.Image.pixel(x, y) != grid.SavedImage.pixel(x, y);
        return changed;
    }

    // A release of the button at a fraction of the grid's picture.
    static void Release(TMosvaneForm &form, GridPanel *panel, Qt::MouseButton button, double fx, double fy)
    {
        const GridDataDB &grid = *panel->Grid();
        // The cast truncates: 0.5 of a picture 333 pixels wide is pixel 166. Fractions keep the
        // tests independent of the size the panels get.
        const int x = static_cast<int>(fx * grid.ImageWidth), y = static_cast<int>(fy * grid.ImageHeight);
        // Press and release fall on the same pixel, so this is a click and not a drag.
        form.ImageMouseDown(panel, button, x, y);
        form.ImageMouseUp(panel, button, x, y);
    }

    // Starts digitising and clicks three vertices, well apart and inside the picture. Digitising
    // is still on when it returns, so the caller must save, stop or clear.
    static void Triangle(TMosvaneForm &form, GridPanel *panel)
    {
        form.MenuStartDigitizeClick();
        for (auto [fx, fy] : {std::pair{0.2, 0.2}, {0.8, 0.3}, {0.5, 0.8}})
            Release(form, panel, Qt::LeftButton, fx, fy);
    }

    // Kept apart from folder, which the form lists, so that the settings directory does not lie
    // among the grids.
    TempFolder settings_;
    TempFolder folder;
    QByteArray previous_;
};

} // namespace

TEST_F(GridOverlayTest, DigitisedVerticesComeOnlyFromTheLeftButtonAndUndoOneByOne)
{
    Grid("mag.grd");
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowGrids(form, {"mag.grd"});
    GridPanel *panel = form.DisplayedPanels().at(0);
    Triangle(form, panel);
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(form.Digitiser.Polygon(), nullptr);
    EXPECT_EQ(form.Digitiser.Polygon()->points.size(), 3u);
    EXPECT_GT(OverlayPixels(*panel->Grid()), 0) << "the polygon is drawn on the grid";
    // Panning with the right button while digitising adds nothing.
    Release(form, panel, Qt::RightButton, 0.6, 0.6);
    EXPECT_EQ(form.Digitiser.Polygon()->points.size(), 3u);
    // Three vertices were clicked, so the first two undos leave 2 and then 1. The undo after the
    // loop takes the last one, and the polygon itself goes with it: the pointer becomes null
    // instead of pointing to an empty polygon.
    for (size_t left : {2u, 1u}) {
        form.MenuUndoLastPointClick();
        ASSERT_NE(form.Digitiser.Polygon(), nullptr);
        EXPECT_EQ(form.Digitiser.Polygon()->points.size(), left);
    }
    form.MenuUndoLastPointClick();
    EXPECT_EQ(form.Digitiser.Polygon(), nullptr);
    form.MenuUndoLastPointClick(); // a fourth undo does nothing
    EXPECT_EQ(form.Digitiser.Polygon(), nullptr);
    EXPECT_EQ(OverlayPixels(*panel->Grid()), 0) << "undone vertices leave no trace";
    // Closing while digitising asks; "No" keeps the window.
    ui.ExpectQuestion("Still digitizing!", Answer::No);
    // No vertex is left at this point, so the question depends on digitising being switched on and
    // not on there being a polygon to lose. The answer has to be queued first because close()
    // handles the event before it returns.
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(ui.AllUsed());
    form.MenuClearDigitizeClick();
}

TEST_F(GridOverlayTest, TheSavedPolygonIsReadBackByOgrAndBecomesTheOverlay)
{
    Grid("mag.grd");
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    form.OpenGridFile(folder / "mag.grd");
    ShowGrids(form, {"mag.grd"});
    // Takes the place of asking for a projection: the form calls this hook and gets the coordinate
    // system at once. An empty optional would stand for a cancelled choice.
    form.ChooseOutputCoordSys = [] { return std::optional<std::string>(MgaZone53); };
    Triangle(form, form.DisplayedPanels().at(0));
    const std::string saved = folder / "Poly_Clip.tab";
    ui.ExpectDialog("save", saved);
    form.MenuStopDigitizeClick();
    // The name and folder the dialog was opened with, as opposed to the answer it was given. The
    // suggested folder is the grid's own, with a trailing slash.
    EXPECT_EQ(ui.LastFileDialog().fileName, "Poly_Clip.tab");
    EXPECT_EQ(ui.LastFileDialog().folder, folder.Path() + "/");
    // The saved table becomes the overlay in two places, the form's field and the stored setting,
    // and both must agree.
    EXPECT_EQ(form.OverlayFileName, saved);
    EXPECT_EQ(RegReadString("Overlay.FileName", "Mosvane"), saved);
    EXPECT_EQ(form.StatusText(3), "Saved MapInfo Table OK");
    EXPECT_EQ(form.Digitiser.Polygon(), nullptr);
    EXPECT_TRUE(form.Controls().MenuStopDigitize->isEnabled()) << "digitising goes on";
    EXPECT_GT(OverlayPixels(*form.DisplayedPanels().at(0)->Grid()), 0) << "shown at once as the overlay";
    EXPECT_TRUE(form.Controls().LoadinTabrixMenu->isEnabled());
    // Searching backwards from position 0 can match only at the start, so this asks whether a name
    // begins with ".polygon".
    for (const auto &entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".polygon", 0), std::string::npos)
            << "no scratch folder left behind";

    const QString ogrinfo = QStandardPaths::findExecutable(QStringLiteral("ogrinfo"));
    // The rest needs an outside program. Without it the test is reported as skipped, though the
    // checks above have already run.
    if (ogrinfo.isEmpty())
        GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    QProcess process;
    process.start(ogrinfo, {QStringLiteral("-ro"), QStringLiteral("-al"), ToUi(saved)});
    ASSERT_TRUE(process.waitForFinished(30000));
    const std::string out = process.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("Feature Count: 1"), std::string::npos) << out;
    EXPECT_NE(out.find("Line: String (20.0)"), std::string::npos) << out;
    EXPECT_NE(out.find("Length: Real"), std::string::npos) << out;
    EXPECT_NE(out.find("POLYGON (("), std::string::npos) << out;
    // The projection has to survive the trip through the file: the 135 in MgaZone53 must come back
    // as the central meridian of a Transverse Mercator system, not merely as text.
    EXPECT_NE(out.find("METHOD[\"Transverse Mercator\""), std::string::npos) << out;
    EXPECT_NE(out.find("Longitude of natural origin\",135"), std::string::npos) << out;
}

TEST_F(GridOverlayTest, ACancelledOrFailedSaveKeepsThePolygonAndTheOverlay)
{
    Grid("mag.grd");
    const std::string older = folder / "older.tab";
    SquareTable(older, 1100, 2100, 1200, 2200);
    // A plain file used as a parent folder makes the write fail whatever rights the user has; a
    // read-only folder would not stop an administrator.
    WriteBytes(folder / "afile", "a file where a folder should be");
    struct Case {
        const char *what;
        std::optional<std::string> saveAs;
        bool projectionChosen;
        const char *message; // part of the error shown, or empty
    } cases[] = {
        {"save dialog cancelled", std::nullopt, true, ""},
        {"projection cancelled", folder / "Poly_Clip.tab", false, ""},
        {"folder that cannot be written", folder / "afile/Poly_Clip.tab", true, "cannot be written to"},
    };
    // Each case has its own form and its own script, so a polygon or an error from one cannot
    // satisfy the checks of the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInteraction ui;
        TMosvaneForm form(nullptr, true);
        ShowGrids(form, {"mag.grd"});
        form.LoadOverlay(older);
        ASSERT_EQ(form.OverlayFileName, older);
        // The lambda holds c by reference, which is sound because the form that keeps it ends
        // within the same pass of the loop.
        form.ChooseOutputCoordSys = [&] {
            return c.projectionChosen ? std::optional<std::string>(MgaZone53) : std::nullopt;
        };
        Triangle(form, form.DisplayedPanels().at(0));
        // An empty optional here is the dialog being cancelled.
        ui.ExpectDialog("save", c.saveAs);
        EXPECT_FALSE(form.MenuSaveDigitizeClick());
        ASSERT_NE(form.Digitiser.Polygon(), nullptr) << "no polygon lost";
        EXPECT_EQ(form.Digitiser.Polygon()->points.size(), 3u);
        EXPECT_EQ(form.OverlayFileName, older) << "the overlay is set only after a verified write";
        EXPECT_FALSE(fs::exists(folder / "Poly_Clip.tab"));
        const std::vector<std::string> errors = ui.Texts("error");
        // An empty message means the user backed out, and that must be quiet. Only a write that
        // failed shows an error, and it must also say that the polygon is kept.
        if (*c.message) {
            ASSERT_FALSE(errors.empty());
            EXPECT_NE(errors.back().find(c.message), std::string::npos) << errors.back();
            EXPECT_NE(errors.back().find("The polygon is kept"), std::string::npos);
        } else {
            EXPECT_TRUE(errors.empty());
        }
        form.MenuClearDigitizeClick();
    }
}

// The open dialog offers the MapInfo tables beside the grids; a table chosen there becomes the overlay,
// as one dropped on the window does, and no grid is opened for it.
TEST_F(GridOverlayTest, OpenOffersTablesAndAChosenTableBecomesTheOverlay)
{
    Grid("mag.grd");
    const std::string table = folder / "squares.tab";
    SquareTable(table, 1000, 2000, 1100, 2100);
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowGrids(form, {"mag.grd"});
    ui.ExpectDialog("open", table);
    form.Open1Click();
    EXPECT_TRUE(ui.AllUsed());
    const std::string filter = ui.LastFileDialog().filter;
    EXPECT_NE(filter.find("MapInfo TAB (*.tab)"), std::string::npos) << filter;
    EXPECT_NE(filter.find("All Supported Files (*.grd *.ers *.tab)"), std::string::npos) << filter;
    EXPECT_EQ(form.OverlayFileName, table);
    // The table must not have been tried as a grid first, which would leave this text in the
    // status bar.
    EXPECT_EQ(form.StatusText(11).find("Not a grid file"), std::string::npos);
    ASSERT_EQ(form.DisplayedPanels().size(), 1u);
    EXPECT_EQ(form.DisplayedPanels()[0]->Grid()->FileParts.fileName, "mag.grd");
}

TEST_F(GridOverlayTest, TablesAreReadOnceAndDrawnFromMemoryUntilTheirFileChanges)
{
    Grid("a.grd");
    // This grid runs from 1100 to 1290 east and 2050 to 2240 north, so the tenement square from
    // (1050, 2050) to (1250, 2250) crosses both grids and each must show changed pixels.
    Grid("b.grd", 20, 20, 1100, 2050);
    const std::string tenements = folder / "tenements53.tab";
    SquareTable(tenements, 1050, 2050, 1250, 2250);
    const std::string overlay = folder / "overlay.tab";
    SquareTable(overlay, 1100, 2100, 1200, 2200);
    // Stored before the form is made and the grids are shown, so that the tenements are there at
    // the first drawing.
    RegWriteString("Tenement.FileName.Zone53", tenements, "Mosvane");
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowGrids(form, {"a.grd", "b.grd"});
    ASSERT_EQ(form.DisplayedPanels().size(), 2u);
    // Reads() is a running total, and the counts below build on it: 1 for the tenements, 2 once
    // the overlay is loaded, 3 after the overlay's file changes. The tenement file does not
    // change, so it adds nothing more.
    EXPECT_EQ(form.OverlayTables.Reads(), 1) << "one read of the tenements for both grids";
    for (GridPanel *panel : form.DisplayedPanels()) {
        EXPECT_TRUE(panel->TenementOverlay);
        EXPECT_GT(OverlayPixels(*panel->Grid()), 0);
    }
    form.LoadOverlay(overlay);
    EXPECT_EQ(form.OverlayTables.Reads(), 2);
    EXPECT_EQ(form.StatusText(12), "TAB: overlay.tab");
    // Redraws, with every picture made again, and loading the same file again read nothing.
    form.RecolourGrids();
    form.RecolourGrids();
    form.LoadOverlay(overlay);
    EXPECT_EQ(form.OverlayTables.Reads(), 2);
    // A table rewritten on disk is read again at the next drawing.
    SquareTable(overlay, 1000, 2000, 1300, 2250);
    // The rewrite can fall within the same tick of the file clock as the first write. Moving the
    // time on by five seconds makes the change certain to be seen.
    fs::last_write_time(overlay, fs::last_write_time(overlay) + std::chrono::seconds(5));
    form.RecolourGrids();
    EXPECT_EQ(form.OverlayTables.Reads(), 3);
    // Without tenements shown, no grid marks the main window's cursor.
    form.Controls().MenuTenementShowHide->setChecked(false);
    // Setting a QAction's check mark from code does not send its triggered signal, so the handler
    // is called by hand after it.
    form.MenuTenementShowHideClick();
    for (GridPanel *panel : form.DisplayedPanels())
        EXPECT_FALSE(panel->TenementOverlay);
    // Clearing forgets the overlay at the next drawing.
    form.MenuOverlayClearClick();
    form.RedrawGrids(false);
    EXPECT_TRUE(form.OverlayFileName.empty());
    // Zero is possible only because the tenements were hidden above; they would otherwise still be
    // drawn on this grid.
    EXPECT_EQ(OverlayPixels(*form.DisplayedPanels().at(0)->Grid()), 0);
}

TEST_F(GridOverlayTest, AFileThatIsNoVectorTableIsRefusedAndTheOverlayKept)
{
    Grid("mag.grd");
    const std::string good = folder / "good.tab";
    SquareTable(good, 1100, 2100, 1200, 2200);
    WriteBytes(folder / "text.tab", "East,North\n1,2\n");
    // A table whose header is well formed but which describes a registered picture: it has the
    // right extension and still no features to draw. The other file fails earlier, being no table
    // at all.
    WriteBytes(folder / "raster.tab",
               "!table\n!version 300\n!charset WindowsLatin1\n\nDefinition Table\n  File \"none.png\"\n"
               "  Type \"RASTER\"\n  (0,0) (0,0) Label \"Pt 1\",\n  (1,0) (1,0) Label \"Pt 2\",\n"
               "  (0,1) (0,1) Label \"Pt 3\"\n");
    for (const char *name : {"text.tab", "raster.tab"}) {
        SCOPED_TRACE(name);
        ScriptedInteraction ui;
        TMosvaneForm form(nullptr, true);
        ShowGrids(form, {"mag.grd"});
        form.LoadOverlay(good);
        // Forgets what was recorded while the good table loaded, so an error found below comes
        // from the bad one.
        ui.Clear();
        form.LoadOverlay(folder / name);
        EXPECT_EQ(form.OverlayFileName, good);
        EXPECT_EQ(RegReadString("Overlay.FileName", "Mosvane"), good);
        ASSERT_FALSE(ui.Texts("error").empty());
        EXPECT_NE(ui.Texts("error").back().find(name), std::string::npos) << ui.Texts("error").back();
    }
}

TEST_F(GridOverlayTest, TheOverlayOpensInTheTableViewerOnlyOnceChosen)
{
    Grid("mag.grd");
    const std::string overlay = folder / "overlay.tab";
    SquareTable(overlay, 1100, 2100, 1200, 2200);
    ScriptedInteraction ui;
    RecordingShell shell;
    TMosvaneForm form(nullptr, true);
    ShowGrids(form, {"mag.grd"});
    // Nothing has been chosen yet, so the click must end in a message and start neither a program
    // nor a link.
    form.LoadinTabrixMenuClick();
    EXPECT_TRUE(ui.Saw("Select a MapInfo TAB file first! ERR 05"));
    EXPECT_TRUE(shell.started.empty() && shell.urls.empty());
    // A table and a grid dropped together: the table must become the overlay even though a grid
    // comes with it.
    form.DropFiles({overlay, folder / "mag.grd"});
    EXPECT_EQ(form.OverlayFileName, overlay);
    form.LoadinTabrixMenuClick();
    // Either way of opening counts, a program started with the table as its last argument or a
    // link that holds its name. The emptiness tests come first because back() on an empty list is
    // undefined.
    const bool asked = (!shell.started.empty() && shell.started.back().arguments.back() == overlay) ||
                       (!shell.urls.empty() && shell.urls.back().find("overlay.tab") != std::string::npos);
    EXPECT_TRUE(asked);
}

TEST_F(GridOverlayTest, AProfileSamplesEveryGridAlongTheSameWorldLine)
{
    Grid("a.grd");
    // Covers 1200 to 1390 east and 2100 to 2190 north. Row 15 of the first grid lies at 2140 or
    // 2150 north, whichever edge rows are counted from, so the line drawn below crosses this grid
    // too.
    Grid("b.grd", 20, 10, 1200, 2100); // another extent, inside the first
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowGrids(form, {"a.grd", "b.grd"});
    form.Controls().MenuDrawProfile->setChecked(true);
    form.MenuDrawProfileClick();
    ASSERT_TRUE(form.ProfileShowing());
    GridPanel *first = form.DisplayedPanels().at(0);
    GridDataDB &grid = *first->Grid();
    // Along a row of the ramp from west to east: one column further, one step of value, every 10 m.
    const int y = grid.RowToPixel(15);
    form.ImageMouseDown(first, Qt::LeftButton, grid.ColumnToPixel(2), y);
    form.ImageMouseUp(first, Qt::LeftButton, grid.ColumnToPixel(37), y);
    ASSERT_NE(form.ProfileLine.Line(), nullptr);
    TMultiProfileForm &window = *form.ProfileWindow();
    ASSERT_EQ(window.Charts().size(), 2u);
    for (QCustomPlot *chart : window.Charts())
        EXPECT_EQ(chart->height(), window.Panel1()->height() / 2);
    const ProfilePoints &a = grid.Profile->points;
    // Columns 2 to 37 are 36 cells; asking for 30 leaves room for how the ends are rounded to
    // pixels.
    ASSERT_GE(a.size(), 30u);
    // A cell holds c + 100 r and there are fewer than 100 columns, so the remainder is the column:
    // 1502 gives 2.
    const auto column = [](float value) { return std::fmod(value, 100.0f); };
    for (size_t i = 1; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].distance - a[i - 1].distance, 10.0, 1e-3);
        EXPECT_NEAR(column(a[i].value) - column(a[i - 1].value), 1.0, 1e-3);
        EXPECT_NEAR(a[i].north, a[0].north, 1e-3);
    }
    // Checks the whole line as well as each step, so small errors cannot add up unseen: 350 m
    // along must be 35 columns.
    EXPECT_NEAR(column(a.back().value) - column(a.front().value), a.back().distance / 10.0f, 1e-3);
    // The other grid is sampled where the line crosses it, at the same world places.
    const GridDataDB &other = *form.DisplayedPanels().at(1)->Grid();
    ASSERT_TRUE(other.Profile);
    ASSERT_FALSE(other.Profile->points.empty());
    // The second grid starts at 1200 east while the line starts near 1020, so it must have fewer
    // samples than the first.
    EXPECT_LT(other.Profile->points.size(), a.size());
    EXPECT_NEAR(other.Profile->points.front().north, a.front().north, 1e-3);
    // Half a 10 m cell of slack, for a sample near the edge of the first column.
    EXPECT_GE(other.Profile->points.front().east, 1200.0f - 5.0f);
    EXPECT_EQ(window.Charts()[1]->graph(0)->dataCount(), static_cast<int>(other.Profile->points.size()));

    // A release off the grid leaves the line and the charts as they were.
    const VECTOR before = *form.ProfileLine.Line();
    form.ImageMouseDown(first, Qt::LeftButton, grid.ColumnToPixel(5), grid.RowToPixel(5));
    // Forty pixels beyond the right edge of the picture, after a press that was inside it.
    form.ImageMouseUp(first, Qt::LeftButton, grid.ImageWidth + 40, grid.RowToPixel(5));
    const VECTOR &after = *form.ProfileLine.Line();
    EXPECT_EQ(std::tie(after.x1, after.y1, after.x2, after.y2),
              std::tie(before.x1, before.y1, before.x2, before.y2));
    EXPECT_DOUBLE_EQ(after.length, before.length);
    EXPECT_EQ(window.Charts().size(), 2u);
    EXPECT_NE(form.StatusText(3).find("Profile not drawn"), std::string::npos);
}

// The folder and the end of the name come from the grid's path, and the label only goes in front.
// Every separator or reserved character in the label becomes one underscore, so "../../etc/x"
// turns into ".._.._etc_x" and stays in the grid's folder. Runs are not merged: ">|" gives two
// underscores, and the joining one makes three. An empty label leaves just the joining underscore.
TEST(GridProfileNames, TheTypedLabelMakesOneFileBesideTheGrid)
{
    struct Case {
        std::string label, grid, expected;
    } cases[] = {
        {"L1020", "/data/mag.grd", "/data/L1020_mag.grd_profile.csv"},
        {"../../etc/x", "/data/mag.grd", "/data/.._.._etc_x_mag.grd_profile.csv"},
        {"a\\b:c*d?\"e<f>|", "/data/mag.grd", "/data/a_b_c_d__e_f___mag.grd_profile.csv"},
        {"", "/data/sub/tmi.GRD", "/data/sub/_tmi.GRD_profile.csv"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProfileCsvName(c.label, c.grid), c.expected) << c.label;
}

TEST_F(GridOverlayTest, SavedProfilesGoBesideEachGridUnderTheTypedLabel)
{
    Grid("mag.grd");
    Grid("tmi.grd");
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowGrids(form, {"mag.grd", "tmi.grd"});
    // Hidden window: nothing asked, nothing saved.
    form.MenuSaveProfilesClick();
    form.Controls().MenuDrawProfile->setChecked(true);
    form.MenuDrawProfileClick();
    GridPanel *first = form.DisplayedPanels().at(0);
    // A slanting line across the middle of the picture, from a tenth to nine tenths of the width.
    // Both grids have the same extent, so both get samples to save.
    form.ImageMouseDown(first, Qt::LeftButton, first->Grid()->ImageWidth / 10,
                        first->Grid()->ImageHeight / 2);
    form.ImageMouseUp(first, Qt::LeftButton, first->Grid()->ImageWidth * 9 / 10,
                      first->Grid()->ImageHeight / 3);
    // One label is asked for and serves both grids. Its slash would name a folder that does not
    // exist, so the files found below must be called L1020_x_ and so on.
    ui.ExpectDialog("input", std::string("L1020/x"));
    form.MenuSaveProfilesClick();
    EXPECT_TRUE(ui.AllUsed());
    for (const char *grid : {"mag.grd", "tmi.grd"}) {
        const std::string name = folder / (std::string("L1020_x_") + grid + "_profile.csv");
        ASSERT_TRUE(fs::exists(name)) << name;
        std::ifstream in(name);
        std::string header;
        std::getline(in, header);
        // Only the first three columns are fixed here; position 0 means that the header starts
        // with them.
        EXPECT_EQ(header.rfind("East,North,Dist,", 0), 0u) << header;
    }
    EXPECT_TRUE(ui.Texts("error").empty());
}
