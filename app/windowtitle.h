#pragma once
// The main window's title: the program, its version and the project folder.

#include "core/myutils_files.h"

#include <string>

inline std::string MainWindowTitle(const std::string &projectFolder)
{
    return "Korvel DB: " + GetFileVersionString("v", 4) + ": " + projectFolder;
}
