#pragma once
// The model of every line limited by one or two interpretation surfaces, one file per line in the
// project's "Partial" folder, with a copy of the project settings beside them so that the folder
// opens as a project of its own.

#include "model/alllines.h"

#include <string>
#include <vector>

struct LimitedExportOptions {
    int Top = -1;    // surface 0 to 4 (A to E); the layers above it, or between it and Bottom
    int Bottom = -1; // surface 0 to 4; any other value: no bottom surface
    bool IncludeFileName = false;
    SectionReadOptions Read;
    std::string SettingsFile; // copied into the folder unless one is there already
};

struct LimitedExportRun {
    std::string Error; // the run did not start: why
    std::string Folder;
    bool SettingsCopied = false;
    AllLinesReport Report;
};

inline constexpr const char *PartialFolderName = "Partial";

LimitedExportRun ExportLimitedAllLines(const std::string &projectFolder,
                                       const std::vector<std::string> &linePaths,
                                       const LimitedExportOptions &options, Progress *progress = nullptr,
                                       const LineCaption &caption = {});
