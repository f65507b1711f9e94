// An Access database file read through the store: its tables, columns, indexes and every row.
#include "fuzz/fuzzsupport.h"
#include "model/mdbstore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path =
        fuzz::Write("line.mdb", std::string_view(reinterpret_cast<const char *>(data), size));
    std::string error;
    const std::unique_ptr<MdbStore> store = MdbStore::Open(path, error);
    if (!store)
        return 0;
    for (const std::string &table : store->Tables()) {
        StoreQuery query;
        query.Table = table;
        for (const ColumnInfo &column : store->Columns(table))
            query.Columns.push_back(column.Name);
        (void)store->Indexes(table);
        (void)store->RowCount(table);
        size_t rows = 0;
        store->Select(query, [&](std::span<const StoreValue> row) {
            for (const StoreValue &value : row)
                (void)AsText(value);
            return ++rows < 10000;
        });
        if (!query.Columns.empty()) {
            query.Where.push_back({StoreCondition::Kind::Equal, query.Columns[0], std::int64_t{1}});
            query.OrderBy = query.Columns.back();
            store->Select(query, [](std::span<const StoreValue>) { return true; });
        }
    }
    return 0;
}
