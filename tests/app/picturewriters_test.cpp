// Every picture the three programs write, onto a name the system refuses, into a folder it may not
// write and onto a disk that takes no more: the message keeps its own words and names the system's
// reason, and nothing is left in the folder, neither a new file nor half of one.

#include "app/aeminterp.h"
#include "app/aemplanmap.h"
#include "app/aemreviewdecay.h"
#include "app/appforms.h"
#include "app/planmapcontroller.h"
#include "app/viewimagecontroller.h"
#include "dataviewer/columnpickers.h"
#include "dataviewer/lineplotpage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/xyplotpage.h"
#include "grids/griddatadb.h"
#include "tests/app/plansurfaces.h"
#include "tests/app/windowfixture.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/linkchains.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListView>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/fsuid.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The way the system refuses the picture.
enum class Refusal {
    None,     // nothing in the way: the picture is written
    Links,    // its name lies behind 41 links, the folder's own link counted
    ReadOnly, // its folder may not be written
    Full,     // the disk takes no more than a kilobyte
};

struct RefusalCase {
    const char *what;
    Refusal refusal;
    int error;
};

const RefusalCase refusals[] = {
    {"nothing in the way", Refusal::None, 0},
    {"a name behind 41 links", Refusal::Links, ELOOP},
    {"a folder that may not be written", Refusal::ReadOnly, EACCES},
    {"a disk that takes no more", Refusal::Full, EFBIG},
};

// Files opened on this thread as an ordinary user would open them: the superuser writes into a folder
// whatever its permissions.
class AsOrdinaryUser {
public:
    static constexpr uid_t Nobody = 65534;
    AsOrdinaryUser() : root_(::geteuid() == 0)
    {
        if (root_) {
            ::setfsgid(Nobody);
            ::setfsuid(Nobody);
        }
    }
    // Whether files are opened so: setfsuid answers the user it had, and refuses silently.
    bool Acting() const { return !root_ || static_cast<uid_t>(::setfsuid(Nobody)) == Nobody; }
    ~AsOrdinaryUser()
    {
        if (root_) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    bool root_;
};

// A picture writer as the user reaches it, in a folder it is given.
struct PictureWriter {
    const char *what;
    const char *told;  // the words its message keeps
    bool ofTheProject; // written into the project's folder, else into a folder of its own
    // Makes ready what the picture is made from in the folder; the picture's name.
    std::function<std::string(const std::string &folder)> prepare;
    std::function<void(const std::string &picture)> write;
};

const char *const Table = "Line,East,North,Mag\r\nA,1,1,5\r\nA,2,2,7\r\nA,3,4,9\r\nB,4,3,6\r\n";

class PictureWriters : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        project = root + "/project";
        // An ordinary user reaches the folders the pictures go into.
        fs::permissions(root, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
        // The project is reached through a link to its folder, as every folder here.
        fs::create_directories(root + "/real");
        fs::rename(CopyDemo(), root + "/real/project");
        WritePlanDemoSurfaces(root + "/real/project", 10); // the plan map's placed data
        fs::create_directory_symlink(root + "/real/project", project);
        StartHeadless(project);
        ASSERT_FALSE(HasFatalFailure());
        MainForm->AutoInterpolate1->setChecked(false);
        MainForm->PlanMapCommands->ChooseProjection = [] {
            return std::optional<std::string>("CoordSys Earth Projection 8, 104, \"m\", 141, 0, 0.9996, "
                                              "500000, 10000000");
        };
        AEMPlanMapForm->resize(900, 700);
        MainForm->PlanMapCommands->PlanMapShowClick();
        MainForm->findChild<QAction *>(QStringLiteral("EMDecayShow"))->trigger();
    }

    // A folder of its own for a writer of the viewer or the grid tool, reached through a link.
    std::string CaseFolder()
    {
        const std::string name = "case" + std::to_string(++cases_);
        fs::create_directories(root + "/real/" + name);
        fs::create_directory_symlink(root + "/real/" + name, root + "/" + name);
        return root + "/" + name;
    }

    // A viewer on a table in the folder.
    TCSVMainForm &Viewer(const std::string &folder)
    {
        viewer_ = std::make_unique<TCSVMainForm>(nullptr, false);
        viewer_->resize(1200, 800);
        viewer_->show();
        WriteBytes(folder + "/line1.csv", Table);
        EXPECT_TRUE(viewer_->OpenFile(folder + "/line1.csv", false));
        return *viewer_;
    }

    // The viewer's line chart on a table in the folder: East along, no column up yet.
    LinePlotPage &LineChart(const std::string &folder)
    {
        LinePlotPage &page = *Viewer(folder).LinePlot();
        page.ComboBoxX2()->setCurrentIndex(1);
        page.ListBoxY()->clearSelection();
        return page;
    }

    // A small grid in the folder, drawn.
    GridDataDB &Grid(const std::string &folder)
    {
        // Cells of no pattern, so that no picture of them packs into a few kilobytes.
        EXPECT_TRUE(WriteGeosoftGrid(
            folder + "/Mag.grd", 200, 150, 315000.25, 7000000.5, 12.5,
            [](int column, int row) { return static_cast<float>((column * 7919 + row * 104729) % 1009); }));
        grid_ = std::make_unique<GridDataDB>();
        grid_->SetFileName(folder + "/Mag.grd");
        EXPECT_FALSE(grid_->OpenAndRender().isNull());
        return *grid_;
    }

    std::vector<PictureWriter> Writers()
    {
        const auto viewImage = [this](const char *item, const char *extension) {
            return PictureWriter{item, "cannot be written", true,
                                 [this, extension](const std::string &) {
                                     return project + "/project_KORVEL_Sections." + extension;
                                 },
                                 [item](const std::string &) {
                                     MainForm->findChild<QAction *>(QString::fromLatin1(item))->trigger();
                                 }};
        };
        const auto chosen = [this](const char *name) {
            return [this, name](const std::string &) { return project + "/" + name; };
        };
        return {
            viewImage("SaveViewToFile1", "JPG"),
            viewImage("SaveViewToFile2", "PNG"),
            viewImage("SaveViewToFile3", "BMP"),
            {"Save View to MapInfo", "Unable to save image!", true, chosen("MapImage.bmp"),
             [this](const std::string &picture) {
                 ui.ExpectDialog("save", picture);
                 AEMPlanMapForm->findChild<QAction *>(QStringLiteral("SaveViewtoMapInfo1"))->trigger();
             }},
            {"the decay chart", "Error saving file: ", true, chosen("decay.bmp"),
             [this](const std::string &picture) {
                 ui.ExpectDialog("save", picture);
                 AEMDecayForm->Chart1DblClick();
             }},
            {"the grid tool's picture", "Unable to save image!", false,
             [this](const std::string &folder) {
                 Grid(folder);
                 return folder + "/Mag_ZOOM1.png";
             },
             [this](const std::string &picture) { grid_->SaveGeoImage(picture); }},
            {"the grid tool's histogram", "the histogram picture could not be written", false,
             [this](const std::string &folder) {
                 Grid(folder);
                 return folder + "/Mag.grd_histogram.bmp";
             },
             [this](const std::string &) { grid_->SaveHistogramBitmap("", false); }},
            {"the viewer's XY chart", "cannot be written", false,
             [this](const std::string &folder) {
                 XYPlotPage &page = *Viewer(folder).XYPlot();
                 page.Combo("ComboBoxX")->setCurrentIndex(1);
                 page.Combo("ComboBoxY")->setCurrentIndex(2);
                 page.ButtonGoClick();
                 page.ChooseCoordSys = [] {
                     return std::optional<std::string>("  CoordSys NonEarth Units \"m\"");
                 };
                 return folder + "/plot.png";
             },
             [this](const std::string &picture) {
                 ui.ExpectDialog("save", picture);
                 viewer_->XYPlot()->LabelXYPlotLabelDblClick();
             }},
            {"the viewer's colour bar", "and its registration cannot be written", false,
             [this](const std::string &folder) {
                 XYPlotPage &page = *Viewer(folder).XYPlot();
                 page.Combo("ComboBoxColourBy")->setCurrentIndex(3);
                 return folder + "/line1_CBar_Mag.bmp";
             },
             [this](const std::string &) { viewer_->XYPlot()->ButtonSaveColourBarClick(); }},
            {"the viewer's line chart", "cannot be written", false,
             [this](const std::string &folder) {
                 LinePlotPage &page = LineChart(folder);
                 ChooseListRow(page.ListBoxY(), 3, true);
                 page.ButtonGoLineClick();
                 return folder + "/line1_CHART_EastMag.png";
             },
             [this](const std::string &) { viewer_->LinePlot()->ButtonSaveChartImageClick(); }},
            // "Save each" from North down the second axis's list: a picture each for North and Mag, the
            // pass ending at the first that cannot be written.
            {"the viewer's line chart, each of the second axis", "cannot be written", false,
             [this](const std::string &folder) {
                 LinePlotPage &page = LineChart(folder);
                 page.ListBoxYSecondAxis()->setCurrentIndex(page.ListBoxYSecondAxis()->model()->index(2, 0));
                 return folder + "/line1_CHART_EastNorth.png";
             },
             [this](const std::string &) { viewer_->LinePlot()->Button13Click(); }},
        };
    }

    std::string project;
    ScriptedInteraction ui;
    std::unique_ptr<TCSVMainForm> viewer_;
    std::unique_ptr<GridDataDB> grid_;
    int cases_ = 0, chains_ = 0;
};

} // namespace

TEST_F(PictureWriters, APictureTheSystemRefusesIsToldWithItsReasonAndLeavesNothing)
{
    for (const RefusalCase &refusal : refusals)
        for (const PictureWriter &writer : Writers()) {
            SCOPED_TRACE(std::string(writer.what) + ", " + refusal.what);
            const std::string folder = writer.ofTheProject ? project : CaseFolder();
            const std::string picture = writer.prepare(folder);
            const std::string real = fs::canonical(folder).string();
            // An earlier picture that a refused one must leave whole: at the links' end, or at its name.
            std::string old;
            if (refusal.refusal == Refusal::Links) {
                const LinkCount &count = LinkCounts().front();
                ASSERT_TRUE(count.folderLinked && !count.opens);
                old = MakeLinksFor(count, picture, root + "/hops" + std::to_string(++chains_));
            } else if (refusal.refusal != Refusal::None) {
                old = picture;
            }
            if (!old.empty())
                WriteBytes(old, "old picture");
            if (refusal.refusal == Refusal::Links) {
                std::error_code ec;
                ASSERT_FALSE(fs::exists(picture, ec));
                ASSERT_EQ(ec.value(), ELOOP) << "the system counts the links as said";
            }
            const std::vector<std::string> before = FolderNames(real);
            ui.Clear();
            {
                std::optional<FileSizeLimit> full;
                std::optional<AsOrdinaryUser> user;
                if (refusal.refusal == Refusal::ReadOnly) {
                    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_exec |
                                              fs::perms::group_read | fs::perms::group_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
                    user.emplace();
                    ASSERT_TRUE(user->Acting()) << "this test cannot act as an ordinary user";
                }
                if (refusal.refusal == Refusal::Full)
                    full.emplace(1024); // a kilobyte
                writer.write(picture);
            }
            fs::permissions(real, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
            EXPECT_TRUE(ui.AllUsed());
            const std::vector<std::string> errors = ui.Texts("error");
            if (refusal.refusal == Refusal::None) {
                EXPECT_TRUE(errors.empty()) << errors.front();
                EXPECT_TRUE(fs::is_regular_file(picture)) << "the writer is set up to write " << picture;
            } else {
                EXPECT_EQ(errors.size(), 1u) << "told once";
                std::string told;
                for (const ScriptedInteraction::Shown &shown : ui.Log())
                    told += shown.text + " | " + shown.caption + " | ";
                EXPECT_NE(told.find(writer.told), std::string::npos) << told;
                EXPECT_NE(told.find(std::strerror(refusal.error)), std::string::npos) << told;
                EXPECT_NE(told.find(fs::path(picture).filename().string()), std::string::npos) << told;
                EXPECT_EQ(FolderNames(real), before) << "a file was left in the folder";
                EXPECT_EQ(ReadBytes(old), "old picture") << "the earlier picture was replaced";
            }
            // The project's folder as it was for the next writer.
            if (writer.ofTheProject)
                for (const std::string &name : FolderNames(real))
                    if (std::find(before.begin(), before.end(), name) == before.end() ||
                        name == fs::path(picture).filename().string())
                        fs::remove(real + "/" + name);
        }
}
