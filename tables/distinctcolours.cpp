#include "tables/distinctcolours.h"

#include "tables/filegrid.h"
#include "tables/stringgrid.h"
#include "tables/uniquevalue.h"

#include <algorithm>
#include <unordered_set>

const std::vector<std::string> &DistinctColourList::Values(const FileGrid &table, int tableCol,
                                                           const StringGrid *grid, int gridCol, int firstRow)
{
    Source now;
    now.table = &table;
    now.tableCol = tableCol;
    now.tableRows = table.RowCount;
    now.tableCols = table.ColCount;
    now.firstRow = firstRow;
    if (grid) {
        now.grid = grid;
        now.gridTexts = grid->TextGeneration();
        now.gridCol = gridCol;
        now.gridRows = grid->RowCount();
    }
    if (made_ == now)
        return values_;
    made_ = now;
    values_.clear();
    for (UniqueValue &u : table.UniqueValues(tableCol, firstRow))
        values_.push_back(std::move(u.text));
    if (!grid)
        return values_;
    // The grid's own texts (typed, pasted or loaded direct) that the table lacks. Rows of one text
    // mostly follow each other: a text is looked up once per run.
    std::unordered_set<std::string> added;
    std::string last;
    grid->ForEachCellOfColumn(gridCol, firstRow, grid->RowCount(), [&](int, std::string_view text) {
        if (text.empty() || text == last)
            return;
        last.assign(text);
        if (!std::binary_search(values_.begin(), values_.end(), last))
            added.insert(last);
    });
    if (!added.empty()) {
        values_.insert(values_.end(), added.begin(), added.end());
        std::sort(values_.begin(), values_.end());
    }
    return values_;
}

int DistinctColourList::IndexOf(std::string_view text) const
{
    const auto at = std::lower_bound(values_.begin(), values_.end(), text,
                                     [](const std::string &v, std::string_view t) { return v < t; });
    return at != values_.end() && *at == text ? static_cast<int>(at - values_.begin()) : -1;
}
