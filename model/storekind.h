#pragma once
// The kind of database a file holds, told by its first bytes rather than by its name.

#include <cstdint>
#include <span>
#include <string>

// Which backend a file needs, told by its first bytes: "SQLite format 3\0" at offset 0, or
// "Standard Jet DB" / "Standard ACE DB" at offset 4 for an Access file.
enum class StoreKind { Unknown, Sqlite, Access };
StoreKind DetectStoreKind(std::span<const std::uint8_t> header);
// Reads the header of a file; Unknown also when the file cannot be read (error says why).
StoreKind DetectFileStoreKind(const std::string &path, std::string *error = nullptr);
