#pragma once
// An Access database read through libmdb (mdbtools). Read-only: the Access file is never written.
// Numbers are decoded from the stored bytes (not from libmdb's text forms), so float32 values come
// through exactly; text arrives as UTF-8; BLOBs are read only for rows that pass the conditions.

#include "model/inversionstore.h"

#include <chrono>
#include <cstdint>

// libmdb's handle is an anonymous struct, which a header cannot declare ahead.
struct AccessFile;

class MdbStore final : public InversionStore {
public:
    static std::unique_ptr<MdbStore> Open(const std::string &path, std::string &error);

    // How long and how much memory reading a file's list of tables may take before the file counts
    // as damaged: far above what the catalog of a real file needs. Tests shorten them.
    struct Limits {
        std::chrono::milliseconds Time{15000};
        std::uint64_t Bytes = std::uint64_t(1) << 30;
    };
    static Limits &CatalogLimits();
    ~MdbStore() override;

    const std::string &Path() const override { return path_; }
    bool ReadOnly() const override { return true; }
    const std::string &LastError() const override { return error_; }

    std::vector<std::string> Tables() override;
    std::vector<ColumnInfo> Columns(const std::string &table) override;
    std::vector<IndexInfo> Indexes(const std::string &table) override;
    std::int64_t RowCount(const std::string &table) override;
    bool Select(const StoreQuery &query, const RowHandler &onRow) override;

    bool BeginWrite() override;
    bool CommitWrite() override { return false; }
    void RollbackWrite() override {}
    std::int64_t Update(const std::string &table, const std::vector<StoreAssignment> &set,
                        const std::vector<StoreCondition> &where) override;
    bool Insert(const std::string &table, const std::vector<StoreAssignment> &values) override;
    std::int64_t InsertNew(const std::string &target, const std::vector<std::string> &targetColumns,
                           const StoreQuery &source, const std::vector<StoreValue> &fixed) override;

private:
    MdbStore(std::unique_ptr<AccessFile> file, std::string path, std::uint64_t fileSize);
    bool ReadOnlyError();

    std::unique_ptr<AccessFile> file_;
    std::string path_;
    std::uint64_t fileSize_ = 0;
    std::string error_;
};
