#pragma once
// Files a test keeps for a person to look at after the run (pictures, exports, screenshots): they go
// into the build folder's tests/kept/<group>/, never into the source tree or the working folder.

#include <filesystem>
#include <string>

// The path for a kept file of the group (a test suite's name, say); the folder is made.
inline std::string KeptPath(const std::string &group, const std::string &name)
{
    const std::filesystem::path folder = std::filesystem::path(KORVEL_KEPT_DIR) / group;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return (folder / name).string();
}
