/*
 * Chooses the backend for an inversion database file and gives the rest of the program one way to
 * read and compare cells, whichever type the backend delivered. The As functions try the variant's
 * alternatives in turn and answer empty when none fits, and AsInteger and ValuesEqual build on
 * AsDouble. Nothing here holds state.
 */
#include "model/inversionstore.h"

#include "core/myutils_convert.h"
#include "model/mdbstore.h"
#include "model/sqlitestore.h"

#include <charconv>
#include <cmath>

bool InversionStore::HasTable(const std::string &table)
{
    for (const std::string &name : Tables())
        if (EqualIgnoringCase(name, table))
            return true;
    return false;
}

std::unique_ptr<InversionStore> OpenInversionStore(const std::string &path, std::string &error)
{
    switch (DetectFileStoreKind(path, &error)) {
    case StoreKind::Sqlite: return SqliteStore::Open(path, error);
    case StoreKind::Access: return MdbStore::Open(path, error);
    // No text is set here, so the reason for an unknown kind has to come from DetectFileStoreKind,
    // which was given the error string.
    case StoreKind::Unknown: break;
    }
    return nullptr;
}

bool IsNull(const StoreValue &value)
{
    return std::holds_alternative<std::monostate>(value);
}

std::optional<double> AsDouble(const StoreValue &value)
{
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return double(*i);
    if (const auto *d = std::get_if<double>(&value))
        return *d;
    if (const auto *s = std::get_if<std::string>(&value)) {
        double number = 0;
        return TryParseDouble(*s, number) ? std::optional<double>(number) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::int64_t> AsInteger(const StoreValue &value)
{
    // Whole numbers return directly, because a detour through double would round those beyond
    // 2^53.
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return *i;
    const auto d = AsDouble(value);
    // The bounds lie just inside the int64 range, which ends near 9.22e18, since converting a
    // double outside it is undefined. Text takes this path too: "-2.7" gives -2.
    if (!d || !std::isfinite(*d) || *d >= 9.2e18 || *d <= -9.2e18)
        return std::nullopt;
    return std::int64_t(std::trunc(*d));
}

std::string AsText(const StoreValue &value)
{
    if (const auto *s = std::get_if<std::string>(&value))
        return *s;
    // Enough for the longest int64 (20 characters) and the longest shortest-form double (24).
    // to_chars ignores the locale and writes digits that read back as the same value.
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
    // The span points into the Blob held by value, so the caller must keep that StoreValue alive
    // and unchanged while using the bytes.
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
    // Text that is no number equals no number, while "5.0" equals 5.
    if (aText != bText) {
        // A number compared with a text column: compare the number with the text read as a number.
        const auto x = AsDouble(a), y = AsDouble(b);
        return x && y && *x == *y;
    }
    if (std::holds_alternative<std::int64_t>(a) && std::holds_alternative<std::int64_t>(b))
        return std::get<std::int64_t>(a) == std::get<std::int64_t>(b);
    // Nulls, blobs and text have all been dealt with above, so both sides are numbers and neither
    // optional is empty.
    return *AsDouble(a) == *AsDouble(b);
}
