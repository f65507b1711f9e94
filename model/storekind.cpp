/*
 * Tells which database a file holds from its leading bytes: the file function reads at most twenty
 * of them and leaves the decision to the span function, which looks at no content until the length
 * allows it.
 */
#include "model/storekind.h"

#include <cstring>
#include <fstream>

StoreKind DetectStoreKind(std::span<const std::uint8_t> header)
{
    static constexpr char sqlite[] = "SQLite format 3"; // followed by a zero byte
    if (header.size() >= 16 && std::memcmp(header.data(), sqlite, 15) == 0 && header[15] == 0)
        return StoreKind::Sqlite;
    // 19 is offset 4 plus the 15 letters compared.
    if (header.size() >= 19) {
        const auto *text = reinterpret_cast<const char *>(header.data() + 4);
        if (std::memcmp(text, "Standard Jet DB", 15) == 0 || std::memcmp(text, "Standard ACE DB", 15) == 0)
            return StoreKind::Access;
    }
    return StoreKind::Unknown;
}

StoreKind DetectFileStoreKind(const std::string &path, std::string *error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error)
            *error = "The file \"" + path + "\" cannot be opened.";
        return StoreKind::Unknown;
    }
    std::uint8_t header[20] = {};
    file.read(reinterpret_cast<char *>(header), sizeof header);
    // gcount keeps the zero filling of a short file out of the check.
    const auto kind = DetectStoreKind(std::span(header, std::size_t(file.gcount())));
    if (kind == StoreKind::Unknown && error)
        *error = "The file \"" + path + "\" is neither an Access nor an SQLite database.";
    return kind;
}
