/*
 * Keeps the list of recent folders as comma text and decides when two paths mean one folder.
 * RememberRecentFolder works on a copy of the list and leaves disk tests to the functions it is
 * given, apart from those SameFolder makes; reading and storing the text is the caller's part.
 */
#include "app/recentprojects.h"

#include "core/myutils_convert.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool NeedsQuotes(const std::string &item)
{
    if (item.empty())
        return false;
    // The cast matters: where char is signed, the bytes of accented letters are negative and would
    // count as blanks.
    return std::any_of(item.begin(), item.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"'; });
}

std::string CleanPath(const std::string &path)
{
    // "/data/./a/../b/" becomes "/data/b/" and then loses its last slash. A lone "/" is kept, as
    // it is the root.
    std::string p = fs::path(path).lexically_normal().generic_string();
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

} // namespace

std::vector<std::string> CommaTextSplit(std::string_view text)
{
    return DelimitedToList(text, ",");
}

// The items a b and c"d become "a b","c""d"; an item without special characters is written bare.
std::string CommaTextJoin(const std::vector<std::string> &items)
{
    std::string out;
    for (size_t k = 0; k < items.size(); ++k) {
        if (k)
            out += ',';
        const std::string &item = items[k];
        if (!NeedsQuotes(item)) {
            out += item;
            continue;
        }
        out += '"';
        for (char c : item) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

bool SameFolder(const std::string &a, const std::string &b)
{
    if (a.empty() || b.empty())
        return a.empty() && b.empty();
    std::error_code ec;
    if (fs::is_directory(fs::path(a), ec) && fs::is_directory(fs::path(b), ec)) {
        // Compares the folders themselves, not their names. If the system cannot tell, the cleaned
        // texts decide.
        const bool same = fs::equivalent(fs::path(a), fs::path(b), ec);
        if (!ec)
            return same;
    }
    return CleanPath(a) == CleanPath(b);
}

std::vector<std::string> RememberRecentFolder(std::vector<std::string> list, const std::string &folder,
                                              const FolderTest &exists, const FolderTest &isProject)
{
    // Removed under any spelling before it is inserted, so the folder appears once, in the
    // spelling chosen last.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::string &entry) { return SameFolder(entry, folder); }),
               list.end());
    list.insert(list.begin(), folder);
    // Tested before the project test, so isProject is asked about existing folders alone.
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const std::string &entry) { return !exists(entry); }),
        list.end());
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const std::string &entry) { return !isProject(entry); }),
        list.end());
    // Cut last: dropped entries take no places, and what falls off the end is the oldest.
    if (list.size() > MaxRecentProjects)
        list.resize(MaxRecentProjects);
    return list;
}

std::string JoinStartupArguments(const std::vector<std::string> &arguments)
{
    std::string text;
    for (size_t k = 0; k < arguments.size(); ++k) {
        if (k)
            text += ' ';
        text += arguments[k];
    }
    return text;
}
