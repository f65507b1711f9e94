/*
 * Finds the data files of a project folder by name masks and decides from them whether a folder is
 * a project and whether settings belong in it. ScanFolder reads the folder once and runs its
 * attempts over that one listing, stopping at the first that yields files. File names are matched
 * first and checked on disk afterwards, so the disk is asked about matching names alone. Nothing
 * is kept between calls.
 */
#include "app/projectscan.h"

#include "core/myutils_files.h"
#include "platform/uitext.h"

#include <QTemporaryFile>

#include <filesystem>

namespace fs = std::filesystem;

// The position in this table is the number returned in ScanResult::Attempt, so the order is both
// the priority and the meaning of that number. The first mask is empty because ScanFolder puts the
// caller's mask in its place.
const std::array<ScanAttempt, 7> ScanAttempts = {{
    {"", "Loading MDB files", true, false},
    {"*.cdi", "Loading CDI files", false, false},
    {"*.tem", "Loading TEM files", false, false},
    {"*.mtm", "Loading MTM files", false, true},
    {"*.ipm", "Loading IPM files", false, true},
    {"*.awb", "Loading AWB files", false, true},
    {"*.grd", "Loading Geosoft Grid files", false, true},
}};

namespace {

// The folder's entries, sorted ignoring case; empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string &folder)
{
    return ListFiles(folder, "*", false, -1).value_or(std::vector<std::string>{});
}

// The entries that match any of the masks and are files, in the listing's order.
std::vector<std::string> MatchingFiles(const std::string &folder, const std::vector<std::string> &entries,
                                       const std::vector<std::string> &masks)
{
    std::vector<std::string> out;
    for (const auto &name : entries)
        for (const auto &mask : masks)
            if (MaskMatches(mask, name)) {
                // A folder can carry a name like "old.mdb"; it is left out here. With the error
                // code, a file that vanished since the listing is skipped instead of throwing.
                std::error_code ec;
                if (fs::is_regular_file(fs::path(folder) / name, ec))
                    out.push_back(name);
                // One match is enough: a name that fits two masks is listed once.
                break;
            }
    return out;
}

} // namespace

std::vector<std::string> SplitMasks(std::string_view masks)
{
    std::vector<std::string> out;
    size_t start = 0;
    // "*.mdb; *.cdi" is 12 long: the first pass ends at 5 and gives "*.mdb", the second starts at
    // 6, trims the blank and gives "*.cdi", then start becomes 13 and the loop ends. A closing ";"
    // gives one more, empty mask, which is dropped below.
    while (start <= masks.size()) {
        size_t end = masks.find(';', start);
        if (end == std::string_view::npos)
            end = masks.size();
        std::string_view mask = masks.substr(start, end - start);
        while (!mask.empty() && mask.front() == ' ')
            mask.remove_prefix(1);
        while (!mask.empty() && mask.back() == ' ')
            mask.remove_suffix(1);
        const bool pathLike =
            mask.find_first_of("/\\") != std::string_view::npos || mask.find("..") != std::string_view::npos;
        if (!mask.empty() && !pathLike)
            out.emplace_back(mask);
        start = end + 1;
    }
    return out;
}

std::vector<std::string> ListMatchingFiles(const std::string &folder, std::string_view masks)
{
    return MatchingFiles(folder, FolderEntries(folder), SplitMasks(masks));
}

ScanResult ScanFolder(const std::string &folder, std::string_view firstMask)
{
    ScanResult result;
    const std::vector<std::string> entries = FolderEntries(folder);
    for (int a = 0; a < static_cast<int>(ScanAttempts.size()); ++a) {
        const std::string_view mask = a == 0 ? firstMask : ScanAttempts[a].Mask;
        // Set on reaching an attempt, not on winning it: a win at attempt 2 leaves it false, a win
        // at 3 or no win at all leaves it true.
        if (ScanAttempts[a].ShowsFileNames)
            result.ShowFileNames = true;
        std::vector<std::string> found = MatchingFiles(folder, entries, SplitMasks(mask));
        if (!found.empty()) {
            result.Attempt = a;
            result.Mask = std::string(mask);
            result.Names = std::move(found);
            return result;
        }
    }
    return result;
}

bool IsProjectFolderPath(const std::string &folder)
{
    if (!FolderExists(folder))
        return false;
    for (const auto &mask : ProjectMasks)
        if (FolderHasMatch(folder, std::string(mask)))
            return true;
    return false;
}

std::string SettingsFolderFor(const std::string &projectFolder, const std::vector<std::string> &lineNames)
{
    if (projectFolder.empty())
        return {};
    if (lineNames.empty())
        return IsProjectFolderPath(projectFolder) ? projectFolder : std::string();
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::path(projectFolder), ec);
    for (const auto &name : lineNames) {
        const fs::path line(name);
        // A bare file name is taken to lie in the project folder, without asking the disk.
        if (!line.has_parent_path())
            return projectFolder;
        // Both sides are made canonical, so links and ".." do not hide that the folders are the
        // same. A relative name with a folder part does not count as lying in the project.
        if (line.is_absolute() && fs::weakly_canonical(line.parent_path(), ec) == folder)
            return projectFolder;
    }
    return {};
}

std::string ReadOnlyProjectWarning(const std::string &folder)
{
    // Trying is the only sure test: permissions, read-only mounts and access lists all count.
    QTemporaryFile probe(ToUi(folder) + QStringLiteral("/.korvel-write-test-XXXXXX"));
    // The probe file is deleted again when probe leaves scope, so the test leaves nothing behind.
    if (probe.open())
        return {};
    return "The project folder \"" + folder +
           "\" is read-only: interpretation surfaces, annotations and project settings cannot be saved "
           "there. Copy the project to a folder you can write to in order to edit it.";
}
