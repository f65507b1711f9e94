#include "tables/distinctcolours.h"

#include "tables/filegrid.h"
#include "tables/stringgrid.h"
#include "tables/uniquevalue.h"

#include <algorithm>
#include <unordered_map>

namespace {

using Counted = std::pair<std::string, int>;

auto FindCounted(std::vector<Counted> &texts, std::string_view text)
{
    return std::lower_bound(texts.begin(), texts.end(), text,
                            [](const Counted &c, std::string_view t) { return c.first < t; });
}

} // namespace

size_t DistinctColourList::Follow(const FileGrid &table, int tableCol, const StringGrid *grid, int gridCol,
                                  int firstRow)
{
    Source now;
    now.table = &table;
    now.tableCol = tableCol;
    now.tableRows = table.RowCount;
    now.tableCols = table.ColCount;
    now.firstRow = firstRow;
    if (grid) {
        now.grid = grid;
        now.gridCol = gridCol;
        now.gridStoreCol = grid->SourceColumn(gridCol);
        now.gridRows = grid->RowCount();
    }
    if (made_ == now) {
        if (!grid || grid->TextGeneration() == gridGeneration_)
            return Count();
        // Cells set one by one since: the list follows each of its column's data rows.
        if (const auto changes = grid->TextChangesSince(gridGeneration_)) {
            for (const StringGrid::TextChange &c : *changes)
                if (static_cast<int>(c.storeCol) == now.gridStoreCol && c.row >= firstRow)
                    Replace(c.before, c.after);
            gridGeneration_ = grid->TextGeneration();
            return Count();
        }
    }
    made_ = now;
    Make(table, grid);
    return Count();
}

void DistinctColourList::Make(const FileGrid &table, const StringGrid *grid)
{
    const Source &s = *made_;
    ++timesMade_;
    tableTexts_.clear();
    gridTexts_.clear();
    for (UniqueValue &u : table.UniqueValues(s.tableCol, s.firstRow))
        tableTexts_.push_back(std::move(u.text));
    if (!grid)
        return;
    gridGeneration_ = grid->TextGeneration();
    // The grid's own texts (typed, pasted or loaded direct) that the table lacks, each counted. Rows of
    // one text mostly follow each other: a text is looked up once per run.
    std::unordered_map<std::string, int> added;
    std::string last;
    int *lastCount = nullptr;
    grid->ForEachCellOfColumn(s.gridCol, s.firstRow, grid->RowCount(), [&](int, std::string_view text) {
        if (text.empty())
            return;
        if (text != last) {
            last.assign(text);
            lastCount =
                std::binary_search(tableTexts_.begin(), tableTexts_.end(), last) ? nullptr : &added[last];
        }
        if (lastCount)
            ++*lastCount;
    });
    gridTexts_.assign(added.begin(), added.end());
    std::sort(gridTexts_.begin(), gridTexts_.end());
}

void DistinctColourList::Replace(std::string_view before, std::string_view after)
{
    if (before == after)
        return;
    // A text of the table stays in the list whatever its cells in the grid hold.
    if (!before.empty()) {
        const auto at = FindCounted(gridTexts_, before);
        if (at != gridTexts_.end() && at->first == before && --at->second == 0)
            gridTexts_.erase(at);
    }
    if (after.empty() || std::binary_search(tableTexts_.begin(), tableTexts_.end(), after))
        return;
    const auto at = FindCounted(gridTexts_, after);
    if (at != gridTexts_.end() && at->first == after)
        ++at->second;
    else
        gridTexts_.insert(at, {std::string(after), 1});
}

int DistinctColourList::IndexOf(std::string_view text) const
{
    // The place among the two lists together: the texts of either that come before it.
    const auto inTable = std::lower_bound(tableTexts_.begin(), tableTexts_.end(), text,
                                          [](const std::string &v, std::string_view t) { return v < t; });
    const auto inGrid = std::lower_bound(gridTexts_.begin(), gridTexts_.end(), text,
                                         [](const Counted &c, std::string_view t) { return c.first < t; });
    const bool held = (inTable != tableTexts_.end() && *inTable == text) ||
                      (inGrid != gridTexts_.end() && inGrid->first == text);
    return held ? static_cast<int>((inTable - tableTexts_.begin()) + (inGrid - gridTexts_.begin())) : -1;
}
