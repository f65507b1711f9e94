/*
 * Small free helpers that split text at a delimiter and turn a file's size into readable text.
 */
#include "tables/filegrid.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

std::vector<std::string> SplitDelimited(const std::string &text, const std::string &delimiter)
{
    std::vector<std::string> pieces;
    if (delimiter.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    // Each hit of the delimiter's first character ends a piece, so "a,,b" at "," gives "a", "" and
    // "b".
    for (size_t hit; (hit = text.find(delimiter[0], start)) != std::string::npos; start = hit + 1)
        pieces.push_back(text.substr(start, hit - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

int64_t GetFileSizeBytes(const std::string &fileName)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(fileName, ec);
    return ec ? 0 : static_cast<int64_t>(size);
}

std::string FormatByteSize(const std::string &fileName)
{
    static const char *const units[] = {"%.2f bytes", "%.2f KB", "%.2f MB", "%.2f GB",
                                        "%.2f TB",    "%.2f PB", "%.2f EB"};
    double size = static_cast<double>(GetFileSizeBytes(fileName));
    int unit = 0;
    // 1536 bytes are divided once and print as "1.50 KB"; stopping at 6 keeps the index inside the
    // seven units.
    while (size >= 1024 && unit < 6) {
        size /= 1024;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, units[unit], size);
    return text;
}
