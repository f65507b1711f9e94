// Every edit and question of the grid tool whose number is kept in fewer bits, or a narrower range, than
// its text can hold: keys typed into the real control and the control left, then what it shows is what
// the tool writes with, what the options keep, and what the window shows when it is opened again.

#include "core/myutils_convert.h"
#include "core/myutils_registry.h"
#include "grids/griddatadb.h"
#include "gridtool/mosvaneform.h"
#include "gridtool/mosvaneoptionspage.h"
#include "platform/uitext.h"
#include "tests/grids/polygontables.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/support/ui/typing.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>

#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class MosvaneNumberEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = qgetenv("KORVEL_SETTINGS_DIR");
        qputenv("KORVEL_SETTINGS_DIR", QByteArray::fromStdString(settings_.Path() + "/settings"));
        ASSERT_TRUE(WriteGeosoftGrid(dir + "/mag.grd", 20, 10, 1000, 2000, 10,
                                     [](int c, int r) { return c + 100.0f * r; }));
    }
    void TearDown() override { qputenv("KORVEL_SETTINGS_DIR", previous_); }

    // The window on the folder, the grid selected.
    void Show(TMosvaneForm &form)
    {
        form.resize(1170, 780);
        form.show();
        QCoreApplication::processEvents();
        form.SetFolder(dir);
        const QList<QListWidgetItem *> found =
            form.FileListBox1()->findItems(QStringLiteral("mag.grd"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.first()->setSelected(true);
    }

    TempFolder settings_;
    TempFolder folder_;
    const std::string dir = folder_.Path();
    QByteArray previous_;
};

struct Typed {
    const char *keys;
    const char *shown; // once the edit is left
};

TEST_F(MosvaneNumberEdits, EveryNumberTypedIsTheNumberWrittenKeptAndShownAgain)
{
    // The margin is the count of cells emptied at each end of a row, and names the output.
    const auto trimmed = [this](TMosvaneForm &form, ScriptedInteraction &) {
        for (const auto &entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with("mag_LRTrim_"))
                fs::remove(entry.path());
        form.MenuTrimLeftRightCells1Click();
        for (const auto &entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("mag_LRTrim_"))
                return StrToDoubleDefault(name.substr(11, name.size() - 15), NAN);
        }
        return 0.0; // nothing trimmed
    };
    // The shift is how far north the copy's origin lies from the grid's.
    const auto shifted = [this](TMosvaneForm &form, ScriptedInteraction &ui) {
        if (fs::exists(dir + "/mag.grd_ORI_MOVED.grd"))
            ui.ExpectQuestion("mag.grd_ORI_MOVED.grd", Answer::Ok);
        form.ShiftGridOrigin1Click();
        return GridDataDB(dir + "/mag.grd_ORI_MOVED.grd", true).YOrigin - 2000;
    };
    struct Row {
        const char *name;
        std::function<QLineEdit *(TMosvaneForm &)> edit;
        std::function<double(TMosvaneForm &, ScriptedInteraction &)> used;
        std::vector<Typed> typed;
        const char *saved;
    };
    const std::vector<Row> rows = {
        {"Options > Left/Right # Cells for Trimming",
         [](TMosvaneForm &f) { return f.Options()->EditTrimMargin(); },
         trimmed,
         {{"99999999999", "999999999"}, {"\b", "0"}, {"3", "3"}},
         "Trim.Margin"},
        {"Options > Shift Grid Origin North by",
         [](TMosvaneForm &f) { return f.Options()->EditShiftOrigin(); },
         shifted,
         {{"1e400", "1e40"}, {"\b", "25"}, {"12.5", "12.5"}},
         "Shift.Origin.North"},
    };
    {
        ScriptedInteraction ui;
        TMosvaneForm form(nullptr, true);
        Show(form);
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            for (const Typed &t : row.typed)
                ExpectTypedNumber(row.edit(form), t.keys, t.shown, [&] { return row.used(form, ui); });
        }
        EXPECT_TRUE(ui.AllUsed());
        form.Options()->SaveOptions();
        for (const Row &row : rows)
            EXPECT_EQ(RegReadString(row.saved, "Mosvane"), row.typed.back().shown) << row.saved;
    }
    ScriptedInteraction ui;
    TMosvaneForm again(nullptr, true);
    for (const Row &row : rows)
        EXPECT_EQ(FromUi(row.edit(again)->text()), row.typed.back().shown) << row.name;
}

// The polygon attribute asked for by its index: a whole number no index can be is refused, naming the
// question and its range, and nothing is asked or made after it; a text that is no number is the first.
TEST_F(MosvaneNumberEdits, AnAttributeIndexTheToolCannotHoldIsRefusedAndNothingIsMade)
{
    const std::string table = dir + "/zones.mif";
    gridtest::WriteMif(table, {gridtest::Region{{gridtest::Box(1005, 2005, 1035, 2035)}, "A", 7}});
    struct Case {
        const char *answer;
        std::optional<float> inside; // the cell inside the polygon in the grid made; none: no grid
        bool refused = false;
    };
    const Case cases[] = {
        {"99999999999", std::nullopt, true},
        {"-1", std::nullopt, true},
        {"1", 7.0f},
        {"abc", std::nullopt}, // the first attribute, the name, which is no number: a null cell
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string output = dir + "/attribute.grd";
        fs::remove(output);
        ScriptedInteraction ui;
        TMosvaneForm form(nullptr, true);
        Show(form);
        form.OverlayFileName = table;
        ui.ExpectDialog("input", c.answer);
        if (!c.refused)
            ui.ExpectDialog("save", output);
        form.GridByPolyattribute1Click();
        EXPECT_TRUE(ui.AllUsed());
        const std::vector<std::string> errors = ui.Texts("error");
        if (c.refused) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], "Attribute Index must be a whole number from 0 to 2147483647, not " +
                                     std::string(c.answer) + ".");
            EXPECT_FALSE(fs::exists(output));
            continue;
        }
        GridDataDB made(output, true);
        ASSERT_TRUE(made.Loaded);
        if (c.inside) {
            EXPECT_EQ(made.GetCell(2, 2), *c.inside);
        } else {
            EXPECT_FALSE(made.IsValid(made.GetCell(2, 2)));
        }
    }
}

} // namespace
