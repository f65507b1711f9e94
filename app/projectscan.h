#pragma once
// Which files of a folder make the project's flight lines: the seven project masks, tried in a
// fixed order, the first that yields files winning. Names match ignoring case and come sorted.

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The project masks in the order a folder is tested for being a project folder.
inline constexpr std::array<std::string_view, 7> ProjectMasks = {"*.mdb", "*.cdi", "*.tem", "*.grd",
                                                                 "*.mtm", "*.ipm", "*.awb"};
inline constexpr std::string_view ProjectSettingsFileName = "Korvel.ini";

// One attempt of the scan. The first attempt's mask is the mask field ("*.mdb" unless overridden).
struct ScanAttempt {
    std::string_view Mask;
    std::string_view Message; // logged in the splash window when the attempt wins
    bool LineDirections;      // lines come from databases: bearings from the line-direction table
    bool ShowsFileNames;      // sections are titled by file name, not by line number
};
extern const std::array<ScanAttempt, 7> ScanAttempts;

struct ScanResult {
    int Attempt = -1;               // the winning attempt, -1 when none yielded files
    std::string Mask;               // its mask
    std::vector<std::string> Names; // file names, sorted ignoring case
    // Attempts from the fourth on were reached (also when none won): file names title the sections.
    bool ShowFileNames = false;
};

// The masks of a ";"-separated list; masks that name a path ('/', '\' or "..") are dropped, so a
// project's settings file can only select names inside the project folder.
std::vector<std::string> SplitMasks(std::string_view masks);
// The regular files of a folder (names only) matching any mask of a ";"-separated list, sorted
// ignoring case.
std::vector<std::string> ListMatchingFiles(const std::string &folder, std::string_view masks);
// Runs the seven attempts over one listing of the folder.
ScanResult ScanFolder(const std::string &folder, std::string_view firstMask);
// An existing folder holding at least one entry that matches a project mask.
bool IsProjectFolderPath(const std::string &folder);

// The project folder when it holds the lines: one of them lies in it (a name without a folder does),
// or, before any is listed, it holds files of a project mask. Empty otherwise. Only there is
// "Korvel.ini" written, so a session without lines, or on one data file from another folder, leaves
// no settings file where it was started.
std::string SettingsFolderFor(const std::string &projectFolder, const std::vector<std::string> &lineNames);

// The warning for a project folder whose files can't be written (interpretations, annotations,
// settings), naming the folder; empty when a file can be made in it.
std::string ReadOnlyProjectWarning(const std::string &folder);
