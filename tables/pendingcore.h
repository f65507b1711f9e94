#pragma once
// TEMPORARY: stand-ins for the path helpers that are being built on another branch. Removed when
// core/myutils_files.h is merged.

#include <string>
#include <string_view>

inline void SplitPath(const std::string &path, std::string &folder, std::string &fileName,
                      std::string &baseName, std::string &extension)
{
    const size_t slash = path.find_last_of("/\\");
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    for (char &c : folder)
        if (c == '\\')
            c = '/';
    fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = fileName.rfind('.');
    baseName = dot == std::string::npos ? std::string() : fileName.substr(0, dot);
    extension = dot == std::string::npos ? std::string() : fileName.substr(dot);
}

#include <filesystem>
#include <system_error>

// The file of that name in the folder, its letter case ignored; empty when there is none.
inline std::string ResolveInFolder(const std::string &folder, const std::string &name)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
    if (fs::is_regular_file(dir / name, ec))
        return folder + name;
    auto lower = [](std::string s) {
        for (char &c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    const std::string wanted = lower(name);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (lower(it->path().filename().string()) == wanted && it->is_regular_file(ec))
            return folder + it->path().filename().string();
    return std::string();
}
