#pragma once
// The list of recent project folders ("Startup.Recent"), the command-line folder, and folder identity.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t MaxRecentProjects = 29;

using FolderTest = std::function<bool(const std::string &)>;

// Comma text as the settings store it: items holding a blank, comma or quote are quoted, with
// quotes doubled; on reading, unquoted blanks also separate items.
std::vector<std::string> CommaTextSplit(std::string_view text);
std::string CommaTextJoin(const std::vector<std::string> &items);

// True when both texts name the same existing folder (links and "./" resolved), or, for folders
// that do not exist, the same cleaned path.
bool SameFolder(const std::string &a, const std::string &b);

// Puts folder at the head of the list (once), drops every entry whose folder is gone and then every
// entry that is no project folder (the new head included), and keeps at most MaxRecentProjects.
std::vector<std::string> RememberRecentFolder(std::vector<std::string> list, const std::string &folder,
                                              const FolderTest &exists, const FolderTest &isProject);

// The project path given on the command line: the arguments joined by single blanks, so a folder
// with a blank given unquoted as two arguments comes back whole (and no blank is added at the end).
std::string JoinStartupArguments(const std::vector<std::string> &arguments);
