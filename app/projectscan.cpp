#include "app/projectscan.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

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

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The names of the regular files in a folder, unsorted; empty when it cannot be read.
std::vector<std::string> FileNames(const std::string &folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            out.push_back(it->path().filename().string());
    }
    return out;
}

std::vector<std::string> Matching(const std::vector<std::string> &names,
                                  const std::vector<std::string> &masks)
{
    std::vector<std::string> out;
    for (const auto &name : names)
        for (const auto &mask : masks)
            if (MatchesMask(name, mask)) {
                out.push_back(name);
                break;
            }
    std::sort(out.begin(), out.end(), NameLess);
    return out;
}

} // namespace

bool NameLess(const std::string &a, const std::string &b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = Lower(a[i]), y = Lower(b[i]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

bool MatchesMask(std::string_view name, std::string_view mask)
{
    // Greedy wildcard match with one back-track point for the last '*'.
    size_t n = 0, m = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || Lower(mask[m]) == Lower(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            resume = n;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

std::vector<std::string> SplitMasks(std::string_view masks)
{
    std::vector<std::string> out;
    size_t start = 0;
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
    return Matching(FileNames(folder), SplitMasks(masks));
}

ScanResult ScanFolder(const std::string &folder, std::string_view firstMask)
{
    ScanResult result;
    const std::vector<std::string> names = FileNames(folder);
    for (int a = 0; a < static_cast<int>(ScanAttempts.size()); ++a) {
        const std::string_view mask = a == 0 ? firstMask : ScanAttempts[a].Mask;
        if (ScanAttempts[a].ShowsFileNames)
            result.ShowFileNames = true;
        std::vector<std::string> found = Matching(names, SplitMasks(mask));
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
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(fs::path(folder), ec))
        return false;
    const std::vector<std::string> names = FileNames(folder);
    for (const auto &mask : ProjectMasks)
        for (const auto &name : names)
            if (MatchesMask(name, mask))
                return true;
    return false;
}
