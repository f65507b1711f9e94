#pragma once
// The storage under an inversion database: an Access file read through libmdb (MdbStore) or an
// SQLite file read and written through the SQLite C API (SqliteStore). The algorithms of the
// inversion database sit above this interface, so both backends share them and their tests.
//
// Reads name a table, the columns wanted, conditions whose values are bound (never spliced into a
// statement) and an optional sort column. Writes run between BeginWrite and CommitWrite, one
// transaction per command.

#include "model/blobcodec.h"
#include "model/storekind.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

// A cell: NULL, whole number, floating-point number, text (UTF-8) or binary.
using StoreValue = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

enum class ColumnType { Integer, Real, Text, Binary };

struct ColumnInfo {
    std::string Name;
    ColumnType Type = ColumnType::Text;
    std::string SourceType; // the backend's own name of the type ("Single", "OLE", "REAL", ...)
};

struct IndexInfo {
    std::string Name;
    std::vector<std::string> Columns;
    bool Unique = false;
    bool IgnoreCase = false; // text keys compared without regard to case, as the Access engine does
};

struct StoreCondition {
    enum class Kind {
        Equal,     // Column = Value; text compared ignoring ASCII case, as the Access engine does
        MultipleOf // Column MOD Value = 0 (Value a whole number of at least 1)
    };
    Kind What = Kind::Equal;
    std::string Column;
    StoreValue Value;
};

struct StoreQuery {
    std::string Table;
    std::vector<std::string> Columns;
    std::vector<StoreCondition> Where; // all must hold
    std::string OrderBy;               // empty: the table's own order
};

struct StoreAssignment {
    std::string Column;
    StoreValue Value;
};

class InversionStore {
public:
    virtual ~InversionStore() = default;

    virtual const std::string &Path() const = 0;
    virtual bool ReadOnly() const = 0;
    // The text of the last failure, for the message shown to the user.
    virtual const std::string &LastError() const = 0;

    // User tables in the database's own order.
    virtual std::vector<std::string> Tables() = 0;
    virtual bool HasTable(const std::string &table);
    // Empty when the table does not exist (LastError says so).
    virtual std::vector<ColumnInfo> Columns(const std::string &table) = 0;
    virtual std::vector<IndexInfo> Indexes(const std::string &table) = 0;
    // -1 when the table cannot be read.
    virtual std::int64_t RowCount(const std::string &table) = 0;

    // Calls onRow once per matching row with the query's columns in order; onRow returns false to
    // stop early. Returns false (with LastError) when the table or a column is missing or the
    // file cannot be read.
    using RowHandler = std::function<bool(std::span<const StoreValue> row)>;
    virtual bool Select(const StoreQuery &query, const RowHandler &onRow) = 0;

    // Writing. BeginWrite nests: only the outermost pair opens and ends the transaction, and a
    // failure anywhere inside makes the outermost CommitWrite roll everything back.
    virtual bool BeginWrite() = 0;
    virtual bool CommitWrite() = 0;
    virtual void RollbackWrite() = 0;
    // Rows changed, or -1 on failure.
    virtual std::int64_t Update(const std::string &table, const std::vector<StoreAssignment> &set,
                                const std::vector<StoreCondition> &where) = 0;
    virtual bool Insert(const std::string &table, const std::vector<StoreAssignment> &values) = 0;
    // Adds to target the rows of source not in it yet: each row's values (the query's columns, then
    // the fixed values) go into targetColumns in order, in the query's order; a row whose values all
    // equal (as ValuesEqual, NULL equal to NULL) those of a row the target held before is left out.
    // The rows added, or -1 on failure.
    virtual std::int64_t InsertNew(const std::string &target, const std::vector<std::string> &targetColumns,
                                   const StoreQuery &source, const std::vector<StoreValue> &fixed) = 0;
};

// Opens the file with the backend its header asks for; nullptr with error set when it cannot.
std::unique_ptr<InversionStore> OpenInversionStore(const std::string &path, std::string &error);

// Helpers for reading cells whatever type the backend stored them as.
bool IsNull(const StoreValue &value);
std::optional<double> AsDouble(const StoreValue &value);
std::optional<std::int64_t> AsInteger(const StoreValue &value); // truncates toward zero
std::string AsText(const StoreValue &value);
std::span<const std::uint8_t> AsBytes(const StoreValue &value); // BLOB bytes; empty otherwise
// Equality as the Access engine sees it in a condition: numbers by value, text ignoring ASCII
// case; NULL equals nothing.
bool ValuesEqual(const StoreValue &a, const StoreValue &b);
bool EqualIgnoringCase(std::string_view a, std::string_view b);
