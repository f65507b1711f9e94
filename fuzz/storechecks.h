#pragma once
// What the database fuzz targets ask of a store that opened: its tables, columns, indexes and rows,
// unconditioned and with a condition and an order.

#include "model/inversionstore.h"

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline void WorkoutStore(InversionStore &store)
{
    for (const std::string &table : store.Tables()) {
        StoreQuery query;
        query.Table = table;
        for (const ColumnInfo &column : store.Columns(table))
            query.Columns.push_back(column.Name);
        (void)store.Indexes(table);
        (void)store.RowCount(table);
        std::size_t rows = 0;
        store.Select(query, [&](std::span<const StoreValue> row) {
            for (const StoreValue &value : row)
                (void)AsText(value);
            return ++rows < 10000;
        });
        if (!query.Columns.empty()) {
            query.Where.push_back({StoreCondition::Kind::Equal, query.Columns[0], std::int64_t{1}});
            query.OrderBy = query.Columns.back();
            store.Select(query, [](std::span<const StoreValue>) { return true; });
        }
    }
}

} // namespace fuzz
