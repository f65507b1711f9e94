#pragma once
// An inversion database held in an SQLite file: read and written through prepared statements with
// bound values only. Table and column names are quoted as identifiers, so any name an Access file
// may hold works, and no value ever becomes part of a statement's text.

#include "model/inversionstore.h"

#include <map>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStore final : public InversionStore {
public:
    // Opens an existing file, for writing when the file and its folder allow it (and readOnly is
    // not asked for), else read-only.
    static std::unique_ptr<SqliteStore> Open(const std::string &path, std::string &error,
                                             bool readOnly = false);
    // Creates a new, empty database file (an existing file at path is an error).
    static std::unique_ptr<SqliteStore> Create(const std::string &path, std::string &error);
    ~SqliteStore() override;

    const std::string &Path() const override { return path_; }
    bool ReadOnly() const override { return readOnly_; }
    const std::string &LastError() const override { return error_; }

    std::vector<std::string> Tables() override;
    std::vector<ColumnInfo> Columns(const std::string &table) override;
    std::vector<IndexInfo> Indexes(const std::string &table) override;
    std::int64_t RowCount(const std::string &table) override;
    bool Select(const StoreQuery &query, const RowHandler &onRow) override;

    bool BeginWrite() override;
    bool CommitWrite() override;
    void RollbackWrite() override;
    std::int64_t Update(const std::string &table, const std::vector<StoreAssignment> &set,
                        const std::vector<StoreCondition> &where) override;
    bool Insert(const std::string &table, const std::vector<StoreAssignment> &values) override;
    // One INSERT ... SELECT, so that the rows never pass through this program.
    std::int64_t InsertNew(const std::string &target, const std::vector<std::string> &targetColumns,
                           const StoreQuery &source, const std::vector<StoreValue> &fixed) override;

    // Schema building for copies and test databases. The primary key, when named, must be a
    // column of type Integer (it becomes the table's row ID).
    bool CreateTable(const std::string &table, const std::vector<ColumnInfo> &columns,
                     const std::string &primaryKey = {});
    bool CreateIndex(const std::string &table, const IndexInfo &index);
    // Transactions end without waiting for the disk: for a file made whole under a hidden name, which
    // its maker flushes once, before the file takes its name.
    bool LeaveFlushToMaker();

    // The table that describes the source of a writable copy; Tables() leaves it out.
    static constexpr const char *CopySourceTable = "KorvelCopySource";

private:
    SqliteStore(sqlite3 *db, std::string path, bool readOnly);
    sqlite3_stmt *Prepare(const std::string &sql);
    bool BindAll(sqlite3_stmt *statement, const std::vector<const StoreValue *> &values);
    bool Execute(const char *sql);
    // Runs a statement that changes rows; the rows changed, or -1 (the failure named by what).
    std::int64_t Change(const std::string &sql, const std::vector<const StoreValue *> &values,
                        const std::string &what);
    bool Fail(const std::string &what);
    // The conditions with their values added to values; table ("s.") qualifies the columns.
    std::string WhereClause(const std::vector<StoreCondition> &where, std::vector<const StoreValue *> &values,
                            const std::string &table = {});

    sqlite3 *db_ = nullptr;
    std::string path_;
    bool readOnly_ = false;
    std::string error_;
    int writeDepth_ = 0;
    bool writeFailed_ = false;
    std::map<std::string, sqlite3_stmt *> statements_;
    // Inserts by table and column names, so that a run of rows skips building the statement's text.
    std::map<std::string, sqlite3_stmt *> inserts_;
};

// "name" with inner quotes doubled: an SQL identifier for any table or column name.
std::string QuoteIdentifier(const std::string &name);
