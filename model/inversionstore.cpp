#include "model/inversionstore.h"

#include "model/mdbstore.h"
#include "model/sqlitestore.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>

bool InversionStore::HasTable(const std::string &table)
{
    for (const std::string &name : Tables())
        if (EqualIgnoringCase(name, table))
            return true;
    return false;
}

StoreKind DetectStoreKind(std::span<const std::uint8_t> header)
{
    static constexpr char sqlite[] = "SQLite format 3"; // followed by a zero byte
    if (header.size() >= 16 && std::memcmp(header.data(), sqlite, 15) == 0 && header[15] == 0)
        return StoreKind::Sqlite;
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
    const auto kind = DetectStoreKind(std::span(header, std::size_t(file.gcount())));
    if (kind == StoreKind::Unknown && error)
        *error = "The file \"" + path + "\" is neither an Access nor an SQLite database.";
    return kind;
}

std::unique_ptr<InversionStore> OpenInversionStore(const std::string &path, std::string &error)
{
    switch (DetectFileStoreKind(path, &error)) {
    case StoreKind::Sqlite: return SqliteStore::Open(path, error);
    case StoreKind::Access: return MdbStore::Open(path, error);
    case StoreKind::Unknown: break;
    }
    return nullptr;
}

bool IsNull(const StoreValue &value)
{
    return std::holds_alternative<std::monostate>(value);
}

std::optional<double> ParseNumberText(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

std::optional<double> AsDouble(const StoreValue &value)
{
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return double(*i);
    if (const auto *d = std::get_if<double>(&value))
        return *d;
    if (const auto *s = std::get_if<std::string>(&value))
        return ParseNumberText(*s);
    return std::nullopt;
}

std::optional<std::int64_t> AsInteger(const StoreValue &value)
{
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return *i;
    const auto d = AsDouble(value);
    if (!d || !std::isfinite(*d) || *d >= 9.2e18 || *d <= -9.2e18)
        return std::nullopt;
    return std::int64_t(std::trunc(*d));
}

std::string AsText(const StoreValue &value)
{
    if (const auto *s = std::get_if<std::string>(&value))
        return *s;
    char buffer[32];
    if (const auto *i = std::get_if<std::int64_t>(&value)) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *i);
        return std::string(buffer, result.ptr);
    }
    if (const auto *d = std::get_if<double>(&value)) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *d);
        return std::string(buffer, result.ptr);
    }
    if (const auto *b = std::get_if<Blob>(&value))
        return std::string(b->begin(), b->end());
    return {};
}

std::span<const std::uint8_t> AsBytes(const StoreValue &value)
{
    if (const auto *b = std::get_if<Blob>(&value))
        return *b;
    return {};
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : char(c); };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool ValuesEqual(const StoreValue &a, const StoreValue &b)
{
    if (IsNull(a) || IsNull(b))
        return false;
    const bool aText = std::holds_alternative<std::string>(a), bText = std::holds_alternative<std::string>(b);
    if (aText && bText)
        return EqualIgnoringCase(std::get<std::string>(a), std::get<std::string>(b));
    if (std::holds_alternative<Blob>(a) || std::holds_alternative<Blob>(b))
        return std::holds_alternative<Blob>(a) && std::holds_alternative<Blob>(b) &&
               std::get<Blob>(a) == std::get<Blob>(b);
    if (aText != bText) {
        // A number compared with a text column: compare the number with the text read as a number.
        const auto x = AsDouble(a), y = AsDouble(b);
        return x && y && *x == *y;
    }
    if (std::holds_alternative<std::int64_t>(a) && std::holds_alternative<std::int64_t>(b))
        return std::get<std::int64_t>(a) == std::get<std::int64_t>(b);
    return *AsDouble(a) == *AsDouble(b);
}
