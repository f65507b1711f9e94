// Which files of a folder become the project's lines.

#include "app/projectscan.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Each file holds the same one line, so the scans under test can tell files apart only by name.
// The temporary stream closes at the end of its statement, so every file is on the disk before the
// path is returned.
std::string MakeFolder(const QTemporaryDir &dir, const std::string &name,
                       const std::vector<std::string> &files)
{
    const std::string folder = dir.path().toStdString() + "/" + name;
    std::filesystem::create_directories(folder);
    for (const auto &f : files)
        std::ofstream(folder + "/" + f) << "x\n";
    return folder;
}

} // namespace

// SplitMasks cuts the text at semicolons, trims blanks, and drops empty pieces and any mask
// holding a slash or backslash.
TEST(ProjectScan, MasksFromASettingsFileCannotReachOutsideTheFolder)
{
    EXPECT_EQ(SplitMasks("*.tem;*.cdi"), (std::vector<std::string>{"*.tem", "*.cdi"}));
    EXPECT_EQ(SplitMasks(" *.tem ; ;*.cdi;"), (std::vector<std::string>{"*.tem", "*.cdi"}));
    // Only the last of the four masks is a plain name pattern. In the C++ literal, sub\\*.cdi is
    // sub\*.cdi, so a backslash counts as a path separator here too.
    EXPECT_EQ(SplitMasks("../*.cdi;/etc/*;sub\\*.cdi;*.mdb"), (std::vector<std::string>{"*.mdb"}));
    EXPECT_TRUE(SplitMasks("").empty());
}

// ScanFolder tries firstMask as attempt 0, then the later entries of ScanAttempts in order, and
// stops at the first that finds files. In "cdi" nothing matches *.mdb, so attempt 1 supplies the
// names and L100.TEM is left out.
TEST(ProjectScan, TheFirstMaskThatYieldsFilesWinsAndNamesComeSorted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char *folder;
        std::vector<std::string> files;
        const char *firstMask;
        // Index into ScanAttempts of the attempt that found the files, or -1 when none did.
        int attempt;
        // Names keep their spelling on the disk but are matched and sorted without regard to case:
        // l050.CDI comes before L100.cdi, which plain byte order would reverse. The two masks of
        // "override" give one sorted list, not one list per mask.
        std::vector<std::string> names;
        bool showFileNames;
    } cases[] = {
        {"mdb_and_cdi", {"L2.cdi", "b.MDB", "A.mdb"}, "*.mdb", 0, {"A.mdb", "b.MDB"}, false},
        {"cdi",
         {"L200.cdi", "l050.CDI", "L100.cdi", "L100.TEM", "notes.txt"},
         "*.mdb",
         1,
         {"l050.CDI", "L100.cdi", "L200.cdi"},
         false},
        {"tem", {"L1.tem", "L1.chn"}, "*.mdb", 2, {"L1.tem"}, false},
        {"mtm_before_grd", {"z.grd", "a.mtm"}, "*.mdb", 3, {"a.mtm"}, true},
        {"grd", {"mag.grd", "Dem.GRD"}, "*.mdb", 6, {"Dem.GRD", "mag.grd"}, true},
        {"empty", {}, "*.mdb", -1, {}, true},
        {"override", {"L1.cdi", "L1.tem", "L2.mdb"}, "*.tem;*.cdi", 0, {"L1.cdi", "L1.tem"}, false},
    };
    for (const auto &c : cases) {
        // The folder names differ from case to case, so no files are left over from the case
        // before.
        const std::string folder = MakeFolder(dir, c.folder, c.files);
        const ScanResult r = ScanFolder(folder, c.firstMask);
        EXPECT_EQ(r.Attempt, c.attempt) << c.folder;
        EXPECT_EQ(r.Names, c.names) << c.folder;
        EXPECT_EQ(r.ShowFileNames, c.showFileNames) << c.folder;
    }
    // Index 6 is the attempt the "grd" case ends on, so adding or moving an entry of ScanAttempts
    // changes both expectations.
    EXPECT_EQ(ScanAttempts[6].Message, "Loading Geosoft Grid files");
    EXPECT_TRUE(ScanAttempts[0].LineDirections);
    EXPECT_FALSE(ScanAttempts[1].LineDirections);
}

TEST(ProjectScan, FoldersAndMissingFoldersAreNotLines)
{
    QTemporaryDir dir;
    const std::string folder = MakeFolder(dir, "p", {"L1.cdi"});
    // A directory whose name fits the mask must not be listed as a line.
    std::filesystem::create_directories(folder + "/sub.cdi");
    EXPECT_EQ(ListMatchingFiles(folder, "*.cdi"), std::vector<std::string>{"L1.cdi"});
    EXPECT_TRUE(ListMatchingFiles(folder + "/missing", "*.cdi").empty());
    // A missing folder gives the same -1 as an empty one, with no exception to catch.
    EXPECT_EQ(ScanFolder(folder + "/missing", "*.mdb").Attempt, -1);
}

// One file with a matching extension in any case is enough, as L1.AWB shows. Folder "c" shows that
// a settings file alone does not make a project.
TEST(ProjectScan, AProjectFolderHoldsAFileOfAProjectMask)
{
    QTemporaryDir dir;
    EXPECT_TRUE(IsProjectFolderPath(MakeFolder(dir, "a", {"x.txt", "L1.AWB"})));
    EXPECT_TRUE(IsProjectFolderPath(MakeFolder(dir, "b", {"line.Mdb"})));
    EXPECT_FALSE(IsProjectFolderPath(MakeFolder(dir, "c", {"x.txt", "Korvel.ini"})));
    EXPECT_FALSE(IsProjectFolderPath(dir.path().toStdString() + "/none"));
    EXPECT_FALSE(IsProjectFolderPath(""));
    EXPECT_FALSE(IsProjectFolderPath(MakeFolder(dir, "d", {"L1.cdi"}) + "/L1.cdi")); // a file, not a folder
}

// SettingsFolderFor gives back the project folder when the lines lie in it, or when none are
// listed but the folder holds project files; otherwise it gives an empty string.
TEST(ProjectScan, TheSettingsFileGoesOnlyWhereTheLinesAre)
{
    QTemporaryDir dir;
    const std::string project = MakeFolder(dir, "survey", {"L1.cdi"});
    const std::string other = MakeFolder(dir, "other", {"notes.txt"});
    struct Case {
        std::string folder;
        // A bare name counts as lying in the folder, and L2.cdi need not exist. A full path is
        // compared by the folder it leads to, so "/./" in it does no harm.
        std::vector<std::string> lines;
        std::string expected;
    } cases[] = {
        {project, {"L1.cdi", "L2.cdi"}, project},    // a scanned folder's lines
        {project, {}, project},                      // none listed yet, but a project folder
        {project, {project + "/./L1.cdi"}, project}, // one data file of the project folder
        {other, {project + "/L1.cdi"}, ""},          // one data file of another folder
        {other, {}, ""},                             // no lines at all
        {"", {"L1.cdi"}, ""},                        // no project folder
    };
    for (const auto &c : cases)
        EXPECT_EQ(SettingsFolderFor(c.folder, c.lines), c.expected) << c.folder << " " << c.lines.size();
}

// EXPECT_EXIT runs its block in a child process, so giving up root there leaves the test itself
// unchanged. The group goes first, because after setuid the right to change it is lost. Exit code
// 2 means the switch of user failed, 1 a wrong warning, 0 success.
TEST(ProjectScan, AReadOnlyProjectFolderIsNamedInItsWarning)
{
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    // The blank in the name checks that the warning quotes the whole path.
    const std::string folder = MakeFolder(dir, "survey 1", {"L1.cdi"});
    EXPECT_EQ(ReadOnlyProjectWarning(folder), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1); // no probe left

    const auto readable = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    // QTemporaryDir makes its folder for the owner alone; without these rights the ordinary user
    // could not reach the project folder inside it.
    fs::permissions(dir.path().toStdString(), readable | fs::perms::owner_write);
    fs::permissions(folder, readable);
    // The superuser writes into any folder; look at it as the ordinary user the warning is for.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                std::_Exit(2);
            const std::string warning = ReadOnlyProjectWarning(folder);
            const bool named = warning.find("\"" + folder + "\"") != std::string::npos;
            std::_Exit(named && warning.find("read-only") != std::string::npos ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Removing L1.cdi needs write permission on its folder, so it is given back before
    // QTemporaryDir cleans up.
    fs::permissions(folder, readable | fs::perms::owner_write);
}
