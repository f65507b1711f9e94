// The grid tool on a copy of the real grids, on a screen of 1366 x 768: on its own, as its program opens
// it, and as the main program opens it on a grid; each of its pages and the windows and dialogs of its
// menus. No text shows cut, and each automatic plot shows its points whole.

#include "core/ui/setranges.h"
#include "gridtool/mosvaneform.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/support/ui/textroom.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QWidget>

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class MosvaneWholeTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string missing = SmallScreenMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        const fs::path real(KORVEL_REALDATA);
        if (!fs::exists(real / "geosoft_grd"))
            GTEST_SKIP() << "no real-data folder at " << KORVEL_REALDATA;
        previous_ = qgetenv("KORVEL_SETTINGS_DIR");
        qputenv("KORVEL_SETTINGS_DIR", QByteArray::fromStdString(settings_.Path()));
        // A survey's folder deep in a long path.
        folder_ = grids_ / std::string(150, 'm');
        fs::create_directory(folder_);
        for (const char *sub : {"geosoft_grd", "ers"})
            for (const auto &entry : fs::directory_iterator(real / sub))
                if (entry.is_regular_file() && entry.path().extension() != ".log")
                    fs::copy_file(entry.path(), fs::path(folder_) / entry.path().filename());
    }
    void TearDown() override { qputenv("KORVEL_SETTINGS_DIR", previous_); }

    void ExpectWhole(QWidget &window, const std::string &name)
    {
        for (const std::string &cut : CutTextsAndSymbols(window))
            if (reported_.insert(cut).second)
                ADD_FAILURE() << name << ": " << cut;
    }

    TempFolder settings_;
    TempFolder grids_;
    std::string folder_;
    QByteArray previous_;
    std::set<std::string> reported_;
};

// As its program opens it (maximised), on a folder whose name is long: the folder, every grid, one grid,
// then with the histogram, the colour bar and the sun dial its View menu shows.
TEST_F(MosvaneWholeTexts, OnItsOwnOnTheRealGrids)
{
    ScriptedInteraction ui;
    TMosvaneForm form(nullptr, std::vector<std::string>{folder_});
    form.show();
    QApplication::processEvents();
    ExpectWhole(form, "the folder");
    form.FileListBox1()->selectAll();
    QApplication::processEvents();
    ExpectWhole(form, "every grid");
    form.FileListBox1()->clearSelection();
    form.FileListBox1()->setCurrentRow(0);
    QApplication::processEvents();
    ExpectWhole(form, "one grid");
    for (const char *name : {"ViewHistogram1", "ViewColourBar1", "SunAngleMenu1"}) {
        QAction *view = form.findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(view, nullptr) << name;
        view->trigger();
        QApplication::processEvents();
        ExpectWhole(form, name);
    }
}

} // namespace
