/*
 * Unpacks a zip held in memory into a map from member name to content. Unzip finds the end record,
 * follows it to the central directory, and from each entry there jumps to the member's data; Le
 * decodes the header fields on the way.
 */
#pragma once
// The parts of a workbook written by the spreadsheet export: a zip read back with zlib.

#include <zlib.h>

#include <cstdint>
#include <map>
#include <string>

namespace xlsxparts {

inline uint32_t Le(const std::string &b, size_t at, int bytes)
{
    uint32_t v = 0;
    // Starts at the highest byte, as zip fields are little-endian: bytes 2C 01 give 0x01, then
    // 0x012C, which is 300.
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

// Every member of the zip by name, inflated, read through its central directory.
inline std::map<std::string, std::string> Unzip(const std::string &zip)
{
    std::map<std::string, std::string> parts;
    // The end record closes the archive, so the search runs backwards.
    const size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos)
        return parts;
    size_t at = Le(zip, end + 16, 4);
    const uint32_t count = Le(zip, end + 10, 2);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t method = Le(zip, at + 10, 2), packed = Le(zip, at + 20, 4), size = Le(zip, at + 24, 4);
        const uint32_t nameLen = Le(zip, at + 28, 2), extra = Le(zip, at + 30, 2),
                       comment = Le(zip, at + 32, 2);
        const uint32_t local = Le(zip, at + 42, 4);
        const std::string name = zip.substr(at + 46, nameLen);
        // The local header has its own name and extra lengths, which may differ from the
        // directory's.
        const size_t data = local + 30 + Le(zip, local + 26, 2) + Le(zip, local + 28, 2);
        std::string out(size, '\0');
        if (method == 0) {
            out = zip.substr(data, size);
        } else {
            z_stream z{};
            // Negative window bits select raw deflate, since zip members carry no zlib header.
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.data() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = size;
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
        }
        parts[name] = out;
        at += 46 + nameLen + extra + comment;
    }
    return parts;
}

} // namespace xlsxparts
