/*
 * Makes an SQLite copy of a database beside it and later tells whether the source has moved on.
 * MakeWritableCopy stamps the source, fills a store under a temporary name in one transaction,
 * table by table with CopyTable, adds the station index and the stamp, commits, and only then
 * renames the file into place. ReadCopySource gets that stamp back, and SourceChangedSince
 * compares it with the source as it is now. FindWritableCopy and NeedsWritableCopy answer, without
 * opening a store, whether a copy exists or has yet to be made.
 */
#include "model/writablecopy.h"

#include "core/temporaries.h"
#include "model/sqlitestore.h"
#include "model/storekind.h"
#include "platform/fileplace.h"
#include "platform/interaction.h"
#include "platform/linkchain.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::optional<FileStamp> StampOfFile(const std::string &path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileStamp{std::int64_t(info.st_size), std::int64_t(info.st_mtim.tv_sec)};
}

std::string WritableCopyPath(const std::string &dataFile)
{
    return dataFile + ".sqlite";
}

// The exact name is tried first; only when that fails is the folder searched for a name that
// differs in case.
std::string FindWritableCopy(const std::string &dataFile)
{
    const std::string wanted = WritableCopyPath(dataFile);
    std::error_code ec;
    if (fs::is_regular_file(wanted, ec))
        return wanted;
    const fs::path path(wanted);
    // A bare file name has no parent path, so the current folder is searched.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string name = path.filename().string();
    for (const auto &entry : fs::directory_iterator(folder, ec))
        if (EqualIgnoringCase(entry.path().filename().string(), name) && entry.is_regular_file(ec))
            return entry.path().string();
    return {};
}

bool NeedsWritableCopy(const std::string &dataFile)
{
    // A file that cannot be read or is neither kind counts as needing no copy.
    const StoreKind kind = DetectFileStoreKind(dataFile);
    if (kind == StoreKind::Unknown)
        return false;
    const bool writable = kind != StoreKind::Access && access(dataFile.c_str(), W_OK) == 0;
    return !writable && FindWritableCopy(dataFile).empty();
}

static bool CopyTable(InversionStore &source, SqliteStore &target, const std::string &table,
                      std::string &error)
{
    const std::vector<ColumnInfo> columns = source.Columns(table);
    if (columns.empty() || !target.CreateTable(table, columns)) {
        error = columns.empty() ? source.LastError() : target.LastError();
        return false;
    }
    StoreQuery query{table, {}, {}, {}};
    std::vector<StoreAssignment> values;
    // The names are set once and each row only replaces the values, so the row must come in the
    // order of query.Columns.
    for (const ColumnInfo &column : columns) {
        query.Columns.push_back(column.Name);
        values.push_back({column.Name, {}});
    }
    bool inserted = true;
    const bool read = source.Select(query, [&](std::span<const StoreValue> row) {
        for (std::size_t i = 0; i < row.size(); ++i)
            values[i].Value = row[i];
        inserted = target.Insert(table, values);
        // Returning the insert's result stops the reading at the first row the target refuses.
        return inserted;
    });
    if (!read || !inserted) {
        error = !read ? source.LastError() : target.LastError();
        return false;
    }
    // Access names its indexes per table ("PrimaryKey" in many); SQLite's share one name space.
    for (IndexInfo index : source.Indexes(table)) {
        index.Name = table + "." + index.Name;
        // A unique index the target refuses is tried again as a plain one. A failure here does not
        // fail the table: its rows are already in.
        if (!target.CreateIndex(table, index) && index.Unique) {
            index.Unique = false;
            target.CreateIndex(table, index);
        }
    }
    return true;
}

bool IndexStationQuery(SqliteStore &store)
{
    const char *table = "Station Inversions";
    const std::vector<std::string> keys = {"Line", "InitialModelID", "ControlID", "Station"};
    const std::vector<ColumnInfo> columns = store.Columns(table);
    // All four key columns must be there, compared ignoring case, before the index is attempted;
    // one missing gives false.
    for (const std::string &key : keys)
        if (std::none_of(columns.begin(), columns.end(),
                         [&](const ColumnInfo &column) { return EqualIgnoringCase(column.Name, key); }))
            return false;
    return store.CreateIndex(table, {std::string(table) + ".LineRunStation", keys, false, true});
}

static bool WriteCopySource(SqliteStore &target, const std::string &sourcePath, const FileStamp &stamp)
{
    const std::vector<ColumnInfo> columns = {{"SourceName", ColumnType::Text, {}},
                                             {"SourceSize", ColumnType::Integer, {}},
                                             {"SourceModified", ColumnType::Integer, {}}};
    return target.CreateTable(SqliteStore::CopySourceTable, columns) &&
           target.Insert(SqliteStore::CopySourceTable,
                         {{"SourceName", fs::path(sourcePath).filename().string()},
                          {"SourceSize", stamp.Size},
                          {"SourceModified", stamp.Modified}});
}

bool MakeWritableCopy(InversionStore &source, const std::string &sourcePath, const std::string &copyPath,
                      std::string &error)
{
    // Taken before any row is read: a source that changes during the copying then differs from its
    // stamp, and SourceChangedSince can report it.
    const auto stamp = StampOfFile(sourcePath);
    if (!stamp) {
        error = "The database \"" + sourcePath + "\" cannot be read.";
        return false;
    }
    // A copy reached through links is made where they lead, and the links stay.
    const std::string place = FinalPathOf(copyPath);
    if (place.empty()) {
        error = "The copy \"" + copyPath + "\" cannot be written: " + std::strerror(errno) + ".";
        return false;
    }
    std::string partial;
    std::error_code ec;
    fs::remove(copyPath + ".partial", ec); // where a copy cut short was left by earlier versions
    bool ok = false;
    {
        // Made under a hidden name (SQLite's journal takes it too) and renamed when whole: a copy cut
        // short leaves nothing in sight, and the next writer in the folder clears it.
        RemoveStaleTemporaries(TargetFolder(place));
        // Declared inside the block so that the store is destroyed before the file is renamed or
        // removed below.
        std::unique_ptr<SqliteStore> target;
        partial = FreeNameBeside(place, [&](const std::string &name) {
            // errno tells the outcomes apart: EEXIST for a name already in use, 0 once Create has
            // been tried, whose own text is in error.
            if (fs::exists(name, ec)) {
                errno = EEXIST;
                return false;
            }
            target = SqliteStore::Create(name, error);
            errno = 0;
            return target != nullptr;
        });
        if (!target)
            return false;
        // Nothing reads the copy before it is whole: it is flushed once, as it takes its name.
        ok = target->LeaveFlushToMaker() && target->BeginWrite();
        if (!ok)
            error = target->LastError();
        const std::vector<std::string> tables = source.Tables();
        for (std::size_t i = 0; ok && i < tables.size(); ++i) {
            UserInteraction().Status("Copying table " + tables[i] + " (" + std::to_string(i + 1) + " of " +
                                     std::to_string(tables.size()) + ")");
            ok = CopyTable(source, *target, tables[i], error);
        }
        // The result is ignored, as a copy without this index still holds all the data.
        if (ok)
            IndexStationQuery(*target);
        // The stamp joins the tables' transaction, so it is never committed without them.
        if (ok && !WriteCopySource(*target, sourcePath, *stamp)) {
            error = target->LastError();
            ok = false;
        }
        if (ok && !target->CommitWrite()) {
            error = target->LastError();
            ok = false;
        }
        if (!ok)
            target->RollbackWrite();
        UserInteraction().Status({});
    }
    if (ok) {
        if (!PutInPlace(partial, place)) {
            error = "The copy cannot be renamed to \"" + copyPath + "\": " + std::strerror(errno) + ".";
            ok = false;
        }
    }
    // A failure after the store was created ends here: the partial file goes and the reason is put
    // behind a sentence naming the source.
    if (!ok) {
        fs::remove(partial, ec);
        error = "The writable copy of \"" + sourcePath + "\" could not be made: " + error;
    }
    return ok;
}

std::optional<FileStamp> ReadCopySource(InversionStore &copy)
{
    std::optional<FileStamp> stamp;
    StoreQuery query{SqliteStore::CopySourceTable, {"SourceSize", "SourceModified"}, {}, {}};
    copy.Select(query, [&](std::span<const StoreValue> row) {
        const auto size = AsInteger(row[0]), modified = AsInteger(row[1]);
        // Both values must be integers, else nothing is returned.
        if (size && modified)
            stamp = FileStamp{*size, *modified};
        return false;
    });
    return stamp;
}

// With 1000 bytes recorded at time 500, the same size at 400 counts as unchanged and at 501 as
// changed; 999 bytes count as changed at any time. A source that cannot be examined gives false.
bool SourceChangedSince(const std::string &sourcePath, const FileStamp &recorded)
{
    const auto now = StampOfFile(sourcePath);
    return now && (now->Modified > recorded.Modified || now->Size != recorded.Size);
}
