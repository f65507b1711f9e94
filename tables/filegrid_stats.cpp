// Per-column statistics and the statistics grids.

#include "tables/filegrid.h"

#include "core/constants.h"
#include "tables/commatext.h"
#include "tables/stringgrid.h"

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
    const auto wanted = [&](int c) {
        return c < columns && !statsDone_[static_cast<size_t>(c)] && (!one || c == col);
    };
    bool any = false;
    for (int c = 0; c < columns; ++c)
        any = any || wanted(c);
    if (!any)
        return StatsReady;
    // One pass over the rows feeds every column asked for; cells missing from a short row count as
    // empty texts.
    std::string text;
    for (int row = std::max(FirstDataRow, 0); row < RowCount; ++row) {
        int seen = 0;
        ForEachCellOfRow(row, [&](int c, std::string_view cell) {
            seen = c + 1;
            if (wanted(c)) {
                text.assign(cell);
                Stats[static_cast<size_t>(c)]->AddText(text);
            }
        });
        for (int c = seen; c < columns; ++c)
            if (wanted(c))
                Stats[static_cast<size_t>(c)]->AddText(std::string());
    }
    for (int c = 0; c < columns; ++c)
        if (wanted(c)) {
            Stats[static_cast<size_t>(c)]->GetMean();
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
