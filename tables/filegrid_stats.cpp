// Per-column statistics and the statistics grids.

#include "tables/filegrid.h"

#include "core/constants.h"
#include "tables/commatext.h"
#include "tables/stringgrid.h"
#include "tables/textblock.h"

#include <algorithm>
#include <deque>

namespace {

constexpr int StatisticRows = 18;

} // namespace

bool FileGrid::ComputeColumnStats(int col)
{
    if (!StatsReady) {
        Stats.clear();
        for (int c = 0; c < ColCount; ++c) {
            auto stats = std::make_unique<StatsCalculator>(-1.0f);
            stats->SetNullValue(Null);
            stats->SetName(GetCell(c, HeaderRow));
            Stats.push_back(std::move(stats));
        }
        statsDone_.assign(Stats.size(), false);
        StatsReady = true;
    }
    const int columns = static_cast<int>(Stats.size());
    const bool one = col >= 0 && col < columns;
    // The calculator of each column still to be computed (and asked for), else none.
    std::vector<StatsCalculator *> targets(static_cast<size_t>(columns), nullptr);
    bool any = false;
    for (int c = 0; c < columns; ++c)
        if (!statsDone_[static_cast<size_t>(c)] && (!one || c == col)) {
            targets[static_cast<size_t>(c)] = Stats[static_cast<size_t>(c)].get();
            any = true;
        }
    if (!any)
        return StatsReady;
    // The rows are split once, a block at a time, and each column then takes its cells of the block in
    // one run: its values are written one after the other rather than all columns' in turn. Cells missing
    // from a short row count as empty texts.
    const int first = std::max(FirstDataRow, 0);
    const size_t expected = static_cast<size_t>(std::max(RowCount - first, 0));
    for (StatsCalculator *stats : targets)
        if (stats) {
            stats->Reserve(expected);
            PreferLargePages(stats->Values().data() + stats->Values().size(), expected * sizeof(float));
        }
    const int block = std::max(1, 65536 / std::max(columns, 1));
    std::vector<std::string_view> cells(static_cast<size_t>(block) * static_cast<size_t>(columns));
    std::deque<std::string> decoded;
    for (int start = first; start < RowCount; start += block) {
        const int rows = std::min(block, RowCount - start);
        std::fill(cells.begin(), cells.end(), std::string_view());
        decoded.clear();
        for (int r = 0; r < rows; ++r) {
            std::string_view *row = cells.data() + static_cast<size_t>(r) * static_cast<size_t>(columns);
            rows_.ForEachLasting(static_cast<size_t>(start + r), decoded,
                                 [&](size_t c, std::string_view cell) {
                                     if (c < static_cast<size_t>(columns))
                                         row[c] = cell;
                                 });
        }
        for (int c = 0; c < columns; ++c)
            if (StatsCalculator *stats = targets[static_cast<size_t>(c)])
                for (int r = 0; r < rows; ++r)
                    stats->AddText(cells[static_cast<size_t>(r) * static_cast<size_t>(columns) +
                                         static_cast<size_t>(c)]);
    }
    for (int c = 0; c < columns; ++c)
        if (StatsCalculator *stats = targets[static_cast<size_t>(c)]) {
            stats->GetMean();
            statsDone_[static_cast<size_t>(c)] = true;
        }
    return StatsReady;
}

StatsCalculator *FileGrid::GetColumnStats(int col)
{
    if (!IsValidColumn(col))
        return nullptr;
    ComputeColumnStats(col);
    return col < static_cast<int>(Stats.size()) ? Stats[static_cast<size_t>(col)].get() : nullptr;
}

bool FileGrid::HasColumnStats(int col) const
{
    return IsValidColumn(col) && StatsReady && static_cast<size_t>(col) < statsDone_.size() &&
           statsDone_[static_cast<size_t>(col)];
}

FieldType FileGrid::ColumnFieldType(int col)
{
    ComputeColumnStats(-1);
    return col >= 0 && col < static_cast<int>(Stats.size()) ? Stats[static_cast<size_t>(col)]->GetFieldType()
                                                            : FieldType();
}

void FileGrid::StatsToStringGrid(StringGrid &grid) const
{
    grid.SetColCount(ColCount + 1);
    grid.SetRowCount(StatisticRows + 1);
    grid.SetRow(0, SplitCells("stats," + GetLine(std::max(HeaderRow, 0)), CommaText));
    for (int k = 1; k <= StatisticRows; ++k) {
        std::vector<std::string> texts{std::string(StatisticNames[static_cast<size_t>(k - 1)])};
        for (int c = 0; c < ColCount; ++c)
            texts.push_back(HasColumnStats(c)
                                ? Stats[static_cast<size_t>(c)]->GetStatText(static_cast<uint8_t>(k - 1))
                                : std::string());
        grid.SetRow(k, texts);
    }
}

void FileGrid::ColumnStatsToStringGrid(StringGrid &grid, int col) const
{
    if (!IsValidColumn(col))
        return;
    grid.SetColCount(2);
    grid.SetRowCount(StatisticRows + 1);
    // The name is quoted so that a name with a blank stays one cell.
    grid.SetRow(0, SplitCells("stats," + QuoteCommaText(GetCell(col, HeaderRow)), CommaText));
    for (int k = 1; k <= StatisticRows; ++k)
        grid.SetRow(k, {std::string(StatisticNames[static_cast<size_t>(k - 1)]),
                        HasColumnStats(col)
                            ? Stats[static_cast<size_t>(col)]->GetStatText(static_cast<uint8_t>(k - 1))
                            : std::string()});
}
