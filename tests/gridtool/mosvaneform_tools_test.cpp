// The grid tool window's grid tools, headless: outputs beside the grids, the difference of two grids,
// the ternary picture, clipping by an overlay's polygons, station files and the details view.

#include "grids/griddatadb.h"
#include "grids/gridpainting.h"
#include "gridtool/griddetailspage.h"
#include "gridtool/gridpanel.h"
#include "gridtool/mosvaneform.h"
#include "gridtool/mosvaneform_controls.h"
#include "gridtool/mosvaneoptionspage.h"
#include "platform/uitext.h"
#include "tests/grids/polygontables.h"
#include "tests/support/ermappergrid.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace fs = std::filesystem;

namespace {

class GridToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = qgetenv("KORVEL_SETTINGS_DIR");
        qputenv("KORVEL_SETTINGS_DIR", QByteArray::fromStdString(settings_.Path()));
        fs::create_directories(dir);
    }
    void TearDown() override { qputenv("KORVEL_SETTINGS_DIR", previous_); }

    // A grid of 20 x 10 cells of 10 m from (1000, 2000) whose cell (c, r) holds c + 100 r + offset.
    std::string Grid(const std::string &name, int columns = 20, int rows = 10, float offset = 0)
    {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(WriteGeosoftGrid(path, columns, rows, 1000, 2000, 10,
                                     [&](int c, int r) { return c + 100.0f * r + offset; }));
        return path;
    }

    // The window on the folder with the named items selected.
    void ShowWith(TMosvaneForm &form, const std::vector<std::string> &names)
    {
        form.setWindowState(Qt::WindowNoState);
        form.resize(1170, 780);
        form.show();
        QCoreApplication::processEvents();
        form.SetFolder(dir);
        for (const std::string &name : names) {
            const QList<QListWidgetItem *> found =
                form.FileListBox1()->findItems(ToUi(name), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name;
            found.first()->setSelected(true);
        }
        form.ChooseOutputCoordSys = [] {
            return std::optional<std::string>("CoordSys NonEarth Units \"m\"");
        };
    }

    static std::vector<std::string> SelectedNames(const TMosvaneForm &form)
    {
        std::vector<std::string> names;
        for (QListWidgetItem *item : form.FileListBox1()->selectedItems())
            names.push_back(FromUi(item->text()));
        std::sort(names.begin(), names.end());
        return names;
    }

    // The three tools that write a grid per selected grid, each with its outputs for mag.grd and
    // rad.grd, its overwrite question and the status it gives when all went well. Clip cuts to a
    // square overlay written here.
    struct OutputTool {
        const char *name;
        std::function<void(TMosvaneForm &)> run;
        const char *magOutput, *radOutput, *question, *done;
    };
    std::vector<OutputTool> OutputTools()
    {
        gridtest::WriteMif(overlay, {gridtest::Region{{gridtest::Box(1005, 2005, 1035, 2035)}, "A", 1}});
        return {
            {"clip",
             [this](TMosvaneForm &form) {
                 form.Controls().MenuUseAutoClipNames->setChecked(false);
                 form.OverlayFileName = overlay;
                 form.Clip1Click(0);
             },
             "mag_CLIP.grd", "rad_CLIP.grd", "Output Clipped file Exists!", "Clip Completed"},
            {"shift origin", [](TMosvaneForm &form) { form.ShiftGridOrigin1Click(); },
             "mag.grd_ORI_MOVED.grd", "rad.grd_ORI_MOVED.grd", "Output file Exists!", "Output Completed"},
            {"trim",
             [](TMosvaneForm &form) {
                 form.Options()->EditTrimMargin()->setText(QStringLiteral("3"));
                 form.MenuTrimLeftRightCells1Click();
             },
             "mag_LRTrim_3.grd", "rad_LRTrim_3.grd", "Output file Exists!", "Output Completed"},
        };
    }

    TempFolder settings_;
    TempFolder root;
    const std::string dir = root / "area4_tvh";
    const std::string overlay = root / "square.mif";
    QByteArray previous_;
};

} // namespace

TEST_F(GridToolsTest, DifferenceTakesTheFirstTwoSelectedAndRefusesUnlikeGrids)
{
    for (int k = 1; k <= 7; ++k)
        Grid("g" + std::to_string(k) + ".grd", 20, 10, static_cast<float>(k));
    Grid("narrow.grd", 19, 10);
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowWith(form, {"g2.grd", "g5.grd", "g7.grd"});
    EXPECT_TRUE(form.Controls().MenuDifference->isEnabled());
    ui.ExpectDialog("save", dir + "/diff.grd");
    form.MenuDifferenceClick();
    GridDataDB diff(dir + "/diff.grd", true);
    ASSERT_TRUE(diff.Loaded);
    EXPECT_EQ(diff.GetCell(3, 4), 2.0f - 5.0f) << "g2 minus g5, g7 left out";
    EXPECT_EQ(SelectedNames(form), (std::vector<std::string>{"diff.grd", "g2.grd", "g5.grd"}));
    // g2 is shown from its file again, not as the difference.
    form.FileListBox1()->clearSelection();
    form.FileListBox1()->findItems(QStringLiteral("g2.grd"), Qt::MatchExactly).first()->setSelected(true);
    ASSERT_EQ(form.DisplayedPanels().size(), 1u);
    EXPECT_EQ(form.DisplayedPanels()[0]->Grid()->GetCell(3, 4), 403.0f + 2.0f);

    // Unlike grids: the message, no save dialog, nothing written.
    form.FileListBox1()->clearSelection();
    for (const char *name : {"g1.grd", "narrow.grd"})
        form.FileListBox1()->findItems(QLatin1String(name), Qt::MatchExactly).first()->setSelected(true);
    const auto before = std::distance(fs::directory_iterator(dir), fs::directory_iterator{});
    form.MenuDifferenceClick();
    EXPECT_TRUE(ui.Saw("Grids are NOT equal dimension!"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), before);
    EXPECT_TRUE(ui.AllUsed());
}

TEST_F(GridToolsTest, ClipKeepsCellsInsideEitherOfTwoDisjointSquares)
{
    const std::string mag = Grid("mag.grd");
    // Two squares apart: columns 1-3 of rows 1-3 and columns 10-12 of rows 5-7.
    const std::string table = root / "squares.mif";
    gridtest::WriteMif(table, {gridtest::Region{{gridtest::Box(1005, 2005, 1035, 2035)}, "A", 1},
                               gridtest::Region{{gridtest::Box(1095, 2045, 1125, 2075)}, "B", 2}});
    const auto insideSquare = [](int c, int r) {
        return (c >= 1 && c <= 3 && r >= 1 && r <= 3) || (c >= 10 && c <= 12 && r >= 5 && r <= 7);
    };
    struct Case {
        int tag;
        bool autoNames;
        const char *output;
        bool keepInside;
    };
    for (const Case &c : {Case{0, true, "mag4_tvhC.grd", true}, Case{1, false, "mag_CLIP.grd", false}}) {
        ScriptedInteraction ui;
        TMosvaneForm form(nullptr, true);
        ShowWith(form, {"mag.grd"});
        form.Controls().MenuUseAutoClipNames->setChecked(c.autoNames);
        form.OverlayFileName = table;
        form.Clip1Click(c.tag);
        GridDataDB clipped(dir + "/" + c.output, true);
        ASSERT_TRUE(clipped.Loaded) << c.output;
        int kept = 0;
        for (int r = 0; r < 10; ++r)
            for (int col = 0; col < 20; ++col) {
                const bool valid = clipped.IsValid(clipped.GetCell(col, r));
                kept += valid ? 1 : 0;
                EXPECT_EQ(valid, insideSquare(col, r) == c.keepInside) << c.output << " " << col << "," << r;
            }
        EXPECT_EQ(kept, c.keepInside ? 18 : 200 - 18);
        EXPECT_EQ(form.StatusText(4), "Clip Completed");
        EXPECT_TRUE(ui.AllUsed());
    }
    GridDataDB original(mag, true);
    EXPECT_EQ(original.GetCell(0, 0), 0.0f) << "the grid's own file is never clipped";

    // The output exists: asked first, and Cancel leaves it as it was.
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowWith(form, {"mag.grd"});
    form.OverlayFileName = table;
    const auto stamp = fs::last_write_time(dir + "/mag4_tvhC.grd");
    ui.ExpectQuestion("Output Clipped file Exists!", Answer::Cancel);
    form.Clip1Click(0);
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(fs::last_write_time(dir + "/mag4_tvhC.grd"), stamp);

    // Without an overlay, or with one that is gone, nothing is clipped.
    form.OverlayFileName.clear();
    form.Clip1Click(0);
    EXPECT_TRUE(ui.Saw("Select a MapInfo TAB file first! - ERR 01"));
    form.OverlayFileName = root / "gone.tab";
    form.Clip1Click(1);
    EXPECT_TRUE(ui.Saw("Overlay MapInfo TAB file name is invalid!"));
}

// The tool's pictures after "Clip" and "Clip Inside" show the cells they emptied as empty, as the
// read-out does; the grid shown is drawn from its clipped cells, not read again.
TEST_F(GridToolsTest, ClippedCellsAreDrawnEmpty)
{
    Grid("mag.grd");
    const std::string table = root / "squares.mif";
    gridtest::WriteMif(table, {gridtest::Region{{gridtest::Box(1005, 2005, 1035, 2035)}, "A", 1},
                               gridtest::Region{{gridtest::Box(1095, 2045, 1125, 2075)}, "B", 2}});
    const auto insideSquare = [](int c, int r) {
        return (c >= 1 && c <= 3 && r >= 1 && r <= 3) || (c >= 10 && c <= 12 && r >= 5 && r <= 7);
    };
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowWith(form, {"mag.grd"});
    form.Controls().MenuUseAutoClipNames->setChecked(false);
    form.OverlayFileName = table;
    ASSERT_EQ(form.DisplayedPanels().size(), 1u);
    GridPanel *panel = form.DisplayedPanels()[0];
    // The painted colour and the read-out in the middle of each cell's block of pixels.
    const auto expectDrawn = [&](const std::function<bool(int, int)> &empty) {
        const GridDataDB &grid = *panel->Grid();
        const QImage shot = panel->grab().toImage();
        const int bw = grid.ImageWidth / 20, bh = grid.ImageHeight / 10;
        int drawn = 0, read = 0;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 20; ++c) {
                const int x = grid.ColumnToPixel(c) + bw / 2, y = grid.RowToPixel(r) - bh / 2;
                const bool white = shot.pixel(grid.ImageLeft + x, grid.ImageTop + y) == White;
                drawn += white != empty(c, r) ? 1 : 0;
                form.ImageMouseMove(panel, x, y);
                read += (form.StatusText(2) == "Val: NULL") != empty(c, r) ? 1 : 0;
            }
        EXPECT_EQ(drawn, 0) << "cells drawn otherwise than they are";
        EXPECT_EQ(read, 0) << "cells read out otherwise than they are";
    };
    expectDrawn([](int, int) { return false; });
    form.Clip1Click(0);
    EXPECT_EQ(form.StatusText(4), "Clip Completed");
    expectDrawn([&](int c, int r) { return !insideSquare(c, r); });
    // A second clip, inside the same squares, empties what the first one kept.
    ui.ExpectQuestion("Output Clipped file Exists!", Answer::Ok);
    form.Clip1Click(1);
    expectDrawn([](int, int) { return true; });
    // Drawn anew from the cells held, as a double click does: still empty.
    form.FileListBox1DblClick();
    expectDrawn([](int, int) { return true; });
    EXPECT_TRUE(ui.AllUsed());
}

// Every grid the tool writes from an ER Mapper grid leaves its empty cells empty (the Geosoft dummy),
// and the tool reads them as empty when it shows the output.
TEST_F(GridToolsTest, ErMapperNullsStayEmptyInEveryGridTheToolWrites)
{
    // 20 x 10 cells of 10 m on the same cells as Grid(), rows from the north; a stripe of them empty.
    constexpr float Null = -999999.0f;
    const auto empty = [](int c, int r) { return (c + r) % 3 == 0; };
    const auto value = [&](int c, int r) { return empty(c, r) ? Null : static_cast<float>(c + 100 * r); };
    const std::string table = root / "square.mif";
    gridtest::WriteMif(table, {gridtest::Region{{gridtest::Box(1015, 2015, 1085, 2065)}, "A", 1}});
    // The cell (c, r from the north) as written: its value, or none.
    struct Tool {
        const char *name;
        std::function<void(TMosvaneForm &, ScriptedInteraction &)> run;
        const char *output;
        std::function<std::optional<float>(int c, int r)> want;
    };
    const auto kept = [&](int c, int r) { return empty(c, r) ? std::nullopt : std::optional(value(c, r)); };
    const Tool tools[] = {
        {"save grid",
         [&](TMosvaneForm &form, ScriptedInteraction &ui) {
             ui.ExpectDialog("save", dir + "/saved.grd");
             form.MenuSaveGridClick();
         },
         "saved.grd", kept},
        {"difference",
         [&](TMosvaneForm &form, ScriptedInteraction &ui) {
             form.FileListBox1()
                 ->findItems(QStringLiteral("other.grd"), Qt::MatchExactly)
                 .first()
                 ->setSelected(true);
             ui.ExpectDialog("save", dir + "/diff.grd");
             form.MenuDifferenceClick();
         },
         "diff.grd",
         [&](int c, int r) {
             // other.grd holds c + 100 r' + 1 with r' counted from the south.
             return empty(c, r) ? std::nullopt : std::optional(value(c, r) - (c + 100.0f * (9 - r) + 1));
         }},
        {"clip",
         [&](TMosvaneForm &form, ScriptedInteraction &) {
             form.OverlayFileName = table;
             form.Clip1Click(0);
         },
         "mag_CLIP.grd",
         [&](int c, int r) { return c >= 2 && c <= 8 && r >= 3 && r <= 7 ? kept(c, r) : std::nullopt; }},
        {"shift origin", [](TMosvaneForm &form, ScriptedInteraction &) { form.ShiftGridOrigin1Click(); },
         "mag.ers_ORI_MOVED.grd", kept},
        {"trim",
         [](TMosvaneForm &form, ScriptedInteraction &) {
             form.Options()->EditTrimMargin()->setText(QStringLiteral("2"));
             form.MenuTrimLeftRightCells1Click();
         },
         "mag_LRTrim_2.grd", [&](int c, int r) { return c >= 2 && c < 18 ? kept(c, r) : std::nullopt; }},
    };
    for (const Tool &t : tools) {
        SCOPED_TRACE(t.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(WriteErMapperGrid(dir + "/mag.ers", 20, 10, 995, 2095, 10, Null, value));
        Grid("other.grd", 20, 10, 1);
        ScriptedInteraction ui;
        TMosvaneForm form(nullptr, true);
        ShowWith(form, {"mag.ers"});
        form.Controls().MenuUseAutoClipNames->setChecked(false);
        t.run(form, ui);
        EXPECT_TRUE(ui.AllUsed());
        EXPECT_TRUE(ui.Texts("error").empty());
        // The output holds its rows from the south.
        GridDataDB out(dir + "/" + t.output, true);
        ASSERT_TRUE(out.Loaded) << t.output;
        int wrong = 0;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 20; ++c) {
                const float v = out.GetCell(c, 9 - r);
                const std::optional<float> w = t.want(c, r);
                wrong += out.IsValid(v) != w.has_value() || (w && v != *w) ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0) << "cells of " << t.output << " otherwise than the source gives";
        // Shown by the tool, the output reads empty over the north-west cell, which the source left empty.
        form.ApplyMask(form.Mask);
        form.FileListBox1()->clearSelection();
        form.FileListBox1()->findItems(QLatin1String(t.output), Qt::MatchExactly).first()->setSelected(true);
        ASSERT_EQ(form.DisplayedPanels().size(), 1u);
        form.ImageMouseMove(form.DisplayedPanels()[0], 1, 1);
        EXPECT_EQ(form.StatusText(2), "Val: NULL");
    }
}

// A grid that cannot be written is told with its file and reason, and the status never calls the tool
// complete; the outputs that were written are there, and clipped grids join the file list.
TEST_F(GridToolsTest, FailedWritesAreToldAndNeverReportedComplete)
{
    for (const OutputTool &t : OutputTools()) {
        SCOPED_TRACE(t.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Grid("mag.grd");
        Grid("rad.grd");
        // A folder where mag's output would go: the grid cannot be written there.
        fs::create_directory(dir + "/" + t.magOutput);
        ScriptedInteraction ui;
        ui.ExpectQuestion(t.question, Answer::Ok);
        TMosvaneForm form(nullptr, true);
        ShowWith(form, {"mag.grd", "rad.grd"});
        t.run(form);
        EXPECT_TRUE(ui.AllUsed());
        ASSERT_EQ(ui.Texts("error").size(), 1u);
        EXPECT_NE(ui.Texts("error")[0].find(dir + "/" + t.magOutput), std::string::npos)
            << ui.Texts("error")[0];
        EXPECT_NE(form.StatusText(4), t.done);
        EXPECT_NE(form.StatusText(4).find(t.magOutput), std::string::npos) << form.StatusText(4);
        EXPECT_EQ(form.StatusText(4).find(t.radOutput), std::string::npos) << form.StatusText(4);
        EXPECT_TRUE(GridDataDB(dir + "/" + t.radOutput, true).Loaded);
        if (std::string(t.name) == "clip") {
            EXPECT_EQ(form.FileListBox1()->findItems(ToUi(t.radOutput), Qt::MatchExactly).size(), 1)
                << "the clipped grid is listed";
            EXPECT_EQ(SelectedNames(form), (std::vector<std::string>{"mag.grd", "rad.grd"}));
        }
    }
}

// Cancel on every overwrite question writes nothing: the files stay as they were and the status says
// so, never that the tool completed.
TEST_F(GridToolsTest, OverwritesAllCancelledAreToldAsNothingWritten)
{
    for (const OutputTool &t : OutputTools()) {
        const std::vector<std::string> outputs{t.magOutput, t.radOutput};
        SCOPED_TRACE(t.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Grid("mag.grd");
        Grid("rad.grd");
        for (const std::string &output : outputs)
            WriteBytes(dir + "/" + output, "kept");
        ScriptedInteraction ui;
        for (const std::string &output : outputs)
            ui.ExpectQuestion(std::string(t.question) + "\r\n" + dir + "/" + output, Answer::Cancel);
        TMosvaneForm form(nullptr, true);
        ShowWith(form, {"mag.grd", "rad.grd"});
        t.run(form);
        EXPECT_TRUE(ui.AllUsed());
        EXPECT_TRUE(ui.Texts("error").empty());
        for (const std::string &output : outputs)
            EXPECT_EQ(ReadBytes(dir + "/" + output), "kept") << output;
        const std::string status = form.StatusText(4);
        EXPECT_NE(status, t.done);
        EXPECT_NE(status.find("nothing written"), std::string::npos) << status;
        EXPECT_EQ(ui.Texts("status"), std::vector<std::string>{status});
        if (std::string(t.name) == "clip") {
            for (GridPanel *panel : form.DisplayedPanels())
                EXPECT_TRUE(panel->Grid()->IsValid(panel->Grid()->GetCell(19, 5)))
                    << "the shown grid is not clipped";
        }
    }
}

// The saved picture has the grid's own size, each cell zoom x zoom pixels, however small the screen;
// the picture on screen stays at the screen's size.
TEST_F(GridToolsTest, SavedImagesHaveTheGridsOwnSize)
{
    struct Size {
        const char *name;
        int columns, rows;
        QSize saved;
    };
    const Size sizes[] = {
        {"wide.grd", 1200, 30, QSize(1200, 30)},  // zoom 1, wider than the screen
        {"tall.grd", 300, 900, QSize(600, 1800)}, // zoom 2, taller than the screen
        {"small.grd", 150, 10, QSize(600, 40)},   // zoom 4, fits
    };
    std::vector<std::string> names;
    for (const Size &k : sizes) {
        Grid(k.name, k.columns, k.rows);
        names.push_back(k.name);
    }
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowWith(form, names);
    ASSERT_EQ(form.DisplayedPanels().size(), 3u);
    form.Save1Click();
    EXPECT_TRUE(ui.Texts("error").empty());
    for (const Size &k : sizes) {
        SCOPED_TRACE(k.name);
        const std::string base = dir + "/" + AFile(k.name, "").baseName;
        const QImage saved(ToUi(base + "_L.bmp"));
        EXPECT_EQ(saved.size(), k.saved);
        // One pixel is a cell (or a zoom-th of one): the world file says so.
        std::ifstream world(base + "_L.bpw");
        double pixel = 0;
        world >> pixel;
        EXPECT_NEAR(pixel, 10.0 * k.columns / k.saved.width(), 1e-6);
    }
    for (GridPanel *panel : form.DisplayedPanels()) {
        const GridDataDB &grid = *panel->Grid();
        EXPECT_LE(grid.Image.width(), grid.DisplayLimit.width());
        EXPECT_LE(grid.Image.height(), grid.DisplayLimit.height());
        EXPECT_EQ(grid.Image.size(), grid.RenderSize());
    }
}

TEST_F(GridToolsTest, OutputsAreWrittenBesideTheGridsAndTheShownGridKeepsItsOrigin)
{
    Grid("mag.grd");
    Grid("rad.grd");
    const std::string cwd = fs::current_path().string();
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowWith(form, {"mag.grd", "rad.grd"});
    ASSERT_EQ(form.DisplayedPanels().size(), 2u);
    form.Controls().CheckBoxInverseColour->click();
    form.Controls().CheckBoxGreyScale->click();
    form.Save1Click();
    for (const char *name : {"mag_L_grey_inv.bmp", "mag_L_grey_inv.tab", "rad_L_grey_inv.bmp"})
        EXPECT_TRUE(fs::exists(dir + "/" + name)) << name;

    form.Options()->EditShiftOrigin()->setText(QStringLiteral("40"));
    form.ShiftGridOrigin1Click();
    // Again: asked before each copy is replaced; the replaced one still lies the offset north, not twice.
    const std::string radCopy = ReadBytes(dir + "/rad.grd_ORI_MOVED.grd");
    ui.ExpectQuestion("mag.grd_ORI_MOVED.grd", Answer::Ok);
    ui.ExpectQuestion("rad.grd_ORI_MOVED.grd", Answer::Cancel);
    form.ShiftGridOrigin1Click();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(form.StatusText(4), "Output Completed");
    GridDataDB moved(dir + "/mag.grd_ORI_MOVED.grd", true);
    EXPECT_EQ(moved.YOrigin, 2040.0);
    EXPECT_EQ(ReadBytes(dir + "/rad.grd_ORI_MOVED.grd"), radCopy);
    for (GridPanel *panel : form.DisplayedPanels())
        EXPECT_EQ(panel->Grid()->YOrigin, 2000.0);

    form.Options()->EditTrimMargin()->setText(QStringLiteral("3"));
    form.MenuTrimLeftRightCells1Click();
    EXPECT_TRUE(fs::exists(dir + "/mag_LRTrim_3.grd"));
    EXPECT_TRUE(fs::exists(dir + "/rad_LRTrim_3.grd"));
    form.Options()->EditTrimMargin()->setText(QStringLiteral("none"));
    form.MenuTrimLeftRightCells1Click();

    ui.ExpectQuestion("Output TAB file Exists!", Answer::Cancel);
    WriteBytes(dir + "/mag.tab", "kept");
    form.SaveMapInfoTAB1Click();
    EXPECT_EQ(ReadBytes(dir + "/mag.tab"), "kept");
    EXPECT_TRUE(fs::exists(dir + "/rad.tab"));
    form.SaveGridsasXYZ1Click();
    EXPECT_TRUE(fs::exists(dir + "/mag.grd.xyz"));
    for (const auto &entry : fs::directory_iterator(cwd))
        EXPECT_EQ(entry.path().string().find("_ORI_MOVED"), std::string::npos)
            << "nothing in the current folder";
    EXPECT_TRUE(ui.AllUsed());
}

TEST_F(GridToolsTest, DetailsShowAndHideWithTheSameTextAndTheTernaryPictureJoinsTheList)
{
    Grid("a.grd");
    Grid("b.grd", 20, 10, 5);
    Grid("c.grd", 20, 10, 9);
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowWith(form, {"a.grd", "b.grd", "c.grd"});
    form.ViewDetails1Click();
    ASSERT_TRUE(form.Details()->isVisible());
    EXPECT_EQ(form.Controls().ViewDetails1->text(), QStringLiteral("Hide Details"));
    const std::string first = form.Details()->Text(0);
    EXPECT_EQ(first.rfind("GRID DETAILS - DOUBLE CLICK TO HIDE", 0), 0u);
    for (const char *name : {"a.grd", "b.grd", "c.grd"})
        EXPECT_NE(first.find(name), std::string::npos);
    form.ViewDetails1Click();
    EXPECT_FALSE(form.Details()->isVisible());
    EXPECT_EQ(form.Controls().ViewDetails1->text(), QStringLiteral("&View Details"));
    form.ViewDetails1Click();
    EXPECT_EQ(form.Details()->Text(0), first);
    form.FormMouseWheel(120, Qt::ControlModifier);
    EXPECT_EQ(form.Details()->FontSize(), 9);
    form.DetailsMemoDblClick();
    EXPECT_FALSE(form.Details()->isVisible());

    form.MenuTernaryClick();
    const int last = form.FileListBox1()->count() - 1;
    ASSERT_EQ(form.FileListBox1()->item(last)->text(), QStringLiteral("[TERNARY]"));
    EXPECT_FALSE(form.FileListBox1()->item(last)->isSelected());
    form.FileListBox1()->item(last)->setSelected(true);
    EXPECT_EQ(form.DisplayedPanels().size(), 4u) << "the picture shows without a file";
    EXPECT_TRUE(form.RefusedGrids.empty());
    form.RecolourGrids();
    EXPECT_EQ(form.DisplayedPanels().size(), 4u);
}

TEST_F(GridToolsTest, StationFilesAskFourQuestionsAndStopAtABadAnswer)
{
    Grid("mag.grd");
    const std::string table = root / "block.mif";
    gridtest::WriteMif(table, {gridtest::Region{{gridtest::Box(1015, 2005, 1045, 2095)}, "A", 1}});
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, true);
    ShowWith(form, {"mag.grd"});
    form.OverlayFileName = table;
    ui.ExpectDialog("input", "ns");
    ui.ExpectDialog("input", "20");
    ui.ExpectDialog("input", std::nullopt); // keeps 50
    ui.ExpectDialog("input", "1000");
    form.MakeStationFiles1Click();
    EXPECT_TRUE(ui.AllUsed());
    // Lines 1020 and 1040 cross the block; stations every 50 m from North 2000 to below 2090.
    EXPECT_EQ(ReadBytes(dir + "/mag_1020E.stn"), "     2050   1020.0    2050.0   502.0000\r\n");
    EXPECT_TRUE(fs::exists(dir + "/mag_1040E.stn"));
    EXPECT_FALSE(fs::exists(dir + "/mag_1000E.stn"));

    ui.ExpectDialog("input", "NE");
    form.MakeStationFiles1Click();
    EXPECT_TRUE(ui.Saw("Incorrect line direction - must be NS or EW!"));
    EXPECT_TRUE(ui.AllUsed()) << "no question after a bad direction";
}
