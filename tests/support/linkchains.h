#pragma once
// Names reached through many links. The system counts every link it meets while it opens a name, the
// links of folders too, and refuses the name past 40 with "Too many levels of symbolic links" (ELOOP),
// as it refuses links that lead round in a loop.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Makes `at` the first of `links` file links, each leading to the next under a folder of `hops`, the
// last to a file of at's name there, which is returned (not made). With `throughFolders` each link
// names the next through a link to its folder, so that each costs the system two links.
inline std::string ChainOfLinks(const std::string &at, int links, bool throughFolders,
                                const std::string &hops)
{
    namespace fs = std::filesystem;
    const std::string name = fs::path(at).filename().string();
    std::string from = at;
    for (int i = 1; i <= links; ++i) {
        const std::string real = hops + "/real" + std::to_string(i);
        fs::create_directories(real);
        std::string via = real;
        if (throughFolders) {
            via = hops + "/to" + std::to_string(i);
            std::error_code ec; // the chain of a second name passes the same folder links
            if (!fs::is_symlink(via, ec))
                fs::create_directory_symlink(real, via);
        }
        fs::create_symlink(via + '/' + name, from);
        from = real + '/' + name;
    }
    return from;
}

// A shape of links at a name, by what the system counts on the way to the file.
struct LinkCount {
    const char *what;
    int links; // file links in the chain; 0: two links that lead to each other
    bool throughFolders;
    bool folderLinked; // the name's own folder is a link too: one more on the way
    bool opens;        // whether the system opens the name
};

// Each refused shape follows one that opens: a settings file the program cannot read is told once,
// until it reads it again.
inline const std::vector<LinkCount> &LinkCounts()
{
    static const std::vector<LinkCount> counts = {
        {"20 file links, each through a folder link, in a linked folder: 41 in all", 20, true, true, false},
        {"19 file links, each through a folder link: 38 in all", 19, true, false, true},
        {"a plain chain of 41 links", 41, false, false, false},
        {"a plain chain of 40 links", 40, false, false, true},
        {"links in a loop", 0, false, false, false},
    };
    return counts;
}

// The folder `folder` made for the shape: a link to a folder under `hops` when the shape asks.
inline void MakeFolderFor(const LinkCount &count, const std::string &folder, const std::string &hops)
{
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(folder).parent_path());
    if (!count.folderLinked) {
        fs::create_directories(folder);
        return;
    }
    fs::create_directories(hops + "/folder");
    fs::create_directory_symlink(hops + "/folder", folder);
}

// The links at `at` (in a folder made by MakeFolderFor); the file at their end, not made, or empty for
// a loop.
inline std::string MakeLinksFor(const LinkCount &count, const std::string &at, const std::string &hops)
{
    namespace fs = std::filesystem;
    if (count.links > 0)
        return ChainOfLinks(at, count.links, count.throughFolders, hops);
    fs::create_symlink(fs::path(at).filename().string() + ".other", at);
    fs::create_symlink(fs::path(at).filename(), at + ".other");
    return {};
}
