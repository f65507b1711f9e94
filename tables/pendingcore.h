#pragma once
// TEMPORARY: stand-ins for core conversions and path helpers that are being built on other branches.
// Removed when core/myutils_convert.h, core/constants.h and core/myutils_files.h are merged.

#include <charconv>
#include <string>
#include <string_view>

inline constexpr float NullValue = -99999.0f;

namespace pending {

inline std::string_view TrimBlanks(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

} // namespace pending

inline bool TryParseDouble(std::string_view text, double &value)
{
    text = pending::TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    value = v;
    return true;
}

inline float StrToFloatDefault(std::string_view text, float def)
{
    double v = 0;
    return TryParseDouble(text, v) && v < 3.4e38 && v > -3.4e38 ? static_cast<float>(v) : def;
}

inline double StrToDoubleDefault(std::string_view text, double def)
{
    double v = 0;
    return TryParseDouble(text, v) ? v : def;
}

inline int StrToIntDefault(std::string_view text, int def)
{
    text = pending::TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? v : def;
}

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

struct MinMax {
    float min = 1e32f;
    float max = -1e32f;
    int count = 0;
    void Add(float v)
    {
        if (v < min)
            min = v;
        if (v > max)
            max = v;
        ++count;
    }
};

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
