// A SQLite database file read through the store as a line's inversion database: its tables, columns,
// indexes and rows, then one typed update and one insert into its first table, and read again.
#include "fuzz/fuzzsupport.h"
#include "fuzz/storechecks.h"
#include "model/sqlitestore.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path =
        fuzz::Write("line.sqlite", std::string_view(reinterpret_cast<const char *>(data), size));
    // A journal left by the input before must not be played into this one.
    std::error_code ignored;
    std::filesystem::remove(path + "-journal", ignored);
    std::string error;
    const std::unique_ptr<SqliteStore> store = SqliteStore::Open(path, error);
    if (!store)
        return 0;
    fuzz::WorkoutStore(*store);
    const std::vector<std::string> tables = store->Tables();
    if (tables.empty() || store->ReadOnly())
        return 0;
    const std::vector<ColumnInfo> columns = store->Columns(tables[0]);
    if (columns.empty())
        return 0;
    if (store->BeginWrite()) {
        (void)store->Update(tables[0], {{columns[0].Name, std::int64_t{7}}},
                            {{StoreCondition::Kind::Equal, columns.back().Name, std::string("1")}});
        (void)store->Insert(tables[0], {{columns.back().Name, 2.5}});
        (void)store->CommitWrite();
    }
    fuzz::WorkoutStore(*store);
    return 0;
}
